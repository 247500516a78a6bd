/*
** wtsteps.cpp -- wtTechMap and the steps that prepare the netlist for the
** cover search.
*/
#include "wt/wtsteps.h"

#include <vector>

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "wt/wtbuild.h"
#include "wt/wtcell.h"
#include "wt/wtcover.h"
#include "wt/wtequ.h"
#include "wt/wtprint.h"
#include "wt/wtutil.h"

// Reduces the netlist to gates, one per equation, and starts the cover search from the root gates
// among them. wtTechMap runs the steps in a fixed order: fragments are marked and bogus buffers
// removed first, then gates and the symbols' literal lists are built, then a clean-up loop runs
// until a whole pass changes nothing. After that, roots and loops are marked, and the search and
// the cell building follow. The steps share the lists on each symbol (fFPort, fLit, fEqu) and the
// gate flags. Visited is borrowed by several passes, which rely on finding it zero and clear it
// again before they end.
uint16_t wtGatesToCover = 0;
uint16_t wtGatesCovered = 0;

// Both ends are included: in the port name table this is the run from the first Q1 to Q, while FZ
// at 19 is already outside.
bool wtIsPadOrFFPortType(uint32_t type) { return type >= 2 && type <= 18; }

bool wtIsInputPadOutputType(uint32_t type)
{
    return type == WT_CK_Q1 || type == WT_CK_Q0 || type == WT_CK_Q2 || type == WT_HD_Q0 ||
           type == WT_HD_Q1;
}

// Gives the gate of the symbol's first equation only. A symbol with two drivers has more, so code
// that needs them all must walk fEqu as wtPushDrivers does. The result is null for a null or
// undriven symbol, and for each symbol before wtMakeGates has run.
wtGate *wtSymGate(const wtSym *sym) { return sym && sym->fEqu ? sym->fEqu->Gate : nullptr; }

bool wtModeIs(const char *mode)
{
    return utStricmp(dbqOptStringVal(DB_TOOL_LOGIC_OPTIMIZER, "Mode"), mode) == 0;
}

static bool wtDebug(uint16_t bit) { return (wtDebugFlags & bit) != 0; }

/* Every fragment port of from moves to to (the lists joined). */
static void wtMoveFPorts(wtSym *from, wtSym *to)
{
    // Without this test the loop below would not end, since each port taken off the list would go
    // straight back onto it.
    if (from == to)
        return;
    while (wtFPort *p = from->fFPort) {
        from->fFPort = p->nSymFPort;
        // pSymFPort points at the slot that holds the port, so the new head must be told that its
        // slot is now the list head.
        if (from->fFPort)
            from->fFPort->pSymFPort = &from->fFPort;
        p->oSym = to;
        wtAttach(to->fFPort, p, &wtFPort::nSymFPort, &wtFPort::pSymFPort);
    }
}

/* ---- step 1: dual drive ---------------------------------------------------------- */

static void wtMarkDualDrive(void)
{
    for (wtSym *s = wtFirstSym(); s; s = wtNextSym(s)) {
        wtFPort *found[2] = {nullptr, nullptr};
        int n = 0;
        // The search stops at the second driving port, so further drivers are not looked at.
        for (wtFPort *p = s->fFPort; p && n < 2; p = p->nSymFPort)
            if (wtIsDrivingPortType(p->Type))
                found[n++] = p;
        if (n == 2 && found[0]->oFrag->Type == WT_FRAG_AND && found[1]->oFrag->Type == WT_FRAG_AND)
            for (wtFPort *p : found) {
                p->oFrag->DualDrive = 1;
                // DontTouch makes wtMakeGates turn the fragment's equation into a root with a
                // fixed phase, and keeps wtCleanUp from ripping or merging its gate.
                p->oFrag->DontTouch = 1;
            }
    }
}

/* ---- steps 2 and 3: bogus don't-touch buffers ---------------------------------------- */

