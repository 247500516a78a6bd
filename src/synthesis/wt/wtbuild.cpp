/*
** wtbuild.cpp -- starting and ending the mapping library, and building its
** netlist: symbols, operators, equations, fragments, pads and cells.
*/
#include "wt/wtbuild.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "db/dbclasses.h"
#include "dd/ddrutil.h"
#include "wt/wtequ.h"
#include "wt/wtprint.h"
#include "wt/wtutil.h"

// Starts and ends the mapping library and builds the objects it works on. wtInit sets up the
// pools, the circuit TheCir, the two supply symbols and the port types, and has to run before
// anything is built. Symbols are shared by name through wtSymIndex; operator trees over them
// become converted equations on the circuit's list, and fragments and cells refer to the symbols
// through ports that are threaded on the symbol's list as well as on their owner's. Because of
// these double links the delete functions unhook an object before releasing it. wtBuildAutoPads
// then gives primary inputs and outputs without a pad a bidirectional one.
std::string wtPartName, wtPackageName, wtVendorName;
bool wtDelayDriven = false;
uint16_t wtDebugFlags = 0;
bool wtAbortFlag = false;

static uint32_t wtLastSymId = 0;          /* ids of symbols, never reset */
// Set once wtInit has started the converter, so that wtEnd frees it only when there is one to
// free.
static bool wtConvStarted = false;
/* The first symbol of each name (symbols are never deleted in a run). */
static std::unordered_map<std::string, wtSym *> wtSymIndex;

/* ---- start and end --------------------------------------------------------- */

/* The name of a netlist net of the chip database ("" when there is none). */
static std::string wtNetlistNetName(uint32_t net)
{
    if (net == db0NLNet || !dbtNLNetExists(net))
        return "";
    uint32_t str = dbgNLNetNameStr(net);
    if (str == db0String || !dbtStringExists(str))
        return "";
    // The string entry holds an offset into the shared character table; the text is copied out
    // into the returned string.
    return &dbStringVals[dbString_fxVal_[str]];
}

static std::string wtCut255(const char *text)
{
    // Null becomes an empty string, which the checks in wtInit then report as a missing name;
    // longer text is cut to WT_TEXT_SIZE - 1 characters.
    std::string s = text ? text : "";
    if (s.size() > WT_TEXT_SIZE - 1)
        s.resize(WT_TEXT_SIZE - 1);
    return s;
}

int wtInit(const char *partName, const char *packageName, const char *vendorName,
           uint16_t netlist)
{
    wtSetLogFile("rorer.log");
    wtPartName = wtCut255(partName);
    wtPackageName = wtCut255(packageName);
    wtVendorName = wtCut255(vendorName);
    wtProgressCallback = nullptr;
    wtAbortFlag = false;
    if (wtPartName.empty())
        utError("WT0001: PartName should be specified.");
    if (wtPackageName.empty())
        utError("WT0002: PackageName should be specified.");
    if (wtVendorName.empty())
        wtFatal("WT0003: VendorName should be specified.");

    /* the supply names first: the pools below are the library's own */
    std::string gnd, vcc;
    // Without a valid netlist both supply names stay empty.
    if (netlist != db0Netlist && dbtNetlistExists(netlist)) {
        gnd = wtNetlistNetName(dbgNetlistNetGnd(netlist));
        vcc = wtNetlistNetName(dbgNetlistNetVcc(netlist));
    }
    wtInitHeaps();
    wtInitPools();
    wtInitConv();
    wtConvStarted = true;
    // Entries left from an earlier run would point into the former pools, so the index is emptied
    // before the first wtBuildSym.
    wtSymIndex.clear();
    TheCir = wtCreateCir();
    SymGnd = wtBuildSym(gnd.c_str());
    SymVcc = wtBuildSym(vcc.c_str());
    // One port type object for each type number, with unit delays; the array is built from them
    // once they all exist.
    for (uint32_t type = 0; type < WT_NUM_PORT_TYPES; type++) {
        wtMport *mport = wtCreateMport();
        mport->Type = type;
        mport->RiseDelay = mport->FallDelay = 1.0f;
    }
    wtBuildMportArray();
    return 1;
}

void wtEnd(void)
{
    if (wtConvStarted) {
        wtFreeConv();
        wtConvStarted = false;
    }
    wtFreePools();
    wtFreeHeaps();
    // The symbols went with the pools, so the pointers in the index are dead by now.
    wtSymIndex.clear();
    wtLogDebug("WT: Technology Mapper complete...");
}

const char *wtGetVersion(void) { return WT_VERSION; }
void wtAbort(void) { wtAbortFlag = true; }

/* ---- symbols ---------------------------------------------------------------- */

wtSym *wtFindSym(const char *name)
{
    // The name becomes a std::string key and must not be null. A symbol that is no longer in use
    // counts as not found.
    auto it = wtSymIndex.find(name);
    if (it != wtSymIndex.end() && it->second->InUse)
        return it->second;
    return nullptr;
}

