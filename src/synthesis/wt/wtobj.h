/*
** wtobj.h -- the mapping library's object model.
**
** The library keeps its netlist in fifteen kinds of heap objects that
** refer to each other by pointer: Gate, Clust, Op, Cover, OPort, Sel, Sym,
** Equ, Cir, Frag, Cell, FPort, CPort, Lit, Mport (the order in which the
** pools are set up and released).  Each kind has a pool over the heap and
** block tables of wtutil.h: objects are carved from blocks that hold
** WT_PER_BLOCK_<kind> objects each, kept on a list of all objects in
** creation order, and reused through a free list.
**
** Deleting an object only clears InUse and counts it as deleted; it stays
** on the list of all objects until an iteration (first/next) meets it,
** which moves it to the free list.  Pointers to deleted objects must not be
** followed.  A create that finds the free list empty reclaims every deleted
** object when more objects are deleted than one block holds and they make
** at least half of the list, else takes a new block.  The reclaim scans
** the kind's blocks in address order rather than following the list of
** all objects: the cover search makes and deletes operator trees by the
** million, and following the list through all the live ones of a large
** design each time missed the processor's caches on nearly every object.
**
** Relations are intrusive singly linked lists: the owner holds the first
** member (a field named f...), each member the next (n...) and, where it
** has one, its owner (o...).  Flags hold 0 or 1.  Names and placements are
** kept in three string pools (offset and length, the length counting the
** terminator); read them through wtSymName, wtSymPlacement and
** wtFragPlacement, whose texts move when a pool is compacted or grows.
*/
#ifndef WT_WTOBJ_H
#define WT_WTOBJ_H

#include <cstdint>

/*
** Mapper port types 0 to 42.  Types 2 to 9 and 15 to 18 are pad ports,
** 10 to 14 flip-flop ports, the rest logic-cell ports.  The names repeat
** (P, Q0, Q1, A1, A2): code keys on the numbers.
*/
enum wtPortType : uint32_t {
    WT_NS = 0, WT_OS = 1,                       /* the mux selects */
    WT_CK_Q1 = 2, WT_BI_P = 3, WT_HD_P = 4, WT_CK_P = 5, WT_CK_Q0 = 6, WT_CK_Q2 = 7,
    WT_HD_Q0 = 8, WT_HD_Q1 = 9,                 /* pad ports */
    WT_QS = 10, WT_QR = 11, WT_QC = 12, WT_QD = 13, WT_QZ = 14, /* flip-flop */
    WT_BI_A2 = 15, WT_BI_A1 = 16, WT_EN = 17, WT_BI_Q = 18,   /* bidirectional pad */
    WT_FZ = 19, WT_AZ = 20, WT_NZ = 21,
    WT_F6 = 22, WT_F5 = 23, WT_F4 = 24, WT_F3 = 25, WT_F2 = 26, WT_F1 = 27,
    WT_E2 = 28, WT_E1 = 29, WT_D2 = 30, WT_D1 = 31, WT_C2 = 32, WT_C1 = 33,
    WT_B2 = 34, WT_B1 = 35,
    WT_A6 = 36, WT_A5 = 37, WT_A4 = 38, WT_A3 = 39, WT_A2 = 40, WT_A1 = 41,
    WT_OZ = 42
};
#define WT_NUM_PORT_TYPES 43

/* Operator node types (wtOp.Type). */
enum wtOpType : uint32_t { WT_OP_LIT = 0, WT_OP_OR = 1, WT_OP_XOR = 2, WT_OP_AND = 3 };

/* Fragment types (wtFrag.Type). */
enum wtFragType : uint32_t {
    WT_FRAG_N = 0, WT_FRAG_O = 1, WT_FRAG_BIPAD = 2, WT_FRAG_HDPAD = 3, WT_FRAG_CKPAD = 4,
    WT_FRAG_AND = 6, WT_FRAG_M = 7, WT_FRAG_FF = 8
};

/* Cell types (wtCell.Type). */
enum wtCellType : uint32_t { WT_CELL_LOGIC = 0, WT_CELL_HDPAD = 1, WT_CELL_CKPAD = 2, WT_CELL_BIPAD = 3 };

#define WT_NO_GATE 65535u        /* wtFrag.Gate: no chip-database gate */
#define WT_NO_NET 0xFFFFFFFFu    /* wtSym.DbNet: no chip-database net */

struct wtGate; struct wtClust; struct wtOp; struct wtCover; struct wtOPort; struct wtSel;
struct wtSym; struct wtEqu; struct wtCir; struct wtFrag; struct wtCell; struct wtFPort;
struct wtCPort; struct wtLit; struct wtMport;

