/*
** lrkxr.cpp -- high-fanout reduction and logic replication (lrkxr.h).
*/
#include "lr/lrkxr.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbmterm.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "dmfn/dmfn.h"
#include "lr/lrandbuf.h"
#include "lr/lrbuild.h"
#include "lr/lrcheck.h"
#include "lr/lrmports.h"
#include "lr/lrname.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"

// UT_NO_FILE means that no report is open. When lrReduceHighFanout aborts, it closes an open
// handle and sets this value again, so that a later abort does not close the same handle twice.
uint16_t lrKxrReportFile = UT_NO_FILE;

// The condition is evaluated once and must be free of side effects that matter elsewhere; the text
// is what utAssert receives along with the file and line.
#define LR_ASSERT(cond, text) ((cond) ? (void)0 : utAssert(UT_FILE, (uint16_t)__LINE__, text))

/* ------------------------------------------------------------ shared tests */

bool lrtBlockExcluded(uint32_t block)
{
    // One reason is enough to keep a block out. The same test guards the block being changed and
    // the neighbour about to be absorbed or destroyed, so a new kind of protected block belongs
    // here.
    return lrtBlockFixed(block) || lrgBlockDontTouch(block) != 0 || lrtBlockFirmZeb(block) ||
           lrgBlockType(block) != DB_MCELL_LOGIC;
}

bool lrtNetSpecial(uint32_t net) { return (lrgNetFlags(net) & LR_NF_SPECIAL) != 0; }

bool lrtNetClockClass(uint32_t net)
{
    // A net without a database net counts as no clock. Clock codes 1 to 5 make the class; 0 and
    // values above 5 do not.
    uint32_t dbNet = lrgNetDbNet(net);
    if (!dbtNetExists(dbNet)) return false;
    uint8_t clock = dbgNetClock(dbNet);
    return clock >= 1 && clock <= 5;
}

static const char *lrMportText(uint16_t mport)
{
    // An empty string stands for a port without a name, so callers can hand the result to strcmp
    // or a %s format without a null test.
    if (mport == db0Mport || dbgMportNameSym(mport) == db0Sym) return "";
    return dbSymText(dbgMportNameSym(mport));
}

// Counts the outputs of the six known types. An output of another type is warned about and left
// out of the count, and a block whose count ends at zero fails the assertion. lrDrawInFfData
// relies on a result of 1 before it takes a driver block apart.
uint16_t lrNumBlockOutputs(uint32_t block)
{
    uint16_t count = 0;
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p)) {
        switch (lrgPortType(p)) {
        case LR_PT_Q2Z:
        case LR_PT_QZ:
        case LR_PT_OZ:
        case LR_PT_AZ:
        case LR_PT_FZ:
        case LR_PT_NZ: count++; break;
        default: utWarning(" lrBlock have %s outPort", lrMportText(lrqPortMport(p)));
        }
    }
    LR_ASSERT(count, "count");
    return count;
}

/* ----------------------------------------------------------------- names */

static const char *lrDbNetText(uint32_t dbNet)
{
    // A net that does not exist or has no name gives an empty string, never null, because the text
    // goes into formats and strlen.
    if (!dbtNetExists(dbNet) || dbgNetNameSym(dbNet) == db0Sym) return "";
    return dbSymText(dbgNetNameSym(dbNet));
}

static const char *lrDbGateText(uint16_t gate)
{
    if (!dbtGateExists(gate) || dbgGateNameSym(gate) == db0Sym) return "";
    return dbSymText(dbgGateNameSym(gate));
}

// Gate "U1" with k = 2 gives "U1_KXRGate2". lrNewReplicaGate creates copies under this pattern and
// lrqReplicaPort finds them again by it, so both must keep using this one function. Text beyond
// the buffer is cut off.
static std::string lrKxrGateName(uint16_t gate, int k)
{
    char name[UT_TEXT_SIZE];
    std::snprintf(name, sizeof name, "%s_KXRGate%d", lrDbGateText(gate), k);
    return name;
}

/* ---------------------------------------------------------- terminal pairs */

/* The first LRT record naming the terminal, OrigTerm before RepTerm. */
static uint32_t lrqTermLRT(uint32_t term)
{
    for (uint32_t r = lrPT_.LRTFirst; lrtLRTExists(r); r = lrnLRT_(r))
        if (lrgLRTOrigTerm(r) == term || lrgLRTRepTerm(r) == term) return r;
    return lr0LRT;
}

// Works in both directions: given either terminal of a recorded pair it returns the other one. A
// terminal in no record has the partner db0Term, which callers test with dbtTermExists.
uint32_t lrqTermPartner(uint32_t term)
{
    uint32_t r = lrqTermLRT(term);
    if (!lrtLRTExists(r)) return db0Term;
    return lrgLRTOrigTerm(r) == term ? lrgLRTRepTerm(r) : lrgLRTOrigTerm(r);
}

// Decided by the first record that names the terminal: it must stand there as RepTerm and not as
// OrigTerm. splitNetFanOuts uses this to count a pair of terminals as one load.
bool lrtTermIsReplica(uint32_t term)
{
    uint32_t r = lrqTermLRT(term);
    return lrtLRTExists(r) && lrgLRTOrigTerm(r) != term && lrgLRTRepTerm(r) == term;
}

// Pairs two database terminals that are represented by a single input port of a block.
// lrqTermPartner reads the pair back when loads have to move together.
static void lrNewLRT(uint32_t origTerm, uint32_t repTerm)
{
    uint32_t r = lrCreateLRT();
    lrsLRTOrigTerm(r, origTerm);
    lrsLRTRepTerm(r, repTerm);
}

/* The first LRT record whose RepTerm is each input terminal of the gate
   destroyed. */
static void lrDestroyGateLRTs(uint16_t gate)
{
    for (uint32_t t = dbfGateTerm(gate); dbtTermExists(t); t = dbnGateTerm(t)) {
        if (dbgMtermDirection(dboMtermTerm(t)) != 1) continue;
        // The inner loop ends right after a record is destroyed, since its lrnLRT_ step would
        // otherwise read the link of the destroyed record.
        for (uint32_t r = lrPT_.LRTFirst; lrtLRTExists(r); r = lrnLRT_(r))
            if (lrgLRTRepTerm(r) == t) {
                lrDestroyLRT(r);
                break;
            }
    }
}

/* ---------------------------------------------------------------- copies */

