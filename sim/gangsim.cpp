/*
** gangsim.cpp -- the simulated gang (gangsim.h).
*/
#include "gangsim.h"
#include "gsinternal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

/*
** Command bytes the programmers know, with the bytes that follow them and
** their trace names.  The firmware side keeps its own table rather than
** the engine's constants, so that a wrong byte on either side shows.
*/
struct gsCommandRow {
    uint8_t command; /* the command byte */
    uint8_t args;    /* host bytes after it, for commands answered at their end */
    const char *name;
};
static const gsCommandRow gsCommands[] = {
    {0xC3, 1, "select"}, {0xC4, 0, "deselect"}, {0xC5, 2, "probe"},     {0xC6, 0, "revisions"},
    {0xC7, 3, "assign"}, {0xCE, 1, "sleep"},    {0xCF, 3, "wake"},      {0xD3, 1, "byte"},
    {0xD4, 3, "socket"}, {0xD5, 2, "ping"},     {0xD9, 0, "talk"},      {0xDA, 4, "range"},
    {0xDB, 0, "frame"},  {0xE2, 0, "abort"},    {0xE3, 0, "abort-end"}, {0xE6, 0, "power-on"},
    {0xC8, 0, "status"}, {0xDC, 0, "diag-block"}, {0xC1, 0, "self-test"}, {0xDD, 0, "diag-begin"},
    {0xDE, 0, "diag-end"}, {0xB0, 0, "setup"},  {0xDF, 0, "dut-table"}, {0xBB, 0, "calibrate"},
    {0xD1, 0, "insertion"}, {0xB2, 0, "ac-mode"}, {0xBD, 0, "session-end"},
    {0xC2, 0, "ee-write"}, {0xE1, 0, "ee-algo"}, {0xE4, 0, "ee-prepare"}, {0xD2, 0, "ee-hw-id"},
    {0xE0, 5, "pulse"},
};


/* What a stream step captures or decides. */
enum gsCapture {
    gsCapNone = 0, gsCapFamily = 1, gsCapPart = 2, gsCapPack = 3, /* power-on codes */
    gsCapSetupFamily, gsCapSetupPart, gsCapSetupPack,             /* set-up codes; the last sets the status */
    gsCapTableCount,   /* low byte of the DUT table's entry count: the rest of the table follows */
    gsCapTableVerdict, /* the closing byte: 0xAA or '9' by the checksum */
    gsCapTest,         /* the self-test code */
    gsCapRows,         /* the row count of an extra table */
    gsCapDone          /* the last byte of a socket check: its status is set */
};

#define GS_ACK 0xAA             /* acknowledge and clock byte */
#define GS_FOUND 0x14           /* a present programmer's probe answer */
#define GS_NONE 0x00            /* the explicit none */
#define GS_SELECT_REPLY_BOOT 0x0106 /* below it the host selects and purges the reply */
#define GS_BOOT_WITH_WORDS 0x25E   /* boot block that reports the further words */
#define GS_POLL_MS 20           /* the thread's poll, so a stop is seen soon */

static const gsCommandRow *gsCommandOf(uint8_t b)
{
    for (const gsCommandRow &row : gsCommands)
        if (row.command == b) return &row;
    return nullptr;
}



static int gsAwakeWithId(gsSim *s, uint32_t id)
{
    for (size_t i = 0; i < s->gang.size(); i++)
        if (!s->gang[i].asleep && s->gang[i].hwId == id) return (int)i;
    return -1;
}

int gsWithGang(gsSim *s, uint8_t gang, bool asleep)
{
    for (size_t i = 0; i < s->gang.size(); i++)
        if (s->gang[i].gangId == gang && gang != 0 && s->gang[i].asleep == asleep) return (int)i;
    return -1;
}

/* Closes the master: the host's side of the line hangs up. */
static void gsCloseMaster(gsSim *s)
{
    if (s->master >= 0) close(s->master);
    s->master = -1;
}

/* Sends a reply of programmer who to the host byte at position pos, through the faults. */
/* A reply noted among the distinct ones of the trace. */
static void gsNoteReplyPoint(gsSim *s, int who, uint32_t pos, uint8_t b)
{
    int32_t id = who >= 0 ? (int32_t)s->gang[(size_t)who].hwId : -1;
    auto key = std::make_tuple(s->command, pos, id);
    auto found = s->replyPointIndex.find(key);
    if (found == s->replyPointIndex.end()) {
        found = s->replyPointIndex.emplace(key, s->replyPoints.size()).first;
        s->replyPoints.push_back({s->command, pos, id, b, 0, {}});
    }
    gsReplyPoint &pt = s->replyPoints[found->second];
    pt.count++;
    pt.bytes.push_back(b);
}

