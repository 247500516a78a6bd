/*
** eubuffers.cpp -- the boundary buffers of a block's ports (eubuffers.h).
*/
#include "eu/eubuffers.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "dm/dmtools.h"
#include "ls/lsnetlist.h"
#include "ls/lszeb.h"

// Walks the design's ZebNets and inserts or removes a gate on each port's net until the net agrees
// with the ZebNet's Buffered flag. An insertion picks a free fragment, builds the gate and a new
// net, moves the loads of one side to that net, then places the gate; a removal undoes these steps
// and destroys the net the buffer drove. On the output side the ZebNet has to follow its port to
// whichever net now leaves the block. Two file-wide marks carry the outcome of a run, so that the
// router is undone once at its end.
#define EU_BUFFER_MGATE "ZEB_BUFF" /* gate type of the boundary buffers */

/* The terminals of the buffer gate type and the logic cell's A-fragment ports each suggests. */
static const struct {
    const char *mterm;    /* terminal name */
    int supply;           /* 0 untied, 1 tied to VCC, 2 tied to GND */
    // The building loop visits all three slots and skips null ones, so a full row such as GND
    // needs no ending null.
    const char *ports[3]; /* suggested master ports, null-ended */
} euBufferTerminals[] = {
    {"A", 0, {"A1", nullptr, nullptr}},
    {"Q", 0, {"AZ", nullptr, nullptr}},
    {"VCC", 1, {"A3", "A5", nullptr}},
    {"GND", 2, {"A2", "A4", "A6"}},
};

/* Clock-capable pins of the master cells. */
static const struct {
    uint32_t mcellType;
    const char *port;
} euClockPins[] = {
    {DB_MCELL_LOGIC, "QC"},   {DB_MCELL_LOGIC, "DCLK"},    {DB_MCELL_LOGIC, "RST"},  {DB_MCELL_LOGIC, "QR"},
    {DB_MCELL_LOGIC, "A2"},   {DB_MCELL_LOGIC, "F1"},      {DB_MCELL_BIDIR, "IQC"},  {DB_MCELL_BIDIR, "HWCLK"},
    {DB_MCELL_RAM, "RCLK"},   {DB_MCELL_RAM, "WCLK"},      {DB_MCELL_RAM, "HWRCLK"}, {DB_MCELL_RAM, "HWWCLK"},
    {DB_MCELL_MULVANE, "CLK"},
};

/* Pad pins of the master cells. */
static const struct {
    uint32_t mcellType;
    const char *port;
} euPadPins[] = {
    {DB_MCELL_BIDIR, "IP"},     {DB_MCELL_INPUT, "IP"},     {DB_MCELL_CLOCK, "IP"},
    {DB_MCELL_CLOCKB, "IP"},    {DB_MCELL_HWCLOCK, "IP"},   {DB_MCELL_IOCONTROL, "IP"},
    {DB_MCELL_PLLINPAD, "IP"},  {DB_MCELL_PLLOUTPAD, "IP"}, {DB_MCELL_PLLRSTPAD, "IP"},
    {DB_MCELL_ZEBXBIPAD, "ZEBXBIPADIP"},
};

/* Marks of one run of euBufferZebPorts. */
static bool euBufferChanged = false; /* a buffer was inserted or removed */
// Once set, it also sends the "cannot be buffered" messages of the same run to the log.
static bool euBufferWarned = false;  /* a resource failure was shown as a warning */

// Supply nets are kept apart because a port tied to one only gets its owner set, while a signal
// net also lists its ports.
static bool euIsSignal(uint32_t net)
{
    return net != db0Net && net != dbgDesignNetVcc(dbDesign) && net != dbgDesignNetGnd(dbDesign);
}

// No cell counts as inside, so a gate that is not placed yet is treated as part of the block.
static bool euOutside(uint16_t cell) { return cell != db0Cell && dbgCellBlankZone(cell) != 0; }

// Directions 1 (input) and 3 (bidirectional) are loads; 2 is an output. A missing master port
// reads as 0 and is no load.
static bool euIsLoadDirection(uint16_t mport)
{
    uint32_t d = mport != db0Mport ? dbgMportDirection(mport) : 0;
    return d == 1 || d == 3;
}

