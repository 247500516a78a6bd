/*
** dbcellcfg.cpp -- cell configuration from select inputs, mode groups,
** and the clocking tests built on them.
*/
#include "db/dbcellcfg.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"

// Read from the current design at each call, so a change of dbDesign takes effect at once. Without
// a design the result is db0Net, and a caller that may hold db0Net itself must rule it out before
// comparing.
static uint32_t netVcc(void)
{
    return dbtDesignExists(dbDesign) ? dbgDesignNetVcc(dbDesign) : db0Net;
}

static uint32_t netGnd(void)
{
    return dbtDesignExists(dbDesign) ? dbgDesignNetGnd(dbDesign) : db0Net;
}

static bool isSupplyNet(uint32_t net)
{
    // Without the first test, an open net would count as a supply whenever the design is missing
    // and both supplies read as db0Net.
    return net != db0Net && (net == netVcc() || net == netGnd());
}

/* Net of the cell's port for the master port; an open or missing port is
   on its master port's tie-off net. */
static uint32_t cellMportNet(uint16_t cell, uint16_t mport)
{
    uint32_t port = mport == db0Mport ? db0Port : dbqCellMportPort(cell, mport);
    uint32_t net = port == db0Port ? db0Net : dboNetPort(port);
    // The master port's tie-off may be none as well, so db0Net can still come back: for a missing
    // master port, or for an open port without a tie-off.
    if (net == db0Net && mport != db0Mport)
        net = dboUNetMport(mport);
    return net;
}

uint8_t dbgCellMportConstVal(uint16_t cell, uint16_t mport)
{
    uint32_t net = cellMportNet(cell, mport);
    // An open input without a tie-off reads as GND. This is answered before the supplies are
    // compared, because a missing VCC net would also be db0Net and would turn the answer into VCC.
    if (net == db0Net)
        return DB_CONST_GND;
    if (net == netVcc())
        return DB_CONST_VCC;
    if (net == netGnd())
        return DB_CONST_GND;
    return DB_CONST_SIGNAL;
}

// When no master port has the type, the lookup gives db0Mport, the net is none, and the result is
// DB_CONST_GND.
static uint8_t constValOfType(uint16_t cell, uint32_t type)
{
    return dbgCellMportConstVal(cell, dbqMportOfType(type));
}

// Returns the first group of the master that carries the value, or db0ModeGrp for no master or no
// match.
uint32_t dbqModeGrpMcellVectorVal(uint16_t mcell, uint8_t vectorVal)
{
    if (mcell == db0Mcell)
        return db0ModeGrp;
    for (uint32_t grp = dbfMcellModeGrp(mcell); grp != db0ModeGrp; grp = dbnMcellModeGrp(grp)) {
        if (dbgModeGrpVectorVal(grp) == vectorVal)
            return grp;
    }
    return db0ModeGrp;
}

uint32_t dbqCellModeGrp(uint16_t cell)
{
    uint32_t vector;
    switch (dbqCellMcellType(cell)) {
    case DB_MCELL_BIDIR:
        // The weights are 1 for SLEWRATE, 2 for ESEL, 4 for OSEL and 8 for ISEL. Constants of 1 on
        // SLEWRATE and OSEL and 0 on the others give 5. The VectorVal of the master's mode groups
        // must follow the same weights to be found.
        vector = constValOfType(cell, DB_MPORT_BIDIR_SLEWRATE) + 2u * constValOfType(cell, DB_MPORT_BIDIR_ESEL) +
                 4u * constValOfType(cell, DB_MPORT_BIDIR_OSEL) + 8u * constValOfType(cell, DB_MPORT_BIDIR_ISEL);
        break;
    case DB_MCELL_RAM: vector = constValOfType(cell, DB_MPORT_RAM_ASYNCRD); break;
    case DB_MCELL_MULVANE: {
        uint8_t s1 = constValOfType(cell, DB_MPORT_MULVANE_S1), s2 = constValOfType(cell, DB_MPORT_MULVANE_S2);
        uint8_t s3 = constValOfType(cell, DB_MPORT_MULVANE_S3);
        // One select on a signal is enough to leave the mode open. The value 8 is used for that
        // because the weighted sum of three selects of 0 or 1 ends at 7. In the sum S1 weighs
        // most: S1 = 1, S2 = 0, S3 = 1 gives 5.
        if (s1 == DB_CONST_SIGNAL || s2 == DB_CONST_SIGNAL || s3 == DB_CONST_SIGNAL)
            vector = 8;
        else
            vector = s3 + 2u * s2 + 4u * s1;
        break;
    }
    // Other cell types have no select inputs to read here, so they have no mode group.
    default: return db0ModeGrp;
    }
    return dbqModeGrpMcellVectorVal(dboMcellCell(cell), (uint8_t)vector);
}

