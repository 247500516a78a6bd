/*
** other_links_current_test.cpp -- the cross-current check of other links
** on the FNX6A10 chip design, through the simulated gang of one programmer
** on the 4-socket adapter, inside a read-back run the test opens: a device
** "conducts" on a link when the link's shift data is in its store.  The
** programmer keys ProgramVerifyLink0, 1, ... name the links to check.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "db/dblink.h"
#include "db/dbregister.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dflinknames.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfverify.h"
#include "chipgangfixture.h"
#include "linkkeys.h"

namespace {

struct NamedLink {
    uint32_t link;
    std::string name;
    std::vector<uint8_t> key;
};

class OtherLinksCurrent : public ChipGangFixture {
protected:
    void SetUp() override
    {
        ChipGangFixture::SetUp();
        testWriteFile("cross.log", "");
        utSetLogFileName("cross.log");
        connect({gangProgrammer(0x1234, 11, 4)});
        bool existed = false;
        /* the design's link first (the one being programmed), then two sites the design leaves open (the check
           makes their links up by name) */
        std::vector<NamedLink> open;
        for (uint32_t l = dfNextLink(DF_NONE, &existed); l != DF_NONE; l = dfNextLink(l, &existed)) {
            if (existed && links.empty()) links.push_back({l, dbgLinkName(l), simLinkKey(l)});
            else if (!existed && open.size() < 2) open.push_back({DF_NONE, dbgLinkName(l), simLinkKey(l)});
        }
        ASSERT_EQ(links.size(), 1u);
        ASSERT_EQ(open.size(), 2u);
        links.insert(links.end(), open.begin(), open.end());
        for (uint32_t d = 0; d < 4; d++) dfDut_Passed[dfGetDutByIndex(0, d)] = 1;
    }
    void checkLinks(const std::vector<std::string> &names)
    {
        for (size_t n = 0; n < names.size(); n++)
            utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], ("ProgramVerifyLink" + std::to_string(n)).c_str(),
                           names[n].c_str());
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], ("ProgramVerifyLink" + std::to_string(names.size())).c_str(),
                       "NULL");
    }
    /* The check of links[0] inside a read-back run, the run's closing acknowledge read. */
    bool runCheck(void)
    {
        uint16_t s;
        uint8_t w;
        dfProgramGeometry(&s, &w);
        EXPECT_TRUE(dfTalkFirst());
        EXPECT_TRUE(dfSendVerifyHeader(s, w, DF_VERIFY_RUN));
        gsClearTrace(sim);
        bool result = dfVerifyOtherLinks(links[0].link);
        EXPECT_EQ(dfRecvByte(), DF_ACK) << "the run closed after the check's 0xCC";
        return result;
    }
    /* The host's command bytes of the check, by name. */
    std::vector<std::string> commands(void)
    {
        std::vector<std::string> out;
        for (const gsTraceEntry &e : gsTrace(sim))
            if (e.fromHost && !e.what.empty()) out.push_back(e.what);
        return out;
    }
    void store(uint8_t socket, const std::vector<std::vector<uint8_t>> &keys)
    {
        gsSetStore(sim, 0, socket, std::set<std::vector<uint8_t>>(keys.begin(), keys.end()));
    }
    std::vector<NamedLink> links;
};

} // namespace

TEST_F(OtherLinksCurrent, ASocketConductingOnACheckedLinkFails)
{
    checkLinks({links[1].name, links[2].name});
    store(1, {links[0].key});               /* only the programmed link */
    store(3, {links[0].key, links[2].key}); /* current through the second checked link too */
    EXPECT_FALSE(runCheck());
    for (uint32_t socket = 1; socket <= 4; socket++) {
        SCOPED_TRACE(socket);
        uint32_t d = dfGetDutByIndex(0, socket - 1);
        EXPECT_EQ(dfDut_Passed[d], socket == 3 ? 0 : 1);
        if (socket == 3) {
            EXPECT_EQ(dfDut_Reason[d], 88);
            EXPECT_EQ(dfDut_FailedDbLink[d], DF_NONE);
        }
    }
    std::string log = testReadFile("cross.log");
    EXPECT_NE(log.find("prog: 4660-A, dut 3, while programming link " + links[0].name + ", found current on link " +
                       links[2].name),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("found current on link " + links[1].name), std::string::npos) << log;
    EXPECT_EQ(log.find("dut 1,"), std::string::npos) << "the programmed link's own current is not a fault";
}

