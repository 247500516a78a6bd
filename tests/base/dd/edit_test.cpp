/*
** Tests of the schema editing operations.
*/
#include <gtest/gtest.h>

#include "dd/ddedit.h"
#include "testsupport.h"
#include "toymodel.h"

// Exercises the editing operations on a fresh model, from creation defaults through naming,
// binding and hit testing to notes and deletion. Each case starts with ddCreateModel or
// toyBuildModel, which sets up the main tool ddMainTool in the global roots ddPT_ and edtPT_ that
// the operations share. The cases then create classes, boxes, lines or properties by id, and read
// the result back through the getters. Where a list matters, chain walks it from its first id and
// returns the ids in order, so a comparison covers both membership and order.
template <class Next>
static std::vector<uint32_t> chain(uint32_t first, Next next)
{
    std::vector<uint32_t> ids;
    // The limit keeps a wrongly closed list from hanging the run: 1000 ids come back and the
    // comparison fails.
    for (uint32_t id = first; id != DD_NONE && ids.size() < 1000; id = next(id)) ids.push_back(id);
    return ids;
}

// Returned as std::string so that comparisons look at the characters and not at the address of the
// symbol's name.
static std::string objName(uint32_t obj) { return ddgSymName(ddgObjSym(obj)); }

TEST(Edit, NewModelHasTheMainToolAndItsFirstSheet)
{
    uint32_t sheet = ddCreateModel();
    ASSERT_EQ(chain(ddPT_.Tool.first, ddgToolnTool_), std::vector<uint32_t>{ddMainTool});
    EXPECT_STREQ(ddgSymName(ddgToolNameSym(ddMainTool)), "Main");
    EXPECT_STREQ(ddgSymName(ddgToolPrefixSym(ddMainTool)), "db");
    EXPECT_STREQ(ddgSymName(ddgToolFileNameSym(ddMainTool)), "dbddr");
    EXPECT_STREQ(ddgSymName(ddgToolExportDirSym(ddMainTool)), ".");
    EXPECT_EQ(chain(edtgToolfSheet(ddMainTool), edtgSheetnToolSheet), std::vector<uint32_t>{sheet});
    EXPECT_STREQ(ddgSymName(edtgSheetNameSym(sheet)), "1");
    EXPECT_EQ(edtgSheetSHGrid(sheet), 35);
    EXPECT_EQ(edtgSheetSVGrid(sheet), 45);
    EXPECT_EQ(edtFindToolSheet(ddMainTool, "1"), sheet);
    // A name that no sheet of the tool has gives DD_NONE, not an error.
    EXPECT_EQ(edtFindToolSheet(ddMainTool, "2"), DD_NONE);
}

TEST(Edit, ClassesGetTheFirstFreeDefaultNameAndTheEditorDefaults)
{
    ddCreateModel();
    // The number in the default name is the lowest one not taken in the tool, so three creations
    // in a row give 1, 2 and 3.
    uint32_t a = ddCreateObj(ddMainTool), b = ddCreateObj(ddMainTool), c = ddCreateObj(ddMainTool);
    EXPECT_EQ(objName(a), "Obj1");
    EXPECT_EQ(objName(b), "Obj2");
    EXPECT_EQ(objName(c), "Obj3");
    for (uint32_t obj : {a, b, c}) {
        EXPECT_EQ(ddgObjGrowthRate(obj), 50);
        EXPECT_EQ(ddgObjInitialSize(obj), 42u);
        EXPECT_EQ(ddgObjHandleType(obj), 1);
        EXPECT_EQ(ddgObjMemOpt(obj), 1u);
        EXPECT_EQ(ddgObjoMainObj(obj), DD_NONE);
        EXPECT_EQ(ddgObjoTool(obj), ddMainTool);
    }
    EXPECT_EQ(chain(ddgToolfObj(ddMainTool), ddgObjnToolObj), (std::vector<uint32_t>{a, b, c}));
    // Renaming b sets the name Obj2 free while Obj1 and Obj3 stay taken. The next class fills that
    // gap; a plain count of classes would have given Obj4.
    ddsObjSym(b, ddGetSym("Bus"));
    EXPECT_EQ(objName(ddCreateObj(ddMainTool)), "Obj2");
}

