/*
** ddedit.cpp -- the schema editing operations (ddedit.h).
*/
#include "dd/ddedit.h"

#include <cstring>

/* Walks a list from first along next; stops at an id outside the class. */
template <class Next, class Test>
static uint32_t ddeFind(uint32_t first, uint32_t used, Next next, Test test)
{
    uint32_t id = first;
    // The step count ends the walk even if the links form a loop: with 5 ids in use, at most 5 are
    // tested before DD_NONE comes back.
    for (uint32_t steps = 0; id != DD_NONE && id < used && steps < used; steps++) {
        if (test(id)) return id;
        id = next(id);
    }
    return DD_NONE;
}

/*
** Models.
*/

uint32_t ddCreateModel(void)
{
    ddInit();
    edtInit();
    // ddMainTool has to be set before classes or enumerated properties are created, because
    // ddBindMainObj and ddCreateProp look names up in it.
    ddMainTool = ddCreateTool("Main", "db", "dbddr", ".");
    return edtCreateSheet(ddMainTool, "1");
}

void ddFreeModel(void)
{
    ddFreeAll();
    edtFreeAll();
}

/*
** Creation.
*/

uint32_t ddCreateTool(const char *name, const char *prefix, const char *fileName,
                      const char *exportDir)
{
    uint32_t tool = edtNewTool();
    ddsToolNameSym(tool, ddGetSym(name));
    ddsToolPrefixSym(tool, ddGetSym(prefix));
    ddsToolExportDirSym(tool, ddGetSym(exportDir));
    ddsToolFileNameSym(tool, ddGetSym(fileName));
    return tool;
}

uint32_t edtCreateSheet(uint32_t tool, const char *name)
{
    uint32_t sheet = edtNewSheet();
    edtsSheetNameSym(sheet, ddGetSym(name));
    edtsSheetSHGrid(sheet, 35);
    edtsSheetSVGrid(sheet, 45);
    if (tool != DD_NONE) edtAppendToolSheet(tool, sheet);
    return sheet;
}

uint32_t ddCreateObj(uint32_t tool)
{
    // The name is settled before the record is made, so running out of names raises its error
    // without leaving a half-filled class behind.
    uint32_t sym = ddUniqueObjSym(tool);
    uint32_t obj = edtNewObj();
    ddsObjSym(obj, sym);
    edtsObjMarked(obj, 0);
    ddsObjAbstract(obj, 0);
    ddsObjGrowthRate(obj, 50);
    ddsObjInitialSize(obj, 42);
    ddsObjHandleType(obj, 1);
    ddsObjMemOpt(obj, 1);
    if (tool != DD_NONE) ddAppendToolObj(tool, obj);
    // Binding reads the class's symbol and its owning tool, so it has to follow both the naming
    // and the append.
    ddBindMainObj(obj);
    return obj;
}

uint32_t edtCreateVobj(uint32_t obj, uint32_t sheet, uint16_t x, uint16_t y)
{
    uint32_t vobj = edtNewVobj();
    edtsVobjWidth(vobj, 4);
    edtsVobjHeight(vobj, 2);
    edtsVobjX(vobj, x);
    edtsVobjY(vobj, y);
    if (obj != DD_NONE) edtAppendObjVobj(obj, vobj);
    if (sheet != DD_NONE) edtAppendSheetVobj(sheet, vobj);
    return vobj;
}

uint32_t ddCreateRel(uint32_t sheet)
{
    uint32_t rel = edtNewRel();
    ddsRelType(rel, 1);
    ddsRelDir(rel, 0);
    // edtFindLineAt passes over relationships with Cut set, so the lines of a new one cannot be
    // hit until Cut is cleared.
    edtsRelCut(rel, 1);
    edtsRelMarked(rel, 0);
    if (sheet != DD_NONE) edtAppendSheetRel(sheet, rel);
    return rel;
}

uint32_t ddCreateEnm(uint32_t tool)
{
    uint32_t enm = edtNewEnm();
    edtsEnmCut(enm, 0);
    edtsEnmMarked(enm, 0);
    if (tool != DD_NONE) ddAppendToolEnm(tool, enm);
    return enm;
}

uint32_t ddCreateType(void)
{
    uint32_t type = edtNewType();
    edtsTypeCut(type, 0);
    edtsTypeMarked(type, 0);
    return type;
}

