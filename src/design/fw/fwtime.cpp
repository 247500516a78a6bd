/*
** fwtime.cpp -- the programming-time estimate and the pairing report.
*/
#include "fw/fwtime.h"

#include <string>
#include <vector>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"

// Estimates how long programming the design's links takes and reports how well the links are
// grouped into sets. Both entry points need the sequencer to have run, since they cut its link
// list into sets with fwProgSets. Timing constants and pulse counts come from the ini file on each
// call. Each link is classed by its critical flag, its two wires and their ports, which gives its
// pulse count; the estimate turns that into a time, and the slowest link sets the time of its set.
#define FW_TIME_SECTION "Programming Time"

/* Shift lengths of the part types the estimate knows. */
static const struct {
    uint32_t partType; /* Type of the part */
    int32_t length;    /* shift bits */
} fwShiftLengths[] = {{8, 137}, {9, 161}, {12, 161}, {10, 113}, {11, 89}, {13, 352},
                      {17, 352}, {19, 352}, {18, 228}, {20, 166}};

// The length is looked up by type, so the order of the rows is free. The result is -1 for a type
// not listed, which includes the 0 that fwEstimateProgTime passes when there is no part.
int32_t fwShiftLength(uint32_t partType)
{
    for (const auto &row : fwShiftLengths)
        if (row.partType == partType) return row.length;
    return -1;
}

/* Class names of the pulse-count keys and their defaults, in FW_LINK_* order. */
static const char *const fwClassNames[FW_LINK_CLASSES] = {"Critical", "Express", "Output", "Input", "Other"};
// The order must match fwClassNames and the FW_LINK_* indexes: 6 pulses for critical and express
// links, 3 for output, 1 for input and 3 for the rest.
static const uint32_t fwDefaultPulses[FW_LINK_CLASSES] = {6, 6, 3, 1, 3};

void fwReadProgTimeConstants(fwProgTimeConstants *c, const char *partName)
{
    auto get = [](const char *key, double def) { return utIniGetFloat(FW_TIME_SECTION, key, def); };
    c->defaultKsrb = get("Default Ksrb", 0.0336);
    // The fallback is the value just read, not the built-in number, so setting only "Default Ksrb"
    // changes both. The two polarity widths below follow "Non-Default Tpulsewidth" in the same
    // way. Each base value must therefore be read before the ones that lean on it.
    c->nonDefaultKsrb = get("Non-Default Ksrb", c->defaultKsrb);
    c->defaultCommonSetup = get("Default Common Setup", 14.6);
    c->nonDefaultCommonSetup = get("Non-Default Common Setup", 36.6);
    c->defaultKmulticommon = get("Default Kmulticommon", 7.8);
    c->nonDefaultKmulticommon = get("Non-Default Kmulticommon", 9.9);
    c->defaultTrisePolarity1 = get("Default TrisePolarity1", 14.4);
    c->nonDefaultTrisePolarity1 = get("Non-Default TrisePolarity1", 14.4);
    c->nonDefaultTpulsewidth = get("Non-Default Tpulsewidth", 20.0);
    c->nonDefaultTpulsewidthPolarity1 = get("Non-Default TpulsewidthPolarity1", c->nonDefaultTpulsewidth);
    c->nonDefaultTpulsewidthPolarity2 = get("Non-Default TpulsewidthPolarity2", c->nonDefaultTpulsewidth);
    c->nonDefaultPulseSetup = get("Non-Default Pulse Setup", 12.4);
    c->nonDefaultKmultipulse = get("Non-Default Kmultipulse", 5.9);
    for (int k = 0; k < FW_LINK_CLASSES; k++) {
        char key[UT_TEXT_SIZE];
        utSnprintf(key, sizeof key, "%sLinkPulses%s", fwClassNames[k], partName);
        // The key ending in the part's name is tried first, with 0 standing for absent. Anything
        // below 1 falls back to the key without the part name, then to the built-in default. With
        // an empty part name both keys are the same.
        int32_t n = utIniGetInt(FW_TIME_SECTION, key, 0);
        if (n < 1) {
            utSnprintf(key, sizeof key, "%sLinkPulses", fwClassNames[k]);
            n = utIniGetInt(FW_TIME_SECTION, key, (int32_t)fwDefaultPulses[k]);
        }
        c->pulses[k] = (uint32_t)n;
    }
}

