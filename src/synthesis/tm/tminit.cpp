/*
** tminit.cpp -- the mapper's netlist from the pre-packing fragment netlist
** (tm.h).
*/
#include <string>
#include <unordered_map>
#include <vector>

#include "db/dbclasses.h"
#include "db/dbnames.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "fn/fnddr.h"
#include "fn/fndelay.h"
#include "fn/fnlib.h"
#include "fn/fnops.h"
#include "tm/tm.h"
#include "wt/wtbuild.h"

#define TM_INIT_FILE "tm/tminit"

/* The don't-touch mark handed to logic fragments (IgnorePack of this run). */
static bool tmIgnorePack = true;
// The netlist that tmPortSym and buildOzEqu work on. tmBuildLogic and tmBuildFFsAndPads set it on
// entry, so the fragment builders must not be called before one of them has run.
static uint16_t tmNetlist = 0xFFFFu;

static uint32_t tmPortType(uint32_t port) { return dbgMNLPortType(dboMNLPortNLPort(port)); }

// An unconnected port gives a null symbol, and the netlist's two constant nets map to the shared
// SymGnd and SymVcc. Other nets are found by name, so tmBuildLogic must have built their symbols
// first.
wtSym *tmNetSym(uint32_t nlNet, uint16_t netlist)
{
    if (nlNet == FN_NONE) return nullptr;
    if (nlNet == dbgNetlistNetGnd(netlist)) return SymGnd;
    if (nlNet == dbgNetlistNetVcc(netlist)) return SymVcc;
    return wtFindSym(fnStringText(dbgNLNetNameStr(nlNet)).c_str());
}

static wtSym *tmPortSym(uint32_t port) { return tmNetSym(dboNLNetNLPort(port), tmNetlist); }

static uint8_t tmDontTouch(uint32_t inst) { return tmIgnorePack ? 0 : dbgNLInstDontTouch(inst); }

// Starts from the output port and walks the instance for its inputs, whose types lie at FN_AND6_A
// + 0 to + 5; an input the instance lacks is handed on as null.
void buildAnd(uint32_t portZ)
{
    uint32_t inst = dboNLInstNLPort(portZ);
    wtSym *in[6] = {};
    for (uint32_t p = dbfNLInstNLPort(inst); p != FN_NONE; p = dbnNLInstNLPort(p)) {
        uint32_t type = tmPortType(p);
        if (type >= FN_AND6_A && type < FN_AND6_A + 6)
            in[type - FN_AND6_A] = tmPortSym(p);
        else if (type != FN_AND6_Z)
            utExit("buildAnd: unknown port type");
    }
    wtBuildFragA(in[0], in[1], in[2], in[3], in[4], in[5], tmPortSym(portZ), tmDontTouch(inst), dbgNLInstGate(inst));
}

/* The symbols of a P_MUX2 instance's A, B, C, D, S and Z (indices 0 to 5). */
static void setNzSyms(uint32_t inst, wtSym *syms[6])
{
    // Entries for ports the instance lacks keep what the caller put there; buildNz relies on this
    // for its GND defaults.
    for (uint32_t p = dbfNLInstNLPort(inst); p != FN_NONE; p = dbnNLInstNLPort(p)) {
        uint32_t type = tmPortType(p);
        if (type < FN_MUX2_A || type > FN_MUX2_Z) utExit("setNzSyms: unknown port type");
        syms[type - FN_MUX2_A] = tmPortSym(p);
    }
}

/* The symbols of a P_MUX3 instance's A, B, C, D, E, S, T and Z (0 to 7). */
static void setOzSyms(uint32_t inst, wtSym *syms[8])
{
    // S lands in index 5 and T in index 6, where buildOzEqu picks them up.
    for (uint32_t p = dbfNLInstNLPort(inst); p != FN_NONE; p = dbnNLInstNLPort(p)) {
        uint32_t type = tmPortType(p);
        if (type < FN_MUX3_A || type > FN_MUX3_Z) utExit("setOzSyms: unknown port type");
        syms[type - FN_MUX3_A] = tmPortSym(p);
    }
}

void buildNz(uint32_t portZ)
{
    uint32_t inst = dboNLInstNLPort(portZ);
    // B and D start at GND, so an instance without these ports still gets a defined second input
    // in each pair.
    wtSym *s[6] = {nullptr, SymGnd, nullptr, SymGnd, nullptr, nullptr};
    setNzSyms(inst, s);
    wtBuildFragN(s[0], s[1], s[2], s[3], s[4], s[5], tmDontTouch(inst), dbgNLInstGate(inst));
}

