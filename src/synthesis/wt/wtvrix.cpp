/*
** wtvrix.cpp -- the VRIX writer of the mapped netlist (wtvrix.h).
*/
#include "wt/wtvrix.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "dd/ddrutil.h"
#include "platform/platomic.h"
#include "wt/wtbuild.h"
#include "wt/wtcell.h"
#include "wt/wtcover.h"
#include "wt/wtobj.h"
#include "wt/wtprint.h"

/* The library after its "file" and "package" lines. */
static const char wtVrixLibraryTail[] =
    "library mapper\n"
    "  gates 10\n"
    "  terms 131\n"
    "  ports 131\n"
    "  gate LOGICO cell LOGIC\n"
    "     term OZ port OZ end\n"
    "     term A1 port A1 end\n"
    "     term A2 port A2 end\n"
    "     term A3 port A3 end\n"
    "     term A4 port A4 end\n"
    "     term A5 port A5 end\n"
    "     term A6 port A6 end\n"
    "     term B1 port B1 end\n"
    "     term B2 port B2 end\n"
    "     term C1 port C1 end\n"
    "     term C2 port C2 end\n"
    "     term D1 port D1 end\n"
    "     term D2 port D2 end\n"
    "     term E1 port E1 end\n"
    "     term E2 port E2 end\n"
    "     term F1 port F1 end\n"
    "     term F2 port F2 end\n"
    "     term F3 port F3 end\n"
    "     term F4 port F4 end\n"
    "     term F5 port F5 end\n"
    "     term F6 port F6 end\n"
    "     term VCC end\n"
    "     term GND end\n"
    "  end\n"
    "  gate LOGICN cell LOGIC\n"
    "     term NZ port NZ end\n"
    "     term A1 port A1 end\n"
    "     term A2 port A2 end\n"
    "     term A3 port A3 end\n"
    "     term A4 port A4 end\n"
    "     term A5 port A5 end\n"
    "     term A6 port A6 end\n"
    "     term B1 port B1 end\n"
    "     term B2 port B2 end\n"
    "     term C1 port C1 end\n"
    "     term C2 port C2 end\n"
    "     term D1 port D1 end\n"
    "     term D2 port D2 end\n"
    "     term E1 port E1 end\n"
    "     term E2 port E2 end\n"
    "     term F1 port F1 end\n"
    "     term F2 port F2 end\n"
    "     term F3 port F3 end\n"
    "     term F4 port F4 end\n"
    "     term F5 port F5 end\n"
    "     term F6 port F6 end\n"
    "     term VCC end\n"
    "     term GND end\n"
    "  end\n"
    "  gate LOGICM cell LOGIC\n"
    "     term OZ port OZ end\n"
    "     term NZ port NZ end\n"
    "     term A1 port A1 end\n"
    "     term A2 port A2 end\n"
    "     term A3 port A3 end\n"
    "     term A4 port A4 end\n"
    "     term A5 port A5 end\n"
    "     term A6 port A6 end\n"
    "     term B1 port B1 end\n"
    "     term B2 port B2 end\n"
    "     term C1 port C1 end\n"
    "     term C2 port C2 end\n"
    "     term D1 port D1 end\n"
    "     term D2 port D2 end\n"
    "     term E1 port E1 end\n"
    "     term E2 port E2 end\n"
    "     term F1 port F1 end\n"
    "     term F2 port F2 end\n"
    "     term F3 port F3 end\n"
    "     term F4 port F4 end\n"
    "     term F5 port F5 end\n"
    "     term F6 port F6 end\n"
    "     term VCC end\n"
    "     term GND end\n"
    "  end\n"
    "  gate AND6I3 cell LOGIC\n"
    "     term AZ port AZ end\n"
    "     term A1 port A1 end\n"
    "     term A2 port A2 end\n"
    "     term A3 port A3 end\n"
    "     term A4 port A4 end\n"
    "     term A5 port A5 end\n"
    "     term A6 port A6 end\n"
    "     term VCC end\n"
    "     term GND end\n"
    "  end\n"
    " gate LOGICQ cell LOGIC\n"
    "     term QZ port QZ end\n"
    "     term QC port QC end\n"
    "     term QS port QS end\n"
    "     term QR port QR end\n"
    "     term QD port E1 end\n"
    "     term VCC port F5 port F3 port F1 port D1 port C1 port B1 port A5 port A3 port A1 end\n"
    "     term GND port F6 port F4 port F2 port E2 port D2 port C2 port B2 port A6 port A4 port A2 end\n"
    "  end\n"
    " gate OUTORPAD cell BIDIR\n"
    "     term VCC port IE end\n"
    "     term P port IP end\n"
    "     term A1 port I1 end\n"
    "     term A2 port I2 end\n"
    "     term GND end\n"
    "  end\n"
    " gate INPAD cell BIDIR\n"
    "     term VCC port I2 end\n"
    "     term GND port I1 port IE end\n"
    "     term Q port IZ end\n"
    "     term P port IP end\n"
    "  end\n"
    " gate HDDPAD cell INPUT\n"
    "     term P port IP end\n"
    "     term Q0 port IN end\n"
    "     term Q1 port IZ end\n"
    "     term VCC end\n"
    "     term GND end\n"
    "  end\n"
    " gate CKTPAD cell CLOCK\n"
    "     term P port IP end\n"
    "     term Q0 port IN end\n"
    "     term Q1 port IC end\n"
    "     term Q2 port IZ end\n"
    "     term VCC end\n"
    "     term GND end\n"
    "  end\n"
    " gate BIORPAD cell BIDIR\n"
    "     term A1 port I1 end\n"
    "     term A2 port I2 end\n"
    "     term EN port IE end\n"
    "     term P port IP end\n"
    "     term Q port IZ end\n"
    "     term VCC end\n"
    "     term GND end\n"
    "  end\n"
    "end\n";

