/*
** edtdraw.h -- the schema drawing: how a dictionary model is drawn.
**
** The record module edtPT_ keeps the sheets (pages) of each tool, a box for
** each class on a sheet, the straight lines that draw each relationship,
** free texts on a sheet, and marks on the model's classes, relationships,
** enumerations, entries and types.  Four classes of its own (edtLine,
** edtText, edtSheet, edtVobj: 32-bit ids, lists of all records, the
** storage form of ddstore.h) and drawing fields added to seven model
** classes, whose arrays are indexed by the model's ids and sized to the
** model class's capacity.
**
** Its block in every dictionary file follows the model block at once and
** must be read after it: the drawing fields' arrays are as long as the
** model's counts.  Layout: the 128-byte root, then the kept arrays in the
** order of the table in edtdrawio.cpp; it must stay in step with every file
** the system has written.
**
** Stable: the root layout, the field tables below with their accessors,
** every function declared here.
*/
#ifndef DD_EDTDRAW_H
#define DD_EDTDRAW_H

#include <cstdint>

#include "dd/ddmodel.h"

#define EDT_STAMP 0xEB71B33Du        /* the drawing layer's stamp, second word */
#define EDT_ROOT_SIZE 128u           /* bytes of the root in memory and in a file */

/*
** The root: marker, stamp, flag word, then the drawing fields' capacity of
** each extended model class (the capacity its arrays were last sized to; 0
** not allocated) between the state of the own classes, in this order.
*/
struct edtRoot {
    uint32_t marker;         /* DD_MARKER */
    uint32_t stamp;          /* EDT_STAMP */
    uint8_t valid;           /* set by edtInit, cleared by edtFreeAll */
    uint8_t rest[3];         /* rest of the flag's word */
    uint32_t NoteExt;        /* ddNote: no arrays, only this word */
    uint32_t ObjExt;
    uint32_t RelExt;
    ddClassState Line;
    uint32_t EnmExt;
    uint32_t EntryExt;
    ddClassState Text;
    ddPoolState TextNames;
    uint32_t TypeExt;
    ddClassState Sheet;
    ddClassState Vobj;
    uint32_t ToolExt;
};
static_assert(sizeof(edtRoot) == EDT_ROOT_SIZE, "the drawing root is 32 words");

extern edtRoot edtPT_;

/*
** Drawing fields of the model classes, F(class, field, C type, default):
** arrays edt<Class>_<field>, accessors edtg<Class><field>(id) and
** edts<Class><field>(id, value).  All coordinates are unsigned 16-bit.
*/
#define EDT_OBJ_EXT_FIELDS(F)                                                         \
    F(Obj, Marked, uint8_t, 0)           /* the compiler's scratch mark */            \
    F(Obj, Cut, uint8_t, 0)                                                           \
    F(Obj, fVobj, uint32_t, DD_DEFAULT_NONE)     /* first box drawing the class */    \
    F(Obj, lVobj, uint32_t, DD_DEFAULT_NONE)

#define EDT_REL_EXT_FIELDS(F)                                                         \
    F(Rel, Cut, uint8_t, 0)              /* set: its lines are never hit */           \
    F(Rel, Marked, uint8_t, 0)                                                        \
    F(Rel, fLine, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Rel, oSheet, uint32_t, DD_DEFAULT_NONE)    /* sheet it is drawn on */           \
    F(Rel, nSheetRel, uint32_t, DD_DEFAULT_NONE)

#define EDT_ENM_EXT_FIELDS(F)                                                         \
    F(Enm, Marked, uint8_t, 0)                                                        \
    F(Enm, Cut, uint8_t, 0)

#define EDT_ENTRY_EXT_FIELDS(F)                                                       \
    F(Entry, Marked, uint8_t, 0)                                                      \
    F(Entry, Cut, uint8_t, 0)

#define EDT_TYPE_EXT_FIELDS(F)                                                        \
    F(Type, Cut, uint8_t, 0)                                                          \
    F(Type, Marked, uint8_t, 0)

#define EDT_TOOL_EXT_FIELDS(F)                                                        \
    F(Tool, fSheet, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Tool, lSheet, uint32_t, DD_DEFAULT_NONE)

/* The own classes, in declaration order. */
#define EDT_LINE_FIELDS(F)                                                            \
    F(Line, nLine_, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Line, pLine_, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Line, Y2, uint16_t, 0)                                                          \
    F(Line, X2, uint16_t, 0)                                                          \
    F(Line, Y1, uint16_t, 0)                                                          \
    F(Line, X1, uint16_t, 0)                                                          \
    F(Line, oRel, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Line, nRelLine, uint32_t, DD_DEFAULT_NONE)