/* Whether a port of the master type sits on the net. */
static bool tmNetHasPortType(uint32_t nlNet, uint32_t type)
{
    for (uint32_t p = dbfNLNetNLPort(nlNet); p != FN_NONE; p = dbnNLNetNLPort(p))
        if (tmPortType(p) == type) return true;
    return false;
}

// Builds one O fragment from a P_MUX3 and whatever drives its E input. A constant or missing E
// goes to both d1 and e1, with S as ns; otherwise E must be driven by a P_MUX2, whose data, select
// and output are folded in. This is why tmBuildLogic does not build such a P_MUX2 by itself.
void buildOzEqu(uint32_t portZ)
{
    uint32_t inst = dboNLInstNLPort(portZ);
    uint32_t ePort = dbqNLPortNLInstMNLPort(inst, dbqMNLPortNetlistType(tmNetlist, FN_MUX3_A + 4));
    uint32_t eNet = ePort == FN_NONE ? FN_NONE : dboNLNetNLPort(ePort);
    wtSym *d1 = nullptr, *d2 = SymGnd, *e1 = nullptr, *e2 = SymGnd, *ns = nullptr, *nzOut = nullptr;
    wtSym *o[8] = {};
    setOzSyms(inst, o);
    if (eNet == FN_NONE || eNet == dbgNetlistNetGnd(tmNetlist) || eNet == dbgNetlistNetVcc(tmNetlist)) {
        d1 = e1 = tmNetSym(eNet, tmNetlist);
        ns = o[5];
    } else {
        uint32_t driver = fnqNLNetDriver(eNet);
        if (driver == FN_NONE || dbgNLInstMfragType(dboNLInstNLPort(driver)) != FN_FRAG_LN)
            utExit("buildOzEqu: no nz frag");
        wtSym *n[6] = {};
        setNzSyms(dboNLInstNLPort(driver), n);
        d1 = n[0], d2 = n[1], e1 = n[2], e2 = n[3], ns = n[4], nzOut = n[5];
        /* an N output read by this E input alone stays inside the cell */
        int eInputs = 0, muxOutputs = 0, others = 0;
        // One P_MUX2 output and one E input count 1, 1, 0, and nzOut becomes null. A second E
        // input makes eInputs 2, and a flip-flop input on the net makes others 1; in both cases
        // the N output keeps its symbol, so that the net still has its driver.
        for (uint32_t p = dbfNLNetNLPort(eNet); p != FN_NONE; p = dbnNLNetNLPort(p)) {
            uint32_t type = tmPortType(p);
            if (type == FN_MUX3_A + 4)
                eInputs++;
            else if (type == FN_MUX2_Z)
                muxOutputs++;
            else
                others++;
        }
        if (eInputs == 1 && muxOutputs == 1 && others == 0) nzOut = nullptr;
    }
    wtBuildFragO(o[0], o[1], o[2], o[3], d1, d2, e1, e2, ns, o[6], nzOut, o[7], tmDontTouch(inst),
                 dbgNLInstGate(inst));
}

// Net symbols are built before any fragment, because the fragment builders look them up by name.
// Each logic primitive is then entered through its output port, so the walk over all its ports
// builds it once.
void tmBuildLogic(uint16_t netlist)
{
    tmNetlist = netlist;
    tmIgnorePack = dbqOptBoolVal(DB_TOOL_LOGIC_OPTIMIZER, "IgnorePack") != 0;
    uint32_t vccNet = dbgNetlistNetVcc(netlist), gndNet = dbgNetlistNetGnd(netlist);
    for (uint32_t net = dbfNetlistNLNet(netlist); net != FN_NONE; net = dbnNetlistNLNet(net)) {
        // The constant nets already have SymGnd and SymVcc, which get their design nets after the
        // loop.
        if (net == vccNet || net == gndNet) continue;
        wtSym *sym = wtBuildSym(fnStringText(dbgNLNetNameStr(net)).c_str());
        uint32_t signal = dboSignalNLNet(net);
        if (!dbtSignalExists(signal)) utAssert(TM_INIT_FILE, (uint16_t)__LINE__, "dbtSignalExists(signal)");
        sym->DbNet = dbfSignalNet(signal);
    }
    SymGnd->DbNet = dbgDesignNetGnd(dbDesign);
    SymVcc->DbNet = dbgDesignNetVcc(dbDesign);
    for (uint16_t block = dbfNetlistNLBlock(netlist); block != FN_NONE16; block = dbnNetlistNLBlock(block)) {
        if (dbgNLBlockType(block) != 1) continue;
        for (uint32_t inst = dbfNLBlockNLInst(block); inst != FN_NONE; inst = dbnNLBlockNLInst(inst))
            for (uint32_t p = dbfNLInstNLPort(inst); p != FN_NONE; p = dbnNLInstNLPort(p)) {
                switch (tmPortType(p)) {
                case FN_AND6_Z: buildAnd(p); break;
                case FN_MUX3_Z: buildOzEqu(p); break;
                case FN_MUX2_Z: {
                    uint32_t net = dboNLNetNLPort(p);
                    // A P_MUX2 whose output meets an E input is left to buildOzEqu; building it
                    // here too would give the same logic a second fragment. One with no output net
                    // is built here.
                    if (net == FN_NONE || !tmNetHasPortType(net, FN_MUX3_A + 4)) buildNz(p);
                    break;
                }
                default: break;
                }
            }
    }
}

