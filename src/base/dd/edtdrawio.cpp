/*
** edtdrawio.cpp -- the schema drawing's block in the dictionary files.
**
** The 128-byte root, then the kept arrays of the table below, field by
** field; the drawing fields of a model class hold one element per id below
** the model's count, so the block is read after the model's block.
*/
#include "dd/edtdrawio.h"

#include "dd/ddmodelio.h"

// Describes the drawing's arrays in static tables and uses those tables to read, check, write and
// measure the block. A read has two stages: edtStageDrawing fills a reader and a separate root and
// runs the checks, then edtCommitDrawing puts the result in place of the current drawing. Writes
// and size queries go through edtLoadSave to ddBlockTransfer with the same rows. The tables hold
// addresses of the array pointers and of the counters in ddPT_ and edtPT_, not their values, so
// they stay valid when arrays or counts change.
#define EDT_EXT_ROW(C, F)                                                             \
    {#C, #F, (void **)&edt##C##_##F, sizeof *edt##C##_##F, &ddPT_.C.used, nullptr, nullptr}
#define EDT_ROW(C, F)                                                                 \
    {#C, #F, (void **)&edt##C##_##F, sizeof *edt##C##_##F, &edtPT_.C.used, nullptr, nullptr}
/* references: into the drawing's own classes (D) or into the model's (M) */
#define EDT_EXT_REF_D(C, F, T)                                                        \
    {#C, #F, (void **)&edt##C##_##F, sizeof *edt##C##_##F, &ddPT_.C.used, &edtPT_.T.used, #T}
// The first counter gives the row's length, the second the class its ids point into.
// EDT_EXT_REF_M(Rel, nSheetRel, Rel) describes edtRel_nSheetRel, with ddPT_.Rel.used serving as
// both.
#define EDT_EXT_REF_M(C, F, T)                                                        \
    {#C, #F, (void **)&edt##C##_##F, sizeof *edt##C##_##F, &ddPT_.C.used, &ddPT_.T.used, #T}
#define EDT_REF_D(C, F, T)                                                            \
    {#C, #F, (void **)&edt##C##_##F, sizeof *edt##C##_##F, &edtPT_.C.used, &edtPT_.T.used, #T}
#define EDT_REF_M(C, F, T)                                                            \
    {#C, #F, (void **)&edt##C##_##F, sizeof *edt##C##_##F, &edtPT_.C.used, &ddPT_.T.used, #T}

// Reading and writing both walk this table in order, so moving, adding or removing a row changes
// the file layout in both directions. TextNames has its own row because its length is
// TextNames.used, in one-byte elements, and not the number of Texts.
static const ddBlockRow edtRows[] = {
    EDT_EXT_ROW(Obj, Marked), EDT_EXT_ROW(Obj, Cut), EDT_EXT_REF_D(Obj, fVobj, Vobj),

    EDT_EXT_ROW(Rel, Cut), EDT_EXT_ROW(Rel, Marked), EDT_EXT_REF_D(Rel, oSheet, Sheet),
    EDT_EXT_REF_M(Rel, nSheetRel, Rel), EDT_EXT_REF_D(Rel, fLine, Line),

    EDT_REF_D(Line, pLine_, Line), EDT_REF_D(Line, nLine_, Line), EDT_ROW(Line, Y2),
    EDT_ROW(Line, X2), EDT_ROW(Line, Y1), EDT_ROW(Line, X1), EDT_REF_M(Line, oRel, Rel),
    EDT_REF_D(Line, nRelLine, Line),

    EDT_EXT_ROW(Enm, Marked), EDT_EXT_ROW(Enm, Cut),

    EDT_EXT_ROW(Entry, Marked), EDT_EXT_ROW(Entry, Cut),

    EDT_REF_D(Text, pText_, Text), EDT_REF_D(Text, nText_, Text), EDT_ROW(Text, Height),
    EDT_ROW(Text, Cut), EDT_ROW(Text, Y), EDT_ROW(Text, X), EDT_ROW(Text, fxName_),
    EDT_ROW(Text, sName_), EDT_REF_D(Text, oSheet, Sheet), EDT_REF_D(Text, nSheetText, Text),

    {"Text", "TextNames", (void **)&edtTextNames, 1, &edtPT_.TextNames.used, nullptr, nullptr},

    EDT_EXT_ROW(Type, Cut), EDT_EXT_ROW(Type, Marked),

    EDT_REF_D(Sheet, pSheet_, Sheet), EDT_REF_D(Sheet, nSheet_, Sheet),
    EDT_REF_M(Sheet, NameSym, Sym), EDT_ROW(Sheet, SHGrid), EDT_ROW(Sheet, SVGrid),
    EDT_REF_M(Sheet, oTool, Tool), EDT_REF_D(Sheet, nToolSheet, Sheet),
    EDT_REF_D(Sheet, fVobj, Vobj), EDT_REF_D(Sheet, fText, Text), EDT_REF_M(Sheet, fRel, Rel),

    EDT_REF_D(Vobj, pVobj_, Vobj), EDT_REF_D(Vobj, nVobj_, Vobj), EDT_ROW(Vobj, Height),
    EDT_ROW(Vobj, Width), EDT_ROW(Vobj, X), EDT_ROW(Vobj, Y), EDT_REF_M(Vobj, oObj, Obj),
    EDT_REF_D(Vobj, nObjVobj, Vobj), EDT_REF_D(Vobj, oSheet, Sheet),
    EDT_REF_D(Vobj, nSheetVobj, Vobj),

    EDT_EXT_REF_D(Tool, fSheet, Sheet),
};
#undef EDT_EXT_ROW
#undef EDT_ROW
#undef EDT_EXT_REF_D
#undef EDT_EXT_REF_M
#undef EDT_REF_D
#undef EDT_REF_M

static const size_t edtRowCount = sizeof edtRows / sizeof edtRows[0];

/* Record lists: the drawing's own, and the model's owners of drawing lists. */
#define EDT_LIST(C) {#C, &edtPT_.C, (void **)&edt##C##_n##C##_, (void **)&edt##C##_p##C##_}
#define DD_LIST(C) {#C, &ddPT_.C, (void **)&dd##C##_n##C##_, (void **)&dd##C##_p##C##_}
static const ddBlockRecordList edtLists[] = {EDT_LIST(Line), EDT_LIST(Text), EDT_LIST(Sheet),
                                             EDT_LIST(Vobj), DD_LIST(Obj),   DD_LIST(Rel),
                                             DD_LIST(Tool)};
#undef EDT_LIST
#undef DD_LIST

// O is the owner and H its head field, M the member and N its next field; OC and MC name the root
// that counts each. The first row below becomes "Obj.fVobj", with ddPT_.Obj.used, edtObj_fVobj,
// edtPT_.Vobj.used and edtVobj_nObjVobj.
#define EDT_CHAIN(O, OC, H, M, MC, N)                                                 \
    {#O "." #H, &OC.O.used, (void **)&edt##O##_##H, &MC.M.used, (void **)&edt##M##_##N}
// Owner and member may be counted by different roots. Sheet.fRel starts in a drawing class and
// runs through Rels counted by the model, yet its links are in the drawing's own array
// edtRel_nSheetRel.
static const ddBlockChain edtChains[] = {
    EDT_CHAIN(Obj, ddPT_, fVobj, Vobj, edtPT_, nObjVobj),
    EDT_CHAIN(Rel, ddPT_, fLine, Line, edtPT_, nRelLine),
    EDT_CHAIN(Sheet, edtPT_, fRel, Rel, ddPT_, nSheetRel),
    EDT_CHAIN(Sheet, edtPT_, fText, Text, edtPT_, nSheetText),
    EDT_CHAIN(Sheet, edtPT_, fVobj, Vobj, edtPT_, nSheetVobj),
    EDT_CHAIN(Tool, ddPT_, fSheet, Sheet, edtPT_, nToolSheet),
};
#undef EDT_CHAIN

/* The drawing block read and checked into rd (and the root it reads into). */
static void edtStageDrawing(ddBlockReader &rd, uint16_t file)
{
    rd.readRoot(file);
    rd.checkMarker(DD_MARKER, EDT_STAMP);
    static const ddBlockCapacity counts[] = {
        {"Lines", &edtPT_.Line.used, &edtPT_.Line.allocated},
        {"Texts", &edtPT_.Text.used, &edtPT_.Text.allocated},
        {"TextNames", &edtPT_.TextNames.used, &edtPT_.TextNames.allocated},
        {"Sheets", &edtPT_.Sheet.used, &edtPT_.Sheet.allocated},
        {"Vobjs", &edtPT_.Vobj.used, &edtPT_.Vobj.allocated},
    };
    // Comes before the rows are read, because these counts decide how many elements the rows of
    // the drawing's own classes take from the file.
    ddBlockCheckCapacities(rd, counts, sizeof counts / sizeof counts[0]);
    rd.readRows(file, edtRows, edtRowCount);
    size_t extCount;
    const edtExtension *exts = edtExtensionTable(&extCount);
    // The extension classes have no count in the drawing's root, so their length is the model
    // class's; the four classes after them use their own counters.
    for (size_t i = 0; i < extCount; i++)
        ddBlockAddDefaults(rd, exts[i].ext, exts[i].model->used, edtRows, edtRowCount);
    for (const ddStoreClass *cls : {&edtLineClass, &edtTextClass, &edtSheetClass, &edtVobjClass})
        ddBlockAddDefaults(rd, cls, cls->used, edtRows, edtRowCount);
    ddBlockCheckLinks(rd, edtRows, edtRowCount, edtLists, sizeof edtLists / sizeof edtLists[0],
                      edtChains, sizeof edtChains / sizeof edtChains[0],
                      {"Text", &edtPT_.Text.used, (void **)&edtText_fxName_,
                       (void **)&edtText_sName_, (void **)&edtTextNames, &edtPT_.TextNames.used,
                       "TextNames"});
}

/* The staged drawing made the drawing, read-only, over the model in memory. */
static void edtCommitDrawing(ddBlockReader &rd, const edtRoot &root)
{
    // Must come before the commit and the root assignment, so that the loaded arrays and counts
    // are what remains.
    edtInit();
    rd.commit();
    edtPT_ = root;
    size_t extCount;
    edtExtension *exts = edtExtensionTable(&extCount);
    // Needs the model's counts to be final, so a model loaded together with the drawing has to be
    // committed first.
    for (size_t i = 0; i < extCount; i++) exts[i].loadedLength = *exts[i].model->used;
    edtSetDrawingReadOnly();
}

static void edtReadDrawing(uint16_t file)
{
    edtRoot root;
    // No model reader is passed here: the drawing is read over the model already in memory.
    ddBlockReader rd("Drawing", 750, &edtPT_, &root, EDT_ROOT_SIZE);
    edtStageDrawing(rd, file);
    edtCommitDrawing(rd, root);
}

bool edtLoadWithModel(uint16_t file, int seekMode, int32_t offset)
{
    ddBlockSeek(file, seekMode, offset);
    ddRoot modelRoot;
    ddBlockReader model("Model", 700, &ddPT_, &modelRoot, DD_ROOT_SIZE);
    ddStageModel(model, file);
    edtRoot drawingRoot;
    // The staged model is handed over because ddPT_ does not describe it until ddCommitModel has
    // run.
    ddBlockReader drawing("Drawing", 750, &edtPT_, &drawingRoot, EDT_ROOT_SIZE, &model);
    edtStageDrawing(drawing, file);
    // Neither block is committed until both are staged. The model goes first because
    // edtCommitDrawing takes the extension lengths from its counts.
    ddCommitModel(model, modelRoot);
    edtCommitDrawing(drawing, drawingRoot);
    return true;
}

bool edtLoadSave(uint16_t file, utReadWriteMode mode)
{
    if (mode == UT_RW_READ) {
        edtReadDrawing(file);
        return true;
    }
    if (mode == UT_RW_WRITE) {
        size_t extCount;
        edtExtension *exts = edtExtensionTable(&extCount);
        // The extension rows are written with the model's count, so a shorter array would be read
        // past its end. With 5 Objs in the model and arrays of 3 elements, 3 < 5 raises the error.
        // Extensions without fields have nothing to write and are skipped.
        for (size_t i = 0; i < extCount; i++)
            if (exts[i].ext->fieldCount && edtExtensionLength(exts[i]) < *exts[i].model->used)
                utError("DBM0757: Drawing block: the drawing fields of %ss are shorter than the "
                        "model",
                        exts[i].model->name);
    }
    // Reads have already returned, so writing and any other mode arrive here.
    ddBlockTransfer(file, mode, &edtPT_, EDT_ROOT_SIZE, edtRows, edtRowCount, "Drawing", 750);
    return true;
}

bool edtLoad(uint16_t file, int seekMode, int32_t offset)
{
    return ddBlockLoadSaveAt(edtLoadSave, file, seekMode, offset, UT_RW_READ);
}

bool edtSave(uint16_t file, int seekMode, int32_t offset)
{
    return ddBlockLoadSaveAt(edtLoadSave, file, seekMode, offset, UT_RW_WRITE);
}

// Passes the same edtLoadSave as loading and saving, so the size follows the row table without a
// separate sum to maintain.
uint32_t edtFileSize(uint16_t file) { return ddBlockFileSize(edtLoadSave, file); }
