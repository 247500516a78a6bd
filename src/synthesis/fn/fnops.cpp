/*
** fnops.cpp -- naming and building operations of the fragment netlisters
** (fnops.h).
*/
#include "fn/fnops.h"

#include <cstring>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbhash.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "fn/fnddr.h"
#include "fn/fnlib.h"

// Reads at most the stored length and stops early at a NUL, so the result is the same whether or
// not the stored text counts its terminator. The null string and an unknown id both give empty
// text, so a caller cannot tell them apart.
std::string fnStringText(uint32_t str)
{
    std::string text;
    if (str == db0String || !dbtStringExists(str)) return text;
    uint32_t count = dbgStringsVal_(str);
    for (uint32_t i = 0; i < count; i++) {
        char c = dbgStringVal(str, i);
        if (c == '\0') break;
        text += c;
    }
    return text;
}

// FN_NONE16 covers three cases: the index table has not been built, the type is beyond its last
// entry, or the entry itself holds none. The bound is inclusive because DB_MAX_MPORT_TYPE is
// itself a valid index.
uint16_t fnIndexedMport(uint32_t mtype)
{
    if (!dbIndexedMports || mtype > DB_MAX_MPORT_TYPE) return FN_NONE16;
    return dbIndexedMports[mtype];
}

uint32_t fnDesignVcc(void)
{
    return dbtDesignExists(dbDesign) ? dbgDesignNetVcc(dbDesign) : FN_NONE;
}

uint32_t fnDesignGnd(void)
{
    return dbtDesignExists(dbDesign) ? dbgDesignNetGnd(dbDesign) : FN_NONE;
}

/* An option of the fragment netlister, copied (its text lives in the Sym
   pool, which the next Sym may move). */
static std::string fnOption(const char *name)
{
    return dbqOptStringVal(DB_TOOL_FRAGMENT_NETLISTER, name);
}

/* The stem itself when free, else the stem with the counter's value, the
   counter growing with each try.  taken tells whether a name is in use. */
template <typename Taken>
static std::string fnUniqueName(const std::string &stem, Taken taken)
{
    // Each try adds the number to the stem, not to the previous try. With stem "u1", counter 7 and
    // both "u1" and "u17" taken, the result is "u18" and the counter is left at 9. Nets and
    // instances share the counter, so numbers within one stem can have gaps.
    std::string name = stem;
    while (taken(name)) {
        name = stem + std::to_string(fnNameCount);
        fnNameCount++;
    }
    return name;
}

// Only names in the current netlist count as taken, so the same net name may occur in another
// netlist. The instance check below has no netlist in its query.
static std::string fnUniqueNetName(const std::string &stem)
{
    return fnUniqueName(stem, [](const std::string &n) { return dbqNLNetNetlistName(fnNetlist, n.c_str()) != FN_NONE; });
}

static std::string fnUniqueInstName(const std::string &stem)
{
    return fnUniqueName(stem, [](const std::string &n) { return dbqNLInstName(n.c_str()) != FN_NONE; });
}

// Creates the net, enters its name and links it to its netlist and signal. The name is used as
// given: a caller that needs a free one must get it from fnUniqueNetName first. A netlist that
// does not exist, or a signal of FN_NONE, just leaves that link out.
uint32_t fnNewNamedNLNet(const char *name, uint16_t netlist, uint32_t signal)
{
    std::string kept = name;
    uint32_t net = fnNewNLNet();
    dbsNLNetNameStr(net, dbBuildString(kept.c_str()));
    // The name table is optional. The key is the netlist followed by the name without regard to
    // case, so a lookup must supply the same parts in the same order to find the entry.
    if (dbNLNetNameHtbl != dbHtblNone && dbtHtblExists(dbNLNetNameHtbl)) {
        dbHtblStartKey();
        dbHtblAddKeyLong(netlist);
        dbHtblAddKeyStringNoCase(kept.c_str());
        dbHtblAddEntry(dbNLNetNameHtbl, net);
    }
    if (dbtNetlistExists(netlist)) dbiNetlistNLNet(netlist, net);
    if (signal != FN_NONE) dbiSignalNLNet(signal, net);
    return net;
}

