/*
** devfixtures.cpp -- the device models of the fictional parts (see
** devfixtures.h).  The models are small on purpose: every kind of device
** record is present, in numbers a test can follow by hand.
*/
#include "devfixtures.h"

#include <cstring>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbgeom.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "gd/gdparts.h"

/* What tells one fictional part from the other. */
struct devPartPlan {
    const char *name;        /* part name in the parts database */
    const char *packCode;    /* package of the package table */
    uint16_t logicRows;      /* logic cells: rows x columns */
    uint16_t logicCols;
    uint16_t ioPads;         /* bidirectional pads 1..ioPads; the clock pad follows */
    bool ram;                /* one RAM cell */
    const char *grades[2];   /* speed grades, null when fewer */
    bool grid;               /* the routing grid of devBuildGrid, not the four-channel model */
    uint16_t farPads[3];     /* further bidirectional pads after the clock pad, 0 when fewer */
    bool shiftBits;          /* cut tracks and the chip database's shift registers (devBuildShiftRouting) */
    bool firmBlock;          /* the firm embedded block and its interface buffers (devBuildFirmBlock) */
};

static const devPartPlan devPlans[DEV_NUM_FIXTURE_PARTS] = {
    {"FNX6A10", "PL84", 2, 20, 4, true, {"0", "1"}, false, {0, 0, 0}, false, false},
    {"FNX7B08", "PF100", 2, 3, 3, false, {"0", nullptr}, false, {16, 17, 54}, true, false},
    {"FNX6A30", "PL84", 4, 20, 24, false, {"0", "1"}, true, {0, 0, 0}, false, false},
    {"FNX6R11", "PL84", 2, 2, 0, false, {"0", "1"}, false, {0, 0, 0}, false, false},
    {"FNX7R07", "PF144", 2, 2, 0, false, {"0", nullptr}, false, {0, 0, 0}, false, false},
    {"FNX2Z21", "PQ208", 2, 3, 4, false, {"0", "1"}, false, {0, 0, 0}, false, true},
};

const char *const devFixturePartNames[DEV_NUM_FIXTURE_PARTS] = {"FNX6A10", "FNX7B08", "FNX6A30", "FNX6R11",
                                                                 "FNX7R07", "FNX2Z21"};

/*
** Direction of a master port of the table on its master cell: pads are
** bidirectional; Z outputs and read data are outputs; so are what a pad
** gives the fabric: the input pad's and clock pad's true and inverted
** outputs (IZ, IN) and input-register output (IQ, on the bidirectional pad
** too), the clock pad's clock output IC and its other output OP, and the
** block clock pad's IC.  The register clock IC of the input and the
** bidirectional pad, and HSCK's IC, are inputs.
*/
static uint8_t devMportDirection(uint32_t mcellType, const char *name)
{
    size_t n = strlen(name);
    if (strcmp(name, "IP") == 0 || strcmp(name, "ZEBBIPUT") == 0) return 3;
    /* the firm block's outputs, towards the fabric and towards the pads */
    if (strcmp(name, "ZEBOUT") == 0 || strcmp(name, "ZEBXCLKOUT") == 0 || strcmp(name, "ZEBOUTPUT") == 0) return 2;
    if ((n > 0 && name[n - 1] == 'Z') || strncmp(name, "RD", 2) == 0) return 2;
    bool inputPad = mcellType == DB_MCELL_INPUT || mcellType == DB_MCELL_CLOCK;
    if (inputPad && strcmp(name, "IN") == 0) return 2;
    if ((inputPad || mcellType == DB_MCELL_BIDIR) && strcmp(name, "IQ") == 0) return 2;
    if (mcellType == DB_MCELL_CLOCK && (strcmp(name, "IC") == 0 || strcmp(name, "OP") == 0)) return 2;
    if (mcellType == DB_MCELL_CLOCKB && strcmp(name, "IC") == 0) return 2;
    return 1;
}

/*
** A master cell with every master port of its type in the table (the first
** row of a type only) and one view of the given size.
*/
static uint16_t devMasterCell(const char *name, uint32_t mcellType, uint8_t isIO, uint8_t isLogic,
                              uint8_t isRam, int16_t width, int16_t height)
{
    uint16_t first = db0Mport;
    uint16_t prev = db0Mport;
    bool made[DB_MAX_MPORT_TYPE + 1] = {};
    for (const dbMportTypeRow &row : dbMportTypeRows) {
        if (row.mcellType != mcellType || made[row.type]) continue;
        made[row.type] = true;
        prev = dbNewMport(row.name, (uint16_t)row.type, devMportDirection(mcellType, row.name), db0Net, prev);
        if (first == db0Mport) first = prev;
    }
    uint16_t view = dbBuildVmcell(0, width, height, 0, 0, db0Vmport, db0Vmfrag, db0Vmcell);
    /* a block's master may carry a name of its own */
    uint32_t fallback = mcellType == DB_MCELL_ZEB ? DB_MCELL_ZEB : 0;
    uint16_t mcell = dbBuildMcell(name, first, view, isIO, isLogic, isRam, fallback);
    for (uint16_t m = first; m != db0Mport; m = dbnMcellMport(m)) dbMport_oMcell[m] = mcell;
    dbVmcell_oMcell[view] = mcell;
    return mcell;
}

/* The master port of the master cell with the name, none when absent. */
uint16_t devMport(uint16_t mcell, const char *name)
{
    for (uint16_t m = dbfMcellMport(mcell); m != db0Mport; m = dbnMcellMport(m))
        if (strcmp(dbSymText(dbgMportNameSym(m)), name) == 0) return m;
    return db0Mport;
}

/* The cell's port of the master port. */
static uint32_t devCellPort(uint16_t cell, uint16_t mport)
{
    for (uint32_t port = dbfCellPort(cell); port != db0Port; port = dbnCellPort(port))
        if (dboMportPort(port) == mport) return port;
    return db0Port;
}

/* A cell site with one port per master port of its master. */
static uint16_t devCell(const char *name, uint16_t mcell, uint16_t x, uint16_t y, uint16_t pad)
{
    uint16_t cell = dbBuildCell(name, mcell, dbfMcellVmcell(mcell), x, y, pad);
    for (uint16_t m = dbfMcellMport(mcell); m != db0Mport; m = dbnMcellMport(m))
        dbBuildPort(cell, m, db0Vmport);
    return cell;
}

/*
** A routing channel with one corridor, one bundle of the bundle type and
** one wire per wire type, each wire on its own track; the wires are
** returned in wire-type order.
*/
static uint32_t devChannel(uint16_t number, uint32_t orientation, uint16_t x, uint16_t y,
                           uint16_t mbund, uint32_t wires[2])
{
    uint16_t chan = dbBuildChan(number, orientation, x, y, 40);
    dbsChanWidth(chan, 2);
    dbsChanMaxOffsetVal(chan, 1);
    uint16_t corr = dbBuildCorr(chan, dbgMbundWireType(mbund), 2);
    uint32_t bund = dbBuildBund(chan, 0, mbund, 0);
    dbiCorrBund(corr, bund);
    int i = 0;
    for (uint16_t mwire = dbfMbundMwire(mbund); mwire != db0Mwire && i < 2; mwire = dbnMbundMwire(mwire)) {
        uint16_t track = dbBuildTrack(corr, dbgMwireOffset(mwire));
        uint32_t wire = dbBuildWire(bund, mwire);
        dbiTrackWire(track, wire);
        wires[i++] = wire;
    }
    return bund;
}

/* A bundle type of two wire types sharing one parasitic. */
static uint16_t devBundleType(const char *name, uint32_t wireType, uint32_t parcom)
{
    uint16_t w0 = dbBuildMwire(0, 0.02f, 1.5f, db0Mwire);
    uint16_t w1 = dbBuildMwire(1, 0.02f, 1.5f, w0);
    uint16_t mbund = dbBuildMbund(name, wireType, 40, 1, w0, 1);
    dbMwire_oMbund[w0] = mbund;
    dbMwire_oMbund[w1] = mbund;
    dbsMbundMinOffsetVal(mbund, 0);
    dbsMbundMaxOffsetVal(mbund, 1);
    dbiMbundParcom(mbund, 0, parcom);
    dbsMbundNumParcoms(mbund, 1);
    return mbund;
}

/*
** What every fixture part ends with: the programming parameters of the
** first link type, the clock network of the clock pad on its clock wire,
** the speed grades, one timing trail and one mode group.
*/
/* The package: each pad cell is bonded to the pin "P" and its pad number.
   A pin name begins with a letter, so that a chip file's fixed placement
   of a pad gate (the pin, an identifier there) can name it. */
static void devBuildPackage(const devPartPlan *plan, const uint16_t *pads, uint16_t numPads)
{
    char name[32];
    uint16_t firstPin = db0Pin, pin = db0Pin;
    for (uint16_t i = 0; i < numPads; i++) {
        utSnprintf(name, sizeof name, "P%u", (unsigned)dbgCellPadNumber(pads[i]));
        pin = dbBuildPin(name, pin);
        if (firstPin == db0Pin) firstPin = pin;
        dbPin_fICell[pin] = pads[i];
        dbCell_oPin[pads[i]] = pin;
    }
    uint16_t pack = dbBuildPack(plan->packCode, firstPin);
    for (uint16_t p = firstPin; p != db0Pin; p = dbnPackPin(p)) dbPin_oPack[p] = pack;
}

