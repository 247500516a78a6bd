/*
** l1store.cpp -- the destroys of the re-optimizer's record store that detach
** a record from its neighbours before its id is released.  The rest of the
** store is generated from data/schema/l1.schema.
*/
#include "l1ddr.h"

/* A select leaves its equation's list; its literals stay as they are. */
void l1DestroySel(uint32_t id)
{
    if (l1tEquExists(l1oEquSel(id))) l1RemoveEquSel(l1oEquSel(id), id);
    l1FreeSel(id);
}

/* The blocks of a cell lose their cell; their next links stay. */
void l1DestroyCell(uint32_t id)
{
    for (uint32_t b = l1fCellBlock(id); b != l10Block; b = l1nCellBlock(b)) l1sBlockoCell(b, l10Cell);
    l1FreeCell(id);
}

/* An operator goes with every operand below it.  Its operands go first to
   last, each the head of the list it leaves, which it leaves as the
   store's removal leaves it (the head its next, its own link and owner
   none). */
void l1DestroyOp(uint32_t id)
{
    while (l1fOpOp(id) != l10Op) l1DestroyOp(l1fOpOp(id));
    if (l1oEquOp(id) != l10Equ) l1Equ_fOp[l1oEquOp(id)] = l10Op;
    uint32_t parent = l1oOpOp(id);
    if (parent != l10Op && l1Op_fOp[parent] == id) {
        l1Op_fOp[parent] = l1Op_nOpOp[id];
        l1Op_nOpOp[id] = l10Op;
        l1Op_oOp[id] = l10Op;
    } else if (parent != l10Op) {
        l1RemoveOpOp(parent, id);
    }
    l1FreeOp(id);
}

/* A net leaves its symbol and its ports; its equation stays as it is. */
void l1DestroyNet(uint32_t id)
{
    if (l1fNetSym(id) != l10Sym) l1sSymoNet(l1fNetSym(id), l10Net);
    for (uint32_t p = l1fNetOutPort(id); p != l10Port; p = l1nNetOutPort(p)) l1sPortoNet(p, l10Net);
    for (uint32_t p = l1fNetInPort(id); p != l10Port; p = l1nNetInPort(p)) l1sPortoNet(p, l10Net);
    l1FreeNet(id);
}

/* A tree node goes with its children; its sink ports stay. */
void l1DestroyNode(uint32_t id)
{
    while (l1fNodeNode(id) != l10Node) l1DestroyNode(l1fNodeNode(id));
    if (l1oNodeNode(id) != l10Node) l1RemoveNodeNode(l1oNodeNode(id), id);
    l1FreeNode(id);
}

/* A trail leaves the lists of both its ports. */
void l1DestroyTrail(uint32_t id)
{
    if (l1oPrePortPostTrail(id) != l10Port) l1RemovePortPostTrail(l1oPrePortPostTrail(id), id);
    if (l1oPostPortPreTrail(id) != l10Port) l1RemovePortPreTrail(l1oPostPortPreTrail(id), id);
    l1FreeTrail(id);
}
