/*
** vrblocks.cpp -- PLL and ZEB block checks (vrblocks.h).
*/
#include "vr/vrblocks.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "db/dbblock.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "vr/vrddr.h"
#include "vr/vrmessage.h"
#include "vr/vrports.h"
#include "vr/vrterms.h"

#define VR_MPORT_ZEBOUTPUT DB_MPORT_ZEB_ZEBOUTPUT /* pad ports of the ZEB block */
#define VR_MPORT_ZEBINPUT DB_MPORT_ZEB_ZEBINPUT
#define VR_MPORT_ZEBBIPUT DB_MPORT_ZEB_ZEBBIPUT

// GND and VCC do not count as real, so a tied terminal passes the checks below that look for
// signal nets. The test for none comes first, before the net's record is consulted.
static bool vrIsRealNet(uint32_t net) { return net != db0Net && dbtNetExists(net) && !vrIsSupplyNet(net); }

static bool vrNetHasLoads(uint32_t net)
{
    // Bidirectional terminals count as loads beside the inputs.
    return net != db0Net && dbtNetExists(net) && vrgNetNumIns(net) + vrgNetNumBidir(net) != 0;
}

/* The gate's terminal for its master cell's port of the name; none. */
static uint32_t vrBlockTerm(uint16_t gate, const char *name)
{
    // Port names belong to the master cell, so the path goes from the gate through its gate type
    // to that cell, and from the port found back to the gate's own terminal. None covers both an
    // unknown port and a port without a terminal.
    uint16_t mport = dbqMportMcellName(dboMcellMgate(dboMgateGate(gate)), name);
    return mport == db0Mport ? db0Term : dbqTermGateMport(gate, mport);
}

/* The nets of the named terminals; false, with the fatal message, at the first the gate lacks. */
static bool vrBlockNets(uint16_t gate, const char *const *names, uint32_t *nets, int count)
{
    // The nets land in the order of the names, which callers rely on when they index the result.
    // After false, the entries from the failing name on are not set, so the caller must not read
    // them.
    for (int i = 0; i < count; i++) {
        uint32_t t = vrBlockTerm(gate, names[i]);
        if (t == db0Term) {
            vrFatal("IFatal Error: Gate .%s has no terminal %s", vrGateName(gate), names[i]);
            return false;
        }
        // A terminal that exists but is unconnected is no failure; its entry is db0Net.
        nets[i] = dboNetTerm(t);
    }
    return true;
}

static uint32_t vrGnd(void) { return dbgDesignNetGnd(dbDesign); }
static uint32_t vrVcc(void) { return dbgDesignNetVcc(dbDesign); }

uint32_t vrPLLUse(uint16_t gate)
{
    switch (vrCellMcellType(dboCellGate(gate))) {
    case DB_MCELL_PLL: {
        uint32_t t = vrBlockTerm(gate, "S4");
        return t != db0Term && dboNetTerm(t) == vrVcc() ? VR_PLL_ONCHIP : VR_PLL_OFFCHIP;
    }
    case DB_MCELL_PLL2: {
        uint32_t ck = vrBlockTerm(gate, "PLLCK"), ck2 = vrBlockTerm(gate, "PLLCK2");
        // A single load on either clock output is enough.
        bool loads = (ck != db0Term && vrNetHasLoads(dboNetTerm(ck))) ||
                     (ck2 != db0Term && vrNetHasLoads(dboNetTerm(ck2)));
        uint16_t pad = dbqPLLGateOutPadGate(gate);
        uint32_t ip = pad == db0Gate ? db0Term : vrBlockTerm(pad, "IP");
        bool padNet = ip != db0Term && dboNetTerm(ip) != db0Net;
        // VR_PLL_BOTH is also the answer when just one of the two uses is found; callers learn no
        // more than that the gate is used.
        return loads || padNet ? VR_PLL_BOTH : VR_PLL_UNUSED;
    }
    default: return VR_PLL_UNKNOWN;
    }
}

static const char *const vrUnusedPLL = "IFatal Error: PLL Gate .%s is not been used as either On-chip or Off-chip.";

