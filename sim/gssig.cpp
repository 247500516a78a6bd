/*
** gssig.cpp -- read-back runs and supply-current tests of the simulated
** gang (gssig.h).
*/
#include "gssig.h"

#include "gsinternal.h"
#include "gsotherlinks.h"

#define GS_ACK 0xAA
#define GS_SIZE_LAST 0xB4       /* the answer to the last size byte */
#define GS_DOWNLOAD_DONE 0x0F   /* a download was taken */
#define GS_CONDUCTS 5           /* a position or link conducts */
#define GS_OPEN 18              /* the skip answer of a link that does not */
#define GS_SIZE_EXCHANGE 0x00   /* the fault key of the size words */
#define GS_DONE_POSITION 4      /* and of the download's 0x0F */
#define GS_HIGH_PASS 11         /* the high form of an Icc pass, 12 the low */
#define GS_LOW_PASS 12
#define GS_REFUSED 0x0A         /* an answer to the last size byte that ends the pass */

static const struct {
    uint8_t command;
    const char *name;
} gsSigCommands[] = {
    {0xBE, "verify"},  {0xBF, "icc"},      {0xE2, "jtag-icc"}, {0x15, "sync"},   {0xCA, "sync-end"},
    {0xCC, "sig-end"}, {0xC9, "results"},  {0x21, "skip-results"}, {0x16, "idd"}, {0xCB, "quit"},
    {0xD7, "retire"},  {0x18, "log-bracket"}, {0x0D, "current-log"},
};

static const char *gsSigName(uint8_t b)
{
    for (const auto &row : gsSigCommands)
        if (row.command == b) return row.name;
    return nullptr;
}

static bool gsTakesPart(gsSim *s, size_t i)
{
    gsSigState &r = s->sig;
    return i < r.inRun.size() && r.inRun[i] && !r.quit[i] && !s->gang[i].asleep;
}

static void gsStartSig(gsSim *s, uint8_t command)
{
    gsSigState &r = s->sig;
    r.command = command;
    r.items = 0;
    r.awaiting = r.inResults = false;
    r.conducts.assign(s->gang.size(), {});
    r.quit.assign(s->gang.size(), false);
    r.inRun.assign(s->gang.size(), false);
    r.inRun = gsAwakeInRun(s);
}

static void gsEndSig(gsSim *s)
{
    s->sig.phase = gsSigIdle;
    s->sig.command = 0;
}

/* The socket's reading of a pass: the JTAG vector's, else the one for every vector. */
static const uint16_t *gsReading(const gsProgrammer &p, uint8_t socket, bool high, int32_t vector)
{
    static const uint16_t none[4] = {};
    const uint16_t *any = none, *exact = nullptr;
    for (const gsIccReading &r : p.iccReadings) {
        if (r.socket != socket || r.high != high) continue;
        if (r.vector == vector && vector >= 0) exact = r.idd;
        else if (r.vector < 0) any = r.idd;
    }
    return exact ? exact : any;
}

/* A download of a 0xBE run is in: each socket's answer is noted. */
static void gsTakeSigDownload(gsSim *s)
{
    gsSigState &r = s->sig;
    std::vector<uint8_t> raw(r.shiftBytes, 0);
    size_t at = 0;
    for (uint32_t k = 0; k + 1 < r.compressed && k + 1 < r.image.size(); k += 2) {
        at += r.image[k];
        if (at < raw.size()) raw[at] = r.image[k + 1];
    }
    uint32_t item = r.items++;
    for (size_t i = 0; i < s->gang.size(); i++) {
        if (!gsTakesPart(s, i)) continue;
        gsProgrammer &g = s->gang[i];
        std::vector<uint8_t> &c = r.conducts[i];
        c.assign(g.sockets, 0);
        for (uint8_t k = 0; k < g.sockets; k++) {
            if (!(g.devices & (1u << k))) continue;
            bool set = (k < g.antifuses.size() && g.antifuses[k].count(raw)) || g.factory.count(raw) ||
                       (k < g.socketFactory.size() && g.socketFactory[k].count(raw));
            c[k] = set ? 1 : 0;
            for (const gsItemFailure &f : g.itemFailures)
                if (f.item == item && f.socket == k + 1) c[k] = 2; /* the answer byte is the injected one */
        }
    }
    r.awaiting = true;
}

