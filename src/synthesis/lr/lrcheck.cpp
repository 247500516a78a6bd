/*
** lrcheck.cpp -- network checks, unique net names, N-to-O moves,
** capacities and queries (lrcheck.h).
*/
#include "lr/lrcheck.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrmports.h"
#include "lr/lrmuxand.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"

// One counter serves all base names and moves on with each name tried. Being 16 bits wide, it goes
// from 65535 back to 0.
uint16_t lrUniqueNameCounter = 0;

/* The name of a net in the messages: its symbol's name, or the
   chip-database net's name when it has no symbol. */
static const char *lrNetMessageName(uint32_t net)
{
    uint32_t sym = lrfNetSym(net);
    return lrtSymExists(sym) ? lrGetSymName(sym) : lrGetNetName(net);
}

void checkNets(void)
{
    for (uint32_t net = lrPT_.NetFirst; lrtNetExists(net); net = lrnNet_(net)) {
        // The constant nets need no driving port, and one output port is enough for any other net.
        if (net == lrGndNet || net == lrVccNet || lrtPortExists(lrfNetOutPort(net))) continue;
        // Loads are judged one by one, and those whose master port is missing or not routable are
        // passed over, so an undriven net with only such loads is accepted.
        for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) {
            uint16_t mport = lrqPortMport(p);
            /* a design with a load nobody drives is one the verifier
               refuses: the flow fails its call, the program goes on */
            if (dbtMportExists(mport) && dbgMportRoutable(mport))
                utError("lr: checkNets: net %s has no driver", lrNetMessageName(net));
        }
    }
}

// This check reads the chip database's blocks and borts, not the optimizer's network, and so needs
// a design for its VCC and GND nets.
void lrCheckGlobalClockBuffers(void)
{
    if (!dbtDesignExists(dbDesign)) return;
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint16_t b = dbMainBlock.BlockFirst; dbtBlockExists(b); b = dbnBlock_(b)) {
        uint16_t mcell = dboMcellBlock(b);
        if (!dbtMcellExists(mcell) || dbgMcellType(mcell) != DB_MCELL_HSCKMUX) continue;
        for (uint32_t bort = dbfBlockBort(b); dbtBortExists(bort); bort = dbnBlockBort(bort)) {
            uint16_t mport = dboMportBort(bort);
            if (!dbtMportExists(mport) || dbgMportType(mport) != LR_PT_HSCKMUX_IC) continue;
            uint32_t net = dboNetBort(bort);
            if (!dbtNetExists(net) || (net != vcc && net != gnd)) continue;
            // The gate is looked up only for the message. Any missing link from bort to terminal
            // to gate leaves an empty name instead of hiding the error.
            uint32_t term = dboTermBort(bort);
            uint16_t gate = dbtTermExists(term) ? dboGateTerm(term) : db0Gate;
            const char *name = dbtGateExists(gate) ? dbSymText(dbgGateNameSym(gate)) : "";
            utExit("Design has fatal Error: after optimization,input of global clock buffer ( gate: %s)is tied to "
                   "VCC or GND.",
                   name ? name : "");
        }
    }
}

// The fragments a block's ports call for must all be in its recorded usage. The reverse is
// allowed: a recorded fragment without a connected port passes.
void checkBlockUsage(void)
{
    for (uint32_t block = lrPT_.BlockFirst; lrtBlockExists(block); block = lrnBlock_(block)) {
        if (lrtBlockFirmZeb(block) || lrgBlockZebIBuffer(block)) continue;
        uint16_t usage = 0;
        for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p)) {
            // Inputs on GND or VCC are not counted, so a tied-off port does not demand its
            // fragment. Outputs below count whatever net they are on.
            uint32_t net = lroNetPort(p);
            if (lrtNetExists(net) && net != lrGndNet && net != lrVccNet)
                usage |= dbgMportTypeUsage((int32_t)lrgPortType(p));
        }
        for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
            usage |= dbgMportTypeUsage((int32_t)lrgPortType(p));
        // A signal on an LR_F input of a block recorded as LR_O alone leaves LR_F here and ends
        // the program.
        if (usage & ~lrgBlockUsage(block)) utExit("lr: checkBlockUsage: hosed block usage");
    }
}

