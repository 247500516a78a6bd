/*
** sqinit.cpp -- the shift-register sequencer's settings (sqinit.h).
*/
#include "sq/sqinit.h"

#include <cstring>

#include "gd/gdparts.h"

uint32_t sqDebug = 0;
char sqBasePartType[SQ_BASE_PART_TYPE_SIZE] = "";

void sqGetBasePartType(void)
{
    // Emptied before the lookup, so a part without the attribute does not keep the previous part's
    // value.
    sqBasePartType[0] = '\0';
    GdResult gd = gdGetPartGroupAttr("tool", "Sequencer", "basePartType");
    if (!gdFound(gd)) return;
    char value[GD_VALUE_SIZE];
    gdStringVal(gd, value);
    strncpy(sqBasePartType, value, SQ_BASE_PART_TYPE_SIZE - 1);
    // strncpy writes no zero when the value has 511 characters or more.
    sqBasePartType[SQ_BASE_PART_TYPE_SIZE - 1] = '\0';
}
