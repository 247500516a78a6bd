/*
** lrnetwork.cpp -- the network's module words and first constructors
** (lrnetwork.h).
*/
#include "lr/lrnetwork.h"

#include "cf/cfblocks.h"
#include "lr/lrstore.h"

uint32_t lrDebugMask = 0;
uint16_t lrNetLookup = lr0Htbl;
std::vector<uint16_t> lrGrid;
uint16_t lrGridLastRow = 0;
uint16_t lrGridLastCol = 0;
std::vector<char> lrNameBuf;
std::vector<uint32_t> lrConvTerms;
std::vector<uint32_t> lrConvLits;
uint32_t lrSymCounter = 0;

void lrInitConv(void)
{
    lrConvTerms.assign(LR_CONV_START, 0);
    lrConvLits.assign(LR_CONV_START, 0);
}

void lrCloseConv(void)
{
    std::vector<uint32_t>().swap(lrConvTerms);
    std::vector<uint32_t>().swap(lrConvLits);
}

uint32_t lrNewNet(uint32_t dbNet, uint32_t basisFrom, uint32_t suffix)
{
    uint32_t net = lrCreateNet();
    lrsNetDbNet(net, dbNet);
    lrsNetBasisNet(net, lrtNetExists(basisFrom) ? lrgNetBasisNet(basisFrom) : net);
    lrsNetSuffix(net, suffix);
    lrsNetPriority(net, 0);
    lrsNetAdNet(net, 0xFFFFFFFFu);
    lrsNetHentry(net, lr0Hentry);
    lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~0x08u));
    lrsNetFanoutLimit(net, cfGlobalFanoutLimit);
    return net;
}

uint32_t lrNewSym(uint32_t net)
{
    uint32_t sym = lrCreateSym();
    lrsSymId(sym, lrSymCounter++);
    if (lrtNetExists(net)) lrInsertNetSym(net, sym);
    return sym;
}