/*
** The timing arcs of a first-family part's cells, as FNX7M04's timing
** file gives them (data/FNX7M04.vrz): the logic cell's fragment arcs (the
** A inputs through OS, the F inputs through NS), the re-optimizer's arcs
** through a cell and those through the pads.  The mapper's flows read them
** (the buffer delay from A1, A3, A5 through OS to AZ; the speed pass every
** arc it crosses).  Unate 0 none, 1 inv, 2 noninv.
*/
struct devTrailRow {
    uint32_t mcellType;
    const char *from, *to;
    uint16_t unate;
    float rise, fall;
};
static const devTrailRow devFirstFamilyTrails[] = {
    {DB_MCELL_LOGIC, "A1", "OZ", 0, 0.80f, 0.85f},
    {DB_MCELL_LOGIC, "A2", "OZ", 0, 0.81f, 0.86f},
    {DB_MCELL_LOGIC, "A3", "OZ", 0, 0.82f, 0.87f},
    {DB_MCELL_LOGIC, "A4", "OZ", 0, 0.83f, 0.88f},
    {DB_MCELL_LOGIC, "A5", "OZ", 0, 0.84f, 0.89f},
    {DB_MCELL_LOGIC, "A6", "OZ", 0, 0.85f, 0.90f},
    {DB_MCELL_LOGIC, "A1", "QZ", 0, 0.86f, 0.91f},
    {DB_MCELL_LOGIC, "A2", "QZ", 0, 0.87f, 0.92f},
    {DB_MCELL_LOGIC, "A3", "QZ", 0, 0.88f, 0.93f},
    {DB_MCELL_LOGIC, "A4", "QZ", 0, 0.89f, 0.94f},
    {DB_MCELL_LOGIC, "A5", "QZ", 0, 0.90f, 0.95f},
    {DB_MCELL_LOGIC, "A6", "QZ", 0, 0.91f, 0.96f},
    {DB_MCELL_LOGIC, "F1", "NZ", 0, 0.92f, 0.97f},
    {DB_MCELL_LOGIC, "F2", "NZ", 0, 0.93f, 0.98f},
    {DB_MCELL_LOGIC, "F3", "NZ", 0, 0.94f, 0.99f},
    {DB_MCELL_LOGIC, "F4", "NZ", 0, 0.95f, 1.00f},
    {DB_MCELL_LOGIC, "F5", "NZ", 0, 0.96f, 1.01f},
    {DB_MCELL_LOGIC, "F6", "NZ", 0, 0.97f, 1.02f},
    {DB_MCELL_LOGIC, "F1", "OZ", 0, 0.98f, 1.03f},
    {DB_MCELL_LOGIC, "F2", "OZ", 0, 0.99f, 1.04f},
    {DB_MCELL_LOGIC, "F3", "OZ", 0, 1.00f, 1.05f},
    {DB_MCELL_LOGIC, "F4", "OZ", 0, 1.01f, 1.06f},
    {DB_MCELL_LOGIC, "F5", "OZ", 0, 1.02f, 1.07f},
    {DB_MCELL_LOGIC, "F6", "OZ", 0, 1.03f, 1.08f},
    {DB_MCELL_LOGIC, "F1", "QZ", 0, 1.04f, 1.09f},
    {DB_MCELL_LOGIC, "F2", "QZ", 0, 1.05f, 1.10f},
    {DB_MCELL_LOGIC, "F3", "QZ", 0, 1.06f, 1.11f},
    {DB_MCELL_LOGIC, "F4", "QZ", 0, 1.07f, 1.12f},
    {DB_MCELL_LOGIC, "F5", "QZ", 0, 1.08f, 1.13f},
    {DB_MCELL_LOGIC, "F6", "QZ", 0, 1.09f, 1.14f},
    {DB_MCELL_LOGIC, "B1", "QZ", 2, 1.10f, 1.15f},
    {DB_MCELL_LOGIC, "B2", "QZ", 1, 1.11f, 1.16f},
    {DB_MCELL_LOGIC, "C1", "QZ", 2, 1.12f, 1.17f},
    {DB_MCELL_LOGIC, "C2", "QZ", 1, 1.13f, 1.18f},
    {DB_MCELL_LOGIC, "D1", "QZ", 2, 1.14f, 1.19f},
    {DB_MCELL_LOGIC, "D2", "QZ", 1, 1.15f, 1.20f},
    {DB_MCELL_LOGIC, "E1", "QZ", 2, 1.16f, 1.21f},
    {DB_MCELL_LOGIC, "E2", "QZ", 1, 1.17f, 1.22f},
    {DB_MCELL_LOGIC, "QS", "QZ", 2, 1.18f, 1.23f},
    {DB_MCELL_LOGIC, "QR", "QZ", 1, 1.19f, 1.24f},
    {DB_MCELL_LOGIC, "A1", "OS", 2, 0.30f, 0.35f},
    {DB_MCELL_LOGIC, "A1", "AZ", 2, 0.31f, 0.36f},
    {DB_MCELL_LOGIC, "A2", "OS", 1, 0.32f, 0.37f},
    {DB_MCELL_LOGIC, "A2", "AZ", 1, 0.33f, 0.38f},
    {DB_MCELL_LOGIC, "A3", "OS", 2, 0.34f, 0.39f},
    {DB_MCELL_LOGIC, "A3", "AZ", 2, 0.35f, 0.40f},
    {DB_MCELL_LOGIC, "A4", "OS", 1, 0.36f, 0.41f},
    {DB_MCELL_LOGIC, "A4", "AZ", 1, 0.37f, 0.42f},
    {DB_MCELL_LOGIC, "A5", "OS", 2, 0.38f, 0.43f},
    {DB_MCELL_LOGIC, "A5", "AZ", 2, 0.39f, 0.44f},
    {DB_MCELL_LOGIC, "A6", "OS", 1, 0.40f, 0.45f},
    {DB_MCELL_LOGIC, "A6", "AZ", 1, 0.41f, 0.46f},
    {DB_MCELL_LOGIC, "F1", "NS", 2, 0.42f, 0.47f},
    {DB_MCELL_LOGIC, "F1", "FZ", 2, 0.43f, 0.48f},
    {DB_MCELL_LOGIC, "F2", "NS", 1, 0.44f, 0.49f},
    {DB_MCELL_LOGIC, "F2", "FZ", 1, 0.45f, 0.50f},
    {DB_MCELL_LOGIC, "F3", "NS", 2, 0.46f, 0.51f},
    {DB_MCELL_LOGIC, "F3", "FZ", 2, 0.47f, 0.52f},
    {DB_MCELL_LOGIC, "F4", "NS", 1, 0.48f, 0.53f},
    {DB_MCELL_LOGIC, "F4", "FZ", 1, 0.49f, 0.54f},
    {DB_MCELL_LOGIC, "F5", "NS", 2, 0.50f, 0.55f},
    {DB_MCELL_LOGIC, "F5", "FZ", 2, 0.51f, 0.56f},
    {DB_MCELL_LOGIC, "F6", "NS", 1, 0.52f, 0.57f},
    {DB_MCELL_LOGIC, "F6", "FZ", 1, 0.53f, 0.58f},
    {DB_MCELL_LOGIC, "B1", "OZ", 2, 0.54f, 0.59f},
    {DB_MCELL_LOGIC, "B2", "OZ", 1, 0.55f, 0.60f},
    {DB_MCELL_LOGIC, "C1", "OZ", 2, 0.56f, 0.61f},
    {DB_MCELL_LOGIC, "C2", "OZ", 1, 0.57f, 0.62f},
    {DB_MCELL_LOGIC, "D1", "NZ", 2, 0.58f, 0.63f},
    {DB_MCELL_LOGIC, "D1", "OZ", 2, 0.59f, 0.64f},
    {DB_MCELL_LOGIC, "D2", "NZ", 1, 0.60f, 0.65f},
    {DB_MCELL_LOGIC, "D2", "OZ", 1, 0.61f, 0.66f},
    {DB_MCELL_LOGIC, "E1", "NZ", 2, 0.62f, 0.67f},
    {DB_MCELL_LOGIC, "E1", "OZ", 2, 0.63f, 0.68f},
    {DB_MCELL_LOGIC, "E2", "NZ", 1, 0.64f, 0.69f},
    {DB_MCELL_LOGIC, "E2", "OZ", 1, 0.65f, 0.70f},
    {DB_MCELL_LOGIC, "OS", "AZ", 2, 0.66f, 0.71f},
    {DB_MCELL_LOGIC, "OS", "OZ", 0, 0.67f, 0.72f},
    {DB_MCELL_LOGIC, "NS", "FZ", 2, 0.68f, 0.73f},
    {DB_MCELL_LOGIC, "NS", "NZ", 0, 0.69f, 0.74f},
    {DB_MCELL_LOGIC, "NS", "OZ", 0, 0.70f, 0.75f},
    {DB_MCELL_LOGIC, "QC", "QZ", 0, 0.71f, 0.76f},
    {DB_MCELL_BIDIR, "I1", "IP", 2, 1.30f, 1.35f},
    {DB_MCELL_BIDIR, "I2", "IP", 1, 1.31f, 1.36f},
    {DB_MCELL_BIDIR, "IE", "IP", 0, 1.32f, 1.37f},
    {DB_MCELL_BIDIR, "IP", "IZ", 2, 1.33f, 1.38f},
    {DB_MCELL_INPUT, "IP", "IZ", 2, 1.34f, 1.39f},
    {DB_MCELL_INPUT, "IP", "IN", 1, 1.35f, 1.40f},
    {DB_MCELL_CLOCK, "IP", "IZ", 2, 1.36f, 1.41f},
    {DB_MCELL_CLOCK, "IP", "IN", 1, 1.37f, 1.42f},
    {DB_MCELL_CLOCK, "IP", "IC", 2, 1.38f, 1.43f}
};

/* The trail from the master port to the other, none when absent. */
static uint32_t devTrail(uint16_t from, uint16_t to)
{
    for (uint32_t t = dbfMportStartTrail(from); t != db0Trail; t = dbnMportStartTrail(t))
        if (dboStopMportStopTrail(t) == to) return t;
    return db0Trail;
}

/*
** The neutral values a first-family part's cells tie their open inputs to,
** as FNX7M04's technology file does (unet vcc, unet gnd): the logic cell's
** inputs VCC on A1, A3, A5, B1, C1, D1, E1, F1, F3, F5 and GND on their
** partners and on QS, QC, QR.  The mapper leaves an unused input on its
** tie, not on a net without a driver.
*/
static const struct {
    uint32_t mcellType;
    const char *port;
    bool vcc;
} devFirstFamilyTies[] = {
    {DB_MCELL_LOGIC, "A1", true},  {DB_MCELL_LOGIC, "A2", false}, {DB_MCELL_LOGIC, "A3", true},
    {DB_MCELL_LOGIC, "A4", false}, {DB_MCELL_LOGIC, "A5", true},  {DB_MCELL_LOGIC, "A6", false},
    {DB_MCELL_LOGIC, "B1", true},  {DB_MCELL_LOGIC, "B2", false}, {DB_MCELL_LOGIC, "C1", true},
    {DB_MCELL_LOGIC, "C2", false}, {DB_MCELL_LOGIC, "D1", true},  {DB_MCELL_LOGIC, "D2", false},
    {DB_MCELL_LOGIC, "E1", true},  {DB_MCELL_LOGIC, "E2", false}, {DB_MCELL_LOGIC, "F1", true},
    {DB_MCELL_LOGIC, "F2", false}, {DB_MCELL_LOGIC, "F3", true},  {DB_MCELL_LOGIC, "F4", false},
    {DB_MCELL_LOGIC, "F5", true},  {DB_MCELL_LOGIC, "F6", false}, {DB_MCELL_LOGIC, "QS", false},
    {DB_MCELL_LOGIC, "QC", false}, {DB_MCELL_LOGIC, "QR", false}, {DB_MCELL_BIDIR, "I1", true},
    {DB_MCELL_BIDIR, "I2", false}, {DB_MCELL_BIDIR, "IE", false},
};