uint32_t fnBuildPortNLNet(const char *base, const char *port, uint32_t signal)
{
    std::string name;
    // With fnMakeNames off the name stays empty and no uniqueness search is made; the net is still
    // created and linked.
    if (fnMakeNames) name = fnUniqueNetName(std::string(base) + fnOption("Separator") + port + fnOption("NetCharacter"));
    if (signal == FN_NONE) signal = dbcSignal();
    uint32_t net = fnNewNamedNLNet(name.c_str(), fnNetlist, signal);
    uint32_t design = dbfSignalNet(signal);
    // The two links make later joins work: fnJoinNLPort goes from a design net to its netlist net
    // through the second one. The first is written even when there is no design net, while the
    // second needs a real net to be stored on.
    fnsNLNetoNet(net, design);
    if (design != FN_NONE) fnsNetfNLNet(design, net);
    return net;
}

static std::string fnMportName(uint16_t mport)
{
    return mport == FN_NONE16 ? std::string() : std::string(dbSymText(dbgMportNameSym(mport)));
}

uint32_t fnBuildGateMportNLNet(uint16_t gate, uint16_t mport, uint32_t signal)
{
    // Copied at once, because the option reads and string building further down may move the pool
    // this text lives in.
    std::string base = dbSymText(dbgGateNameSym(gate));
    return fnBuildPortNLNet(base.c_str(), fnMportName(mport).c_str(), signal);
}

uint32_t fnBuildCellMportNLNet(uint16_t cell, uint16_t mport, uint32_t signal)
{
    std::string base = dbSymText(dbgCellNameSym(cell));
    return fnBuildPortNLNet(base.c_str(), fnMportName(mport).c_str(), signal);
}

// Unlike the port nets, this net takes the design net's own name, whatever fnMakeNames says and
// without a search for a free variant. It joins the design net's existing signal and is linked in
// both directions.
uint32_t fnBuildNetNLNet(uint32_t net)
{
    std::string name = dbSymText(dbgNetNameSym(net));
    uint32_t nlNet = fnNewNamedNLNet(name.c_str(), fnNetlist, dboSignalNet(net));
    fnsNLNetoNet(nlNet, net);
    fnsNetfNLNet(net, nlNet);
    return nlNet;
}

void fnRenameNLNet(uint32_t nlNet, const char *name)
{
    // The copy comes first because the argument may be this net's own current text, which the next
    // steps replace. The name is then cleared before the search for a free one, so the search runs
    // while this net has no name of its own.
    std::string newName = name;
    if (fnMakeNames) {
        dbsNLNetNameStr(nlNet, db0String);
        newName = fnUniqueNetName(newName);
    }
    dbsNLNetNameStr(nlNet, dbBuildString(newName.c_str()));
}

// Edits the text in place and returns a pointer to its terminating NUL, so the result minus name
// is the length. With illegal "[]", "a[3]" becomes "a_3_" and the result is name + 4. A null or
// empty set means the option's set. Different names can become equal here; nothing checks for
// that.
char *fnLegalizeName(char *name, const char *illegal)
{
    std::string set = illegal && *illegal ? std::string(illegal) : fnOption("IllegalVerilogChars");
    char *p = name;
    for (; *p; p++)
        if (std::strchr(set.c_str(), *p)) *p = '_';
    return p;
}

/* The definition block of an instance: code 27's the embedded-block block
   of blockName, any other code's the primitive block. */
static uint16_t fnDefinitionBlock(uint16_t parent, uint32_t code, const std::string &blockName)
{
    // The embedded block is found or created in the netlist that owns the parent, whereas a
    // primitive is looked up in the current netlist fnNetlist. Only the primitive lookup is
    // expected to come back empty, and that ends the program, so callers need not test the result.
    uint16_t def = code == FN_FRAG_ZEB ? fnBuildZebNLBlock(dboNetlistNLBlock(parent), blockName.c_str())
                                       : fnqPrimNetlistMfragType(fnNetlist, code);
    if (def == FN_NONE16) utExit("fnBuildFrag: no primitive block for %s in netlist %u", fngMfragTypeName(code), fnNetlist);
    return def;
}

/* The steps both instance builders share: a Type 1 instance of the code,
   used definition block, the optional name in the instance-name table. */
static uint32_t fnNewFragInst(uint32_t code, uint16_t def, const std::string *name)
{
    // The instance is listed under its definition block here; placing it inside its parent block
    // is left to the caller. A null name means an unnamed instance with no table entry.
    uint32_t inst = dbcNLInst();
    dbsNLInstType(inst, 1);
    dbsNLInstMfragType(inst, code);
    dbsNLBlockUsed(def, 1);
    dbiNLBlockNLInst(def, inst);
    if (name) {
        dbsNLInstNameStr(inst, dbBuildString(name->c_str()));
        if (dbNLInstNameHtbl != dbHtblNone && dbtHtblExists(dbNLInstNameHtbl)) {
            dbHtblStartKey();
            dbHtblAddKeyStringNoCase(name->c_str());
            dbHtblAddEntry(dbNLInstNameHtbl, inst);
        }
    }
    return inst;
}

