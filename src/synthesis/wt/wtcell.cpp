/*
** wtcell.cpp -- packed covers (wtPack) and the cell step.
*/
#include "wt/wtcell.h"

#include <vector>

#include "dd/ddrutil.h"
#include "wt/wtbuild.h"
#include "wt/wtcover.h"
#include "wt/wtequ.h"
#include "wt/wtsteps.h"

// Turns don't-touch fragments into ready-made covers before the cover search and turns the chosen
// covers, flip-flops and pads into cells after it. wtPack records what belongs together in two
// PackedCover slots per cover; wtBuildCells follows the inputs from the root gates, and the write
// functions use those slots to fill the gates of one cell. Progress lives in flags: Packed on
// fragments, Written and OutSym on covers, and the Used flags on cells, which findNextCell reads
// to find room. The passes run from the most demanding shape to the least, so smaller covers fill
// the gates that larger ones leave free.
wtCellCounts wtCounts;

// The slots fill in order, so an empty first slot means that nothing is packed. Two are enough for
// the packing done here: either the drivers of the A and F gates, or an NZ cover plus the driver
// of the A gate. A third is fatal.
void wtAssignCoverPackedCover(wtCover *cover, wtCover *packed)
{
    if (!cover->PackedCover1)
        cover->PackedCover1 = packed;
    else if (!cover->PackedCover2)
        cover->PackedCover2 = packed;
    else
        utExit("wtAssignCoverPackedCover: three covers");
}

// Tells the NZ half of an OZ cover from an absorbed AND cover by the type of its output. Null
// means that the OZ cover has no separate NZ half to write.
wtCover *wtFindPackedNzCover(wtCover *cover)
{
    if (wtCoverType(cover) != WT_OZ)
        utExit("wtFindPackedNzCover");
    if (!cover->PackedCover1)
        return nullptr;
    if (wtCoverType(cover->PackedCover1) == WT_NZ)
        return cover->PackedCover1;
    if (cover->PackedCover2 && wtCoverType(cover->PackedCover2) == WT_NZ)
        return cover->PackedCover2;
    return nullptr;
}

/* ---- packed covers ------------------------------------------------------------------ */

/* The fragment of the symbol's first driving port, when it is don't-touch. */
static wtFrag *wtDrivingDontTouch(const wtSym *s)
{
    if (!s)
        return nullptr;
    // The first driving port settles the answer. If its fragment may be touched the result is
    // null, even when a later port of the symbol belongs to a don't-touch fragment.
    for (wtFPort *p = s->fFPort; p; p = p->nSymFPort)
        if (wtIsDrivingPortType(p->Type))
            return p->oFrag->DontTouch ? p->oFrag : nullptr;
    return nullptr;
}

/* At most two packable drivers of x, in port order. */
static std::vector<wtFrag *> wtPackableDrivers(wtFrag *x)
{
    std::vector<wtFrag *> found;
    bool mux = x->Type == WT_FRAG_N || x->Type == WT_FRAG_O || x->Type == WT_FRAG_M;
    for (wtFPort *p = x->fFPort; p && found.size() < 2; p = p->nFragFPort) {
        if (wtIsDrivingPortType(p->Type))
            continue;
        wtFrag *d = wtDrivingDontTouch(p->oSym);
        if (!d || d->Packed || d->Type != WT_FRAG_AND || d == x)
            continue;
        if (mux) {
            // The NS port of an O fragment is left out because its N partner carries that select
            // and absorbs the driver, see findFragOCover.
            bool select = p->Type == WT_OS || (p->Type == WT_NS && x->Type != WT_FRAG_O);
            if (!select || (d->Partner && d->Partner != x))
                continue;
        } else if (!x->Equ || x->Equ->LitCount >= 4 || d->Partner) {
            continue;
        }
        // One driver may feed several ports of x. Comparing with the first entry is enough, since
        // the loop ends once two are found.
        if (found.empty() || found[0] != d)
            found.push_back(d);
    }
    return found;
}

/* The cover goes to the gate of x's equation, which is then covered. */
static void wtGiveCover(wtFrag *x, wtCover *cover)
{
    wtGate *g = x->Equ ? x->Equ->Gate : nullptr;
    if (g) {
        if (g->PosCover && g->PosCover != cover)
            wtFreeCover(g->PosCover);
        g->PosCover = cover;
        g->Covered = 1;
    }
    cover->Gate = g;
    x->Packed = 1;
}