/* The logic cell's ports fed or read inside the cell, which no wire
   reaches (not routable), as on FNX7M04. */
static const char *const devFirstFamilyInnerPorts[] = {"Q2Z", "Q2D", "QRI", "QCI", "RST", "CLKSEL", "DCLK", "PP",
                                                       "PS",  "MS",  "NS",  "OS",  "O1",  "QD",     "MP",   "NP",
                                                       "OP",  "AI",  "FI",  "NC",  "MC",  "OC",     "O0"};

/* The arcs of the timing table whose two ports the part's master cells
   have, each once, the ties of the open inputs and the logic cell's inner
   ports. */
static void devFinishFirstFamilyCells(void)
{
    uint32_t vcc = dbtDesignExists(0) ? dbgDesignNetVcc(0) : db0Net;
    uint32_t gnd = dbtDesignExists(0) ? dbgDesignNetGnd(0) : db0Net;
    for (uint16_t mcell = dbMainBlock.McellFirst; mcell != db0Mcell; mcell = dbnMcell_(mcell))
        for (const auto &tie : devFirstFamilyTies) {
            uint16_t mport = dbgMcellType(mcell) == tie.mcellType ? devMport(mcell, tie.port) : db0Mport;
            if (mport != db0Mport) dbMport_oUNet[mport] = tie.vcc ? vcc : gnd;
        }
    for (uint16_t mcell = dbMainBlock.McellFirst; mcell != db0Mcell; mcell = dbnMcell_(mcell))
        for (const char *name : devFirstFamilyInnerPorts) {
            uint16_t mport = dbgMcellType(mcell) == DB_MCELL_LOGIC ? devMport(mcell, name) : db0Mport;
            if (mport != db0Mport) dbsMportRoutable(mport, 0);
        }
    for (uint16_t mcell = dbMainBlock.McellFirst; mcell != db0Mcell; mcell = dbnMcell_(mcell))
        for (const devTrailRow &row : devFirstFamilyTrails) {
            if (dbgMcellType(mcell) != row.mcellType) continue;
            uint16_t from = devMport(mcell, row.from), to = devMport(mcell, row.to);
            if (from == db0Mport || to == db0Mport || devTrail(from, to) != db0Trail) continue;
            dbBuildTrail(from, to, row.unate, row.rise, row.fall);
        }
}

/* The records every part ends with, but its clock networks. */
static void devFinishRecords(const devPartPlan *plan, uint16_t logic)
{
    uint16_t mlink = dbMainBlock.MlinkFirst;
    if (mlink != db0Mlink) {
        dbSetMlinkParams1(mlink, 1, 2, 3, 4, 5, 6, 7, 8);
        dbSetMlinkParams2(mlink, 9, 10, 11, 12);
        dbSetMlinkParams3(mlink, 13, 14, 15, 16, 17, 1);
    }
    for (const char *grade : plan->grades)
        if (grade) dbBuildGrade(grade, 0.9f, 1.0f, 1.1f, grade);
    dbBuildTrail(devMport(logic, "A1"), devMport(logic, "QZ"), 1, 0.4f, 0.5f);
    if (dbgPartFamilyType(dbPart) == 7) devFinishFirstFamilyCells();
    dbBuildModeGrp("MODE", "SEL", 1, logic);
}

static void devFinishPart(const devPartPlan *plan, uint16_t logic, uint16_t clk, uint32_t clockWire)
{
    dbBuildCNDesc(clk, db0Cell, clk, clockWire, 1, 65535, 5, 9, 65535, 65535, 65535, 65535, 65535, 65535);
    devFinishRecords(plan, logic);
}

/*
** The firm embedded block of a firm-block part: the block cell ZEB0
** (master cell ZEBCORE) right of the logic, and beside it one interface
** buffer for each fabric-side block port (XO1 for ZEBIN, XI1 for ZEBOUT,
** XC1 for ZEBXCLKOUT), each pair recorded as a ZebInterface (block port first).  The pad-side ports
** (ZEBINPUT, ZEBOUTPUT, ZEBBIPUT) have no buffer: the load bypasses the
** pad gates in front of them.
*/
static void devBuildFirmBlock(void)
{
    uint16_t zeb = devMasterCell("ZEBCORE", DB_MCELL_ZEB, 0, 0, 0, 8, 8);
    uint16_t xin = devMasterCell("ZEBXIN", DB_MCELL_ZEBXIN, 0, 0, 0, 1, 1);
    uint16_t xout = devMasterCell("ZEBXOUT", DB_MCELL_ZEBXOUT, 0, 0, 0, 1, 1);
    uint16_t xclk = devMasterCell("ZEBXCLKIN", DB_MCELL_ZEBXCLKIN, 0, 0, 0, 1, 1);
    uint16_t block = devCell("ZEB0", zeb, 40, 10, 0);
    struct Pair {
        const char *blockPort, *cell, *bufferPort;
        uint16_t mcell, y;
    };
    const Pair pairs[] = {
        {"ZEBIN", "XO1", "IP", xout, 10},
        {"ZEBOUT", "XI1", "IP", xin, 12},
        {"ZEBXCLKOUT", "XC1", "IC", xclk, 14},
    };
    for (const Pair &p : pairs) {
        uint16_t cell = devCell(p.cell, p.mcell, 38, p.y, 0);
        uint32_t zi = dbcZebInterface();
        dbsZebInterfacePort1(zi, devCellPort(block, devMport(zeb, p.blockPort)));
        dbsZebInterfacePort2(zi, devCellPort(cell, devMport(p.mcell, p.bufferPort)));
    }
}

/*
** The routing grid (devfixtures.h): channel positions, the columns of one
** horizontal short segment, and the pad kinds in pad-number order (B
** bidirectional, P programming pad without ports, I input, C clock).
*/
enum {
    DEV_GRID_PITCH = 10,     /* distance of neighbouring channels */
    DEV_GRID_SEGMENT = 7,    /* vertical channels one horizontal short wire spans */
    DEV_GRID_MAX_H = 8,      /* bounds of the grid's arrays */
    DEV_GRID_MAX_V = 32
};
static const char devGridPads[] = "BBBBBBBBBBPBBBBBBBBIICCC";

static uint16_t devGridX(uint16_t vchan) { return (uint16_t)(5 + DEV_GRID_PITCH * vchan); }
static uint16_t devGridY(uint16_t hchan) { return (uint16_t)(5 + DEV_GRID_PITCH * hchan); }

/* A bundle type of n wire types on the offsets from first, of the given length. */
static uint16_t devGridBundleType(const char *name, uint32_t wireType, uint16_t length, uint16_t first,
                                  uint16_t n, uint32_t parcom)
{
    uint16_t head = db0Mwire, prev = db0Mwire;
    for (uint16_t i = 0; i < n; i++) {
        prev = dbBuildMwire((uint16_t)(first + i), 0.02f, 1.5f, prev);
        if (head == db0Mwire) head = prev;
    }
    uint16_t mbund = dbBuildMbund(name, wireType, length, 1, head, 1);
    for (uint16_t m = head; m != db0Mwire; m = dbnMbundMwire(m)) dbMwire_oMbund[m] = mbund;
    dbsMbundMinOffsetVal(mbund, first);
    dbsMbundMaxOffsetVal(mbund, (uint16_t)(first + n - 1));
    dbiMbundParcom(mbund, 0, parcom);
    dbsMbundNumParcoms(mbund, 1);
    return mbund;
}

/* A corridor of the channel with one track per wire type of the bundle type. */
static uint16_t devGridCorridor(uint16_t chan, uint16_t mbund, uint16_t *tracks)
{
    uint16_t n = 0;
    for (uint16_t m = dbfMbundMwire(mbund); m != db0Mwire; m = dbnMbundMwire(m)) n++;
    uint16_t corr = dbBuildCorr(chan, dbgMbundWireType(mbund), n);
    uint16_t i = 0;
    for (uint16_t m = dbfMbundMwire(mbund); m != db0Mwire; m = dbnMbundMwire(m))
        tracks[i++] = dbBuildTrack(corr, dbgMwireOffset(m));
    return corr;
}

/* A bundle of the corridor at an offset along the channel, one wire on each track. */
static uint32_t devGridBundle(uint16_t chan, uint16_t corr, uint16_t mbund, uint16_t offset,
                              const uint16_t *tracks, uint32_t *wires)
{
    uint16_t chanIndex = 0;
    for (uint32_t b = dbfChanBund(chan); b != db0Bund; b = dbnChanBund(b)) chanIndex++;
    uint32_t bund = dbBuildBund(chan, chanIndex, mbund, offset);
    dbiCorrBund(corr, bund);
    uint16_t i = 0;
    for (uint16_t m = dbfMbundMwire(mbund); m != db0Mwire; m = dbnMbundMwire(m), i++) {
        wires[i] = dbBuildWire(bund, m);
        dbiTrackWire(tracks[i], wires[i]);
    }
    return bund;
}

/* The port of the cell for a master port, put on a wire. */
static void devGridPortWire(uint16_t cell, uint16_t mport, uint32_t wire)
{
    uint32_t port = dbqCellMportPort(cell, mport);
    if (port == db0Port) return;
    dbiWirePort(wire, port);
    dbsPortoWire(port, wire);
}

