/*
** netlist_records_test.cpp -- the netlist records' create values, their
** character pools (segments, compaction, growth) and the owner lists with
** a last member.
*/
#include "nmfixture.h"

TEST_F(NmRecords, CreateGivesThePartsValues)
{
    uint32_t port = nmNewPort(), net = nmNewNet(), cell = nmNewCell(), ident = nmNewIdent(0);
    EXPECT_EQ(nmgPortSym(port), NM_NONE);
    EXPECT_EQ(nmgPortFlatNet(port), NM_NONE);
    EXPECT_EQ(nmgPortDirection(port), 0u);
    EXPECT_EQ(nmoDefPortInstPort(port), NM_NONE);
    EXPECT_EQ(nmlPortInstPort(port), NM_NONE);
    EXPECT_EQ(nmgNetFlatNet(net), NM_NONE);
    EXPECT_EQ(nmgNetCellPort(net), NM_NONE);
    EXPECT_EQ(nmgNetIsGND(net), 0u);
    EXPECT_EQ(nmoLibCell(cell), NM_NONE);
    EXPECT_EQ(nmfCellHeaderProp(cell), NM_NONE);
    EXPECT_EQ(nmgIdentDirection(ident), 0u);
    EXPECT_EQ(nmgSymIdent(nmNewSym(1)), NM_NONE);
    /* new records join the list of all records at its end */
    EXPECT_EQ(nmNetlistBlock.PortFirst, port);
    uint32_t second = nmNewPort();
    EXPECT_EQ(nmNetlistBlock.PortLast, second);
    EXPECT_EQ(nmnPort_(port), second);
    EXPECT_EQ(nmpPort_(second), port);
}

TEST_F(NmRecords, EmptyTextStartsAtThePoolsUsedCount)
{
    uint32_t first = nmNewString(5);
    EXPECT_EQ(nmgStringfxValue_(first), 0u);
    uint32_t empty = nmNewString(0);
    EXPECT_EQ(nmgStringsValue_(empty), 0u);
    EXPECT_EQ(nmgStringfxValue_(empty), 5u);
    EXPECT_EQ(nmNetlistBlock.StringValuesUsed, 5u);
    EXPECT_EQ(nmgStringfxValue_(nmNewString(3)), 5u);
    /* the first request takes 42 characters more than it asks */
    EXPECT_EQ(nmNetlistBlock.StringValuesAllocated, 47u);
}

TEST_F(NmRecords, FreedSymbolsCharactersAreReusedByTheNextCompaction)
{
    uint32_t big = sym(std::string(40, 'b'));
    EXPECT_EQ(nmNetlistBlock.SymNamesAllocated, 82u);
    uint32_t kept = sym("kept_name!");
    EXPECT_EQ(nmgSymfxName_(kept), 40u);
    nmFreeSym(big);
    /* 50 used + 40 does not fit in 82: the pool is compacted, not grown */
    uint32_t larger = sym(std::string(40, 'l'));
    EXPECT_EQ(nmNetlistBlock.SymNamesAllocated, 82u);
    EXPECT_EQ(nmgSymfxName_(kept), 0u);
    EXPECT_EQ(text(kept), "kept_name!");
    EXPECT_EQ(nmgSymfxName_(larger), 10u);
    EXPECT_EQ(nmNetlistBlock.SymNamesUsed, 50u);
    EXPECT_EQ(text(larger), std::string(40, 'l'));
    /* full after the compaction too: grown by a quarter plus the request */
    uint32_t more = sym(std::string(40, 'm'));
    EXPECT_EQ(nmNetlistBlock.SymNamesAllocated, 82u + 20u + 40u);
    EXPECT_EQ(nmgSymfxName_(more), 50u);
    EXPECT_EQ(text(kept) + text(larger), "kept_name!" + std::string(40, 'l'));
}

TEST_F(NmRecords, PropListTakesPathValueAndNameLengthsInThatOrder)
{
    uint32_t list = nmNewPropList(7, 3, 2);
    EXPECT_EQ(nmgPropListsPathName_(list), 7u);
    EXPECT_EQ(nmgPropListsValue_(list), 3u);
    EXPECT_EQ(nmgPropListsName_(list), 2u);
    EXPECT_EQ(nmNetlistBlock.PropListPathNamesUsed, 7u);
    EXPECT_EQ(nmNetlistBlock.PropListValuesUsed, 3u);
    EXPECT_EQ(nmNetlistBlock.PropListNamesUsed, 2u);
    EXPECT_EQ(nmAllocPropListValues(4), 3u);
    EXPECT_EQ(nmNetlistBlock.PropListValuesUsed, 7u);
}

TEST_F(NmRecords, AppendFindsAnUnknownLastByWalkingTheList)
{
    uint32_t cell = nmNewCell();
    uint32_t i1 = nmNewInst(), i2 = nmNewInst(), i3 = nmNewInst(), i4 = nmNewInst();
    nmAttachCellInst(cell, i1);
    nmAttachCellInst(cell, i2);
    EXPECT_EQ(nmlCellInst(cell), NM_NONE);
    nmAppendCellInst(cell, i3);
    EXPECT_EQ(nmfCellInst(cell), i2);
    EXPECT_EQ(nmnCellInst(i2), i1);
    EXPECT_EQ(nmnCellInst(i1), i3);
    EXPECT_EQ(nmnCellInst(i3), NM_NONE);
    EXPECT_EQ(nmlCellInst(cell), i3);
    EXPECT_EQ(nmoCellInst(i3), cell);

    /* detaching the last makes its predecessor last; one not in the list changes nothing */
    nmDetachCellInst(cell, i3);
    EXPECT_EQ(nmlCellInst(cell), i1);
    EXPECT_EQ(nmoCellInst(i3), NM_NONE);
    EXPECT_EQ(nmnCellInst(i1), NM_NONE);
    nmDetachCellInst(cell, i4);
    EXPECT_EQ(nmfCellInst(cell), i2);
    EXPECT_EQ(nmlCellInst(cell), i1);
    nmAppendCellInst(cell, i4);
    EXPECT_EQ(nmnCellInst(i1), i4);
    EXPECT_EQ(nmlCellInst(cell), i4);

    /* an empty list: the member becomes first and last */
    uint32_t def = nmNewPort(), ip = nmNewPort();
    nmAppendPortInstPort(def, ip);
    EXPECT_EQ(nmfPortInstPort(def), ip);
    EXPECT_EQ(nmlPortInstPort(def), ip);
    EXPECT_EQ(nmoDefPortInstPort(ip), def);
}