// Cost 0 and the Packed flag set these covers apart from searched ones. The write functions also
// pass Packed on as the don't-touch mark of the cell ports.
static wtCover *wtNewPackedCover(void)
{
    wtCover *cover = wtNewCover();
    cover->Packed = 1;
    cover->Cost = 0;
    return cover;
}

// Copies the fragment port by port, keeping the port types, so the cover has the type of the
// fragment's own output.
static wtCover *wtPlainPackedCover(wtFrag *x)
{
    wtCover *cover = wtNewPackedCover();
    for (wtFPort *p = x->fFPort; p; p = p->nFragFPort) {
        if (wtIsDrivingPortType(p->Type))
            wtSetCoverOutput(cover, p->oSym, p->Type);
        else
            wtAddCoverInput(cover, p->oSym, p->Type, 0);
    }
    wtGiveCover(x, cover);
    return cover;
}

// The driver's cover is linked, not moved: it also stays the PosCover of the driver's own gate, if
// there is one. The link lets assignPackedAndInput place both covers in the same cell.
static void wtAbsorb(wtCover *into, wtFrag *d)
{
    wtAssignCoverPackedCover(into, wtPlainPackedCover(d));
    d->Packed = 1;
}

/* Data term of t on true input tt and inverted input ti, for translated covers. */
static void wtTranslatedTerm(wtCover *cover, wtEqu *t, uint32_t tt, uint32_t ti)
{
    if (wtEquIsConst0(t)) {
        wtAddCoverInput(cover, SymGnd, tt, 0);
        return;
    }
    if (wtEquIsConst1(t))
        return;
    wtSym *s = nullptr;
    for (wtOp *c = t->Op->fChild; c && !s; c = c->nSibling)
        for (wtOp *l = c->fChild; l && !s; l = l->nSibling)
            if (l->Sym != SymVcc)
                s = l->Sym;
    if (!s)
        return;
    // Setting the symbol to VCC shows its polarity. For t = !c the result is constant zero, so c
    // goes to the inverted input; for t = c it is one, so c goes to the true input.
    wtEqu *high = wtCofactorVcc(t, s);
    bool negative = wtEquIsConst0(high);
    wtDeleteEqu(high);
    wtAddCoverInput(cover, s, negative ? ti : tt, 0);
}

/* Q with the two symbols set (null: left alone); a new equation. */
static wtEqu *wtSetTwo(wtEqu *q, wtSym *a, wtSym *va, wtSym *b, wtSym *vb)
{
    wtEqu *copy = wtCopyEqu(q);
    if (a)
        wtReplaceSym(copy->Op, a, va);
    if (b)
        wtReplaceSym(copy->Op, b, vb);
    wtEqu *result = wtCanonEqu(copy);
    wtDeleteEqu(copy);
    return result;
}