void vrCheckPLLGate(uint16_t gate)
{
    uint32_t use = vrPLLUse(gate);
    if (use == VR_PLL_UNUSED) {
        vrFatal(vrUnusedPLL, vrGateName(gate));
        return;
    }
    // These results come from other cell types. A DB_MCELL_PLL gate gives neither of them and goes
    // on to the tests below.
    if (use == VR_PLL_BOTH || use == VR_PLL_UNKNOWN) return;
    // PLLCK lands in nets[0] and S4 in nets[1]. PLLOUT is listed so that a gate without it is
    // reported; its net is not used.
    static const char *const names[] = {"PLLCK", "S4", "PLLOUT"};
    uint32_t nets[3];
    // Without a signal net on PLLCK the gate gets no message at all.
    if (!vrBlockNets(gate, names, nets, 3) || !vrIsRealNet(nets[0])) return;
    bool loads = vrNetHasLoads(nets[0]);
    const char *name = vrGateName(gate);
    // The programming is read from the net S4 is tied to. An S4 on another net, or unconnected,
    // matches neither branch.
    if (nets[1] == vrGnd()) {
        if (loads) vrNote("INote: PLL Gate .%s has been Programmed for On-chip use", name);
        else vrFatal("IFatal Error: PLL Gate .%s has been Programmed for On-chip use but nothing is being driven by it",
                     name);
    } else if (nets[1] == vrVcc()) {
        if (loads) vrFatal("IFatal Error: PLL Gate .%s has been Programmed for Off-chip use but is driving internal gates",
                           name);
        else vrNote("INote: PLL Gate .%s has been Programmed for Off-chip use", name);
    }
}

void vrCheckPLL2Gate(uint16_t gate)
{
    uint32_t use = vrPLLUse(gate);
    if (use == VR_PLL_UNUSED) {
        vrFatal(vrUnusedPLL, vrGateName(gate));
        return;
    }
    if (use == VR_PLL_UNKNOWN) return;
    // The positions matter below: 0 to 2 are FD2 to FD0, 3 and 4 are PS3 and PS2, 5 and 6 are PS1
    // and PS0, 7 and 8 the two clock outputs.
    static const char *const names[] = {"FD2", "FD1", "FD0", "PS3", "PS2", "PS1", "PS0", "PLLCK", "PLLCK2"};
    uint32_t n[9];
    if (!vrBlockNets(gate, names, n, 9)) return;
    uint32_t gnd = vrGnd();
    // The warnings apply to two settings: FD2 and FD0 on GND, with FD1 on GND or VCC. In other
    // settings the gate passes silently.
    if (n[0] != gnd || n[2] != gnd || (n[1] != gnd && n[1] != vrVcc())) return;
    static const char *const shift = "NWarning: Fabric PLL clock output net %s will not be phase shifted";
    // PS3 and PS2 belong to PLLCK, PS1 and PS0 to PLLCK2. A pair with both on GND asks for no
    // shift and stays quiet, as does an output that drives nothing.
    if (!(n[3] == gnd && n[4] == gnd) && vrIsRealNet(n[7]) && vrNetHasLoads(n[7])) vrWarning(shift, vrNetName(n[7]));
    if (!(n[5] == gnd && n[6] == gnd) && vrIsRealNet(n[8]) && vrNetHasLoads(n[8])) vrWarning(shift, vrNetName(n[8]));
}

void vrCheckPLLInputGate(uint16_t gate)
{
    uint32_t padKind = dbGetPllClkMcellType();
    uint32_t mcellType = vrGateMcellType(gate);
    static const char *const invalid = "NInvalid PLL input gate %s. Please use correct PLL macros.";
    // The device decides which gates may feed its PLL. Where that is not a bidirectional pad, one
    // of three cell types is enough and the terminals are not examined.
    if (padKind != DB_MCELL_BIDIR) {
        if (mcellType != DB_MCELL_CLOCK && mcellType != DB_MCELL_HWCLOCK && mcellType != DB_MCELL_PLLINPAD)
            vrFatal(invalid, vrGateName(gate));
        return;
    }
    if (mcellType != DB_MCELL_BIDIR) {
        vrFatal(invalid, vrGateName(gate));
        return;
    }
    // A bidirectional pad may stand in for the PLL input as long as its signal nets sit on IZ or
    // IP ports. Unconnected terminals and those tied to a supply are skipped.
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        if (!vrIsRealNet(dboNetTerm(t))) continue;
        uint16_t mterm = dboMtermTerm(t);
        // Every suggestion of the terminal is tested, not just the first, so one terminal can give
        // several messages.
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint32_t type = dbgMportType(dboMportSugg(s));
            if (type == DB_MPORT_BIDIR_IZ || type == DB_MPORT_BIDIR_IP) continue;
            vrFatal("NInvalid term %s on gate .%s. This can not be placed when targeted for device %s. Please use "
                    "correct PLL macros.",
                    vrMtermName(mterm), vrGateName(gate), dbSymText(dbgPartNameSym(dbPart)));
        }
    }
}

