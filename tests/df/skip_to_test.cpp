/*
** skip_to_test.cpp -- skip-to over a chip design's program links on
** FNX6A30 through the simulated gang: the verdicts with the link a socket
** failed on, a single link, and a cancel that fails every socket at the
** first link left out.  The links are crossings of routed nets made in
** test code; a device "has" a link when the shift data of the link's
** record is among its factory keys.
*/
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../sq/sqrouted30.h"
#include "df/dfcomm.h"
#include "df/dfdo.h"
#include "df/dfevents.h"
#include "df/dfgeom.h"
#include "df/dflinks.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "hooks/hooks.h"
#include "df/dfreset.h"
#include "df/dfsetup.h"
#include "df/dfskip.h"
#include "lf/lfrecords.h"
#include "sim/gangsim.h"

namespace {

/* Cancel asked from the n-th cancel query on (0: never). */
uint32_t skipCancelFrom = 0, skipCancelQueries = 0;

uint32_t skipEvent(uint32_t event, uint32_t)
{
    if (event == DF_EVENT_CANCEL) return skipCancelFrom && ++skipCancelQueries >= skipCancelFrom;
    if (event != DF_EVENT_STATUS) return 0;
    return 1;
}

class SkipTo : public SqRouted30 {
protected:
    void SetUp() override
    {
        SqRouted30::SetUp();
        sqInit();
        lfReset();
        dfReset();
        skipCancelFrom = skipCancelQueries = 0;
        dfSetEventCallback(skipEvent);
        utIniSetInt("Ports", "ShortTimeoutMs", 50);
        utIniSetFloat("Ports", "TimeoutScale", 0.2);
        utAbortFlag = 0;
        for (uint16_t h = 0; h < 3; h++) dbaDesignProgLink(dbDesign, cross(h, (uint16_t)(h + 1), 0));
        sqClassifyLinks();
    }
    void TearDown() override
    {
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
        dfClearCallbacks();
        dfFreeAllSessionRecords();
        lfFreeAll();
        SqRouted30::TearDown();
    }
    /* The gang of one programmer on the 4-socket adapter, devices in sockets 1 and 2. */
    void connect(void)
    {
        gsProgrammer p;
        p.hwId = 0x1234;
        p.adapterId = 11;
        p.sockets = 4;
        sim = gsStart({p});
        ASSERT_NE(sim, nullptr);
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        utIniSetString("Paths", "Hex Files", FENNIC_SOURCE_DATA);
        /* the design takes the part's package, as opening it on the device does */
        dbDesign_Pack[dbDesign] = dbMainBlock.PackFirst;
        ASSERT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0);
        gsInsertDevice(sim, 0, 1);
        gsInsertDevice(sim, 0, 2);
        fresh();
    }
    /* The programmers back in the walk, as a new operation's reset brings them, and the devices checked. */
    void fresh(void)
    {
        dfResetProgrammers();
        dfCheckInsertion();
        for (uint32_t d = 0; d < 2; d++) dfDut_Passed[dfGetDutByIndex(0, d)] = 1;
    }
    /* The shift data of a link's record. */
    static std::vector<uint8_t> key(uint32_t link)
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
    /* The socket (from 1) has the links programmed. */
    void program(uint8_t socket, const std::vector<uint32_t> &programmed)
    {
        gsProgrammer o = gsGetProgrammer(sim, 0);
        o.socketFactory.resize(o.sockets);
        for (uint32_t link : programmed) o.socketFactory[socket - 1].insert(key(link));
        gsSetOutcomes(sim, 0, o);
    }
    size_t countOf(const std::string &what)
    {
        size_t n = 0;
        for (const gsTraceEntry &e : gsTrace(sim)) n += e.fromHost && e.what == what;
        return n;
    }
    gsSim *sim = nullptr;
};

} // namespace

TEST_F(SkipTo, OpenPassesProgrammedLinksAndFailsAtTheFirstOpenOne)
{
    ASSERT_EQ(dfCountDesignLinks(), 3u);
    connect();
    program(1, {links[0], links[1], links[2]});
    program(2, {links[0], links[1]});
    uint32_t a = dfGetDutByIndex(0, 0), b = dfGetDutByIndex(0, 1);
    gsClearTrace(sim);
    EXPECT_TRUE(dfSkipToOpen(DF_NONE, false));
    EXPECT_EQ(dfDut_Reason[a], DF_REASON_SKIP_PASSED);
    EXPECT_EQ(dfDut_Passed[a], 1);
    EXPECT_EQ(dfDut_Reason[b], DF_REASON_SKIP_FAILED);
    EXPECT_EQ(dfDut_FailedDbLink[b], links[2]);
    EXPECT_EQ(dfDut_FailedLfObjData[b], DF_NONE);
    EXPECT_EQ(countOf("skip-results"), 3u);
    EXPECT_EQ(countOf("retire"), 0u) << "the only programmer quits after the last link: no one is put to sleep";
    EXPECT_EQ(gsGetProgrammer(sim, 0).quits, 1u);
}

TEST_F(SkipTo, ProgramFromALinkOrOfOneLink)
{
    connect();
    program(1, {links[0]});
    uint32_t a = dfGetDutByIndex(0, 0), b = dfGetDutByIndex(0, 1);
    gsClearTrace(sim);
    EXPECT_TRUE(dfSkipToProgram(links[1], false));
    EXPECT_EQ(countOf("skip-results"), 2u) << "from the second link to the end";
    EXPECT_EQ(dfDut_Reason[a], DF_REASON_SKIP_PASSED);
    EXPECT_EQ(dfDut_Reason[b], DF_REASON_SKIP_PASSED);
    fresh();
    gsClearTrace(sim);
    EXPECT_TRUE(dfSkipToProgram(links[0], true));
    EXPECT_EQ(countOf("skip-results"), 1u);
    EXPECT_EQ(dfDut_Reason[a], DF_REASON_SKIP_FAILED) << "socket 1 has the link programmed";
    EXPECT_EQ(dfDut_FailedDbLink[a], links[0]);
    EXPECT_FALSE(dfSkipToProgram(DF_NONE, true)) << "a single walk needs a link";
}

TEST_F(SkipTo, CancelFailsEverySocketAtTheFirstLinkLeftOut)
{
    connect();
    program(1, {links[0], links[1], links[2]});
    program(2, {links[0], links[1], links[2]});
    skipCancelFrom = 1;
    gsClearTrace(sim);
    EXPECT_TRUE(dfSkipToOpen(DF_NONE, false));
    EXPECT_EQ(countOf("skip-results"), 1u);
    for (uint32_t d = 0; d < 2; d++) {
        uint32_t dut = dfGetDutByIndex(0, d);
        EXPECT_EQ(dfDut_Passed[dut], 0);
        EXPECT_EQ(dfDut_Reason[dut], DF_REASON_SKIP_FAILED);
        EXPECT_EQ(dfDut_FailedDbLink[dut], links[1]);
    }
}
