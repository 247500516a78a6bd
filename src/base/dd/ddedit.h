/*
** ddedit.h -- the schema editing operations over the dictionary model and
** its drawing.
**
** A drawing editor's operations: start a new model, create tools, sheets,
** classes with their boxes, relationships, properties, enumerations,
** entries, types, lines and texts with the editor's defaults, attach notes,
** bind the classes of other tools to the main tool's classes, and find what
** lies under a point of a sheet.  The programmer's commands do not call
** them; the build's dictionary generator builds its model with them.
**
** Editor defaults:
**   sheet: grid 35 by 45, appended to its tool;
**   class: name "Obj<n>" (the first unused in its tool), growth 50, initial
**     size 42, 32-bit ids (HandleType 1), its own list (MemOpt 1),
**     appended to its tool and bound to the main class of its name;
**   box: 4 wide, 2 high, appended to its class and its sheet;
**   relationship: has-many (Type 1), followed both ways (Dir 0), Cut 1,
**     appended to its sheet (classes, labels and tool set by the caller);
**   entry: Value 65535; text: Cut 1, appended to its sheet.
** Coordinates are unsigned 16-bit; the hit tests compare without wrap.
*/
#ifndef DD_DDEDIT_H
#define DD_DDEDIT_H

#include <cstdint>

#include "dd/edtdraw.h"

/*
** Models.  ddCreateModel: ddInit, edtInit, ddMainTool the new tool "Main"
** (prefix "db", file name "dbddr", export folder "."); returns its sheet
** "1".  ddFreeModel: ddFreeAll, edtFreeAll.
*/
uint32_t ddCreateModel(void);
void ddFreeModel(void);

/*
** Creation (none = DD_NONE).  ddCreateProp: a property not attached to a
** class; type 10 takes the enumeration named typeName from the tool, else
** from the main tool ("Unknown enumerated type" error when neither has
** it), type 11 the named type ("Unknown type name"), type 12 with a class
** the class and the interned typeName as its ObjSym.
*/
uint32_t ddCreateTool(const char *name, const char *prefix, const char *fileName,
                      const char *exportDir);
uint32_t edtCreateSheet(uint32_t tool, const char *name);
uint32_t ddCreateObj(uint32_t tool);
uint32_t edtCreateVobj(uint32_t obj, uint32_t sheet, uint16_t x, uint16_t y);
uint32_t ddCreateRel(uint32_t sheet);
uint32_t ddCreateEnm(uint32_t tool);
uint32_t ddCreateType(void);
uint32_t ddCreateEntry(void);
uint32_t ddCreateProp(const char *name, uint32_t type, uint8_t array, const char *typeName,
                      uint32_t refObj, uint32_t tool);
uint32_t edtCreateLine(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
uint32_t edtCreateText(uint32_t sheet, const char *text, uint16_t height);

/*
** Notes: the set operations make a note holding the text, release the
** holder's previous note and return the new one; the delete operations
** release the holder's note (nothing when it has none).
*/
uint32_t ddSetToolNote(uint32_t tool, const char *text);
uint32_t ddSetObjNote(uint32_t obj, const char *text);
uint32_t edtSetSheetNote(uint32_t sheet, const char *text);
void ddDeleteToolNote(uint32_t tool);
void ddDeleteObjNote(uint32_t obj);
void edtDeleteSheetNote(uint32_t sheet);

/*
** Model upkeep.  ddBindMainObj: a class of another tool, not Parallel,
** extends the main tool's class of its name (oMainObj), else none.
** ddUniqueObjSym: the first "Obj%u" (1, 2 ...) the tool lacks, interned
** ("DBM0803: ..." when all 65535 are taken).  edtDeleteUndrawnObjs:
** destroys every class of every tool that has no box.
*/
void ddBindMainObj(uint32_t obj);
uint32_t ddUniqueObjSym(uint32_t tool);
void edtDeleteUndrawnObjs(void);

/*
** Queries over a sheet (none when nothing is found).  A box holds the
** points X..X+Width, Y..Y+Height; a line the bounding box of its ends; the
** lines of a relationship with Cut set are never hit.  The Vobj relation
** walks give the relationships of the box's class (as parent: Child, as
** child: Parent) that are drawn on the box's sheet.
*/
uint32_t edtFindToolSheet(uint32_t tool, const char *name);
uint32_t edtFindSheetObjVobj(uint32_t sheet, uint32_t obj);
uint32_t edtFindVobjAt(uint32_t sheet, uint16_t x, uint16_t y);
bool edtLineContains(uint32_t line, uint16_t x, uint16_t y);
uint32_t edtFindLineAt(uint32_t sheet, uint16_t x, uint16_t y);
uint32_t edtFindRelAt(uint32_t sheet, uint16_t x, uint16_t y);
uint32_t edtLastRelLine(uint32_t rel);
uint32_t edtFirstVobjChildRel(uint32_t vobj);
uint32_t edtNextVobjChildRel(uint32_t vobj, uint32_t rel);
uint32_t edtFirstVobjParentRel(uint32_t vobj);
uint32_t edtNextVobjParentRel(uint32_t vobj, uint32_t rel);

#endif /* DD_DDEDIT_H */