uint32_t fnBuildFragPrePacking(uint16_t parent, uint32_t mfragType, uint16_t gate)
{
    // The stem is gate name, separator, fragment type name. Types 63 to 162 all print the same
    // text, so several of them built for one gate differ only by the number fnUniqueInstName adds.
    std::string name;
    if (fnMakeNames)
        name = fnUniqueInstName(std::string(dbSymText(dbgGateNameSym(gate))) + fnOption("Separator") +
                                fngMfragTypeName(mfragType));
    std::string master = dbSymText(dbgMgateNameSym(dboMgateGate(gate)));
    uint32_t inst = fnNewFragInst(mfragType, fnDefinitionBlock(parent, mfragType, master),
                                  fnMakeNames ? &name : nullptr);
    dbsNLInstDontTouch(inst, dbgGateDontTouch(gate));
    dbiNLBlockSubNLInst(parent, inst);
    dbsNLInstGate(inst, gate);
    return inst;
}

/* Family type 1: whether the anchor port's term may name the fragment. */
static bool fnAnchorPasses(uint32_t port, uint32_t code)
{
    // Single means exactly one term is mapped to the port. On a type 1 cell only the flip-flop and
    // clock-select codes (4, 30, 31, 32) need that; on a type 2 cell every code does. When the
    // test fails, the fragment is named after the cell alone.
    uint32_t tpm = dbfPortTPM(port);
    bool single = tpm != FN_NONE && dbnPortTPM(tpm) == FN_NONE;
    switch (dbgMcellType(dboMcellCell(dboCellPort(port)))) {
    case 1:
        return (code == FN_FRAG_LQ || code == FN_FRAG_LQC || code == 31 || code == FN_FRAG_LQ2) ? single : true;
    case 2:
        return single;
    default:
        return true;
    }
}

uint32_t fnBuildFragPostPacking(uint16_t parent, uint32_t mfragType, uint32_t anchorPort)
{
    std::string name;
    if (fnMakeNames) {
        // The anchor port is compulsory only when names are made. Without names a missing port is
        // accepted, and the instance gets cell FN_NONE16 and an empty master name.
        if (anchorPort == FN_NONE || !dbtPortExists(anchorPort))
            utExit("fnBuildFragPostPacking: Cannot get name from unknown port");
        uint32_t term = FN_NONE;
        if (dbgCurrentFamilyType() != 1 || fnAnchorPasses(anchorPort, mfragType)) term = fnqPortTerm(anchorPort);
        std::string cellName = dbSymText(dbgCellNameSym(dboCellPort(anchorPort)));
        // For a gate "add1" packed into cell "A3" the stem is "add1_A3"; with no usable term it is
        // just "A3".
        std::string stem = term == FN_NONE ? cellName
                                           : std::string(dbSymText(dbgGateNameSym(dboGateTerm(term)))) + "_" + cellName;
        name = fnUniqueInstName(stem + fnOption("Separator") + fngMfragTypeName(mfragType));
    }
    uint16_t cell = anchorPort == FN_NONE || !dbtPortExists(anchorPort) ? FN_NONE16 : dboCellPort(anchorPort);
    std::string master = cell == FN_NONE16 ? std::string() : std::string(dbSymText(dbgMcellNameSym(dboMcellCell(cell))));
    uint32_t inst = fnNewFragInst(mfragType, fnDefinitionBlock(parent, mfragType, master),
                                  fnMakeNames ? &name : nullptr);
    dbiNLBlockSubNLInst(parent, inst);
    dbsNLInstCell(inst, cell);
    return inst;
}

/* The steps both port builders share once the design net is read: the
   given net, else the design net's netlist net (even none), else a new
   internal net from newNet. */
template <typename NewNet>
static uint32_t fnJoinNLPort(uint32_t nlInst, uint32_t ntype, uint32_t nlNet, uint16_t mport, uint32_t design,
                             NewNet newNet)
{
    // A design net that has no netlist net yet gives a port with no net; newNet runs only when
    // there is no design net at all. The NetAllocated test keeps the link from being read for nets
    // beyond that count. The returned net can be passed in again to join another port to it.
    if (nlNet == FN_NONE) {
        if (design != FN_NONE)
            nlNet = design < fnFragNetlisterBlock.NetAllocated ? fngNetfNLNet(design) : FN_NONE;
        else
            nlNet = newNet();
    }
    dbBuildNLPort(dbqMNLPortNetlistType(fnNetlist, ntype), nlInst, nlNet, mport);
    return nlNet;
}