void lrCheckNetwork(void)
{
    // A design already marked with an error skips the driver and clock tests, but the block usage
    // is tested in every case. Without a design checkNets still runs.
    if (!dbtDesignExists(dbDesign) || !dbgDesignError(dbDesign)) {
        checkNets();
        lrCheckGlobalClockBuffers();
    }
    checkBlockUsage();
}

/* ------------------------------------------------------------ net names */

static const char *const lrSuffixTexts[] = {"INV", "", "OPT", "DUP", "BUF"};  /* by suffix kind */

/* Formats the name of the counter into the name buffer, which always
   holds the whole name with its terminating zero. */
static void lrFormatUniqueName(const char *base, const char *suffix, uint16_t counter)
{
    for (;;) {
        // snprintf returns the full length it needs even when the text is cut, so a result below
        // the buffer size proves the name is whole. Base NET, suffix BUF and counter 7 give
        // NET_LRBUF7.
        int n = std::snprintf(lrNameBuf.data(), lrNameBuf.size(), "%s_LR%s%u", base, suffix, (unsigned)counter);
        if (n >= 0 && (size_t)n < lrNameBuf.size()) return;
        lrNameBuf.resize(lrNameBuf.size() * 2);
    }
}

// The result points into the shared lrNameBuf and holds only until the next call; a caller that
// keeps the name must copy it.
const char *lrFindUniqueNetName(uint32_t net)
{
    // The name is built on the basis net's chip-database name, not on the net's own. With no basis
    // net, no database net or no symbol the base becomes NET.
    uint32_t basis = lrgNetBasisNet(net);
    uint32_t dbNet = lrtNetExists(basis) ? lrgNetDbNet(basis) : db0Net;
    const char *base = nullptr;
    if (dbtNetExists(dbNet) && dbgNetNameSym(dbNet) != db0Sym) base = dbSymText(dbgNetNameSym(dbNet));
    if (base == nullptr) base = "NET";
    uint32_t kind = lrgNetSuffix(net);
    if (kind >= sizeof lrSuffixTexts / sizeof lrSuffixTexts[0]) utExit("lr: lrFindUniqueNetName: unknown net suffix type");
    // Doubling a size of 0 would never end, so the buffer starts with at least one byte. The 10
    // spare bytes are a first estimate: NET_LRBUF12345 needs 15 with its zero, while 3 + 10
    // assures 13, and lrFormatUniqueName enlarges the buffer if that falls short.
    if (lrNameBuf.empty()) lrNameBuf.resize(1);
    while (std::strlen(base) + 10 > lrNameBuf.size()) lrNameBuf.resize(lrNameBuf.size() * 2);
    lrFormatUniqueName(base, lrSuffixTexts[kind], lrUniqueNameCounter++);
    // Only names already in the chip database are looked up. Names handed out earlier but not yet
    // stored there are kept apart by the counter, until it wraps.
    while (dbtNetExists(dbqNetName(lrNameBuf.data())))
        lrFormatUniqueName(base, lrSuffixTexts[kind], lrUniqueNameCounter++);
    return lrNameBuf.data();
}

/* -------------------------------------------------------- fragment moves */

uint32_t translateNzTypeToOz(uint32_t type)
{
    // Ports that belong to the F gate alone keep their types, as the gate stays where it is and
    // only the mux moves.
    if (dbgMportTypeUsage((int32_t)type) == LR_F) return type;
    switch (type) {
    case LR_PT_QZ: return LR_PT_QZ;
    case LR_PT_D1: return LR_PT_B1;
    case LR_PT_D2: return LR_PT_B2;
    case LR_PT_E1: return LR_PT_C1;
    case LR_PT_E2: return LR_PT_C2;
    case LR_PT_NZ: return LR_PT_OZ;
    case LR_PT_NS: return LR_PT_MS;
    case LR_PT_NP: return LR_PT_MP;
    default: utExit("lr: translateNzTypeToOz: bad port type");
    }
}

