/*
** edtdraw.cpp -- the schema drawing's records (edtdraw.h).
**
** The four own classes are storage descriptors like the model's.  The
** drawing fields of a model class are described by a descriptor of their
** own, without a list, whose count is the model class's count and whose
** capacity is the drawing root's extension word: the relation operations
** of the storage form then work across model and drawing records alike.
** Those descriptors are never created into or released as a class; their
** arrays follow the model class's capacity (edtRealloc<X>s).
**
** The file block is in edtdrawio.cpp.
*/
#include "dd/edtdraw.h"

#include <cstring>

#include "dd/ddmem.h"
#include "dd/edtdrawio.h"
#include "dd/ddstorerel.h"

// Builds, sizes and tears down the drawing records that sit beside the dictionary model. State
// lives in edtPT_ and in one global array per field; descriptors point at both, so the generic
// ddStore operations can work on them. Own records are made by edtCreate, while model records with
// drawing fields are made in the model first and then get their arrays sized and defaulted. Owner
// lists are linked by the relation operations and undone by the destroy cascades, which detach a
// record before freeing it. A file-wide read-only flag guards creation and sizing.
#define EDT_STATE_NONE {DD_NONE, DD_NONE, DD_NONE, 0, 0}
edtRoot edtPT_ = {
    DD_MARKER, EDT_STAMP, 0, {0, 0, 0}, 0, 0, 0, EDT_STATE_NONE, 0, 0, EDT_STATE_NONE, {0, 0},
    0, EDT_STATE_NONE, EDT_STATE_NONE, 0,
};
#undef EDT_STATE_NONE

// Copied during this file's own initialisation, while edtPT_ still holds its initialiser, so
// edtInit can restore the empty state at any later time. Its valid byte is 0.
static const edtRoot edtDefaultRoot = edtPT_;

/* Set by a drawing read from a file, cleared by edtInit and edtFreeAll. */
static bool edtReadOnly = false;

// Each array pointer starts null; edtFreeAll and edtgTextName both rely on null meaning not
// allocated.
#define EDT_DEFINE_FIELD(C, F, T, D) T *edt##C##_##F = nullptr;
EDT_ALL_FIELDS(EDT_DEFINE_FIELD)
#undef EDT_DEFINE_FIELD

char *edtTextNames = nullptr;

// Numbers each field by its position in its class's list, for example edtObjI_fVobj is 2 after
// Marked and Cut. The relations and descriptors name fields by these numbers, and the rows below
// expand the same lists, so number and row stay in step. Enm, Entry and Type need none because no
// relation or pool uses their fields.
#define EDT_FIELD_INDEX(C, F, T, D) edt##C##I_##F,
enum { EDT_OBJ_EXT_FIELDS(EDT_FIELD_INDEX) };
enum { EDT_REL_EXT_FIELDS(EDT_FIELD_INDEX) };
enum { EDT_TOOL_EXT_FIELDS(EDT_FIELD_INDEX) };
enum { EDT_LINE_FIELDS(EDT_FIELD_INDEX) };
enum { EDT_TEXT_FIELDS(EDT_FIELD_INDEX) };
enum { EDT_SHEET_FIELDS(EDT_FIELD_INDEX) };
enum { EDT_VOBJ_FIELDS(EDT_FIELD_INDEX) };
#undef EDT_FIELD_INDEX

