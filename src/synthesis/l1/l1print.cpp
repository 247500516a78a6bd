/*
** l1print.cpp -- the printed form of the re-optimizer's equations in the
** log: symbol names, operator trees and equation lines.
*/
#include <cstdio>
#include <strings.h>

#include "l1/l1.h"
#include "l1/l1db.h"

static char l1SymNameBuf[24]; /* the last "sym_%u" name */

const char *l1GetSymName(uint32_t sym)
{
    if (sym == l1GndSym) return "0";
    if (sym == l1VccSym) return "1";
    uint32_t net = l1oNetSym(sym);
    if (net != l10Net && dbtNetExists(l1gNetDbNet(net)) && dbgNetNameSym(l1gNetDbNet(net)) != db0Sym) {
        const char *name = dbSymText(dbgNetNameSym(l1gNetDbNet(net)));
        if (strcasecmp(name, "VCC") == 0) utExit("l1GetSymName: non-1 VCC net");
        if (strcasecmp(name, "GND") == 0) utExit("l1GetSymName: non-0 GND net");
        return name;
    }
    std::snprintf(l1SymNameBuf, sizeof l1SymNameBuf, "sym_%u", l1gSymId(sym));
    return l1SymNameBuf;
}

/* A node is parenthesised under a parent of the same or a higher type, or
   when it is inverted; a literal never. */
static bool l1Paren(uint32_t op)
{
    if (l1gOpType(op) == 0) return false;
    uint32_t parent = l1oOpOp(op);
    if (parent != l10Op && l1gOpType(parent) >= l1gOpType(op)) return true;
    return l1gOpInv(op) != 0;
}

void l1WriteOps(uint32_t op, bool paren)
{
    if (l1gOpInv(op)) utLogPrintf("/");
    if (paren) utLogPrintf("(");
    const char *join = nullptr;
    switch (l1gOpType(op)) {
    case 0: utLogPrintf("%s", l1GetSymName(l1oSymOp(op))); break;
    case 1: join = "+"; break;
    case 2: join = ":+:"; break;
    case 3: join = "*"; break;
    default: utExit("l1WriteOps: Unknown op type");
    }
    if (join != nullptr)
        for (uint32_t c = l1fOpOp(op); c != l10Op; c = l1nOpOp(c)) {
            if (c != l1fOpOp(op)) utLogPrintf("%s", join);
            l1WriteOps(c, l1Paren(c));
        }
    if (paren) utLogPrintf(")");
}

void l1WriteEqu(uint32_t equ)
{
    utLogPrintf("%s = ", l1GetSymName(l1oSymEqu(equ)));
    if (l1fEquOp(equ) != l10Op) l1WriteOps(l1fEquOp(equ), l1Paren(l1fEquOp(equ)));
    utLogPrintf("\n");
}
