/*
** gsprogram.cpp -- the program runs of the simulated gang (gsprogram.h).
*/
#include "gsprogram.h"

#include "gsinternal.h"

#define GS_ACK 0xAA
#define GS_SIZE_LAST 0xB4       /* the answer to the last size byte */
#define GS_DOWNLOAD_DONE 0x0F   /* a download was taken */
#define GS_PASSED 8             /* an item programmed */
#define GS_EMPTY 22             /* no device in the socket */
#define GS_SIZE_EXCHANGE 0x00   /* the fault key of the size words */
#define GS_DONE_POSITION 4      /* and of the download's 0x0F */

static const struct {
    uint8_t command;
    const char *name;
} gsRunCommands[] = {
    {0xB6, "program"},      {0xE3, "log-program"}, {0x15, "sync"},      {0xCA, "sync-end"},
    {0xC9, "results"},      {0x20, "disable-dut"}, {0xCB, "quit"},      {0xD7, "retire"},
    {0x0D, "current-log"},  {0x18, "log-bracket"}, {0x17, "reset-failed"}, {0x19, "read-back"},
    {0xE7, "pulse-mode"},   {0xE9, "pulse-params"}, {0xE8, "pulse-end"},
};

static const char *gsRunName(uint8_t b)
{
    for (const auto &row : gsRunCommands)
        if (row.command == b) return row.name;
    return nullptr;
}

/* Programmers that take part in the run's downloads. */
static bool gsTakesPart(gsSim *s, size_t i)
{
    gsRunState &r = s->run;
    return i < r.inRun.size() && r.inRun[i] && !r.quit[i] && !s->gang[i].asleep;
}

/*
** The programmers a run's header reached: every awake one not left in
** another run hears it from its first byte, and a restart takes one out of
** it (gangsim.cpp), so that a programmer that restarted inside the header
** never joins the run it opens.  A header already inside a run (a second
** download's) keeps the run's own programmers.
*/
static void gsNoteHeaderHearers(gsSim *s)
{
    gsRunState &r = s->run;
    if (r.running) return;
    r.inRun = gsAwakeInRun(s);
    r.quit.assign(s->gang.size(), false);
}

/* At the header's end: those that heard it whole and are still awake and in no other run. */
static void gsKeepHeaderHearers(gsSim *s)
{
    gsRunState &r = s->run;
    std::vector<bool> awake = gsAwakeInRun(s);
    r.inRun.resize(s->gang.size(), false);
    for (size_t i = 0; i < s->gang.size(); i++) r.inRun[i] = r.inRun[i] && awake[i];
}

static void gsStartRun(gsSim *s)
{
    gsRunState &r = s->run;
    r.count = (uint32_t)r.header[0] << 24 | r.header[1] << 16 | r.header[2] << 8 | r.header[3];
    r.shiftBytes = (uint32_t)r.header[4] << 8 | r.header[5];
    r.controlBytes = r.header[6];
    r.mask = r.header[7];
    r.logIpp = r.header[8];
    r.items = 0;
    r.inResults = false;
    r.lastAnswered = -1;
    r.running = true;
    r.itemBits.clear();
    r.inBracket = false;
    r.answers.assign(s->gang.size(), {});
    r.quit.assign(s->gang.size(), false);
    gsKeepHeaderHearers(s);
    for (size_t i = 0; i < s->gang.size(); i++)
        if (r.inRun[i]) s->gang[i].disabledSockets = 0;
}

/* The pulse mode's header is in: a run of one download whose pulses follow. */
static void gsStartPulseMode(gsSim *s)
{
    gsRunState &r = s->run;
    r.shiftBytes = (uint32_t)r.pulseHeader[0] << 8 | r.pulseHeader[1];
    r.controlBytes = r.pulseHeader[2];
    r.logIpp = r.pulseHeader[4];
    r.mask = 0xFF;
    r.count = 0; /* no download before the parameters */
    r.items = 0;
    r.pulses = r.pulsesDone = 0;
    r.inResults = r.inPulse = false;
    r.lastAnswered = -1;
    r.running = true;
    r.pulseMode = true;
    r.itemBits.clear();
    r.inBracket = false;
    r.answers.assign(s->gang.size(), {});
    r.quit.assign(s->gang.size(), false);
    gsKeepHeaderHearers(s);
}

