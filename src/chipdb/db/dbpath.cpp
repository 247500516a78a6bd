/*
** dbpath.cpp -- searches over the design's fragment netlist: net end types,
** clock loads and sources, combinational reach and clock domains.
**
** Every walk follows a netlist net's ports (fNLPort, nNLNetNLPort) and, at
** a port, the other ports of its instance (fNLPort, nNLInstNLPort).  Ports
** without a master port take no part.  A port's direction is that of its
** master netlist port (1 input, 2 output); a step from one port of an
** instance to another is combinational when a generic timing trail joins
** their master ports.
*/
#include "db/dbpath.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"

/* MNLPort and Mport directions. */
enum {
    DIR_IN = 1,
    DIR_OUT = 2,
    DIR_BOTH = 3
};

/* ---- small helpers ---------------------------------------------------- */

/* The supply nets of the design live on the first design record. */
static uint32_t designVcc(void)
{
    return dbtDesignExists(0) ? dbgDesignNetVcc(0) : db0Net;
}

static uint32_t designGnd(void)
{
    return dbtDesignExists(0) ? dbgDesignNetGnd(0) : db0Net;
}

static bool isNoneOrSupply(uint32_t net)
{
    return net == db0Net || net == designVcc() || net == designGnd();
}

/* The netlist net of the path netlist that carries the design net; none for
   an id no net has, so that the callers' assertion names the missing net. */
static uint32_t pathNLNet(uint32_t net)
{
    return dbtNetExists(net) ? dbqNLNetNetlistNet(dbgPathNetlist(), net) : db0NLNet;
}

static uint32_t portDirection(uint32_t nlPort)
{
    uint16_t mnlPort = dboMNLPortNLPort(nlPort);
    return mnlPort != db0MNLPort ? dbgMNLPortDirection(mnlPort) : 0;
}

/* Part type tests of the current part; false while there is no part. */
static bool partIsSerdes(void)
{
    return dbtPartExists(dbPart) && dbtPartIsSerdes(dbPart);
}

static bool partIsMips(void)
{
    return dbtPartExists(dbPart) && dbtPartIsMips(dbPart);
}

/* First port of the instance of a port; none for a port of no instance. */
static uint32_t instFirstPort(uint32_t nlPort)
{
    uint32_t inst = dboNLInstNLPort(nlPort);
    return inst != db0NLInst ? dbfNLInstNLPort(inst) : db0NLPort;
}

static int32_t mportType(uint16_t mport)
{
    return (int32_t)dbgMportType(mport);
}

/* A generic trail from the first master port to the second. */
static bool combinational(uint16_t from, uint16_t to)
{
    return dbqTrailMports(from, to, db0Cell) != db0Trail;
}

/*
** One step of a walk through an instance: calls visit(q) for each other port q
** of p's instance that lies across a combinational trail from p.  Forward, p
** is an input and q an output the trail runs to; backward, p is an output and
** q an input the trail runs from.  Returns true as soon as visit does.
*/
template <class Visit>
static bool crossInstance(uint32_t p, bool forward, Visit visit)
{
    uint16_t pMport = dbgNLPortMport(p);
    uint32_t farDirection = forward ? DIR_OUT : DIR_IN;
    for (uint32_t q = instFirstPort(p); q != db0NLPort; q = dbnNLInstNLPort(q)) {
        if (q == p) continue;
        uint16_t qMport = dbgNLPortMport(q);
        if (qMport == db0Mport || portDirection(q) != farDirection) continue;
        if (!(forward ? combinational(pMport, qMport) : combinational(qMport, pMport))) continue;
        if (visit(q)) return true;
    }
    return false;
}

/* A netlist net inside a cell made of several primitives: it carries no
   design net. */
static bool isInternalNLNet(uint32_t nlNet)
{
    return nlNet != db0NLNet && dbqNetNLNet(nlNet) == db0Net;
}

