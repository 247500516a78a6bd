/*
** gsfirmware.cpp -- the firmware's own bytes (gangsim.h): the open
** replies' values, their text form and the varied sequence.
*/
#include <cstdlib>
#include <cstring>
#include <string>

#include "gangsim.h"
#include "gsinternal.h"

#define GS_NOTHING 0xFE  /* what the host's read yields when nothing arrived: never sent as an open byte */
#define GS_CONDUCTS 5    /* the one answer that says a position or link conducts */

const char *const gsFirmwareNames[gsOpenCount] = {
    "select",     "socket-state", "range-second", "wake-first", "power-on-first", "results-sync",
    "read-back-sync", "no-current", "atvg-sync",  "atvg-close", "icc-end",        "pin-dump",
};

bool gsParseFirmware(const char *text, gsFirmware *firmware, std::string *why)
{
    gsFirmware f;
    std::string t = text ? text : "";
    if (t.empty() || t == "default") {
        *firmware = f;
        return true;
    }
    if (t == "varied" || t.rfind("varied:", 0) == 0) {
        f.varied = true;
        if (t.size() > 7) {
            char *end;
            unsigned long seed = strtoul(t.c_str() + 7, &end, 0);
            if (*end || end == t.c_str() + 7 || seed > 0xFFFFFFFFul) {
                *why = "firmware " + t + ": the seed must be a number";
                return false;
            }
            f.seed = (uint32_t)seed;
        }
        *firmware = f;
        return true;
    }
    size_t at = 0;
    while (at <= t.size()) {
        size_t comma = t.find(',', at);
        std::string pair = t.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        size_t eq = pair.find('=');
        int which = -1;
        for (int i = 0; eq != std::string::npos && i < gsOpenCount; i++)
            if (pair.compare(0, eq, gsFirmwareNames[i]) == 0 && strlen(gsFirmwareNames[i]) == eq) which = i;
        char *end = nullptr;
        unsigned long v = which >= 0 ? strtoul(pair.c_str() + eq + 1, &end, 0) : 0;
        if (which < 0 || !end || *end || end == pair.c_str() + eq + 1 || v > 0xFF) {
            *why = "firmware " + t + ": \"" + pair + "\" is not KEY=BYTE (keys:";
            for (const char *name : gsFirmwareNames) *why += std::string(" ") + name;
            *why += ")";
            return false;
        }
        f.value[which] = (int16_t)v;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    *firmware = f;
    return true;
}

void gsSetFirmware(gsSim *sim, const gsFirmware &firmware)
{
    std::lock_guard<std::mutex> hold(sim->lock);
    sim->firmware = firmware;
    sim->firmwareDraw = 0x9E3779B97F4A7C15ull ^ firmware.seed;
}

/* The next value of the varied sequence (xorshift64*). */
static uint8_t gsDraw(gsSim *s)
{
    uint64_t &x = s->firmwareDraw;
    if (x == 0) x = 1;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    return (uint8_t)((x * 0x2545F4914F6CDD1Dull) >> 56);
}

uint8_t gsOwnByte(gsSim *s, gsOpenByte which, uint8_t byDefault)
{
    const gsFirmware &f = s->firmware;
    if (f.value[which] >= 0) return (uint8_t)f.value[which];
    /* a read-back run's 0x15 is echoed by every firmware: the skip-to's result read, in the same kind of run,
       expects the echo, and a programmer cannot tell it from the others' */
    if (!f.varied || which == gsOpenReadBackSync) return byDefault;
    for (;;) {
        uint8_t b = gsDraw(s);
        if (b == GS_NOTHING || (which == gsOpenNoCurrent && b == GS_CONDUCTS)) continue;
        return b;
    }
}
