/*
** taken_tokens_test.cpp -- a statement's tokens read in place: the texts
** as the scanner left them, the Strings released in the order taken when
** the holder ends, and copies that outlive the pool moving.
*/
#include <gtest/gtest.h>

#include <string>

#include "ls/lsddr.h"
#include "ls/lsdesign.h"
#include "lsrecordsfixture.h"

class TakenTokens : public LsRecordsFixture {};

TEST_F(TakenTokens, TextsReadInPlaceAndReleasedInTakeOrder)
{
    uint32_t a = lsStringFromText("g12"), b = lsStringFromText("A"), c = lsStringFromText("n7");
    {
        lsTaken taken{a, ls0String, b, c};
        EXPECT_STREQ(taken[0], "g12");
        EXPECT_STREQ(taken[1], "");
        EXPECT_TRUE(taken.empty(1));
        EXPECT_FALSE(taken.empty(2));
        EXPECT_STREQ(taken[3], "n7");
        EXPECT_EQ(lsLoadSaveBlock.StringFirst, a);
    }
    /* released a, then b, then c: the free list reads c, b, a */
    EXPECT_EQ(lsLoadSaveBlock.StringFirst, ls0String);
    ASSERT_EQ(lsLoadSaveBlock.StringFree, c);
    EXPECT_EQ(lsnString_(c), b);
    EXPECT_EQ(lsnString_(b), a);
}

TEST_F(TakenTokens, KeptCopiesOutliveTheTextPoolMoving)
{
    uint32_t gate = lsStringFromText("gate_with_a_name"), master = lsStringFromText("LUT");
    lsTaken taken{gate, master};
    taken.keepCopies();
    /* the Strings are gone already, in take order */
    EXPECT_EQ(lsLoadSaveBlock.StringFree, master);
    EXPECT_EQ(lsnString_(master), gate);
    /* enough new texts to reuse the released bytes and grow the pool */
    for (int i = 0; i < 300; i++) lsStringFromText(std::string(50, char('a' + i % 26)).c_str());
    EXPECT_STREQ(taken[0], "gate_with_a_name");
    EXPECT_STREQ(taken[1], "LUT");
}