// A row keeps the address of the global array pointer, not the pointer itself, so the store code
// and the accessors keep seeing the same array after it has been reallocated.
#define EDT_FIELD_ROW(C, F, T, D)                                                     \
    {#F, (uint16_t)sizeof(T), 0, (void **)&edt##C##_##F, (uint64_t)(D)},
static ddStoreField edtObjExtFields[] = {EDT_OBJ_EXT_FIELDS(EDT_FIELD_ROW)};
static ddStoreField edtRelExtFields[] = {EDT_REL_EXT_FIELDS(EDT_FIELD_ROW)};
static ddStoreField edtEnmExtFields[] = {EDT_ENM_EXT_FIELDS(EDT_FIELD_ROW)};
static ddStoreField edtEntryExtFields[] = {EDT_ENTRY_EXT_FIELDS(EDT_FIELD_ROW)};
static ddStoreField edtTypeExtFields[] = {EDT_TYPE_EXT_FIELDS(EDT_FIELD_ROW)};
static ddStoreField edtToolExtFields[] = {EDT_TOOL_EXT_FIELDS(EDT_FIELD_ROW)};
static ddStoreField edtLineFields[] = {EDT_LINE_FIELDS(EDT_FIELD_ROW)};
static ddStoreField edtTextFields[] = {EDT_TEXT_FIELDS(EDT_FIELD_ROW)};
static ddStoreField edtSheetFields[] = {EDT_SHEET_FIELDS(EDT_FIELD_ROW)};
static ddStoreField edtVobjFields[] = {EDT_VOBJ_FIELDS(EDT_FIELD_ROW)};
#undef EDT_FIELD_ROW

// Ties the character pool to the two text fields that give each text's start and length, and to
// the pool's own counters in the root.
static ddStorePool edtTextPools[] = {
    {"Name", 1, 0, edtTextI_fxName_, edtTextI_sName_, (void **)&edtTextNames,
     &edtPT_.TextNames.used, &edtPT_.TextNames.allocated}};

// Valid only for a real array, not a pointer, which is why the Note extension passes a literal 0
// with its null field table.
#define EDT_COUNT(A) (uint16_t)(sizeof A / sizeof A[0])
// The list heads and counters are pointers into edtPT_, so assigning a whole new root resets every
// own class at once without touching the descriptors.
#define EDT_CLASS(X, POOLS, POOLCOUNT)                                                \
    ddStoreClass edt##X##Class = {                                                    \
        .store = "edt", .storeName = "edtPT_", .name = #X, .idSize = 4, .hasList = 1,  \
        .registered = 0, .extension = 0, .freeHead = &edtPT_.X.freeHead,              \
        .first = &edtPT_.X.first, .last = &edtPT_.X.last, .used = &edtPT_.X.used,      \
        .allocated = &edtPT_.X.allocated, .next = edt##X##I_n##X##_,                  \
        .prev = edt##X##I_p##X##_, .fields = edt##X##Fields,                          \
        .fieldCount = EDT_COUNT(edt##X##Fields), .pools = POOLS, .poolCount = POOLCOUNT, \
        .dbmObj = 0xFFFF};
EDT_CLASS(Line, nullptr, 0)
EDT_CLASS(Text, edtTextPools, 1)
EDT_CLASS(Sheet, nullptr, 0)
EDT_CLASS(Vobj, nullptr, 0)
#undef EDT_CLASS

/* Drawing fields of a model class: counted by the model, sized by the drawing. */
#define EDT_EXT(X, FIELDS, FIELDCOUNT)                                                \
    ddStoreClass edt##X##Ext = {                                                      \
        .store = "edt", .storeName = "edtPT_", .name = #X, .idSize = 4, .hasList = 0,  \
        .registered = 0, .extension = 0, .freeHead = nullptr, .first = nullptr,       \
        .last = nullptr, .used = &ddPT_.X.used, .allocated = &edtPT_.X##Ext,          \
        .next = DD_STORE_NO_FIELD, .prev = DD_STORE_NO_FIELD, .fields = FIELDS,        \
        .fieldCount = FIELDCOUNT, .pools = nullptr, .poolCount = 0, .dbmObj = 0xFFFF};
EDT_EXT(Note, nullptr, 0)
EDT_EXT(Obj, edtObjExtFields, EDT_COUNT(edtObjExtFields))
EDT_EXT(Rel, edtRelExtFields, EDT_COUNT(edtRelExtFields))
EDT_EXT(Enm, edtEnmExtFields, EDT_COUNT(edtEnmExtFields))
EDT_EXT(Entry, edtEntryExtFields, EDT_COUNT(edtEntryExtFields))
EDT_EXT(Type, edtTypeExtFields, EDT_COUNT(edtTypeExtFields))
EDT_EXT(Tool, edtToolExtFields, EDT_COUNT(edtToolExtFields))
#undef EDT_EXT
#undef EDT_COUNT

static ddStoreClass *const edtOwnClasses[] = {&edtLineClass, &edtTextClass, &edtSheetClass,
                                              &edtVobjClass};

