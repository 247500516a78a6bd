/*
** lrnetwork.cpp -- the network's module words and first constructors
** (lrnetwork.h).
*/
#include "lr/lrnetwork.h"

#include "cf/cfblocks.h"
#include "db/dbmports.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrstore.h"

// Creates the records of the logic network, gives them their starting fields and links them to
// their owners. An equation takes over an operator tree and derives its literal list and counts
// from it, using the visited mark on symbols as scratch state that must be clear between calls. A
// port's direction is worked out from its master port and, for two-way pads, from how the pad gate
// is wired in the chip database; that decides which block lists the port joins. Lookups hand back
// the lr0 or db0 value of their kind when nothing matches, and many list walks are bounded by the
// counters in lrPT_.
uint32_t lrDebugMask = 0;
uint16_t lrNetLookup = lr0Htbl;
std::vector<uint16_t> lrGrid;
uint16_t lrGridLastRow = 0;
uint16_t lrGridLastCol = 0;
std::vector<char> lrNameBuf;
// Work vectors given their starting size by lrInitConv and emptied by lrCloseConv.
std::vector<uint32_t> lrConvTerms;
std::vector<uint32_t> lrConvLits;
// Id for the next symbol; lrNewSym hands it out and then steps it.
uint32_t lrSymCounter = 0;

void lrInitConv(void)
{
    // Assigning also overwrites what an earlier use left behind, so both vectors restart as
    // LR_CONV_START zeros.
    lrConvTerms.assign(LR_CONV_START, 0);
    lrConvLits.assign(LR_CONV_START, 0);
}

void lrCloseConv(void)
{
    // Swapping with an empty temporary gives the memory back, which clear() alone would not do.
    std::vector<uint32_t>().swap(lrConvTerms);
    std::vector<uint32_t>().swap(lrConvLits);
}

uint32_t lrNewNet(uint32_t dbNet, uint32_t basisFrom, uint32_t suffix)
{
    uint32_t net = lrCreateNet();
    lrSetNewNetFields(net, dbNet, basisFrom, suffix);
    return net;
}

void lrSetNewNetFields(uint32_t net, uint32_t dbNet, uint32_t basisFrom, uint32_t suffix)
{
    lrsNetDbNet(net, dbNet);
    // The basis is copied from the source net, not set to the source itself, so chains stay flat:
    // a net made from net 7, whose basis is net 3, also gets basis 3. Without a source the net is
    // its own basis.
    lrsNetBasisNet(net, lrtNetExists(basisFrom) ? lrgNetBasisNet(basisFrom) : net);
    lrsNetSuffix(net, suffix);
    lrsNetPriority(net, 0);
    lrsNetAdNet(net, 0xFFFFFFFFu);
    lrsNetHentry(net, lr0Hentry);
    // Clears one flag bit and leaves the others as lrCreateNet set them.
    lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~0x08u));
    lrsNetFanoutLimit(net, cfGlobalFanoutLimit);
}

uint32_t lrNewSym(uint32_t net)
{
    uint32_t sym = lrCreateSym();
    lrsSymId(sym, lrSymCounter++);
    // With no net the symbol stays unattached, as for the temporary symbol lrtAGateConstant makes;
    // lrGetSymName then falls back to its Id.
    if (lrtNetExists(net)) lrInsertNetSym(net, sym);
    return sym;
}

uint32_t lrNewOp(uint32_t type, uint8_t inv)
{
    uint32_t op = lrCreateOp();
    lrsOpType(op, type);
    lrsOpInv(op, inv);
    return op;
}

uint32_t lrNewLitOp(uint32_t sym, uint8_t inv)
{
    utAssertTrue(lrtSymExists(sym));
    uint32_t op = lrNewOp(LR_OP_LIT, inv);
    lrsOpoSym(op, sym);
    return op;
}

void lrAppendOpOp(uint32_t op, uint32_t child)
{
    // Finds the end of the child list so that operands keep the order in which they are appended.
    // The child must not be on another list, since its next link is overwritten below.
    uint32_t last = lrfOpOp(op);
    if (!lrtOpExists(last)) {
        lrInsertOpOp(op, child);
        return;
    }
    for (uint32_t steps = 0; lrtOpExists(lrnOpOp(last)) && steps < lrPT_.OpUsed; steps++) last = lrnOpOp(last);
    lrOp_nOpOp[last] = child;
    lrOp_nOpOp[child] = lr0Op;
}

