/*
** sqparse.y -- the LALR(1) parser of the architecture text file (sqarch.h).
**
** file     : [mpassgroups] [msbits] [msbitgroups] [msubshifts] [mshifts]
**            [subshifts] [shifts] [wires] [colsigbits] [sigbits], each
**            section "<head> statements end", in this order
** The statements create the template and architecture records as they are
** read; a statement's own record is made by its first item that needs it,
** else at its end, where it is named.  Names resolve through the owner
** fields of the Sym records, so a name is visible once its statement ended.
**
** Every error unwinds (utError); there is no recovery.  The parser's own
** reports are "SQ0013: Syntax error ..." and "SQ0013: Parser stack overflow
** ..." (more than 150 states above the initial one).  Generated with the
** prefix sq (fennic_grammar).
*/
%define parse.error simple

%code requires {
#include <cstdint>

/* A side token: the number and the side (SQ_SIDE_LEFT, _RIGHT, _BOTH). */
struct sqSideValue {
    uint16_t number; /* track index */
    uint8_t side;    /* 1, 2 or 5 */
};
}

%code {
#include <cstdarg>
#include <cstring>
#include <vector>

#include "db/dbgeom.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "sq/sqarch.h"
#include "sq/sqnames.h"

/* The initial state and 150 more; the stack never grows beyond. */
#define YYINITDEPTH 152
#define YYMAXDEPTH 152

int sqlex(void);

static void sqerror(const char *text)
{
    if (strcmp(text, "syntax error") == 0) sqArchSyntaxError("Syntax error");
    if (strcmp(text, "memory exhausted") == 0) sqArchSyntaxError("Parser stack overflow");
    sqArchSyntaxError("%s", text);
}

#define SQ_NONE 0xFFFFFFFFu

/* Parser state of one statement (reset by sqParseReset). */
static uint32_t sqCurMpassgroup = SQ_NONE, sqCurMsbit = SQ_NONE, sqCurMsbitgroup = SQ_NONE;
static uint32_t sqCurMsubshift = SQ_NONE, sqCurMshift = SQ_NONE, sqCurSubShift = SQ_NONE;
static uint32_t sqCurShift = SQ_NONE, sqCurColsigbit = SQ_NONE;
static uint16_t sqTrackOffset;  /* running offset of a composed pass group */
static uint32_t sqSupplyMask;   /* Vpp bits of the shift statement */


/* The current record of a class, created (appended to its list) on first need. */
static uint32_t sqCurrent(uint32_t *cur, uint32_t (*make)(void))
{
    if (*cur == SQ_NONE) *cur = make();
    return *cur;
}
static uint32_t sqMpassgroupNow(void) { return sqCurrent(&sqCurMpassgroup, sqNewMpassgroup); }
static uint32_t sqMsbitNow(void) { return sqCurrent(&sqCurMsbit, sqNewMsbit); }
static uint32_t sqMsbitgroupNow(void) { return sqCurrent(&sqCurMsbitgroup, sqNewMsbitgroup); }
static uint32_t sqMsubshiftNow(void) { return sqCurrent(&sqCurMsubshift, sqNewMsubshift); }
static uint32_t sqMshiftNow(void) { return sqCurrent(&sqCurMshift, sqNewMshift); }
static uint32_t sqShiftNow(void) { return sqCurrent(&sqCurShift, sqNewShift); }
static uint32_t sqColsigbitNow(void) { return sqCurrent(&sqCurColsigbit, sqNewColsigbit); }

/*
** The end of a defining statement: its record (made now if no item did),
** named unless another record of the class bears the name (the duplicate
** message); the current record is none again.
*/
static uint32_t sqEndStatement(uint32_t *cur, uint32_t (*make)(void), uint32_t sym,
                               uint32_t (*owner)(uint32_t), void (*setOwner)(uint32_t, uint32_t),
                               void (*setName)(uint32_t, uint32_t), const char *duplicate)
{
    uint32_t rec = sqCurrent(cur, make);
    *cur = SQ_NONE;
    if (owner(sym) != SQ_NONE) utError(duplicate, sqSymName(sym));
    setName(rec, sym);
    setOwner(sym, rec);
    return rec;
}

/* Copies of the master passes of a group, their track indexes moved by offset. */
static void sqCopyMpasses(uint32_t from, uint32_t to, uint16_t offset)
{
    for (uint32_t p = sqfMpassgroupMpass(from); p != SQ_NONE; p = sqnMpassgroupMpass(p)) {
        uint32_t copy = sqNewMpass();
        sqsMpassTrackIndex(copy, (uint16_t)(sqgMpassTrackIndex(p) + offset));
        sqsMpassSide(copy, sqgMpassSide(p));
        sqAppendMpassgroupMpass(to, copy);
    }
}

static uint32_t sqKnownMpassgroup(uint32_t sym)
{
    uint32_t group = sqgSymOwnerMpassgroup(sym);
    if (group == SQ_NONE) sqArchSyntaxError("Unknown mpassgroup %s", sqSymName(sym));
    return group;
}

/* A placement of a master bit in the current bit group, with its flags. */
static void sqPlaceMsbit(uint32_t msbit, bool even, int32_t n)
{
    uint32_t inst = sqNewMsbitInst();
    sqsMsbitInstoMsbit(inst, msbit);
    sqsMsbitInstIsDrainEven(inst, even ? 1 : 0);
    if (n >= 0 && (n & 0xFF) != 0) sqsMsbitInstSubshiftGrpId(inst, (uint8_t)(n & 0xFF));
    sqAppendMsbitgroupMsbitInst(sqMsbitgroupNow(), inst);
}

/* count placements of a bit group, in the current master sub-shift or register. */
static void sqPlaceMsbitgroups(uint32_t sym, int32_t count, bool inMshift)
{
    uint32_t group = sqgSymOwnerMsbitgroup(sym);
    if (group == SQ_NONE)
        utError(count >= 0 ? "SQ0019: Msbitgroup does not exist %s" : "SQ0020: Msbitgroup does not exist %s",
                sqSymName(sym));
    uint32_t owner = inMshift ? sqMshiftNow() : sqMsubshiftNow();
    for (int32_t i = 0; i < (count >= 0 ? count : 1); i++) {
        uint32_t inst = sqNewMsbitgroupInst();
        sqsMsbitgroupInstoMsbitgroup(inst, group);
        if (inMshift) sqAppendMshiftMsbitgroupInst(owner, inst);
        else sqAppendMsubshiftMsbitgroupInst(owner, inst);
    }
}

static uint32_t sqShiftById(uint16_t id)
{
    for (uint32_t s = sqSequencerBlock.ShiftFirst; s != SQ_NONE; s = sqnShift_(s))
        if (sqgShiftId(s) == id) return s;
    return SQ_NONE;
}

/* Wire statements: two entries for the wire at the link offset along the track. */
static void sqWireEntries(uint8_t orient, uint16_t gindex, uint16_t linkOffset, uint32_t drain,
                          uint16_t drainBit, uint32_t gate, uint16_t gateBit)
{
    if (drain == SQ_NONE || gate == SQ_NONE) sqArchSyntaxError("Invalid shift register specification");
    uint16_t track = dbqTrackIndexOrient(gindex, orient);
    uint32_t wire = track == db0Track ? db0Wire : dbfTrackWire(track);
    for (uint16_t k = 0; k < linkOffset && wire != db0Wire; k++) wire = dbnTrackWire(wire);
    if (wire == db0Wire) sqArchSyntaxError("Invalid link offset specification");
    uint32_t e = sqNewWSData();
    sqsWSDataShift(e, drain);
    sqsWSDataSbitIndex(e, drainBit);
    sqsWSDataWire(e, wire);
    e = sqNewWSData();
    sqsWSDataShift(e, gate);
    sqsWSDataSbitIndex(e, gateBit);
    sqsWSDataWire(e, wire);
}

/* A wire by channel (of the orientation, by number), track index and crossing channel number. */
static uint32_t sqWireAt(uint8_t orient, uint16_t chanNumber, uint16_t trackIndex, uint16_t crossNumber)
{
    uint16_t numOwn = orient == 1 ? dbgPartNumVChan(dbPart) : dbgPartNumHChan(dbPart);
    uint16_t numCross = orient == 1 ? dbgPartNumHChan(dbPart) : dbgPartNumVChan(dbPart);
    uint16_t *own = orient == 1 ? dbIndexedVChans : dbIndexedHChans;
    uint16_t *cross = orient == 1 ? dbIndexedHChans : dbIndexedVChans;
    if (!own || !cross || chanNumber >= numOwn || crossNumber >= numCross) return db0Wire;
    uint16_t chan = own[chanNumber], crossChan = cross[crossNumber];
    if (chan == db0Chan || crossChan == db0Chan) return db0Wire;
    uint16_t track = dbqTrackChanIndex(chan, trackIndex);
    if (track == db0Track) return db0Wire;
    return dbqWireTrackIndex(track, dbgChanNumber(crossChan));
}

/* A wire by cell and master-port name. */
static uint32_t sqWireOfPort(uint32_t cellSym, uint32_t mportSym)
{
    uint16_t cell = dbqCellName(sqSymName(cellSym));
    if (cell == db0Cell) sqArchSyntaxError("Cell %s not found", sqSymName(cellSym));
    uint16_t mport = dbqMportMcellName(dboMcellCell(cell), sqSymName(mportSym));
    if (mport == db0Mport) sqArchSyntaxError("Mport %s not found", sqSymName(mportSym));
    uint32_t port = dbqCellMportPort(cell, mport);
    if (port == db0Port) sqArchSyntaxError("Port not found");
    return dboWirePort(port);
}

/*
** The columns a read made, by number: the last Col of each number (the
** reset starts the module empty, so the read makes every column there is).
*/
static std::vector<uint32_t> sqColOfNumber;

/* One column's signature bits of a template, for repeat i. */
static void sqColumnSigbits(uint32_t colsigbit, uint16_t column, uint16_t i, uint16_t drainRepeat,
                            uint16_t gateRepeat)
{
    if (sqColOfNumber.empty()) sqColOfNumber.assign(65536, SQ_NONE);
    uint32_t col = sqColOfNumber[column];
    if (col == SQ_NONE) {
        col = sqNewCol(SQ_COL_SLOTS);
        sqsColColumn(col, column);
        sqColOfNumber[column] = col;
    }
    for (uint32_t m = sqfColsigbitMsigbit(colsigbit); m != SQ_NONE; m = sqnColsigbitMsigbit(m)) {
        uint32_t sig = sqNewSigbit();
        sqsSigbitoMsigbit(sig, m);
        sqsSigbitDrainSbitIndex(sig, (uint16_t)(sqgMsigbitDrainSbitIndex(m) + i * drainRepeat));
        sqsSigbitGateSbitIndex(sig, (uint16_t)(sqgMsigbitGateSbitIndex(m) + i * gateRepeat));
        sqSetColSigbit(col, sqgMsigbitIndex(m), sig);
    }
}
}