/* A programmer restarts: gang id and selection cleared, awake, out of the stream and run it was in. */
static void gsRestartOne(gsSim *s, size_t index)
{
    gsProgrammer &p = s->gang[index];
    p.gangId = 0;
    p.asleep = false;
    p.heldRun = 0; /* a restart ends every run it was in */
    p.heldLeft = false;
    if (s->heldQuit == (int)index) s->heldQuit = -1;
    if (s->selected == (int)index) {
        /* the exchanges the talking programmer held alone end with it; the rest of a gang's goes unanswered */
        s->selected = -1;
        s->talkerRestarted = true;
        s->blank = gsBlankState{};
        s->tune = gsTuneState{};
        s->check = gsCheckState{};
        s->atvg = gsAtvgState{};
        if (s->sig.command == 0xBF) s->sig = gsSigState{}; /* the plain Icc pass is the talking one's */
    }
    if (s->owner == (int)index) s->active = false;
    if (index < s->run.inRun.size()) s->run.inRun[index] = false;
    if (index < s->sig.inRun.size()) s->sig.inRun[index] = false;
    /* a run that no programmer is left in is over */
    auto over = [](const std::vector<bool> &in) { return !in.empty() && std::find(in.begin(), in.end(), true) == in.end(); };
    if (over(s->run.inRun)) s->run = gsRunState{};
    if (over(s->sig.inRun)) s->sig = gsSigState{};
    if (index < s->statusOne.size()) {
        s->statusOne[index].assign(p.sockets, 1);
        s->statusTwo[index].assign(p.sockets, 0);
    }
}

void gsReply(gsSim *s, int who, uint32_t pos, uint8_t b)
{
    if (who >= 0 && s->gang[(size_t)who].pulled) return;
    if (who < 0 && s->talkerRestarted) return; /* the talking programmer's reply: it restarted */
    gsNoteReplyPoint(s, who, pos, b);
    /* every fault aimed here counts the reply toward its skip; the first one due hits it */
    gsFault *hit = nullptr;
    for (gsFault &f : s->faults) {
        if (f.times == 0 || f.command != s->command || f.position != pos) continue;
        if (f.hwId >= 0 && (who < 0 || s->gang[(size_t)who].hwId != f.hwId)) continue;
        if (f.skip > 0) f.skip--;
        else if (!hit) hit = &f;
    }
    if (hit) {
        gsFault &f = *hit;
        if (f.times > 0) f.times--;
        switch (f.kind) {
        case gsFaultNoReply: return;
        case gsFaultWrongByte: b = f.value; break;
        case gsFaultLateByte:
            if (f.delayMs > 0)
                s->timed.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(f.delayMs), b});
            else
                s->late.push_back({f.lateBytes > 0 ? f.lateBytes : 1, b});
            return;
        case gsFaultDisconnect: gsCloseMaster(s); return;
        case gsFaultPulled:
            if (who >= 0) s->gang[(size_t)who].pulled = true;
            return;
        case gsFaultStrayByte: s->out.push_back(f.value); break;
        case gsFaultRestart:
            if (who >= 0) gsRestartOne(s, (size_t)who);
            return;
        }
    }
    s->out.push_back(b);
}

/* The lowest boot block of the gang: below 0x0106 the host selects without reading the reply. */
static uint16_t gsLowestBoot(gsSim *s)
{
    uint16_t low = 0xFFFF;
    for (const gsProgrammer &p : s->gang)
        if (p.bootRev < low) low = p.bootRev;
    return low;
}

static void gsPushWord(std::vector<gsStep> &steps, uint16_t w)
{
    steps.push_back({GS_ACK, w >> 8, 0});
    steps.push_back({GS_ACK, w & 0xFF, 0});
}

static void gsPushStamp(std::vector<gsStep> &steps, const std::string &stamp)
{
    size_t n = stamp.size() > 255 ? 255 : stamp.size();
    steps.push_back({GS_ACK, (int)n, 0});
    for (size_t i = 0; i < n; i++) steps.push_back({GS_ACK, (uint8_t)stamp[i], 0});
}

/*
** Word w of a socket's diagnostic block.  While the programmer refuses the
** set-up its first word names the algorithm it runs, so that the host can
** fetch the matching file.
*/
static uint16_t gsDiagWord(const gsProgrammer &p, uint32_t w)
{
    if (w == 0 && p.refuseSetup) return p.algorithm;
    if (w >= 7 && p.diag[w] == 0) return p.idd[w - 7]; /* the Idd readings the register checks report */
    return p.diag[w];
}