uint32_t lrNewReplicaGate(uint32_t term)
{
    // The copy takes over the source gate's Mgate and attributes. Its inputs join the nets of the
    // source's inputs, while its output is left on no net and returned, so the caller must connect
    // it. A gate without an output terminal yields db0Term.
    uint16_t g = dboGateTerm(term);
    LR_ASSERT(dbtGateExists(g), "dbtGateExists(oGate)");
    std::string name;
    // Takes the first free number: if "U1_KXRGate1" exists, the copy becomes "U1_KXRGate2".
    for (int k = 1;; k++) {
        name = lrKxrGateName(g, k);
        if (!dbtGateExists(dbqGateName(name.c_str()))) break;
    }
    uint16_t copy = dbcGateFreeFirst();
    uint32_t sym = dbBuildSym(name.c_str());
    // The name is linked both ways, from gate to symbol and from symbol to gate; the two calls
    // belong together.
    dbsGateNameSym(copy, sym);
    dbsSymGate(sym, copy);
    dbsGateoMgate(copy, dboMgateGate(g));
    dbsGateDontTouch(copy, dbgGateDontTouch(g));
    dbsGateConfigured(copy, dbgGateConfigured(g));
    dbsGatePullDown(copy, dbgGatePullDown(g));
    dbsGateSlewRate(copy, dbgGateSlewRate(g));
    dbsGateStandard(copy, dbgGateStandard(g));
    dbsGateFixedType(copy, dbgGateFixedType(g));
    dbsGateIsOutOfZeb(copy, dbgGateIsOutOfZeb(g));
    dbsGateFirmZeb(copy, dbgGateFirmZeb(g));
    dbsGateFrozen(copy, dbgGateFrozen(g));
    dbsGateRamIsSync(copy, dbgGateRamIsSync(g));
    dbsGateUserFixed(copy, dbgGateUserFixed(g));
    dbsGateReallyDontTouch(copy, dbgGateReallyDontTouch(g));
    dbsGateFixed(copy, dbgGateFixed(g));
    dbsGateUsed(copy, dbgGateUsed(g));
    // The copy joins the cell and the firm zeb of its source, each only if the source belongs to
    // one.
    if (dbtCellExists(dboCellGate(g))) dbiCellGate(dboCellGate(g), copy);
    if (dbtFirmZebExists(dboFirmZebGate(g))) dbiFirmZebGate(dboFirmZebGate(g), copy);

    uint32_t outTerm = db0Term;
    for (uint32_t t = dbfGateTerm(g); dbtTermExists(t); t = dbnGateTerm(t)) {
        uint16_t mterm = dboMtermTerm(t);
        uint32_t c = dbcTermFreeFirst();
        dbsTermoMterm(c, mterm);
        // Each new terminal starts without a net. Only inputs are attached below, so the output
        // stays free for the replica net.
        dbsTermoNet(c, db0Net);
        dbiGateTerm(copy, c);
        uint32_t dir = dbgMtermDirection(mterm);
        // Direction 1 is an input and 2 an output. Direction 3, a two-way terminal, would get
        // neither net nor record here; lrReplicateBlock turns such gates away before calling.
        if (dir == 1) {
            LR_ASSERT(dbtNetExists(dboNetTerm(t)), "dbtNetExists(dboNetTerm(term))");
            dbiNetTerm(dboNetTerm(t), c);
            lrNewLRT(c, t);
        } else if (dir == 2) {
            // Just one output can be returned, so a second output terminal is an error.
            LR_ASSERT(!dbtTermExists(outTerm), "!dbtTermExists(outTerm)");
            outTerm = c;
        }
    }
    return outTerm;
}

uint32_t lrNewReplicaNet(uint32_t net, const char *suffix)
{
    // Creates the net in the database and in the network, with no driver and no loads; the caller
    // adds the driver and then moves loads to it. The name carries the source net's name in front,
    // as lrqReplicaPort expects of a copy's output net.
    uint32_t dbNet = lrgNetDbNet(net);
    char name[UT_TEXT_SIZE];
    for (int k = 1;; k++) {
        // Net "n5" with suffix "KxrNetNZ" becomes "n5_KxrNetNZ1", or "n5_KxrNetNZ2" if the first
        // name is taken.
        std::snprintf(name, sizeof name, "%s_%s%d", lrDbNetText(dbNet), suffix, k);
        if (!dbtNetExists(dbqNetName(name))) break;
    }
    uint32_t copyDb = dbBuildNet(name);
    uint32_t copy = lrNewNet(copyDb, net, lrgNetSuffix(net));
    lrsNetBasisNet(copy, net);
    lrInsertNetLookup(copy);
    lrNewSym(copy);
    if (dbtNetExists(dbNet)) dbsNetFlags(copyDb, dbgNetFlags(dbNet));
    // The copy inherits the limits and priorities of its source, and its flags with LR_NF_COPY
    // added, which marks it as a replica net.
    lrsNetFanoutLimit(copy, lrgNetFanoutLimit(net));
    lrsNetHentry(copy, lrgNetHentry(net));
    lrsNetPriority(copy, lrgNetPriority(net));
    lrsNetAdNet(copy, lrgNetAdNet(net));
    lrsNetFlags(copy, (uint16_t)(lrgNetFlags(net) | LR_NF_COPY));
    return copy;
}

static bool lrtTermIsInput(uint32_t term) { return dbgMtermDirection(dboMtermTerm(term)) == 1; }

// Moves the first n / divisor loads of one net to the other, in the database and in the network
// alike. With n = 7 and divisor 2, three loads move, the fourth makes count 4 and ends the loop,
// and four stay. The divisor must not be zero, and both nets need a database net.
void splitNetFanOuts(uint32_t from, uint32_t to, uint16_t divisor)
{
    uint32_t d = lrgNetDbNet(from), e = lrgNetDbNet(to);
    uint16_t n = 0;
    // Replica terminals are left out, because a pair counts as one load and moves as one.
    for (uint32_t t = dbfNetTerm(d); dbtTermExists(t); t = dbnNetTerm(t))
        if (lrtTermIsInput(t) && !lrtTermIsReplica(t)) n++;
    uint16_t count = 0;
    for (uint32_t t = dbfNetTerm(d); dbtTermExists(t);) {
        // The successor is read before the terminal leaves the list. If the successor is the
        // partner, it is stepped over too: it moves along with this terminal and must not be
        // counted again.
        uint32_t next = dbnNetTerm(t);
        uint32_t p = lrqTermPartner(t);
        if (dbtTermExists(p) && p == next) next = dbnNetTerm(next);
        if (lrtTermIsInput(t)) {
            count++;
            if (count > n / divisor) break;
            // Matching ports are collected first, since moving a port while walking the net's
            // input list would break the walk. The port may carry either terminal of the pair, so
            // both are compared.
            std::vector<uint32_t> moved;
            for (uint32_t l = lrfNetInPort(from); lrtPortExists(l); l = lrnNetInPort(l))
                if (lrgPortDbTerm(l) == t || (dbtTermExists(p) && lrgPortDbTerm(l) == p)) moved.push_back(l);
            for (uint32_t l : moved) {
                lrRemoveNetInPort(from, l);
                lrInsertNetInPort(to, l);
            }
            // Without a port the database terminal stays where it is, so that the two views of the
            // net do not drift apart. The terminal has still been counted towards the share.
            if (moved.empty()) {
                utWarning("splitNetFanOuts: Not correct port--> term relationship on Net %d %s", (int)from,
                          lrDbNetText(d));
            } else {
                dbrNetTerm(d, t);
                dbiNetTerm(e, t);
                // The partner follows only if it is on the same source net; a partner on another
                // net is left alone.
                if (dbtTermExists(p) && dboNetTerm(p) == d) {
                    dbrNetTerm(d, p);
                    dbiNetTerm(e, p);
                }
            }
        }
        t = next;
    }
}

/* The output master-terminal direction of a terminal. */
static bool lrtTermIsOutput(uint32_t term) { return dbgMtermDirection(dboMtermTerm(term)) == 2; }