%union {
    uint32_t sym;       /* a name's Sym */
    uint16_t num;       /* a number */
    sqSideValue side;   /* a side token */
    uint32_t id;        /* a record (none for none) */
    int32_t opt;        /* an optional number, -1 when left out */
    uint8_t flag;       /* a keyword's code */
}

%token <sym> SQ_NAME
%token <num> SQ_N
%token <side> SQ_SIDE
%token SQ_K_MPASSGROUPS SQ_K_MSBITS SQ_K_MSBITGROUPS SQ_K_MSUBSHIFTS SQ_K_MSHIFTS SQ_K_SUBSHIFTS
%token SQ_K_SHIFTS SQ_K_WIRES SQ_K_COLSIGBITS SQ_K_SIGBITS SQ_K_END
%token SQ_K_MPASSGROUP SQ_K_MSBIT SQ_K_MSBITGROUP SQ_K_MSUBSHIFT SQ_K_MSHIFT SQ_K_SUBSHIFT SQ_K_SHIFT
%token SQ_K_WIRE SQ_K_COLSIGBIT SQ_K_MSIGBIT
%token SQ_K_STOP SQ_K_MPASS SQ_K_SUBGROUP SQ_K_BRANCH
%token SQ_K_FIRST SQ_K_SEG_SHORT SQ_K_COL_SHORT SQ_K_SIG_GATE SQ_K_TEST SQ_K_GATE SQ_K_DRAIN
%token SQ_K_CHAN SQ_K_EVEN SQ_K_ODD
%token SQ_K_ID SQ_K_CHAINID SQ_K_TRACK SQ_K_SHIFTIN SQ_K_SHIFTOUT SQ_K_VPP SQ_K_VERT SQ_K_HORZ
%token SQ_K_VPPA SQ_K_VPPB SQ_K_VPPC SQ_K_VPPD SQ_K_VPPE SQ_K_VPPF SQ_K_VPPG SQ_K_VPPH
%token SQ_K_VPPA_2 SQ_K_VPPB_2 SQ_K_VPPC_2 SQ_K_VPPD_2 SQ_K_VPPE_2 SQ_K_VPPF_2 SQ_K_VPPG_2 SQ_K_VPPH_2
%token SQ_K_GINDEX SQ_K_LINKOFFSET SQ_K_SBIT SQ_K_STARTCOL SQ_K_OFFSET SQ_K_DRAINREPEAT SQ_K_GATEREPEAT
%token SQ_K_SIGBIT SQ_K_START