static bool vrIsZebPadType(uint32_t type)
{
    return type == VR_MPORT_ZEBOUTPUT || type == VR_MPORT_ZEBINPUT || type == VR_MPORT_ZEBBIPUT;
}

void vrCheckZebPadNets(void)
{
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = dbnGate_(g)) {
        if (vrGateMcellType(g) != DB_MCELL_ZEB) continue;
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t)) {
            uint32_t net = dboNetTerm(t);
            // The first suggestion alone decides whether this terminal counts as a pad port; the
            // terminals found on its net are then tested on all of theirs.
            uint16_t sugg = dbfMtermSugg(dboMtermTerm(t));
            if (!vrIsRealNet(net) || sugg == db0Sugg || !vrIsZebPadType(dbgMportType(dboMportSugg(sugg)))) continue;
            // The walk meets terminal t itself too, which stays quiet as long as all its
            // suggestions are pad types.
            for (uint32_t u = dbfNetTerm(net); u != db0Term; u = dbnNetTerm(u))
                for (uint16_t s = dbfMtermSugg(dboMtermTerm(u)); s != db0Sugg; s = dbnMtermSugg(s))
                    if (!vrIsZebPadType(dbgMportType(dboMportSugg(s))))
                        vrFatal(" net %s cannot be connected to anything other than Pad ports on the ZEB. Please "
                                "modify the design such that this net is not  connected to gate %s  \n",
                                vrNetName(net), vrGateName(dboGateTerm(u)));
        }
    }
}

/* A cell port on the net drives it. */
static bool vrNetHasOutputPort(uint32_t net)
{
    for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p))
        if (dbgMportDirection(dboMportPort(p)) == 2) return true;
    return false;
}

/* The ZEB net record's design net takes part in the interface checks. */
static bool vrZebNetChecked(uint32_t zn)
{
    uint32_t net = dboNetZebNet(zn);
    // The tests do not read the ConnectsFirm mark, so vrCheckZebInterfaceNets can change the mark
    // between its passes and still select the same records.
    return dboOriginalNetZebNet(zn) != db0Net && vrIsRealNet(net) && vrgNetHasNonPdPorts(net);
}

void vrCheckZebInterfaceNets(void)
{
    if (!dbIsUserFirmZeb()) return;
    // This pass needs the ConnectsFirm marks as they were on entry, so it must come before the
    // next one, which clears them. A net counts as driven by an output terminal or by an output
    // port of a cell.
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net))
        if (dbgNetConnectsFirm(net) && vrIsRealNet(net) && !vrNetHasOutputPort(net) && vrgNetNumOuts(net) == 0 &&
            vrgNetHasNonPdPorts(net))
            vrFatal("NFatal Error: ZEB interface net %s has no driver.", vrNetName(net));
    // The mark doubles as a "not yet seen" flag here. The first record of a net clears it, and a
    // second record of the same net finds it cleared and reports the net. Nets in the check must
    // therefore come in marked, or their first record is reported as well.
    for (uint32_t zn = dbMainBlock.ZebNetFirst; zn != db0ZebNet; zn = dbnZebNet_(zn)) {
        if (!vrZebNetChecked(zn)) continue;
        uint32_t net = dboNetZebNet(zn);
        if (!dbgNetConnectsFirm(net)) vrFatal("NFatal Error: Net %s is connected to multiple ZEB I/Os.", vrNetName(net));
        else dbsNetConnectsFirm(net, 0);
    }
    for (uint32_t zn = dbMainBlock.ZebNetFirst; zn != db0ZebNet; zn = dbnZebNet_(zn)) {
        // Puts back the marks cleared by the pass above, so code that runs later finds these nets
        // marked.
        if (vrZebNetChecked(zn)) dbsNetConnectsFirm(dboNetZebNet(zn), 1);
        // GND is tested outside the condition above because vrZebNetChecked rejects supply nets
        // and would hide this case.
        if (dboNetZebNet(zn) == vrGnd()) {
            uint32_t sym = dbgZebNetNameSym(zn);
            vrWarning("NWarning: ZEB interface %s connected to GND.", sym == db0Sym ? "" : dbSymText(sym));
        }
    }
}

