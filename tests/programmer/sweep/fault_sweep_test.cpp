/*
** fault_sweep_test.cpp -- the single-fault sweep (faultsweep.h) of the
** operations on the fixture LOF: connect, Program Device, Test Only, Read
** Silicon Signature, System Test, plain and JTAG Icc, blank check by
** columns, a single link, Log Vpp, the hardware-id write and the firmware
** update.
*/
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfdebugops.h"
#include "df/dfdo.h"
#include "df/dfeeprom.h"
#include "df/dfflow.h"
#include "df/dfgeom.h"
#include "df/dficc.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfsetup.h"
#include "faultsweep.h"
#include "flowgangfixture.h"
#include "lf/lfblank.h"

class FaultSweep : public FaultSweepOf<FaultSweep, OperationFlows> {
public:
    void SetUp() override
    {
        FaultSweepOf::SetUp();
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableIccCheck", "TRUE");
        utIniSetString("Paths", "Main Hex File", "EEMC60.HEX");
    }

    /* The LOF read and the gang started behind COM1, not connected; the sockets empty, as the connect asks. */
    void startOnly(const std::vector<gsProgrammer> &programmers)
    {
        std::string path = testFolder() + "/fixture.lof";
        testWriteFile(path, testLofFile(testLofBody(testFixtureLof())));
        ASSERT_TRUE(lfLoadLof(path.c_str()));
        dfInfo_LofFile[dfCurrentInfo()] = 1;
        sim = gsStart(programmers);
        ASSERT_NE(sim, nullptr);
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        utIniSetString("Paths", "Hex Files", FENNIC_SOURCE_DATA);
        gangFreshSearch();
        flowOperator = FlowOperator{};
        dfSetEventCallback(flowEvent);
    }
    /* The gang connected, blank devices, programmed first when asked. */
    void connected(const SweepGang &g, bool programmedFirst, const TestLof &lof = testFixtureLof())
    {
        /* a fresh operator for the connect too: the last run's may have stopped answering yes */
        gangFreshSearch();
        flowOperator = FlowOperator{};
        open(g.gang, lof);
        /* a connect that failed leaves no gang to program */
        if (HasFatalFailure()) return;
        if (programmedFirst) {
            ASSERT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
        }
        flowOperator = FlowOperator{};
    }
    using OperationFlows::disconnect;
    static std::vector<SweepGang> sweepGangs(void)
    {
        return {
            {"one", {gangProgrammer(0x1234)}},
            {"two", {gangProgrammer(0x1234), gangProgrammer(0x1235)}},
            {"four-socket", {gangProgrammer(0x1234, 11, 4)}},
        };
    }

    static std::vector<double> signatureShown(uint32_t d)
    {
        return {(double)dfDut_SilSigCheckSum[d],   (double)dfDut_SilSigStatusCode[d], (double)dfDut_SilSigSoftwareRev[d],
                (double)dfDut_SilSigDay[d],        (double)dfDut_SilSigMonth[d],      (double)dfDut_SilSigYear[d],
                (double)dfDut_SilSigLofCheckSum[d]};
    }
    static std::vector<double> iccShown(uint32_t d) { return {dfDut_IccHigh[d], dfDut_IccLow[d]}; }
    static void identities(FaultSweep &, SweepOutcome &out) { sweepIdentities(out); }

    /* The last programmer's outcomes changed. */
    static void withLast(FaultSweep &f, const SweepGang &g, const std::function<void(gsProgrammer &)> &change)
    {
        gsProgrammer o = gsGetProgrammer(f.sim, f.lastProgrammer(g));
        change(o);
        gsSetOutcomes(f.sim, f.lastProgrammer(g), o);
    }
    /* The last device of the gang without one item it holds: the one that fits. */
    static void dropFromLast(FaultSweep &f, const SweepGang &g,
                             const std::function<bool(const std::vector<uint8_t> &)> &fits);
    /* The Icc starts one fact off. */
    static std::vector<Variant> iccVariants(void);

    /* The operations, in their sweep order. */
    static std::vector<Op> operations(void);
};

/* A reading of the last socket of the gang: 50 mA in the high pass (or the low one). */
static void drawsTooMuch(FaultSweep &f, gsSim *sim, uint32_t prog, uint8_t socket, bool high = true)
{
    (void)f;
    gsProgrammer o = gsGetProgrammer(sim, prog);
    gsIccReading r;
    r.socket = socket;
    r.high = high;
    r.idd[0] = r.idd[1] = r.idd[2] = r.idd[3] = 5489; /* 50 mA */
    o.iccReadings.push_back(r);
    gsSetOutcomes(sim, prog, o);
}