%type <flag> first kind orient vh parity
%type <opt> optnum
%type <flag> even
%type <id> shiftref wireref
%type <num> supply

%%

file
    : sec_mpassgroups sec_msbits sec_msbitgroups sec_msubshifts sec_mshifts sec_subshifts sec_shifts
      sec_wires sec_colsigbits sec_sigbits
    ;

sec_mpassgroups : %empty | SQ_K_MPASSGROUPS mpassgroups SQ_K_END ;
sec_msbits : %empty | SQ_K_MSBITS msbits SQ_K_END ;
sec_msbitgroups : %empty | SQ_K_MSBITGROUPS msbitgroups SQ_K_END ;
sec_msubshifts : %empty | SQ_K_MSUBSHIFTS msubshifts SQ_K_END ;
sec_mshifts : %empty | SQ_K_MSHIFTS mshifts1 SQ_K_END ;
sec_subshifts : %empty | SQ_K_SUBSHIFTS subshifts SQ_K_END ;
sec_shifts : %empty | SQ_K_SHIFTS shifts SQ_K_END ;
sec_wires : %empty | SQ_K_WIRES wires SQ_K_END ;
sec_colsigbits : %empty | SQ_K_COLSIGBITS colsigbits SQ_K_END ;
sec_sigbits : %empty | SQ_K_SIGBITS sigbits SQ_K_END ;