// Finds the driver port of an existing copy of the block's gate, or lr0Port. The candidate is the
// gate named with number 1. It must agree terminal by terminal and sit on the same nets except for
// its output, and its block must have equal usage and share the block's input nets.
uint32_t lrqReplicaPort(uint32_t block)
{
    uint32_t port = lrfBlockOutPort(block);
    LR_ASSERT(lrtPortExists(port), "lrtPortExists(port)");
    uint16_t g = dboGateTerm(lrgPortDbTerm(port));
    if (!dbtGateExists(g)) return lr0Port;
    uint16_t copy = dbqGateName(lrKxrGateName(g, 1).c_str());
    if (!dbtGateExists(copy)) return lr0Port;
    uint16_t mg = dboMgateGate(g), mc = dboMgateGate(copy);
    // Both db0Mgate and 0 mean that there is no master gate, and then the terminals cannot be
    // compared.
    if (mg == db0Mgate || mg == 0 || mc == db0Mgate || mc == 0) return lr0Port;
    uint32_t copyOut = db0Term;
    for (uint32_t t = dbfGateTerm(g); dbtTermExists(t); t = dbnGateTerm(t)) {
        // Terminals are matched through their shared master terminal; one without a counterpart
        // rules the copy out.
        uint32_t c = dbqTermGateMterm(copy, dboMtermTerm(t));
        if (!dbtTermExists(c)) return lr0Port;
        uint32_t tn = dboNetTerm(t), cn = dboNetTerm(c);
        // Terminals on the same net agree. A difference is accepted just for an output, and only
        // if both sides have a net.
        if (tn == cn) continue;
        if (!lrtTermIsOutput(c) || !dbtNetExists(tn) || !dbtNetExists(cn)) return lr0Port;
        const char *source = lrDbNetText(tn);
        // The copy's output net must begin with the source net's name: "n5_KxrNetNZ1" passes for
        // source "n5", "m5" does not.
        if (std::strncmp(lrDbNetText(cn), source, std::strlen(source)) != 0) return lr0Port;
        copyOut = c;
    }
    if (dbtTermExists(copyOut)) {
        uint32_t net = lrqNetDbNet(dboNetTerm(copyOut));
        uint32_t r = lrtNetExists(net) ? lrfNetOutPort(net) : lr0Port;
        if (lrtPortExists(r)) {
            // The database match is confirmed in the network: the replica's block must have the
            // same usage, and each input net of this block must also feed the replica's block.
            uint32_t rb = lroBlockOutPort(r);
            bool same = lrgBlockUsage(rb) == lrgBlockUsage(block);
            for (uint32_t p = lrfBlockInPort(block); same && lrtPortExists(p); p = lrnBlockInPort(p)) {
                bool found = false;
                for (uint32_t q = lrfBlockInPort(rb); !found && lrtPortExists(q); q = lrnBlockInPort(q))
                    found = lroNetPort(q) == lroNetPort(p);
                same = found;
            }
            if (same) return r;
        }
    }
    // Reached when number 1 did not qualify in the network. A second copy is reported but not
    // tried.
    if (dbtGateExists(dbqGateName(lrKxrGateName(g, 2).c_str())))
        utWarning("More than one Logic replication with Gate %s", lrDbGateText(g));
    return lr0Port;
}

// The type of the port's master port decides where there is one, and the port's own type
// otherwise.
static uint32_t lrqPortMportType(uint32_t port)
{
    uint16_t mport = lrqPortMport(port);
    return mport == db0Mport ? lrgPortType(port) : dbgMportType(mport);
}

static void lrDestroyBlockPortType(uint32_t block, uint32_t type)
{
    uint32_t p = lrqPortBlockType(block, type);
    if (lrtPortExists(p)) lrDestroyPort(p);
}

// Undoes twins through their RNet records: the loads of the replica net go back to the original
// net, then the replica's gate, port, net and record are removed. lrReduceHighFanout calls it
// after an abort. A pair whose port types fit none of the four twin rules is left as it is, record
// included. Returns the number of pairs folded.
uint16_t lrMergeReplicaPairs(void)
{
    uint16_t folded = 0;
    for (uint32_t rec = dbMainBlock.RNetFirst; rec != db0RNet;) {
        // Read ahead, because the record may be destroyed at the end of this pass.
        uint32_t next = dbnRNet_(rec);
        uint32_t dbOrig = dbgRNetOrigNet(rec), dbRep = dbgRNetRepNet(rec);
        uint32_t o = lrqNetDbNet(dbOrig), r = lrqNetDbNet(dbRep);
        uint32_t oPort = lrtNetExists(o) ? lrfNetOutPort(o) : lr0Port;
        uint32_t rPort = lrtNetExists(r) ? lrfNetOutPort(r) : lr0Port;
        LR_ASSERT(lrtPortExists(oPort) && lrtPortExists(rPort), "lrtPortExists(oPort) && lrtPortExists(rPort)");
        uint32_t block = lroBlockOutPort(oPort);
        // Original and replica are two outputs of one block; that is how the twin rules place
        // them.
        LR_ASSERT(block == lroBlockOutPort(rPort), "(block = lroBlockPort(oPort)) == lroBlockPort(rPort)");
        uint16_t repGate = db0Gate;
        if (dbtTermExists(lrgPortDbTerm(rPort))) {
            repGate = dboGateTerm(lrgPortDbTerm(rPort));
        } else {
            // A replica port without a terminal does not name its gate, so the gate is taken from
            // the output terminal on the replica net instead.
            for (uint32_t t = dbfNetTerm(dbRep); dbtTermExists(t) && repGate == db0Gate; t = dbnNetTerm(t))
                if (lrtTermIsOutput(t)) repGate = dboGateTerm(t);
        }
        LR_ASSERT(dbtGateExists(repGate), "dbtGateExists(repGate)");

        // Each case removes just the select inputs that lrAddTwinSelects ties for that twin: OS
        // and OP for a copy on OZ or QZ, PP for one on Q2Z. A copy on NZ brought none, so there is
        // nothing to remove in the last case.
        uint32_t rt = lrqPortMportType(rPort), ot = lrqPortMportType(oPort);
        bool fold = true;
        if (rt == LR_PT_OZ && ot == LR_PT_NZ) {
            lrDestroyBlockPortType(block, LR_PT_OS);
            lrDestroyBlockPortType(block, LR_PT_OP);
        } else if (rt == LR_PT_Q2Z && ot == LR_PT_QZ) {
            lrDestroyBlockPortType(block, LR_PT_PP);
        } else if (rt == LR_PT_QZ && ot == LR_PT_Q2Z) {
            lrDestroyBlockPortType(block, LR_PT_OS);
            lrDestroyBlockPortType(block, LR_PT_OP);
        } else if (!(rt == LR_PT_NZ && ot == LR_PT_OZ)) {
            fold = false;
        }
        if (fold) {
            // The first port is fetched anew each time, since the one just handled has left the
            // list.
            for (uint32_t p = lrfNetInPort(r); lrtPortExists(p); p = lrfNetInPort(r)) {
                LR_ASSERT(r == lroNetPort(p), "RepNet == lroNetPort(port)");
                lrRemoveNetInPort(r, p);
                lrInsertNetInPort(o, p);
            }
            // The input terminals are gathered before any moves, so the net's terminal list does
            // not change while it is walked. The output terminal is not moved, as it belongs to
            // the gate about to go.
            std::vector<uint32_t> terms;
            for (uint32_t t = dbfNetTerm(dbRep); dbtTermExists(t); t = dbnNetTerm(t))
                if (lrtTermIsInput(t)) terms.push_back(t);
            for (uint32_t t : terms) {
                LR_ASSERT(dbRep == dboNetTerm(t), "dbRepNet == dboNetTerm(term)");
                dbrNetTerm(dbRep, t);
                dbiNetTerm(dbOrig, t);
            }
            // The records go before the gate, because lrDestroyGateLRTs walks the gate's
            // terminals. The replica nets are destroyed after their loads have moved away.
            lrDestroyGateLRTs(repGate);
            dbdGate(repGate);
            lrDestroyPort(rPort);
            lrDestroyNet(r);
            dbdNet(dbRep);
            dbdRNet(rec);
            folded++;
        }
        rec = next;
    }
    return folded;
}