/*
** The extensions with the model classes they extend, and the number of
** elements their arrays really hold: the extension word for a drawing built
** in memory, the model's count for one read from a file.
*/
static edtExtension edtExtensions[] = {
    {&edtNoteExt, &ddNoteClass, 0},   {&edtObjExt, &ddObjClass, 0},
    {&edtRelExt, &ddRelClass, 0},     {&edtEnmExt, &ddEnmClass, 0},
    {&edtEntryExt, &ddEntryClass, 0}, {&edtTypeExt, &ddTypeClass, 0},
    {&edtToolExt, &ddToolClass, 0},
};

// Hands out the table itself, not a copy: a loadedLength written through it is what
// edtExtensionLength returns for a drawing read from a file.
edtExtension *edtExtensionTable(size_t *count)
{
    *count = sizeof edtExtensions / sizeof edtExtensions[0];
    return edtExtensions;
}

uint32_t edtExtensionLength(const edtExtension &ext)
{
    // The capacity word may exceed what a loaded array holds. With 10 model records and a stored
    // capacity of 64, a loadedLength of 10 keeps a walk from running 54 elements past the end.
    return edtReadOnly ? ext.loadedLength : *ext.ext->allocated;
}

#define EDT_NO DD_STORE_NO_FIELD
// The order in each relation is owner class, member class, the owner's first and last fields, then
// the member's next and owner fields. The last slot is unused in all six, as members carry no back
// link within an owner's list.
static const ddStoreRel edtObjVobjRel = {&edtObjExt, &edtVobjClass, edtObjI_fVobj, edtObjI_lVobj,
                                         edtVobjI_nObjVobj, edtVobjI_oObj, EDT_NO};
// A relationship has no last-line field, so this relation gets only insert and remove below;
// making an append for it would first need a new field, which changes the stored layout.
static const ddStoreRel edtRelLineRel = {&edtRelExt, &edtLineClass, edtRelI_fLine, EDT_NO,
                                         edtLineI_nRelLine, edtLineI_oRel, EDT_NO};
// The member side is the extension descriptor, so the sheet links of a relationship live in
// drawing arrays indexed by the model's id.
static const ddStoreRel edtSheetRelRel = {&edtSheetClass, &edtRelExt,    edtSheetI_fRel,
                                          edtSheetI_lRel, edtRelI_nSheetRel, edtRelI_oSheet,
                                          EDT_NO};
static const ddStoreRel edtSheetTextRel = {&edtSheetClass, &edtTextClass, edtSheetI_fText,
                                           edtSheetI_lText, edtTextI_nSheetText, edtTextI_oSheet,
                                           EDT_NO};
// A box is in two lists at once, its sheet's and its class's, each with its own next and owner
// field. Both must be unlinked before the box is freed.
static const ddStoreRel edtSheetVobjRel = {&edtSheetClass, &edtVobjClass, edtSheetI_fVobj,
                                           edtSheetI_lVobj, edtVobjI_nSheetVobj, edtVobjI_oSheet,
                                           EDT_NO};
static const ddStoreRel edtToolSheetRel = {&edtToolExt, &edtSheetClass, edtToolI_fSheet,
                                           edtToolI_lSheet, edtSheetI_nToolSheet, edtSheetI_oTool,
                                           EDT_NO};
#undef EDT_NO

/*
** Module life.
*/

void edtInit(void)
{
    if (!utStarted) utStart();
    // The release must come before the root is overwritten, because the descriptors read their
    // counts and capacities through edtPT_. The valid byte is set last since both the release and
    // the copied default leave it 0.
    edtFreeAll();
    edtPT_ = edtDefaultRoot;
    edtPT_.valid = 1;
}

void edtFreeAll(void)
{
    edtPT_.valid = 0;
    // The extension arrays are released here field by field, since their count belongs to the
    // model and must not be reset. Null arrays are skipped, so a repeated call does no harm here,
    // and Note, which has no fields, only gets its capacity word cleared.
    for (edtExtension &e : edtExtensions) {
        ddStoreClass *cls = e.ext;
        for (uint16_t i = 0; i < cls->fieldCount; i++) {
            ddStoreField &f = cls->fields[i];
            if (*f.storage && !utFree(*f.storage, UT_HERE))
                utExit("Free edtPT_.%s_%s", cls->name, f.name);
            *f.storage = nullptr;
        }
        *cls->allocated = 0;
        e.loadedLength = 0;
    }
    for (ddStoreClass *cls : edtOwnClasses) ddStoreFreeAll(cls, UT_HERE);
    // Cleared so that a drawing can be built in memory again after a loaded one is released.
    edtReadOnly = false;
}

