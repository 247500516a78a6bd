/*
** terules.cpp -- configuration rules: building Rule and Op records while a
** technology file is read, evaluating them after a load (terules.h).
*/
#include "te/terules.h"

#include <cstring>
#include <string>

#include "db/dblookup.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "te/teinfo.h"

/* ---- building ---- */

uint32_t teBuildRule(uint32_t expression, uint32_t nameSym, uint8_t isWarn, uint32_t textSym)
{
    // The violated mark starts cleared here and is next written by teCheckConfigRules, so a rule
    // just read counts as satisfied until a check has run.
    uint32_t rule = dbcRule();
    dbsRuleNameSym(rule, nameSym);
    dbsRuleTextSym(rule, textSym);
    dbsRuleIsWarn(rule, isWarn);
    dbsRuleIsViolated(rule, 0);
    // A Rule may stay without an expression: teCheckConfigRules then finds db0Op as its first
    // operator and passes over it.
    if (expression != db0Op) dbiRuleOp(rule, expression);
    return rule;
}

/* A new operator of the type, not inverted, no literal. */
static uint32_t teNewOp(uint32_t type)
{
    // Neutral values go in first, so each builder sets just what differs for its kind of operator.
    uint32_t op = dbcOp();
    dbsOpType(op, type);
    dbsOpInv(op, 0);
    dbsOpIsConst(op, 0);
    dbsOpConstVal(op, 0);
    dbsOpIsDefault(op, 0);
    dbsOpHighIndex(op, 0);
    dbsOpLowIndex(op, 0);
    dbsOpoOpt(op, db0Opt);
    return op;
}

// The option is looked up before the Op is created, so an unknown name raises its error with no
// half-built record left behind. constVal is stored for constants and isDefault for options; the
// other of the two is ignored.
uint32_t teBuildLitOp(uint32_t nameSym, uint8_t isDefault, uint32_t constVal, uint16_t high, uint16_t low)
{
    uint16_t opt = db0Opt;
    if (nameSym != db0Sym) {
        const char *name = dbSymText(nameSym);
        opt = dbqZebOptName(name);
        if (opt == db0Opt) utError("Opt %s does not exist", name);
    }
    uint32_t op = teNewOp(OP_LIT);
    // Constants need the indices too, since teLitWidth derives the width from them: a four-digit
    // constant carries 3 and 0.
    dbsOpHighIndex(op, high);
    dbsOpLowIndex(op, low);
    if (opt == db0Opt) {
        dbsOpIsConst(op, 1);
        dbsOpConstVal(op, constVal);
    } else {
        dbsOpoOpt(op, opt);
        dbsOpIsDefault(op, isDefault);
    }
    return op;
}

/* Bits a literal stands for, less one (one bit when high is below low). */
static uint32_t teLitWidth(uint32_t op)
{
    // An option range [7:4] and a four-digit constant held as 3..0 both give 3, so they may be
    // compared.
    uint16_t high = dbgOpHighIndex(op), low = dbgOpLowIndex(op);
    return high >= low ? (uint32_t)(high - low) : 0;
}

// Both operands must be OP_LIT records: the width test reads their index fields, and calculateExp
// takes their values through teLitOpValue.
uint32_t teBuildCompareOp(uint32_t type, uint32_t left, uint32_t right)
{
    if (teLitWidth(left) != teLitWidth(right))
        teParseError("Comparison of literals of unequal width (%u and %u bits)", teLitWidth(left) + 1,
                     teLitWidth(right) + 1);
    uint32_t op = teNewOp(type);
    // The order of the two links carries the meaning: calculateExp takes the first operand as left
    // and its successor as right.
    dbaOpOp(op, left);
    dbaOpOp(op, right);
    return op;
}

// For a & b & c grouped from the left, the first call makes AND(a, b) and the second returns that
// same Op with c as third operand. An inverted left operand must stay nested, because ~(a & b) & c
// would otherwise turn into ~(a & b & c).
uint32_t teBuildLogicOp(uint32_t type, uint32_t left, uint32_t right)
{
    if (dbgOpType(left) == type && dbgOpInv(left) != 1) {
        dbaOpOp(left, right);
        return left;
    }
    uint32_t op = teNewOp(type);
    dbaOpOp(op, left);
    dbaOpOp(op, right);
    return op;
}

void teInvertOp(uint32_t op)
{
    dbsOpInv(op, dbgOpInv(op) == 0 ? 1 : 0);
}

/* ---- binary constants ---- */

