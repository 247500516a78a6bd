/*
** timingdesign.h -- generated timed designs of a chosen size, built in
** memory, for the benchmarks of the timing code (the path analyzer, the
** arrival/departure module and the logic optimizer's pass over it) and of
** the logic optimizer.
**
** The device is FNX6A10's model (tools/devfixtures.h) grown by as many
** logic cells "B<n>" as the design needs, each with one port per master
** port, its logic grid 128 columns wide and as many rows as they take,
** then indexed.  The design is a ring of layers of TD_WIDTH logic
** cells, alternately registers and gates: gate j of a gate layer joins the
** outputs of registers j .. j + 3 (modulo the width) of the register layer
** before it (fan-in 4), and register j of the next register layer takes
** gate j's output as its data; the last gate layer feeds the first
** register layer.  Every register is clocked from the clock pad CLK0 on the
** net "clk", which carries a user clock of period TD_PERIOD.
**
**   register  QD (data), QC (clock) -> QZ     on net "q<layer>_<j>"
**   gate      A1 .. A4 -> AZ                  on net "g<layer>_<j>"
**
** The chip database gets the logic cell's arcs QD, QC, A1 .. A4 -> its
** output, and a pre-pack fragment netlist of the same connections from
** the primitives DFF (data 28, clock 29, output 30), GATE (inputs 1 to 4,
** output 7) and PAD (output 31), every netlist input with a Delay record
** of its own (tdInputDelay), so that the path analyzer's run needs no
** delay calculation.  The design's size is its logic cells, a multiple of
** 2 x TD_WIDTH.
**
** The form TD_GATES builds the same ring as the logic optimizer reads a
** design: unplaced gates of a gate library, their terminals suggesting
** the logic cell's master ports, on a device whose logic cell has
** FNX6A40's ports.  The logic master ports FNX6A40 has (A1 .. A6, F1 ..
** F6, the B to E pairs, the mux selects, the flip-flop's QC, QR, QS, QD
** and the outputs AZ, FZ, NZ, OZ, QZ) and the pads' ports but IP become
** routable, and each logic cell and pad gets its grid position as
** FNX6A40's do: its first routable port on the wire of a bundle of its
** own (wire type HLOUT) in horizontal channel 2 x row, the bundle's start
** index its column (logic cells in list order on rows 1 and up of 128
** columns, the pads on row 0, the column their pad number).  The part
** keeps FNX6A10's family 6.  The logic cell gets FNX6A40's arcs (A1 .. A6
** -> AZ, OZ; F1 .. F6 -> FZ, NZ, OZ; B, C, MS, MP, OS, OP -> OZ; D, E, NS,
** NP -> NZ, OZ; QC -> QZ), the pad IP -> IZ, I1 -> IP, IE -> IP.  The gate
** library:
**
**   TD_REG   D -> E1, C -> QC, Q -> QZ   (the flip-flop of the N mux's E pair)
**   TD_GATE  A .. D -> A1 .. A4, Z -> AZ (A1 * /A2 * A3 * /A4)
**   TD_IPAD  Z -> IZ, I1 -> I1, IE -> IE (an input pad: I1 and IE on GND)
**   TD_OPAD  A -> I1, IE -> IE           (an output pad: IE on VCC)
**
** The clock comes in on the input pad gate on IO1 (net "clk", the user
** clock), and the output pad gate on IO2 shows register 0 of the first
** layer, from which every cell of the ring can be reached backwards, so
** that none is dead logic.  There is no fragment netlist.
**
** The mapped form takes extras (TdExtras) for the checks of the timing
** figures: data input pads, each on a bidirectional pad cell "P<n>" of
** its own (pad number 200 + n) on net "din<p>", pad p feeding input A4 of
** gate p of the first gate layer in place of its register; data output
** pads, gate p of the last gate layer driving pad p's IP (net direction
** out) beside its register; a second clock "clk2" on a pad of its own
** for the registers of the second half of the register layers (the ring
** then has paths within each clock and from each to the other);
** and clock inputs made later than the others by a given delay.
**
** Use: start the chip database (dbStart, with the settings the caller's
** program needs), then tdBuildDesign; dbStop releases everything.
*/
#ifndef BENCH_TIMINGDESIGN_H
#define BENCH_TIMINGDESIGN_H

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbhash.h"
#include "db/dbindex.h"
#include "db/dbnames.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "devfixtures.h"
#include "fw/fwrundc.h"

