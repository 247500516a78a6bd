/*
** dfeeprom.cpp -- EEPROM writes to the programmers (dfeeprom.h).
*/
#include "df/dfeeprom.h"

#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfevents.h"
#include "df/dfhex.h"
#include "df/dfreset.h"
#include "df/dfrecords.h"
#include "hooks/hooks.h"

// Writes firmware, a hardware id or a revision into the programmers' EEPROM, byte by byte over the
// line with an acknowledge at nearly every step. An entry point readies and, where needed,
// addresses the programmers and sends the write command; only then may blocks follow. A block is a
// head with its address range, a wait for the ready byte, pages of data and an end byte. Firmware
// goes out as a high and then a low block cut from the loaded image, the small writes as one page
// and an empty block. The current Info record carries the page size and the error letter between
// these steps.
static uint32_t dfProgList(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

// Keeps one letter per session: a later failure replaces the letter of an earlier one, and without
// a session nothing is stored.
static void dfErrKeyword(uint8_t letter)
{
    uint32_t info = dfCurrentInfo();
    if (info != DF_NONE) dfInfo_DfErrKeyword[info] = letter;
}

/*
** Reads until the programmers say they are ready; bounded in bytes and in
** silence: a read that gets nothing within DF_EE_READY_SILENCE_TENTHS of
** the normal time-out (3 s at the default scale) ends the wait, so a
** programmer that never gets ready costs one such wait, not 64 time-outs.
*/
static bool dfWaitReady(void)
{
    for (uint32_t i = 0; i < DF_EE_READY_READS; i++) {
        uint8_t b = dfRecvByteWithin(DF_EE_READY_SILENCE_TENTHS);
        // A byte other than the ready byte is dropped and uses up one of the allowed reads;
        // silence or a lost line ends the wait at once.
        if (!dfRecvGotNothing() && b == DF_EE_READY) return true;
        if (dfRecvGotNothing() || dfComLost()) break;
    }
    utWarning("DF0062:  The programmers did not get ready for the EEPROM write.");
    return false;
}

// Takes the smallest of the session's page size, the bytes left in the inclusive range and the
// distance to the next 64-byte boundary, so that no page crosses one. At 0xFEFC with end 0xFEFC
// and page size 4, the boundary is 4 away but 1 byte is left, so the page is 1 byte.
uint8_t dfEEPromPageBytes(uint16_t address, uint16_t end)
{
    uint32_t info = dfCurrentInfo();
    uint32_t n = info == DF_NONE ? 4 : dfInfo_EEPromPageSize[info];
    uint32_t left = (uint32_t)end - address + 1, boundary = 64 - address % 64;
    if (left < n) n = left;
    if (boundary < n) n = boundary;
    return (uint8_t)n;
}

// Asks each programmer in turn by its id, high byte first, how the page just sent went; a reply of
// 1 means written. The return value is true whatever they answer, so the outcome is to be read
// from HasFailed.
bool dfCheckEEPromPageStatus(void)
{
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        uint16_t id = dfProg_HwId[prog];
        dfSendByte(DF_EE_PAGE_STATUS);
        dfSendByte((uint8_t)(id >> 8));
        dfSendByte((uint8_t)id);
        if (dfRecvByte() == 1) {
            dfProg_HasFailed[prog] = 0;
        } else {
            dfProg_HasFailed[prog] = 1;
            utLogDebug("Prorammer %d failed updating EEPROM", (int)id);
        }
    }
    return true;
}

/* The block head: 0x03 and the inclusive range, then the wait for the ready byte. */
static bool dfBlockHead(uint16_t start, uint16_t end, bool first, const char *const messages[5])
{
    dfSendByte(DF_EE_BLOCK);
    // Only the first block of a firmware write pauses a second before the echo of the block byte
    // is read.
    if (first) hkDelayMs(1000);
    // The chain stops at the first exchange that fails, so the later address bytes are not sent;
    // messages go in the same order: echo, start high, start low, end high, end low.
    bool ok = dfRecvExpect(DF_EE_BLOCK, "%s", messages[0]) &&
              dfSendExpect((uint8_t)(start >> 8), DF_ACK, "%s", messages[1]) &&
              dfSendExpect((uint8_t)start, DF_ACK, "%s", messages[2]) &&
              dfSendExpect((uint8_t)(end >> 8), DF_ACK, "%s", messages[3]) &&
              dfSendExpect((uint8_t)end, DF_ACK, "%s", messages[4]);
    if (!ok || !dfWaitReady()) {
        dfErrKeyword('U');
        return false;
    }
    return true;
}