/* The port of a processor terminal: its gate-type terminal's first suggestion; none. */
static uint16_t vrMipsPort(uint32_t term)
{
    // Callers must skip a terminal without a suggestion before they ask for the port's name or
    // direction.
    uint16_t sugg = dbfMtermSugg(dboMtermTerm(term));
    return sugg == db0Sugg ? db0Mport : dboMportSugg(sugg);
}

/* An input on a real net, or an output on any net. */
static bool vrMipsPortHasNet(uint32_t term, uint16_t mport)
{
    uint32_t net = dboNetTerm(term);
    // An input on GND or VCC therefore counts as properly tied off, while an output on a supply
    // net still counts as connected.
    return dbgMportDirection(mport) == 1 ? vrIsRealNet(net) : net != db0Net;
}

static bool vrStartsWith(const char *text, const char *prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

/* The net of the gate's terminal for its master cell's port of the name; none, also without the terminal. */
static uint32_t vrBlockTermNet(uint16_t gate, const char *name)
{
    uint32_t t = vrBlockTerm(gate, name);
    // A missing terminal and an unconnected one give the same answer, so callers that test for
    // db0Net treat a gate lacking the port as one whose port floats.
    return t == db0Term ? db0Net : dboNetTerm(t);
}

/* Every port of the gate whose name begins with the prefix, except those listed, that has a net, warns. */
static void vrWarnUnusedInterface(uint16_t gate, const char *prefix, const char *const *except, int numExcept,
                                  const char *format)
{
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint16_t mp = vrMipsPort(t);
        if (mp == db0Mport) continue;
        const char *name = vrMportName(mp);
        if (!vrStartsWith(name, prefix)) continue;
        bool skip = false;
        // Exceptions are compared as whole names, while the interface is chosen by prefix.
        for (int i = 0; i < numExcept; i++) skip = skip || strcmp(name, except[i]) == 0;
        if (skip || !vrMipsPortHasNet(t, mp)) continue;
        std::string net = vrNetName(dboNetTerm(t));
        // The format must take two strings, first the net and then the port.
        vrWarning(format, net.c_str(), name);
    }
}

void vrCheckMipsInputs(uint16_t gate)
{
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint16_t mp = vrMipsPort(t);
        // Being tied to a supply satisfies this check; an input is reported when it has no net at
        // all.
        if (mp != db0Mport && dbgMportDirection(mp) == 1 && dboNetTerm(t) == db0Net)
            vrError("NError: Ambrix ZEB has input %s unconnected", vrMportName(mp));
    }
}

void vrCheckAhbMaster(uint16_t gate)
{
    // A request line on GND marks the master as unused. One that is live or floating ends the
    // check, and the other ports of the interface are not looked at.
    if (vrBlockTermNet(gate, "ahbm_hbusreq") != vrGnd()) return;
    static const char *const except[] = {"ahbm_hbusreq", "ahb_hready_in"};
    vrWarnUnusedInterface(gate, "ahbm_", except, 2,
                          "NWarning: Ambrix AHB Master interface unused (ahbm_hbusreq tied low), but has net %s on port %s");
}

void vrCheckAhbSlave(uint16_t gate)
{
    // The slave is judged differently from the master: a select without a net marks it unused, and
    // a select tied to GND counts as in use here.
    if (vrBlockTermNet(gate, "ahbs_hsel") != db0Net) return;
    static const char *const except[] = {"ahbs_hsel"};
    vrWarnUnusedInterface(gate, "ahbs_", except, 1,
                          "NWarning: Ambrix AHB slave interface unused (ahbs_hsel floating), but has net %s on port %s");
}

