/*
** chip_debug_operations_test.cpp -- the Debug operations on a chip design
** (FNX6A30) over the simulated gang: the current link set from a typed
** name (an unknown name, a made-up site kept and released, the two lookups
** that must give one link), skip to open of the current link, pulses on
** it, tuning, and Log Vpp of the whole device.
*/
#include <gtest/gtest.h>

#include <string>

#include "db/dblink.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "df/dfcodes.h"
#include "df/dfdebugops.h"
#include "df/dflinknames.h"
#include "df/dflinks.h"
#include "df/dfops.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfsetup.h"
#include "df/dfflow.h"
#include "df/dfskip.h"
#include "df/dfstatus.h"
#include "chipdebugfixture.h"

namespace {

class ChipDebug : public ChipDebugGang {
protected:
    void TearDown() override
    {
        for (const char *key : {"DisableAnyLinkNameVerify", "Enable dfPulse"})
            utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], key, "FALSE");
        dbSetOptBoolVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "EnableAnyLinkName", 0);
        ChipDebugGang::TearDown();
    }
    static void set(const char *key) { utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], key, "TRUE"); }
    uint32_t info(void) { return dfCurrentInfo(); }
    /* The shift data a link's pulses download: the item the device holds once they blew it. */
    static std::vector<uint8_t> pulsedItem(uint32_t link)
    {
        dfGenLinkData(1, link, true, false);
        std::vector<uint8_t> raw(dfLinkData(0), dfLinkData(0) + dfLink_DataLen[0]);
        dfFreeAllLinks();
        dfFreeAllMiscs();
        return raw;
    }
};

/* The name of the first site of the part that has no chip link, the walk left complete. */
std::string siteWithoutLink(void)
{
    bool existed = true;
    uint32_t l = dfNextLink(DF_NONE, &existed);
    while (l != DF_NONE && existed) l = dfNextLink(l, &existed);
    std::string name = l == DF_NONE ? "" : dbgLinkName(l);
    while (l != DF_NONE) l = dfNextLink(l, &existed);
    return name;
}

std::string lower(std::string s)
{
    for (char &c : s) c = (char)tolower((unsigned char)c);
    return s;
}

} // namespace

TEST_F(ChipDebug, TheCurrentLinkFromATypedName)
{
    connect();
    std::string design = dbgLinkName(links[1]);
    EXPECT_EQ(dfSetLinkFromName(design.c_str(), false), 0);
    EXPECT_EQ(dfInfo_DbLink[info()], links[1]);
    EXPECT_EQ(dfInfo_LfObjData[info()], DF_NONE);
    /* the name buffer of the chip database itself, which the lookups fill as they search */
    EXPECT_EQ(dfSetLinkFromName(dbgLinkName(links[2]), false), 0);
    EXPECT_EQ(dfInfo_DbLink[info()], links[2]);

    EXPECT_EQ(dfSetLinkFromName("X/H.9.9/H.9.9", false), DF_LINK_NOT_FOUND);
    EXPECT_EQ(dfInfo_DbLink[info()], DF_NONE) << "an unknown name leaves no current link";
    EXPECT_EQ(dfInfo_LfObjData[info()], DF_NONE);

    /* a site without chip link: refused unless any name is allowed, then kept with noVerify until released */
    std::string site = siteWithoutLink();
    ASSERT_NE(site, "");
    EXPECT_EQ(dfSetLinkFromName(site.c_str(), false), DF_LINK_NOT_FOUND);
    dbSetOptBoolVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "EnableAnyLinkName", 1);
    EXPECT_EQ(dfSetLinkFromName(site.c_str(), false), DF_LINK_NOT_FOUND) << "a made-up link is not a chip link";
    EXPECT_EQ(dfInfo_DbLink[info()], DF_NONE);
    ASSERT_EQ(dfSetLinkFromName(site.c_str(), true), 0);
    uint32_t made = dfInfo_DbLink[info()];
    ASSERT_NE(made, DF_NONE);
    EXPECT_STREQ(dbgLinkName(made), site.c_str());
    EXPECT_EQ(dfInfo_LinkIsBogus[info()], 1);
    dfReleaseTempLink();
    EXPECT_EQ(dfInfo_DbLink[info()], DF_NONE);
}

TEST_F(ChipDebug, TheTwoLookupsOfADesignLinkMustGiveOneLink)
{
    connect();
    /*
    ** The design's list is searched without regard to case, the wires by
    ** the name as typed: a design link typed in lower case is found once,
    ** and missed the other way.
    */
    std::string typed = lower(dbgLinkName(links[0]));
    char expected[512];
    snprintf(expected, sizeof expected,
             "dfFindLinkInPart returned dbLinkRef %ul which doesn't\nmatch string searching dbLinkRef %ul\n"
             "Please give this chip file, link name %s,\nand the above dbLinkRef info to the the\n"
             "Programming group.",
             (unsigned)links[0], (unsigned)DF_NONE, typed.c_str());
    EXPECT_UT_EXIT(dfSetLinkFromName(typed.c_str(), false), expected);
    set("DisableAnyLinkNameVerify");
    EXPECT_EQ(dfSetLinkFromName(typed.c_str(), false), 0) << "the second lookup is switched off";
    EXPECT_EQ(dfInfo_DbLink[info()], links[0]);
}