/* ----------------------------------------------------------------- step */

void lrReduceHighFanout(void)
{
    int32_t replication = utIniGetInt("logic optimizer", "LogicReplication", 0);
    int32_t andBuffers = utIniGetInt("logic optimizer", "InsertAND_BUFF2_3", 0);
    int32_t fragSim = utIniGetInt("Debug", "RunFragSim", 0);
    // A nonzero option gets past this test, but the steps below run just for the value 1. Buffers
    // also need the goal "Speed".
    if (dbgCurrentFamilyType() != KX_ORLEND1 || (replication == 0 && andBuffers == 0)) return;
    const char *goal = dbqOptStringVal(DB_TOOL_LOGIC_OPTIMIZER, "Goal");
    if (goal == nullptr) goal = "";
    bool speed = utStricmp(goal, "Speed") == 0;

    // The work runs inside utProtect, whose false result leads to the undo below. The lambda works
    // on the locals by reference, so they must outlive the call.
    bool completed = utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        // Old records are cleared first; otherwise an abort would fold pairs that this run did not
        // make. The loop restarts from the head, as each pass destroys the first record.
        for (uint32_t r = dbMainBlock.RNetFirst; r != db0RNet; r = dbMainBlock.RNetFirst) dbdRNet(r);
        utStatus("High FanOut Reduction Started....minimize %s.\n", goal);
        uint16_t merges = 0, replications = 0, buffers = 0;
        if (replication == 1) {
            // Existing copies are folded in before new ones are made, so replication sees which
            // twin outputs they already occupy.
            merges = lrMergeReplicas();
            replications = lrReplicateHighFanoutNets();
        }
        if (speed && andBuffers == 1) buffers = lrInsertAndBuffers();
        utLogPrintf("\nTotal merge operations due to reconvergent logic are :%d", merges);
        utLogPrintf("\nTotal Logic replication operations(REG,MUX_REP) are :%d", replications);
        utLogPrintf("\nTotal LR Buffering operations(AND_BUFF2,BUFF3) are :%d", buffers);
        utLogPrintf("\nTotal %d High Fan Out Nets are divided into two/three fanOuts.\n\n",
                    (uint16_t)(merges + replications + buffers));
        // Folding existing copies does not by itself trigger this call; new copies, new buffers or
        // the debug option do.
        if (fragSim != 0 || replications != 0 || buffers != 0) fwRunPrePackFN(1);
        utStatus("High FanOut Reduction completed");
    });
    if (!completed) {
        // Cleanup after an abort: twins are folded back, buffers are removed, and an open report
        // file is closed.
        lrMergeReplicaPairs();
        lrRemoveAndBuffers(true);
        utStatus("High FanOut Reduction aborted....");
        if (lrKxrReportFile != UT_NO_FILE) {
            utFclose(lrKxrReportFile);
            lrKxrReportFile = UT_NO_FILE;
        }
    }
}

/* ------------------------------------------------------------ debug, lookups */

void lrDumpNetEqus(void)
{
    // Nets without an equation are skipped. A net with an equation but no driver is printed with
    // lr0Block as its block.
    for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n)) {
        uint32_t equ = lrfNetEqu(n);
        if (!lrtEquExists(equ)) continue;
        uint32_t driver = lrfNetOutPort(n);
        uint32_t block = lrtPortExists(driver) ? lroBlockOutPort(driver) : lr0Block;
        utLogPrintf("Net %d ::Block %d\n", (int)n, (int)block);
        lrWriteEqu(equ);
    }
}

// Returns the first suggested master port of that exact name, or db0Mport if none matches. An
// unnamed port has empty text and so matches just an empty name.
uint16_t lrqMtermSuggMportName(uint16_t mterm, const char *name)
{
    for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
        uint16_t mport = dboMportSugg(s);
        LR_ASSERT(dbtMportExists(mport), "dbtMportExists(mport)");
        if (std::strcmp(lrMportText(mport), name) == 0) return mport;
    }
    return db0Mport;
}

/* ======================================== replication into spare resources */

/* The chip-database gate of the block: that of its first output's terminal. */
static uint16_t lrqBlockGate(uint32_t block)
{
    uint32_t out = lrfBlockOutPort(block);
    if (!lrtPortExists(out)) return db0Gate;
    // A block without outputs, or whose first output has no terminal, has no gate here;
    // lrqGateTermType accepts the resulting db0Gate.
    uint32_t term = lrgPortDbTerm(out);
    return dbtTermExists(term) ? dboGateTerm(term) : db0Gate;
}

static uint32_t lrqDesignVcc(void) { return dbgDesignNetVcc(dbDesign); }
static uint32_t lrqDesignGnd(void) { return dbgDesignNetGnd(dbDesign); }

/* The tie terminal of a constant net: the design's VCC net's terminal
   named "VCC", or the GND net's named "GND". */
static uint32_t lrqTieTerm(uint32_t net)
{
    // Every net other than lrVccNet is treated as ground, so callers must pass one of the two
    // constant nets.
    if (net == lrVccNet) return dbqTermNetName(lrqDesignVcc(), "VCC");
    return dbqTermNetName(lrqDesignGnd(), "GND");
}

/* A new input port of the type on the block, a load of the net. */
static uint32_t lrAddInput(uint32_t block, uint32_t type, uint32_t net, uint32_t term)
{
    uint32_t p = lrNewPort(block, type, term);
    lrInsertNetInPort(net, p);
    return p;
}

static uint32_t lrAddTiedInput(uint32_t block, uint32_t type, uint32_t net)
{
    return lrAddInput(block, type, net, lrqTieTerm(net));
}

/* The input replaced by a new port of the type with its terminal and net. */
static uint32_t lrReplaceInput(uint32_t port, uint32_t block, uint32_t type)
{
    // Net and terminal are read from the old port before it is destroyed. Callers that walk an
    // input list must fetch the next port first.
    uint32_t net = lroNetPort(port);
    uint32_t p = lrNewPort(block, type, lrgPortDbTerm(port));
    if (lrtNetExists(net)) lrInsertNetInPort(net, p);
    lrDestroyPort(port);
    return p;
}

