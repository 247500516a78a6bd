/*
** teparse.y -- the LALR(1) parser of the technology file (teparser.h).
**
** file     : header packages mcells cells channels [parcoms] [drivers]
**            mbunds bundles adjacencies [clocks] [plls] [iobanks]
**          | the embedded-block form (zeb_file, written beside its rules)
** header   : [version integer [preliminary]] [device string]
**            rows integer cols integer ios integer
**            [ram cols integer top rows integer bottom rows integer] {misc}
** misc     : dump what | status string | echo string integer
**          | VARIABLE = value
**
** The other statements are written beside their rules.  Every section but
** parcoms and drivers must be present ("Missing ... section").  Error
** recovery is the classic one: a construct's keyword, error and "end"
** reduce a recovery rule that logs its line and clears the construct's
** registers.  The state stack holds 151 entries.  Generated with the
** prefix te (fennic_grammar).
*/
%define parse.error simple

%code requires {
#include <cstdint>

#include "te/teprog.h"

/* Use of a package pin: its cell name and plane. */
struct tePinUse {
    uint32_t cell;  /* string-pool offset, none unless "cell" */
    uint32_t plane; /* 0 nc or cell, 1 vcc, 2 gnd, 3 therm */
};
/* Four 16-bit operands of a clock statement (channels of its tail or its
   area), 65535 where one is absent. */
struct teQuad {
    uint16_t v[4];
};
}

