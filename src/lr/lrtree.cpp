/*
** lrtree.cpp -- tree covering and cluster covering (lrtree.h).
*/
#include "lr/lrtree.h"

uint32_t lrNumCoverableNets = 0;
uint32_t lrNumCoveredBlocks = 0;