#define TD_WIDTH 32       /* logic cells of a layer */
#define TD_FANIN 4        /* inputs of a gate */
#define TD_PERIOD 100.0f  /* period of the user clock */
#define TD_PART "FNX6A10" /* the part whose model the device grows from */

/* What tdBuildDesign makes of the logic cells. */
enum TdForm {
    TD_MAPPED, /* registers and gates on the device cells, with the pre-pack fragment netlist */
    TD_GATES,  /* unplaced gates for the logic optimizer, on a logic cell with FNX6A40's ports */
};

/* One logic cell of the design. */
struct TdCell {
    uint16_t cell;         /* the device cell (TD_MAPPED) */
    uint16_t gate;         /* the gate (TD_GATES) */
    bool reg;              /* a register, else a gate */
    uint32_t out;          /* net of its output (QZ or AZ) */
    uint32_t in[TD_FANIN]; /* nets of its inputs: a register's data in in[0] */
};

/* Extras of the mapped form (see above); none by default. */
struct TdExtras {
    uint32_t inputPads = 0;                               /* data input pads (at most TD_WIDTH) */
    uint32_t outputPads = 0;                              /* data output pads (at most TD_WIDTH) */
    bool secondClock = false;                             /* "clk2" for the second half (8 layers or more) */
    std::vector<std::pair<uint32_t, float>> lateClocks;  /* register's cell index, extra delay of its clock input */
};

struct TdDesign {
    uint32_t logicCells = 0;   /* registers and gates */
    uint32_t layers = 0;       /* layers of TD_WIDTH cells, registers first */
    uint16_t clockCell = 0;    /* the clock pad CLK0 (TD_GATES: the input pad IO1) */
    uint32_t clockNet = 0;     /* "clk" */
    uint16_t clock = 0;        /* the user clock on clk */
    uint16_t mQD = 0, mQC = 0, mQZ = 0, mA[TD_FANIN] = {}, mAZ = 0, mIP = 0; /* master ports used */
    std::vector<TdCell> cells; /* layer after layer */
    uint32_t clockNet2 = 0;    /* "clk2" (extras), else 0 */
    uint16_t clock2 = 0;       /* the user clock on clk2 */
    std::vector<uint32_t> inputPadNets, outputPadNets; /* the data pads' nets (extras) */
};

/* Delays of netlist input k (0 .. 3 gate inputs, 0 data and 1 clock of a
   register) of the logic cell i: spread a little so that paths differ. */
inline float tdInputDelay(uint32_t i, uint32_t k)
{
    return 0.25f + 0.01f * (float)((i * 7u + k * 3u) % 11u);
}
inline float tdNetDelay(uint32_t i, uint32_t k)
{
    return 0.05f + 0.005f * (float)((i * 5u + k) % 7u);
}

/* The master port of the name on the master cell; 65535 for none. */
inline uint16_t tdMport(uint16_t mcell, const char *name)
{
    return dbqMportMcellName(mcell, name);
}

/* The chip-database arc from one master port to another, made when missing. */
inline void tdArc(uint16_t from, uint16_t to, float delay)
{
    if (dbqTrailStartStop(from, to) == db0Trail) dbBuildTrail(from, to, 2, delay, delay);
}

inline uint16_t tdPrimBlock(uint16_t netlist, uint32_t prim, std::initializer_list<uint32_t> inputs, uint32_t output)
{
    uint16_t b = dbcNLBlock();
    dbsNLBlockType(b, 1);
    dbsNLBlockPrimType(b, prim);
    dbiNetlistNLBlock(netlist, b);
    auto port = [&](uint32_t type, uint32_t direction) {
        uint16_t m = dbcMNLPort();
        dbsMNLPortType(m, type);
        dbsMNLPortUnate(m, 2);
        dbsMNLPortDirection(m, direction);
        dbiNLBlockMNLPort(b, m);
    };
    for (uint32_t t : inputs) port(t, 1);
    port(output, 2);
    return b;
}

inline uint16_t tdBlockPort(uint16_t block, uint32_t type)
{
    for (uint16_t m = dbfNLBlockMNLPort(block); m != db0MNLPort; m = dbnNLBlockMNLPort(m))
        if (dbgMNLPortType(m) == type) return m;
    return db0MNLPort;
}