#define EDT_TEXT_FIELDS(F)                                                            \
    F(Text, nText_, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Text, pText_, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Text, Height, uint16_t, 0)                                                      \
    F(Text, Cut, uint8_t, 0)                                                          \
    F(Text, Y, uint16_t, 0)                                                           \
    F(Text, X, uint16_t, 0)                                                           \
    F(Text, fxName_, uint32_t, 0)        /* first character in TextNames */           \
    F(Text, sName_, uint32_t, 0)         /* characters, NUL included */               \
    F(Text, oSheet, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Text, nSheetText, uint32_t, DD_DEFAULT_NONE)

#define EDT_SHEET_FIELDS(F)                                                           \
    F(Sheet, nSheet_, uint32_t, DD_DEFAULT_NONE)                                      \
    F(Sheet, pSheet_, uint32_t, DD_DEFAULT_NONE)                                      \
    F(Sheet, NameSym, uint32_t, DD_DEFAULT_NONE) /* sheet name, a ddSym */            \
    F(Sheet, SHGrid, uint16_t, 0)                                                     \
    F(Sheet, SVGrid, uint16_t, 0)                                                     \
    F(Sheet, fNote, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Sheet, fRel, uint32_t, DD_DEFAULT_NONE)                                         \
    F(Sheet, lRel, uint32_t, DD_DEFAULT_NONE)                                         \
    F(Sheet, fText, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Sheet, lText, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Sheet, fVobj, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Sheet, lVobj, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Sheet, oTool, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Sheet, nToolSheet, uint32_t, DD_DEFAULT_NONE)

#define EDT_VOBJ_FIELDS(F)                                                            \
    F(Vobj, nVobj_, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Vobj, pVobj_, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Vobj, Height, uint16_t, 0)                                                      \
    F(Vobj, Width, uint16_t, 0)                                                       \
    F(Vobj, X, uint16_t, 0)              /* corner of the box */                      \
    F(Vobj, Y, uint16_t, 0)                                                           \
    F(Vobj, oSheet, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Vobj, nSheetVobj, uint32_t, DD_DEFAULT_NONE)                                    \
    F(Vobj, oObj, uint32_t, DD_DEFAULT_NONE)     /* the class the box draws */        \
    F(Vobj, nObjVobj, uint32_t, DD_DEFAULT_NONE)

#define EDT_ALL_FIELDS(F)                                                             \
    EDT_OBJ_EXT_FIELDS(F) EDT_REL_EXT_FIELDS(F) EDT_ENM_EXT_FIELDS(F)                 \
    EDT_ENTRY_EXT_FIELDS(F) EDT_TYPE_EXT_FIELDS(F) EDT_TOOL_EXT_FIELDS(F)             \
    EDT_LINE_FIELDS(F) EDT_TEXT_FIELDS(F) EDT_SHEET_FIELDS(F) EDT_VOBJ_FIELDS(F)

#define EDT_DECLARE_FIELD(C, F, T, D)                                                 \
    extern T *edt##C##_##F;                                                           \
    inline T edtg##C##F(uint32_t id) { return edt##C##_##F[id]; }                     \
    inline void edts##C##F(uint32_t id, T value) { edt##C##_##F[id] = value; }
EDT_ALL_FIELDS(EDT_DECLARE_FIELD)
#undef EDT_DECLARE_FIELD

extern char *edtTextNames;   /* the texts' characters */

/* Storage descriptors of the own classes (ddstore.h). */
extern ddStoreClass edtLineClass, edtTextClass, edtSheetClass, edtVobjClass;

/*
** Module life.  edtInit starts the utility layer when needed, releases a
** valid drawing (edtFreeAll), copies the default root and sets the flag;
** edtFreeAll clears the flag and releases every drawing array ("Free
** edtPT_.Obj_Marked", "Free edtPT_.TextNames" ... exits when refused).
** A drawing read from a file is read-only like the model: creating records
** raises "DBM0760: The schema drawing read from a file cannot be extended".
*/
void edtInit(void);
void edtFreeAll(void);
bool edtDrawingReadOnly(void);

/*
** Own classes: edtNew<X> (edtNewText with the character count, NUL
** included), edtFree<X>, edtDestroy<X>, edtRealloc<X>s, edtFreeAll<X>s and
** edtAllocTextNames, as the model's operations ("Out of memory for Lines",
** "Exceeded maximum size of edtLines" ...).
*/
uint32_t edtNewLine(void);
uint32_t edtNewText(uint32_t n);
uint32_t edtNewSheet(void);
uint32_t edtNewVobj(void);
uint32_t edtAllocTextNames(uint32_t n);

#define EDT_DECLARE_OWN_OPS(X)                                                        \
    void edtFree##X(uint32_t id);                                                     \
    void edtDestroy##X(uint32_t id);                                                  \
    void edtRealloc##X##s(void);                                                      \
    void edtFreeAll##X##s(void);