mpassgroups : %empty | mpassgroups mpassgroup ;
msbits : %empty | msbits msbit ;
msbitgroups : %empty | msbitgroups msbitgroup ;
msubshifts : %empty | msubshifts msubshift ;
mshifts1 : mshift | mshifts1 mshift ;
subshifts : %empty | subshifts subshift ;
shifts : %empty | shifts shift ;
wires : %empty | wires wire ;
colsigbits : %empty | colsigbits colsigbit ;
sigbits : %empty | sigbits sigbit ;

/* pass groups */
mpassgroup
    : SQ_K_MPASSGROUP SQ_NAME SQ_K_STOP SQ_N SQ_K_MPASS mpasses SQ_K_END
      {
          uint32_t g = sqEndStatement(&sqCurMpassgroup, sqNewMpassgroup, $2, sqgSymOwnerMpassgroup,
                                      sqsSymOwnerMpassgroup, sqsMpassgroupNameSym,
                                      "SQ0023: %s: Another mpassgroup by this name already exists");
          sqsMpassgroupStopTrackIndex(g, (uint16_t)($4 + 1));
      }
    | SQ_K_MPASSGROUP SQ_NAME subgroups SQ_K_END
      {
          uint32_t g = sqEndStatement(&sqCurMpassgroup, sqNewMpassgroup, $2, sqgSymOwnerMpassgroup,
                                      sqsSymOwnerMpassgroup, sqsMpassgroupNameSym,
                                      "SQ0023: %s: Another mpassgroup by this name already exists");
          sqsMpassgroupStopTrackIndex(g, sqTrackOffset);
          sqTrackOffset = 0;
      }
    | SQ_K_MPASSGROUP SQ_NAME branches SQ_K_END
      {
          uint32_t g = sqEndStatement(&sqCurMpassgroup, sqNewMpassgroup, $2, sqgSymOwnerMpassgroup,
                                      sqsSymOwnerMpassgroup, sqsMpassgroupNameSym,
                                      "SQ0023: %s: Another mpassgroup by this name already exists");
          sqsMpassgroupStopTrackIndex(g, sqTrackOffset);
          sqTrackOffset = 0;
      }
    ;