uint32_t fnBuildNLPortPrePacking(uint16_t gate, uint32_t mtype, uint32_t nlInst, uint32_t ntype, uint32_t nlNet)
{
    uint16_t mport = mtype == 0 ? FN_NONE16 : fnIndexedMport(mtype);
    uint32_t design = FN_NONE;
    if (mport != FN_NONE16) {
        uint32_t term = dbqTermGateMport(gate, mport);
        // A pin without a term falls back to the master port's own net. A term that exists but has
        // no net leaves design at none, so a new internal net is made.
        design = term != FN_NONE ? dboNetTerm(term) : dboUNetMport(mport);
    }
    return fnJoinNLPort(nlInst, ntype, nlNet, mport, design,
                        [&] { return fnBuildGateMportNLNet(gate, mport, FN_NONE); });
}

uint32_t fnBuildNLPortPostPacking(uint16_t cell, uint32_t mtype, uint32_t nlInst, uint32_t ntype, uint32_t nlNet)
{
    uint16_t mport = mtype == 0 ? FN_NONE16 : fnIndexedMport(mtype);
    uint32_t design = FN_NONE;
    if (mport != FN_NONE16) {
        uint32_t port = FN_NONE;
        // A non-routable port of a type 1 master cell is not looked up, so it always gets a new
        // internal net unless the caller gave one. For the rest, a port without a net falls back
        // to the master port's net, the reverse of the pre-packing case, where it is the missing
        // term that does so.
        if (dbgMportRoutable(mport) || dbgMcellType(dboMcellMport(mport)) != 1) port = dbqCellMportPort(cell, mport);
        if (port != FN_NONE) design = dboNetPort(port) != FN_NONE ? dboNetPort(port) : dboUNetMport(mport);
    }
    return fnJoinNLPort(nlInst, ntype, nlNet, mport, design,
                        [&] { return fnBuildCellMportNLNet(cell, mport, FN_NONE); });
}

/* The block of the kind and name (case-blind), else a new one after the
   last block of the kind met (the library's). */
static uint16_t fnBuildHardNLBlock(uint16_t netlist, uint32_t primType, const char *name)
{
    // A repeated call with the same name, in any case, returns the same block, so instances of one
    // master share a definition. A new block copies its types from the last one of its kind, or
    // gets type 1 when the netlist has none.
    uint16_t last = FN_NONE16;
    for (uint16_t b = dbfNetlistNLBlock(netlist); b != FN_NONE16; b = dbnNetlistNLBlock(b)) {
        if (dbgNLBlockPrimType(b) != primType) continue;
        if (utStricmp(dbSymText(dbgNLBlockNameSym(b)), name) == 0) return b;
        last = b;
    }
    std::string kept = name;
    uint16_t block = dbcNLBlock();
    if (last != FN_NONE16) {
        dbsNLBlockPrimType(block, dbgNLBlockPrimType(last));
        dbsNLBlockType(block, dbgNLBlockType(last));
    } else {
        dbsNLBlockPrimType(block, primType);
        dbsNLBlockType(block, 1);
    }
    dbsNLBlockNameSym(block, dbBuildSym(kept.c_str()));
    dbiNetlistNLBlock(netlist, block);
    return block;
}

uint16_t fnBuildZebNLBlock(uint16_t netlist, const char *name)
{
    return fnBuildHardNLBlock(netlist, FN_PRIM_ZEB, name);
}

uint16_t fnBuildSerdesNLBlock(uint16_t netlist, const char *name)
{
    return fnBuildHardNLBlock(netlist, FN_PRIM_SERDES, name);
}

/* On the first block of the kinds: its port of that type and exact name,
   else a new one after the netlist's first port of the type. */