wtSym *wtBuildSym(const char *name)
{
    if (wtDebugFlags & WT_DEBUG_TRACE)
        wtLogDebug("wtBuildSym: Creating symbol for %s", name);
    // Building a known name hands back the existing symbol, so callers can compare symbols by
    // pointer.
    if (wtSym *found = wtFindSym(name))
        return found;
    std::string kept(name); /* the name may lie in the pool that grows */
    // One character more than the name, for the closing zero copied below.
    wtSym *sym = wtCreateSym((uint32_t)kept.size() + 1, 6);
    memcpy(wtSymNames.Text + sym->NameOffset, kept.c_str(), kept.size() + 1);
    sym->Id = ++wtLastSymId;
    // No database net yet; tmBuildBlock makes one when the first port on this symbol is written.
    sym->DbNet = WT_NO_NET;
    wtSymIndex.emplace(kept, sym);
    return sym;
}

void wtFixSym(wtSym *sym, const char *placement)
{
    if (!sym)
        wtFatal("wtFixSym:'Symbol' does not exist, Use wtBuildSym to build one");
    if (wtDebugFlags & WT_DEBUG_TRACE)
        wtLogDebug("wtFixSym: Fixing symbol placement for %s", wtSymName(sym));
    // A null placement is stored as empty text, yet the symbol still becomes Fixed, so Fixed alone
    // does not prove that there is a location.
    wtSetSymPlacement(sym, placement ? placement : "");
    sym->Fixed = 1;
}

void wtSetPrimaryIn(wtSym *sym) { sym->PrimaryIn = 1; }
void wtSetPrimaryOut(wtSym *sym) { sym->PrimaryOut = 1; }

wtSym *wtBuildDerivedSym(wtSym *sym, const char *suffix)
{
    std::string base = std::string(wtSymName(sym)) + suffix;
    std::string name = base;
    // Counts up until the name is free, since wtBuildSym would otherwise return an existing
    // symbol: for a and "-INT" the tries are a-INT, a-INT0, a-INT1.
    for (uint32_t n = 0; wtFindSym(name.c_str()); n++)
        name = base + std::to_string(n);
    return wtBuildSym(name.c_str());
}

/* ---- operators and equations ------------------------------------------------- */

/* A missing object: the text is logged, then fatal. */
[[noreturn]] static void wtLoggedFatal(const char *text)
{
    wtLogDebug("%s", text);
    wtFatal("%s", text);
}

// Any nonzero invert is stored as 1, the form that the XOR in wtNegateOp can flip.
wtOp *wtBuildOp(wtSym *sym, uint8_t invert) { return wtNewLitOp(sym, invert ? 1 : 0); }

static wtOp *wtJoinOps(uint32_t type, wtOp *a, wtOp *b, const char *missing, const char *trace)
{
    if (!a || !b) {
        wtLoggedFatal(missing);
    }
    if (wtDebugFlags & WT_DEBUG_TRACE)
        wtLogDebug("%s", trace);
    // The operands become children of the new node and are freed with its tree, so one operand
    // must not be joined into two trees.
    wtOp *op = wtNewOp(type, 0);
    wtAddChild(op, a);
    wtAddChild(op, b);
    return op;
}

wtOp *wtAndOps(wtOp *a, wtOp *b)
{
    return wtJoinOps(WT_OP_AND, a, b,
                     "wtAndOps: One or both Operators don't exist. Build Ops using wtBuildOp",
                     "wtAndOps: Performing 'AND' function on two operators");
}

wtOp *wtOrOps(wtOp *a, wtOp *b)
{
    return wtJoinOps(WT_OP_OR, a, b,
                     "wtOrOps: One or both Operators don't exist. Build Ops using wtBuildOp",
                     "wtOrOps: Performing 'OR' function on two operators");
}

wtOp *wtXorOps(wtOp *a, wtOp *b)
{
    return wtJoinOps(WT_OP_XOR, a, b,
                     "wtXorOps: One or both Operators don't exist. Build Ops using wtBuildOp",
                     "wtXorOps: Performing 'XOR' function on two operators");
}

wtOp *wtNegateOp(wtOp *op)
{
    if (!op) {
        wtLoggedFatal("wtNegateOp: Operator doesn't exist. Build Op using wtBuildOp");
    }
    if (wtDebugFlags & WT_DEBUG_TRACE)
        wtLogDebug("wtNegateOp: Performing 'INV' function on operator");
    // Changes the given node in place and returns the same pointer; negating twice restores it.
    op->Invert ^= 1;
    return op;
}