/*
** The step of crossInstance through a whole cell: from p's instance the
** walk also follows the cell's internal nets (a far port without a master
** port on such a net) into the primitives on their other side, as the
** path analyzer's trails do, until it meets ports with master ports.  A
** step is combinational when a trail joins p's master port and the master
** port the walk leaves by, in the walk's direction.  Each internal net is
** entered once per call.
*/
template <class Visit>
static bool crossCell(uint32_t p, bool forward, Visit visit)
{
    uint16_t pMport = dbgNLPortMport(p);
    uint32_t farDirection = forward ? DIR_OUT : DIR_IN, nearDirection = forward ? DIR_IN : DIR_OUT;
    std::vector<uint32_t> entered, inner{p};
    while (!inner.empty()) {
        uint32_t at = inner.back();
        inner.pop_back();
        for (uint32_t q = instFirstPort(at); q != db0NLPort; q = dbnNLInstNLPort(q)) {
            if (q == at || portDirection(q) != farDirection) continue;
            uint16_t qMport = dbgNLPortMport(q);
            if (qMport == db0Mport) {
                uint32_t net = dboNLNetNLPort(q);
                if (!isInternalNLNet(net) || std::find(entered.begin(), entered.end(), net) != entered.end()) continue;
                entered.push_back(net);
                for (uint32_t r = dbfNLNetNLPort(net); r != db0NLPort; r = dbnNLNetNLPort(r))
                    if (r != q && dbgNLPortMport(r) == db0Mport && portDirection(r) == nearDirection) inner.push_back(r);
                continue;
            }
            if (!(forward ? combinational(pMport, qMport) : combinational(qMport, pMport))) continue;
            if (visit(q)) return true;
        }
    }
    return false;
}

/* The port has a master port and the direction. */
static bool portFaces(uint32_t p, uint32_t direction)
{
    return dbgNLPortMport(p) != db0Mport && portDirection(p) == direction;
}

/* Types that stop a combinational walk: register outputs and RAM read data. */
static bool isRegisterOut(int32_t t)
{
    return dbtIsFFOutMportType(t) || dbtIsRamRdMportType(t);
}

/* Pad inputs of the source and pad searches (the BIDIR's IP among them). */
static bool isSourcePadInput(int32_t t)
{
    return t == DB_MPORT_BIDIR_IP || t == DB_MPORT_INPUT_IP || t == DB_MPORT_CLOCK_IP || t == DB_MPORT_IOCONTROL_IP ||
           t == DB_MPORT_HWCLOCK_IP || t == DB_MPORT_CLOCKB_IP;
}

static bool isCellClock(int32_t t)
{
    return t == DB_MPORT_LOGIC_QC || t == DB_MPORT_BIDIR_IC || t == DB_MPORT_INPUT_IC || t == DB_MPORT_CLOCK_IQC ||
           t == DB_MPORT_LOGIC_DCLK || t == DB_MPORT_BIDIR_IQC || t == DB_MPORT_BIDIR_HWCLK ||
           t == DB_MPORT_BIDIR_CLKMUXZ || t == DB_MPORT_LOGIC_QCI || t == DB_MPORT_PLLINPAD_IP;
}

/* ---- visited marks ---------------------------------------------------- */

/* Enlarges the marks to cover count ids; new marks are 0. */
static void growMarks(dbNLNetVisitedMarks *marks, uint32_t count)
{
    if (count <= marks->size) return;
    uint8_t *bytes = (uint8_t *)utMalloc(count, UT_HERE);
    if (!bytes) utExit("DB2022: dbAllocNLNetVisitedMarks");
    if (marks->size) memcpy(bytes, marks->bytes, marks->size);
    if (!utFree(marks->bytes, UT_HERE)) utExit("DB2023: dbFreeNLNetVisitedMarks");
    marks->bytes = bytes;
    marks->size = count;
}

dbNLNetVisitedMarks *dbAllocNLNetVisitedMarks(void)
{
    dbNLNetVisitedMarks *marks = (dbNLNetVisitedMarks *)utMalloc(sizeof(dbNLNetVisitedMarks), UT_HERE);
    if (!marks) utExit("DB2022: dbAllocNLNetVisitedMarks");
    uint32_t count = dbMainBlock.NLNetUsed;
    /* one byte at least, so that the array is always a live block */
    marks->bytes = (uint8_t *)utMalloc(count ? count : 1, UT_HERE);
    if (!marks->bytes) utExit("DB2022: dbAllocNLNetVisitedMarks");
    marks->size = count ? count : 1;
    return marks;
}

void dbFreeNLNetVisitedMarks(dbNLNetVisitedMarks *marks)
{
    if (!marks) return;
    if (!utFree(marks->bytes, UT_HERE)) utExit("DB2023: dbFreeNLNetVisitedMarks");
    if (!utFree(marks, UT_HERE)) utExit("DB2023: dbFreeNLNetVisitedMarks");
}

/* Zeroes a mark for every NLNet id handed out so far, growing the array for
   nets made after it was allocated. */
void dbClearNLNetVisitedMarks(dbNLNetVisitedMarks *marks)
{
    growMarks(marks, dbMainBlock.NLNetUsed);
    memset(marks->bytes, 0, marks->size);
}

bool dbtNLNetVisited(uint32_t nlNet, const dbNLNetVisitedMarks *marks)
{
    return nlNet < marks->size && marks->bytes[nlNet] != 0;
}

