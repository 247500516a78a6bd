/*
** toymodel.h -- a toy dictionary model built with the editing operations.
**
** Tool Main (prefix db, the main tool):
**   Net    (32-bit ids, own list): Weight U16
**   Term   (16-bit ids, own list): Pin U8
**   String (32-bit ids, no list):  Val, an array of char (pool ValsArray)
**   Net has-many Term, followed both ways, appended at the tail, cascade
**   delete.
** Tool Tester (prefix tt):
**   Net    extends Main's Net: Mark U8
**   String Parallel (a class of its own beside Main's String), 32-bit ids,
**          own list: Len U32
**   Tester's Net has-many Tester's String under the parent role "Owner".
** Every class has a box on its tool's sheet.
**
** What the schema compiler makes of it (each class's field chain, the
** order in which files carry the arrays; kind and width in brackets):
**   Main Net:      lTerm (7, 2), fTerm (6, 2), Weight (0, 2), nNet_ (9, 4), pNet_ (10, 4)
**   Main Term:     nNetTerm (8, 2), oNet (5, 4), Pin (0, 1), nTerm_ (9, 2), pTerm_ (10, 2)
**   Main String:   sVal_ (2, 4), fxVal_ (1, 4); pool ValsArray (1 byte, CountField fxVal_)
**   Tester Net:    fString (6, 4), Mark (0, 1), in the entity of Main's Net
**   Tester String: nNetString (8, 4), oOwnerNet (5, 4), Len (0, 4), nString_ (9, 4),
**                  pString_ (10, 4), in the entity of Main's String, counted by itself
*/
#ifndef TESTS_DD_TOYMODEL_H
#define TESTS_DD_TOYMODEL_H

#include <cstdint>

#include "dd/ddcomp.h"
#include "dd/dddbm.h"
#include "dd/ddedit.h"

#define TOY_MAIN_STAMP 0x106B0001u   /* stamps the toy modules register with */
#define TOY_TESTER_STAMP 0x7E570002u

struct ToyModel {
    uint32_t mainTool, testerTool;   /* model tools */
    uint32_t mainSheet, testerSheet;
    uint32_t net, term, string;      /* Main's classes */
    uint32_t testerNet, testerString;
    uint32_t netTerm, netString;     /* relationships */
};

/* A class of the tool with its name, id width and list, drawn on the sheet. */
inline uint32_t toyClass(uint32_t tool, uint32_t sheet, const char *name, uint8_t handleType,
                         uint32_t memOpt, uint8_t parallel, uint16_t x)
{
    uint32_t obj = ddCreateObj(tool);
    ddsObjSym(obj, ddGetSym(name));
    ddsObjHandleType(obj, handleType);
    ddsObjMemOpt(obj, memOpt);
    ddsObjParallel(obj, parallel);
    ddBindMainObj(obj);
    edtCreateVobj(obj, sheet, x, 10);
    return obj;
}

inline uint32_t toyProp(uint32_t obj, uint32_t tool, const char *name, uint32_t type,
                        uint8_t array = 0)
{
    uint32_t prop = ddCreateProp(name, type, array, "", DD_NONE, tool);
    ddAppendObjProp(obj, prop);
    return prop;
}

/* A has-many relationship drawn on the sheet, of the tool. */
inline uint32_t toyRel(uint32_t tool, uint32_t sheet, uint32_t parent, uint32_t child,
                       const char *parentRole)
{
    uint32_t rel = ddCreateRel(sheet);
    ddAppendObjChildRel(parent, rel);
    ddAppendObjParentRel(child, rel);
    ddInsertToolRel(tool, rel);
    if (parentRole) ddsReloParentSym(rel, ddGetSym(parentRole));
    return rel;
}

/* A fresh model holding the toy schema. */
inline ToyModel toyBuildModel(void)
{
    ToyModel m;
    m.mainSheet = ddCreateModel();
    m.mainTool = ddMainTool;
    m.net = toyClass(m.mainTool, m.mainSheet, "Net", 1, 1, 0, 10);
    m.term = toyClass(m.mainTool, m.mainSheet, "Term", 2, 1, 0, 20);
    m.string = toyClass(m.mainTool, m.mainSheet, "String", 1, 0, 0, 30);
    toyProp(m.net, m.mainTool, "Weight", 1);
    toyProp(m.term, m.mainTool, "Pin", 0);
    toyProp(m.string, m.mainTool, "Val", 9, 1);
    m.netTerm = toyRel(m.mainTool, m.mainSheet, m.net, m.term, nullptr);
    ddsRelAddToTail(m.netTerm, 1);
    ddsRelCascDel(m.netTerm, 1);

    m.testerTool = ddCreateTool("Tester", "tt", "ttddr", ".");
    m.testerSheet = edtCreateSheet(m.testerTool, "1");
    m.testerNet = toyClass(m.testerTool, m.testerSheet, "Net", 1, 1, 0, 10);
    m.testerString = toyClass(m.testerTool, m.testerSheet, "String", 1, 1, 1, 20);
    toyProp(m.testerNet, m.testerTool, "Mark", 0);
    toyProp(m.testerString, m.testerTool, "Len", 2);
    m.netString = toyRel(m.testerTool, m.testerSheet, m.testerNet, m.testerString, "Owner");
    return m;
}

/*
** The toy model compiled into the registry, each tool's Signature then
** overwritten with its module's stamp (as the build does for the real
** modules).
*/
inline ToyModel toyBuildDictionary(void)
{
    ToyModel m = toyBuildModel();
    dbmBuildDictionary();
    dbmRoot_.Tools[dbmFindTool("Main")].Signature = TOY_MAIN_STAMP;
    dbmRoot_.Tools[dbmFindTool("Tester")].Signature = TOY_TESTER_STAMP;
    return m;
}

#endif /* TESTS_DD_TOYMODEL_H */