/* Depth first: every node counted, a literal made for each new symbol. */
static void wtCollectLits(wtEqu *equ, wtOp *op, uint32_t &count)
{
    count++;
    // Mark keeps a symbol from getting a second literal. The literal takes the inversion of the
    // occurrence met first: for a XOR (a' AND b) five nodes are counted, but two literals are
    // made.
    if (op->Type == WT_OP_LIT && !op->Sym->Mark) {
        wtLit *lit = wtCreateLit();
        lit->oSym = op->Sym;
        lit->Invert = op->Invert;
        lit->oEqu = equ;
        wtAttach(equ->fLit, lit, &wtLit::nEquLit);
        op->Sym->Mark = 1;
    }
    for (wtOp *c = op->fChild; c; c = c->nSibling)
        wtCollectLits(equ, c, count);
}

void wtMakeEquLits(wtEqu *equ)
{
    // Expects an equation without literals and symbols with Mark clear, since the walk adds to the
    // list as it stands and skips marked symbols.
    uint32_t count = 0;
    wtCollectLits(equ, equ->Op, count);
    // The count is held at 0xFFFF rather than wrapped: 70000 nodes are stored as 65535, not 4464.
    equ->OpCount = (uint16_t)(count > 0xFFFF ? 0xFFFF : count);
    uint32_t lits = 0;
    for (wtLit *lit = equ->fLit; lit; lit = lit->nEquLit) {
        // Clears the marks again for the next equation. The supplies keep their literals on the
        // list but are left out of LitCount.
        lit->oSym->Mark = 0;
        if (lit->oSym != SymGnd && lit->oSym != SymVcc)
            lits++;
    }
    equ->LitCount = (uint16_t)(lits > 0xFFFF ? 0xFFFF : lits);
}

wtEqu *wtBuildEqu(wtSym *sym, wtOp *op)
{
    if (!sym) {
        wtLoggedFatal("wtBuildEqu: Symbol does not exist. Use wtBuildSym to build one");
    }
    if (!op) {
        wtLoggedFatal("wtBuildEqu: Operator does not exist. Use wtBuildOp to build one");
    }
    wtEqu *equ = wtCreateEqu();
    equ->oSym = sym;
    // The equation takes over the tree, and wtDeleteEqu frees it. It is on no circuit list yet;
    // wtAddCirEqu sees to that.
    equ->Op = op;
    wtMakeEquLits(equ);
    return equ;
}

wtEqu *wtAddCirEqu(wtSym *sym, wtOp *op)
{
    wtEqu *given = wtBuildEqu(sym, op);
    wtEqu *converted = wtConvertEqu(given);
    // Frees the caller's op along with the given equation, so op must not be used after this call;
    // the circuit keeps the converted equation alone.
    wtDeleteEqu(given);
    wtAttach(TheCir->fEqu, converted, &wtEqu::nCirEqu, &wtEqu::pCirEqu);
    return converted;
}

void wtRemoveCirEqu(wtEqu *equ)
{
    // The back link pCirEqu lets the equation be unhooked without the list head.
    if (TheCir)
        wtDetach(equ, &wtEqu::nCirEqu, &wtEqu::pCirEqu);
}

wtEqu *wtBuildLargeEqu(wtSym *sym, wtOp *op)
{
    if (!sym) {
        wtLoggedFatal("wtBuildLargeEqu: 'Symbol' does not exist");
    }
    if (!op) {
        wtLoggedFatal("wtBuildLargeEqu: 'Op' does not exist");
    }
    if (wtDebugFlags & WT_DEBUG_TRACE)
        wtLogDebug("wtBuildLargeEqu: Building large equ for sym %s", wtSymName(sym));
    // A lone literal has no children, so reduceLargeEqu would build an empty operator from it.
    // Here wtAddCirEqu consumes op; on the other path it is freed below.
    if (op->Type == WT_OP_LIT)
        return wtAddCirEqu(sym, op);
    reduceLargeEqu(sym, op, op);
    wtFreeOpTree(op); /* the pieces were copied into the circuit */
    // The root equation is added after those of its subtrees, and this relies on wtAttach putting
    // the newest equation at the head of the list.
    return TheCir->fEqu;
}

wtSym *reduceLargeEqu(wtSym *sym, wtOp *parent, wtOp *node)
{
    // Each operator node becomes an equation of its own. For z = (a AND b) OR c', z-INT = a AND b
    // is added first, then z = z-INT OR c'.
    wtOp *op = wtNewOp(node->Type, node->Invert);
    // Parent equal to node marks the root, which drives sym itself. An inner node gets its name
    // before its children are visited, so the name is taken when they derive theirs from the same
    // sym.
    wtSym *target = parent == node ? sym : wtBuildDerivedSym(sym, "-INT");
    uint32_t count = 0;
    for (wtOp *c = node->fChild; c; c = c->nSibling) {
        // Up to three children are accepted; a fourth ends the run.
        if (++count > 3) {
            wtLoggedFatal("reduceLargeEqu: equation is not binary");
        }
        wtOp *lit;
        if (c->Type == WT_OP_LIT)
            lit = wtNewLitOp(c->Sym, c->Invert);
        else
            lit = wtNewLitOp(reduceLargeEqu(sym, node, c), 0);
        wtAddChild(op, lit);
    }
    wtEqu *equ = wtAddCirEqu(target, op);
    if (wtDebugFlags & WT_DEBUG_TRACE)
        wtPrintEqu(equ);
    return target;
}