/* A fixed chip-database gate places its fragment. */
static void tmPlaceIfFixed(wtFrag *frag, uint16_t gate)
{
    // Does nothing for a null fragment or a missing gate, so the callers can pass in a builder's
    // result unchecked.
    if (frag && gate != FN_NONE16 && dbtGateExists(gate) && dbgGateFixed(gate)) frag->Placed = 1;
}

// The port types FN_FF_D to FN_FF_Q index the five symbols, and a port the instance lacks stays
// null. If the gate is fixed in the chip database, the new fragment gets Placed set to 1.
void buildFF(uint32_t inst)
{
    wtSym *s[5] = {};
    for (uint32_t p = dbfNLInstNLPort(inst); p != FN_NONE; p = dbnNLInstNLPort(p)) {
        uint32_t type = tmPortType(p);
        if (type < FN_FF_D || type > FN_FF_Q) utExit("buildFF: unknown port type");
        s[type - FN_FF_D] = tmPortSym(p);
    }
    uint16_t gate = dbgNLInstGate(inst);
    tmPlaceIfFixed(wtBuildFF(s[0], s[1], s[2], s[3], s[4], nullptr, 0, gate), gate);
}

/* A pad group: the gate and the first instance of its NextTm chain. */
struct tmPadGroup {
    // FN_NONE16 gathers the instances that have no gate; tmBuildFFsAndPads passes over that group
    // when it builds the cells.
    uint16_t gate;
    uint32_t first;
};

// Gathers one pad cell's symbols from the whole chain, in whatever order the BZ and BP fragments
// come. Either kind can name the pad: BZ by its A port, BP by its Z port.
static void buildBiPad(const tmPadGroup &group)
{
    wtSym *a1 = nullptr, *a2 = nullptr, *en = nullptr, *q = nullptr, *pad = nullptr;
    bool output = false;
    for (uint32_t inst = group.first; inst != FN_NONE; inst = dbgNLInstNextTm(inst)) {
        uint32_t type = dbgNLInstMfragType(inst);
        for (uint32_t p = dbfNLInstNLPort(inst); p != FN_NONE; p = dbnNLInstNLPort(p)) {
            uint32_t pt = tmPortType(p);
            if (type == FN_FRAG_BZ) {
                if (pt == FN_BUF_A) pad = tmPortSym(p);
                else if (pt == FN_BUF_Z) q = tmPortSym(p);
                else utExit("buildBiPad: unknown MFBZ port");
            } else if (type == FN_FRAG_BP) {
                if (pt == FN_OUT_A) a1 = tmPortSym(p);
                else if (pt == FN_OUT_B) a2 = tmPortSym(p);
                else if (pt == FN_OUT_E) en = tmPortSym(p);
                else if (pt == FN_OUT_Z) pad = tmPortSym(p);
                else utExit("buildBiPad: unknown MFBP port");
            } else {
                utExit("buildBiPad: unknown fragment type");
            }
        }
        if (type == FN_FRAG_BP) output = true;
    }
    // Without a BP fragment the output side is tied off: data on VCC and GND, enable on GND.
    if (!output) {
        a1 = SymVcc;
        a2 = SymGnd;
        en = SymGnd;
    }
    tmPlaceIfFixed(wtBuildBiCell(a1, a2, en, q, pad, nullptr, 0, group.gate), group.gate);
}

/* The symbols of an input or clock pad group's pad, inverted input (IN),
   input buffer (IZ) and, where clockBuffer allows it, clock buffer (IC);
   any other port or fragment ends the program with the builder's name. */