/* Marks of ids no net has (none among them) are not kept. */
void dbSetNLNetVisited(uint32_t nlNet, dbNLNetVisitedMarks *marks, uint8_t value)
{
    if (!dbtNLNetExists(nlNet)) return;
    if (nlNet >= marks->size) growMarks(marks, dbMainBlock.NLNetUsed);
    marks->bytes[nlNet] = value;
}

uint16_t dbgPathNetlist(void)
{
    if (dbPathNetlist != db0Netlist) return dbPathNetlist;
    utAssertTrue(dbtNetlistExists(dbFragPrePackNetlist));
    return dbFragPrePackNetlist;
}

/* ---- end flags ---------------------------------------------------------- */

void dbGetNetEndFlags(uint32_t net, bool *padInput, bool *padOutput, bool *flipFlop,
                      bool *ramRead, bool *zebIn, bool *zebOut, bool *mulvaneOut,
                      bool *hardBlockOut, bool *hardBlockIn, bool *zebInterfaceIn,
                      bool *zebInterfaceOut, bool *hardPadIn, bool *hardPadOut)
{
    *padInput = *padOutput = *flipFlop = *ramRead = *zebIn = *zebOut = *mulvaneOut = false;
    *hardBlockOut = *hardBlockIn = *zebInterfaceIn = *zebInterfaceOut = false;
    *hardPadIn = *hardPadOut = false;
    uint32_t nlNet = pathNLNet(net);
    utAssertTrue(dbtNLNetExists(nlNet));
    uint32_t netDir = dbgNetDirection(net);
    bool serdesPart = partIsSerdes();
    bool mipsPart = partIsMips();
    for (uint32_t p = dbfNLNetNLPort(nlNet); p != db0NLPort; p = dbnNLNetNLPort(p)) {
        uint16_t mport = dbgNLPortMport(p);
        if (mport == db0Mport) continue;
        int32_t t = mportType(mport);
        uint32_t dir = dbgMportDirection(mport);
        uint16_t mcell = dboMcellMport(mport);
        uint32_t mcellType = mcell != db0Mcell ? dbgMcellType(mcell) : 0;

        if (dbtIsFFOutMportType(t)) *flipFlop = true;
        if (dbtIsRamRdMportType(t)) *ramRead = true;
        if (dbtIsMulvaneOutMportType(t)) *mulvaneOut = true;
        if (t == DB_MPORT_INPUT_IP || t == DB_MPORT_CLOCK_IP || t == DB_MPORT_HWCLOCK_IP ||
            t == DB_MPORT_IOCONTROL_IP || t == DB_MPORT_CLOCKB_IP)
            *padInput = true;
        if (t == DB_MPORT_BIDIR_IP || t == DB_MPORT_SERDES_ZEBXXBIDIR) {
            if (netDir == DIR_IN || netDir == DIR_BOTH) *padInput = true;
            if (netDir == DIR_OUT || netDir == DIR_BOTH) *padOutput = true;
        }
        /* the interface cells of the serial and processor blocks */
        bool interfaceRules = false;
        if (serdesPart) {
            if (mcellType == DB_MCELL_SERDES && !dbtIsSerdesPadMportType(t)) {
                if (dir == DIR_IN) *hardBlockIn = true;
                if (dir == DIR_OUT) *hardBlockOut = true;
            }
            if (dbtIsSerdesPadMportType(t)) {
                if (netDir == DIR_OUT) *hardPadOut = true;
                if (netDir == DIR_IN) *hardPadIn = true;
            }
            interfaceRules = true;
        }
        if (mcellType == DB_MCELL_ZEBXIN && dir == DIR_OUT) *zebInterfaceIn = true;
        if (mcellType == DB_MCELL_ZEBXOUT && dir == DIR_IN) *zebInterfaceOut = true;
        if (mipsPart) {
            if (dbtMportIsMipsIn(mport, (uint32_t)t)) *hardBlockIn = true;
            if (mcell != db0Mcell && dbtMcellIsMips(mcell) && !dbtIsMipsPadMportType(t) &&
                dir == DIR_OUT) {
                *hardBlockOut = true;
                if (dbtMportIsMipsClkOut(mport)) *zebInterfaceOut = true;
            }
            if (dbtIsMipsPadMportType(t)) {
                if (netDir == DIR_OUT) *hardPadOut = true;
                if (netDir == DIR_IN) *hardPadIn = true;
            }
            interfaceRules = true;
        }
        if (interfaceRules) {
            if ((mcellType == DB_MCELL_ZEBXXIN || mcellType == DB_MCELL_ZEBXCLKXIN) && dir == DIR_IN)
                *zebInterfaceIn = true;
            if (mcellType == DB_MCELL_ZEBXXOUT && dir == DIR_OUT) *zebInterfaceOut = true;
        }
        if (t == DB_MPORT_ZEBXIN_IP) *zebIn = true;
        if (t == DB_MPORT_ZEBXOUT_IP || t == DB_MPORT_ZEB_ZEBXCLKIN) *zebOut = true;
    }
}

