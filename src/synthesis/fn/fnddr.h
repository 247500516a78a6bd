/*
** fnddr.h -- module FragNetlister: the fragment netlister's records and its
** netlist set-up.
**
** The module owns no class of its own.  It adds Net.fNLNet and NLNet.oNet
** to the chip database's classes, the two-way link between a design net
** and the netlist net that stands for it in the fragment netlist being
** built (generated from data/schema/fn.schema into the build tree,
** fnfragnetlister.h: fngNetfNLNet, fnsNLNetoNet ...).  This file adds the
** module's life, its binary save and load, the creates and destroys that
** keep the links valid, the state every fragment-netlister function shares
** (the current netlist, the naming switch, the name counter) and the
** set-up and close of a fragment netlist.
**
** While a netlist is built: NLNet.oNet of n is d exactly when Net.fNLNet of
** d is n; netlist nets of internal fragment nodes have no design net.
*/
#ifndef FN_FNDDR_H
#define FN_FNDDR_H

#include <cstdint>

#include "fnfragnetlister.h"

/* Ids of none. */
#define FN_NONE 0xFFFFFFFFu     /* no record of a 32-bit class */
#define FN_NONE16 0xFFFFu       /* no record of a 16-bit class */

/*
** State shared by the fragment netlister (not saved).
**   fnNetlist: the current fragment netlist; every function that creates
**     or looks up netlist nets, blocks or master ports works on it.
**     Starts at 0; fnInitNetlist does not change it.
**   fnMakeNames: when set, new fragment instances and internal nets get
**     generated names made unique with fnNameCount; when clear, instances
**     stay unnamed and new internal nets get the empty name.  Starts clear.
**   fnNameCount: the suffix source of unique names; only ever grows
**     (wrapping at 65536), never reset.
** The netlisters read fnNetlist and fnMakeNames and never set them: the
** caller of a run sets them through the two setters.
*/
extern uint16_t fnNetlist;
extern uint8_t fnMakeNames;
extern uint16_t fnNameCount;
void fnSetNetlist(uint16_t netlist);
void fnSetMakeNames(bool makeNames);

/*
** Module life.
**   fnRegister: binds the module's storage to the dictionary in force; a
**     dictionary without a FragNetlister module of stamp 2015 is the error
**     "Initialization of fn failed - version mismatch" (it unwinds).
**     Returns the module's index in the dictionary.
**   fnStart: starts the utility layer when needed, stops a started module,
**     copies the initial header over the module's header, sets its started
**     flag and registers it.
**   fnStop: clears the started flag; when the module is registered, the
**     storage of its extensions released (their counts 0).
*/
uint32_t fnRegister(void);
void fnStart(void);
void fnStop(void);

/*
** Binary image of the module: the dictionary part, then the data block
** (the header and the two link arrays).
**   fnSave: the file replaced whole; a failed write leaves the old file and
**     returns false.  An unopenable file is the error "Could not open file
**     %s for writing".
**   fnLoad: withDictionary reads and checks the file's dictionary part,
**     else it is skipped; then the registration; registerOnly stops there
**     (true, no record read); else the data block, refused whole when its
**     counts or ids do not fit.  "Could not open file %s for reading".
*/
bool fnSave(const char *fileName);
bool fnLoad(const char *fileName, bool withDictionary, bool registerOnly);

/*
** Creates and destroys with the links kept valid.
**   fnNewNet, fnNewNLNet: a record with the chip database's defaults (the
**     class's next unused id first, as dbcNet and dbcNLNet), its link none
**     (a stopped module has no link storage: the record alone).
**   fnDestroyNet, fnDestroyNLNet: the other end of the link cleared, then
**     the chip database's destroy.
**   fnResetNetLinks, fnResetNLNetLinks: the link array sized to its owner
**     class and every entry below the class's next unused id set to none.
*/
uint32_t fnNewNet(void);
uint32_t fnNewNLNet(void);
void fnDestroyNet(uint32_t net);
void fnDestroyNLNet(uint32_t nlNet);
void fnResetNetLinks(void);
void fnResetNLNetLinks(void);

/*
** Fragment netlist set-up.
**   fnInitNetlist: restarts the module, clears every link, makes the
**     net-name and instance-name tables (an earlier pair is freed first) and,
**     when the netlist has no block yet, builds the primitive library in it.
**   fnCloseNetlist: frees both name tables (their handles none) and stops
**     the module.
**   fnBuildPrimNLBlocks: one primitive block per row of the block table,
**     each put at the head of the netlist's block list (the list starts
**     with the last row); the SERDES row is "P_SERDES4" on parts of
**     Part.Type 26.
**   fnBuildPrimMNLPorts: one master netlist port per row of the port table,
**     each put at the head of the port list of its block.
*/
void fnInitNetlist(uint16_t netlist);
void fnCloseNetlist(void);
void fnBuildPrimNLBlocks(uint16_t netlist);
void fnBuildPrimMNLPorts(uint16_t netlist);

#endif /* FN_FNDDR_H */