%code {
#include <cstring>
#include <string>
#include <vector>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbgeom.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "db/dbrotate.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "te/tebuild.h"
#include "te/teinfo.h"
#include "te/telex.h"
#include "te/teparser.h"
#include "te/terules.h"
#include "te/tezeb.h"

#define YYINITDEPTH TE_PARSE_DEPTH
#define YYMAXDEPTH TE_PARSE_DEPTH

static void teerror(const char *text)
{
    if (strcmp(text, "memory exhausted") == 0) teParseError("Parser stack overflow");
    else teParseError("Syntax error");
}

/* ---- current-record registers ---- */
static uint16_t teCurPack = db0Pack;     /* package being read / last built */
static uint16_t teFirstPin = db0Pin;     /* first pin of the package */
static uint16_t teCurPin = db0Pin;       /* last pin of the package */
static uint16_t teCurVmpack = db0Vmpack; /* package symbol of a view file */
static uint32_t teFirstSeg = db0Vmseg;   /* segment chain of a pin symbol, package view or fragment */
static uint32_t teLastSeg = db0Vmseg;
static uint16_t teCurVmpin = db0Vmpin;   /* last pin symbol of a view file */
static uint16_t teFirstMport = db0Mport; /* master ports of the master cell */
static uint16_t teCurMport = db0Mport;
static uint16_t teFirstView = db0Vmcell; /* views of the master cell */
static uint16_t teCurView = db0Vmcell;
static uint16_t teFirstPortView = db0Vmport; /* port views of the view */
static uint16_t teCurPortView = db0Vmport;
static uint32_t teViewFragFirst = db0Vmfrag; /* fragments of the view */
static uint32_t teViewFragLast = db0Vmfrag;
static uint32_t tePieceFragFirst = db0Vmfrag; /* fragments of the view piece */
static uint32_t tePieceFragLast = db0Vmfrag;
static bool teInPiece;                  /* fragments go to the view piece */
static uint16_t teViewPiece = db0Vmpiece; /* last "viewpiece" reference of the view */
static int16_t teViewPieceX, teViewPieceY;
static uint16_t teFirstMwire = db0Mwire; /* wires of the wire type */
static uint16_t teCurMwire = db0Mwire;
static uint32_t teParcomList[TE_MAX_PARASITICS]; /* parasitics of the wire type */
static uint16_t teParcomCount;
static uint16_t teBodyHead = TE_NONE16;  /* body chain of the innermost open loop */
static uint16_t teRangeHead = TE_NONE16; /* range chain of the loop header */
static std::vector<uint16_t> teListValues; /* values of a set literal being read */
/* Integer variables named before assignment (or not integers) so far: a
   run whose bounds or step took the placeholder of one is no run. */
static uint32_t teMissingInts;

void teResetParserRegs(void)
{
    teCurPack = db0Pack;
    teFirstPin = teCurPin = db0Pin;
    teCurVmpack = db0Vmpack;
    teFirstSeg = teLastSeg = db0Vmseg;
    teCurVmpin = db0Vmpin;
    teFirstMport = teCurMport = db0Mport;
    teFirstView = teCurView = db0Vmcell;
    teFirstPortView = teCurPortView = db0Vmport;
    teViewFragFirst = teViewFragLast = db0Vmfrag;
    tePieceFragFirst = tePieceFragLast = db0Vmfrag;
    teInPiece = false;
    teViewPiece = db0Vmpiece;
    teViewPieceX = teViewPieceY = 0;
    teFirstMwire = teCurMwire = db0Mwire;
    teParcomCount = 0;
    teBodyHead = TE_NONE16;
    teRangeHead = TE_NONE16;
    teListValues.clear();
    teMissingInts = 0;
    teResetZebRegs();
}

/* A copy of a pool text (the pool may move while it is used). */
static std::string teText(uint32_t offset)
{
    return teStr(offset);
}

/* ---- value forms ---- */

static uint16_t teIntValue(uint32_t name)
{
    uint16_t v = teFindVar(name);
    if (v == TE_NONE16) {
        teMissingInts++;
        teParseError("Variable %s used without being assigned", teText(name).c_str());
        return TE_NONE16;
    }
    if (teVars[v].type != TE_VAR_INT) {
        teMissingInts++;
        teParseError("Integer variable expected");
        return TE_NONE16;
    }
    return teVars[v].ival;
}

static float teFloatValue(uint32_t name)
{
    uint16_t v = teFindVar(name);
    if (v == TE_NONE16) {
        teParseError("Variable used without being assigned");
        return 0;
    }
    if (teVars[v].type != TE_VAR_FLOAT) {
        teParseError("Float variable expected");
        return 0;
    }
    return teVars[v].fval;
}

static uint32_t teStringValue(uint32_t name)
{
    uint16_t v = teFindVar(name);
    if (v == TE_NONE16) {
        teParseError("Variable used without being assigned");
        return TE_NONE32;
    }
    if (teVars[v].type != TE_VAR_STRING) {
        teParseError("String variable expected");
        return TE_NONE32;
    }
    return teVars[v].sval;
}

static teValue teAnyValue(uint32_t name)
{
    uint16_t v = teFindVar(name);
    if (v == TE_NONE16) {
        teParseError("Variable used without prior assignment");
        return teValue{TE_VAR_INT, TE_NONE16, 0, TE_NONE32};
    }
    const teVar &var = teVars[v];
    return teValue{var.type, var.ival, var.fval, var.sval};
}

/* Deferred forms: a variable index, constants as anonymous variables. */
static uint16_t teRefVar(uint32_t name, int wantType)
{
    uint16_t v = teFindVar(name);
    if (v == TE_NONE16) {
        teParseError("Variable used without being assigned");
        return TE_NONE16;
    }
    if (wantType == TE_VAR_INT && teVars[v].type != TE_VAR_INT) {
        teParseError("Integer variable expected");
        return TE_NONE16;
    }
    if (wantType == TE_VAR_STRING && teVars[v].type != TE_VAR_STRING) {
        teParseError("String variable expected");
        return TE_NONE16;
    }
    return v;
}

static uint16_t teAnonVar(const teValue &value)
{
    return tecVarType(TE_NONE32, value.type, value.ival, value.fval, value.sval);
}

/* ---- narrow fields ---- */

/*
** A value of the file for a field narrower than the value's own bits: a
** graphic coordinate or size (signed 16 bits), a view number or a colour
** (8 bits).  One past the field is an error at its line with the value and
** the limits, and the nearest value goes on, never one cut to the field.
*/
static int16_t teCoord(int32_t value)
{
    if (value >= INT16_MIN && value <= INT16_MAX) return (int16_t)value;
    teParseError("Coordinate %d is outside %d to %d", (int)value, INT16_MIN, INT16_MAX);
    return value < 0 ? INT16_MIN : INT16_MAX;
}

static uint8_t teByte(const char *what, uint16_t value)
{
    if (value <= UINT8_MAX) return (uint8_t)value;
    teParseError("%s %u is beyond %u", what, (unsigned)value, (unsigned)UINT8_MAX);
    return UINT8_MAX;
}

/* ---- header ---- */

static void teSetVersion(uint16_t version, uint8_t preliminary)
{
    teInfo.Version = version;
    teInfo.Preliminary = preliminary;
}

static void teSetDevice(uint32_t name)
{
    std::string text = teText(name);
    dbsPartNameSym(dbPart, dbBuildSym(text.c_str()));
    uint16_t type = dbqPartTypePartName(text.c_str());
    if (type == 0) {
        if (!teInfo.Preliminary) utError("Unknown Part Type %s encountered - cannot build part", text.c_str());
        utWarning("Unknown Part Type %s encountered, but I'm in a good mood, so its OK", text.c_str());
        dbsPartType(dbPart, 0);
        return;
    }
    dbsPartType(dbPart, type);
    dbsPartFamilyType(dbPart, dbqFamilyTypePartType(type));
}

/* The index builds lay a grid of cells out in 16-bit positions: a grid of
   more cells is refused with its size and the limit, never laid out cut. */
static void teCheckGrid(const char *what, uint32_t rows, uint32_t cols)
{
    uint64_t cells = (uint64_t)rows * cols;
    if (cells > UINT16_MAX)
        teParseError("%s grid of %u rows by %u columns holds %llu cells, beyond %u", what, (unsigned)rows,
                     (unsigned)cols, (unsigned long long)cells, (unsigned)UINT16_MAX);
}

static void teSetRam(uint16_t cols, uint16_t top, uint16_t bottom)
{
    teCheckGrid("Ram", (uint32_t)top + bottom, cols);
    uint16_t logicCols = dbgPartNumLCol(dbPart);
    dbsPartNumRCol(dbPart, cols);
    dbsPartNumTopRRow(dbPart, top);
    dbsPartNumBotRRow(dbPart, bottom);
    if (cols == 0 || logicCols % cols != 0) {
        teParseError("Ram columns %u do not divide the %u logic columns", (unsigned)cols, (unsigned)logicCols);
        dbsPartLogicPerRam(dbPart, 0);
        return;
    }
    dbsPartLogicPerRam(dbPart, (uint16_t)(logicCols / cols));
}

/* ---- packages ---- */

static void tePinBuild(uint32_t name, tePinUse use)
{
    if (!tePins) teAllocPins(800);
    if (teCurPin != db0Pin && teFirstPin == db0Pin) utError("TE3030: Pins built without building first pin of pack");
    std::string text = teText(name);
    uint16_t pin = tecPin(text.c_str(), use.cell, use.plane, teCurPin);
    if (pin == db0Pin) utError("TE3031: Could not build pin.");
    if (teFirstPin == db0Pin) teFirstPin = pin;
    teCurPin = pin;
}

static void tePackEnd(uint32_t name)
{
    std::string text = teText(name);
    uint16_t pack = dbBuildPack(text.c_str(), teFirstPin);
    teCurPack = pack;
    uint16_t vmpack = dbcVmpack();
    dbsPackoVmpack(pack, vmpack);
    teBuildPinPack(pack);
    teFirstPin = teCurPin = db0Pin;
}

static void teCheckPackViews(void)
{
    for (uint16_t p = dbMainBlock.PackFirst; p != db0Pack; p = dbnPack_(p)) {
        uint16_t vmpack = dboVmpackPack(p);
        if (vmpack == db0Vmpack || dbfVmpackVmpin(vmpack) == db0Vmpin)
            utWarning("Missing package view file for %s.\nPlease check it.", dbSymText(dbgPackNameSym(p)));
    }
}

static void tePvStart(uint32_t name)
{
    std::string text = teText(name);
    uint16_t pack = dbqPackName(text.c_str());
    if (pack == db0Pack) utError("TE3001: Wrong package view file.");
    if (dboVmpackPack(pack) == db0Vmpack) utError("TE3002: Wrong package view file.");
    teCurPack = pack;
    teCurVmpack = dboVmpackPack(pack);
    teFirstSeg = teLastSeg = db0Vmseg;
}

/* Appends a segment to the chain through the link array given. */
static void teChainSeg(uint32_t seg, uint32_t *links)
{
    if (teFirstSeg == db0Vmseg) teFirstSeg = seg;
    else links[teLastSeg] = seg;
    teLastSeg = seg;
}

/* A segment of the type with its shape, chained through links. */
static void teShapeSeg(uint32_t type, uint32_t shape, uint32_t *links, const char *failure)
{
    uint32_t seg = dbBuildVmseg(type);
    if (seg == db0Vmseg || shape == TE_NONE32) utError("%s", failure);
    switch (type) {
    case DB_VMSEG_TEXT: dbsVmsegText(seg, shape); break;
    case DB_VMSEG_ARROW: dbsVmsegArrow(seg, shape); break;
    case DB_VMSEG_RECT: dbsVmsegRect(seg, shape); break;
    case DB_VMSEG_CIRCLE: dbsVmsegCircle(seg, shape); break;
    case DB_VMSEG_ARC: dbsVmsegArc(seg, shape); break;
    default: dbsVmsegLine(seg, shape); break;
    }
    teChainSeg(seg, links);
}

/* Which chain a graphic joins, and the failure texts of each shape. */
enum teSegChain { teSegPin, teSegPack, teSegFrag };
static uint32_t *teSegLinks(teSegChain chain)
{
    switch (chain) {
    case teSegPin: return dbVmseg_nVmpinVmseg;
    case teSegPack: return dbVmseg_nVmpackVmseg;
    default: return dbVmseg_nVmfragVmseg;
    }
}
static const char *teSegFailure(teSegChain chain, uint32_t type)
{
    switch (chain) {
    case teSegPin:
        return type == DB_VMSEG_TEXT ? "TE3004: Could not build text Vmseg"
               : type == DB_VMSEG_RECT ? "TE3003: Could not build rect Vmseg"
                                       : "TE3002: Could not build circle Vmseg";
    case teSegPack:
        return type == DB_VMSEG_LINE   ? "TE3008: Could not build line Vmseg"
               : type == DB_VMSEG_CIRCLE ? "TE3009: Could not build circle Vmseg"
               : type == DB_VMSEG_RECT   ? "TE3010: Could not build rect Vmseg"
                                         : "TE3011: Could not build text Vmseg";
    default:
        switch (type) {
        case DB_VMSEG_TEXT: return "Could not build text Vmfrag";
        case DB_VMSEG_RECT: return "Could not build rect Vmfrag";
        case DB_VMSEG_CIRCLE: return "Could not build circle Vmfrag";
        case DB_VMSEG_ARROW: return "Could not build arrow Vmfrag";
        case DB_VMSEG_ARC: return "Could not build arc Vmfrag";
        default: return "Could not build line Vmfrag";
        }
    }
}
static void teGraphic(teSegChain chain, uint32_t type, uint32_t shape)
{
    teShapeSeg(type, shape, teSegLinks(chain), teSegFailure(chain, type));
}
static uint32_t teTextShape(uint32_t text, uint16_t size, int32_t x, int32_t y, uint16_t h, uint16_t v)
{
    std::string s = teText(text);
    return dbBuildText(s.c_str(), size, teCoord(x), teCoord(y), h, v);
}

static void tePvVpinEnd(void)
{
    uint16_t vmpin = dbcVmpin();
    dbVmpin_fVmseg[vmpin] = teFirstSeg;
    teCurVmpin = vmpin;
    teFirstSeg = teLastSeg = db0Vmseg;
}

static void tePvViewEnd(uint16_t x, uint16_t y)
{
    dbsVmpackMaxX(teCurVmpack, x);
    dbsVmpackMaxY(teCurVmpack, y);
    dbVmpack_fVmseg[teCurVmpack] = teFirstSeg;
    teFirstSeg = teLastSeg = db0Vmseg;
}

/* ---- master cells ---- */

static void teMportBuild(uint32_t name, uint32_t bus, uint16_t kind, uint8_t dir, uint8_t routable,
                         uint8_t unet)
{
    if (teCurMport != db0Mport && teFirstMport == db0Mport)
        utError("Mports build without building first Mport of Mcell");
    uint32_t tied = db0Net;
    if (unet) {
        if (dbtDesignExists(0)) tied = unet == 1 ? dbgDesignNetGnd(0) : dbgDesignNetVcc(0);
    }
    std::string text = teText(name);
    uint16_t mport = dbNewMport(text.c_str(), kind, dir, tied, teCurMport);
    if (mport == db0Mport) utError("Could not build mport");
    if (teFirstMport == db0Mport) teFirstMport = mport;
    teCurMport = mport;
    dbsMportRoutable(mport, routable);
    if (bus != TE_NONE32) {
        std::string busName = teText(bus);
        uint32_t b = teFindBusMport(busName.c_str());
        if (b == db0BusMport) {
            b = dbcBusMport();
            dbsBusMportVisited(b, false);
            dbsBusMportMSB(b, 0);
            dbsBusMportLSB(b, 0);
            dbsBusMportNameSym(b, dbBuildSym(busName.c_str()));
        }
        dbsMportoBusMport(mport, b);
    }
}

static void teFragEnd(uint32_t name, uint16_t x, uint16_t y, uint16_t color)
{
    std::string text = teText(name);
    uint32_t frag = dbBuildVmfrag(text.c_str(), teCoord(x), teCoord(y), color, teFirstSeg);
    if (frag == db0Vmfrag) utError("Could not build Vmfrag");
    if (teInPiece) {
        if (tePieceFragFirst == db0Vmfrag) tePieceFragFirst = frag;
        else dbVmfrag_nVmpieceVmfrag[tePieceFragLast] = frag;
        tePieceFragLast = frag;
    } else {
        if (teViewFragFirst == db0Vmfrag) teViewFragFirst = frag;
        else dbVmfrag_nVmcellVmfrag[teViewFragLast] = frag;
        teViewFragLast = frag;
    }
    teFirstSeg = teLastSeg = db0Vmseg;
}

static void tePieceEnd(uint32_t name)
{
    std::string text = teText(name);
    uint16_t piece = dbcVmpiece();
    dbsVmpieceNameSym(piece, dbBuildSym(text.c_str()));
    dbVmpiece_fVmfrag[piece] = tePieceFragFirst;
    tePieceFragFirst = tePieceFragLast = db0Vmfrag;
    teInPiece = false;
}

static void teViewRef(uint32_t name, uint16_t x, uint16_t y)
{
    std::string text = teText(name);
    uint16_t piece = dbqVmpieceName(text.c_str());
    if (piece == db0Vmpiece) teParseError("Undefined view piece %s", text.c_str());
    teViewPiece = piece;
    teViewPieceX = teCoord(x);
    teViewPieceY = teCoord(y);
}

static void tePortView(uint32_t name, uint16_t x, uint16_t y)
{
    if (!teVmports) teAllocVmports(45);
    if (teCurPortView != db0Vmport && teFirstPortView == db0Vmport)
        utError("Mport Views build without building first Mport View of Mcell View");
    uint16_t vmport = tecVmport(name, x, y, teCurPortView);
    if (vmport == db0Vmport) utError("Could not build mport view");
    if (teFirstPortView == db0Vmport) teFirstPortView = vmport;
    teCurPortView = vmport;
    std::string text = teText(name);
    for (uint16_t m = teFirstMport; m != db0Mport; m = dbnMcellMport(m))
        if (utStricmp(dbSymText(dbgMportNameSym(m)), text.c_str()) == 0) {
            dbiMportVmport(m, vmport);
            break;
        }
}

static void teViewEnd(uint16_t num, uint16_t width, uint16_t height)
{
    if (teCurView != db0Vmcell && teFirstView == db0Vmcell)
        utError("Views build without building first view of Mcell");
    uint16_t view = dbBuildVmcell(teByte("View number", num), teCoord(width), teCoord(height), 0, 0, teFirstPortView,
                                  teViewFragFirst, teCurView);
    if (view == db0Vmcell) utError("Could not build Mcell view");
    if (teFirstView == db0Vmcell) teFirstView = view;
    teCurView = view;
    teAttachVmcellVmports(view);
    teCopyVmpiece(view, teViewPiece, teViewPieceX, teViewPieceY);
    teFirstPortView = teCurPortView = db0Vmport;
    teViewFragFirst = teViewFragLast = db0Vmfrag;
    teViewPiece = db0Vmpiece;
    teViewPieceX = teViewPieceY = 0;
}

static void teMcellEnd(uint32_t name, uint16_t kind, bool moreViews)
{
    std::string text = teText(name);
    uint16_t mcell = dbqMcellName(text.c_str());
    if (mcell != db0Mcell) {
        uint16_t v = teFirstView;
        while (v != db0Vmcell) {
            uint16_t next = dbnMcellVmcell(v);
            dbVmcell_nMcellVmcell[v] = db0Vmcell;
            dbaMcellVmcell(mcell, v);
            v = next;
        }
    } else {
        uint32_t zebType = kind == 4 ? dbqMcellTypeName("ZEB") : 0;
        mcell = dbBuildMcell(text.c_str(), teFirstMport, teFirstView, kind == 1, kind == 2, kind == 3, zebType);
        if (zebType) dbsMcellType(mcell, zebType);
        dbBuildMport(mcell);
        teAttachMcellVmcells(mcell);
    }
    teCurMport = db0Mport;
    if (!moreViews) teFirstMport = db0Mport;
    teFirstView = teCurView = db0Vmcell;
}

/* ---- cells ---- */

struct teCellFlags {
    uint8_t mirror, blank, vccio, vref;
};

static void teCellBuild(uint32_t name, uint16_t pad, uint32_t mcellName, uint16_t num, uint16_t x, uint16_t y,
                        uint16_t rotate, teCellFlags flags)
{
    std::string text = teText(name), master = teText(mcellName);
    uint16_t mcell = dbqMcellName(master.c_str());
    if (mcell == db0Mcell) {
        teParseError("Undefined master cell %s for cell %s", master.c_str(), text.c_str());
        return;
    }
    uint16_t view = dbqVmcellMcellOrient(mcell, num, rotate, (int8_t)flags.mirror);
    if (view == db0Vmcell) view = dbBuildRotatedVmcell(mcell, 0, rotate, flags.mirror);
    uint16_t cell = dbBuildCell(text.c_str(), mcell, view, x, y, pad);
    dbsCellBlankZone(cell, flags.blank);
    uint32_t type = dbgMcellType(mcell);
    bool vccType = type == 4 || type == 17;
    if (flags.vccio && !vccType) utError("vccio must be on vcc mcell for cell %s.", text.c_str());
    dbsCellIsVccIO(cell, flags.vccio);
    if (flags.vref && !vccType) utError("vref must be on vcc mcell for cell %s.", text.c_str());
    dbsCellIsVRef(cell, flags.vref);
}

/* ---- channels, parcoms, drivers, wire types, bundles ---- */

static void teChannelBuild(uint16_t number, uint16_t orient, uint16_t x, uint16_t y, uint16_t length,
                           uint8_t unusable)
{
    uint16_t chan = dbBuildChan(number, orient, x, y, length);
    dbsChanUnusable(chan, unusable);
}

static void teMwireBuild(uint16_t set, float cap, float res)
{
    const teSet &values = teSets[set];
    for (uint16_t i = 0; i < values.count; i++) {
        if (teCurMwire != db0Mwire && teFirstMwire == db0Mwire)
            utError("Mwires built without building first mwire of mbund");
        uint16_t w = dbBuildMwire(values.values[i], cap, res, teCurMwire);
        if (w == db0Mwire) utError("Could not build mwire");
        if (teFirstMwire == db0Mwire) teFirstMwire = w;
        teCurMwire = w;
    }
    teFreeSet(set);
}

static void teParasitic(uint32_t name)
{
    std::string text = teText(name);
    uint32_t parcom = dbqParcomName(text.c_str());
    if (!dbtParcomExists(parcom)) {
        teParseError("%s parcom has not been defined yet.\n", text.c_str());
        return;
    }
    if (teParcomCount >= TE_MAX_PARASITICS) {
        teParseError("More than %u parasitics for one wire type", TE_MAX_PARASITICS);
        return;
    }
    teParcomList[teParcomCount++] = parcom;
}

static void teMbundEnd(uint32_t name, uint32_t wireType, uint16_t length, uint16_t color)
{
    std::string text = teText(name), type = teText(wireType);
    teBuildMbund(text.c_str(), dbqWireTypeName(type.c_str()), length, teByte("Color", color), teFirstMwire, teParcomCount,
                 teParcomList, TE_MAX_PARASITICS);
    teFirstMwire = teCurMwire = db0Mwire;
    teParcomCount = 0;
}

static void teBundleBuild(uint16_t set, uint16_t orient, uint16_t index, uint32_t mbundName, uint16_t offset)
{
    std::string text = teText(mbundName);
    uint16_t mbund = dbqMbundName(text.c_str());
    if (mbund == db0Mbund) teParseError("Unknown Mbund %s", text.c_str());
    const teSet &values = teSets[set];
    for (uint16_t i = 0; i < values.count; i++) {
        uint16_t chan = dbqChanNumberOrient(values.values[i], (uint8_t)orient);
        if (chan == db0Chan) {
            teParseError("Undefined Chan %d ", (int)values.values[i]);
            continue;
        }
        if (mbund != db0Mbund) dbBuildBund(chan, index, mbund, offset);
    }
    teFreeSet(set);
}

/* ---- adjacencies ---- */

static void teAdjBuild(bool exception, uint16_t numA, uint16_t orientA, uint16_t indexA, uint16_t numB,
                       uint16_t orientB, uint16_t indexB)
{
    if (exception) teAllocExcpAdjs(200);
    else teAllocTechAdjs(200);
    uint16_t chanA = dbqChanNumberOrient(numA, (uint8_t)orientA);
    uint16_t chanB = dbqChanNumberOrient(numB, (uint8_t)orientB);
    if (chanA == db0Chan || chanB == db0Chan) {
        teParseError("Undefined channel");
        return; /* forgiven: the adjacency has no channel to record */
    }
    if (exception) teBuildExcpAdj(chanA, indexA, chanB, indexB);
    else teBuildTechAdj(chanA, indexA, chanB, indexB);
}

static void teMadjBuild(uint32_t first, uint32_t second)
{
    teAllocMadjs(200);
    std::string a = teText(first), b = teText(second);
    teBuildMadj(dbqWireTypeName(a.c_str()), dbqWireTypeName(b.c_str()), a.c_str(), b.c_str());
}

static void teConnectBuild(uint16_t setA, uint16_t orientA, uint16_t idxA, uint16_t setB, uint16_t orientB,
                           uint16_t idxB, uint8_t reverse)
{
    teAllocTechCons(200);
    teBuildTechCons(setA, orientA, idxA, setB, orientB, idxB, reverse);
    teFreeSet(setA);
    teFreeSet(idxA);
    teFreeSet(setB);
    teFreeSet(idxB);
}

/* ---- clock networks, PLLs and IO banks ---- */

static void teHClockBuild(float minRise, float minFall, float riseDelta, float fallDelta)
{
    uint32_t h = dbcHClock();
    dbsHClockMinRise(h, minRise);
    dbsHClockMinFall(h, minFall);
    dbsHClockRiseDelta(h, riseDelta);
    dbsHClockFallDelta(h, fallDelta);
}

/* The cell and master port that drive a clock network, none when absent. */
struct teClockDriver {
    uint16_t cell = db0Cell;
    uint16_t mport = db0Mport;
};

static teClockDriver teClockCellPort(uint32_t cellName, uint32_t mportName)
{
    std::string cellText = teText(cellName), mportText = teText(mportName);
    teClockDriver d;
    d.cell = dbqCellName(cellText.c_str());
    if (d.cell == db0Cell) utError("Invalid cell %s to drive the clock network", cellText.c_str());
    d.mport = dbqMportMcellName(dboMcellCell(d.cell), mportText.c_str());
    if (d.mport == db0Mport) utError("Invalid mport %s to drive the clock network", mportText.c_str());
    return d;
}

static teClockDriver teClockPLL(uint32_t pllName)
{
    std::string text = teText(pllName);
    teClockDriver d;
    d.cell = dbqCellName(text.c_str());
    uint16_t mcell = d.cell == db0Cell ? db0Mcell : dboMcellCell(d.cell);
    d.mport = mcell == db0Mcell ? db0Mport : dbqMportMcellName(mcell, "PLLCK");
    if (d.mport == db0Mport) utError("Invalid mport %s to drive the clock network", "PLLCK");
    return d;
}

static teQuad teNoQuad(void)
{
    return teQuad{{TE_NONE16, TE_NONE16, TE_NONE16, TE_NONE16}};
}

/* One clock network: the operands in the builder's order. */
static void teClockBuild(uint32_t name, uint32_t mux, teClockDriver driver, uint16_t chan, uint16_t track,
                         uint16_t shift, uint16_t shift2, teQuad tail, teQuad area)
{
    if (!teCNDescs) teAllocCNDescs(5);
    std::string cellText = teText(name), muxText = mux == TE_NONE32 ? std::string() : teText(mux);
    const uint16_t values[10] = {shift,     shift2,    tail.v[0], tail.v[1], tail.v[2],
                                 tail.v[3], area.v[0], area.v[1], area.v[2], area.v[3]};
    teBuildClockNet(cellText.c_str(), nullptr, mux == TE_NONE32 ? nullptr : muxText.c_str(), driver.cell,
                    driver.mport, chan, track, values);
}

static void tePLLBuild(const uint32_t names[6])
{
    uint16_t cells[6];
    for (int i = 0; i < 6; i++) {
        std::string text = teText(names[i]);
        cells[i] = dbqCellName(text.c_str());
        if (cells[i] == db0Cell) teParseError("Unknown cell: %s", text.c_str());
    }
    teBuildPLLGroup(cells);
}

static void teIOBankStatement(uint32_t name, teQuad sets, uint32_t vrefName, uint16_t chanNumber, uint16_t orient,
                              uint16_t index)
{
    std::string bankName = teText(name);
    uint32_t bank = db0IOBank;
    for (int i = 0; i < 3 && sets.v[i] != TE_NONE16; i++) {
        bank = teBuildIOBank(bank, bankName.c_str(), sets.v[i]);
        teFreeSet(sets.v[i]);
    }
    if (dbfIOBankCell(bank) == db0Cell) teParseError("No cells in IO bank.");
    uint16_t chan = dbqChanNumberOrient(chanNumber, (uint8_t)orient);
    uint32_t bund = db0Bund;
    if (chan == db0Chan) teParseError("Undefined channel");
    else if ((bund = dbqBundChanIndex(chan, index)) == db0Bund) teParseError("Undefined bundle");
    teAddVrefSlot(bank, bund);
    std::string vrefText = teText(vrefName);
    uint16_t vref = dbqCellName(vrefText.c_str());
    uint16_t mcell = vref == db0Cell ? db0Mcell : dboMcellCell(vref);
    if (mcell == db0Mcell || !dbgMcellIsIO(mcell) || !dbgCellIsVRef(vref)) {
        teParseError("Bad vref cell for IO bank.");
        return;
    }
    if (dboIOBankCell(vref) != db0IOBank) {
        teParseError("vref cell already used by an IO bank.");
        return;
    }
    dbiIOBankCell(bank, vref);
}

/* ---- For loops ---- */

static void teBodyPush(uint16_t state)
{
    teStates[state].next = teBodyHead;
    teBodyHead = state;
}

static void teRangeBuild(uint32_t name, uint16_t set)
{
    uint16_t r = tecRange();
    uint16_t v = teFindVar(name);
    if (v == TE_NONE16) v = tecVarType(name, TE_VAR_INT, 0, 0, TE_NONE32);
    teVars[v].type = TE_VAR_INT;
    teVars[v].ival = teSets[set].count && teSets[set].values ? teSets[set].values[0] : 0;
    teRanges[r] = {v, set, teRangeHead};
    teRangeHead = r;
}

static uint16_t teLoopHeader(void)
{
    uint16_t loop = tecLoop();
    teLoops[loop].firstRange = teRangeHead;
    teLoops[loop].firstState = TE_NONE16;
    teRangeHead = TE_NONE16;
    return loop;
}

static void teLoopDo(uint16_t loop)
{
    if (teInfo.LoopStackDepth > 0) {
        uint16_t outer = tePopLoop();
        teLoops[outer].firstState = teBodyHead;
        tePushLoop(outer);
        teBodyHead = TE_NONE16;
    }
    tePushLoop(loop);
}

static void teLoopEnd(void)
{
    uint16_t loop = tePopLoop();
    uint16_t list = TE_NONE16;
    for (uint16_t s = teBodyHead; s != TE_NONE16;) {
        uint16_t next = teStates[s].next;
        teStates[s].next = list;
        list = s;
        s = next;
    }
    teLoops[loop].firstState = list;
    if (teInfo.LoopStackDepth > 0) {
        uint16_t outer = tePopLoop();
        teBodyHead = teLoops[outer].firstState;
        teLoops[outer].firstState = TE_NONE16;
        tePushLoop(outer);
    } else {
        teBodyHead = TE_NONE16;
    }
    uint16_t state = teBuildForState(loop);
    if (teInfo.LoopStackDepth == 0) teExecState(state);
    else teBodyPush(state);
}

static void teLoopCell(uint16_t prefix, uint16_t number, uint16_t pad, uint32_t mcellName, uint16_t view,
                       uint16_t x, uint16_t y, uint16_t rotate, teCellFlags flags)
{
    std::string master = teText(mcellName);
    uint16_t mcell = dbqMcellName(master.c_str());
    if (mcell == db0Mcell) {
        teParseError("Undefined master cell %s in a loop", master.c_str());
        return;
    }
    teBodyPush(teBuildCellState(prefix, number, pad, mcell, view, x, y, rotate, flags.mirror, flags.blank,
                                flags.vccio));
}

static void teLoopAssign(uint32_t name, uint16_t source)
{
    uint16_t dest = teFindVar(name);
    uint16_t type = source == TE_NONE16 ? TE_VAR_INT : teVars[source].type;
    if (dest == TE_NONE16) dest = tecVarType(name, type, 0, 0, TE_NONE32);
    teVars[dest].type = type;
    if (source == TE_NONE16) return;
    teBodyPush(teBuildAssignState(dest, source));
}
}