/* One flag (1 to 13) of dbGetNetEndFlags. */
static bool netEndFlag(uint32_t net, int which)
{
    bool f[13];
    dbGetNetEndFlags(net, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9],
                     &f[10], &f[11], &f[12]);
    return f[which - 1];
}

bool dbtNetEndIsPadInput(uint32_t net) { return netEndFlag(net, 1); }
bool dbtNetEndIsPadOutput(uint32_t net) { return netEndFlag(net, 2); }
bool dbtNetEndIsFlipFlop(uint32_t net) { return netEndFlag(net, 3); }
bool dbtNetEndIsRamRead(uint32_t net) { return netEndFlag(net, 4); }
bool dbtNetEndIsZebIn(uint32_t net) { return netEndFlag(net, 5); }
bool dbtNetEndIsZebOut(uint32_t net) { return netEndFlag(net, 6); }
bool dbtNetEndIsMulvaneOut(uint32_t net) { return netEndFlag(net, 7); }
bool dbtNetEndIsHardBlockOut(uint32_t net) { return netEndFlag(net, 8); }
bool dbtNetEndIsHardBlockIn(uint32_t net) { return netEndFlag(net, 9); }

bool dbtPortIsRamRdEnd(uint32_t nlPort, int32_t type)
{
    (void)nlPort;
    return dbtIsRamRdMportType(type);
}

bool dbtMportTypeIsMulvaneOut(int32_t type)
{
    return dbtIsMulvaneOutMportType(type);
}

bool dbtMportHasTrailFromType(int32_t type, uint16_t mport)
{
    for (uint32_t tr = dbfMportStopTrail(mport); tr != db0Trail; tr = dbnMportStopTrail(tr)) {
        uint16_t start = dboStartMportStartTrail(tr);
        if (start != db0Mport && mportType(start) == type) return true;
    }
    return false;
}

bool dbtMportHasSetupHold(uint16_t mport)
{
    return dbgMportHold(mport) > -1000.0f || dbgMportSetupRise(mport) > -1000.0f ||
           dbgMportSetupFall(mport) > -1000.0f;
}

void dbSetSerdesNetEndType(uint32_t net)
{
    if (!partIsSerdes() && !partIsMips())
        utAssert(UT_FILE, (uint16_t)__LINE__, "dbtPartIsSerdes(dbPart) || dbtPartIsMips(dbPart)");
    uint32_t nlNet = pathNLNet(net);
    utAssertTrue(dbtNLNetExists(nlNet));
    for (uint32_t p = dbfNLNetNLPort(nlNet); p != db0NLPort; p = dbnNLNetNLPort(p)) {
        uint16_t mport = dbgNLPortMport(p);
        if (mport == db0Mport) continue;
        uint32_t bit = 0;
        if (mportType(mport) == DB_MPORT_SERDES_ZEBXXCLKIN)
            bit = DB_END_SERDES_CLKIN;
        else if (dbtMportHasTrailFromType(DB_MPORT_SERDES_ZEBXXCLKIN, mport) ||
                 dbtMportHasTrailFromType(DB_MPORT_SERDES_ZEBXXCLKPAD, mport))
            bit = DB_END_SERDES_CLKED;
        else if (dbtMportHasSetupHold(mport))
            bit = DB_END_SETUP_HOLD;
        if (bit) {
            dbsNetEndType(net, dbgNetEndType(net) | bit);
            return;
        }
    }
}

/* ---- clock loads and sources ---------------------------------------------- */

bool dbtNetHasClockLoads(uint32_t nlNet, bool *ramWriteClock, bool *ramReadClock,
                         bool *cellClock, bool *mulvaneClock, bool *serdesClock)
{
    for (uint32_t p = dbfNLNetNLPort(nlNet); p != db0NLPort; p = dbnNLNetNLPort(p)) {
        uint16_t mport = dbgNLPortMport(p);
        if (mport == db0Mport) continue;
        int32_t t = mportType(mport);
        if (t == DB_MPORT_RAM_WCLK || t == DB_MPORT_RAM_HWWCLK) *ramWriteClock = true;
        if (t == DB_MPORT_RAM_RCLK || t == DB_MPORT_RAM_HWRCLK) *ramReadClock = true;
        if (isCellClock(t)) *cellClock = true;
        if (t == DB_MPORT_MULVANE_CLK) *mulvaneClock = true;
        if (t == DB_MPORT_SERDES_ZEBXXCLKIN) *serdesClock = true;
    }
    return *ramWriteClock || *ramReadClock || *cellClock || *mulvaneClock || *serdesClock;
}