/*
** The grid of a part with rows x columns of logic cells: horizontal
** channels 0..rows, vertical channels 0..columns.  Every horizontal channel
** has a corridor of two short tracks cut into segments of DEV_GRID_SEGMENT
** columns; channel 1 adds an express corridor (one bundle of two wires over
** vertical channels 2 to columns - 3) and channel 2 one shift wire over the
** whole width.  Every vertical channel has one bundle of two wires over all
** horizontal channels; vertical channel 0 adds a supply and a ground bundle
** below the middle horizontal channel.  A link site joins each short
** horizontal wire to the vertical wire of the same track number at every
** crossing (wire connections both ways); crossing and neighbouring short
** bundles are adjacent.  Logic cells put their first port on the vertical
** wire to their left and their second on the upper short wire below them;
** pads put their first port on a short wire of the bottom or top channel.
*/
static bool devBuildGrid(const devPartPlan *plan)
{
    const uint16_t rows = plan->logicRows, cols = plan->logicCols;
    const uint16_t numH = (uint16_t)(rows + 1), numV = (uint16_t)(cols + 1);
    const uint16_t numSeg = (uint16_t)((numV + DEV_GRID_SEGMENT - 1) / DEV_GRID_SEGMENT);
    if (numH > DEV_GRID_MAX_H || numV > DEV_GRID_MAX_V || numSeg > 4 || plan->ioPads != sizeof devGridPads - 1)
        return false;

    uint16_t logic = devMasterCell("LOGIC", DB_MCELL_LOGIC, 0, 1, 0, 4, 4);
    uint16_t bidir = devMasterCell("BIDIR", DB_MCELL_BIDIR, 1, 0, 0, 2, 2);
    uint16_t clock = devMasterCell("CLOCK", DB_MCELL_CLOCK, 1, 0, 0, 2, 2);
    uint16_t input = devMasterCell("INPUT", DB_MCELL_INPUT, 1, 0, 0, 2, 2);
    uint16_t prog = devMasterCell("PROG", DB_MCELL_PROG, 1, 0, 0, 2, 2);

    /* routing */
    uint32_t parcom = dbBuildParcom("PC1", 0.01, 0.02, 2.5);
    dbBuildDriver("DRV1", "DTBL1", "PTBL1", parcom, parcom);
    const uint16_t segLength = (uint16_t)(DEV_GRID_PITCH * (DEV_GRID_SEGMENT - 1));
    uint16_t hs = devGridBundleType("HS", DB_WIRE_HSHORT, segLength, 0, 2, parcom);
    uint16_t hx = devGridBundleType("HX", DB_WIRE_HEXP, (uint16_t)(DEV_GRID_PITCH * (cols - 5)), 2, 2, parcom);
    uint16_t hsh = devGridBundleType("HSH", DB_WIRE_HSHIFT, (uint16_t)(DEV_GRID_PITCH * cols), 2, 1, parcom);
    uint16_t vu = devGridBundleType("VU", DB_WIRE_VUP, (uint16_t)(DEV_GRID_PITCH * rows), 0, 2, parcom);
    uint16_t vvcc = devGridBundleType("VVCC", DB_WIRE_VVCC, DEV_GRID_PITCH, 2, 1, parcom);
    uint16_t vgnd = devGridBundleType("VGND", DB_WIRE_VGND, DEV_GRID_PITCH, 3, 1, parcom);
    const uint16_t width = (uint16_t)(DEV_GRID_PITCH * cols + 10), height = (uint16_t)(DEV_GRID_PITCH * rows + 10);

    uint32_t hWires[DEV_GRID_MAX_H][4][2], hBunds[DEV_GRID_MAX_H][4];
    uint32_t vWires[DEV_GRID_MAX_V][2], vBunds[DEV_GRID_MAX_V];
    uint16_t tracks[2];
    uint32_t wires[2];
    for (uint16_t h = 0; h < numH; h++) {
        uint16_t chan = dbBuildChan(h, DB_CHAN_HORIZONTAL, 0, devGridY(h), width);
        dbsChanWidth(chan, 2);
        dbsChanMaxOffsetVal(chan, h == 1 ? 3 : (h == 2 ? 2 : 1));
        uint16_t corr = devGridCorridor(chan, hs, tracks);
        for (uint16_t k = 0; k < numSeg; k++)
            hBunds[h][k] = devGridBundle(chan, corr, hs, devGridX((uint16_t)(k * DEV_GRID_SEGMENT)), tracks,
                                         hWires[h][k]);
        if (h == 1) devGridBundle(chan, devGridCorridor(chan, hx, tracks), hx, devGridX(2), tracks, wires);
        if (h == 2) devGridBundle(chan, devGridCorridor(chan, hsh, tracks), hsh, devGridX(0), tracks, wires);
    }
    for (uint16_t v = 0; v < numV; v++) {
        uint16_t chan = dbBuildChan(v, DB_CHAN_VERTICAL, devGridX(v), 0, height);
        dbsChanWidth(chan, 2);
        dbsChanMaxOffsetVal(chan, v == 0 ? 3 : 1);
        vBunds[v] = devGridBundle(chan, devGridCorridor(chan, vu, tracks), vu, devGridY(0), tracks, vWires[v]);
        if (v == 0) {
            devGridBundle(chan, devGridCorridor(chan, vvcc, tracks), vvcc, devGridY(0), tracks, wires);
            devGridBundle(chan, devGridCorridor(chan, vgnd, tracks), vgnd, devGridY(0), tracks, wires);
        }
    }
    for (uint16_t h = 0; h < numH; h++) {
        for (uint16_t k = 0; k + 1 < numSeg; k++) {
            dbBuildAdj(hBunds[h][k], hBunds[h][k + 1]);
            dbBuildAdj(hBunds[h][k + 1], hBunds[h][k]);
        }
        for (uint16_t v = 0; v < numV; v++) {
            uint16_t k = (uint16_t)(v / DEV_GRID_SEGMENT);
            dbBuildAdj(hBunds[h][k], vBunds[v]);
            dbBuildAdj(vBunds[v], hBunds[h][k]);
            for (int t = 0; t < 2; t++) {
                dbBuildConnection(hWires[h][k][t], vWires[v][t]);
                dbBuildConnection(vWires[v][t], hWires[h][k][t]);
            }
        }
    }

    /* cell sites: the logic grid, then the pads along the bottom and the top */
    char name[32];
    for (uint16_t r = 0; r < rows; r++) {
        for (uint16_t c = 0; c < cols; c++) {
            /* a firm-block part names its logic cells as block areas do: column letter, row */
            if (plan->firmBlock) utSnprintf(name, sizeof name, "%c%u", 'A' + c, (unsigned)(r + 1));
            else utSnprintf(name, sizeof name, "L%u_%u", (unsigned)(r + 1), (unsigned)(c + 1));
            uint16_t cell = devCell(name, logic, (uint16_t)(devGridX(c) + 2), (uint16_t)(devGridY(r) + 2), 0);
            uint16_t first = dbfMcellMport(logic);
            devGridPortWire(cell, first, vWires[c][0]);
            devGridPortWire(cell, dbnMcellMport(first), hWires[r][c / DEV_GRID_SEGMENT][1]);
        }
    }
    const uint16_t numPads = plan->ioPads, half = (uint16_t)(numPads / 2);
    uint16_t pads[sizeof devGridPads - 1];
    uint16_t firstClock = db0Cell;
    unsigned counts[4] = {};
    for (uint16_t p = 1; p <= numPads; p++) {
        uint16_t slot = (uint16_t)((p - 1) % half);
        uint16_t x = (uint16_t)(devGridX(slot * cols / half) + 2);
        bool top = p > half;
        uint16_t y = top ? (uint16_t)(devGridY(rows) + 2) : 1;
        uint32_t wire = hWires[top ? rows : 0][(slot * cols / half) / DEV_GRID_SEGMENT][0];
        switch (devGridPads[p - 1]) {
        case 'P':
            utSnprintf(name, sizeof name, "PROG%u", ++counts[0]);
            pads[p - 1] = dbBuildCell(name, prog, dbfMcellVmcell(prog), x, y, p);
            continue;
        case 'I':
            utSnprintf(name, sizeof name, "IN%u", ++counts[1]);
            pads[p - 1] = devCell(name, input, x, y, p);
            break;
        case 'C':
            utSnprintf(name, sizeof name, "CLK%u", counts[2]++);
            pads[p - 1] = devCell(name, clock, x, y, p);
            if (firstClock == db0Cell) firstClock = pads[p - 1];
            break;
        default:
            utSnprintf(name, sizeof name, "IO%u", ++counts[3]);
            pads[p - 1] = devCell(name, bidir, x, y, p);
            break;
        }
        devGridPortWire(pads[p - 1], dbfMcellMport(dboMcellCell(pads[p - 1])), wire);
        /* the pads along horizontal channel 0 lie on side 3, those along the last one on side 4: the clock
           and input pads are hi-drive cells, which the verifier takes on these two sides only */
        dbsCellPartSide(pads[p - 1], top ? 4 : 3);
    }

    devBuildPackage(plan, pads, numPads);

    devFinishPart(plan, logic, firstClock, vWires[0][1]);
    return true;
}

/*
** The routing of a part programmed through the chip database's own shift
** registers (FNX7B08), on the grid's pitch: horizontal channels 0..rows,
** vertical channels 0..columns.
**
**   - every horizontal channel: an HSHORT corridor of DEV_SHIFT_HTRACKS
**     signature tracks, each cut into one wire per column gap ([0,1], [1,2],
**     ...) chained by post bundles; channel 1 adds an HSHIFT wire over the
**     whole width;
**   - every vertical channel: a VUP corridor of two tracks, each cut into one
**     wire per row gap, chained the same way; vertical channel 0 adds a VVCC
**     wire, channel 1 a VCLOCK wire and the last channel a VGND wire, each
**     over the whole height;
**   - link sites where a horizontal short and a vertical up wire of the same
**     track number cross, the HSHIFT wire at vertical track 0 and the
**     VCLOCK wire at horizontal track 0 (connections both ways, bundles
**     adjacent);
**   - one shift register in the first and in the last channel of each
**     orientation, in the order H0, H(rows), V0, V(columns).  The first
**     vertical channel's register drains the first wire of every horizontal
**     track (E; the HSHIFT wire L), the last one the last wire; the first and
**     last horizontal channels' registers drain the vertical wires the same
**     way (O; VVCC V, VCLOCK A, VGND G).  The gates of the passes sit in the
**     registers of the first and the last channel of the pass's orientation,
**     one per column gap shared by every track (horizontal: i at vertical
**     channel 0, then e; vertical: o at horizontal channel n - 1); X and Y
**     sit in H0's register, Y and Q in the last horizontal one's, R in the
**     last vertical one's.
**
** Logic cell (r, c) (lcells[r * columns + c]) puts its first port on the up wire of vertical channel
** c, track 0, row gap r and its second on the short wire of horizontal
** channel r, track 0, column gap c; pad k puts its first port on the first
** short wire of horizontal channel 0, track k + 1.  Returns the VCLOCK wire, none
** when the plan is larger than the builder's arrays.
*/
enum {
    DEV_SHIFT_HTRACKS = 34,  /* HSHORT tracks of each horizontal channel, all signature tracks */
    DEV_SHIFT_VTRACKS = 2,   /* VUP tracks of each vertical channel */
    DEV_SHIFT_MAX_H = 4,     /* bounds of the arrays: channels of each orientation */
    DEV_SHIFT_MAX_V = 4
};