TEST_F(OtherLinksCurrent, ACleanGangPassesWithThePartsBytes)
{
    checkLinks({links[1].name, links[2].name});
    for (uint8_t socket = 1; socket <= 4; socket++) store(socket, {links[0].key});
    uint32_t designLinks = 0, after = 0;
    for (uint32_t l = dbMainBlock.LinkFirst; l != db0Link; l = dbnLink_(l)) designLinks++;
    EXPECT_TRUE(runCheck());
    for (uint32_t l = dbMainBlock.LinkFirst; l != db0Link; l = dbnLink_(l)) after++;
    EXPECT_EQ(after, designLinks) << "the links made up for the names are released";
    for (uint32_t d = 0; d < 4; d++) EXPECT_EQ(dfDut_Passed[dfGetDutByIndex(0, d)], 1);
    std::vector<std::string> perLink = {"sync", "sync-end", "sync", "sync-end", "sync", "results", "sync-end"};
    std::vector<std::string> expected;
    for (int k = 0; k < 2; k++) expected.insert(expected.end(), perLink.begin(), perLink.end());
    expected.push_back("sync");
    expected.push_back("sig-end");
    EXPECT_EQ(commands(), expected);
    EXPECT_EQ(testReadFile("cross.log").find("found current"), std::string::npos);
}

TEST_F(OtherLinksCurrent, ANameWithoutALinkIsSkippedWithAWarning)
{
    checkLinks({"X/NOT.A.LINK", links[1].name});
    store(2, {links[1].key});
    EXPECT_FALSE(runCheck());
    std::vector<std::string> w = gangWarnings();
    EXPECT_NE(std::find(w.begin(), w.end(), "DFxxxx:  Unable to get dbLinkRef for link X/NOT.A.LINK"), w.end())
        << testing::PrintToString(w);
    EXPECT_EQ(dfDut_Passed[dfGetDutByIndex(0, 1)], 0);
    /* one checked link only: its result request, then the close */
    std::vector<std::string> seen = commands();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "results"), 1) << testing::PrintToString(seen);
}

TEST_F(OtherLinksCurrent, NoKeysSendOnlyTheClose)
{
    checkLinks({});
    EXPECT_TRUE(runCheck());
    EXPECT_EQ(commands(), (std::vector<std::string>{"sync", "sig-end"}));
}

TEST_F(OtherLinksCurrent, AnAnswerThatCannotBeTrustedClearsNoSocket)
{
    /*
    ** socket 1 conducts on the checked link; every fault moves, drops or
    ** breaks a byte of the check: no socket of the run may be left passed
    ** (88, "Failed Verify", no failed link; a byte late enough to wait on
    ** the line before the next command is a left-over, 206).  The replies
    ** of one checked link: 0x15 and 0xCA before the download, the sync's
    ** 0x15 and 0xCA, the size words, 0x0F, then the answers' 0x15, 0xC9
    ** and their 0xCA.
    */
    struct Case {
        const char *exchange, *fault;
        uint8_t command, position;
        gsFaultKind kind;
        uint32_t skip;
        bool pull = false; /* the programmer pulled from the line instead */
        bool leftOver = false; /* a byte left over fails what it follows as not read (206) */
    } cases[] = {
        {"0x15 echo of the answers", "late byte", 0x15, 0, gsFaultLateByte, 2, false, true},
        {"socket 1's answer", "late byte", 0xC9, 0, gsFaultLateByte, 0},
        {"size word n low", "wrong byte", 0x00, 1, gsFaultWrongByte, 0},
        {"size word T low", "wrong byte", 0x00, 3, gsFaultWrongByte, 0},
        {"download end 0x0F", "wrong byte", 0x00, 4, gsFaultWrongByte, 0},
        {"the whole check", "pulled programmer", 0x00, 0, gsFaultNoReply, 0, true},
    };
    checkLinks({links[1].name});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.exchange) + ": " + c.fault);
        dfCloseComPort();
        gsStop(sim);
        connect({gangProgrammer(0x1234, 11, 4)});
        for (uint32_t d = 0; d < 4; d++) dfDut_Passed[dfGetDutByIndex(0, d)] = 1;
        store(1, {links[0].key, links[1].key});
        uint16_t s;
        uint8_t w;
        dfProgramGeometry(&s, &w);
        ASSERT_TRUE(dfTalkFirst());
        ASSERT_TRUE(dfSendVerifyHeader(s, w, DF_VERIFY_RUN));
        if (c.pull)
            gsPullProgrammer(sim, 0);
        else
            gsAddFault(sim, {c.command, c.position, c.kind, 0x55, -1, 1, 0, c.skip});
        EXPECT_FALSE(dfVerifyOtherLinks(links[0].link));
        for (uint32_t socket = 1; socket <= 4; socket++) {
            SCOPED_TRACE(socket);
            uint32_t d = dfGetDutByIndex(0, socket - 1);
            EXPECT_EQ(dfDut_Passed[d], 0);
            if (c.leftOver) EXPECT_TRUE(dfDut_Reason[d] == 88 || dfDut_Reason[d] == 206) << (int)dfDut_Reason[d];
            else EXPECT_EQ(dfDut_Reason[d], 88);
            EXPECT_EQ(dfDut_FailedDbLink[d], DF_NONE);
        }
    }
}