/* The clocked streams of the talking programmer. */
static void gsBuildStream(gsSim *s, uint8_t command)
{
    const gsProgrammer &p = s->gang[(size_t)s->selected];
    std::vector<gsStep> &st = s->steps;
    st.clear();
    if (command == 0xC6) {
        st.push_back({0xC6, p.hwRev, 0});
        gsPushWord(st, p.bootRev);
        if (p.bootRev == GS_BOOT_WITH_WORDS) {
            st.push_back({0xC6, p.lowBootRev >> 8, 0});
            st.push_back({GS_ACK, p.lowBootRev & 0xFF, 0});
            gsPushWord(st, p.mainRev);
            st.push_back({GS_ACK, p.codeGood, 0});
        }
        st.push_back({GS_ACK, p.adapterId, 0});
    } else if (command == 0xC8) {
        st.push_back({0xC8, 0xC8, 0});
        size_t k = (size_t)s->selected;
        for (uint32_t i = 0; i < p.sockets; i++) {
            bool has = k < s->statusOne.size() && i < s->statusOne[k].size();
            gsPushWord(st, has ? s->statusOne[k][i] : 1);
            gsPushWord(st, has ? s->statusTwo[k][i] : 0);
        }
        st.push_back({GS_ACK, 0xC8, 0});
    } else if (command == 0xDC) {
        st.push_back({0xDC, -1, 0});
        for (uint32_t i = 0; i < p.sockets; i++)
            for (uint32_t w = 0; w < 11; w++) gsPushWord(st, gsDiagWord(p, w));
    } else if (command == 0xDD || command == 0xDE) {
        st.push_back({command, GS_ACK, 0});
    } else if (command == 0xB0) {
        st.push_back({0xB0, GS_ACK, 0});
        st.push_back({-1, GS_ACK, gsCapSetupFamily});
        st.push_back({-1, GS_ACK, gsCapSetupPart});
        st.push_back({-1, GS_ACK, gsCapSetupPack});
    } else if (command == 0xDF) {
        st.push_back({0xDF, GS_ACK, 0});
        st.push_back({GS_ACK, GS_ACK, 0});
        st.push_back({-1, GS_ACK, 0});
        st.push_back({-1, GS_ACK, gsCapTableCount});
    } else if (command == 0xBB) {
        st.push_back({0xBB, GS_ACK, gsCapDone, GS_ACK});
    } else if (command == 0xD1) {
        st.push_back({0xD1, GS_ACK, 0});
        for (int i = 0; i < 3; i++) st.push_back({-1, GS_ACK, 0});
        st.push_back({-1, GS_ACK, gsCapDone, GS_ACK});
    } else if (command == 0xB2) {
        st.push_back({0xB2, GS_ACK, 0});
        st.push_back({-1, GS_ACK, gsCapDone, GS_ACK});
    } else if (command == 0xC1) {
        st.push_back({0xC1, GS_ACK, 0});
        st.push_back({-1, -1, gsCapTest});
    } else { /* 0xE6, the power-on status */
        st.push_back({0xE6, GS_ACK, 0});
        st.push_back({GS_ACK, gsOwnByte(s, gsOpenPowerOnFirst, 0x00), 0});
        st.push_back({GS_ACK, p.daughterboardId, 0});
        for (int code = 1; code <= 3; code++) st.push_back({-1, GS_ACK, code});
        gsPushWord(st, p.bootDebugRev);
        gsPushStamp(st, p.mainStamp);
        gsPushWord(st, p.mainDebugRev);
        gsPushStamp(st, p.algoStamp);
        gsPushWord(st, p.algoDebugRev);
        st.push_back({GS_ACK, p.powerOnStatus, 0});
        st.push_back({GS_ACK, GS_ACK, 0});
    }
    s->owner = s->selected;
}

/* The row size of an extra table the adapter takes for a self-test; 0 none. */
static uint32_t gsExtraRowSize(const gsProgrammer &p, uint8_t test)
{
    uint8_t a = p.adapterId;
    bool kind6 = a == 6 || a == 8, kind9 = a >= 9 && a <= 12, other = a >= 41 && a <= 44;
    if (test == 160) return kind6 || kind9 ? 7 : 0;
    if (!kind9 && !other) return 0;
    return test == 137 ? 9 : test == 138 ? 7 : test == 139 ? 6 : 0;
}

/*
** The status words a finished command leaves for each socket of every
** awake programmer (every one heard it).
*/
static void gsSetStatus(gsSim *s, const gsProgrammer &, uint8_t command, uint8_t test)
{
    gsSetAwakeStatus(s, [command, test](const gsProgrammer &p, uint8_t i, uint16_t &one, uint16_t &) {
        bool device = p.devices & (1u << i);
        switch (command) {
        case 0xB0: one = p.refuseSetup ? 0x8080 : 1; break;
        case 0xDF: one = p.refuseTable ? 0 : 1; break;
        case 0xBB: one = device || (p.calibrationFails & (1u << i)) ? 0 : 1; break;
        case 0xD1: one = !device ? 22 : (p.badInsertion & (1u << i)) ? 23 : 24; break;
        case 0xB2: one = device && !(p.noContinuity & (1u << i)) ? 1 : 0; break;
        case 0xC1:
            for (uint8_t t : p.failTests)
                if (t == test) one = 0;
            break;
        default: break;
        }
    });
}