/* Bundles the two bundles adjacent both ways, once. */
static void devAdjacent(uint32_t a, uint32_t b)
{
    if (dbqAdjBundBund(a, b) == db0Adj) dbBuildAdj(a, b);
    if (dbqAdjBundBund(b, a) == db0Adj) dbBuildAdj(b, a);
}

/* A link site between two wires: connections both ways, the bundles adjacent. */
static void devLinkSite(uint32_t a, uint32_t b)
{
    devAdjacent(dboBundWire(a), dboBundWire(b));
    dbBuildConnection(a, b);
    dbBuildConnection(b, a);
}

/* An sbit of the shift register, on the wire when one is given. */
static uint16_t devSbit(uint16_t type, uint16_t shift, uint16_t chan, uint32_t wire)
{
    uint16_t sbit = dbBuildSbit(type, shift, db0Wire, chan);
    if (wire != db0Wire) dbiSbitWire(sbit, wire);
    return sbit;
}

static uint32_t devBuildShiftRouting(const devPartPlan *plan, const uint16_t *lcells, const uint16_t *pads,
                                     uint16_t numPads)
{
    const uint16_t rows = plan->logicRows, cols = plan->logicCols;
    const uint16_t numH = (uint16_t)(rows + 1), numV = (uint16_t)(cols + 1);
    if (numH > DEV_SHIFT_MAX_H || numV > DEV_SHIFT_MAX_V || numPads + 1 > DEV_SHIFT_HTRACKS) return db0Wire;

    uint32_t parcom = dbBuildParcom("PC1", 0.01, 0.02, 2.5);
    dbBuildDriver("DRV1", "DTBL1", "PTBL1", parcom, parcom);
    uint16_t hs = devGridBundleType("HS", DB_WIRE_HSHORT, DEV_GRID_PITCH, 0, DEV_SHIFT_HTRACKS, parcom);
    uint16_t hsh = devGridBundleType("HSH", DB_WIRE_HSHIFT, (uint16_t)(DEV_GRID_PITCH * cols), DEV_SHIFT_HTRACKS, 1,
                                     parcom);
    uint16_t vu = devGridBundleType("VU", DB_WIRE_VUP, DEV_GRID_PITCH, 0, DEV_SHIFT_VTRACKS, parcom);
    const uint16_t fullV = (uint16_t)(DEV_GRID_PITCH * rows);
    uint16_t vvcc = devGridBundleType("VVCC", DB_WIRE_VVCC, fullV, DEV_SHIFT_VTRACKS, 1, parcom);
    uint16_t vclk = devGridBundleType("VCLK", DB_WIRE_VCLOCK, fullV, DEV_SHIFT_VTRACKS, 1, parcom);
    uint16_t vgnd = devGridBundleType("VGND", DB_WIRE_VGND, fullV, DEV_SHIFT_VTRACKS, 1, parcom);
    const uint16_t width = (uint16_t)(DEV_GRID_PITCH * cols + 10), height = (uint16_t)(DEV_GRID_PITCH * rows + 10);

    uint16_t hChans[DEV_SHIFT_MAX_H], vChans[DEV_SHIFT_MAX_V];
    uint32_t hWires[DEV_SHIFT_MAX_H][DEV_SHIFT_MAX_V - 1][DEV_SHIFT_HTRACKS];
    uint32_t vWires[DEV_SHIFT_MAX_V][DEV_SHIFT_MAX_H - 1][DEV_SHIFT_VTRACKS];
    uint32_t hshift = db0Wire, supply[3] = {db0Wire, db0Wire, db0Wire}; /* VVCC, VCLOCK, VGND */
    uint16_t tracks[DEV_SHIFT_HTRACKS];
    for (uint16_t h = 0; h < numH; h++) {
        uint16_t chan = hChans[h] = dbBuildChan(h, DB_CHAN_HORIZONTAL, 0, devGridY(h), width);
        dbsChanWidth(chan, 2);
        dbsChanMaxOffsetVal(chan, h == 1 ? DEV_SHIFT_HTRACKS : DEV_SHIFT_HTRACKS - 1);
        uint16_t corr = devGridCorridor(chan, hs, tracks);
        for (uint16_t t = 0; t < DEV_SHIFT_HTRACKS; t++) dbsTrackSignature(tracks[t], 1);
        uint32_t prev = db0Bund;
        for (uint16_t k = 0; k < cols; k++) {
            uint32_t bund = devGridBundle(chan, corr, hs, devGridX(k), tracks, hWires[h][k]);
            if (prev != db0Bund) dbiBundPostBund(prev, bund);
            prev = bund;
        }
        if (h == 1) devGridBundle(chan, devGridCorridor(chan, hsh, tracks), hsh, devGridX(0), tracks, &hshift);
    }
    for (uint16_t v = 0; v < numV; v++) {
        uint16_t chan = vChans[v] = dbBuildChan(v, DB_CHAN_VERTICAL, devGridX(v), 0, height);
        dbsChanWidth(chan, 2);
        uint16_t corr = devGridCorridor(chan, vu, tracks);
        uint32_t prev = db0Bund;
        for (uint16_t j = 0; j < rows; j++) {
            uint32_t bund = devGridBundle(chan, corr, vu, devGridY(j), tracks, vWires[v][j]);
            if (prev != db0Bund) dbiBundPostBund(prev, bund);
            prev = bund;
        }
        int kind = v == 0 ? 0 : v == 1 ? 1 : v + 1 == numV ? 2 : -1;
        uint16_t mbund = kind == 0 ? vvcc : kind == 1 ? vclk : vgnd;
        if (kind >= 0) devGridBundle(chan, devGridCorridor(chan, mbund, tracks), mbund, devGridY(0), tracks, &supply[kind]);
        dbsChanMaxOffsetVal(chan, kind >= 0 ? DEV_SHIFT_VTRACKS : DEV_SHIFT_VTRACKS - 1);
    }

    /* link sites: column gap k of a horizontal channel crosses vertical channels k and k + 1 */
    for (uint16_t h = 0; h < numH; h++)
        for (uint16_t k = 0; k < cols; k++)
            for (uint16_t v = k; v <= k + 1; v++)
                for (uint16_t j = 0; j < rows; j++) {
                    if (h != j && h != j + 1) continue;
                    for (uint16_t t = 0; t < DEV_SHIFT_VTRACKS; t++) devLinkSite(hWires[h][k][t], vWires[v][j][t]);
                }
    for (uint16_t v = 0; v < numV; v++) devLinkSite(hshift, vWires[v][0][0]);
    for (uint16_t h = 0; h < numH; h++) devLinkSite(hWires[h][0][0], supply[1]);

    /* ports */
    for (uint16_t r = 0; r < rows; r++)
        for (uint16_t c = 0; c < cols; c++) {
            uint16_t cell = lcells[r * cols + c];
            uint16_t first = dbfMcellMport(dboMcellCell(cell));
            devGridPortWire(cell, first, vWires[c][r][0]);
            devGridPortWire(cell, dbnMcellMport(first), hWires[r][c][0]);
        }
    for (uint16_t k = 0; k < numPads; k++)
        devGridPortWire(pads[k], dbfMcellMport(dboMcellCell(pads[k])), hWires[0][0][k + 1]);

    /* the shift registers and their bits */
    const uint16_t lastH = (uint16_t)(numH - 1), lastV = (uint16_t)(numV - 1);
    for (uint16_t side = 0; side < 2; side++) {
        uint16_t hc = side ? hChans[lastH] : hChans[0];
        uint16_t shift = dbBuildShift(hc, db0Cell, db0Cell, db0Cell);
        uint16_t j = side ? (uint16_t)(rows - 1) : 0;
        for (uint16_t v = 0; v < numV; v++)
            for (uint16_t t = 0; t < DEV_SHIFT_VTRACKS; t++) devSbit(7, shift, hc, vWires[v][j][t]);
        static const uint16_t supplyTypes[3] = {3, 8, 4};
        for (int s = 0; s < 3; s++) devSbit(supplyTypes[s], shift, hc, supply[s]);
        for (uint16_t v = 0; v + 1 < cols; v++)
            devSbit(v == 0 ? 19 : 17, shift, vChans[v], db0Wire);
        devSbit(side ? 13 : 1, shift, hc, db0Wire);
        devSbit(2, shift, hc, db0Wire);
    }
    for (uint16_t side = 0; side < 2; side++) {
        uint16_t vc = side ? vChans[lastV] : vChans[0];
        uint16_t shift = dbBuildShift(vc, db0Cell, db0Cell, db0Cell);
        uint16_t k = side ? (uint16_t)(cols - 1) : 0;
        for (uint16_t h = 0; h < numH; h++)
            for (uint16_t t = 0; t < DEV_SHIFT_HTRACKS; t++) devSbit(6, shift, vc, hWires[h][k][t]);
        devSbit(5, shift, vc, hshift);
        for (uint16_t h = 0; h + 1 < rows; h++) devSbit(18, shift, hChans[h], db0Wire);
        if (side) devSbit(14, shift, vc, db0Wire);
    }
    return supply[1];
}