%union {
    uint16_t ival;     /* 16-bit integer, variable, set, loop or statement index */
    int32_t sval;      /* signed integer */
    float fval;        /* float */
    uint32_t str;      /* string-pool offset */
    teValue any;       /* a value of any type */
    tePinUse use;      /* use of a package pin */
    uint8_t flag;      /* a flag */
    teQuad quad;       /* four clock operands */
    uint32_t id;       /* a rule operator (Op id) */
}

%token <str> STRING VARIABLE
%token <ival> INTEGER
%token <fval> FLOAT
%token TK_EQ TK_NE TK_LE TK_GE DOTDOT

%token K_echo K_end K_preliminary K_version K_device K_packages
%token K_channels K_bundles K_package K_channel K_bundle K_adj
%token K_excpadj K_madj K_mbund K_mcells K_mwires K_mbunds
%token K_mport K_mwire K_wiretype K_mcell K_viewfragment K_viewpiece
%token K_view K_hjustify K_vjustify K_center K_left K_right
%token K_top K_bottom K_line K_arrow K_arc K_circle
%token K_rect K_text K_pin K_cell K_cells K_unet
%token K_vcc K_gnd K_therm K_x K_y K_width
%token K_height K_length K_cap K_capl K_capn K_res
%token K_parcom K_parcoms K_parasitics K_color K_vert K_horz
%token K_input K_output K_rows K_cols K_ios K_bidir
%token K_offset K_adjacencies K_rotate K_mirror K_blankZone K_unusable
%token K_routable K_nc K_io K_logic K_ram K_sbit
%token K_sbits K_track K_control K_pass K_sig K_special
%token K_endfor K_for K_do K_dump K_status K_corrs
%token K_wires K_mports K_ports K_clocks K_clock K_odd
%token K_even K_shift K_driver K_drivers K_strength K_rise
%token K_fall K_table K_all K_packageviewfile K_packageview K_pinview
%token K_vpin K_count K_mapping K_vccio K_moreviews K_prefix
%token K_suffix K_file K_slew K_threshold K_zebstart K_endzeb
%token K_grades K_grade K_master K_part K_desc K_res1
%token K_trail K_hold K_setupdef K_noninv K_inv K_ramp
%token K_none K_setupzero K_zebinterface K_port K_zebdelays K_zebmapping
%token K_ZEB K_zebxclkin K_zebxclkout K_zebxinput K_zebxoutput K_zebinput
%token K_zeboutput K_zebbiput K_zebinpadIP K_zebinpadIZ K_zeboutpadIP K_zeboutpadI1
%token K_zebbipadIP K_zebbipadI1 K_ZEBINPAD K_ZEBOUTPAD K_pontrels K_zeboption
%token K_min K_delta K_maxlen K_wire K_column K_endoption
%token K_default K_rules K_rule K_true K_false K_error
%token K_warning K_minIndex K_maxIndex K_ZEBVCC K_ZEBGND K_invisible
%token K_bus K_pllcells K_plls K_iobanks K_iobank K_connect
%token K_reverse K_vref K_zebxxdatain K_zebxxdataout K_zebxxclkin K_zebxxclkout
%token K_zebxxctrlin K_zebxxctrlout K_zebxxbidir K_zebxxclkpad