/* The output's loads are select ports of at most one O fragment and one
   other fragment (its partner when both), or outputs. */
static bool wtOnlySelectLoads(wtSym *out)
{
    wtFrag *oFrag = nullptr, *other = nullptr;
    for (wtFPort *p = out->fFPort; p; p = p->nSymFPort) {
        if (p->Type == WT_FZ || p->Type == WT_AZ)
            continue;
        // An NS port on an O fragment is taken here, so the next branch sees only NS ports of
        // other fragment types. An OS port anywhere else fails the test.
        if ((p->Type == WT_NS || p->Type == WT_OS) && p->oFrag->Type == WT_FRAG_O) {
            if (oFrag && oFrag != p->oFrag)
                return false;
            oFrag = p->oFrag;
        } else if (p->Type == WT_NS) {
            if (other && other != p->oFrag)
                return false;
            other = p->oFrag;
        } else {
            return false;
        }
    }
    // The partner check applies only when both kinds of load were found. One kind alone passes,
    // and so does an output without loads.
    return !(oFrag && other) || oFrag->Partner == other;
}

/* A don't-touch AND that only buffers one signal: its input, else null. */
static wtSym *wtBogusAndInput(wtFrag *frag, wtSym **out)
{
    // Even-numbered inputs must sit on ground and odd-numbered ones on Vcc, except for the one odd
    // input that carries the signal. With F1 on net a, F3 and F5 on Vcc and F2, F4 and F6 on
    // ground, free is 1 and a is returned. A second live odd input makes free 2 and the result
    // null.
    wtSym *input = nullptr;
    int outputs = 0, free = 0;
    for (wtFPort *p = frag->fFPort; p; p = p->nFragFPort) {
        uint32_t t = p->Type;
        if (t == WT_FZ || t == WT_AZ) {
            outputs++;
            *out = p->oSym;
        } else if (t == WT_F6 || t == WT_F4 || t == WT_F2 || t == WT_A6 || t == WT_A4 || t == WT_A2) {
            if (p->oSym != SymGnd)
                return nullptr;
        } else if (t == WT_F5 || t == WT_F3 || t == WT_F1 || t == WT_A5 || t == WT_A3 || t == WT_A1) {
            if (p->oSym != SymVcc) {
                free++;
                input = p->oSym;
            }
        } else {
            return nullptr;
        }
    }
    if (outputs != 1 || free != 1 || !input || !*out)
        return nullptr;
    return wtOnlySelectLoads(*out) ? input : nullptr;
}

/* A don't-touch M fragment that only buffers E1 onto OZ. */
static bool fragIsBogusOz(wtFrag *frag, wtSym **in, wtSym **out)
{
    // A mismatch only clears the flag and the scan goes on, so an unknown port type ends the
    // program even on a fragment already ruled out.
    bool bogus = true;
    for (wtFPort *p = frag->fFPort; p; p = p->nFragFPort) {
        switch (p->Type) {
        case WT_NS: case WT_OS: case WT_D1: case WT_C1: case WT_B1:
            bogus = bogus && p->oSym == SymVcc;
            break;
        case WT_E2: case WT_D2: case WT_C2: case WT_B2:
            bogus = bogus && p->oSym == SymGnd;
            break;
        case WT_E1:
        case WT_OZ:
            bogus = bogus && p->oSym && p->oSym != SymVcc && p->oSym != SymGnd;
            *(p->Type == WT_E1 ? in : out) = p->oSym;
            break;
        default:
            utExit("fragIsBogusOz: unknown port type");
        }
    }
    // Either pointer is still null when the fragment has no E1 or no OZ port, so both are checked
    // here.
    return bogus && *in && *out;
}