/* ---- fragments ------------------------------------------------------------------ */

wtFrag *wtBuildFrag(wtEqu *equ, uint32_t type, const char *placement, uint8_t dontTouch,
                    uint16_t gate)
{
    std::string place;
    // Null and empty text both mean unplaced. This is settled before the prefix is cut, so a bare
    // "IO" still counts as placed.
    bool placed = placement && *placement;
    if (placed) {
        place = placement;
        if (place.size() >= 2 && (place[0] == 'I' || place[0] == 'i') &&
            (place[1] == 'O' || place[1] == 'o'))
            place.erase(0, 2);
    }
    wtFrag *frag = wtCreateFrag(placed ? (uint32_t)place.size() + 1 : 0);
    frag->Type = type;
    if (placed) {
        wtSetFragPlacement(frag, place.c_str());
        frag->Placed = 1;
    }
    if (equ) {
        frag->Equ = equ;
        // Fragment and equation point at each other; wtDeleteFrag and wtDeleteGate clear the link
        // that would be left hanging.
        equ->Frag = frag;
    }
    if ((wtDebugFlags & WT_DEBUG_FRAGS) && dontTouch)
        wtLogDebug("Building don't-touch frag");
    frag->DontTouch = dontTouch ? 1 : 0;
    frag->Packed = 0;
    frag->DualDrive = 0;
    frag->Gate = gate;
    return frag;
}

wtFPort *wtBuildFPort(wtFrag *frag, wtSym *sym, uint32_t type)
{
    if (!frag)
        wtFatal("wtBuildFPort: 'Frag' does not exist. Use wtBuildFrag to build one");
    wtFPort *port = wtCreateFPort();
    port->Type = type;
    port->oFrag = frag;
    port->oSym = sym;
    // A port may have no symbol and is then on the fragment's list alone. The symbol's list has a
    // back link, so that wtDeleteFrag can take single ports out of it.
    if (sym)
        wtAttach(sym->fFPort, port, &wtFPort::nSymFPort, &wtFPort::pSymFPort);
    wtAttach(frag->fFPort, port, &wtFPort::nFragFPort);
    return port;
}

/* One port per (symbol, type) pair, in the order given. */
struct wtPortSpec {
    wtSym *sym;
    uint32_t type;
};
static void wtBuildFPorts(wtFrag *frag, const std::vector<wtPortSpec> &ports)
{
    for (const wtPortSpec &p : ports)
        wtBuildFPort(frag, p.sym, p.type);
}

/* An AND node of literals (symbol, inverted) in the order given. */
static wtOp *wtAndOfLits(const std::vector<std::pair<wtSym *, uint8_t>> &lits)
{
    wtOp *op = wtNewOp(WT_OP_AND, 0);
    // Runs from the last literal to the first because wtAddChild puts the new child in front; the
    // children end up in the given order.
    for (size_t i = lits.size(); i-- > 0;)
        wtAddChild(op, wtNewLitOp(lits[i].first, lits[i].second));
    return op;
}

static wtOp *wtXorOf(wtOp *a, wtOp *b)
{
    wtOp *op = wtNewOp(WT_OP_XOR, 0);
    // b goes in first so that a becomes the first child.
    wtAddChild(op, b);
    wtAddChild(op, a);
    return op;
}

static void wtPrintFragEqu(const char *title, wtEqu *equ)
{
    if (wtDebugFlags & WT_DEBUG_FRAGS) {
        wtLogDebug("%s", title);
        wtPrintEqu(equ);
    }
}

/* The AND fragment of wtBuildFragA and wtBuildFragF; name is the caller's. */
static wtFrag *wtBuildAndFrag(const char *name, bool logFirstTwo, wtSym *const in[6], wtSym *out,
                              uint8_t dontTouch, uint16_t gate)
{
    // No output means no fragment, and the caller gets null; a missing input, by contrast, is
    // fatal.
    if (!out)
        return nullptr;
    for (int i = 0; i < 6; i++)
        if (!in[i]) {
            char text[WT_TEXT_SIZE];
            snprintf(text, sizeof text, "%s: Symbol Param %d does not exist", name, i + 1);
            if (logFirstTwo && i < 2)
                wtLogDebug("%s", text);
            wtFatal("%s", text);
        }
    // The inputs alternate between true and inverted: out = s1 s2' s3 s4' s5 s6'.
    wtOp *tree = wtAndOfLits(
        {{in[0], 0}, {in[1], 1}, {in[2], 0}, {in[3], 1}, {in[4], 0}, {in[5], 1}});
    wtEqu *equ = wtAddCirEqu(out, tree);
    wtPrintFragEqu((std::string(name) + ":").c_str(), equ);
    wtFrag *frag = wtBuildFrag(equ, WT_FRAG_AND, nullptr, dontTouch, gate);
    wtBuildFPorts(frag, {{in[0], WT_A1}, {in[1], WT_A2}, {in[2], WT_A3}, {in[3], WT_A4},
                         {in[4], WT_A5}, {in[5], WT_A6}, {out, WT_AZ}});
    return frag;
}