/*
** The routed parts (FNX6R11, FNX7R07): small devices on which a design can
** be routed and tied to its supplies, on the grid's pitch.  Logic cell
** (r, c) of the rows x columns array sits left of vertical channel c + 1,
** which serves it; horizontal channels 0..rows, vertical channels
** 0..columns + 1, the middle horizontal channel rows / 2.
**
**   - vertical channels 1..columns: a VUP corridor with one track per port
**     of the logic master (offset = the port's place in the master), cut into
**     one wire per row (the wire of row r spans horizontal channels r and
**     r + 1); a VCLOCK corridor of two tracks in two segments (the top one
**     over channels 0 and 1, the bottom one over the last channel), a clock
**     bank at each segment (start indexes 0 and 1);
**   - every channel: a VCC and a GND corridor (VVCC/VGND or HVCC/HGND), each
**     in two segments chained by pre and post bundles: the first starts at
**     index 0, the second at index 2;
**   - every horizontal channel: an HSHORT corridor of DEV_ROUTED_HTRACKS
**     tracks cut into one wire per slot k = 0..columns, the wire of slot k
**     over vertical channel k + 1 alone (so that a track and a channel name
**     one wire); the middle one adds two HSHIFT corridors of two tracks,
**     each cut into one wire per vertical channel 1..columns (the clock
**     enables of the banks); the first one adds an HSCK wire over vertical
**     channels 1 and 2;
**   - the pads: top (PartSide 3, horizontal channel 0) and bottom (PartSide
**     4, the last horizontal channel), one per slot; a bidirectional pad has
**     its I1, I2, IE and IZ on HSHORT tracks 0 to 3 of its slot, an
**     input or clock pad its IZ on track 3, the clock pad its IC on the HSCK
**     wire, which is the wire of its clock network;
**   - link sites where horizontal channel h crosses vertical channel v =
**     1..columns: the short wire of slot v - 1, track t, and the port wire
**     of row min(h, rows - 1), track p, for every p with p %
**     DEV_ROUTED_HTRACKS = t (one site for each pair of tracks);
**   - the input pad's IQ on a wire of its own that lies on no track (in the
**     last horizontal channel);
**   - every port wire, every clock-enable wire and the HSCK wire are next to
**     the VCC and GND bundles of the segment beside them (the HSCK wire to
**     GND only).
** The logic master has only the ports QZ to QD (types 393 to 425) and the
** bidirectional master only I1, I2, IE, IZ and IP, the ports the routers of
** these families classify.
*/
enum {
    DEV_ROUTED_ROWS = 2,     /* logic rows and columns */
    DEV_ROUTED_COLS = 2,
    DEV_ROUTED_HTRACKS = 6,  /* HSHORT tracks of each horizontal channel */
    DEV_ROUTED_LOGIC_FIRST = 393, /* port types of the logic master */
    DEV_ROUTED_LOGIC_LAST = 425,
    DEV_ROUTED_LOGIC_PORTS = DEV_ROUTED_LOGIC_LAST - DEV_ROUTED_LOGIC_FIRST + 1
};

/* The pads of a routed part, by side and slot: B bidirectional, C clock, I input. */
struct devRoutedPlan {
    const char *name;
    const char *top;         /* kinds of the pads of slots 0..columns on the top side */
    const char *bottom;      /* and on the bottom side */
    uint16_t unbondedPad;    /* a pad number left out of the package, 0 when none */
    bool clockLoads;         /* the clock loads of devRoutedClockLoads */
};

static const devRoutedPlan devRoutedPlans[] = {
    {"FNX6R11", "BCB", "BIB", 6, true},
    {"FNX7R07", "BCB", "BIB", 6, false},
};

static const devRoutedPlan *devRoutedPlanOf(const char *partName)
{
    for (const devRoutedPlan &r : devRoutedPlans)
        if (strcmp(r.name, partName) == 0) return &r;
    return nullptr;
}

/* A master cell with only the named master ports of its type (names in type order), one view. */
static uint16_t devMasterCellOf(const char *name, uint32_t mcellType, uint8_t isIO, uint8_t isLogic,
                                uint32_t firstType, uint32_t lastType, const char *const *names,
                                int16_t width, int16_t height)
{
    uint16_t first = db0Mport, prev = db0Mport;
    bool made[DB_MAX_MPORT_TYPE + 1] = {};
    for (const dbMportTypeRow &row : dbMportTypeRows) {
        if (row.mcellType != mcellType || made[row.type] || row.type < firstType || row.type > lastType) continue;
        bool named = names == nullptr;
        for (const char *const *n = names; n && *n && !named; n++) named = strcmp(*n, row.name) == 0;
        if (!named) continue;
        made[row.type] = true;
        prev = dbNewMport(row.name, (uint16_t)row.type, devMportDirection(mcellType, row.name), db0Net, prev);
        if (first == db0Mport) first = prev;
    }
    uint16_t view = dbBuildVmcell(0, width, height, 0, 0, db0Vmport, db0Vmfrag, db0Vmcell);
    uint16_t mcell = dbBuildMcell(name, first, view, isIO, isLogic, 0, 0);
    for (uint16_t m = first; m != db0Mport; m = dbnMcellMport(m)) dbMport_oMcell[m] = mcell;
    dbVmcell_oMcell[view] = mcell;
    return mcell;
}

/* A supply or clock corridor in two segments, top/left first, chained both ways. */
static void devRoutedSegments(uint16_t chan, uint16_t mbundFirst, uint16_t mbundSecond, uint16_t along,
                              uint32_t bunds[2], uint32_t wires[2][2])
{
    uint16_t tracks[2];
    uint16_t corr = devGridCorridor(chan, mbundFirst, tracks);
    bunds[0] = devGridBundle(chan, corr, mbundFirst, along, tracks, wires[0]);
    bunds[1] = devGridBundle(chan, corr, mbundSecond, (uint16_t)(along + DEV_GRID_PITCH * 2 - 7), tracks,
                             wires[1]);
    dbiBundPostBund(bunds[0], bunds[1]);
    dbiBundPreBund(bunds[1], bunds[0]);
}

/* The port of the cell for the master-port name on the wire; none when the cell has no such port. */
static void devRoutedPortWire(uint16_t cell, const char *mportName, uint32_t wire)
{
    uint16_t mport = devMport(dboMcellCell(cell), mportName);
    if (mport != db0Mport) devGridPortWire(cell, mport, wire);
}

/*
** The clock loads of the clock router: logic cell L1_1's port wires lie
** beside the column-clock bundle of their bank (vertical channel 1, top
** segment), L1_2's reach theirs (vertical channel 2) through a horizontal
** clock stub: an HCLOCK2 bundle of two wires in horizontal channel 0 from
** vertical channel 2 to 3, beside L1_2's port wires, whose end wires meet
** the column-clock wires (offsets T + 3 and T + 4 of that channel).  The
** stub is two indexes long: the sequencer hangs a one-index stub from the
** VCLOCK2 spine of its vertical channel, which this part lacks.
*/
static void devRoutedClockLoads(uint16_t hchan0, uint32_t directPorts, uint32_t directClock, uint32_t stubPorts,
                                uint32_t parcom)
{
    const uint16_t T = DEV_ROUTED_HTRACKS;
    devAdjacent(directPorts, directClock);
    uint16_t mbund = devGridBundleType("HCLK2", DB_WIRE_HCLOCK2, DEV_GRID_PITCH + 2, (uint16_t)(T + 3), 2, parcom);
    uint16_t tracks[2];
    uint32_t wires[2];
    uint16_t corr = devGridCorridor(hchan0, mbund, tracks);
    uint32_t stub = devGridBundle(hchan0, corr, mbund, (uint16_t)(devGridX(2) - 1), tracks, wires);
    dbsChanMaxOffsetVal(hchan0, (uint16_t)(T + 4));
    devAdjacent(stub, stubPorts);
}