mpasses : %empty | mpasses mpass ;
mpass
    : SQ_N
      {
          uint32_t p = sqNewMpass();
          sqsMpassTrackIndex(p, $1);
          sqsMpassSide(p, SQ_SIDE_BOTH);
          sqAppendMpassgroupMpass(sqMpassgroupNow(), p);
      }
    | SQ_SIDE
      {
          uint32_t p = sqNewMpass();
          sqsMpassTrackIndex(p, $1.number);
          sqsMpassSide(p, $1.side);
          sqAppendMpassgroupMpass(sqMpassgroupNow(), p);
      }
    ;

subgroups : subgroup | subgroups subgroup ;
subgroup
    : SQ_K_SUBGROUP SQ_NAME
      {
          uint32_t from = sqKnownMpassgroup($2);
          sqCopyMpasses(from, sqMpassgroupNow(), sqTrackOffset);
          sqTrackOffset = (uint16_t)(sqTrackOffset + sqgMpassgroupStopTrackIndex(from));
      }
    ;

branches : branch | branches branch ;
branch
    : SQ_K_BRANCH SQ_NAME
      {
          uint32_t from = sqKnownMpassgroup($2);
          if (sqfMpassgroupBranchMpassgroup(from) != SQ_NONE)
              sqArchSyntaxError("Hierarchical mpassgroups not supported (yet)");
          uint32_t owner = sqMpassgroupNow();
          uint32_t copy = sqNewMpassgroup();
          sqsMpassgroupStopTrackIndex(copy, sqgMpassgroupStopTrackIndex(from));
          sqCopyMpasses(from, copy, 0);
          sqAppendMpassgroupBranchMpassgroup(owner, copy);
      }
    ;

/* master bits */
msbit
    : SQ_K_MSBIT SQ_NAME first kind msbit_items SQ_K_END
      {
          uint32_t m = sqEndStatement(&sqCurMsbit, sqNewMsbit, $2, sqgSymOwnerMsbit, sqsSymOwnerMsbit,
                                      sqsMsbitNameSym, "SQ0024: %s: Another Msbit by this name already exists");
          sqsMsbitType(m, $4);
          sqsMsbitFirst(m, $3);
      }
    ;
first : %empty { $$ = 0; } | SQ_K_FIRST { $$ = 1; } ;
kind
    : SQ_K_SEG_SHORT { $$ = SQ_MSBIT_SEG_SHORT; }
    | SQ_K_COL_SHORT { $$ = SQ_MSBIT_COL_SHORT; }
    | SQ_K_SIG_GATE { $$ = SQ_MSBIT_SIG_GATE; }
    | SQ_K_TEST { $$ = SQ_MSBIT_TEST; }
    | SQ_K_GATE { $$ = SQ_MSBIT_GATE; }
    | SQ_K_DRAIN { $$ = SQ_MSBIT_DRAIN; }
    ;
msbit_items : %empty | msbit_items msbit_item ;
msbit_item
    : optnum SQ_K_MPASSGROUP SQ_NAME
      {
          uint32_t g = sqgSymOwnerMpassgroup($3);
          if (g == SQ_NONE)
              utError($1 >= 0 ? "SQ0015: Mpassgroup does not exist %s" : "SQ0016: Mpassgroup does not exist %s",
                      sqSymName($3));
          uint32_t m = sqMsbitNow();
          for (int32_t i = 0; i < ($1 >= 0 ? $1 : 1); i++) {
              uint32_t inst = sqNewMpassgroupInst();
              sqsMpassgroupInstoMpassgroup(inst, g);
              sqAppendMsbitMpassgroupInst(m, inst);
          }
      }
    ;