static bool euRouterHasRun(void)
{
    uint16_t router = dbqToolOfType(DB_TOOL_ROUTER);
    return router != db0Tool && dbgToolVersion(router) > 0;
}

static const char *euName(uint32_t sym) { return sym != db0Sym ? dbSymText(sym) : ""; }

static bool euIsBufferGate(uint16_t gate) { return gate != db0Gate && dbgGateZebIBuffer(gate) != 0; }

/* The cell port's master port is the named one of the master cell type in the table. */
template <typename Table>
static bool euPortIsListed(uint32_t port, const Table &table)
{
    // A port lacking a master port or a cell matches no row. Both the cell type and the name must
    // agree, since a name such as "IP" occurs under several types; case is ignored.
    uint16_t mport = dboMportPort(port);
    uint16_t cell = dboCellPort(port);
    uint16_t mcell = cell != db0Cell ? dboMcellCell(cell) : db0Mcell;
    if (mport == db0Mport || mcell == db0Mcell) return false;
    for (const auto &row : table)
        if (row.mcellType == dbgMcellType(mcell) && strcasecmp(euName(dbgMportNameSym(mport)), row.port) == 0)
            return true;
    return false;
}

/* The cell port is on a clock-capable pin. */
static bool euPortIsClockPin(uint32_t port) { return euPortIsListed(port, euClockPins); }

/* ---- tests of a port's net ---- */

bool euNetIsClockNet(uint32_t net)
{
    uint8_t clock = dbgNetClock(net);
    // The Clock value alone is not enough: a net marked 1 or 3 that reaches no clock-capable pin
    // can still be buffered.
    if (clock != 1 && clock != 3) return false;
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p))
        if (euPortIsClockPin(p)) return true;
    return false;
}

bool euNetHasPadPort(uint32_t net)
{
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p))
        if (euPortIsListed(p, euPadPins)) return true;
    return false;
}

uint32_t euNetOutsideLoadCount(uint32_t net)
{
    uint32_t count = 0;
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) {
        uint16_t mport = dboMportPort(p);
        // Wider than euIsLoadDirection: a master port of direction 0 counts too. A port without a
        // cell is not outside and is left out.
        if (mport != db0Mport && dbgMportDirection(mport) != 2 && euOutside(dboCellPort(p))) count++;
    }
    return count;
}

bool euNetHasZebBufferPin(uint32_t net)
{
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        if (!euIsBufferGate(dboGateTerm(t))) continue;
        // The buffer's term counts only through a suggested port with direction 1 to 3, so either
        // its A or its Q terminal on the net is enough. This finds input buffers by A and output
        // buffers by Q.
        if (lsTermSuggestedMport(t, [](uint16_t m) {
                uint32_t d = dbgMportDirection(m);
                return d == 1 || d == 2 || d == 3;
            }) != db0Mport)
            return true;
    }
    return false;
}

bool euNetHasZebBuffer(uint32_t net)
{
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t))
        if (euIsBufferGate(dboGateTerm(t))) return true;
    return false;
}

uint32_t euqNetZebPortPort(uint32_t net)
{
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p)) {
        uint16_t mport = dboMportPort(p);
        uint32_t d = mport != db0Mport ? dbgMportDirection(mport) : 0;
        // After an output buffer is placed, this finds the cell port its Q terminal drives, which
        // becomes the port of the ZebPort.
        if ((d == 2 || d == 3) && !euOutside(dboCellPort(p))) return p;
    }
    return db0Port;
}

/* ---- inserting ---- */

/* The first logic cell inside the area with a free fragment, and that fragment; none. */
static uint16_t euFindBufferCell(uint16_t *fragment)
{
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        if (mcell == db0Mcell || dbgMcellType(mcell) != DB_MCELL_LOGIC || euOutside(cell)) continue;
        // The A fragment is preferred: usage 0 or 2 gives A, usage 1 gives F, and usage 3 moves on
        // to the next cell. When no cell fits, the caller's fragment is left as it was.
        uint16_t usage = dbgCellUsage(cell);
        if ((usage & EU_FRAGMENT_A) == 0) *fragment = EU_FRAGMENT_A;
        else if ((usage & EU_FRAGMENT_F) == 0) *fragment = EU_FRAGMENT_F;
        else continue;
        return cell;
    }
    return db0Cell;
}