%type <ival> integer orient hjust vjust mcell_kind port_kind dir_opt unet_opt io_opt dump_what
%type <ival> set set_literal int_ref str_ref any_ref orient_ref
%type <sval> signed_v step_opt
%type <str> run_mark
%type <fval> float_v
%type <str> string_v bus_opt
%type <any> any_value
%type <use> pin_use
%type <ival> chan_ref left_opt right_opt
%type <str> mux_opt
%type <quad> clock_tail clock_area bank_sets
%type <flag> routable_opt more_opt mirror_opt blank_opt vccio_opt vref_opt unusable_opt rev_opt
%type <str> zpart_opt zpart_clause
%type <ival> zmax_opt zmin_opt z_inversion z_relation
%type <flag> zinvisible_opt z_severity z_default_opt
%type <id> z_expr z_or z_xor z_term z_factor z_operand

%%

file
    : header packages_part mcells_part cells_part channels_part parcoms_part drivers_part mbunds_part
      bundles_part adjs_part clocks_part plls_part iobanks_part
    | zeb_file
    ;

/* ---- value forms ---- */

integer
    : INTEGER
    | VARIABLE { $$ = teIntValue($1); }
    ;
float_v
    : FLOAT
    | VARIABLE { $$ = teFloatValue($1); }
    ;