uint32_t dbqClockNetSourceNet(uint32_t net, dbNLNetVisitedMarks *marks, bool *ramWriteClock,
                              bool *ramReadClock, bool *cellClock, bool *mulvaneClock,
                              bool *serdesClock)
{
    if (isNoneOrSupply(net)) return db0Net;
    uint32_t nlNet = pathNLNet(net);
    utAssertTrue(dbtNLNetExists(nlNet));
    if (!dbtNetHasClockLoads(nlNet, ramWriteClock, ramReadClock, cellClock, mulvaneClock,
                             serdesClock))
        return db0Net;
    dbClearNLNetVisitedMarks(marks);
    uint8_t singleSource = 1;
    uint32_t source = dbqNLNetSource(nlNet, marks, &singleSource);
    if (source == db0NLNet) return db0Net;
    return dbqNetNLNet(source);
}

uint32_t dbqNLNetSource(uint32_t nlNet, dbNLNetVisitedMarks *marks, uint8_t *singleSource)
{
    if (dbtNLNetVisited(nlNet, marks)) return db0NLNet;
    dbSetNLNetVisited(nlNet, marks, 1);

    uint32_t driver = db0NLPort;
    for (uint32_t p = dbfNLNetNLPort(nlNet); p != db0NLPort; p = dbnNLNetNLPort(p)) {
        uint16_t mport = dbgNLPortMport(p);
        if (mport == db0Mport) continue;
        int32_t t = mportType(mport);
        if (isRegisterOut(t) || t == DB_MPORT_SERDES_ZEBXXDATAOUT || t == DB_MPORT_SERDES_ZEBXXCTRLOUT) return db0NLNet;
        if (isSourcePadInput(t)) return nlNet;
        if (t == DB_MPORT_SERDES_ZEBXXCLKOUT && !partIsSerdes()) return nlNet;
        if (dbtMportIsMipsClkOut(mport) || t == DB_MPORT_PLLINPAD_IP) return nlNet;
        if (portDirection(p) == DIR_OUT) {
            driver = p;
            break;
        }
    }
    if (driver == db0NLPort) return db0NLNet;

    uint16_t netlist = dbgPathNetlist();
    uint32_t vcc = dbgNetlistNetVcc(netlist), gnd = dbgNetlistNetGnd(netlist);
    uint32_t candidate = db0NLNet;
    /* a second source, found here or below, ends the search with none */
    bool notSingle = crossInstance(driver, false, [&](uint32_t q) {
        uint32_t qNet = dboNLNetNLPort(q);
        if (qNet == db0NLNet) return false;
        uint32_t found = dbqNLNetSource(qNet, marks, singleSource);
        if (*singleSource == 0) return true;
        if (found == db0NLNet || found == gnd || found == vcc) return false;
        if (candidate == db0NLNet) {
            candidate = found;
            return false;
        }
        *singleSource = 0;
        return true;
    });
    return notSingle ? db0NLNet : candidate;
}

/* ---- combinational reach ---------------------------------------------------- */

bool dbtNetReachesNet(uint32_t net1, uint32_t net2, dbNLNetVisitedMarks *marks)
{
    if (isNoneOrSupply(net1) || isNoneOrSupply(net2)) return false;
    uint32_t nlNet1 = pathNLNet(net1);
    utAssertTrue(dbtNLNetExists(nlNet1));
    uint32_t nlNet2 = pathNLNet(net2);
    utAssertTrue(dbtNLNetExists(nlNet2));
    dbClearNLNetVisitedMarks(marks);
    return dbtNLNetReachesNLNet(nlNet1, nlNet2, marks);
}

bool dbtNLNetReachesNLNet(uint32_t nlNet, uint32_t target, dbNLNetVisitedMarks *marks)
{
    if (dbtNLNetVisited(nlNet, marks)) return false;
    dbSetNLNetVisited(nlNet, marks, 1);
    for (uint32_t p = dbfNLNetNLPort(nlNet); p != db0NLPort; p = dbnNLNetNLPort(p)) {
        if (!portFaces(p, DIR_IN)) continue;
        bool reached = crossCell(p, true, [&](uint32_t q) {
            uint32_t qNet = dboNLNetNLPort(q);
            if (qNet == db0NLNet) return false;
            if (qNet == target) return true;
            int32_t t = mportType(dbgNLPortMport(q));
            if (t == DB_MPORT_BIDIR_IP || isRegisterOut(t)) return false;
            return dbtNLNetReachesNLNet(qNet, target, marks);
        });
        if (reached) return true;
    }
    return false;
}

