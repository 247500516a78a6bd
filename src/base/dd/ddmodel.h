/*
** ddmodel.h -- the dictionary model: the schemas the dictionary describes.
**
** The record module ddPT_ keeps, as the generator's user drew them, the
** tools (record modules) of a schema, the classes of each tool, their
** properties, the relationships between classes, enumerations with their
** entries, named types, notes and the interned names of all of these.  Ten
** record classes, all with 32-bit ids (none DD_NONE) and the list of all
** their records, stored in the one storage form of ddstore.h as an
** unregistered store (42 slots, then half plus one).
**
** In the programmer the model is read from the dictionary file and only
** consulted; the schema compiler (ddcomp.h) and the editing operations
** (ddedit.h) read and build the rest.  The schema drawing (edtdraw.h) adds
** drawing fields to seven of the classes.
**
** The model's block in every dictionary file (ddLoad, ddSave, ddFileSize)
** is the 236-byte root followed by some of the field arrays, in an order
** of their own (ddmodelio.cpp holds the table); it must stay in step with
** every file the system has written.
**
** Stable: the root layout, the field tables below with their accessors,
** every function declared here.
*/
#ifndef DD_DDMODEL_H
#define DD_DDMODEL_H

#include <cstdint>

#include "dd/ddrutil.h"
#include "dd/ddstore.h"

#define DD_NONE 0xFFFFFFFFu          /* none of every model id */
#define DD_MARKER 0x0FF00FF0u        /* first word of the root */
#define DD_STAMP 0x96631CBBu         /* generator's version stamp, second word */
#define DD_ROOT_SIZE 236u            /* bytes of the root in memory and in a file */

/*
** The root.  Per class: free-list head, first and last record, count (one
** above the highest id ever handed out) and capacity; a pooled class adds
** its pool's used and allocated character counts.  Only 32-bit words and
** the flag byte's word: the root is written and read as one image.
*/
struct ddClassState {
    uint32_t freeHead;       /* first released id, or none */
    uint32_t first;          /* first record of the list of all records */
    uint32_t last;           /* last record of that list */
    uint32_t used;           /* count: ids ever handed out */
    uint32_t allocated;      /* capacity of every field array */
};

struct ddPoolState {
    uint32_t used;           /* characters handed out */
    uint32_t allocated;      /* capacity of the pool */
};

struct ddRoot {
    uint32_t marker;         /* DD_MARKER */
    uint32_t stamp;          /* DD_STAMP */
    uint8_t valid;           /* set by ddInit, cleared by ddFreeAll */
    uint8_t rest[3];         /* rest of the flag's word */
    ddClassState Note;       /* ddNote: text notes of tools, classes and sheets */
    ddPoolState NoteTexts;
    ddClassState Obj;        /* ddObj: the classes */
    ddClassState Rel;        /* ddRel: relationships between classes */
    ddClassState Prop;       /* ddProp: properties of a class */
    ddClassState Enm;        /* ddEnm: enumerated types */
    ddClassState Entry;      /* ddEntry: the entries of an enumeration */
    ddClassState Type;       /* ddType: named types */
    ddClassState Tool;       /* ddTool: the tools (record modules) */
    ddClassState Sym;        /* ddSym: interned names */
    ddPoolState SymNames;
    ddClassState String;     /* ddString: free texts */
    ddPoolState StringVals;
};
static_assert(sizeof(ddRoot) == DD_ROOT_SIZE, "the model root is 59 words");

extern ddRoot ddPT_;

/*
** The main tool: the tool whose classes the classes of other tools extend.
** 0 until ddCreateModel sets it; not part of the root and never saved.
*/
extern uint32_t ddMainTool;

/*
** Field tables, F(class, field, C type, default) in declaration order; a
** default of DD_DEFAULT_NONE gives a reference none.  Each row makes the
** array dd<Class>_<field> (indexed by the id, capacity elements) and the
** accessors ddg<Class><field>(id) and dds<Class><field>(id, value).
** Pool start fields get their start from the reservation of a create.
*/
#define DD_DEFAULT_NONE DD_STORE_NONE_DEFAULT

#define DD_NOTE_FIELDS(F)                                                             \
    F(Note, nNote_, uint32_t, DD_DEFAULT_NONE)   /* next on the all-records list */   \
    F(Note, pNote_, uint32_t, DD_DEFAULT_NONE)   /* previous on that list */          \
    F(Note, fxText_, uint32_t, 0)                /* first character in NoteTexts */   \
    F(Note, sText_, uint32_t, 0)                 /* characters, NUL included */

