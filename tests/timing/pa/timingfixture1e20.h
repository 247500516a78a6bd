/*
** timingfixture1e20.h -- the timing fixture on the fictional part FNX1E20
** (family type 1): a small placed design in memory with registers on two
** clocks, a RAM, an arithmetic (MULVANE) cell and a family-1 pad net
** without a driver port, its net end types set by the post-load run's
** net-type pass, and a firm-block variant.
**
** The chip database is started, the part's device file (built from
** data/FNX1E20.tec and data/FNX1E20.vrz) is loaded and indexed, and the
** design joins cell ports to nets (the technology-file device gives a cell
** its ports as a design uses them), with a pre-pack fragment netlist of one
** instance per cell so that fwSetNetEndTypes can type the nets:
**
**   ina  IO1.IP (pad input)               -> L1.A1
**   n1   L1.AZ                            -> L1.Q2D
**   clka CK1.IC (clock a)                 -> L1.QC, R1.RCLK, R1.WCLK, MV1.CLK
**   clkb CK2.IC (clock b)                 -> L2.DCLK, IO4.IQC
**   q1   L1.Q2Z (register on clka)        -> R1.WD0, R1.RA0, MV1.A0
**   rd   R1.RD0 (synchronous read)        -> MV1.B0
**   mv   MV1.OUT0 (selects decode mode 1) -> L2.QS
**   rst  IO3.IP (pad input)               -> L2.QR
**   q2   L2.QZ (register on clkb: QC on GND, the dedicated clock DCLK)
**                                         -> IO4.OQI
**   fb   IO4.IP, an output pad whose output is disabled (OSEL on GND): no
**        port of the net is an output, so it has no driver port; its
**        output register clocked by clkb (IQC) drives the pad
**   GND  L2.QC, R1.ASYNCRD, MV1.S2, MV1.S3, IO4.OSEL;  VCC  MV1.S1
**
** Clock records stand on clka and clkb.  The kinds and the start and stop
** flags of the nets are those the path analyzer's net marking gives: q1, q2
** and mv kind 1 (flip-flop or registered block output), rd kind 2 (RAM
** read data), all of them and the pad nets ina, rst, fb flags 4 and 8.
**
** Every chip-database trail of the device gets its eight delay fields from
** the .vrz's rise and fall values: max RR = rise, RF = fall, FR = rise +
** 1/16, FF = fall + 1/16; each min field is half its max field.  The root's
** DelayFactor is TF1_DELAY_FACTOR.
**
** The firm-block variant (tf1MakeFirm) marks the part as holding a firm
** embedded block (IsFirmZeb, the design not in design mode), puts L2 and
** IO3 into the block's blank zone and rst, q2 into the block (rst connects
** to it), and types the nets again.
**
** Use: the caller runs with the data folder's settings (testUseDataFolder)
** and calls tf1BuildDesign; dbStop releases everything.
*/
#ifndef TESTS_PA_TIMINGFIXTURE1E20_H
#define TESTS_PA_TIMINGFIXTURE1E20_H

#include <cstdint>
#include <initializer_list>
#include <string>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbhash.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/routedfixture.h"
#include "dd/ddrutil.h"
#include "fw/fwrundc.h"
#include "pa/paddr.h"
#include "pa/padelay.h"

#define TF1_DEVICE_FILE "FNX1E20.dev" /* the part's device file in the data folder */
#define TF1_DELAY_FACTOR 2.0f         /* the root's DelayFactor */

struct Tf1Design {
    uint32_t vcc, gnd;
    uint32_t ina, n1, clka, clkb, q1, rd, mv, rst, q2, fb; /* design nets */
    uint16_t clockA, clockB;                               /* Clock records of clka, clkb */
    uint16_t netlist;                                      /* the pre-pack fragment netlist */
};

/* A master port of the device by master-cell and port name. */
inline uint16_t tf1Mport(const char *mcell, const char *name)
{
    return dbqMportMcellName(dbqMcellName(mcell), name);
}

/*
** The cell's port of the master port, made when the cell has none yet, on
** the net (taken off its former net).  Ports made here are indexed by the
** next BuildIndexedPorts.  None when the cell or the master port is unknown.
*/
inline uint32_t tf1Join(const char *cellName, const char *mportName, uint32_t net)
{
    uint16_t cell = dbqCellName(cellName);
    if (cell == db0Cell) return db0Port;
    uint16_t mport = dbqMportMcellName(dboMcellCell(cell), mportName);
    if (mport == db0Mport) return db0Port;
    uint32_t port = dbqCellMportPort(cell, mport);
    if (port == db0Port) port = dbBuildPort(cell, mport, db0Vmport);
    uint32_t old = dboNetPort(port);
    if (dbtNetExists(old)) {
        /* a tie-off net is only named by a fresh port: it holds no list entry */
        for (uint32_t p = dbfNetPort(old); p != db0Port; p = dbnNetPort(p))
            if (p == port) {
                dbrNetPort(old, port);
                break;
            }
    }
    dbiNetPort(net, port);
    return port;
}