/* Depth first over the tree: every node counts, a literal on a symbol not
   yet marked gets the equation's literal; the marks are cleared after. */
static void lrCollectEquLits(uint32_t equ)
{
    uint16_t numOps = 0;
    std::vector<uint32_t> stack, children;
    if (lrtOpExists(lrfEquOp(equ))) stack.push_back(lrfEquOp(equ));
    // The stack replaces recursion, so deep trees cost no call depth. The test on numOps stops the
    // walk if damaged links lead back into the tree.
    while (!stack.empty() && numOps <= lrPT_.OpUsed) {
        uint32_t op = stack.back();
        stack.pop_back();
        numOps++;
        if (lrgOpType(op) == LR_OP_LIT) {
            uint32_t sym = lroSymOp(op);
            if (lrtSymExists(sym) && !lrgSymVisited(sym)) {
                uint32_t lit = lrCreateLit();
                lrsLitInv(lit, lrgOpInv(op));
                lrsLitoSym(lit, sym);
                lrInsertEquLit(equ, lit);
                lrsSymVisited(sym, 1);
            }
        }
        children.clear();
        for (uint32_t c = lrfOpOp(op); lrtOpExists(c) && children.size() < lrPT_.OpUsed; c = lrnOpOp(c))
            children.push_back(c);
        // Pushed in reverse so that the first child is popped first and literals are met in
        // reading order.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    uint16_t numLits = 0;
    // Each mark set above came with a literal on this equation, so walking the list clears them
    // all. A mark left set would make the next equation miss that symbol. Constants keep their
    // literal but are not counted: a*1 has two literals on the list and NumLits 1.
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
        uint32_t sym = lroSymLit(lit);
        lrsSymVisited(sym, 0);
        if (sym != lrZeroSym && sym != lrOneSym) numLits++;
    }
    lrsEquNumOps(equ, numOps);
    lrsEquNumLits(equ, numLits);
}

uint32_t lrNewEqu(uint32_t sym, uint32_t op)
{
    uint32_t equ = lrCreateEqu();
    lrsEquoSym(equ, sym);
    // The tree must be attached before the literals are collected, because the collection starts
    // from the equation's root. Without a tree both counts become 0.
    if (lrtOpExists(op)) lrInsertEquOp(equ, op);
    lrCollectEquLits(equ);
    return equ;
}

void lrRecollectEquLits(uint32_t equ)
{
    // To be called after the tree of an equation has changed. The old literals go first, always
    // from the head since removal changes the list; otherwise the new ones would be added beside
    // them.
    while (lrtLitExists(lrfEquLit(equ))) {
        uint32_t lit = lrfEquLit(equ);
        lrRemoveEquLit(equ, lit);
        lrFreeLit(lit);
    }
    lrCollectEquLits(equ);
}

uint16_t lrNewCell(uint32_t type)
{
    uint16_t cell = lrCreateCell();
    lrsCellType(cell, type);
    lrsCellFixed(cell, 0);
    lrsCellUsingUnbonded(cell, 0);
    lrsCellUsage(cell, 0);
    lrsCellDbCell(cell, 0xFFFFu);
    return cell;
}

uint32_t lrNewNode(void)
{
    uint32_t node = lrCreateNode();
    lrsNodeBufferPort(node, lr0Port);
    return node;
}

void lrFreeOpTree(uint32_t op)
{
    lrDestroyOp(op);
}

uint32_t lrqPortBlockType(uint32_t block, uint32_t type)
{
    // Inputs are searched before outputs, so when both lists hold the type the input wins. The
    // step count restarts for the second list to give it the full bound.
    uint32_t steps = 0;
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p) && steps++ < lrPT_.PortUsed; p = lrnBlockInPort(p))
        if (lrgPortType(p) == type) return p;
    steps = 0;
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p) && steps++ < lrPT_.PortUsed; p = lrnBlockOutPort(p))
        if (lrgPortType(p) == type) return p;
    return lr0Port;
}