/*
** Arithmetic block
*/

/* Nets of the three selects; false when the cell is not an arithmetic block. */
static bool mulvaneSelNets(uint16_t cell, uint32_t *s1, uint32_t *s2, uint32_t *s3)
{
    // On false the three outputs are not written, so callers must return before using them.
    if (dbqCellMcellType(cell) != DB_MCELL_MULVANE)
        return false;
    *s1 = dbqNetCellMportType(cell, DB_MPORT_MULVANE_S1);
    *s2 = dbqNetCellMportType(cell, DB_MPORT_MULVANE_S2);
    *s3 = dbqNetCellMportType(cell, DB_MPORT_MULVANE_S3);
    // All three selects have to be on existing nets. Callers can then compare them with the
    // supplies directly: a supply that is missing, and so reads as db0Net, matches none of them.
    if (!(*s1 != db0Net && dbtNetExists(*s1) && *s2 != db0Net && dbtNetExists(*s2) && *s3 != db0Net &&
          dbtNetExists(*s3)))
        utAssert(UT_FILE, (uint16_t)__LINE__, "dbtNetExists(s1net) && dbtNetExists(s2net) && dbtNetExists(s3net)");
    return true;
}

bool dbtMulvaneCellSelMode1(uint16_t cell)
{
    uint32_t s1, s2, s3;
    if (!mulvaneSelNets(cell, &s1, &s2, &s3))
        return false;
    uint32_t vcc = netVcc(), gnd = netGnd();
    // S1 on VCC decides alone. S1 on GND and S1 on a signal are treated alike, and the answer then
    // depends on S2 and S3.
    if (s1 == vcc)
        return true;
    if (s2 == vcc && s3 == gnd)
        return true;
    if (s2 == gnd)
        return false;
    // Here S2 is on VCC or on a signal. S3 on VCC gives false; S3 on GND or on a signal gives
    // true. No sign tells the caller that a signal was involved; dbtMulvaneCellSelMode2 has the
    // dynamic flag for that.
    return s3 != vcc;
}

bool dbtMulvaneCellSelMode2(uint16_t cell, uint8_t *dynamic)
{
    *dynamic = 0;
    uint32_t s1, s2, s3;
    if (!mulvaneSelNets(cell, &s1, &s2, &s3))
        return false;
    uint32_t vcc = netVcc(), gnd = netGnd();
    // The three tests that follow settle the cases fixed by constants, and *dynamic stays 0 for
    // them. They must run before the flag is raised.
    if (s1 == vcc)
        return true;
    if (s1 == gnd && s2 == vcc && s3 == gnd)
        return true;
    if (s1 == gnd && s3 == vcc)
        return false;
    *dynamic = 1;
    if (s1 != gnd)
        return true; /* S1 on a signal */
    // S1 is on GND from here on. This catches S2 on a signal, and S2 on VCC with S3 on a signal;
    // S2 on VCC with S3 on a supply was answered above.
    if (s2 != gnd)
        return true;
    // S1 and S2 are both on GND, and S3 on VCC was answered above, so an S3 that is not on GND is
    // on a signal.
    if (s3 != gnd)
        return true;
    *dynamic = 0;
    // All three selects are on GND. That is a constant setting, which is why the flag is taken
    // back before returning.
    return false;
}