/* A netlist input with its own Delay record. */
inline void tdInputDelays(uint32_t nlPort, float cell, float net)
{
    uint32_t rec = dbcDelay();
    dbiNLPortDelay(nlPort, rec);
    dbsDelayRRCellDelay(rec, cell);
    dbsDelayRFCellDelay(rec, cell + 0.01f);
    dbsDelayFRCellDelay(rec, cell + 0.02f);
    dbsDelayFFCellDelay(rec, cell + 0.03f);
    dbsDelayRiseNetDelay(rec, net);
    dbsDelayFallNetDelay(rec, net + 0.001f);
}

/* The logic master ports of FNX6A40, every one routable there. */
inline const char *const tdOptimizerLogicPorts[] = {
    "A1", "A2", "A3", "A4", "A5", "A6", "F1", "F2", "F3", "F4", "F5", "F6", "B1", "B2", "C1", "C2", "D1", "D2",
    "E1", "E2", "MS", "MP", "NS", "NP", "OS", "OP", "QC", "QR", "QS", "QD", "AZ", "FZ", "NZ", "OZ", "QZ"};

/* FNX6A40's arcs of the logic cell and the pad: from, to, unate (1
   inverting, 2 non-inverting, 0 none), delay. */
struct TdOptimizerArc {
    const char *from, *to;
    uint16_t unate;
    float delay;
};
inline const TdOptimizerArc tdOptimizerLogicArcs[] = {
    {"A1", "AZ", 1, 0.5f},  {"A2", "AZ", 1, 0.4f},  {"A3", "AZ", 2, 0.4f},  {"A4", "AZ", 1, 0.4f},
    {"A5", "AZ", 2, 0.4f},  {"A6", "AZ", 1, 0.4f},  {"A1", "OZ", 0, 0.7f},  {"A2", "OZ", 0, 0.7f},
    {"A3", "OZ", 0, 0.7f},  {"A4", "OZ", 0, 0.7f},  {"A5", "OZ", 0, 0.7f},  {"A6", "OZ", 0, 0.7f},
    {"F1", "FZ", 2, 0.4f},  {"F2", "FZ", 1, 0.4f},  {"F3", "FZ", 2, 0.4f},  {"F4", "FZ", 1, 0.4f},
    {"F5", "FZ", 2, 0.4f},  {"F6", "FZ", 1, 0.4f},  {"F1", "NZ", 0, 0.7f},  {"F2", "NZ", 0, 0.7f},
    {"F3", "NZ", 0, 0.7f},  {"F4", "NZ", 0, 0.7f},  {"F5", "NZ", 0, 0.7f},  {"F6", "NZ", 0, 0.7f},
    {"F1", "OZ", 0, 0.9f},  {"F2", "OZ", 0, 0.9f},  {"F3", "OZ", 0, 0.9f},  {"F4", "OZ", 0, 0.9f},
    {"F5", "OZ", 0, 0.9f},  {"F6", "OZ", 0, 0.9f},  {"B1", "OZ", 2, 0.3f},  {"B2", "OZ", 1, 0.3f},
    {"C1", "OZ", 2, 0.3f},  {"C2", "OZ", 1, 0.3f},  {"MS", "OZ", 0, 0.3f},  {"MP", "OZ", 0, 0.3f},
    {"OS", "OZ", 0, 0.3f},  {"OP", "OZ", 0, 0.3f},  {"D1", "NZ", 2, 0.3f},  {"D2", "NZ", 1, 0.3f},
    {"E1", "NZ", 2, 0.3f},  {"E2", "NZ", 1, 0.3f},  {"NS", "NZ", 0, 0.3f},  {"NP", "NZ", 0, 0.3f},
    {"D1", "OZ", 0, 0.5f},  {"D2", "OZ", 0, 0.5f},  {"E1", "OZ", 0, 0.5f},  {"E2", "OZ", 0, 0.5f},
    {"NS", "OZ", 0, 0.5f},  {"NP", "OZ", 0, 0.5f},  {"QC", "QZ", 2, 0.6f}};
inline const TdOptimizerArc tdOptimizerPadArcs[] = {
    {"IP", "IZ", 2, 0.8f}, {"I1", "IP", 2, 1.0f}, {"IE", "IP", 0, 1.1f}};

/* A master port made routable, with its direction (1 in, 2 out); false when the master cell lacks it. */
inline bool tdRoutable(uint16_t mcell, const char *name, uint8_t direction)
{
    uint16_t m = tdMport(mcell, name);
    if (m == db0Mport) return false;
    dbsMportRoutable(m, 1);
    dbsMportDirection(m, direction);
    return true;
}