// Rebuilds the equation of x as a mux whose selects are the outputs of its absorbed drivers. The A
// gate carries la and the F gate lb, and each data term is the equation with the selects fixed to
// one pair of values. With fewer than four literals and two of them used as selects, at most one
// symbol is left for a term.
static void buildTranslatedPackedCover(wtFrag *x, wtFrag *a, wtFrag *b)
{
    if (!a)
        utExit("buildTranslatedPackedCover: expected a packable frag");
    wtEqu *q = x->Equ;
    wtCover *cover = wtNewPackedCover();
    wtSym *la = nullptr, *lb = nullptr;
    for (wtFPort *p = x->fFPort; p; p = p->nFragFPort) {
        if (wtIsDrivingPortType(p->Type)) {
            wtSetCoverOutput(cover, p->oSym, WT_OZ);
            continue;
        }
        wtFrag *d = wtDrivingDontTouch(p->oSym);
        if (d && d == a)
            la = p->oSym;
        else if (d && b && d == b)
            lb = p->oSym;
    }
    // A select that no absorbed driver supplies takes another symbol of the equation, which then
    // goes straight to the gate input. Constants are skipped, and so is a symbol already chosen,
    // as the two selects must differ for the cofactors to cover the function.
    for (wtSym **pick : {&la, &lb})
        if (!*pick)
            for (wtLit *l = q->fLit; l; l = l->nEquLit)
                if (l->oSym != SymGnd && l->oSym != SymVcc && l->oSym != la && l->oSym != lb) {
                    *pick = l->oSym;
                    break;
                }
    wtAbsorb(cover, a);
    if (la)
        wtAddCoverInput(cover, la, WT_A1, 0);
    if (b)
        wtAbsorb(cover, b);
    if (lb)
        wtAddCoverInput(cover, lb, WT_F1, 0);
    struct Term {
        wtSym *va, *vb;
        uint32_t t, i;
    };
    // The B, C, D and E terms stand for la, lb = 00, 01, 10 and 11. For q = la & lb & c the first
    // three are constant zero and put GND on B1, C1 and D1, while the last leaves c on E1. With la
    // alone the F gate has no input, so the C and E terms serve for la = 0 and la = 1.
    std::vector<Term> terms;
    if (la && lb)
        terms = {{SymGnd, SymGnd, WT_B1, WT_B2}, {SymGnd, SymVcc, WT_C1, WT_C2},
                 {SymVcc, SymGnd, WT_D1, WT_D2}, {SymVcc, SymVcc, WT_E1, WT_E2}};
    else if (la)
        terms = {{SymGnd, nullptr, WT_C1, WT_C2}, {SymVcc, nullptr, WT_E1, WT_E2}};
    for (const Term &t : terms) {
        wtEqu *f = wtSetTwo(q, la, t.va, lb, t.vb);
        wtTranslatedTerm(cover, f, t.t, t.i);
        wtDeleteEqu(f);
    }
    if (!la && wtEquIsConst0(q))
        wtAddCoverInput(cover, SymGnd, WT_E1, 0);
    wtGiveCover(x, cover);
}

/* The cover of a mux fragment: its select ports on A1 (OS) and F1 (NS),
   absorbing their drivers among the packable ones. */
static wtCover *wtMuxPackedCover(wtFrag *x, wtFrag *a, wtFrag *b, bool ff)
{
    wtCover *cover = wtNewPackedCover();
    for (wtFPort *p = x->fFPort; p; p = p->nFragFPort) {
        if (p->Type == WT_OZ || p->Type == WT_NZ) {
            // An N fragment that feeds a flip-flop is given an OZ output, because packCells
            // accepts only an OZ cover into the flip-flop's cell.
            wtSetCoverOutput(cover, p->oSym, p->Type == WT_NZ && !ff ? WT_NZ : WT_OZ);
        } else if (p->Type == WT_OS || p->Type == WT_NS) {
            wtFrag *d = wtDrivingDontTouch(p->oSym);
            // An M fragment may absorb a driver on either select, an N fragment only its first
            // driver and only on NS. A driver packed in the meantime is not absorbed twice; its
            // symbol is still connected as an input.
            bool absorb = d && !d->Packed &&
                          (x->Type == WT_FRAG_M ? (d == a || d == b) : (p->Type == WT_NS && d == a));
            if (absorb)
                wtAbsorb(cover, d);
            wtAddCoverInput(cover, p->oSym, p->Type == WT_OS ? WT_A1 : WT_F1, 0);
        } else {
            wtAddCoverInput(cover, p->oSym, p->Type, 0);
        }
    }
    wtGiveCover(x, cover);
    return cover;
}

static void buildPackedCover(wtFrag *x, const std::vector<wtFrag *> &drivers, bool ff)
{
    wtFrag *a = drivers.size() > 0 ? drivers[0] : nullptr;
    wtFrag *b = drivers.size() > 1 ? drivers[1] : nullptr;
    if (x->Type == WT_FRAG_M || x->Type == WT_FRAG_N) {
        // O fragments must not get here. findFragOCover packs the don't-touch ones earlier in
        // wtPack, and the Packed flag keeps later passes away from them.
        wtMuxPackedCover(x, a, b, ff);
    } else if (x->Type == WT_FRAG_O) {
        utExit("buildPackedCover: FRAGO cover passed");
    } else if (a) {
        buildTranslatedPackedCover(x, a, b);
    } else if (ff) {
        // An AND cover has to leave through OZ to share the flip-flop's cell. With GND on C1 the
        // mux gives zero while the A gate is low; the E term has no port and gives one while it is
        // high, so OZ repeats the AND.
        wtCover *cover = wtPlainPackedCover(x);
        cover->OutPort->Type = WT_OZ;
        wtAddCoverInput(cover, SymGnd, WT_C1, 0);
    } else {
        wtPlainPackedCover(x);
    }
}

