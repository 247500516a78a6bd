/*
** vrbuffers.cpp -- buffer and constant flip-flop removal, terminal classes
** and clock-network compatibility (vrbuffers.h).
*/
#include "vr/vrbuffers.h"

#include <strings.h>

#include <unordered_map>
#include <vector>

#include "db/dbblock.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "dm/dmentries.h"
#include "dmlr/dmlr.h"
#include "vr/vrports.h"
#include "vr/vrterms.h"

/* Master-port directions. */
enum { VR_DIR_NONE = 0, VR_DIR_IN = 1, VR_DIR_OUT = 2, VR_DIR_BOTH = 3 };

// Read by vrIsNonClockInput, which matches cell type, port name (case ignored) and family; family
// 0 fits every family. The A2 row carries 1, so an A2 input of a logic cell is a clock-network
// port in family 1 and an ordinary input elsewhere. Taking a row out makes that port a non-clock
// load, which can stop vrIsRemovableBuffer from removing a buffer in front of it.
const vrClockPortRow vrClockNetworkRows[] = {
    {DB_MCELL_LOGIC, "DCLK", 0},     {DB_MCELL_LOGIC, "QS", 0},       {DB_MCELL_LOGIC, "F1", 0},
    {DB_MCELL_LOGIC, "QC", 0},       {DB_MCELL_LOGIC, "QR", 0},       {DB_MCELL_LOGIC, "A2", 1},
    {DB_MCELL_BIDIR, "EQE", 0},      {DB_MCELL_BIDIR, "HWCLK", 0},    {DB_MCELL_BIDIR, "IE", 0},
    {DB_MCELL_BIDIR, "IQC", 0},      {DB_MCELL_BIDIR, "IQE", 0},      {DB_MCELL_BIDIR, "IQR", 0},
    {DB_MCELL_BIDIR, "IR", 0},       {DB_MCELL_BIDIR, "IC", 0},       {DB_MCELL_INPUT, "IQE", 0},
    {DB_MCELL_INPUT, "IR", 0},       {DB_MCELL_INPUT, "IC", 0},       {DB_MCELL_CLOCK, "IQE", 0},
    {DB_MCELL_CLOCK, "IR", 0},       {DB_MCELL_CLOCK, "IQC", 0},      {DB_MCELL_RAM, "RCLK", 0},
    {DB_MCELL_RAM, "WCLK", 0},       {DB_MCELL_RAM, "RE", 0},         {DB_MCELL_RAM, "WE", 0},
    {DB_MCELL_RAM, "HWRCLK", 0},     {DB_MCELL_RAM, "HWWCLK", 0},     {DB_MCELL_ZEB, "ZEBXCLKIN", 0},
    {DB_MCELL_PLL, "PLLIN", 0},      {DB_MCELL_PLL2, "PLLIN", 0},     {DB_MCELL_MULVANE, "CLK", 0},
    {DB_MCELL_MULVANE, "RESET", 0},  {DB_MCELL_ZEBXXIN, "IZ", 0},
};
const unsigned vrNumClockNetworkRows = sizeof vrClockNetworkRows / sizeof vrClockNetworkRows[0];

/* Master cells whose outputs are clock sources. */
static bool vrIsClockSourceMcellType(uint32_t type)
{
    // PLL and processor cells are left out because not every output of theirs need be a clock;
    // vrIsClockSourceSugg tests those by port.
    return type == DB_MCELL_CLOCK || type == DB_MCELL_HSCK || type == DB_MCELL_CLOCKB ||
           type == DB_MCELL_ZEBXCLKIN || type == DB_MCELL_HWCLOCK;
}

/* Direction of the master port, 0 for none. */
static uint32_t vrMportDir(uint16_t mport)
{
    // A missing port reads as no direction, so the net tests may compare directions without
    // checking existence first. getTermType treats the same answer as fatal.
    return dbtMportExists(mport) ? dbgMportDirection(mport) : (uint32_t)VR_DIR_NONE;
}