bool edtDrawingReadOnly(void) { return edtReadOnly; }

// From here on creating records, growing arrays and allocating text characters raise the error.
// Frees, removes and the field setters do not consult the flag.
void edtSetDrawingReadOnly(void) { edtReadOnly = true; }

static void edtCheckWritable(void)
{
    if (edtReadOnly) utError("DBM0760: The schema drawing read from a file cannot be extended");
}

/*
** Own classes.
*/

static uint32_t edtCreate(ddStoreClass *cls, uint32_t n)
{
    edtCheckWritable();
    // One count per pool. Only Text has a pool, so n is ignored for the other classes; for the
    // text "Hello" the caller passes 6, counting the NUL.
    uint32_t counts[1] = {n};
    return ddStoreCreate(cls, cls->poolCount ? counts : nullptr, UT_HERE);
}

uint32_t edtNewLine(void) { return edtCreate(&edtLineClass, 0); }
uint32_t edtNewText(uint32_t n) { return edtCreate(&edtTextClass, n); }
uint32_t edtNewSheet(void) { return edtCreate(&edtSheetClass, 0); }
uint32_t edtNewVobj(void) { return edtCreate(&edtVobjClass, 0); }

// Takes characters from pool 0, the Name pool, without naming a text, so linking them to a record
// through fxName_ and sName_ is left to the caller.
uint32_t edtAllocTextNames(uint32_t n)
{
    edtCheckWritable();
    return ddStoreAllocPool(&edtTextClass, 0, n, UT_HERE);
}