void FaultSweep::dropFromLast(FaultSweep &f, const SweepGang &g,
                              const std::function<bool(const std::vector<uint8_t> &)> &fits)
{
    gsProgrammer o = gsGetProgrammer(f.sim, f.lastProgrammer(g));
    uint8_t k = f.lastSocket(g);
    std::set<std::vector<uint8_t>> held = k <= o.antifuses.size() ? o.antifuses[k - 1] : std::set<std::vector<uint8_t>>{};
    for (auto it = held.begin(); it != held.end(); ++it)
        if (fits(*it)) {
            held.erase(*it);
            break;
        }
    gsSetStore(f.sim, f.lastProgrammer(g), k, held);
}

/* Whether an item is a signature position's: its position in byte 0, nothing else. */
static bool signatureItem(const std::vector<uint8_t> &raw)
{
    return !raw.empty() && raw[0] != 0 && std::count(raw.begin() + 1, raw.end(), 0) == (long)raw.size() - 1;
}

/* The last device draws too much in the low pass only. */
std::vector<FaultSweep::Variant> FaultSweep::iccVariants(void)
{
    return {{.name = "low-pass-draws",
             .change =
                 [](FaultSweep &f, const SweepGang &g) {
                     withLast(f, g, [](gsProgrammer &o) { o.iccReadings.clear(); });
                     drawsTooMuch(f, f.sim, f.lastProgrammer(g), f.lastSocket(g), false);
                 }}};
}

