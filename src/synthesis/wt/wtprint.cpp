/*
** wtprint.cpp -- port type names and the equation and cover printers.
*/
#include "wt/wtprint.h"

#include "dd/ddrutil.h"
#include "wt/wtutil.h"

/* Names of the port types, indexed by type; the select types have none. */
static const char *const wtPortTypeNames[WT_NUM_PORT_TYPES] = {
    nullptr, nullptr, "Q1", "P",  "P",  "P",  "Q0", "Q2", "Q0", "Q1", "QS", "QR", "QC", "QD", "QZ",
    "A2",    "A1",    "EN", "Q",  "FZ", "AZ", "NZ", "F6", "F5", "F4", "F3", "F2", "F1", "E2", "E1",
    "D2",    "D1",    "C2", "C1", "B2", "B1", "A6", "A5", "A4", "A3", "A2", "A1", "OZ"};

const char *wtGetPortTypeName(uint32_t type)
{
    // The range test must come first because it guards the table index. Types 0 and 1 have null
    // entries and end the program in the same way, so a caller gets a real name or does not get
    // control back.
    if (type >= WT_NUM_PORT_TYPES || !wtPortTypeNames[type])
        utExit("wtGetPortTypeName: unknown port type");
    return wtPortTypeNames[type];
}

// Recurses over the tree, and each call logs its own piece, so the text comes out from left to
// right. An inverted OR of a and b logs "/", "(", "a", "+", "b", ")".
void wtWriteOps(wtOp *op, bool parentheses)
{
    const char *joint;
    switch (op->Type) {
    case WT_OP_LIT: joint = nullptr; break;
    case WT_OP_OR: joint = "+"; break;
    case WT_OP_XOR: joint = ":+:"; break;
    case WT_OP_AND: joint = "*"; break;
    default: utExit("wtWriteOps: Unknown op type");
    }
    if (op->Invert)
        wtLogMessage("/");
    if (!joint) {
        wtLogMessage("%s", wtSymName(op->Sym));
        return;
    }
    bool open = parentheses || op->Invert;
    if (open)
        wtLogMessage("(");
    for (wtOp *c = op->fChild; c; c = c->nSibling) {
        if (c != op->fChild)
            wtLogMessage("%s", joint);
        // Equal types also ask for parentheses, so an OR inside an OR keeps its grouping visible,
        // as in a+(b+c).
        wtWriteOps(c, c->Type != WT_OP_LIT && op->Type >= c->Type);
    }
    if (open)
        wtLogMessage(")");
}

void wtPrintEqu(wtEqu *equ)
{
    wtLogMessage("%s = ", wtSymName(equ->oSym));
    wtWriteOps(equ->Op, false);
    wtLogMessage("\n");
}

void wtPrintCover(wtCover *cover)
{
    // A cover without an output port still logs the single space below before its inputs.
    if (cover->OutPort)
        wtLogMessage("%s %s", wtGetPortTypeName(cover->OutPort->Type),
                     cover->OutPort->Sym ? wtSymName(cover->OutPort->Sym) : "");
    wtLogMessage(" ");
    for (wtOPort *p = cover->fInPort; p; p = p->nCoverOPort)
        wtLogMessage("%s %s ", wtGetPortTypeName(p->Type), p->Sym ? wtSymName(p->Sym) : "");
}