/* Removes a bogus buffer fragment: its loads read the input instead. */
static void wtRipBogusFrag(wtFrag *frag, wtSym *in, wtSym *out)
{
    wtEqu *equ = frag->Equ;
    if (equ) {
        // The equation leaves the circuit list before the loop below walks that list, so it is not
        // rewritten itself. No gates or symbol literal lists need updating here, because wtTechMap
        // builds them later.
        wtRemoveCirEqu(equ);
        frag->Equ = nullptr;
        wtDeleteEqu(equ);
    }
    wtDeleteFrag(frag);
    /* every equation that reads the output reads the input instead: those
       of the loads' fragments and any other of the circuit */
    for (wtEqu *e = TheCir->fEqu; e; e = e->nCirEqu) {
        bool reads = false;
        for (wtLit *l = e->fLit; l && !reads; l = l->nEquLit)
            reads = l->oSym == out;
        if (reads) {
            wtReplaceSym(e->Op, out, in);
            wtRecountLits(e);
        }
    }
    wtMoveFPorts(out, in);
}

static void wtRipBogusAnds(void)
{
    for (wtFrag *f = wtFirstFrag(), *next; f; f = next) {
        // The successor is fetched first because f may be deleted in this pass.
        next = wtNextFrag(f);
        if (!f->InUse || f->Type != WT_FRAG_AND || !f->DontTouch)
            continue;
        wtSym *out = nullptr;
        wtSym *in = wtBogusAndInput(f, &out);
        if (!in)
            continue;
        if (wtDebug(WT_DEBUG_FRAGS))
            wtLogDebug("Ripping bogus don't-touch and %s", f->Equ ? wtSymName(f->Equ->oSym) : "");
        wtRipBogusFrag(f, in, out);
    }
}

static void wtRipBogusMs(void)
{
    for (wtFrag *f = wtFirstFrag(), *next; f; f = next) {
        next = wtNextFrag(f);
        if (!f->InUse || f->Type != WT_FRAG_M || !f->DontTouch)
            continue;
        wtSym *in = nullptr, *out = nullptr;
        if (!fragIsBogusOz(f, &in, &out))
            continue;
        if (wtDebug(WT_DEBUG_FRAGS))
            wtLogDebug("Ripping bogus don't-touch M-frag %s", f->Equ ? wtSymName(f->Equ->oSym) : "");
        wtRipBogusFrag(f, in, out);
    }
}

/* ---- steps 5 to 7 ------------------------------------------------------------------ */

static void wtMakeGates(void)
{
    for (wtEqu *e = TheCir->fEqu; e; e = e->nCirEqu) {
        wtGate *gate = wtCreateGate();
        gate->Equ = e;
        e->Gate = gate;
        // A symbol driven by two equations gets both on its fEqu list.
        wtAttach(e->oSym->fEqu, e, &wtEqu::nSymEqu);
        // The search starts only from roots, so a don't-touch equation is made one, with its phase
        // held at 0.
        if (e->Frag && e->Frag->DontTouch) {
            gate->Root = 1;
            gate->PhaseFixed = 1;
            gate->Phase = 0;
        }
        if (wtDebug(WT_DEBUG_FRAGS))
            wtPrintEqu(e);
    }
}

// Pad and flip-flop ports make the symbol Observed, which is where wtStrip starts its marking. A
// port on a don't-touch fragment only roots and fixes the driving gate. Flags are set and not
// cleared, so mergeSyms can call this again after ports have moved.
static void wtMarkObserved(wtSym *s)
{
    wtGate *g = wtSymGate(s);
    for (wtFPort *p = s->fFPort; p; p = p->nSymFPort) {
        bool padOrFF = wtIsPadOrFFPortType(p->Type);
        if (padOrFF)
            s->Observed = 1;
        if ((padOrFF || p->oFrag->DontTouch) && g) {
            g->Root = 1;
            g->PhaseFixed = 1;
            if (p->Type == WT_QD)
                g->DrivesQD = 1;
        }
    }
}

