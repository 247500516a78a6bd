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

/* A number of text (hex or decimal) no larger than most; false when it is not one. */
static bool gsParseNumber(const char *text, unsigned long most, unsigned long *value)
{
    char *end = nullptr;
    unsigned long v = strtoul(text, &end, 0);
    if (!end || *end || end == text || *text == '-' || v > most) return false;
    *value = v;
    return true;
}

/* One item of the text form into f; false, with the reason in why, when it is not one. */
static bool gsParseFirmwareItem(const std::string &t, const std::string &item, gsFirmware *f, std::string *why)
{
    unsigned long v = 0;
    if (item == "default") return true;
    if (item == "varied" || item.rfind("varied:", 0) == 0) {
        f->varied = true;
        if (item.size() == 6) return true;
        if (gsParseNumber(item.c_str() + 7, 0xFFFFFFFFul, &v)) {
            f->seed = (uint32_t)v;
            return true;
        }
        *why = "firmware " + t + ": the seed must be a number";
        return false;
    }
    size_t eq = item.find('=');
    if (eq != std::string::npos && item.compare(0, eq, "reply-us") == 0 && eq == 8) {
        if (gsParseNumber(item.c_str() + eq + 1, 100000, &v)) {
            f->replyUs = (uint32_t)v;
            return true;
        }
        *why = "firmware " + t + ": reply-us must be a number of microseconds up to 100000";
        return false;
    }
    int which = -1;
    for (int i = 0; eq != std::string::npos && i < gsOpenCount; i++)
        if (item.compare(0, eq, gsFirmwareNames[i]) == 0 && strlen(gsFirmwareNames[i]) == eq) which = i;
    if (which >= 0 && gsParseNumber(item.c_str() + eq + 1, 0xFF, &v)) {
        f->value[which] = (int16_t)v;
        return true;
    }
    *why = "firmware " + t + ": \"" + item + "\" is not KEY=BYTE (keys:";
    for (const char *name : gsFirmwareNames) *why += std::string(" ") + name;
    *why += ")";
    return false;
}

bool gsParseFirmware(const char *text, gsFirmware *firmware, std::string *why)
{
    gsFirmware f;
    std::string t = text ? text : "";
    for (size_t at = 0; !t.empty() && at <= t.size();) {
        size_t comma = t.find(',', at);
        std::string item = t.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (!gsParseFirmwareItem(t, item, &f, why)) return false;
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