uint32_t lrqLitEquSym(uint32_t equ, uint32_t sym)
{
    for (uint32_t l = lrfEquLit(equ); lrtLitExists(l); l = lrnEquLit(l))
        if (lroSymLit(l) == sym) return l;
    return lr0Lit;
}

uint32_t lrqSelEquSym(uint32_t equ, uint32_t sym)
{
    // Returns the first selection with a literal on the symbol; further selections holding it are
    // not reported.
    for (uint32_t sel = lrfEquSel(equ); lrtSelExists(sel); sel = lrnEquSel(sel))
        for (uint32_t l = lrfSelLit(sel); lrtLitExists(l); l = lrnSelLit(l))
            if (lroSymLit(l) == sym) return sel;
    return lr0Sel;
}

/* ------------------------------------------------------ blocks and ports */

uint32_t lrNewBlock(uint32_t type, uint16_t usage)
{
    uint32_t block = lrCreateBlock();
    lrsBlockDbBlock(block, 0xFFFFu);
    lrsBlockType(block, type);
    lrsBlockUsage(block, usage);
    lrsBlockFlags(block, (uint8_t)(lrgBlockFlags(block) & ~0x08u));
    lrsBlockDontTouch(block, 0);
    // The two companion block links start out as none, so a later existence test on them is
    // meaningful.
    lrsBlockFFOUTBlock(block, lr0Block);
    lrsBlockFFOEBlock(block, lr0Block);
    return block;
}

/* The indexed master port of a type, none for a type the part lacks. */
static uint16_t lrqMportType(uint32_t type)
{
    // The range test keeps a type beyond the table from indexing past its end, and a table that is
    // not set up reads as no master port.
    if (dbIndexedMports == nullptr || type > DB_MAX_MPORT_TYPE) return db0Mport;
    return dbIndexedMports[type];
}

/* The net an unconnected input of the type is tied to, none without one. */
static uint32_t lrqUNetType(uint32_t type)
{
    uint16_t mport = lrqMportType(type);
    return mport == db0Mport ? db0Net : dboUNetMport(mport);
}

// Without a design both supply lookups give db0Net. Callers therefore test that a net exists
// before comparing, or an absent net would pass for a supply.
static uint32_t lrqDesignGnd(void) { return dbtDesignExists(dbDesign) ? dbgDesignNetGnd(dbDesign) : db0Net; }
static uint32_t lrqDesignVcc(void) { return dbtDesignExists(dbDesign) ? dbgDesignNetVcc(dbDesign) : db0Net; }

/* The gate's first terminal whose master terminal suggests a master port
   of the type, none when there is none. */
static uint32_t lrqTermGateType(uint16_t gate, uint32_t type)
{
    for (uint32_t term = dbfGateTerm(gate); dbtTermExists(term); term = dbnGateTerm(term))
        for (uint32_t sugg = dbfMtermSugg(dboMtermTerm(term)); dbtSuggExists(sugg); sugg = dbnMtermSugg(sugg))
            if (dbgMportType(dboMportSugg(sugg)) == type) return term;
    return db0Term;
}

/* The terminal drives something: it is on a net with another terminal. */
static bool lrtTermHasLoad(uint32_t outTerm)
{
    if (!dbtTermExists(outTerm)) return false;
    uint32_t net = dboNetTerm(outTerm);
    if (!dbtNetExists(net)) return false;
    uint32_t first = dbfNetTerm(net);
    // Any second terminal on the net counts as a load, whatever its direction.
    if (dbtTermExists(first) && dbtTermExists(dbnNetTerm(first))) return true;
    // With one terminal left on the net, it has to be the one asked about; anything else means the
    // links disagree.
    utAssertTrue(dbfNetTerm(net) == outTerm);
    return false;
}

/* An absent net stands for the net an unconnected input of the type is
   tied to. */
static uint32_t lrqNetOrUNet(uint32_t net, uint32_t type) { return dbtNetExists(net) ? net : lrqUNetType(type); }