void vrCheckApbSlaves(uint16_t gate)
{
    bool floating[3];
    int lowest = -1;
    // The states of all three selects are gathered first, because the warning depends on whether
    // all of them float or just some.
    for (int i = 0; i < 3; i++) {
        char name[16];
        snprintf(name, sizeof name, "apbs_psel%d", i);
        floating[i] = vrBlockTermNet(gate, name) == db0Net;
        if (floating[i] && lowest < 0) lowest = i;
    }
    // With every select floating the whole interface is unused, so its shared ports are reported
    // too. The return keeps the data ports from being reported a second time below.
    if (floating[0] && floating[1] && floating[2]) {
        for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
            uint16_t mp = vrMipsPort(t);
            if (mp == db0Mport) continue;
            const char *name = vrMportName(mp);
            // The shorter prefix "apbs_pse" leaves out all the select ports at once.
            if (!vrStartsWith(name, "apbs_") || vrStartsWith(name, "apbs_pse") || !vrMipsPortHasNet(t, mp)) continue;
            std::string net = vrNetName(dboNetTerm(t));
            vrWarning("NWarning: Ambrix APB slave interface unused (apbs_psel* floating), but has net %s on port %s",
                      net.c_str(), name);
        }
        return;
    }
    if (lowest < 0) return;
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint16_t mp = vrMipsPort(t);
        if (mp == db0Mport || !vrIsRealNet(dboNetTerm(t))) continue;
        const char *name = vrMportName(mp);
        size_t at = strlen("apbs_prdata");
        // The character after the prefix is the slave's digit: for a name beginning "apbs_prdata1"
        // the test reads floating[1]. The range is checked before the index is used, and a name
        // that ends at the prefix has its terminator there and fails the first comparison.
        if (!vrStartsWith(name, "apbs_prdata") || name[at] < '0' || name[at] > '2' || !floating[name[at] - '0'])
            continue;
        std::string net = vrNetName(dboNetTerm(t));
        vrWarning("NWarning: Ambrix APB slave interface %d unused (apbs_psel%d floating), but has net %s on port %s",
                  lowest, lowest, net.c_str(), name);
    }
}

void vrCheckMipsPLLTies(uint16_t gate)
{
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint16_t mp = vrMipsPort(t);
        // Terminals on a supply are skipped as correctly tied. Unconnected ones are skipped too;
        // vrCheckMipsInputs reports those that are inputs.
        if (mp == db0Mport || !dbtMportIsMipsPLLCfg(mp) || !vrIsRealNet(dboNetTerm(t))) continue;
        std::string net = vrNetName(dboNetTerm(t));
        vrError("NError: Ambrix PLL port %s should be tied to GND or VCC, but is connected to net %s", vrMportName(mp),
                net.c_str());
    }
}

/* The net beyond the processor's interface pad gate on the terminal's net; the terminal's own net without one. */
static uint32_t vrFarSideNet(uint32_t term)
{
    uint32_t pad = dbqZebxxPadTermOfNet(term);
    // When the pad terminal is the one passed in, or there is no pad on the net, there is nothing
    // to look behind and the terminal's own net is the answer.
    if (pad == term || pad == db0Term) return dboNetTerm(term);
    uint16_t padGate = dboGateTerm(pad);
    // The first other terminal of the pad gate that has a net gives the far side.
    for (uint32_t t = dbfGateTerm(padGate); t != db0Term; t = dbnGateTerm(t))
        if (t != pad && dboNetTerm(t) != db0Net) return dboNetTerm(t);
    return dboNetTerm(term);
}