/* Every object begins with these: in-use flag, free-list mark, scratch
   mark (made from the kind's scratch pool), pool links (next and previous
   on the kind's list of all objects; next on the free list), index-array
   position. */
#define WT_OBJ_HEADER(K) \
    uint8_t InUse;       \
    uint8_t Free;        \
    uint8_t Scratch;     \
    K *pPoolNext;        \
    K *pPoolPrev;        \
    uint32_t Index

struct wtSym {            /* a named signal */
    WT_OBJ_HEADER(wtSym);
    uint32_t NameOffset, NameLength;           /* in SymNames, length with terminator */
    uint32_t Id;                               /* 1, 2, ... in creation order, never reset */
    int16_t PhaseBalance;                      /* positive minus negative literal uses */
    uint32_t PlacementOffset, PlacementLength; /* in SymPlacements */
    uint32_t DbNet;                            /* chip-database net, WT_NO_NET */
    uint8_t Mark, Phase, PhaseSet, TiedVcc, TiedGnd, PrimaryIn, PrimaryOut, Fixed, Observed;
    wtEqu *fEqu;                               /* driving equations, by nSymEqu */
    wtLit *fLit;                               /* literals on it, by nSymLit */
    wtFPort *fFPort;                           /* fragment ports, by nSymFPort */
    wtCPort *fCPort;                           /* cell ports, by nSymCPort */
    wtOPort *fOPort;                           /* cover ports, by nSymOPort */
    wtCover *DriverCover;                      /* the retained cover driving it */
    wtSel *oNegSel; wtSym *nNegSelSym;         /* in a select group's negative list */
    wtSel *oPosSel; wtSym *nPosSelSym;         /* in a select group's positive list */
};

struct wtOp {             /* a node of an operator tree */
    WT_OBJ_HEADER(wtOp);
    uint32_t Type;                             /* wtOpType */
    uint8_t Invert;
    wtOp *pPrevOp;                             /* previous sibling (conversion only) */
    wtOp *fChild;                              /* first operand */
    wtSym *Sym;                                /* a literal's symbol */
    wtOp *oParent;
    wtOp *nSibling;                            /* next operand of the parent */
};

struct wtEqu {            /* the function driving a symbol */
    WT_OBJ_HEADER(wtEqu);
    uint16_t LitCount;                         /* literals other than SymGnd and SymVcc */
    uint16_t OpCount;                          /* nodes of the tree */
    wtLit *fLit;                               /* by nEquLit */
    wtOp *Op;                                  /* root of the tree */
    wtSym *oSym;                               /* the driven symbol */
    wtEqu *nSymEqu;
    wtFrag *Frag;                              /* the fragment built from it */
    wtEqu *nCirEqu;
    wtEqu **pCirEqu;                           /* the link to it on the circuit's list */
    wtGate *Gate;                              /* the gate made for it */
};

struct wtLit {            /* one distinct symbol of an equation */
    WT_OBJ_HEADER(wtLit);
    uint8_t Invert;
    wtEqu *oEqu; wtLit *nEquLit;
    wtSym *oSym; wtLit *nSymLit;
};

struct wtCir {            /* the circuit */
    WT_OBJ_HEADER(wtCir);
    wtEqu *fEqu;                               /* by nCirEqu */
};

struct wtFrag {           /* a piece of a device cell */
    WT_OBJ_HEADER(wtFrag);
    uint32_t Type;                             /* wtFragType */
    uint32_t PlacementOffset, PlacementLength; /* in FragPlacements, length 0 for none */
    uint16_t Gate;                             /* chip-database gate, WT_NO_GATE */
    uint8_t Placed, DontTouch, Packed, DualDrive;
    wtFrag *Partner;                           /* O: its N; AND: the mux it feeds */
    wtFPort *fFPort;                           /* by nFragFPort */
    wtEqu *Equ;
    wtFrag *OFrag;                             /* N: the O built with it */
};

struct wtFPort {          /* a port of a fragment */
    WT_OBJ_HEADER(wtFPort);
    uint32_t Type;                             /* wtPortType */
    wtFrag *oFrag; wtFPort *nFragFPort;
    wtSym *oSym; wtFPort *nSymFPort;
    wtFPort **pSymFPort;                       /* the link to it on its symbol's list */
};

struct wtGate {           /* the working node of one equation */
    WT_OBJ_HEADER(wtGate);
    uint8_t Phase, Loop, PhaseFixed, Visited, OnStack, Root, DrivesQD, Covered;
    wtEqu *Equ;
    wtCover *PosCover, *NegCover;
    wtGate *nClustGate;
    wtGate *nWorkGate;
};