static bool devBuildRoutedPart(const devPartPlan *plan, const devRoutedPlan *routed)
{
    const uint16_t rows = DEV_ROUTED_ROWS, cols = DEV_ROUTED_COLS;
    const uint16_t numH = (uint16_t)(rows + 1), numV = (uint16_t)(cols + 2), gaps = (uint16_t)(cols + 1);
    const uint16_t mid = (uint16_t)(numH / 2);
    if (plan->logicRows != rows || plan->logicCols != cols || strlen(routed->top) != gaps ||
        strlen(routed->bottom) != gaps || mid != 1) /* the segments below assume the middle channel is 1 */
        return false;

    /* master cells */
    static const char *const bidirPorts[] = {"I1", "I2", "IE", "IZ", "IP", nullptr};
    uint16_t logic = devMasterCellOf("LOGIC", DB_MCELL_LOGIC, 0, 1, DEV_ROUTED_LOGIC_FIRST, DEV_ROUTED_LOGIC_LAST,
                                     nullptr, 4, 4);
    uint16_t bidir = devMasterCellOf("BIDIR", DB_MCELL_BIDIR, 1, 0, 0, DB_MAX_MPORT_TYPE, bidirPorts, 2, 2);
    uint16_t clock = devMasterCell("CLOCK", DB_MCELL_CLOCK, 1, 0, 0, 2, 2);
    uint16_t input = devMasterCell("INPUT", DB_MCELL_INPUT, 1, 0, 0, 2, 2);

    /* bundle types: lengths by the grid's pitch (DEV_GRID_PITCH between channels) */
    uint32_t parcom = dbBuildParcom("PC1", 0.01, 0.02, 2.5);
    dbBuildDriver("DRV1", "DTBL1", "PTBL1", parcom, parcom);
    const uint16_t P = DEV_ROUTED_LOGIC_PORTS;
    uint16_t vu = devGridBundleType("VU", DB_WIRE_VUP, DEV_GRID_PITCH, 0, P, parcom);
    uint16_t vclkTop = devGridBundleType("VCLK1", DB_WIRE_VCLOCK, DEV_GRID_PITCH, P, 2, parcom);
    uint16_t vclkBot = devGridBundleType("VCLK2", DB_WIRE_VCLOCK, 7, P, 2, parcom);
    uint16_t vvccTop = devGridBundleType("VVCC1", DB_WIRE_VVCC, DEV_GRID_PITCH, (uint16_t)(P + 2), 1, parcom);
    uint16_t vvccBot = devGridBundleType("VVCC2", DB_WIRE_VVCC, 7, (uint16_t)(P + 2), 1, parcom);
    uint16_t vgndTop = devGridBundleType("VGND1", DB_WIRE_VGND, DEV_GRID_PITCH, (uint16_t)(P + 3), 1, parcom);
    uint16_t vgndBot = devGridBundleType("VGND2", DB_WIRE_VGND, 7, (uint16_t)(P + 3), 1, parcom);
    const uint16_t T = DEV_ROUTED_HTRACKS;
    uint16_t hs = devGridBundleType("HS", DB_WIRE_HSHORT, DEV_GRID_PITCH - 3, 0, T, parcom);
    const uint16_t alongB = (uint16_t)(devGridX(2) - 2); /* the second horizontal segments: channel 2 on */
    const uint16_t segB = (uint16_t)(devGridX((uint16_t)(numV - 1)) - alongB);
    uint16_t hvccA = devGridBundleType("HVCC1", DB_WIRE_HVCC, DEV_GRID_PITCH, T, 1, parcom);
    uint16_t hvccB = devGridBundleType("HVCC2", DB_WIRE_HVCC, segB, T, 1, parcom);
    uint16_t hgndA = devGridBundleType("HGND1", DB_WIRE_HGND, DEV_GRID_PITCH, (uint16_t)(T + 1), 1, parcom);
    uint16_t hgndB = devGridBundleType("HGND2", DB_WIRE_HGND, segB, (uint16_t)(T + 1), 1, parcom);
    uint16_t hsck = devGridBundleType("HSCK", DB_WIRE_HSCK, DEV_GRID_PITCH, (uint16_t)(T + 2), 1, parcom);
    uint16_t hshA = devGridBundleType("HSH1", DB_WIRE_HSHIFT, 2, (uint16_t)(T + 2), 2, parcom);
    uint16_t hshB = devGridBundleType("HSH2", DB_WIRE_HSHIFT, 2, (uint16_t)(T + 4), 2, parcom);
    const uint16_t width = (uint16_t)(DEV_GRID_PITCH * (numV - 1) + 10);
    const uint16_t height = (uint16_t)(DEV_GRID_PITCH * rows + 10);

    /* channels */
    uint16_t hChans[DEV_ROUTED_ROWS + 1], vChans[DEV_ROUTED_COLS + 2];
    uint32_t hWires[DEV_ROUTED_ROWS + 1][DEV_ROUTED_COLS + 1][DEV_ROUTED_HTRACKS];
    uint32_t hBunds[DEV_ROUTED_ROWS + 1][DEV_ROUTED_COLS + 1];
    uint32_t hSupply[DEV_ROUTED_ROWS + 1][2][2]; /* [channel][VCC, GND][segment] bundles */
    uint32_t vWires[DEV_ROUTED_COLS + 2][DEV_ROUTED_ROWS][DEV_ROUTED_LOGIC_PORTS];
    uint32_t vBunds[DEV_ROUTED_COLS + 2][DEV_ROUTED_ROWS];
    uint32_t vSupply[DEV_ROUTED_COLS + 2][2][2];
    uint32_t vClock[DEV_ROUTED_COLS + 2][2] = {}; /* column-clock bundles: top, bottom segment */
    uint32_t shiftBunds[DEV_ROUTED_COLS + 2][4] = {};
    uint16_t shiftTracks[2][2];
    uint32_t hsckWire = db0Wire, hsckBund = db0Bund;
    uint16_t tracks[DEV_ROUTED_LOGIC_PORTS];
    uint32_t wires[2][2], single[2];
    for (uint16_t h = 0; h < numH; h++) {
        uint16_t chan = hChans[h] = dbBuildChan(h, DB_CHAN_HORIZONTAL, 0, devGridY(h), width);
        dbsChanWidth(chan, 2);
        dbsChanMaxOffsetVal(chan, (uint16_t)(h == mid ? T + 5 : h == 0 ? T + 2 : T + 1));
        uint16_t corr = devGridCorridor(chan, hs, tracks);
        for (uint16_t g = 0; g < gaps; g++)
            hBunds[h][g] = devGridBundle(chan, corr, hs, (uint16_t)(devGridX(g) + 3), tracks, hWires[h][g]);
        uint16_t tr[1];
        uint16_t vc = devGridCorridor(chan, hvccA, tr);
        hSupply[h][0][0] = devGridBundle(chan, vc, hvccA, devGridX(0), tr, single);
        hSupply[h][0][1] = devGridBundle(chan, vc, hvccB, alongB, tr, single);
        uint16_t gc = devGridCorridor(chan, hgndA, tr);
        hSupply[h][1][0] = devGridBundle(chan, gc, hgndA, devGridX(0), tr, single);
        hSupply[h][1][1] = devGridBundle(chan, gc, hgndB, alongB, tr, single);
        for (int s = 0; s < 2; s++) {
            dbiBundPostBund(hSupply[h][s][0], hSupply[h][s][1]);
            dbiBundPreBund(hSupply[h][s][1], hSupply[h][s][0]);
        }
        if (h == 0) {
            hsckBund = devGridBundle(chan, devGridCorridor(chan, hsck, tr), hsck, devGridX(1), tr, single);
            hsckWire = single[0];
        }
        if (h == mid) {
            uint16_t ca = devGridCorridor(chan, hshA, shiftTracks[0]);
            uint16_t cb = devGridCorridor(chan, hshB, shiftTracks[1]);
            for (uint16_t v = 1; v <= cols; v++) {
                shiftBunds[v][0] = devGridBundle(chan, ca, hshA, (uint16_t)(devGridX(v) - 1), shiftTracks[0], single);
                shiftBunds[v][1] = devGridBundle(chan, cb, hshB, (uint16_t)(devGridX(v) - 1), shiftTracks[1], single);
            }
        }
    }
    /* a wire on no track in the last horizontal channel (an input pad's register output) */
    uint16_t localCorr = dbBuildCorr(hChans[rows], DB_WIRE_HSCK, 0);
    uint16_t localIndex = 0;
    for (uint32_t b = dbfChanBund(hChans[rows]); b != db0Bund; b = dbnChanBund(b)) localIndex++;
    uint32_t localBund = dbBuildBund(hChans[rows], localIndex, hsck, devGridX(1));
    dbiCorrBund(localCorr, localBund);
    uint32_t localWire = dbBuildWire(localBund, dbfMbundMwire(hsck));
    devAdjacent(localBund, hSupply[rows][0][0]);
    devAdjacent(localBund, hSupply[rows][1][0]);
    uint32_t bankTop[DEV_ROUTED_COLS + 2] = {}, bankBot[DEV_ROUTED_COLS + 2] = {};
    for (uint16_t v = 0; v < numV; v++) {
        uint16_t chan = vChans[v] = dbBuildChan(v, DB_CHAN_VERTICAL, devGridX(v), 0, height);
        dbsChanWidth(chan, 2);
        bool serving = v >= 1 && v <= cols;
        dbsChanMaxOffsetVal(chan, (uint16_t)(P + 3));
        if (serving) {
            uint16_t corr = devGridCorridor(chan, vu, tracks);
            for (uint16_t r = 0; r < rows; r++)
                vBunds[v][r] = devGridBundle(chan, corr, vu, devGridY(r), tracks, vWires[v][r]);
            uint32_t clockBunds[2];
            devRoutedSegments(chan, vclkTop, vclkBot, devGridY(0), clockBunds, wires);
            vClock[v][0] = clockBunds[0];
            vClock[v][1] = clockBunds[1];
            for (int s = 0; s < 2; s++) {
                uint32_t bank = dbcBankFreeFirst();
                dbsBankoVChan(bank, chan);
                dbsBankStartIndex(bank, (uint16_t)s);
                (s == 0 ? bankTop : bankBot)[v] = bank;
            }
        }
        devRoutedSegments(chan, vvccTop, vvccBot, devGridY(0), vSupply[v][0], wires);
        devRoutedSegments(chan, vgndTop, vgndBot, devGridY(0), vSupply[v][1], wires);
    }
    /* supply neighbours, then the link sites */
    for (uint16_t v = 1; v <= cols; v++)
        for (uint16_t r = 0; r < rows; r++) {
            int seg = r == 0 ? 0 : 1;
            devAdjacent(vBunds[v][r], vSupply[v][0][seg]);
            devAdjacent(vBunds[v][r], vSupply[v][1][seg]);
        }
    for (uint16_t h = 0; h < numH; h++)
        for (uint16_t g = 0; g < gaps; g++) {
            int seg = g + 1 <= 1 ? 0 : 1; /* slot g lies at vertical channel g + 1 */
            devAdjacent(hBunds[h][g], hSupply[h][0][seg]);
            devAdjacent(hBunds[h][g], hSupply[h][1][seg]);
        }
    for (uint16_t v = 1; v <= cols; v++)
        for (int k = 0; k < 2; k++) {
            devAdjacent(shiftBunds[v][k], vSupply[v][0][0]);
            devAdjacent(shiftBunds[v][k], vSupply[v][1][0]);
        }
    devAdjacent(hsckBund, hSupply[0][1][0]);
    if (routed->clockLoads) devRoutedClockLoads(hChans[0], vBunds[1][0], vClock[1][0], vBunds[2][0], parcom);
    for (uint16_t h = 0; h < numH; h++)
        for (uint16_t v = 1; v <= cols; v++) {
            uint16_t r = h < rows ? h : (uint16_t)(rows - 1);
            for (uint16_t p = 0; p < P; p++) devLinkSite(hWires[h][v - 1][p % T], vWires[v][r][p]);
        }

    /* cell sites: the logic array, then the pads of the top and the bottom */
    char name[32];
    for (uint16_t r = 0; r < rows; r++)
        for (uint16_t c = 0; c < cols; c++) {
            /* a firm-block part names its logic cells as block areas do: column letter, row */
            if (plan->firmBlock) utSnprintf(name, sizeof name, "%c%u", 'A' + c, (unsigned)(r + 1));
            else utSnprintf(name, sizeof name, "L%u_%u", (unsigned)(r + 1), (unsigned)(c + 1));
            uint16_t cell = devCell(name, logic, (uint16_t)(devGridX(c) + 3), (uint16_t)(devGridY(r) + 3), 0);
            dbsCelloChan(cell, hChans[r]);
            dbsCelloBank(cell, r < mid ? bankTop[c + 1] : bankBot[c + 1]);
            uint16_t p = 0;
            for (uint16_t m = dbfMcellMport(logic); m != db0Mport; m = dbnMcellMport(m), p++)
                devGridPortWire(cell, m, vWires[c + 1][r][p]);
        }
    uint16_t pads[2 * (DEV_ROUTED_COLS + 1)];
    uint16_t numPads = 0, clk = db0Cell;
    unsigned counts[3] = {};
    for (int side = 0; side < 2; side++) {
        const char *kinds = side == 0 ? routed->top : routed->bottom;
        uint16_t h = side == 0 ? 0 : rows;
        for (uint16_t g = 0; g < gaps; g++) {
            uint16_t pad = (uint16_t)(numPads + 1);
            uint16_t x = (uint16_t)(devGridX(g) + 5), y = side == 0 ? 1 : (uint16_t)(devGridY(rows) + 3);
            uint16_t cell;
            const uint32_t *w = hWires[h][g];
            if (kinds[g] == 'C') {
                utSnprintf(name, sizeof name, "CLK%u", counts[0]++);
                cell = devCell(name, clock, x, y, pad);
                devRoutedPortWire(cell, "IZ", w[3]);
                devRoutedPortWire(cell, "IC", hsckWire);
                if (clk == db0Cell) clk = cell;
            } else if (kinds[g] == 'I') {
                utSnprintf(name, sizeof name, "IN%u", ++counts[1]);
                cell = devCell(name, input, x, y, pad);
                devRoutedPortWire(cell, "IZ", w[3]);
                devRoutedPortWire(cell, "IQ", localWire);
            } else {
                utSnprintf(name, sizeof name, "IO%u", ++counts[2]);
                cell = devCell(name, bidir, x, y, pad);
                static const char *const wired[4] = {"I1", "I2", "IE", "IZ"};
                for (int k = 0; k < 4; k++) devRoutedPortWire(cell, wired[k], w[k]);
            }
            dbsCellPartSide(cell, side == 0 ? 3 : 4);
            dbsCelloChan(cell, hChans[h]);
            dbsCelloBank(cell, side == 0 ? bankTop[1] : bankBot[1]);
            pads[numPads++] = cell;
        }
    }
    if (clk == db0Cell) return false;
    uint16_t bonded[2 * (DEV_ROUTED_COLS + 1)];
    uint16_t numBonded = 0;
    for (uint16_t i = 0; i < numPads; i++)
        if (dbgCellPadNumber(pads[i]) != routed->unbondedPad) bonded[numBonded++] = pads[i];
    devBuildPackage(plan, bonded, numBonded);

    /* the part's middle channel and the clock network of the clock pad.  A
       track's index within its channel follows its offset, and the offsets
       of a channel are distinct: the column-clock tracks are P and P + 1 of
       a vertical channel, the clock-enable tracks T + 2 to T + 5 of the
       middle channel (the first shift corridor's two at the top and bottom) */
    dbsPartMidHChan(dbPart, hChans[mid]);
    uint16_t numTracks[2] = {}; /* horizontal, vertical */
    for (uint16_t t = dbMainBlock.TrackFirst; t != db0Track; t = dbnTrack_(t))
        numTracks[dbgChanOrientation(dboChanCorr(dboCorrTrack(t))) == DB_CHAN_HORIZONTAL ? 0 : 1]++;
    dbsPartNumHTrack(dbPart, numTracks[0]);
    dbsPartNumVTrack(dbPart, numTracks[1]);
    dbBuildCNDesc(clk, db0Cell, db0Cell, hsckWire, (uint16_t)(T + 2), (uint16_t)(T + 3), P, (uint16_t)(P + 1), P,
                  (uint16_t)(P + 1), 65535, 65535, 65535, 65535);
    devFinishRecords(plan, logic);
    return true;
}