/* The cells' grid positions: the bundles made, each with its column, to
   be given their index range once the device is indexed. */
struct TdPositions {
    uint16_t mbund = 0, mwire = 0;
    std::vector<std::pair<uint32_t, uint16_t>> bunds; /* bundle, column */
    std::vector<uint16_t> chans;                      /* horizontal channel of each number, made on first use */
    std::vector<uint16_t> corrs;                      /* its corridor */
    std::vector<uint16_t> tracks;                     /* its track */
};

/* The cell's first routable port on the wire of a new bundle at the column
   of horizontal channel 2 x row; false when the cell has no routable port. */
inline bool tdPosition(TdPositions *p, uint16_t cell, uint16_t col, uint16_t row)
{
    uint32_t port = db0Port;
    for (uint32_t q = dbfCellPort(cell); q != db0Port && port == db0Port; q = dbnCellPort(q))
        if (dbgMportRoutable(dboMportPort(q))) port = q;
    if (port == db0Port) return false;
    uint16_t number = (uint16_t)(2 * row);
    if (p->chans.size() <= number) {
        p->chans.resize(number + 1u, db0Chan);
        p->corrs.resize(number + 1u, db0Corr);
        p->tracks.resize(number + 1u, db0Track);
    }
    if (p->chans[number] == db0Chan) {
        /* FNX6A10's own channels keep their numbers; a new number gets a channel */
        for (uint16_t c = dbMainBlock.ChanFirst; c != db0Chan; c = dbnChan_(c))
            if (dbgChanOrientation(c) == DB_CHAN_HORIZONTAL && dbgChanNumber(c) == number) p->chans[number] = c;
        if (p->chans[number] == db0Chan)
            p->chans[number] = dbBuildChan(number, DB_CHAN_HORIZONTAL, 0, (uint16_t)(40 + 6 * row), 800);
        p->corrs[number] = dbBuildCorr(p->chans[number], DB_WIRE_HLOUT, 1);
        p->tracks[number] = dbBuildTrack(p->corrs[number], 9);
    }
    uint32_t bund = dbBuildBund(p->chans[number], (uint16_t)(1 + col), p->mbund, (uint16_t)(6 * col));
    dbiCorrBund(p->corrs[number], bund);
    uint32_t wire = dbBuildWire(bund, p->mwire);
    dbiTrackWire(p->tracks[number], wire);
    dbiWirePort(wire, port);
    dbsPortoWire(port, wire);
    p->bunds.push_back({bund, col});
    return true;
}

/* The gate's terminal of the name; none when it has none. */
inline uint32_t tdTerm(uint16_t gate, const char *name)
{
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint32_t sym = dbgMtermNameSym(dboMtermTerm(t));
        if (sym != db0Sym && strcmp(dbSymText(sym), name) == 0) return t;
    }
    return db0Term;
}

/* A gate type of the master cell, each terminal suggesting the master port of its pair. */
inline uint16_t tdMgate(const char *name, uint16_t mcell, std::initializer_list<std::pair<const char *, const char *>> terms)
{
    uint16_t mgate = dbBuildMgate(name, mcell);
    for (const auto &[term, port] : terms) dbBuildSugg(dbBuildMterm(term, mgate, db0Net), tdMport(mcell, port));
    return mgate;
}

/* The logic cell's ports, arcs and the grid positions of FNX6A40 on the
   grown device (before it is indexed); false, with the reason, when the
   part lacks a master port of them. */