void vrCheckSramView(uint16_t gate, uint32_t term, uint16_t mport)
{
    const char *clock = vrMportName(mport);
    int n = 0;
    // This is called for each port of the gate, so the name is matched first and anything but
    // SR1_CLK to SR4_CLK leaves at once. The number found ties the clock to its enable: SR3_CLK is
    // judged together with SR3_WEN.
    for (int i = 1; i <= 4 && n == 0; i++) {
        char name[16];
        snprintf(name, sizeof name, "SR%d_CLK", i);
        if (strcasecmp(clock, name) == 0) n = i;
    }
    if (n == 0) return;
    char wen[16];
    snprintf(wen, sizeof wen, "SR%d_WEN", n);
    uint32_t wenTerm = db0Term;
    // The enable is found by the name of the gate type's terminal and in exact case, while the
    // clock above was matched by port name regardless of case.
    for (uint32_t t = dbfGateTerm(gate); t != db0Term && wenTerm == db0Term; t = dbnGateTerm(t))
        if (strcmp(vrMtermName(dboMtermTerm(t)), wen) == 0) wenTerm = t;
    if (wenTerm == db0Term) {
        vrFatal("IFatal Error: Gate .%s has no terminal %s", vrGateName(gate), wen);
        return;
    }
    uint32_t w = dboNetTerm(wenTerm), net = dboNetTerm(term);
    if (net == db0Net) return;
    // A clock tied to a supply means the view is unused, and its enable then belongs on GND. A
    // floating enable is reported with an empty net name.
    if (vrIsSupplyNet(net)) {
        if (w != vrGnd())
            vrWarning("NWarning: Ambrix SRAM View unused. %s should be tied off (GND), but it is connected to net %s",
                      wen, w == db0Net ? "" : vrNetName(w));
        return;
    }
    std::string netName = vrNetName(net);
    // The opposite mismatch: the enable is tied off but the clock still carries a signal.
    if (w == vrGnd()) {
        vrWarning("NWarning: Ambrix SRAM View unused. %s should be tied off (VCC or GND), but has net %s", clock,
                  netName.c_str());
        return;
    }
    // With clock and enable both live the view is in use, so the net should be a clock. The clock
    // property is read beyond the interface pad, while the message names the net on the port
    // itself.
    uint32_t far = vrFarSideNet(term);
    uint32_t kind = far == db0Net ? 0 : dbgNetClock(far);
    if (kind != 1 && kind != 3)
        vrWarning("NWarning: %s is not connected to a clock net, but has net %s on port", clock, netName.c_str());
}

void vrCheckMipsTies(uint16_t gate)
{
    bool mips2 = dbtPartIsMips2(dbPart);
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint16_t mp = vrMipsPort(t);
        if (mp == db0Mport) continue;
        // Runs ahead of the tie checks, so the memory messages of a port come before its other
        // messages.
        if (mips2) vrCheckSramView(gate, t, mp);
        const char *name = vrMportName(mp);
        uint32_t net = dboNetTerm(t);
        // The prefix covers AF_PCI_HOST and AF_PCI_CFGDONE too. On a signal net they are errors
        // here; on VCC they pass this test and get their notes below.
        if (dbgMportDirection(mp) == 1 && strncmp(name, "AF_PCI", 6) == 0 && vrIsRealNet(net)) {
            std::string netName = vrNetName(net);
            vrError("NError: Ambrix port %s should be tied to GND or VCC, but is connected to net %s", name,
                    netName.c_str());
        }
        // What follows concerns ports on VCC, so a port on GND or without a net is finished here.
        if (net != vrVcc()) continue;
        if (strcmp(name, "AF_PCI_HOST") == 0) vrNote("NNote: Ambrix has been selected to be the PCI host");
        else if (strcmp(name, "AF_PCI_CFGDONE") == 0) vrNote("NNote: Ambrix port AF_PCI_CFGDONE is tied to VCC");
        else if (strcmp(name, "fb_int") == 0) vrError("NError: Ambrix ZEB fb_int port is tied to VCC");
    }
}

void vrCheckMipsGate(uint16_t gate)
{
    // No cell type is tested, so the caller must pass a processor gate. Each check walks the
    // terminals by itself and hands nothing to the next; the order here sets the order of the
    // messages.
    vrCheckMipsInputs(gate);
    vrCheckAhbMaster(gate);
    vrCheckAhbSlave(gate);
    vrCheckApbSlaves(gate);
    vrCheckMipsPLLTies(gate);
    vrCheckMipsTies(gate);
}