optnum : %empty { $$ = -1; } | SQ_N { $$ = $1; } ;

/* master bit groups */
msbitgroup
    : SQ_K_MSBITGROUP SQ_NAME bit_items SQ_K_END
      {
          sqEndStatement(&sqCurMsbitgroup, sqNewMsbitgroup, $2, sqgSymOwnerMsbitgroup, sqsSymOwnerMsbitgroup,
                         sqsMsbitgroupNameSym, "SQ0025: %s: Another Msbitgroup by this name already exists");
      }
    ;
bit_items : %empty | bit_items bit_item ;
bit_item
    : SQ_K_CHAN { sqPlaceMsbit(SQ_NONE, false, -1); }
    | SQ_K_MSBIT SQ_NAME even optnum
      {
          uint32_t m = sqgSymOwnerMsbit($2);
          if (m == SQ_NONE) utError("SQ0017: Msbit does not exist %s", sqSymName($2));
          sqPlaceMsbit(m, $3, $4);
      }
    | SQ_K_SUBGROUP SQ_NAME even optnum
      {
          uint32_t g = sqgSymOwnerMsbitgroup($2);
          if (g == SQ_NONE) utError("SQ0018: Msbitgroup does not exist %s", sqSymName($2));
          for (uint32_t p = sqfMsbitgroupMsbitInst(g); p != SQ_NONE; p = sqnMsbitgroupMsbitInst(p))
              sqPlaceMsbit(sqoMsbitMsbitInst(p), $3, $4);
      }
    ;
even : %empty { $$ = 0; } | SQ_K_EVEN { $$ = 1; } ;

/* master sub-shifts and master shift registers */
msubshift
    : SQ_K_MSUBSHIFT SQ_NAME group_items_sub SQ_K_END
      {
          sqEndStatement(&sqCurMsubshift, sqNewMsubshift, $2, sqgSymOwnerMsubshift, sqsSymOwnerMsubshift,
                         sqsMsubshiftNameSym, "SQ0126: %s: Another Msubshift by this name already exists");
      }
    ;
group_items_sub : %empty | group_items_sub optnum SQ_K_MSBITGROUP SQ_NAME { sqPlaceMsbitgroups($4, $2, false); } ;

mshift
    : SQ_K_MSHIFT SQ_NAME group_items_shift unnamed_msubshift msubshift_links SQ_K_END
      {
          sqEndStatement(&sqCurMshift, sqNewMshift, $2, sqgSymOwnerMshift, sqsSymOwnerMshift, sqsMshiftNameSym,
                         "SQ0026: %s: Another Mshift by this name already exists");
      }
    ;
group_items_shift : %empty | group_items_shift optnum SQ_K_MSBITGROUP SQ_NAME { sqPlaceMsbitgroups($4, $2, true); } ;
unnamed_msubshift
    : %empty
      {
          uint32_t owner = sqMshiftNow();
          sqAttachMshiftMsubshift(owner, sqNewMsubshift());
      }
    ;
msubshift_links
    : %empty
    | msubshift_links SQ_K_MSUBSHIFT SQ_NAME
      {
          uint32_t s = sqgSymOwnerMsubshift($3);
          if (s == SQ_NONE) sqArchSyntaxError("Unknown msubshift %s", sqSymName($3));
          if (sqoMshiftMsubshift(s) != SQ_NONE)
              sqArchSyntaxError("Msubshift %s already belongs to an mshift", sqSymName($3));
          sqAttachMshiftMsubshift(sqMshiftNow(), s);
      }
    ;

/* sub-shifts */
subshift
    : SQ_K_SUBSHIFT SQ_NAME SQ_K_MSUBSHIFT SQ_NAME parity optnum SQ_K_END
      {
          uint32_t ms = sqgSymOwnerMsubshift($4);
          if (ms == SQ_NONE) utError("SQ0121: Msubshift does not exist %s", sqSymName($4));
          uint32_t s = sqEndStatement(&sqCurSubShift, sqNewSubShift, $2, sqgSymOwnerSubShift, sqsSymOwnerSubShift,
                                      sqsSubShiftNameSym, "SQ0226: %s: Another SubShift by this name already exists");
          sqsSubShiftoMsubshift(s, ms);
          sqsSubShiftType(s, (uint32_t)$5 + 2u * (uint32_t)($6 >= 0 ? ($6 & 0xFF) : 0));
      }
    ;