static uint16_t fnBuildHardMNLPort(uint16_t netlist, uint32_t primA, uint32_t primB, uint32_t ntype, const char *name)
{
    // The template is searched for across the whole netlist and supplies only unateness and
    // direction. With no template those two fields are not set here.
    uint16_t templ = dbqMNLPortNetlistType(netlist, ntype);
    uint16_t block = FN_NONE16;
    for (uint16_t b = dbfNetlistNLBlock(netlist); b != FN_NONE16 && block == FN_NONE16; b = dbnNetlistNLBlock(b))
        if (dbgNLBlockPrimType(b) == primA || dbgNLBlockPrimType(b) == primB) block = b;
    if (block == FN_NONE16) utExit("fnBuildHardMNLPort: netlist %u has no block of primitive type %u", netlist, primA);
    // Type and name must both match, and the name is compared with case, unlike block names.
    for (uint16_t p = dbfNLBlockMNLPort(block); p != FN_NONE16; p = dbnNLBlockMNLPort(p))
        if (dbgMNLPortType(p) == ntype && std::strcmp(dbSymText(dbgMNLPortNameSym(p)), name) == 0) return p;
    std::string kept = name;
    uint16_t port = dbcMNLPort();
    dbsMNLPortNameSym(port, dbBuildSym(kept.c_str()));
    dbsMNLPortType(port, ntype);
    if (templ != FN_NONE16) {
        dbsMNLPortUnate(port, dbgMNLPortUnate(templ));
        dbsMNLPortDirection(port, dbgMNLPortDirection(templ));
    }
    dbiNLBlockMNLPort(block, port);
    return port;
}

uint16_t fnBuildZebMNLPort(uint16_t netlist, uint32_t ntype, const char *name)
{
    return fnBuildHardMNLPort(netlist, FN_PRIM_ZEB, FN_PRIM_ZEB, ntype, name);
}

uint16_t fnBuildSerdesMNLPort(uint16_t netlist, uint32_t ntype, const char *name)
{
    return fnBuildHardMNLPort(netlist, FN_PRIM_SERDES, FN_PRIM_SERDES, ntype, name);
}

uint16_t fnBuildMipsMNLPort(uint16_t netlist, uint32_t ntype, const char *name)
{
    // Whichever of the two kinds comes first in the block list receives the port; the other is not
    // looked at.
    return fnBuildHardMNLPort(netlist, FN_PRIM_MIPS, FN_PRIM_MIPS2, ntype, name);
}

// Gives the constant a six-input AND takes from its unconnected inputs. Inputs at even index are
// plain, so a tie to GND forces the output low; those at odd index are inverted, so a tie to VCC
// does. For example, t2 tied to VCC returns GND at i = 1. Any other tie, or no port, has no
// effect, and VCC is returned if nothing forces a low.
uint32_t fnqAndDefaultNet(uint32_t t1, uint32_t t2, uint32_t t3, uint32_t t4, uint32_t t5, uint32_t t6)
{
    const uint32_t types[6] = {t1, t2, t3, t4, t5, t6};
    uint32_t vcc = fnDesignVcc(), gnd = fnDesignGnd();
    for (int i = 0; i < 6; i++) {
        uint16_t mport = fnIndexedMport(types[i]);
        uint32_t tie = mport == FN_NONE16 ? FN_NONE : dboUNetMport(mport);
        if (i % 2 == 0 ? tie == gnd : tie == vcc) return gnd;
    }
    return vcc;
}

// Follows only the first mapping of the port; further terms on the same port are not reported.
uint32_t fnqPortTerm(uint32_t port)
{
    if (port == FN_NONE || !dbtPortExists(port)) return FN_NONE;
    uint32_t tpm = dbfPortTPM(port);
    return tpm == FN_NONE ? FN_NONE : dboTermTPM(tpm);
}

uint32_t fnqTermPort(uint32_t term)
{
    if (term == FN_NONE || !dbtTermExists(term)) return FN_NONE;
    uint32_t tpm = dbfTermTPM(term);
    return tpm == FN_NONE ? FN_NONE : dboPortTPM(tpm);
}

// Steps from the port's first mapping to the next one of the same term. Starting at fnqTermPort
// and repeating this visits the term's ports, as long as the term is the first one mapped on each
// of them.
uint32_t fnqPortSiblingPort(uint32_t port)
{
    if (port == FN_NONE || !dbtPortExists(port)) return FN_NONE;
    uint32_t tpm = dbfPortTPM(port);
    uint32_t next = tpm == FN_NONE ? FN_NONE : dbnTermTPM(tpm);
    return next == FN_NONE ? FN_NONE : dboPortTPM(next);
}

// The head of the list is read afresh each time, so no link is taken from a mapping already
// destroyed. The loop ends because dbdTPM takes the mapping off the term's list.
void fnDestroyTermTPMs(uint32_t term)
{
    if (term == FN_NONE || !dbtTermExists(term)) return;
    while (dbfTermTPM(term) != FN_NONE) dbdTPM(dbfTermTPM(term));
}