double fwLinkProgTime(const fwProgTimeConstants *c, bool defaultLink, uint32_t pulses, uint32_t setSize,
                      int32_t shiftLength)
{
    double s = setSize;
    // A default link takes one pass, whatever its pulse count. With the built-in constants, 352
    // shift bits and a set of 2, the time is 11.83 + 14.6 + 15.6 + 14.4 = 56.43 ms.
    if (defaultLink)
        return shiftLength * c->defaultKsrb + c->defaultCommonSetup + s * c->defaultKmulticommon +
               c->defaultTrisePolarity1;
    // The first pulse carries the shift and the common setup; each further pulse adds only its own
    // setup, rise and both widths. With the built-in constants, 352 shift bits, a set of 2 and 3
    // pulses, the first part is 11.83 + 36.6 + 19.8 + 14.4 + 40 = 122.63 ms and each further pulse
    // 11.8 + 12.4 + 14.4 + 40 = 78.6 ms, together 279.83 ms.
    double widths = c->nonDefaultTpulsewidthPolarity1 + c->nonDefaultTpulsewidthPolarity2;
    return shiftLength * c->nonDefaultKsrb + c->nonDefaultCommonSetup + s * c->nonDefaultKmulticommon +
           c->nonDefaultTrisePolarity1 + widths +
           ((double)pulses - 1) * (s * c->nonDefaultKmultipulse + c->nonDefaultPulseSetup +
                                   c->nonDefaultTrisePolarity1 + widths);
}

double fwSetProgTime(const double *linkTimes, uint32_t count)
{
    // The links of a set are programmed together, so the set lasts as long as its slowest link and
    // the times are not added. An empty set gives 0.
    double longest = 0;
    for (uint32_t i = 0; i < count; i++)
        if (linkTimes[i] > longest) longest = linkTimes[i];
    return longest;
}

/* ---- link classes ---- */

static uint32_t fwRouteWire(uint32_t route) { return route == db0Route ? db0Wire : dboWireRoute(route); }

static uint32_t fwWireMbundType(uint32_t wire)
{
    // This looks at the bundle the wire itself lies in, while fwWireMasterType goes through the
    // master wire; the two may differ. A missing step on the way gives 0, which none of the type
    // tests in this file accept.
    if (wire == db0Wire) return 0;
    uint32_t bund = dboBundWire(wire);
    if (bund == db0Bund) return 0;
    uint16_t mbund = dboMbundBund(bund);
    return mbund == db0Mbund ? 0 : dbgMbundWireType(mbund);
}

/* The master bundle of the wire's master wire. */
static uint32_t fwWireMasterType(uint32_t wire)
{
    if (wire == db0Wire) return 0;
    uint16_t mwire = dboMwireWire(wire);
    if (mwire == db0Mwire) return 0;
    uint16_t mbund = dboMbundMwire(mwire);
    return mbund == db0Mbund ? 0 : dbgMbundWireType(mbund);
}

struct fwLinkWires {
    // Either one is db0Wire when the link lacks that parent route, so every user has to test for
    // it.
    uint32_t a, b; /* the wires of the two parent routes */
};
static fwLinkWires fwWiresOf(uint32_t link)
{
    return {fwRouteWire(dboParent1RouteChild1Link(link)), fwRouteWire(dboParent2RouteChild2Link(link))};
}

// One wire of bundle type 16 to 19 is enough; the other may be of any type or missing.
static bool fwIsDefaultLink(uint32_t link)
{
    fwLinkWires w = fwWiresOf(link);
    for (uint32_t wire : {w.a, w.b}) {
        uint32_t t = fwWireMbundType(wire);
        if (t >= 16 && t <= 19) return true;
    }
    return false;
}

/* Direction of the port of the first parent wire, else of the second; 0 without one. */
static uint32_t fwPortDirection(uint32_t link)
{
    fwLinkWires w = fwWiresOf(link);
    // The second wire is asked only when the first is missing or has no port. If both have ports
    // the first wire's port decides, and only the first port of a wire is looked at.
    uint32_t port = w.a == db0Wire ? db0Port : dbfWirePort(w.a);
    if (port == db0Port && w.b != db0Wire) port = dbfWirePort(w.b);
    if (port == db0Port) return 0;
    uint16_t mport = dboMportPort(port);
    return mport == db0Mport ? 0 : dbgMportDirection(mport);
}

// Types 2 and 12 are sought through the master wire, not through the wire's own bundle as for
// default links.
static bool fwIsExpressLink(uint32_t link)
{
    fwLinkWires w = fwWiresOf(link);
    for (uint32_t wire : {w.a, w.b}) {
        uint32_t t = fwWireMasterType(wire);
        if (t == 2 || t == 12) return true;
    }
    return false;
}