/* The chip database's trail between the master ports of the named master
   cell in the mode group (db0ModeGrp: any); none when absent. */
inline uint32_t tf1Trail(const char *mcell, const char *from, const char *to, uint32_t modeGrp = db0ModeGrp)
{
    uint16_t a = tf1Mport(mcell, from), b = tf1Mport(mcell, to);
    if (a == db0Mport || b == db0Mport) return db0Trail;
    return dbqTrailMportsModeGrp(a, b, db0Cell, modeGrp);
}

/* The eight delay fields of a chip-database trail: max RR, RF, FR, FF and
   min RR, RF, FR, FF. */
struct Tf1Delays {
    float rrMax, rfMax, frMax, ffMax; /* latest delays, ns before DelayFactor */
    float rrMin, rfMin, frMin, ffMin; /* earliest delays */
};

inline void tf1SetTrail(uint32_t trail, Tf1Delays d)
{
    dbsTrailRRmax(trail, d.rrMax);
    dbsTrailRFmax(trail, d.rfMax);
    dbsTrailFRmax(trail, d.frMax);
    dbsTrailFFmax(trail, d.ffMax);
    dbsTrailRRmin(trail, d.rrMin);
    dbsTrailRFmin(trail, d.rfMin);
    dbsTrailFRmin(trail, d.frMin);
    dbsTrailFFmin(trail, d.ffMin);
}

/* The fields the fixture gives a trail of the .vrz's rise and fall. */
inline Tf1Delays tf1DelaysOf(float rise, float fall)
{
    return Tf1Delays{rise, fall, rise + 0.0625f, fall + 0.0625f,
                     rise / 2, fall / 2, (rise + 0.0625f) / 2, (fall + 0.0625f) / 2};
}

/* The firm-block variant: the part holds a firm block, L2 and IO3 lie in
   its blank zone, rst and q2 in the block, rst connecting to it; the net
   types are set again (rst becomes a pad input of the block's zone). */
inline void tf1MakeFirm(const Tf1Design *f)
{
    dbsPartIsFirmZeb(dbPart, 1);
    dbsRootDesignMode(dbRoot, 0);
    for (const char *name : {"L2", "IO3"}) dbsCellBlankZone(dbqCellName(name), 1);
    dbsNetFirmZeb(f->rst, 1);
    dbsNetFirmZeb(f->q2, 1);
    dbsNetConnectsFirm(f->rst, 1);
    fwSetNetEndTypes();
}

