/*
** lfestimate.cpp -- the programming-time estimate and the pairing report
** of the loaded LOF file's link objects.
*/
#include "lf/lfestimate.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "dd/ddrutil.h"
#include "df/dflinks.h"
#include "lf/lfobjects.h"
#include "lf/lfrecords.h"

/* One constant: its key, the default passed and whether 0 is allowed. */
struct lfTimeKey {
    const char *key;             /* key of the settings section */
    double defaultValue;         /* default passed to the reader */
    bool mayBeZero;              /* a transition, 0 allowed */
    double lfTimeConstants::*at; /* field it fills */
};

// The reader loops over these rows, so a new constant needs a field in lfTimeConstants and a row
// here. A 0 in a row marked false makes the whole set invalid.
static const lfTimeKey lfTimeKeys[] = {
    {"Millisecond Per Shift Bit", 0.0675776397515528, false, &lfTimeConstants::shiftBit},
    {"Millisecond Per Control Bit", 0.46, false, &lfTimeConstants::controlBit},
    {"Millisecond Per COMM Byte", 0.1563157894736842, false, &lfTimeConstants::commByte},
    {"Millisecond Per Uncompress Byte", 0.04601960784313726, false, &lfTimeConstants::uncompByte},
    {"Default HI Pulse Width", 5.0, false, &lfTimeConstants::defaultHi},
    {"Non Default HI Pulse Width", 20.0, false, &lfTimeConstants::otherHi},
    {"Non Default LO Pulse Width", 13.0, false, &lfTimeConstants::otherLo},
    {"Shift To Control", 0.0, true, &lfTimeConstants::shiftToCtrl},
    {"Control To Link", 0.0, true, &lfTimeConstants::ctrlToLink},
    {"Link To Control", 0.0, true, &lfTimeConstants::linkToCtrl},
    {"Link To Shift", 0.0, true, &lfTimeConstants::linkToShift},
    {"Measure One Ipp", 0.5, false, &lfTimeConstants::measureIpp},
    {"Ramp Four Vpp HI", 5.02, false, &lfTimeConstants::rampHi},
    {"Ramp Four Vpp LO", 1.18, false, &lfTimeConstants::rampLo},
};

/* Class names of the pairing report, in class order. */
static const char *const lfClassLines[LF_NUM_CLASSES] = {"Default links:  %s", "Input links:    %s",
                                                         "Output links:   %s", "Critical Links: %s",
                                                         "Express links:  %s", "Other links:    %s"};
static const char *const lfClassAverages[LF_NUM_CLASSES] = {
    "Average Default Pairing: %.2lf-bit",  "Average Input Pairing: %.2lf-bit",
    "Average Output Pairing: %.2lf-bit",   "Average Critical Pairing: %.2lf-bit",
    "Average Express Pairing: %.2lf-bit",  "Average Other Pairing: %.2lf-bit"};

// Fills the fields in table order and raises LF05006 only after the loop, so the warnings for all
// out-of-range keys come out first.
void lfReadProgTimeConstants(lfTimeConstants *c)
{
    bool valid = true;
    for (const lfTimeKey &k : lfTimeKeys) {
        double v = utIniGetFloat(LF_TIME_SECTION, k.key, k.defaultValue);
        /* A transition below 0 (or nan), or any constant above the bound
           (inf too), would take the estimate past what its minutes can
           hold: reported, and the key's default used as an absent key's. */
        bool low = k.mayBeZero ? !(v >= 0.0) : false;
        if (low || v > LF_TIME_MAX_MS) {
            char text[64];
            utSnprintf(text, sizeof text, "%f", k.defaultValue);
            // The default goes through the same six decimals the warning prints:
            // 0.0675776397515528 becomes 0.067578, so the logged and the used value agree.
            double fallback = strtod(text, nullptr);
            utWarning("[%s] %s %g is out of range (%s, at most %g): %s is used", LF_TIME_SECTION, k.key, v,
                      k.mayBeZero ? "0 or above" : "above 0", LF_TIME_MAX_MS, text);
            v = fallback;
        }
        c->*k.at = v;
        // The negated comparison also catches nan, which slips past the upper bound test above.
        if (!k.mayBeZero && !(v > 0.0)) valid = false;
    }
    if (!valid) utError("LF05006:  Invalid programming time constants");
}

