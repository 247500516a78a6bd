/*
** wtequ.cpp -- conversion of operator trees to the canonical exclusive-or
** sum of products, and the operations on canonical equations.
*/
#include "wt/wtequ.h"

#include <algorithm>

#include "dd/ddrutil.h"
#include "wt/wtbuild.h"
#include "wt/wtutil.h"

/* ---- work arrays ---------------------------------------------------------- */

struct wtWorkArray {
    wtOp **Items = nullptr;
    uint32_t Capacity = 0;
    uint32_t Count = 0;
};
static wtWorkArray wtConvLits, wtConvTerms;

static void wtWorkInit(wtWorkArray &array, const char *text)
{
    array.Items = (wtOp **)wtCalloc(WT_FIRST_ENTRIES, sizeof(wtOp *));
    if (!array.Items)
        utExit("%s", text);
    array.Capacity = WT_FIRST_ENTRIES;
    array.Count = 0;
}

static void wtWorkPush(wtWorkArray &array, wtOp *op)
{
    if (array.Count >= array.Capacity) {
        uint32_t capacity = array.Capacity + array.Capacity / 2;
        wtOp **grown = (wtOp **)wtRealloc(array.Items, capacity * (uint32_t)sizeof(wtOp *));
        if (!grown)
            utExit("wtInitConv: terms");
        array.Items = grown;
        array.Capacity = capacity;
    }
    array.Items[array.Count++] = op;
}

void wtInitConv(void)
{
    wtWorkInit(wtConvTerms, "wtInitConv: terms");
    wtWorkInit(wtConvLits, "wtInitConv: literals");
}

void wtFreeConv(void)
{
    for (wtWorkArray *array : {&wtConvTerms, &wtConvLits}) {
        if (array->Items)
            wtFree(array->Items);
        *array = wtWorkArray();
    }
}

/* ---- nodes ------------------------------------------------------------------ */

wtOp *wtNewOp(uint32_t type, uint8_t invert)
{
    wtOp *op = wtCreateOp();
    op->Type = type;
    op->Invert = invert;
    return op;
}

wtOp *wtNewLitOp(wtSym *sym, uint8_t invert)
{
    wtOp *op = wtNewOp(WT_OP_LIT, invert);
    op->Sym = sym;
    return op;
}

void wtAddChild(wtOp *parent, wtOp *child)
{
    child->nSibling = parent->fChild;
    child->oParent = parent;
    parent->fChild = child;
}

/* Children given in order, put in front from the last. */
static void wtSetChildren(wtOp *parent, const std::vector<wtOp *> &children)
{
    for (size_t i = children.size(); i-- > 0;)
        wtAddChild(parent, children[i]);
}

wtOp *wtCopyOpTree(wtOp *op)
{
    wtOp *copy = wtNewOp(op->Type, op->Invert);
    copy->Sym = op->Sym;
    /* the children copied in order and linked at the tail: the copy is
       made without a heap array for every node of the tree */
    wtOp **tail = &copy->fChild;
    for (wtOp *c = op->fChild; c; c = c->nSibling) {
        wtOp *child = wtCopyOpTree(c);
        child->oParent = copy;
        *tail = child;
        tail = &child->nSibling;
    }
    return copy;
}

void wtFreeOpTree(wtOp *op)
{
    wtDeleteOpTree(op);
    wtReleaseOp(op);
}

uint32_t wtCountOps(wtOp *op)
{
    uint32_t count = 1;
    for (wtOp *c = op->fChild; c; c = c->nSibling)
        count += wtCountOps(c);
    return count;
}

void wtReplaceSym(wtOp *op, wtSym *oldSym, wtSym *newSym)
{
    if (op->Type == WT_OP_LIT && op->Sym == oldSym)
        op->Sym = newSym;
    for (wtOp *c = op->fChild; c; c = c->nSibling)
        wtReplaceSym(c, oldSym, newSym);
}

/* The cube made of the single literal of sym. */
static wtOp *wtConstCube(wtSym *sym)
{
    wtOp *cube = wtNewOp(WT_OP_AND, 0);
    wtAddChild(cube, wtNewLitOp(sym, 0));
    return cube;
}

