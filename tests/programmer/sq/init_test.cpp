/*
** init_test.cpp -- the sequencer's front door on the shift-register
** families: the choice of the architecture file, the initialisation from
** FNX6A10.bin in the settings folder with the classification of the routed
** fixture's links, the cleanup, and the dispatch on the family.
*/
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <utility>
#include <string>

#include "../../chipdb/db/routedfixture.h"
#include "buildpaths.h"
#include "db/dblink.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "sq/sqbits.h"
#include "sq/sqinit.h"
#include "sq/sqquery.h"
#include "sq/sqrecords.h"
#include "sq/sqsupply.h"
#include "testsupport.h"

namespace {

/* The routed design on FNX6A10 from the data folder; the settings file in
   the test's folder beside copies of parts.dat and FNX6A10.bin. */
class SqInit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the first utIniSetString, which writes to the settings file named here.
        utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", testFolder().c_str());
        std::filesystem::copy_file(std::string(FENNIC_DATA_DIR) + "/parts.dat", testFolder() + "/parts.dat",
                                   std::filesystem::copy_options::overwrite_existing);
        // The tests cut short, replace and delete this file, so they work on a copy and leave the
        // data folder alone.
        std::filesystem::copy_file(std::string(FENNIC_DATA_DIR) + "/FNX6A10.bin", testFolder() + "/FNX6A10.bin",
                                   std::filesystem::copy_options::overwrite_existing);
        utIniSetString("Paths", "DBM Header", FENNIC_DATA_DIR);
        std::string why;
        ASSERT_TRUE(routedBuildFixture(&f, FENNIC_DATA_DIR, &why)) << why;
    }
    void TearDown() override
    {
        // Covers tests that stop before sqCleanUp; the records must go before the database is
        // stopped.
        sqEndRecords();
        dbStop();
    }
    std::string folderPath(const char *base) { return testFolder() + "/" + base + ".bin"; }
    // Changes the name alone. Part type and family stay, so a test can steer the choice of file
    // without switching the device.
    void setPartName(const char *name) { dbsPartNameSym(dbPart, dbBuildSym(name)); }
    RoutedFixture f;
};

} // namespace

TEST_F(SqInit, InitLoadsTheBinFileAndClassifiesEveryLink)
{
    sqInit();
    EXPECT_EQ(sqSequencerBlock.Init, 1);
    EXPECT_GT(sqSequencerBlock.ShiftUsed, 0u) << "the architecture of FNX6A10.bin";
    struct Case {
        const char *what;
        uint32_t link;
        uint8_t port, isDefault, cross;
    };
    // The cross flag follows the orientation of the two routes and not the port: pClkPin has a
    // port but stays along one channel, so it is 1, 0, 0, while xClkPin changes orientation and is
    // 1, 0, 1.
    const Case cases[] = {
        {"a crossing without ports", f.xD, 0, 0, 1},
        {"two tracks of one bundle", f.pD, 0, 0, 0},
        {"along the pin's channel", f.pClkPin, 1, 0, 0},
        {"pin to the other orientation", f.xClkPin, 1, 0, 1},
        {"IO pin to a vertical track", f.xIn1Pin, 1, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sqgLinkIsPortLink(c.link), c.port);
        EXPECT_EQ(sqgLinkIsDefault(c.link), c.isDefault);
        EXPECT_EQ(sqgLinkIsCross(c.link), c.cross);
    }
    /* a port link whose first route starts on VCC is a default link; without a port it is not */
    dbRoute_oNet[f.rV1[1]] = f.vcc;
    dbRoute_oNet[f.rV0[0]] = f.vcc;
    // sqInit classified the links before the nets were changed, so the flags must be worked out
    // again.
    sqClassifyLink(f.xClkPin);
    sqClassifyLink(f.xD);
    EXPECT_EQ(sqgLinkIsDefault(f.xClkPin), 1);
    EXPECT_EQ(sqgLinkIsDefault(f.xD), 0);

    uint32_t left = sqFindShiftById(4);
    ASSERT_NE(left, sq0Shift);
    uint16_t n = 0;
    // The bit's position is counted from the register's end, so the length is needed first: with n
    // bits it is n - 2, which takes at least two bits.
    for (uint32_t b = sqfShiftSbit(left); b != sq0Sbit; b = sqnShiftSbit(b)) n++;
    ASSERT_GE(n, 2);
    EXPECT_EQ(sqColumnShortSbit, sqShiftSbitAt(left, (uint16_t)(n - 2))) << "register 4's next-to-last bit";
    for (uint32_t set : {sqVppSubShiftSet, sqGndSubShiftSet}) {
        // Both sets have their room allotted but hold no sub-shift yet after sqInit.
        EXPECT_EQ(sqgSubShiftArraysSubShift_(set), 4u) << "four supplies of each kind on part type 10";
        EXPECT_EQ(sqgSubShiftArrayNumSubShift(set), 0u);
    }
    EXPECT_NE(sqVppSubShiftSet, sqGndSubShiftSet);
    ASSERT_NE(sqParallelWork, nullptr);
    EXPECT_EQ(sqParallelWork[SQ_PARALLEL_WORK - 1], 0u);

    // What sqInit put into globals must be undone: the records, the column-short bit and the work
    // area.
    sqCleanUp();
    EXPECT_EQ(sqSequencerBlock.Init, 0);
    EXPECT_EQ(sqSequencerBlock.ShiftAllocated, 0u) << "the records are released";
    EXPECT_EQ(sqColumnShortSbit, sq0Sbit);
    EXPECT_EQ(sqParallelWork, nullptr);
}