/* Calls fn(mport) for every suggestion of the terminal while it answers false; true when one answered true. */
template <typename Fn> static bool vrAnySugg(uint32_t term, Fn fn)
{
    // A terminal without a master terminal, or with no suggestions, answers false. vrIsInputTerm
    // negates this answer, so such a terminal passes there as an input.
    uint16_t mterm = dboMtermTerm(term);
    if (!dbtMtermExists(mterm)) return false;
    for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s))
        if (fn(dboMportSugg(s))) return true;
    return false;
}

/* True when some terminal of the net has a suggestion fn accepts. */
template <typename Fn> static bool vrNetAnySugg(uint32_t net, Fn fn)
{
    if (!dbtNetExists(net)) return false;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t))
        if (vrAnySugg(t, fn)) return true;
    return false;
}

// Folds the directions of all suggestions into one class: input then output, or the reverse,
// becomes bidirectional, and further suggestions leave that class alone. A port that is itself
// bidirectional settles the answer at once. VR_TERM_NONE comes back when there is no master
// terminal or no suggestion.
uint8_t getTermType(uint32_t term)
{
    uint8_t cls = VR_TERM_NONE;
    uint16_t mterm = dboMtermTerm(term);
    if (!dbtMtermExists(mterm)) return cls;
    for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
        switch (vrMportDir(dboMportSugg(s))) {
        case VR_DIR_NONE: utExit("getTermType: dbMportRef with DIRNONE direction!");
        case VR_DIR_IN:
            if (cls == VR_TERM_NONE) cls = VR_TERM_INPUT;
            else if (cls == VR_TERM_OUTPUT) cls = VR_TERM_BIDIR;
            break;
        case VR_DIR_OUT:
            if (cls == VR_TERM_NONE) cls = VR_TERM_OUTPUT;
            else if (cls == VR_TERM_INPUT) cls = VR_TERM_BIDIR;
            break;
        default: return VR_TERM_BIDIR;
        }
    }
    return cls;
}

// Looks up the port's cell type and name in vrClockNetworkRows; a port that no row fits is
// non-clock. The direction is not tested here, so callers must check that the port is an input.
// Ports of the processor cells are kept out of the non-clock class whatever their names.
bool vrIsNonClockInput(uint16_t mport)
{
    uint32_t type = vrMportMcellType(mport);
    if (type == DB_MCELL_MIPS || type == DB_MCELL_MIPS2) return false;
    const char *name = vrMportName(mport);
    if (type == DB_MCELL_SERDES) return dbtNameIsHwClk(name);
    uint32_t family = vrFamilyType();
    for (unsigned i = 0; i < vrNumClockNetworkRows; i++) {
        const vrClockPortRow &r = vrClockNetworkRows[i];
        if (r.mcellType == type && (r.family == 0 || r.family == family) && strcasecmp(r.name, name) == 0)
            return false;
    }
    return true;
}

// Bidirectional ports count neither here nor in vrNetHasClockLoad. The two are not opposites: a
// net feeding a DCLK input and an ordinary logic input answers true to both, and a net without
// input ports answers false to both.
bool vrNetHasNonClockLoad(uint32_t net)
{
    return vrNetAnySugg(net, [](uint16_t mp) { return vrMportDir(mp) == VR_DIR_IN && vrIsNonClockInput(mp); });
}

bool vrNetHasClockLoad(uint32_t net)
{
    return vrNetAnySugg(net, [](uint16_t mp) { return vrMportDir(mp) == VR_DIR_IN && !vrIsNonClockInput(mp); });
}

/* The suggestion is an output of a clock source. */
static bool vrIsClockSourceSugg(uint16_t mp)
{
    // Bidirectional ports are refused as well, so a clock source has to be a plain output.
    if (vrMportDir(mp) != VR_DIR_OUT) return false;
    uint16_t mcell = dboMcellMport(mp);
    if (!dbtMcellExists(mcell)) return false;
    uint32_t type = dbgMcellType(mcell);
    return vrIsClockSourceMcellType(type) || (dbtMcellIsPLL(mcell) && dbtMportIsPLLClk(mp)) ||
           (dbtMcellTypeIsMips(type) && dbtMportIsMipsClkOut(mp));
}

