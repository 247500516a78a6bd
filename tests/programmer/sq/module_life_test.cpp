/*
** module_life_test.cpp -- module Sequencer with the data dictionary: its
** registration and stamp check, start and end, and the .bin file written
** and read back on the fictional part FNX6A10.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbregister.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "sq/sqrecords.h"
#include "testsupport.h"

namespace {

/* The dictionary and the device FNX6A10 loaded, the Sequencer started. */
class SqModule : public ::testing::Test {
protected:
    // The dictionary comes first, then the device, and only then the Sequencer's records, since
    // these are tied to the loaded device. TearDown goes the other way round.
    void SetUp() override
    {
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        ASSERT_TRUE(dbLoadBinary(fennicPath(FENNIC_DATA_DIR, "/FNX6A10.dev"), false, false));
        sqStartRecords();
    }
    void TearDown() override
    {
        sqEndRecords();
        dbClose();
    }
};

} // namespace

TEST_F(SqModule, StampOrToolMissingIsAVersionMismatch)
{
    uint32_t tool = sqSequencerTool;
    ASSERT_LT(tool, dbmRoot_.ToolsUsed);
    uint32_t stamp = dbmRoot_.Tools[tool].Signature;
    // The dictionary's signature for this tool must equal the stamp the module checks at
    // registration.
    EXPECT_EQ(stamp, 0x59EB2209u);
    // Changing the lowest bit is enough for a mismatch. The dictionary root is global, so the true
    // value is put back before the second registration.
    dbmRoot_.Tools[tool].Signature = stamp ^ 1;
    EXPECT_UT_ERROR(sqRegisterClasses(), "Initialization of sq failed - version mismatch");
    dbmRoot_.Tools[tool].Signature = stamp;
    // A successful registration answers the tool's index in the dictionary.
    EXPECT_EQ(sqRegisterClasses(), tool);
}

TEST_F(SqModule, StartEndsAStartedModuleAndEndReleases)
{
    // Records are left in place on purpose, so the second start has something to discard.
    sqNewShift();
    sqNewSym(4);
    EXPECT_EQ(sqSequencerBlock.ShiftUsed, 1u);
    sqStartRecords();
    EXPECT_EQ(sqSequencerBlock.Init, 1);
    EXPECT_EQ(sqSequencerBlock.ShiftUsed, 0u) << "records of an earlier architecture never mix in";
    // Numbering begins again at 0, so an id kept from before a restart may name a different record
    // afterwards.
    EXPECT_EQ(sqNewShift(), 0u);
    sqEndRecords();
    EXPECT_EQ(sqSequencerBlock.Init, 0);
    EXPECT_EQ(sqSequencerBlock.ShiftAllocated, 0u);
    EXPECT_EQ(sqShift_Id, nullptr);
}

TEST_F(SqModule, BinRoundTripRestoresCountersListsFieldsAndPools)
{
    uint32_t shift = sqNewShift();
    sqsShiftId(shift, 5);
    sqsShiftStartChan(shift, 3);
    uint32_t a = sqNewSbit(), b = sqNewSbit();
    sqAppendShiftSbit(shift, a);
    sqAppendShiftSbit(shift, b);
    uint32_t sym = sqNewSym(4);
    sqsSymString(sym, 0, 'l');
    uint32_t col = sqNewCol(9);
    uint32_t sig = sqNewSigbit();
    sqSetColSigbit(col, 2, sig);
    // This is the third bit, id 2, after a and b. Making and freeing it gives the file a free list
    // to carry, checked at the end through SbitFree.
    sqFreeSbit(sqNewSbit());
    sqInitWireExt();
    sqsWireMark(4, 7);
    sqInitBundExt();
    // The copy is taken after the last change to the records, so it holds the same counters as the
    // file.
    sqSequencerBlockType before = sqSequencerBlock;
    ASSERT_TRUE(sqWriteBinFile("FNX6A10.bin"));

    // The restart empties the records, so the values checked below can only come from the file.
    sqStartRecords();
    ASSERT_TRUE(sqReadBinFile("FNX6A10.bin", false, false));
    EXPECT_EQ(memcmp(&before, &sqSequencerBlock, sizeof before), 0) << "every counter comes back";
    EXPECT_EQ(sqgShiftId(shift), 5u);
    EXPECT_EQ(sqgShiftStartChan(shift), 3u);
    EXPECT_EQ(sqfShiftSbit(shift), a);
    EXPECT_EQ(sqnShiftSbit(a), b);
    EXPECT_EQ(sqlShiftSbit(shift), b);
    EXPECT_EQ(sqgSymString(sym, 0), 'l');
    EXPECT_EQ(sqxColSigbit(col, 2), sig);
    // A slot that was never set must come back as none, not as id 0, which is a valid Sigbit.
    EXPECT_EQ(sqxColSigbit(col, 3), sq0Sigbit);
    EXPECT_EQ(sqgWireMark(4), 7u);
    EXPECT_EQ(sqSequencerBlock.SbitFree, 2u);
}

namespace {

/* A small architecture written to FNX6A10.bin: a register of two bits and a name. */
std::string writeSmallBin(void)
{
    uint32_t shift = sqNewShift();
    sqAppendShiftSbit(shift, sqNewSbit());
    sqAppendShiftSbit(shift, sqNewSbit());
    uint32_t sym = sqNewSym(2);
    sqsSymString(sym, 0, 'a');
    // The closing zero is stored explicitly, as the pool holds the two characters reserved for the
    // name and the reader insists on a terminator.
    sqsSymString(sym, 1, 0);
    sqInitBundExt();
    EXPECT_TRUE(sqWriteBinFile("FNX6A10.bin"));
    return testReadFile("FNX6A10.bin");
}

} // namespace