namespace {

/* The pairs of the run: each O cover's packed N cover, and its owner. */
struct wtVrixPairs {
    // Both containers describe the same pairs, one for going from the O cover to its partner, the
    // other for asking whether an N cover has one. They are filled together in wtFindPairs and
    // only read afterwards.
    std::unordered_map<const wtCover *, wtCover *> packedN; /* O cover -> its N cover */
    std::unordered_set<const wtCover *> packedNs;           /* N covers packed into an O cover */
};

wtVrixPairs wtFindPairs(void)
{
    wtVrixPairs pairs;
    for (wtCover *c = wtFirstCover(); c; c = wtNextCover(c)) {
        // Pairs are looked up from the O side only; covers without an output port, or with another
        // output type, cannot start one.
        if (!c->OutPort || c->OutPort->Type != WT_OZ) continue;
        if (wtCover *n = wtFindPackedNzCover(c)) {
            pairs.packedN[c] = n;
            pairs.packedNs.insert(n);
        }
    }
    return pairs;
}

bool wtNameTaken(const std::string &name) { return wtFindSym(name.c_str()) != nullptr; }

/* The gate name of a cover: its equation's symbol, numbered when the
   equation is not its symbol's first. */
std::string wtCoverGateName(const wtCover *cover)
{
    const wtEqu *equ = cover->Gate ? cover->Gate->Equ : nullptr;
    if (!equ || !equ->oSym) utExit("getDualDriveNumber");
    std::string base = wtSymName(equ->oSym);
    // The place of the equation in its symbol's list decides the name: the first equation gets the
    // plain symbol name, later ones get a number added. An equation missing from its own symbol's
    // list is an inconsistency and ends the program.
    uint32_t position = 0;
    const wtEqu *e = equ->oSym->fEqu;
    for (; e && e != equ; e = e->nSymEqu) position++;
    if (!e) utExit("getDualDriveNumber");
    if (position == 0) return base;
    // The number starts at the position and rises while a symbol already bears the name. The
    // second equation of symbol q has position 1 and tries q1, then q2 if there is a symbol q1.
    for (uint32_t n = position;; n++) {
        std::string name = base + std::to_string(n);
        if (!wtNameTaken(name)) return name;
    }
}

// Answers with the symbol on the first port of the type. Null means either that the fragment has
// no such port or that the port carries no symbol.
const wtSym *wtFragPortSym(const wtFrag *frag, uint32_t type)
{
    for (const wtFPort *p = frag->fFPort; p; p = p->nFragFPort)
        if (p->Type == type) return p->oSym;
    return nullptr;
}

/* The gate name of a pad or flip-flop fragment. */
std::string wtFragGateName(const wtFrag *frag)
{
    // A pad is named after the symbol on its P port and a flip-flop after the one on QZ: a pad
    // whose P carries clk becomes CELLclk. The prefix keeps it apart from the gate of a cover,
    // which uses the symbol's name alone.
    uint32_t type;
    switch (frag->Type) {
    case WT_FRAG_BIPAD: type = WT_BI_P; break;
    case WT_FRAG_HDPAD: type = WT_HD_P; break;
    case WT_FRAG_CKPAD: type = WT_CK_P; break;
    case WT_FRAG_FF: type = WT_QZ; break;
    default: utExit("getFragName: unknown frag type");
    }
    const wtSym *sym = wtFragPortSym(frag, type);
    if (!sym) utExit("Use wtBuildFragPort to build port");
    if (sym != SymGnd && sym != SymVcc) return std::string("CELL") + wtSymName(sym);
    if (!wtNameTaken("CELL")) return "CELL";
    for (uint32_t n = 0;; n++) {
        std::string name = "CELL" + std::to_string(n);
        if (!wtNameTaken(name)) return name;
    }
}

/* The pad kind of a bidirectional pad: "INPAD", "OUTORPAD" or "BIORPAD". */
const char *wtPadType(const wtFrag *frag)
{
    if (frag->Type != WT_FRAG_BIPAD) utExit("findPadType: non bi-pad frag");
    const wtSym *en = nullptr, *a1 = nullptr, *a2 = nullptr, *q = nullptr;
    for (const wtFPort *p = frag->fFPort; p; p = p->nFragFPort) {
        switch (p->Type) {
        case WT_BI_P: break;
        case WT_BI_A2: a2 = p->oSym; break;
        case WT_BI_A1: a1 = p->oSym; break;
        case WT_EN: en = p->oSym; break;
        case WT_BI_Q: q = p->oSym; break;
        default: utExit("findPadType: unknown port type");
        }
    }
    // Only the constant symbols themselves match here, compared by pointer. EN on SymGnd with A1
    // on SymVcc and A2 on SymGnd gives an INPAD; EN on SymVcc without a Q symbol gives an
    // OUTORPAD; EN on SymVcc with a Q symbol falls through to BIORPAD.
    if (en == SymGnd && a1 == SymVcc && a2 == SymGnd) return "INPAD";
    if (en == SymVcc && !q) return "OUTORPAD";
    return "BIORPAD";
}

// The names must be those of gates in wtVrixLibraryTail, since the gate lines refer to the library
// by them.
const char *wtFragMaster(const wtFrag *frag)
{
    switch (frag->Type) {
    case WT_FRAG_FF: return "LOGICQ";
    case WT_FRAG_HDPAD: return "HDDPAD";
    case WT_FRAG_CKPAD: return "CKTPAD";
    case WT_FRAG_BIPAD: return wtPadType(frag);
    default: utExit("findFragGate: unknown pad type");
    }
}

// Picks the library gate by output type. An N cover packed into an O cover becomes a LOGICM, the
// library gate that has both an OZ and an NZ term, and so stands for the two covers at once.
const char *wtCoverMaster(const wtCover *cover, const wtVrixPairs &pairs)
{
    switch (wtCoverType(cover)) {
    case WT_AZ: return "AND6I3";
    case WT_NZ: return pairs.packedNs.count(cover) ? "LOGICM" : "LOGICN";
    case WT_OZ: return "LOGICO";
    default: utExit("getCoverType");
    }
}

// These fragments are written as gates of their own; logic in other fragments reaches the file
// through its covers.
bool wtIsPadOrFF(const wtFrag *frag)
{
    return frag->Type == WT_FRAG_FF || frag->Type == WT_FRAG_BIPAD || frag->Type == WT_FRAG_HDPAD ||
           frag->Type == WT_FRAG_CKPAD;
}

std::string wtNetName(const wtSym *sym)
{
    // Tied symbols take the name of the constant, so their ports are listed under VCC or GND and
    // the symbol's own name does not appear as a net.
    if (sym->TiedVcc) return "VCC";
    if (sym == SymGnd || sym->TiedGnd) return "GND";
    if (sym == SymVcc) return "VCC";
    return wtSymName(sym);
}

/* The cover whose gate a line names: an O cover's packed N cover. */
const wtCover *wtNamingCover(const wtCover *cover, const wtVrixPairs &pairs)
{
    auto it = pairs.packedN.find(cover);
    return it == pairs.packedN.end() ? cover : it->second;
}

// True when the cover already uses the input, in which case it must not be tied to a constant as
// well.
bool wtCoverHasInput(const wtCover *cover, uint32_t type)
{
    for (const wtOPort *p = cover->fInPort; p; p = p->nCoverOPort)
        if (p->Type == type) return true;
    return false;
}

/* Whether a pad's own master ties the port: an INPAD's EN, A1, A2, an
   OUTORPAD's Q and EN.  Those ports may carry only the constants. */
bool wtTiedByMaster(const wtFrag *frag, const wtFPort *port)
{
    // The answer true makes the net writer leave the port out. The INPAD and OUTORPAD gates of the
    // library have no terms for these ports, so a line for one would name a term that does not
    // exist.
    if (frag->Type != WT_FRAG_BIPAD) return false;
    std::string kind = wtPadType(frag);
    // A port without a symbol counts as constant too.
    bool constant = !port->oSym || port->oSym == SymGnd || port->oSym == SymVcc;
    if (kind == "INPAD" && (port->Type == WT_EN || port->Type == WT_BI_A1 || port->Type == WT_BI_A2)) {
        if (!constant) utExit("gateHasTerm: Inpad has incorrect port");
        return true;
    }
    if (kind == "OUTORPAD" && (port->Type == WT_BI_Q || port->Type == WT_EN)) {
        if (!constant) {
            // The two texts differ only in the message: the first is given when EN is the
            // offending port and the pad also has a symbol on Q.
            if (port->Type == WT_EN && wtFragPortSym(frag, WT_BI_Q)) utExit("gateHasTerm: Outpad has incorrect port:IZ");
            utExit("gateHasTerm: Outpad has incorrect port");
        }
        return true;
    }
    return false;
}

/* The unconnected inputs of every cover tied to the constant of the block. */
void wtWriteTies(std::string &out, bool inverted, const wtVrixPairs &pairs,
                 std::unordered_map<const wtCover *, std::string> &names)
{
    static const uint32_t aTrue[] = {WT_A1, WT_A3, WT_A5}, aInv[] = {WT_A2, WT_A4, WT_A6};
    static const uint32_t dTrue[] = {WT_B1, WT_C1, WT_D1, WT_E1}, dInv[] = {WT_B2, WT_C2, WT_D2, WT_E2};
    static const uint32_t fTrue[] = {WT_F1, WT_F3, WT_F5}, fInv[] = {WT_F2, WT_F4, WT_F6};
    for (wtCover *cover = wtFirstCover(); cover; cover = wtNextCover(cover)) {
        // A packed N cover is not visited by itself; its inputs are looked at together with those
        // of its O partner.
        if (pairs.packedNs.count(cover)) continue;
        uint32_t kind = wtCoverType(cover);
        auto packed = pairs.packedN.find(cover);
        const wtCover *partner = packed == pairs.packedN.end() ? nullptr : packed->second;
        const std::string &gate = names[wtNamingCover(cover, pairs)];
        auto tie = [&](uint32_t type) {
            // For a pair the input must be free in both covers, since they share one gate. If the
            // O cover uses A1 and its N cover F1, the VCC net gets A3 and A5, then B1, C1, D1 and
            // E1, then F3 and F5.
            if (wtCoverHasInput(cover, type) || (partner && wtCoverHasInput(partner, type))) return;
            out += "      gate " + gate + " term " + wtGetPortTypeName(type) + " end\n";
        };
        // An AZ cover is an AND6I3, whose only inputs are A1 to A6, so it stops after this group.
        // N and O covers go on to the B to E inputs and the F inputs.
        for (uint32_t t : inverted ? aInv : aTrue) tie(t);
        if (kind == WT_NZ || kind == WT_OZ)
            for (uint32_t t : inverted ? dInv : dTrue) tie(t);
        if (kind != WT_AZ)
            for (uint32_t t : inverted ? fInv : fTrue) tie(t);
    }
}

} // namespace

