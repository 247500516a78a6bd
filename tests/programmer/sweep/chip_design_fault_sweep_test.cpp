/*
** chip_design_fault_sweep_test.cpp -- the single-fault sweep (faultsweep.h)
** of the operations that work on a chip design: the FNX6A30 design of three
** crossing links (chipdebugfixture.h) with a single link programmed alone,
** the skip walk to open over the design's links, the cross-current check
** of other links inside a read-back run, and the pulse mode on the current
** link.  A device "holds" a link when the link's shift data is among its
** items (programmed before the run or blown by it).
*/
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "chipdebugfixture.h"
#include "db/dblink.h"
#include "df/dfcomm.h"
#include "df/dfdebugops.h"
#include "df/dfdo.h"
#include "df/dflinknames.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfverify.h"
#include "faultsweep.h"
#include "flowgangfixture.h"

class ChipFaultSweep : public FaultSweepOf<ChipFaultSweep, ChipDebugGang> {
public:
    void SetUp() override
    {
        FaultSweepOf::SetUp();
        if (HasFatalFailure()) return;
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", "TRUE");
        adapter = oneSocketAdapter();
        ASSERT_NE(adapter, 0xFF) << "an adapter of one socket for the part";
    }
    void TearDown() override
    {
        for (const char *key : {"DisableValidation", "Enable dfPulse", "DisableIccCheck"})
            utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], key, "FALSE");
        checkLinks({});
        ChipDebugGang::TearDown();
    }
    std::vector<SweepGang> sweepGangs(void) const
    {
        return {
            {"one", {gangProgrammer(0x1234, adapter, 1)}},
            {"two", {gangProgrammer(0x1234, adapter, 1), gangProgrammer(0x1235, adapter, 1)}},
            {"four-socket", {gangProgrammer(0x1234, 11, 4)}},
        };
    }
    /* The gang connected, a device in every socket that passed its insertion; no recalibration due. */
    void connected(const SweepGang &g)
    {
        /* a fresh operator for the connect too: the last run's may have stopped answering yes */
        gangFreshSearch();
        flowOperator = FlowOperator{};
        dfSetEventCallback(flowEvent);
        connectGang(g.gang, 4);
        if (HasFatalFailure()) return;
        dfInfo_ReCalibrate[dfCurrentInfo()] = 0;
        flowOperator = FlowOperator{};
    }
    /* Every device holds the links before the run; the last socket of the gang only lastHolds. */
    void holding(const SweepGang &g, const std::vector<uint32_t> &all, const std::vector<uint32_t> &lastHolds)
    {
        for (uint32_t p = 0; p < g.gang.size(); p++) {
            gsProgrammer o = gsGetProgrammer(sim, p);
            o.socketFactory.assign(o.sockets, {});
            for (uint8_t k = 1; k <= o.sockets; k++) {
                bool last = p == lastProgrammer(g) && k == lastSocket(g);
                for (uint32_t link : last ? lastHolds : all) o.socketFactory[k - 1].insert(key(link));
            }
            gsSetOutcomes(sim, p, o);
        }
    }
    /* The current link set from its name, as the operator types it. */
    void current(uint32_t link)
    {
        std::string name = dbgLinkName(link);
        ASSERT_EQ(dfSetLinkFromName(name.c_str(), false), 0) << name;
    }
    /* The programmer keys that name the links of the cross-current check. */
    static void checkLinks(const std::vector<std::string> &names)
    {
        for (size_t n = 0; n <= names.size(); n++)
            utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], ("ProgramVerifyLink" + std::to_string(n)).c_str(),
                           n < names.size() ? names[n].c_str() : "NULL");
    }
    /* Two sites the design leaves open that the check finds by name (it makes their links up): names and the
       devices' keys. */
    void openSites(void)
    {
        if (!siteNames.empty()) return;
        std::vector<std::string> names;
        std::vector<std::vector<uint8_t>> keys;
        bool existed = false;
        for (uint32_t l = dfNextLink(DF_NONE, &existed); l != DF_NONE; l = dfNextLink(l, &existed))
            if (!existed && names.size() < 16) {
                names.push_back(dbgLinkName(l));
                keys.push_back(simLinkKey(l));
            }
        for (size_t n = 0; n < names.size() && siteNames.size() < 2; n++) {
            uint32_t made = dfLinkByName(names[n].c_str(), DF_NONE, &existed);
            if (made == DF_NONE) continue;
            if (!existed) dfLinkByName("none", made, &existed);
            siteNames.push_back(names[n]);
            siteKeys.push_back(keys[n]);
        }
        ASSERT_EQ(siteNames.size(), 2u);
    }
    /* The check of links[0] inside a read-back run it opens, and the run's closing acknowledge. */
    uint16_t otherLinksRun(void)
    {
        uint16_t s;
        uint8_t w;
        dfProgramGeometry(&s, &w);
        if (!dfTalkFirst() || !dfSendVerifyHeader(s, w, DF_VERIFY_RUN)) return 7;
        dfVerifyOtherLinks(links[0]);
        /* the sockets' verdicts are the check's result: the run only has to close */
        return dfRecvByte() == DF_ACK ? 0 : 7;
    }

    /* The operations, in their sweep order. */
    static std::vector<Op> operations(void);

    uint8_t adapter = 0xFF;
    std::vector<std::string> siteNames;
    std::vector<std::vector<uint8_t>> siteKeys;
};