/*
** RAM
*/

bool dbtRamCellAsyncRead(uint16_t cell)
{
    if (dbqCellMcellType(cell) != DB_MCELL_RAM)
        return false;
    uint16_t mport = dbqMportOfType(DB_MPORT_RAM_ASYNCRD);
    uint32_t port = mport == db0Mport ? db0Port : dbqCellMportPort(cell, mport);
    uint32_t net = port == db0Port ? db0Net : dboNetPort(port);
    // An open select rests on its tie-off, which is the synchronous setting.
    if (net == db0Net)
        return false;
    // The select must be a constant; a signal net on it is an assertion failure, not a third
    // answer.
    if (!isSupplyNet(net))
        utAssert(UT_FILE, (uint16_t)__LINE__, "dbtUNetExists(net)");
    // The read is asynchronous when the select sits on the supply opposite to its tie-off. With a
    // tie-off of GND, a port on VCC gives true and a port on GND gives false.
    return net != dboUNetMport(mport);
}

bool dbtRamCellWriteClockConst(uint16_t cell, uint32_t *port)
{
    // The cell must be a RAM. dbtRamNetClockedBy makes sure of that before it calls.
    if (dbqCellMcellType(cell) != DB_MCELL_RAM)
        utAssert(UT_FILE, (uint16_t)__LINE__, "dbgMcellType(dboMcellCell(cell)) == MCRAM");
    uint32_t clockType = DB_MPORT_RAM_WCLK;
    if (dbgCurrentFamilyType() == 1) {
        uint16_t enable = dbqMportOfType(DB_MPORT_RAM_HWWCENB);
        // On family type 1 the enable chooses the clock input: moved off its tie-off it selects
        // HWWCLK, otherwise WCLK stays. An open enable reads as its tie-off in cellMportNet and so
        // keeps WCLK.
        if (enable != db0Mport && cellMportNet(cell, enable) != dboUNetMport(enable))
            clockType = DB_MPORT_RAM_HWWCLK;
    }
    uint32_t wclkPort = dbqCellPortOfType(cell, clockType);
    if (wclkPort == db0Port)
        utAssert(UT_FILE, (uint16_t)__LINE__, "dbtPortExists(wclkPort)");
    *port = wclkPort;
    // *port is set whatever the answer. A clock port on no net is not constant here, since its
    // tie-off is not consulted.
    return isSupplyNet(dboNetPort(wclkPort));
}

/*
** Clocking
*/

bool dbtBortIsOutput(uint32_t bort)
{
    uint16_t mport = dboMportBort(bort);
    if (mport == db0Mport)
        return false;
    uint32_t direction = dbgMportDirection(mport);
    // Direction 3 counts as output along with 2, so blockInputOnNamedNet skips ports of both
    // kinds.
    return direction == 2 || direction == 3;
}

static uint32_t bortMportType(uint32_t bort)
{
    uint16_t mport = dboMportBort(bort);
    return mport == db0Mport ? 0 : dbgMportType(mport);
}

/* The nets have the same name, letter case aside. */
static bool netNamesEqual(uint32_t net, uint32_t other)
{
    // Nets are matched by name and not by id, so two separate records named CLK and clk are equal.
    // A net without a name matches nothing, not even itself.
    if (net == db0Net || other == db0Net)
        return false;
    uint32_t a = dbgNetNameSym(net), b = dbgNetNameSym(other);
    if (a == db0Sym || b == db0Sym)
        return false;
    return utStricmp(dbSymText(a), dbSymText(b)) == 0;
}

/* An input block port of the block whose net is named like the clock net;
   clocksOnly keeps the ports of clock types. */
