/*
** vrpads.h -- the verifier's pad assignment ("re-assign pins") and the
** ATVG pad check of the first Tarrox generation.
**
** Unplaced hi-drive pad gates (INPUT, CLOCK, CLOCKB) go onto free pad
** cells of the part, the gates that drive a common net kept together on
** one side as a group; the clock-cell assignment runs in between, and the
** pads that share nets with placed hi-drive pads are pulled next to them.
** The ATVG check turns test-vector generation off for a design whose
** loner pad carries a paralleled input or whose test pad carries an input
** that reaches a set or reset.
*/
#ifndef VR_VRPADS_H
#define VR_VRPADS_H

#include <cstdint>

/*
** reassignPins: the blank-zone override; on family type 1 the clock-cell
** assignment and the clock-net classification only; else the hi-drive
** cells, gates, groups and DrivesReset, the firm buffer networks, the free
** pad counts, (family type 2) the embedded block's clock input, the
** clock-cell assignment, the groups of 4, 3, 2 and 1 unplaced gates, the
** classification, the clock/hi-drive net moves and the pulled pads.
** checkAtvgTestPads (family type 7): pads from 1 up to the first missing
** pad number: a paralleled gate on a loner pad ("IWarning: Gate .%s (Pin
** \"%s\") paralleled, disabling ATVG") or a gate reaching a set or reset on
** a test pad ("IWarning: Gate .%s (Pin \"%s\") drives set or reset,
** disabling ATVG") sets Design.DisableATVG.
** canGateBeAssignedToCell: the same master cell, or an INPUT gate on a
** CLOCK cell; on family type 2 also a CLOCKB gate on a CLOCK cell and a
** CLOCK gate that needs no non-clock path on a CLOCKB cell; another family
** type ends the program with "canGateBeAssignedToCell: Unknown part family
** type".
** countFreePads: the free hi-drive cells of sides 3 and 4; a free one on
** another side ends the program with "countFreePads".
*/
void reassignPins(void);
void checkAtvgTestPads(void);
bool canGateBeAssignedToCell(uint16_t cell, uint16_t gate);
void countFreePads(void);

/*
** The steps of reassignPins.
**   vrBuildHidriveData: the Root's hi-drive cells and gates (pushed at the
**     head, so in reverse order), a group for every hi-drive gate through
**     the nets its outputs drive (a walk on an explicit stack), DrivesReset.
**   vrAssignGroup: one group onto one side.
**   vrPullPads: pads sharing nets with placed hi-drive gates, next to them.
**   vrGateIsParalleled: a terminal on a net (not VCC, GND) that reaches a
**     port no class-1 clock net serves and has several drivers.
*/
void vrBuildHidriveData(void);
void vrAssignGroup(uint32_t group);
void vrPullPads(void);
bool vrGateIsParalleled(uint16_t gate);

#endif /* VR_VRPADS_H */