bool teIsBinString(const char *text)
{
    // Starting at false refuses "" and "__". teZebStringLit relies on this when it subtracts one
    // from the digit count.
    bool digit = false;
    for (const char *p = text; *p; p++) {
        if (*p == '0' || *p == '1') digit = true;
        else if (*p != '_') return false;
    }
    return digit;
}

uint32_t teBinValue(const char *text)
{
    uint32_t value = 0;
    for (const char *p = text; *p; p++) {
        if (*p == '_') continue;
        if (*p != '0' && *p != '1') break;
        // "1_010" runs through 1, 2, 5 and 10. Beyond 32 digits the earliest ones are shifted out.
        value = (value << 1) | (uint32_t)(*p - '0');
    }
    return value;
}

uint32_t teCountBinDigits(const char *text)
{
    uint32_t n = 0;
    // Leading zeros count: "0011" is four bits wide although its value is 3.
    for (const char *p = text; *p; p++) n += *p == '0' || *p == '1';
    return n;
}

/* ---- evaluation ---- */

uint32_t teLitOpValue(uint32_t op)
{
    if (dbgOpIsConst(op)) return dbgOpConstVal(op);
    uint16_t opt = dboOptOp(op);
    bool useDefault = dbgOpIsDefault(op) != 0;
    uint16_t high = dbgOpHighIndex(op), low = dbgOpLowIndex(op);
    if (high < low) return getOptBitVal(opt, high, useDefault) ? 1u : 0u;
    uint32_t value = 0;
    // The loop ends above low because it shifts after every bit; the lowest bit is added
    // afterwards without a shift. Bits 1, 0, 1 of [2:0] give 2, then 4, then 5.
    for (uint32_t i = high; i > low; i--) {
        if (getOptBitVal(opt, (uint16_t)i, useDefault)) value += 1;
        value <<= 1;
    }
    if (getOptBitVal(opt, low, useDefault)) value += 1;
    return value;
}

bool compareValues(uint32_t type, uint32_t left, uint32_t right)
{
    switch (type) {
    case OP_GE: return left >= right;
    case OP_GT: return left > right;
    case OP_LE: return left <= right;
    case OP_LT: return left < right;
    case OP_NE: return left != right;
    case OP_EQ: return left == right;
    default: utError("te:compareValues: wrong op type");
    }
}

// Each case works out the plain result, and the single return at the end applies Inv, so inversion
// works alike for every operator type, nested ones included.
bool calculateExp(uint32_t op)
{
    uint32_t type = dbgOpType(op);
    bool result = false;
    switch (type) {
    case OP_GE:
    case OP_GT:
    case OP_LE:
    case OP_LT:
    case OP_NE:
    case OP_EQ: {
        // The values come straight from teLitOpValue, so an Inv set on an operand itself plays no
        // part in a comparison.
        uint32_t left = dbfOpOp(op);
        uint32_t right = left == db0Op ? db0Op : dbnOpOp(left);
        if (right == db0Op) utError("te: calculateExp: comparison without two operands");
        uint32_t a = teLitOpValue(left);
        uint32_t b = teLitOpValue(right);
        result = compareValues(type, a, b);
        break;
    }
    case OP_AND:
        // With no operands AND stays true, while OR and XOR stay false.
        result = true;
        for (uint32_t o = dbfOpOp(op); o != db0Op; o = dbnOpOp(o))
            if (!calculateExp(o)) {
                result = false;
                break;
            }
        break;
    case OP_OR:
        for (uint32_t o = dbfOpOp(op); o != db0Op; o = dbnOpOp(o))
            if (calculateExp(o)) {
                result = true;
                break;
            }
        break;
    case OP_XOR:
        // Every operand must be evaluated, since each true one flips the result: three true
        // operands give true, two give false.
        for (uint32_t o = dbfOpOp(op); o != db0Op; o = dbnOpOp(o))
            if (calculateExp(o)) result = !result;
        break;
    case OP_LIT: result = teLitOpValue(op) != 0; break;
    default: utError("te: calculateExp: unknown OP");
    }
    return dbgOpInv(op) == 1 ? !result : result;
}

/* ---- the check ---- */

#define TE_RULE_TEXT_SIZE 512 /* the message shown, its terminator included */