static bool blockInputOnNamedNet(uint16_t block, uint32_t clockNet, bool clocksOnly)
{
    for (uint32_t b = dbfBlockBort(block); b != db0Bort; b = dbnBlockBort(b)) {
        // Outputs are passed over first, so a net that the block itself drives is not taken for
        // its clock.
        if (dbtBortIsOutput(b))
            continue;
        if (clocksOnly && !dbtIsClockMportType((int32_t)bortMportType(b)))
            continue;
        if (netNamesEqual(dboNetBort(b), clockNet))
            return true;
    }
    return false;
}

// The result alone does not tell a RAM that is not clocked by the net from a net with no RAM
// output. *isRam does, and dbtNetClockedBy relies on it to decide whether to go on to registers.
bool dbtRamNetClockedBy(uint32_t net, uint32_t clockNet, uint8_t *isRam)
{
    *isRam = 0;
    uint32_t bort = db0Bort;
    for (uint32_t b = dbfNetBort(net); b != db0Bort; b = dbnNetBort(b)) {
        uint32_t type = bortMportType(b);
        // The range test needs the type codes from RD0 to RD17 to be consecutive. The first match
        // ends the walk.
        if (dbtBortIsOutput(b) && type >= DB_MPORT_RAM_RD0 && type <= DB_MPORT_RAM_RD17) {
            bort = b;
            break;
        }
    }
    if (bort == db0Bort)
        return false;
    uint16_t block = dboBlockBort(bort);
    uint16_t cell = block == db0Block ? db0Cell : dboCellBlock(block);
    if (dbqCellMcellType(cell) != DB_MCELL_RAM)
        return false;
    *isRam = 1;
    bool async = dbtRamCellAsyncRead(cell);
    uint32_t wclkPort = db0Port;
    bool wclkConst = dbtRamCellWriteClockConst(cell, &wclkPort);
    // With an asynchronous read and a constant write clock, neither side of the RAM follows a
    // clock, so names need not be compared.
    if (async && wclkConst)
        return false;
    // Every input of the block is compared here, not just the clock types as for registers.
    if (blockInputOnNamedNet(block, clockNet, false))
        return true;
    // For an asynchronous read the cell's active write clock port is tried too, in case none of
    // the block's inputs carries the name.
    return async && netNamesEqual(dboNetPort(wclkPort), clockNet);
}

/* Register outputs whose block's clock names the register's clock. */
static bool isRegisterOutputType(uint32_t type)
{
    switch (type) {
    case DB_MPORT_LOGIC_QZ:
    case DB_MPORT_LOGIC_Q2Z:
    case DB_MPORT_BIDIR_IQQ:
    case DB_MPORT_BIDIR_OQQ:
    case DB_MPORT_BIDIR_OUTFF:
    case DB_MPORT_BIDIR_ENABLEFF:
    case DB_MPORT_BIDIR_IQ:
    case DB_MPORT_INPUT_IQ:
    case DB_MPORT_CLOCK_IQ:
        return true;
    default: return false;
    }
}

bool dbtNetClockedBy(uint32_t net, uint32_t clockNet)
{
    uint8_t isRam = 0;
    if (dbtRamNetClockedBy(net, clockNet, &isRam))
        return true;
    // A no for a RAM output is final; without this the net would be tested again as a register
    // output.
    if (isRam)
        return false;
    for (uint32_t b = dbfNetBort(net); b != db0Bort; b = dbnNetBort(b)) {
        if (!dbtBortIsOutput(b) || !isRegisterOutputType(bortMportType(b)))
            continue;
        uint16_t block = dboBlockBort(b);
        // The first register output on the net decides. The loop is left whether or not the clock
        // matches.
        return block != db0Block && blockInputOnNamedNet(block, clockNet, true);
    }
    return false;
}

/*
** Bidirectional pads
*/

/* The select of a BIDIR cell is on GND, its tie-off counting when open. */
static bool bidirSelectIsGnd(uint16_t cell, uint32_t type)
{
    if (dbqCellMcellType(cell) != DB_MCELL_BIDIR)
        return false;
    uint32_t gnd = netGnd();
    // Without a design both GND and an open select are none and would compare equal, so a missing
    // GND gives false.
    return gnd != db0Net && cellMportNet(cell, dbqMportOfType(type)) == gnd;
}

