/*
** dsrecords.h -- module DelaySim: the records of the RC delay simulator.
**
** The connections between the routes of a net (Link: a programmable chip
** link or a hard joint of two wires, with its resistance in kilo-ohms),
** the RC tree of the net being simulated (Cap: a capacitor node to ground;
** Res: a resistor from a parent node to a child node) and the fields the
** module adds to the chip database's Route (its two link lists, its span
** along the device grid, its end resistances) and Corr (its grid
** position).  The records (arrays, accessors, operations, the state block
** and its default image) are generated from data/schema/delaysim.schema
** into the build tree (dsdelaysim.h); this file adds the module's life,
** its binary image, the resets of the added storage, the two tree
** builders and the load node the driver model solves against.
**
** Units throughout the simulator: time in nanoseconds, resistance in
** kilo-ohms, capacitance in picofarads, voltage in volts.
*/
#ifndef DSSIM_DSRECORDS_H
#define DSSIM_DSRECORDS_H

#include <cstdint>

#include "dd/ddrutil.h"
#include "dsdelaysim.h"

/* Ids of none: every class of the module has 32-bit ids. */
#define DS_NONE 0xFFFFFFFFu  /* no record */

/* The simulator's assertions: utAssert with the condition's own text. */
#define DS_ASSERT(cond, text) ((cond) ? (void)0 : utAssert(UT_FILE, (uint16_t)__LINE__, text))

/*
** Owner lists (generated; insert pushes at the front, remove unlinks):
** Cap.fRes / Res.nCapRes, oCap: the resistors below a node; Res.fCap and
** Cap.oRes: a resistor's child node and the resistor feeding a node;
** Res.fLink: the link an edge passes through; Route.fChild1Link /
** Link.nRouteChild1Link, oParent1Route and Route.fChild2Link /
** Link.nRouteChild2Link, oParent2Route: the links whose first (second)
** route is the route.
**
** Tree order: a node's parent is made before the node, so parents have
** smaller ids; node 0 is the root, the node of the driver.  Cap and Res
** records live while one tree is simulated: dsResetTree sets both Used
** counts back to 0 and the next tree reuses the storage from id 0.  Link
** records live for the whole run.
*/

/*
** Module life.
**   dsRegisterClasses: binds the module to the dictionary in force; a
**     dictionary without a DelaySim module of stamp 0xac156145 is the
**     error "Initialization of ds failed - version mismatch" (it unwinds).
**   dsStart: starts the utility layer when needed, stops a running
**     module, copies the default image over the state block, marks the
**     module open and registers it.
**   dsStop: marks the module closed; when it was open and registered,
**     the storage of every class released (the links' lists on the routes
**     emptied); stopping a stopped module does nothing.
**   dsIsOpen: the open flag.
*/
uint32_t dsRegisterClasses(void);
void dsStart(void);
void dsStop(void);
bool dsIsOpen(void);

/*
** Binary image of the module (the dictionary part, then the data block).
**   dsSaveFile: false when a write fails.
**   dsLoadFile: readDictionary reads and checks the dictionary part, else
**     it is skipped; the registration; unless dictionaryOnly, the data
**     block; true when every read succeeded.
** Files that cannot be opened are the errors "Could not open file %s for
** writing" / "Could not open file %s for reading".
*/
bool dsSaveFile(const char *fileName);
bool dsLoadFile(const char *fileName, bool readDictionary, bool dictionaryOnly);

/*
** Resets of the added storage: sized to the chip database's routes,
** corridors and ports, and every record's added fields back at their
** defaults (links none, spans and resistances 0, corridor index 0).
*/
void dsResetRoutes(void);
void dsResetCorrs(void);
void dsResetPorts(void);

/*
** Release of the module's own storage: dsReleaseTree frees every Cap and
** Res; dsReleaseLinks frees every Link and empties the routes' link
** lists.  dsResetTree only sets the Cap and Res counts back to 0 (the
** storage stays for the next tree).
*/
void dsReleaseTree(void);
void dsReleaseLinks(void);
void dsResetTree(void);

/*
** Tree builders.
**   dsAddRes: a resistor of the value below the parent node (attached when
**     the node exists); MaxCurrent 0, no link, no child yet.
**   dsAddCap: a node of the linear and nonlinear capacitances, the child
**     of the resistor when the resistor exists (its fCap and the node's
**     oRes).
*/
uint32_t dsAddRes(double value, uint32_t parentCap);
uint32_t dsAddCap(double valueLin, double valueNonlin, uint32_t parentRes);

/* Debug names, "C%u" (node id) and "R%u" (the id of the child node), in
   one static buffer that the next call overwrites. */
const char *dsCapName(uint32_t cap);
const char *dsResName(uint32_t res);

/*
** The load of the driver model (ds/dscap.h): node 0 of the tree as a
** Norton source (its GT, VT and Voltage).  dsInstallLoaderHooks puts it in
** the loader's slot dsLoadNodeFn; without a node 0 it answers false and
** the driver solve fails with its error.
*/
void dsInstallLoaderHooks(void);

#endif /* DSSIM_DSRECORDS_H */
