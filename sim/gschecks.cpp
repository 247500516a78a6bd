/*
** gschecks.cpp -- the socket checks of the simulated gang (gschecks.h).
*/
#include "gschecks.h"

#include "gsinternal.h"

#define GS_ACK 0xAA
#define GS_SYNC 0x15
#define GS_SYNC_END 0xCA
#define GS_RESULTS 0xC9
#define GS_IDD_REPORT 0x16
#define GS_CURRENT_LOG 0x0D
#define GS_SIZE_LAST 0xB4
#define GS_DOWNLOAD_DONE 0x0F
#define GS_SIZE_EXCHANGE 0x00 /* the fault key of the register check's size words */
#define GS_LINE_OK 24         /* a Vpp line conducts */
#define GS_LINE_OPEN 22       /* it does not */

/* What a step completes. */
enum gsCheckAction {
    gsActNone = 0,
    gsActHeader,   /* the check's header is in */
    gsActSizes,    /* the register check's size words are in: the pattern follows */
    gsActStatus    /* the check is over: its status words are set */
};

static const struct {
    uint8_t command;
    uint8_t args; /* header bytes after the command, each answered 0xAA */
    const char *name;
} gsChecks[] = {
    {0xB8, 4, "shift-check"}, {0xD6, 4, "control-check"}, {0xBA, 3, "init-device"},
    {0xEA, 5, "continuity-vpp"}, {0xBC, 0, "misc-test"},
};

static int gsCheckRow(uint8_t b)
{
    for (size_t i = 0; i < sizeof gsChecks / sizeof gsChecks[0]; i++)
        if (gsChecks[i].command == b) return (int)i;
    return -1;
}

static bool gsFails(const gsProgrammer &p, uint8_t command, uint8_t arg, uint8_t socket)
{
    for (const gsCheckFailure &f : p.checkFailures) {
        if (f.command != command || f.socket != socket) continue;
        if (command == 0xEA ? (f.arg & arg) != 0 : f.arg == arg) return true;
    }
    return false;
}

/* Whether the pattern received is register R's walking pattern, S bytes a word. */
static bool gsPatternGood(const gsCheckState &c)
{
    if (c.sliceBytes < 1 || c.sliceBytes > 3 || c.data.size() != (size_t)c.length * c.sliceBytes) return false;
    uint32_t bit = c.reg < 32 ? 1u << c.reg : 0;
    for (uint32_t i = 0; i < c.length; i++) {
        uint32_t word = 0;
        for (uint8_t k = 0; k < c.sliceBytes; k++) word |= (uint32_t)c.data[i * c.sliceBytes + k] << (8 * k);
        if (word != (i % 2 == 0 ? bit : 0)) return false;
    }
    return true;
}

/* The status words the check leaves on every awake programmer's sockets. */
static void gsCheckStatus(gsSim *s)
{
    gsCheckState &c = s->check;
    gsSetAwakeStatus(s, [&c](const gsProgrammer &p, uint8_t i, uint16_t &one, uint16_t &two) {
        bool device = p.devices & (1u << i);
        if (c.command == 0xB8 || c.command == 0xD6) {
            bool passed = device && c.patternGood && !gsFails(p, c.command, c.reg, (uint8_t)(i + 1));
            one = passed ? 1 : 0;
            two = p.iccReading;
        } else if (c.command == 0xEA) {
            bool ok = device && !gsFails(p, 0xEA, c.args[3], (uint8_t)(i + 1));
            one = ok ? GS_LINE_OK : GS_LINE_OPEN;
            two = ok ? 0 : c.args[3];
        }
    });
}

/* The header is in: what it announces is kept on every programmer that heard it. */
static void gsHeaderDone(gsSim *s)
{
    gsCheckState &c = s->check;
    switch (c.command) {
    case 0xB8:
    case 0xD6:
        c.length = (uint16_t)(c.args[0] << 8 | c.args[1]);
        c.reg = c.args[2];
        c.sliceBytes = c.args[3];
        c.phase = gsCheckSync;
        break;
    case 0xBA:
        for (gsProgrammer &p : s->gang)
            if (!p.asleep) p.initSizes.assign(c.args, c.args + 3);
        break;
    case 0xEA:
        for (gsProgrammer &p : s->gang)
            if (!p.asleep) p.vppLines.push_back(c.args[3]);
        c.phase = gsCheckVppOpen;
        break;
    default: break;
    }
}