// Builds two nested covers: the N partner with its NS driver, and around it the O cover with the
// driver of its OS select. The N cover must come first, so that a driver it absorbs is already
// marked Packed when the drivers of the O fragment are collected.
static void findFragOCover(wtFrag *o)
{
    wtFrag *n = o->Partner;
    if (!n || n->Type != WT_FRAG_N)
        utExit("findFragOCover: no FRAGN");
    std::vector<wtFrag *> nDrivers = wtPackableDrivers(n);
    if (nDrivers.size() > 1)
        nDrivers.resize(1);
    wtCover *nCover = wtMuxPackedCover(n, nDrivers.empty() ? nullptr : nDrivers[0], nullptr, false);
    std::vector<wtFrag *> oDrivers = wtPackableDrivers(o);
    wtFrag *a = oDrivers.empty() ? nullptr : oDrivers[0];
    wtCover *cover = wtNewPackedCover();
    wtAssignCoverPackedCover(cover, nCover);
    for (wtFPort *p = o->fFPort; p; p = p->nFragFPort) {
        if (p->Type == WT_OZ) {
            wtSetCoverOutput(cover, p->oSym, WT_OZ);
        } else if (p->Type == WT_OS) {
            if (a && !a->Packed)
                wtAbsorb(cover, a);
            wtAddCoverInput(cover, p->oSym, WT_A1, 0);
        } else if (p->Type != WT_NS) {
            // NS is not repeated as an input of the O cover, because the packed N cover already
            // brings it to the F gate.
            wtAddCoverInput(cover, p->oSym, p->Type, 0);
        }
    }
    wtGiveCover(o, cover);
}

// The order of the passes decides who gets a shared driver. Dual-drive fragments get plain covers
// first, then select drivers are reserved for the mux of their own gate. O fragments follow with
// their N partners, then the logic in front of flip-flops, and finally whatever is still unpacked.
void wtPack(void)
{
    for (wtFrag *f = wtFirstFrag(); f; f = wtNextFrag(f))
        if (f->DualDrive && !f->Packed)
            wtPlainPackedCover(f);
    for (wtFrag *x = wtFirstFrag(); x; x = wtNextFrag(x)) {
        if (!x->DontTouch)
            continue;
        for (wtFPort *p = x->fFPort; p; p = p->nFragFPort) {
            bool select = p->Type == WT_OS || (p->Type == WT_NS && x->Type != WT_FRAG_O);
            if (!select)
                continue;
            wtFrag *d = wtDrivingDontTouch(p->oSym);
            /* fragments of one chip-database gate; none is no gate */
            if (d && d->Type == WT_FRAG_AND && d->Gate == x->Gate && x->Gate != WT_NO_GATE)
                d->Partner = x;
        }
    }
    for (wtFrag *o = wtFirstFrag(); o; o = wtNextFrag(o))
        if (o->DontTouch && o->Type == WT_FRAG_O && !o->Packed)
            findFragOCover(o);
    for (wtFrag *ff = wtFirstFrag(); ff; ff = wtNextFrag(ff)) {
        if (ff->Type != WT_FRAG_FF)
            continue;
        wtFPort *qd = wtFindFragPort(ff, WT_QD);
        if (!qd)
            utExit("wtPack: no QD port on FRAGQ");
        wtFrag *d = wtDrivingDontTouch(qd->oSym);
        // The fragment on QD is packed here so that its cover can be shaped for OZ and written
        // into the flip-flop's cell. In the general pass below it would keep its own output type.
        if (d && !d->Packed &&
            (d->Type == WT_FRAG_N || d->Type == WT_FRAG_O || d->Type == 5 || d->Type == WT_FRAG_AND ||
             d->Type == WT_FRAG_M))
            buildPackedCover(d, wtPackableDrivers(d), true);
        ff->Packed = 1;
    }
    // Fragments with two packable drivers go first, then those with one, then the rest. The
    // drivers are collected again each time because an earlier fragment may have absorbed them.
    for (size_t minimum : {3u, 2u, 1u})
        for (wtFrag *x = wtFirstFrag(); x; x = wtNextFrag(x)) {
            if (!x->DontTouch || x->Packed)
                continue;
            std::vector<wtFrag *> drivers = wtPackableDrivers(x);
            if (drivers.size() + 1 >= minimum)
                buildPackedCover(x, drivers, false);
        }
}