void wtAddSymLits(void)
{
    for (wtGate *g = wtFirstGate(); g; g = wtNextGate(g)) {
        // Gate and equation must point at each other. Otherwise literals would be listed for an
        // equation that its gate does not own, so the program ends.
        if (!g->Equ || g->Equ->Gate != g)
            utExit("wtAddSymLits");
        for (wtLit *l = g->Equ->fLit; l; l = l->nEquLit)
            wtAttach(l->oSym->fLit, l, &wtLit::nSymLit);
    }
}

// Resets only the list heads. The literals keep their old nSymLit links, so the lists are usable
// again only after wtAddSymLits.
void wtClearSymLits(void)
{
    for (wtSym *s = wtFirstSym(); s; s = wtNextSym(s))
        s->fLit = nullptr;
}

/* ---- step 8: the clean-up loop ----------------------------------------------------------- */

void checkFrags(void)
{
    // The tests go from equation to gate, so that each object is known to be in use before a field
    // of it is trusted. Fragments without an equation are skipped.
    for (wtFrag *f = wtFirstFrag(); f; f = wtNextFrag(f)) {
        if (!f->Equ)
            continue;
        if (!f->Equ->InUse)
            utExit("checkFrags: Frag equ has been deleted");
        if (!f->Equ->Gate)
            utExit("checkFrags: Frag gate does not exists");
        if (!f->Equ->Gate->InUse)
            utExit("checkFrags: Frag gate has been deleted");
    }
}

static void wtUnlistLits(wtEqu *equ)
{
    for (wtLit *l = equ->fLit; l; l = l->nEquLit)
        wtDetach(l->oSym->fLit, l, &wtLit::nSymLit);
}

static void wtListLits(wtEqu *equ)
{
    for (wtLit *l = equ->fLit; l; l = l->nEquLit)
        wtAttach(l->oSym->fLit, l, &wtLit::nSymLit);
}

/* Puts fresh in the place of old: in the gate, the symbol's equation list
   (at the same position, or at the head), the fragment and the circuit. */
static void wtReplaceGateEqu(wtGate *gate, wtEqu *old, wtEqu *fresh, bool atHead)
{
    wtSym *sym = old->oSym;
    // link points at the slot that holds the equation, not at the equation, so replacing works the
    // same way for the first entry and a later one.
    wtEqu **link = &sym->fEqu;
    while (*link && *link != old)
        link = &(*link)->nSymEqu;
    // For a list e1, old, e3 this branch gives e1, fresh, e3. With atHead set, old is unlinked
    // below and the result is fresh, e1, e3.
    if (*link && !atHead) {
        *link = fresh;
        fresh->nSymEqu = old->nSymEqu;
    } else {
        if (*link)
            *link = old->nSymEqu;
        wtAttach(sym->fEqu, fresh, &wtEqu::nSymEqu);
    }
    /* fresh takes old's place on the circuit's list */
    if (old->pCirEqu && *old->pCirEqu == old) {
        *old->pCirEqu = fresh;
        fresh->pCirEqu = old->pCirEqu;
        fresh->nCirEqu = old->nCirEqu;
        if (fresh->nCirEqu)
            fresh->nCirEqu->pCirEqu = &fresh->nCirEqu;
        // fresh now holds this place, so old's links are cleared and deleting old cannot disturb
        // the circuit list.
        old->nCirEqu = nullptr;
        old->pCirEqu = nullptr;
    }
    gate->Equ = fresh;
    fresh->Gate = gate;
    if (old->Frag) {
        fresh->Frag = old->Frag;
        old->Frag->Equ = fresh;
    }
    wtListLits(fresh);
    // The fragment now belongs to fresh, so old must let go of it before it is deleted.
    old->Frag = nullptr;
    wtDeleteEqu(old);
}