bool dbtBidirOselIsGnd(uint16_t cell)
{
    return bidirSelectIsGnd(cell, DB_MPORT_BIDIR_OSEL);
}

bool dbtBidirEselIsGnd(uint16_t cell)
{
    return bidirSelectIsGnd(cell, DB_MPORT_BIDIR_ESEL);
}

bool dbtBidirOutputDisabled(uint16_t cell)
{
    return dbtBidirOselIsGnd(cell) || dbtBidirEselIsGnd(cell);
}

// Follows a net driven by an OUTFF or ENABLEFF port back to its pad. If the pad's output is
// disabled, the net on its IP port is reported. *isFeedback can be 1 while *feedback is db0Net,
// when that IP port is open, so callers should test both.
void dbqBidirFeedbackNet(uint32_t net, uint32_t *feedback, uint8_t *isFeedback)
{
    *feedback = db0Net;
    *isFeedback = 0;
    if (dbgCurrentFamilyType() != 1 || net == db0Net)
        return;
    uint32_t driver = dbqNetDriverPort(net);
    if (driver == db0Port)
        return;
    uint16_t mport = dboMportPort(driver);
    uint32_t type = mport == db0Mport ? 0 : dbgMportType(mport);
    if (type != DB_MPORT_BIDIR_OUTFF && type != DB_MPORT_BIDIR_ENABLEFF)
        return;
    uint16_t cell = dboCellPort(driver);
    // Either OSEL or ESEL on GND is enough to disable the output; a select on a signal does not.
    if (dbqCellMcellType(cell) != DB_MCELL_BIDIR || !dbtBidirOutputDisabled(cell))
        return;
    *isFeedback = 1;
    uint32_t bidirPort = dbqCellPortOfType(cell, DB_MPORT_BIDIR_IP);
    if (bidirPort == db0Port)
        utAssert(UT_FILE, (uint16_t)__LINE__, "bidirPort != db0Port");
    *feedback = dboNetPort(bidirPort);
}

/* Net of the pad's select port, which must have one; whether it is VCC. */
static bool padSelectIsVcc(uint16_t pad, uint32_t type)
{
    uint32_t muxPort = dbqCellPortOfType(pad, type);
    uint32_t net = muxPort == db0Port ? db0Net : dboNetPort(muxPort);
    // Unlike cellMportNet, this does not fall back to the tie-off: the select must really be on a
    // net.
    if (net == db0Net || !dbtNetExists(net))
        utAssert(UT_FILE, (uint16_t)__LINE__, "dbtNetExists(dboNetPort(muxPort))");
    return net == netVcc();
}

/* The pad's port of the type is on a net and its select is not on VCC. */
static bool padPathOpen(uint16_t pad, uint32_t type, uint32_t selectType)
{
    uint32_t port = dbqCellPortOfType(pad, type);
    // The select is read only once the port is known to be on a net, so a pad that leaves this
    // path open does not run into the assertion on its select.
    if (port == db0Port || dboNetPort(port) == db0Net)
        return false;
    return !padSelectIsVcc(pad, selectType);
}

/* The gate's terminal for the master-port type is on VCC. */
static uint32_t gateTermOfType(uint16_t gate, uint32_t type)
{
    uint16_t mport = dbqMportOfType(type);
    return mport == db0Mport ? db0Term : dbqTermGateMport(gate, mport);
}

static bool termOnVcc(uint32_t term)
{
    // The none test keeps an open term from matching a VCC that is itself none.
    return term != db0Term && dboNetTerm(term) != db0Net && dboNetTerm(term) == netVcc();
}