/* The logic master cell's buffer gate type, made on first use. */
static uint16_t euBufferMgate(void)
{
    // An existing gate type of this name is reused, so its terminals and suggestions are built
    // only once per design.
    for (uint16_t m = dbMainBlock.MgateFirst; m != db0Mgate; m = dbnMgate_(m))
        if (strcasecmp(euName(dbgMgateNameSym(m)), EU_BUFFER_MGATE) == 0) return m;
    uint16_t logic = dbIndexedMcells != nullptr ? dbIndexedMcells[DB_MCELL_LOGIC] : db0Mcell;
    uint16_t mgate = dbBuildMgate(EU_BUFFER_MGATE, logic);
    for (const auto &t : euBufferTerminals) {
        // A and Q get no tied net here; euInsertZebBuffer connects them for each gate.
        uint32_t tied = t.supply == 1 ? dbgDesignNetVcc(dbDesign) : t.supply == 2 ? dbgDesignNetGnd(dbDesign) : db0Net;
        uint16_t mterm = dbBuildMterm(t.mterm, mgate, tied);
        for (const char *port : t.ports) {
            // A port name the logic master cell does not have is skipped, leaving the terminal
            // with fewer suggestions.
            uint16_t mport = port != nullptr && logic != db0Mcell ? dbqMportMcellName(logic, port) : db0Mport;
            if (mport != db0Mport) dbBuildSugg(mterm, mport);
        }
    }
    return mgate;
}

/* "<net>_IntBuf<n>" with the smallest n from 1 that the lookup does not find. */
template <typename Taken>
static std::string euBufferName(const char *net, Taken taken)
{
    // For net "data" with data_IntBuf1 already taken, the result is data_IntBuf2. Gate and net
    // names are searched separately, so a buffer and its net may carry different numbers.
    for (int n = 1;; n++) {
        std::string name = std::string(net) + "_IntBuf" + std::to_string(n);
        if (!taken(name.c_str())) return name;
    }
}

/* Moves the gathered terminals, cell ports and block ports from one net to the other. */
static void euMoveConnections(uint32_t from, uint32_t to, const std::vector<uint32_t> &terms,
                              const std::vector<uint32_t> &ports, const std::vector<uint32_t> &borts)
{
    // Each item leaves the old net's list before it joins the new one. The callers gather the
    // items beforehand because relinking during a walk would change the list being walked.
    for (uint32_t t : terms) {
        dbrNetTerm(from, t);
        dbiNetTerm(to, t);
    }
    for (uint32_t p : ports) {
        dbrNetPort(from, p);
        dbiNetPort(to, p);
    }
    for (uint32_t b : borts) {
        dbrNetBort(from, b);
        dbiNetBort(to, b);
    }
}

/* Moves the loads of the side's half from the old net to the new one. */
static void euSplitNetLoads(uint32_t oldNet, uint32_t newNet, uint32_t side)
{
    // On the input side the loads inside move behind the buffer; on the output side those outside
    // do. The other half stays on the old net.
    auto wanted = [side](bool inside) { return side == EU_SIDE_INPUT ? inside : !inside; };
    std::vector<uint32_t> terms, ports, borts;
    for (uint32_t t = dbfNetTerm(oldNet); t != db0Term; t = dbnNetTerm(t)) {
        // Drivers are not gathered, so the old net keeps its source and can feed the buffer.
        if (lsTermSuggestedMport(t, euIsLoadDirection) == db0Mport) continue;
        uint16_t gate = dboGateTerm(t);
        uint16_t cell = gate != db0Gate ? dboCellGate(gate) : db0Cell;
        if (wanted(!euOutside(cell))) terms.push_back(t);
    }
    for (uint32_t p = dbfNetPort(oldNet); p != db0Port; p = dbnNetPort(p))
        if (euIsLoadDirection(dboMportPort(p)) && wanted(!euOutside(dboCellPort(p)))) ports.push_back(p);
    // Block ports have no cell of their own; their side is that of the cell holding their block,
    // and a block without a cell counts as inside.
    for (uint32_t b = dbfNetBort(oldNet); b != db0Bort; b = dbnNetBort(b)) {
        uint16_t block = dboBlockBort(b);
        uint16_t cell = block != db0Block ? dboCellBlock(block) : db0Cell;
        if (euIsLoadDirection(dboMportBort(b)) && wanted(!euOutside(cell))) borts.push_back(b);
    }
    euMoveConnections(oldNet, newNet, terms, ports, borts);
}