/* One host byte of the clocked stream: what it carries is kept, the step's reply sent. */
static void gsStreamStep(gsSim *s, uint8_t b)
{
    uint32_t pos = s->pos++;
    gsStep step = s->steps[pos];
    gsProgrammer &p = s->gang[(size_t)s->owner];
    s->got.push_back(b);
    switch (step.capture) {
    case gsCapFamily: p.familyCode = b; break;
    case gsCapPart: p.partCode = b; break;
    case gsCapPack: p.packCode = b; break;
    case gsCapSetupFamily: p.setupFamily = b; break;
    case gsCapSetupPart: p.setupPart = b; break;
    case gsCapSetupPack:
        p.setupPack = b;
        gsSetStatus(s, p, 0xB0, 0);
        break;
    case gsCapTableCount: {
        uint32_t n = (uint32_t)s->got[2] << 8 | b;
        for (uint32_t i = 0; i < 3 + 3 * n + 2; i++) s->steps.push_back({-1, GS_ACK, 0});
        s->steps.push_back({GS_ACK, -1, gsCapTableVerdict});
        break;
    }
    case gsCapTableVerdict: {
        size_t end = s->got.size() - 3;
        uint16_t sum = 0;
        for (size_t i = 2; i < end; i++) sum = (uint16_t)(sum + s->got[i]);
        uint16_t checksum = (uint16_t)(s->got[end] << 8 | s->got[end + 1]);
        p.dutTable.assign(s->got.begin() + 7, s->got.begin() + (long)end);
        p.tableChecksumGood = (uint16_t)(65535 - sum) == checksum;
        step.reply = p.tableChecksumGood ? GS_ACK : 0x39;
        gsSetStatus(s, p, 0xDF, 0);
        break;
    }
    case gsCapTest: {
        p.selfTests.push_back(b);
        uint32_t size = gsExtraRowSize(p, b);
        step.reply = GS_ACK;
        if (size > 0) {
            s->steps.push_back({-1, GS_ACK, gsCapRows});
            s->rowSize = size;
        }
        else gsSetStatus(s, p, 0xC1, b);
        break;
    }
    case gsCapRows: {
        p.extraRows.push_back(b);
        uint32_t bytes = b * s->rowSize;
        for (uint32_t i = 0; i < bytes; i++) s->steps.push_back({-1, GS_ACK, 0});
        if (bytes == 0) step.reply2 = GS_ACK;
        else s->steps.back().reply2 = GS_ACK;
        gsSetStatus(s, p, 0xC1, p.selfTests.back());
        break;
    }
    case gsCapDone:
        if (s->command == 0xBB) p.calibrations++;
        gsSetStatus(s, p, s->command, 0);
        break;
    default: break;
    }
    if (step.reply >= 0) gsReply(s, s->owner, pos, (uint8_t)step.reply);
    if (step.reply2 >= 0) gsReply(s, s->owner, pos, (uint8_t)step.reply2);
    if (s->pos >= s->steps.size()) s->active = false;
}

static int gsEeOwner(gsSim *s);
static std::vector<uint8_t> &gsEeprom(gsProgrammer &p);

/* A command byte: its immediate reply, or the start of its stream or arguments. */
static void gsBeginCommand(gsSim *s, uint8_t b)
{
    const gsCommandRow *row = gsCommandOf(b);
    s->command = b;
    s->pos = 1;
    s->steps.clear();
    s->got.clear();
    s->active = row && row->args > 0;
    int sel = s->selected;
    switch (b) {
    case 0xC4: s->selected = -1; break;
    case 0xD9:
    case 0xE2:
    case 0xE3:
        if (sel >= 0) gsReply(s, sel, 0, GS_ACK);
        break;
    case 0xCE:
    case 0xE0:
        if (sel >= 0) gsReply(s, sel, 0, GS_ACK);
        break;
    case 0xC2:
    case 0xE1:
    case 0xD2:
    case 0xE4: {
        int who = gsEeOwner(s);
        if (who < 0 || (b == 0xE4 && sel < 0)) break;
        gsReply(s, who, 0, GS_ACK);
        if (b == 0xE4) s->gang[(size_t)who].prepared++;
        if (b == 0xC2 || b == 0xE1) {
            for (gsProgrammer &p : s->gang)
                if (!p.asleep) gsEeprom(p);
            s->ee = gsEeBlock;
            s->eeBlocks = b == 0xC2 ? 2 : 1;
            s->eeCommand = b;
        }
        break;
    }
    case 0xBD:
        for (gsProgrammer &p : s->gang)
            if (!p.asleep) p.sessionEnds++;
        break;
    case 0xC6:
    case 0xE6:
    case 0xC8:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xB0:
    case 0xDF:
    case 0xBB:
    case 0xD1:
    case 0xB2:
    case 0xC1:
        if (sel < 0) break;
        gsBuildStream(s, b);
        s->active = true;
        s->pos = 0;
        gsStreamStep(s, b);
        break;
    default: break;
    }
}