/* Marks and lists every netlist net reached from the net, as
   dbtNLNetReachesNLNet walks: each port met on the far side of a cell names
   a reached net, and the walk goes on from it unless it is a register or
   bidirectional pad's output.  Every net it enters but the first is one it
   reached, so the list also names the visited marks to clear. */
static void markNLNetsReachedFrom(uint32_t nlNet, dbNetsReached &r)
{
    if (nlNet < r.visited.size() && r.visited[nlNet]) return;
    if (nlNet >= r.visited.size()) r.visited.resize((size_t)nlNet + 1, 0);
    r.visited[nlNet] = 1;
    for (uint32_t p = dbfNLNetNLPort(nlNet); p != db0NLPort; p = dbnNLNetNLPort(p)) {
        if (!portFaces(p, DIR_IN)) continue;
        crossCell(p, true, [&](uint32_t q) {
            uint32_t qNet = dboNLNetNLPort(q);
            if (qNet == db0NLNet) return false;
            if (qNet >= r.reached.size()) r.reached.resize((size_t)qNet + 1, 0);
            if (!r.reached[qNet]) {
                r.reached[qNet] = 1;
                r.nets.push_back(qNet);
            }
            int32_t t = mportType(dbgNLPortMport(q));
            if (t == DB_MPORT_BIDIR_IP || isRegisterOut(t)) return false;
            markNLNetsReachedFrom(qNet, r);
            return false;
        });
    }
}

void dbNetsReachedFrom(uint32_t net1, dbNetsReached *reached)
{
    dbNetsReached &r = *reached;
    for (uint32_t n : r.nets) r.reached[n] = r.visited[n] = 0;
    if (r.first < r.visited.size()) r.visited[r.first] = 0;
    r.nets.clear();
    r.first = db0NLNet;
    if (r.reached.size() < dbMainBlock.NLNetUsed) r.reached.resize(dbMainBlock.NLNetUsed, 0);
    if (isNoneOrSupply(net1)) return;
    uint32_t nlNet1 = pathNLNet(net1);
    utAssertTrue(dbtNLNetExists(nlNet1));
    r.first = nlNet1;
    markNLNetsReachedFrom(nlNet1, r);
}

uint32_t dbqNetReachedNLNet(uint32_t net2)
{
    if (isNoneOrSupply(net2)) return db0NLNet;
    uint32_t nlNet2 = pathNLNet(net2);
    utAssertTrue(dbtNLNetExists(nlNet2));
    return nlNet2;
}

bool dbtNetReached(uint32_t net2, const dbNetsReached &reached)
{
    uint32_t nlNet2 = dbqNetReachedNLNet(net2);
    return nlNet2 != db0NLNet && nlNet2 < reached.reached.size() && reached.reached[nlNet2] != 0;
}

bool dbtNLNetDrivenByNLNet(uint32_t nlNet, uint32_t target, dbNLNetVisitedMarks *marks)
{
    if (nlNet == target) return true;
    if (dbtNLNetVisited(nlNet, marks)) return false;
    dbSetNLNetVisited(nlNet, marks, 1);
    for (uint32_t p = dbfNLNetNLPort(nlNet); p != db0NLPort; p = dbnNLNetNLPort(p)) {
        if (!portFaces(p, DIR_OUT)) continue;
        bool driven = crossCell(p, false, [&](uint32_t q) {
            uint32_t qNet = dboNLNetNLPort(q);
            return qNet != db0NLNet && dbtNLNetDrivenByNLNet(qNet, target, marks);
        });
        if (driven) return true;
    }
    return false;
}

/* ---- clock domains ------------------------------------------------------------ */

/* The clock port's net is driven from the clock net through combinational logic. */
static bool clockPortDrivenBy(uint32_t clockPort, uint32_t clockNLNet, dbNLNetVisitedMarks *marks)
{
    uint32_t net = dboNLNetNLPort(clockPort);
    return net != db0NLNet && dbtNLNetDrivenByNLNet(net, clockNLNet, marks);
}

/* The net of a clock; "DB1010: invalid clock." when there is none. */
static uint32_t clockNet(uint16_t clock)
{
    uint32_t net = dbtClockExists(clock) ? dboNetClock(clock) : db0Net;
    if (net == db0Net) utExit("DB1010: invalid clock.");
    return net;
}

