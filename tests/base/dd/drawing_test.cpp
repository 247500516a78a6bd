/*
** Tests of the schema drawing's records and of its file block.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "dd/ddedit.h"
#include "dd/ddmem.h"
#include "modelblock.h"
#include "testsupport.h"
#include "toymodel.h"

// Exercises the drawing records held in edtPT_ next to the model records in ddPT_, first in memory
// and then as bytes. The record cases build a toy model, destroy a sheet or a class, and use chain
// to collect the ids left on each list, given a first id and a getter for the next. The block
// cases save model and drawing one behind the other, spoil chosen bytes, and load them back. Both
// roots are global, so each case starts by initialising or rebuilding them, and a refused load is
// judged by comparing the roots with copies taken beforehand.
template <class Next>
static std::vector<uint32_t> chain(uint32_t first, Next next)
{
    std::vector<uint32_t> ids;
    // The cap of 1000 ids turns a list linked into a ring into a failed comparison instead of an
    // endless loop.
    for (uint32_t id = first; id != DD_NONE && ids.size() < 1000; id = next(id)) ids.push_back(id);
    return ids;
}

TEST(DrawingRecords, EmptyDrawingAndOneSheetOnOneTool)
{
    ddInit();
    edtInit();
    EXPECT_EQ(edtFileSize(UT_NO_FILE), 128u);
    std::string bytes = blockSave(true);
    // The model's empty block takes 236 bytes, so the drawing's root of 128 bytes starts at offset
    // 236.
    ASSERT_EQ(bytes.size(), 236u + 128);
    EXPECT_EQ(blockWord(bytes, 236), 0x0FF00FF0u);
    EXPECT_EQ(blockWord(bytes, 236 + 4), 0xEB71B33Du);
    EXPECT_EQ(blockWord(bytes, 236 + 8), 1u);

    uint32_t tool = edtNewTool();
    uint32_t sheet = edtNewSheet();
    edtsSheetNameSym(sheet, ddGetSym("1"));
    edtAppendToolSheet(tool, sheet);
    // One sheet adds 36 bytes and one tool 4, giving 168. The sheet's name adds nothing here
    // because it is a symbol of the model.
    EXPECT_EQ(edtFileSize(UT_NO_FILE), 128u + 36 + 4);
    EXPECT_EQ(edtgToolfSheet(tool), sheet);
    EXPECT_EQ(edtgSheetoTool(sheet), tool);
}

TEST(DrawingRecords, ModelAndDrawingFieldsGrowInOneCreation)
{
    ddInit();
    edtInit();
    // Ids 0 to 41 fill the first allocation exactly, so the next creation has to grow the model's
    // fields and the drawing's fields together. If ObjExt stayed at 42, class 42 would have no
    // drawing fields behind it.
    for (int i = 0; i < 42; i++) edtNewObj();
    EXPECT_EQ(ddPT_.Obj.allocated, 42u);
    EXPECT_EQ(edtPT_.ObjExt, 42u);
    uint32_t obj = edtNewObj();
    EXPECT_EQ(obj, 42u);
    EXPECT_EQ(ddPT_.Obj.allocated, 64u);
    EXPECT_EQ(edtPT_.ObjExt, 64u);
    // The record just past the old end must read as its defaults, not as whatever the grown memory
    // held.
    EXPECT_EQ(edtgObjfVobj(obj), DD_NONE);
    EXPECT_EQ(edtgObjMarked(obj), 0);
}

TEST(DrawingRecords, DestroyingASheetTakesWhatIsDrawnOnItButNotTheClasses)
{
    ToyModel m = toyBuildModel();
    uint32_t line1 = edtCreateLine(10, 12, 20, 12), line2 = edtCreateLine(20, 12, 20, 30);
    edtInsertRelLine(m.netTerm, line2);
    edtInsertRelLine(m.netTerm, line1);
    uint32_t text = edtCreateText(m.mainSheet, "Main classes", 8);
    edtSetSheetNote(m.mainSheet, "sheet note");
    // Kept from before the destruction so that the last check on it can show there was a box to
    // lose.
    uint32_t netBox = edtgObjfVobj(m.net);

    edtDestroySheet(m.mainSheet);
    EXPECT_EQ(chain(edtPT_.Sheet.first, edtgSheetnSheet_), std::vector<uint32_t>{m.testerSheet});
    EXPECT_EQ(chain(edtgToolfSheet(m.mainTool), edtgSheetnToolSheet), std::vector<uint32_t>{});
    /* the relationship drawn on it went with its lines, the text and the boxes too */
    EXPECT_EQ(chain(ddPT_.Rel.first, ddgRelnRel_), std::vector<uint32_t>{m.netString});
    // The relationship must also leave the list of its parent class, which survives; a stale id
    // there would lead to a released record.
    EXPECT_EQ(ddgObjfChildRel(m.net), DD_NONE);
    EXPECT_EQ(chain(edtPT_.Line.first, edtgLinenLine_), std::vector<uint32_t>{});
    EXPECT_EQ(chain(edtPT_.Text.first, edtgTextnText_), std::vector<uint32_t>{});
    EXPECT_NE(edtPT_.Text.freeHead, DD_NONE);
    // A released record heads the free list, so the id of the destroyed text is the one found
    // there.
    EXPECT_EQ(text, edtPT_.Text.freeHead);
    EXPECT_EQ(chain(ddPT_.Note.first, ddgNotenNote_), std::vector<uint32_t>{});
    EXPECT_EQ(edtgObjfVobj(m.net), DD_NONE);
    EXPECT_NE(netBox, DD_NONE);
    /* the classes stay in their tool */
    EXPECT_EQ(chain(ddgToolfObj(m.mainTool), ddgObjnToolObj),
              (std::vector<uint32_t>{m.net, m.term, m.string}));
}