wtFrag *wtBuildFragA(wtSym *s1, wtSym *s2, wtSym *s3, wtSym *s4, wtSym *s5, wtSym *s6,
                     wtSym *out, uint8_t dontTouch, uint16_t gate)
{
    wtSym *const in[6] = {s1, s2, s3, s4, s5, s6};
    return wtBuildAndFrag("wtBuildFragA", true, in, out, dontTouch, gate);
}

wtFrag *wtBuildFragF(wtSym *s1, wtSym *s2, wtSym *s3, wtSym *s4, wtSym *s5, wtSym *s6,
                     wtSym *out, uint8_t dontTouch, uint16_t gate)
{
    wtSym *const in[6] = {s1, s2, s3, s4, s5, s6};
    // Builds the same kind of fragment as wtBuildFragA, with the A1 to A6 and AZ ports; the two
    // differ in the name used in messages and in the extra logging.
    return wtBuildAndFrag("wtBuildFragF", false, in, out, dontTouch, gate);
}

/* Fatal for the first missing symbol of a mux builder; names are the
   parameters' port names. */
static void wtCheckMuxSyms(wtSym *const syms[], const char *const names[], int count)
{
    for (int i = 0; i < count; i++)
        if (!syms[i])
            wtFatal("wtBuildFragM: Sym Param %d (%s) does not exist", i + 1, names[i]);
}

/* One stage of a mux: (x1 x2' s') XOR (y1 y2' s). */
static wtOp *wtMuxStage(wtSym *x1, wtSym *x2, wtSym *y1, wtSym *y2, wtSym *s)
{
    // With s at 0 the stage gives x1 x2', with s at 1 it gives y1 y2'. The two ANDs are never true
    // together, so the XOR acts as an OR.
    return wtXorOf(wtAndOfLits({{x1, 0}, {x2, 1}, {s, 1}}), wtAndOfLits({{y1, 0}, {y2, 1}, {s, 0}}));
}

/* The O stage: (OS' and low) XOR (OS and high). */
static wtOp *wtOStage(wtOp *low, wtOp *high, wtSym *os)
{
    // Takes over both trees. As in wtMuxStage, os lets one side through at a time.
    wtOp *a = wtNewOp(WT_OP_AND, 0);
    wtAddChild(a, low);
    wtAddChild(a, wtNewLitOp(os, 1));
    wtOp *b = wtNewOp(WT_OP_AND, 0);
    wtAddChild(b, high);
    wtAddChild(b, wtNewLitOp(os, 0));
    return wtXorOf(a, b);
}

static wtFrag *buildFragN(wtSym *b1, wtSym *b2, wtSym *c1, wtSym *c2, wtSym *d1, wtSym *d2,
                          wtSym *e1, wtSym *e2, wtSym *ns, wtSym *os, wtSym *nzOut, wtSym *ozOut,
                          uint8_t dontTouch, uint16_t gate)
{
    // The N equation comes first because the O stage takes its result as the single literal nzOut
    // instead of repeating the D and E logic.
    wtEqu *equN = wtAddCirEqu(nzOut, wtMuxStage(d1, d2, e1, e2, ns));
    wtPrintFragEqu("buildFragN: fragN", equN);
    wtFrag *fragN = wtBuildFrag(equN, WT_FRAG_N, nullptr, dontTouch, gate);
    // The B, C and OS symbols are used in this branch alone, which is why wtBuildFragN can pass
    // null for them along with a null ozOut.
    if (ozOut) {
        wtOp *tree = wtOStage(wtMuxStage(b1, b2, c1, c2, ns), wtNewLitOp(nzOut, 0), os);
        wtEqu *equO = wtAddCirEqu(ozOut, tree);
        wtPrintFragEqu("buildFragN: fragO", equO);
        wtFrag *fragO = wtBuildFrag(equO, WT_FRAG_O, nullptr, dontTouch, gate);
        // The two halves are linked both ways. The N fragment is returned, and a caller reaches
        // the O fragment through OFrag.
        fragO->Partner = fragN;
        fragN->OFrag = fragO;
        wtBuildFPorts(fragO, {{b1, WT_B1}, {b2, WT_B2}, {c1, WT_C1}, {c2, WT_C2}, {ns, WT_NS},
                              {os, WT_OS}, {ozOut, WT_OZ}});
    }
    wtBuildFPorts(fragN, {{d1, WT_D1}, {d2, WT_D2}, {e1, WT_E1}, {e2, WT_E2}, {ns, WT_NS},
                          {nzOut, WT_NZ}});
    return fragN;
}