/* Orientation 2 of the wire's channel; a wire outside any bundle is not of it. */
static bool fwWireVertical(uint32_t wire)
{
    if (wire == db0Wire) return false;
    uint32_t bund = dboBundWire(wire);
    if (bund == db0Bund) return false;
    uint16_t chan = dboChanBund(bund);
    return chan != db0Chan && dbgChanOrientation(chan) == 2;
}

static bool fwIsPassLink(uint32_t link)
{
    fwLinkWires w = fwWiresOf(link);
    // Two vertical wires match, and so do two that are not. A missing wire counts as not vertical,
    // so a link with neither wire is a pass link as well.
    return fwWireVertical(w.a) == fwWireVertical(w.b);
}

static uint32_t fwLinkPulses(const fwProgTimeConstants *c, uint32_t link)
{
    // The order of the tests is the priority. With the built-in counts a critical link on an input
    // port gets 6 pulses, not 1, and an express link gets its express count whatever its port.
    // Bidirectional ports and links without a port fall to the last class.
    if (dbgLinkCritical(link)) return c->pulses[FW_LINK_CRITICAL];
    if (fwIsExpressLink(link)) return c->pulses[FW_LINK_EXPRESS];
    uint32_t dir = fwPortDirection(link);
    if (dir == 2) return c->pulses[FW_LINK_OUTPUT];
    if (dir == 1) return c->pulses[FW_LINK_INPUT];
    return c->pulses[FW_LINK_OTHER];
}

/* The sets of the design's links to program: each head with its partners, cut at the list's end. */
static std::vector<std::vector<uint32_t>> fwProgSets(void)
{
    std::vector<std::vector<uint32_t>> sets;
    uint32_t link = dbtDesignExists(dbDesign) ? dbfDesignProgLink(dbDesign) : db0Link;
    while (link != db0Link) {
        std::vector<uint32_t> set;
        // The head's multi-bit count tells how many of the links right after it belong to the set.
        // With five links left and a count of 3, the head and the next three form a set; the fifth
        // then heads a new one, cut to one link if its own count asks for more. A set holds at
        // least its head, which the callers rely on when they use front, back and size minus 1.
        uint32_t size = 1u + dbgLinkNumMultiBit(link);
        for (uint32_t k = 0; k < size && link != db0Link; k++) {
            set.push_back(link);
            link = dbnDesignProgLink(link);
        }
        sets.push_back(set);
    }
    return sets;
}

static bool fwSequencerHasRun(void)
{
    uint16_t tool = dbqToolOfType(DB_TOOL_SEQUENCER);
    return tool != db0Tool && dbgToolVersion(tool) > 0;
}