uint32_t ddCreateEntry(void)
{
    uint32_t entry = edtNewEntry();
    edtsEntryCut(entry, 0);
    edtsEntryMarked(entry, 0);
    ddsEntryValue(entry, 65535);
    return entry;
}

uint32_t ddCreateProp(const char *name, uint32_t type, uint8_t array, const char *typeName,
                      uint32_t refObj, uint32_t tool)
{
    // A freed record is reused when there is one; a new one is made only when that gives DD_NONE.
    uint32_t prop = ddNewFromFreed(&ddPropClass, 0);
    if (prop == DD_NONE) prop = ddNewProp();
    ddsPropType(prop, type);
    ddsPropArray(prop, array);
    ddsPropSym(prop, ddGetSym(name));
    if (type == 10) {
        // The tool's own enumeration hides one of the same name in the main tool, which is
        // searched only when the first lookup finds none.
        uint32_t enm = ddFindToolEnm(tool, typeName);
        if (enm == DD_NONE) enm = ddFindToolEnm(ddMainTool, typeName);
        if (enm == DD_NONE) utError("Unknown enumerated type");
        ddsPropfEnm(prop, enm);
    } else if (type == 11) {
        uint32_t named = ddFindType(typeName);
        if (named == DD_NONE) utError("Unknown type name");
        ddsPropfType(prop, named);
    } else if (type == 12 && refObj != DD_NONE) {
        ddsPropObjSym(prop, ddGetSym(typeName));
        ddsPropfObj(prop, refObj);
    }
    return prop;
}

// The line is returned outside any relationship; edtFindLineAt reaches lines through their
// relationship's list, so it cannot find this one until the caller links it.
uint32_t edtCreateLine(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2)
{
    uint32_t line = edtNewLine();
    edtsLineX1(line, x1);
    edtsLineY1(line, y1);
    edtsLineX2(line, x2);
    edtsLineY2(line, y2);
    return line;
}

uint32_t edtCreateText(uint32_t sheet, const char *text, uint16_t height)
{
    // The length includes the terminator, so "Key" needs 4 bytes and the copy below also ends the
    // text.
    uint32_t n = utStrlen(text) + 1;
    /* a drawing read from a file refuses in edtNewText */
    uint32_t t = edtDrawingReadOnly() ? DD_NONE : ddNewFromFreed(&edtTextClass, n);
    if (t == DD_NONE) t = edtNewText(n);
    // The record holds only an offset into the shared text area, so the address is worked out
    // after the record has been obtained.
    memcpy(edtTextNames + edtgTextfxName_(t), text, n);
    edtsTextHeight(t, height);
    edtsTextCut(t, 1);
    if (sheet != DD_NONE) edtAppendSheetText(sheet, t);
    return t;
}

/*
** Notes: the new note is made and filled before the old one is released.
*/

static uint32_t ddeNewNote(const char *text)
{
    uint32_t n = utStrlen(text) + 1;
    uint32_t note = ddNewFromFreed(&ddNoteClass, n);
    if (note == DD_NONE) note = ddNewNote(n);
    memcpy(ddNoteTexts + ddgNotefxText_(note), text, n);
    return note;
}

uint32_t ddSetToolNote(uint32_t tool, const char *text)
{
    // If making the new note raises an error, the tool still holds its old one. The order also
    // keeps the old note's storage from being reused for the new text.
    uint32_t note = ddeNewNote(text);
    if (ddgToolfNote(tool) != DD_NONE) ddFreeNote(ddgToolfNote(tool));
    ddsToolfNote(tool, note);
    return note;
}

uint32_t ddSetObjNote(uint32_t obj, const char *text)
{
    uint32_t note = ddeNewNote(text);
    if (ddgObjfNote(obj) != DD_NONE) ddFreeNote(ddgObjfNote(obj));
    ddsObjfNote(obj, note);
    return note;
}

uint32_t edtSetSheetNote(uint32_t sheet, const char *text)
{
    uint32_t note = ddeNewNote(text);
    if (edtgSheetfNote(sheet) != DD_NONE) ddFreeNote(edtgSheetfNote(sheet));
    edtsSheetfNote(sheet, note);
    return note;
}