TEST_F(SqModule, DamagedOrForeignBinFilesAreRefused)
{
    std::string good = writeSmallBin();
    // The file starts with a dictionary of this size and the Sequencer's block follows it, so the
    // patches below are given relative to this point.
    size_t block = dbmDictionarySize();
    // The highest patch ends at block + 228, so this check keeps the patches inside the file.
    ASSERT_GT(good.size(), block + 536);
    // The copy writes four bytes at any offset, aligned or not, in the byte order of the machine.
    auto put32 = [](std::string &f, size_t at, uint32_t v) { memcpy(&f[at], &v, 4); };
    struct Case {
        const char *what;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated", good.substr(0, good.size() - 1)});
    cases.push_back({"a byte beyond the block", good + std::string(1, '\0')});
    std::string stamp = good;
    // One less than the stamp 0x59EB2209 that the module expects.
    put32(stamp, block + 4, 0x59EB2208u);
    cases.push_back({"wrong stamp in the block", stamp});
    std::string beyond = good;
    // The file holds a single register, id 0, so 1000 names no record.
    put32(beyond, block + 220 + 4, 1000); /* Shift's first record */
    cases.push_back({"an id beyond its class", beyond});
    std::string name = good;
    // The length is given because a plain literal would end at its zero. The last match is the
    // stored name, and overwriting its zero leaves "ab" with no end.
    size_t last = good.rfind(std::string("a\0", 2));
    ASSERT_NE(last, std::string::npos);
    name[last + 1] = 'b';
    cases.push_back({"a name without its zero", name});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testWriteFile("bad.bin", c.bytes);
        // Each case starts afresh, because a refused file can leave the module ended.
        sqStartRecords();
        bool ok = true;
        // A refusal may be a raised error or a false answer. After an error ok still holds true,
        // so both have to be looked at.
        bool raised = !UT_PROTECT([&] { ok = sqReadBinFile("bad.bin", false, false); });
        EXPECT_TRUE(raised || !ok);
    }
}

TEST_F(SqModule, CyclicListAndOtherDeviceAreRefused)
{
    uint32_t shift = sqNewShift();
    uint32_t a = sqNewSbit(), b = sqNewSbit();
    sqAppendShiftSbit(shift, a);
    sqAppendShiftSbit(shift, b);
    // The link is written straight into the array, as appending would not build a circle.
    sqSbit_nShiftSbit[b] = a; /* the chain comes back to its first bit */
    sqInitBundExt();
    ASSERT_TRUE(sqWriteBinFile("cycle.bin"));
    // Mending the chain before the second write makes good.bin differ from cycle.bin in this one
    // field.
    sqSbit_nShiftSbit[b] = sq0Sbit;
    ASSERT_TRUE(sqWriteBinFile("good.bin"));
    sqStartRecords();
    bool ok = true;
    bool raised = !UT_PROTECT([&] { ok = sqReadBinFile("cycle.bin", false, false); });
    EXPECT_TRUE(raised || !ok) << "a cyclic owner list";

    /* a design's links do not change the device: the file still reads */
    for (uint32_t cap = dbMainBlock.LinkAllocated; dbMainBlock.LinkAllocated == cap;) dbcLink();
    // The chip database now has a larger Link capacity than when the file was written; the read
    // must accept that and size the extension to the present capacity.
    sqStartRecords();
    EXPECT_TRUE(sqReadBinFile("good.bin", false, false));
    EXPECT_EQ(sqSequencerBlock.LinkAllocated, dbMainBlock.LinkAllocated) << "the link extension follows";

    /* the same file once the device's wires have grown */
    for (uint32_t cap = dbMainBlock.WireAllocated; dbMainBlock.WireAllocated == cap;) dbcWire();
    // Wires belong to the device itself, so the file that was accepted after the links grew is now
    // refused.
    sqStartRecords();
    ok = true;
    raised = !UT_PROTECT([&] { ok = sqReadBinFile("good.bin", false, false); });
    EXPECT_TRUE(raised || !ok) << "a device of other counts";
    EXPECT_EQ(sqSequencerBlock.Init, 0) << "the module is ended";
}

TEST_F(SqModule, SlotHoldingAnIdBeyondItsClassIsRefused)
{
    uint32_t col = sqNewCol(9);
    sqSetColSigbit(col, 1, sqNewSigbit());
    sqInitBundExt();
    ASSERT_TRUE(sqWriteBinFile("good.bin"));
    // The column's slots lie in a shared pool from its start index on, so this is slot 3 of nine.
    // The only Sigbit has id 0, which puts 7 out of range.
    sqColSigbits[sqCol_fxSigbit_[col] + 3] = 7; /* one Sigbit exists */
    ASSERT_TRUE(sqWriteBinFile("slot.bin"));
    sqStartRecords();
    // Reading the undamaged file first shows that the refusal below comes from the one changed
    // slot.
    EXPECT_TRUE(sqReadBinFile("good.bin", false, false));
    sqStartRecords();
    bool ok = true;
    bool raised = !UT_PROTECT([&] { ok = sqReadBinFile("slot.bin", false, false); });
    EXPECT_TRUE(raised || !ok);
    EXPECT_EQ(sqSequencerBlock.Init, 0) << "the module is ended";
}
