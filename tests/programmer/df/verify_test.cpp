/*
** verify_test.cpp -- verify and fast verify of the FNX6A10 chip design
** through the simulated gang of one programmer on the 4-socket adapter: a
** device "has" a link when the shift data of the link's record is in its
** store.  Verify: a design link left unblown and a blown link outside the
** design fail with 88 and their lines, an empty socket gets 22, and only
** the last result request closes with 0xCC.  Fast verify: a blank device
** with one blown link fails at that link's half column and stays failed
** through the blank checks of the later half columns.  On FNX6A30, whose
** half columns' blank checks tell links apart (a half column reads a
** device not blank when one of its blown links shares a set shift bit with
** the half column's data), the blown link is found in the half column that
** walks it first, and a socket failed there keeps 88 through a later half
** column that reads it blank.
*/
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "db/dblink.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "df/dfgeom.h"
#include "df/dflinknames.h"
#include "df/dflinks.h"
#include "df/dfquery.h"
#include "df/dfverify.h"
#include "df/dfreset.h"
#include "df/dfsigdata.h"
#include "chipgangfixture.h"
#include "fnx6a30fixture.h"
#include "linkkeys.h"

namespace {

/* A link of a walk: its name, whether the design programs it, its shift data. */
struct WalkedLink {
    std::string name;
    bool design;
    std::vector<uint8_t> key;
};

/* Every link of the part in verify order. */
std::vector<WalkedLink> allLinks(void)
{
    std::vector<WalkedLink> out;
    bool existed = false;
    for (uint32_t l = dfNextLink(DF_NONE, &existed); l != DF_NONE; l = dfNextLink(l, &existed))
        out.push_back({dbgLinkName(l), existed, simLinkKey(l)});
    return out;
}

/* The links of one half column (all of them). */
std::vector<WalkedLink> halfColumnLinks(uint16_t chan, bool top)
{
    std::vector<WalkedLink> out;
    bool existed = false;
    for (uint32_t l = dfNextHalfColumnLink(DF_NONE, chan, top, false, &existed); l != DF_NONE;
         l = dfNextHalfColumnLink(l, chan, top, false, &existed))
        out.push_back({dbgLinkName(l), existed, simLinkKey(l)});
    return out;
}

/* A half column as fast verify walks it: the name its log lines give, its channel, its links. */
struct WalkedHalf {
    std::string name; /* "Vertical Half Column 0 (Top)" */
    uint16_t chan;
    uint16_t index;   /* of the channel among the vertical or the horizontal ones */
    bool top;
    std::vector<WalkedLink> links;
};

/* Every half column in fast verify's order: the vertical channels', then the horizontal ones'. */
std::vector<WalkedHalf> walkedHalves(void)
{
    std::vector<WalkedHalf> out;
    for (bool vertical : {true, false}) {
        uint32_t n = vertical ? dbgPartNumVChan(dbPart) : dbgPartNumHChan(dbPart);
        for (uint32_t i = 0; i < n; i++)
            for (bool top : {true, false}) {
                uint16_t chan = vertical ? dbIndexedVChans[i] : dbIndexedHChans[i];
                out.push_back({std::string(vertical ? "Vertical" : "Horizontal") + " Half Column " + std::to_string(i) +
                                   (top ? " (Top)" : " (Bottom)"),
                               chan, (uint16_t)i, top, halfColumnLinks(chan, top)});
            }
    }
    return out;
}

/* The links each half column is the first to walk, by index of walkedHalves. */
std::vector<std::vector<WalkedLink>> firstWalked(const std::vector<WalkedHalf> &halves)
{
    std::set<std::string> seen;
    std::vector<std::vector<WalkedLink>> out(halves.size());
    for (size_t i = 0; i < halves.size(); i++)
        for (const WalkedLink &l : halves[i].links)
            if (seen.insert(l.name).second) out[i].push_back(l);
    return out;
}

/* The shift data of a half column's blank check, as fast verify sends it. */
std::vector<uint8_t> halfColumnData(const WalkedHalf &h)
{
    dfFreeCols();
    dfBuildOneCol(h.chan);
    dfGenHalfColumnData(h.chan, h.index, h.top);
    uint32_t col = dfPT_.ColFirst;
    std::vector<uint8_t> data(dfColData(col), dfColData(col) + dfCol_DataLen[col]);
    dfFreeCols();
    return data;
}

bool shareBit(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        if (a[i] & b[i]) return true;
    return false;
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

TEST_F(Verify, FastVerifyKeepsTheFailureOfASocketThatFailedBeforeIt)
{
    connectFour();
    for (uint8_t k = 1; k <= 4; k++) store(k, {});
    dfCheckInsertion();
    passAll();
    /* the third socket failed an earlier check; every half column reads it blank */
    uint32_t failed = dfGetDutByIndex(0, 2);
    dfDut_Passed[failed] = 0;
    dfDut_Reason[failed] = DF_REASON_NON_BLANK;
    EXPECT_TRUE(dfFastVerifyDevice());
    EXPECT_EQ(dfDut_Passed[failed], 0);
    EXPECT_EQ(dfDut_Reason[failed], DF_REASON_NON_BLANK);
    uint32_t blank = dfGetDutByIndex(0, 0);
    EXPECT_EQ(dfDut_Passed[blank], 1);
    EXPECT_EQ(dfDut_Reason[blank], DF_REASON_BLANK);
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

namespace {

class FastVerify30 : public ChipGang<Fnx6a30Design> {
protected:
    void SetUp() override
    {
        ChipGang<Fnx6a30Design>::SetUp();
        testWriteFile("verify.log", "");
        utSetLogFileName("verify.log");
    }
    void connectFour(void)
    {
        connect({gangProgrammer(0x1234, 11, 4)});
        dfInfo_SqInit[dfCurrentInfo()] = 1;
        halves = walkedHalves();
        first = firstWalked(halves);
    }
    /* A fast verify of the sockets' (from 1) stores, every socket passed before it; the debug log. */
    std::string fastVerify(const std::vector<std::set<std::vector<uint8_t>>> &stores)
    {
        for (uint8_t k = 0; k < 4; k++) {
            gsSetStore(sim, 0, (uint8_t)(k + 1), k < stores.size() ? stores[k] : std::set<std::vector<uint8_t>>{});
            dfDut_Passed[dfGetDutByIndex(0, k)] = 1;
        }
        testWriteFile("verify.log", "");
        EXPECT_TRUE(dfFastVerifyDevice());
        return testReadFile("verify.log");
    }
    /* The part of the log between a half column's reading and its end. */
    static std::string halfLog(const std::string &log, const std::string &name)
    {
        size_t from = log.find(name + " "), to = log.find(name + " Done");
        return from == std::string::npos || to == std::string::npos ? "" : log.substr(from, to - from);
    }
    std::vector<WalkedHalf> halves;
    std::vector<std::vector<WalkedLink>> first;
};

} // namespace

TEST_F(FastVerify30, ABlownLinkFailsItsSocketInTheFirstAMiddleOrTheLastHalfColumn)
{
    connectFour();
    std::vector<size_t> walking; /* half columns that are the first to walk some link */
    for (size_t i = 0; i < halves.size(); i++)
        if (!first[i].empty()) walking.push_back(i);
    ASSERT_GE(walking.size(), 3u);
    struct Case {
        const char *what;
        size_t half;
    } cases[] = {
        {"the first half column", walking.front()},
        {"a middle half column", walking[walking.size() / 2]},
        {"the last half column", walking.back()},
    };
    /* one socket a case, the fourth blank */
    std::vector<std::set<std::vector<uint8_t>>> stores;
    for (const Case &c : cases) stores.push_back({first[c.half].front().key});
    std::string log = fastVerify(stores);
    for (size_t k = 0; k < 3; k++) {
        const WalkedHalf &h = halves[cases[k].half];
        const WalkedLink &blown = first[cases[k].half].front();
        SCOPED_TRACE(std::string(cases[k].what) + ": " + h.name + ", " + blown.name);
        uint32_t d = dfGetDutByIndex(0, (uint32_t)k);
        EXPECT_EQ(dfDut_Passed[d], 0);
        EXPECT_EQ(dfDut_Reason[d], DF_REASON_VERIFY_FAILED);
        EXPECT_NE(halfLog(log, h.name).find("Failed Verify: Prog: 4660-A, socket: " + std::to_string(k + 1) +
                                            ", link: " + blown.name + ", ExptCurr: 0, ActCurr: 1"),
                  std::string::npos)
            << "found in its half column\n"
            << log;
    }
    uint32_t blank = dfGetDutByIndex(0, 3);
    EXPECT_EQ(dfDut_Passed[blank], 1);
    EXPECT_EQ(dfDut_Reason[blank], DF_REASON_BLANK);
}

TEST_F(FastVerify30, ASocketFailedInAnEarlierHalfColumnKeepsItsFailureWhereItReadsBlank)
{
    connectFour();
    /*
    ** The earliest blown item that a later half column does not share data
    ** with (it reads the socket blank) and that the last half column does
    ** not walk under any of its names (its blank check's verdict is the
    ** last one written).
    */
    const WalkedLink *blown = nullptr;
    size_t at = 0, later = 0;
    std::vector<std::vector<uint8_t>> data;
    for (const WalkedHalf &h : halves) data.push_back(halfColumnData(h));
    std::set<std::vector<uint8_t>> walkedLast;
    for (const WalkedLink &l : halves.back().links) walkedLast.insert(l.key);
    for (size_t i = 0; i < halves.size() && !blown; i++)
        for (const WalkedLink &l : first[i]) {
            if (walkedLast.count(l.key)) continue;
            for (size_t j = i + 1; j < halves.size() && !blown; j++)
                if (!shareBit(l.key, data[j])) blown = &l, at = i, later = j;
            if (blown) break;
        }
    ASSERT_NE(blown, nullptr);
    SCOPED_TRACE(blown->name + " of " + halves[at].name + ", blank in " + halves[later].name);
    std::string log = fastVerify({{blown->key}});
    EXPECT_NE(halfLog(log, halves[at].name).find("socket: 1, link: " + blown->name), std::string::npos) << log;
    EXPECT_NE(log.find(halves[later].name + " blank - Checking pass links"), std::string::npos)
        << "the socket reads blank there\n"
        << log;
    uint32_t failed = dfGetDutByIndex(0, 0);
    EXPECT_EQ(dfDut_Passed[failed], 0);
    EXPECT_EQ(dfDut_Reason[failed], DF_REASON_VERIFY_FAILED);
}

TEST_F(Verify, AResultRequestNotReadWholeFailsEverySocketOfItsProgrammer)
{
    /*
    ** every socket holds the design: socket 2's answer to the first link's
    ** request is lost or late, which would shift socket 3's and 4's answers
    ** up one and leave socket 4 with nothing, read as an open link
    */
    struct Case {
        const char *what;
        gsFaultKind kind;
    } cases[] = {{"no reply", gsFaultNoReply}, {"late byte", gsFaultLateByte}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        connectFour();
        dfInfo_ReCalibrate[dfCurrentInfo()] = 0;
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", "TRUE");
        std::vector<std::vector<uint8_t>> design;
        for (const WalkedLink &l : allLinks())
            if (l.design) design.push_back(l.key);
        for (uint8_t k = 1; k <= 4; k++) store(k, design);
        gsAddFault(sim, {0xC9, 0, c.kind, 0, -1, 1, 0, 1});
        EXPECT_EQ(dfDoCommand(DF_DO_VERIFY, 0, 0, 0), 0);
        for (uint32_t d = 0; d < 4; d++) {
            uint32_t dut = dfGetDutByIndex(0, d);
            EXPECT_EQ(dfDut_Passed[dut], 0) << d;
            EXPECT_EQ(dfDut_Reason[dut], DF_REASON_VERIFY_FAILED) << d;
        }
        bool told = false;
        for (const auto &m : testMessages())
            told |= m.text == "DF0766:  Programmer 4660-A: a socket result did not arrive; the sockets of the read fail";
        EXPECT_TRUE(told);
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
}

TEST_F(Verify, EveryAnswerButFiveIsNoCurrent)
{
    /*
    ** every socket holds the design; at the first link outside the design
    ** (expected open) socket 2 answers 0x5A, and at the first link of the
    ** design (expected conducting) socket 3 does: both read as no current,
    ** without a warning, so socket 2 passes and socket 3 fails verify (88)
    */
    connectFour();
    dfInfo_ReCalibrate[dfCurrentInfo()] = 0;
    utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", "TRUE");
    std::vector<std::vector<uint8_t>> design;
    std::vector<WalkedLink> walked = allLinks();
    uint32_t open = DF_NONE, conducting = DF_NONE;
    for (uint32_t i = 0; i < walked.size(); i++) {
        if (walked[i].design) design.push_back(walked[i].key);
        if (walked[i].design && conducting == DF_NONE) conducting = i;
        else if (!walked[i].design && open == DF_NONE) open = i;
    }
    ASSERT_NE(open, DF_NONE);
    ASSERT_NE(conducting, DF_NONE);
    for (uint8_t k = 1; k <= 4; k++) store(k, design);
    gsAddFault(sim, {0xC9, 0, gsFaultWrongByte, 0x5A, -1, 1, 0, 4 * open + 1});
    gsAddFault(sim, {0xC9, 0, gsFaultWrongByte, 0x5A, -1, 1, 0, 4 * conducting + 2});
    testClearMessages();
    EXPECT_EQ(dfDoCommand(DF_DO_VERIFY, 0, 0, 0), 0);
    for (uint32_t d = 0; d < 4; d++) {
        uint32_t dut = dfGetDutByIndex(0, d);
        EXPECT_EQ(dfDut_Passed[dut], d == 2 ? 0 : 1) << d;
        if (d == 2) {
            EXPECT_EQ(dfDut_Reason[dut], 88);
        }
    }
    for (const auto &m : testMessages()) EXPECT_EQ(m.text.find("DF0823"), std::string::npos) << m.text;
}