/* The verdicts of one pulse on the talking programmer; a passed socket holds the item programmed. */
static void gsPulseVerdicts(gsSim *s)
{
    gsRunState &r = s->run;
    int sel = s->selected;
    gsProgrammer &g = s->gang[(size_t)sel];
    if (g.antifuses.size() < g.sockets) g.antifuses.resize(g.sockets);
    for (uint8_t k = 0; k < g.sockets; k++) {
        uint8_t byte = GS_PASSED;
        if (!(g.devices & (1u << k))) byte = GS_EMPTY;
        else
            for (const gsItemFailure &f : g.itemFailures)
                if (f.item == r.pulsesDone && f.socket == k + 1) byte = f.reason;
        if (byte == GS_PASSED) g.antifuses[k].insert(r.lastShift);
        gsReply(s, sel, 0, byte);
    }
}

std::vector<uint8_t> gsExpandPairs(const std::vector<uint8_t> &image, uint32_t compressed, uint32_t length)
{
    std::vector<uint8_t> raw(length, 0);
    size_t p = 0;
    for (uint32_t k = 0; k + 1 < compressed && k + 1 < image.size(); k += 2) {
        p += image[k];
        if (p < raw.size()) raw[p] = image[k + 1];
    }
    return raw;
}

/* The whole image is in: every programmer of the run programs it and queues its answers. */
static void gsTakeDownload(gsSim *s)
{
    gsRunState &r = s->run;
    std::vector<uint8_t> raw = gsExpandPairs(r.image, r.compressed, r.shiftBytes);
    size_t at = r.compressed, w = r.controlBytes;
    auto piece = [&](size_t n) {
        std::vector<uint8_t> v;
        for (size_t i = 0; i < n && at < r.image.size(); i++) v.push_back(r.image[at++]);
        return v;
    };
    r.lastShift = raw;
    r.lastHi = piece(w);
    r.lastLo = piece(w);
    std::vector<uint8_t> tail = piece(3);
    tail.resize(3, 0);
    r.lastPulses = tail[0];
    r.lastHiBits = tail[1];
    r.lastLoBits = tail[2];
    r.haveLast = true;
    r.lastInPulseMode = r.pulseMode;
    r.itemBits.emplace_back(r.lastHiBits, r.lastLoBits);
    uint32_t item = r.items++;
    if (r.pulseMode) return; /* the pulses give the verdicts */
    for (size_t i = 0; i < s->gang.size(); i++) {
        if (!gsTakesPart(s, i)) continue;
        gsProgrammer &g = s->gang[i];
        if (g.antifuses.size() < g.sockets) g.antifuses.resize(g.sockets);
        gsAnswer answer{item, {}};
        for (uint8_t k = 0; k < g.sockets; k++) {
            uint8_t byte = GS_PASSED;
            if (!(g.devices & (1u << k))) byte = GS_EMPTY;
            else if ((g.disabledSockets & (1u << k)) || !(r.mask & (1u << k))) byte = 0;
            else
                for (const gsItemFailure &f : g.itemFailures)
                    if (f.item == item && f.socket == k + 1) byte = f.reason;
            if (byte == GS_PASSED) g.antifuses[k].insert(raw);
            answer.bytes.push_back(byte);
        }
        r.answers[i].push_back(answer);
    }
}

/*
** Whether a 0x15 opens a results phase: answers are waiting, and the run
** logs, or an item after them was sent, or every item was sent.
*/
static bool gsResultsDue(gsSim *s)
{
    gsRunState &r = s->run;
    int64_t waiting = (int64_t)r.items - (r.lastAnswered + 1);
    if (waiting <= 0) return false;
    return r.headerCommand == 0xE3 || waiting >= 2 || r.items >= r.count;
}

/* Whether every programmer of the run has left it. */
static bool gsAllQuit(gsSim *s)
{
    /* one off the line hears neither its quit nor the close: the run closes for the others, it stays in it */
    for (size_t i = 0; i < s->gang.size(); i++)
        if (s->run.inRun[i] && !s->run.quit[i] && !s->gang[i].pulled) return false;
    return true;
}

static void gsCloseRun(gsSim *s, int who)
{
    gsHoldPulled(s, s->run.headerCommand, s->run.inRun, &s->run.quit);
    s->run.running = false;
    s->run.phase = gsRunIdle;
    if (who >= 0) s->gang[(size_t)who].runsClosed++;
    gsReply(s, who, 1, GS_ACK);
}

