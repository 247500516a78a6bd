/*
** vrinterface.h -- interface gates between a hard block (the SERDES cell
** or the embedded processor) and the programmable fabric.
**
** The block reaches the fabric through interface pad cells: ZEBXXIN (into
** the block), ZEBXXOUT (out of it) and ZEBXCLKXIN (a clock into it).  A
** chip file the logic optimizer has not packed may join the block's
** terminals straight to fabric nets; the verifier then places an interface
** gate on the interface cell of each connected block port, so that the
** block terminal and the fabric meet through that gate: block terminal,
** new net, interface gate, old net, fabric.
*/
#ifndef VR_VRINTERFACE_H
#define VR_VRINTERFACE_H

#include <cstdint>

/*
** Interface gate types, one per interface master cell, each with two
** terminals suggesting the cell's ports; made only when no gate type of
** the name exists.
*/
struct vrInterfaceTypeRow {
    uint32_t mcellType;    /* DB_MCELL_ZEBXXIN, _ZEBXXOUT or _ZEBXCLKXIN */
    const char *mgate;     /* gate type name */
    const char *mterm[2];  /* terminal names */
    const char *mport[2];  /* the master port each terminal suggests */
};
extern const vrInterfaceTypeRow vrInterfaceTypeRows[3];

/*
** vrInterfaceBuffered: the logic optimizer has run, or some terminal of a
**   SERDES or processor gate on a real net (not VCC or GND) reaches an
**   interface pad terminal other than itself.
** vrBuildInterfaceGateTypes: the table's gate types for every interface
**   master cell, in chip-database order.
** vrInsertInterfaceGates: for the first SERDES or processor gate, every
**   terminal on a real net and its suggested block port (not a pad or
**   processor clock-out port) with an interface record whose cell holds no
**   gate: a net "<port>_InterfaceIn" and a gate "IntGateIn<port>" (gate
**   type MGATESERDESCLKXIN for a hardware clock, else MGATESERDESXIN) for
**   an input, "<port>_InterfaceOut" and "IntGateOut<port>"
**   (MGATESERDESXOUT) for an output; the gate fixed, user-fixed and not to
**   be touched on the cell, the block terminal moved to the new net.
** vrUpdateInterfaceBufCap: for the first SERDES or processor cell, every
**   data, control and clock input port (types 3, 5, 7) on a real net gives
**   its capacitance to the far port of the interface cell on that net (IZ
**   of ZEBXXIN, IZ of ZEBXCLKXIN); another cell ends the program with
**   "vr: vrUpdateInterfaceBufCap".
** vrRemoveInterfaceGates: the inverse of the insertion for the first
**   SERDES or processor cell: the block terminal back on the fabric net,
**   the interface gate and the block's net destroyed, with the log line
**   " Net %s and gate %s has been removed.\n".
*/
bool vrInterfaceBuffered(void);
void vrBuildInterfaceGateTypes(void);
void vrInsertInterfaceGates(void);
void vrUpdateInterfaceBufCap(void);
void vrRemoveInterfaceGates(void);

#endif /* VR_VRINTERFACE_H */
