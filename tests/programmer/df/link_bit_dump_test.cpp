/*
** link_bit_dump_test.cpp -- the dump of one link's programming bits on
** the routed FNX6A10 design: the link's data built alone into the debug
** log and released again.
*/
#include <gtest/gtest.h>

#include <string>

#include "df/dflinks.h"
#include "df/dftune.h"
#include "linkfixture.h"

using LinkBitDump = LinkFixture;

TEST_F(LinkBitDump, OneLinksDataGoesToTheLogAndIsReleased)
{
    progLinks({f.xD, f.xClk});
    EXPECT_EQ(dfDumpLinkBits(DF_NONE), 8u);
    utSetLogFileName("bits.log");
    EXPECT_EQ(dfDumpLinkBits(f.xD), 1u);
    std::string log = testReadFile("bits.log");
    for (const char *line : {"Debug: Dump Link Info for link X/V. 0. 0/H. 0. 0", "HI ProgBits: 0x4, pulses: 3"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.find("ProgBit HI"), std::string::npos) << "a single link names no group members";
    EXPECT_EQ(dfPT_.LinkUsed, 0u);
}