/* A new equation for sym whose XOR root has the cubes in order (the
   constant 0 cube when there is none). */
static wtEqu *wtEquOfCubes(wtSym *sym, const std::vector<wtOp *> &cubes)
{
    wtOp *root = wtNewOp(WT_OP_XOR, 0);
    if (cubes.empty())
        wtAddChild(root, wtConstCube(SymGnd));
    else
        wtSetChildren(root, cubes);
    return wtBuildEqu(sym, root);
}

bool wtEquIsConst1(const wtEqu *equ)
{
    return equ->fLit && equ->fLit->oSym == SymVcc && !equ->fLit->nEquLit;
}

bool wtEquIsConst0(const wtEqu *equ)
{
    return equ->fLit && equ->fLit->oSym == SymGnd && !equ->fLit->nEquLit;
}

/* ---- conversion steps -------------------------------------------------------- */

/* Step 1: every node records its previous sibling. */
static void wtLinkPrev(wtOp *op)
{
    wtOp *prev = nullptr;
    for (wtOp *c = op->fChild; c; c = c->nSibling) {
        c->pPrevOp = prev;
        c->oParent = op;
        prev = c;
        wtLinkPrev(c);
    }
}

/* Step 2: De Morgan on every OR node, the walk going on into the children. */
static void wtEliminateOrs(wtOp *op)
{
    if (op->Type == WT_OP_OR) {
        op->Type = WT_OP_AND;
        op->Invert ^= 1;
        for (wtOp *c = op->fChild; c; c = c->nSibling)
            c->Invert ^= 1;
    }
    for (wtOp *c = op->fChild; c; c = c->nSibling)
        wtEliminateOrs(c);
}

static void wtResetBalance(wtOp *op)
{
    if (op->Type == WT_OP_LIT)
        op->Sym->PhaseBalance = 0;
    for (wtOp *c = op->fChild; c; c = c->nSibling)
        wtResetBalance(c);
}

static void wtCountBalance(wtOp *op)
{
    if (op->Type == WT_OP_LIT)
        op->Sym->PhaseBalance = (int16_t)(op->Sym->PhaseBalance + (op->Invert ? -1 : 1));
    for (wtOp *c = op->fChild; c; c = c->nSibling)
        wtCountBalance(c);
}

/*
** The rewrite of a node as 1 XOR (the node inverted): the node's inversion
** is toggled and a new XOR node takes its place (same parent and siblings,
** or the root of the equation) with the node and a literal of SymVcc as
** its children, in that order.
*/
static void wtRewriteAsXorVcc(wtEqu *equ, wtOp *node)
{
    node->Invert ^= 1;
    wtOp *x = wtNewOp(WT_OP_XOR, 0);
    wtOp *prev = node->pPrevOp, *next = node->nSibling, *parent = node->oParent;
    x->pPrevOp = prev;
    x->nSibling = next;
    x->oParent = parent;
    if (prev)
        prev->nSibling = x;
    else if (parent)
        parent->fChild = x;
    else
        equ->Op = x;
    if (next)
        next->pPrevOp = x;
    wtOp *vcc = wtNewLitOp(SymVcc, 0);
    x->fChild = node;
    node->oParent = x;
    node->pPrevOp = nullptr;
    node->nSibling = vcc;
    vcc->oParent = x;
    vcc->pPrevOp = node;
    vcc->nSibling = nullptr;
}

/* Step 3's walk: a node before its children, the next sibling taken first. */
static void wtFixPolarities(wtEqu *equ, wtOp *node)
{
    while (node) {
        wtOp *next = node->nSibling;
        bool rewrite;
        if (node->Type == WT_OP_LIT)
            rewrite = node->Sym->PhaseBalance < 0 ? !node->Invert : node->Invert;
        else
            rewrite = node->Invert;
        if (rewrite)
            wtRewriteAsXorVcc(equ, node);
        wtFixPolarities(equ, node->fChild);
        node = next;
    }
}