// Used on clock nets: one that is missing or held at a supply cannot clock a register.
static bool lrtNetIsSupplyOrNone(uint32_t net)
{
    return !dbtNetExists(net) || net == lrqDesignVcc() || net == lrqDesignGnd();
}

/* What the input side of a pad gate is read from: per master-port type,
   the terminal (a load test) or the net it takes, and the assertion text
   of a second one. */
struct lrPadInputPort {
    uint32_t type;          /* master-port type */
    bool term;              /* the terminal is taken, else its net */
    const char *expression; /* assertion text of a second one */
};

/* Takes the gate's terminals or nets of the types, one each (a second one
   is an assertion failure), by the suggestions of each terminal. */
static void lrPadInputTake(uint16_t gate, const lrPadInputPort *ports, uint32_t n, uint32_t *taken)
{
    // Entries start as none because the test for a second match reads them. For an entry that
    // takes nets, a terminal on no net leaves it at none, so a later terminal does not count as a
    // second.
    for (uint32_t k = 0; k < n; k++) taken[k] = ports[k].term ? db0Term : db0Net;
    for (uint32_t term = dbfGateTerm(gate); dbtTermExists(term); term = dbnGateTerm(term)) {
        for (uint32_t sugg = dbfMtermSugg(dboMtermTerm(term)); dbtSuggExists(sugg); sugg = dbnMtermSugg(sugg)) {
            uint32_t type = dbgMportType(dboMportSugg(sugg));
            for (uint32_t k = 0; k < n; k++) {
                if (ports[k].type != type) continue;
                bool second = ports[k].term ? dbtTermExists(taken[k]) : dbtNetExists(taken[k]);
                // The entry supplies the text because this one check stands in for a separate
                // assertion per port type.
                if (second) utAssert(UT_FILE, (uint16_t)__LINE__, ports[k].expression);
                taken[k] = ports[k].term ? term : dboNetTerm(term);
            }
        }
    }
}

/* The input side of a first-family pad gate is used: its input drives a
   load, or its input register does and is clocked. */
static bool lrtPadInputUsedOrlend(uint16_t gate)
{
    // The enumerators index both the table and the taken array, so their order must match the
    // table's rows.
    enum { IZ, IQQ, IQE, IQR, IQC, HWCLK, HWCSE, N };
    static const lrPadInputPort ports[N] = {
        {DB_MPORT_BIDIR_IZ, true, "!dbtTermExists(iqzTerm)"},
        {DB_MPORT_BIDIR_IQQ, true, "!dbtTermExists(iqqTerm)"},
        {DB_MPORT_BIDIR_IQE, false, "!dbtNetExists(iqeNet)"},
        {DB_MPORT_BIDIR_IQR, false, "!dbtNetExists(iqrNet)"},
        {DB_MPORT_BIDIR_IQC, false, "!dbtNetExists(iqcNet)"},
        {DB_MPORT_BIDIR_HWCLK, false, "!dbtNetExists(ihwclkNet)"},
        {DB_MPORT_BIDIR_HWCSE, false, "!dbtNetExists(ihwcseNet)"},
    };
    uint32_t taken[N];
    lrPadInputTake(gate, ports, N, taken);
    // A load on the direct path is enough by itself; the register's controls matter only when its
    // output alone has a load.
    if (lrtTermHasLoad(taken[IZ])) return true;
    if (!lrtTermHasLoad(taken[IQQ])) return false;
    uint32_t iqrNet = lrqNetOrUNet(taken[IQR], DB_MPORT_BIDIR_IQR);
    uint32_t iqeNet = lrqNetOrUNet(taken[IQE], DB_MPORT_BIDIR_IQE);
    // An IQR net on VCC or an IQE net on GND rules the register path out, whatever its clock.
    // Unconnected pins have already been replaced by their tie-off nets, so a default can rule it
    // out as well.
    if ((dbtNetExists(iqrNet) && iqrNet == lrqDesignVcc()) || (dbtNetExists(iqeNet) && iqeNet == lrqDesignGnd()))
        return false;
    // HWCSE on GND makes HWCLK the clock to test, otherwise IQC is tested. HWCSE is taken as
    // wired, without its tie-off, so an unconnected one leads to IQC.
    if (dbtNetExists(taken[HWCSE]) && taken[HWCSE] == lrqDesignGnd())
        return !lrtNetIsSupplyOrNone(lrqNetOrUNet(taken[HWCLK], DB_MPORT_BIDIR_HWCLK));
    return !lrtNetIsSupplyOrNone(lrqNetOrUNet(taken[IQC], DB_MPORT_BIDIR_IQC));
}