static void wtSimplifyGate(wtGate *gate, bool flattened)
{
    wtEqu *old = gate->Equ;
    if (wtDebug(WT_DEBUG_FRAGS)) {
        wtLogDebug("Simplifying equation(%sflattened)", flattened ? "" : "not ");
        wtPrintEqu(old);
    }
    // The old literals must leave the symbols' lists before their equation is replaced and
    // deleted, or those lists would keep dead entries. wtReplaceGateEqu lists the new ones.
    wtUnlistLits(old);
    wtEqu *fresh = flattened ? wtCanonEqu(old) : wtConvertEqu(old);
    wtReplaceGateEqu(gate, old, fresh, false);
    if (wtDebug(WT_DEBUG_FRAGS)) {
        wtLogDebug("Result is");
        wtPrintEqu(fresh);
    }
}

/* The fan-out of a symbol: its literals and its ports that are pad or
   flip-flop ports or on don't-touch fragments, outputs not counted. */
static uint32_t wtFanout(wtSym *s)
{
    uint32_t n = 0;
    // Literals are counted one by one, so an equation that holds s in two literals adds 2.
    for (wtLit *l = s->fLit; l; l = l->nSymLit)
        n++;
    for (wtFPort *p = s->fFPort; p; p = p->nSymFPort)
        if (!wtIsDrivingPortType(p->Type) && (wtIsPadOrFFPortType(p->Type) || p->oFrag->DontTouch))
            n++;
    return n;
}

/* The gates of every equation of the symbol. */
static void wtPushDrivers(std::vector<wtGate *> &stack, wtSym *s)
{
    // All equations are followed, so both drivers of a dual-driven symbol stay alive.
    for (wtEqu *e = s->fEqu; e; e = e->nSymEqu)
        if (e->Gate && !e->Gate->Visited)
            stack.push_back(e->Gate);
}

// Marks backwards from the gates of observed symbols, then deletes each gate that was not reached.
// Visited must be zero on entry. A true result makes wtCleanUp run another round, since a deleted
// gate may leave others with fewer loads.
static bool wtStrip(void)
{
    std::vector<wtGate *> stack;
    for (wtGate *g = wtFirstGate(); g; g = wtNextGate(g))
        if (g->Equ->oSym->Observed)
            stack.push_back(g);
    while (!stack.empty()) {
        wtGate *g = stack.back();
        stack.pop_back();
        // A gate can be pushed more than once before it is first popped, so the flag is tested
        // here as well.
        if (g->Visited)
            continue;
        g->Visited = 1;
        wtFrag *frag = g->Equ->Frag;
        if (frag && frag->DontTouch) {
            // The fragment stays as it is, so its input ports are followed instead of the
            // equation's literals. This also keeps the drivers of inputs that the equation does
            // not mention.
            for (wtFPort *p = frag->fFPort; p; p = p->nFragFPort)
                if (!wtIsDrivingPortType(p->Type) && p->oSym)
                    wtPushDrivers(stack, p->oSym);
            // A don't-touch fragment of a type other than AND also keeps its partner's gate, even
            // if nothing else reaches it.
            if (frag->Type != WT_FRAG_AND && frag->Partner && frag->Partner->Equ &&
                frag->Partner->Equ->Gate && !frag->Partner->Equ->Gate->Visited)
                stack.push_back(frag->Partner->Equ->Gate);
        } else {
            for (wtLit *l = g->Equ->fLit; l; l = l->nEquLit)
                wtPushDrivers(stack, l->oSym);
        }
    }
    bool changed = false;
    for (wtGate *g = wtFirstGate(), *next; g; g = next) {
        next = wtNextGate(g);
        if (g->Visited) {
            // Survivors are cleared in the same sweep, ready for the next pass that uses the flag.
            g->Visited = 0;
            continue;
        }
        if (wtDebug(WT_DEBUG_FRAGS))
            wtLogDebug("Stripping gate %s", wtSymName(g->Equ->oSym));
        wtDeleteGate(g);
        changed = true;
    }
    return changed;
}

