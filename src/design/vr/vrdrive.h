/*
** vrdrive.h -- the verifier's drive checks, its removal of unused gates and
** its set/reset reach test: the pieces that follow the signal flow between
** gates.
**
** A net with two logic drivers is legal when one logic cell drives it from
** its two halves (AZ and FZ, every A input paired with its F input) or
** when two gates of one type are wired in parallel terminal by terminal.
** The removal marks every gate that contributes to an output pad, a PLL
** output pad, a fixed placement or a firm block, walking from loads back to
** their drivers, and takes the other gates' terminals off their nets.  The
** walks run on an explicit stack in the order of a depth-first recursion,
** so a netlist as deep as the gate ids reach cannot exhaust the stack.
*/
#ifndef VR_VRDRIVE_H
#define VR_VRDRIVE_H

#include <cstdint>
#include <functional>

#include "db/dbmports.h"

/*
** Master-port types of the logic cell's ports the checks read.
*/
#define VR_MP_LOGIC_QZ DB_MPORT_LOGIC_QZ /* flip-flop output */
#define VR_MP_LOGIC_QS DB_MPORT_LOGIC_QS /* flip-flop set */
#define VR_MP_LOGIC_OZ DB_MPORT_LOGIC_OZ /* O half output */
#define VR_MP_LOGIC_AZ DB_MPORT_LOGIC_AZ /* A half output */
#define VR_MP_LOGIC_A1 DB_MPORT_LOGIC_A1 /* A inputs A1..A6: 397..402 */
#define VR_MP_LOGIC_F1 DB_MPORT_LOGIC_F1 /* F inputs F1..F6: 411..416 */
#define VR_MP_LOGIC_FZ DB_MPORT_LOGIC_FZ /* F half output */
#define VR_MP_LOGIC_NZ DB_MPORT_LOGIC_NZ /* N half output */
#define VR_MP_LOGIC_QR DB_MPORT_LOGIC_QR /* flip-flop reset */
#define VR_MP_INPUT_IZ DB_MPORT_INPUT_IZ /* input pad outputs */
#define VR_MP_INPUT_IN DB_MPORT_INPUT_IN
#define VR_MP_CLOCK_IZ DB_MPORT_CLOCK_IZ /* clock pad outputs */
#define VR_MP_CLOCK_IN DB_MPORT_CLOCK_IN
#define VR_MP_CLOCK_IC DB_MPORT_CLOCK_IC

/*
** Drive checks.
**   vrCheckDrivers: on a net with two logic outputs, the first two
**     DriveGates (the first twice when alone): two gates are checked as
**     parallel gates, one gate as a dual-output gate; both get DontTouch.
**   vrCheckDualOutputs: the gate's first two driving master-port types on
**     the net (QZ, OZ, AZ, FZ, NZ or RAM read data; fewer end the program
**     with "findGateDrivePortTypes: Drivers not found"): AZ with FZ needs
**     paired inputs, anything else is "NFatal Error: Gate .%s has
**     illegally connected outputs".
**   vrCheckPairedInputs: (A1,F1) .. (A6,F6), (AZ,FZ) each on one net; the
**     first pair that is not gives "NFatal Error: Dual drive gate .%s
**     illegally connected".
**   vrCheckParallel: the same gate type, every terminal of a matched in b
**     on the same net, none able to map outside A1-A6, AZ, F1-F6, FZ; else
**     "IFatal Error: Gate .%s and gate .%s illegally paralleled" for a and
**     b, then for b and a.
*/
void vrCheckDrivers(uint32_t net);
void vrCheckDualDrive(uint32_t net, uint16_t a, uint16_t b);
void vrCheckDualOutputs(uint32_t net, uint16_t gate);
void vrCheckPairedInputs(uint16_t gate);
bool vrTermsOnSameNet(uint16_t gate, uint32_t typeA, uint32_t typeB);
void findGateDrivePortTypes(uint16_t gate, uint32_t net, uint32_t *first, uint32_t *second);
void vrCheckParallel(uint16_t a, uint16_t b);
bool vrMtermOutsideAF(uint16_t mterm);

/*
** Unused-gate removal.
**   vrStripUnusedGates: net marks and gates' Used cleared; every strip root
**     and fixed gate marks what feeds it; firm-block gates are used; each
**     other gate gets "INote: Gate .%s is not used, and is being removed"
**     (not a firm gate of a user firm design) and its terminals leave their
**     nets, which are surveyed again or, left empty, destroyed.
**   vrIsStripRoot: a bidirectional pad whose first IE terminal is not on
**     GND (without one: whose IE master port is tied to VCC), or a PLL
**     output pad.
**   vrMarkUsedGate: the gate used, and every driver of every unmarked net
**     on one of its input terminals (other than from), recursively.
**   vrUnlinkUnusedTerms: terminals of unused gates off every net but VCC,
**     GND and firm nets of a user firm design (the terminal keeps its net
**     reference); vrRefreshNet on what keeps terminals, vrDestroyNet on
**     what keeps none.
**   vrClearNetMarks: Marked of every net but VCC and GND cleared.
*/
void vrStripUnusedGates(void);
bool vrIsStripRoot(uint16_t gate);
void vrMarkUsedGate(uint16_t gate, uint32_t from);
void vrUnlinkUnusedTerms(void);
void vrClearNetMarks(void);

/*
** Set/reset reach test.
**   vrPathExists: net marks cleared, then vrSearchPath.
**   vrSearchPath: from every terminal of the gate that shares a fragment
**     with from (every terminal when from is none) over its unmarked net
**     (not VCC, GND) to every terminal on it: true at a set or reset
**     input, else on through that terminal's gate.
**   vrTermsShareFragment: the input usage bits of i's suggestions against
**     the fragment codes of o's outputs (QZ counted only with countQZ);
**     false for one terminal.
*/
bool vrPathExists(uint16_t gate, uint32_t from);
bool vrSearchPath(uint16_t gate, uint32_t from);
bool vrTermsShareFragment(uint32_t in, uint32_t out, bool countQZ);

/*
** The depth-first walk over gates' terminals the removal, the reach test
** and the pad groups share.
**   vrWalkGateTerms: from the gate (entered by the terminal from, or none),
**     each of its terminals t in list order is offered to leave(from, t),
**     which gives the net to scan (db0Net passes t by; a walk that sees a
**     net once marks it there); each terminal u of that net in list order
**     is offered to enter(u, &stop), which gives the gate to walk next,
**     entered by u, before the net's remaining terminals (db0Gate for
**     none); a stop set ends the whole walk.  True when a stop ended it.
*/
using vrWalkLeaveFn = std::function<uint32_t(uint32_t from, uint32_t term)>;
using vrWalkEnterFn = std::function<uint16_t(uint32_t term, bool *stop)>;
bool vrWalkGateTerms(uint16_t gate, uint32_t from, const vrWalkLeaveFn &leave, const vrWalkEnterFn &enter);

/*
** Terminal predicates: what the terminal may map to.
**   vrTermIsSetReset: QS or QR.  vrTermIsPadIN: IN of the input or clock
**   pad.  vrTermIsPadIZ: IZ of the input or clock pad, or IC of the clock
**   pad.
** vrMportsCompatible: an input and an output (or bidirectional) port that
**   can be joined: on pad cells always, on the logic cell when the input's
**   usage meets the output's fragment, on RAM a read address from anything
**   but read data.
*/
bool vrTermIsSetReset(uint32_t term);
bool vrTermIsPadIN(uint32_t term);
bool vrTermIsPadIZ(uint32_t term);
bool vrMportsCompatible(uint16_t in, uint16_t out);

#endif /* VR_VRDRIVE_H */
