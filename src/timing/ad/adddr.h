/*
** adddr.h -- module ArrivalDeparture: the records of the logic optimizer's
** timing graph.
**
** One ADNet per net of the optimizer's netlist, one ADBlock per block, one
** ADPort per block port, one Trail per arc between two ports (a net arc
** from a driver to a load, on the net's list, or a block arc from an input
** to an output, on no net), one TimeObj per clock or pin-to-pin constraint
** seen at a port and one ADPath per multi-cycle path; the module adds
** fields to the chip database's Clock and Net.  The records are generated
** from data/schema/arrivaldeparture.schema into the build tree
** (adarrivaldeparture.h); this file adds the module's life, its binary
** image, the constructors with arguments and the hand-written destroys.
*/
#ifndef AD_ADDDR_H
#define AD_ADDDR_H

#include <cstdint>

#include "adarrivaldeparture.h"

/* Ids of none: the module's own classes and nets 32-bit, the rest 16-bit. */
#define AD_NONE 0xFFFFFFFFu   /* no record of a 32-bit class */
#define AD_NONE16 0xFFFFu     /* no cell, mport, clock or pin-to-pin constraint */

/* Port directions (ADPort.Direction). */
#define AD_DIR_IN 1   /* input */
#define AD_DIR_OUT 2  /* output */
#define AD_DIR_BOTH 3 /* bidirectional */

/*
** Owner lists (generated; attach pushes at the front, detach unlinks and
** does nothing for a record not on the list):
** ADNet.fADPort / ADPort.nADNetADPort, oADNet: the ports on a net;
** ADNet.fTrail / Trail.nADNetTrail, oADNet: the net's arcs;
** ADBlock.fADPort / ADPort.nADBlockADPort, oADBlock: the block's ports;
** ADPort.fTimeObj / TimeObj.nADPortTimeObj, oADPort: the port's objects;
** ADPort.fPreTrail / Trail.nADPortPreTrail, oPostADPort: arcs entering;
** ADPort.fPostTrail / Trail.nADPortPostTrail, oPreADPort: arcs leaving.
*/

/*
** Module life.
**   adRegisterClasses: binds the module to the dictionary in force; a
**     dictionary without an ArrivalDeparture module of stamp 0xB6183D00 is
**     the error "Initialization of ad failed - version mismatch".
**   adStart: starts the utility layer when needed, stops an open module,
**     resets the state block to its initial words, marks it open and
**     registers it.
**   adStop: marks the module closed; when registered, the storage of
**     every class released.
**   adIsOpen: the open flag.
*/
uint32_t adRegisterClasses(void);
void adStart(void);
void adStop(void);
bool adIsOpen(void);

/*
** Binary image of the module (the dictionary part, then the data).
**   adSaveFile: false when a write fails.
**   adLoadFile: the dictionary part read (or skipped without
**     readDictionary), the registration, then unless dictionaryOnly the
**     data; true when every read succeeded.
** Files that cannot be opened are the errors "Could not open file %s for
** writing" / "Could not open file %s for reading".
*/
bool adSaveFile(const char *fileName);
bool adLoadFile(const char *fileName, bool readDictionary, bool dictionaryOnly);

/*
** Constructors (each takes a released id first).
**   adNewADBlock: a block of the cell (none allowed) and master-cell type.
**   adNewADPort: a port of the master port and direction on the block, on
**     no net, with Ignore 1, Slack 0.0, Critical 1.0 and no netlist port.
**   adNewTimeObj: an object of the clock and pin-to-pin constraint (one
**     of them none), on no port.
**   adNewTrail: an arc from one port to another with the delay (at least
**     0.0, the assertion "delay >= 0.0f"), on no net.
*/
uint32_t adNewADBlock(uint16_t cell, uint32_t type);
uint32_t adNewADBlock(uint16_t cell);
uint32_t adNewADPort(uint32_t block, uint16_t mport, uint32_t direction);
uint32_t adNewTimeObj(uint16_t clock, uint16_t p2p);
uint32_t adNewTrail(uint32_t from, uint32_t to, float delay);

/*
** Destroys written by hand (declared in adarrivaldeparture.h):
**   adDestroyTrail: out of its ports' and its net's lists, released.
**   adDestroyTimeObj: off its port, released.
**   adDestroyADPort: its trails and time objects destroyed, off its block
**     and net, released.
**   adDestroyADBlock: its ports destroyed, released.
**   adDestroyADNet: its ports and trails stay (their oADNet cleared), the
**     chip-database net forgets it, released.
**   adDestroyNet, adDestroyCell: the module's part cleared, then the chip
**     database destroys the record.
*/

#endif /* AD_ADDDR_H */