uint32_t translateOzTypeToNz(uint32_t type)
{
    // The F gate's ports stay here as well. The mux types map back one for one, for example B1 to
    // D1 to B1, but QZ has no case and ends in the default.
    if (dbgMportTypeUsage((int32_t)type) == LR_F) return type;
    switch (type) {
    case LR_PT_OZ: return LR_PT_NZ;
    case LR_PT_B1: return LR_PT_D1;
    case LR_PT_B2: return LR_PT_D2;
    case LR_PT_C1: return LR_PT_E1;
    case LR_PT_C2: return LR_PT_E2;
    case LR_PT_MS: return LR_PT_NS;
    case LR_PT_MP: return LR_PT_NP;
    default: utExit("lr: translateOzTypeToNz: bad port type");
    }
}

/* A new input port of the type on the block, a load of the GND net. */
static void lrAddGndInput(uint32_t block, uint32_t type)
{
    uint32_t port = lrNewPort(block, type, 0xFFFFFFFFu);
    lrInsertNetInPort(lrGndNet, port);
}

void lrMoveNzToOz(uint32_t block)
{
    // The existing ports are renamed before any are added, because OP and OS have no case in
    // translateNzTypeToOz.
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        lrsPortType(p, translateNzTypeToOz(lrgPortType(p)));
    // Input ports met on the output list are passed over. A type must not be translated twice: D1
    // becomes B1, and B1 would end in the default.
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        if (!lrtPortIsInput(p)) lrsPortType(p, translateNzTypeToOz(lrgPortType(p)));
    uint32_t family = dbgCurrentFamilyType();
    uint16_t usage = (uint16_t)(lrgBlockUsage(block) & ~LR_N);
    if (family == KX_TARROX_2 || dbtPartIsT3Family(dbPart) || family == KX_ORLEND1) {
        // With OP and OS both on GND the O mux passes the M side, which now holds the former N
        // mux, so the result comes out on OZ.
        lrAddGndInput(block, LR_PT_OP);
        lrAddGndInput(block, LR_PT_OS);
        lrsBlockUsage(block, (uint16_t)(usage | LR_O));
    } else if (family == KX_TARROX_1) {
        // This family gets its constant through an A gate input instead of O selects, so the block
        // takes up LR_A as well as LR_O.
        lrAddGndInput(block, LR_PT_A1);
        lrsBlockUsage(block, (uint16_t)(usage | LR_O | LR_A));
    } else {
        utExit("lr: lrMoveNzToOz: unknown family type");
    }
}

/* A port of the flip-flops (controls, data, outputs): no N-mux port. */
static bool lrtFlipFlopPortType(uint32_t type)
{
    return lrtFfControlType(type) || (dbgMportTypeUsage((int32_t)type) & (LR_Q | LR_Q2)) != 0;
}

/* lrMoveNzToOz of a flip-flop block: the flip-flops' ports, which have no
   O-mux counterpart, are set aside around the move and keep their types
   and their order. */
static void lrMoveFfBlockNzToOz(uint32_t block)
{
    std::vector<uint32_t> ins, outs;
    for (uint32_t p = lrfBlockInPort(block), next; lrtPortExists(p); p = next) {
        // The next port is read before the removal, which takes p out of the list being walked.
        next = lrnBlockInPort(p);
        if (!lrtFlipFlopPortType(lrgPortType(p))) continue;
        lrRemoveBlockInPort(block, p);
        ins.push_back(p);
    }
    for (uint32_t p = lrfBlockOutPort(block), next; lrtPortExists(p); p = next) {
        next = lrnBlockOutPort(p);
        if (!lrtFlipFlopPortType(lrgPortType(p))) continue;
        lrRemoveBlockOutPort(block, p);
        outs.push_back(p);
    }
    lrMoveNzToOz(block);
    // The ports go back last first: where each insertion is made at the head, ports a, b return as
    // a, b.
    for (auto p = ins.rbegin(); p != ins.rend(); ++p) lrInsertBlockInPort(block, *p);
    for (auto p = outs.rbegin(); p != outs.rend(); ++p) lrInsertBlockOutPort(block, *p);
}

