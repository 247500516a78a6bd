/*
** lrbypass.cpp -- bypass-mux repair, the AND-gate swap and the restore of
** the removed path steps, on the chip database.
*/
#include "lr/lrbypass.h"

#include <vector>

#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dboptions.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "lr/lrinsbuf.h"
#include "lr/lrmports.h"
#include "lr/lrnetwork.h"
#include "lr/lrnewbuff.h"
#include "lr/lrstore.h"

/* An assertion of this module with its own expression text. */
#define lrBypAssert(cond, text) ((cond) ? (void)0 : utAssert("lr\\lrbypass", (uint16_t)__LINE__, text))

#define LR_DEBUG_BYPASS 0x1u /* debug bit: log each repaired mux */

// Without a design the answer is db0Net, so callers must not take a match with it for a tie to the
// constant.
static uint32_t lrGnd(void) { return dbtDesignExists(dbDesign) ? dbgDesignNetGnd(dbDesign) : db0Net; }
static uint32_t lrVcc(void) { return dbtDesignExists(dbDesign) ? dbgDesignNetVcc(dbDesign) : db0Net; }

static uint16_t lrqMport(uint32_t type)
{
    // The table is indexed directly by type, so a missing table or a type above DB_MAX_MPORT_TYPE
    // must be turned away before the lookup.
    if (dbIndexedMports == nullptr || type > DB_MAX_MPORT_TYPE) return db0Mport;
    return dbIndexedMports[type];
}

/* The cell's port of the master-port type, none when absent. */
static uint32_t lrqCellPort(uint16_t cell, uint32_t type)
{
    uint16_t mport = lrqMport(type);
    return mport == db0Mport ? db0Port : dbqCellMportPort(cell, mport);
}

/* The net of the cell's port of the type, none when there is no port. */
static uint32_t lrqCellPortNet(uint16_t cell, uint32_t type)
{
    uint32_t port = lrqCellPort(cell, type);
    return port == db0Port ? db0Net : dboNetPort(port);
}

// The port is tested first, so the net of a missing port is never asked for. When net itself is
// db0Net, an existing unconnected port answers true; callers that mean a real net must rule that
// out themselves.
static bool lrtPortOnNet(uint32_t port, uint32_t net) { return port != db0Port && dboNetPort(port) == net; }

/* ----------------------------------------------------------------------
** Port moves
*/

void lrMoveDbPortNet(uint32_t dbPort, uint32_t fromNet, uint32_t toNet)
{
    // The caller states the net it believes the port is on, and a wrong belief stops here before a
    // port list is changed.
    lrBypAssert(dboNetPort(dbPort) == fromNet, "dboNetPort(port) == fromNet");
    // Port lists are kept up for signal nets only. For constant, default or missing nets just the
    // port's own net field changes, so both ends of the move are tested separately.
    if (lrtDbNetIsSignal(fromNet)) dbrNetPort(fromNet, dbPort);
    dbsPortoNet(dbPort, db0Net);
    if (lrtDbNetIsSignal(toNet)) dbiNetPort(toNet, dbPort);
    else dbsPortoNet(dbPort, toNet);
    lrBypAssert(dboNetPort(dbPort) == toNet, "dboNetPort(port) == toNet");
}

// This is the first half of lrMoveDbPortNet: a signal net also loses the port from its list, any
// other net only from the port's field.
void lrDisconnectDbPort(uint32_t dbPort, uint32_t dbNet)
{
    lrBypAssert(dboNetPort(dbPort) == dbNet, "dboNetPort(port) == net");
    if (lrtDbNetIsSignal(dbNet)) dbrNetPort(dbNet, dbPort);
    dbsPortoNet(dbPort, db0Net);
}

uint16_t lrqCellTypeBlock(uint16_t dbCell, uint32_t type)
{
    // One common usage bit is enough for a match, so the block found may hold other fragments
    // besides the one asked for. A caller that needs the gate alone must test the block's usage,
    // as lrSwapAndGates does.
    uint16_t usage = dbgMportTypeUsage((int32_t)type);
    for (uint16_t b = dbfCellBlock(dbCell); b != db0Block; b = dbnCellBlock(b))
        if (dbgBlockUsage(b) & usage) return b;
    return db0Block;
}