struct wtClust {          /* the working set of one cover search */
    WT_OBJ_HEADER(wtClust);
    wtEqu *Equ;
    wtGate *fCandGate;                         /* by Gate.nClustGate */
    wtGate *fWorkGate;                         /* by Gate.nWorkGate */
    wtGate *Gate;
};

struct wtCover {          /* a gate's function on one cell's resources */
    WT_OBJ_HEADER(wtCover);
    uint32_t Cost;
    float RiseDelay, FallDelay;
    uint8_t Written, Packed;
    wtCover *PackedCover2, *PackedCover1;
    wtOPort *OutPort;                          /* AZ, NZ or OZ */
    wtOPort *fInPort;                          /* by nCoverOPort */
    wtSym *OutSym;
    wtGate *Gate;
};

struct wtOPort {          /* a port of a cover */
    WT_OBJ_HEADER(wtOPort);
    uint32_t Type;
    float RiseDelay, FallDelay;
    uint8_t Invert;                            /* the net carries the symbol's complement */
    wtMport *Mport;
    wtSym *Sym; wtOPort *nSymOPort;
    wtCover *oCover; wtOPort *nCoverOPort;
};

struct wtSel {            /* a select group of the cover search */
    WT_OBJ_HEADER(wtSel);
    uint16_t InvCount, TrueCount, SymCount;
    wtEqu *Equ0, *Equ1;
    wtSym *fNegSym;                            /* by Sym.nNegSelSym */
    wtSym *fPosSym;                            /* by Sym.nPosSelSym */
};

struct wtCell {           /* a device cell of the result */
    WT_OBJ_HEADER(wtCell);
    uint32_t Type;                             /* wtCellType */
    uint8_t UsedA, UsedF, UsedO, UsedQ, UsedN;
    wtFrag *Frag;
    wtCPort *fCPort;                           /* by nCellCPort */
};

struct wtCPort {          /* a port of a cell */
    WT_OBJ_HEADER(wtCPort);
    uint32_t Type;
    uint8_t DontTouch;
    wtSym *oSym; wtCPort *nSymCPort;
    wtCell *oCell; wtCPort *nCellCPort;
};

struct wtMport {          /* per port type delay data */
    WT_OBJ_HEADER(wtMport);
    uint32_t Type;
    float RiseDelay, FallDelay;
};

/*
** The kinds with their objects per block and the plural names of their
** messages.  X(kind, per block, plural).
*/
#define WT_KINDS(X)              \
    X(Gate, 32, Gates)           \
    X(Clust, 36, Clusts)         \
    X(Op, 28, Ops)               \
    X(Cover, 21, Covers)         \
    X(OPort, 23, OPorts)         \
    X(Sel, 32, Sels)             \
    X(Sym, 10, Syms)             \
    X(Equ, 18, Equs)             \
    X(Cir, 64, Cirs)             \
    X(Frag, 18, Frags)           \
    X(Cell, 36, Cells)           \
    X(FPort, 28, FPorts)         \
    X(CPort, 28, CPorts)         \
    X(Lit, 36, Lits)             \
    X(Mport, 42, Mports)

/*
** One pool.  Heap is the pool's heap; Deleted counts objects deleted and
** not yet reclaimed; Listed the objects on the list of all objects (live
** and deleted); Array/ArrayCount the last index array built; Scratch the
** kind's scratch pool, null for the kinds that have none.
*/
template <class T>
struct wtPool {
    wtPool<T> *Scratch = nullptr;
    uint16_t Heap = 65535;
    T *FreeList = nullptr;
    T *First = nullptr, *Last = nullptr;
    uint32_t Deleted = 0;
    uint32_t Listed = 0;
    T **Array = nullptr;
    uint32_t ArrayCount = 0;
};

/*
** Per kind K: wtCreate<K> (Sym takes the name and placement lengths, Frag
** the placement length), wtRelease<K> (delete: InUse cleared, counted),
** wtFirst<K>, wtNext<K> (the reclaiming iteration) and wtBuild<K>Array
** (the index array; each object's Index is its position; the count).
*/
#define WT_DECLARE_POOL(K, N, P)                   \
    extern wtPool<wt##K> wt##P##Pool;                 \
    void wtRelease##K(wt##K *object);              \
    wt##K *wtFirst##K(void);                       \
    wt##K *wtNext##K(wt##K *object);               \
    uint32_t wtBuild##K##Array(void);
WT_KINDS(WT_DECLARE_POOL)
#undef WT_DECLARE_POOL