/* Every literal of sym below op rewritten as 1 XOR (the literal inverted). */
static void wtFlipSym(wtEqu *equ, wtOp *op, wtSym *sym)
{
    while (op) {
        wtOp *next = op->nSibling;
        if (op->Type == WT_OP_LIT && op->Sym == sym)
            wtRewriteAsXorVcc(equ, op);
        else
            wtFlipSym(equ, op->fChild, sym);
        op = next;
    }
}

static void wtFreeCubes(std::vector<wtOp *> &cubes)
{
    for (wtOp *cube : cubes)
        wtFreeOpTree(cube);
    cubes.clear();
}

/* Step 4: the list of cubes of a node. */
std::vector<wtOp *> flattenEqu(wtOp *op)
{
    std::vector<wtOp *> cubes;
    if (op->Type == WT_OP_LIT) {
        wtOp *cube = wtNewOp(WT_OP_AND, 0);
        wtAddChild(cube, wtNewLitOp(op->Sym, op->Invert));
        cubes.push_back(cube);
    } else if (op->Type == WT_OP_XOR) {
        for (wtOp *c = op->fChild; c; c = c->nSibling) {
            std::vector<wtOp *> part = flattenEqu(c);
            cubes.insert(cubes.end(), part.begin(), part.end());
        }
    } else if (op->Type == WT_OP_AND) {
        bool first = true;
        for (wtOp *c = op->fChild; c; c = c->nSibling) {
            std::vector<wtOp *> part = flattenEqu(c);
            if (first) {
                cubes = std::move(part);
                first = false;
                continue;
            }
            std::vector<wtOp *> product;
            for (wtOp *a : cubes)
                for (wtOp *b : part) {
                    std::vector<wtOp *> lits;
                    for (wtOp *l = a->fChild; l; l = l->nSibling)
                        lits.push_back(wtNewLitOp(l->Sym, l->Invert));
                    for (wtOp *l = b->fChild; l; l = l->nSibling)
                        lits.push_back(wtNewLitOp(l->Sym, l->Invert));
                    wtOp *cube = wtNewOp(WT_OP_AND, 0);
                    wtSetChildren(cube, lits);
                    product.push_back(cube);
                }
            wtFreeCubes(cubes);
            wtFreeCubes(part);
            cubes = std::move(product);
        }
    } else {
        utExit("flattenEqu");
    }
    return cubes;
}

/*
** A stable sort that needs no heap buffer for the short runs conversion
** sorts (a cube's literals, an equation's cubes): insertion below 32
** items, the library's stable sort above.  Both keep equal items in their
** order, so the result is the same.
*/
template <class Less>
static void wtStableSort(wtOp **first, wtOp **last, Less less)
{
    if (last - first > 32) {
        std::stable_sort(first, last, less);
        return;
    }
    for (wtOp **i = first + (first != last); i < last; i++) {
        wtOp *item = *i;
        wtOp **j = i;
        for (; j > first && less(item, j[-1]); j--)
            *j = j[-1];
        *j = item;
    }
}

/* The cube order of the canonical form. */
static int wtCompareCubes(const wtOp *a, const wtOp *b)
{
    const wtOp *x = a->fChild, *y = b->fChild;
    for (; x && y; x = x->nSibling, y = y->nSibling) {
        if (x->Sym->Id != y->Sym->Id)
            return x->Sym->Id < y->Sym->Id ? -1 : 1;
    }
    if (x)
        return 1;
    if (y)
        return -1;
    return 0;
}