/* ---- the cell step ----------------------------------------------------------------------- */

static wtCover *wtSelectedCover(wtGate *g) { return g->Phase ? g->NegCover : g->PosCover; }

// Marks a cover as needed by setting OutSym and then follows its inputs to the covers that produce
// them. Setting OutSym before the descent ends the recursion on covers reached twice. Root gates
// are not followed, as wtBuildCells starts from each of them itself.
static void wtRetain(wtCover *cover)
{
    if (!cover || cover->OutSym)
        return;
    wtSym *out = cover->OutPort ? cover->OutPort->Sym : nullptr;
    cover->OutSym = out;
    if (out)
        out->DriverCover = cover;
    std::vector<wtOPort *> inputs;
    for (wtOPort *p = cover->fInPort; p; p = p->nCoverOPort)
        if (p->Sym && !p->Sym->Mark) {
            p->Sym->Mark = 1;
            inputs.push_back(p);
        }
    for (wtOPort *p : inputs)
        p->Sym->Mark = 0;
    for (wtOPort *p : inputs) {
        wtGate *g = wtSymGate(p->Sym);
        if (!g || g->Root)
            continue;
        if (p->Invert) {
            // An inverted input needs the negative cover, and Phase records that choice for the
            // gate.
            g->Phase = 1;
            wtRetain(g->NegCover);
        } else {
            wtRetain(g->PosCover);
        }
    }
}

static void wtCellPort(wtCell *cell, wtSym *sym, uint32_t type, uint8_t dontTouch)
{
    wtBuildCPort(cell, sym, type, dontTouch);
}

/* Requests of findNextCell. */
enum wtCellKind { WT_NEXT_NZ, WT_NEXT_OZ, WT_NEXT_AZ, WT_NEXT_FF, WT_NEXT_FZ };

// Returns the first logic cell with the required gates free, or a new one. An AND cover needs just
// A or F free, so it can join an NZ cell, where F and N are taken and A is open. The caller must
// write the cover at once, since the Used flags are set by the writing.
static wtCell *findNextCell(int kind)
{
    if (kind == WT_NEXT_FZ)
        utExit("WT: FZCover called in findNextLCell");
    if (kind < WT_NEXT_NZ || kind > WT_NEXT_FF)
        utExit("WT: Unknown cell type in findNextCell");
    for (wtCell *c = wtFirstCell(); c; c = wtNextCell(c)) {
        if (c->Type != WT_CELL_LOGIC)
            continue;
        bool fits = false;
        switch (kind) {
        case WT_NEXT_NZ: fits = !c->UsedN && !c->UsedF; break;
        case WT_NEXT_OZ: fits = !c->UsedO && !c->UsedN && !c->UsedA && !c->UsedF; break;
        case WT_NEXT_AZ: fits = !c->UsedA || !c->UsedF; break;
        case WT_NEXT_FF: fits = !c->UsedQ && !c->UsedO && !c->UsedN && !c->UsedA && !c->UsedF; break;
        }
        if (fits)
            return c;
    }
    return wtBuildCell(WT_CELL_LOGIC);
}

static void writeAZCover(wtCell *cell, wtCover *v)
{
    if (wtCoverType(v) != WT_AZ)
        utExit("writeAZCover: Wrong port type");
    cell->UsedA = 1;
    for (wtOPort *p = v->fInPort; p; p = p->nCoverOPort)
        wtCellPort(cell, p->Sym, p->Type, v->Packed);
    wtCellPort(cell, v->OutPort->Sym, WT_AZ, v->Packed);
}