#define DD_OBJ_FIELDS(F)                                                              \
    F(Obj, nObj_, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Obj, pObj_, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Obj, Parallel, uint8_t, 0)         /* 1: stays its own class beside the main one */ \
    F(Obj, NoteText, uint32_t, DD_DEFAULT_NONE)  /* carried, set by nothing */        \
    F(Obj, DBMObj, uint16_t, DD_DEFAULT_NONE)    /* registry class, set by the compiler */ \
    F(Obj, Abstract, uint8_t, 0)                                                      \
    F(Obj, IsDerived, uint8_t, 0)                                                     \
    F(Obj, IsBaseClass, uint8_t, 0)                                                   \
    F(Obj, Sym, uint32_t, DD_DEFAULT_NONE)       /* class name */                     \
    F(Obj, MemOpt, uint32_t, 0)          /* 1: keeps the list of all its records */   \
    F(Obj, InitialSize, uint32_t, 0)     /* first capacity */                         \
    F(Obj, HandleType, uint8_t, 0)       /* id width: 0 8-bit, 1 32-bit, 2 16-bit */  \
    F(Obj, GrowthRate, uint8_t, 0)       /* growth in percent */                      \
    F(Obj, fNote, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Obj, fParentRel, uint32_t, DD_DEFAULT_NONE) /* relations with this class as child */ \
    F(Obj, lParentRel, uint32_t, DD_DEFAULT_NONE)                                     \
    F(Obj, fChildRel, uint32_t, DD_DEFAULT_NONE)  /* relations with this class as parent */ \
    F(Obj, lChildRel, uint32_t, DD_DEFAULT_NONE)                                      \
    F(Obj, fProp, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Obj, lProp, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Obj, oMainObj, uint32_t, DD_DEFAULT_NONE)  /* main-tool class it extends */     \
    F(Obj, oTool, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Obj, nToolObj, uint32_t, DD_DEFAULT_NONE)

#define DD_REL_FIELDS(F)                                                              \
    F(Rel, nRel_, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Rel, pRel_, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Rel, AddToTail, uint8_t, 0)        /* parent keeps its last child too */        \
    F(Rel, Mandatory, uint8_t, 0)        /* read by the field check */                \
    F(Rel, CascDel, uint8_t, 0)          /* destroying the parent destroys children */ \
    F(Rel, Dir, uint32_t, 0)             /* 0 both, 1 child, 2 parent */              \
    F(Rel, Type, uint32_t, 0)            /* 0 is-a, 1 has-many, 2 has-a, 3 has-array-of */ \
    F(Rel, Strong, uint8_t, 0)                                                        \
    F(Rel, oChildObj, uint32_t, DD_DEFAULT_NONE)                                      \
    F(Rel, nObjParentRel, uint32_t, DD_DEFAULT_NONE)                                  \
    F(Rel, oParentObj, uint32_t, DD_DEFAULT_NONE)                                     \
    F(Rel, nObjChildRel, uint32_t, DD_DEFAULT_NONE)                                   \
    F(Rel, oParentSym, uint32_t, DD_DEFAULT_NONE) /* role label of the parent end */  \
    F(Rel, oChildSym, uint32_t, DD_DEFAULT_NONE)  /* role label of the child end */   \
    F(Rel, oTool, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Rel, nToolRel, uint32_t, DD_DEFAULT_NONE)

#define DD_PROP_FIELDS(F)                                                             \
    F(Prop, nProp_, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Prop, pProp_, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Prop, Array, uint8_t, 0)           /* 1: a variable-length array of values */   \
    F(Prop, Type, uint32_t, 0)           /* property type, 0..12 */                   \
    F(Prop, Union, uint8_t, 0)                                                        \
    F(Prop, Sym, uint32_t, DD_DEFAULT_NONE)      /* property name */                  \
    F(Prop, ObjSym, uint32_t, DD_DEFAULT_NONE)   /* name of the referenced class */   \
    F(Prop, fEnm, uint32_t, DD_DEFAULT_NONE)     /* enumeration of type 10 */         \
    F(Prop, fType, uint32_t, DD_DEFAULT_NONE)    /* named type of type 11 */          \
    F(Prop, fObj, uint32_t, DD_DEFAULT_NONE)     /* referenced class of type 12 */    \
    F(Prop, oObj, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Prop, nObjProp, uint32_t, DD_DEFAULT_NONE)