std::vector<FaultSweep::Op> FaultSweep::operations(void)
{
    std::vector<Op> ops;
    ops.push_back({.name = "connect", .sockets = false, .opens = true,
                   .start = [](FaultSweep &f, const SweepGang &g) { f.startOnly(g.gang); },
                   .run = [](FaultSweep &) { return dfDoCommand(DF_DO_FIND, 0, 0, 0); },
                   .gang = identities});
    ops.push_back({.name = "program-device", .sampleShares = 2, .programs = true,
                   .start = [](FaultSweep &f, const SweepGang &g) { f.connected(g, false); },
                   .run = [](FaultSweep &) { return dfDoCommand(DF_DO_PROGRAM, 0, 0, 0); },
                   /* the last device refuses one link, holds one link the design leaves open (it is not
                      blank), or fails the check of the part's first shift register */
                   .variants = {{.name = "link-refused",
                                 .change =
                                     [](FaultSweep &f, const SweepGang &g) {
                                         withLast(f, g, [&](gsProgrammer &o) {
                                             o.itemFailures.push_back({1, f.lastSocket(g), 3});
                                         });
                                     }},
                                {.name = "link-extra",
                                 .ci = false,
                                 .change =
                                     [](FaultSweep &f, const SweepGang &g) {
                                         std::vector<uint8_t> open(FLOW_FIXTURE_SHIFT_BYTES, 0);
                                         open[FLOW_FIXTURE_SHIFT_BYTES - 1] = 0x01;
                                         gsSetStore(f.sim, f.lastProgrammer(g), f.lastSocket(g), {open});
                                     }},
                                {.name = "shift-register",
                                 .ci = false,
                                 .change =
                                     [](FaultSweep &f, const SweepGang &g) {
                                         dfShiftRegEntry table[DF_SHIFT_REG_MAX + 1];
                                         ASSERT_GT(dfShiftRegTable(table), 0u);
                                         withLast(f, g, [&](gsProgrammer &o) {
                                             o.checkFailures.push_back({0xB8, table[0].number, f.lastSocket(g)});
                                         });
                                     }}}});
    ops.push_back({.name = "test-only", .bad = LAST_SOCKET,
                   .start =
                       [](FaultSweep &f, const SweepGang &g) {
                           f.connected(g, true);
                           /* the last device was never programmed: Test Only must fail it */
                           gsSetStore(f.sim, f.lastProgrammer(g), f.lastSocket(g), {});
                       },
                   .run = [](FaultSweep &) { return dfDoCommand(DF_DO_TEST_ONLY, 0, 0, 0); },
                   .shown = signatureShown,
                   /* the last device programmed but for one signature bit (Test Only verifies no link) */
                   .variants = {{.name = "sig-bit",
                                 .change =
                                     [](FaultSweep &f, const SweepGang &g) {
                                         gsSetStore(f.sim, f.lastProgrammer(g), f.lastSocket(g),
                                                    gsGetProgrammer(f.sim, 0).antifuses[0]);
                                         dropFromLast(f, g, signatureItem);
                                     }}}});
    ops.push_back({.name = "read-signature",
                   .start = [](FaultSweep &f, const SweepGang &g) { f.connected(g, true); },
                   .run = [](FaultSweep &) { return dfDoCommand(DF_DO_READ_SILSIG, 0, 0, 0); },
                   .shown = signatureShown});
    ops.push_back({.name = "system-test", .bad = LAST_PROGRAMMER,
                   .start =
                       [](FaultSweep &f, const SweepGang &g) {
                           f.connected(g, false);
                           gsProgrammer o = gsGetProgrammer(f.sim, f.lastProgrammer(g));
                           o.failTests = {130};
                           gsSetOutcomes(f.sim, f.lastProgrammer(g), o);
                       },
                   .run = [](FaultSweep &) { return dfDoCommand(DF_DO_SYSTEM_TEST, 0, 0, 0); },
                   /* every self-test passes, and one socket fails continuity, or its calibration (due) */
                   .variants = {{.name = "continuity",
                                 .change =
                                     [](FaultSweep &f, const SweepGang &g) {
                                         withLast(f, g, [&](gsProgrammer &o) {
                                             o.failTests.clear();
                                             o.noContinuity = 1u << (f.lastSocket(g) - 1);
                                         });
                                     }},
                                {.name = "calibration",
                                 .ci = true,
                                 .change =
                                     [](FaultSweep &f, const SweepGang &g) {
                                         withLast(f, g, [&](gsProgrammer &o) {
                                             o.failTests.clear();
                                             o.calibrationFails = 1u << (f.lastSocket(g) - 1);
                                         });
                                         dfInfo_ReCalibrate[dfCurrentInfo()] = 1;
                                     }}}});
    ops.push_back({.name = "icc", .bad = LAST_SOCKET,
                   .start =
                       [](FaultSweep &f, const SweepGang &g) {
                           f.connected(g, true);
                           drawsTooMuch(f, f.sim, f.lastProgrammer(g), f.lastSocket(g));
                       },
                   .run = [](FaultSweep &) { return dfDoCommand(DF_DO_ICC, 0, 0, 0); },
                   .shown = iccShown,
                   .variants = iccVariants()});
    ops.push_back({.name = "jtag-icc", .bad = LAST_SOCKET,
                   .start =
                       [](FaultSweep &f, const SweepGang &g) {
                           f.connected(g, true);
                           drawsTooMuch(f, f.sim, f.lastProgrammer(g), f.lastSocket(g));
                       },
                   .run = [](FaultSweep &) { return dfDoCommand(DF_DO_JTAG_ICC, 0, 0, 0); },
                   .shown = iccShown,
                   .variants = iccVariants()});
    ops.push_back({.name = "blank-check-columns", .stoppable = false, .bad = LAST_SOCKET,
                   .start =
                       [](FaultSweep &f, const SweepGang &g) {
                           f.connected(g, false, testBlankColumnsLof(3));
                           /* the last device holds the first column's item: it is not blank */
                           std::vector<uint8_t> item(FLOW_FIXTURE_SHIFT_BYTES, 0);
                           item[0] = 0x01;
                           gsSetStore(f.sim, f.lastProgrammer(g), f.lastSocket(g), {item});
                       },
                   .run = [](FaultSweep &) { return (uint16_t)(lfBlankCheck() ? 0 : 7); },
                   /* the last device holds the last column's item in place of the first's */
                   .variants = {{.name = "last-column",
                                 .change =
                                     [](FaultSweep &f, const SweepGang &g) {
                                         std::vector<uint8_t> item(FLOW_FIXTURE_SHIFT_BYTES, 0);
                                         item[2] = 0x01;
                                         gsSetStore(f.sim, f.lastProgrammer(g), f.lastSocket(g), {item});
                                     }}}});
    ops.push_back({.name = "log-vpp", .oneOnly = true,
                   .start = [](FaultSweep &f, const SweepGang &g) { f.connected(g, false); },
                   .run = [](FaultSweep &) { return dfDoCommand(DF_DO_LOG_VPP, 0, 1, 0); }});
    ops.push_back({.name = "hardware-id-write", .oneOnly = true, .sockets = false,
                   .start =
                       [](FaultSweep &f, const SweepGang &g) {
                           SweepGang fresh = g;
                           fresh.gang[0].hwId = 0x0042;
                           f.connected(fresh, false);
                       },
                   .run = [](FaultSweep &) { return (uint16_t)(dfAssignHwId(0x1234) ? 0 : 7); },
                   .gang =
                       [](FaultSweep &f, SweepOutcome &out) {
                           out.written = out.result == 0;
                           out.writeHeld = gsGetProgrammer(f.sim, 0).hwId == 0x1234;
                       }});
    /* its clean run alone writes the whole main firmware, and so do most faulted runs: one programmer in the
       sample, whose runs three tests share */
    ops.push_back({.name = "firmware-update", .sampleGang = 0, .sampleShares = 3, .sockets = false, .opens = true,
                   .start =
                       [](FaultSweep &f, const SweepGang &g) {
                           std::vector<gsProgrammer> old = g.gang;
                           for (gsProgrammer &p : old) p.mainRev = 0x264; /* older than the file's */
                           f.startOnly(old);
                       },
                   .run = [](FaultSweep &) { return dfDoCommand(DF_DO_FIND, 0, 0, 0); },
                   .gang =
                       [](FaultSweep &f, SweepOutcome &out) {
                           out.written = out.result == 0;
                           uint32_t info = dfCurrentInfo();
                           for (uint32_t i = 0; i < dfInfo_NumProgsConnected[info]; i++)
                               out.writeHeld = out.writeHeld && gsGetProgrammer(f.sim, i).mainRev == 0x265;
                           identities(f, out);
                       }});
    /* the current link programmed alone: the device holds that link and nothing else of the design */
    ops.push_back({.name = "single-link", .programs = true,
                   .start =
                       [](FaultSweep &f, const SweepGang &g) {
                           f.connected(g, false);
                           ASSERT_EQ(dfSetLinkFromName(FLOW_LINK2, false), 0);
                       },
                   .run = [](FaultSweep &) { return dfDoCommand(DF_DO_FROM_LINK, 0, 1, 0); }});
    return ops;
}