parity : SQ_K_ODD { $$ = 1; } | SQ_K_EVEN { $$ = 2; } ;

/* shift registers */
shift
    : SQ_K_SHIFT SQ_NAME orient SQ_K_ID SQ_N SQ_K_CHAINID SQ_N SQ_K_MSHIFT SQ_NAME shift_subshifts
      SQ_K_CHAN SQ_N orient SQ_K_TRACK SQ_N SQ_K_SHIFTIN SQ_NAME SQ_K_SHIFTOUT SQ_NAME SQ_K_VPP supplies SQ_K_END
      {
          uint32_t ms = sqgSymOwnerMshift($9);
          if (ms == SQ_NONE) utError("SQ0021: Mshift does not exist %s", sqSymName($9));
          uint16_t chan = dbqChanNumberOrient($12, $13);
          uint16_t in = dbqCellName(sqSymName($17)), out = dbqCellName(sqSymName($19));
          uint32_t s = sqEndStatement(&sqCurShift, sqNewShift, $2, sqgSymOwnerShift, sqsSymOwnerShift,
                                      sqsShiftNameSym, "SQ0027: %s: Another Shift by this name already exists");
          sqsShiftId(s, $5);
          sqsShiftOrientation(s, $3);
          sqsShiftChainId(s, $7);
          sqsShiftoMshift(s, ms);
          sqsShiftStartChan(s, chan);
          sqsShiftStartTrackIndex(s, $15);
          sqsShiftShiftInCell(s, in);
          sqsShiftShiftOutCell(s, out);
          sqsShiftVpp(s, sqSupplyMask);
          sqSupplyMask = 0;
      }
    ;
orient : SQ_K_VERT { $$ = 1; } | SQ_K_HORZ { $$ = 2; } ;
shift_subshifts
    : %empty
      {
          uint32_t owner = sqShiftNow();
          sqAttachShiftSubShift(owner, sqNewSubShift());
      }
    | SQ_K_SUBSHIFT subshift_names
    ;
subshift_names
    : %empty
    | subshift_names SQ_NAME
      {
          uint32_t ss = sqgSymOwnerSubShift($2);
          if (ss == SQ_NONE) utError("SQ0221: Subshift does not exist %s", sqSymName($2));
          if (sqoShiftSubShift(ss) != SQ_NONE)
              sqArchSyntaxError("Subshift %s already belongs to a shift", sqSymName($2));
          sqAttachShiftSubShift(sqShiftNow(), ss);
      }
    ;
supplies : %empty | supplies supply { sqSupplyMask |= 0x4u << $2; } ;
supply
    : SQ_K_VPPA { $$ = 0; } | SQ_K_VPPB { $$ = 1; } | SQ_K_VPPC { $$ = 2; } | SQ_K_VPPD { $$ = 3; }
    | SQ_K_VPPE { $$ = 4; } | SQ_K_VPPF { $$ = 5; } | SQ_K_VPPG { $$ = 6; } | SQ_K_VPPH { $$ = 7; }
    | SQ_K_VPPA_2 { $$ = 8; } | SQ_K_VPPB_2 { $$ = 9; } | SQ_K_VPPC_2 { $$ = 10; } | SQ_K_VPPD_2 { $$ = 11; }
    | SQ_K_VPPE_2 { $$ = 12; } | SQ_K_VPPF_2 { $$ = 13; } | SQ_K_VPPG_2 { $$ = 14; } | SQ_K_VPPH_2 { $$ = 15; }
    ;