void lrMoveFfNzToOz(void)
{
    for (uint16_t cell = lrPT_.CellFirst; lrtCellExists(cell); cell = lrnCell_(cell)) {
        uint16_t usage = lrgCellUsage(cell);
        // Only logic cells using both a flip-flop and the N mux qualify, and neither AND gate may
        // be in use anywhere in the cell.
        if (lrgCellType(cell) != DB_MCELL_LOGIC || !(usage & LR_Q) || !(usage & LR_N) || (usage & (LR_A | LR_F)))
            continue;
        bool moved = false;
        for (uint32_t b = lrfCellBlock(cell); lrtBlockExists(b); b = lrnCellBlock(b)) {
            uint16_t blockUsage = lrgBlockUsage(b);
            if (!(blockUsage & LR_Q) || !(blockUsage & LR_N) || lrtBlockDontTouchFrozen(b)) continue;
            // The flip-flop bits are left out of the question because those ports do not move;
            // only the remaining fragments need room on the O side.
            if (!lrtBlockCanMoveNzToOz(b, (uint16_t)(blockUsage & ~(LR_Q | LR_Q2)))) continue;
            lrMoveFfBlockNzToOz(b);
            moved = true;
        }
        if (!moved) continue;
        // The cell's usage is collected anew from all its blocks, moved or not. Just clearing LR_N
        // would be wrong, since another block may still use it and the move adds LR_O and
        // sometimes LR_A.
        uint16_t cellUsage = 0;
        for (uint32_t b = lrfCellBlock(cell); lrtBlockExists(b); b = lrnCellBlock(b)) cellUsage |= lrgBlockUsage(b);
        lrsCellUsage(cell, cellUsage);
    }
}

/* ------------------------------------------------------------ capacities */

/* Cells of the master-cell type outside the blank zone (with a pin only
   when withPin). */
static uint16_t lrCountCells(uint32_t mcellType, bool withPin)
{
    uint16_t n = 0;
    for (uint16_t c = dbMainBlock.CellFirst; dbtCellExists(c); c = dbnCell_(c)) {
        uint16_t mcell = dboMcellCell(c);
        if (!dbtMcellExists(mcell) || dbgMcellType(mcell) != mcellType || dbgCellBlankZone(c)) continue;
        if (withPin && !dbtPinExists(dboPinICell(c))) continue;
        n++;
    }
    return n;
}

static bool lrtPartHasFirmZeb(void) { return dbtPartExists(dbPart) && dbgPartIsFirmZeb(dbPart); }

uint16_t lrNumAvailLogicCells(void)
{
    // For a firm ZEB part the cells are counted one by one so that the blank zone is left out;
    // other parts answer from the part's own value.
    if (lrtPartHasFirmZeb()) return lrCountCells(DB_MCELL_LOGIC, false);
    return dbgCurrentPartValue(dbgPartNumUsableLCells);
}

uint16_t lrNumAvailIos(void)
{
    if (lrtPartHasFirmZeb()) return lrCountCells(DB_MCELL_BIDIR, false);
    return dbgCurrentPartValue(dbgPartNumUsableBidirs);
}

uint16_t lrNumAvailBondedIos(void)
{
    // A bonded IO is a bidirectional cell with a pin, so this count is a subset of the one in
    // lrNumAvailIos.
    if (lrtPartHasFirmZeb()) return lrCountCells(DB_MCELL_BIDIR, true);
    uint16_t pack = dbtDesignExists(dbDesign) ? dbgDesignPack(dbDesign) : db0Pack;
    return dbtPackExists(pack) ? dbgPackNumUsableBondedBidirs(pack) : 0;
}

// The unsigned result is right only while bonded IOs do not exceed all IOs. Both counts choose
// their source by the same test, which keeps them comparable.
uint16_t lrNumAvailNonBondedIos(void) { return (uint16_t)(lrNumAvailIos() - lrNumAvailBondedIos()); }