static void lrMoveInputToBlock(uint32_t port, uint32_t block)
{
    // Only the owner changes; the port keeps its type, terminal and net.
    lrRemoveBlockInPort(lroBlockInPort(port), port);
    lrInsertBlockInPort(block, port);
}

static bool lrtNMuxInputType(uint32_t type)
{
    // These are the N mux inputs. One of them in use means that the N mux is not free to take
    // other logic.
    return type == LR_PT_D1 || type == LR_PT_D2 || type == LR_PT_E1 || type == LR_PT_E2 || type == LR_PT_NS ||
           type == LR_PT_NP;
}

// The range test needs LR_PT_A1 to LR_PT_A6 to be consecutive; lrtGateAIdle counts on the same
// order.
static bool lrtAInputType(uint32_t type) { return type >= LR_PT_A1 && type <= LR_PT_A6; }
static bool lrtPlainAndType(uint32_t type)
{
    // Odd-numbered A and F inputs count as plain and even-numbered ones as inverted.
    // lrDrawInAndGate sorts by this split.
    return type == LR_PT_A1 || type == LR_PT_A3 || type == LR_PT_A5 || type == LR_PT_F1 || type == LR_PT_F3 ||
           type == LR_PT_F5;
}
static bool lrtInvertedAndType(uint32_t type)
{
    return type == LR_PT_A2 || type == LR_PT_A4 || type == LR_PT_A6 || type == LR_PT_F2 || type == LR_PT_F4 ||
           type == LR_PT_F6;
}

// A port that does not exist is on no net, so callers need not test for it first.
static bool lrtPortOn(uint32_t port, uint32_t net) { return lrtPortExists(port) && lroNetPort(port) == net; }
static bool lrtSignalNet(uint32_t net) { return lrtNetExists(net) && net != lrVccNet && net != lrGndNet; }

/* The gate's terminal suggesting the logic cell's master port of the type. */
static uint32_t lrqGateTermType(uint16_t gate, uint32_t type)
{
    if (!dbtGateExists(gate) || dbIndexedMports == nullptr) return db0Term;
    uint16_t mport = dbIndexedMports[type];
    return mport == db0Mport ? db0Term : dbqTermGateMport(gate, mport);
}

/* Constant data of the source's gate on the target's N mux: D1 for a B1
   tied to a constant, then E1 for a C1 tied to one. */
static void lrConstantDataFromGate(uint32_t source, uint32_t target)
{
    // The constants are read from the gate's database terminals. An input already present on the
    // target is left alone, and a B1 or C1 on a signal net adds nothing.
    uint16_t gate = lrqBlockGate(source);
    uint32_t b1 = lrqGateTermType(gate, LR_PT_B1);
    uint32_t c1 = lrqGateTermType(gate, LR_PT_C1);
    if (!lrtPortExists(lrqPortBlockType(target, LR_PT_D1)) && dbtTermExists(b1)) {
        if (dboNetTerm(b1) == lrqDesignVcc()) lrAddInput(target, LR_PT_D1, lrVccNet, b1);
        else if (dboNetTerm(b1) == lrqDesignGnd()) lrAddInput(target, LR_PT_D1, lrGndNet, b1);
    }
    if (!lrtPortExists(lrqPortBlockType(target, LR_PT_E1)) && dbtTermExists(c1)) {
        if (dboNetTerm(c1) == lrqDesignVcc()) lrAddInput(target, LR_PT_E1, lrVccNet, c1);
        else if (dboNetTerm(c1) == lrqDesignGnd()) lrAddInput(target, LR_PT_E1, lrGndNet, c1);
    }
}

/* The select input of the type on the constant net: an existing port moves
   there, a missing one is made with the net's tie terminal. */
static void lrSelectToNet(uint32_t block, uint32_t port, uint32_t type, uint32_t net)
{
    if (!lrtPortExists(port)) {
        lrAddTiedInput(block, type, net);
        return;
    }
    // An existing port keeps its own terminal and changes nets only; a port already on the right
    // net is left untouched.
    uint32_t old = lroNetPort(port);
    if (old == net) return;
    if (lrtNetExists(old)) lrRemoveNetInPort(old, port);
    lrInsertNetInPort(net, port);
}

/* The O mux rewritten onto the N mux, which then passes through it. */
static bool lrMoveOMuxOntoNMux(uint32_t block, uint32_t os, uint32_t op)
{
    // The N mux must be completely unused. This is tested before anything changes, so a false
    // result leaves the block as it was.
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        if (lrtNMuxInputType(lrgPortType(p))) return false;
    // OS on VCC with OP on GND makes the O mux pass the N mux on, so the OZ output keeps its
    // function after the data moves. lrAddTwinSelects uses the same setting.
    lrSelectToNet(block, os, LR_PT_OS, lrVccNet);
    lrSelectToNet(block, op, LR_PT_OP, lrGndNet);
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p);) {
        uint32_t next = lrnBlockInPort(p);
        uint32_t type = lrgPortType(p);
        if (type == LR_PT_B1 || type == LR_PT_B2 || type == LR_PT_C1 || type == LR_PT_C2 || type == LR_PT_MS ||
            type == LR_PT_MP)
            lrReplaceInput(p, block, translateOzTypeToNz(type));
        p = next;
    }
    // Done after the loop, so that data inputs already carried over are found and not added a
    // second time.
    lrConstantDataFromGate(block, block);
    LR_ASSERT(lrtPortExists(lrfBlockOutPort(block)), "lrtPortExists(port)");
    return true;
}

/* The block's A gate is idle in its gate: A1 to A6 on VCC, GND, VCC, GND,
   VCC, GND. */
static bool lrtGateAIdle(uint32_t block)
{
    uint32_t out = lrfBlockOutPort(block);
    uint32_t oTerm = lrtPortExists(out) ? lrgPortDbTerm(out) : db0Term;
    LR_ASSERT(dbtTermExists(oTerm), "dbtTermExists(oTerm)");
    uint16_t gate = dboGateTerm(oTerm);
    // LR_PT_A1 + i steps through A1 to A6: i = 0 must be on VCC, i = 1 on GND, and so on. A
    // terminal that cannot be found counts as not idle.
    for (uint32_t i = 0; i < 6; i++) {
        uint32_t t = lrqGateTermType(gate, LR_PT_A1 + i);
        if (!dbtTermExists(t)) return false;
        if (dboNetTerm(t) != (i % 2 == 0 ? lrqDesignVcc() : lrqDesignGnd())) return false;
    }
    return true;
}

/* Whether the O mux is free for a copy; may move it onto the N mux. */
static bool lrtOMuxFree(uint32_t block)
{
    // The state of OP decides. With OP absent or on VCC, an A input on a signal net means busy, an
    // idle A gate means free, and otherwise the logic is moved. With OP on GND, OS absent or on
    // VCC already passes the N mux on, OS on GND leads to a move, and a signal on OS means busy. A
    // signal on OP means busy.
    uint32_t os = lrqPortBlockType(block, LR_PT_OS);
    uint32_t op = lrqPortBlockType(block, LR_PT_OP);
    if (!lrtPortExists(op) || lrtPortOn(op, lrVccNet)) {
        for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
            if (lrtAInputType(lrgPortType(p)) && lrtSignalNet(lroNetPort(p))) return false;
        if (lrtGateAIdle(block)) return true;
        return lrMoveOMuxOntoNMux(block, os, op);
    }
    if (lrtPortOn(op, lrGndNet)) {
        if (!lrtPortExists(os) || lrtPortOn(os, lrVccNet)) return true;
        if (lrtPortOn(os, lrGndNet)) return lrMoveOMuxOntoNMux(block, os, op);
        return false;
    }
    return false;
}

