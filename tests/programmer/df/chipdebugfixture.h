/*
** chipdebugfixture.h -- FNX6A30 with three crossing links in the design's
** program-link list and the simulated gang found through the dispatcher,
** for the Debug operations on a chip design: the event callback answers
** every step and asks Stop from the n-th cancel query on; a device "has" a
** link when the shift data of the link's record is among its factory keys.
*/
#ifndef TESTS_DF_CHIPDEBUGFIXTURE_H
#define TESTS_DF_CHIPDEBUGFIXTURE_H

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "df/dfcodes.h"
#include "fnx6a30fixture.h"
#include "gangfixture.h"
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
#include "linkkeys.h"
#include "sim/gangsim.h"


/* Cancel asked from the n-th cancel query on (0: never). */
inline uint32_t skipCancelFrom = 0, skipCancelQueries = 0;

inline uint32_t skipEvent(uint32_t event, uint32_t)
{
    if (event == DF_EVENT_CANCEL) return skipCancelFrom && ++skipCancelQueries >= skipCancelFrom;
    if (event != DF_EVENT_STATUS) return 0;
    return 1;
}

class ChipDebugGang : public Fnx6a30Design {
protected:
    void SetUp() override
    {
        Fnx6a30Design::SetUp();
        skipCancelFrom = skipCancelQueries = 0;
        gangFreshSearch();
        dfSetEventCallback(skipEvent);
        utIniSetInt("Ports", "ShortTimeoutMs", 200);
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
        Fnx6a30Design::TearDown();
    }
    /* The gang of one programmer on the adapter (the 4-socket one), devices in sockets 1 and 2 (or the one). */
    void connect(uint8_t adapter = 11, uint8_t sockets = 4)
    {
        gsProgrammer p;
        p.hwId = 0x1234;
        p.adapterId = adapter;
        p.sockets = sockets;
        connectGang({p}, 2);
    }
    /* The gang found through the dispatcher, a device in the first sockets of each programmer (up to devices). */
    void connectGang(const std::vector<gsProgrammer> &programmers, uint8_t devices)
    {
        sim = gsStart(programmers);
        ASSERT_NE(sim, nullptr);
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        utIniSetString("Paths", "Hex Files", FENNIC_SOURCE_DATA);
        /* the design takes the part's package, as opening it on the device does */
        dbDesign_Pack[dbDesign] = dbMainBlock.PackFirst;
        ASSERT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0);
        for (uint32_t p = 0; p < programmers.size(); p++)
            for (uint8_t k = 1; k <= programmers[p].sockets && k <= devices; k++) gsInsertDevice(sim, p, k);
        fresh(devices);
    }
    /* Closes the port and stops the gang, for a test that connects again. */
    void disconnect(void)
    {
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
    /* The programmers back in the walk, as a new operation's reset brings them, and the devices checked. */
    void fresh(uint8_t devices = 2)
    {
        dfResetProgrammers();
        dfCheckInsertion();
        uint32_t info = dfCurrentInfo();
        for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p]) {
            uint32_t k = 0;
            for (uint32_t d = dfProg_fDut[p]; d != DF_NONE && k < devices; d = dfDut_nProgDut[d], k++) dfDut_Passed[d] = 1;
        }
    }
    /* An adapter of one socket that takes the design's part; 0xFF none. */
    static uint8_t oneSocketAdapter(void)
    {
        dbDesign_Pack[dbDesign] = dbMainBlock.PackFirst;
        bool multi = false;
        for (uint8_t id = 0; id < 45; id++)
            if (dfGetNumDutsPerAdapter(id) == 1 &&
                dfAdapterFits(id, 0, dfPackType(), dfFamilyBaseType(), dfPartBaseType(), &multi))
                return id;
        return 0xFF;
    }
    /* The shift data of a link's record. */
    static std::vector<uint8_t> key(uint32_t link) { return simLinkKey(link); }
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


#endif /* TESTS_DF_CHIPDEBUGFIXTURE_H */