bool vrNetDrivenByClockSource(uint32_t net) { return vrNetAnySugg(net, vrIsClockSourceSugg); }

/*
** The clock-source answer of each net, kept while the buffer removal
** runs (-1 not asked yet, else 0 or 1): every buffer asks it of its input
** net, and one net may feed many buffers.  A bypass changes the terminals
** of a net only by taking the buffer's input terminal off the input net
** (it suggests inputs only, so it never made the answer) and bringing the
** output net's terminals to it, whose own answers join the kept one.
*/
static std::vector<int8_t> *vrClockSourceKept = nullptr;

static bool vrNetDrivenByClockSourceKept(uint32_t net)
{
    // Outside a buffer removal, or for a net number beyond the table, the net is surveyed afresh
    // and nothing is stored.
    if (!vrClockSourceKept || net >= vrClockSourceKept->size()) return vrNetDrivenByClockSource(net);
    int8_t &kept = (*vrClockSourceKept)[net];
    if (kept < 0) kept = vrNetDrivenByClockSource(net) ? 1 : 0;
    return kept != 0;
}

// Counts terminals, not suggestions, so one terminal that suggests several output ports is a
// single driver. Bidirectional terminals count as drivers. The walk ends at the second one.
bool vrNetHasManyDrivers(uint32_t net)
{
    unsigned drivers = 0;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        uint8_t cls = getTermType(t);
        if ((cls == VR_TERM_OUTPUT || cls == VR_TERM_BIDIR) && ++drivers > 1) return true;
    }
    return false;
}

bool vrIsUserFirmGate(uint16_t gate)
{
    return dbIsUserFirmZeb() && dbgGateFirmZeb(gate);
}

bool vrIsUserFirmNet(uint32_t net)
{
    return dbIsUserFirmZeb() && dbgNetFirmZeb(net);
}

/* Class of a terminal while its suggestions are walked by the buffer shape. */
enum { VR_SHAPE_UNDECIDED, VR_SHAPE_INPUT, VR_SHAPE_OUTPUT };

// True means that nothing contradicts a one-input, one-output shape, not that both nets were
// found: a gate whose inputs are all on supply nets still passes, with inNet left at db0Net.
// Callers must test the nets themselves. After false the results may be partly filled and must not
// be used.
bool vrBufferShape(uint16_t gate, uint32_t *inNet, uint32_t *outNet, uint16_t *outMport, uint32_t *outTerm)
{
    *inNet = db0Net;
    *outNet = db0Net;
    *outMport = db0Mport;
    *outTerm = db0Term;
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint32_t net = dboNetTerm(t);
        uint16_t mterm = dboMtermTerm(t);
        if (net == db0Net || !dbtMtermExists(mterm)) return false;
        // Counted ahead of the walk because an output terminal must have exactly one suggestion,
        // and the walk would otherwise learn of a second one too late. Input terminals may have
        // several, as long as all of them are inputs.
        unsigned suggs = 0;
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) suggs++;
        int cls = VR_SHAPE_UNDECIDED;
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint16_t mp = dboMportSugg(s);
            if (!dbtMportExists(mp)) return false;
            uint32_t dir = dbgMportDirection(mp);
            if (dir == VR_DIR_OUT) {
                if (cls != VR_SHAPE_UNDECIDED || suggs != 1) return false;
                cls = VR_SHAPE_OUTPUT;
                *outTerm = t;
                *outNet = net;
                *outMport = mp;
                if (vrIsSupplyNet(net)) return false;
            } else if (dir == VR_DIR_IN) {
                if (cls != VR_SHAPE_UNDECIDED && cls != VR_SHAPE_INPUT) return false;
                cls = VR_SHAPE_INPUT;
                // Inputs tied to a supply do not count as signal inputs. With three inputs on net
                // 5, VCC and net 5 the gate has the single input net 5; with nets 5 and 6 it is
                // refused.
                if (!vrIsSupplyNet(net)) {
                    if (*inNet != db0Net && *inNet != net) return false;
                    *inNet = net;
                }
            } else {
                return false;
            }
        }
    }
    // A second driver on the output net would be moved onto the input net by vrBypassBuffer and
    // drive it together with the net's own source.
    return *outNet == db0Net || !vrNetHasManyDrivers(*outNet);
}