static wtFrag *buildFragM(wtSym *b1, wtSym *b2, wtSym *c1, wtSym *c2, wtSym *d1, wtSym *d2,
                          wtSym *e1, wtSym *e2, wtSym *ns, wtSym *os, wtSym *ozOut,
                          uint8_t dontTouch, uint16_t gate)
{
    // Both mux stages go into one equation, since no NZ output is wanted. With ns = 1 and os = 0
    // the result is c1 c2', with ns = 0 and os = 1 it is d1 d2'.
    wtOp *tree = wtOStage(wtMuxStage(b1, b2, c1, c2, ns), wtMuxStage(d1, d2, e1, e2, ns), os);
    wtEqu *equ = wtAddCirEqu(ozOut, tree);
    wtPrintFragEqu("wtBuildFragM: ", equ);
    wtFrag *frag = wtBuildFrag(equ, WT_FRAG_M, nullptr, dontTouch, gate);
    wtBuildFPorts(frag, {{b1, WT_B1}, {b2, WT_B2}, {c1, WT_C1}, {c2, WT_C2}, {d1, WT_D1},
                         {d2, WT_D2}, {e1, WT_E1}, {e2, WT_E2}, {ns, WT_NS}, {os, WT_OS},
                         {ozOut, WT_OZ}});
    return frag;
}

wtFrag *wtBuildFragN(wtSym *d1, wtSym *d2, wtSym *e1, wtSym *e2, wtSym *ns, wtSym *out,
                     uint8_t dontTouch, uint16_t gate)
{
    if (!out)
        return nullptr;
    wtSym *const syms[] = {d1, d2, e1, e2, ns};
    static const char *const names[] = {"D1", "D2", "E1", "E2", "NS"};
    wtCheckMuxSyms(syms, names, 5);
    return buildFragN(nullptr, nullptr, nullptr, nullptr, d1, d2, e1, e2, ns, nullptr, out,
                      nullptr, dontTouch, gate);
}

wtFrag *wtBuildFragO(wtSym *b1, wtSym *b2, wtSym *c1, wtSym *c2, wtSym *d1, wtSym *d2,
                     wtSym *e1, wtSym *e2, wtSym *ns, wtSym *os, wtSym *nzOut, wtSym *ozOut,
                     uint8_t dontTouch, uint16_t gate)
{
    if (!nzOut && !ozOut)
        return nullptr;
    wtSym *const syms[] = {b1, b2, c1, c2, d1, d2, e1, e2, ns, os};
    static const char *const names[] = {"B1", "B2", "C1", "C2", "D1", "D2", "E1", "E2", "NS", "OS"};
    // All ten inputs are required, even when ozOut is null and the fragment made will have no O
    // stage.
    wtCheckMuxSyms(syms, names, 10);
    // An NZ output needs an equation of its own, hence the N fragment with an optional O partner;
    // with the O output alone a single M fragment will do.
    if (nzOut)
        return buildFragN(b1, b2, c1, c2, d1, d2, e1, e2, ns, os, nzOut, ozOut, dontTouch, gate);
    return buildFragM(b1, b2, c1, c2, d1, d2, e1, e2, ns, os, ozOut, dontTouch, gate);
}

wtFrag *wtBuildFF(wtSym *qd, wtSym *qc, wtSym *qs, wtSym *qr, wtSym *qz, const char *placement,
                  int, uint16_t gate)
{
    // A register has no equation and is marked don't-touch whatever the caller passes in the
    // unnamed argument.
    wtFrag *frag = wtBuildFrag(nullptr, WT_FRAG_FF, placement, 1, gate);
    if (!qd)
        wtFatal("wtBuildFF: QD symbol does not exist");
    wtBuildFPort(frag, qd, WT_QD);
    if (qc)
        wtBuildFPort(frag, qc, WT_QC);
    // Set and reset fall back to ground when not given, so SymGnd has to exist. A missing clock
    // leaves out the port, and a null qz leaves a port without a symbol.
    wtBuildFPort(frag, qs ? qs : SymGnd, WT_QS);
    wtBuildFPort(frag, qr ? qr : SymGnd, WT_QR);
    wtBuildFPort(frag, qz, WT_QZ);
    return frag;
}

wtFrag *wtBuildHdCell(wtSym *p, wtSym *q1, wtSym *q0, const char *placement, int, uint16_t gate)
{
    wtFrag *frag = wtBuildFrag(nullptr, WT_FRAG_HDPAD, placement, 0, gate);
    // Null outputs still get their ports, just without a symbol; this holds for the clock and
    // bidirectional pads below too.
    wtBuildFPorts(frag, {{p, WT_HD_P}, {q1, WT_HD_Q1}, {q0, WT_HD_Q0}});
    return frag;
}