static void writeFZCover(wtCell *cell, wtCover *v)
{
    if (wtCoverType(v) != WT_AZ)
        utExit("WT: Wrong port in writeFZCover");
    cell->UsedF = 1;
    for (wtOPort *p = v->fInPort; p; p = p->nCoverOPort) {
        if (p->Type < WT_A6 || p->Type > WT_A1)
            utExit("writeFZCover: unknown port type");
        // Moves the port from the A gate to the same position on the F gate, for example A1 to F1
        // and A6 to F6. The range check above keeps other types from being shifted.
        wtCellPort(cell, p->Sym, p->Type - (WT_A6 - WT_F6), v->Packed);
    }
    wtCellPort(cell, v->OutPort->Sym, WT_FZ, v->Packed);
}

// Writes a select input, and with it the absorbed cover that drives it if that cover is still
// unwritten: on the A gate for A1, otherwise on the F gate. A cover linked to several others is
// placed with the first one written; the rest are connected through the symbol by a plain port.
static void assignPackedAndInput(wtCell *cell, wtOPort *port, wtCover *v)
{
    if (wtCoverType(v) == WT_AZ)
        utExit("assignPackedAndInput: bad cover");
    wtSym *s = port->Sym;
    if (s && s != SymGnd && s != SymVcc)
        for (wtCover *packed : {v->PackedCover1, v->PackedCover2})
            if (packed && packed->OutPort && packed->OutPort->Sym == s && !packed->Written) {
                if (port->Type == WT_A1)
                    writeAZCover(cell, packed);
                else
                    writeFZCover(cell, packed);
                packed->Written = 1;
                return;
            }
    wtCellPort(cell, s, port->Type, v->Packed);
}

static void writeNZCovers(wtCell *cell, wtCover *v)
{
    if (wtCoverType(v) != WT_NZ)
        utExit("writeNZCovers: Wrong port type");
    for (wtOPort *p = v->fInPort; p; p = p->nCoverOPort) {
        if (p->Type == WT_F1)
            assignPackedAndInput(cell, p, v);
        else
            wtCellPort(cell, p->Sym, p->Type, v->Packed);
    }
    wtCellPort(cell, v->OutPort->Sym, WT_NZ, v->Packed);
    // UsedA is left alone here, which is what lets a separate AND cover move into this cell later.
    cell->UsedF = cell->UsedN = 1;
}

static void writeOZCovers(wtCell *cell, wtCover *v)
{
    if (wtCoverType(v) != WT_OZ)
        utExit("writeOZCovers: Wrong port type");
    // The packed NZ half goes into the same cell and is marked Written, so the NZ pass of
    // wtBuildCells does not place it a second time.
    if (wtCover *n = wtFindPackedNzCover(v)) {
        writeNZCovers(cell, n);
        n->Written = 1;
    }
    for (wtOPort *p = v->fInPort; p; p = p->nCoverOPort) {
        if (p->Type == WT_A1 || p->Type == WT_F1)
            assignPackedAndInput(cell, p, v);
        else
            wtCellPort(cell, p->Sym, p->Type, v->Packed);
    }
    wtCellPort(cell, v->OutPort->Sym, WT_OZ, v->Packed);
    cell->UsedA = cell->UsedF = cell->UsedN = cell->UsedO = 1;
}

/* An A or F gate that only buffers its first input: the other true inputs
   on VCC and the inverted ones on GND (or unconnected, which reads so). */
static bool wtGateBuffersFirst(const wtCover *w, bool fGate)
{
    for (wtOPort *p = w->fInPort; p; p = p->nCoverOPort) {
        // F types are shifted onto the A types so that one polarity test serves both gates: F2
        // becomes A2, an inverted input that must be on GND.
        uint32_t t = fGate ? p->Type + (WT_A6 - WT_F6) : p->Type;
        if (fGate ? (p->Type < WT_F6 || p->Type > WT_F1) : (p->Type < WT_A6 || p->Type > WT_A1))
            continue;
        if (t == WT_A1)
            continue;
        bool inverted = t == WT_A2 || t == WT_A4 || t == WT_A6;
        if (p->Sym != (inverted ? SymGnd : SymVcc))
            return false;
    }
    return true;
}