bool vrIsRemovableBuffer(uint16_t gate)
{
    if (vrGateMcellType(gate) != DB_MCELL_LOGIC) return false;
    uint32_t in, out, outTerm;
    uint16_t outMport;
    if (!vrBufferShape(gate, &in, &out, &outMport, &outTerm)) return false;
    // Needed after a true vrBufferShape, which also accepts gates without a signal input or
    // without an output.
    if (in == db0Net || out == db0Net || vrIsSupplyNet(in) || vrIsSupplyNet(out)) return false;
    if (!dbtMportExists(outMport)) return false;
    // Merging the nets would hang ordinary logic loads directly on a clock source's net. If a
    // clock pad drives the input and the output feeds a plain logic input, the buffer stays; if
    // the output feeds just clock-network ports such as DCLK, this test lets it go.
    if (vrNetHasNonClockLoad(out) && vrNetDrivenByClockSourceKept(in)) return false;
    if (in == out) return false;
    if (dbIsUserFirmZeb() && (dbgNetFirmZeb(in) || dbgNetFirmZeb(out))) return false;
    // The shape cannot tell a buffer from an inverter, so the function is asked last, of the lr
    // module. vrRemoveBuffers must have run lrInit and the two build calls before this point.
    return lrIsDbNetDrivenByBuffer(out);
}

// Merges outNet into inNet. The gate goes first, so that its own output terminal is not among
// those collected and moved. outNet is deleted once it has been emptied, and callers must not use
// it or the gate afterwards.
void vrBypassBuffer(uint16_t gate, uint32_t inNet, uint32_t outNet)
{
    if (inNet == outNet) return;
    dbdGate(gate);
    // The terminals are gathered first because moving one changes the list being walked.
    std::vector<uint32_t> moved;
    for (uint32_t t = dbfNetTerm(outNet); t != db0Term; t = dbnNetTerm(t)) moved.push_back(t);
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        dbrNetTerm(outNet, *it);
        dbiNetTerm(inNet, *it);
    }
    dbdNet(outNet);
    if (vrClockSourceKept) {
        std::vector<int8_t> &kept = *vrClockSourceKept;
        // The net is gone, so its answer goes back to not asked; were the number used again, the
        // old answer would be stale.
        if (outNet < kept.size()) kept[outNet] = -1;
        // Only a kept 0 can become wrong through the terminals brought over. A 1 stays true, and a
        // -1 is worked out from the merged net when next asked.
        if (inNet < kept.size() && kept[inNet] == 0)
            for (uint32_t t : moved)
                if (vrAnySugg(t, vrIsClockSourceSugg)) kept[inNet] = 1;
    }
}

/* What a suggestion means to the shared-driver test. */
enum { VR_FEED_OTHER, VR_FEED_CLOCK_INPUT, VR_FEED_PAD_OUTPUT, VR_FEED_DRIVER };