string_v
    : STRING
    | VARIABLE { $$ = teStringValue($1); }
    ;
signed_v
    : INTEGER { $$ = $1; }
    | '-' INTEGER { $$ = -(int32_t)$2; }
    ;
any_value
    : INTEGER { $$ = teValue{TE_VAR_INT, $1, 0, TE_NONE32}; }
    | FLOAT { $$ = teValue{TE_VAR_FLOAT, 0, $1, TE_NONE32}; }
    | STRING { $$ = teValue{TE_VAR_STRING, 0, 0, $1}; }
    | VARIABLE { $$ = teAnyValue($1); }
    ;
orient
    : K_horz { $$ = 2; }
    | K_vert { $$ = 1; }
    ;
hjust
    : K_left { $$ = 1; }
    | K_right { $$ = 2; }
    | K_center { $$ = 0; }
    ;
vjust
    : K_top { $$ = 3; }
    | K_bottom { $$ = 4; }
    | K_center { $$ = 0; }
    ;

/* ---- header and miscellaneous statements ---- */

header
    : version_part device_part K_rows integer K_cols integer K_ios integer
        {
            teCheckGrid("Logic", $4, $6);
            dbsPartNumLRow(dbPart, $4);
            dbsPartNumLCol(dbPart, $6);
            dbsPartNumICell(dbPart, $8);
        }
      ram_part misc_list
    ;
version_part
    : %empty { teSetVersion(1, 0); }
    | K_version integer { teSetVersion($2, 0); }
    | K_version integer K_preliminary { teSetVersion($2, 1); }
    ;
device_part
    : %empty
        {
            teParseError("No Device specified\n");
            dbsPartNameSym(dbPart, dbBuildSym(""));
        }
    | K_device string_v { teSetDevice($2); }
    ;
ram_part
    : %empty
        {
            dbsPartNumRCol(dbPart, 0);
            dbsPartNumTopRRow(dbPart, 0);
            dbsPartNumBotRRow(dbPart, 0);
            dbsPartLogicPerRam(dbPart, 0);
        }
    | K_ram K_cols integer K_top K_rows integer K_bottom K_rows integer { teSetRam($3, $6, $9); }
    ;
misc_list
    : %empty
    | misc_list misc
    ;
misc
    : K_dump dump_what { teInfo.DumpFlags |= $2; }
    | K_status string_v { utStatus("%s", teText($2).c_str()); }
    | K_echo string_v integer { utLogDebug("%s %u", teText($2).c_str(), (unsigned)$3); }
    | VARIABLE '=' any_value { teAssignVar($1, $3); }
    ;
dump_what
    : K_corrs { $$ = 1; }
    | K_adjacencies { $$ = 2; }
    | K_mbunds { $$ = 4; }
    | K_wires { $$ = 16; }
    | K_mports { $$ = 32; }
    | K_cells { $$ = 64; }
    | K_mwires { $$ = 128; }
    | K_ports { $$ = 256; }
    | K_all { $$ = 65535; }
    ;

/* ---- packages ---- */

packages_part
    : %empty { teParseError("Missing packages section\n"); }
    | K_packages pack_entries K_end pack_views { teCheckPackViews(); }
    ;
pack_entries
    : %empty
    | pack_entries package
    | pack_entries misc
    ;
package
    : K_package string_v pin_list K_end { tePackEnd($2); }
    | K_package error K_end
        {
            utLogError("Error in package definition - skipping package\n");
            teFirstPin = teCurPin = db0Pin;
        }
    ;
pin_list
    : %empty
    | pin_list K_pin string_v pin_use { tePinBuild($3, $4); }
    | pin_list misc
    ;
pin_use
    : K_nc { $$ = tePinUse{TE_NONE32, 0}; }
    | K_vcc { $$ = tePinUse{TE_NONE32, 1}; }
    | K_gnd { $$ = tePinUse{TE_NONE32, 2}; }
    | K_therm { $$ = tePinUse{TE_NONE32, 3}; }
    | K_cell string_v { $$ = tePinUse{$2, 0}; }
    ;
pack_views
    : %empty
    | pack_views pack_view
    ;
pack_view
    : K_packageviewfile string_v { tePvStart($2); } K_vpin pin_graphics K_end { tePvVpinEnd(); }
      K_packageview K_x integer[mx] K_y integer[my] view_graphics pin_views K_end { tePvViewEnd($mx, $my); }
      K_end { dbVmpack_fVmpin[teCurVmpack] = teCurVmpin; }
    ;
pin_graphics
    : %empty
    | pin_graphics K_text string_v integer K_x signed_v K_y signed_v K_hjustify hjust K_vjustify vjust
        { teGraphic(teSegPin, DB_VMSEG_TEXT, teTextShape($3, $4, $6, $8, $10, $12)); }
    | pin_graphics K_rect K_left signed_v K_top signed_v K_right signed_v K_bottom signed_v
        { teGraphic(teSegPin, DB_VMSEG_RECT, dbBuildRect(teCoord($4), teCoord($6), teCoord($8), teCoord($10))); }
    | pin_graphics K_circle K_left signed_v K_top signed_v K_right signed_v K_bottom signed_v
        { teGraphic(teSegPin, DB_VMSEG_CIRCLE, dbBuildCircle(teCoord($4), teCoord($6), teCoord($8), teCoord($10))); }
    ;
view_graphics
    : %empty
    | view_graphics K_text string_v integer K_x integer K_y integer K_hjustify hjust K_vjustify vjust
        { teGraphic(teSegPack, DB_VMSEG_TEXT, teTextShape($3, $4, $6, $8, $10, $12)); }
    | view_graphics K_rect K_left integer K_top integer K_right integer K_bottom integer
        { teGraphic(teSegPack, DB_VMSEG_RECT, dbBuildRect(teCoord($4), teCoord($6), teCoord($8), teCoord($10))); }
    | view_graphics K_circle K_left integer K_top integer K_right integer K_bottom integer
        { teGraphic(teSegPack, DB_VMSEG_CIRCLE, dbBuildCircle(teCoord($4), teCoord($6), teCoord($8), teCoord($10))); }
    | view_graphics K_line K_x integer K_y integer K_x integer K_y integer
        { teGraphic(teSegPack, DB_VMSEG_LINE, dbBuildLine(teCoord($4), teCoord($6), teCoord($8), teCoord($10))); }
    ;
pin_views
    : %empty
    | pin_views K_pinview string_v K_count integer orient K_x integer K_y integer K_offset signed_v
        {
            std::string first = teText($3);
            teBuildPinSymbols(teCurPack, first.c_str(), $5, $6, $8, $10, $12);
        }
    ;

/* ---- master cells ---- */

mcells_part
    : %empty { teParseError("Missing MCells section"); }
    | K_mcells mcell_entries K_end
    ;