wtFrag *wtBuildCkCell(wtSym *p, wtSym *q1, wtSym *q2, wtSym *q0, const char *placement, int,
                      uint16_t gate)
{
    wtFrag *frag = wtBuildFrag(nullptr, WT_FRAG_CKPAD, placement, 0, gate);
    wtBuildFPorts(frag, {{p, WT_CK_P}, {q1, WT_CK_Q1}, {q2, WT_CK_Q2}, {q0, WT_CK_Q0}});
    return frag;
}

wtFrag *wtBuildBiCell(wtSym *a1, wtSym *a2, wtSym *en, wtSym *q, wtSym *p,
                      const char *placement, int, uint16_t gate)
{
    wtFrag *frag = wtBuildFrag(nullptr, WT_FRAG_BIPAD, placement, 0, gate);
    wtBuildFPorts(frag, {{a1, WT_BI_A1}, {a2, WT_BI_A2}, {en, WT_EN}, {q, WT_BI_Q}, {p, WT_BI_P}});
    return frag;
}

wtCell *wtBuildCell(uint32_t type)
{
    wtCell *cell = wtCreateCell();
    cell->Type = type;
    return cell;
}

wtCPort *wtBuildCPort(wtCell *cell, wtSym *sym, uint32_t type, uint8_t dontTouch)
{
    if (!cell)
        wtFatal("wtBuildCPort: 'Cell' does not exist. Use wtBuildCell to build one");
    // The search for a second port of the same type is made under the debug flag alone. Otherwise
    // duplicates are the caller's concern, and tmCellPort would return the first match.
    if (wtDebugFlags & WT_DEBUG_FRAGS)
        for (wtCPort *p = cell->fCPort; p; p = p->nCellCPort)
            if (p->Type == type)
                wtFatal("wtBuildCPort: replicating port on cell");
    wtCPort *port = wtCreateCPort();
    port->Type = type;
    port->DontTouch = dontTouch ? 1 : 0;
    port->oSym = sym;
    port->oCell = cell;
    if (sym)
        wtAttach(sym->fCPort, port, &wtCPort::nSymCPort);
    // The lists of cell ports are threaded without back links, unlike a symbol's fragment ports.
    wtAttach(cell->fCPort, port, &wtCPort::nCellCPort);
    return port;
}

/* ---- queries and deletes --------------------------------------------------------- */

wtFPort *wtFindFragPort(wtFrag *frag, uint32_t type)
{
    for (wtFPort *p = frag->fFPort; p; p = p->nFragFPort)
        if (p->Type == type)
            return p;
    return nullptr;
}

bool wtIsDrivingPortType(uint32_t type)
{
    switch (type) {
    // wtBuildAutoPads asks this to see whether a primary input already has a driver.
    case WT_BI_P: case WT_CK_Q0: case WT_CK_Q2: case WT_HD_Q0: case WT_HD_Q1: case WT_QZ:
    case WT_BI_Q: case WT_FZ: case WT_AZ: case WT_NZ: case WT_OZ:
        return true;
    default:
        return false;
    }
}

void wtDeleteOpTree(wtOp *op)
{
    for (wtOp *c = op->fChild, *next; c; c = next) {
        // The sibling is read before the child is released. The node op itself is not released
        // here; that is left to the caller.
        next = c->nSibling;
        wtDeleteOpTree(c);
        wtReleaseOp(c);
    }
    op->fChild = nullptr;
}

void wtDeleteEqu(wtEqu *equ)
{
    // Does not unhook the equation or its literals from symbol and circuit lists, so that must be
    // done first, as wtDeleteGate does.
    if (equ->Op)
        wtFreeOpTree(equ->Op);
    for (wtLit *lit = equ->fLit, *next; lit; lit = next) {
        next = lit->nEquLit;
        wtReleaseLit(lit);
    }
    equ->fLit = nullptr;
    equ->Op = nullptr;
    wtReleaseEqu(equ);
}

void wtDeleteFrag(wtFrag *frag)
{
    for (wtFPort *p = frag->fFPort, *next; p; p = next) {
        next = p->nFragFPort;
        // Takes the port off its symbol's list before the release, else the symbol would keep a
        // link to a released port.
        if (p->oSym)
            wtDetach(p, &wtFPort::nSymFPort, &wtFPort::pSymFPort);
        wtReleaseFPort(p);
    }
    frag->fFPort = nullptr;
    // The link is cleared only if the equation is alive and still names this fragment; it may have
    // been given another one since.
    if (frag->Equ && frag->Equ->InUse && frag->Equ->Frag == frag)
        frag->Equ->Frag = nullptr;
    wtReleaseFrag(frag);
}

void wtDeleteGate(wtGate *gate)
{
    wtEqu *equ = gate->Equ;
    if (equ) {
        // The literals must be off their symbols' lists before wtDeleteEqu releases them.
        wtDetach(equ->oSym->fEqu, equ, &wtEqu::nSymEqu);
        for (wtLit *lit = equ->fLit; lit; lit = lit->nEquLit)
            wtDetach(lit->oSym->fLit, lit, &wtLit::nSymLit);
        // Read now, because the equation is gone by the time the fragment is dealt with.
        wtFrag *frag = equ->Frag;
        wtRemoveCirEqu(equ);
        wtDeleteEqu(equ);
        if (frag && frag->InUse) {
            // Cut first, so that wtDeleteFrag does not look at the released equation.
            frag->Equ = nullptr;
            wtDeleteFrag(frag);
        }
    }
    wtReleaseGate(gate);
}