/* The F-fragment master port at the place of an A-fragment one. */
static uint16_t euFragmentMport(uint16_t mport, uint16_t fragment)
{
    // The suggestions name A-fragment ports only, so fragment A needs no translation. For F the
    // first letter changes: A1 becomes F1 and AZ becomes FZ; a name outside A1 to A6 and AZ ends
    // in utExit.
    if (fragment != EU_FRAGMENT_F) return mport;
    std::string name = euName(dbgMportNameSym(mport));
    bool aPin = name.size() == 2 && (name[0] == 'A' || name[0] == 'a') &&
                ((name[1] >= '1' && name[1] <= '6') || name[1] == 'Z' || name[1] == 'z');
    if (!aPin) utExit("wrong port type");
    name[0] = 'F';
    uint16_t f = dbqMportMcellName(dboMcellMport(mport), name.c_str());
    if (f == db0Mport) utExit("wrong port type");
    return f;
}

static void euPlaceZebBuffer(uint16_t gate, uint16_t cell, uint16_t fragment)
{
    // The block stands for the one fragment taken; its usage bits are added to the cell's at the
    // end and cleared again on removal.
    uint16_t block = dbBuildBlock(dboMcellCell(cell), fragment);
    dbsBlockFirmZeb(block, 1);
    dbiCellBlock(cell, block);
    dbiCellGate(cell, gate);
    for (uint32_t term = dbfGateTerm(gate); term != db0Term; term = dbnGateTerm(term)) {
        uint16_t mterm = dboMtermTerm(term);
        // A terminal may suggest several ports: GND ties A2, A4 and A6, yet only the last one, A6,
        // is recorded with the term. The others are reached through the block.
        uint32_t lastBort = db0Bort, lastPort = db0Port;
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint16_t mport = euFragmentMport(dboMportSugg(s), fragment);
            uint32_t bort = dbBuildBort(block, mport);
            uint32_t port = dbqPortCellMportList(cell, mport);
            uint32_t net = dboNetTerm(term);
            // A and Q must therefore be connected before placing; a term with a suggested port and
            // no net stops here.
            if (net == db0Net) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtNetExists(dbNet)");
            if (euIsSignal(net)) {
                // The cell port is taken over only when it is free or sits on a supply net; one
                // already on another signal net stays there.
                if (port != db0Port && (dboNetPort(port) == db0Net || !euIsSignal(dboNetPort(port))))
                    dbiNetPort(net, port);
                if (dboNetBort(bort) == db0Net) dbiNetBort(net, bort);
            } else {
                // For a supply net just the owner is set, without entering the port in the net's
                // list.
                dbsBortoNet(bort, net);
                if (port != db0Port) dbsPortoNet(port, net);
            }
            lastBort = bort;
            lastPort = port;
        }
        if (lastBort != db0Bort) dbiTermBort(term, lastBort);
        if (lastPort != db0Port) dbBuildTPM(term, lastPort);
    }
    // Marking the fragment used keeps the next search in euFindBufferCell from handing it out
    // again.
    dbsCellUsage(cell, (uint16_t)(dbgCellUsage(cell) | dbgBlockUsage(block)));
}

uint32_t euInsertZebBuffer(uint32_t net, uint32_t side)
{
    uint16_t fragment = 0;
    uint16_t cell = euFindBufferCell(&fragment);
    // The cell is looked for before anything is built, so a failure leaves the design untouched.
    if (cell == db0Cell) return db0Net;
    uint16_t mgate = euBufferMgate();
    const char *netName = euName(dbgNetNameSym(net));
    std::string gateName = euBufferName(netName, [](const char *n) { return dbqGateName(n) != db0Gate; });
    uint16_t gate = dbBuildGate(gateName.c_str(), mgate);
    dbsGateZebIBuffer(gate, 1);
    std::string newName = euBufferName(netName, [](const char *n) { return dbqNetName(n) != db0Net; });
    uint32_t inner = dbBuildNet(newName.c_str());
    // The loads are split before A joins the old net. A is itself a load on a gate not yet in a
    // cell, which counts as inside, so on the input side a later split would move it to the net
    // its own Q drives.
    euSplitNetLoads(net, inner, side);
    uint32_t a = lsGateTermOfMterm(gate, lsGateMtermByName(gate, "A"));
    uint32_t q = lsGateTermOfMterm(gate, lsGateMtermByName(gate, "Q"));
    if (a == db0Term || q == db0Term) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtTermExists(term)");
    // On both sides the old net feeds A and Q drives the new net; only the choice of moved loads
    // differs.
    lsConnectTermToNet(net, a);
    lsConnectTermToNet(inner, q);
    // Placing comes last because it reads the nets of the gate's terms to connect the cell and
    // block ports.
    euPlaceZebBuffer(gate, cell, fragment);
    return inner;
}