/* The input side of a pad gate of the other families is used. */
static bool lrtPadInputUsed(uint16_t gate)
{
    // As in the first-family version, this order must match the rows of the table.
    enum { IZ, IQ, IQE, IR, IC, N };
    static const lrPadInputPort ports[N] = {
        {DB_MPORT_BIDIR_IZ, true, "!dbtTermExists(izTerm)"}, {DB_MPORT_BIDIR_IQ, true, "!dbtTermExists(iqTerm)"},
        {DB_MPORT_BIDIR_IQE, false, "!dbtNetExists(iqeNet)"}, {DB_MPORT_BIDIR_IR, false, "!dbtNetExists(irNet)"},
        {DB_MPORT_BIDIR_IC, false, "!dbtNetExists(icNet)"},
    };
    uint32_t taken[N];
    lrPadInputTake(gate, ports, N, taken);
    if (lrtTermHasLoad(taken[IZ])) return true;
    if (!lrtTermHasLoad(taken[IQ])) return false;
    // The three controls fall back to their tie-off nets before being judged. With IR on VCC or
    // IQE on GND the register path counts as unused even if IC carries a real net.
    uint32_t irNet = lrqNetOrUNet(taken[IR], DB_MPORT_BIDIR_IR);
    uint32_t icNet = lrqNetOrUNet(taken[IC], DB_MPORT_BIDIR_IC);
    uint32_t iqeNet = lrqNetOrUNet(taken[IQE], DB_MPORT_BIDIR_IQE);
    if (dbtNetExists(irNet) && irNet == lrqDesignVcc()) return false;
    if (dbtNetExists(iqeNet) && iqeNet == lrqDesignGnd()) return false;
    return !lrtNetIsSupplyOrNone(icNet);
}

/* The directions of a two-way port of a pad gate: by its output enable
   and, where that leaves it open, by the use of its input side. */
static void lrPadPortDirection(uint16_t gate, bool *input, bool *output)
{
    uint32_t gnd = lrqDesignGnd();
    uint32_t ieTerm = lrqTermGateType(gate, DB_MPORT_BIDIR_IE);
    uint32_t ieNet = dbtTermExists(ieTerm) ? dboNetTerm(ieTerm) : db0Net;
    if (dbgCurrentFamilyType() == KX_ORLEND1) {
        *output = true;
        *input = lrtPadInputUsedOrlend(gate);
        // In this family a gate without an IE terminal is never an output, and is an input only
        // when its input side is used.
        if (!dbtTermExists(ieTerm)) {
            *output = false;
            return;
        }
        // An IE terminal that is unconnected or on GND makes the port a plain input, replacing the
        // answer from the use test.
        if (!dbtNetExists(ieNet) || ieNet == gnd) {
            *input = true;
            *output = false;
            return;
        }
        uint32_t eselTerm = lrqTermGateType(gate, DB_MPORT_BIDIR_ESEL);
        uint32_t eqeTerm = lrqTermGateType(gate, DB_MPORT_BIDIR_EQE);
        // ESEL and EQE both on GND also turn the output off. If either is missing, unconnected or
        // elsewhere, the port stays an output and is an input as well when its input side is used.
        if (dbtTermExists(eselTerm) && dbtTermExists(eqeTerm) && dbtNetExists(dboNetTerm(eselTerm)) &&
            dbtNetExists(dboNetTerm(eqeTerm)) && dboNetTerm(eselTerm) == gnd && dboNetTerm(eqeTerm) == gnd) {
            *input = true;
            *output = false;
        }
        return;
    }
    *input = false;
    *output = true;
    // Here a missing IE terminal means output only, the reverse of the first family, and so does
    // IE on VCC. IE on GND means input only. An IE terminal on no net passes all these tests and
    // is settled like a driven one: output, plus input if used.
    if (!dbtTermExists(ieTerm)) return;
    if (dbtNetExists(ieNet) && ieNet == lrqDesignVcc()) return;
    if (dbtNetExists(ieNet) && ieNet == gnd) {
        *input = true;
        *output = false;
        return;
    }
    *input = lrtPadInputUsed(gate);
}

