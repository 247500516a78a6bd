/*
** save_dialog_test.cpp -- the save-as-block dialog without widgets, over a
** view that records what the dialog does with its controls: the block
** verifier's list on a small hand-made design, the checks of OK with
** their messages, focus and stops, the data exchange and its limits, the
** block description in and out, and the check-box coupling.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dbfixture.h"
#include "db/dbquery.h"
#include "dbmain.h"
#include "eu/euinfo.h"
#include "eu/eutools.h"
#include "eu/eusavedlg.h"
#include "gd/gdload.h"
#include "ls/lsblockhooks.h"
#include "testsupport.h"

namespace {

/* The dialog's window as texts, checks and a list. */
class FakeView : public euSaveDlgView {
public:
    // The handlers take control ids only, so one map for texts and one for checks can stand for
    // the whole window. The tests write into them as the user would and read back what the dialog
    // wrote.
    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    std::vector<std::string> list;
    int focus = 0;        /* the control focused last, 0 for none */
    bool ended = false;   /* closed with OK */
    std::string browsed;  /* what the Open dialog answers */
    std::string filter;   /* the filter it was shown with */
    // Id and limit of the last refused text. They stay set until a test clears them, so a loop
    // over several cases has to reset them itself.
    int refused = 0, refusedMax = 0;

    // Reading with operator[] creates the entry, so a control that was never filled reads as empty
    // text. It also means that a later count() of 0 for an id proves the dialog neither wrote nor
    // read that control.
    std::string ControlText(int id) override { return texts[id]; }
    void SetControlText(int id, const std::string &text) override { texts[id] = text; }
    bool ControlChecked(int id) override { return checks[id]; }
    void SetControlChecked(int id, bool checked) override { checks[id] = checked; }
    void ListReset(void) override { list.clear(); }
    void ListAdd(const std::string &line) override { list.push_back(line); }
    int ListCount(void) override { return (int)list.size(); }
    void FocusControl(int id) override { focus = id; }
    void EndDialogOK(void) override { ended = true; }
    std::string BrowseOpenFile(const char *f) override
    {
        filter = f;
        return browsed;
    }
    void ExchangeRefused(int id, int maxChars) override
    {
        refused = id;
        refusedMax = maxChars;
    }
};

// The hooks set in SetUp capture nothing, so what they record has to live outside the fixture
// object. These values survive from one test to the next, and SetUp resets them.
std::vector<std::string> questions; /* asked, in order */
bool answer = true;                 /* the answer to every question */
int saves = 0;                      /* runs of the save sequence */
int reports = 0;                    /* design reports written */