/* Literals of tied symbols become the constants; true when any did. */
static bool wtReplaceTiedLits(wtGate *g)
{
    bool replaced = false;
    for (wtLit *l = g->Equ->fLit; l; l = l->nEquLit) {
        // The comparison with SymVcc keeps a literal that is already the constant from counting as
        // replaced, which would have the gate simplified again on each pass.
        if (l->oSym->TiedVcc && l->oSym != SymVcc) {
            wtReplaceSym(g->Equ->Op, l->oSym, SymVcc);
            replaced = true;
        } else if (l->oSym->TiedGnd && l->oSym != SymGnd) {
            wtReplaceSym(g->Equ->Op, l->oSym, SymGnd);
            replaced = true;
        }
    }
    return replaced;
}

// The tie flag outlives the gate: wtReplaceTiedLits finds it on the readers' literals when their
// turn comes and puts the constant there. Ports do not wait for that and move to the constant
// symbol at once.
static bool wtRipConstant(wtGate *g)
{
    wtSym *out = g->Equ->oSym;
    wtSym *constant = nullptr;
    if (!out->TiedVcc && wtEquIsConst1(g->Equ)) {
        out->TiedVcc = 1;
        constant = SymVcc;
    } else if (!out->TiedGnd && wtEquIsConst0(g->Equ)) {
        out->TiedGnd = 1;
        constant = SymGnd;
    }
    if (!constant)
        return false;
    wtMoveFPorts(out, constant);
    wtDeleteGate(g);
    return true;
}

static bool wtRipBuffer(wtGate *g)
{
    wtEqu *equ = g->Equ;
    if (equ->LitCount != 1)
        return false;
    wtSym *in = nullptr;
    for (wtLit *l = equ->fLit; l; l = l->nEquLit)
        if (l->oSym != SymGnd && l->oSym != SymVcc)
            in = l->oSym;
    wtSym *out = equ->oSym;
    if (!in || in->TiedVcc || in->TiedGnd || in == out)
        return false;
    // One of the two nets must have a fan-out of at most 1, where the buffer's own literal counts
    // for the input. Output 3 and input 1 is ripped, while output 3 and input 2 keeps the buffer.
    if (wtFanout(out) > 1 && wtFanout(in) > 1)
        return false;
    for (wtFPort *p = in->fFPort; p; p = p->nSymFPort)
        if (wtIsInputPadOutputType(p->Type))
            return false;
    // The tree is read as cubes that hold literals. The first literal of the first cube must be
    // the plain input, so an inverter stays, as does an equation that starts with a constant.
    wtOp *first = equ->Op->fChild ? equ->Op->fChild->fChild : nullptr;
    if (!first || first->Sym != in || first->Invert)
        return false;
    if (wtDebug(WT_DEBUG_FRAGS))
        wtLogDebug("Ripping bogus buffer %s", wtSymName(out));
    // The gate has to go first, because mergeSyms ends the program if the removed symbol still has
    // an equation.
    wtDeleteGate(g);
    mergeSyms(in, out);
    return true;
}

// Moves ports, literals and cover ports from removed to survivor, then simplifies each gate that
// reads survivor. The literal lists must already be built.
void mergeSyms(wtSym *survivor, wtSym *removed)
{
    wtMoveFPorts(removed, survivor);
    while (wtLit *l = removed->fLit) {
        removed->fLit = l->nSymLit;
        // The operator tree and the literal each hold the symbol, so both are changed. The tree of
        // a deleted equation is left alone.
        if (l->oEqu && l->oEqu->InUse)
            wtReplaceSym(l->oEqu->Op, removed, survivor);
        l->oSym = survivor;
        wtAttach(survivor->fLit, l, &wtLit::nSymLit);
    }
    while (wtOPort *p = removed->fOPort) {
        removed->fOPort = p->nSymOPort;
        p->Sym = survivor;
        wtAttach(survivor->fOPort, p, &wtOPort::nSymOPort);
    }
    if (removed->fEqu)
        utExit("mergeSyms: sym2 has equ");
    // The ports that arrived may belong to pads, flip-flops or don't-touch fragments, so the
    // survivor's gate may now have to be a root.
    wtMarkObserved(survivor);
    // Readers are collected first because wtSimplifyGate relinks the very literal list walked
    // here. Visited keeps a gate with two such literals from being entered twice.
    std::vector<wtGate *> readers;
    for (wtLit *l = survivor->fLit; l; l = l->nSymLit) {
        wtGate *g = l->oEqu ? l->oEqu->Gate : nullptr;
        if (g && !g->Visited) {
            g->Visited = 1;
            readers.push_back(g);
        }
    }
    for (wtGate *g : readers) {
        g->Visited = 0;
        if (g->InUse)
            wtSimplifyGate(g, false);
    }
}