TEST(Edit, ClassesOfOtherToolsBindToTheMainClassOfTheirName)
{
    ddCreateModel();
    uint32_t net = ddCreateObj(ddMainTool);
    ddsObjSym(net, ddGetSym("Net"));
    uint32_t tool = ddCreateTool("Verifier", "vr", "vrddr", ".");
    // Binding depends on the class's name and its parallel flag, so ddBindMainObj has to come
    // after both are set. Called earlier it would look for the default name.
    auto named = [&](const char *name, uint8_t parallel) {
        uint32_t obj = ddCreateObj(tool);
        ddsObjSym(obj, ddGetSym(name));
        ddsObjParallel(obj, parallel);
        ddBindMainObj(obj);
        return obj;
    };
    // Three outcomes: a matching name binds, a matching name on a parallel class does not, and a
    // name the main tool lacks leaves DD_NONE.
    EXPECT_EQ(ddgObjoMainObj(named("Net", 0)), net);
    EXPECT_EQ(ddgObjoMainObj(named("Net", 1)), DD_NONE);
    EXPECT_EQ(ddgObjoMainObj(named("Cell", 0)), DD_NONE);
    /* a class of the main tool never extends anything */
    ddBindMainObj(net);
    EXPECT_EQ(ddgObjoMainObj(net), DD_NONE);
}

TEST(Edit, BoxesAreHitUpToAndIncludingTheirEdges)
{
    uint32_t sheet = ddCreateModel();
    uint32_t obj = ddCreateObj(ddMainTool);
    uint32_t box = edtCreateVobj(obj, sheet, 10, 20);
    EXPECT_EQ(edtgVobjWidth(box), 4);
    EXPECT_EQ(edtgVobjHeight(box), 2);
    EXPECT_EQ(edtFindSheetObjVobj(sheet, obj), box);
    // The box at (10, 20) with width 4 and height 2 covers x from 10 to 14 and y from 20 to 22,
    // both ends included. The misses each step one unit past a single edge.
    const struct {
        uint16_t x, y;
        bool hit;
    } points[] = {{10, 20, true}, {14, 22, true}, {15, 22, false}, {14, 23, false},
                  {9, 20, false}, {12, 19, false}};
    for (const auto &p : points)
        EXPECT_EQ(edtFindVobjAt(sheet, p.x, p.y), p.hit ? box : DD_NONE) << p.x << "," << p.y;
    /* the right edge of a box at the end of the range lies beyond 16 bits */
    uint32_t far = edtCreateVobj(obj, sheet, 65533, 0);
    // The edge is 65533 + 4 = 65537. Cut to 16 bits it would be 1, and x = 65535 would then count
    // as a miss, so the sum has to be made in a wider type.
    EXPECT_EQ(edtFindVobjAt(sheet, 65535, 1), far);
    // With two boxes of the class on the sheet, the lookup still gives the one created first.
    EXPECT_EQ(edtFindSheetObjVobj(sheet, obj), box);
}

TEST(Edit, LinesAreHitInTheirBoundingBoxUnlessTheirRelationshipIsCut)
{
    uint32_t sheet = ddCreateModel();
    uint32_t rel = ddCreateRel(sheet);
    EXPECT_EQ(ddgRelType(rel), 1u);
    EXPECT_EQ(ddgRelDir(rel), 0u);
    EXPECT_EQ(edtgRelCut(rel), 1);
    // The two lines share the corner (20, 5), which lets the later checks tell which of them is
    // found first.
    uint32_t first = edtCreateLine(10, 5, 20, 5), second = edtCreateLine(20, 5, 20, 9);
    EXPECT_EQ(edtgLineoRel(first), DD_NONE);
    EXPECT_EQ(edtLastRelLine(rel), DD_NONE);
    // Insertion is at the front, so the lines go in from last to first to end up in drawing order.
    edtInsertRelLine(rel, second);
    edtInsertRelLine(rel, first);
    EXPECT_EQ(edtLastRelLine(rel), second);
    EXPECT_TRUE(edtLineContains(first, 20, 5));
    EXPECT_TRUE(edtLineContains(first, 10, 5));
    EXPECT_FALSE(edtLineContains(first, 21, 5));
    // A horizontal line has a bounding box of no height: y must be exactly 5, and one unit off is
    // already a miss.
    EXPECT_FALSE(edtLineContains(first, 15, 6));
    EXPECT_EQ(edtFindLineAt(sheet, 20, 5), DD_NONE); /* created cut */
    edtsRelCut(rel, 0);
    // Both lines contain the corner, and the one that comes first in the relationship's list wins.
    EXPECT_EQ(edtFindLineAt(sheet, 20, 5), first);
    EXPECT_EQ(edtFindLineAt(sheet, 20, 8), second);
    EXPECT_EQ(edtFindRelAt(sheet, 20, 8), rel);
    EXPECT_EQ(edtFindRelAt(sheet, 30, 8), DD_NONE);
}