/* The pattern is in: it is checked and the download acknowledged. */
static void gsPatternIn(gsSim *s)
{
    gsCheckState &c = s->check;
    bool pairsAgree = c.sizes[0] == c.sizes[2] && c.sizes[1] == c.sizes[3];
    c.patternGood = pairsAgree && gsPatternGood(c);
    s->command = GS_SIZE_EXCHANGE;
    gsReply(s, s->selected, 4, GS_DOWNLOAD_DONE);
    c.phase = gsCheckReportOpen;
}

static void gsTakeStep(gsSim *s, uint8_t b, int who)
{
    gsCheckState &c = s->check;
    gsCheckStep step = c.script.front();
    c.script.pop_front();
    uint32_t pos = c.pos++;
    if (c.phase == gsCheckIdle && c.nargs < sizeof c.args) c.args[c.nargs++] = b;
    if (c.phase == gsCheckSyncEnd && c.nsizes < sizeof c.sizes) c.sizes[c.nsizes++] = b;
    for (uint8_t r : step.replies) gsReply(s, who, pos, r);
    switch (step.action) {
    case gsActHeader: gsHeaderDone(s); break;
    case gsActSizes:
        c.data.clear();
        c.dataBytes = (uint32_t)c.sizes[0] << 8 | c.sizes[1];
        c.phase = gsCheckData;
        if (c.dataBytes == 0) gsPatternIn(s);
        break;
    case gsActStatus:
        if (c.command == 0xBA)
            for (gsProgrammer &p : s->gang)
                if (!p.asleep) p.deviceInits++;
        if (c.command == 0xBC)
            for (gsProgrammer &p : s->gang)
                if (!p.asleep) p.miscTests++;
        gsCheckStatus(s);
        c.phase = gsCheckIdle;
        break;
    default: break;
    }
}

/* A check command: its reply and the header steps that follow. */
static void gsBeginCheck(gsSim *s, uint8_t b, int row)
{
    gsCheckState &c = s->check;
    int sel = s->selected;
    gsEndAbandonedRun(s);
    c = gsCheckState{};
    c.command = b;
    c.pos = 1;
    s->command = b;
    gsReply(s, sel, 0, GS_ACK);
    uint8_t args = gsChecks[row].args;
    for (uint8_t k = 0; k < args; k++) c.script.push_back({-1, {GS_ACK}, k + 1 == args ? gsActHeader : gsActNone});
    if (b == 0xBA) c.script.push_back({GS_ACK, {GS_ACK}, gsActStatus});
    if (b == 0xBC) {
        const gsProgrammer &p = s->gang[(size_t)sel];
        c.script.push_back({GS_ACK, {p.miscPins[0]}, gsActNone});
        c.script.push_back({GS_ACK, {p.miscPins[1]}, gsActNone});
        c.script.push_back({GS_ACK, {GS_ACK}, gsActStatus});
    }
}

/* A sub-exchange's command byte: its trace name and fault key. */
static void gsOpen(gsSim *s, uint8_t b, const char *name)
{
    s->trace.push_back({true, b, name});
    s->command = b;
    s->check.pos = 1;
}

/* The answered bytes of the talking programmer's Idd report: the first is the reply to 0x16. */
static void gsIddReport(gsSim *s)
{
    gsCheckState &c = s->check;
    const gsProgrammer &p = s->gang[(size_t)s->selected];
    std::vector<uint8_t> bytes;
    for (uint8_t i = 0; i < p.sockets; i++)
        for (uint16_t w : p.idd) {
            bytes.push_back((uint8_t)(w >> 8));
            bytes.push_back((uint8_t)w);
        }
    gsReply(s, s->selected, 0, bytes[0]);
    for (size_t k = 1; k < bytes.size(); k++) c.script.push_back({GS_ACK, {bytes[k]}, gsActNone});
    c.script.push_back({GS_ACK, {}, gsActNone});
}