static uint8_t gsInjected(const gsProgrammer &g, uint32_t item, uint8_t socket)
{
    for (const gsItemFailure &f : g.itemFailures)
        if (f.item == item && f.socket == socket) return f.reason;
    return 0;
}

/* The status words an Icc pass leaves: StatusTwo the reading of each socket. */
static void gsSetIccStatus(gsSim *s)
{
    bool high = s->sig.high;
    gsSetAwakeStatus(s, [high](const gsProgrammer &p, uint8_t i, uint16_t &, uint16_t &two) {
        two = gsReading(p, (uint8_t)(i + 1), high, -1)[0];
    });
}

/* The plain pass after its header: the pin dump of every socket when asked, then the measured 0xAA. */
static void gsStartIccMeasure(gsSim *s, int sel, bool pinDump)
{
    gsSigState &r = s->sig;
    gsSetIccStatus(s);
    if (!pinDump || sel < 0) {
        gsReply(s, sel, r.at, GS_ACK);
        gsEndSig(s);
        return;
    }
    const gsProgrammer &p = s->gang[(size_t)sel];
    r.clocked.clear();
    for (uint8_t k = 0; k < p.sockets; k++) {
        r.clocked.push_back(gsOwnByte(s, gsOpenPinDump, 0x00));
        r.clocked.push_back((uint8_t)(p.pins.size() >> 8));
        r.clocked.push_back((uint8_t)p.pins.size());
        r.clocked.insert(r.clocked.end(), p.pins.begin(), p.pins.end());
        r.clocked.push_back(GS_ACK); /* the next socket's dump, or the measurement, is ready */
    }
    r.clockedOwner = sel;
    r.at = 0;
    r.phase = gsSigClocked;
    gsReply(s, sel, 3, GS_ACK); /* the first socket's dump is ready */
}

/* A byte inside one of the exchanges. */
static void gsSigMidByte(gsSim *s, uint8_t b)
{
    gsSigState &r = s->sig;
    int sel = s->selected;
    switch (r.phase) {
    case gsSigHeader:
        if (r.command == 0xE2 && r.at == 0 && b != GS_HIGH_PASS && b != GS_LOW_PASS) return;
        s->trace.push_back({true, b, ""});
        r.header[r.at++] = b;
        if (r.command == 0xBF && r.at == r.headerBytes) {
            r.high = r.header[0] == GS_HIGH_PASS;
            gsReply(s, sel, r.at, GS_ACK);
            gsStartIccMeasure(s, sel, b != 0);
            return;
        }
        gsReply(s, sel, r.at, GS_ACK);
        if (r.at < r.headerBytes) return;
        gsStartSig(s, r.command);
        if (r.command == 0xBE) {
            r.shiftBytes = (uint32_t)r.header[0] << 8 | r.header[1];
            for (gsProgrammer &p : s->gang)
                if (!p.asleep) p.sigRuns++;
        } else {
            r.high = r.header[0] == GS_HIGH_PASS;
            r.vectors = (uint32_t)r.header[1] << 8 | r.header[2];
        }
        r.phase = gsSigReady;
        return;
    case gsSigSizes:
        s->trace.push_back({true, b, ""});
        r.sizes[r.at] = b;
        {
            size_t before = s->out.size();
            gsReply(s, sel, r.at, r.at == 3 ? GS_SIZE_LAST : GS_ACK);
            if (r.at == 3 && s->out.size() > before && s->out.back() == GS_REFUSED) {
                gsEndSig(s); /* a refused download ends the pass */
                return;
            }
        }
        if (++r.at < 4) return;
        r.compressed = (uint32_t)r.sizes[0] << 8 | r.sizes[1];
        r.total = (uint32_t)r.sizes[2] << 8 | r.sizes[3];
        r.image.clear();
        r.phase = gsSigData;
        if (r.total > 0) return;
        [[fallthrough]];
    case gsSigData:
        if (r.phase == gsSigData && r.image.size() < r.total) {
            s->trace.push_back({true, b, ""});
            r.image.push_back(b);
            if (r.image.size() < r.total) return;
        }
        if (r.command == 0xBE) gsTakeSigDownload(s);
        else {
            r.items++;
            r.awaiting = true;
        }
        r.phase = gsSigReady;
        gsReply(s, sel, GS_DONE_POSITION, GS_DOWNLOAD_DONE);
        return;
    case gsSigQuit: {
        s->trace.push_back({true, b, ""});
        int who = gsWithGang(s, b, false);
        if (who >= 0 && (size_t)who < r.quit.size()) {
            r.quit[(size_t)who] = true;
            s->gang[(size_t)who].quits++;
            gsReply(s, who, 1, GS_ACK);
        }
        r.phase = gsSigReady;
        return;
    }
    case gsSigClocked:
        s->trace.push_back({true, b, ""});
        if (r.at < r.clocked.size()) {
            gsReply(s, r.clockedOwner, r.at + 1, r.clocked[r.at]);
            r.at++;
            if (r.at == r.clocked.size() && r.command == 0xBF) gsEndSig(s);
            else if (r.at == r.clocked.size() && r.clockedEndsAtLast) r.phase = gsSigReady;
        } else {
            r.phase = gsSigReady; /* the acknowledge of the last byte gets no reply */
        }
        return;
    default: return;
    }
}

