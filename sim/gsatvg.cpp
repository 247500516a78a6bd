/*
** gsatvg.cpp -- the ATVG run of the simulated gang (gsatvg.h).
*/
#include "gsatvg.h"

#include <algorithm>

#include "gsinternal.h"

#define GS_ACK 0xAA
#define GS_SIZE_LAST 0xB4   /* the answer to the last size byte of a block */
#define GS_DATA_TAKEN 0x0F  /* the data block was taken */
#define GS_COMPARE 0x06     /* the compare block may come */
#define GS_COMPARED 0x07    /* it was taken */
#define GS_PASS 1           /* a socket passed the vector */
#define GS_FIRST_FAMILY 1   /* set-up family code of the first family */

namespace {

/* Decodes the change compression: each pair keeps the value for gap bytes, then takes the new one. */
std::vector<uint8_t> gsDecodeChanges(const std::vector<uint8_t> &pairs, uint32_t n)
{
    std::vector<uint8_t> out(n, 0);
    uint32_t pos = 0;
    uint8_t value = 0;
    for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
        for (uint32_t i = 0; i < pairs[k] && pos < n; i++) out[pos++] = value;
        value = pairs[k + 1];
    }
    while (pos < n) out[pos++] = value;
    return out;
}

/* Decodes the non-zero compression: each pair moves by gap and stores its value. */
std::vector<uint8_t> gsDecodeBytes(const std::vector<uint8_t> &pairs, uint32_t n)
{
    std::vector<uint8_t> out(n, 0);
    size_t pos = 0;
    for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
        pos += pairs[k];
        if (pos < n) out[pos] = pairs[k + 1];
    }
    return out;
}

/* The answer a socket gives to the vector: the injected one, else a pass. */
uint8_t gsAtvgAnswer(const gsProgrammer &p, uint32_t vector, uint8_t socket)
{
    if (!(p.devices & (1u << (socket - 1)))) return 0;
    for (const gsItemFailure &f : p.atvgFailures)
        if (f.item == vector && f.socket == socket) return f.reason;
    return GS_PASS;
}

void gsTraceCommand(gsSim *s, uint8_t b, const char *name)
{
    s->trace.push_back({true, b, name});
    s->command = b;
}

void gsBlockDone(gsSim *s)
{
    gsAtvgState &a = s->atvg;
    int sel = s->selected;
    if (a.phase == gsAtvgData) {
        a.data = gsDecodeBytes(a.block, a.length);
        gsReply(s, sel, 5, GS_DATA_TAKEN);
        gsReply(s, sel, 5, GS_COMPARE);
        a.phase = gsAtvgCompSizes;
    } else {
        a.compare = gsDecodeChanges(a.block, a.length);
        for (gsProgrammer &p : s->gang) {
            if (p.asleep) continue;
            p.atvgCompares.push_back(a.compare);
            if (!a.firstFamily) p.atvgData.push_back(a.data);
        }
        gsReply(s, sel, 3, GS_COMPARED);
        if (!a.firstFamily) gsReply(s, sel, 3, GS_ACK);
        a.phase = gsAtvgCompared;
    }
    a.at = 0;
    a.block.clear();
}

/* A byte inside one of the run's pieces. */
void gsAtvgMidByte(gsSim *s, uint8_t b)
{
    gsAtvgState &a = s->atvg;
    int sel = s->selected;
    s->trace.push_back({true, b, ""});
    switch (a.phase) {
    case gsAtvgHeader:
        a.header[a.at++] = b;
        gsReply(s, sel, a.at, GS_ACK);
        if (a.at == 4) {
            a.vectors = (uint32_t)a.header[0] << 8 | a.header[1];
            a.length = (uint32_t)a.header[2] << 8 | a.header[3];
            a.done = 0;
            a.phase = gsAtvgReady;
            a.at = 0;
            if (a.vectors == 0) {
                gsReply(s, sel, 4, GS_ACK);
                a.phase = gsAtvgIdle;
                if (sel >= 0) s->gang[(size_t)sel].atvgRuns++;
            }
        }
        break;
    case gsAtvgDataSizes:
    case gsAtvgCompSizes: {
        uint32_t last = a.phase == gsAtvgDataSizes ? 3 : 1;
        a.sizes[a.at] = b;
        gsReply(s, sel, a.at + 1, a.at == last ? GS_SIZE_LAST : GS_ACK);
        if (a.at++ == last) {
            a.size = (uint32_t)a.sizes[last - 1] << 8 | a.sizes[last];
            a.block.clear();
            a.at = 0;
            a.phase = a.phase == gsAtvgDataSizes ? gsAtvgData : gsAtvgComp;
            if (a.size == 0) gsBlockDone(s);
        }
        break;
    }
    case gsAtvgData:
    case gsAtvgComp:
        a.block.push_back(b);
        if (a.block.size() >= a.size) gsBlockDone(s);
        break;
    default: break;
    }
}