static bool lrtHas(uint32_t block, uint32_t type) { return lrtPortExists(lrqPortBlockType(block, type)); }

/* The twin rules: source and new output, tested in the merge and
   replication orders. */
enum lrTwin { LR_TWIN_NZ_OZ, LR_TWIN_OZ_NZ, LR_TWIN_QZ_Q2Z, LR_TWIN_Q2Z_QZ };

static bool lrtTwinHolds(uint32_t block, lrTwin twin)
{
    // The two flip-flop twins exist just in the KX_ORLEND1 family.
    bool orlend = dbgCurrentFamilyType() == KX_ORLEND1;
    switch (twin) {
    case LR_TWIN_NZ_OZ: return lrtHas(block, LR_PT_NZ) && !lrtHas(block, LR_PT_OZ) && !lrtHas(block, LR_PT_QZ);
    // lrtOMuxFree stands first in this chain and may rewrite the block's ports, so asking this
    // question is not read-only. The output tests after it see the block in its new state.
    case LR_TWIN_OZ_NZ: return lrtOMuxFree(block) && lrtHas(block, LR_PT_OZ) && !lrtHas(block, LR_PT_NZ);
    case LR_TWIN_QZ_Q2Z:
        return orlend && lrtOMuxFree(block) && lrtHas(block, LR_PT_QZ) && !lrtHas(block, LR_PT_Q2Z);
    case LR_TWIN_Q2Z_QZ:
        // PP must already be on GND, the setting that lrAddTwinSelects gives to the opposite twin.
        return orlend && lrtHas(block, LR_PT_Q2Z) && lrtPortOn(lrqPortBlockType(block, LR_PT_PP), lrGndNet) &&
               !lrtHas(block, LR_PT_OZ) && !lrtHas(block, LR_PT_QZ);
    }
    return false;
}

static uint32_t lrTwinSource(lrTwin twin)
{
    // Indexed by lrTwin, like the target, suffix and assertion tables; all must follow the order
    // of the enum. LR_TWIN_NZ_OZ, for example, has source NZ, target OZ and suffix "KxrNetNZ".
    static const uint32_t types[] = {LR_PT_NZ, LR_PT_OZ, LR_PT_QZ, LR_PT_Q2Z};
    return types[twin];
}
static uint32_t lrTwinTarget(lrTwin twin)
{
    static const uint32_t types[] = {LR_PT_OZ, LR_PT_NZ, LR_PT_Q2Z, LR_PT_QZ};
    return types[twin];
}
static bool lrtTwinIsFf(lrTwin twin) { return twin == LR_TWIN_QZ_Q2Z || twin == LR_TWIN_Q2Z_QZ; }

/* The rule's select inputs on the block; the usages they bring. */
static uint16_t lrAddTwinSelects(uint32_t block, lrTwin twin)
{
    uint16_t usage = 0;
    // For these twins the O mux is set to pass the N mux on. LR_TWIN_OZ_NZ needs no selects and
    // returns 0. Whatever is tied here, lrMergeReplicaPairs has to remove again.
    if (twin == LR_TWIN_NZ_OZ || twin == LR_TWIN_Q2Z_QZ) {
        lrAddTiedInput(block, LR_PT_OS, lrVccNet);
        lrAddTiedInput(block, LR_PT_OP, lrGndNet);
        usage |= (uint16_t)(dbgMportTypeUsage(LR_PT_OS) | dbgMportTypeUsage(LR_PT_OP));
    } else if (twin == LR_TWIN_QZ_Q2Z) {
        lrAddTiedInput(block, LR_PT_PP, lrGndNet);
        usage |= dbgMportTypeUsage(LR_PT_PP);
    }
    return usage;
}

static void lrNewRNet(uint32_t dbOrig, uint32_t dbRep)
{
    // These records are the undo list: lrMergeReplicaPairs works from them alone.
    uint32_t rec = dbcRNet();
    dbsRNetOrigNet(rec, dbOrig);
    dbsRNetRepNet(rec, dbRep);
}

/* The copy's driver port r folded into the block's free twin. */
static void lrFoldReplica(uint32_t block, uint32_t r, lrTwin twin)
{
    // The block's original output is read before the new output port joins the list, so that net
    // and gate are the original's.
    uint32_t first = lrfBlockOutPort(block);
    uint32_t origNet = lroNetPort(first);
    uint16_t gate = dboGateTerm(lrgPortDbTerm(first));
    uint32_t repNet = lroNetPort(r);
    uint16_t usage = lrAddTwinSelects(block, twin);
    // The new port takes over the replica's terminal and then replaces it as driver of the replica
    // net. The replica's database gate and net live on; only its separate block disappears.
    uint32_t out = lrNewPort(block, lrTwinTarget(twin), lrgPortDbTerm(r));
    lrRemoveNetOutPort(repNet, r);
    lrInsertNetOutPort(repNet, out);
    usage |= dbgMportTypeUsage((int32_t)lrTwinTarget(twin));
    lrNewRNet(lrgNetDbNet(origNet), lrgNetDbNet(repNet));
    uint16_t repGate = dboGateTerm(lrgPortDbTerm(r));
    for (uint32_t t = dbfGateTerm(gate); dbtTermExists(t); t = dbnGateTerm(t)) {
        // lrqReplicaPort has already found a counterpart for each terminal, so a miss here is an
        // internal error. Input pairs are recorded, because one input port now stands for both.
        uint32_t repTerm = dbqTermGateMterm(repGate, dboMtermTerm(t));
        LR_ASSERT(dbtTermExists(repTerm), "dbtTermExists(repTerm)");
        if (lrtTermIsInput(t)) lrNewLRT(t, repTerm);
    }
    lrsBlockUsage(block, (uint16_t)(lrgBlockUsage(block) | usage));
    // The replica's block goes only after its terminal and gate have been read through the port r.
    lrDestroyBlock(lroBlockOutPort(r));
    if (lrtTwinIsFf(twin)) lrDrawInFfData(block);
}

uint16_t lrMergeReplicas(void)
{
    // The first rule that holds is used, and the break limits a block to one fold. The next block
    // is fetched after the fold, so a replica block destroyed meanwhile is not visited through a
    // stale link.
    static const lrTwin order[] = {LR_TWIN_NZ_OZ, LR_TWIN_OZ_NZ, LR_TWIN_QZ_Q2Z, LR_TWIN_Q2Z_QZ};
    uint16_t folds = 0;
    for (uint32_t b = lrPT_.BlockFirst; lrtBlockExists(b); b = lrnBlock_(b)) {
        if (!lrtBlockExcluded(b) && lrtPortExists(lrfBlockOutPort(b))) {
            uint32_t r = lrqReplicaPort(b);
            if (lrtPortExists(r) && !lrtBlockExcluded(lroBlockOutPort(r)))
                for (lrTwin twin : order)
                    if (lrtTwinHolds(b, twin)) {
                        lrFoldReplica(b, r, twin);
                        folds++;
                        break;
                    }
        }
        if (lrtGateIsAndBuff(lrqBlockGate(b))) lrDrawInBufferDriver(b);
    }
    return folds;
}