/* The answer of a command whose arguments are all in. */
static void gsArgument(gsSim *s, uint8_t b)
{
    uint32_t pos = s->pos++;
    s->args[pos - 1] = b;
    const gsCommandRow *row = gsCommandOf(s->command);
    bool last = pos == row->args;
    if (last) s->active = false;
    uint16_t id = (uint16_t)(s->args[0] << 8 | s->args[1]);
    switch (s->command) {
    case 0xC3: {
        s->selected = gsWithGang(s, b, false);
        s->talkerRestarted = false;
        if (s->selected >= 0 && gsLowestBoot(s) >= GS_SELECT_REPLY_BOOT)
            gsReply(s, s->selected, pos, gsOwnByte(s, gsOpenSelect, b));
        break;
    }
    case 0xC5:
    case 0xD5:
        if (!last) break;
        if (int who = gsAwakeWithId(s, id); who >= 0)
            gsReply(s, who, pos, s->command == 0xC5 ? GS_FOUND : GS_ACK);
        else if (!s->silentProbes)
            gsReply(s, -1, pos, GS_NONE);
        break;
    case 0xDA: {
        if (!last) break;
        uint16_t upper = id, lower = (uint16_t)(s->args[2] << 8 | s->args[3]);
        int who = -1;
        for (size_t i = 0; i < s->gang.size() && who < 0; i++)
            if (!s->gang[i].asleep && s->gang[i].hwId >= lower && s->gang[i].hwId <= upper) who = (int)i;
        if (who >= 0) {
            gsReply(s, who, pos, 0x01);
            gsReply(s, who, pos, gsOwnByte(s, gsOpenRangeSecond, 0x00));
        } else if (!s->silentProbes) {
            gsReply(s, -1, pos, GS_NONE);
            gsReply(s, -1, pos, gsOwnByte(s, gsOpenRangeSecond, GS_NONE));
        }
        break;
    }
    case 0xC7:
        if (!last) break;
        if (int who = gsAwakeWithId(s, id); who >= 0) {
            s->gang[(size_t)who].gangId = b;
            gsReply(s, who, pos, GS_ACK);
        }
        break;
    case 0xCE: {
        int sel = s->selected;
        if (sel >= 0 && s->gang[(size_t)sel].gangId == b) {
            gsReply(s, sel, pos, GS_ACK);
            s->gang[(size_t)sel].asleep = true;
            s->selected = -1;
        }
        break;
    }
    case 0xCF: {
        if (pos == 1) break;
        int who = gsWithGang(s, s->args[0], true);
        if (who < 0) who = gsWithGang(s, s->args[0], false);
        if (who < 0 || b != 0xD0) break;
        gsReply(s, who, pos, last ? GS_ACK : gsOwnByte(s, gsOpenWakeFirst, GS_ACK));
        if (last && !s->out.empty()) {
            s->gang[(size_t)who].asleep = false;
            s->selected = -1;
        }
        break;
    }
    case 0xE0: {
        if (!last || s->selected < 0) break;
        gsProgrammer &p = s->gang[(size_t)s->selected];
        p.pulseSettings.assign(s->args, s->args + 5);
        gsReply(s, s->selected, pos, GS_ACK);
        for (uint16_t reading : {p.hiPulseReading, p.loPulseReading}) {
            gsReply(s, s->selected, pos, (uint8_t)(reading >> 8));
            gsReply(s, s->selected, pos, (uint8_t)reading);
        }
        break;
    }
    case 0xD4: {
        if (!last) break;
        int who = gsWithGang(s, s->args[0], false);
        if (who < 0) break;
        gsProgrammer &p = s->gang[(size_t)who];
        if (p.socketStates.size() < p.sockets) p.socketStates.resize(p.sockets);
        if (s->args[1] < p.socketStates.size()) p.socketStates[s->args[1]] = b;
        gsReply(s, who, pos, gsOwnByte(s, gsOpenSocketState, GS_ACK));
        break;
    }
    default: break;
    }
}

static void gsPutWord(std::vector<uint8_t> &ee, uint32_t at, uint16_t w)
{
    ee[at] = (uint8_t)(w >> 8);
    ee[at + 1] = (uint8_t)w;
}

static uint16_t gsWordAt(const std::vector<uint8_t> &ee, uint32_t at) { return (uint16_t)(ee[at] << 8 | ee[at + 1]); }

/* The EEPROM of a programmer, its cells made from what it reports until a write changes them. */
static std::vector<uint8_t> &gsEeprom(gsProgrammer &p)
{
    if (p.eeprom.size() != 0x10000) {
        p.eeprom.assign(0x10000, 0xFF);
        gsPutWord(p.eeprom, 0xFEFB, p.bootRev);
        gsPutWord(p.eeprom, 0x19FE, p.lowBootRev);
        gsPutWord(p.eeprom, 0xFB9E, p.mainRev);
        gsPutWord(p.eeprom, 0xFEFE, p.hwId);
    }
    return p.eeprom;
}

/* The programmer that answers a write: the talking one, else the first awake. */
static int gsEeOwner(gsSim *s)
{
    if (s->selected >= 0) return s->selected;
    for (size_t i = 0; i < s->gang.size(); i++)
        if (!s->gang[i].asleep) return (int)i;
    return -1;
}

/* A one-block write brings the algorithm the programmer asked for: its set-up is taken again. */
static void gsAlgorithmWritten(gsSim *s)
{
    if (s->eeCommand != 0xE1) return;
    for (gsProgrammer &p : s->gang) {
        if (p.asleep) continue;
        p.refuseSetup = false;
        p.algorithmWrites++;
    }
}

/* After the write every programmer that took it restarts with what its cells say. */
static void gsEeRestart(gsSim *s)
{
    gsAlgorithmWritten(s);
    for (gsProgrammer &p : s->gang) {
        if (p.eeprom.size() != 0x10000) continue;
        p.bootRev = gsWordAt(p.eeprom, 0xFEFB);
        p.lowBootRev = gsWordAt(p.eeprom, 0x19FE);
        p.mainRev = gsWordAt(p.eeprom, 0xFB9E);
        p.hwId = gsWordAt(p.eeprom, 0xFEFE) & 0x3FFF;
        p.gangId = 0;
        p.asleep = false;
        p.heldRun = 0;
        p.heldLeft = false;
        p.restarts++;
    }
    s->selected = -1;
    s->ee = gsEeOff;
}

