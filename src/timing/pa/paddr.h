/*
** paddr.h -- module PathAnalyzer: the records of the path analyzer.
**
** The timing graph of one run (Trail: an arc from a pre net through one
** design cell to a post net, with the min and max delays of its four edge
** combinations), the path ends put on nets (End), the paths a search found
** with their elements (Path, Elem, ZebElem) and the sorted path lists
** (PathList), and the fields the module adds to the chip database's Net,
** ZebNet and NLPort.  The records (arrays, accessors, operations, the state
** block and its default image) are generated from
** data/schema/pathanalyzer.schema into the build tree (papathanalyzer.h);
** this file adds the module's life, its binary save and load, the shared
** constants and the hand-written destroys.  Each run of the analyzer
** starts the module afresh, so nothing of an earlier run survives it.
*/
#ifndef PA_PADDR_H
#define PA_PADDR_H

#include <cstdint>

#include "papathanalyzer.h"

/*
** The undefined delay: every delay field and every computation of the
** analyzer takes -1000.0 (bits 0xC47A0000) as "no value", never as a
** number.
*/
#define PAUNDEF (-1000.0f)

/*
** Owner lists (generated; insert pushes at the front, remove unlinks):
** Net.fPreTrail / Trail.nNetPreTrail, oPostNet: the trails into a net;
** Net.fPostTrail / Trail.nNetPostTrail, oPreNet: the trails out of it;
** Net.fEnd / End.nNetEnd, oNet: its path ends; Net.fPostPath /
** Path.nNetPostPath, oPreNet: the paths starting at it; Net.fPrePath /
** Path.nNetPrePath, oPostNet: the paths ending at it; Path.fElem and
** ZebElem.fElem with their LastElem: the elements in path order.
*/

/* Ids of none: the module's own classes are 32-bit, cells 16-bit. */
#define PA_NONE 0xFFFFFFFFu     /* no record of a 32-bit class */
#define PA_NO_CELL 0xFFFFu      /* no cell (Net.oCell, Path.oCell) */

/*
** Edge combinations (Elem.Combo, the trail delay fields): first letter the
** edge at the pre net, second at the post net.
*/
#define PA_COMBO_RR 0 /* rise -> rise */
#define PA_COMBO_RF 1 /* rise -> fall */
#define PA_COMBO_FR 2 /* fall -> rise */
#define PA_COMBO_FF 3 /* fall -> fall */

/* Path end types (End.Type). */
#define PA_END_STOP 2  /* path stop */
#define PA_END_START 3 /* path start */

/*
** Path-analyzer net flags (the Flags field this module adds to Net; the
** chip database's own Net.Flags is another field).
*/
#define PA_NET_ASSIGNED 1       /* Rise/Fall assigned, on the assigned list */
#define PA_NET_LOOP 2           /* lies on a loop of trails */
#define PA_NET_START_BOUND 4    /* driven by a register, pad input or block output */
#define PA_NET_STOP_BOUND 8     /* its input ends paths (register, pad output, block input) */
#define PA_NET_ON_STACK 16      /* on the stack of the current depth-first walk */
#define PA_NET_UNREACHED 32     /* no path reaches it from a start (or pruned) */
#define PA_NET_VISITED 64       /* visited, on the visited list */
#define PA_NET_BLANK_ZONE 128   /* embedded-block net driven from the blank zone */
#define PA_NET_LOOP_BELOW 256   /* a loop was met below it during the arrival computation */

/* Net kinds (Net.IsOnRamOrFF). */
#define PA_KIND_OTHER 0 /* any other net */
#define PA_KIND_FF 1    /* driven by a flip-flop, registered pad or block output */
#define PA_KIND_RAM 2   /* driven by a RAM read-data port */

/* Element flags (Elem.Flags). */
#define PA_ELEM_ENDS_AT_FF 1     /* the path ends at a flip-flop output net */
#define PA_ELEM_ENDS_AT_RAM 2    /* ends at a RAM read-data net */
#define PA_ELEM_STARTS_AT_FF 4   /* starts at a flip-flop output net */
#define PA_ELEM_STARTS_AT_RAM 8  /* starts at a RAM read-data net */
#define PA_ELEM_CLOCK_ENTRY 16   /* the last trail enters its cell through a clock port */

/*
** Module life.
**   paRegisterClasses: binds the module to the dictionary in force; a
**     dictionary without a PathAnalyzer module of stamp 0x6cecb42f is the
**     error "Initialization of pa failed - version mismatch" (it unwinds).
**   paStart: starts the utility layer when needed, stops an open module,
**     copies the default image over the state block (every head none,
**     every counter 0), marks the module open and registers it; the fields
**     added to the chip database's classes take their defaults.
**   paStop: marks the module closed; when registered, the storage of every
**     class released.
**   paClose: paStop when the module is open, else nothing.
**   paIsOpen: the open flag.
*/
uint32_t paRegisterClasses(void);
void paStart(void);
void paStop(void);
void paClose(void);
bool paIsOpen(void);

/*
** Binary image of the module (the dictionary part, then the data block).
**   paSaveFile: false when a write fails.
**   paLoadFile: readDictionary reads and checks the dictionary part, else
**     it is skipped; the registration; unless dictionaryOnly, the data
**     block; true when every read succeeded.
** Files that cannot be opened are the errors "Could not open file %s for
** writing" / "Could not open file %s for reading".
*/
bool paSaveFile(const char *fileName);
bool paLoadFile(const char *fileName, bool readDictionary, bool dictionaryOnly);

/*
** Destroys written by hand (declared in papathanalyzer.h):
**   padPath: the path's elements destroyed, the path removed from its two
**     nets' lists, every ZebNet.oPath naming it set to none, the id freed.
**   padNet, padCell, padZebNet, padNLPort: the module's part of the record
**     cleared (its trails, ends and paths orphaned), then the chip
**     database destroys the record.
*/

#endif /* PA_PADDR_H */