/* Step 5 on a list of cubes: the canonical equation for sym (new cubes). */
static wtEqu *wtCanonCubes(wtSym *sym, wtOp *firstCube)
{
    wtConvTerms.Count = 0;
    for (wtOp *cube = firstCube; cube; cube = cube->nSibling) {
        /* a literal standing alone is a cube of one */
        wtOp *lits = cube->Type == WT_OP_LIT ? cube : cube->fChild;
        bool single = cube->Type == WT_OP_LIT;
        bool zero = false;
        for (wtOp *l = lits; l; l = single ? nullptr : l->nSibling)
            if ((l->Sym == SymVcc && l->Invert) || (l->Sym == SymGnd && !l->Invert))
                zero = true;
        if (zero)
            continue;
        wtConvLits.Count = 0;
        for (wtOp *l = lits; l; l = single ? nullptr : l->nSibling) {
            if (l->Sym == SymVcc || l->Sym == SymGnd || l->Sym->Mark)
                continue;
            l->Sym->Mark = 1;
            wtWorkPush(wtConvLits, l);
        }
        wtStableSort(wtConvLits.Items, wtConvLits.Items + wtConvLits.Count,
                     [](const wtOp *a, const wtOp *b) { return a->Sym->Id > b->Sym->Id; });
        wtOp *rebuilt;
        if (wtConvLits.Count == 0) {
            rebuilt = wtConstCube(SymVcc);
        } else {
            rebuilt = wtNewOp(WT_OP_AND, 0);
            for (uint32_t i = wtConvLits.Count; i-- > 0;) {
                wtOp *l = wtConvLits.Items[i];
                l->Sym->Mark = 0;
                wtAddChild(rebuilt, wtNewLitOp(l->Sym, l->Invert));
            }
        }
        wtWorkPush(wtConvTerms, rebuilt);
    }
    wtStableSort(wtConvTerms.Items, wtConvTerms.Items + wtConvTerms.Count,
                 [](const wtOp *a, const wtOp *b) { return wtCompareCubes(a, b) < 0; });
    std::vector<wtOp *> kept;
    for (uint32_t i = 0; i < wtConvTerms.Count;) {
        uint32_t j = i + 1;
        while (j < wtConvTerms.Count && wtCompareCubes(wtConvTerms.Items[i], wtConvTerms.Items[j]) == 0)
            j++;
        if ((j - i) % 2 == 1) {
            kept.push_back(wtConvTerms.Items[i]);
            i++;
        }
        for (; i < j; i++)
            wtFreeOpTree(wtConvTerms.Items[i]);
    }
    wtConvTerms.Count = 0;
    return wtEquOfCubes(sym, kept);
}

wtEqu *wtCanonEqu(wtEqu *equ)
{
    wtOp *root = equ->Op;
    if (root->Type == WT_OP_XOR)
        return wtCanonCubes(equ->oSym, root->fChild);
    /* a lone cube or literal at the root */
    wtOp *saved = root->nSibling;
    root->nSibling = nullptr;
    wtEqu *result = wtCanonCubes(equ->oSym, root);
    root->nSibling = saved;
    return result;
}

/* Steps 4 and 5 on an equation's tree: a new canonical equation. */
static wtEqu *wtFlattenAndCanon(wtEqu *equ)
{
    std::vector<wtOp *> cubes = flattenEqu(equ->Op);
    wtEqu *flat = wtEquOfCubes(equ->oSym, cubes);
    wtEqu *canon = wtCanonEqu(flat);
    wtDeleteEqu(flat);
    return canon;
}

/* Steps 1 to 3 in place on the equation's tree. */
static void wtPrepareTree(wtEqu *equ)
{
    equ->Op->pPrevOp = nullptr;
    equ->Op->nSibling = nullptr;
    equ->Op->oParent = nullptr;
    wtLinkPrev(equ->Op);
    wtEliminateOrs(equ->Op);
    wtResetBalance(equ->Op);
    wtCountBalance(equ->Op);
    wtFixPolarities(equ, equ->Op);
}

/* Step 6: the polarity search, one symbol at a time, from canonical C. */
static wtEqu *wtSearchPolarities(wtEqu *canon)
{
    wtEqu *best = wtCopyEqu(canon);
    for (wtLit *lit = canon->fLit; lit; lit = lit->nEquLit) {
        if (lit->oSym == SymGnd || lit->oSym == SymVcc)
            continue;
        wtEqu *trial = wtCopyEqu(best);
        trial->Op->pPrevOp = nullptr;
        wtLinkPrev(trial->Op);
        wtFlipSym(trial, trial->Op, lit->oSym);
        wtEqu *result = wtFlattenAndCanon(trial);
        wtDeleteEqu(trial);
        if (result->OpCount < best->OpCount) {
            wtDeleteEqu(best);
            best = result;
        } else {
            wtDeleteEqu(result);
        }
    }
    return best;
}