void ddDeleteToolNote(uint32_t tool)
{
    uint32_t note = ddgToolfNote(tool);
    if (note == DD_NONE) return;
    // The link is cleared before the release, so the tool never refers to a freed note.
    ddsToolfNote(tool, DD_NONE);
    ddFreeNote(note);
}

void ddDeleteObjNote(uint32_t obj)
{
    uint32_t note = ddgObjfNote(obj);
    if (note == DD_NONE) return;
    ddsObjfNote(obj, DD_NONE);
    ddFreeNote(note);
}

void edtDeleteSheetNote(uint32_t sheet)
{
    uint32_t note = edtgSheetfNote(sheet);
    if (note == DD_NONE) return;
    edtsSheetfNote(sheet, DD_NONE);
    ddFreeNote(note);
}

/*
** Model upkeep.
*/

void ddBindMainObj(uint32_t obj)
{
    uint32_t main = ddFindToolObj(ddMainTool, ddgSymName(ddgObjSym(obj)));
    // Both branches write oMainObj, so a repeated call replaces a stale link after the name, owner
    // or Parallel has changed. A class "Obj3" of another tool binds to the main tool's "Obj3"; the
    // main tool's own classes are excluded, since the lookup by name could return the class
    // itself.
    if (ddgObjoTool(obj) != ddMainTool && !ddgObjParallel(obj) && main != DD_NONE)
        ddsObjoMainObj(obj, main);
    else
        ddsObjoMainObj(obj, DD_NONE);
}

uint32_t ddUniqueObjSym(uint32_t tool)
{
    char name[UT_TEXT_SIZE];
    // Gaps are filled first: a tool with Obj1 and Obj3 gets Obj2. The counter is wider than 16
    // bits so that it can pass 65535 and end the loop.
    for (uint32_t n = 1; n <= 0xFFFF; n++) {
        utSnprintf(name, sizeof name, "Obj%u", (unsigned)n);
        if (ddFindToolObj(tool, name) == DD_NONE) return ddGetSym(name);
    }
    utError("DBM0803: No unused class name left in tool %s", ddgSymName(ddgToolNameSym(tool)));
}

void edtDeleteUndrawnObjs(void)
{
    uint32_t tool = ddPT_.Tool.first;
    for (uint32_t t = 0; tool != DD_NONE && tool < ddPT_.Tool.used && t < ddPT_.Tool.used; t++) {
        uint32_t obj = ddgToolfObj(tool);
        for (uint32_t s = 0; obj != DD_NONE && obj < ddPT_.Obj.used && s < ddPT_.Obj.used; s++) {
            // The successor is read first because destroying the class invalidates its link.
            uint32_t next = ddgObjnToolObj(obj);
            if (edtgObjfVobj(obj) == DD_NONE) edtDestroyObj(obj);
            obj = next;
        }
        tool = ddgToolnTool_(tool);
    }
}

/*
** Queries.
*/

uint32_t edtFindToolSheet(uint32_t tool, const char *name)
{
    if (tool >= ddPT_.Tool.used) return DD_NONE;
    return ddeFind(edtgToolfSheet(tool), edtPT_.Sheet.used, edtgSheetnToolSheet, [&](uint32_t s) {
        // The match is exact, including case; the first sheet in the tool's list wins.
        return utStrcmp(ddgSymName(edtgSheetNameSym(s)), name) == 0;
    });
}

uint32_t edtFindSheetObjVobj(uint32_t sheet, uint32_t obj)
{
    if (sheet >= edtPT_.Sheet.used) return DD_NONE;
    return ddeFind(edtgSheetfVobj(sheet), edtPT_.Vobj.used, edtgVobjnSheetVobj,
                   [&](uint32_t v) { return edtgVobjoObj(v) == obj; });
}

uint32_t edtFindVobjAt(uint32_t sheet, uint16_t x, uint16_t y)
{
    if (sheet >= edtPT_.Sheet.used) return DD_NONE;
    return ddeFind(edtgSheetfVobj(sheet), edtPT_.Vobj.used, edtgVobjnSheetVobj, [&](uint32_t v) {
        // Both edges count: a box at X 10 with width 4 is hit from 10 to 14. The corner is held in
        // 32 bits, so at X 65534 the right edge is 65538 and x 65535 still hits. Where boxes
        // overlap, the first in the sheet's list is returned.
        uint32_t left = edtgVobjX(v), top = edtgVobjY(v);
        return left <= x && x <= left + edtgVobjWidth(v) && top <= y &&
               y <= top + edtgVobjHeight(v);
    });
}