TEST_F(ChipDebug, SkipToOpenOfTheCurrentLinkThroughTheDispatcher)
{
    connect();
    utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", "TRUE");
    dfInfo_ReCalibrate[info()] = 0;
    program(1, {links[0], links[1], links[2]});
    program(2, {links[0], links[1]});
    std::string name = dbgLinkName(links[2]);
    ASSERT_EQ(dfSetLinkFromName(name.c_str(), false), 0);
    gsClearTrace(sim);
    EXPECT_EQ(dfDoCommand(DF_DO_SKIP_OPEN, 0, 1, 0), 0) << testLastMessage();
    EXPECT_EQ(countOf("skip-results"), 1u) << "the current link alone";
    uint32_t a = dfGetDutByIndex(0, 0), b = dfGetDutByIndex(0, 1);
    EXPECT_EQ(dfDut_Reason[a], DF_REASON_SKIP_PASSED);
    EXPECT_EQ(dfDut_Reason[b], DF_REASON_SKIP_FAILED);
    EXPECT_EQ(dfDut_FailedDbLink[b], links[2]);
}

TEST_F(ChipDebug, PulsesOnTheCurrentLinkOrThePulseGenerator)
{
    connect();
    dfInfo_ReCalibrate[info()] = 0;
    std::string name = dbgLinkName(links[1]); /* the typed text, not the name lookup's own buffer */
    ASSERT_EQ(dfSetLinkFromName(name.c_str(), false), 0);
    set("Enable dfPulse");
    EXPECT_EQ(dfDoCommand(DF_DO_PULSES, 0, 0, 0), 0) << testLastMessage();
    gsProgrammer g = gsGetProgrammer(sim, 0);
    EXPECT_GT(g.pulsesFired, 0u) << "the link's pulses";
    ASSERT_GE(g.antifuses.size(), 2u);
    EXPECT_EQ(g.antifuses[0].size(), 1u) << "one link is blown in the device";
    EXPECT_EQ(g.antifuses[0].count(pulsedItem(links[1])), 1u) << "the current link";
    EXPECT_TRUE(g.pulseSettings.empty()) << "no pulse generator run";

    utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "Enable dfPulse", "FALSE");
    EXPECT_EQ(dfDoCommand(DF_DO_PULSES, 0, 0, 0), 0) << testLastMessage();
    g = gsGetProgrammer(sim, 0);
    EXPECT_FALSE(g.pulseSettings.empty()) << "the pulse generator ran";
    EXPECT_EQ(dfInfo_DbLink[info()], links[1]) << "the current link stays set";
}

TEST_F(ChipDebug, TuningAndLogVppOfTheWholeDeviceOnOneSocket)
{
    uint8_t adapter = oneSocketAdapter();
    ASSERT_NE(adapter, 0xFF) << "an adapter of one socket for the part";
    connect(adapter, 1);
    dfInfo_ReCalibrate[info()] = 0;
    EXPECT_EQ(dfTuning(), 0) << testLastMessage();
    EXPECT_EQ(gsGetProgrammer(sim, 0).tuneMasks.size(), 32u);

    /* Log Vpp of the whole device is Program Device: every design link ends in the device */
    utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", "TRUE");
    utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableIccCheck", "TRUE");
    EXPECT_EQ(dfDoCommand(DF_DO_LOG_VPP, 0, 1, 0), 0) << testLastMessage();
    gsProgrammer g = gsGetProgrammer(sim, 0);
    ASSERT_GE(g.antifuses.size(), 1u);
    for (uint32_t link : links) EXPECT_EQ(g.antifuses[0].count(key(link)), 1u) << dbgLinkName(link);
    EXPECT_EQ(dfDut_Reason[dfGetDutByIndex(0, 0)], DF_REASON_PROG_PASSED);
}

/* System Test's operator: the sockets are emptied when asked, the device is put back at the insertion question. */
inline gsSim *systemTestSim = nullptr;
inline uint32_t systemTestEvent(uint32_t event, uint32_t)
{
    if (event != DF_EVENT_STATUS) return 0;
    uint32_t word = dfInfo_UpdateCommand[dfCurrentInfo()];
    if ((word & 0xF0000000u) == DF_STATUS_QUESTION && (word & 0xFFFFu) == DF_STEP_INSERTION)
        gsInsertDevice(systemTestSim, 0, 1);
    return 1;
}

TEST_F(ChipDebug, SystemTestRunsTheRelayTestOfAnAdapterThatHasOne)
{
    /* adapter 11 (KA-MR-PL84) carries the V5V relay: System Test ends with its test */
    connect();
    dfInfo_ReCalibrate[info()] = 0;
    ASSERT_TRUE(dfAdapterHasRelayTest());
    gsRemoveDevice(sim, 0, 1);
    gsRemoveDevice(sim, 0, 2);
    systemTestSim = sim;
    dfSetEventCallback(systemTestEvent);
    EXPECT_EQ(dfDoCommand(DF_DO_SYSTEM_TEST, 0, 0, 0), 0) << testLastMessage();
    const std::vector<uint8_t> &tests = gsGetProgrammer(sim, 0).selfTests;
    ASSERT_FALSE(tests.empty());
    EXPECT_EQ(tests.back(), 143);
}