/* Single cube: 1; the constant 1 cube and one more: 2; otherwise 0. */
static int wtCubeForm(const wtEqu *equ)
{
    wtOp *c = equ->Op->fChild;
    if (!c)
        return 0;
    if (!c->nSibling)
        return 1;
    bool vccFirst = c->fChild && c->fChild->Sym == SymVcc && !c->fChild->nSibling;
    return vccFirst && !c->nSibling->nSibling ? 2 : 0;
}

// Such a fragment reads the symbol through its port, so wtMergeGate must not remove the gate that
// drives it.
static bool wtFeedsDontTouch(wtSym *s)
{
    for (wtFPort *p = s->fFPort; p; p = p->nSymFPort)
        if (!wtIsDrivingPortType(p->Type) && p->oFrag->DontTouch)
            return true;
    return false;
}

static bool wtMergeGate(wtGate *g)
{
    wtEqu *equ = g->Equ;
    wtSym *out = equ->oSym;
    int form = wtCubeForm(equ);
    if (g->Root || form == 0 || wtFeedsDontTouch(out))
        return false;
    // Only a gate with exactly one reading literal is merged. With two, the logic would have to be
    // copied.
    wtLit *use = out->fLit;
    if (!use || use->nSymLit || !use->oEqu)
        return false;
    wtEqu *into = use->oEqu;
    if (into->LitCount > 1) {
        int intoForm = wtCubeForm(into);
        // A single cube fits only a plain literal, and the form with the constant 1 only an
        // inverted one. Literal counts of 4 and 3 make 7 and pass, while 4 and 4 are refused. A
        // reader with one literal skips these tests.
        if (intoForm == 0 || use->Invert != (form == 2) || equ->LitCount + into->LitCount > 7)
            return false;
    }
    wtGate *g2 = into->Gate;
    if (!g2 || g2 == g)
        return false;
    if (wtDebug(WT_DEBUG_FRAGS))
        wtLogDebug("Merging gate %s into %s", wtSymName(out), wtSymName(into->oSym));
    // Only one equation per symbol takes part in the merge, so a second driver on either side
    // would be lost.
    if ((out->fEqu && out->fEqu->nSymEqu) || (into->oSym->fEqu && into->oSym->fEqu->nSymEqu))
        utExit("Merging dual-drive nodes");
    // The substitution reads both equations, so it must be done before g is deleted and into is
    // replaced.
    wtEqu *fresh = wtSubstituteEqu(into, equ);
    wtDeleteGate(g);
    wtUnlistLits(into);
    wtReplaceGateEqu(g2, into, fresh, true);
    return true;
}

static void wtCleanUp(void)
{
    bool overnight = wtModeIs("OVERNIGHT");
    bool changed = true;
    while (changed) {
        changed = wtStrip();
        for (wtGate *g = wtFirstGate(), *next; g; g = next) {
            next = wtNextGate(g);
            if (!g->InUse)
                continue;
            // This comes before the don't-touch test, so equations of don't-touch fragments get
            // their constants too.
            if (wtReplaceTiedLits(g))
                wtSimplifyGate(g, true);
            if (g->Equ->Frag && g->Equ->Frag->DontTouch)
                continue;
            // Each of the three deletes g when it succeeds, so the short-circuit order matters: no
            // later one may run on a deleted gate. Merging is tried only in OVERNIGHT mode.
            bool done = wtRipConstant(g) || wtRipBuffer(g) || (overnight && wtMergeGate(g));
            if (done) {
                changed = true;
                if (wtDebug(WT_DEBUG_CHECK))
                    checkFrags();
            }
        }
    }
}