/* The block of the type gets MakeNoPorts and the cell the type's fragment. */
static void lrTouchTypeFragment(uint16_t cell, uint32_t type)
{
    uint16_t block = lrqCellTypeBlock(cell, type);
    if (block != db0Block) dbsBlockMakeNoPorts(block, 1);
    dbsCellUsage(cell, (uint16_t)(dbgCellUsage(cell) | dbgMportTypeUsage((int32_t)type)));
}

/* ----------------------------------------------------------------------
** Paths
*/

void removeNetFromPaths(uint16_t dbCell, uint32_t dbNet, uint32_t selType)
{
    // The outputs are those the mux result can leave the cell by. The N result appears on NZ and
    // also passes through the O mux, so NS has to look at both.
    std::vector<uint32_t> outputs;
    switch (selType) {
    case LR_PT_MS: outputs = {LR_PT_OZ}; break;
    case LR_PT_NS: outputs = {LR_PT_NZ, LR_PT_OZ}; break;
    case LR_PT_OS: outputs = {LR_PT_OZ}; break;
    default: utExit("lr: removeNetFromPaths: wrong port type");
    }
    for (uint32_t type : outputs) {
        uint32_t m = lrqCellPortNet(dbCell, type);
        // An unconnected output carries no path steps, and db0Net must not be compared with the
        // pane nets below.
        if (m == db0Net) continue;
        uint16_t pane = dbfNetPane(dbNet);
        while (pane != db0Pane) {
            // The successor is read first because dbdPane may delete this pane, and its links go
            // with it.
            uint16_t next = dbnNetPane(pane);
            uint16_t nPane = dbnPathPane(pane);
            // A pane that ends its path has no step into the cell's output and is kept.
            if (nPane != db0Pane) {
                lrBypAssert(dboPathPane(nPane) == dboPathPane(pane), "dboPathPane(nPaneInPath) == dboPathPane(pane)");
                if (dboNetPane(nPane) == m) {
                    uint16_t path = dboPathPane(pane);
                    // Deleting the first pane makes the next one the path's first: net, m, x
                    // becomes m, x. The assertion checks that dbdPane has relinked the path that
                    // way.
                    if (dbfPathPane(path) == pane) {
                        dbdPane(pane);
                        lrBypAssert(dbfPathPane(path) == nPane, "dbfPathPane(path) == nPane");
                    } else {
                        // Panes are followed forward only, so the one before is found by walking
                        // from the path's first. It is needed to check the closed gap: w, net, m
                        // must become w, m.
                        uint16_t pPane = dbfPathPane(path);
                        while (pPane != db0Pane && dbnPathPane(pPane) != pane) pPane = dbnPathPane(pPane);
                        lrBypAssert(dbtPaneExists(pPane), "dbtPaneExists(pPane)");
                        dbdPane(pane);
                        lrBypAssert(dbnPathPane(pPane) == nPane, "dbnPathPane(pPane) == nPane");
                    }
                }
            }
            pane = next;
        }
    }
}

/* ----------------------------------------------------------------------
** Bypass repair
*/

bool lrFixBypassMux(uint16_t dbCell, uint32_t selType, uint32_t ctrlType, uint32_t outType)
{
    uint32_t gnd = lrGnd(), vcc = lrVcc();
    uint32_t muxCtrlPort = lrqCellPort(dbCell, ctrlType);
    // The match with db0Net is refused because without a design an unconnected control port would
    // seem to be on GND.
    if (!lrtPortOnNet(muxCtrlPort, gnd) || gnd == db0Net) return false;
    uint32_t muxInPort = lrqCellPort(dbCell, selType);
    uint32_t outPort = lrqCellPort(dbCell, outType);
    lrBypAssert(dbtPortExists(muxCtrlPort), "dbtPortExists(muxCtrlPort)");
    lrBypAssert(dbtPortExists(muxInPort), "dbtPortExists(muxInPort)");
    lrBypAssert(dbtPortExists(outPort), "dbtPortExists(outPort)");
    uint32_t net = dboNetPort(outPort);
    // The mux is a bypass only when its select hangs on the very net the AND output drives.
    // Everything up to here only reads, so a false return leaves the cell as it was.
    if (net == db0Net || !dbtNetExists(net) || dboNetPort(muxInPort) != net) return false;
    lrTouchTypeFragment(dbCell, outType);
    lrTouchTypeFragment(dbCell, selType);
    // Both selects must move together: the control goes from GND to VCC while the input gives up
    // the AND output's net for its master port's unconnected-input net.
    lrMoveDbPortNet(muxCtrlPort, gnd, vcc);
    lrMoveDbPortNet(muxInPort, net, dboUNetMport(dboMportPort(muxInPort)));
    // The select has just left the net. If the AND output is now the only port on it, the net has
    // no load and the output is taken off too; with other loads it stays connected.
    if (dbfNetPort(net) == outPort && dbnNetPort(outPort) == db0Port) lrDisconnectDbPort(outPort, net);
    // The net number was saved before the ports moved, since by now neither port needs to be on
    // it.
    removeNetFromPaths(dbCell, net, selType);
    if (lrDebugMask & LR_DEBUG_BYPASS) {
        const char *mux = selType == LR_PT_OS ? "O" : selType == LR_PT_NS ? "N" : "M";
        uint32_t sym = dbgCellNameSym(dbCell);
        utLogDebug("; Fixing bypass mux %s in cell %s.", mux, sym == db0Sym ? "" : dbSymText(sym));
    }
    return true;
}