inline bool tdOptimizerDevice(uint16_t logic, uint16_t bidir, TdPositions *positions, std::string *why)
{
    for (const char *name : tdOptimizerLogicPorts) {
        size_t n = strlen(name);
        if (!tdRoutable(logic, name, name[n - 1] == 'Z' ? 2 : 1)) {
            *why = std::string("the logic master cell lacks ") + name;
            return false;
        }
    }
    const char *padPorts[] = {"IZ", "I1", "I2", "IE", "IQ", "IQE", "IR", "IC"};
    for (const char *name : padPorts) {
        bool out = strcmp(name, "IZ") == 0 || strcmp(name, "IQ") == 0;
        if (!tdRoutable(bidir, name, out ? 2 : 1)) {
            *why = std::string("the bidirectional master cell lacks ") + name;
            return false;
        }
    }
    for (const TdOptimizerArc &a : tdOptimizerLogicArcs)
        if (dbqTrailStartStop(tdMport(logic, a.from), tdMport(logic, a.to)) == db0Trail)
            dbBuildTrail(tdMport(logic, a.from), tdMport(logic, a.to), a.unate, a.delay, a.delay + 0.05f);
    for (const TdOptimizerArc &a : tdOptimizerPadArcs)
        if (dbqTrailStartStop(tdMport(bidir, a.from), tdMport(bidir, a.to)) == db0Trail)
            dbBuildTrail(tdMport(bidir, a.from), tdMport(bidir, a.to), a.unate, a.delay, a.delay + 0.05f);

    /* one bundle type of one HLOUT wire for every position */
    positions->mwire = dbBuildMwire(0, 0.02f, 1.5f, db0Mwire);
    positions->mbund = dbBuildMbund("TDPOS", DB_WIRE_HLOUT, 5, 3, positions->mwire, 1);
    dbMwire_oMbund[positions->mwire] = positions->mbund;
    dbiMbundParcom(positions->mbund, 0, dbBuildParcom("TDPS", 0.02, 0.01, 1.5));
    dbsMbundNumParcoms(positions->mbund, 1);
    uint32_t k = 0;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        uint16_t mcell = dboMcellCell(c);
        if (mcell == logic) {
            tdPosition(positions, c, (uint16_t)(1 + k % 128), (uint16_t)(1 + k / 128));
            k++;
        } else if (mcell == bidir) {
            tdPosition(positions, c, dbgCellPadNumber(c), 0);
        }
    }
    return true;
}

/*
** The ring of TD_GATES as gates of the gate library (the device grown and
** indexed, the design's nets made): the clock's input pad gate on IO1, the
** output pad gate on IO2; false, with the reason, when the part lacks them.
*/
inline bool tdBuildGates(TdDesign *d, uint16_t logic, uint16_t bidir, std::string *why)
{
    uint16_t reg = tdMgate("TD_REG", logic, {{"D", "E1"}, {"C", "QC"}, {"Q", "QZ"}});
    uint16_t gate = tdMgate("TD_GATE", logic, {{"A", "A1"}, {"B", "A2"}, {"C", "A3"}, {"D", "A4"}, {"Z", "AZ"}});
    uint16_t ipad = tdMgate("TD_IPAD", bidir, {{"Z", "IZ"}, {"I1", "I1"}, {"IE", "IE"}});
    uint16_t opad = tdMgate("TD_OPAD", bidir, {{"A", "I1"}, {"IE", "IE"}});
    uint16_t inCell = dbqCellName("IO1"), outCell = dbqCellName("IO2");
    if (inCell == db0Cell || outCell == db0Cell) {
        *why = "the part lacks the pads IO1 and IO2";
        return false;
    }
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    auto join = [](uint32_t net, uint16_t g, const char *term) {
        uint32_t t = tdTerm(g, term);
        if (t != db0Term && dbtNetExists(net)) dbiNetTerm(net, t);
    };
    auto fixed = [](uint16_t g, uint16_t cell) {
        dbiCellGate(cell, g);
        dbsGateFixed(g, 1);
        dbsGateUserFixed(g, 1);
    };
    uint16_t in = dbBuildGate("pclk", ipad), out = dbBuildGate("pout", opad);
    fixed(in, inCell);
    fixed(out, outCell);
    join(d->clockNet, in, "Z");
    join(gnd, in, "I1");
    join(gnd, in, "IE");
    join(d->cells[0].out, out, "A");
    join(vcc, out, "IE");
    d->clockCell = inCell;
    char name[32];
    for (uint32_t i = 0; i < d->logicCells; i++) {
        TdCell &c = d->cells[i];
        utSnprintf(name, sizeof name, "%c%u", c.reg ? 'r' : 'a', (unsigned)i);
        c.cell = db0Cell;
        c.gate = dbBuildGate(name, c.reg ? reg : gate);
        if (c.reg) {
            join(c.in[0], c.gate, "D");
            join(d->clockNet, c.gate, "C");
            join(c.out, c.gate, "Q");
        } else {
            const char *inputs[TD_FANIN] = {"A", "B", "C", "D"};
            for (int k = 0; k < TD_FANIN; k++) join(c.in[k], c.gate, inputs[k]);
            join(c.out, c.gate, "Z");
        }
    }
    BuildIndexedMports();
    return true;
}