/*
** Starts the chip database, loads and indexes the part, builds the design
** and opens the path analyzer's module (paClose closes it).  False, with the reason in *why, when a step fails (missing data
** files, a device that lacks a master port, a cell or a trail the design
** uses).
*/
inline bool tf1BuildDesign(Tf1Design *f, const char *dataFolder, std::string *why)
{
    *f = Tf1Design{};
    if (!routedLoadDevice(dataFolder, TF1_DEVICE_FILE, why)) return false;
    dbsRootDelayFactor(dbRoot, TF1_DELAY_FACTOR);
    for (uint32_t t = dbMainBlock.TrailFirst; t != db0Trail; t = dbnTrail_(t))
        tf1SetTrail(t, tf1DelaysOf(dbgTrailRise(t), dbgTrailFall(t)));

    f->vcc = dbgDesignNetVcc(dbDesign);
    f->gnd = dbgDesignNetGnd(dbDesign);
    struct Named {
        uint32_t *net;
        const char *name;
        uint8_t direction; /* 1 into the design, 2 out of it, 0 internal */
    } nets[] = {{&f->ina, "ina", 1}, {&f->n1, "n1", 0}, {&f->clka, "clka", 0}, {&f->clkb, "clkb", 0},
                {&f->q1, "q1", 0},   {&f->rd, "rd", 0}, {&f->mv, "mv", 0},     {&f->rst, "rst", 1},
                {&f->q2, "q2", 0},   {&f->fb, "fb", 2}};
    for (const Named &n : nets) {
        *n.net = dbBuildNet(n.name);
        dbsNetDirection(*n.net, n.direction);
    }

    /* cell, master port, net */
    struct Pin {
        const char *cell, *mport;
        uint32_t net;
    } pins[] = {
        {"IO1", "IP", f->ina},     {"L1", "A1", f->ina},      {"L1", "AZ", f->n1},      {"L1", "Q2D", f->n1},
        {"CK1", "IC", f->clka},    {"L1", "QC", f->clka},     {"R1", "RCLK", f->clka},  {"R1", "WCLK", f->clka},
        {"MV1", "CLK", f->clka},   {"CK2", "IC", f->clkb},    {"L2", "DCLK", f->clkb},  {"IO4", "IQC", f->clkb},
        {"L1", "Q2Z", f->q1},      {"R1", "WD0", f->q1},      {"R1", "RA0", f->q1},     {"MV1", "A0", f->q1},
        {"R1", "RD0", f->rd},      {"MV1", "B0", f->rd},      {"MV1", "OUT0", f->mv},   {"L2", "QS", f->mv},
        {"IO3", "IP", f->rst},     {"L2", "QR", f->rst},      {"L2", "QZ", f->q2},      {"IO4", "OQI", f->q2},
        {"IO4", "IP", f->fb},      {"L2", "QC", f->gnd},      {"R1", "ASYNCRD", f->gnd}, {"MV1", "S2", f->gnd},
        {"MV1", "S3", f->gnd},     {"IO4", "OSEL", f->gnd},   {"MV1", "S1", f->vcc},
    };
    for (const Pin &p : pins) {
        if (tf1Join(p.cell, p.mport, p.net) == db0Port) {
            *why = std::string("the part lacks ") + p.cell + "." + p.mport;
            return false;
        }
    }
    BuildIndexedPorts();

    /* the trails the design's registers, RAM and arithmetic cell rest on */
    const char *trails[][3] = {
        {"LOGIC", "QC", "Q2Z"},  {"LOGIC", "DCLK", "QZ"},  {"LOGIC", "QR", "QZ"},  {"LOGIC", "QS", "QZ"},
        {"RAM", "RCLK", "RD0"},  {"RAM", "WCLK", "RD0"},   {"RAM", "WCLK", "WDI0"}, {"RAM", "WDI0", "RD0"},
        {"MULVANE", "CLK", "OUT0"}, {"BIDIR", "IQC", "IP"}, {"BIDIR", "HWCLK", "IP"},
    };
    for (const auto &t : trails) {
        if (tf1Trail(t[0], t[1], t[2]) == db0Trail) {
            *why = std::string("the part lacks the trail ") + t[0] + " " + t[1] + " -> " + t[2];
            return false;
        }
    }

    f->clockA = dbcClock();
    dbiNetClock(f->clka, f->clockA);
    f->clockB = dbcClock();
    dbiNetClock(f->clkb, f->clockB);

    /* the pre-pack fragment netlist: one instance per cell, its ports on the
       netlist nets of the design nets */
    uint16_t in, out;
    f->netlist = routedNewPrePackNetlist(&in, &out);
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net))
        dbBuildNLNet(dbSymText(dbgNetNameSym(net)), f->netlist, dboSignalNet(net));
    dbsNetlistNetVcc(f->netlist, dbqNLNetNetlistNet(f->netlist, f->vcc));
    dbsNetlistNetGnd(f->netlist, dbqNLNetNetlistNet(f->netlist, f->gnd));
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint32_t inst = db0NLInst;
        for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) {
            if (!dbtNetExists(dboNetPort(p))) continue; /* the device's own ports off the design */
            if (inst == db0NLInst) inst = dbcNLInst();
            uint16_t mport = dboMportPort(p);
            uint16_t mnl = dbgMportDirection(mport) == 1 ? in : out;
            dbBuildNLPort(mnl, inst, dbqNLNetNetlistNet(f->netlist, dboNetPort(p)), mport);
        }
    }
    fwSetNetEndTypes();

    /* the path analyzer's module, with the kinds and boundary flags of its
       net marking */
    paStart();
    for (uint32_t n : {f->q1, f->q2, f->mv}) pasNetIsOnRamOrFF(n, PA_KIND_FF);
    pasNetIsOnRamOrFF(f->rd, PA_KIND_RAM);
    for (uint32_t n : {f->q1, f->q2, f->mv, f->rd, f->ina, f->rst, f->fb})
        pasNetFlags(n, PA_NET_START_BOUND | PA_NET_STOP_BOUND);
    return true;
}

#endif /* TESTS_PA_TIMINGFIXTURE1E20_H */