bool dbtNetPassesThroughBidir(uint32_t netA, uint32_t netB)
{
    if (dbgCurrentFamilyType() != 1 || netB == db0Net)
        return false;
    uint16_t placer = dbqToolOfType(DB_TOOL_PLACER);
    // A nonzero placer version selects the test on cells and ports; otherwise the same question is
    // answered below from gates and terms.
    if (placer != db0Tool && dbgToolVersion(placer) != 0) {
        // netB has to start at the pad's IP port, and only the first port in its list is examined.
        // The loop then looks for netA among the other ports of that pad.
        uint32_t first = dbfNetPort(netB);
        if (first == db0Port)
            return false;
        uint16_t mport = dboMportPort(first);
        uint16_t pad = dboCellPort(first);
        if (mport == db0Mport || dbgMportType(mport) != DB_MPORT_BIDIR_IP || dbqCellMcellType(pad) != DB_MCELL_BIDIR)
            return false;
        for (uint32_t q = dbfCellPort(pad); q != db0Port; q = dbnCellPort(q)) {
            if (dboNetPort(q) != netA || netA == db0Net)
                continue;
            uint16_t qm = dboMportPort(q);
            uint32_t type = qm == db0Mport ? 0 : dbgMportType(qm);
            // Each data input has its own select: IE goes with ESEL and OQI with OSEL. A select on
            // VCC closes that path, but the scan goes on, since netA may be on another port of the
            // pad.
            if (type == DB_MPORT_BIDIR_IE) {
                if (!padSelectIsVcc(pad, DB_MPORT_BIDIR_ESEL))
                    return true;
            } else if (type == DB_MPORT_BIDIR_OQI) {
                if (!padSelectIsVcc(pad, DB_MPORT_BIDIR_OSEL))
                    return true;
            } else if (type == DB_MPORT_BIDIR_HWCLK || type == DB_MPORT_BIDIR_IQC) {
                // A clock input passes netA on only if at least one of the two paths is in use,
                // that is, on a net with its select not on VCC.
                if (padPathOpen(pad, DB_MPORT_BIDIR_IE, DB_MPORT_BIDIR_ESEL) ||
                    padPathOpen(pad, DB_MPORT_BIDIR_OQI, DB_MPORT_BIDIR_OSEL))
                    return true;
            }
        }
        // The answer from the ports is final; the gate test is not tried after it.
        return false;
    }
    uint32_t first = dbfNetTerm(netB);
    if (first == db0Term)
        return false;
    uint16_t gate = dboGateTerm(first);
    // The net's first term must be the gate's own IP term, the counterpart of the first-port test
    // above.
    if (gate == db0Gate || gateTermOfType(gate, DB_MPORT_BIDIR_IP) != first)
        return false;
    uint32_t oqi = gateTermOfType(gate, DB_MPORT_BIDIR_OQI);
    // A gate without an OSEL term counts as not on VCC, so the path is open. The port test above
    // asserts in that case instead.
    if (oqi != db0Term && dboNetTerm(oqi) == netA && !termOnVcc(gateTermOfType(gate, DB_MPORT_BIDIR_OSEL)))
        return true;
    uint32_t ie = gateTermOfType(gate, DB_MPORT_BIDIR_IE);
    return ie != db0Term && dboNetTerm(ie) == netA && !termOnVcc(gateTermOfType(gate, DB_MPORT_BIDIR_ESEL));
}

/*
** Registers and ports
*/

bool dbtCellPortNonConst(uint16_t cell, uint32_t mportType)
{
    uint32_t port = dbqCellPortOfType(cell, mportType);
    if (port == db0Port)
        return false;
    uint32_t net = dboNetPort(port);
    // An open port is not counted as non-constant, and its tie-off is not looked up.
    return net != db0Net && !isSupplyNet(net);
}

bool dbtCellRegUsed(uint16_t cell, uint32_t mportType)
{
    uint16_t router = dbqToolOfType(DB_TOOL_ROUTER);
    // From router version 1 on, the routes are the evidence: the port counts as used if its wire
    // carries a route. Before that, being on a net other than a supply has to do.
    if (router != db0Tool && dbgToolVersion(router) >= 1) {
        uint32_t port = dbqCellPortOfType(cell, mportType);
        if (port == db0Port)
            return false;
        uint32_t wire = dboWirePort(port);
        return wire != db0Wire && dbfWireRoute(wire) != db0Route;
    }
    return dbtCellPortNonConst(cell, mportType);
}