/*
** Builds device and design of the logic cells (a multiple of 2 x
** TD_WIDTH) into the started chip database, in the form asked for; false,
** with the reason in *why, when the part's model lacks what the design
** uses.
*/
inline bool tdBuildDesign(TdDesign *d, uint32_t logicCells, std::string *why, TdForm form = TD_MAPPED,
                          const TdExtras &extras = TdExtras{})
{
    *d = TdDesign{};
    if (logicCells == 0 || logicCells % (2 * TD_WIDTH) != 0) {
        *why = "the size is not a multiple of two layers";
        return false;
    }
    const bool anyExtras = extras.inputPads || extras.outputPads || extras.secondClock || !extras.lateClocks.empty();
    if (anyExtras && (form != TD_MAPPED || extras.inputPads > TD_WIDTH || extras.outputPads > TD_WIDTH ||
                      (extras.secondClock && logicCells < 8 * TD_WIDTH))) {
        *why = "the extras do not fit the form or the size";
        return false;
    }
    if (!devBuildFixturePart(TD_PART)) {
        *why = "the part's model was not built";
        return false;
    }
    uint16_t logic = dbqMcellName("LOGIC"), clockPad = dbqMcellName("CLOCK"), bidir = dbqMcellName("BIDIR");
    if (logic == db0Mcell || clockPad == db0Mcell || (form == TD_GATES && bidir == db0Mcell)) {
        *why = "the part lacks the logic, clock or bidirectional master cell";
        return false;
    }
    d->mQD = tdMport(logic, "QD");
    d->mQC = tdMport(logic, "QC");
    d->mQZ = tdMport(logic, "QZ");
    d->mAZ = tdMport(logic, "AZ");
    d->mIP = tdMport(clockPad, "IP");
    const char *inputs[TD_FANIN] = {"A1", "A2", "A3", "A4"};
    bool complete = d->mQD != db0Mport && d->mQC != db0Mport && d->mQZ != db0Mport && d->mAZ != db0Mport &&
                    d->mIP != db0Mport;
    for (int k = 0; k < TD_FANIN; k++) {
        d->mA[k] = tdMport(logic, inputs[k]);
        complete = complete && d->mA[k] != db0Mport;
    }
    if (!complete) {
        *why = "the logic or clock master cell lacks a master port the design uses";
        return false;
    }

    /* the device grown to the design's size, then indexed */
    d->logicCells = logicCells;
    d->layers = logicCells / TD_WIDTH;
    char name[32];
    std::vector<uint16_t> sites(logicCells);
    for (uint32_t i = 0; i < logicCells; i++) {
        utSnprintf(name, sizeof name, "B%u", (unsigned)i);
        sites[i] = dbBuildCell(name, logic, dbfMcellVmcell(logic), (uint16_t)(10 + 6 * (i % 128)),
                               (uint16_t)(40 + 6 * (i / 128)), 0);
        for (uint16_t m = dbfMcellMport(logic); m != db0Mport; m = dbnMcellMport(m))
            dbBuildPort(sites[i], m, db0Vmport);
    }
    /* the extras' pads: data inputs, data outputs, then the second clock's */
    std::vector<uint16_t> padSites;
    const uint32_t extraPads = extras.inputPads + extras.outputPads + (extras.secondClock ? 1u : 0u);
    if (extraPads && bidir == db0Mcell) {
        *why = "the part lacks the bidirectional master cell";
        return false;
    }
    for (uint32_t i = 0; i < extraPads; i++) {
        utSnprintf(name, sizeof name, "P%u", (unsigned)i);
        padSites.push_back(dbBuildCell(name, bidir, dbfMcellVmcell(bidir), 2, (uint16_t)(400 + 4 * i),
                                       (uint16_t)(200 + i)));
        for (uint16_t m = dbfMcellMport(bidir); m != db0Mport; m = dbnMcellMport(m))
            dbBuildPort(padSites.back(), m, db0Vmport);
    }
    const uint16_t padIP = extraPads ? tdMport(bidir, "IP") : db0Mport;
    if (extraPads && padIP == db0Mport) {
        *why = "the bidirectional master cell lacks IP";
        return false;
    }
    /* the part's logic grid holds them all */
    uint32_t allLogic = 0;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) allLogic += dboMcellCell(c) == logic;
    uint16_t cols = 128, rows = (uint16_t)((allLogic + cols - 1) / cols);
    dbsPartNumLRow(dbPart, rows);
    dbsPartNumLCol(dbPart, cols);
    dbsPartNumUsableLCells(dbPart, (uint16_t)allLogic);
    TdPositions positions;
    if (form == TD_GATES && !tdOptimizerDevice(logic, bidir, &positions, why)) return false;
    devIndexDevice();
    /* a position's bundle spans its own column */
    for (const auto &[bund, col] : positions.bunds) {
        dbsBundStartIndex(bund, col);
        dbsBundStopIndex(bund, col);
    }
    dbBuildCellNameTable();
    d->clockCell = dbqCellName("CLK0");
    if (d->clockCell == db0Cell) {
        *why = "the part lacks the clock pad CLK0";
        return false;
    }
    dbsRootDelayFactor(dbRoot, 1.0f);
    if (form == TD_MAPPED) {
        tdArc(d->mQD, d->mQZ, 0.3f);
        tdArc(d->mQC, d->mQZ, 0.4f);
        for (int k = 0; k < TD_FANIN; k++) tdArc(d->mA[k], d->mAZ, 0.5f);
    }

    /* the design's nets and cells, layer after layer */
    d->clockNet = dbBuildNet("clk");
    d->cells.resize(logicCells);
    for (uint32_t i = 0; i < logicCells; i++) {
        uint32_t layer = i / TD_WIDTH, j = i % TD_WIDTH;
        TdCell &c = d->cells[i];
        c.cell = sites[i];
        c.gate = db0Gate;
        c.reg = layer % 2 == 0;
        utSnprintf(name, sizeof name, "%c%u_%u", c.reg ? 'q' : 'g', (unsigned)layer, (unsigned)j);
        c.out = dbBuildNet(name);
    }
    for (uint32_t i = 0; i < logicCells; i++) {
        uint32_t layer = i / TD_WIDTH, j = i % TD_WIDTH;
        uint32_t before = ((layer + d->layers - 1) % d->layers) * TD_WIDTH;
        TdCell &c = d->cells[i];
        for (int k = 0; k < TD_FANIN; k++)
            c.in[k] = c.reg ? (k == 0 ? d->cells[before + j].out : db0Net)
                            : d->cells[before + (j + (uint32_t)k) % TD_WIDTH].out;
    }
    for (uint32_t p = 0; p < extras.inputPads; p++) {
        utSnprintf(name, sizeof name, "din%u", (unsigned)p);
        d->inputPadNets.push_back(dbBuildNet(name));
        dbsNetDirection(d->inputPadNets.back(), 1);
        d->cells[TD_WIDTH + p].in[TD_FANIN - 1] = d->inputPadNets.back();
    }
    for (uint32_t p = 0; p < extras.outputPads; p++) {
        d->outputPadNets.push_back(d->cells[(d->layers - 1) * TD_WIDTH + p].out);
        dbsNetDirection(d->outputPadNets.back(), 2);
    }
    if (extras.secondClock) d->clockNet2 = dbBuildNet("clk2");
    /* the clock net of a register */
    auto clockOf = [&](uint32_t i) {
        return d->clockNet2 != 0 && i / TD_WIDTH / 2 >= d->layers / 4 ? d->clockNet2 : d->clockNet;
    };
    /* the user clock */
    d->clock = dbcClock();
    dbiNetClock(d->clockNet, d->clock);
    uint16_t base = dbcBaseClk();
    dbsBaseClkPeriod(base, TD_PERIOD);
    dbsClockoBaseClk(d->clock, base);
    dbsClockBaseMultiple(d->clock, 1);
    dbsClockUserDefined(d->clock, 1);
    if (form == TD_GATES) return tdBuildGates(d, logic, bidir, why);
    if (d->clockNet2 != 0) {
        d->clock2 = dbcClock();
        dbiNetClock(d->clockNet2, d->clock2);
        dbsClockoBaseClk(d->clock2, base);
        dbsClockBaseMultiple(d->clock2, 1);
        dbsClockUserDefined(d->clock2, 1);
    }

    auto join = [](uint32_t net, uint16_t cell, uint16_t mport) {
        uint32_t port = dbqCellMportPort(cell, mport);
        if (port != db0Port && dbtNetExists(net)) dbiNetPort(net, port);
    };
    join(d->clockNet, d->clockCell, d->mIP);
    for (uint32_t p = 0; p < extras.inputPads; p++) join(d->inputPadNets[p], padSites[p], padIP);
    for (uint32_t p = 0; p < extras.outputPads; p++) join(d->outputPadNets[p], padSites[extras.inputPads + p], padIP);
    if (d->clockNet2 != 0) join(d->clockNet2, padSites.back(), padIP);
    for (uint32_t i = 0; i < logicCells; i++) {
        const TdCell &c = d->cells[i];
        if (c.reg) {
            join(c.in[0], c.cell, d->mQD);
            join(clockOf(i), c.cell, d->mQC);
            join(c.out, c.cell, d->mQZ);
        } else {
            for (int k = 0; k < TD_FANIN; k++) join(c.in[k], c.cell, d->mA[k]);
            join(c.out, c.cell, d->mAZ);
        }
    }

    /* the pre-pack fragment netlist: a netlist net for every design net */
    uint16_t netlist = dbcNetlist();
    dbFragPrePackNetlist = netlist;
    dbNLNetNameHtbl = dbHtblCreate();
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        uint32_t nl = dbBuildNLNet(dbSymText(dbgNetNameSym(net)), netlist, dboSignalNet(net));
        if (net == vcc) dbsNetlistNetVcc(netlist, nl);
        if (net == gnd) dbsNetlistNetGnd(netlist, nl);
    }
    auto nl = [&](uint32_t net) { return dbqNLNetNetlistNet(netlist, net); };
    uint16_t gate = tdPrimBlock(netlist, 0, {1, 2, 3, 4}, 7), dff = tdPrimBlock(netlist, 5, {28, 29}, 30),
             pad = tdPrimBlock(netlist, 6, {}, 31);
    auto inst = [&](uint16_t block, uint16_t cell) {
        uint32_t in = dbcNLInst();
        dbsNLInstType(in, 1);
        dbsNLInstCell(in, cell);
        dbiNLBlockNLInst(block, in);
        return in;
    };
    dbBuildNLPort(tdBlockPort(pad, 31), inst(pad, d->clockCell), nl(d->clockNet), d->mIP);
    /* the extras' pads: inputs and the second clock drive their nets, outputs read theirs */
    for (uint32_t p = 0; p < extras.inputPads; p++)
        dbBuildNLPort(tdBlockPort(pad, 31), inst(pad, padSites[p]), nl(d->inputPadNets[p]), padIP);
    if (d->clockNet2 != 0) dbBuildNLPort(tdBlockPort(pad, 31), inst(pad, padSites.back()), nl(d->clockNet2), padIP);
    if (extras.outputPads) {
        uint16_t opad = tdPrimBlock(netlist, 6, {32}, 31);
        for (uint32_t p = 0; p < extras.outputPads; p++)
            dbBuildNLPort(tdBlockPort(opad, 32), inst(opad, padSites[extras.inputPads + p]), nl(d->outputPadNets[p]),
                          padIP);
    }
    for (uint32_t i = 0; i < logicCells; i++) {
        const TdCell &c = d->cells[i];
        if (c.reg) {
            float late = 0.0f;
            for (const auto &[cell, extra] : extras.lateClocks)
                if (cell == i) late += extra;
            uint32_t in = inst(dff, c.cell);
            tdInputDelays(dbBuildNLPort(tdBlockPort(dff, 28), in, nl(c.in[0]), d->mQD), tdInputDelay(i, 0),
                          tdNetDelay(i, 0));
            tdInputDelays(dbBuildNLPort(tdBlockPort(dff, 29), in, nl(clockOf(i)), d->mQC), tdInputDelay(i, 1) + late,
                          tdNetDelay(i, 1));
            dbBuildNLPort(tdBlockPort(dff, 30), in, nl(c.out), d->mQZ);
        } else {
            uint32_t in = inst(gate, c.cell);
            for (uint32_t k = 0; k < TD_FANIN; k++)
                tdInputDelays(dbBuildNLPort(tdBlockPort(gate, k + 1), in, nl(c.in[k]), d->mA[k]),
                              tdInputDelay(i, k), tdNetDelay(i, k));
            dbBuildNLPort(tdBlockPort(gate, 7), in, nl(c.out), d->mAZ);
        }
    }
    fwSetNetEndTypes();
    return true;
}

/* Every register of the design listed as a flip-flop of the clock clk, as
   the optimizer lists them. */
inline void tdListClockedRegisters(const TdDesign &d)
{
    for (const TdCell &c : d.cells) {
        if (!c.reg) continue;
        const uint16_t ff = dbcDrivenFF();
        dbsDrivenFFOutput(ff, c.out);
        dbiClockDrivenFF(d.clock, ff);
    }
}

#endif /* BENCH_TIMINGDESIGN_H */