TEST(DrawingRecords, DestroyingAClassTakesItsBoxesOnEverySheetAndItsRelationships)
{
    ToyModel m = toyBuildModel();
    // A second sheet with another box of the same class shows that the destruction follows the
    // class across sheets rather than clearing one sheet.
    uint32_t second = edtCreateSheet(m.testerTool, "2");
    uint32_t box2 = edtCreateVobj(m.testerNet, second, 5, 5);
    uint32_t line = edtCreateLine(1, 1, 9, 1);
    // netString has testerNet as its parent, so the line has to go in two steps: the class takes
    // the relationship, and the relationship takes its lines.
    edtInsertRelLine(m.netString, line);

    edtDestroyObj(m.testerNet);
    EXPECT_EQ(edtgSheetfVobj(second), DD_NONE);
    EXPECT_EQ(chain(edtgSheetfVobj(m.testerSheet), edtgVobjnSheetVobj),
              std::vector<uint32_t>{edtgObjfVobj(m.testerString)});
    EXPECT_EQ(chain(edtgSheetfRel(m.testerSheet), edtgRelnSheetRel), std::vector<uint32_t>{});
    EXPECT_EQ(chain(edtPT_.Line.first, edtgLinenLine_), std::vector<uint32_t>{});
    // testerString is the child end of netString and stays alive, so its own list has to be
    // unlinked as well.
    EXPECT_EQ(ddgObjfParentRel(m.testerString), DD_NONE);
    EXPECT_EQ(chain(ddgToolfObj(m.testerTool), ddgObjnToolObj),
              std::vector<uint32_t>{m.testerString});
    EXPECT_EQ(chain(ddgToolfRel(m.testerTool), ddgRelnToolRel), std::vector<uint32_t>{});
    EXPECT_NE(box2, DD_NONE);
}

TEST(DrawingBlock, DrawingFieldsShorterThanTheModelAreNotWritten)
{
    ddInit();
    edtInit();
    // ddNewObj grows the model alone, whereas edtNewObj grows both sides; the drawing is left one
    // class short.
    ddNewObj(); /* a class made past the drawing */
    testClearMessages();
    EXPECT_UT_ERROR(blockSave(true),
                    "DBM0757: Drawing block: the drawing fields of Objs are shorter than the "
                    "model");
    // Brings the drawing's class fields up to the model's length, after which the same save
    // succeeds.
    edtInitObjs();
    // The one class costs 48 bytes in the model's block and 6 in the drawing's, on top of the two
    // roots.
    EXPECT_EQ(blockSave(true).size(), 236u + 48 + 128 + 6);
}