bool dbtPortsShareCellTrail(uint32_t port1, uint32_t port2)
{
    uint16_t cell = dboCellPort(port1);
    // The none test is needed because two ports without a cell would otherwise compare as sharing
    // one.
    if (cell == db0Cell || cell != dboCellPort(port2))
        return false;
    uint16_t m1 = dboMportPort(port1), m2 = dboMportPort(port2);
    if (m1 == db0Mport || m2 == db0Mport)
        return false;
    return dbqTrailMports(m1, m2, cell) != db0Trail;
}

bool dbtNetFirstPortIsPadIP(uint32_t net)
{
    if (net == db0Net || !dbtNetExists(net) || isSupplyNet(net))
        return false;
    // Only the first port in the net's list is examined, so the answer depends on list order. A
    // pad port further down is not seen.
    uint32_t port = dbfNetPort(net);
    if (port == db0Port)
        return false;
    uint16_t mport = dboMportPort(port);
    if (mport == db0Mport)
        return false;
    switch (dbgMportType(mport)) {
    case DB_MPORT_INPUT_IP:
    case DB_MPORT_IOCONTROL_IP:
    case DB_MPORT_BIDIR_IP:
    case DB_MPORT_CLOCK_IP:
    case DB_MPORT_HWCLOCK_IP:
        return true;
    default: return false;
    }
}

bool dbResetNetClockMarks(void)
{
    // With the setting absent or 0, no net is touched and the caller is told that nothing changed.
    if (utIniGetInt("verifier", "InsertGClkBuffers", 0) == 0)
        return false;
    bool changed = false;
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        // A mark of 4 goes back to 0 and a mark of 5 to 2; other marks stay. A second call finds
        // neither 4 nor 5 and returns false.
        if (dbgNetClock(net) == 4) {
            dbsNetClock(net, 0);
            changed = true;
        } else if (dbgNetClock(net) == 5) {
            dbsNetClock(net, 2);
            changed = true;
        }
    }
    return changed;
}

/*
** Prefixed names
*/

#define DB_MPSRD_SIZE 100 /* the name with its terminating zero */

// Joins the pieces of the name between underscores and brackets behind the prefix, in upper case:
// "a_b[3]" has the pieces a, b and 3 and gives "MPSRDAB3". The result comes from mtMalloc and is
// handed to the caller.
char *dbgMpsrdName(const char *name)
{
    char buffer[DB_MPSRD_SIZE] = "MPSRD";
    size_t used = strlen(buffer);
    size_t length = strlen(name);
    size_t start = 0;
    while (start <= length) {
        size_t end = start;
        while (end < length && name[end] != '_' && name[end] != '[' && name[end] != ']')
            end++;
        // Neighbouring separators, or one at either end of the name, give an empty piece, which is
        // neither added nor printed.
        if (end > start) {
            /* Pieces beyond the buffer's room are cut. */
            size_t take = end - start;
            // The prefix takes 5 of the 99 usable bytes, which leaves 94 for all pieces. Once the
            // buffer is full, take is 0 and later pieces add nothing.
            if (take > DB_MPSRD_SIZE - 1 - used)
                take = DB_MPSRD_SIZE - 1 - used;
            memcpy(buffer + used, name + start, take);
            used += take;
            buffer[used] = '\0';
            // Prints the whole piece, even when only part of it fitted into the buffer.
            printf(" %.*s\n", (int)(end - start), name + start);
        }
        start = end + 1;
    }
    char *result = (char *)mtMalloc((uint32_t)used + 1);
    // Running up to and including used copies the terminating zero as well. The cast is needed
    // because toupper is undefined for negative char values.
    for (size_t i = 0; i <= used; i++)
        result[i] = (char)toupper((unsigned char)buffer[i]);
    return result;
}