/* A command byte inside a check between its exchanges; false when it is not the check's. */
static bool gsCheckCommand(gsSim *s, uint8_t b)
{
    gsCheckState &c = s->check;
    int sel = s->selected;
    if (sel < 0) return false;
    switch (c.phase) {
    case gsCheckSync:
    case gsCheckReportOpen:
        if (b != GS_SYNC) return false;
        gsOpen(s, b, "sync");
        gsReply(s, sel, 0, GS_SYNC);
        c.phase = c.phase == gsCheckSync ? gsCheckSyncEnd : gsCheckReport;
        return true;
    case gsCheckSyncEnd:
        if (b != GS_SYNC_END) return false;
        gsOpen(s, b, "sync-end");
        gsReply(s, sel, 0, GS_ACK);
        s->command = GS_SIZE_EXCHANGE;
        c.pos = 0;
        c.script.push_back({-1, {GS_ACK}, gsActNone});
        c.script.push_back({-1, {GS_ACK}, gsActNone});
        c.script.push_back({-1, {GS_ACK}, gsActNone});
        c.script.push_back({-1, {GS_SIZE_LAST}, gsActSizes});
        return true;
    case gsCheckReport:
        if (b == GS_IDD_REPORT) {
            gsOpen(s, b, "idd-report");
            gsIddReport(s);
            return true;
        }
        if (b != GS_SYNC_END) return false;
        gsOpen(s, b, "sync-end");
        gsReply(s, sel, 0, GS_ACK);
        gsReply(s, sel, 1, GS_ACK); /* the check's closing byte */
        for (gsProgrammer &p : s->gang)
            if (!p.asleep) p.registerChecks.push_back({c.command, c.reg, c.length, c.sliceBytes, c.patternGood});
        gsCheckStatus(s);
        c.phase = gsCheckIdle;
        return true;
    case gsCheckVppOpen:
        if (b == GS_CURRENT_LOG && c.args[4]) {
            s->trace.push_back({true, b, "current-log"});
            s->command = b;
            gsBeginCurrentLog(s);
            return true;
        }
        if (b != GS_SYNC) return false;
        gsOpen(s, b, "sync");
        gsReply(s, sel, 0, GS_SYNC);
        c.phase = gsCheckVppResults;
        return true;
    case gsCheckVppResults: {
        if (b == GS_RESULTS) {
            gsOpen(s, b, "results");
            const gsProgrammer &p = s->gang[(size_t)sel];
            for (uint8_t i = 0; i < p.sockets; i++) {
                bool ok = (p.devices & (1u << i)) && !gsFails(p, 0xEA, c.args[3], (uint8_t)(i + 1));
                gsReply(s, sel, 0, ok ? GS_LINE_OK : GS_LINE_OPEN);
            }
            return true;
        }
        if (b != GS_SYNC_END) return false;
        gsOpen(s, b, "sync-end");
        gsReply(s, sel, 0, GS_ACK);
        gsReply(s, sel, 1, GS_ACK); /* the check's closing byte */
        gsCheckStatus(s);
        c.phase = gsCheckIdle;
        return true;
    }
    default: return false;
    }
}

bool gsCheckByte(gsSim *s, uint8_t b, bool midExchange)
{
    gsCheckState &c = s->check;
    if (s->afterPause && (c.phase == gsCheckData || !c.script.empty())) {
        /* the host left the check: this byte opens a new command */
        c = gsCheckState{};
    }
    if (!c.script.empty()) {
        const gsCheckStep &step = c.script.front();
        if (step.expect < 0 || step.expect == b) {
            s->trace.push_back({true, b, ""});
            gsTakeStep(s, b, s->selected);
            return true;
        }
        c = gsCheckState{}; /* the host left the exchange */
        return false;
    }
    if (c.phase == gsCheckData) {
        s->trace.push_back({true, b, ""});
        c.data.push_back(b);
        if (c.data.size() >= c.dataBytes) gsPatternIn(s);
        return true;
    }
    if (midExchange) return false;
    if (c.phase != gsCheckIdle && gsCheckCommand(s, b)) return true;
    int row = gsCheckRow(b);
    if (row < 0 || s->selected < 0) return false;
    s->trace.push_back({true, b, gsChecks[row].name});
    gsBeginCheck(s, b, row);
    return true;
}

void gsEndAbandonedCheck(gsSim *s) { s->check = gsCheckState{}; }