mcell_entries
    : %empty
    | mcell_entries mcell
    | mcell_entries misc
    ;
mcell
    : K_mcell string_v mcell_kind mport_list piece_list view_list more_opt K_end { teMcellEnd($2, $3, $7); }
    | K_mcell error K_end
        {
            utLogError("Line  %d: Syntax error Skipping MCell\n", (int)teLineNo);
            teFirstMport = teCurMport = db0Mport;
            teFirstView = teCurView = db0Vmcell;
        }
    ;
mcell_kind
    : %empty { $$ = 0; }
    | K_io { $$ = 1; }
    | K_logic { $$ = 2; }
    | K_ram { $$ = 3; }
    | K_ZEB { $$ = 4; }
    | K_ZEBVCC { $$ = 5; }
    | K_ZEBGND { $$ = 6; }
    ;
mport_list
    : %empty
    | mport_list K_mport string_v bus_opt port_kind dir_opt routable_opt unet_opt
        { teMportBuild($3, $4, $5, (uint8_t)$6, $7, (uint8_t)$8); }
    | mport_list misc
    ;
bus_opt
    : %empty { $$ = TE_NONE32; }
    | K_bus string_v { $$ = $2; }
    ;
port_kind
    : %empty { $$ = 0; }
    | K_zebxxclkpad { $$ = 1; }
    | K_zebxxdataout { $$ = 2; }
    | K_zebxxdatain { $$ = 3; }
    | K_zebxxctrlout { $$ = 4; }
    | K_zebxxctrlin { $$ = 5; }
    | K_zebxxclkout { $$ = 6; }
    | K_zebxxclkin { $$ = 7; }
    | K_zebxxbidir { $$ = 8; }
    | K_zebxclkin { $$ = 494; }
    | K_zebxclkout { $$ = 495; }
    | K_zebxoutput { $$ = 496; }
    | K_zebxinput { $$ = 497; }
    | K_zebbipadI1 { $$ = 498; }
    | K_zebbipadIP { $$ = 499; }
    | K_zebinpadIZ { $$ = 500; }
    | K_zebinpadIP { $$ = 501; }
    | K_zeboutpadI1 { $$ = 502; }
    | K_zeboutpadIP { $$ = 503; }
    | K_zeboutput { $$ = 504; }
    | K_zebinput { $$ = 505; }
    | K_zebbiput { $$ = 506; }
    ;
dir_opt
    : %empty { $$ = 0; }
    | K_input { $$ = 1; }
    | K_output { $$ = 2; }
    | K_bidir { $$ = 3; }
    ;
routable_opt
    : %empty { $$ = 0; }
    | K_routable { $$ = 1; }
    ;
unet_opt
    : %empty { $$ = 0; }
    | K_unet K_gnd { $$ = 1; }
    | K_unet K_vcc { $$ = 2; }
    ;
piece_list
    : %empty
    | piece_list K_viewpiece string_v { teInPiece = true; } piece_items K_end { tePieceEnd($3); }
    ;
piece_items
    : %empty
    | piece_items fragment
    | piece_items misc
    ;
view_list
    : %empty
    | view_list view
    ;
view
    : K_view integer K_width integer K_height integer view_refs view_items K_end { teViewEnd($2, $4, $6); }
    | K_view error K_end
        {
            utLogError("Line  %d: Syntax error Skipping MCell\n", (int)teLineNo);
            teFirstPortView = teCurPortView = db0Vmport;
            teViewFragFirst = teViewFragLast = db0Vmfrag;
        }
    ;
view_refs
    : %empty
    | view_refs K_viewpiece string_v K_x integer K_y integer { teViewRef($3, $5, $7); }
    ;
view_items
    : %empty
    | view_items K_mport string_v K_x integer K_y integer { tePortView($3, $5, $7); }
    | view_items fragment
    | view_items misc
    ;
fragment
    : K_viewfragment string_v K_offset K_x integer K_y integer K_color integer graphics K_end
        { teFragEnd($2, $5, $7, $9); }
    | K_viewfragment error K_end
        {
            utLogError("Line  %d: Syntax error Skipping View Fragment\n", (int)teLineNo);
            teFirstSeg = teLastSeg = db0Vmseg;
        }
    ;
graphics
    : %empty
    | graphics K_text string_v integer K_x integer K_y integer K_hjustify hjust K_vjustify vjust
        { teGraphic(teSegFrag, DB_VMSEG_TEXT, teTextShape($3, $4, $6, $8, $10, $12)); }
    | graphics K_rect K_left integer K_top integer K_right integer K_bottom integer
        { teGraphic(teSegFrag, DB_VMSEG_RECT, dbBuildRect(teCoord($4), teCoord($6), teCoord($8), teCoord($10))); }
    | graphics K_circle K_left integer K_top integer K_right integer K_bottom integer
        { teGraphic(teSegFrag, DB_VMSEG_CIRCLE, dbBuildCircle(teCoord($4), teCoord($6), teCoord($8), teCoord($10))); }
    | graphics K_arrow K_x integer K_y integer K_x integer K_y integer
        { teGraphic(teSegFrag, DB_VMSEG_ARROW, dbBuildArrow($4, $6, $8, $10)); }
    | graphics K_line K_x integer K_y integer K_x integer K_y integer
        { teGraphic(teSegFrag, DB_VMSEG_LINE, dbBuildLine(teCoord($4), teCoord($6), teCoord($8), teCoord($10))); }
    | graphics K_arc K_left signed_v K_top signed_v K_right signed_v K_bottom signed_v K_x integer K_y integer
      K_x integer K_y integer
        {
            teGraphic(teSegFrag, DB_VMSEG_ARC,
                      dbBuildArc(teCoord($4), teCoord($6), teCoord($8), teCoord($10), teCoord($12), teCoord($14),
                                 teCoord($16), teCoord($18)));
        }
    ;
more_opt
    : %empty { $$ = 0; }
    | K_moreviews { $$ = 1; }
    ;

/* ---- cells ---- */

cells_part
    : %empty { teParseError("Missing Cells section"); }
    | K_cells cell_entries K_end
    ;
cell_entries
    : %empty
    | cell_entries cell
    | cell_entries misc
    | cell_entries for_loop
    ;
cell
    : K_cell string_v io_opt K_mcell string_v K_view integer K_x integer K_y integer K_rotate integer
      mirror_opt blank_opt vccio_opt vref_opt K_end
        { teCellBuild($2, $3, $5, $7, $9, $11, $13, teCellFlags{$14, $15, $16, $17}); }
    | K_cell error K_end { utLogError("Line  %d: Syntax error Skipping Cell\n", (int)teLineNo); }
    ;
io_opt
    : %empty { $$ = 0; }
    | K_io integer { $$ = $2; }
    ;
mirror_opt
    : %empty { $$ = 0; }
    | K_mirror { $$ = 1; }
    ;
blank_opt
    : %empty { $$ = 0; }
    | K_blankZone { $$ = 1; }
    ;
vccio_opt
    : %empty { $$ = 0; }
    | K_vccio { $$ = 1; }
    ;
vref_opt
    : %empty { $$ = 0; }
    | K_vref { $$ = 1; }
    ;

/* ---- channels, parcoms, drivers ---- */

channels_part
    : %empty { teParseError("Missing Chans section"); }
    | K_channels chan_entries K_end
    | K_channels error K_end { utLogError("Line %d: Syntax error-Skipping Chans section\n", (int)teLineNo); }
    ;
chan_entries
    : %empty
    | chan_entries K_channel integer orient K_x integer K_y integer K_length integer unusable_opt
        { teChannelBuild($3, $4, $6, $8, $10, $11); }
    | chan_entries misc
    ;
unusable_opt
    : %empty { $$ = 0; }
    | K_unusable { $$ = 1; }
    ;
parcoms_part
    : %empty
    | K_parcoms parcom_entries K_end
    | K_parcoms error K_end { utLogError("Line %d: Syntax error-Skipping Parcoms section\n", (int)teLineNo); }
    ;
parcom_entries
    : %empty
    | parcom_entries parcom
    | parcom_entries misc
    ;
parcom
    : K_parcom string_v K_capl float_v K_capn float_v K_res float_v K_end
        { teBuildParcom(teText($2).c_str(), $4, $6, $8, teLineNo); }
    | K_parcom error K_end { utLogError("Line %d: Syntax error-Skipping Parcom\n", (int)teLineNo); }
    ;
drivers_part
    : %empty
    | K_drivers driver_entries K_end
    | K_drivers error K_end { utLogError("Line %d: Syntax error-Skipping Drivers section\n", (int)teLineNo); }
    ;
driver_entries
    : %empty
    | driver_entries driver
    | driver_entries misc
    ;
driver
    : K_driver string_v K_strength K_rise float_v K_fall float_v K_table string_v K_parcom string_v K_table
      string_v K_parcom string_v K_end
        {
            teBuildDriver(teText($2).c_str(), $5, $7, teText($9).c_str(), teText($11).c_str(),
                          teText($13).c_str(), teText($15).c_str(), teLineNo);
        }
    | K_driver error K_end { utLogError("Line %d: Syntax error-Skipping Driver\n", (int)teLineNo); }
    ;

/* ---- wire types and bundles ---- */

