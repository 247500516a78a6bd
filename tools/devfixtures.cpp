/*
** devfixtures.cpp -- the device models of the fictional parts (see
** devfixtures.h).  The models are small on purpose: every kind of device
** record is present, in numbers a test can follow by hand.
*/
#include "devfixtures.h"

#include <cstring>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbindex.h"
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
};

static const devPartPlan devPlans[DEV_NUM_FIXTURE_PARTS] = {
    {"FNX6A10", "PL84", 2, 2, 4, true, {"0", "1"}},
    {"FNX7B08", "PF100", 2, 3, 3, false, {"0", nullptr}},
};

const char *const devFixturePartNames[DEV_NUM_FIXTURE_PARTS] = {"FNX6A10", "FNX7B08"};

/* Direction of a master port of the table, by the fixtures' own rule:
   pads are bidirectional, Z outputs and read data are outputs. */
static uint8_t devMportDirection(const char *name)
{
    size_t n = strlen(name);
    if (strcmp(name, "IP") == 0) return 3;
    if ((n > 0 && name[n - 1] == 'Z') || strncmp(name, "RD", 2) == 0) return 2;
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
        prev = dbNewMport(row.name, (uint16_t)row.type, devMportDirection(row.name), db0Net, prev);
        if (first == db0Mport) first = prev;
    }
    uint16_t view = dbBuildVmcell(0, width, height, 0, 0, db0Vmport, db0Vmfrag, db0Vmcell);
    uint16_t mcell = dbBuildMcell(name, first, view, isIO, isLogic, isRam, 0);
    for (uint16_t m = first; m != db0Mport; m = dbnMcellMport(m)) dbMport_oMcell[m] = mcell;
    dbVmcell_oMcell[view] = mcell;
    return mcell;
}

/* The master port of the master cell with the name, none when absent. */
static uint16_t devMport(uint16_t mcell, const char *name)
{
    for (uint16_t m = dbfMcellMport(mcell); m != db0Mport; m = dbnMcellMport(m))
        if (strcmp(dbSymText(dbgMportNameSym(m)), name) == 0) return m;
    return db0Mport;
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

static const devPartPlan *devPlan(const char *partName)
{
    for (const devPartPlan &plan : devPlans)
        if (strcmp(plan.name, partName) == 0) return &plan;
    return nullptr;
}

bool devBuildFixturePart(const char *partName)
{
    const devPartPlan *plan = devPlan(partName);
    if (!plan) return false;

    /* the current part, as the parts database describes it */
    dbsPartNameSym(dbPart, dbBuildSym(plan->name));
    uint32_t partType = dbqPartTypePartName(plan->name);
    dbsPartType(dbPart, partType);
    dbsPartFamilyType(dbPart, dbqFamilyTypePartType(partType));
    dbsPartNumLRow(dbPart, plan->logicRows);
    dbsPartNumLCol(dbPart, plan->logicCols);
    dbsPartNumRCol(dbPart, plan->ram ? 1 : 0);
    dbsPartNumBotRRow(dbPart, plan->ram ? 1 : 0);
    dbsPartNumTopRRow(dbPart, 0);

    /* master cells */
    uint16_t logic = devMasterCell("LOGIC", DB_MCELL_LOGIC, 0, 1, 0, 4, 4);
    uint16_t bidir = devMasterCell("BIDIR", DB_MCELL_BIDIR, 1, 0, 0, 2, 2);
    uint16_t clock = devMasterCell("CLOCK", DB_MCELL_CLOCK, 1, 0, 0, 2, 2);
    uint16_t ram = plan->ram ? devMasterCell("RAM", DB_MCELL_RAM, 0, 0, 1, 8, 4) : db0Mcell;

    /* cell sites: the logic grid, the pads down the left side, the RAM */
    char name[32];
    for (uint16_t r = 0; r < plan->logicRows; r++) {
        for (uint16_t c = 0; c < plan->logicCols; c++) {
            utSnprintf(name, sizeof name, "L%u_%u", (unsigned)(r + 1), (unsigned)(c + 1));
            devCell(name, logic, (uint16_t)(10 + 6 * c), (uint16_t)(10 + 6 * r), 0);
        }
    }
    uint16_t pads[8];
    for (uint16_t p = 1; p <= plan->ioPads; p++) {
        utSnprintf(name, sizeof name, "IO%u", (unsigned)p);
        pads[p - 1] = devCell(name, bidir, 2, (uint16_t)(4 * p), p);
    }
    uint16_t clockPad = (uint16_t)(plan->ioPads + 1);
    uint16_t clk = devCell("CLK0", clock, 2, (uint16_t)(4 * clockPad), clockPad);
    pads[plan->ioPads] = clk;
    if (ram != db0Mcell) devCell("RAM0", ram, 36, 10, 0);

    /* the package: one pin per pad */
    uint16_t firstPin = db0Pin;
    uint16_t pin = db0Pin;
    for (uint16_t p = 1; p <= clockPad; p++) {
        utSnprintf(name, sizeof name, "%u", (unsigned)p);
        pin = dbBuildPin(name, pin);
        if (firstPin == db0Pin) firstPin = pin;
        dbPin_fICell[pin] = pads[p - 1];
        dbCell_oPin[pads[p - 1]] = pin;
    }
    uint16_t pack = dbBuildPack(plan->packCode, firstPin);
    for (uint16_t p = firstPin; p != db0Pin; p = dbnPackPin(p)) dbPin_oPack[p] = pack;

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

    /* programming parameters of the first link type */
    uint16_t mlink = dbMainBlock.MlinkFirst;
    if (mlink != db0Mlink) {
        dbSetMlinkParams1(mlink, 1, 2, 3, 4, 5, 6, 7, 8);
        dbSetMlinkParams2(mlink, 9, 10, 11, 12);
        dbSetMlinkParams3(mlink, 13, 14, 15, 16, 17, 1);
    }

    /* the clock network of the clock pad */
    dbBuildCNDesc(clk, db0Cell, clk, v0[1], 1, 65535, 5, 9, 65535, 65535, 65535, 65535, 65535, 65535);

    /* timing */
    for (const char *grade : plan->grades)
        if (grade) dbBuildGrade(grade, 0.9f, 1.0f, 1.1f, grade);
    dbBuildTrail(devMport(logic, "A1"), devMport(logic, "QZ"), 1, 0.4f, 0.5f);
    dbBuildModeGrp("MODE", "SEL", 1, logic);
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
