/*
** lfprogram.cpp -- programming a LOF design (lfprogram.h).
*/
#include "lf/lfprogram.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfevents.h"
#include "df/dfprogram.h"
#include "df/dfpulses.h"
#include "df/dfrecords.h"
#include "df/dfsigdata.h"
#include "df/dfsocketruns.h"
#include "lf/lfobjects.h"
#include "lf/lfrecords.h"

/* A LOF object carries no ProgBits triple of its own for the logs. */
#define LF_TRIPLE_PULSES 255u

/* The object in slot i of the group as an item of the loop; buffer holds twice the largest object. */
static void lfObjectItem(uint32_t obj, std::vector<uint8_t> &buffer, dfProgramItem &item)
{
    item = dfProgramItem{};
    // The buffer is shared by the whole run and can still hold bytes of an earlier, larger object,
    // so only the total bytes just copied go into the image.
    uint16_t total = lfCopyObjDataBytes(buffer.data(), obj);
    item.image.assign(buffer.begin(), buffer.begin() + total);
    item.compressed = lfObjData_QX_TotalCompBytes[obj];
    item.lfObject = obj;
    item.hiProgBits = 0;
    item.loProgBits = 0;
    item.pulses = LF_TRIPLE_PULSES;
}

// lfObjDataName raises an error for no object, so a socket or run without a recorded failing
// object gets a fixed text here. The name sits in one buffer that the next call overwrites, so
// print it before asking for another.
static const char *lfFailedName(uint32_t obj) { return obj == LF_NONE ? "Invalid Link" : lfObjDataName(obj); }

/* The debug lines of the sockets a gang-wide run left failed. */
static void lfLogFailedSockets(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p]) {
        // Positions count from 1 and advance in the loop's step, so unused and passed sockets
        // still take their number.
        int position = 1;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d], position++) {
            if (!dfDut_InUse[d] || dfDut_Passed[d]) continue;
            // Adding 0x40 turns gang id 1 into 'A', 2 into 'B' and so on.
            utLogDebug("Part Failed Prog, Programmer: %4d-%c, socket: %d, link: %s", (int)dfProg_HwId[p],
                       (char)(dfProg_GangId[p] + 0x40), position, lfFailedName(dfDut_FailedLfObjData[d]));
        }
    }
}

bool lfProgramLinks(uint32_t group, uint32_t first, uint32_t count, bool perSocket, bool logMode, uint8_t mask,
                    uint32_t prog, uint32_t dut)
{
    if (count == 0) return true;
    uint16_t s;
    uint8_t w;
    dfProgramGeometry(&s, &w);
    /* the copy clears twice an object's bytes */
    size_t room = 2u * s;
    // One buffer serves each object of the run, so it must fit the largest: with s = 100 and an
    // object of 150 bytes, room grows from 200 to 300.
    for (uint32_t k = 0; k < count; k++) {
        uint32_t obj = lfGetLofObjData(group, first + k);
        if (obj != LF_NONE) room = std::max(room, 2u * (size_t)lfObjData_QD_TotalBytes[obj]);
    }
    std::vector<uint8_t> buffer(room);
    dfSetLogIpp();
    // The loop asks for item k counted from the start of the run, so first is added to reach the
    // group's slot. The lambda holds references to locals and must not outlive this call.
    auto source = [&](uint32_t k, dfProgramItem &item) {
        uint32_t obj = lfGetLofObjData(group, first + k);
        if (obj == LF_NONE) item = dfProgramItem{}; /* an empty slot sends an empty download */
        else lfObjectItem(obj, buffer, item);
    };
    dfRunResult result;
    if (!dfRunLofItems(count, logMode, mask, perSocket ? prog : DF_NONE, perSocket ? dut : DF_NONE, source, &result))
        return false;
    /* a run the operator's Stop closed: nothing further is read back or told; the Stop's verdicts follow */
    if (dfStopInOperation()) return true;
    // Failed sockets are listed even when the run as a whole passed, since some sockets can drop
    // out while others go on; the link and percentage lines need a failed run.
    if (!perSocket) {
        lfLogFailedSockets();
        if (result.failed) {
            utLogDebug(" ");
            utLogDebug("Part Failed on Link %s", lfFailedName(result.failedAt.lfObject));
            utLogDebug("Failed at:  %d%%", (int)dfGetProgressPercent());
        }
    }
    dfEndProgramRun(result.last, perSocket);
    return !result.failed;
}