wtGate *wtCreateGate(void);
wtClust *wtCreateClust(void);
wtOp *wtCreateOp(void);
wtCover *wtCreateCover(void);
wtOPort *wtCreateOPort(void);
wtSel *wtCreateSel(void);
wtSym *wtCreateSym(uint32_t nameLength, uint32_t placementLength);
wtEqu *wtCreateEqu(void);
wtCir *wtCreateCir(void);
wtFrag *wtCreateFrag(uint32_t placementLength);
wtCell *wtCreateCell(void);
wtFPort *wtCreateFPort(void);
wtCPort *wtCreateCPort(void);
wtLit *wtCreateLit(void);
wtMport *wtCreateMport(void);

/*
** String pools.  Each starts with WT_FIRST_POOL bytes; a reservation that
** does not fit first compacts the pool (live objects in list order), then
** grows it by size/2 + n when it is still more than three quarters full.
*/
#define WT_FIRST_POOL 42u
struct wtStringPool {
    char *Text = nullptr;
    uint32_t Size = 0;
    uint32_t Used = 0;
};
extern wtStringPool wtSymNames, wtSymPlacements, wtFragPlacements;

const char *wtSymName(const wtSym *sym);
const char *wtSymPlacement(const wtSym *sym);
const char *wtFragPlacement(const wtFrag *frag);
/* Stores text (cut to the object's reserved length less one) in its area. */
void wtSetSymPlacement(wtSym *sym, const char *text);
void wtSetFragPlacement(wtFrag *frag, const char *text);

/*
** Scratch mode.  The cover search makes and deletes operators, literals
** and equations by the million while the design's own stay live.  In one
** pool the deleted ones are only reused once they make half of the list,
** so the search's short-lived objects would take their memory from all
** over a pool as large as the design and miss the processor's caches on
** nearly every create.  Between wtBeginScratch and wtEndScratch those
** three kinds are made from scratch pools of their own (blocks as the
** pool's, the object's Scratch mark set).  A scratch object is deleted as
** any other but is on no list of all objects (first/next, index arrays),
** so no walk can hold it and it goes straight to its scratch pool's free
** list: the next create takes the one deleted last, and the search keeps
** reusing a small area that stays in the caches.  A scratch pool's Listed
** counts its live objects and Deleted stays 0.  Everything made in
** scratch mode is to be deleted before its kind's list is walked again,
** and a deleted object is never read, as ever.  wtBeginScratch gives whether
** the mode was on already, for wtEndScratch to restore.
*/
bool wtBeginScratch(void);
void wtEndScratch(bool was = false);
extern wtPool<wtOp> wtScratchOpsPool;
extern wtPool<wtLit> wtScratchLitsPool;
extern wtPool<wtEqu> wtScratchEqusPool;

/* All pools: set up by wtInit, released by wtEnd. */
void wtInitPools(void);
void wtFreePools(void);
extern bool wtPoolsStarted;

/*
** Attach and detach on an intrusive list: the member is pushed at the
** front of owner's list (first), or unlinked from it; next is the member's
** link field.  Detaching a member not on the list does nothing.
*/
template <class M>
inline void wtAttach(M *&first, M *member, M *M::*next)
{
    member->*next = first;
    first = member;
}

template <class M>
inline bool wtDetach(M *&first, M *member, M *M::*next)
{
    for (M **link = &first; *link; link = &((*link)->*next))
        if (*link == member) {
            *link = member->*next;
            member->*next = nullptr;
            return true;
        }
    return false;
}

/*
** The same on a list whose members also keep the link that points at them
** (link: the owner's first field or the previous member's next field), so
** that a member leaves in constant time however long the list: a constant
** or a clock reaches thousands of fragment ports, and the circuit holds
** every equation.  The order is that of
** the lists above.  Detaching a member whose link no longer points at it
** does nothing.
*/
template <class M>
inline void wtAttach(M *&first, M *member, M *M::*next, M **M::*link)
{
    member->*next = first;
    member->*link = &first;
    if (first)
        first->*link = &(member->*next);
    first = member;
}

template <class M>
inline bool wtDetach(M *member, M *M::*next, M **M::*link)
{
    M **at = member->*link;
    if (!at || *at != member)
        return false;
    *at = member->*next;
    if (member->*next)
        (member->*next)->*link = at;
    member->*next = nullptr;
    member->*link = nullptr;
    return true;
}

/* Globals of the library: the constant symbols and the circuit. */
extern wtSym *SymGnd;
extern wtSym *SymVcc;
extern wtCir *TheCir;

#endif /* WT_WTOBJ_H */