TEST(Edit, UndrawnClassesAreDeletedInEveryTool)
{
    uint32_t sheet = ddCreateModel();
    uint32_t drawn = ddCreateObj(ddMainTool);
    edtCreateVobj(drawn, sheet, 1, 1);
    // No box is made for this class or for the two in the other tool, so these three are the ones
    // to go.
    ddCreateObj(ddMainTool);
    uint32_t tool = ddCreateTool("Other", "ot", "otddr", ".");
    ddCreateObj(tool);
    ddCreateObj(tool);
    edtDeleteUndrawnObjs();
    EXPECT_EQ(chain(ddgToolfObj(ddMainTool), ddgObjnToolObj), std::vector<uint32_t>{drawn});
    EXPECT_EQ(chain(ddgToolfObj(tool), ddgObjnToolObj), std::vector<uint32_t>{});
    // Classes hang on their tool's list and on the list of all classes; a deletion has to unlink
    // them from both.
    EXPECT_EQ(chain(ddPT_.Obj.first, ddgObjnObj_), std::vector<uint32_t>{drawn});
}

TEST(Edit, PropertiesFindTheirEnumerationsTypesAndClasses)
{
    ddCreateModel();
    uint32_t tool = ddCreateTool("Other", "ot", "otddr", ".");
    uint32_t enm = ddCreateEnm(ddMainTool);
    ddsEnmSym(enm, ddGetSym("Colour"));
    uint32_t entry = ddCreateEntry();
    // A new entry starts with the value 65535 until another one is set.
    EXPECT_EQ(ddgEntryValue(entry), 65535);
    ddsEntrySym(entry, ddGetSym("Red"));
    ddAppendEnmEntry(enm, entry);
    EXPECT_EQ(ddFindEnmEntry(enm, "Red"), entry);
    uint32_t type = ddCreateType();
    ddsTypeSym(type, ddGetSym("Time"));
    uint32_t cell = ddCreateObj(ddMainTool);

    // The type number decides how the name is resolved: 10 looks for an enumeration, 11 for a
    // named type, and 12 refers to a class.
    uint32_t shade = ddCreateProp("Shade", 10, 0, "Colour", DD_NONE, tool);
    EXPECT_EQ(ddgPropfEnm(shade), enm); /* found in the main tool */
    EXPECT_EQ(ddgPropType(shade), 10u);
    EXPECT_STREQ(ddgSymName(ddgPropSym(shade)), "Shade");
    uint32_t delay = ddCreateProp("Delay", 11, 1, "Time", DD_NONE, tool);
    EXPECT_EQ(ddgPropfType(delay), type);
    EXPECT_EQ(ddgPropArray(delay), 1);
    // The class is passed as an id, while its name is stored beside it as a symbol.
    uint32_t owner = ddCreateProp("Owner", 12, 0, "Obj1", cell, tool);
    EXPECT_EQ(ddgPropfObj(owner), cell);
    EXPECT_STREQ(ddgSymName(ddgPropObjSym(owner)), "Obj1");
    // Creation does not place the property in a class; it has no owner until it is appended to
    // one.
    EXPECT_EQ(ddgPropoObj(owner), DD_NONE);

    uint32_t props = ddPT_.Prop.used;
    EXPECT_UT_ERROR(ddCreateProp("Hue", 10, 0, "Tint", DD_NONE, tool), "Unknown enumerated type");
    EXPECT_EQ(ddPT_.Prop.used, props + 1); /* the property stays made */
    EXPECT_UT_ERROR(ddCreateProp("When", 11, 0, "Moment", DD_NONE, tool), "Unknown type name");
    /* a released property is taken first */
    ddFreeProp(owner);
    EXPECT_EQ(ddCreateProp("Again", 0, 0, "", DD_NONE, tool), owner);
    // The reused record had pointed at cell, so creation must reset its fields or the old
    // reference would show through.
    EXPECT_EQ(ddgPropfObj(owner), DD_NONE);
}