/* ---- removing ---- */

/* Moves the loads of the net to drop onto the net to keep, and destroys the buffer with its block and the net. */
static void euRemoveBufferGate(uint32_t drop, uint32_t keep, uint16_t gate)
{
    // The net to drop is the one on the buffer's Q and the net to keep the one on its A, whichever
    // side is being undone.
    std::vector<uint32_t> terms, ports, borts;
    for (uint32_t t = dbfNetTerm(drop); t != db0Term; t = dbnNetTerm(t))
        if (dboGateTerm(t) != gate && lsTermSuggestedMport(t, euIsLoadDirection) != db0Mport) terms.push_back(t);
    for (uint32_t p = dbfNetPort(drop); p != db0Port; p = dbnNetPort(p))
        if (euIsLoadDirection(dboMportPort(p))) ports.push_back(p);
    for (uint32_t b = dbfNetBort(drop); b != db0Bort; b = dbnNetBort(b)) {
        uint16_t block = dboBlockBort(b);
        bool own = false;
        // Ports of the buffer's own block are recognised through its terms' block ports and left
        // behind, as that block is about to be destroyed.
        for (uint32_t t = dbfGateTerm(gate); t != db0Term && !own; t = dbnGateTerm(t))
            for (uint32_t tb = dbfTermBort(t); tb != db0Bort && !own; tb = dbnTermBort(tb))
                own = dboBlockBort(tb) == block;
        if (!own && euIsLoadDirection(dboMportBort(b))) borts.push_back(b);
    }
    euMoveConnections(drop, keep, terms, ports, borts);
    /* the cell ports the buffer took go back to their unused-pin nets */
    uint16_t cell = dboCellGate(gate);
    // The buffer's block is reached through the block ports recorded with its terms; one recorded
    // port is enough to find it.
    uint16_t block = db0Block;
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t))
        for (uint32_t b = dbfTermBort(t); b != db0Bort; b = dbnTermBort(b)) block = dboBlockBort(b);
    if (block != db0Block) {
        uint16_t blockCell = dboCellBlock(block);
        // This walks all ports of the block, not just the recorded ones, so A2 and A4 are released
        // as well as A6.
        for (uint32_t b = dbfBlockBort(block); b != db0Bort; b = dbnBlockBort(b)) {
            uint16_t mport = dboMportBort(b);
            uint32_t port = blockCell != db0Cell ? dbqPortCellMportList(blockCell, mport) : db0Port;
            if (port != db0Port) {
                uint32_t on = dboNetPort(port);
                if (on != db0Net) dbrNetPort(on, port);
                // The port returns to the net its master port names for it, the state it has when
                // no fragment uses it.
                dbsPortoNet(port, dboUNetMport(mport));
            }
            uint32_t on = dboNetBort(b);
            if (on != db0Net) dbrNetBort(on, b);
            dbsBortoNet(b, db0Net);
        }
        // Clearing the block's bits makes the fragment available again: usage 3 without the A bit
        // becomes 2. This needs the block, so it precedes its destruction.
        if (blockCell != db0Cell)
            dbsCellUsage(blockCell, (uint16_t)(dbgCellUsage(blockCell) & ~dbgBlockUsage(block)));
        dbdBlock(block);
    }
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint32_t on = dboNetTerm(t);
        // The terms leave their nets before the gate goes, which also takes A off the net that is
        // kept.
        if (on != db0Net) dbrNetTerm(on, t);
        dbsTermoNet(t, db0Net);
        if (cell != db0Cell)
            for (uint32_t p = dbfCellPort(cell); p != db0Port; p = dbnCellPort(p)) dbDeleteTPM(t, p);
    }
    if (cell != db0Cell) dbrCellGate(cell, gate);
    lsZebDestroyGate(gate);
    // The link to the ZebNet is cut before the net is destroyed; on the output side the caller
    // then attaches the ZebNet to the kept net.
    dbNet_fZebNet[drop] = db0ZebNet;
    lsZebDestroyNet(drop);
}