/*
** A part of family 3 with a design and a settings folder holding a small
** parts database; no net has a pad direction unless the test marks it.
*/
class SaveDialog : public PartFixture {
protected:
    void SetUp() override
    {
        PartFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function. Without this test the
        // lines below would go on with a chip database that was not built.
        if (HasFatalFailure()) return;
        // The design's part is named BASEA, the name the parts below are measured against. ZC1
        // descends from BASEB and is refused as a chip name, ZC3 names its parent "basea" and
        // passes, and ZC2, the name of the valid block, is not in the list at all.
        dbsPartNameSym(dbPart, dbBuildSym("BASEA"));
        dbRoot = dbcRoot();
        dbDesign = dbcDesign();
        dbsDesignoPart(dbDesign, dbPart);
        testWriteFile("parts.dat", "family \"DemoBlocks\" {\n    data string Technology = \"0.35um\";\n}\n"
                                   "part \"BASEA\" {\n    data string Parent = \"DemoBlocks\";\n}\n"
                                   "part \"BASEB\" {\n    data string Parent = \"DemoBlocks\";\n}\n"
                                   "part \"ZC1\" {\n    data string Parent = \"BASEB\";\n}\n"
                                   "part \"ZC3\" {\n    data string Parent = \"basea\";\n}\n");
        gdLoadPartsFile();
        // The verifier asks this hook for the direction of a net's pad. A net listed in padNets
        // reports an input, any other net neither direction, so a test switches a net's pad on
        // just by inserting its id.
        lsNetTermDirectionsFn = [](uint32_t net, bool *input, bool *output) {
            *input = padNets.count(net) != 0;
            *output = false;
        };
        padNets.clear();
        questions.clear();
        answer = true;
        saves = reports = 0;
        // The question is recorded before it is answered, so a test sees it for No as well as for
        // Yes.
        utSetMessageYesNoCallback([](const char *q) {
            questions.push_back(q);
            return answer;
        });
        euSaveSequenceFn = [] {
            saves++;
            return true;
        };
        // Only calls with flag 0 are counted; a report asked for with another flag would leave the
        // count at 0 and fail the test that expects 1.
        euWriteReportFn = [](uint8_t flag) { reports += flag == 0; };
        // ZebBlockInfo is global and keeps what an earlier test stored. Zeroed, its empty ChipName
        // is the sign that OK has stored nothing.
        memset(&ZebBlockInfo, 0, sizeof ZebBlockInfo);
        logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
        // The two model files exist so that the checks on a model's file name and on its presence
        // can be told apart; gone.v is left unwritten on purpose.
        testWriteFile("top.v", "module top; endmodule\n");
        testWriteFile("top.vhd", "entity top is end;\n");
    }
    /* A dialog whose controls hold a complete, valid block. */
    void fill(void)
    {
        // The assignment replaces the whole map, so model names and a top module from an earlier
        // case are gone. The checks are not touched, and a test that ticks a box has to set it
        // again for each case.
        view.texts = {{EU_IDC_CHIP_NAME, "ZC2"}, {EU_IDC_SYMBOL_NAME, "counter"}, {EU_IDC_VERSION, "v1_0"},
                      {EU_IDC_DESCRIPTION, "A counter"}, {EU_IDC_SIGNATURE, "ABCD"}};
    }
    /* OK pressed; the last message shown, "" for none. */
    std::string ok(void)
    {
        // Messages and focus are cleared first, so an empty result and a focus of 0 belong to this
        // press alone. The flag ended is not cleared: once a press has closed the dialog it stays
        // true for the rest of the test.
        testClearMessages();
        view.focus = 0;
        dlg.OnOK();
        return testLastMessage();
    }
    // Static because the direction hook captures nothing and could not reach a member of the
    // fixture object.
    static std::set<uint32_t> padNets;
    uint16_t logic = db0Mcell;
    FakeView view;
    // Declared after view, so the window is built before the dialog that points to it and is
    // destroyed after it.
    CZebSaveDlg dlg{&view};
};
std::set<uint32_t> SaveDialog::padNets;

} // namespace

TEST_F(SaveDialog, TheVerifierListsNumberedWarnings)
{
    /* a net with a port on a blank-zone cell that is no interface net */
    uint16_t outside = fxCell(logic, "OUT1");
    // A blank zone of 1 puts the cell outside the block area, 0 inside it. The whole test builds
    // on this mark.
    dbsCellBlankZone(outside, 1);
    uint16_t mport = fxTypedMport(logic, 1, 1, "A1");
    fxPort(outside, mport, fxNet("n_loose"));
    /* an interface net with no port in the block area */
    uint32_t iface = fxNet("n_iface");
    // This registers the net as an interface net. Its one port is then put outside the block area,
    // which is the opposite fault to the one of n_loose.
    dbBuildZebNet(iface, "n_iface");
    fxPort(fxCell(logic, "OUT2"), mport, iface);
    // The id of OUT2 was not kept, so the cell is found again through the net's first port, which
    // is its only one.
    dbsCellBlankZone(dboCellPort(dbfNetPort(iface)), 1);
    /* a net with a pad direction is never looked at */
    uint32_t pad = fxNet("n_pad");
    // The port of n_pad lies on the same outside cell as that of n_loose, and neither is an
    // interface net. Only this entry keeps n_pad from being reported like n_loose.
    padNets.insert(pad);
    fxPort(outside, fxTypedMport(logic, 2, 1, "A2"), pad);
    /* a used cell of the block area joined to nothing */
    uint16_t lone = fxCell(logic, "LONE");
    dbsCellUsage(lone, 1);
    /* a used clock select in the block area is never listed */
    dbsCellUsage(fxCell(fxMcell(DB_MCELL_PLLMUX, "PLLMUX"), "MUX1"), 1);
    /* PLL cells in the blank zone: listed with a gate only */
    uint16_t pll = fxMcell(DB_MCELL_PLL, "PLL");
    uint16_t withGate = fxCell(pll, "PLL1"), withoutGate = fxCell(pll, "PLL2");
    dbsCellBlankZone(withGate, 1);
    dbsCellBlankZone(withoutGate, 1);
    // Both PLL cells lie outside the area and only PLL1 gets a gate, so the gate alone decides
    // which of them is listed.
    dbiCellGate(withGate, fxGate(pll));

    EXPECT_TRUE(dlg.RunBlockVerifier());
    // The comparison covers the texts, their order and their number together. That n_pad, MUX1 and
    // PLL2 are missing from the list is therefore checked here too.
    EXPECT_EQ(view.list, (std::vector<std::string>{
                             "VR000:Net n_loose is not an interface net.It should be in zeb area",
                             "VR001:Net n_iface is interface net,Atleast one port should be in zeb area",
                             "VR002:Cell LONE in the ZEB should either be connected to the rest of the ZEB or to the "
                             "ZEB Interface",
                             "VR003:PLL PLL1 should be in the ZEB area",
                         }));
    // The count stands for findings, not for list lines: here the two agree at 4, while a run
    // without findings shows one line and counts 0.
    EXPECT_EQ(euBlockWarningCount, 4u);

    /* OK asks before saving a design with warnings; No stops before anything is stored */
    fill();
    answer = false;
    ok();
    EXPECT_EQ(questions, std::vector<std::string>{"Zeb Verifier Warnings exists,\nDo you want to continue Saving Zeb?"});
    // With No, the question has to end OK before the block description is written; a chip name of
    // "ZC2" here would mean the store ran first.
    EXPECT_STREQ(ZebBlockInfo.ChipName, "");
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(view.ended);
    answer = true;
    // The same press again, now with Yes. The texts are still those of fill(), so the answer is
    // the only difference.
    ok();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(view.ended);
}