// The role sets the weight of a port in vrNetHasSharedDrivers: a clock input ends the test with
// false, one pad output is enough for true, and plain drivers must be two.
struct vrFeedRow {
    uint32_t mportType; /* master-port type */
    int role;           /* VR_FEED_* */
};
static const vrFeedRow vrFeedRows[] = {
    {DB_MPORT_CLOCK_IC, VR_FEED_CLOCK_INPUT},
    {DB_MPORT_HSCK_IC, VR_FEED_CLOCK_INPUT},
    {DB_MPORT_ZEBXCLKIN_IC, VR_FEED_CLOCK_INPUT},
    {DB_MPORT_INPUT_IZ, VR_FEED_PAD_OUTPUT},
    {DB_MPORT_INPUT_IN, VR_FEED_PAD_OUTPUT},
    {DB_MPORT_INPUT_IQ, VR_FEED_PAD_OUTPUT},
    {DB_MPORT_CLOCK_IZ, VR_FEED_PAD_OUTPUT},
    {DB_MPORT_CLOCK_IN, VR_FEED_PAD_OUTPUT},
    {DB_MPORT_CLOCK_IQ, VR_FEED_PAD_OUTPUT},
    {DB_MPORT_LOGIC_QZ, VR_FEED_DRIVER},
    {DB_MPORT_LOGIC_OZ, VR_FEED_DRIVER},
    {DB_MPORT_LOGIC_AZ, VR_FEED_DRIVER},
    {DB_MPORT_LOGIC_FZ, VR_FEED_DRIVER},
    {DB_MPORT_LOGIC_NZ, VR_FEED_DRIVER},
    {DB_MPORT_BIDIR_IZ, VR_FEED_DRIVER},
    {DB_MPORT_BIDIR_IQ, VR_FEED_DRIVER},
};

static int vrFeedRole(uint16_t mport)
{
    if (!dbtMportExists(mport)) return VR_FEED_OTHER;
    uint32_t type = dbgMportType(mport);
    for (const vrFeedRow &r : vrFeedRows)
        if (r.mportType == type) return r.role;
    // RAM read-data ports are recognised by a predicate instead of table rows and count as plain
    // drivers. Any other unlisted type has no influence on the test.
    return dbtIsRamRdMportType((int32_t)type) ? VR_FEED_DRIVER : VR_FEED_OTHER;
}

/* The first two gates (in net order) with a terminal on the net that suggests an input or bidirectional port. */
static void vrNetFirstLoadGates(uint32_t net, uint16_t *first, uint16_t *second)
{
    *first = *second = db0Gate;
    for (uint32_t t = dbfNetTerm(net); t != db0Term && *second == db0Gate; t = dbnNetTerm(t)) {
        uint16_t g = dboGateTerm(t);
        // Further terminals of the first gate are passed over, so the two results are different
        // gates.
        if (g == *first) continue;
        bool load = vrAnySugg(t, [](uint16_t mp) {
            uint32_t dir = vrMportDir(mp);
            return dir == VR_DIR_IN || dir == VR_DIR_BOTH;
        });
        if (!load) continue;
        if (*first == db0Gate) *first = g;
        else *second = g;
    }
}

/* Another gate than the gate among the net's first two load gates. */
static bool vrOtherLoadGate(uint16_t gate, uint16_t first, uint16_t second)
{
    // Two gates are enough to answer for any gate. With loads 7 and 9, gate 7 finds 9, gate 9
    // finds 7 and gate 12 finds 7; with 7 alone, gate 7 gets false and the others get true.
    return first != db0Gate && (first != gate || second != db0Gate);
}

bool vrNetLoadsOtherGate(uint16_t gate, uint32_t net)
{
    uint16_t first, second;
    vrNetFirstLoadGates(net, &first, &second);
    return vrOtherLoadGate(gate, first, second);
}

/* The part of the shared-driver test that does not depend on the gate: true when its answer is the loads'. */
static bool vrNetHasSharedDrivers(uint32_t net)
{
    // The walk follows net order and the first deciding suggestion wins: one logic output followed
    // by a clock input gives false, while two logic outputs met before the clock input give true.
    unsigned drivers = 0;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        uint16_t mterm = dboMtermTerm(t);
        if (!dbtMtermExists(mterm)) continue;
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
            switch (vrFeedRole(dboMportSugg(s))) {
            case VR_FEED_CLOCK_INPUT: return false;
            case VR_FEED_PAD_OUTPUT: return true;
            case VR_FEED_DRIVER:
                if (++drivers == 2) return true;
                break;
            default: break;
            }
        }
    }
    return false;
}