/* Marks the ZebNet as the block port's net again. */
static void euMoveZebNet(uint32_t zebNet, uint16_t zebPort, uint32_t from, uint32_t to)
{
    dbsZebNetoNet(zebNet, to);
    dbNet_fZebNet[to] = zebNet;
    // The old net loses its link only if it is a different net; otherwise the link just set would
    // be wiped out.
    if (from != db0Net && from != to) dbNet_fZebNet[from] = db0ZebNet;
    // The ZebNet takes the name of its new net, so an output port on "q" becomes "q_IntBuf1" when
    // buffered and "q" again after removal.
    dbsZebNetNameSym(zebNet, dbgNetNameSym(to));
    // The cell ports must already be on the new net, or the search finds none; hence the move
    // follows the insertion or removal.
    dbsZebPortoPort(zebPort, euqNetZebPortPort(to));
}

/* The net's driver terminal: its first term with a suggested output master port; none. */
static uint32_t euDriverTerm(uint32_t net)
{
    // Only direction 2 qualifies; a bidirectional terminal is not taken for the driver.
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t))
        if (lsTermSuggestedMport(t, [](uint16_t m) { return dbgMportDirection(m) == 2; }) != db0Mport) return t;
    return db0Term;
}

/* The gate's term of the named terminal. */
static uint32_t euTermNamed(uint16_t gate, const char *name)
{
    return lsGateTermOfMterm(gate, lsGateMtermByName(gate, name));
}

uint32_t euRemoveZebPortBuffer(uint16_t zebPort, uint32_t side)
{
    uint32_t zebNet = dboZebNetZebPort(zebPort);
    uint32_t net = zebNet != db0ZebNet ? dboNetZebNet(zebNet) : db0Net;
    if (net == db0Net) return db0Net;
    uint16_t buffer = db0Gate;
    // On the output side the buffer must drive the port's net. On the input side the first buffer
    // gate with any term on the net is taken.
    if (side == EU_SIDE_OUTPUT) {
        uint32_t driver = euDriverTerm(net);
        if (driver != db0Term && euIsBufferGate(dboGateTerm(driver))) buffer = dboGateTerm(driver);
    } else {
        for (uint32_t t = dbfNetTerm(net); t != db0Term && buffer == db0Gate; t = dbnNetTerm(t))
            if (euIsBufferGate(dboGateTerm(t))) buffer = dboGateTerm(t);
    }
    if (buffer == db0Gate) return db0Net;
    uint32_t result;
    if (side == EU_SIDE_INPUT) {
        uint32_t inner = dboNetTerm(euTermNamed(buffer, "Q"));
        euRemoveBufferGate(inner, net, buffer);
        result = net;
    } else {
        uint32_t inner = dboNetTerm(euTermNamed(buffer, "A"));
        euRemoveBufferGate(net, inner, buffer);
        // The old net is passed as none because euRemoveBufferGate has already cut its ZebNet link
        // and destroyed it.
        euMoveZebNet(zebNet, zebPort, db0Net, inner);
        result = inner;
    }
    // Read only by euBufferZebPorts; after a call from euUnbufferZebPort it stays set until the
    // next run clears it.
    euBufferChanged = true;
    return result;
}

uint32_t euUnbufferZebPort(uint32_t net, uint16_t zebPort)
{
    if (euRouterHasRun()) utWarning("Removal of Buffer will require\nrouter to be re-run.\n");
    uint32_t driver = euDriverTerm(net);
    // The side follows from the net itself: a buffer as driver means an output port, anything else
    // is tried as an input port.
    bool outputSide = driver != db0Term && euIsBufferGate(dboGateTerm(driver));
    uint32_t remains = euRemoveZebPortBuffer(zebPort, outputSide ? EU_SIDE_OUTPUT : EU_SIDE_INPUT);
    // Routing is undone only when a buffer was really removed.
    if (remains != db0Net) fwUndoTool(dbqToolOfType(DB_TOOL_ROUTER));
    return remains;
}