// Sends the image bytes of start to end, both included; an EEPROM address is also the offset into
// the image. The write command must have been accepted before. The counter is the caller's, so
// progress runs on from the high range into the low one.
bool dfProgramEEPromRange(uint16_t start, uint16_t end, uint32_t &counter, bool first)
{
    uint32_t image = dfPT_.EEPromFirst;
    uint32_t info = dfCurrentInfo();
    // Checked before a byte is sent, so a short image leaves the line untouched. As end is
    // included, a range up to 0xFEFC needs a length of at least 0xFEFD.
    if (image == DF_NONE || end < start || end >= dfEEProm_Length[image]) {
        dfErrKeyword('T');
        utWarning("DF0063:  EEPROM range 0x%X-0x%X is not in the firmware image.", (unsigned)start, (unsigned)end);
        return false;
    }
    static const char *const messages[5] = {"DF0009: Communication Error", "DF0010:  Communication Error",
                                            "DF0011:  Communication Error", "DF0012:  Communication Error",
                                            "DF0013:  Communication Error"};
    if (!dfBlockHead(start, end, first, messages)) return false;
    dfSendByte(DF_EE_PAGE);
    bool result = true;
    const uint8_t *data = dfEEPromData(image);
    // The address is 32 bits wide: a 16-bit one would wrap after an end of 0xFFFF and the loop
    // would not finish.
    for (uint32_t address = start; address <= end;) {
        uint8_t n = dfEEPromPageBytes((uint16_t)address, end);
        dfSendExpect(n, DF_ACK, "DF0014:  Communication error");
        dfSendBlock(n, data + address);
        address += n;
        if (!dfRecvExpect(DF_ACK, "DF0015: Firmware Update Error")) dfErrKeyword('T');
        if (!dfSendExpect(DF_ACK, DF_ACK, "DF0016:  Firmware Update Stopped")) {
            dfErrKeyword('T');
            result = false;
            break;
        }
        if (info != DF_NONE && dfInfo_NumProgsConnected[info] > 1) hkDelayMs(5);
        dfCheckEEPromPageStatus();
        // The address has already moved past this page, so the test tells the programmers whether
        // another length byte or the end of the block comes next.
        dfSendByte(address <= end ? DF_EE_PAGE : DF_EE_NO_PAGE);
        dfSetProgress(counter++);
        // The answer is not used here: a cancel does not break off the write between pages.
        dfCheckCancel();
        if (dfComLost()) {
            result = false;
            break;
        }
    }
    // Read after an early break as well; without the end byte the range fails, whatever result
    // holds.
    if (!dfRecvExpect(DF_EE_BLOCK_END, "DF0017 Comm error")) return false;
    return result;
}

// Puts all awake programmers to sleep, then wakes them one at a time, so that each gets the
// prepare command by itself. On success all are awake again at the end, including those that were
// asleep before the call.
bool dfPrepareProgrammersForEEProm(void)
{
    dfClearTalking();
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        if (dfProg_IsSleep[prog]) continue;
        dfTalk(prog);
        dfSleep(prog);
    }
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        dfWake(prog);
        dfTalk(prog);
        // The revision is tested first, so a programmer below DF_REV_MIDDLE is never sent the
        // command and still counts as prepared.
        if (dfProg_EeHiBBRevNo[prog] >= DF_REV_MIDDLE &&
            !dfSendExpect(DF_CMD_EE_PREPARE, DF_ACK, "DF0018: Communication Error")) {
            dfErrKeyword('U');
            return false;
        }
        dfSleep(prog);
    }
    dfDeselectAll();
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog])
        if (dfProg_IsSleep[prog]) dfWake(prog);
    return true;
}

// The session's revision decides how the first programmer is reached: from DF_REV_TALK_FIRST on by
// talking to it, below that by selecting it.
bool dfAddressFirstForEEProm(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return false;
    return dfInfo_CurrentEeBBRev[info] >= DF_REV_TALK_FIRST ? dfTalkFirst() : dfSelectFirst();
}