static const char *lrTwinNetSuffix(lrTwin twin)
{
    static const char *const suffixes[] = {"KxrNetNZ", "KxrNetOZ", "KxrNetQZ", "KxrNetQ2Z"};
    return suffixes[twin];
}

static const char *lrTwinTermAssertion(lrTwin twin)
{
    static const char *const texts[] = {"dbtTermExists(ozTerm)", "dbtTermExists(nzTerm)", "dbtTermExists(q2zterm)",
                                        "dbtTermExists(qzterm)"};
    return texts[twin];
}

/* The gate has a two-way terminal. */
static bool lrtGateHasTwoWayTerm(uint16_t gate)
{
    for (uint32_t t = dbfGateTerm(gate); dbtTermExists(t); t = dbnGateTerm(t))
        if (dbgMtermDirection(dboMtermTerm(t)) == 3) return true;
    return false;
}

/* The block's gate copied onto its free twin, half the loads moving. */
static bool lrReplicateBlock(uint32_t block, lrTwin twin)
{
    uint32_t s = lrqPortBlockType(block, lrTwinSource(twin));
    uint32_t n = lroNetPort(s);
    uint32_t sTerm = lrgPortDbTerm(s);
    // Both refusals come before anything is created. A two-way terminal cannot be duplicated,
    // since lrNewReplicaGate connects just inputs and returns the output.
    if (!dbtTermExists(sTerm) || lrtGateHasTwoWayTerm(dboGateTerm(sTerm))) return false;
    uint32_t rt = lrNewReplicaGate(sTerm);
    if (!dbtTermExists(rt)) utAssert(UT_FILE, (uint16_t)__LINE__, lrTwinTermAssertion(twin));
    uint32_t out = lrNewPort(block, lrTwinTarget(twin), rt);
    uint16_t usage = (uint16_t)(dbgMportTypeUsage((int32_t)lrTwinTarget(twin)) | lrAddTwinSelects(block, twin));
    uint32_t rn = lrNewReplicaNet(n, lrTwinNetSuffix(twin));
    // The replica net gets its driver in the database here and in the network below; both are
    // needed before loads are moved to it.
    dbiNetTerm(lrgNetDbNet(rn), rt);
    lrNewRNet(lrgNetDbNet(n), lrgNetDbNet(rn));
    lrInsertNetOutPort(rn, out);
    // With 9 loads and divisor 2, four move to the replica net and five stay on the original.
    splitNetFanOuts(n, rn, 2);
    // The usage of the new output and selects is added to what the block already uses, so that
    // later checks of usage see them.
    lrsBlockUsage(block, (uint16_t)(lrgBlockUsage(block) | usage));
    if (lrtTwinIsFf(twin)) lrDrawInFfData(block);
    return true;
}

/* A net the reduction may work on. */
static bool lrtNetReducible(uint32_t net)
{
    // Constant, clock-class and special nets keep their loads on one driver.
    return net != lrVccNet && net != lrGndNet && !lrtNetClockClass(net) && !lrtNetSpecial(net);
}

// Visits each net whose load count has reached its limit: with a limit of 10, a net with 10 loads
// is taken and one with 9 is not. After a copy the twin output is occupied, so that pair's rules
// no longer hold and the block is not doubled again. Returns the number of copies made.
uint16_t lrReplicateHighFanoutNets(void)
{
    // Flip-flop twins are tried before the mux twins here, unlike in lrMergeReplicas.
    static const lrTwin order[] = {LR_TWIN_Q2Z_QZ, LR_TWIN_QZ_Q2Z, LR_TWIN_NZ_OZ, LR_TWIN_OZ_NZ};
    uint16_t copies = 0;
    for (uint32_t n = lrPT_.NetFirst; lrtNetExists(n); n = lrnNet_(n)) {
        if (!lrtNetReducible(n) || lrNetNumLoads(n) < lrgNetFanoutLimit(n)) continue;
        uint32_t oport = lrfNetOutPort(n);
        LR_ASSERT(lrtPortExists(oport), "lrtPortExists(oport)");
        uint32_t b = lroBlockOutPort(oport);
        if (lrtBlockExcluded(b)) continue;
        for (lrTwin twin : order)
            if (lrtTwinHolds(b, twin)) {
                if (lrReplicateBlock(b, twin)) copies++;
                // The search ends at the first rule that holds, even when lrReplicateBlock
                // declines; no other twin is tried for this net.
                break;
            }
    }
    return copies;
}

/* ------------------------------------------------- data logic drawn in */

/* The net n from k's driver d to the flip-flop block's input p rerouted:
   dropped when p was its only other use, else driven by a new NZ (or OZ)
   output of the block.  False when the block has both muxes' outputs. */
static bool lrRerouteDataNet(uint32_t block, uint32_t n, uint32_t d, uint32_t p)
{
    // With a single load, which is p, the net has no further use. The ports d and p are merely
    // detached; the caller destroys them.
    if (lrNetNumLoads(n) < 2) {
        lrRemoveNetOutPort(n, d);
        lrRemoveNetInPort(n, p);
        lrDestroyNet(n);
        return true;
    }
    uint32_t type = LR_PT_NZ;
    if (lrtHas(block, LR_PT_NZ)) {
        // Refused before any change. Callers make this function their last test, because on
        // success the net is already rerouted and they must finish the job.
        if (lrtHas(block, LR_PT_OZ)) return false;
        type = LR_PT_OZ;
    }
    // The new output carries the old driver's terminal, so the remaining loads are still fed from
    // the same database terminal.
    uint32_t out = lrNewPort(block, type, lrgPortDbTerm(d));
    lrInsertNetOutPort(n, out);
    lrRemoveNetOutPort(n, d);
    lrRemoveNetInPort(n, p);
    return true;
}

static void lrDestroyDrawnBlock(uint32_t k, const char *warning)
{
    // A block with inputs left over still holds logic, so it is kept and the warning printed.
    if (lrtPortExists(lrfBlockInPort(k))) utWarning("%s", warning);
    else lrDestroyBlock(k);
}