/* the wires section */
wire
    : SQ_K_WIRE vh SQ_N SQ_N 'd' shiftref SQ_N shiftref SQ_N SQ_K_END
      { sqWireEntries($2, $3, $4, $6, $7, $8, $9); }
    | SQ_K_WIRE vh SQ_K_GINDEX SQ_N SQ_K_LINKOFFSET SQ_N SQ_K_DRAIN SQ_K_SHIFT shiftref SQ_K_SBIT SQ_N
      SQ_K_GATE SQ_K_SHIFT shiftref SQ_K_SBIT SQ_N SQ_K_END
      { sqWireEntries($2, $4, $6, $9, $11, $14, $16); }
    | SQ_K_SHIFT shiftref SQ_K_SBIT SQ_N SQ_K_WIRE wireref SQ_K_END
      {
          if ($2 == SQ_NONE) sqArchSyntaxError("Invalid shift register specification");
          if ($6 == db0Wire) sqArchSyntaxError("Invalid wire specification");
          uint32_t e = sqNewWSData();
          sqsWSDataShift(e, $2);
          sqsWSDataSbitIndex(e, $4);
          sqsWSDataWire(e, $6);
      }
    ;
vh : 'V' { $$ = 1; } | 'H' { $$ = 2; } ;
shiftref : SQ_NAME { $$ = sqgSymOwnerShift($1); } | SQ_N { $$ = sqShiftById($1); } ;
wireref
    : SQ_NAME '.' SQ_NAME { $$ = sqWireOfPort($1, $3); }
    | 'V' '.' SQ_N '.' SQ_N '.' SQ_N { $$ = sqWireAt(1, $3, $5, $7); }
    | 'H' '.' SQ_N '.' SQ_N '.' SQ_N { $$ = sqWireAt(2, $3, $5, $7); }
    ;

/* signature bits */
colsigbit
    : SQ_K_COLSIGBIT SQ_NAME msigbits SQ_K_END
      {
          sqEndStatement(&sqCurColsigbit, sqNewColsigbit, $2, sqgSymOwnerColsigbit, sqsSymOwnerColsigbit,
                         sqsColsigbitNameSym, "SQ0035: %s: Another Colsigbit by this name already exists");
      }
    ;
msigbits : %empty | msigbits msigbit ;
msigbit
    : SQ_K_MSIGBIT SQ_N SQ_K_SHIFT shiftref SQ_K_SBIT SQ_N SQ_K_SHIFT shiftref SQ_K_SBIT SQ_N
      {
          if ($2 >= SQ_COL_SLOTS) sqArchSyntaxError("Signature bit slot %u is beyond the column's %u", $2, SQ_COL_SLOTS);
          if ($4 == SQ_NONE || $8 == SQ_NONE) sqArchSyntaxError("Invalid shift register specification");
          uint32_t m = sqNewMsigbit();
          sqsMsigbitIndex(m, $2);
          sqsMsigbitDrainShift(m, $4);
          sqsMsigbitDrainSbitIndex(m, $6);
          sqsMsigbitGateShift(m, $8);
          sqsMsigbitGateSbitIndex(m, $10);
          sqAppendColsigbitMsigbit(sqColsigbitNow(), m);
      }
    ;
sigbit
    : SQ_N SQ_K_COLSIGBIT SQ_NAME SQ_K_STARTCOL SQ_N SQ_K_OFFSET SQ_N SQ_K_DRAINREPEAT SQ_N SQ_K_GATEREPEAT SQ_N SQ_K_END
      {
          uint32_t cs = sqgSymOwnerColsigbit($3);
          if (cs == SQ_NONE) sqArchSyntaxError("Unknown colsigbit %s", sqSymName($3));
          for (uint16_t i = 0; i < $1; i++)
              sqColumnSigbits(cs, (uint16_t)($5 + i * $7), i, $9, $11);
      }
    ;

%%

void sqParseReset(void)
{
    sqCurMpassgroup = sqCurMsbit = sqCurMsbitgroup = SQ_NONE;
    sqCurMsubshift = sqCurMshift = sqCurSubShift = SQ_NONE;
    sqCurShift = sqCurColsigbit = SQ_NONE;
    sqTrackOffset = 0;
    sqSupplyMask = 0;
    sqColOfNumber.clear();
    sqLexReset();
    sqLineNo = 0;
}

void sqArchSyntaxError(const char *format, ...)
{
    char text[UT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    utVsnprintf(text, sizeof text, format, args);
    va_end(args);
    utError("SQ0013: %s at approximately line %i", text, (int)sqLineNo);
}