#define DD_ENM_FIELDS(F)                                                              \
    F(Enm, nEnm_, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Enm, pEnm_, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Enm, Sym, uint32_t, DD_DEFAULT_NONE)                                            \
    F(Enm, fEntry, uint32_t, DD_DEFAULT_NONE)                                         \
    F(Enm, lEntry, uint32_t, DD_DEFAULT_NONE)                                         \
    F(Enm, oTool, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Enm, nToolEnm, uint32_t, DD_DEFAULT_NONE)

#define DD_ENTRY_FIELDS(F)                                                            \
    F(Entry, nEntry_, uint32_t, DD_DEFAULT_NONE)                                      \
    F(Entry, pEntry_, uint32_t, DD_DEFAULT_NONE)                                      \
    F(Entry, Sym, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Entry, Value, uint16_t, 0)                                                      \
    F(Entry, oEnm, uint32_t, DD_DEFAULT_NONE)                                         \
    F(Entry, nEnmEntry, uint32_t, DD_DEFAULT_NONE)

#define DD_TYPE_FIELDS(F)                                                             \
    F(Type, nType_, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Type, pType_, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Type, Sym, uint32_t, DD_DEFAULT_NONE)

#define DD_TOOL_FIELDS(F)                                                             \
    F(Tool, nTool_, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Tool, pTool_, uint32_t, DD_DEFAULT_NONE)                                        \
    F(Tool, ExportDirSym, uint32_t, DD_DEFAULT_NONE) /* folder of the generated files */ \
    F(Tool, FileNameSym, uint32_t, DD_DEFAULT_NONE)  /* their base name */            \
    F(Tool, NoteText, uint32_t, DD_DEFAULT_NONE)     /* carried, set by nothing */    \
    F(Tool, NameSym, uint32_t, DD_DEFAULT_NONE)      /* module name */                \
    F(Tool, PrefixSym, uint32_t, DD_DEFAULT_NONE)    /* prefix of generated names */  \
    F(Tool, fNote, uint32_t, DD_DEFAULT_NONE)                                         \
    F(Tool, fRel, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Tool, fObj, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Tool, lObj, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Tool, fEnm, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Tool, lEnm, uint32_t, DD_DEFAULT_NONE)

#define DD_SYM_FIELDS(F)                                                              \
    F(Sym, nSym_, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Sym, pSym_, uint32_t, DD_DEFAULT_NONE)                                          \
    F(Sym, fxName_, uint32_t, 0)         /* first character in SymNames */            \
    F(Sym, sName_, uint32_t, 0)          /* characters, NUL included */

#define DD_STRING_FIELDS(F)                                                           \
    F(String, nString_, uint32_t, DD_DEFAULT_NONE)                                    \
    F(String, pString_, uint32_t, DD_DEFAULT_NONE)                                    \
    F(String, fxVal_, uint32_t, 0)       /* first character in StringVals */          \
    F(String, sVal_, uint32_t, 0)        /* characters, NUL included */

/* Every table, in root order. */
#define DD_ALL_FIELDS(F)                                                              \
    DD_NOTE_FIELDS(F) DD_OBJ_FIELDS(F) DD_REL_FIELDS(F) DD_PROP_FIELDS(F)             \
    DD_ENM_FIELDS(F) DD_ENTRY_FIELDS(F) DD_TYPE_FIELDS(F) DD_TOOL_FIELDS(F)           \
    DD_SYM_FIELDS(F) DD_STRING_FIELDS(F)

#define DD_DECLARE_FIELD(C, F, T, D)                                                  \
    extern T *dd##C##_##F;                                                            \
    inline T ddg##C##F(uint32_t id) { return dd##C##_##F[id]; }                       \
    inline void dds##C##F(uint32_t id, T value) { dd##C##_##F[id] = value; }
DD_ALL_FIELDS(DD_DECLARE_FIELD)
#undef DD_DECLARE_FIELD

/* The character pools (8-bit characters, pool used/allocated in the root). */
extern char *ddNoteTexts;
extern char *ddSymNames;
extern char *ddStringVals;

