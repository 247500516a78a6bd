/*
** gsblank.cpp -- the blank check of the simulated gang (gsblank.h).
*/
#include "gsblank.h"

#include "gsinternal.h"

#define GS_ACK 0xAA
#define GS_SIZE_LAST 0xB4
#define GS_DOWNLOAD_DONE 0x0F
#define GS_CMD_BLANK 0xB3
#define GS_SIZE_EXCHANGE 0x00
#define GS_DONE_POSITION 4

/* Whether two pieces of shift data set a bit in common. */
static bool gsShareBit(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    // Only the shared length is compared, so bytes beyond the shorter piece count as zero; {0x00,
    // 0x10} and {0xFF} share nothing.
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        if (a[i] & b[i]) return true;
    return false;
}

/* The one column's shift data when the check is of a half column, else null (the whole device). */
static const std::vector<uint8_t> *gsHalfColumn(const gsBlankState &c)
{
    // Zero columns or several mean the whole device, and so does a single column with no bit set.
    // The pointer returned leads into c.data, so it holds only until the state is reset.
    if (c.data.size() != 1) return nullptr;
    for (uint8_t b : c.data[0])
        if (b) return &c.data[0];
    return nullptr;
}

/* Whether a socket's device reads blank: no item but its factory keys (in the half column, if one). */
static bool gsIsBlank(const gsProgrammer &p, uint8_t socket, const std::vector<uint8_t> *half)
{
    // The socket counts from 0 here, and one without an antifuse entry has nothing programmed.
    if (socket >= p.antifuses.size()) return true;
    for (const std::vector<uint8_t> &key : p.antifuses[socket])
        if (!p.factory.count(key) && (!half || gsShareBit(key, *half))) return false;
    return true;
}

/* The check is over: the closing byte, and the status words of every awake programmer. */
static void gsCloseBlank(gsSim *s)
{
    gsBlankState &c = s->blank;
    c.phase = gsBlankIdle;
    gsReply(s, s->selected, GS_DONE_POSITION + 1, GS_ACK);
    gsHoldPulled(s, GS_CMD_BLANK, c.inRun, nullptr);
    const std::vector<uint8_t> *half = gsHalfColumn(c);
    s->statusOne.resize(s->gang.size());
    s->statusTwo.resize(s->gang.size());
    for (size_t k = 0; k < s->gang.size(); k++) {
        gsProgrammer &p = s->gang[k];
        // A programmer that slept when the check began, or sleeps now, keeps its earlier status
        // words.
        if (p.asleep || (k < c.inRun.size() && !c.inRun[k])) continue;
        p.blankChecks++;
        // Sockets start as blank, so one without a device bit reports 1; only those with a device
        // are judged.
        s->statusOne[k].assign(p.sockets, 1);
        s->statusTwo[k].assign(p.sockets, 0);
        for (uint8_t i = 0; i < p.sockets; i++)
            if (p.devices & (1u << i)) s->statusOne[k][i] = gsIsBlank(p, i, half) ? 1 : 0;
    }
}

/* A column's bytes are all in. */
static void gsEndColumn(gsSim *s)
{
    gsBlankState &c = s->blank;
    // Sizes are high byte first: 0x01, 0x2C gives 300. The data length comes from the header and
    // is the same for every column.
    uint32_t compressed = (uint32_t)c.sizes[0] << 8 | c.sizes[1], dataLen = (uint32_t)c.header[1] << 8 | c.header[2];
    c.data.push_back(gsExpandPairs(c.image, compressed, dataLen));
    c.at = 0;
    // This must come before the close below, which moves the phase on to idle after the last
    // column.
    c.phase = gsBlankReady;
    gsReply(s, s->selected, GS_DONE_POSITION, GS_DOWNLOAD_DONE);
    if (++c.done >= c.columns) gsCloseBlank(s);
}

bool gsBlankByte(gsSim *s, uint8_t b, bool midExchange)
{
    gsBlankState &c = s->blank;
    int sel = s->selected;
    switch (c.phase) {
    case gsBlankHeader:
        s->trace.push_back({true, b, ""});
        c.header[c.at++] = b;
        gsReply(s, sel, c.at, GS_ACK);
        if (c.at == sizeof c.header) {
            c.columns = c.header[0];
            c.done = 0;
            c.phase = gsBlankReady;
            if (c.columns == 0) gsCloseBlank(s);
        }
        return true;
    case gsBlankSizes:
        s->trace.push_back({true, b, ""});
        c.sizes[c.at] = b;
        gsReply(s, sel, c.at, c.at == 3 ? GS_SIZE_LAST : GS_ACK);
        if (++c.at < 4) return true;
        c.total = (uint32_t)c.sizes[2] << 8 | c.sizes[3];
        c.received = 0;
        c.image.clear();
        c.phase = gsBlankData;
        // With no data bytes to come, nothing else would end the column, and the next command
        // would be swallowed as data.
        if (c.total == 0) gsEndColumn(s);
        return true;
    case gsBlankData:
        s->trace.push_back({true, b, ""});
        c.image.push_back(b);
        if (++c.received >= c.total) gsEndColumn(s);
        return true;
    case gsBlankReady:
        if (midExchange) return false;
        if (b == 0x15 && sel >= 0) {
            s->trace.push_back({true, b, "sync"});
            s->command = 0x15;
            gsReply(s, sel, 0, 0x15);
            c.synced = true;
            return true;
        }
        // Each column needs its own 0x15 before 0xCA, since synced is cleared here; without it the
        // byte is left to the caller.
        if (b == 0xCA && c.synced && sel >= 0) {
            s->trace.push_back({true, b, "sync-end"});
            s->command = 0xCA;
            gsReply(s, sel, 0, GS_ACK);
            c.synced = false;
            c.at = 0;
            c.phase = gsBlankSizes;
            // Set after the acknowledgement, so that reply goes out under 0xCA and those to the
            // sizes and data under GS_SIZE_EXCHANGE.
            s->command = GS_SIZE_EXCHANGE;
            return true;
        }
        return false;
    case gsBlankIdle:
        if (midExchange || b != GS_CMD_BLANK || sel < 0) return false;
        s->trace.push_back({true, b, "blank-check"});
        s->command = GS_CMD_BLANK;
        gsReply(s, sel, 0, GS_ACK);
        // The reset drops the last check's columns, which would otherwise count in gsHalfColumn;
        // it also clears inRun, so the awake programmers are recorded after it.
        c = gsBlankState{};
        c.inRun = gsAwakeInRun(s);
        c.phase = gsBlankHeader;
        return true;
    }
    return false;
}