struct tmInputPadSyms {
    wtSym *pad = nullptr, *in = nullptr, *iz = nullptr, *ic = nullptr;
};
// IZ, IN and IC fragments each name the pad through their A port, so a later one in the chain
// overwrites it. With clockBuffer false an IC fragment ends the program as an unknown type.
static tmInputPadSyms tmReadInputPad(const tmPadGroup &group, const char *builder, bool clockBuffer)
{
    tmInputPadSyms s;
    for (uint32_t inst = group.first; inst != FN_NONE; inst = dbgNLInstNextTm(inst)) {
        uint32_t type = dbgNLInstMfragType(inst);
        for (uint32_t p = dbfNLInstNLPort(inst); p != FN_NONE; p = dbnNLInstNLPort(p)) {
            uint32_t pt = tmPortType(p);
            if (type == FN_FRAG_IZ) {
                if (pt == FN_BUF_A) s.pad = tmPortSym(p);
                else if (pt == FN_BUF_Z) s.iz = tmPortSym(p);
                else utExit("%s: unknown MFBZ port", builder);
            } else if (type == FN_FRAG_IN) {
                if (pt == FN_INV_A) s.pad = tmPortSym(p);
                else if (pt == FN_INV_Z) s.in = tmPortSym(p);
                else utExit("%s: unknown MFBZ port", builder);
            } else if (clockBuffer && type == FN_FRAG_IC) {
                if (pt == FN_BUF_A) s.pad = tmPortSym(p);
                else if (pt == FN_BUF_Z) s.ic = tmPortSym(p);
                else utExit("%s: unknown MFBUF port", builder);
            } else {
                utExit("%s: unknown fragment type", builder);
            }
        }
    }
    return s;
}

static void buildCkPad(const tmPadGroup &group)
{
    tmInputPadSyms s = tmReadInputPad(group, "buildCkPad", true);
    tmPlaceIfFixed(wtBuildCkCell(s.pad, s.ic, s.iz, s.in, nullptr, 0, group.gate), group.gate);
}

static void buildHdPad(const tmPadGroup &group)
{
    tmInputPadSyms s = tmReadInputPad(group, "buildHdPad", false);
    tmPlaceIfFixed(wtBuildHdCell(s.pad, s.iz, s.in, nullptr, 0, group.gate), group.gate);
}

// Needs the symbols built by tmBuildLogic. Pad instances are first grouped by gate, because one
// pad cell may stand for several of them, such as a BZ and a BP on the same gate; the cells are
// built after the grouping is complete.
void tmBuildFFsAndPads(uint16_t netlist)
{
    tmNetlist = netlist;
    for (uint16_t block = dbfNetlistNLBlock(netlist); block != FN_NONE16; block = dbnNetlistNLBlock(block)) {
        if (dbgNLBlockPrimType(block) != FN_PRIM_FF) continue;
        for (uint32_t inst = dbfNLBlockNLInst(block); inst != FN_NONE; inst = dbnNLBlockNLInst(inst)) buildFF(inst);
    }
    /* groups by gate; a new group goes to the front of the list, an
       instance to the front of its group's chain */
    std::vector<tmPadGroup> groups; /* in creation order; the list runs backwards */
    std::unordered_map<uint16_t, size_t> groupOf;
    uint16_t root = dbfNetlistRootNLBlock(netlist);
    if (root != FN_NONE16 && dbtNLBlockExists(root))
        for (uint32_t inst = dbfNLBlockSubNLInst(root); inst != FN_NONE; inst = dbnNLBlockSubNLInst(inst)) {
            if (dbgNLBlockType(dboDefNLBlockNLInst(inst)) != 1) continue;
            uint16_t gate = dbgNLInstGate(inst);
            auto it = groupOf.find(gate);
            if (it == groupOf.end()) {
                // Overwrites a link that may be left in NextTm, so that the chain ends at this
                // instance.
                dbsNLInstNextTm(inst, FN_NONE);
                groupOf[gate] = groups.size();
                groups.push_back({gate, inst});
            } else {
                // Instances 10, 11 and 12 on one gate end up chained 12, 11, 10, with first at 12.
                dbsNLInstNextTm(inst, groups[it->second].first);
                groups[it->second].first = inst;
            }
        }
    // The unsigned index is tested before it is decremented, so group 0 is still built and an
    // empty vector builds nothing.
    for (size_t i = groups.size(); i-- > 0;) {
        const tmPadGroup &group = groups[i];
        if (group.gate == FN_NONE16 || !dbtGateExists(group.gate) || !dbgGateUsed(group.gate)) continue;
        // The gate's master cell picks the builder, not the fragments in the group, so each
        // builder checks that the fragments fit its kind of pad. Gates of other master cells get
        // no pad cell.
        switch (dbgMcellType(dboMcellMgate(dboMgateGate(group.gate)))) {
        case DB_MCELL_BIDIR: buildBiPad(group); break;
        case DB_MCELL_INPUT: buildHdPad(group); break;
        case DB_MCELL_CLOCK: buildCkPad(group); break;
        default: break;
        }
    }
}