TEST_F(OtherLinksCurrent, EveryAnswerButFiveIsNoCurrentAndTheRepliesAroundThemAreTheFirmwaresOwn)
{
    /*
    ** 5 conducts and every other byte is no current: one socket's answer
    ** on the checked link read as another byte leaves it passed, without a
    ** warning; so do other bytes in reply to the answers' 0x15 and to
    ** their closing 0xCA.  Socket 1 conducts on the link and fails 88.
    */
    struct Case {
        uint8_t command;
        uint8_t socket;
        bool conducts; /* the hit socket's device conducts on the link */
        uint8_t byte;  /* the reply read instead */
        uint32_t skip;
    } cases[] = {
        {0xC9, 4, true, 0x5F, 3}, /* 0x05 ^ 0x5A */
        {0xC9, 4, false, 0x5A, 3}, {0xC9, 2, false, 0x01, 1}, {0xC9, 3, true, 0x04, 2}, {0xC9, 2, false, 0xFF, 1},
        {0x15, 2, false, 0x3C, 2}, /* the answers' 0x15 */
        {0xCA, 2, false, 0xC3, 2}, /* their closing 0xCA */
    };
    checkLinks({links[1].name});
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "command 0x" << std::hex << (int)c.command << " socket " << std::dec
                                        << (int)c.socket << " reply 0x" << std::hex << (int)c.byte);
        dfCloseComPort();
        gsStop(sim);
        connect({gangProgrammer(0x1234, 11, 4)});
        for (uint8_t socket = 1; socket <= 4; socket++) {
            dfDut_Passed[dfGetDutByIndex(0, socket - 1)] = 1;
            bool on = socket == 1 || (socket == c.socket && c.conducts);
            store(socket, on ? std::vector<std::vector<uint8_t>>{links[0].key, links[1].key}
                             : std::vector<std::vector<uint8_t>>{links[0].key});
        }
        testClearMessages();
        uint16_t s;
        uint8_t w;
        dfProgramGeometry(&s, &w);
        ASSERT_TRUE(dfTalkFirst());
        ASSERT_TRUE(dfSendVerifyHeader(s, w, DF_VERIFY_RUN));
        gsAddFault(sim, {c.command, 0, gsFaultWrongByte, c.byte, -1, 1, 0, c.skip});
        EXPECT_FALSE(dfVerifyOtherLinks(links[0].link));
        EXPECT_EQ(gangWarnings(), std::vector<std::string>{});
        for (uint8_t socket = 1; socket <= 4; socket++) {
            SCOPED_TRACE(testing::Message() << "socket " << (int)socket);
            uint32_t d = dfGetDutByIndex(0, socket - 1);
            EXPECT_EQ(dfDut_Passed[d], socket == 1 ? 0 : 1);
            if (socket == 1) {
                EXPECT_EQ(dfDut_Reason[d], 88);
            }
        }
    }
}