bool vrTermOnSharedDriverNet(uint16_t gate, uint32_t net)
{
    return vrNetHasSharedDrivers(net) && vrNetLoadsOtherGate(gate, net);
}

// DB_MPORT_CLOCK_IC is not accepted here, although vrFeedRows treats it as a clock input like
// these two.
bool vrTermOnClockInputNet(uint32_t net)
{
    return vrNetAnySugg(net, [](uint16_t mp) {
        if (!dbtMportExists(mp)) return false;
        uint32_t type = dbgMportType(mp);
        return type == DB_MPORT_HSCK_IC || type == DB_MPORT_ZEBXCLKIN_IC;
    });
}

/* What the protection asks of a net, the same for every gate on it: worked out once per net. */
struct vrFeedNet {
    bool shared;         /* vrNetHasSharedDrivers */
    bool clockInput;     /* vrTermOnClockInputNet */
    // Filled only when shared is true; otherwise both load gates stay db0Gate and are not
    // consulted.
    uint16_t firstLoad;  /* vrNetFirstLoadGates */
    uint16_t secondLoad;
};

// Marks a gate as not to be touched when it joins two different nets, one with shared drivers that
// also loads another gate, and one that feeds a clock input. The marks must be set before the
// removal loop, which skips marked gates unless IgnorePackOnBuffers is on.
void vrProtectClockFeedGates(void)
{
    std::unordered_map<uint32_t, vrFeedNet> seen;
    auto feedNet = [&seen](uint32_t net) -> const vrFeedNet & {
        auto it = seen.find(net);
        if (it != seen.end()) return it->second;
        vrFeedNet f{vrNetHasSharedDrivers(net), vrTermOnClockInputNet(net), db0Gate, db0Gate};
        if (f.shared) vrNetFirstLoadGates(net, &f.firstLoad, &f.secondLoad);
        // References into an unordered_map survive later insertions, so handing out the stored
        // entry is sound.
        return seen.emplace(net, f).first->second;
    };
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        uint32_t shared = db0Net, clock = db0Net;
        // The first fitting net of each kind is kept, and the walk ends once both are known.
        for (uint32_t t = dbfGateTerm(g); t != db0Term && (shared == db0Net || clock == db0Net); t = dbnGateTerm(t)) {
            uint32_t net = dboNetTerm(t);
            if (net == db0Net) continue;
            const vrFeedNet &f = feedNet(net);
            if (shared == db0Net && f.shared && vrOtherLoadGate(g, f.firstLoad, f.secondLoad)) shared = net;
            if (clock == db0Net && f.clockInput) clock = net;
        }
        if (shared != db0Net && clock != db0Net && shared != clock) {
            dbsGateReallyDontTouch(g, 1);
            dbsGateDontTouch(g, 1);
        }
    }
}