EDT_DECLARE_OWN_OPS(Line)
EDT_DECLARE_OWN_OPS(Text)
EDT_DECLARE_OWN_OPS(Sheet)
EDT_DECLARE_OWN_OPS(Vobj)
#undef EDT_DECLARE_OWN_OPS

/*
** Extended model classes <X> (Note, Obj, Rel, Enm, Entry, Type, Tool):
**   edtNew<X>: a model record (a released id first, else ddNew<X>) with its
**     drawing fields; the drawing arrays follow the model class's capacity.
**     Every creation of a model record with drawing fields goes through it.
**   edtDestroy<X>: the drawing-owned members, then the model's destroy.
**   edtRealloc<X>s: the drawing arrays sized to the model's capacity
**     ("Out of memory for Objs" ... exits).
**   edtInit<X>s: edtRealloc<X>s, then the drawing defaults for every id
**     below the model's count (a drawing attached to an existing model).
*/
uint32_t edtNewNote(uint32_t n);
#define EDT_DECLARE_EXT_OPS(X)                                                        \
    void edtDestroy##X(uint32_t id);                                                  \
    void edtRealloc##X##s(void);                                                      \
    void edtInit##X##s(void);
EDT_DECLARE_EXT_OPS(Note)
EDT_DECLARE_EXT_OPS(Obj)
EDT_DECLARE_EXT_OPS(Rel)
EDT_DECLARE_EXT_OPS(Enm)
EDT_DECLARE_EXT_OPS(Entry)
EDT_DECLARE_EXT_OPS(Type)
EDT_DECLARE_EXT_OPS(Tool)
#undef EDT_DECLARE_EXT_OPS
uint32_t edtNewObj(void);
uint32_t edtNewRel(void);
uint32_t edtNewEnm(void);
uint32_t edtNewEntry(void);
uint32_t edtNewType(void);
uint32_t edtNewTool(void);

/*
** Owner relations (insert returns the member, append the owner; every
** caller of a remove checks the member's owner field first):
**   Obj-Vobj (fVobj, lVobj / oObj, nObjVobj), Rel-Line (fLine / oRel,
**   nRelLine), Sheet-Rel (fRel, lRel / oSheet, nSheetRel), Sheet-Text
**   (fText, lText / oSheet, nSheetText), Sheet-Vobj (fVobj, lVobj /
**   oSheet, nSheetVobj), Tool-Sheet (fSheet, lSheet / oTool, nToolSheet).
*/
uint32_t edtInsertObjVobj(uint32_t obj, uint32_t vobj);
uint32_t edtAppendObjVobj(uint32_t obj, uint32_t vobj);
void edtRemoveObjVobj(uint32_t obj, uint32_t vobj);
uint32_t edtInsertRelLine(uint32_t rel, uint32_t line);
void edtRemoveRelLine(uint32_t rel, uint32_t line);
uint32_t edtInsertSheetRel(uint32_t sheet, uint32_t rel);
uint32_t edtAppendSheetRel(uint32_t sheet, uint32_t rel);
void edtRemoveSheetRel(uint32_t sheet, uint32_t rel);
uint32_t edtInsertSheetText(uint32_t sheet, uint32_t text);
uint32_t edtAppendSheetText(uint32_t sheet, uint32_t text);
void edtRemoveSheetText(uint32_t sheet, uint32_t text);
uint32_t edtInsertSheetVobj(uint32_t sheet, uint32_t vobj);
uint32_t edtAppendSheetVobj(uint32_t sheet, uint32_t vobj);
void edtRemoveSheetVobj(uint32_t sheet, uint32_t vobj);
uint32_t edtInsertToolSheet(uint32_t tool, uint32_t sheet);
uint32_t edtAppendToolSheet(uint32_t tool, uint32_t sheet);
void edtRemoveToolSheet(uint32_t tool, uint32_t sheet);

/* A text's characters ("" for none or an empty text). */
const char *edtgTextName(uint32_t text);

/*
** The drawing's block in the dictionary files, with the seek modes and
** results of the model's (ddLoad ...).  Reading checks the block against
** the bytes left and the model in memory before anything changes; a bad
** block is refused with an error (DBM0750..DBM0759) and the drawing stays
** as it was.  Writing refuses drawing fields shorter than the model's
** count ("DBM0757: ...").
*/
bool edtLoadSave(uint16_t file, utReadWriteMode mode);
bool edtLoad(uint16_t file, int seekMode, int32_t offset);
/*
** The model block and the drawing block after it, read all or nothing: the
** drawing is checked against the model just read, and neither replaces
** what is in memory unless both pass.  Positioned as ddLoad; true.
*/
bool edtLoadWithModel(uint16_t file, int seekMode, int32_t offset);
bool edtSave(uint16_t file, int seekMode, int32_t offset);
uint32_t edtFileSize(uint16_t file);

#endif /* DD_EDTDRAW_H */
