/*
** ddstorerel.h -- the operations of one owner relation under a module's
** names, for the hand-written stores of the dictionary model and its
** drawing: <P>Insert<N>(owner, member) returns the member, <P>Append<N>
** (owner, member) the owner, <P>Remove<N>(owner, member) nothing, each
** through the relation's ddStoreRel (ddstore.h).
*/
#ifndef DD_DDSTOREREL_H
#define DD_DDSTOREREL_H

#include <cstdint>

#include "dd/ddstore.h"

/* DD_STORE_REL_OPS makes all three; DD_STORE_REL_HEAD_OPS the insert and
   the remove of a relation that is never appended to. */
#define DD_STORE_REL_HEAD_OPS(P, N, REL)                                                                    \
    uint32_t P##Insert##N(uint32_t owner, uint32_t member)                                                  \
    {                                                                                                       \
        ddStoreInsert(&REL, owner, member);                                                                 \
        return member;                                                                                      \
    }                                                                                                       \
    void P##Remove##N(uint32_t owner, uint32_t member) { ddStoreRemove(&REL, owner, member); }
#define DD_STORE_REL_OPS(P, N, REL)                                                                         \
    DD_STORE_REL_HEAD_OPS(P, N, REL)                                                                        \
    uint32_t P##Append##N(uint32_t owner, uint32_t member)                                                  \
    {                                                                                                       \
        ddStoreAppend(&REL, owner, member);                                                                 \
        return owner;                                                                                       \
    }

#endif /* DD_DDSTOREREL_H */