void vrRemoveBuffers(void)
{
    bool ignorePack = dbqOptBoolVal(DB_TOOL_VERIFIER, "IgnorePackOnBuffers") != 0;
    if (dbMainBlock.GateFirst == db0Gate) {
        utStatus("verifier: no buffer removal");
        return;
    }
    // Runs ahead of the option tests, so the gates are marked even when the removal is then turned
    // off.
    vrProtectClockFeedGates();
    if (vrFamilyType() == 7 || !dbqOptBoolVal(DB_TOOL_VERIFIER, "RemoveBuffersOnLoad") || vrOptimizerHasRun()) {
        utStatus("verifier: no buffer removal");
        return;
    }
    lrInit();
    utStatus("verifier: buffer removal starts");
    /* kept for this removal only, however it ends */
    std::vector<int8_t> clockSourceKept(dbMainBlock.NetUsed, (int8_t)-1);
    // Clears the shared pointer on leaving the function, before the vector it points to is
    // destroyed; later calls then survey nets directly again.
    struct Keeping {
        explicit Keeping(std::vector<int8_t> *kept) { vrClockSourceKept = kept; }
        ~Keeping() { vrClockSourceKept = nullptr; }
    } keeping(&clockSourceKept);
    bool ok = utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        // The logic has to be built before the loop, since vrIsRemovableBuffer asks it whether a
        // net is driven by a buffer.
        lrBuilBlocksFromGates(0);
        lrBuildNetEqus(1);
        for (uint16_t g = dbMainBlock.GateFirst, next; g != db0Gate; g = next) {
            // Taken before the bypass, which deletes g.
            next = dbnGate_(g);
            if ((dbgGateDontTouch(g) && !ignorePack) || vrIsUserFirmGate(g)) continue;
            if (!vrIsRemovableBuffer(g)) continue;
            uint32_t in, out, outTerm;
            uint16_t outMport;
            // Asked again because vrIsRemovableBuffer keeps its nets to itself. Chains collapse in
            // one pass: with buffers 1 to 2 and 2 to 3, bypassing the first moves the second's
            // input to net 1, so the second reads 1 and 3 here and the final loads end up on net
            // 1.
            vrBufferShape(g, &in, &out, &outMport, &outTerm);
            vrBypassBuffer(g, in, out);
        }
        lrClose();
        utStatus("verifier: buffer removal ends");
    });
    if (!ok) {
        utStatus("verifier: buffer removal error");
        // The protected part was cut short before its own lrClose, so the lr module is closed
        // here.
        lrClose();
    }
}

// Takes logic cells only and asserts on others. qzTerm stays db0Term when the gate has no QZ
// terminal, which vrRemoveConstFF takes as having no flip-flop output to tie.
void vrFindFlipFlop(uint16_t gate, uint32_t *qzTerm, uint32_t *setNet, uint32_t *resetNet, uint16_t *numOut)
{
    uint16_t mcell = dboMcellMgate(dboMgateGate(gate));
    if (!dbtMcellExists(mcell) || dbgMcellType(mcell) != DB_MCELL_LOGIC)
        utAssert(UT_FILE, (uint16_t)__LINE__, "MCLOGIC == dbgMcellType(dboMcellMgate(dboMgateGate(gate)))");
    *qzTerm = db0Term;
    *setNet = db0Net;
    *resetNet = db0Net;
    *numOut = 0;
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        bool output = false;
        uint16_t mterm = dboMtermTerm(t);
        if (!dbtMtermExists(mterm)) continue;
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint16_t mp = dboMportSugg(s);
            if (!dbtMportExists(mp)) continue;
            switch (dbgMportType(mp)) {
            case DB_MPORT_LOGIC_QZ: *qzTerm = t; output = true; break;
            case DB_MPORT_LOGIC_QS: *setNet = dboNetTerm(t); break;
            case DB_MPORT_LOGIC_QR: *resetNet = dboNetTerm(t); break;
            case DB_MPORT_LOGIC_OZ:
            case DB_MPORT_LOGIC_AZ:
            case DB_MPORT_LOGIC_FZ:
            case DB_MPORT_LOGIC_NZ: output = true; break;
            default: break;
            }
        }
        // Counts terminals, so several output ports suggested by one terminal add 1.
        // vrTieFlipFlopOutput relies on this to know whether outputs other than QZ remain.
        if (output) (*numOut)++;
    }
    /* an input without a net takes its master port's unconnected-input net */
    if (*setNet == db0Net) {
        // This lets vrRemoveConstFF judge an open QS or QR by the same comparison as a connected
        // one. A cell without the port leaves the net at db0Net.
        uint16_t qs = dbqMportMcellName(mcell, "QS");
        if (qs != db0Mport) *setNet = dboUNetMport(qs);
    }
    if (*resetNet == db0Net) {
        uint16_t qr = dbqMportMcellName(mcell, "QR");
        if (qr != db0Mport) *resetNet = dboUNetMport(qr);
    }
}