/* One host byte of an EEPROM write. */
static void gsEeByte(gsSim *s, uint8_t b)
{
    int who = gsEeOwner(s);
    uint32_t pos = s->pos++;
    switch (s->ee) {
    case gsEeBlock:
        if (b != 0x03) {
            s->ee = gsEeOff;
            return;
        }
        gsReply(s, who, pos, 0x03);
        s->eeArg = 0;
        s->ee = gsEeAddress;
        break;
    case gsEeAddress:
        s->eeBytes[s->eeArg++] = b;
        gsReply(s, who, pos, GS_ACK);
        if (s->eeArg == 4) {
            s->eeAddress = (uint32_t)s->eeBytes[0] << 8 | s->eeBytes[1];
            gsReply(s, who, pos, 0x04);
            s->ee = gsEePageOrEnd;
        }
        break;
    case gsEePageOrEnd:
    case gsEeAfterPage:
        if (b == 0x01) {
            s->ee = gsEeLength;
        } else if (b == 0x07 && s->ee == gsEeAfterPage) {
            s->eeArg = 0;
            s->ee = gsEeStatusId;
        } else {
            gsReply(s, who, pos, 0x06);
            if (--s->eeBlocks == 0) gsEeRestart(s);
            else s->ee = gsEeBlock;
        }
        break;
    case gsEeLength:
        s->eeLeft = b;
        gsReply(s, who, pos, GS_ACK);
        if (b == 0) gsReply(s, who, pos, GS_ACK);
        s->ee = b == 0 ? gsEeConfirm : gsEeData;
        break;
    case gsEeData:
        for (gsProgrammer &p : s->gang)
            if (!p.asleep) gsEeprom(p)[s->eeAddress & 0xFFFF] = b;
        s->eeAddress++;
        if (--s->eeLeft == 0) {
            gsReply(s, who, pos, GS_ACK);
            s->ee = gsEeConfirm;
        }
        break;
    case gsEeConfirm:
        gsReply(s, who, pos, GS_ACK);
        s->ee = gsEeAfterPage;
        break;
    case gsEeStatusId:
        s->eeBytes[s->eeArg++] = b;
        if (s->eeArg == 2) {
            uint16_t id = (uint16_t)(s->eeBytes[0] << 8 | s->eeBytes[1]);
            bool known = false;
            for (gsProgrammer &p : s->gang)
                if (!p.asleep && (p.hwId == id || gsWordAt(gsEeprom(p), 0xFEFE) == id)) known = true;
            gsReply(s, who, pos, known ? 1 : 0);
            s->ee = gsEeAfterPage;
        }
        break;
    case gsEeOff: break;
    }
}

/* One host byte: a step of the stream in progress, an argument, or a new command. */
static void gsHostByte(gsSim *s, uint8_t b)
{
    gsNoteHostByte(s);
    if (s->ee != gsEeOff) {
        bool opensBlock = s->ee != gsEeBlock || b == 0x03;
        if (opensBlock) {
            s->trace.push_back({true, b, ""});
            gsEeByte(s, b);
            return;
        }
        s->ee = gsEeOff; /* the host left the write: this is a new command */
    }
    if (gsHeldArgument(s, b)) return;
    if (gsBlankByte(s, b, true)) return;
    if (gsTuneByte(s, b, true)) return;
    if (gsProgramByte(s, b, true)) return;
    if (gsSigByte(s, b, true)) return;
    if (gsCheckByte(s, b, true)) return;
    if (gsAtvgByte(s, b, true)) return;
    if (s->active && !s->steps.empty() && s->owner >= 0 && s->gang[(size_t)s->owner].pulled)
        s->active = false; /* a programmer pulled in the middle of its stream clocks nothing more */
    if (s->active && !s->steps.empty()) {
        const gsStep &step = s->steps[s->pos];
        if (step.expect < 0 || step.expect == b) {
            s->trace.push_back({true, b, ""});
            gsStreamStep(s, b);
            return;
        }
        s->active = false; /* the host left the stream: this is a new command */
    } else if (s->active) {
        s->trace.push_back({true, b, ""});
        gsArgument(s, b);
        return;
    }
    if (gsHeldByte(s, b)) return;
    if (gsBlankByte(s, b, false)) return;
    if (gsTuneByte(s, b, false)) return;
    if (gsCheckByte(s, b, false)) return;
    if (gsProgramByte(s, b, false)) return;
    if (gsSigByte(s, b, false)) return;
    if (gsAtvgByte(s, b, false)) return;
    const gsCommandRow *row = gsCommandOf(b);
    s->trace.push_back({true, b, row ? row->name : "?"});
    gsBeginCommand(s, b);
}

static void gsWriteAll(gsSim *s, const std::vector<uint8_t> &bytes)
{
    for (uint8_t b : bytes) s->trace.push_back({false, b, ""});
    size_t done = 0;
    while (done < bytes.size() && s->master >= 0) {
        ssize_t n = write(s->master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += (size_t)n;
        } else if (n < 0 && errno == EAGAIN) {
            /* the host does not read: wait for room, but never past a stop */
            if (s->stop) break;
            struct pollfd p = {s->master, POLLOUT, 0};
            poll(&p, 1, GS_POLL_MS);
        } else if (n < 0 && errno != EINTR) {
            break;
        }
    }
}