// Links a root AND cover to a cover whose A or F gate merely passes its output on, so that the AND
// can take that gate's place in the cell. Needs the symbol port lists that wtBuildCells attaches
// just before. Don't-touch fragments are left out, and so are covers already linked.
static void wtPackBufferedAnds(void)
{
    for (wtCover *v = wtFirstCover(); v; v = wtNextCover(v)) {
        if (wtCoverType(v) != WT_AZ || !v->Gate || !v->Gate->Root)
            continue;
        wtFrag *frag = v->Gate->Equ ? v->Gate->Equ->Frag : nullptr;
        if ((frag && frag->DontTouch) || !v->OutSym)
            continue;
        for (wtOPort *p = v->OutSym->fOPort; p; p = p->nSymOPort) {
            wtCover *w = p->oCover;
            if (w == v || p == w->OutPort || w->PackedCover1 == v || w->PackedCover2 == v)
                continue;
            if ((p->Type == WT_A1 && wtGateBuffersFirst(w, false)) ||
                (p->Type == WT_F1 && wtGateBuffersFirst(w, true)))
                wtAssignCoverPackedCover(w, v);
        }
    }
}

static void packCells(void)
{
    for (wtFrag *f = wtFirstFrag(); f; f = wtNextFrag(f)) {
        wtCell *cell = nullptr;
        switch (f->Type) {
        case WT_FRAG_BIPAD:
            cell = wtBuildCell(WT_CELL_BIPAD);
            wtCounts.BiPads++;
            break;
        case WT_FRAG_HDPAD:
            cell = wtBuildCell(WT_CELL_HDPAD);
            wtCounts.HdPads++;
            break;
        case WT_FRAG_CKPAD:
            cell = wtBuildCell(WT_CELL_CKPAD);
            wtCounts.CkPads++;
            break;
        case WT_FRAG_FF: {
            cell = wtBuildCell(WT_CELL_LOGIC);
            wtCounts.FlipFlops++;
            for (wtFPort *p = f->fFPort; p; p = p->nFragFPort) {
                if (p->Type != WT_QD) {
                    wtCellPort(cell, p->oSym, p->Type, 0);
                    continue;
                }
                wtSym *d = p->oSym;
                wtCover *driver = d && d != SymGnd && d != SymVcc ? d->DriverCover : nullptr;
                // An OZ cover that is still free moves into the flip-flop's cell and is marked
                // Written, so it is not counted as an OZ cell. Any other source, including a cover
                // already placed elsewhere, enters through E1.
                if (driver && wtCoverType(driver) == WT_OZ && !driver->Written) {
                    writeOZCovers(cell, driver);
                    driver->Written = 1;
                    wtCellPort(cell, driver->OutPort->Sym, WT_QD, 0);
                } else {
                    wtCellPort(cell, d, WT_E1, 0);
                }
            }
            // The whole cell is closed even if just E1 is in use, so findNextCell does not add
            // logic to it.
            cell->UsedQ = cell->UsedA = cell->UsedF = cell->UsedN = cell->UsedO = 1;
            cell->Frag = f;
            continue;
        }
        // Logic fragments get no cell from here; their covers are placed by the flip-flop case
        // above or by the passes of wtBuildCells.
        case WT_FRAG_N: case WT_FRAG_O: case 5: case WT_FRAG_AND: case WT_FRAG_M:
            continue;
        default:
            utExit("packCells: unknown cell type");
        }
        for (wtFPort *p = f->fFPort; p; p = p->nFragFPort)
            wtCellPort(cell, p->oSym, p->Type, f->DontTouch);
        cell->Frag = f;
    }
}

/* The first other cover whose output drives the cover's symbol. */
static wtCover *wtOtherDriver(wtCover *v)
{
    for (wtOPort *p = v->OutSym->fOPort; p; p = p->nSymOPort)
        if (p->oCover != v && p == p->oCover->OutPort && wtCoverType(p->oCover) == WT_AZ)
            return p->oCover;
    return nullptr;
}