TEST(Edit, NotesReplaceAndReleaseThePreviousOne)
{
    uint32_t sheet = ddCreateModel();
    uint32_t obj = ddCreateObj(ddMainTool);
    uint32_t first = ddSetObjNote(obj, "first");
    EXPECT_STREQ(ddgNoteText(first), "first");
    uint32_t second = ddSetObjNote(obj, "second");
    // The ids differ because the new note is made while the old one still exists. Had the old one
    // been released first, its record would have been reused and both ids would be equal.
    EXPECT_NE(second, first);
    EXPECT_EQ(ddgObjfNote(obj), second);
    EXPECT_EQ(ddPT_.Note.freeHead, first);
    /* the released note is taken by the next one */
    uint32_t toolNote = ddSetToolNote(ddMainTool, "tool");
    // Notes of classes, tools and sheets share one set of records, so a tool can take over the
    // record a class gave up.
    EXPECT_EQ(toolNote, first);
    EXPECT_STREQ(ddgNoteText(toolNote), "tool");
    uint32_t sheetNote = edtSetSheetNote(sheet, "sheet");
    EXPECT_EQ(edtgSheetfNote(sheet), sheetNote);
    ddDeleteObjNote(obj);
    ddDeleteToolNote(ddMainTool);
    edtDeleteSheetNote(sheet);
    edtDeleteSheetNote(sheet); /* a holder without a note is left alone */
    EXPECT_EQ(ddgObjfNote(obj), DD_NONE);
    EXPECT_EQ(ddgToolfNote(ddMainTool), DD_NONE);
    EXPECT_EQ(chain(ddPT_.Note.first, ddgNotenNote_), std::vector<uint32_t>{});
}

TEST(Edit, TextsHoldTheirCharacters)
{
    uint32_t sheet = ddCreateModel();
    uint32_t text = edtCreateText(sheet, "Device model", 12);
    EXPECT_STREQ(edtgTextName(text), "Device model");
    // The stored length counts the terminator: 12 characters and 1 make 13.
    EXPECT_EQ(edtgTextsName_(text), 13u);
    EXPECT_EQ(edtgTextHeight(text), 12);
    EXPECT_EQ(edtgTextCut(text), 1);
    EXPECT_EQ(edtgSheetfText(sheet), text);
}

TEST(Edit, BoxRelationshipsAreThoseOfItsClassOnItsSheet)
{
    uint32_t one = ddCreateModel();
    uint32_t two = edtCreateSheet(ddMainTool, "2");
    uint32_t a = ddCreateObj(ddMainTool), b = ddCreateObj(ddMainTool);
    uint32_t boxA = edtCreateVobj(a, one, 0, 0), boxB = edtCreateVobj(b, one, 9, 0);
    // Class a is drawn on both sheets, so its class alone does not tell which relationships belong
    // to boxA.
    edtCreateVobj(a, two, 0, 0);
    uint32_t rels[3];
    uint32_t sheets[3] = {one, two, one};
    for (int i = 0; i < 3; i++) {
        rels[i] = ddCreateRel(sheets[i]);
        // Class a is the parent and b the child in all three, so a lists them as child
        // relationships and b as parent relationships.
        ddAppendObjChildRel(a, rels[i]);
        ddAppendObjParentRel(b, rels[i]);
    }
    EXPECT_EQ(edtFirstVobjChildRel(boxA), rels[0]);
    // rels[1] sits on sheet two. The step from rels[0] has to skip it and go straight to rels[2],
    // although it comes next in the class's list.
    EXPECT_EQ(edtNextVobjChildRel(boxA, rels[0]), rels[2]);
    EXPECT_EQ(edtNextVobjChildRel(boxA, rels[2]), DD_NONE);
    EXPECT_EQ(edtFirstVobjParentRel(boxB), rels[0]);
    EXPECT_EQ(edtNextVobjParentRel(boxB, rels[0]), rels[2]);
    // Class a is never the child here, so its box has nothing on that side.
    EXPECT_EQ(edtFirstVobjParentRel(boxA), DD_NONE);
}

TEST(Edit, ToyModelHasItsTwoToolsAndTheirBindings)
{
    ToyModel m = toyBuildModel();
    EXPECT_EQ(chain(ddPT_.Tool.first, ddgToolnTool_),
              (std::vector<uint32_t>{m.mainTool, m.testerTool}));
    EXPECT_EQ(ddgObjoMainObj(m.testerNet), m.net);
    EXPECT_EQ(ddgObjoMainObj(m.testerString), DD_NONE);
    EXPECT_EQ(ddFindToolObj(m.testerTool, "String"), m.testerString);
    // The relationship starts at the tester's own Net and not at the main class it extends.
    EXPECT_EQ(ddgReloParentObj(m.netString), m.testerNet);
    EXPECT_STREQ(ddgRelParentName(m.netString), "Owner");
    // A relationship without a child role reads as an empty string, not as a null pointer.
    EXPECT_STREQ(ddgRelChildName(m.netString), "");
    EXPECT_EQ(ddFindObjProp(m.string, "Val"), ddgObjfProp(m.string));
}