/*
** Storage descriptors of the ten classes (ddstore.h), for generic code:
** the drawing layer and the tests.
*/
extern ddStoreClass ddNoteClass, ddObjClass, ddRelClass, ddPropClass, ddEnmClass,
    ddEntryClass, ddTypeClass, ddToolClass, ddSymClass, ddStringClass;

/*
** Module life.  ddInit starts the utility layer when needed, releases a
** valid model (ddFreeAll), copies the default root (marker, stamp, heads
** none, counts 0) and sets the valid flag; ddFreeAll clears the flag and
** releases every array and pool of every class.
*/
void ddInit(void);
void ddFreeAll(void);

/*
** The model read from a file is read-only: only its kept fields came from
** the file (the others hold their defaults), each array holds exactly the
** loaded count while the root keeps the writer's capacities.  Creating
** records in it (or growing it) raises "DBM0710: The dictionary model read
** from a file cannot be extended"; ddInit and ddFreeAll end that state.
*/
bool ddModelReadOnly(void);

/*
** Operations of every class <X>:
**   ddNew<X>: a record with its defaults (the count is the new id while it
**     is below the capacity; a released id only when the capacity is used
**     up); the pooled classes take the text length n (NUL included) and
**     reserve n characters; the caller copies the text in.
**   ddFree<X>: the record leaves the list of all records and goes on the
**     free list; no other field changes.
**   ddDestroy<X>: the class's cascade (ddmodel.cpp), then ddFree<X>.
**   ddRealloc<X>s: one growth step; ddFreeAll<X>s: every array released.
** Limits raise "Exceeded maximum size of dd<X>s"; memory exits "Out of
** memory for <X>s" (pools "Out of memory for SymNames" ...).
*/
#define DD_DECLARE_CLASS_OPS(X)                                                       \
    void ddFree##X(uint32_t id);                                                      \
    void ddDestroy##X(uint32_t id);                                                   \
    void ddRealloc##X##s(void);                                                       \
    void ddFreeAll##X##s(void);
DD_DECLARE_CLASS_OPS(Note)
DD_DECLARE_CLASS_OPS(Obj)
DD_DECLARE_CLASS_OPS(Rel)
DD_DECLARE_CLASS_OPS(Prop)
DD_DECLARE_CLASS_OPS(Enm)
DD_DECLARE_CLASS_OPS(Entry)
DD_DECLARE_CLASS_OPS(Type)
DD_DECLARE_CLASS_OPS(Tool)
DD_DECLARE_CLASS_OPS(Sym)
DD_DECLARE_CLASS_OPS(String)
#undef DD_DECLARE_CLASS_OPS

uint32_t ddNewNote(uint32_t n);
uint32_t ddNewObj(void);
uint32_t ddNewRel(void);
uint32_t ddNewProp(void);
uint32_t ddNewEnm(void);
uint32_t ddNewEntry(void);
uint32_t ddNewType(void);
uint32_t ddNewTool(void);
uint32_t ddNewSym(uint32_t n);
uint32_t ddNewString(uint32_t n);

/* Pool reservations: n characters, returning the start index. */
uint32_t ddAllocNoteTexts(uint32_t n);
uint32_t ddAllocSymNames(uint32_t n);
uint32_t ddAllocStringVals(uint32_t n);

/*
** A record of a class built from a released id first (the builders'
** convention): the free-list head when there is one, with its defaults,
** its segment (n characters for a pooled class) and its place at the end
** of the list of all records; none when the free list is empty.
*/
uint32_t ddNewFromFreed(ddStoreClass *cls, uint32_t n);