/* The answers of the selected programmer to a result request. */
void gsAtvgResultRequest(gsSim *s, uint8_t b)
{
    gsAtvgState &a = s->atvg;
    int sel = s->selected;
    if (sel < 0) return;
    const gsProgrammer &p = s->gang[(size_t)sel];
    uint32_t vector = a.done;
    a.stream.clear();
    a.at = 0;
    a.streamOwner = sel;
    if (b == 0xC9) {
        for (uint8_t k = 1; k <= p.sockets; k++) gsReply(s, sel, 0, gsAtvgAnswer(p, vector, k));
        return;
    }
    if (b == 0x15) {
        /* each socket: its answer, then the Icc word clocked; the next answer comes with the low byte */
        gsReply(s, sel, 0, gsAtvgAnswer(p, vector, 1));
        for (uint8_t k = 1; k <= p.sockets; k++) {
            a.stream.push_back({(uint8_t)(p.atvgIcc >> 8)});
            a.stream.push_back({(uint8_t)p.atvgIcc});
            if (k < p.sockets) a.stream.back().push_back(gsAtvgAnswer(p, vector, (uint8_t)(k + 1)));
        }
        a.phase = gsAtvgClocked;
        return;
    }
    /* read-back: the bytes the vector expects, one changed where a socket fails it, then 0xAA */
    std::vector<uint8_t> back = a.compare;
    bool fails = false;
    for (uint8_t k = 1; k <= p.sockets; k++) fails = fails || gsAtvgAnswer(p, vector, k) != GS_PASS;
    /* the first bit expected high reads low (else the first expected low reads high) */
    for (uint8_t expected : {1, 0}) {
        auto at = std::find(back.begin(), back.end(), expected);
        if (!fails || at == back.end()) continue;
        *at = (uint8_t)(1 - expected);
        break;
    }
    if (back.empty()) return;
    gsReply(s, sel, 0, back[0]);
    for (size_t i = 1; i < back.size(); i++) a.stream.push_back({back[i]});
    a.stream.push_back({GS_ACK});
    a.phase = gsAtvgClocked;
}

} // namespace

bool gsAtvgByte(gsSim *s, uint8_t b, bool midExchange)
{
    gsAtvgState &a = s->atvg;
    int sel = s->selected;
    if (midExchange == (a.phase == gsAtvgIdle)) return false;
    switch (a.phase) {
    case gsAtvgIdle:
        if (b != 0xC0 || sel < 0) return false;
        /* inside another exchange's arguments or download 0xC0 is a data byte */
        if ((s->active && s->steps.empty()) || (s->run.phase != gsRunIdle && s->run.phase != gsRunReady))
            return false;
        s->active = false;
        gsTraceCommand(s, b, "atvg");
        {
            const gsProgrammer &p = s->gang[(size_t)sel];
            a.firstFamily = p.setupFamily == GS_FIRST_FAMILY;
        }
        a.phase = gsAtvgHeader;
        a.at = 0;
        gsReply(s, sel, 0, GS_ACK);
        return true;
    case gsAtvgReady:
        if (b != 0x15) {
            a.phase = gsAtvgIdle; /* the host left the run */
            return false;
        }
        gsTraceCommand(s, b, "sync");
        gsReply(s, sel, 0, 0x15);
        a.phase = gsAtvgSync;
        return true;
    case gsAtvgSync:
        if (b != 0xCA) return false;
        gsTraceCommand(s, b, "sync-end");
        gsReply(s, sel, 0, GS_ACK);
        a.at = 0;
        if (a.firstFamily) {
            gsReply(s, sel, 0, GS_COMPARE);
            a.phase = gsAtvgCompSizes;
        } else {
            a.phase = gsAtvgDataSizes;
        }
        s->command = 0xC0;
        return true;
    case gsAtvgCompared:
        if (b != 0x15) return false;
        gsTraceCommand(s, b, "atvg-results");
        gsReply(s, sel, 0, gsOwnByte(s, gsOpenAtvgSync, 0x15));
        a.phase = gsAtvgResults;
        return true;
    case gsAtvgResults:
        if (b == 0xC9 || b == 0x15 || b == 0xCD) {
            gsTraceCommand(s, b, b == 0xC9 ? "atvg-answers" : b == 0x15 ? "atvg-icc" : "atvg-read-back");
            gsAtvgResultRequest(s, b);
            return true;
        }
        if (b != 0xCA) return false;
        gsTraceCommand(s, b, "sync-end");
        gsReply(s, sel, 0, gsOwnByte(s, gsOpenAtvgClose, GS_ACK));
        if (++a.done >= a.vectors) {
            gsReply(s, sel, 0, GS_ACK);
            a.phase = gsAtvgIdle;
            if (sel >= 0) s->gang[(size_t)sel].atvgRuns++;
        } else {
            a.phase = gsAtvgReady;
        }
        return true;
    case gsAtvgClocked:
        if (b != GS_ACK || a.at >= a.stream.size()) {
            a.phase = gsAtvgResults; /* the host left the stream: this is its next request */
            return gsAtvgByte(s, b, true);
        }
        s->trace.push_back({true, b, ""});
        for (uint8_t r : a.stream[a.at]) gsReply(s, a.streamOwner, a.at + 1, r);
        if (++a.at == a.stream.size()) a.phase = gsAtvgResults;
        return true;
    default:
        gsAtvgMidByte(s, b);
        return true;
    }
}