bool vrIsInputTerm(uint32_t term)
{
    return !vrAnySugg(term, [](uint16_t mp) { return vrMportDir(mp) != VR_DIR_IN; });
}

// Moves the pure input terminals of the QZ net to the constant net, then removes what is left of
// the flip-flop output. Terminals that can drive are counted and stay where they are.
void vrTieFlipFlopOutput(uint16_t gate, uint32_t qzTerm, uint32_t constNet, uint16_t numOut)
{
    uint32_t net = dboNetTerm(qzTerm);
    // An unconnected QZ has no loads to move, and the gate is left in place.
    if (net == db0Net) return;
    unsigned drivers = 0;
    for (uint32_t t = dbfNetTerm(net), next; t != db0Term; t = next) {
        // Taken first because t leaves this net's list below.
        next = dbnNetTerm(t);
        if (t == qzTerm || !vrIsInputTerm(t)) {
            drivers++;
            continue;
        }
        dbrNetTerm(net, t);
        dbsTermoNet(t, constNet);
    }
    if (numOut < 1) utAssert(UT_FILE, (uint16_t)__LINE__, "numGateOutTerms >= 1");
    if (drivers < 1) utAssert(UT_FILE, (uint16_t)__LINE__, "numNetOutTerms >= 1");
    // With other outputs on the gate, such as AZ or FZ, only the QZ terminal goes and their logic
    // stays; with QZ as the sole output the whole gate goes.
    if (numOut > 1) dbdTerm(qzTerm);
    else dbdGate(gate);
    // A count of 1 is the QZ terminal itself, so the net is now empty. With 2 or more another
    // driver still sits on it and the net must stay.
    if (drivers == 1) dbdNet(net);
}

bool vrRemoveConstFF(uint16_t gate)
{
    if (vrGateMcellType(gate) != DB_MCELL_LOGIC) return false;
    uint32_t qz, set, reset;
    uint16_t numOut;
    vrFindFlipFlop(gate, &qz, &set, &reset, &numOut);
    if (qz == db0Term) return false;
    uint32_t constNet;
    // Reset wins over set: QR on VCC gives GND wherever QS is, while QS on VCC gives VCC only with
    // QR on GND. The db0Net tests keep an absent net from matching a supply net that is absent
    // too.
    if (reset != db0Net && reset == vrNetVcc()) constNet = vrNetGnd();
    else if (reset != db0Net && reset == vrNetGnd() && set != db0Net && set == vrNetVcc()) constNet = vrNetVcc();
    else return false;
    vrTieFlipFlopOutput(gate, qz, constNet, numOut);
    return true;
}

void vrRemoveConstFFs(void)
{
    uint32_t family = vrFamilyType();
    if (dbMainBlock.GateFirst == db0Gate || !(family == 6 || dbtPartIsT3Family(dbPart) || family == 1)) {
        utStatus("verifier: no const FF removal");
        return;
    }
    if (!dbqOptBoolVal(DB_TOOL_VERIFIER, "RemoveConstFFs") || vrOptimizerHasRun()) {
        utStatus("verifier: no const FF removal");
        return;
    }
    bool ok = utProtect(UT_FILE, (uint16_t)__LINE__, [] {
        utStatus("verifier: const FFs removal starts");
        // One pass in gate order. If a flip-flop tied to VCC feeds the QR of a later one, that one
        // is now seen with its reset on VCC and is tied to GND in turn; gates already passed are
        // not looked at again.
        for (uint16_t g = dbMainBlock.GateFirst, next; g != db0Gate; g = next) {
            next = dbnGate_(g);
            // Marked gates are skipped regardless of IgnorePackOnBuffers, which applies to buffers
            // alone.
            if (dbgGateDontTouch(g) || vrIsUserFirmGate(g)) continue;
            vrRemoveConstFF(g);
        }
        utStatus("verifier: const FFs removal ends");
    });
    if (!ok) utStatus("verifier: const FFs removal error");
}
