/*
** dbbuilddesign_review_test.cpp -- the design builders once records they
** chained have been released (a shift keeps its bit list whole when the
** bit its LastSbit names is gone), and builders handed a text that lies in
** a pool their own interning grows.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbhash.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "testsupport.h"

static const char *dictionaryFile = FENNIC_DATA_DIR "/dbddr.bin";

class BuildDesignReview : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbInit(dictionaryFile));
        dbHtblInitKeyBuffer();
        dbPart = dbcPart();
        dbDesign = dbcDesign();
        dbsDesignoPart(dbDesign, dbPart);
    }
    void TearDown() override
    {
        dbHtblFreeKeyBuffer();
        dbClose();
    }
};

/* The shift's bits from fSbit, at most a bound more than were built. */
static std::vector<uint16_t> shiftBits(uint16_t shift, size_t bound)
{
    std::vector<uint16_t> bits;
    for (uint16_t b = dbfShiftSbit(shift); b != db0Sbit && bits.size() <= bound; b = dbnShiftSbit(b))
        bits.push_back(b);
    return bits;
}

/*
** Releasing a bit leaves LastSbit naming it; the next bit takes that very id
** from the free list, or another freed one.  It must still land at the tail
** of the list, and never point at itself.
*/
TEST_F(BuildDesignReview, BitAfterAReleasedLastBitJoinsTheList)
{
    uint16_t chan = dbBuildChan(0, 1, 0, 0, 10);
    struct Case {
        const char *what;
        int built;    /* bits built before the release */
        int released; /* index of the released bit */
        bool other;   /* a bit of another shift is released after it */
    } cases[] = {
        {"last of two released", 2, 1, false},
        {"only bit released", 1, 0, false},
        {"middle of three released", 3, 1, false},
        {"last released, another id reused", 2, 1, true},
    };
    for (const Case &c : cases) {
        uint16_t shift = dbBuildShift(chan, 1, 2, 3);
        std::vector<uint16_t> bits;
        for (int i = 0; i < c.built; i++) bits.push_back(dbBuildSbit(1, shift, db0Wire, chan));
        uint16_t gone = bits[c.released];
        uint16_t otherBit = c.other ? dbBuildSbit(1, dbBuildShift(chan, 1, 2, 3), db0Wire, chan) : db0Sbit;
        dbdSbit(gone);
        if (c.other) dbdSbit(otherBit);
        bits.erase(bits.begin() + c.released);

        uint16_t added = dbBuildSbit(2, shift, db0Wire, chan);
        bits.push_back(added);
        EXPECT_NE(dbnShiftSbit(added), added) << c.what;
        EXPECT_EQ(shiftBits(shift, bits.size()), bits) << c.what;
        EXPECT_EQ(dbgShiftLastSbit(shift), added) << c.what;
        EXPECT_EQ(dboShiftSbit(added), shift) << c.what;
    }
}

/*
** The second name of a mode group or a grade is the text of an interned
** name, while the first name is new and grows the Sym pool (moving it); the
** netlist net's name is the text of a String while its own String grows the
** String pool.  Each builder must still read the text it was given.  The
** host text sits at the start of its pool, where a released block is
** overwritten first.
*/
TEST_F(BuildDesignReview, SecondNamesSurviveThePoolGrowing)
{
    const char *host = "vector-name-in-the-pool";
    struct Case {
        const char *what;
        std::string (*build)(const char *text); /* the text the record holds */
    } cases[] = {
        {"mode group vector name",
         [](const char *text) {
             uint16_t mcell = dbcMcell();
             return std::string(dbSymText(dbgModeGrpVectorNameSym(dbBuildModeGrp("fresh-group", text, 1, mcell))));
         }},
        {"grade description",
         [](const char *text) {
             return std::string(dbSymText(dbgGradeDescSym(dbBuildGrade("fresh-grade", 1, 2, 3, text))));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dbClose();
        ASSERT_TRUE(dbInit(dictionaryFile));
        uint32_t sym = dbBuildSym(host);
        ASSERT_EQ(dbSym_fxString_[sym], 0u);
        for (int i = 0; dbMainBlock.SymStringsAllocated - dbMainBlock.SymStringsUsed > strlen("fresh-group"); i++)
            dbBuildSym(("filler" + std::to_string(i)).c_str());
        uint32_t allocated = dbMainBlock.SymStringsAllocated;
        EXPECT_EQ(c.build(dbSymText(sym)), host);
        EXPECT_GT(dbMainBlock.SymStringsAllocated, allocated); /* the pool did grow */
    }

    /* the netlist net: its name is read for the name table after its String */
    dbClose();
    ASSERT_TRUE(dbInit(dictionaryFile));
    dbHtblInitKeyBuffer();
    uint32_t string = dbBuildString("Net-Name-In-The-Pool");
    ASSERT_EQ(dbString_fxVal_[string], 0u);
    for (int i = 0; dbMainBlock.StringValsAllocated - dbMainBlock.StringValsUsed > strlen("Net-Name-In-The-Pool");
         i++)
        dbBuildString(("filler" + std::to_string(i)).c_str());
    uint16_t netlist = dbcNetlist();
    uint32_t signal = dbcSignal();
    dbNLNetNameHtbl = dbHtblCreate();
    uint32_t stringsAllocated = dbMainBlock.StringValsAllocated;
    uint32_t net = dbBuildNLNet(&dbStringVals[dbString_fxVal_[string]], netlist, signal);
    EXPECT_GT(dbMainBlock.StringValsAllocated, stringsAllocated);
    EXPECT_STREQ(&dbStringVals[dbString_fxVal_[dbgNLNetNameStr(net)]], "Net-Name-In-The-Pool");
    dbHtblStartKey();
    dbHtblAddKeyLong(netlist);
    dbHtblAddKeyString("net-name-in-the-pool");
    EXPECT_EQ(dbHtblFindData(dbNLNetNameHtbl), net);
}