/*
** Class tests.
*/

static void lfNeedObj(uint32_t obj, unsigned code)
{
    if (obj == LF_NONE) utError("LF050%u:  objData does not exist.", code);
}

// The default class is matched against the DF_CLASS_SUPPLY entry; the DF_CLASS_DEFAULT entry is
// one of the three that lfIsOutputLink accepts.
bool lfIsDefaultLink(uint32_t obj, const uint8_t *table)
{
    lfNeedObj(obj, 0);
    return lfObjPulses(obj) == table[DF_CLASS_SUPPLY] && lfObjMiscCount(obj) == 0;
}

bool lfIsInputLink(uint32_t obj, const uint8_t *table)
{
    lfNeedObj(obj, 1);
    return lfObjPulses(obj) == table[DF_CLASS_CROSS_PORT] && lfObjMiscCount(obj) == 0;
}

bool lfIsOutputLink(uint32_t obj, const uint8_t *table)
{
    lfNeedObj(obj, 2);
    uint8_t p = lfObjPulses(obj);
    return (p == table[DF_CLASS_OUTPUT_PORT] || p == table[DF_CLASS_DEFAULT] || p == table[DF_CLASS_PORT]) &&
           lfObjMiscCount(obj) == 0;
}

bool lfIsCriticalLink(uint32_t obj, const uint8_t *table)
{
    lfNeedObj(obj, 3);
    return lfObjPulses(obj) == table[DF_CLASS_CRITICAL] && lfObjMiscCount(obj) == 0;
}

// This is the one class test that wants a nonzero misc count, so it cannot overlap the other four
// even when their pulse counts are equal.
bool lfIsExpressLink(uint32_t obj, const uint8_t *table)
{
    lfNeedObj(obj, 4);
    return lfObjPulses(obj) == table[DF_CLASS_EXPRESS] && lfObjMiscCount(obj) != 0;
}

// The first match wins, which matters when the table holds the same pulse count for two classes. A
// link with a nonzero misc count can only end as express or other.
uint32_t lfLinkClass(uint32_t obj)
{
    uint8_t table[DF_NUM_LINK_CLASSES];
    dfLoadPulseTable(table);
    if (lfIsDefaultLink(obj, table)) return LF_CLASS_DEFAULT;
    if (lfIsInputLink(obj, table)) return LF_CLASS_INPUT;
    if (lfIsOutputLink(obj, table)) return LF_CLASS_OUTPUT;
    if (lfIsCriticalLink(obj, table)) return LF_CLASS_CRITICAL;
    if (lfIsExpressLink(obj, table)) return LF_CLASS_EXPRESS;
    return LF_CLASS_OTHER;
}

// Counts the set bits of the HI mask; an express link is limited by the smaller count of its two
// masks. HI 0x0F with LO 0x03 gives 2 for express and 4 for another class. Both callers here raise
// an error on 0.
uint32_t lfSupplyBitCount(uint32_t obj, uint32_t cls)
{
    uint8_t hi = lfObjHiProgBits(obj), lo = lfObjLoProgBits(obj);
    if (hi == 0 || (cls == LF_CLASS_EXPRESS && lo == 0)) return 0;
    int n = std::popcount(hi);
    if (cls == LF_CLASS_EXPRESS && std::popcount(lo) < n) n = std::popcount(lo);
    return (uint32_t)n;
}

/*
** Times.
*/