/* The list of the violated rules of one severity, or "" when it is empty. */
static std::string teViolationList(const char *head, uint8_t isWarn)
{
    // The text begins with the head, so without a matching rule the head alone comes back;
    // teCheckConfigRules calls this after counting at least one match.
    std::string text = head;
    for (uint32_t r = 0; r < dbMainBlock.RuleUsed; r++) {
        if (!dbgRuleIsViolated(r) || dbgRuleIsWarn(r) != isWarn) continue;
        char line[TE_RULE_TEXT_SIZE * 2];
        utSnprintf(line, sizeof line, "\n%s: %s.", dbSymText(dbgRuleNameSym(r)), dbSymText(dbgRuleTextSym(r)));
        // A line that does not fit is passed over and the walk goes on, so a shorter one later can
        // still get in. With 500 characters held, a line of 11 fits and one of 12 does not.
        if (strlen(line) + text.size() >= TE_RULE_TEXT_SIZE) continue;
        for (char *p = line; *p; p++)
            if (*p == '\\') *p = '\n';
        text += line;
    }
    return text;
}

bool teCheckConfigRules(uint32_t mode, uint32_t *errors, uint32_t *warnings)
{
    uint32_t nErrors = 0, nWarnings = 0;
    for (uint32_t r = 0; r < dbMainBlock.RuleUsed; r++) {
        // Clearing the mark first drops a violation left by an earlier check. The marks must all
        // be set before the message is built, because teViolationList selects by them.
        dbsRuleIsViolated(r, 0);
        uint32_t op = dbfRuleOp(r);
        // The expression states what must hold: true means satisfied.
        if (op == db0Op || calculateExp(op)) continue;
        if (dbgRuleIsWarn(r)) nWarnings++;
        else nErrors++;
        dbsRuleIsViolated(r, 1);
    }
    *errors = nErrors;
    *warnings = nWarnings;
    // Marks and counts are complete by now, so mode 0 still serves a caller that wants the numbers
    // without a message.
    if ((nErrors == 0 && nWarnings == 0) || mode == 0 || mode > 4) return true;
    const char *summary = "ZEB Configuration Verification Results:\n\nTotal Errors: %d, Total Warnings: %d\n";
    switch (mode) {
    case 1:
        if (nErrors >= 1) utWarning("%s", teViolationList("Error: ", 0).c_str());
        break;
    case 2:
        if (nWarnings >= 1) utWarning("%s", teViolationList("Warning: ", 1).c_str());
        break;
    default: {
        char text[TE_RULE_TEXT_SIZE];
        utSnprintf(text, sizeof text, summary, (int)nErrors, (int)nWarnings);
        if (mode == 4) utWarning("%sPlease See ZEB Configuration Tool for Details.", text);
        else utWarning("%s", text);
        break;
    }
    }
    return true;
}

/* ---- the printer ---- */

void tePrintOp(uint32_t op, uint32_t depth)
{
    std::string indent(depth, ' ');
    std::string open = indent + "(" + (dbgOpInv(op) == 1 ? "~ " : "");
    uint32_t type = dbgOpType(op);
    // Indexed by the operator type. Slot 5 belongs to OP_AND, printed by its own case, and is left
    // empty to keep "==)" at OP_EQ's 6.
    static const char *const signs[] = {">=)", ">)", "<=)", "<)", "!=)", "", "==)"};
    switch (type) {
    case OP_GE:
    case OP_GT:
    case OP_LE:
    case OP_LT:
    case OP_NE:
    case OP_EQ:
        utLogPrintf("%s\n", open.c_str());
        for (uint32_t o = dbfOpOp(op); o != db0Op; o = dbnOpOp(o)) tePrintOp(o, depth + 1);
        utLogPrintf("%s%s\n", indent.c_str(), signs[type]);
        break;
    case OP_AND:
    case OP_OR:
    case OP_XOR:
        utLogPrintf("%s%s\n", open.c_str(), type == OP_AND ? " & " : type == OP_OR ? " | " : " ^ ");
        for (uint32_t o = dbfOpOp(op); o != db0Op; o = dbnOpOp(o)) tePrintOp(o, depth + 1);
        utLogPrintf("%s)\n", indent.c_str());
        break;
    case OP_LIT:
        if (dbgOpIsConst(op))
            utLogPrintf("%s0x%u)\n", open.c_str(), (unsigned)dbgOpConstVal(op));
        else
            utLogPrintf("%s%s[%d-%d]%s)\n", open.c_str(), dbSymText(dbgOptNameSym(dboOptOp(op))),
                        (int)dbgOpHighIndex(op), (int)dbgOpLowIndex(op), dbgOpIsDefault(op) ? ".default" : "");
        break;
    default: utError("te: calculateExp: unknown OP");
    }
}