/* ----------------------------------------------------------------------
** AND-gate swap
*/

uint32_t afCorrespondingMport(uint32_t type)
{
    if (type == LR_PT_AZ) return LR_PT_FZ;
    if (type == LR_PT_FZ) return LR_PT_AZ;
    // The offset within the six inputs is carried over, which relies on consecutive type numbers:
    // A3 is A1 + 2 and gives F1 + 2, that is F3.
    if (type >= LR_PT_A1 && type <= LR_PT_A6) return type - LR_PT_A1 + LR_PT_F1;
    if (type >= LR_PT_F1 && type <= LR_PT_F6) return type - LR_PT_F1 + LR_PT_A1;
    utExit("lr: afCorrespondingMport: wrong input Mport");
}

/* The terminals mapped to the cell port. */
static std::vector<uint32_t> lrqPortTerms(uint32_t port)
{
    std::vector<uint32_t> terms;
    for (uint32_t tpm = dbfPortTPM(port); dbtTPMExists(tpm); tpm = dbnPortTPM(tpm)) terms.push_back(dboTermTPM(tpm));
    return terms;
}

// Both ports must exist, also when unconnected, since the exchange moves their contents and never
// creates a port.
void lrExchangeAfPair(uint16_t dbCell, uint32_t aType, uint32_t fType)
{
    lrBypAssert(afCorrespondingMport(aType) == fType, "afCorrespondingMport(aMport) == fMport");
    uint32_t aPort = lrqCellPort(dbCell, aType), fPort = lrqCellPort(dbCell, fType);
    lrBypAssert(dbtPortExists(aPort) && dbtPortExists(fPort), "dbtPortExists(aPort) && dbtPortExists(fPort)");
    std::vector<uint32_t> aTerms = lrqPortTerms(aPort), fTerms = lrqPortTerms(fPort);
    // Both sets of maps are deleted before either is rebuilt. Otherwise a terminal mapped to both
    // ports could have its new map deleted along with the old one.
    for (uint32_t t : aTerms) dbDeleteTPM(t, aPort);
    for (uint32_t t : fTerms) dbDeleteTPM(t, fPort);
    for (uint32_t t : aTerms) dbBuildTPM(t, fPort);
    for (uint32_t t : fTerms) dbBuildTPM(t, aPort);
    // Both nets are noted before a port is detached, because the fields are cleared below. The
    // order also holds when the two ports share one net or one of them has none.
    uint32_t aNet = dboNetPort(aPort), fNet = dboNetPort(fPort);
    if (lrtDbNetIsSignal(aNet)) dbrNetPort(aNet, aPort);
    if (lrtDbNetIsSignal(fNet)) dbrNetPort(fNet, fPort);
    dbsPortoNet(aPort, db0Net);
    dbsPortoNet(fPort, db0Net);
    lrConnectDbPortNet(aPort, fNet);
    lrConnectDbPortNet(fPort, aNet);
}

/* The data side of a mux input pair is constant 0: its first input on the
   GND net or its second on the VCC net. */
static bool lrtSideConstZero(uint16_t cell, uint32_t first, uint32_t second)
{
    return lrqCellPortNet(cell, first) == lrGnd() || lrqCellPortNet(cell, second) == lrVcc();
}

/* The data net of a mux input: its port's net, or its master port's
   unconnected-input net without a port. */