static void gsPushWord(std::vector<uint8_t> &v, uint16_t w)
{
    v.push_back((uint8_t)(w >> 8));
    v.push_back((uint8_t)w);
}

static void gsPushCount(std::vector<uint8_t> &v, uint32_t n)
{
    for (int k = 24; k >= 0; k -= 8) v.push_back((uint8_t)(n >> k));
}

void gsBeginCurrentLog(gsSim *s)
{
    gsRunState &r = s->run;
    int sel = s->selected;
    const gsProgrammer &p = s->gang[(size_t)sel];
    r.stream.clear();
    /*
    ** A run programs each item while the host sends the next (one item
    ** behind unless logging): the log is of the oldest item not answered,
    ** or inside a bracket of the item last answered.
    */
    std::pair<uint8_t, uint8_t> bits{r.lastHiBits, r.lastLoBits};
    int64_t item = r.inBracket ? r.lastAnswered : r.lastAnswered + 1;
    if (r.running && !r.pulseMode && item >= 0 && item < (int64_t)r.itemBits.size()) bits = r.itemBits[(size_t)item];
    r.stream.push_back(bits.first);
    r.stream.push_back(bits.second);
    for (uint8_t k = 0; k < p.sockets; k++)
        for (uint16_t i = 0; i < 8; i++) {
            gsPushWord(r.stream, (uint16_t)(0x0100 + i));
            gsPushWord(r.stream, (uint16_t)(0x0200 + i));
            gsPushWord(r.stream, (uint16_t)(0x0300 + i));
            gsPushWord(r.stream, (uint16_t)(0x0400 + i));
        }
    r.streamEnd = GS_ACK;
    r.streamOwner = sel;
    r.at = 0;
    r.phase = gsRunStream;
    gsReply(s, sel, 0, GS_ACK);
}

void gsNoteHostByte(gsSim *s)
{
    auto now = std::chrono::steady_clock::now();
    auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(now - s->lastHostByte).count();
    s->afterPause = s->lastHostByte != std::chrono::steady_clock::time_point{} && quiet > GS_ABANDON_MS;
    s->lastHostByte = now;
}

void gsEndAbandonedRun(gsSim *s)
{
    s->run.running = false;
    s->run.phase = gsRunIdle;
}

/* A byte inside one of the run's exchanges. */
static void gsMidByte(gsSim *s, uint8_t b)
{
    gsRunState &r = s->run;
    int sel = s->selected;
    s->trace.push_back({true, b, ""});
    switch (r.phase) {
    case gsRunHeader:
        r.header[r.at++] = b;
        gsReply(s, sel, r.at, GS_ACK);
        if (r.at == sizeof r.header) {
            gsStartRun(s);
            r.phase = gsRunReady;
        }
        break;
    case gsRunSizes:
        r.sizes[r.at] = b;
        gsReply(s, sel, r.at, r.at == 3 ? GS_SIZE_LAST : GS_ACK);
        if (++r.at == 4) {
            r.compressed = (uint32_t)r.sizes[0] << 8 | r.sizes[1];
            r.total = (uint32_t)r.sizes[2] << 8 | r.sizes[3];
            r.image.clear();
            r.phase = gsRunData;
            if (r.total == 0) {
                gsTakeDownload(s);
                r.phase = gsRunReady;
                gsReply(s, sel, GS_DONE_POSITION, GS_DOWNLOAD_DONE);
            }
        }
        break;
    case gsRunData:
        r.image.push_back(b);
        if (r.image.size() >= r.total) {
            gsTakeDownload(s);
            r.phase = gsRunReady;
            gsReply(s, sel, GS_DONE_POSITION, GS_DOWNLOAD_DONE);
        }
        break;
    case gsRunDisable:
        if (sel >= 0) s->gang[(size_t)sel].disabledSockets |= 1u << (b & 31);
        gsReply(s, sel, 1, GS_ACK);
        r.phase = gsRunReady;
        break;
    case gsRunQuit: {
        int who = gsWithGang(s, b, false);
        if (who >= 0 && (size_t)who < r.quit.size()) {
            r.quit[(size_t)who] = true;
            s->gang[(size_t)who].quits++;
            gsReply(s, who, 1, GS_ACK);
        }
        r.phase = r.running ? gsRunReady : gsRunIdle;
        break;
    }
    case gsRunPulseHeader:
        r.pulseHeader[r.at++] = b;
        gsReply(s, sel, r.at, GS_ACK);
        if (r.at == sizeof r.pulseHeader) {
            gsStartPulseMode(s);
            gsReply(s, sel, r.at, GS_ACK); /* the mode is ready */
            r.pendingAcks = 1;
            r.phase = gsRunReady;
        }
        break;
    case gsRunPulseParams:
        r.pulseParams[r.at++] = b;
        gsReply(s, sel, r.at, GS_ACK);
        if (r.at == sizeof r.pulseParams) {
            r.pulses = (uint32_t)r.pulseParams[3] << 24 | r.pulseParams[4] << 16 | r.pulseParams[5] << 8 |
                       r.pulseParams[6];
            r.pulsesDone = 0;
            r.count = r.items + 1; /* the download the pulses fire on */
            for (size_t i = 0; i < s->gang.size(); i++)
                if (gsTakesPart(s, i)) s->gang[i].pulseParams.assign(r.pulseParams, r.pulseParams + 7);
            r.phase = gsRunReady;
        }
        break;
    case gsRunStream:
        if (r.at < r.stream.size()) {
            gsReply(s, r.streamOwner, r.at + 1, r.stream[r.at]);
            r.at++;
        } else {
            gsReply(s, r.streamOwner, r.at + 1, r.streamEnd);
            r.phase = r.running ? gsRunReady : gsRunIdle;
        }
        break;
    default: break;
    }
}