/*
** The steps.
*/

/* Progress over the run, at its end when done, then cleared. */
static bool lfProgramRange(uint32_t group, uint32_t first, uint32_t count, bool logMode)
{
    // The range covers the whole group even when the run starts inside it: starting at slot 200 of
    // 500 shows 40%, not 0%.
    uint32_t range = lfLof_TotalObjData[group];
    dfSetProgressRange(range);
    dfSetProgress(first);
    bool ok = lfProgramLinks(group, first, count, false, logMode, DF_ALL_SOCKETS_MASK, DF_NONE, DF_NONE);
    // The progress may be reset only after the run, because lfProgramLinks reads the percentage
    // for its failure line.
    dfSetProgress(range);
    dfSetProgressRange(0);
    dfSetProgress(0);
    return ok;
}

bool lfProgramAllLinks(bool logMode)
{
    uint32_t group = lfFindLofOfType(LF_LOF_LINK);
    if (group == LF_NONE) return true;
    return lfProgramRange(group, 0, lfLof_TotalObjData[group], logMode);
}

bool lfProgramLinksFrom(uint32_t obj, bool single, bool logMode)
{
    if (obj == LF_NONE || lfObjData_oLof[obj] == LF_NONE) return false;
    uint32_t group = lfObjData_oLof[obj];
    uint32_t first = lfObjDataIndex(group, obj);
    // The count is applied to consecutive slots from first on; the run does not look at the type
    // again.
    uint32_t count = single ? 1 : lfObjDataLeftOfType(group, obj);
    return lfProgramRange(group, first, count, logMode);
}

uint32_t lfSilSigPositions(void)
{
    uint32_t h = lfCurrentHeader();
    if (h != LF_NONE && lfHeader_FamilyBaseType[h] == 7) return LF_TARROX1_SIG_POSITIONS;
    return dfSilSigBitCount();
}

void lfSelectObjects(uint32_t temp, uint32_t *used, uint32_t source, uint32_t type, uint64_t value, bool all)
{
    if (source == LF_NONE) return;
    // bit numbers only the objects of the wanted type, not the slots. With value 5 (binary 101)
    // the first and third such objects are taken and the second is left out.
    uint32_t slots = lfLof_TotalObjData[temp], bit = 0;
    for (uint32_t i = 0; i < lfLof_TotalObjData[source]; i++) {
        uint32_t obj = lfGetLofObjData(source, i);
        if (obj == LF_NONE || lfObjData_Type[obj] != type) continue;
        // Shifting a 64-bit value by 64 or more is undefined, so objects past the 64th count as
        // having a clear bit.
        bool set = all || (bit < 64 && (value >> bit & 1));
        // Advances before the skip below, so that an object left out still uses up its bit.
        bit++;
        if (!set) continue;
        if (*used >= slots) {
            utWarning("LF0310:  Too many signature objects for %d slots; the rest are not programmed.", (int)slots);
            return;
        }
        // The slot only refers to the object, which stays with its source group; lfDestroyTempLof
        // relies on this.
        lfShareLofObjData(temp, (*used)++, obj);
    }
}