/* Three answer bytes of a skip request. */
static void gsPushTriple(std::vector<uint8_t> &v, uint8_t b1, uint8_t b2, uint8_t b3)
{
    v.push_back(b1);
    v.push_back(b2);
    v.push_back(b3);
}

/* The clocked reply of a request: the first byte now, each further one after an 0xAA. */
static void gsStartClocked(gsSim *s, int sel)
{
    gsSigState &r = s->sig;
    if (r.clocked.empty()) return;
    r.clockedOwner = sel;
    r.clockedEndsAtLast = false;
    r.at = 1;
    r.phase = gsSigClocked;
    gsReply(s, sel, 0, r.clocked[0]);
}

/* Whether every programmer of the run has left it. */
static bool gsAllQuit(gsSim *s)
{
    for (size_t i = 0; i < s->gang.size(); i++)
        if (s->sig.inRun[i] && !s->sig.quit[i]) return false;
    return true;
}

/* A command byte: a run's start or one of its exchanges; false for the gang's other commands. */
static bool gsSigCommand(gsSim *s, uint8_t b)
{
    gsSigState &r = s->sig;
    int sel = s->selected;
    const char *name = gsSigName(b);
    if (!name) return false;
    bool start = b == 0xBE || b == 0xBF || b == 0xE2;
    if (start && (r.phase != gsSigIdle || s->run.running || sel < 0)) return false;
    if (!start && r.phase == gsSigIdle) return false;
    if (sel < 0 && b != 0xCB) return false;
    s->trace.push_back({true, b, name});
    s->command = b;
    r.at = 0;
    if (start) {
        r.command = b;
        /* every awake programmer hears the header from its first byte: a restart takes one out of it, and a
           header every programmer has left is over (a BF pass is the talking one's alone) */
        if (b != 0xBF) {
            r.inRun.assign(s->gang.size(), false);
            r.quit.assign(s->gang.size(), false);
            for (size_t i = 0; i < s->gang.size(); i++) r.inRun[i] = !s->gang[i].asleep;
        }
        r.headerBytes = b == 0xBE ? 6 : b == 0xBF ? 2 : 5;
        r.phase = gsSigHeader;
        gsReply(s, sel, 0, GS_ACK);
        return true;
    }
    const gsProgrammer &p = s->gang[(size_t)(sel >= 0 ? sel : 0)];
    switch (b) {
    case 0x15:
        r.inResults = r.awaiting;
        /* the 0x15 that opens a read-back run's answers is the firmware's own reply; a sync is echoed */
        gsReply(s, sel, 0, r.inResults && r.command == 0xBE ? gsOwnByte(s, gsOpenReadBackSync, 0x15) : 0x15);
        break;
    case 0xCA:
        gsReply(s, sel, 0, GS_ACK);
        if (!r.inResults) {
            r.phase = gsSigSizes;
            s->command = GS_SIZE_EXCHANGE;
            break;
        }
        r.inResults = r.awaiting = false;
        if ((r.command == 0xBE && gsAllQuit(s)) || (r.command == 0xE2 && r.items >= r.vectors)) {
            if (sel >= 0) s->gang[(size_t)sel].runsClosed++;
            /* the byte after a JTAG Icc pass's last vector is the firmware's own */
            gsReply(s, sel, 1, r.command == 0xE2 ? gsOwnByte(s, gsOpenIccEnd, GS_ACK) : GS_ACK);
            gsHoldPulled(s, r.command, r.inRun, &r.quit);
            gsEndSig(s);
        }
        break;
    case 0xCC:
        gsReply(s, sel, 0, GS_ACK);
        gsHoldPulled(s, r.command, r.inRun, &r.quit);
        if (sel >= 0) s->gang[(size_t)sel].runsClosed++;
        gsReply(s, sel, 1, GS_ACK);
        gsEndSig(s);
        break;
    case 0xC9:
        if (!r.inResults || (size_t)sel >= r.conducts.size()) break;
        for (uint8_t k = 0; k < p.sockets; k++) {
            uint8_t c = k < r.conducts[(size_t)sel].size() ? r.conducts[(size_t)sel][k] : 0;
            uint8_t byte = c == 2 ? gsInjected(p, r.items - 1, (uint8_t)(k + 1))
                           : c   ? GS_CONDUCTS
                                 : gsOwnByte(s, gsOpenNoCurrent, 0);
            gsReply(s, sel, 0, byte);
        }
        break;
    case 0x21: {
        if (!r.inResults || (size_t)sel >= r.conducts.size()) break;
        std::vector<uint8_t> &bytes = r.clocked;
        bytes.clear();
        for (uint8_t k = 0; k < p.sockets; k++) {
            uint8_t c = k < r.conducts[(size_t)sel].size() ? r.conducts[(size_t)sel][k] : 0;
            bool device = p.devices & (1u << k);
            if (c == 2) gsPushTriple(bytes, gsInjected(p, r.items - 1, (uint8_t)(k + 1)), 1, 1);
            else if (!device) gsPushTriple(bytes, 0, 0, 0);
            else if (c) gsPushTriple(bytes, GS_CONDUCTS, 0, 0);
            else gsPushTriple(bytes, GS_OPEN, 0, 1);
        }
        gsStartClocked(s, sel);
        break;
    }
    case 0x16: {
        if (!r.inResults) break;
        std::vector<uint8_t> &bytes = r.clocked;
        bytes.clear();
        for (uint8_t k = 0; k < p.sockets; k++) {
            const uint16_t *idd = gsReading(p, (uint8_t)(k + 1), r.high, (int32_t)r.items - 1);
            for (int w = 0; w < 4; w++) {
                bytes.push_back((uint8_t)(idd[w] >> 8));
                bytes.push_back((uint8_t)idd[w]);
            }
        }
        gsStartClocked(s, sel);
        break;
    }
    case 0x0D: {
        /* the current log of a failure: no values of its own, every sample 0 */
        std::vector<uint8_t> &bytes = r.clocked;
        bytes.assign(3 + 64u * p.sockets, 0);
        bytes[0] = GS_ACK;
        bytes.push_back(GS_ACK);
        gsStartClocked(s, sel);
        r.clockedEndsAtLast = true;
        break;
    }
    case 0x18: gsReply(s, sel, 0, GS_ACK); break;
    case 0xCB: r.phase = gsSigQuit; break;
    case 0xD7: gsReply(s, sel, 0, GS_ACK); break;
    default: break;
    }
    return true;
}

bool gsSigByte(gsSim *s, uint8_t b, bool midExchange)
{
    if (gsOtherLinkSync(s, b)) return true;
    gsSigPhase phase = s->sig.phase;
    if (phase == gsSigClocked && s->sig.clockedOwner >= 0 && s->gang[(size_t)s->sig.clockedOwner].pulled) {
        /* a programmer pulled in the middle of its report clocks nothing: the byte is for the others */
        s->sig.phase = phase = gsSigReady;
    }
    if (phase != gsSigIdle && phase != gsSigReady) {
        if (phase == gsSigHeader && s->sig.command == 0xE2 && s->sig.at == 0 && b != GS_HIGH_PASS &&
            b != GS_LOW_PASS) {
            gsEndSig(s); /* 0xE2 was an abort: this byte is a new command */
            return false;
        }
        gsSigMidByte(s, b);
        return true;
    }
    if (midExchange) return false;
    return gsSigCommand(s, b);
}