uint32_t lrNewUnlinkedPort(uint32_t type, uint32_t dbTerm)
{
    // The port is on no block or net list yet; the caller links it where it belongs.
    uint32_t port = lrCreatePort();
    lrSetNewPortFields(port, type, dbTerm);
    return port;
}

void lrSetNewPortFields(uint32_t port, uint32_t type, uint32_t dbTerm)
{
    // Type and terminal have to be stored before lrqPortMport is called below, since it reads both
    // from the port.
    lrsPortType(port, type);
    lrsPortDbTerm(port, dbTerm);
    lrsPortDbPort(port, 0xFFFFFFFFu);
    lrsPortAdPort(port, 0xFFFFFFFFu);
    lrsPortArrival(port, 0.0f);
    lrsPortDeparture(port, 0.0f);
    uint16_t mport = lrqPortMport(port);
    // Direction 1 sets input, 2 output, and 3 needs a closer look. Without a master port it is 0
    // and neither is set.
    uint8_t direction = mport == db0Mport ? 0 : dbgMportDirection(mport);
    bool input = direction == 1, output = direction == 2;
    if (direction == 3) {
        uint16_t mcell = dboMcellMport(mport);
        uint32_t cellType = mcell == db0Mcell ? 0 : dbgMcellType(mcell);
        bool hardPort = (dbtPartIsSerdes(dbPart) && (cellType == 30 || cellType == 29)) ||
                        (dbtPartIsMips(dbPart) && (cellType == 30 || (mcell != db0Mcell && dbtMcellIsMips(mcell))));
        // These hard-block ports count as both ways without looking at wiring. Other two-way ports
        // need a database terminal to be resolved; without one they end up neither input nor
        // output.
        if (hardPort) input = output = true;
        else if (dbtTermExists(dbTerm)) lrPadPortDirection(dboGateTerm(dbTerm), &input, &output);
    }
    // Direction bits are only added here, so a second call on the same port keeps those set by the
    // first.
    uint8_t flags = lrgPortFlags(port);
    if (input) flags |= 0x02;
    if (output) flags |= 0x04;
    lrsPortFlags(port, flags);
}

uint32_t lrNewPort(uint32_t block, uint32_t type, uint32_t dbTerm)
{
    uint32_t port = lrNewUnlinkedPort(type, dbTerm);
    // The two tests are independent: a two-way port joins both lists, and one without a direction
    // joins neither. No net is attached; the caller does that, as lrAddIn does with
    // lrInsertNetInPort.
    if (lrtPortIsOutput(port)) lrInsertBlockOutPort(block, port);
    if (lrtPortIsInput(port)) lrInsertBlockInPort(block, port);
    return port;
}

/* Hard-block port types whose master port is named by the terminal. */
static bool lrtGenericHardPortType(uint32_t type)
{
    return (type >= DB_MPORT_SERDES_ZEBXXCLKPAD && type <= DB_MPORT_SERDES_ZEBXXBIDIR) ||
           (type >= DB_MPORT_ZEB_ZEBXCLKIN && type <= DB_MPORT_ZEB_ZEBIN) ||
           (type >= DB_MPORT_ZEB_ZEBOUTPUT && type <= DB_MPORT_ZEB_ZEBBIPUT);
}

uint16_t lrqPortMport(uint32_t port)
{
    uint32_t type = lrgPortType(port);
    uint32_t term = lrgPortDbTerm(port);
    if (lrtGenericHardPortType(type) && dbtTermExists(term)) {
        uint32_t sugg = dbfMtermSugg(dboMtermTerm(term));
        if (!dbtSuggExists(sugg)) return db0Mport;
        // The terminal must suggest exactly one master port, because the type alone cannot tell
        // several apart. A generic port without a terminal falls through to the type table.
        utAssertTrue(!dbtSuggExists(dbnMtermSugg(sugg)));
        return dboMportSugg(sugg);
    }
    return lrqMportType(type);
}