uint32_t lfSelectSilSigObjects(uint32_t temp)
{
    // used runs on through the calls below, so each selection is appended after the last and the
    // call order is the programming order. A group that is absent adds nothing.
    uint32_t used = 0;
    uint32_t pre = lfFindLofOfType(LF_LOF_PRESILSIG), sig = lfFindLofOfType(LF_LOF_SILSIG);
    lfSelectObjects(temp, &used, pre, LF_OBJ_SS, 0, true);
    lfSelectObjects(temp, &used, sig, LF_OBJ_TR, dfSigSoftwareRev(), false);
    lfSelectObjects(temp, &used, sig, LF_OBJ_TY, dfSigYear(), false);
    lfSelectObjects(temp, &used, sig, LF_OBJ_TM, dfSigMonth(), false);
    lfSelectObjects(temp, &used, sig, LF_OBJ_TD, dfSigDay(), false);
    uint32_t h = lfCurrentHeader();
    if (h != LF_NONE && lfHeader_QR_LofRev[h] >= 1030 && dfSilSigType() == 4) {
        // The checksum is the one lfCheckFileCheckSum stored from the file's U record; lfReadLof
        // sets it to 0 before that.
        lfSelectObjects(temp, &used, sig, LF_OBJ_TL, lfHeader_U_LofFileCheckSum[h], false);
        lfSelectObjects(temp, &used, sig, LF_OBJ_TF, 1, false);
    }
    return used;
}

/* A temporary group's slots are cleared before it goes: its objects belong to their own groups. */
static void lfDestroyTempLof(uint32_t temp)
{
    for (uint32_t i = 0; i < lfLof_TotalObjData[temp]; i++) lfShareLofObjData(temp, i, LF_NONE);
    lfDestroyLof(temp);
}

bool lfProgramPreSilSig(bool logMode)
{
    uint32_t temp = lfNewLof(LF_LOF_TEMP_SILSIG, lfSilSigPositions());
    uint32_t count = lfSelectSilSigObjects(temp);
    lfProgramLinks(temp, 0, count, false, logMode, DF_ALL_SOCKETS_MASK, DF_NONE, DF_NONE);
    lfDestroyTempLof(temp);
    return true;
}

bool lfProgramErrorCodeSilSig(bool logMode, bool onlySleeping)
{
    uint32_t positions = lfSilSigPositions();
    dfRunPerSocket(onlySleeping, [&](uint32_t prog, uint32_t dut, uint8_t mask) {
        // The group is built anew for each socket because the status code, and so the set of
        // objects, can differ. A code with no matching bits leaves used at 0 and sends nothing.
        uint32_t temp = lfNewLof(LF_LOF_TEMP_SILSIG, positions), used = 0;
        lfSelectObjects(temp, &used, lfFindLofOfType(LF_LOF_SILSIG), LF_OBJ_TT, dfStatusCodeOfReason(dut), false);
        dfSetProgressRange(0);
        dfSetProgress(0);
        lfProgramLinks(temp, 0, used, true, logMode, mask, prog, dut);
        lfDestroyTempLof(temp);
    });
    return true;
}

bool lfProgramOptionLinks(uint16_t flag, bool logMode)
{
    uint32_t type;
    switch (flag) {
    case 1: type = LF_OBJ_OA; break;
    case 2: type = LF_OBJ_OJ; break;
    case 3:
    case 4: type = LF_OBJ_OF; break;
    // type has no value on this path, so the code after the switch depends on utError not
    // returning.
    default: utError("LF0309:  Unknown option 0x%X.", (unsigned)flag);
    }
    uint32_t group = lfFindLofOfType(LF_LOF_OPTION);
    if (group == LF_NONE) return true;
    // The temporary group gets exactly as many slots as there are objects of the type, so
    // selecting all of them cannot reach the LF0310 limit.
    uint32_t count = lfCountObjDataOfType(group, type), used = 0;
    uint32_t temp = lfNewLof(LF_LOF_TEMP_SILSIG, count);
    lfSelectObjects(temp, &used, group, type, 0, true);
    dfSetProgressRange(used);
    dfSetProgress(0);
    bool ok = lfProgramLinks(temp, 0, used, false, logMode, DF_ALL_SOCKETS_MASK, DF_NONE, DF_NONE);
    // The run fetches its objects through the temporary group's slots, so the group must last
    // until lfProgramLinks has returned.
    lfDestroyTempLof(temp);
    return ok;
}
