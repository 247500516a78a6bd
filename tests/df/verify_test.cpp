/*
** verify_test.cpp -- verify and fast verify of the FNX6A10 chip design
** through the simulated gang of one programmer on the 4-socket adapter: a
** device "has" a link when the shift data of the link's record is in its
** store.  Verify: a design link left unblown and a blown link outside the
** design fail with 88 and their lines, an empty socket gets 22, and only
** the last result request closes with 0xCC.  Fast verify: a blank device
** with one blown link fails at that link's half column and stays failed
** through the blank checks of the later half columns.
*/
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "db/dblink.h"
#include "db/dbregister.h"
#include "df/dfgeom.h"
#include "df/dflinknames.h"
#include "df/dflinks.h"
#include "df/dfquery.h"
#include "df/dfverify.h"
#include "chipgangfixture.h"

namespace {

/* A link of a walk: its name, whether the design programs it, its shift data. */
struct WalkedLink {
    std::string name;
    bool design;
    std::vector<uint8_t> key;
};

/* The shift data of the link's record, as the programmer keys its store. */
std::vector<uint8_t> linkKey(uint32_t link)
{
    dfFreeAllLinks();
    dfFreeAllMiscs();
    dfGenSingleLinkData(link);
    uint16_t s = (uint16_t)(dfShiftBytesPerBit() * dfLongestShiftReg());
    std::vector<uint8_t> out(s, 0);
    for (uint32_t k = 0; k < dfLink_DataLen[0] && k < s; k++) out[k] = dfLinkData(0)[k];
    dfFreeAllLinks();
    dfFreeAllMiscs();
    return out;
}

/* Every link of the part in verify order. */
std::vector<WalkedLink> allLinks(void)
{
    std::vector<WalkedLink> out;
    bool existed = false;
    for (uint32_t l = dfNextLink(DF_NONE, &existed); l != DF_NONE; l = dfNextLink(l, &existed))
        out.push_back({dbgLinkName(l), existed, linkKey(l)});
    return out;
}

/* The links of one half column (all of them). */
std::vector<WalkedLink> halfColumnLinks(uint16_t chan, bool top)
{
    std::vector<WalkedLink> out;
    bool existed = false;
    for (uint32_t l = dfNextHalfColumnLink(DF_NONE, chan, top, false, &existed); l != DF_NONE;
         l = dfNextHalfColumnLink(l, chan, top, false, &existed))
        out.push_back({dbgLinkName(l), existed, linkKey(l)});
    return out;
}

class Verify : public ChipGangFixture {
protected:
    void SetUp() override
    {
        ChipGangFixture::SetUp();
        testWriteFile("verify.log", "");
        utSetLogFileName("verify.log");
    }
    void connectFour(void)
    {
        connect({gangProgrammer(0x1234, 11, 4)});
        dfInfo_SqInit[dfCurrentInfo()] = 1;
    }
    /* The socket's (from 1) device store holds exactly the keys. */
    void store(uint8_t socket, const std::vector<std::vector<uint8_t>> &keys)
    {
        gsSetStore(sim, 0, socket, std::set<std::vector<uint8_t>>(keys.begin(), keys.end()));
    }
    void passAll(void)
    {
        for (uint32_t d = 0; d < 4; d++) dfDut_Passed[dfGetDutByIndex(0, d)] = 1;
    }
    std::vector<std::string> closings(void)
    {
        std::vector<std::string> out;
        for (const gsTraceEntry &e : gsTrace(sim))
            if (e.fromHost && (e.what == "sig-end" || e.what == "sync-end" || e.what == "results"))
                out.push_back(e.what);
        return out;
    }
};

} // namespace