TEST_F(SaveDialog, ADesignWithoutFindingsSavesWithoutAQuestion)
{
    dbsCellBlankZone(fxCell(logic, "FREE"), 1); /* unused, in the blank zone */
    // A count left over from an earlier run. Opening the dialog has to run the verifier and bring
    // it back to 0, or OK would ask its question about a design with nothing wrong.
    euBlockWarningCount = 7;
    EXPECT_TRUE(dlg.OnInitDialog());
    EXPECT_EQ(view.list, std::vector<std::string>{"No warnings ...Verifier has successfully run!"});
    EXPECT_EQ(euBlockWarningCount, 0u);
    fill();
    EXPECT_EQ(ok(), "");
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(view.ended);
    EXPECT_STREQ(ZebBlockInfo.ChipName, "ZC2");
}

TEST_F(SaveDialog, OkStopsAtTheFirstFailedCheck)
{
    // The model in the dotted folder is really there. Its refusal comes from the dot in the path
    // and not from a missing file, which has a message of its own.
    std::filesystem::create_directories("my.models");
    testWriteFile("my.models/top.v", "module top; endmodule\n");
    // An upper-case extension for the passing case at the end. On a file system that respects case
    // this is a different file from the top.v written in SetUp.
    testWriteFile("TOP.V", "module top; endmodule\n");
    // Most rows hold one fault over the valid block. Two rows hold two faults to pin the order of
    // the checks: with chip name and signature both empty the chip name is reported, and with a
    // wrong Verilog model and an empty description the model is. The wrapper rows fill in
    // everything but one of the three texts wrappers need.
    struct Case {
        const char *what;
        std::map<int, std::string> texts; /* over the valid block */
        bool wrappers;
        const char *message;
        // The control that must get the focus, 0 where the message is shown and the focus stays
        // where it is.
        int focus;
    } cases[] = {
        {"a dot in the chip name", {{EU_IDC_CHIP_NAME, "ZC.2"}}, false,
         "Please enter valid characters! Valid characters are : [a..z],[A..Z],[0..9],[-/_]", EU_IDC_CHIP_NAME},
        {"a slash in the symbol name", {{EU_IDC_SYMBOL_NAME, "a/b"}}, false,
         "Please enter valid characters! Valid characters are : [a..z],[A..Z],[0..9],[-/_]", EU_IDC_SYMBOL_NAME},
        {"a chip of another base part", {{EU_IDC_CHIP_NAME, "zc1"}}, false,
         "Zeb chip name \"zc1\" already has base part \"BASEB\"\nPlease enter different Zeb chip name",
         EU_IDC_CHIP_NAME},
        {"no version", {{EU_IDC_VERSION, "  "}}, false, "Please enter a valid ZEB version", 0},
        {"no chip name before no signature", {{EU_IDC_CHIP_NAME, ""}, {EU_IDC_SIGNATURE, ""}}, false,
         "Please enter a valid ZEB Chip Name", 0},
        {"a model in a dotted folder", {{EU_IDC_VERILOG_MODEL, "my.models/top.v"}}, false,
         "Please enter a valid Verilog Simulation Model file", 0},
        {"a missing model", {{EU_IDC_VERILOG_MODEL, "gone.v"}}, false,
         "gone.v -- Verilog Simulation File does not exist, Enter the correct file", 0},
        {"a bad model before an empty field", {{EU_IDC_VERILOG_MODEL, "top.vhd"}, {EU_IDC_DESCRIPTION, ""}}, false,
         "Please enter a valid Verilog Simulation Model file", 0},
        {"a VHDL model of another extension", {{EU_IDC_VHDL_MODEL, "top.v"}}, false,
         "Please enter a valid VHDL Simulation Model file", 0},
        {"wrappers without a Verilog model", {{EU_IDC_VHDL_MODEL, "top.vhd"}, {EU_IDC_TOP_MODULE, "top"}}, true,
         "Please enter a valid Verilog Simulation Model file", EU_IDC_VERILOG_MODEL},
        {"wrappers without a VHDL model", {{EU_IDC_VERILOG_MODEL, "top.v"}, {EU_IDC_TOP_MODULE, "top"}}, true,
         "Please enter a valid VHDL Simulation Model file", EU_IDC_VHDL_MODEL},
        {"wrappers without a top module", {{EU_IDC_VERILOG_MODEL, "top.v"}, {EU_IDC_VHDL_MODEL, "top.vhd"}}, true,
         "Please enter a valid Top Module Name", EU_IDC_TOP_MODULE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fill();
        for (const auto &[id, text] : c.texts) view.texts[id] = text;
        // Set in every round, since fill() leaves the checks as the previous row had them.
        view.checks[EU_IDC_GENERATE_WRAPPERS] = c.wrappers;
        EXPECT_EQ(ok(), c.message);
        EXPECT_EQ(view.focus, c.focus);
        EXPECT_FALSE(view.ended);
        EXPECT_EQ(saves, 0);
        // The block description and the save count are never reset inside the loop, so a store or
        // save by one row would also show in the rows after it.
        EXPECT_STREQ(ZebBlockInfo.ChipName, "") << "nothing stored";
    }
    /* what passes: blanks inside names, an upper-case extension, both models with wrappers */
    fill();
    // The outer blanks are cut and the inner one is kept: " Z C-2_a " becomes "Z C-2_a", both in
    // the control and in the stored description.
    view.texts[EU_IDC_CHIP_NAME] = " Z C-2_a ";
    view.texts[EU_IDC_VERILOG_MODEL] = "TOP.V";
    view.texts[EU_IDC_VHDL_MODEL] = "top.vhd";
    view.texts[EU_IDC_TOP_MODULE] = "top";
    view.checks[EU_IDC_GENERATE_WRAPPERS] = true;
    EXPECT_EQ(ok(), "");
    EXPECT_TRUE(view.ended);
    EXPECT_EQ(view.texts[EU_IDC_CHIP_NAME], "Z C-2_a") << "trimmed into the control";
    EXPECT_STREQ(ZebBlockInfo.ChipName, "Z C-2_a");
    /* a chip already based on the design's part, in another case */
    testClearMessages();
    // The parent in the parts file is "basea" and the design's part is BASEA, so the base parts
    // are compared without regard to case.
    EXPECT_TRUE(euCheckChipBasePart("ZC3"));
    EXPECT_TRUE(testMessages().empty()) << testLastMessage();
}

TEST_F(SaveDialog, TheModuleNameMustBeTheSymbolName)
{
    dbsDesignModuleNameSym(dbDesign, dbBuildSym("Counter"));
    fill();
    view.texts[EU_IDC_SYMBOL_NAME] = ""; /* the mismatch comes before the empty field's message */
    // An empty symbol name would also fail the check for empty fields. That the mismatch message
    // comes out shows which of the two runs first.
    EXPECT_EQ(ok(), "Zeb Symbol Name \"\" does not match with Module Name \"Counter\"");
    EXPECT_EQ(view.focus, EU_IDC_SYMBOL_NAME);
    // "COUNTER" against "Counter" passes, so this comparison ignores case as well.
    view.texts[EU_IDC_SYMBOL_NAME] = "COUNTER";
    EXPECT_EQ(ok(), "");
    EXPECT_TRUE(view.ended);
}

TEST_F(SaveDialog, AnExistingVersionFolderIsOverwrittenOnlyOnYes)
{
    dbsDesignZebName(dbDesign, dbBuildSym("ZC2"));
    // The path is made of the chip name, symbol name and version that fill() enters, so the folder
    // of this very block already exists.
    std::filesystem::create_directories("ZC2/counter/v1_0");
    fill();
    answer = false;
    ok();
    EXPECT_EQ(questions, std::vector<std::string>{"Directory Version already exists.\nDo you want to overwrite?"});
    // No sends the user back to the version, the field to change for another folder.
    EXPECT_EQ(view.focus, EU_IDC_VERSION);
    EXPECT_FALSE(view.ended);
    answer = true;
    ok();
    EXPECT_TRUE(view.ended);
}

TEST_F(SaveDialog, TheExchangeRefusesTextsOverTheirLimits)
{
    // Each length is one over its limit. The loop tries it, then the same text one character
    // shorter: 512 characters of description are refused and 511 are taken.
    struct Case {
        int id;
        size_t length;
        int max;
    } cases[] = {{EU_IDC_VERSION, 7, 6}, {EU_IDC_SIGNATURE, 9, 8}, {EU_IDC_DESCRIPTION, 512, 511}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        fill();
        view.refused = 0;
        view.texts[c.id] = std::string(c.length, 'a');
        // An OK that goes through also returns an empty text here, so the refused id and the
        // unchanged member below are what prove the stop.
        EXPECT_EQ(ok(), "") << "no check of OK runs";
        EXPECT_EQ(view.refused, c.id);
        EXPECT_EQ(view.refusedMax, c.max);
        // The chip name in the control is a valid "ZC2", yet the member stays empty. One refused
        // text keeps back the whole exchange and not just its own field.
        EXPECT_EQ(dlg.ChipName, "") << "the members as they were";
        view.texts[c.id] = std::string(c.length - 1, 'a');
        // With true the texts go from the controls into the members, with false the other way.
        // Called directly instead of through OK, the exchange neither stores nor saves anything.
        EXPECT_TRUE(dlg.DoDataExchange(true));
        EXPECT_EQ(dlg.ChipName, "ZC2");
        // A new dialog on the same view has empty members again; otherwise the next row would find
        // "ZC2" from this one.
        dlg = CZebSaveDlg(&view);
    }
}

TEST_F(SaveDialog, TheBlockDescriptionGoesInAndOut)
{
    euBlockInfoType &b = ZebBlockInfo;
    strcpy(b.ChipName, "ZC2");
    strcpy(b.SymbolName, "counter");
    strcpy(b.Version, "v2_0");
    strcpy(b.Description, "A counter");
    strcpy(b.Signature, "ABCD");
    strcpy(b.VerilogModel, "top.v");
    strcpy(b.VhdlModel, "top.vhd");
    strcpy(b.TopModule, "top");
    strcpy(b.PartNumber, "4");
    // Four flags are set and two are left at 0. The two sums below then tell a flag that was
    // dropped from one that was set by mistake.
    b.Encrypt = b.LowPower = b.ExcludePrelayout = b.GenerateWrappers = 1;
    dlg.LoadFromBlockInfo();
    EXPECT_EQ(dlg.ChipName, "ZC2");
    EXPECT_EQ(dlg.TopModule, "top");
    EXPECT_EQ(dlg.Encrypt + dlg.LowPower + dlg.ExcludePrelayout + dlg.GenerateWrappers, 4);
    EXPECT_EQ(dlg.ExcludePostlayout + dlg.ZizuvaZadbol, 0);
    dlg.DoDataExchange(false);
    EXPECT_EQ(view.texts[EU_IDC_VHDL_MODEL], "top.vhd");
    EXPECT_TRUE(view.checks[EU_IDC_LOW_POWER]);

    /* the design's block version changes: its report is written again on Yes */
    dbsDesignZebVerSym(dbDesign, dbBuildSym("v1_0"));
    // A symbol name in mixed case shows that SymbolName is stored as typed while SCoreName gets it
    // in capitals.
    dlg.SymbolName = "Counter_x";
    dlg.ZizuvaZadbol = 1;
    // Cleared so that what is read below can only come from the store. The part number is put back
    // by hand to show that the store leaves it alone.
    memset(&b, 0, sizeof b);
    strcpy(b.PartNumber, "4");
    dlg.StoreToBlockInfo();
    EXPECT_STREQ(b.ChipName, "ZC2");
    EXPECT_STREQ(b.SymbolName, "Counter_x");
    EXPECT_STREQ(b.SCoreName, "COUNTER_X");
    EXPECT_STREQ(b.Version, "v2_0");
    EXPECT_STREQ(b.PartNumber, "4") << "not the dialog's";
    EXPECT_EQ(b.ZizuvaZadbol, 1);
    EXPECT_EQ(b.Encrypt, 1);
    EXPECT_STREQ(dbSymText(dbgDesignZebName(dbDesign)), "ZC2");
    EXPECT_STREQ(dbSymText(dbgDesignZebVerSym(dbDesign)), "v2_0");
    // The design held v1_0 and the dialog holds v2_0, so the question comes once, and the answer
    // Yes set in SetUp leads to one report.
    EXPECT_EQ(questions, std::vector<std::string>{"ZEB Version has been changed,\nDo you want to regenerate report file?"});
    EXPECT_EQ(reports, 1);
    /* the same version again, in another case: no question */
    dlg.Version = "V2_0";
    // The first store left v2_0 in the design, so "V2_0" differs from it in case only and counts
    // as unchanged.
    dlg.StoreToBlockInfo();
    EXPECT_EQ(questions.size(), 1u);
}

TEST_F(SaveDialog, TheSymbolComesOnlyWithTheWrappers)
{
    // The coupling works in one direction for each box. Ticking the symbol also ticks the
    // wrappers, and clearing the wrappers also clears the symbol. Clearing the symbol leaves the
    // wrappers ticked, and ticking the wrappers does not bring the symbol.
    struct Case {
        int clicked;
        bool symbolBefore, wrappersBefore, clickedState;
        bool symbolAfter, wrappersAfter;
    } cases[] = {
        {EU_IDC_ZIZUVAZADBOL, false, false, true, true, true},
        {EU_IDC_ZIZUVAZADBOL, true, true, false, false, true},
        {EU_IDC_GENERATE_WRAPPERS, true, true, false, false, false},
        {EU_IDC_GENERATE_WRAPPERS, false, false, true, false, true},
    };
    for (const Case &c : cases) {
        // Both boxes get their state from before the click, then the clicked one is overwritten,
        // because the handlers run after the box has already changed.
        view.checks[EU_IDC_ZIZUVAZADBOL] = c.symbolBefore;
        view.checks[EU_IDC_GENERATE_WRAPPERS] = c.wrappersBefore;
        view.checks[c.clicked] = c.clickedState; /* the click has turned it */
        if (c.clicked == EU_IDC_ZIZUVAZADBOL) dlg.OnZizuvaZadbolClicked();
        else dlg.OnGenerateWrappersClicked();
        EXPECT_EQ(view.checks[EU_IDC_ZIZUVAZADBOL], c.symbolAfter);
        EXPECT_EQ(view.checks[EU_IDC_GENERATE_WRAPPERS], c.wrappersAfter);
    }
}

TEST_F(SaveDialog, BrowsingFillsTheModelFields)
{
    view.browsed = testFolder() + "/top.v";
    dlg.OnBrowseVerilog();
    EXPECT_EQ(view.filter, EU_VERILOG_FILTER);
    EXPECT_EQ(dlg.VerilogModel, view.browsed);
    EXPECT_EQ(view.texts[EU_IDC_VERILOG_MODEL], view.browsed);
    // An empty answer stands for a cancelled Open dialog.
    view.browsed = "";
    dlg.OnBrowseVhdl(); /* cancelled */
    EXPECT_EQ(view.filter, EU_VHDL_FILTER);
    EXPECT_EQ(dlg.VhdlModel, "");
    // fill() is not called in this test, so a count of 0 shows that cancelling did not even write
    // an empty text into the control.
    EXPECT_EQ(view.texts.count(EU_IDC_VHDL_MODEL), 0u);
}

TEST_F(SaveDialog, AFailedSaveLeavesTheDialogOpen)
{
    // Replaces the hook of SetUp for this test only. It still counts, so that a save that failed
    // can be told from one that was never started.
    euSaveSequenceFn = [] {
        saves++;
        return false;
    };
    fill();
    EXPECT_EQ(ok(), EU_SAVE_FAILED);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(view.ended);
}