// Free releases only the record and does not look at its owners. A line, text, sheet or box that
// is still in an owner's list has to go through its edtDestroy function.
#define EDT_OWN_OPS(X)                                                                \
    void edtFree##X(uint32_t id) { ddStoreFree(&edt##X##Class, id); }                 \
    void edtRealloc##X##s(void)                                                       \
    {                                                                                 \
        edtCheckWritable();                                                           \
        ddStoreGrow(&edt##X##Class, UT_HERE);                                         \
    }                                                                                 \
    void edtFreeAll##X##s(void) { ddStoreFreeAll(&edt##X##Class, UT_HERE); }
EDT_OWN_OPS(Line)
EDT_OWN_OPS(Text)
EDT_OWN_OPS(Sheet)
EDT_OWN_OPS(Vobj)
#undef EDT_OWN_OPS

/*
** Extended model classes.
*/

/* The drawing arrays of a model class brought to the model's capacity. */
static void edtSizeExtension(ddStoreClass *ext, const ddStoreClass *model)
{
    edtCheckWritable();
    // Sized to the model's capacity rather than its count, so any id the model can issue without
    // growing already has a place in the drawing arrays.
    ddStoreReserve(ext, *model->allocated, UT_HERE);
}

/* A model record made with its drawing fields: a released id first. */
static uint32_t edtCreateExtended(ddStoreClass *ext, ddStoreClass *model, uint32_t (*create)(void))
{
    // Checked before the model is touched, so the error is raised before a record without drawing
    // fields could come into being.
    edtCheckWritable();
    uint32_t id = ddNewFromFreed(model, 0);
    if (id == DD_NONE) id = create();
    // Must follow the creation, which may have grown the model. If the arrays held 64 elements and
    // the new id is 64, writing its defaults before this call would land just past the end. The
    // defaults also wipe what a reused id's former record left behind.
    edtSizeExtension(ext, model);
    ddStoreDefaults(ext, id);
    return id;
}

// Separate from edtCreateExtended because a note takes a count n and has no drawing arrays, so
// there are no defaults to set; only the capacity word follows the model.
uint32_t edtNewNote(uint32_t n)
{
    edtCheckWritable();
    uint32_t id = ddNewFromFreed(&ddNoteClass, n);
    if (id == DD_NONE) id = ddNewNote(n);
    edtSizeExtension(&edtNoteExt, &ddNoteClass);
    return id;
}

uint32_t edtNewObj(void) { return edtCreateExtended(&edtObjExt, &ddObjClass, ddNewObj); }
uint32_t edtNewRel(void) { return edtCreateExtended(&edtRelExt, &ddRelClass, ddNewRel); }
uint32_t edtNewEnm(void) { return edtCreateExtended(&edtEnmExt, &ddEnmClass, ddNewEnm); }
uint32_t edtNewEntry(void) { return edtCreateExtended(&edtEntryExt, &ddEntryClass, ddNewEntry); }
uint32_t edtNewType(void) { return edtCreateExtended(&edtTypeExt, &ddTypeClass, ddNewType); }
uint32_t edtNewTool(void) { return edtCreateExtended(&edtToolExt, &ddToolClass, ddNewTool); }

// The init form writes defaults to every id below the model's count, released ids included. Link
// fields go back to DD_NONE as well, so it belongs before any boxes, lines or sheets are attached;
// run later, it would cut the owners off from their members.
#define EDT_EXT_OPS(X)                                                                \
    void edtRealloc##X##s(void) { edtSizeExtension(&edt##X##Ext, &dd##X##Class); }    \
    void edtInit##X##s(void)                                                          \
    {                                                                                 \
        edtRealloc##X##s();                                                           \
        for (uint32_t id = 0; id < ddPT_.X.used; id++) ddStoreDefaults(&edt##X##Ext, id); \
    }
EDT_EXT_OPS(Note)
EDT_EXT_OPS(Obj)
EDT_EXT_OPS(Rel)
EDT_EXT_OPS(Enm)
EDT_EXT_OPS(Entry)
EDT_EXT_OPS(Type)
EDT_EXT_OPS(Tool)
#undef EDT_EXT_OPS

/*
** Owner relations.
*/
DD_STORE_REL_OPS(edt, ObjVobj, edtObjVobjRel)
DD_STORE_REL_HEAD_OPS(edt, RelLine, edtRelLineRel)
DD_STORE_REL_OPS(edt, SheetRel, edtSheetRelRel)
DD_STORE_REL_OPS(edt, SheetText, edtSheetTextRel)
DD_STORE_REL_OPS(edt, SheetVobj, edtSheetVobjRel)
DD_STORE_REL_OPS(edt, ToolSheet, edtToolSheetRel)

/*
** Destroy cascades.  Every walk that destroys members reads the next one
** first.  A class or tool is destroyed together with the drawing of what
** the model's destroy takes with it (its relationships' lines and sheet
** places, the boxes of its classes), so that no sheet keeps a released
** record in its lists.
*/

template <class Next, class Destroy>
static void edtDestroyList(uint32_t first, uint32_t used, Next next, Destroy destroy)
{
    // The id check stops at a link outside the class, and the step limit ends a list that loops
    // back on itself. With used at 3 at most four passes run, while an intact list has no more
    // than three members. The bound is taken once, at the call.
    uint32_t id = first;
    for (uint32_t steps = 0; id != DD_NONE && id < used && steps <= used; steps++) {
        uint32_t following = next(id);
        destroy(id);
        id = following;
    }
}

void edtDestroyLine(uint32_t id)
{
    // The owner is tested because DD_NONE is no valid index for the remove. Unlinking comes before
    // the free, as it needs the line's own link fields.
    if (edtgLineoRel(id) != DD_NONE) edtRemoveRelLine(edtgLineoRel(id), id);
    edtFreeLine(id);
}

void edtDestroyText(uint32_t id)
{
    if (edtgTextoSheet(id) != DD_NONE) edtRemoveSheetText(edtgTextoSheet(id), id);
    edtFreeText(id);
}

void edtDestroyVobj(uint32_t id)
{
    // Either owner may be absent, so each list is tested and left on its own.
    if (edtgVobjoSheet(id) != DD_NONE) edtRemoveSheetVobj(edtgVobjoSheet(id), id);
    if (edtgVobjoObj(id) != DD_NONE) edtRemoveObjVobj(edtgVobjoObj(id), id);
    edtFreeVobj(id);
}

void edtDestroyRel(uint32_t id)
{
    // The model's destroy comes last: it releases the id, which edtNewRel may hand out again, so
    // no line or sheet may still refer to it by then.
    edtDestroyList(edtgRelfLine(id), edtPT_.Line.used, edtgLinenRelLine, edtDestroyLine);
    if (edtgReloSheet(id) != DD_NONE) edtRemoveSheetRel(edtgReloSheet(id), id);
    ddDestroyRel(id);
}

// Reaches beyond the drawing: relationships drawn on the sheet, and its note, are destroyed in the
// model too. Classes survive, losing only their boxes on this sheet. The relationship walk is
// bounded by the model's count because those ids are the model's.
void edtDestroySheet(uint32_t id)
{
    if (edtgSheetfNote(id) != DD_NONE) ddDestroyNote(edtgSheetfNote(id));
    edtDestroyList(edtgSheetfRel(id), ddPT_.Rel.used, edtgRelnSheetRel, edtDestroyRel);
    edtDestroyList(edtgSheetfText(id), edtPT_.Text.used, edtgTextnSheetText, edtDestroyText);
    edtDestroyList(edtgSheetfVobj(id), edtPT_.Vobj.used, edtgVobjnSheetVobj, edtDestroyVobj);
    if (edtgSheetoTool(id) != DD_NONE) edtRemoveToolSheet(edtgSheetoTool(id), id);
    edtFreeSheet(id);
}

// These four own no drawing lists, so the model's destroy is enough. Marks left in the drawing
// arrays are reset when the id is reused through edtNew.
void edtDestroyNote(uint32_t id) { ddDestroyNote(id); }
void edtDestroyEnm(uint32_t id) { ddDestroyEnm(id); }
void edtDestroyEntry(uint32_t id) { ddDestroyEntry(id); }
void edtDestroyType(uint32_t id) { ddDestroyType(id); }

void edtDestroyObj(uint32_t id)
{
    edtDestroyList(edtgObjfVobj(id), edtPT_.Vobj.used, edtgVobjnObjVobj, edtDestroyVobj);
    // A relationship can hang on the class as parent or as child, so both lists are walked. The
    // child list's head is read only after the parent walk has finished, so it reflects what that
    // walk removed.
    edtDestroyList(ddgObjfParentRel(id), ddPT_.Rel.used, ddgRelnObjParentRel, edtDestroyRel);
    edtDestroyList(ddgObjfChildRel(id), ddPT_.Rel.used, ddgRelnObjChildRel, edtDestroyRel);
    ddDestroyObj(id);
}

void edtDestroyTool(uint32_t id)
{
    // Sheets go first and take the relationships drawn on them along. The next walk then covers
    // those placed on no sheet, and the classes follow with their remaining boxes. Each head is
    // read after the previous walk, never saved beforehand.
    edtDestroyList(edtgToolfSheet(id), edtPT_.Sheet.used, edtgSheetnToolSheet, edtDestroySheet);
    edtDestroyList(ddgToolfRel(id), ddPT_.Rel.used, ddgRelnToolRel, edtDestroyRel);
    edtDestroyList(ddgToolfObj(id), ddPT_.Obj.used, ddgObjnToolObj, edtDestroyObj);
    ddDestroyTool(id);
}

/*
** Texts.
*/
const char *edtgTextName(uint32_t text)
{
    // Yields an empty string rather than null for a missing text, an id out of range or arrays not
    // yet allocated, so callers can use the result directly.
    if (text == DD_NONE || text >= edtPT_.Text.used || !edtText_fxName_ || !edtTextNames) return "";
    uint32_t start = edtText_fxName_[text], count = edtText_sName_[text];
    // The sum is made in 64 bits so that a bad start cannot wrap: 4294967290 plus 10 would become
    // 4 in 32 bits and pass. With 12 characters used, start 6 and count 6 is accepted, count 7
    // gives "".
    if (count == 0 || (uint64_t)start + count > edtPT_.TextNames.used) return "";
    // Points into the shared pool, so the caller must not free it or keep it past a release of the
    // texts.
    return edtTextNames + start;
}
