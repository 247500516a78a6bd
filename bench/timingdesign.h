/*
** timingdesign.h -- generated timed designs of a chosen size, built in
** memory, for the benchmarks of the timing code (the path analyzer, the
** arrival/departure module and the logic optimizer's pass over it).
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
** Use: start the chip database (dbStart, with the settings the caller's
** program needs), then tdBuildDesign; dbStop releases everything.
*/
#ifndef BENCH_TIMINGDESIGN_H
#define BENCH_TIMINGDESIGN_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbhash.h"
#include "db/dbindex.h"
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

/* One logic cell of the design. */
struct TdCell {
    uint16_t cell;         /* the device cell */
    bool reg;              /* a register, else a gate */
    uint32_t out;          /* net of its output (QZ or AZ) */
    uint32_t in[TD_FANIN]; /* nets of its inputs: a register's data in in[0] */
};

struct TdDesign {
    uint32_t logicCells = 0;   /* registers and gates */
    uint32_t layers = 0;       /* layers of TD_WIDTH cells, registers first */
    uint16_t clockCell = 0;    /* the clock pad CLK0 */
    uint32_t clockNet = 0;     /* "clk" */
    uint16_t clock = 0;        /* the user clock on clk */
    uint16_t mQD = 0, mQC = 0, mQZ = 0, mA[TD_FANIN] = {}, mAZ = 0, mIP = 0; /* master ports used */
    std::vector<TdCell> cells; /* layer after layer */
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

/*
** Builds device and design of the logic cells (a multiple of 2 x
** TD_WIDTH) into the started chip database; false, with the reason in
** *why, when the part's model lacks what the design uses.
*/
inline bool tdBuildDesign(TdDesign *d, uint32_t logicCells, std::string *why)
{
    *d = TdDesign{};
    if (logicCells == 0 || logicCells % (2 * TD_WIDTH) != 0) {
        *why = "the size is not a multiple of two layers";
        return false;
    }
    if (!devBuildFixturePart(TD_PART)) {
        *why = "the part's model was not built";
        return false;
    }
    uint16_t logic = dbqMcellName("LOGIC"), clockPad = dbqMcellName("CLOCK");
    if (logic == db0Mcell || clockPad == db0Mcell) {
        *why = "the part lacks the logic or the clock master cell";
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
    /* the part's logic grid holds them all */
    uint32_t allLogic = 0;
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) allLogic += dboMcellCell(c) == logic;
    uint16_t cols = 128, rows = (uint16_t)((allLogic + cols - 1) / cols);
    dbsPartNumLRow(dbPart, rows);
    dbsPartNumLCol(dbPart, cols);
    dbsPartNumUsableLCells(dbPart, (uint16_t)allLogic);
    devIndexDevice();
    dbBuildCellNameTable();
    d->clockCell = dbqCellName("CLK0");
    if (d->clockCell == db0Cell) {
        *why = "the part lacks the clock pad CLK0";
        return false;
    }
    dbsRootDelayFactor(dbRoot, 1.0f);
    tdArc(d->mQD, d->mQZ, 0.3f);
    tdArc(d->mQC, d->mQZ, 0.4f);
    for (int k = 0; k < TD_FANIN; k++) tdArc(d->mA[k], d->mAZ, 0.5f);

    /* the design's nets and cells, layer after layer */
    d->clockNet = dbBuildNet("clk");
    d->cells.resize(logicCells);
    for (uint32_t i = 0; i < logicCells; i++) {
        uint32_t layer = i / TD_WIDTH, j = i % TD_WIDTH;
        TdCell &c = d->cells[i];
        c.cell = sites[i];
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
    auto join = [](uint32_t net, uint16_t cell, uint16_t mport) {
        uint32_t port = dbqCellMportPort(cell, mport);
        if (port != db0Port && dbtNetExists(net)) dbiNetPort(net, port);
    };
    join(d->clockNet, d->clockCell, d->mIP);
    for (const TdCell &c : d->cells) {
        if (c.reg) {
            join(c.in[0], c.cell, d->mQD);
            join(d->clockNet, c.cell, d->mQC);
            join(c.out, c.cell, d->mQZ);
        } else {
            for (int k = 0; k < TD_FANIN; k++) join(c.in[k], c.cell, d->mA[k]);
            join(c.out, c.cell, d->mAZ);
        }
    }

    /* the user clock */
    d->clock = dbcClock();
    dbiNetClock(d->clockNet, d->clock);
    uint16_t base = dbcBaseClk();
    dbsBaseClkPeriod(base, TD_PERIOD);
    dbsClockoBaseClk(d->clock, base);
    dbsClockBaseMultiple(d->clock, 1);
    dbsClockUserDefined(d->clock, 1);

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
    for (uint32_t i = 0; i < logicCells; i++) {
        const TdCell &c = d->cells[i];
        if (c.reg) {
            uint32_t in = inst(dff, c.cell);
            tdInputDelays(dbBuildNLPort(tdBlockPort(dff, 28), in, nl(c.in[0]), d->mQD), tdInputDelay(i, 0),
                          tdNetDelay(i, 0));
            tdInputDelays(dbBuildNLPort(tdBlockPort(dff, 29), in, nl(d->clockNet), d->mQC), tdInputDelay(i, 1),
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

#endif /* BENCH_TIMINGDESIGN_H */
