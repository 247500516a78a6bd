/*
** dfblank.cpp -- the blank check (dfblank.h).
*/
#include "df/dfblank.h"

#include "db/dblink.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfdownload.h"
#include "df/dfevents.h"
#include "df/dfgeom.h"
#include "df/dfheld.h"
#include "df/dfprogram.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "df/dfsetup.h"
#include "df/dfsigdata.h"
#include "df/dfstatus.h"
#include "hooks/hooks.h"

/* The texts of a wrong reply by form: the four size words, the 0x0F of a column, the closing 0xAA. */
struct dfBlankTexts {
    // The entries follow the order in which dfSendBlankColumn sends the size bytes: compressed
    // count high and low, then total count high and low.
    const char *size[4];
    const char *done;
    const char *end;
};
static const dfBlankTexts dfBlankChipTexts = {
    {"DFxxxx:  Communication Error", "DF0268:  Communication Error", "DF0269:  Communication Error",
     "DF0270:  Communication Error"},
    "DFxxxx:  Communication Error",
    "DFxxxx:  Communication Error"};
static const dfBlankTexts dfBlankLofTexts = {
    {"LF0100:  Communication Error", "LF0101:  Communication Error", "LF0102:  Communication Error",
     "LF0103:  Communication Error"},
    "LF0104: Communication Error - Shift Download Complete",
    "LF0105: Communication Error - Shift Download Complete"};
static const dfBlankTexts dfBlankHalfTexts = {
    {"DFxxxx:  Communication Error", "DFxxxx:  Communication Error", "DFxxxx:  Communication Error",
     "DFxxxx:  Communication Error"},
    "DFxxxx:  Communication Error",
    "DFxxxx:  Communication Error"};

// Sends one column and gives up at the first wrong reply, so the caller must not go on with the
// next column after false. With 300 compressed and 4 control bytes the size bytes are 0x01, 0x2C,
// 0x01, 0x30.
static bool dfSendBlankColumn(const dfBlankColumn &c, const dfBlankTexts &t, bool lof)
{
    // The total includes the control bytes, so n may not exceed it, and both must fit in 16 bits.
    uint16_t n = c.compressed, total = (uint16_t)c.bytes.size();
    // The first three size bytes are answered by DF_ACK, the fourth by DF_SIZE_LAST; the data
    // follows only after that last reply.
    if (!dfSendExpect((uint8_t)(n >> 8), DF_ACK, "%s", t.size[0]) ||
        !dfSendExpect((uint8_t)n, DF_ACK, "%s", t.size[1]) ||
        !dfSendExpect((uint8_t)(total >> 8), DF_ACK, "%s", t.size[2]) ||
        !dfSendExpect((uint8_t)total, DF_SIZE_LAST, "%s", t.size[3]))
        return false;
    if (lof) {
        dfSendBlock(total, c.bytes.data());
    } else {
        dfSendBlock(n, c.bytes.data());
        // Starts behind the compressed data; without control bytes n equals total and nothing is
        // sent here.
        for (uint16_t i = n; i < total; i++) dfSendByte(c.bytes[i]);
    }
    return dfRecvExpect(DF_DOWNLOAD_DONE, "%s", t.done);
}

/* The exchange of every form: its texts, whether a column goes as one block, the status kind read at the end. */
static bool dfRunBlankExchange(const dfBlankTexts &t, bool lof, uint32_t statusKind, uint8_t columns, uint16_t dataLen,
                               uint8_t controlBytes, const dfBlankSource &source, bool *completed)
{
    // Cleared first, so that each early return below leaves it false.
    if (completed) *completed = false;
    if (!dfTalkFirst()) return false;
    if (!dfSendBlankHeader(columns, dataLen, controlBytes)) return false;
    /* the check ends after the operator's Stop: a programmer that went silent may still be in it */
    auto ended = [] {
        if (dfStopInOperation()) dfNoteSilentAtStop(DF_HELD_BLANK);
    };
    dfBlankColumn column;
    for (uint32_t i = 0; i < columns; i++) {
        dfLinkSync();
        // Emptied each time, so nothing of the previous column remains if the source only appends
        // or leaves a field unset.
        column = dfBlankColumn{};
        source(i, column);
        if (!dfSendBlankColumn(column, t, lof)) {
            ended();
            return false;
        }
        // The result is not used: the loop still sends the column count the header announced, and
        // a Stop is acted on after the closing byte.
        dfCheckCancel();
        dfSetProgress(dfGetProgress() + 1);
    }
    // The result is held back so that ended() runs whether or not the closing byte came.
    bool closed = dfRecvExpect(DF_ACK, "%s", t.end);
    ended();
    if (!closed) return false;
    if (completed) *completed = true;
    /* the check is closed; after the operator's Stop its verdicts are not read: the Stop's follow */
    if (dfStopInOperation()) return false;
    hkDelayMs(DF_BLANK_SETTLE_MS);
    bool status = dfCheckStatus(statusKind);
    // Called before the results are combined, so the verdicts are set even when the status read
    // failed.
    bool blank = dfSetBlankResults();
    return status && blank;
}