/*
** The clock-domain walks.  Forward (captured in the domain) the walk enters
** a net's inputs and goes on from the outputs a combinational trail reaches.
** Backward (launched in the domain) it holds at the clock's own net, enters
** a net's outputs and goes on from the inputs with a combinational trail to
** them.  A port with a clock port ends its branch: the net is in the domain
** when that clock port is driven from the clock net.
*/
static bool clockDomainStep(uint32_t nlNet, uint32_t clockNLNet, dbNLNetVisitedMarks *marks,
                            bool forward)
{
    if (!forward && nlNet == clockNLNet) return true;
    if (dbtNLNetVisited(nlNet, marks)) return false;
    dbSetNLNetVisited(nlNet, marks, 1);
    for (uint32_t p = dbfNLNetNLPort(nlNet); p != db0NLPort; p = dbnNLNetNLPort(p)) {
        if (!portFaces(p, forward ? DIR_IN : DIR_OUT)) continue;
        uint32_t clockPort = dbqNLPortClockPort(p);
        if (clockPort != db0NLPort) {
            if (clockPortDrivenBy(clockPort, clockNLNet, marks)) return true;
            continue;
        }
        bool inDomain = crossCell(p, forward, [&](uint32_t q) {
            uint32_t qClockPort = dbqNLPortClockPort(q);
            if (qClockPort != db0NLPort) return clockPortDrivenBy(qClockPort, clockNLNet, marks);
            uint32_t qNet = dboNLNetNLPort(q);
            return qNet != db0NLNet && clockDomainStep(qNet, clockNLNet, marks, forward);
        });
        if (inDomain) return true;
    }
    return false;
}

/* The netlist nets a walk between a design net and a clock's net starts
   from and looks for, both asserted to exist; the marks are cleared for it. */
static void clockWalkEnds(uint32_t net, uint32_t clkNet, dbNLNetVisitedMarks *marks,
                          uint32_t *nlNetOut, uint32_t *nlNetClkOut)
{
    uint32_t nlNet = pathNLNet(net);
    utAssertTrue(dbtNLNetExists(nlNet));
    uint32_t nlNetClk = pathNLNet(clkNet);
    utAssertTrue(dbtNLNetExists(nlNetClk));
    dbClearNLNetVisitedMarks(marks);
    *nlNetOut = nlNet;
    *nlNetClkOut = nlNetClk;
}

/* The net is captured (forward) or launched (backward) in the clock's
   domain; only the capture test refuses a clock on a supply net. */
static bool netInClockDomain(uint32_t net, uint16_t clock, dbNLNetVisitedMarks *marks, bool forward)
{
    if (isNoneOrSupply(net)) return false;
    uint32_t clkNet = clockNet(clock);
    if (forward && (clkNet == designVcc() || clkNet == designGnd())) utExit("DB1010: invalid clock.");
    uint32_t nlNet, nlNetClk;
    clockWalkEnds(net, clkNet, marks, &nlNet, &nlNetClk);
    return clockDomainStep(nlNet, nlNetClk, marks, forward);
}

bool dbtNetFeedsClock(uint32_t net, uint16_t clock, dbNLNetVisitedMarks *marks)
{
    return netInClockDomain(net, clock, marks, true);
}

bool dbtNLNetFeedsNLNet(uint32_t nlNet, uint32_t clockNLNet, dbNLNetVisitedMarks *marks)
{
    return clockDomainStep(nlNet, clockNLNet, marks, true);
}

bool dbtNetFedByClock(uint32_t net, uint16_t clock, dbNLNetVisitedMarks *marks)
{
    return netInClockDomain(net, clock, marks, false);
}

bool dbtNLNetFedByNLNet(uint32_t nlNet, uint32_t clockNLNet, dbNLNetVisitedMarks *marks)
{
    return clockDomainStep(nlNet, clockNLNet, marks, false);
}

bool dbtClockPortNetFedByClock(uint32_t net, uint16_t clock, dbNLNetVisitedMarks *marks)
{
    uint32_t clkNet = clockNet(clock);
    if (net == db0Net) utExit("DB1011: clkport not used");
    uint32_t nlNet, nlNetClk;
    clockWalkEnds(net, clkNet, marks, &nlNet, &nlNetClk);
    return dbtNLNetDrivenByNLNet(nlNet, nlNetClk, marks);
}

/* ---- clock ports of instance ports ---------------------------------------------- */