double lfLinkTime(const lfTimeConstants &c, uint32_t obj, uint32_t next)
{
    uint32_t h = lfCurrentHeader();
    uint32_t cls = lfLinkClass(obj);
    uint32_t bits = lfSupplyBitCount(obj, cls);
    if (bits == 0) utError("LF0505:  No Prog bits for link %s.", lfObjDataName(obj));
    double st = lfHeader_QS_NumBitsLongestShiftReg[h] * c.shiftBit;
    double ct = lfHeader_QT_NumBitsLongestCWReg[h] * c.controlBit;
    // This is the transfer of the object that follows, charged to the current link because it
    // overlaps that link's pulses; the last link has none to wait for.
    double x = next == LF_NONE ? 0.0
                               : lfObjData_QD_TotalBytes[next] * c.commByte +
                                     lfObjData_QX_TotalCompBytes[next] * c.uncompByte;
    // The measuring time grows with the supply bits: 4 bits at the default 0.5 ms give 2.52 ms for
    // mhi and 2.12 ms for mlo.
    double mhi = bits * c.measureIpp + 0.52, mlo = bits * c.measureIpp + 0.12;
    if (cls == LF_CLASS_DEFAULT) {
        // Transfer and LO measurement run alongside the pulse, so only the longer side counts.
        // With the default constants, 4 bits and a next object of 100 total and 50 compressed
        // bytes, x is 17.93 and w is 20.05; without a next object w stays 5.
        double w = x + mlo > c.defaultHi ? x + mlo : c.defaultHi;
        return st + c.shiftToCtrl + ct + c.ctrlToLink + mhi + c.rampHi + w + c.linkToShift;
    }
    double p = lfObjPulses(obj);
    // Here the transfer hides in one LO pulse, which lasts at least otherLo; the remaining p - 1
    // are charged below at plain otherLo. With 3 pulses and a short transfer that makes 13 + 2 *
    // 13 = 39 ms.
    double v = x > c.otherLo ? x : c.otherLo;
    double lows = p > 1 ? p - 1 : 0.0; /* no pulses: no gaps between them */
    return st + c.shiftToCtrl + mhi + c.linkToShift + v + lows * c.otherLo +
           p * (2 * ct + 2 * c.ctrlToLink + c.rampHi + c.otherHi + 2 * mlo + c.linkToCtrl + c.rampLo);
}

// Returns 0 when the guarded block ran through and 1 when an error ended it, such as invalid
// constants or a link without supply bits. The estimate itself goes to the debug log only.
int16_t lfEstimateProgTime(void)
{
    bool done = UT_PROTECT(([&] {
        lfTimeConstants c;
        lfReadProgTimeConstants(&c);
        double classes[LF_NUM_CLASSES] = {0}, total = 0;
        int32_t sessions = 0;
        uint32_t group = lfFindLofOfType(LF_LOF_LINK);
        uint32_t slots = group == LF_NONE ? 0 : lfLof_TotalObjData[group];
        auto add = [&](uint32_t obj, uint32_t next) {
            double t = lfLinkTime(c, obj, next);
            classes[lfLinkClass(obj)] += t;
            total += t;
        };
        uint32_t previous = LF_NONE;
        for (uint32_t slot = 0; slot < slots; slot++) {
            uint32_t obj = lfGetLofObjData(group, slot);
            // Each link is added one step late, since its time depends on the object after it; the
            // last one is added behind the loop with no successor.
            if (slot > 0) add(previous, obj);
            previous = obj;
        }
        if (slots > 0) {
            add(previous, LF_NONE);
            sessions = (int32_t)slots + 1;
        }
        double secs = total / 1000.0, mins = secs / 60.0;
        /* minutes beyond a 32-bit count (a LOF's sizes times the constants) are cut at it */
        uint32_t wholeMins = 4294967295u, restSecs = 0;
        // Converting a double beyond the range of uint32_t is undefined, hence the test before the
        // cast. A total of 90500 ms gives 1 min and 30 secs, the half second being dropped.
        if (mins < 4294967295.0) {
            wholeMins = (uint32_t)mins;
            restSecs = (uint32_t)((mins - wholeMins) * 60.0);
        }
        utLogDebug("Estimated Programming Time is %.2lf secs (%u mins %u secs) for %d total sessions", secs,
                   wholeMins, restSecs, sessions);
        utLogDebug("\tDefaults: %.2lf s\tInputs: %.2lf s\tOutputs %.2lf s", classes[LF_CLASS_DEFAULT] / 1000.0,
                   classes[LF_CLASS_INPUT] / 1000.0, classes[LF_CLASS_OUTPUT] / 1000.0);
        utLogDebug("\tCritical: %.2lf s\tExpress: %.2lf s\tOther: %.2lf s", classes[LF_CLASS_CRITICAL] / 1000.0,
                   classes[LF_CLASS_EXPRESS] / 1000.0, classes[LF_CLASS_OTHER] / 1000.0);
    }));
    return done ? 0 : 1;
}

