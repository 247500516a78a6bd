/*
** vrsurvey.h -- the verifier's data build and the net terminal survey.
**
** Every run starts by building the verifier's view of the loaded design:
** the Verifier module started afresh with its one Root, its fields of the
** chip database's classes sized and cleared, every net but VCC and GND
** surveyed (what kinds of ports it reaches and which of them can take a
** clock network) and its driving gates recorded as DriveGate records.  It
** also sets the recommended limit of hi-drive nets and, on the first
** Tarrox generation, the part's test pads.  Every later step that rewires
** a net brings its survey up to date with vrRefreshNet; every step that
** makes a net makes it with vrBuildNet.
*/
#ifndef VR_VRSURVEY_H
#define VR_VRSURVEY_H

#include <cstdint>

/*
** State of the run.
*/
extern uint32_t vrRootRec;            /* the run's one Verifier Root */
extern uint16_t vrMaxHidriveNets;     /* recommended largest number of hi-drive nets */
extern uint16_t vrNumHighFanoutNets;  /* high-fanout notes of the net checks, reset by the build */

/*
** The build: module started, Root made, the chip-database classes' fields
** (Gate, Mgate, Cell, Net, CNDesc) sized and cleared, every net but VCC and
** GND surveyed and its drivers recorded, initClocks, the high-fanout count
** 0, and on family type 7 vrInitTestCells.
*/
void vrBuildData(void);

/*
** The survey.
**   getNetInfo: getNetTermInfo for every terminal of the net, in order.
**   getNetTermInfo: adds the terminal's suggested master ports to the
**     net's counts and flags (counts go on from what the net holds).
**     A suggestion the survey does not know ends the program: "verify:
**     getNetTermInfo: Unknown mport type", "... Unknown cell type",
**     "... Unknown port direction".
**   buildNetDriveGates: one DriveGate, at the head of the net's list, for
**     every terminal of output direction (2); NumDriveGate their number.
**   vrRefreshNet: counts and clock flags cleared (the pad flags kept), the
**     survey run again, the net's DriveGates destroyed and built again.
**   vrInitNewNetFields: grows the module's Net fields to the chip
**     database's capacity when the net lies beyond them; the defaults.
**   vrBuildNet: a net of the name (dbBuildNet) with the module's fields.
*/
void getNetInfo(uint32_t net);
void getNetTermInfo(uint32_t net, uint32_t term);
void buildNetDriveGates(uint32_t net);
void vrRefreshNet(uint32_t net);
void vrInitNewNetFields(uint32_t net);
uint32_t vrBuildNet(const char *name);

/*
** Clock compatibility of a master port by the survey's clock tables (the
** first Tarrox generation's, or that of families 2 to 6 for every other
** family): VR_CLOCK_ANY a port any clock net may serve, VR_CLOCK_NOT1 one
** that a clock net of class 1 may not, VR_CLOCK_NEVER any other.
*/
#define VR_CLOCK_NEVER 0 /* no clock net serves the port */
#define VR_CLOCK_ANY 1   /* a clock net of any class */
#define VR_CLOCK_NOT1 2  /* a clock net of class 3, not of class 1 */
int vrPortClockCompat(uint32_t family, uint16_t mport);

/*
** initClocks: vrMaxHidriveNets from the part: the EXP tracks of the middle
** vertical channel, replaced on family type 7 by 6 (part types 6 and 7)
** or 4, elsewhere by 6 (part types 8 to 12) or 10 (13, 17 to 21); family
** type 1 keeps the track count; any other part type keeps it with the
** warning "initClocks: Unknown part".
** vrInitTestCells (family type 7): the Root's test cells and the cells'
** IsTest and IsAtvgLoner from the part type's pads (vrTestPadRows); a pad
** number without an IO cell is passed over; part type 8 has none (a debug
** line); any other part type ends the program: "vrInitTestCells: unknown
** part".
*/
void initClocks(void);
void vrInitTestCells(void);

/*
** Test pads and ATVG-loner pads of the first Tarrox generation, by part
** type; 0 ends a list.
*/
struct vrTestPadRow {
    uint32_t partType;      /* Part.Type */
    uint16_t testPads[3];   /* pad numbers of the test pads */
    uint16_t lonerPads[3];  /* pad numbers whose input must not be paralleled */
};
extern const vrTestPadRow vrTestPadRows[];
extern const unsigned vrNumTestPadRows;

#endif /* VR_VRSURVEY_H */