/* ---- automatic bidirectional pads ----------------------------------------------------- */

/* Moves every port and use of sym to derived. */
static void wtMoveUses(wtSym *sym, wtSym *derived)
{
    if (sym->fEqu)
        sym->fEqu->oSym = derived;
    /* before the gates are made the driving equations are only on the
       circuit's list: they drive the derived symbol too */
    for (wtEqu *e = TheCir->fEqu; e; e = e->nCirEqu)
        if (e->oSym == sym)
            e->oSym = derived;
    for (wtFPort *p = sym->fFPort; p; p = p->nSymFPort)
        p->oSym = derived;
    // The whole list is handed over and replaces whatever derived had, so derived must be a fresh
    // symbol without ports.
    derived->fFPort = sym->fFPort;
    // The first port's back link points at the list head. It has to move to derived's head, or a
    // later wtDetach would change sym's list instead.
    if (derived->fFPort)
        derived->fFPort->pSymFPort = &derived->fFPort;
    sym->fFPort = nullptr;
    for (wtCPort *p = sym->fCPort; p; p = p->nSymCPort)
        p->oSym = derived;
    derived->fCPort = sym->fCPort;
    sym->fCPort = nullptr;
    for (wtEqu *e = wtFirstEqu(); e; e = wtNextEqu(e)) {
        bool uses = false;
        // The literal list tells whether the equation uses sym; the tree is rewritten and the
        // literals recounted just for those that do.
        for (wtLit *lit = e->fLit; lit; lit = lit->nEquLit)
            uses = uses || lit->oSym == sym;
        if (!uses)
            continue;
        wtReplaceSym(e->Op, sym, derived);
        wtRecountLits(e);
    }
}

void wtBuildAutoPads(void)
{
    // The symbols are gathered beforehand because the loop builds derived ones, which must not be
    // given pads in turn.
    std::vector<wtSym *> syms;
    for (wtSym *s = wtFirstSym(); s; s = wtNextSym(s))
        syms.push_back(s);
    for (wtSym *sym : syms) {
        bool placedSym = sym->PlacementLength > 0 && wtStrcmp(wtSymPlacement(sym), "") != 0;
        if (sym->PrimaryIn && sym->PrimaryOut && placedSym)
            wtFatal("Symbol %s is both a primary-in and a primary-out and has fixed placement: "
                    "Use wtBuildBiCell to assign fixed placement to a Bidir cell",
                    wtSymName(sym));
        std::string placement = sym->Fixed ? wtSymPlacement(sym) : "";
        if (sym->PrimaryIn) {
            // A primary input that already has an equation or a driving port gets no pad.
            bool driven = sym->fEqu != nullptr;
            for (wtFPort *p = sym->fFPort; p && !driven; p = p->nSymFPort)
                driven = wtIsDrivingPortType(p->Type);
            if (!driven) {
                wtSym *derived = wtBuildDerivedSym(sym, "-BIP_IN");
                // A symbol that is also a primary output keeps its name on the Q side, and the
                // derived symbol goes on the pad.
                if (sym->PrimaryOut) {
                    wtBuildBiCell(SymVcc, SymGnd, SymGnd, sym, derived, placement.c_str(), 0,
                                  WT_NO_GATE);
                } else {
                    // For input a, the ports and uses move to a-BIP_IN, which the pad drives from
                    // Q, while a stays on the pad itself. The pad is built after the move, else
                    // its own P port would be moved too.
                    wtMoveUses(sym, derived);
                    wtBuildBiCell(SymVcc, SymGnd, SymGnd, derived, sym, placement.c_str(), 0,
                                  WT_NO_GATE);
                }
            }
        }
        if (sym->PrimaryOut) {
            bool hasPadInput = false;
            // A symbol already on A1 or A2 of a bidirectional pad counts as having its output pad.
            for (wtFPort *p = sym->fFPort; p; p = p->nSymFPort)
                hasPadInput = hasPadInput || p->Type == WT_BI_A1 || p->Type == WT_BI_A2;
            if (!hasPadInput) {
                wtSym *derived = wtBuildDerivedSym(sym, "-BIP_OUT");
                // For output z, the driver and the uses move to z-BIP_OUT, which feeds A2, and z
                // is left for the P port. EN is tied to SymVcc here and to SymGnd on the input
                // pads above.
                wtMoveUses(sym, derived);
                wtBuildBiCell(SymVcc, derived, SymVcc, nullptr, sym, placement.c_str(), 0,
                              WT_NO_GATE);
            }
        }
    }
}