/*
** The flattening and the polarity search make and delete many trees for
** one result: they run in scratch mode, and the result is copied out of it
** unless the caller's own work is scratch already.  The copy is the same
** tree with its literals made in the same order.
*/
wtEqu *wtConvertEqu(wtEqu *equ)
{
    wtPrepareTree(equ);
    bool wasScratch = wtBeginScratch();
    wtEqu *canon = wtFlattenAndCanon(equ);
    wtEqu *best = wtSearchPolarities(canon);
    wtDeleteEqu(canon);
    wtEndScratch(wasScratch);
    if (wasScratch)
        return best;
    wtEqu *result = wtCopyEqu(best);
    wtDeleteEqu(best);
    return result;
}

wtEqu *wtCopyEqu(wtEqu *equ) { return wtBuildEqu(equ->oSym, wtCopyOpTree(equ->Op)); }

static wtEqu *wtCofactor(wtEqu *equ, wtSym *sym, wtSym *constant)
{
    wtEqu *copy = wtCopyEqu(equ);
    wtReplaceSym(copy->Op, sym, constant);
    wtEqu *result = wtCanonEqu(copy);
    wtDeleteEqu(copy);
    return result;
}

wtEqu *wtCofactorVcc(wtEqu *equ, wtSym *sym) { return wtCofactor(equ, sym, SymVcc); }
wtEqu *wtCofactorGnd(wtEqu *equ, wtSym *sym) { return wtCofactor(equ, sym, SymGnd); }

wtEqu *wtComplementEqu(wtEqu *equ)
{
    wtOp *root = wtCopyOpTree(equ->Op);
    if (root->Type != WT_OP_XOR) {
        wtOp *x = wtNewOp(WT_OP_XOR, 0);
        wtAddChild(x, root);
        root = x;
    }
    wtAddChild(root, wtConstCube(SymVcc));
    wtEqu *copy = wtBuildEqu(equ->oSym, root);
    wtEqu *result = wtCanonEqu(copy);
    wtDeleteEqu(copy);
    return result;
}

/* Replaces every literal of sym below op by a copy of tree (inverted where
   the literal was). */
static void wtSubstituteSym(wtOp *op, wtSym *sym, wtOp *tree)
{
    for (wtOp *c = op->fChild, *prev = nullptr; c; prev = c, c = c->nSibling) {
        if (c->Type != WT_OP_LIT) {
            wtSubstituteSym(c, sym, tree);
            continue;
        }
        if (c->Sym != sym)
            continue;
        wtOp *copy = wtCopyOpTree(tree);
        copy->Invert ^= c->Invert;
        copy->nSibling = c->nSibling;
        copy->oParent = op;
        if (prev)
            prev->nSibling = copy;
        else
            op->fChild = copy;
        c->nSibling = nullptr;
        wtFreeOpTree(c);
        c = copy;
    }
}

wtEqu *wtSubstituteEqu(wtEqu *into, wtEqu *from)
{
    wtOp *root = wtCopyOpTree(into->Op);
    if (root->Type == WT_OP_LIT && root->Sym == from->oSym) {
        wtOp *copy = wtCopyOpTree(from->Op);
        copy->Invert ^= root->Invert;
        wtFreeOpTree(root);
        root = copy;
    } else {
        wtSubstituteSym(root, from->oSym, from->Op);
    }
    wtEqu *work = wtBuildEqu(into->oSym, root);
    wtEqu *result = wtConvertEqu(work);
    wtDeleteEqu(work);
    return result;
}

int wtCompareEqus(wtEqu *a, wtEqu *b)
{
    wtOp *x = a->Op->fChild, *y = b->Op->fChild;
    for (; x && y; x = x->nSibling, y = y->nSibling) {
        int c = wtCompareCubes(x, y);
        if (c != 0)
            return c;
    }
    if (x)
        return 1;
    if (y)
        return -1;
    return 0;
}

void wtRecountLits(wtEqu *equ)
{
    for (wtLit *lit = equ->fLit, *next; lit; lit = next) {
        next = lit->nEquLit;
        wtReleaseLit(lit);
    }
    equ->fLit = nullptr;
    wtMakeEquLits(equ);
}