// Pinless bidirectional cells already in use are subtracted from the non-bonded ones. With 20 IOs,
// 12 of them bonded and 3 pinless ones taken, 8 - 3 = 5 are free.
int32_t lrNumFreePinlessIos(void)
{
    int32_t taken = 0;
    for (uint16_t c = dbMainBlock.CellFirst; dbtCellExists(c); c = dbnCell_(c)) {
        uint16_t mcell = dboMcellCell(c);
        if (dbtMcellExists(mcell) && dbgMcellType(mcell) == DB_MCELL_BIDIR && !dbtPinExists(dboPinICell(c)) &&
            (dbgCellUsage(c) & 0x180u))
            taken++;
    }
    // The subtraction is signed so that more cells taken than available shows as a negative number
    // and meets the assertion, rather than as a large count.
    int32_t free = (int32_t)lrNumAvailNonBondedIos() - taken;
    utAssertTrue(free >= 0);
    return free;
}

/* --------------------------------------------------------------- queries */

uint16_t lrNetNumLoads(uint32_t net)
{
    // The list is walked on each call, so the cost grows with the fanout; a net without loads
    // gives 0.
    uint16_t n = 0;
    for (uint32_t p = lrfNetInPort(net); lrtPortExists(p); p = lrnNetInPort(p)) n++;
    return n;
}

bool lrtNetDrivenByInputPad(uint32_t net)
{
    // All drivers are looked at, and one on an input or clock block is enough.
    for (uint32_t p = lrfNetOutPort(net); lrtPortExists(p); p = lrnNetOutPort(p)) {
        uint32_t block = lroBlockOutPort(p);
        if (lrtBlockExists(block) && (lrgBlockType(block) == DB_MCELL_INPUT || lrgBlockType(block) == DB_MCELL_CLOCK))
            return true;
    }
    return false;
}

bool lrtNetDriverRoutable(uint32_t net)
{
    // Only the first driver is judged, and a net without one is not routable.
    uint32_t driver = lrfNetOutPort(net);
    if (!lrtPortExists(driver)) return false;
    uint16_t mport = lrqPortMport(driver);
    return dbtMportExists(mport) && dbgMportRoutable(mport) != 0;
}

bool lrtNetsAreReplicaPair(uint32_t dbNetA, uint32_t dbNetB)
{
    for (uint32_t r = dbMainBlock.RNetFirst; dbtRNetExists(r); r = dbnRNet_(r)) {
        uint32_t orig = dbgRNetOrigNet(r), rep = dbgRNetRepNet(r);
        // The pair matches in either order, so callers need not know which net is the original.
        if ((orig == dbNetA && rep == dbNetB) || (orig == dbNetB && rep == dbNetA)) return true;
    }
    return false;
}

uint32_t lrqDbPortTerm(uint32_t dbPort)
{
    if (!dbtPortExists(dbPort)) return db0Term;
    // Only the first map is followed; a port mapped to several terminals answers with the first of
    // them.
    uint32_t tpm = dbfPortTPM(dbPort);
    return dbtTPMExists(tpm) ? dboTermTPM(tpm) : db0Term;
}

uint32_t lrqDbTermPort(uint32_t dbTerm)
{
    if (!dbtTermExists(dbTerm)) return db0Port;
    // The reverse lookup also takes the first map only, so the two functions need not undo each
    // other when there are several.
    uint32_t tpm = dbfTermTPM(dbTerm);
    return dbtTPMExists(tpm) ? dboPortTPM(tpm) : db0Port;
}

bool lrtPartIsFake(void) { return dbtPartExists(dbPart) && dbgPartIsFake(dbPart) != 0; }

bool lrtBlockIsUnplacedFF(uint32_t block)
{
    // Unplaced means that the block has no owning cell yet.
    return (lrgBlockUsage(block) & LR_Q) && lrgBlockType(block) == DB_MCELL_LOGIC &&
           !lrtCellExists(lroCellBlock(block));
}