std::vector<ChipFaultSweep::Op> ChipFaultSweep::operations(void)
{
    std::vector<Op> ops;
    /* the current link alone: its socket holds it and no other link of the design; the last device refuses it */
    ops.push_back({.name = "chip-single-link", .sampleGang = 2, .programs = true, .bad = LAST_SOCKET,
                   .start =
                       [](ChipFaultSweep &f, const SweepGang &g) {
                           f.connected(g);
                           f.current(f.links[1]);
                           gsProgrammer o = gsGetProgrammer(f.sim, f.lastProgrammer(g));
                           o.itemFailures.push_back({0, f.lastSocket(g), 3});
                           gsSetOutcomes(f.sim, f.lastProgrammer(g), o);
                       },
                   .run = [](ChipFaultSweep &) { return dfDoCommand(DF_DO_FROM_LINK, 0, 1, 0); }});
    /* every design link from the first: a run of three items, so that a Stop inside it shows whether the run
       closes at its next results read; the last device refuses the third */
    ops.push_back({.name = "chip-from-link", .programs = true, .bad = LAST_SOCKET,
                   .start =
                       [](ChipFaultSweep &f, const SweepGang &g) {
                           f.connected(g);
                           f.current(f.links[0]);
                           /* the link run is then the step that asks most */
                           utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableIccCheck", "TRUE");
                           gsProgrammer o = gsGetProgrammer(f.sim, f.lastProgrammer(g));
                           o.itemFailures.push_back({2, f.lastSocket(g), 3});
                           gsSetOutcomes(f.sim, f.lastProgrammer(g), o);
                       },
                   .run = [](ChipFaultSweep &) { return dfDoCommand(DF_DO_FROM_LINK, 0, 0, 0); }});
    /* the walk over every design link: the last device has the third link open, so it fails at it */
    ops.push_back({.name = "chip-skip-to-open", .bad = LAST_SOCKET,
                   .start =
                       [](ChipFaultSweep &f, const SweepGang &g) {
                           f.connected(g);
                           f.holding(g, f.links, {f.links[0], f.links[1]});
                       },
                   .run = [](ChipFaultSweep &) { return dfDoCommand(DF_DO_SKIP_OPEN, 0, 0, 0); }});
    /* two open sites checked while links[0] is programmed: the last device conducts on the second */
    ops.push_back({.name = "chip-other-links", .stoppable = false, .bad = LAST_SOCKET,
                   .start =
                       [](ChipFaultSweep &f, const SweepGang &g) {
                           f.connected(g);
                           if (f.HasFatalFailure()) return;
                           f.openSites();
                           checkLinks(f.siteNames);
                           uint32_t index = 0;
                           for (uint32_t p = 0; p < g.gang.size(); p++)
                               for (uint8_t k = 1; k <= g.gang[p].sockets; k++, index++) {
                                   std::set<std::vector<uint8_t>> keys = {key(f.links[0])};
                                   if (p == f.lastProgrammer(g) && k == f.lastSocket(g)) keys.insert(f.siteKeys[1]);
                                   gsSetStore(f.sim, p, k, keys);
                               }
                       },
                   .run = [](ChipFaultSweep &f) { return f.otherLinksRun(); }});
    /* the current link's pulses: each passed socket's device holds the link blown */
    ops.push_back({.name = "chip-pulse-mode", .programs = true,
                   .start =
                       [](ChipFaultSweep &f, const SweepGang &g) {
                           f.connected(g);
                           f.current(f.links[1]);
                           utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "Enable dfPulse", "TRUE");
                       },
                   .run = [](ChipFaultSweep &) { return dfDoCommand(DF_DO_PULSES, 0, 0, 0); }});
    return ops;
}

SWEEP_OPERATION(ChipFaultSweep, SingleLink, 0)
SWEEP_OPERATION(ChipFaultSweep, FromLink, 1)
SWEEP_OPERATION(ChipFaultSweep, SkipToOpen, 2)
SWEEP_OPERATION(ChipFaultSweep, OtherLinks, 3)
SWEEP_OPERATION(ChipFaultSweep, PulseMode, 4)