bool edtLineContains(uint32_t line, uint16_t x, uint16_t y)
{
    uint16_t x1 = edtgLineX1(line), x2 = edtgLineX2(line);
    uint16_t y1 = edtgLineY1(line), y2 = edtgLineY2(line);
    // A point fails only when it lies beyond both ends on the same side, so the ends may come in
    // either order: with ends 30 and 10, x 20 passes and x 5 fails.
    if ((x > x1 && x > x2) || (x < x1 && x < x2)) return false;
    if ((y > y1 && y > y2) || (y < y1 && y < y2)) return false;
    return true;
}

uint32_t edtFindLineAt(uint32_t sheet, uint16_t x, uint16_t y)
{
    if (sheet >= edtPT_.Sheet.used) return DD_NONE;
    uint32_t found = DD_NONE;
    // The outer search yields a relationship, so the line is carried out through found. Returning
    // false for a cut relationship moves on to the next, and a hit ends both walks.
    ddeFind(edtgSheetfRel(sheet), ddPT_.Rel.used, edtgRelnSheetRel, [&](uint32_t rel) {
        if (edtgRelCut(rel)) return false;
        found = ddeFind(edtgRelfLine(rel), edtPT_.Line.used, edtgLinenRelLine,
                        [&](uint32_t line) { return edtLineContains(line, x, y); });
        return found != DD_NONE;
    });
    return found;
}

uint32_t edtFindRelAt(uint32_t sheet, uint16_t x, uint16_t y)
{
    uint32_t line = edtFindLineAt(sheet, x, y);
    return line == DD_NONE ? DD_NONE : edtgLineoRel(line);
}

uint32_t edtLastRelLine(uint32_t rel)
{
    if (rel >= ddPT_.Rel.used) return DD_NONE;
    uint32_t last = DD_NONE;
    // The test never succeeds, which makes the search visit the whole list and leaves the final
    // line in last; an empty list leaves DD_NONE.
    ddeFind(edtgRelfLine(rel), edtPT_.Line.used, edtgLinenRelLine, [&](uint32_t line) {
        last = line;
        return false;
    });
    return last;
}

/* From rel on, the first relationship of the list drawn on the box's sheet. */
template <class Next>
static uint32_t edteSheetRel(uint32_t vobj, uint32_t rel, Next next)
{
    // The list belongs to the class, which may have boxes on several sheets, so relationships
    // drawn elsewhere are skipped.
    uint32_t sheet = edtgVobjoSheet(vobj);
    return ddeFind(rel, ddPT_.Rel.used, next,
                   [&](uint32_t r) { return edtgReloSheet(r) == sheet; });
}

uint32_t edtFirstVobjChildRel(uint32_t vobj)
{
    uint32_t obj = edtgVobjoObj(vobj);
    // A box without a valid class has no relationships to walk.
    if (obj >= ddPT_.Obj.used) return DD_NONE;
    return edteSheetRel(vobj, ddgObjfChildRel(obj), ddgRelnObjChildRel);
}

uint32_t edtNextVobjChildRel(uint32_t vobj, uint32_t rel)
{
    // The walk resumes after rel by reading its link, so fetch the next relationship before
    // unlinking or freeing rel.
    return edteSheetRel(vobj, ddgRelnObjChildRel(rel), ddgRelnObjChildRel);
}

uint32_t edtFirstVobjParentRel(uint32_t vobj)
{
    uint32_t obj = edtgVobjoObj(vobj);
    if (obj >= ddPT_.Obj.used) return DD_NONE;
    return edteSheetRel(vobj, ddgObjfParentRel(obj), ddgRelnObjParentRel);
}

uint32_t edtNextVobjParentRel(uint32_t vobj, uint32_t rel)
{
    // Child and parent lists use separate links, so rel has to come from the parent walk; one from
    // the child walk would continue along a different list.
    return edteSheetRel(vobj, ddgRelnObjParentRel(rel), ddgRelnObjParentRel);
}
