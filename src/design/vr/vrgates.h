/*
** vrgates.h -- the database check and the checks of gate types, gates,
** fixed flip-flop pairs, external pads and asynchronous-read RAMs.
**
** The database check runs first in every verifier run and is the only
** check whose failure ends the run: it proves that the terminal lists of
** gates and nets agree with the terminals' own gate and net.  The
** gate-type checks look at every gate type, the gate checks at every used
** gate, both before the utilization and net checks; the three checks of
** cells and pads run after the net checks.  Two of the checks repair the
** placement: a gate that may not be fixed on a logic cell, and the second
** of two identical flip-flops fixed on one cell, are unplaced.
**
** A terminal "may map to" a master-port type when one of the suggested
** master ports of its gate-type terminal has that type.  A gate-type
** terminal's display name is that of the VCC or GND net it is tied to,
** else its own (vrMtermName).
*/
#ifndef VR_VRGATES_H
#define VR_VRGATES_H

#include <cstdint>

#include "db/dbmports.h"

/*
** Master-port types the checks read that the chip database's table
** (dbmports.h) does not name.
*/
#define VR_MP_RAM_MODE0 DB_MPORT_RAM_MODE0 /* tie-only mode ports of the RAM cell */
#define VR_MP_RAM_MODE1 DB_MPORT_RAM_MODE1
#define VR_MP_LOGIC_NS DB_MPORT_LOGIC_NS   /* N half select of the logic cell */
#define VR_MP_LOGIC_OS DB_MPORT_LOGIC_OS   /* O half select of the logic cell */

/*
** The database check.
**   checkTerms: every used gate's terminals, each marked once ("IFatal
**     Error: Terms on gate .%s ill-defined" for a second time, "IFatal
**     Error: Bad design file: Term %s on gate .%s" for another gate's);
**     then every net's terminals must be marked ("NFatal Error: Terms on
**     net .%s ill-defined") and name that net ("NFatal Error: Bad design
**     file: Term %s on net .%s and net %s"), the mark cleared on the way.
**     False at the first failure, after its one fatal message.  No memory
**     for the marks ends the program with "checkTerms: Out of memory".
**   vrCheckDatabase: checkTerms; on a failure also "NFatal Error: The
**     design does not pass the database check!" and false: the run must
**     stop there.
*/
bool checkTerms(void);
bool vrCheckDatabase(void);

/*
** Gate-type checks (vrCheckGateTypes, every gate type): on family type 7
** the OS, NS and QD ports only beside AZ, FZ and OZ ("IFatal Error: Gate
** type %s has illegally connected OS port" ...); UsesQfrag (a terminal
** that may map to a flip-flop output); two terminals of one display name,
** any case ("IFatal Error: Gate %s have two terms with the same name
** %s"); a master port suggested for two terminals ("IFatal Error: For gate
** %s, port %s belongs to both port-sets that terms %s and %s map to.").
*/
void vrCheckGateTypes(void);
void vrCheckGateType(uint16_t mgate);

/*
** Gate checks (vrCheckGates, every used gate; true when one is used).
**   vrCheckGate: the terminals (checkGateTerms); for a fixed gate the
**     compatible cell, the logic-cell rule (only flip-flops, unless
**     Frozen) and the other fixed gates on its cell; on family type 2 the
**     ZEB placement rule (verifyZEBGateRestrictions); the PLL, SERDES and
**     processor checks of their gates.
**   checkGateTerms: a floating input ("IError: Gate .%s has floating
**     input: %s"; on a pad, IO control or PLL pad gate the program ends
**     with "checkGateTerms: Inpad does not have a net."), an input of a
**     tie-only port on a signal ("IFatal Error: Gate .%s term %s can only be
**     tied to VCC or GND"), an output on VCC or GND ("IFatal Error: Gate .%s
**     drives VCC or GND"), a bidirectional terminal without a net (the
**     program ends with "IError: Bipad does not have a net.").
**   verifyZEBGateRestrictions: a part without firm blocks ends the program
**     with "verifyZEBGateRestrictions: Unknown ZEB part"; a gate fixed on a
**     CLOCK cell of part side 4 with "Incorrect CLOCK cell is being placed
**     on the bottom side of ZEB".
**   vrUnplaceGate: Fixed, UserFixed and the cell cleared, the gate off the
**     cell's list (nothing happens to a list it is not on).
**   vrSameFlipFlops: both gates use the same flip-flop output (QZ or Q2Z:
**     before the optimizer by suggestion, after it by mapping) and have
**     the same FixedType; *mportType receives the output's type.
*/
bool vrCheckGates(void);
void vrCheckGate(uint16_t gate);
void checkGateTerms(uint16_t gate);
void verifyZEBGateRestrictions(uint16_t gate);
void vrUnplaceGate(uint16_t cell, uint16_t gate);
bool vrSameFlipFlops(uint16_t a, uint16_t b, uint32_t *mportType);

/*
** Whole-design checks after the net checks.
**   vrCheckFixedFlipFlops: on every logic cell the last fixed live gate on
**     QZ and the last on Q2Z must share clock (DCLK or QC), set (QS) and
**     reset (QR) nets: " Two Flip-Flop with different clock/set/reset net
**     have been fixed by user to logic cell %s".
**   vrCheckExternalPads: two used pad gates whose pad terminals share a net:
**     "NWarning: Net .%s connects two pads externally." once per pair.
**   vrCheckAsyncReadRams: a RAM cell set for asynchronous read with a
**     signal on RCLK, and again on HWRCLK: "NWarning: RAM cell %s is set
**     for asynchronous read but has a net on the read clock input.".
*/
void vrCheckFixedFlipFlops(void);
void vrCheckExternalPads(void);
void vrCheckAsyncReadRams(void);

/*
** Gate-type queries.
**   vrMgateMapsToFlipFlop: a terminal that may map to a flip-flop output
**     (QZ, Q2Z, IQ, IQQ and OQI of the pads and cells that have them).
**   vrMtermMapsToType: a suggested master port of the type.
*/
bool vrMgateMapsToFlipFlop(uint16_t mgate);
bool vrMtermMapsToType(uint16_t mterm, uint32_t mportType);

#endif /* VR_VRGATES_H */