/* The toy model with lines, texts and a released box. */
static ToyModel toyDrawn(void)
{
    ToyModel m = toyBuildModel();
    edtInsertRelLine(m.netTerm, edtCreateLine(10, 12, 20, 12));
    edtsRelCut(m.netTerm, 0); /* created cut: only an uncut relationship is hit */
    edtInsertRelLine(m.netString, edtCreateLine(3, 4, 5, 6));
    edtCreateText(m.mainSheet, "Main classes", 8);
    edtCreateText(m.testerSheet, "Tester", 6);
    // A box created and destroyed at once leaves a released record, so the saved block has a free
    // list to carry.
    edtDestroyVobj(edtCreateVobj(m.term, m.testerSheet, 40, 40));
    return m;
}

TEST(DrawingBlock, RoundTripIsByteExactAndReadOnly)
{
    ToyModel m = toyDrawn();
    // A copy of the whole root, compared byte for byte after the load: counts, capacities, list
    // heads and free heads must all come back.
    edtRoot writer = edtPT_;
    std::string bytes = blockSave(true);
    uint32_t modelLength = ddFileSize(UT_NO_FILE);
    uint32_t length = edtFileSize(UT_NO_FILE);
    EXPECT_EQ(bytes.size(), modelLength + length);
    // Each kind of record costs a fixed number of bytes times its used count. The characters of
    // the texts are a pool of their own, added once by its used size.
    EXPECT_EQ(length, 128u + 6 * ddPT_.Obj.used + 14 * ddPT_.Rel.used + 24 * edtPT_.Line.used +
                          31 * edtPT_.Text.used + edtPT_.TextNames.used + 36 * edtPT_.Sheet.used +
                          32 * edtPT_.Vobj.used + 4 * ddPT_.Tool.used);

    blockLoad(bytes, true);
    EXPECT_EQ(memcmp(&edtPT_, &writer, sizeof writer), 0);
    EXPECT_TRUE(edtDrawingReadOnly());
    EXPECT_EQ(blockSave(true), bytes);

    EXPECT_EQ(edtFindToolSheet(m.testerTool, "1"), m.testerSheet);
    EXPECT_EQ(edtFindVobjAt(m.mainSheet, 12, 11), edtgObjfVobj(m.net));
    // The point (15, 12) lies on the line from (10, 12) to (20, 12), and toyDrawn has cleared the
    // cut flag of netTerm, so the hit needs both the line and the flag to survive the load.
    EXPECT_EQ(edtFindRelAt(m.mainSheet, 15, 12), m.netTerm);
    EXPECT_STREQ(edtgTextName(edtgSheetfText(m.mainSheet)), "Main classes");
    EXPECT_EQ(edtPT_.Vobj.freeHead, writer.Vobj.freeHead);
    EXPECT_EQ(edtgObjlVobj(m.net), DD_NONE); /* not in the file: its default */
    const char *readOnly = "DBM0760: The schema drawing read from a file cannot be extended";
    EXPECT_UT_ERROR(edtNewSheet(), readOnly);
    EXPECT_UT_ERROR(edtCreateText(m.mainSheet, "x", 1), readOnly);
}