uint32_t dbqNLInstPortOfType(uint32_t nlInst, int32_t type)
{
    for (uint32_t q = dbfNLInstNLPort(nlInst); q != db0NLPort; q = dbnNLInstNLPort(q)) {
        uint16_t mport = dbgNLPortMport(q);
        if (mport != db0Mport && mportType(mport) == type) return q;
    }
    return db0NLPort;
}

bool dbtIsRamReadSideMportType(int32_t type)
{
    return dbtIsRamRdMportType(type) || dbtIsRamRaMportType(type) || type == DB_MPORT_RAM_RE;
}

bool dbtIsRamWriteSideMportType(int32_t type)
{
    return dbtIsRamWdMportType(type) || dbtIsRamWaMportType(type) || type == DB_MPORT_RAM_WE;
}

bool dbtIsMulvaneFFMportType(int32_t type)
{
    return dbtIsMulvaneFFZMportType(type);
}

/* The clock type of a register port of a logic or IO cell, 0 when none. */
static int32_t cellClockType(int32_t type)
{
    uint32_t family = dbgCurrentFamilyType();
    if (family >= 2 && family <= 7) {
        switch (type) {
        case DB_MPORT_LOGIC_QZ: return DB_MPORT_LOGIC_QC;
        case DB_MPORT_BIDIR_IQ: return DB_MPORT_BIDIR_IC;
        case DB_MPORT_INPUT_IQ: return DB_MPORT_INPUT_IC;
        case DB_MPORT_CLOCK_IQ: return DB_MPORT_CLOCK_IQC;
        default: return 0;
        }
    }
    switch (type) {
    case DB_MPORT_LOGIC_Q2Z:
    case DB_MPORT_LOGIC_QZ: return DB_MPORT_LOGIC_QCI;
    case DB_MPORT_BIDIR_INFFZ:
    case DB_MPORT_BIDIR_OUTFFZ: return DB_MPORT_BIDIR_CLKMUXZ;
    default: return 0;
    }
}

uint32_t dbqNLPortClockPort(uint32_t nlPort)
{
    uint16_t mport = dbgNLPortMport(nlPort);
    if (mport == db0Mport) return db0NLPort;
    int32_t t = mportType(mport);
    uint32_t inst = dboNLInstNLPort(nlPort);
    if (inst == db0NLInst) return db0NLPort;
    int32_t clockType = cellClockType(t);
    if (clockType) return dbqNLInstPortOfType(inst, clockType);
    if (dbtIsRamReadSideMportType(t)) {
        uint32_t hw = dbqNLInstPortOfType(inst, DB_MPORT_RAM_HWRCLK);
        return hw != db0NLPort ? hw : dbqNLInstPortOfType(inst, DB_MPORT_RAM_RCLK);
    }
    if (dbtIsRamWriteSideMportType(t)) {
        uint32_t hw = dbqNLInstPortOfType(inst, DB_MPORT_RAM_HWWCLK);
        return hw != db0NLPort ? hw : dbqNLInstPortOfType(inst, DB_MPORT_RAM_WCLK);
    }
    if (dbtIsMulvaneFFMportType(t)) return dbqNLInstPortOfType(inst, DB_MPORT_MULVANE_CLK);
    return db0NLPort;
}

/* ---- source pads ------------------------------------------------------------------ */

void dbMarkNetSourcePads(uint32_t nlNet, dbNLNetVisitedMarks *marks, uint32_t endTypeBits)
{
    dbClearNLNetVisitedMarks(marks);
    dbMarkNLNetSourcePads(nlNet, marks, endTypeBits);
}

void dbMarkNLNetSourcePads(uint32_t nlNet, dbNLNetVisitedMarks *marks, uint32_t endTypeBits)
{
    if (dbtNLNetVisited(nlNet, marks)) return;
    dbSetNLNetVisited(nlNet, marks, 1);
    for (uint32_t p = dbfNLNetNLPort(nlNet); p != db0NLPort; p = dbnNLNetNLPort(p)) {
        uint16_t pMport = dbgNLPortMport(p);
        if (pMport == db0Mport) continue;
        int32_t t = mportType(pMport);
        if (isRegisterOut(t)) return;
        if (isSourcePadInput(t)) {
            uint32_t net = dbqNetNLNet(nlNet);
            if (net != db0Net) dbsNetEndType(net, dbgNetEndType(net) | endTypeBits);
            continue;
        }
        if (portDirection(p) != DIR_OUT) continue;
        crossInstance(p, false, [&](uint32_t q) {
            uint32_t qNet = dboNLNetNLPort(q);
            if (qNet != db0NLNet) dbMarkNLNetSourcePads(qNet, marks, endTypeBits);
            return false;
        });
    }
}