mbunds_part
    : %empty { teParseError("Missing MBunds section"); }
    | K_mbunds mbund_entries K_end
    | K_mbunds error K_end { utLogError("Line %d: Syntax error-Skipping Mbunds section\n", (int)teLineNo); }
    ;
mbund_entries
    : %empty
    | mbund_entries mbund
    | mbund_entries misc
    ;
mbund
    : K_mbund string_v K_wiretype string_v K_length integer K_color integer mwire_list parasitics_opt K_end
        { teMbundEnd($2, $4, $6, $8); }
    | K_mbund error K_end
        {
            utLogError("Line %d: Syntax error-Skipping MBund\n", (int)teLineNo);
            teFirstMwire = teCurMwire = db0Mwire;
            teParcomCount = 0;
        }
    ;
mwire_list
    : %empty
    | mwire_list K_mwire K_offset set K_cap float_v K_res float_v K_end { teMwireBuild($4, $6, $8); }
    | mwire_list misc
    ;
parasitics_opt
    : %empty
    | K_parasitics parcom_refs K_end
    | K_parasitics error K_end
        {
            utLogError("Line %d: Syntax error-Skipping Parasitics \n", (int)teLineNo);
            teParcomCount = 0;
        }
    ;
parcom_refs
    : K_parcom string_v { teParasitic($2); }
    | parcom_refs K_parcom string_v { teParasitic($3); }
    ;
bundles_part
    : %empty { teParseError("Missing Bundles section\n"); }
    | K_bundles bundle_entries K_end
    | K_bundles error K_end { utLogError("Line %d: Syntax error-Skipping Bundles section\n", (int)teLineNo); }
    ;
bundle_entries
    : %empty
    | bundle_entries K_channel set orient K_bundle integer K_mbund string_v K_offset integer
        { teBundleBuild($3, $4, $6, $8, $10); }
    | bundle_entries misc
    ;

/* ---- value sets ---- */

set
    : integer { $$ = teMakeListSet(&$1, 1); }
    | set_literal
    ;
set_literal
    : '{' { teListValues.clear(); } int_list '}'
        { $$ = teMakeListSet(teListValues.data(), (uint32_t)teListValues.size()); }
    | '[' run_mark integer '-' integer ']' step_opt
        { $$ = teMissingInts != $2 ? tecSet(0) : teMakeRun($3, $5, $7); }
    ;
/* the count of missing integers before the run's bounds */
run_mark
    : %empty { $$ = teMissingInts; }
    ;
int_list
    : integer { teListValues.push_back($1); }
    | int_list ',' integer { teListValues.push_back($3); }
    ;
step_opt
    : %empty { $$ = 1; }
    | '+' integer { $$ = $2; }
    | '-' integer { $$ = -(int32_t)$2; }
    ;

/* ---- adjacencies ---- */

adjs_part
    : %empty { teParseError("Missing Adjacencies section"); }
    | K_adjacencies adj_entries K_end
    | K_adjacencies error K_end { utLogError("Line  %d: Syntax error-Skipping adj sec\n", (int)teLineNo); }
    ;
adj_entries
    : %empty
    | adj_entries adj_entry
    | adj_entries misc
    | adj_entries for_loop
    ;
adj_entry
    : K_adj K_channel integer orient K_bundle integer K_channel integer orient K_bundle integer
        { teAdjBuild(false, $3, $4, $6, $8, $9, $11); }
    | K_excpadj K_channel integer orient K_bundle integer K_channel integer orient K_bundle integer
        { teAdjBuild(true, $3, $4, $6, $8, $9, $11); }
    | K_madj K_wiretype string_v K_wiretype string_v { teMadjBuild($3, $5); }
    | K_connect K_channel set orient K_bundle set K_channel set orient K_bundle set rev_opt
        { teConnectBuild($3, $4, $6, $8, $9, $11, $12); }
    ;
rev_opt
    : %empty { $$ = 0; }
    | K_reverse { $$ = 1; }
    ;

/* ---- clock networks, PLLs and IO banks ---- */

clocks_part
    : %empty
    | K_clocks hclock_opt clock_entries K_end
    ;
hclock_opt
    : %empty
    | K_horz K_clock K_min K_rise float_v[mr] K_fall float_v[mf] K_delta K_rise float_v[dr] K_fall float_v[df]
        { teHClockBuild($mr, $mf, $dr, $df); }
    ;
clock_entries
    : %empty
    | clock_entries clock
    ;
clock
    : K_clock string_v[n] K_cell string_v[c] K_port string_v[p] mux_opt[m] K_driver K_channel chan_ref[ch]
      K_shift K_track integer[s] clock_tail[t] clock_area[a]
        {
            teClockDriver driver = teClockCellPort($c, $p);
            teClockBuild($n, $m, driver, $ch, TE_NONE16, $s, TE_NONE16, $t, $a);
        }
    | K_clock string_v[n] mux_opt[m] K_driver K_channel chan_ref[ch] K_shift K_track integer[s] clock_tail[t]
      clock_area[a]
        { teClockBuild($n, $m, teClockDriver{}, $ch, TE_NONE16, $s, TE_NONE16, $t, $a); }
    | K_clock string_v[n] string_v[pll] string_v[m] K_driver K_channel chan_ref[ch] K_shift K_track integer[s]
      clock_tail[t] clock_area[a]
        {
            teClockDriver driver = teClockPLL($pll);
            teClockBuild($n, $m, driver, $ch, TE_NONE16, $s, TE_NONE16, $t, $a);
        }
    | K_clock string_v[n] mux_opt[m] K_driver K_channel chan_ref[ch] K_track integer[tr] K_shift K_track
      integer[s] clock_tail[t] clock_area[a]
        { teClockBuild($n, $m, teClockDriver{}, $ch, $tr, $s, TE_NONE16, $t, $a); }
    | K_clock string_v[n] K_shift K_track integer[s] integer[s2] clock_tail[t]
        { teClockBuild($n, TE_NONE32, teClockDriver{}, TE_NONE16, TE_NONE16, $s, $s2, $t, teNoQuad()); }
    | K_clock string_v[n] K_shift K_track integer[s] clock_tail[t]
        { teClockBuild($n, TE_NONE32, teClockDriver{}, TE_NONE16, TE_NONE16, $s, TE_NONE16, $t, teNoQuad()); }
    | K_clock string_v[n] K_driver K_channel chan_ref[ch] K_track integer[tr] K_shift K_track integer[s]
      integer[s2] clock_tail[t]
        { teClockBuild($n, TE_NONE32, teClockDriver{}, $ch, $tr, $s, $s2, $t, teNoQuad()); }
    | K_clock string_v[n] K_driver K_channel chan_ref[ch] K_track integer[tr] K_shift K_track integer[s]
      clock_tail[t]
        { teClockBuild($n, TE_NONE32, teClockDriver{}, $ch, $tr, $s, TE_NONE16, $t, teNoQuad()); }
    ;
mux_opt
    : string_v
    ;
chan_ref
    : integer orient { $$ = dbqChanNumberOrient($1, (uint8_t)$2); }
    ;
clock_tail
    : K_odd K_channel integer[o] K_even K_channel integer[e] left_opt[l] right_opt[r]
        { $$ = teQuad{{$o, $e, $l, $r}}; }
    ;
left_opt
    : %empty { $$ = TE_NONE16; }
    | K_left K_channel integer { $$ = $3; }
    ;
right_opt
    : %empty { $$ = TE_NONE16; }
    | K_right K_channel integer { $$ = $3; }
    ;
clock_area
    : K_top integer[t] K_left integer[l] K_bottom integer[b] K_right integer[r] { $$ = teQuad{{$t, $l, $b, $r}}; }
    ;
plls_part
    : %empty
    | K_plls pll_entries K_end
    ;
pll_entries
    : %empty
    | pll_entries K_pllcells string_v[a] string_v[b] string_v[c] string_v[d] string_v[e] string_v[f]
        {
            const uint32_t names[6] = {$a, $b, $c, $d, $e, $f};
            tePLLBuild(names);
        }
    ;
iobanks_part
    : %empty
    | K_iobanks iobank_entries K_end
    ;
iobank_entries
    : %empty
    | iobank_entries K_iobank string_v[n] bank_sets[s] K_vref string_v[v] K_channel integer[c] orient[o]
      K_bundle integer[b]
        { teIOBankStatement($n, $s, $v, $c, $o, $b); }
    ;
bank_sets
    : set { $$ = teQuad{{$1, TE_NONE16, TE_NONE16, TE_NONE16}}; }
    | set set { $$ = teQuad{{$1, $2, TE_NONE16, TE_NONE16}}; }
    | set set set { $$ = teQuad{{$1, $2, $3, TE_NONE16}}; }
    ;

/* ---- For loops ---- */

for_loop
    : K_for '(' ranges_opt ')' { $<ival>$ = teLoopHeader(); } K_do { teLoopDo($<ival>5); } loop_body K_endfor
        { teLoopEnd(); }
    ;
ranges_opt
    : %empty
    | ranges
    ;
ranges
    : range
    | ranges ',' range
    ;
range
    : VARIABLE '=' set_literal { teRangeBuild($1, $3); }
    ;
loop_body
    : %empty
    | loop_body body_stmt
    ;