// Writes the current covers, fragments and symbols as one VRIX text. Pairs and gate names are
// settled first, because gate lines and net lines must agree on them; then the gates and the nets
// are gathered, the header and library are put in front, and the file is written in one piece.
// False means that the file could not be opened, written or committed, while inconsistent data
// ends the program through utExit.
bool wtWriteVrix(const char *name)
{
    std::string given = name ? name : "";
    // A name without a dot gets the suffix: top becomes top.vrz, while top.net stays as it is. The
    // "logical" line further down uses the name as it was given.
    std::string fileName = given.find('.') == std::string::npos ? given + ".vrz" : given;
    wtVrixPairs pairs = wtFindPairs();

    std::unordered_map<const wtCover *, std::string> coverNames;
    // Every cover is named before any line is written, as the net and tie lines look names up in
    // this map and would find an empty one otherwise.
    for (wtCover *c = wtFirstCover(); c; c = wtNextCover(c)) coverNames[c] = wtCoverGateName(c);
    std::unordered_map<const wtFrag *, std::string> fragNames;
    for (wtFrag *f = wtFirstFrag(); f; f = wtNextFrag(f))
        if (wtIsPadOrFF(f)) fragNames[f] = wtFragGateName(f);

    // Gates and nets are built in separate strings because the counts come before them in the file
    // but are known only after both loops.
    std::string gates, nets;
    unsigned long gateCount = 0;
    for (wtFrag *f = wtFirstFrag(); f; f = wtNextFrag(f)) {
        if (!wtIsPadOrFF(f)) continue;
        gateCount++;
        gates += "   gate " + fragNames[f] + " master " + wtFragMaster(f);
        if (f->Placed) {
            std::string cell = wtFragPlacement(f) ? wtFragPlacement(f) : "";
            // A placement that starts with a digit gets IO in front, so 12 is written as IO12;
            // other placements are written unchanged.
            if (!cell.empty() && cell[0] >= '0' && cell[0] <= '9') cell = "IO" + cell;
            gates += " cell " + cell;
        }
        gates += " end\n";
    }
    for (wtCover *c = wtFirstCover(); c; c = wtNextCover(c)) {
        // An O cover with a packed N cover gets no line, and it is not counted; the LOGICM line of
        // the N cover covers both.
        if (pairs.packedN.count(c)) continue;
        gateCount++;
        const wtEqu *equ = c->Gate ? c->Gate->Equ : nullptr;
        // Covers whose equation comes from a don't-touch fragment are marked with "pack" on their
        // gate line.
        bool pack = equ && equ->Frag && equ->Frag->DontTouch;
        gates += "   gate " + coverNames[c] + " master " + wtCoverMaster(c, pairs) + (pack ? " pack end\n" : " end\n");
    }
    unsigned netCount = 2;
    for (wtSym *s = wtFirstSym(); s; s = wtNextSym(s)) {
        // A symbol that no cover port and no fragment port refers to has nothing to connect and
        // gives no net.
        if (!s->fFPort && !s->fOPort) continue;
        netCount++;
        nets += "   net " + wtNetName(s) + "\n";
        // The name goes through wtNamingCover, so the ports of a packed O cover appear under the
        // gate of its N cover, the only one of the two with a gate line.
        for (wtOPort *p = s->fOPort; p; p = p->nSymOPort)
            nets += "      gate " + coverNames[wtNamingCover(p->oCover, pairs)] + " term " +
                    wtGetPortTypeName(p->Type) + " end\n";
        for (wtFPort *p = s->fFPort; p; p = p->nSymFPort) {
            // Only pads and flip-flops have names in fragNames; ports of other fragments are
            // passed over, as are those the pad's master already ties.
            if (!wtIsPadOrFF(p->oFrag) || wtTiedByMaster(p->oFrag, p)) continue;
            nets += "      gate " + fragNames[p->oFrag] + " term " + wtGetPortTypeName(p->Type) + " end\n";
        }
        // The ties have to come before the "end" of this net, since they belong to the constant it
        // carries.
        if (s == SymGnd || s->TiedGnd)
            wtWriteTies(nets, true, pairs, coverNames);
        else if (s == SymVcc || s->TiedVcc)
            wtWriteTies(nets, false, pairs, coverNames);
        nets += "   end\n";
    }

    std::string text = std::string("#VRIX created with RORER version ") + wtGetVersion() + " by " + wtVendorName + "\n";
    text += "VRIX 3\nfile " + wtPartName + "\npackage " + wtPackageName + "\n";
    text += wtVrixLibraryTail;
    text += "logical " + given + "\n";
    text += "   gates " + std::to_string(gateCount) + "\n";
    text += "   nets " + std::to_string(netCount) + "\n";
    text += gates + nets + "end\n";

    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    // Line ends become CR LF here, because the bytes go straight to fwrite. The reserve above is
    // only an estimate; the string grows if there are more lines.
    for (char ch : text) {
        if (ch == '\n') bytes += '\r';
        bytes += ch;
    }
    plAtomicFile file;
    if (!plAtomicOpen(file, fileName.c_str())) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.stream) != bytes.size()) {
        // On a short write the output is discarded rather than committed, so an incomplete netlist
        // does not replace an earlier file of the same name.
        plAtomicDiscard(file);
        return false;
    }
    return plAtomicCommit(file);
}