static uint32_t lrqMuxDataNet(uint16_t cell, uint32_t type)
{
    uint32_t port = lrqCellPort(cell, type);
    if (port != db0Port) return dboNetPort(port);
    uint16_t mport = lrqMport(type);
    return mport == db0Mport ? db0Net : dboUNetMport(mport);
}

// When first inputs match and second inputs match, the select cannot change the mux output, so the
// mux does not count as live. Missing ports are compared by their default nets.
static bool lrtSidesDiffer(uint16_t cell, uint32_t a1, uint32_t a2, uint32_t b1, uint32_t b2)
{
    return lrqMuxDataNet(cell, a1) != lrqMuxDataNet(cell, b1) || lrqMuxDataNet(cell, a2) != lrqMuxDataNet(cell, b2);
}

/* Both ports exist and share a net that is not none. */
static bool lrtOnOneNet(uint16_t cell, uint32_t t1, uint32_t t2)
{
    uint32_t p1 = lrqCellPort(cell, t1), p2 = lrqCellPort(cell, t2);
    if (p1 == db0Port || p2 == db0Port) return false;
    return dboNetPort(p1) != db0Net && dboNetPort(p1) == dboNetPort(p2);
}

// Only a signal net is asked for its clock value; a missing port, no net or a constant answers
// false.
static bool lrtPortOnClockNet(uint16_t cell, uint32_t type)
{
    uint32_t net = lrqCellPortNet(cell, type);
    if (!lrtDbNetIsSignal(net)) return false;
    uint8_t clock = dbgNetClock(net);
    return clock == 1 || clock == 3 || clock == 4 || clock == 5;
}

// Any net other than none counts here, constants included.
static bool lrtPortOnSomeNet(uint16_t cell, uint32_t type)
{
    uint32_t port = lrqCellPort(cell, type);
    return port != db0Port && dboNetPort(port) != db0Net;
}

