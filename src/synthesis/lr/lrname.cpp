/*
** lrname.cpp -- symbol and net names, equation dumps (lrname.h).
*/
#include "lr/lrname.h"

#include <cstdio>
#include <string>
#include <strings.h>

#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "lr/lrnetwork.h"
#include "lr/lrstore.h"

// Turns symbols, nets, equations and blocks into text for the log. Names are resolved first, from
// the constant symbols, then from the chip database, then from a formatted fallback. The writers
// walk the operator tree by recursion, each level stepping through a node's child list. A returned
// name may point into a static buffer, so it must be used or copied before the same function is
// asked again.
static char lrSymNameBuf[24];   /* the last "sym_%u" name */
static char lrNetNameBuf[16];   /* the last "<unnamed net>" name */

/* The chip-database net's name, or none. */
static const char *lrDbNetName(uint32_t dbNet)
{
    // The net is tested before its name symbol is read, so a network net without a database net
    // yields no name.
    if (!dbtNetExists(dbNet)) return nullptr;
    uint32_t sym = dbgNetNameSym(dbNet);
    return sym == db0Sym ? nullptr : dbSymText(sym);
}

const char *lrGetSymName(uint32_t sym)
{
    if (sym == lrZeroSym) return "0";
    if (sym == lrOneSym) return "1";
    uint32_t net = lroNetSym(sym);
    const char *name = lrtNetExists(net) ? lrDbNetName(lrgNetDbNet(net)) : nullptr;
    if (name != nullptr) {
        // The constant symbols have returned by now, so a supply name here means that a supply net
        // hangs on an ordinary symbol; the compare ignores case.
        if (strcasecmp(name, "VCC") == 0) utExit("lr: lrGetSymName: non-1 VCC net");
        if (strcasecmp(name, "GND") == 0) utExit("lr: lrGetSymName: non-0 GND net");
        return name;
    }
    std::snprintf(lrSymNameBuf, sizeof lrSymNameBuf, "sym_%u", lrgSymId(sym));
    return lrSymNameBuf;
}

const char *lrGetNetName(uint32_t net)
{
    const char *name = lrtNetExists(net) ? lrDbNetName(lrgNetDbNet(net)) : nullptr;
    if (name != nullptr) return name;
    std::snprintf(lrNetNameBuf, sizeof lrNetNameBuf, "<unnamed net>");
    return lrNetNameBuf;
}

// Both tables are indexed by operator type, so a new type needs an entry in each and a wider range
// check in the writers.
static const char *const lrOpSigns[] = {"", "+", ":+:", "*"};  /* infix sign by type */
static const char lrOpLetters[] = {'L', '+', 'x', '*'};          /* tree letter by type */

void lrWriteOps(uint32_t op, bool paren)
{
    uint32_t type = lrgOpType(op);
    if (type > LR_OP_AND) utExit("lr: lrWriteOps: Unknown op type");
    if (lrgOpInv(op)) utLogPrintf("/");
    if (paren) utLogPrintf("(");
    if (type == LR_OP_LIT) {
        utLogPrintf("%s", lrGetSymName(lroSymOp(op)));
    } else {
        uint32_t steps = 0;
        // The bound on steps ends the walk even if the child links form a loop.
        for (uint32_t c = lrfOpOp(op); lrtOpExists(c) && steps < lrPT_.OpUsed; c = lrnOpOp(c), steps++) {
            if (steps > 0) utLogPrintf("%s", lrOpSigns[type]);
            // An OR under an AND gives 3 >= 1 and prints a*(b+c); an AND under an OR gives 1 >= 3,
            // false, and prints a+b*c. An inverted AND there becomes a+/(b*c), so the slash covers
            // the whole product.
            bool childParen = lrgOpType(c) != LR_OP_LIT && (type >= lrgOpType(c) || lrgOpInv(c));
            lrWriteOps(c, childParen);
        }
    }
    if (paren) utLogPrintf(")");
}

void lrWriteEqu(uint32_t equ)
{
    uint32_t root = lrfEquOp(equ);
    utLogPrintf("%s = ", lrGetSymName(lroSymEqu(equ)));
    // An inverted operator at the root prints as /(a*b), an inverted literal simply as /a.
    if (lrtOpExists(root)) lrWriteOps(root, lrgOpInv(root) && lrgOpType(root) != LR_OP_LIT);
    utLogPrintf("\n");
}

void lrDumpOps(uint32_t op, uint16_t depth)
{
    std::string indent;
    // Depth 2 gives "  .  ." before the mark.
    for (uint16_t d = 0; d < depth; d++) indent += "  .";
    uint32_t type = lrgOpType(op);
    if (type > LR_OP_AND) utExit("lr: lrWriteOps: Unknown op type");
    // Both marks are two characters wide, which keeps nodes of one depth aligned.
    const char *mark = lrgOpInv(op) ? " ~" : "  ";
    if (type == LR_OP_LIT)
        utLogDebug("%s%s%s", indent.c_str(), mark, lrGetSymName(lroSymOp(op)));
    else
        utLogDebug("%s%s%c", indent.c_str(), mark, lrOpLetters[type]);
    uint32_t steps = 0;
    for (uint32_t c = lrfOpOp(op); lrtOpExists(c) && steps < lrPT_.OpUsed; c = lrnOpOp(c), steps++)
        lrDumpOps(c, (uint16_t)(depth + 1));
}

void lrDumpEqu(uint32_t equ)
{
    utLogDebug("Equ %s = ", lrGetSymName(lroSymEqu(equ)));
    if (lrtOpExists(lrfEquOp(equ))) lrDumpOps(lrfEquOp(equ), 0);
}

uint32_t lrDumpTermList(const std::vector<uint32_t> &terms)
{
    for (uint32_t term : terms) lrDumpOps(term, 0);
    return (uint32_t)terms.size();
}

/* The name of the first master cell of the type, "" for a type without one. */
static const char *lrMcellTypeName(uint32_t type)
{
    for (uint16_t m = dbMainBlock.McellFirst; m != db0Mcell; m = dbnMcell_(m))
        if (dbgMcellType(m) == type && dbgMcellNameSym(m) != db0Sym) return dbSymText(dbgMcellNameSym(m));
    return "";
}

static const char *lrMportName(uint16_t mport)
{
    if (mport == db0Mport || dbgMportNameSym(mport) == db0Sym) return "";
    return dbSymText(dbgMportNameSym(mport));
}

void lrWriteBlock(uint32_t block)
{
    utLogDebug("Block %s", lrMcellTypeName(lrgBlockType(block)));
    // A port that sits on both lists of the block is printed twice, once as output and once as
    // input.
    for (uint32_t p = lrfBlockOutPort(block); lrtPortExists(p); p = lrnBlockOutPort(p))
        utLogDebug("   output %s on %s", lrGetNetName(lroNetPort(p)), lrMportName(lrqPortMport(p)));
    for (uint32_t p = lrfBlockInPort(block); lrtPortExists(p); p = lrnBlockInPort(p))
        utLogDebug("   input %s on %s", lrGetNetName(lroNetPort(p)), lrMportName(lrqPortMport(p)));
}
