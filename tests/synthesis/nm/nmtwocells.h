/*
** nmtwocells.h -- a small netlist of module Netlist built by hand, shared by
** the netlist records' tests and the module-file fuzz driver's seeds.
*/
#ifndef TESTS_NM_NMTWOCELLS_H
#define TESTS_NM_NMTWOCELLS_H

#include <cstdint>

#include "nm/nmrecords.h"

/*
** Library lib with a leaf cell leaf (ports a, z, a property and a header
** property) and a top cell top (port in, net n joining in and u1.a, an
** instance u1 of leaf whose ports u1a, u1z stand for a and z, a property on
** u1 and one on u1a).
*/
struct NmTwoCells {
    uint32_t lib, leaf, top, a, z, leafProp, leafHeader, in, n, u1, u1a, u1z, u1Prop, u1aProp;

    NmTwoCells()
    {
        lib = nmNewLib();
        leaf = nmNewCell();
        top = nmNewCell();
        nmAttachLibCell(lib, leaf);
        nmAttachLibCell(lib, top);
        a = port(leaf);
        z = port(leaf);
        leafProp = nmNewProp();
        nmAttachCellProp(leaf, leafProp);
        leafHeader = nmNewProp();
        nmAttachCellHeaderProp(leaf, leafHeader);
        in = port(top);
        n = nmNewNet();
        nmAttachCellNet(top, n);
        u1 = nmNewInst();
        nmAppendCellInst(top, u1);
        nmAppendCellDefInst(leaf, u1);
        u1a = instPort(a);
        u1z = instPort(z);
        nmAttachNetPort(n, in);
        nmAttachNetPort(n, u1a);
        u1Prop = nmNewProp();
        nmAttachInstProp(u1, u1Prop);
        u1aProp = nmNewProp();
        nmAttachPortProp(u1a, u1aProp);
    }
    static uint32_t port(uint32_t cell)
    {
        uint32_t p = nmNewPort();
        nmAttachCellPort(cell, p);
        return p;
    }
    uint32_t instPort(uint32_t def)
    {
        uint32_t p = nmNewPort();
        nmAppendInstPort(u1, p);
        nmAppendPortInstPort(def, p);
        return p;
    }
};

#endif /* TESTS_NM_NMTWOCELLS_H */