// All refusals come before the first write, so a return of 0 leaves the cell unchanged. The cell
// must have no live mux result in use, gates that can be moved, and a wiring that the exchange
// turns into a repairable one.
uint32_t lrSwapAndGates(uint16_t dbCell)
{
    uint32_t gnd = lrGnd(), vcc = lrVcc();
    uint32_t mp = lrqCellPort(dbCell, LR_PT_MP), np = lrqCellPort(dbCell, LR_PT_NP), op = lrqCellPort(dbCell, LR_PT_OP);
    bool nz = lrtPortOnSomeNet(dbCell, LR_PT_NZ);
    bool oq = lrtPortOnSomeNet(dbCell, LR_PT_OZ) || lrtPortOnSomeNet(dbCell, LR_PT_QZ);
    bool opOnGnd = lrtPortOnNet(op, gnd);
    bool dZero = lrtSideConstZero(dbCell, LR_PT_D1, LR_PT_D2), eZero = lrtSideConstZero(dbCell, LR_PT_E1, LR_PT_E2);
    // The N mux is live when its control is not on GND, its data sides differ and they are not
    // both constant 0.
    bool nLive = !lrtPortOnNet(np, gnd) && lrtSidesDiffer(dbCell, LR_PT_D1, LR_PT_D2, LR_PT_E1, LR_PT_E2) &&
                 (!dZero || !eZero);
    bool bZero = lrtSideConstZero(dbCell, LR_PT_B1, LR_PT_B2), cZero = lrtSideConstZero(dbCell, LR_PT_C1, LR_PT_C2);
    uint32_t osNet = lrqCellPortNet(dbCell, LR_PT_OS);
    // The M mux has the same conditions and one more: with OP on GND and OS on VCC the O mux does
    // not pass it on.
    bool mLive = !lrtPortOnNet(mp, gnd) && !(bZero && cZero) &&
                 lrtSidesDiffer(dbCell, LR_PT_B1, LR_PT_B2, LR_PT_C1, LR_PT_C2) && (!opOnGnd || osNet != vcc);
    // With OP and OS both on GND the O mux does not pass the N result, so a live N mux then
    // matters only through NZ.
    bool oLive = !opOnGnd || osNet != gnd;
    // A live mux blocks the exchange only if an output it reaches is connected. With OP, NP and MP
    // all on GND none of the four cases applies.
    if ((!opOnGnd && oq) || (nLive && nz) || (nLive && oLive && oq) || (mLive && oq)) return 0;
    if (lrtPortOnClockNet(dbCell, LR_PT_F1)) return 0;
    if (dbgPartFamilyType(dbPart) == 1 && lrtPortOnClockNet(dbCell, LR_PT_A2)) return 0;
    uint16_t fBlock = lrqCellTypeBlock(dbCell, LR_PT_FZ), aBlock = lrqCellTypeBlock(dbCell, LR_PT_AZ);
    // A gate must be alone in its block. A usage of LR_F | LR_N leaves LR_N after the mask and
    // refuses the exchange; no block at all is accepted.
    if (fBlock != db0Block && (dbgBlockUsage(fBlock) & ~LR_F) != 0) return 0;
    if (aBlock != db0Block && (dbgBlockUsage(aBlock) & ~LR_A) != 0) return 0;
    // The repair knows OS fed by AZ, and NS or MS fed by FZ. Exchanging helps when FZ feeds OS, or
    // AZ feeds MS or NS. The last two are refused if FZ already feeds the other of those selects,
    // which could be repaired as it stands.
    bool pattern = lrtOnOneNet(dbCell, LR_PT_FZ, LR_PT_OS) ||
                   (lrtOnOneNet(dbCell, LR_PT_AZ, LR_PT_MS) && !lrtOnOneNet(dbCell, LR_PT_FZ, LR_PT_NS)) ||
                   (lrtOnOneNet(dbCell, LR_PT_AZ, LR_PT_NS) && !lrtOnOneNet(dbCell, LR_PT_FZ, LR_PT_MS));
    if (!pattern) return 0;
    /* the gates trade places: a cell with both gates keeps both */
    uint16_t usage = dbgCellUsage(dbCell);
    // The blocks are marked while aBlock and fBlock still name the old places; the usage then
    // follows the gates, so a cell with only an A block changes LR_A for LR_F.
    if (aBlock != db0Block) dbsBlockMakeNoPorts(aBlock, 1);
    if (fBlock != db0Block) dbsBlockMakeNoPorts(fBlock, 1);
    if (aBlock != db0Block && fBlock != db0Block) usage = (uint16_t)(usage | LR_A | LR_F);
    else if (aBlock != db0Block) usage = (uint16_t)((usage & ~LR_A) | LR_F);
    else if (fBlock != db0Block) usage = (uint16_t)((usage & ~LR_F) | LR_A);
    dbsCellUsage(dbCell, usage);
    // Each pair passes through lrExchangeAfPair, whose assertion needs both ports, so the cell
    // must have all fourteen. The outputs go along with the inputs to keep each function on its
    // net.
    static const uint32_t pairs[7][2] = {{LR_PT_A1, LR_PT_F1}, {LR_PT_A2, LR_PT_F2}, {LR_PT_A3, LR_PT_F3},
                                         {LR_PT_A4, LR_PT_F4}, {LR_PT_A5, LR_PT_F5}, {LR_PT_A6, LR_PT_F6},
                                         {LR_PT_AZ, LR_PT_FZ}};
    for (const auto &pair : pairs) lrExchangeAfPair(dbCell, pair[0], pair[1]);
    dbsCellFlags(dbCell, (uint8_t)(dbgCellFlags(dbCell) | LR_BYP_SWAP));
    return 1;
}

/* ----------------------------------------------------------------------
** The pass
*/

static bool lrtRepairableCell(uint16_t cell)
{
    uint16_t mcell = dboMcellCell(cell);
    return dbgCellBlankZone(cell) == 0 && mcell != db0Mcell && dbgMcellIsLogic(mcell);
}

uint32_t lrFixAllBypassMuxes(uint32_t *swaps)
{
    // The exchange of the gates serves this table: it brings a net that FZ drove onto AZ for the O
    // row, and one that AZ drove onto FZ for the other two.
    static const struct {
        uint32_t sel, ctrl, out;
        uint8_t flag;
    } triples[] = {{LR_PT_OS, LR_PT_OP, LR_PT_AZ, LR_BYP_O},
                   {LR_PT_NS, LR_PT_NP, LR_PT_FZ, LR_BYP_N},
                   {LR_PT_MS, LR_PT_MP, LR_PT_FZ, LR_BYP_M}};
    uint32_t count = 0;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        if (!lrtRepairableCell(cell)) continue;
        // The flags are cleared before the exchange because lrSwapAndGates sets LR_BYP_SWAP in the
        // same byte. Clearing later would lose it.
        dbsCellFlags(cell, 0);
        *swaps += lrSwapAndGates(cell);
        // The triples see the wiring after the exchange, and one cell can add up to three to the
        // count. Gates exchanged with the O and M selects repaired leave 8 + 4 + 1 = 13 in the
        // flags.
        for (const auto &t : triples)
            if (lrFixBypassMux(cell, t.sel, t.ctrl, t.out)) {
                dbsCellFlags(cell, (uint8_t)(dbgCellFlags(cell) | t.flag));
                count++;
            }
    }
    return count;
}