void fwEstimateProgTime(void)
{
    const char *partName = dbtPartExists(dbPart) ? dbSymText(dbgPartNameSym(dbPart)) : "";
    int32_t shift = fwShiftLength(dbtPartExists(dbPart) ? dbgPartType(dbPart) : 0);
    // An unlisted part type is reported before utProtect is entered, unlike the errors raised
    // inside it.
    if (shift < 0) utError("Programming time estimation not supported for %s", partName);
    std::string part = partName;
    utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        if (!fwSequencerHasRun()) utError("Cannot estimate programming time before Sequencer has run");
        fwProgTimeConstants c;
        fwReadProgTimeConstants(&c, part.c_str());
        utLogDebug("Following values were used in the estimation:");
        utLogDebug("Default Ksrb = %lf", c.defaultKsrb);
        utLogDebug("Non-Default Ksrb = %lf", c.nonDefaultKsrb);
        utLogDebug("Default Common Setup = %lf", c.defaultCommonSetup);
        utLogDebug("Non-Default Common Setup = %lf", c.nonDefaultCommonSetup);
        utLogDebug("Default Kmulticommon = %lf", c.defaultKmulticommon);
        utLogDebug("Non-Default Kmulticommon = %lf", c.nonDefaultKmulticommon);
        utLogDebug("Default TrisePolarity1 = %lf", c.defaultTrisePolarity1);
        utLogDebug("Non-Default TrisePolarity1 = %lf", c.nonDefaultTrisePolarity1);
        utLogDebug("Non-Default Tpulsewidth = %lf", c.nonDefaultTpulsewidth);
        utLogDebug("Non-Default TpulsewidthPolarity1 = %lf", c.nonDefaultTpulsewidthPolarity1);
        utLogDebug("Non-Default TpulsewidthPolarity2 = %lf", c.nonDefaultTpulsewidthPolarity2);
        utLogDebug("Non-Default Pulse Setup = %lf", c.nonDefaultPulseSetup);
        utLogDebug("Non-Default Kmultipulse = %lf", c.nonDefaultKmultipulse);
        utLogDebug("Critical Link Pulses = %u", c.pulses[FW_LINK_CRITICAL]);
        utLogDebug("Express Link Pulses = %u", c.pulses[FW_LINK_EXPRESS]);
        utLogDebug("Output Link Pulses = %u", c.pulses[FW_LINK_OUTPUT]);
        utLogDebug("Input Link Pulses = %u", c.pulses[FW_LINK_INPUT]);
        utLogDebug("Other Link Pulses = %u", c.pulses[FW_LINK_OTHER]);
        utLogDebug("%s", std::string(51, '-').c_str());
        // The check follows the log lines, so the value that fails it can be read in the log. No
        // set has been timed yet at this point.
        for (double v : {c.defaultKsrb, c.nonDefaultKsrb, c.defaultCommonSetup, c.nonDefaultCommonSetup,
                         c.defaultKmulticommon, c.nonDefaultKmulticommon, c.defaultTrisePolarity1,
                         c.nonDefaultTrisePolarity1, c.nonDefaultTpulsewidth, c.nonDefaultKmultipulse,
                         c.nonDefaultPulseSetup})
            if (v <= 0) utError("Invalid programming time constants in Torbel.INI");
        double total = 0, defaults = 0, inputs = 0, outputs = 0, passes = 0, others = 0;
        for (const std::vector<uint32_t> &set : fwProgSets()) {
            std::vector<double> times;
            for (uint32_t link : set)
                times.push_back(fwLinkProgTime(&c, fwIsDefaultLink(link), fwLinkPulses(&c, link),
                                               (uint32_t)set.size(), shift));
            double t = fwSetProgTime(times.data(), (uint32_t)times.size());
            total += t;
            uint32_t last = set.back();
            uint32_t dir = fwPortDirection(last);
            // Each set's time goes whole into exactly one class, so the classes add up to the
            // total. The head decides whether the set is default; the direction and the pass test
            // use the last link instead.
            if (fwIsDefaultLink(set.front()))
                defaults += t;
            else if (dir == 1)
                inputs += t;
            else if (dir == 2)
                outputs += t;
            else if (fwIsPassLink(last))
                passes += t;
            else
                others += t;
        }
        // The constants give milliseconds; from here on the sums are in seconds.
        total /= 1000, defaults /= 1000, inputs /= 1000, outputs /= 1000, passes /= 1000, others /= 1000;
        // The cast drops the fraction, and the rest is cut the same way: 135.7 seconds print as 2
        // mins 15 secs.
        unsigned minutes = (unsigned)(total / 60);
        utLogDebug("Estimated Programming Time is %.2lf secs (%u mins %u secs)", total, minutes,
                   (unsigned)(total - minutes * 60.0));
        utLogDebug("\tDefaults: %.2lf s\tInputs: %.2lf s\tOutputs %.2lf s", defaults, inputs, outputs);
        utLogDebug("\tPass Links: %.2lf s\tOther Routing links: %.2lf s", passes, others);
    });
}