/* ---- steps 9, 11, 12, 13 ------------------------------------------------------------------ */

static void wtMarkRootsByLoad(void)
{
    // One literal and one don't-touch input port make 2 loads, and so a root. Pad and flip-flop
    // ports need no count here, as wtMarkObserved has dealt with them.
    for (wtGate *g = wtFirstGate(); g; g = wtNextGate(g)) {
        wtSym *s = g->Equ->oSym;
        uint32_t loads = 0;
        for (wtLit *l = s->fLit; l; l = l->nSymLit)
            loads++;
        for (wtFPort *p = s->fFPort; p; p = p->nSymFPort)
            if (!wtIsDrivingPortType(p->Type) && p->oFrag->DontTouch)
                loads++;
        if (loads > 1)
            g->Root = 1;
    }
}

// Depth-first walk from a gate towards its inputs. OnStack marks the gates on the current path,
// and meeting one again closes a loop. If a reads b and b reads a, a walk from a reaches b, finds
// a on the path and sets Loop on a.
static void wtLoopWalk(wtGate *g)
{
    g->Visited = 1;
    g->OnStack = 1;
    for (wtLit *l = g->Equ->fLit; l; l = l->nEquLit) {
        wtGate *g2 = wtSymGate(l->oSym);
        if (!g2)
            continue;
        if (g2->OnStack)
            g2->Loop = 1;
        else if (!g2->Visited && !g2->Loop)
            wtLoopWalk(g2);
    }
    // Cleared on the way out, so a gate reached again over a second path that merely rejoins is
    // not taken for a loop.
    g->OnStack = 0;
}

static void wtFindLoops(void)
{
    for (wtGate *g = wtFirstGate(); g; g = wtNextGate(g))
        if (g->Root && !g->Visited && !g->Loop)
            wtLoopWalk(g);
    // Runs over all gates after the walks, because Visited must last from one root to the next.
    for (wtGate *g = wtFirstGate(); g; g = wtNextGate(g)) {
        g->Visited = 0;
        if (g->Loop)
            g->PhaseFixed = 1;
    }
}

static void wtCountGates(void)
{
    uint32_t n = 0;
    // Gates already covered when the search begins are not part of its total.
    for (wtGate *g = wtFirstGate(); g; g = wtNextGate(g))
        if (!g->Covered)
            n++;
    wtGatesToCover = (uint16_t)n;
    wtGatesCovered = 0;
}

bool wtTechMap(void)
{
    wtLogDebug("Starting call to wtTechMap");
    // The flags are read first because the steps below test them for their log output.
    wtDebugFlags = (uint16_t)dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "Debug");
    wtMarkDualDrive();
    wtRipBogusAnds();
    wtRipBogusMs();
    wtBuildAutoPads();
    // Gates must exist before wtMarkObserved can mark them, and the literal lists must be filled
    // before wtCleanUp counts loads.
    wtMakeGates();
    for (wtSym *s = wtFirstSym(); s; s = wtNextSym(s))
        wtMarkObserved(s);
    wtAddSymLits();
    wtCleanUp();
    wtMarkRootsByLoad();
    wtPack();
    wtFindLoops();
    wtCountGates();
    /* the search's equations are all its own and deleted by it */
    bool wasScratch = wtBeginScratch();
    for (wtGate *g = wtFirstGate(); g && !wtAbortFlag; g = wtNextGate(g))
        if (g->Root && !g->Covered)
            wtCoverRoot(g);
    // Scratch mode is ended on the abort path too, before the early return.
    wtEndScratch(wasScratch);
    if (wtAbortFlag)
        return false;
    wtBuildCells();
    wtLogDebug("Completed call to wtTechMap");
    return true;
}