/* ---- the flow ---- */

/* A port left unbuffered for want of a fragment: a warning the first time, log lines after it. */
static void euNoResources(uint32_t zebNet)
{
    const char *name = euName(dbgZebNetNameSym(zebNet));
    if (!euBufferWarned) {
        utWarning("Cell resources not available,Zeb port \"%s\" not Buffered", name);
        euBufferWarned = true;
    } else {
        utLogPrintf("; Cell resources not available,Zeb port \"%s\" not Buffered\n", name);
    }
    // With the flag cleared, the next run finds flag and net in agreement and does not try this
    // port again.
    dbsZebNetBuffered(zebNet, 0);
}

bool euBufferZebPorts(void)
{
    euBufferChanged = false;
    euBufferWarned = false;
    uint32_t zebNet = dbMainBlock.ZebNetFirst;
    while (zebNet != db0ZebNet) {
        // The successor is read before the nets are changed, so the walk does not depend on the
        // current entry afterwards.
        uint32_t next = dbnZebNet_(zebNet);
        uint32_t net = dboNetZebNet(zebNet);
        uint16_t zebPort = dbfZebNetZebPort(zebNet);
        const char *name = euName(dbgZebNetNameSym(zebNet));
        bool buffered = dbgZebNetBuffered(zebNet) != 0;
        // A ZebNet without a net or on a supply net is passed over with its flag unchanged.
        if (!euIsSignal(net)) {
            zebNet = next;
            continue;
        }
        if (euNetIsClockNet(net) || euNetHasPadPort(net)) {
            if (buffered) {
                if (!euBufferWarned) utWarning("Net %s cannot be buffered!", name);
                else utLogPrintf("; Net \"%s\" cannot be buffered\n", name);
            }
            dbsZebNetBuffered(zebNet, 0);
            zebNet = next;
            continue;
        }
        uint32_t port = zebPort != db0ZebPort ? dboPortZebPort(zebPort) : db0Port;
        uint16_t mport = port != db0Port ? dboMportPort(port) : db0Mport;
        // Bidirectional ports, and ZebPorts without a port, take the input path.
        bool outputSide = mport != db0Mport && dbgMportDirection(mport) == 2;
        bool hasBuffer = euNetHasZebBufferPin(net);
        if (outputSide) {
            // Two outside cell ports are the least that justify an output buffer; with 0 or 1 the
            // flag is cleared.
            if (euNetOutsideLoadCount(net) <= 1) {
                dbsZebNetBuffered(zebNet, 0);
                utLogPrintf("; No Load driven,Zeb Port \"%s\" not buffered\n", name);
            } else if (buffered && !hasBuffer) {
                uint32_t inner = euInsertZebBuffer(net, EU_SIDE_OUTPUT);
                if (inner == db0Net) {
                    euNoResources(zebNet);
                } else {
                    // The outside loads now hang on the new net, so the ZebNet moves there. On the
                    // input side no move is needed, since the outside still drives the old net.
                    euMoveZebNet(zebNet, zebPort, net, inner);
                    euBufferChanged = true;
                }
            } else if (!buffered && hasBuffer && zebPort != db0ZebPort) {
                // Removal starts from the ZebPort to reach the net, which is why a ZebNet without
                // one is not handled here.
                euRemoveZebPortBuffer(zebPort, EU_SIDE_OUTPUT);
            }
        } else if (buffered && !hasBuffer) {
            if (euInsertZebBuffer(net, EU_SIDE_INPUT) == db0Net) euNoResources(zebNet);
            else euBufferChanged = true;
        } else if (!buffered && hasBuffer && zebPort != db0ZebPort) {
            euRemoveZebPortBuffer(zebPort, EU_SIDE_INPUT);
        }
        zebNet = next;
    }
    // The router is undone once after the walk, however many ports changed; the warning is shown
    // only if it had run.
    if (euBufferChanged) {
        euBufferChanged = false;
        if (euRouterHasRun()) {
            fwUndoTool(dbqToolOfType(DB_TOOL_ROUTER));
            utWarning("Insertion/Removal of Buffer will\nrequire router to be re-run.\n");
        }
    }
    return true;
}
