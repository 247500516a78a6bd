/*
** gstune.cpp -- the pulse tuning of the simulated gang (gstune.h).
*/
#include "gstune.h"

#include "gsinternal.h"

// Plays the programmer's half of a tuning step as a state machine fed one host byte per call. A
// byte that fits the phase is traced, usually answered, and may move the phase on; otherwise the
// call returns false with the state unchanged, so another handler can be offered the byte. The
// phase lives in s->tune and returns to idle after the close, while the selected programmer keeps
// its own copy of the settings.
#define GS_ACK 0xAA
#define GS_CMD_TUNE 0xEB
#define GS_CMD_SYNC 0x15
#define GS_CMD_EN_SOUT 0x22
#define GS_CMD_EN_SOUT_END 0xCC

static uint32_t gsTuneMask(const gsTuneState &t)
{
    // Settings 00 00 01 02 give 0x00000102. The casts come before the shifts so that a top byte of
    // 0x80 or more does not reach the sign bit of an int.
    return (uint32_t)t.settings[3] << 24 | (uint32_t)t.settings[4] << 16 | (uint32_t)t.settings[5] << 8 |
           t.settings[6];
}

bool gsTuneByte(gsSim *s, uint8_t b, bool midExchange)
{
    gsTuneState &t = s->tune;
    int sel = s->selected;
    switch (t.phase) {
    case gsTuneIdle:
        if (midExchange || b != GS_CMD_TUNE || sel < 0) return false;
        s->trace.push_back({true, b, "tune"});
        s->command = GS_CMD_TUNE;
        gsReply(s, sel, 0, GS_ACK);
        // Clears the index and stream of the step before; with at left at 8 the next setting byte
        // would land past the array.
        t = gsTuneState{};
        t.phase = gsTuneSettings;
        return true;
    case gsTuneSettings:
        s->trace.push_back({true, b, ""});
        t.settings[t.at++] = b;
        gsReply(s, sel, t.at, GS_ACK);
        if (t.at == sizeof t.settings) {
            if (sel >= 0) {
                gsProgrammer &p = s->gang[(size_t)sel];
                p.tuneMasks.push_back(gsTuneMask(t));
                p.tuneSettings.assign(t.settings, t.settings + 3);
                p.tuneSettings.push_back(t.settings[7]);
            }
            t.phase = gsTuneSync;
        }
        return true;
    case gsTuneSync:
        if (midExchange || b != GS_CMD_SYNC) return false;
        s->trace.push_back({true, b, "sync"});
        s->command = GS_CMD_SYNC;
        gsReply(s, sel, 0, GS_CMD_SYNC);
        t.phase = gsTuneRead;
        return true;
    case gsTuneRead:
        // Tested before midExchange because these clocks are the inside of an exchange. Once the
        // stream is used up, 0xAA is refused.
        if (t.streamAt < t.stream.size() && b == GS_ACK) {
            s->trace.push_back({true, b, ""});
            gsReply(s, sel, t.streamAt + 1, t.stream[t.streamAt]);
            t.streamAt++;
            return true;
        }
        if (midExchange) return false;
        // 0x22 itself gets no reply; the first 0xAA after it fetches the first byte.
        if (b == GS_CMD_EN_SOUT && sel >= 0) {
            s->trace.push_back({true, b, "en-sout"});
            s->command = GS_CMD_EN_SOUT;
            const gsProgrammer &p = s->gang[(size_t)sel];
            t.stream.clear();
            t.streamAt = 0;
            uint32_t mask = gsTuneMask(t);
            for (uint8_t k = 0; k < p.sockets; k++) {
                // With mask 0x00000102, two sockets and devices = 1 the stream is 00 00 01 02 00
                // 00 00 00.
                uint32_t sout = (p.devices & (1u << k)) ? mask : 0;
                for (int shift = 24; shift >= 0; shift -= 8) t.stream.push_back((uint8_t)(sout >> shift));
            }
            return true;
        }
        if (b == GS_CMD_EN_SOUT_END && sel >= 0) {
            s->trace.push_back({true, b, "en-sout-end"});
            s->command = GS_CMD_EN_SOUT_END;
            gsReply(s, sel, 0, GS_ACK);
            t.phase = gsTuneClose;
            return true;
        }
        return false;
    case gsTuneClose:
        if (midExchange || b != GS_ACK) return false;
        s->trace.push_back({true, b, "tune-end"});
        s->command = GS_ACK;
        gsReply(s, sel, 0, GS_ACK);
        t.phase = gsTuneIdle;
        return true;
    }
    return false;
}