/*
** Owner relations (insert at the head and return the member; append at
** the tail and return the owner; remove: nothing when absent):
**   Tool-Obj (fObj, lObj / oTool, nToolObj), Tool-Rel (fRel / oTool,
**   nToolRel), Tool-Enm (fEnm, lEnm / oTool, nToolEnm), Obj as child-Rel
**   (fParentRel, lParentRel / oChildObj, nObjParentRel), Obj as parent-Rel
**   (fChildRel, lChildRel / oParentObj, nObjChildRel), Obj-Prop (fProp,
**   lProp / oObj, nObjProp), Enm-Entry (fEntry, lEntry / oEnm, nEnmEntry).
*/
uint32_t ddInsertToolObj(uint32_t tool, uint32_t obj);
uint32_t ddAppendToolObj(uint32_t tool, uint32_t obj);
void ddRemoveToolObj(uint32_t tool, uint32_t obj);
uint32_t ddInsertToolRel(uint32_t tool, uint32_t rel);
void ddRemoveToolRel(uint32_t tool, uint32_t rel);
uint32_t ddInsertToolEnm(uint32_t tool, uint32_t enm);
uint32_t ddAppendToolEnm(uint32_t tool, uint32_t enm);
void ddRemoveToolEnm(uint32_t tool, uint32_t enm);
uint32_t ddInsertObjParentRel(uint32_t obj, uint32_t rel);
uint32_t ddAppendObjParentRel(uint32_t obj, uint32_t rel);
void ddRemoveObjParentRel(uint32_t obj, uint32_t rel);
uint32_t ddInsertObjChildRel(uint32_t obj, uint32_t rel);
uint32_t ddAppendObjChildRel(uint32_t obj, uint32_t rel);
void ddRemoveObjChildRel(uint32_t obj, uint32_t rel);
uint32_t ddInsertObjProp(uint32_t obj, uint32_t prop);
uint32_t ddAppendObjProp(uint32_t obj, uint32_t prop);
void ddRemoveObjProp(uint32_t obj, uint32_t prop);
uint32_t ddInsertEnmEntry(uint32_t enm, uint32_t entry);
uint32_t ddAppendEnmEntry(uint32_t enm, uint32_t entry);
void ddRemoveEnmEntry(uint32_t enm, uint32_t entry);

/*
** Name tables: constant texts; any other value ends the program with
** "ddgRelTypeName: Invalid relation type", "ddgRelDirName: Invalid relation
** direction" or "ddgPropTypeName: Invalid property type" (also for 12).
*/
const char *ddgRelTypeName(uint32_t type);
const char *ddgRelDirName(uint32_t dir);
const char *ddgPropTypeName(uint32_t type);

/*
** Texts.  ddgSymName is the name of a ddSym ("" for none or an empty
** name), a pointer into SymNames valid until the next name is made.
** ddgRelParentName and ddgRelChildName: the role labels of a relationship,
** "" when unset.  ddgNoteText: a note's text.
*/
const char *ddgSymName(uint32_t sym);
const char *ddgRelParentName(uint32_t rel);
const char *ddgRelChildName(uint32_t rel);
const char *ddgNoteText(uint32_t note);

/*
** Name lookups: exact comparison (utStrcmp), the first match of the walk,
** none when nothing matches.  ddGetSym interns: the existing name, or a new
** ddSym (a released id first) holding the text and its NUL.
*/
uint32_t ddFindSym(const char *name);
uint32_t ddGetSym(const char *name);
uint32_t ddFindTool(const char *name);
uint32_t ddFindToolObj(uint32_t tool, const char *name);
uint32_t ddFindObjProp(uint32_t obj, const char *name);
uint32_t ddFindEnm(const char *name);
uint32_t ddFindToolEnm(uint32_t tool, const char *name);
uint32_t ddFindType(const char *name);
uint32_t ddFindEnmEntry(uint32_t enm, const char *name);

/*
** The model's block in the dictionary files.
**   ddLoadSave: the transfer itself (UT_RW_READ, UT_RW_WRITE or
**     UT_RW_SIZE); every step one utReadWrite.  Reading checks the block
**     before anything in memory changes: its length (from the root's
**     counts) against the bytes left in the file, the marker and stamp,
**     counts against capacities, every kept reference against its class's
**     count, every list for its end, every name against SymNames.  A bad
**     block is refused with an error (DBM0700..DBM0709) and the model
**     stays as it was; a good one replaces it (ddInit) as read-only.
**   ddLoad / ddSave: position the file (seek mode 0: to offset from the
**     start; 1: by offset from here, no seek when offset is 0), then read
**     or write.  Both return true.
**   ddFileSize: the block's length (the byte counter of utReadWrite reset
**     and read); the file is not touched.
*/
bool ddLoadSave(uint16_t file, utReadWriteMode mode);
bool ddLoad(uint16_t file, int seekMode, int32_t offset);
bool ddSave(uint16_t file, int seekMode, int32_t offset);
uint32_t ddFileSize(uint16_t file);

/*
** The bytes left from the file's current position to its end, or -1 when
** the file cannot tell (not open, not seekable).  The position is kept.
*/
int64_t ddFileRemaining(uint16_t file);

#endif /* DD_DDMODEL_H */