/* The ranges of a firmware write by kind. */
struct dfFirmwareKind {
    uint16_t status;                 /* 0 whole image, 12 boot block, 13 main firmware */
    uint16_t hiStart, hiEnd;         /* high range */
    uint16_t loStart, loEnd;         /* low range */
    bool prepare;                    /* the preparation pass first */
    uint8_t pageSizeAfter;           /* page size for the low range; 0 unchanged */
};
// The boot block and main rows split the whole image without gap or overlap: high at
// 0xFB9F/0xFBA0, low at 0x19FF/0x1A00. Move a limit in one row and the other must follow. All high
// ranges stop at 0xFEFC, below the hardware id cells 0xFEFE-0xFEFF that dfAssignHwId writes.
static const dfFirmwareKind dfFirmwareKinds[] = {
    {0, 0x8000, 0xFEFC, 0x0000, 0x7FFF, false, 4},
    {12, 0xFBA0, 0xFEFC, 0x0000, 0x19FF, true, 64},
    {13, 0x8000, 0xFB9F, 0x1A00, 0x7FFF, false, 0},
};

// Picks the ranges by status, which is ignored when whole is set, and writes high before low. The
// image must be loaded beforehand; past the session check, every return goes through
// dfFreeEEProms, on failure too.
bool dfProgramFirmware(bool whole, uint16_t status)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return false;
    const dfFirmwareKind *kind = nullptr;
    for (const dfFirmwareKind &k : dfFirmwareKinds)
        if (k.status == (whole ? 0 : status)) kind = &k;
    if (!kind) utExit("DF0019:  Unknown EEPROM start/stop addresses.");
    uint32_t p = dfInfo_EEPromPageSize[info];
    // A page size of 0 would divide by zero in the progress range below.
    if (p == 0) p = 4;
    uint32_t loPage = kind->status == 0 ? 4 : kind->status == 12 ? 64 : p;
    // An estimate of the page count, remainders dropped. For the boot block at page size 64 it is
    // 860 / 64 = 13 plus 6655 / 64 = 103, so 116.
    dfSetProgressRange((uint32_t)(kind->hiEnd - kind->hiStart) / p + (uint32_t)(kind->loEnd - kind->loStart) / loPage);
    uint32_t counter = 0;
    dfSetProgress(counter++);
    bool result = false;
    if (!kind->prepare || dfPrepareProgrammersForEEProm()) {
        if (dfAddressFirstForEEProm()) {
            if (!dfSendExpect(DF_CMD_EE_WRITE, DF_ACK, "DF0020: Communication Error")) {
                dfErrKeyword('U');
            } else {
                bool high = dfProgramEEPromRange(kind->hiStart, kind->hiEnd, counter, true);
                // Has to stand between the two ranges, because dfEEPromPageBytes reads the page
                // size afresh for each page. The new size stays in the session after the write.
                if (kind->pageSizeAfter) dfInfo_EEPromPageSize[info] = kind->pageSizeAfter;
                if (high)
                    result = dfProgramEEPromRange(kind->loStart, kind->loEnd, counter, false);
                else
                    utWarning("DF0021:  Prog of EEPROM HI faied.");
            }
        }
    }
    // Reached on success and on failure, so the progress display is cleared either way.
    dfSetProgressRange(0);
    dfSetProgress(0);
    dfFreeEEProms();
    return result;
}

/*
** The two small writes: a page of the payload into one fixed cell range,
** then an empty low block at 0x7FFF.  The messages are each write's own.
*/
struct dfSmallWrite {
    // The texts follow the order of the exchanges in dfSmallWriteBody, first the data block, then
    // the low block.
    const char *block, *range[4], *length, *written, *next, *pageStatus, *lastPage;
    const char *lowBlock, *lowRange[4], *end;
};

// Expects the write command to be accepted already and start to end to span exactly n bytes. A
// negative statusId leaves out the page status query.
static bool dfSmallWriteBody(const dfSmallWrite &m, uint16_t start, uint16_t end, const uint8_t *page, uint8_t n,
                             int32_t statusId)
{
    auto fail = [](bool setU) {
        if (setU) dfErrKeyword('U');
        return false;
    };
    const char *head[5] = {m.block, m.range[0], m.range[1], m.range[2], m.range[3]};
    if (!dfBlockHead(start, end, false, head)) return false;
    dfSendByte(DF_EE_PAGE);
    if (!dfSendExpect(n, DF_ACK, "%s", m.length)) return fail(true);
    dfSendBlock(n, page);
    if (!dfRecvExpect(DF_ACK, "%s", m.written)) return fail(true);
    dfSendExpect(DF_ACK, DF_ACK, "%s", m.next);
    if (statusId >= 0) {
        dfSendByte(DF_EE_PAGE_STATUS);
        dfSendByte((uint8_t)(statusId >> 8));
        dfSendByte((uint8_t)statusId);
        dfRecvExpect(1, "%s", m.pageStatus);
    }
    // One exchange closes the block: the no-page byte is answered by the block end byte.
    dfSendExpect(DF_EE_NO_PAGE, DF_EE_BLOCK_END, "%s", m.lastPage);
    const char *low[5] = {m.lowBlock, m.lowRange[0], m.lowRange[1], m.lowRange[2], m.lowRange[3]};
    if (!dfBlockHead(0x7FFF, 0x7FFF, false, low)) return false;
    // No page was announced after the second head, so no data goes to 0x7FFF; the reply to this
    // last byte decides the result of the whole write.
    return dfSendExpect(DF_EE_NO_PAGE, DF_EE_BLOCK_END, "%s", m.end);
}