TEST_F(Verify, EachLinkMustReadAsTheDesignHasIt)
{
    connectFour();
    std::vector<WalkedLink> links = allLinks();
    ASSERT_GE(links.size(), 2u);
    std::vector<std::vector<uint8_t>> design;
    const WalkedLink *outside = nullptr, *inside = nullptr;
    for (const WalkedLink &l : links) {
        if (l.design) design.push_back(l.key), inside = &l;
        else outside = &l;
    }
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(outside, nullptr);
    std::vector<std::vector<uint8_t>> extra = design;
    extra.push_back(outside->key);
    store(1, design); /* programmed as designed */
    store(2, {});     /* nothing blown */
    store(3, extra);  /* one link too many */
    gsRemoveDevice(sim, 0, 4);
    dfCheckInsertion();
    passAll();
    gsClearTrace(sim);
    EXPECT_TRUE(dfVerifyDevice()) << "socket 1 answers as expected at every link";

    struct Case {
        uint32_t socket;
        uint8_t passed, reason;
    } cases[] = {{1, 1, 0}, {2, 0, DF_REASON_VERIFY_FAILED}, {3, 0, DF_REASON_VERIFY_FAILED}, {4, 0, DF_REASON_EMPTY}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.socket);
        uint32_t d = dfGetDutByIndex(0, c.socket - 1);
        EXPECT_EQ(dfDut_Passed[d], c.passed);
        if (c.reason) {
            EXPECT_EQ(dfDut_Reason[d], c.reason);
        }
        if (c.reason == DF_REASON_VERIFY_FAILED) {
            EXPECT_EQ(dfDut_FailedDbLink[d], DF_NONE);
            EXPECT_EQ(dfDut_FailedLfObjData[d], DF_NONE);
        }
    }
    std::string log = testReadFile("verify.log");
    EXPECT_NE(log.find("Failed Verify: Prog: 4660-A, socket: 2, link: " + inside->name + ", ExptCurr: 1, ActCurr: 0"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Failed Verify: Prog: 4660-A, socket: 3, link: " + outside->name + ", ExptCurr: 0, ActCurr: 1"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("socket: 1,"), std::string::npos) << "the socket programmed as designed never fails";

    /* one result request per link; each closes with 0xCA but the last, with 0xCC */
    std::vector<std::string> seen = closings(), expected;
    for (size_t k = 0; k < links.size(); k++) {
        expected.push_back("sync-end"); /* the link's sync */
        expected.push_back("results");
        expected.push_back(k + 1 < links.size() ? "sync-end" : "sig-end");
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(Verify, FastVerifyFailsABlankDeviceAtItsOneBlownLink)
{
    connectFour();
    uint16_t v0 = dbIndexedVChans[0];
    /* the half columns that have links: the first and the last of those the run walks */
    std::vector<WalkedLink> top = halfColumnLinks(v0, true), bottom = halfColumnLinks(v0, false);
    ASSERT_FALSE(top.empty());
    ASSERT_FALSE(bottom.empty());
    struct Case {
        const char *what;
        std::vector<uint8_t> key; /* the one blown link */
    } cases[] = {
        {"first half column, its first link", top.front().key},
        {"first half column, its last link", top.back().key},
        {"a later half column", bottom.back().key},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        store(1, {c.key});
        store(2, {});
        dfCheckInsertion();
        passAll();
        testWriteFile("verify.log", "");
        EXPECT_TRUE(dfFastVerifyDevice());
        uint32_t failed = dfGetDutByIndex(0, 0), blank = dfGetDutByIndex(0, 1);
        EXPECT_EQ(dfDut_Passed[failed], 0);
        EXPECT_EQ(dfDut_Reason[failed], DF_REASON_VERIFY_FAILED) << "kept through the later blank checks";
        EXPECT_EQ(dfDut_Passed[blank], 1);
        EXPECT_EQ(dfDut_Reason[blank], DF_REASON_BLANK);
        std::string log = testReadFile("verify.log");
        EXPECT_NE(log.find("Vertical Half Column 0 (Top) Done"), std::string::npos) << log;
        EXPECT_NE(log.find("ExptCurr: 0, ActCurr: 1"), std::string::npos) << log;
    }
}

TEST_F(Verify, TheVerifyOperationFailsAnUnblownDesignLink)
{
    connectFour();
    dfInfo_ReCalibrate[dfCurrentInfo()] = 0;
    utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", "TRUE");
    std::vector<WalkedLink> links = allLinks();
    std::vector<std::vector<uint8_t>> design;
    const WalkedLink *left = nullptr;
    for (const WalkedLink &l : links)
        if (l.design) {
            if (left) design.push_back(l.key);
            else left = &l; /* the first design link stays unblown */
        }
    ASSERT_NE(left, nullptr);
    for (uint8_t k = 1; k <= 4; k++) store(k, design);
    gsClearTrace(sim);
    EXPECT_EQ(dfDoCommand(DF_DO_VERIFY, 0, 0, 0), 0);
    for (uint32_t d = 0; d < 4; d++) {
        uint32_t dut = dfGetDutByIndex(0, d);
        EXPECT_EQ(dfDut_Passed[dut], 0) << d;
        EXPECT_EQ(dfDut_Reason[dut], DF_REASON_VERIFY_FAILED) << d;
        EXPECT_EQ(dfDut_FailedDbLink[dut], DF_NONE) << d;
    }
    std::string log = testReadFile("verify.log");
    EXPECT_NE(log.find("Failed Verify: Prog: 4660-A, socket: 1, link: " + left->name + ", ExptCurr: 1, ActCurr: 0"),
              std::string::npos)
        << log;
    std::vector<std::string> seen = closings();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "sig-end") << "the last result request closes with 0xCC";
    uint32_t prog = dfGetProgByIndex(0);
    EXPECT_EQ(dfProg_InUse[prog], 1);
    EXPECT_EQ(dfProg_IsSleep[prog], 0);
}

TEST_F(Verify, TheFastVerifyOperationFailsABlankDeviceAtItsOneBlownLink)
{
    connectFour();
    dfInfo_ReCalibrate[dfCurrentInfo()] = 0;
    utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", "TRUE");
    uint16_t v0 = dbIndexedVChans[0];
    std::vector<WalkedLink> top = halfColumnLinks(v0, true), bottom = halfColumnLinks(v0, false);
    ASSERT_FALSE(top.empty());
    ASSERT_FALSE(bottom.empty());
    store(1, {top.front().key});
    store(2, {bottom.back().key});
    store(3, {});
    store(4, {});
    EXPECT_EQ(dfDoCommand(DF_DO_FAST_VERIFY, 0, 0, 0), 0);
    struct Case {
        uint32_t socket;
        uint8_t passed, reason;
    } cases[] = {{1, 0, DF_REASON_VERIFY_FAILED}, {2, 0, DF_REASON_VERIFY_FAILED}, {3, 1, DF_REASON_BLANK},
                 {4, 1, DF_REASON_BLANK}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.socket);
        uint32_t d = dfGetDutByIndex(0, c.socket - 1);
        EXPECT_EQ(dfDut_Passed[d], c.passed);
        EXPECT_EQ(dfDut_Reason[d], c.reason);
    }
}