TEST_F(SqInit, ColumnShortBitNeedsTwoBitsOnTheLeftTopShift)
{
    // Starts empty records without reading a file, so register 4 has just the bits added here.
    sqStartRecords();
    uint32_t shift = sqNewShift();
    sqsShiftId(shift, 4);
    sqAppendShiftSbit(shift, sqNewSbit());
    sqFindColumnShortSbit();
    EXPECT_EQ(sqColumnShortSbit, sq0Sbit) << "one bit only";
    uint32_t second = sqNewSbit();
    sqAppendShiftSbit(shift, second);
    sqFindColumnShortSbit();
    // With two bits the next-to-last is position 0, the first one; the bit in second is the last
    // and must not be chosen.
    EXPECT_EQ(sqColumnShortSbit, sqfShiftSbit(shift));
    // Neither function below handles part type 14, and both exit with a message instead of falling
    // back to another type's register or supplies.
    dbsPartType(dbPart, 14);
    EXPECT_UT_EXIT(getVertLeftTopShift(), "getVertLeftTopShift: Unsupported part type");
    EXPECT_UT_EXIT(sqInitSubShiftArrays(), "Unsupported Part type");
}

TEST_F(SqInit, BinFileChoiceByPartNameAndMapping)
{
    std::string folder = testFolder();
    // An empty file is enough, since sqT2Init chooses a path and does not load the architecture.
    testWriteFile(folder + "/FIRST.bin", "");
    struct Case {
        const char *what;
        const char *part;
        const char *mapping1; /* value of "<part>Base", null for none */
        const char *mapping2; /* value of "<first>Base" */
        std::string expect;   /* the path, or the error */
        bool error;
    };
    // For Kxe40, the key Kxe40Base gives GONE. GONE.bin is missing, so GONEBase is read and gives
    // SECOND. That path is returned although the test creates no SECOND.bin, so the second level
    // is not checked for a file.
    const Case cases[] = {
        {"the part's BinFileName", "FNX6A10", nullptr, nullptr, folderPath("FNX6A10"), false},
        {"an unmapped part's own name", "KXQ99", nullptr, nullptr, folderPath("KXQ99"), false},
        {"a mapped part without its key", "KXE20", nullptr, nullptr, "sqT2Init: Can't find Bin File Mapping", true},
        {"a key holding the settings folder", "kxe20", folder.c_str(), nullptr,
         "sqT2Init: Can't find Bin File Mapping", true},
        {"the first level opens: the second is unread", "kxe20", "FIRST", nullptr, folderPath("FIRST"), false},
        {"the first level is missing: one step further", "Kxe40", "GONE", "SECOND", folderPath("SECOND"), false},
        {"the second level missing", "kxe40", "GONE", nullptr, "sqT2Init: Can't find Bin File Mapping", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setPartName(c.part);
        std::string key1 = std::string(c.part) + "Base";
        // The settings folder as a value counts as no mapping, as the fourth row shows. Writing it
        // each time also replaces what an earlier case left: GONEBase still holds SECOND when the
        // last row begins.
        utIniSetString("database", key1.c_str(), c.mapping1 ? c.mapping1 : folder.c_str());
        if (c.mapping1) {
            std::string key2 = std::string(c.mapping1) + "Base";
            utIniSetString("database", key2.c_str(), c.mapping2 ? c.mapping2 : folder.c_str());
        }
        char path[SQ_BIN_PATH_SIZE] = "";
        if (c.error) {
            EXPECT_UT_ERROR(sqT2Init(path), c.expect);
        } else {
            ASSERT_TRUE(UT_PROTECT([&] { sqT2Init(path); }));
            EXPECT_EQ(path, c.expect);
        }
    }
}

TEST_F(SqInit, DebugBitsComeFromTheOptionOnlyWithoutBinFileName)
{
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_SEQUENCER), "Debug", 0x10005);
    // A marker that differs from the option's value, so an untouched sqDebug can be told from one
    // that was read.
    sqDebug = 0x77;
    char path[SQ_BIN_PATH_SIZE];
    sqT2Init(path);
    EXPECT_EQ(sqDebug, 0x77u) << "FNX6A10 names its file: the option is not read";
    // KXQ99 has no BinFileName, so sqT2Init takes the path that also reads the Debug option.
    setPartName("KXQ99");
    sqT2Init(path);
    EXPECT_EQ(sqDebug, 0x10005u);
    sqDebug = 0x10005;
    sq2RunDebugChecks();
    // 0x10005 has bit 16 set; keeping the low 16 bits leaves 0x5.
    EXPECT_EQ(sqDebug, 0x5u) << "the checks keep the low 16 bits";
}