void fwLogPairingSummary(void)
{
    // Here a sequencer that has not run is only a warning and the report is left out, whereas
    // fwEstimateProgTime raises an error.
    if (!fwSequencerHasRun()) {
        utWarning("Cannot log pairing summary before Sequencer has run");
        return;
    }
    fwProgTimeConstants c;
    fwReadProgTimeConstants(&c, dbtPartExists(dbPart) ? dbSymText(dbgPartNameSym(dbPart)) : "");
    // These values index rows, lineFormats and averageNames alike, so a new row must be added at
    // the same place in all of them, before ROWS.
    enum { DEFAULT, INPUT, OUTPUT, EXPRESS, PASS, ROUTING, MIXED, ROWS };
    // The second index is the set size less one: column 0 counts single links, column 3 sets of
    // four.
    uint32_t rows[ROWS][4] = {};
    uint32_t sets = 0, pulses = 0, links = 0;
    for (const std::vector<uint32_t> &set : fwProgSets()) {
        uint32_t head = set.front(), headPulses = fwLinkPulses(&c, head), most = 0;
        bool oneType = true;
        for (uint32_t link : set) {
            uint32_t p = fwLinkPulses(&c, link);
            // Sets are compared by pulse count, not by class. With the built-in counts an output
            // link and an other link both take 3 pulses, so a set of the two is no mixed set; an
            // output link with an input link (3 and 1) is.
            oneType = oneType && p == headPulses;
            if (p > most) most = p;
        }
        int row = MIXED;
        if (oneType) {
            uint32_t dir = fwPortDirection(head);
            // The head stands for the whole set. Port direction is tested before express here, the
            // reverse of fwLinkPulses, so an express link on an input port is pulsed as express
            // but reported as input.
            row = fwIsDefaultLink(head) ? DEFAULT
                  : dir == 1            ? INPUT
                  : dir == 2            ? OUTPUT
                  : fwIsExpressLink(head) ? EXPRESS
                  : fwIsPassLink(head)  ? PASS
                                        : ROUTING;
        }
        /* a set of more than four links is counted with the sets of four */
        size_t index = set.size() > 4 ? 3 : set.size() - 1;
        rows[row][index]++;
        sets++;
        // All links of a set are pulsed at once, so the set costs the largest count among them:
        // counts of 3 and 1 add 3, not 4.
        pulses += most;
        links += (uint32_t)set.size();
    }
    static const char *const lineFormats[ROWS] = {
        "Default Cross links (Logic & IO): %u 4-bit, %u 3-bit, %u 2-bit, %u 1-bit",
        "Input Cross links (Logic & IO): %u 4-bit, %u 3-bit, %u 2-bit, %u 1-bit",
        "Output Cross links (Logic & IO): %u 4-bit, %u 3-bit, %u 2-bit, %u 1-bit",
        "Express Cross links (Logic & IO): %u 4-bit, %u 3-bit, %u 2-bit, %u 1-bit",
        "Routing Pass Links: %u 4-bit, %u 3-bit, %u 2-bit, %u 1-bit",
        "Routing Cross links: %u 4-bit, %u 3-bit, %u 2-bit, %u 1-bit",
        "Mixed links (sets which are not same type): %u 4-bit, %u 3-bit, %u 2-bit, %u 1-bit"};
    static const char *const averageNames[ROWS] = {"Default", "Input", "Output", "Express",
                                                   "Pass",    "Routing", "Mixed"};
    utLogDebug("Pairing Report:");
    uint32_t rowLinks[ROWS] = {}, rowSets[ROWS] = {};
    for (int r = 0; r < ROWS; r++) {
        rowSets[r] = rows[r][0] + rows[r][1] + rows[r][2] + rows[r][3];
        rowLinks[r] = rows[r][0] + 2 * rows[r][1] + 3 * rows[r][2] + 4 * rows[r][3];
        // The lines print links, not sets, with the largest sets first: two sets of four show as
        // "8 4-bit".
        utLogDebug(lineFormats[r], 4 * rows[r][3], 3 * rows[r][2], 2 * rows[r][1], rows[r][0]);
        // The average is links per set: one set of four and two single links give 6 / 3 = 2.00. An
        // empty row prints no average, which also avoids a division by zero.
        if (rowSets[r] != 0) utLogDebug("Average %s Pairing: %.2lf-bit", averageNames[r], (double)rowLinks[r] / rowSets[r]);
    }
    uint32_t someLinks = 0, someSets = 0, allLinks = 0, allSets = 0;
    for (int r = 0; r < ROWS; r++) {
        allLinks += rowLinks[r];
        allSets += rowSets[r];
        // Mixed sets stay in this average even when they hold default or express links, since they
        // have a row of their own.
        if (r != DEFAULT && r != EXPRESS) {
            someLinks += rowLinks[r];
            someSets += rowSets[r];
        }
    }
    uint32_t records = 0;
    for (uint32_t l = dbMainBlock.LinkFirst; l != db0Link; l = dbnLink_(l)) records++;
    utLogDebug("Total shift in sessions: %u", sets);
    utLogDebug("Total BU or TD pulses: %u", pulses);
    utLogDebug("Average pairing of all links except defaults & express: %.2lf",
               someSets ? (double)someLinks / someSets : 0.0);
    utLogDebug("Average pairing of all links: %.2lf", allSets ? (double)allLinks / allSets : 0.0);
    // The first number takes sets at their real size, while the averages above count a set of more
    // than four as four, so it can exceed the links behind them. The second counts every Link
    // record of the main block, programmed or not.
    utLogDebug("Links processed: %u/%u", links, records);
}