/* Sends the held late replies whose time has come, in the order they were held. */
static void gsSendDue(gsSim *s)
{
    std::lock_guard<std::mutex> g(s->lock);
    if (s->timed.empty()) return;
    auto now = std::chrono::steady_clock::now();
    std::vector<uint8_t> due;
    size_t kept = 0;
    for (size_t i = 0; i < s->timed.size(); i++) {
        if (s->timed[i].first <= now) due.push_back(s->timed[i].second);
        else s->timed[kept++] = s->timed[i];
    }
    s->timed.resize(kept);
    if (!due.empty()) gsWriteAll(s, due);
}

static void gsRun(gsSim *s)
{
    {
        std::lock_guard<std::mutex> g(s->lock);
        s->running = true;
    }
    s->started.notify_all();
    while (!s->stop) {
        int fd;
        {
            std::lock_guard<std::mutex> g(s->lock);
            fd = s->master;
        }
        if (fd < 0) {
            usleep(GS_POLL_MS * 1000);
            continue;
        }
        gsSendDue(s);
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, GS_POLL_MS) <= 0) continue;
        uint8_t buf[64];
        s->inFlight = true;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) {
            s->inFlight = false;
            usleep(GS_POLL_MS * 1000);
            continue;
        }
        std::lock_guard<std::mutex> g(s->lock);
        for (ssize_t i = 0; i < n && s->master >= 0; i++) {
            if (!s->late.empty()) {
                std::vector<uint8_t> due;
                size_t kept = 0;
                for (size_t k = 0; k < s->late.size(); k++) {
                    if (--s->late[k].first == 0) due.push_back(s->late[k].second);
                    else s->late[kept++] = s->late[k];
                }
                s->late.resize(kept);
                gsWriteAll(s, due);
            }
            s->out.clear();
            gsHostByte(s, buf[i]);
            /* a slow line: the reply comes its time after the byte it answers */
            if (s->firmware.replyUs > 0 && !s->out.empty()) usleep(s->firmware.replyUs);
            gsWriteAll(s, s->out);
        }
        s->inFlight = false;
    }
}

gsSim *gsStart(const std::vector<gsProgrammer> &gang)
{
    gsSim *s = new gsSim;
    s->gang = gang;
    /* the firmware the environment names: a name that is not one is a mistake of the run, said at once */
    std::string why;
    gsFirmware firmware;
    if (!gsParseFirmware(getenv(GS_FIRMWARE_ENV), &firmware, &why)) {
        fprintf(stderr, "gangsim: %s=%s: %s\n", GS_FIRMWARE_ENV, getenv(GS_FIRMWARE_ENV), why.c_str());
        abort();
    }
    s->firmware = firmware;
    s->firmwareDraw = 0x9E3779B97F4A7C15ull ^ firmware.seed;
    struct termios raw;
    cfmakeraw(&raw);
    if (openpty(&s->master, &s->slave, s->slaveName, &raw, nullptr) != 0) {
        delete s;
        return nullptr;
    }
    /* raw at once again, in case the pty ignored the settings given */
    struct termios t;
    tcgetattr(s->slave, &t);
    cfmakeraw(&t);
    tcsetattr(s->slave, TCSANOW, &t);
    fcntl(s->master, F_SETFD, FD_CLOEXEC);
    fcntl(s->master, F_SETFL, fcntl(s->master, F_GETFL) | O_NONBLOCK);
    fcntl(s->slave, F_SETFD, FD_CLOEXEC);
    s->thread = std::thread(gsRun, s);
    /* back only once the thread answers: a loaded machine may leave a new
       thread unscheduled past the host's first short read */
    std::unique_lock<std::mutex> g(s->lock);
    s->started.wait(g, [s] { return s->running; });
    return s;
}

void gsStop(gsSim *s)
{
    if (!s) return;
    s->stop = true;
    s->thread.join();
    gsCloseMaster(s);
    if (s->slave >= 0) close(s->slave);
    delete s;
}

const char *gsSlaveName(const gsSim *s) { return s->slaveName; }

void gsSetGang(gsSim *s, const std::vector<gsProgrammer> &gang)
{
    std::lock_guard<std::mutex> g(s->lock);
    s->gang = gang;
    s->selected = -1;
}

gsProgrammer gsGetProgrammer(gsSim *s, uint32_t index)
{
    std::lock_guard<std::mutex> g(s->lock);
    return index < s->gang.size() ? s->gang[index] : gsProgrammer{};
}

void gsSetSilentProbes(gsSim *s, bool silent)
{
    std::lock_guard<std::mutex> g(s->lock);
    s->silentProbes = silent;
}

void gsInsertDevice(gsSim *s, uint32_t index, uint8_t socket)
{
    std::lock_guard<std::mutex> g(s->lock);
    if (index < s->gang.size() && socket >= 1 && socket <= 32) s->gang[index].devices |= 1u << (socket - 1);
}

void gsRemoveDevice(gsSim *s, uint32_t index, uint8_t socket)
{
    std::lock_guard<std::mutex> g(s->lock);
    if (index < s->gang.size() && socket >= 1 && socket <= 32) s->gang[index].devices &= ~(1u << (socket - 1));
}