TEST_F(SqInit, RefusedBinFileIsAnError)
{
    // Read before the loop overwrites the file; the first case writes it back without its last
    // three bytes.
    std::string bin = testReadFile(testFolder() + "/FNX6A10.bin");
    struct Case {
        const char *what;
        std::string bytes;
    };
    const Case cases[] = {
        {"truncated: the reader's own error", bin.substr(0, bin.size() - 3)},
        {"built on another device: the reader's refusal", testReadFile(fennicPath(FENNIC_DATA_DIR, "/FNX6A30.bin"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Catches a failed read, which would turn the case into a test of an empty file.
        ASSERT_FALSE(c.bytes.empty());
        testWriteFile(testFolder() + "/FNX6A10.bin", c.bytes);
        EXPECT_UT_ERROR(sqInit(), "sq2Init: Cannot load architecture " + folderPath("FNX6A10"));
        // A failed load must not leave the module marked as initialised, and the next case calls
        // sqInit again from this state.
        EXPECT_EQ(sqSequencerBlock.Init, 0) << "the module is ended";
    }
    /* a file that is not there: one message, with the file's name and the reason */
    std::filesystem::remove(testFolder() + "/FNX6A10.bin");
    // Drops the messages of the earlier cases so that the count below covers this call alone.
    testClearMessages();
    EXPECT_UT_ERROR(sqInit(), "sq2Init: Cannot load architecture " + folderPath("FNX6A10") +
                                  ": No such file or directory");
    EXPECT_EQ(testMessages().size(), 1u);
}

TEST_F(SqInit, EntriesDispatchOnTheFamily)
{
    std::filesystem::remove(testFolder() + "/FNX6A10.bin");
    // Here the missing file comes back as the result -1, whereas sqInit raises an error for it and
    // an unknown family makes the call exit.
    EXPECT_EQ(sqGenLinkSequence(0), -1) << "the architecture file is missing";
    EXPECT_EQ(sqTestSequence(), 0);
    // Family 0 has no sequencer, and the five entries below each refuse it under their own name.
    dbsPartFamilyType(dbPart, 0);
    EXPECT_UT_EXIT(sqInit(), "sqInit: Unknown part family");
    EXPECT_UT_EXIT(sqCleanUp(), "sqCleanUp: Unknown part family");
    EXPECT_UT_EXIT(sqRestore(), "sqRestore: Unknown part family");
    EXPECT_UT_EXIT(sqTestSequence(), "sqTestSequence: Unknown part family");
    EXPECT_UT_EXIT(sqGenLinkSequence(0), "sqGenLinkSequence: Unknown part family");
    dbsPartFamilyType(dbPart, 7);
    utSetLogFileName("seq.log");
    /* the first family's sequencer runs after the first critical-link pass and refuses a shift-register part type */
    EXPECT_UT_EXIT(sqGenLinkSequence(0), "findHorizScalingFactor");
    std::string log = testReadFile("seq.log");
    // rfind limited to position 0 gives 0 if the log begins with this text, which puts the
    // critical-link pass ahead of the sequencer's own line.
    EXPECT_EQ(log.rfind("Fennic in dmCriticalLink\r\n", 0), 0u) << log;
    EXPECT_NE(log.find("Sequencer begin..."), std::string::npos) << log;
    EXPECT_EQ(log.find("dmSeqLinkResistance"), std::string::npos) << "the later steps wait for a 0";
}

TEST_F(SqInit, EveryLinkOfTheRoutedDesignGetsBitsAndSupplies)
{
    sqInit();
    /* the crossings are the architecture's link sites */
    for (uint32_t link : {f.xD, f.xClk, f.xClkPin, f.xIn1Pin}) {
        SCOPED_TRACE(dbgLinkName(link));
        sqResetShiftValues();
        sqGenLinkBits(link);
        uint32_t on = 0;
        for (uint32_t s = sqSequencerBlock.ShiftFirst; s != sq0Shift; s = sqnShift_(s))
            for (uint32_t b = sqfShiftSbit(s); b != sq0Sbit; b = sqnShiftSbit(b)) on += sqgSbitValue(b);
        EXPECT_GE(on, 4u) << "a gate and a driver bit for each wire";
        for (uint8_t direction : {1, 0}) {
            // Without the reset the supplies of direction 1 would still be counted in the totals
            // for direction 0.
            sqResetSupplyValues();
            EXPECT_TRUE(sqAssignSupplyValues(link, 0, 0, direction));
            uint32_t vpp = 0, gnd = 0;
            for (uint32_t s = sqSequencerBlock.SubShiftFirst; s != sq0SubShift; s = sqnSubShift_(s)) {
                uint32_t v = sqgSubShiftSupplyValue(s);
                // Values 1 to 8 count as a VPP and 9 or more as a ground; 0 means no supply and
                // adds to neither total.
                vpp += v >= 1 && v <= 8;
                gnd += v >= 9;
            }
            EXPECT_EQ(vpp, 1u);
            EXPECT_EQ(gnd, 1u);
        }
    }
    /* two tracks of one bundle are driven from one sub-shift: no supply can serve both sides */
    for (uint32_t link : {f.pD, f.pClkPin}) {
        sqResetSupplyValues();
        EXPECT_FALSE(sqAssignSupplyValues(link, 0, 0, 1));
    }
    sqCleanUp();
}

TEST_F(SqInit, LinkBitsMatchTheArchitectureText)
{
    /* FNX6A10.reg: register 0 drains horizontal track k at its bit k, register 1 gates them all with bit
       0; registers 2 and 3 do the same for the vertical tracks (device-wide indices: H0 0-1, H1 2-3,
       V0 0-1, V1 2-3) */
    sqInit();
    using Bits = std::set<std::pair<uint16_t, uint16_t>>; /* (register Id, position) */
    struct Case {
        const char *what;
        uint32_t link;
        Bits bits;
    };
    // A track's bit on its drain register is 2 * channel + track: V1 track 1 is bit 3 of register
    // 2 and H1 track 0 is bit 2 of register 0. The gates are bit 0 of registers 1 and 3 in all
    // four rows.
    const Case cases[] = {
        {"V0 track 0 to H0 track 0", f.xD, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"H1 track 0 to V1 track 0", f.xClk, {{0, 2}, {1, 0}, {2, 2}, {3, 0}}},
        {"V1 track 1 to H1 track 0", f.xClkPin, {{0, 2}, {1, 0}, {2, 3}, {3, 0}}},
        {"H1 track 1 to V0 track 1", f.xIn1Pin, {{0, 3}, {1, 0}, {2, 1}, {3, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The links share their gate bits and some drain bits, so each must start from cleared
        // registers to show its own set.
        sqResetShiftValues();
        sqGenLinkBits(c.link);
        Bits on;
        for (uint32_t s = sqSequencerBlock.ShiftFirst; s != sq0Shift; s = sqnShift_(s)) {
            // Restarts for each register, as a position counts from that register's first bit.
            uint16_t k = 0;
            for (uint32_t b = sqfShiftSbit(s); b != sq0Sbit; b = sqnShiftSbit(b), k++)
                if (sqgSbitValue(b)) on.insert({sqgShiftId(s), k});
        }
        EXPECT_EQ(on, c.bits);
    }
    sqCleanUp();
}
