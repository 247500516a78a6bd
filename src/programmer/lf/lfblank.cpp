/*
** lfblank.cpp -- the blank check of a LOF design (lfblank.h).
*/
#include "lf/lfblank.h"

#include <algorithm>
#include <vector>

#include "dd/ddrutil.h"
#include "df/dfblank.h"
#include "df/dfevents.h"
#include "lf/lfrecords.h"

/* The work buffer holds ten times DataLen, and twice the largest object copied (the copy clears that much). */
#define LF_BLANK_BUFFER_FACTOR 10u

// Sends the blank-check objects of the loaded LOF file through dfRunBlankCheck, one per column. A
// first pass over the group counts the objects and sizes the work buffer, so a short file is
// refused before the exchange starts; the lambda then hands over each column by its index.
bool lfBlankCheck(bool *completed)
{
    if (completed) *completed = false;
    uint32_t h = lfCurrentHeader();
    if (h == LF_NONE) return false;
    uint8_t columns = (uint8_t)lfHeader_QE_TotalBlankCheck[h];
    uint32_t group = lfFindLofOfType(LF_LOF_BLANK);
    uint32_t held = 0;
    size_t room = 0;
    uint16_t dataLen = (uint16_t)(lfHeader_QB_ShiftByteSize[h] * lfHeader_QS_NumBitsLongestShiftReg[h]);
    uint8_t control = (uint8_t)(lfHeader_QW_CWByteSize[h] * lfHeader_QT_NumBitsLongestCWReg[h]);
    room = LF_BLANK_BUFFER_FACTOR * (size_t)dataLen;
    if (group != LF_NONE)
        for (uint32_t i = 0; i < lfLof_TotalObjData[group] && held < columns; i++) {
            uint32_t obj = lfGetLofObjData(group, i);
            if (obj == LF_NONE) break;
            held++;
            // Only the objects counted here set the size: with a dataLen of 100 and a largest
            // object of 700 bytes, room grows from 1000 to 1400.
            room = std::max(room, 2u * (size_t)lfObjData_QD_TotalBytes[obj]);
        }
    if (held < columns) {
        utWarning("LF0106:  The LOF file holds %d of its %d blank-check columns.", (int)held, (int)columns);
        return false;
    }
    dfSetProgressRange(group == LF_NONE ? 0 : lfLof_TotalObjData[group]);
    dfSetProgress(0);
    std::vector<uint8_t> buffer(room);
    // The one buffer is reused from column to column, so c gets its own copy of the bytes.
    auto source = [&](uint32_t i, dfBlankColumn &c) {
        uint32_t obj = lfGetLofObjData(group, i);
        uint16_t total = lfCopyObjDataBytes(buffer.data(), obj);
        c.bytes.assign(buffer.begin(), buffer.begin() + total);
        c.compressed = lfObjData_QX_TotalCompBytes[obj];
    };
    bool ran = false;
    bool ok = dfRunBlankCheck(true, columns, dataLen, control, source, &ran);
    // A run that took place counts as completed only when the verdicts are whole too.
    if (completed) *completed = ran && dfBlankVerdictsWhole();
    if (ran) {
        dfSetProgressRange(0);
        dfSetProgress(0);
    }
    return ok;
}