/*
** Pairing.
*/

int16_t lfPairingReportCounts(void)
{
    bool done = UT_PROTECT(([&] {
        uint32_t counts[LF_NUM_CLASSES][LF_MAX_PAIRING + 1];
        memset(counts, 0, sizeof counts);
        uint32_t objects = 0, pulses = 0;
        uint32_t group = lfFindLofOfType(LF_LOF_LINK);
        uint32_t slots = group == LF_NONE ? 0 : lfLof_TotalObjData[group];
        for (uint32_t slot = 0; slot < slots; slot++) {
            uint32_t obj = lfGetLofObjData(group, slot);
            uint32_t cls = lfLinkClass(obj);
            uint8_t p = lfObjPulses(obj);
            // A link with no pulses still counts as one in this total, whereas lfLinkTime charges
            // it no pulse time.
            pulses += p == 0 ? 1 : p;
            objects++;
            uint32_t bits = lfSupplyBitCount(obj, cls);
            if (bits == 0) utError("LF0507:  No Prog bits for link %s.", lfObjDataName(obj));
            // bits is at least 1 here, so column 0 stays empty and the report can start at 1. It
            // can reach 8, the width of the mask, so LF_MAX_PAIRING must not be smaller.
            counts[cls][bits]++;
        }
        lfPairingReport(counts, objects, pulses);
    }));
    return done ? 0 : 1;
}

// The cast keeps the fraction, 7 links in 2 cycles giving 3.5, and a class without cycles yields
// 0.0 instead of a division by zero.
static double lfAverage(uint32_t links, uint32_t cycles) { return cycles ? (double)links / cycles : 0.0; }

void lfPairingReport(const uint32_t counts[LF_NUM_CLASSES][LF_MAX_PAIRING + 1], uint32_t objects, uint32_t pulses)
{
    uint32_t links[LF_NUM_CLASSES] = {0}, cycles[LF_NUM_CLASSES] = {0};
    utLogDebug("Pairing Report:");
    for (uint32_t cls = 0; cls < LF_NUM_CLASSES; cls++) {
        char text[256] = "";
        for (uint32_t j = 1; j <= LF_MAX_PAIRING; j++) {
            // An object in column j stands for j links in one cycle: 3 objects of 1 bit and 2 of 4
            // bits make 11 links in 5 cycles, an average of 2.20.
            links[cls] += j * counts[cls][j];
            cycles[cls] += counts[cls][j];
            size_t used = strlen(text);
            utSnprintf(text + used, sizeof text - used, "%s%d %d-bit", j == 1 ? " " : ", ", (int)counts[cls][j],
                       (int)j);
        }
        utLogDebug(lfClassLines[cls], text);
        if (cycles[cls]) {
            utLogDebug("                 %d total links, %d prog cycles", (int)links[cls], (int)cycles[cls]);
            utLogDebug(lfClassAverages[cls], lfAverage(links[cls], cycles[cls]));
        }
    }
    utLogDebug("Total shift in sessions: %d", (int)objects);
    utLogDebug("Total BU or TD pulses: %d", (int)pulses);
    uint32_t someLinks = 0, someCycles = 0, allLinks = 0, allCycles = 0;
    for (uint32_t cls = 0; cls < LF_NUM_CLASSES; cls++) {
        allLinks += links[cls];
        allCycles += cycles[cls];
        // Defaults and express links enter only the overall totals, so that the first average
        // shows the pairing of the other four classes alone.
        if (cls != LF_CLASS_DEFAULT && cls != LF_CLASS_EXPRESS) {
            someLinks += links[cls];
            someCycles += cycles[cls];
        }
    }
    utLogDebug("Average pairing of all links except defaults & express: %.2lf", lfAverage(someLinks, someCycles));
    utLogDebug("Average pairing of all links: %.2lf", lfAverage(allLinks, allCycles));
    utLogDebug("Total Links: %d", (int)allLinks);
    utLogDebug("Total Prog cycles: %d/%d", (int)allCycles, (int)lfHeader_QF_TotalProgCycles[lfCurrentHeader()]);
}