body_stmt
    : K_cell K_prefix str_ref K_suffix int_ref io_opt K_mcell string_v K_view int_ref K_x int_ref K_y int_ref
      K_rotate int_ref mirror_opt blank_opt vccio_opt K_end
        { teLoopCell($3, $5, $6, $8, $10, $12, $14, $16, teCellFlags{$17, $18, $19, 0}); }
    | K_echo str_ref int_ref { teBodyPush(teBuildPrintState($2, $3)); }
    | VARIABLE '=' any_ref { teLoopAssign($1, $3); }
    | K_adj K_channel int_ref orient_ref K_bundle int_ref K_channel int_ref orient_ref K_bundle int_ref
        { teBodyPush(teBuildAdjState($3, $4, $6, $8, $9, $11)); }
    | K_excpadj K_channel int_ref orient_ref K_bundle int_ref K_channel int_ref orient_ref K_bundle int_ref
        { teBodyPush(teBuildExcpAdjState($3, $4, $6, $8, $9, $11)); }
    | for_loop
    ;
int_ref
    : INTEGER { $$ = teAnonVar(teValue{TE_VAR_INT, $1, 0, TE_NONE32}); }
    | VARIABLE { $$ = teRefVar($1, TE_VAR_INT); }
    ;
str_ref
    : STRING { $$ = teAnonVar(teValue{TE_VAR_STRING, 0, 0, $1}); }
    | VARIABLE { $$ = teRefVar($1, TE_VAR_STRING); }
    ;
any_ref
    : INTEGER { $$ = teAnonVar(teValue{TE_VAR_INT, $1, 0, TE_NONE32}); }
    | FLOAT { $$ = teAnonVar(teValue{TE_VAR_FLOAT, 0, $1, TE_NONE32}); }
    | STRING { $$ = teAnonVar(teValue{TE_VAR_STRING, 0, 0, $1}); }
    | VARIABLE { $$ = teRefVar($1, -1); }
    ;
orient_ref
    : K_horz { $$ = teAnonVar(teValue{TE_VAR_INT, 2, 0, TE_NONE32}); }
    | K_vert { $$ = teAnonVar(teValue{TE_VAR_INT, 1, 0, TE_NONE32}); }
    ;


/* ---- the embedded-block form ----
** zeb_file : file string [version integer [preliminary]] zebstart string
**            [grades {grade} end] mcells {mcell} end cells {cell} end
**            packages {package | misc} end zebmapping {map} end
**            [pontrels {option} end] rules {rule} end
**            [zebdelays {mcell} end] [pontrels {option} end] endzeb
*/
zeb_file
    : K_file string_v { teZebFileStart(); } version_part K_zebstart string_v zgrades_part
      K_mcells zmcell_entries K_end K_cells zcell_entries K_end { teZebCellsEnd(); }
      K_packages zpack_entries K_end K_zebmapping zmap_entries K_end zoptions_part
      K_rules zrule_entries K_end zdelays_part zoptions_part K_endzeb
    ;
zgrades_part
    : %empty
    | K_grades zgrade_entries K_end { teZebGradesEnd(); }
    ;
zgrade_entries
    : %empty
    | zgrade_entries K_grade string_v K_desc string_v K_master string_v zpart_clause K_end
        { teZebGrade($3, $5, $7, $8); }
    ;
zpart_clause
    : %empty { $$ = TE_NONE32; }
    | K_part string_v { $$ = $2; }
    ;
zmcell_entries
    : %empty
    | zmcell_entries mcell
    ;
zcell_entries
    : %empty
    | zcell_entries cell
    ;
zpack_entries
    : %empty
    | zpack_entries K_package string_v { teZebPackStart($3); } zpin_list K_end { teZebPackEnd($3); }
    | zpack_entries misc
    ;
zpin_list
    : %empty
    | zpin_list K_pin string_v pin_use { teZebPin($3, $4.cell, $4.plane); }
    ;
zmap_entries
    : %empty
    | zmap_entries K_cell string_v K_mport string_v K_cell string_v K_mport string_v
        { teZebMap($3, $5, $7, $9); }
    ;
zoptions_part
    : %empty
    | K_pontrels zoption_entries K_end
    ;
zoption_entries
    : %empty
    | zoption_entries K_zeboption string_v K_maxlen integer zmax_opt zmin_opt K_default string_v zinvisible_opt
      zpart_opt { teZebOptStart($3, $5, $6, $7, $9, $10 == 0, $11); } zwire_list K_endoption { teZebOptEnd(); }
    ;
zmax_opt
    : %empty { $$ = TE_NONE16; }
    | K_maxIndex integer { $$ = $2; }
    ;
zmin_opt
    : %empty { $$ = TE_NONE16; }
    | K_minIndex integer { $$ = $2; }
    ;
zinvisible_opt
    : %empty { $$ = 0; }
    | K_invisible { $$ = 1; }
    ;
zpart_opt
    : %empty { $$ = TE_NONE32; }
    | string_v
    ;
zwire_list
    : %empty
    | zwire_list K_wire INTEGER K_column INTEGER { teZebOptWire($3, $5); }
    ;
zdelays_part
    : %empty
    | K_zebdelays zdelay_cells K_end
    ;
zdelay_cells
    : %empty
    | zdelay_cells K_mcell string_v { teZebDelayMcell($3); } zdelay_ports ztrails K_end
    ;
zdelay_ports
    : %empty
    | zdelay_ports K_port string_v { teZebDelayPort($3); } zload_opt zdrive_opt K_end
    ;
zload_opt
    : %empty
    | K_cap FLOAT K_threshold FLOAT K_slew K_rise FLOAT K_fall FLOAT { teZebPortLoad($2, $4, $7, $9); }
    ;
zdrive_opt
    : %empty
    | K_driver string_v { teZebPortDriver($2); }
    | K_res1 K_rise FLOAT K_fall FLOAT K_ramp K_rise FLOAT K_fall FLOAT K_shift K_rise FLOAT K_fall FLOAT
        {
            const float values[6] = {$3, $5, $8, $10, $13, $15};
            teZebPortDrive(values);
        }
    ;
ztrails
    : %empty
    | ztrails K_trail K_port string_v K_port string_v z_inversion K_rise FLOAT K_fall FLOAT K_end
        { teZebTrail($4, $6, $7, $9, $11); }
    | ztrails K_trail K_port string_v K_port string_v K_clock K_setupdef K_rise FLOAT K_fall FLOAT
      K_setupzero K_rise FLOAT K_fall FLOAT K_hold FLOAT K_end
        {
            const float values[5] = {$10, $12, $15, $17, $19};
            teZebCheckTrail($4, $6, values);
        }
    ;
z_inversion
    : K_none { $$ = 0; }
    | K_inv { $$ = 1; }
    | K_noninv { $$ = 2; }
    ;

/* Rules: "|" and "^" chains cannot mix without parentheses; "&" binds
   tighter than both; "~" inverts a factor. */
zrule_entries
    : %empty
    | zrule_entries K_rule STRING z_severity STRING z_expr ';' { teZebRule($3, $4, $5, $6); }
    ;
z_severity
    : %empty { $$ = 1; }
    | K_error { $$ = 0; }
    | K_warning { $$ = 1; }
    ;
z_expr
    : z_term
    | z_or
    | z_xor
    ;
z_or
    : z_term '|' z_term { $$ = teBuildLogicOp(OP_OR, $1, $3); }
    | z_or '|' z_term { $$ = teBuildLogicOp(OP_OR, $1, $3); }
    ;
z_xor
    : z_term '^' z_term { $$ = teBuildLogicOp(OP_XOR, $1, $3); }
    | z_xor '^' z_term { $$ = teBuildLogicOp(OP_XOR, $1, $3); }
    ;
z_term
    : z_factor
    | z_term '&' z_factor { $$ = teBuildLogicOp(OP_AND, $1, $3); }
    ;
z_factor
    : '(' z_expr ')' { $$ = $2; }
    | '~' z_factor { teInvertOp($2); $$ = $2; }
    | z_operand z_relation z_operand { $$ = teBuildCompareOp($2, $1, $3); }
    ;
z_relation
    : TK_EQ { $$ = OP_EQ; }
    | TK_NE { $$ = OP_NE; }
    | TK_LE { $$ = OP_LE; }
    | TK_GE { $$ = OP_GE; }
    | '<' { $$ = OP_LT; }
    | '>' { $$ = OP_GT; }
    ;
z_operand
    : STRING '[' INTEGER ':' INTEGER ']' z_default_opt { $$ = teZebOptionLit($1, $7, $3, $5); }
    | STRING '[' INTEGER ']' z_default_opt { $$ = teZebOptionLit($1, $5, $3, $3); }
    | STRING '.' K_default { $$ = teZebOptionLit($1, 1, 0, 0); }
    | STRING { $$ = teZebStringLit($1); }
    | K_true { $$ = teBuildLitOp(db0Sym, 0, 1, 0, 0); }
    | K_false { $$ = teBuildLitOp(db0Sym, 0, 0, 0, 0); }
    ;
z_default_opt
    : %empty { $$ = 0; }
    | '.' K_default { $$ = 1; }
    ;

%%

int teParse(void)
{
    return teparse() == 0 ? 0 : 1;
}