static void lrDrawInAndGate(uint32_t block, uint32_t p, uint32_t n, uint32_t d, uint32_t k)
{
    int plain = 0, inverted = 0;
    for (uint32_t q = lrfBlockInPort(k); lrtPortExists(q); q = lrnBlockInPort(q)) {
        if (lrtPlainAndType(lrgPortType(q))) plain++;
        else if (lrtInvertedAndType(lrgPortType(q))) inverted++;
    }
    // Two or three AND inputs fit, at most two of a kind. Two plain and one inverted pass; two and
    // two are refused as four, and a single input is refused as well.
    if (plain >= 3 || inverted >= 3 || plain + inverted >= 4 || plain + inverted < 2) return;
    if (!lrRerouteDataNet(block, n, d, p)) return;
    // The more frequent kind takes the select. Plain a and b with inverted c: a goes to NS, b to
    // E1, c to E2, and D1 is tied to GND. Inverted c and d with plain a: c goes to NS, d to D2, a
    // to D1, and E1 is tied to GND. NP is tied to GND in both cases.
    bool invertedFirst = inverted > plain;
    bool plainUsed = false, invertedUsed = false;
    for (uint32_t q = lrfBlockInPort(k); lrtPortExists(q);) {
        uint32_t next = lrnBlockInPort(q);
        uint32_t type = lrgPortType(q);
        if (lrtPlainAndType(type)) {
            if (invertedFirst) {
                lrReplaceInput(q, block, LR_PT_D1);
            } else if (!plainUsed) {
                lrReplaceInput(q, block, LR_PT_NS);
                lrAddTiedInput(block, LR_PT_NP, lrGndNet);
            } else {
                lrReplaceInput(q, block, LR_PT_E1);
            }
            plainUsed = true;
        } else if (lrtInvertedAndType(type)) {
            if (!invertedFirst) {
                lrReplaceInput(q, block, LR_PT_E2);
            } else if (!invertedUsed) {
                lrReplaceInput(q, block, LR_PT_NS);
                lrAddTiedInput(block, LR_PT_NP, lrGndNet);
            } else {
                lrReplaceInput(q, block, LR_PT_D2);
            }
            invertedUsed = true;
        } else {
            // Such an input stays on k, and so lrDestroyDrawnBlock will keep k.
            utWarning(" Not AND Gate(A,F-frag) input ");
        }
        q = next;
    }
    if (invertedFirst) {
        if (!plainUsed) lrAddTiedInput(block, LR_PT_D1, lrGndNet);
        lrAddTiedInput(block, LR_PT_E1, lrGndNet);
    } else {
        if (!invertedUsed) lrAddTiedInput(block, LR_PT_E2, lrGndNet);
        lrAddTiedInput(block, LR_PT_D1, lrGndNet);
    }
    lrDestroyPort(p);
    lrDestroyPort(d);
    lrDestroyDrawnBlock(k, " FZAZ i/p block to ff is not deleted");
}

static void lrDrawInNMux(uint32_t block, uint32_t p, uint32_t n, uint32_t d, uint32_t k)
{
    // All inputs of k move over with their types unchanged, so the flip-flop block must not have
    // an FZ output of its own.
    if (lrtHas(block, LR_PT_FZ) || !lrRerouteDataNet(block, n, d, p)) return;
    // Each move takes the first input off k, so the loop fetches the first one again until k has
    // none.
    for (uint32_t q = lrfBlockInPort(k); lrtPortExists(q); q = lrfBlockInPort(k)) lrMoveInputToBlock(q, block);
    lrDestroyPort(p);
    lrDestroyPort(d);
    lrDestroyDrawnBlock(k, " NZ i/p block to ff is not deleted");
}

/* k's O mux can take the N mux's place in the flip-flop block. */
static bool lrtOMuxCanMove(uint32_t k)
{
    // The cases resemble those of lrtOMuxFree, but nothing is rewritten here. A signal net on OP
    // or OS rules the move out, as does an A input on a signal net while OP is absent or on VCC.
    uint32_t os = lrqPortBlockType(k, LR_PT_OS);
    uint32_t op = lrqPortBlockType(k, LR_PT_OP);
    if (lrtPortOn(op, lrGndNet)) return !lrtPortExists(os) || lrtPortOn(os, lrVccNet) || lrtPortOn(os, lrGndNet);
    if (!lrtPortExists(op) || lrtPortOn(op, lrVccNet)) {
        for (uint32_t q = lrfBlockInPort(k); lrtPortExists(q); q = lrnBlockInPort(q))
            if (lrtAInputType(lrgPortType(q)) && lrtSignalNet(lroNetPort(q))) return false;
        return true;
    }
    return false;
}

static void lrDrawInOMux(uint32_t block, uint32_t p, uint32_t n, uint32_t d, uint32_t k)
{
    if (lrtHas(block, LR_PT_FZ) || !lrtOMuxCanMove(k) || !lrRerouteDataNet(block, n, d, p)) return;
    for (uint32_t q = lrfBlockInPort(k); lrtPortExists(q);) {
        uint32_t next = lrnBlockInPort(q);
        uint32_t type = lrgPortType(q);
        // Mux data and selects change to N mux types, OS and OP are dropped because the O mux is
        // left behind, and the remaining inputs move unchanged.
        if (type == LR_PT_B1 || type == LR_PT_B2 || type == LR_PT_C1 || type == LR_PT_C2 || type == LR_PT_MS ||
            type == LR_PT_MP)
            lrReplaceInput(q, block, translateOzTypeToNz(type));
        else if (type == LR_PT_OS || type == LR_PT_OP) lrDestroyPort(q);
        else lrMoveInputToBlock(q, block);
        q = next;
    }
    // Must run before d is destroyed: the gate of k is found through its output port, and d is its
    // only one.
    lrConstantDataFromGate(k, block);
    lrDestroyPort(p);
    lrDestroyPort(d);
    lrDestroyDrawnBlock(k, " OZ i/p block to ff is not deleted");
}

// Pulls the logic in front of a flip-flop into the flip-flop's own block. An input on D1 or E1
// qualifies if it is the only N mux input in use and its driver block has a single output and is
// not excluded. Called after a flip-flop twin is made, once the block's outputs are settled.
void lrDrawInFfData(uint32_t block)
{
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p);) {
        // Fetched before the draw-in, which destroys p.
        uint32_t next = lrnBlockInPort(p);
        uint32_t n = lroNetPort(p);
        LR_ASSERT(lrtNetExists(n), "lrtNetExists(net)");
        if (n == lrVccNet || n == lrGndNet || lrtNetClockClass(n) || lrtNetSpecial(n)) {
            p = next;
            continue;
        }
        uint32_t d = lrfNetOutPort(n);
        uint32_t k = lrtPortExists(d) ? lroBlockOutPort(d) : lr0Block;
        bool otherN = false;
        // The drawn-in logic needs the whole N mux, so another input on it stops the step. After
        // an AND gate has been drawn in, its NS and NP inputs prevent a second one.
        for (uint32_t q = lrfBlockInPort(block); lrtPortExists(q); q = lrnBlockInPort(q))
            if (q != p && lrtNMuxInputType(lrgPortType(q))) otherN = true;
        uint32_t type = lrgPortType(p);
        // The existence test comes first, since an undriven net leaves k at lr0Block and
        // lrNumBlockOutputs must not be asked about that.
        if (lrtBlockExists(k) && !otherN && !lrtBlockExcluded(k) && (type == LR_PT_D1 || type == LR_PT_E1) &&
            lrNumBlockOutputs(k) == 1) {
            // Drivers of other types, such as the flip-flop outputs QZ and Q2Z, leave the input as
            // it is.
            uint32_t dType = lrgPortType(d);
            if (dType == LR_PT_OZ) lrDrawInOMux(block, p, n, d, k);
            else if (dType == LR_PT_AZ || dType == LR_PT_FZ) lrDrawInAndGate(block, p, n, d, k);
            else if (dType == LR_PT_NZ) lrDrawInNMux(block, p, n, d, k);
        }
        p = next;
    }
}