bool dfAssignHwId(uint16_t hwId)
{
    static const dfSmallWrite m = {
        "DF0031: Communication Error",
        {"DF0032: Communication Error", "DF0033: Communication Error", "DF0034: Communication Error",
         "DF0035: Communication Error"},
        "DF0036: Communication Error", "DF0037: Communication Error", "DF00xx: Communication Error",
        "DF00xx:  Communication error", "DF0055:  Communication error", "DF0038: Communication Error",
        {"DF0039: Communication Error", "DF0040: Communication Error", "DF0041: Communication Error",
         "DF0042: Communication Error"},
        "DF00xx: Communication Error - Hw Id prog incomplete"};
    /* every programmer that hears the write takes the id: it goes out only where exactly one answers */
    uint16_t answering = dfCountOnLine();
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog])
        if (dfProg_IsSleep[prog]) answering++; /* the preparation pass wakes it: it would take the id too */
    if (answering == 0) {
        utWarning("DF0064:  Hw Id not assigned: no programmer answers on the line.");
        return false;
    }
    if (answering > 1) {
        utWarning("DF0065:  Hw Id not assigned: %d programmers answer on the line, and each would take the id.\n"
                  "Connect only the programmer that is to get it.",
                  (int)answering);
        return false;
    }
    // Unlike dfAssignFirmwareRev, nothing addresses a single programmer after this pass, so the
    // write relies on the count above being exactly one.
    if (!dfPrepareProgrammersForEEProm()) return false;
    if (!dfSendExpect(DF_CMD_EE_HW_ID, DF_ACK, "DF0029: Communication Error")) return false;
    if (!dfSendExpect(DF_CMD_EE_WRITE, DF_ACK, "DF0030: Communication Error")) {
        dfErrKeyword('U');
        return false;
    }
    // High byte first: id 0x0123 puts 0x01 at 0xFEFE and 0x23 at 0xFEFF.
    uint8_t page[2] = {(uint8_t)(hwId >> 8), (uint8_t)hwId};
    // The new id is also passed as statusId, so the page status is asked under the id just
    // written.
    if (!dfSmallWriteBody(m, 0xFEFE, 0xFEFF, page, 2, hwId)) return false;
    utWarning("DF00xx: Hw Id Assigned");
    return true;
}

// With clear, a single zero goes to 0xFEFA and revision is ignored; otherwise the revision goes to
// 0xFEFB-0xFEFC, high byte first. Both places lie inside the high range of a boot block write,
// which therefore overwrites them.
bool dfAssignFirmwareRev(bool clear, uint16_t revision)
{
    static const dfSmallWrite m = {
        "DF0047: Communication error",
        {"DF0048: Communication error", "DF0049: Communication error", "DF0050: Communication error",
         "DF0051: Communication error"},
        "DF0052: Communication error", "DF0053: Communication Error", "DF0054: Communication error", "",
        "DF0055:  Communication error", "DF0056: Communication Error",
        {"DF0057: Communication error", "DF0058: Communication error", "DF0059: Communication error",
         "DF0060: Communication error"},
        "DF0061: Communication error"};
    if (!dfPrepareProgrammersForEEProm()) return false;
    if (!dfTalkFirst()) return false;
    // Clearing sends the prepare command to the first programmer once more, after the pass over
    // all of them.
    if (clear && !dfSendExpect(DF_CMD_EE_PREPARE, DF_ACK, "DF0045: Communication error")) {
        dfErrKeyword('U');
        return false;
    }
    if (!dfSendExpect(DF_CMD_EE_WRITE, DF_ACK, "DF0046: Communication error")) {
        dfErrKeyword('U');
        return false;
    }
    uint8_t page[2] = {(uint8_t)(revision >> 8), (uint8_t)revision};
    uint8_t zero = 0;
    if (clear) return dfSmallWriteBody(m, 0xFEFA, 0xFEFA, &zero, 1, -1);
    return dfSmallWriteBody(m, 0xFEFB, 0xFEFC, page, 2, -1);
}