bool lrFixBypassMuxes(void)
{
    // A disabled pass returns true, so the caller does not take it for a failure.
    if (!dbqOptBoolVal(LR_BUF_TOOL_TYPE, "BypassMux")) {
        utStatus("Fixing bypass muxes not done.");
        return true;
    }
    utStatus("Fixing bypass muxes starts.");
    uint32_t count = 0, swaps = 0;
    if (!UT_PROTECT([&] { count = lrFixAllBypassMuxes(&swaps); })) {
        utStatus("Fixing bypass muxes failed.");
        utAbortFlag = 1;
        return false;
    }
    utStatus("Fixing bypass muxes--%d bypass muxes, %d swaps.", (int)count, (int)swaps);
    return true;
}

/* ----------------------------------------------------------------------
** Restoring the paths
*/

/* Puts a pane on v between each pane of the output's net and the pane
   before it when that one lies on one of the six finder inputs. */
static void lrRepairPaths(uint16_t cell, uint32_t outType, uint32_t firstInput, uint32_t v)
{
    uint32_t m = lrqCellPortNet(cell, outType);
    if (m == db0Net || !dbtNetExists(m)) return;
    uint32_t inputs[6];
    // An input without a port or net gives db0Net, which cannot match below because panes without
    // a net are skipped.
    for (uint32_t i = 0; i < 6; i++) inputs[i] = lrqCellPortNet(cell, firstInput + i);
    for (uint16_t p = dbfNetPane(m); p != db0Pane; p = dbnNetPane(p)) {
        uint16_t path = dboPathPane(p);
        // A pane that starts its path has no step before it to repair.
        if (path == db0Path || dbfPathPane(path) == p) continue;
        uint16_t u = dbfPathPane(path);
        while (u != db0Pane && dbnPathPane(u) != p) u = dbnPathPane(u);
        if (u == db0Pane) continue;
        uint32_t uNet = dboNetPane(u);
        if (uNet == db0Net) continue;
        // The first matching input wins, so a pane gets at most one step even when two inputs
        // share a net. The last argument is true for the even-numbered inputs: a match on the
        // second one has i = 1.
        for (uint32_t i = 0; i < 6; i++)
            if (inputs[i] == uNet) {
                lrSplicePathPane(u, p, v, (i & 1) != 0);
                break;
            }
    }
}

void lrRestoreBypassMuxPath(uint16_t dbCell, uint32_t selType)
{
    uint32_t v = lrqCellPortNet(dbCell, selType);
    if (!lrtDbNetIsSignal(v)) return;
    bool swapped = (dbgCellFlags(dbCell) & LR_BYP_SWAP) != 0;
    uint32_t aInputs = swapped ? LR_PT_F1 : LR_PT_A1, fInputs = swapped ? LR_PT_A1 : LR_PT_F1;
    switch (selType) {
    case LR_PT_MS: lrRepairPaths(dbCell, LR_PT_OZ, aInputs, v); break;
    case LR_PT_NS:
        // The N select is handled for the same two outputs that removeNetFromPaths worked on.
        lrRepairPaths(dbCell, LR_PT_NZ, fInputs, v);
        lrRepairPaths(dbCell, LR_PT_OZ, aInputs, v);
        break;
    case LR_PT_OS: lrRepairPaths(dbCell, LR_PT_OZ, fInputs, v); break;
    default: break;
    }
}

void lrRestoreBypassMuxPaths(void)
{
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        // The filter must be that of lrFixAllBypassMuxes, since the flags of other cells were not
        // cleared there and say nothing about a repair.
        if (!lrtRepairableCell(cell)) continue;
        uint8_t flags = dbgCellFlags(cell);
        if (flags & LR_BYP_M) lrRestoreBypassMuxPath(cell, LR_PT_MS);
        if (flags & LR_BYP_N) lrRestoreBypassMuxPath(cell, LR_PT_NS);
        if (flags & LR_BYP_O) lrRestoreBypassMuxPath(cell, LR_PT_OS);
    }
}