uint32_t lrqPortCellType(uint16_t cell, uint32_t type)
{
    uint32_t steps = 0;
    // Blocks are searched in the cell's list order, and the first one with a port of the type
    // decides.
    for (uint32_t b = lrfCellBlock(cell); lrtBlockExists(b) && steps++ < lrPT_.BlockUsed; b = lrnCellBlock(b)) {
        uint32_t port = lrqPortBlockType(b, type);
        if (lrtPortExists(port)) return port;
    }
    return lr0Port;
}

/* ------------------------------------------------- trails, maps, covers */

uint32_t lrNewTrail(uint32_t fromPort, uint32_t toPort, float delay)
{
    // Zero is a valid delay; a negative one or a NaN fails the assertion.
    utAssertTrue(delay >= 0.0f);
    uint32_t trail = lrCreateTrail();
    lrsTrailDelay(trail, delay);
    lrsTrailVisited(trail, 0);
    lrInsertPortPostTrail(fromPort, trail);
    lrInsertPortPreTrail(toPort, trail);
    return trail;
}

uint32_t lrqMapBlocksType(uint32_t fromBlock, uint32_t toBlock, uint32_t type)
{
    uint32_t steps = 0;
    // The type is part of the key, so the same two blocks can be joined by one map of each type.
    for (uint32_t m = lrfBlockInMap(toBlock); lrtMapExists(m) && steps++ < lrPT_.MapUsed; m = lrnBlockInMap(m))
        if (lroFromBlockOutMap(m) == fromBlock && lrgMapType(m) == type) return m;
    return lr0Map;
}

uint32_t lrNewMap(uint32_t type, uint32_t fromBlock, uint32_t toBlock, uint32_t sourcePort, uint32_t destPort)
{
    uint32_t map = lrqMapBlocksType(fromBlock, toBlock, type);
    // Asking again for the same blocks and type returns the existing map, and the ports passed are
    // then ignored and not checked.
    if (lrtMapExists(map)) return map;
    // A map joins two ports on one net, so the caller must have connected both before this call.
    utAssertTrue(lroNetPort(sourcePort) == lroNetPort(destPort));
    map = lrCreateMap();
    lrsMapType(map, type);
    lrInsertBlockOutMap(fromBlock, map);
    lrInsertBlockInMap(toBlock, map);
    lrInsertMapSourcePort(map, sourcePort);
    lrInsertMapDestPort(map, destPort);
    return map;
}

uint32_t lrNewCover(uint16_t usage)
{
    uint32_t cover = lrCreateCover();
    lrsCoverUsage(cover, usage);
    lrsCoverTimeCost(cover, -1.0f);
    return cover;
}

uint32_t lrNewCPort(uint32_t cover, uint32_t net, uint32_t type, uint8_t inv)
{
    uint32_t cport = lrCreateCPort();
    lrsCPortType(cport, type);
    lrsCPortInv(cport, inv);
    lrsCPortoNet(cport, net);
    uint16_t mport = lrqMportType(type);
    // Only a pure output goes on the output list. A two-way type, or one without a master port, is
    // kept with the inputs, unlike in lrNewPort.
    if (mport != db0Mport && dbgMportDirection(mport) == 2) lrInsertCoverOutCPort(cover, cport);
    else lrInsertCoverCPort(cover, cport);
    return cport;
}

uint32_t lrNewCobl(uint32_t block, uint32_t cover)
{
    uint32_t cobl = lrCreateCobl();
    // Links one block to one cover. There is no search for an existing link as in lrNewMap, so
    // repeating a pair adds a second record and counts it again.
    lrInsertBlockCobl(block, cobl);
    lrInsertCoverCobl(cover, cobl);
    // The cover's count must move together with its list, so links should be added through here.
    lrsCoverNumCobls(cover, (uint16_t)(lrgCoverNumCobls(cover) + 1));
    return cobl;
}