void gsRestart(gsSim *s, uint32_t index)
{
    std::lock_guard<std::mutex> g(s->lock);
    if (index < s->gang.size()) gsRestartOne(s, index);
}

void gsSetStore(gsSim *s, uint32_t index, uint8_t socket, const std::set<std::vector<uint8_t>> &keys)
{
    std::lock_guard<std::mutex> g(s->lock);
    if (index >= s->gang.size() || socket < 1) return;
    gsProgrammer &p = s->gang[index];
    if (p.antifuses.size() < socket) p.antifuses.resize(socket);
    p.antifuses[socket - 1] = keys;
}

void gsSetOutcomes(gsSim *s, uint32_t index, const gsProgrammer &o)
{
    std::lock_guard<std::mutex> g(s->lock);
    if (index >= s->gang.size()) return;
    gsProgrammer &p = s->gang[index];
    p.failTests = o.failTests;
    std::copy(std::begin(o.diag), std::end(o.diag), std::begin(p.diag));
    p.refuseSetup = o.refuseSetup;
    p.refuseTable = o.refuseTable;
    p.badInsertion = o.badInsertion;
    p.noContinuity = o.noContinuity;
    p.calibrationFails = o.calibrationFails;
    p.itemFailures = o.itemFailures;
    p.factory = o.factory;
    p.socketFactory = o.socketFactory;
    p.iccReadings = o.iccReadings;
    p.pins = o.pins;
    p.checkFailures = o.checkFailures;
    std::copy(std::begin(o.idd), std::end(o.idd), std::begin(p.idd));
    p.iccReading = o.iccReading;
    std::copy(std::begin(o.miscPins), std::end(o.miscPins), std::begin(p.miscPins));
}

void gsSetStatusWords(gsSim *s, uint32_t index, uint8_t socket, uint16_t one, uint16_t two)
{
    std::lock_guard<std::mutex> g(s->lock);
    if (index >= s->gang.size() || socket < 1 || socket > s->gang[index].sockets) return;
    s->statusOne.resize(s->gang.size());
    s->statusTwo.resize(s->gang.size());
    s->statusOne[index].resize(s->gang[index].sockets, 1);
    s->statusTwo[index].resize(s->gang[index].sockets, 0);
    s->statusOne[index][socket - 1] = one;
    s->statusTwo[index][socket - 1] = two;
}

void gsAddFault(gsSim *s, const gsFault &fault)
{
    std::lock_guard<std::mutex> g(s->lock);
    s->faults.push_back(fault);
}

void gsClearFaults(gsSim *s)
{
    std::lock_guard<std::mutex> g(s->lock);
    s->faults.clear();
}

void gsDisconnect(gsSim *s)
{
    std::lock_guard<std::mutex> g(s->lock);
    gsCloseMaster(s);
}

void gsPullProgrammer(gsSim *s, uint32_t index)
{
    std::lock_guard<std::mutex> g(s->lock);
    if (index < s->gang.size()) s->gang[index].pulled = true;
}

void gsPutBackProgrammer(gsSim *s, uint32_t index)
{
    std::lock_guard<std::mutex> g(s->lock);
    if (index >= s->gang.size()) return;
    s->gang[index].pulled = false;
    gsHoldReturning(s, index);
}

/*
** Waits until the host's bytes are all answered: nothing unread on the
** master and nothing being answered, for GS_QUIET_MS on end (a pty hands
** written bytes over a little later), at most GS_QUIET_LIMIT_MS.
*/
#define GS_QUIET_MS 20
#define GS_QUIET_LIMIT_MS 2000
static void gsWaitQuiet(gsSim *s)
{
    int quiet = 0;
    for (int spent = 0; quiet < GS_QUIET_MS && spent < GS_QUIET_LIMIT_MS; spent++) {
        int unread = 0;
        {
            std::lock_guard<std::mutex> g(s->lock);
            if (s->master >= 0 && ioctl(s->master, FIONREAD, &unread) != 0) unread = 0;
        }
        quiet = unread == 0 && !s->inFlight ? quiet + 1 : 0;
        usleep(1000);
    }
}

std::vector<gsTraceEntry> gsTrace(gsSim *s)
{
    gsWaitQuiet(s);
    std::lock_guard<std::mutex> g(s->lock);
    return s->trace;
}

std::string gsTraceText(gsSim *s)
{
    std::vector<gsTraceEntry> trace = gsTrace(s);
    std::string text;
    char hex[8];
    for (const gsTraceEntry &e : trace) {
        if (e.fromHost && !e.what.empty()) {
            if (!text.empty()) text += '\n';
            text += e.what;
        }
        snprintf(hex, sizeof hex, e.fromHost ? " %02X" : " <%02X", (unsigned)e.byte);
        text += hex;
    }
    if (!text.empty()) text += '\n';
    return text;
}

void gsClearTrace(gsSim *s)
{
    gsWaitQuiet(s);
    std::lock_guard<std::mutex> g(s->lock);
    s->trace.clear();
    s->replyPoints.clear();
    s->replyPointIndex.clear();
}

std::vector<gsReplyPoint> gsReplyPoints(gsSim *s)
{
    gsWaitQuiet(s);
    std::lock_guard<std::mutex> g(s->lock);
    return s->replyPoints;
}