// Runs after the cover search. Retaining must come before releasing, and the port lists must be
// attached after it, so that they hold ports of retained covers only. Flip-flops then take their
// OZ covers first, followed by the remaining OZ, NZ and AND covers.
void wtBuildCells(void)
{
    for (wtCover *c = wtFirstCover(); c; c = wtNextCover(c))
        c->Written = 0;
    for (wtGate *g = wtFirstGate(); g; g = wtNextGate(g))
        if (g->Root)
            wtRetain(wtSelectedCover(g));
    // The gates drop their pointers to covers that were not retained before the next loop frees
    // those covers; otherwise they would be left pointing at released memory.
    for (wtGate *g = wtFirstGate(); g; g = wtNextGate(g)) {
        if (g->PosCover && !g->PosCover->OutSym)
            g->PosCover = nullptr;
        if (g->NegCover && !g->NegCover->OutSym)
            g->NegCover = nullptr;
    }
    for (wtCover *c = wtFirstCover(), *next; c; c = next) {
        next = wtNextCover(c);
        if (!c->OutSym)
            wtFreeCover(c);
    }
    for (wtCover *c = wtFirstCover(); c; c = wtNextCover(c)) {
        for (wtOPort *p = c->fInPort; p; p = p->nCoverOPort)
            if (p->Sym)
                wtAttach(p->Sym->fOPort, p, &wtOPort::nSymOPort);
        if (c->OutPort && c->OutPort->Sym)
            wtAttach(c->OutPort->Sym->fOPort, c->OutPort, &wtOPort::nSymOPort);
    }
    wtPackBufferedAnds();
    wtCounts = wtCellCounts();
    packCells();
    for (wtCover *c = wtFirstCover(); c; c = wtNextCover(c))
        if (wtCoverType(c) == WT_OZ && !c->Written) {
            writeOZCovers(findNextCell(WT_NEXT_OZ), c);
            c->Written = 1;
            wtCounts.OzCells++;
        }
    for (wtCover *c = wtFirstCover(); c; c = wtNextCover(c))
        if (wtCoverType(c) == WT_NZ && !c->Written) {
            writeNZCovers(findNextCell(WT_NEXT_NZ), c);
            c->Written = 1;
            wtCounts.NzCells++;
        }
    for (wtCover *c = wtFirstCover(); c; c = wtNextCover(c)) {
        if (wtCoverType(c) != WT_AZ || c->Written)
            continue;
        wtFrag *frag = c->Gate && c->Gate->Equ ? c->Gate->Equ->Frag : nullptr;
        c->Written = 1;
        // Two AND covers that drive the same symbol are kept together, one on the A gate and one
        // on the F gate of an empty cell. Marking N and O as used closes the cell, which counts as
        // an OZ cell.
        if (frag && frag->DualDrive) {
            wtCell *cell = findNextCell(WT_NEXT_OZ);
            wtCounts.OzCells++;
            writeAZCover(cell, c);
            if (wtCover *other = wtOtherDriver(c)) {
                writeFZCover(cell, other);
                other->Written = 1;
            }
            cell->UsedN = cell->UsedO = 1;
        } else {
            wtCell *cell = findNextCell(WT_NEXT_AZ);
            wtCounts.AzCovers++;
            if (!cell->UsedA)
                writeAZCover(cell, c);
            else
                writeFZCover(cell, c);
        }
    }
    // Each NZ cell is taken to hold one AND cover, and the rest go two to a cell, rounded up. With
    // 8 AND covers and 3 NZ cells, 5 are left over and need 3 cells. The comparison keeps the
    // unsigned difference from wrapping when there are more NZ cells than AND covers.
    wtCounts.LeftoverAz =
        wtCounts.AzCovers > wtCounts.NzCells ? (uint16_t)(wtCounts.AzCovers - wtCounts.NzCells) : 0;
    wtCounts.LogicCells = (uint16_t)(wtCounts.FlipFlops + wtCounts.OzCells + wtCounts.NzCells +
                                     (wtCounts.LeftoverAz + 1) / 2);
}

// Reads the counts of the last wtBuildCells run, so it is meaningful only after that step. An
// unknown kind is fatal.
uint16_t wtCellUtilization(uint32_t kind)
{
    switch (kind) {
    case WT_UTIL_LOGIC: return wtCounts.LogicCells;
    case WT_UTIL_HDPADS: return wtCounts.HdPads;
    case WT_UTIL_CKPADS: return wtCounts.CkPads;
    case WT_UTIL_BIPADS: return wtCounts.BiPads;
    default: utExit("wtCellUtilization: unknown cell type");
    }
}