TEST(DrawingBlock, BadBlocksAreRefusedAndLeaveTheDrawingAsItWas)
{
    toyDrawn();
    std::string both = blockSave(true);
    // The drawing's bytes begin where the model's end; the cases spoil this part alone.
    const std::string good = both.substr(ddFileSize(UT_NO_FILE));
    const uint32_t objs = ddPT_.Obj.used, rels = ddPT_.Rel.used, enms = ddPT_.Enm.used,
                   entries = ddPT_.Entry.used, types = ddPT_.Type.used;
    const uint32_t lines = edtPT_.Line.used, texts = edtPT_.Text.used, sheets = edtPT_.Sheet.used,
                   vobjs = edtPT_.Vobj.used, names = edtPT_.TextNames.used;
    // The sections follow one another in this order, so the sum is the offset just past the text
    // characters. The byte before it is the last text's terminator, which the text case
    // overwrites.
    const size_t textEnd = 128 + 6 * objs + 14 * rels + 24 * lines + 2 * enms + 2 * entries +
                           31 * texts + names;
    // Within a section each field is stored for all records before the next field starts. With 6
    // boxes, 16 * vobjs is 96 bytes in and lands on oObj of record 0; 28 * vobjs is 168 bytes in
    // and lands on a field of the sheet's box list.
    const size_t vobjSection = textEnd + 2 * types + 36 * sheets;
    struct Case {
        const char *what;
        std::function<void(std::string &)> spoil;
        // Matched as a prefix, so a message may stop before the part that varies with sizes or
        // ids.
        const char *message;
    } cases[] = {
        {"short", [](std::string &b) { b.resize(64); },
         "DBM0750: Drawing block shorter than its root"},
        {"marker", [](std::string &b) { b[4] ^= 2; }, "DBM0751: Drawing block without its marker"},
        {"capacity", [](std::string &b) { blockSetWord(b, 120, 1); },
         "DBM0752: Drawing block: count 6 of Vobjs above its capacity 1"},
        {"truncated", [](std::string &b) { b.pop_back(); }, "DBM0753: Drawing block of "},
        {"reference", [&](std::string &b) { blockSetWord(b, vobjSection + 16 * vobjs, 99); },
         "DBM0754: Drawing block: Vobj.oObj of record 0 holds 99, beyond the 5 Objs"},
        {"owner list", [&](std::string &b) { blockSetWord(b, vobjSection + 28 * vobjs, 0); },
         "DBM0755: Drawing block: broken list Sheet.fVobj"},
        {"text", [&](std::string &b) { b[textEnd - 1] = 'x'; }, "DBM0756: Drawing block: Text "},
    };
    // The expected text of the capacity case spells out this count, so a change to the toy model
    // should stop here first.
    ASSERT_EQ(vobjs, 6u);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        toyDrawn();
        edtRoot before = edtPT_;
        // The address of one field array shows whether the arrays were replaced, which equal
        // contents would not reveal.
        uint32_t *boxes = edtVobj_oObj;
        uint32_t blocks = utMemCount();
        std::string bad = good;
        c.spoil(bad);
        testClearMessages();
        // UT_PROTECT yields false when the call raises an error, which lets the loop go on to
        // check the state left behind.
        bool ok = UT_PROTECT([&] { drawingLoad(bad); });
        EXPECT_FALSE(ok);
        // rfind with position 0 can match at the start alone, so 0 means the message begins with
        // the expected text.
        EXPECT_EQ(testLastMessage().rfind(c.message, 0), 0u) << testLastMessage();
        EXPECT_EQ(memcmp(&edtPT_, &before, sizeof before), 0);
        EXPECT_EQ(edtVobj_oObj, boxes);
        // An unchanged block count means the refused load gave back whatever it had allocated.
        EXPECT_EQ(utMemCount(), blocks);
        EXPECT_FALSE(edtDrawingReadOnly());
    }
}

TEST(DrawingBlock, ModelAndDrawingTogetherLoadAllOrNothing)
{
    toyDrawn();
    const std::string good = blockSave(true);
    const size_t modelLength = ddFileSize(UT_NO_FILE);
    auto load = [](const std::string &bytes) {
        testWriteFile("both.bin", bytes);
        BlockFile f("both.bin", "rb");
        edtLoadWithModel(f.file, 1, 0);
    };

    ddCreateModel();
    // A tool that the saved file does not have marks the current model, so its survival shows that
    // the model was not replaced.
    ddCreateTool("Kept", "kp", "kept", ".");
    ddRoot model = ddPT_;
    edtRoot drawing = edtPT_;
    uint32_t blocks = utMemCount();
    std::string bad = good;
    // The model's half of the file stays intact. A load that installed the model before checking
    // the drawing would therefore be caught by the comparisons below.
    bad[modelLength + 1] ^= 1; /* the drawing's marker */
    testClearMessages();
    EXPECT_FALSE(UT_PROTECT([&] { load(bad); }));
    EXPECT_EQ(testLastMessage(), "DBM0751: Drawing block without its marker");
    EXPECT_EQ(memcmp(&ddPT_, &model, sizeof model), 0);
    EXPECT_EQ(memcmp(&edtPT_, &drawing, sizeof drawing), 0);
    EXPECT_EQ(utMemCount(), blocks);
    EXPECT_NE(ddFindTool("Kept"), DD_NONE);

    // The same bytes without the flipped bit must replace both halves, and saving them again must
    // give the same file.
    load(good);
    EXPECT_TRUE(ddModelReadOnly());
    EXPECT_TRUE(edtDrawingReadOnly());
    EXPECT_EQ(blockSave(true), good);
}