static const devPartPlan *devPlan(const char *partName)
{
    for (const devPartPlan &plan : devPlans)
        if (strcmp(plan.name, partName) == 0) return &plan;
    return nullptr;
}

static bool devBuildPartRecords(const devPartPlan *plan);

/*
** The usable pad counts a technology file's device carries: the part's
** bidirectional IO cells outside a blank zone, and for each package those
** of them bonded to one of its pins.  The flows count a design's pads
** against them.  A first-family part also gets its number of IO cells,
** up to which the first family's packer looks for a free pad by pad
** number (on the other families that number sizes the programmer's
** boundary-scan and test chains, which the fixtures' files rest on).
*/
static void devSetUsablePads(void)
{
    uint16_t bidirs = 0, ioCells = 0;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        /* the packer walks the IO cells by pad number up to this count: a part
           whose pads are not numbered 1 to n (FNX7B08's 16, 17 and 54) counts
           up to its highest pad number, so that every pad is reached */
        if (mcell != db0Mcell && dbgMcellIsIO(mcell) && dbgCellPadNumber(cell) > ioCells)
            ioCells = dbgCellPadNumber(cell);
        if (dbgCellBlankZone(cell) || mcell == db0Mcell) continue;
        if (dbgMcellIsIO(mcell) && dbgMcellType(mcell) == DB_MCELL_BIDIR) bidirs++;
    }
    dbsPartNumUsableBidirs(dbPart, bidirs);
    if (dbgPartFamilyType(dbPart) == 7) dbsPartNumICell(dbPart, ioCells);
    for (uint16_t pack = dbMainBlock.PackFirst; pack != db0Pack; pack = dbnPack_(pack)) {
        uint16_t bonded = 0;
        for (uint16_t pin = dbfPackPin(pack); pin != db0Pin; pin = dbnPackPin(pin)) {
            uint16_t cell = dbfPinICell(pin);
            uint16_t mcell = cell != db0Cell ? dboMcellCell(cell) : db0Mcell;
            if (mcell != db0Mcell && dbgMcellIsIO(mcell) && dbgMcellType(mcell) == DB_MCELL_BIDIR &&
                !dbgCellBlankZone(cell))
                bonded++;
        }
        dbsPackNumUsableBondedBidirs(pack, bonded);
    }
}

bool devBuildFixturePart(const char *partName)
{
    const devPartPlan *plan = devPlan(partName);
    if (!plan || !devBuildPartRecords(plan)) return false;
    devSetUsablePads();
    return true;
}

static bool devBuildPartRecords(const devPartPlan *plan)
{
    /* the current part, as the parts database describes it */
    dbsPartNameSym(dbPart, dbBuildSym(plan->name));
    uint32_t partType = dbqPartTypePartName(plan->name);
    dbsPartType(dbPart, partType);
    dbsPartFamilyType(dbPart, dbqFamilyTypePartType(partType));
    dbsPartNumLRow(dbPart, plan->logicRows);
    dbsPartNumLCol(dbPart, plan->logicCols);
    /* every logic cell of the grid is available to a design */
    dbsPartNumUsableLCells(dbPart, (uint16_t)(plan->logicRows * plan->logicCols));
    dbsPartNumRCol(dbPart, plan->ram ? 1 : 0);
    dbsPartNumBotRRow(dbPart, plan->ram ? 1 : 0);
    dbsPartNumTopRRow(dbPart, 0);
    if (plan->grid) return devBuildGrid(plan);
    if (const devRoutedPlan *routed = devRoutedPlanOf(plan->name)) return devBuildRoutedPart(plan, routed);

    /* master cells */
    uint16_t logic = devMasterCell("LOGIC", DB_MCELL_LOGIC, 0, 1, 0, 4, 4);
    uint16_t bidir = devMasterCell("BIDIR", DB_MCELL_BIDIR, 1, 0, 0, 2, 2);
    uint16_t clock = devMasterCell("CLOCK", DB_MCELL_CLOCK, 1, 0, 0, 2, 2);
    uint16_t ram = plan->ram ? devMasterCell("RAM", DB_MCELL_RAM, 0, 0, 1, 8, 4) : db0Mcell;

    /* cell sites: the logic grid, the pads down the left side, the RAM */
    char name[32];
    uint16_t lcells[DEV_SHIFT_MAX_H * DEV_SHIFT_MAX_V];
    uint16_t numLCells = 0;
    for (uint16_t r = 0; r < plan->logicRows; r++) {
        for (uint16_t c = 0; c < plan->logicCols; c++) {
            /* a firm-block part names its logic cells as block areas do: column letter, row */
            if (plan->firmBlock) utSnprintf(name, sizeof name, "%c%u", 'A' + c, (unsigned)(r + 1));
            else utSnprintf(name, sizeof name, "L%u_%u", (unsigned)(r + 1), (unsigned)(c + 1));
            uint16_t cell = devCell(name, logic, (uint16_t)(10 + 6 * c), (uint16_t)(10 + 6 * r), 0);
            if (numLCells < sizeof lcells / sizeof lcells[0]) lcells[numLCells++] = cell;
        }
    }
    uint16_t pads[8 + sizeof plan->farPads / sizeof plan->farPads[0]];
    uint16_t numPads = 0;
    for (uint16_t p = 1; p <= plan->ioPads; p++) {
        utSnprintf(name, sizeof name, "IO%u", (unsigned)p);
        pads[numPads++] = devCell(name, bidir, 2, (uint16_t)(4 * p), p);
    }
    uint16_t clockPad = (uint16_t)(plan->ioPads + 1);
    uint16_t clk = devCell("CLK0", clock, 2, (uint16_t)(4 * clockPad), clockPad);
    /* a clock pad lies on side 3 or 4: the clock-cell and free-pad searches end the program on another side */
    dbsCellPartSide(clk, 3);
    pads[numPads++] = clk;
    for (uint16_t p : plan->farPads) {
        if (p == 0) continue;
        utSnprintf(name, sizeof name, "IO%u", (unsigned)p);
        pads[numPads++] = devCell(name, bidir, 2, (uint16_t)(4 * p), p);
    }
    /* the RAM cell right of the logic grid */
    if (ram != db0Mcell) devCell("RAM0", ram, (uint16_t)(16 + 6 * plan->logicCols), 10, 0);
    if (plan->firmBlock) devBuildFirmBlock();

    devBuildPackage(plan, pads, numPads);

    if (plan->shiftBits) {
        uint32_t clockWire = devBuildShiftRouting(plan, lcells, pads, numPads);
        if (clockWire == db0Wire) return false; /* the plan does not fit the builder's arrays */
        devFinishPart(plan, logic, clk, clockWire);
        return true;
    }

    /* parasitics, bundle types and the four channels */
    uint32_t parcom = dbBuildParcom("PC1", 0.01, 0.02, 2.5);
    dbBuildDriver("DRV1", "DTBL1", "PTBL1", parcom, parcom);
    uint16_t hb = devBundleType("HB", DB_WIRE_HSHORT, parcom);
    uint16_t vb = devBundleType("VB", DB_WIRE_VUP, parcom);
    uint32_t h0[2], h1[2], v0[2], v1[2];
    uint32_t hb0 = devChannel(0, 2, 8, 8, hb, h0);
    devChannel(1, 2, 8, 30, hb, h1);
    uint32_t vb0 = devChannel(0, 1, 8, 8, vb, v0);
    devChannel(1, 1, 30, 8, vb, v1);
    dbBuildAdj(hb0, vb0);
    dbBuildAdj(vb0, hb0);
    dbBuildConnection(h0[0], v0[0]);
    dbBuildConnection(v0[0], h0[0]);
    dbBuildConnection(h1[1], v1[1]);
    dbBuildConnection(v1[1], h1[1]);

    devFinishPart(plan, logic, clk, v0[1]);
    return true;
}

void devIndexDevice(void)
{
    dbBuildIndexedArrays();
    uint16_t base = 0;
    for (uint16_t chan = dbMainBlock.ChanFirst; chan != db0Chan; chan = dbnChan_(chan))
        base = dbNumberChanTracks(chan, base);
    for (uint32_t bund = dbMainBlock.BundFirst; bund != db0Bund; bund = dbnBund_(bund))
        dbSetBundIndexRange(bund);
}

void devDeviceFileName(char *buffer, uint16_t size)
{
    char value[GD_VALUE_SIZE];
    GdResult gd = gdGetPartAttr("DevFileName");
    if (gdFound(gd)) gdStringVal(gd, value);
    else utSnprintf(value, sizeof value, "%s", dbSymText(dbgPartNameSym(dbPart)));
    utSnprintf(buffer, size, "%s.dev", value);
}