/*
** The shift data as the registers give it back: register R of L bits
** shifted out from its first bit, so that read slice i holds bit R of the
** downloaded slice longest - L + i (the download fills every register up to
** the longest one's end).
*/
static std::vector<uint8_t> gsRegisterAligned(const gsProgrammer &p, const std::vector<uint8_t> &raw)
{
    uint32_t longest = 0;
    for (uint16_t l : p.shiftRegisters) longest = l > longest ? l : longest;
    if (longest == 0 || raw.size() % longest != 0) return raw;
    size_t width = raw.size() / longest;
    if (width < 1 || width > 4) return raw;
    auto word = [&](size_t k) {
        uint32_t w = 0;
        for (size_t b = 0; b < width; b++) w |= (uint32_t)raw[k * width + b] << (8 * b);
        return w;
    };
    std::vector<uint8_t> out(raw.size(), 0);
    for (size_t reg = 0; reg < p.shiftRegisters.size() && reg < 32; reg++) {
        uint32_t length = p.shiftRegisters[reg], bit = 1u << reg;
        for (uint32_t i = 0; i < length; i++)
            if (word(longest - length + i) & bit) out[i * width + reg / 8] |= (uint8_t)(1u << (reg % 8));
    }
    return out;
}

/* A command byte of the run family; false for the gang's other commands. */
static bool gsRunCommand(gsSim *s, uint8_t b)
{
    gsRunState &r = s->run;
    int sel = s->selected;
    if (b == GS_ACK && r.pendingAcks > 0 && sel >= 0) {
        s->trace.push_back({true, b, "ack"});
        s->command = b;
        r.pendingAcks--;
        gsReply(s, sel, 0, GS_ACK);
        return true;
    }
    const char *name = gsRunName(b);
    if (!name) return false;
    bool idleStart = (b == 0xB6 || b == 0xE7 || (b == 0xE3 && s->command != 0xE2)) && !r.running;
    bool readBack = b == 0x19 && !r.running && r.haveLast;
    if (!r.running && !idleStart && !readBack) return false;
    if (sel < 0 && b != 0xCB) return false;
    s->trace.push_back({true, b, name});
    s->command = b;
    r.at = 0;
    if (idleStart || b == 0xB6 || b == 0xE3 || b == 0xE7) gsEndAbandonedCheck(s);
    switch (b) {
    case 0xB6:
    case 0xE3:
        r.headerCommand = b;
        r.pulseMode = false;
        r.pendingAcks = 0;
        r.phase = gsRunHeader;
        gsNoteHeaderHearers(s);
        gsReply(s, sel, 0, GS_ACK);
        break;
    case 0xE7:
        r.headerCommand = b;
        r.pendingAcks = 0;
        r.phase = gsRunPulseHeader;
        gsNoteHeaderHearers(s);
        gsReply(s, sel, 0, GS_ACK);
        break;
    case 0xE9:
        if (!r.pulseMode) break;
        r.phase = gsRunPulseParams;
        gsReply(s, sel, 0, GS_ACK);
        break;
    case 0xE8:
        if (!r.pulseMode) break;
        gsReply(s, sel, 0, GS_ACK);
        gsReply(s, sel, 1, GS_ACK); /* the mode is over */
        r.pulseMode = false;
        r.running = false;
        r.pendingAcks = 2; /* around the read-back */
        s->gang[(size_t)sel].runsClosed++;
        break;
    case 0x15:
        r.inPulse = r.pulseMode && r.items > 0 && r.pulsesDone < r.pulses;
        r.inResults = !r.pulseMode && gsResultsDue(s);
        /* the sync before a link is echoed; the reply that opens the results is the firmware's own */
        gsReply(s, sel, 0, r.inResults ? gsOwnByte(s, gsOpenResultsSync, 0x15) : 0x15);
        break;
    case 0xCA:
        gsReply(s, sel, 0, GS_ACK);
        if (r.inPulse) {
            r.inPulse = false;
            r.pulsesDone++;
            for (size_t i = 0; i < s->gang.size(); i++)
                if (gsTakesPart(s, i)) s->gang[i].pulsesFired++;
            if (r.pulsesDone == r.pulses) {
                gsReply(s, sel, 1, GS_ACK); /* the last pulse is over */
                r.pendingAcks = 1;
            }
        } else if (r.inResults) {
            r.inResults = false;
            if (r.lastAnswered + 1 >= (int64_t)r.count || gsAllQuit(s)) gsCloseRun(s, sel);
        } else if (r.items < r.count) {
            r.phase = gsRunSizes;
            s->command = GS_SIZE_EXCHANGE;
        }
        break;
    case 0xC9: {
        if (r.inPulse) {
            gsPulseVerdicts(s);
            break;
        }
        std::deque<gsAnswer> &q = r.answers[(size_t)sel];
        if (q.empty()) break;
        gsAnswer a = q.front();
        q.pop_front();
        r.lastAnswered = a.item;
        for (uint8_t byte : a.bytes) gsReply(s, sel, 0, byte);
        break;
    }
    case 0x20:
        gsReply(s, sel, 0, GS_ACK);
        r.phase = gsRunDisable;
        break;
    case 0xCB: r.phase = gsRunQuit; break;
    case 0x18:
        r.inBracket = !r.inBracket;
        gsReply(s, sel, 0, GS_ACK);
        break;
    case 0xD7:
    case 0x17: gsReply(s, sel, 0, GS_ACK); break;
    case 0x0D: gsBeginCurrentLog(s); break;
    case 0x19: {
        r.stream.clear();
        std::vector<uint8_t> shift = gsRegisterAligned(s->gang[(size_t)sel], r.lastShift);
        /* the control data last used: LO after a link's pulse pairs, HI when it had none or in the pulse mode */
        const std::vector<uint8_t> &control = r.lastPulses && !r.lastInPulseMode ? r.lastLo : r.lastHi;
        gsPushCount(r.stream, (uint32_t)control.size());
        r.stream.insert(r.stream.end(), control.begin(), control.end());
        gsPushCount(r.stream, (uint32_t)shift.size());
        r.stream.insert(r.stream.end(), shift.begin(), shift.end());
        r.streamEnd = 0x19;
        r.streamOwner = sel;
        r.phase = gsRunStream;
        gsReply(s, sel, 0, GS_ACK);
        break;
    }
    default: break;
    }
    return true;
}

bool gsProgramByte(gsSim *s, uint8_t b, bool midExchange)
{
    gsRunState &r = s->run;
    if (s->afterPause && r.phase == gsRunStream) {
        r.phase = r.running ? gsRunReady : gsRunIdle; /* a clocked reply the host stopped clocking */
    } else if (s->afterPause && r.phase != gsRunIdle && r.phase != gsRunReady) {
        /* the host gave up inside a piece (its read timed out): the programmer gives up a program or verify
           run with it; a pulse mode drops the piece and goes on (a header: the run never began) */
        bool keep = r.running && r.pulseMode && r.phase != gsRunHeader && r.phase != gsRunPulseHeader;
        r.running = keep;
        r.phase = keep ? gsRunReady : gsRunIdle;
    }
    gsRunPhase phase = r.phase;
    if (phase != gsRunIdle && phase != gsRunReady) {
        gsMidByte(s, b);
        return true;
    }
    if (midExchange) return false;
    return gsRunCommand(s, b);
}