// Programmers not in use or already failed do not count, so with no Info or no programmer left to
// judge the answer is true.
bool dfBlankVerdictsWhole(void)
{
    uint32_t info = dfCurrentInfo();
    for (uint32_t prog = info == DF_NONE ? DF_NONE : dfInfo_fProg[info]; prog != DF_NONE; prog = dfProg_nInfoProg[prog])
        if (dfProg_InUse[prog] && !dfProg_HasFailed[prog] && !dfStatusReadWhole(prog)) return false;
    return true;
}

bool dfRunBlankCheck(bool lof, uint8_t columns, uint16_t dataLen, uint8_t controlBytes, const dfBlankSource &source,
                     bool *completed)
{
    return dfRunBlankExchange(lof ? dfBlankLofTexts : dfBlankChipTexts, lof, DF_KIND_BLANK, columns, dataLen,
                              controlBytes, source, completed);
}

bool dfRunHalfColumnBlank(uint16_t dataLen, uint8_t controlBytes, const dfBlankSource &source, bool *completed)
{
    return dfRunBlankExchange(dfBlankHalfTexts, false, DF_KIND_GENERAL, 1, dataLen, controlBytes, source, completed);
}

uint32_t dfCountCols(void)
{
    uint32_t columns = 0;
    for (uint32_t col = dfPT_.ColFirst; col != DF_NONE; col = dfCol_nCol_[col])
        if (++columns > DF_BLANK_MAX_COLUMNS)
            utExit("DFxxxx:  total col 0x%X is invalid, limited to a max of 0x%X", DF_BLANK_MAX_COLUMNS,
                   DF_BLANK_MAX_COLUMNS);
    return columns;
}

bool dfBlankCheckDevice(bool *completed)
{
    // The records must exist before the check bits are generated into them and the columns
    // counted.
    dfBuildCols();
    dfGenBlankCheckBits();
    uint32_t columns = dfCountCols();
    dfSetProgressRange(columns);
    dfSetProgress(0);
    uint32_t first = dfPT_.ColFirst;
    // The header carries a single DataLen, taken from the first column; with no columns it is 0.
    uint16_t dataLen = first == DF_NONE ? 0 : dfCol_DataLen[first];
    // For example, 2 shift bytes per bit and a longest control register of 3 give 6 control bytes
    // per column, or 12 on part type 5.
    uint8_t control = (uint8_t)(dfShiftBytesPerBit() * dfLongestControlReg());
    if (dbgPartType(dbPart) == 5) control = (uint8_t)(control * 2);
    // Leaves room for compressed data longer than its input: a dataLen of 100 gives 202 bytes.
    std::vector<uint8_t> packed(2 * (size_t)dataLen + 2);
    uint32_t col = first;
    // Ignores the index and follows col through the list instead, so it must run exactly once per
    // column, in order. The exchange asks for as many columns as dfCountCols found, so col is a
    // valid record at each call.
    auto source = [&](uint32_t, dfBlankColumn &c) {
        uint16_t n = dfCompressColData(col, packed.data());
        c.compressed = n;
        c.bytes.assign(packed.begin(), packed.begin() + n);
        /* a column holds ControlWordLen bytes: any further count goes out as 0 */
        for (uint8_t i = 0; i < control; i++)
            c.bytes.push_back(i < dfCol_ControlWordLen[col] ? dfColControlWord(col)[i] : 0);
        col = dfCol_nCol_[col];
    };
    // Kept apart from completed, which may be null, because the release of the records below
    // depends on it.
    bool ran = false;
    bool ok = dfRunBlankCheck(false, (uint8_t)columns, dataLen, control, source, &ran);
    if (completed) *completed = ran && dfBlankVerdictsWhole();
    if (!ran) return false; /* the exchange broke off: the records stay until the session reset */
    dfFreeCols();
    dfSetProgressRange(0);
    dfSetProgress(0);
    return ok;
}