/* the longest samples' shares first: ctest starts tests in this order when it knows no earlier run's times */
SWEEP_OPERATION_SHARE(FaultSweep, FirmwareUpdate, 10, 0)
SWEEP_OPERATION_SHARE(FaultSweep, FirmwareUpdateSecondShare, 10, 1)
SWEEP_OPERATION_SHARE(FaultSweep, FirmwareUpdateThirdShare, 10, 2)
SWEEP_OPERATION_SHARE(FaultSweep, ProgramDevice, 1, 0)
SWEEP_OPERATION_SHARE(FaultSweep, ProgramDeviceSecondShare, 1, 1)
SWEEP_OPERATION(FaultSweep, Connect, 0)
SWEEP_OPERATION(FaultSweep, TestOnly, 2)
SWEEP_OPERATION(FaultSweep, ReadSiliconSignature, 3)
SWEEP_OPERATION(FaultSweep, SystemTest, 4)
SWEEP_OPERATION(FaultSweep, PlainIcc, 5)
SWEEP_OPERATION(FaultSweep, JtagIcc, 6)
SWEEP_OPERATION(FaultSweep, BlankCheckByColumns, 7)
SWEEP_OPERATION(FaultSweep, LogVpp, 8)
SWEEP_OPERATION(FaultSweep, HardwareIdWrite, 9)
SWEEP_OPERATION(FaultSweep, SingleLink, 11)

/*
** The next operation after Stop runs from the start the run had: on the
** start whose last socket fails its calibration (due), the fresh parts
** fail it again as in the clean run.
*/
TEST_F(FaultSweep, TheNextOperationAfterStopRunsFromTheRunsStart)
{
    std::vector<Op> ops = operations();
    const Op &systemTest = ops[4];
    const Variant &calibration = systemTest.variants[1];
    ASSERT_STREQ(calibration.name, "calibration");
    SweepGang two = sweepGangs()[1];
    SweepOutcome clean = runOnce(systemTest, &calibration, two, nullptr);
    EXPECT_EQ(clean.passed, (std::vector<bool>{true, false}));
    SweepCase stop{"system-test:calibration/two stop-at-query 0", {}};
    stop.stopQuery = 0;
    SweepOutcome run = runOnce(systemTest, &calibration, two, &stop);
    ASSERT_TRUE(run.nextRan);
    EXPECT_EQ(run.nextResult, clean.result);
    EXPECT_EQ(run.nextPassed, clean.passed);
}
