/*
** dfchain.cpp -- search, gang ids and addressing of the programmers
** (dfchain.h).
*/
#include "df/dfchain.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "df/dfcodes.h"
#include "df/dfcomm.h"
#include "df/dfevents.h"
#include "df/dfheld.h"
#include "df/dfprogram.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "df/dfrestart.h"
#include "hooks/hooks.h"

#define DF_WAIT_US 250u         /* the short wait between bytes */
#define DF_STEP_FIND 0x01u      /* step: find and count the programmers */
#define DF_SEARCH_RANGE (DF_SEARCH_IDS + DF_MAX_PROGS) /* progress scale of a search */
#define DF_FAST_FORCED 9u       /* the fast search's count that forces the one-by-one search */
#define DF_TALK_SETTLE_MS 20u   /* after a repeated talk: a late reply still on its way arrives */
#define DF_END_SETTLE_MS 5u     /* at an operation's end: the last byte of a shifted read, a few byte times late */

uint8_t dfLastFoundNone;
static uint16_t dfFoundIds[DF_MAX_PROGS];
static uint16_t dfFoundCount;
static bool dfInOperation;            /* a device operation runs: programmers that stop answering retire */
static std::vector<std::pair<uint32_t, uint8_t>> dfRetiredDuts; /* sockets this operation's retirements failed, and why */
static uint32_t dfAddressed = DF_NONE; /* the programmer the last select or talk addressed */
static uint32_t dfExchanged = DF_NONE; /* the one the line's last exchange addressed (kept past a deselect) */
static uint32_t dfLeftovers;           /* left-over bytes talks found */

static uint32_t dfLinearIds = DF_SEARCH_IDS; /* ids the one-by-one search probes */

uint16_t dfFoundId(uint32_t n) { return n < DF_MAX_PROGS ? dfFoundIds[n] : 0; }

void dfSetLinearSearchIds(uint32_t n) { dfLinearIds = n < 1 ? 1 : n > DF_SEARCH_IDS ? DF_SEARCH_IDS : n; }

static void dfWait(void) { hkDelayUs(DF_WAIT_US); }

/* The gang letter of a programmer: 'A' for gang 1 ('@' before it has one). */
static char dfGangLetter(uint32_t prog) { return (char)(dfProg_GangId[prog] + 0x40); }

static uint32_t dfFirstProg(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

/* Appends a found id; ids beyond the list's room are counted only. */
static void dfAppendFound(uint16_t id)
{
    if (dfFoundCount < DF_MAX_PROGS) dfFoundIds[dfFoundCount] = id;
    dfFoundCount++;
}

/* A reply that tells a programmer is there: neither silence nor the polling read's 0x00. */
static bool dfAnswered(uint8_t r) { return r != DF_SILENCE && r != 0x00; }

/* A search loop stops when the line is gone; it says so once. */
static bool dfSearchLost(void)
{
    if (!dfComLost()) return false;
    utWarning("DF0320: Communication with the programmers lost during the search");
    return true;
}

/* Probes one id on its own (0xC5 id high, id low); 0x14 appends it. */
static void dfProbeOne(uint16_t id)
{
    dfSendByte(DF_CMD_PROBE);
    dfSendByte((uint8_t)(id >> 8));
    dfSendByte((uint8_t)id);
    if (dfRecvSettle() == DF_PROBE_FOUND) dfAppendFound(id);
    dfSendByte(DF_CMD_FRAME);
}

/* The bisection over [lower, upper]: ranges that answer are halved down to pairs. */
static uint16_t dfBisect(uint16_t lower, uint16_t upper)
{
    if ((uint32_t)(upper - lower) + 1 >= DF_SEARCH_IDS) dfFoundCount = 0;
    dfSendByte(DF_CMD_FRAME);
    dfWait();
    dfSendByte(DF_CMD_RANGE);
    dfSendByte((uint8_t)(upper >> 8));
    dfSendByte((uint8_t)upper);
    dfSendByte((uint8_t)(lower >> 8));
    dfSendByte((uint8_t)lower);
    hkDelayMs(2);
    uint8_t r = dfRecvByte();
    dfRecvByte();
    dfSendByte(DF_CMD_FRAME);
    if (!dfAnswered(r) || dfSearchLost()) return 0;
    if (upper - lower <= 2) {
        dfProbeOne(lower);
        dfProbeOne(upper);
    } else {
        uint16_t half = (uint16_t)((upper + 1 - lower) / 2);
        dfBisect(lower, (uint16_t)(lower + half - 1));
        if (dfComLost()) return dfFoundCount;
        dfBisect((uint16_t)(lower + half), upper);
    }
    return dfFoundCount;
}

/* The fast search: the reserved ids first, then the bisection. */
static uint16_t dfFastSearch(void)
{
    dfSetShortTimeouts();
    dfFoundCount = 0;
    dfSendByte(DF_CMD_FRAME);
    hkDelayMs(2);
    dfPurgeComm();
    bool reserved = false;
    for (uint32_t id = 0xFFF8; id <= 0xFFFE && !dfComLost(); id++) {
        if (dfCheckCancel()) break;
        dfSendByte(DF_CMD_PROBE);
        dfSendByte((uint8_t)(id >> 8));
        dfSendByte((uint8_t)id);
        uint8_t r = dfRecvSettle();
        dfSendByte(DF_CMD_FRAME);
        if (dfAnswered(r)) reserved = true;
    }
    uint16_t n = reserved ? DF_FAST_FORCED : dfSearchLost() ? 0 : dfBisect(0, DF_SEARCH_IDS - 1);
    dfSetNormalTimeouts();
    return n;
}

uint16_t dfCountOnLine(void)
{
    uint16_t savedIds[DF_MAX_PROGS];
    std::copy(dfFoundIds, dfFoundIds + DF_MAX_PROGS, savedIds);
    uint16_t savedCount = dfFoundCount;
    dfSetShortTimeouts();
    dfSendByte(DF_CMD_FRAME);
    hkDelayMs(2);
    dfPurgeComm();
    uint16_t n = dfSearchLost() ? 0 : dfBisect(0, DF_SEARCH_IDS - 1);
    dfSetNormalTimeouts();
    std::copy(savedIds, savedIds + DF_MAX_PROGS, dfFoundIds);
    dfFoundCount = savedCount;
    return n;
}

/* One probe of the one-by-one search: true when id answers 0x14. */
static bool dfProbeLinear(uint32_t id)
{
    dfSendPurge(DF_CMD_PROBE);
    dfSendPurge((uint8_t)(id >> 8));
    dfSendByte((uint8_t)id);
    return dfRecvSettle() == DF_PROBE_FOUND;
}

/*
** The one-by-one search over every id.  An answer is asked for again
** before it counts: a reply that came after its probe's short time-out
** arrives during the next id's probe and would name that id.  When the
** id does not answer a second time, the previous id (whose reply was
** late) is asked again in its place.
*/
static uint16_t dfLinearSearch(void)
{
    dfSetShortTimeouts();
    dfFoundCount = 0;
    dfSendByte(DF_CMD_DESELECT);
    int32_t lastFound = -1;
    for (uint32_t id = 0; id < dfLinearIds; id++) {
        if (dfCheckCancel() || dfSearchLost()) break;
        if (dfProbeLinear(id)) {
            if (dfProbeLinear(id)) {
                dfAppendFound((uint16_t)id);
                lastFound = (int32_t)id;
            } else if (id > 0 && (int32_t)id - 1 != lastFound && dfProbeLinear(id - 1)) {
                dfAppendFound((uint16_t)(id - 1));
                lastFound = (int32_t)id - 1;
            }
        }
        dfSetProgress(id);
    }
    dfSetNormalTimeouts();
    return dfFoundCount;
}

uint16_t dfSearch(bool fast)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return 0;
    dfSetProgressRange(DF_SEARCH_RANGE);
    uint16_t n = fast ? dfFastSearch() : dfLinearSearch();
    dfInfo_NumProgsConnected[info] = n;
    if (fast && (n == 0 || n > DF_MAX_PROGS)) return n;
    if (n > DF_MAX_PROGS) {
        /* the records index the list of found ids, which has room for 8 */
        utWarning("DF0301:  Cannot gang more than 8 programmers - found %d", (int)n);
        n = DF_MAX_PROGS;
        dfInfo_NumProgsConnected[info] = n;
    }
    dfBuildProgs(n);
    dfAddressed = dfExchanged = DF_NONE; /* the records are new */
    uint32_t i = 0;
    for (uint32_t prog = dfFirstProg(); prog != DF_NONE; prog = dfProg_nInfoProg[prog])
        dfProg_HwId[prog] = dfFoundIds[i++];
    uint8_t gang = 1;
    for (uint32_t prog = dfFirstProg(); prog != DF_NONE; prog = dfProg_nInfoProg[prog], gang++) {
        uint16_t id = dfProg_HwId[prog];
        dfSendByte(DF_CMD_ASSIGN);
        dfWait();
        dfSendByte((uint8_t)(id >> 8));
        dfSendByte((uint8_t)id);
        hkDelayMs(5);
        dfPurgeRecv();
        dfPurgeRecv();
        dfPurgeRecv();
        dfSendByte(gang);
        if (dfRecvSettle() != DF_ACK) {
            utWarning("DF0300: Communication error.  Please check your comport settings - %d-%c",
                      (int)id, dfGangLetter(prog));
            dfInfo_NumProgsConnected[info] = 0;
            return 0;
        }
        dfDeselectAll();
        dfProg_GangId[prog] = gang;
        dfSetProgress(DF_SEARCH_IDS + gang);
    }
    dfSetProgress(DF_SEARCH_RANGE);
    return n;
}

/*
** The replies of one programmer's revision read.  Every byte of it is a
** revision, the adapter or the code-good mark, which the firmware checks,
** the adapter check and the socket records are built on: a byte that did
** not come ends the read, and nothing of it is taken.
*/
struct dfRevisionReplies {
    bool whole = true;
    uint8_t sendRecv(uint8_t b)
    {
        if (!whole) return 0;
        uint8_t r = dfSendRecv(b);
        whole = !dfRecvGotNothing();
        return r;
    }
    uint8_t recvSend(uint8_t b)
    {
        if (!whole) return 0;
        uint8_t r = dfRecvByte();
        whole = !dfRecvGotNothing();
        if (whole) dfSendByte(b);
        return r;
    }
    uint8_t recv(void)
    {
        if (!whole) return 0;
        uint8_t r = dfRecvByte();
        whole = !dfRecvGotNothing();
        return r;
    }
};

/*
** A programmer whose revision read or power-on status did not arrive whole
** is left as a programmer that did not answer its talk: no revisions, no
** adapter (7), no sockets, so the connect's adapter check ends the connect
** for it as it does for a programmer that never answered.
*/
static void dfTakeAsNotAnswering(uint32_t prog, const char *what)
{
    utWarning("DF0323:  Programmer %d-%c - no reply within the %s; it is taken as not answering",
              (int)dfProg_HwId[prog], dfGangLetter(prog), what);
    dfProg_HwRevNo[prog] = 0;
    dfProg_EeHiBBRevNo[prog] = 0;
    dfProg_EeLoBBRevNo[prog] = 0;
    dfProg_EeRevNo[prog] = 0;
    dfProg_EeCodeGood[prog] = 0;
    dfProg_AdapterId[prog] = DF_ADAPTER_NONE;
    dfProg_NumDuts[prog] = 0;
    dfProg_RevisionsLost[prog] = 1;
    dfBuildDuts(prog, 0);
    dfDeselectAll();
}

bool dfReadRevisions(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return false;
    bool all = true;
    uint16_t lowestEe = 0xFFFF, lowestBB = 0xFFFF;
    for (uint32_t prog = dfFirstProg(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        if (!dfTalk(prog)) {
            dfProg_RevisionsLost[prog] = 1;
            all = false;
            continue;
        }
        dfRevisionReplies r;
        uint8_t hwRev = r.sendRecv(DF_CMD_REVISIONS);
        uint16_t boot = (uint16_t)(r.sendRecv(DF_ACK) << 8);
        boot = (uint16_t)(boot | r.sendRecv(DF_ACK));
        uint16_t lowBoot = 0, main = 0;
        uint8_t codeGood = 0;
        if (r.whole && boot == DF_BOOT_WITH_WORDS) {
            dfSendByte(DF_CMD_REVISIONS);
            lowBoot = (uint16_t)(r.recvSend(DF_ACK) << 8);
            lowBoot = (uint16_t)(lowBoot | r.recvSend(DF_ACK));
            main = (uint16_t)(r.recvSend(DF_ACK) << 8);
            main = (uint16_t)(main | r.recvSend(DF_ACK));
            codeGood = r.recvSend(DF_ACK);
            if (codeGood == 0) main = 0;
        } else if (r.whole) {
            dfSendByte(DF_ACK);
        }
        uint8_t adapter = r.recv();
        if (!r.whole) {
            dfTakeAsNotAnswering(prog, "revision read");
            all = false;
            continue;
        }
        dfProg_HwRevNo[prog] = hwRev;
        dfProg_EeHiBBRevNo[prog] = boot;
        dfProg_EeLoBBRevNo[prog] = lowBoot;
        dfProg_EeRevNo[prog] = main;
        dfProg_EeCodeGood[prog] = codeGood;
        dfProg_AdapterId[prog] = adapter;
        dfProg_NumDuts[prog] = dfGetNumDutsPerAdapter(adapter);
        dfDeselectAll();
        dfBuildDuts(prog, dfProg_NumDuts[prog]);
        if (main < lowestEe) lowestEe = main;
        if (boot < lowestBB) lowestBB = boot;
    }
    dfInfo_CurrentEeRev[info] = lowestEe;
    dfInfo_CurrentEeBBRev[info] = lowestBB;
    dfInfo_EEPromPageSize[info] = lowestBB < DF_SMALL_PAGE_BOOT ? 4 : 64;
    return all;
}

/* A 16-bit value clocked in high byte first; whole is cleared when a byte did not come. */
static uint16_t dfClockWord(bool &whole)
{
    uint16_t high = dfSendRecv(DF_ACK);
    whole = whole && !dfRecvGotNothing();
    if (!whole) return 0;
    uint16_t low = dfSendRecv(DF_ACK);
    whole = !dfRecvGotNothing();
    return (uint16_t)(high << 8 | low);
}

/* A clocked stamp: a length byte and that many characters; false when the line went quiet. */
static bool dfClockStamp(uint8_t *stamp, uint32_t room)
{
    uint8_t n = dfSendRecv(DF_ACK);
    if (dfRecvGotNothing()) return false;
    uint32_t i = 0;
    for (; i < n; i++) {
        uint8_t c = dfSendRecv(DF_ACK);
        if (dfRecvGotNothing()) return false;
        if (i + 1 < room) stamp[i] = c;
    }
    stamp[i + 1 < room ? i : room - 1] = 0;
    return true;
}

/*
** One programmer's power-on status exchange.  The daughterboard id decides
** the adapter check: when it does not come the programmer is taken as not
** answering.  The debug words, the stamps and the status are only shown:
** when one does not come none of them is kept, and DebugRevsLost tells the
** connect's programmer lines that they were not read.
*/
static bool dfPowerOnOne(uint32_t prog)
{
    char name[UT_TEXT_SIZE];
    utSnprintf(name, sizeof name, "Programmer %d-%c", (int)dfProg_HwId[prog], dfGangLetter(prog));
    if (!dfTalk(prog)) return false;
    if (!dfSendExpect(DF_CMD_POWER_ON, DF_ACK, "DF0314:  %s", name)) return false;
    dfSendRecv(DF_ACK);
    uint8_t board = dfSendRecv(DF_ACK);
    if (dfRecvGotNothing()) {
        dfTakeAsNotAnswering(prog, "power-on status");
        return false;
    }
    dfProg_DaughterboardId[prog] = board;
    if (!dfSendExpect(dfFamilyCode(), DF_ACK, "DF0315:  %s", name)) return false;
    if (!dfSendExpect(dfPartCode(), DF_ACK, "DF0316:  %s", name)) return false;
    if (!dfSendExpect(dfPackCode(), DF_ACK, "DF0317:  %s", name)) return false;
    uint8_t *mainStamp = dfProgEeMainDateTimeStamp(prog), *algoStamp = dfProgEeAlgoDateTimeStamp(prog);
    bool whole = true;
    uint16_t bootDebug = dfClockWord(whole), mainDebug = 0, algoDebug = 0;
    whole = whole && dfClockStamp(mainStamp, dfProg_sEeMainDateTimeStamp_[prog]);
    if (whole) mainDebug = dfClockWord(whole);
    whole = whole && dfClockStamp(algoStamp, dfProg_sEeAlgoDateTimeStamp_[prog]);
    if (whole) algoDebug = dfClockWord(whole);
    uint8_t status = whole ? dfSendRecv(DF_ACK) : 0;
    whole = whole && !dfRecvGotNothing();
    if (!whole) {
        /* a value not read is not shown as one */
        mainStamp[0] = algoStamp[0] = 0;
        dfProg_DebugRevsLost[prog] = 1;
        utWarning("DF0321:  %s - no reply within the power-on status", name);
        return false;
    }
    dfProg_EeBBDebugRevNo[prog] = bootDebug;
    dfProg_EeDebugRevNo[prog] = mainDebug;
    dfProg_AlgoDebugRevNo[prog] = algoDebug;
    if (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") != 0)
        utLogDebug("%s - PowerOnReset status: 0x%X", name, (unsigned)status);
    if (!dfSendExpect(DF_ACK, DF_ACK, "DF0318:  %s", name)) return false;
    dfDeselectAll();
    return true;
}

bool dfReadPowerOnStatus(void)
{
    for (uint32_t prog = dfFirstProg(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        if (dfProg_EeRevNo[prog] != DF_POWER_ON_REV || dfProg_EeCodeGood[prog] != 1) continue;
        if (!dfPowerOnOne(prog)) return false;
    }
    return true;
}

uint32_t dfFindAndCount(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return 0;
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_FIND);
    dfWakeSleptRestarts();
    dfProbeHeldRestarts();
    bool ask = true;
    uint16_t n = dfSearch(true);
    if (n == 0) {
        n = dfSearch(true);
        if (n == 0 && dfLastFoundNone) {
            n = dfSearch(false);
            ask = false;
        }
    }
    if (n > DF_MAX_PROGS) {
        n = dfSearch(false);
        ask = false;
    }
    dfLastFoundNone = dfInfo_NumProgsConnected[info] == 0;
    if (ask && dfReportStatus(DF_STATUS_QUESTION | DF_STEP_FIND) == 0) dfSearch(false);
    dfReadRevisions();
    /* a programmer still inside a run a Stop closed refuses the power-on exchange: it is taken out first */
    bool back = dfBringBackHeldRuns();
    if (back) dfReadPowerOnStatus();
    uint32_t answer = dfReportStatus(DF_STATUS_END | DF_STEP_FIND);
    return back ? answer : 0;
}

uint16_t dfCountProgrammers(bool fast)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return 0;
    dfWakeSleptRestarts();
    uint16_t n = dfSearch(fast);
    if (fast && (n == 0 || n > DF_MAX_PROGS)) n = dfSearch(false);
    dfInfo_NumProgsConnected[info] = n;
    dfReadRevisions();
    return n;
}

/*
** The checks before a programmer is addressed: no other gang talks, and
** this gang is awake; the warnings' formats are the caller's.
*/
static bool dfMayAddress(uint32_t prog, const char *otherTalks, const char *sleeps)
{
    for (uint32_t p = dfFirstProg(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (dfProg_IsTalking[p] && dfProg_GangId[p] != dfProg_GangId[prog]) {
            utWarning(otherTalks, (int)dfProg_HwId[p], dfGangLetter(p), (int)dfProg_HwId[prog],
                      dfGangLetter(prog));
            return false;
        }
        if (dfProg_GangId[p] == dfProg_GangId[prog] && dfProg_IsSleep[p]) {
            utWarning(sleeps, (int)dfProg_HwId[prog], dfGangLetter(prog));
            return false;
        }
    }
    return true;
}

/* The warnings' formats, kept apart so the compiler still checks the calls' arguments. */
#define DF_TALKING_FORMAT(code) code " : Programmer %d-%c already talking while trying to talk to %d-%c."

/*
** Addressing a programmer that was retired sends nothing: the line stays
** muted for it, so what its caller sends goes nowhere and every read gives
** silence at once.
*/
static bool dfRefuseRetired(uint32_t prog)
{
    if (!dfProg_NotAnswering[prog]) return false;
    dfClearTalking();
    dfAddressed = prog;
    dfSetMuted(true);
    return true;
}

/* A new programmer addressed: the line speaks again and its silent reads count afresh. */
static void dfAddress(uint32_t prog)
{
    dfSetMuted(false);
    if (dfAddressed != prog) dfResetSilentReads();
    dfAddressed = prog;
}

uint32_t dfLeftoverFinds(void) { return dfLeftovers; }

static void dfCheckLeftover(uint32_t before);

bool dfTakeLeftover(void)
{
    uint32_t finds = dfLeftovers;
    dfCheckLeftover(dfExchanged);
    return dfLeftovers != finds;
}

static bool dfIsProg(uint32_t prog);

bool dfTakeSettledLeftover(void)
{
    if (dfExchanged == DF_NONE || !dfInOperation || dfComLost() || dfStopSeen()) return false;
    hkDelayMs(DF_END_SETTLE_MS);
    uint32_t finds = dfLeftovers;
    dfCheckLeftover(dfExchanged);
    /* the line has settled: a byte from here on is no reply of that exchange */
    dfExchanged = DF_NONE;
    return dfLeftovers != finds;
}

/*
** A byte left over after the exchange with before: the read it came
** after is untrusted, and the passed sockets of that programmer fail.
*/
static void dfLeftoverByte(uint32_t before, uint8_t b)
{
    dfLeftovers++;
    if (before == DF_NONE || !dfIsProg(before)) {
        utWarning("DF0324:  A byte 0x%X was left on the line after the last reply", (unsigned)b);
        return;
    }
    utWarning("DF0324:  Programmer %d-%c: a byte 0x%X came after the last reply it was read for; the sockets "
              "of the read fail",
              (int)dfProg_HwId[before], dfGangLetter(before), (unsigned)b);
    dfFailPassedSockets(before, DF_REASON_RESULTS_LOST, dfProgramItem{});
}

/* A byte come late after prog's last read: thrown away by a talk's purges, or shifting the talk's replies. */
static void dfLeftoverThrown(uint32_t prog)
{
    dfLeftovers++;
    utWarning("DF0324:  Programmer %d-%c: a byte came after the last reply it was read for; the sockets of the "
              "read fail",
              (int)dfProg_HwId[prog], dfGangLetter(prog));
    dfFailPassedSockets(prog, DF_REASON_RESULTS_LOST, dfProgramItem{});
}

/*
** Before an exchange that empties the receive side unread: a byte already
** waiting came after the last reply of the exchange with before.  Only
** what is there is looked at, so a clean line costs no wait.
*/
static void dfCheckLeftover(uint32_t before)
{
    if (!dfRecvPending()) return;
    uint8_t b = dfRecvByte();
    if (!dfRecvGotNothing()) dfLeftoverByte(before, b);
}

/*
** The one repeat of a talk that got a wrong byte or none: what came is
** emptied and 0xD9 goes out again.  A byte that came late may still be on
** its way behind the repeat's 0xAA, so the receive side settles and is
** emptied once more before the exchange goes on.  Not repeated when the
** programmer was retired by its silent reads meanwhile or the line is gone.
*/
static bool dfTalkAgain(uint32_t prog, uint32_t *thrown)
{
    *thrown = 0;
    if (dfProg_NotAnswering[prog] || dfComLost()) return false;
    *thrown += dfPurgeRecvCounted();
    if (dfSendRecv(DF_CMD_TALK) != DF_ACK) return false;
    hkDelayMs(DF_TALK_SETTLE_MS);
    *thrown += dfPurgeRecvCounted();
    return true;
}

bool dfTalk(uint32_t prog)
{
    if (dfRefuseRetired(prog)) return false;
    if (!dfMayAddress(prog, DF_TALKING_FORMAT("DF0302"), "DF0303: Programmer %d-%c is sleeping"))
        return false;
    uint32_t before = dfExchanged, finds = dfLeftovers;
    dfAddress(prog);
    dfCheckLeftover(before);
    dfExchanged = prog;
    dfSendByte(DF_CMD_SELECT);
    dfSendByte(dfProg_GangId[prog]);
    dfRecvByte(); /* the select's reply: one byte whose value the firmware chooses */
    dfWait();
    uint32_t thrown = 0;
    for (int i = 0; i < 3; i++) thrown += dfPurgeRecvCounted();
    /* more than the select's one byte came: from another programmer's line it is a stray byte of this reply
       and tells nothing of that one's read; from this programmer's own it may be the last reply of its read
       before, come late, so that read is not trusted */
    if (thrown > 0 && before == prog && dfLeftovers == finds) dfLeftoverThrown(prog);
    bool ok = dfSendExpect(DF_CMD_TALK, DF_ACK, "DF0304: Error in talking to programmer %d-%c",
                           (int)dfProg_HwId[prog], dfGangLetter(prog));
    /* a talk answered with a wrong byte right after a read, and one byte more than the talk's own came by its
       repeat: the read's last byte came late, too late for the purges (a slow line), and shifted the talk's
       replies by one, so that read is not trusted, whichever programmer it was of.  A wrong byte alone brings
       no byte more; a talk answered by nothing is a programmer that stopped answering, dealt with as one. */
    bool shifted = !ok && !dfRecvGotNothing() && before != DF_NONE && dfIsProg(before);
    if (!ok && dfInOperation) {
        uint32_t more = 0;
        ok = dfTalkAgain(prog, &more);
        if (shifted && more > 0 && dfLeftovers == finds && !dfComLost() && !dfStopSeen()) dfLeftoverThrown(before);
    }
    dfProg_IsTalking[prog] = ok;
    if (!ok && dfInOperation) dfRetireProgrammer(prog);
    return ok;
}

bool dfSelect(uint32_t prog)
{
    if (dfRefuseRetired(prog)) return false;
    if (!dfMayAddress(prog, DF_TALKING_FORMAT("DF0311"), "DF0312: Programmer %d-%c is sleeping"))
        return false;
    dfAddress(prog);
    dfCheckLeftover(dfExchanged);
    dfExchanged = prog;
    dfSendPurge(DF_CMD_SELECT);
    hkDelayMs(5);
    dfSendPurge(dfProg_GangId[prog]);
    hkDelayMs(5);
    dfPurgeRecv();
    dfPurgeRecv();
    dfRecvByte();
    dfProg_IsTalking[prog] = 1;
    dfWait();
    return true;
}

/* The programmer record of the gang id that sleeps, none when that gang is awake. */
static uint32_t dfSleepingOfGang(uint8_t gang)
{
    for (uint32_t p = dfFirstProg(); p != DF_NONE; p = dfProg_nInfoProg[p])
        if (dfProg_GangId[p] == gang && dfProg_IsSleep[p]) return p;
    return DF_NONE;
}

bool dfSleep(uint32_t prog)
{
    int id = dfProg_HwId[prog];
    char letter = dfGangLetter(prog);
    if (dfProg_NotAnswering[prog]) return false;
    if (dfSleepingOfGang(dfProg_GangId[prog]) != DF_NONE) {
        utWarning("DF0305: Programmer %d-%c already sleeping.", id, letter);
        return false;
    }
    if (!dfSendExpect(DF_CMD_SLEEP, DF_ACK, "DF0306: Error programmer %d-%c is not talking", id, letter) ||
        !dfSendExpect(dfProg_GangId[prog], DF_ACK, "DF0307: Error programmer %d-%c is not talking", id, letter))
        return false;
    dfProg_IsSleep[prog] = 1;
    dfProg_IsTalking[prog] = 0;
    if (dfAddressed == prog) dfAddressed = DF_NONE;
    dfWait();
    return true;
}

bool dfWake(uint32_t prog)
{
    int id = dfProg_HwId[prog];
    char letter = dfGangLetter(prog);
    if (dfProg_NotAnswering[prog]) return false;
    if (!dfProg_IsSleep[prog]) {
        utWarning("DF0308: Programmer %d-%c already awake.", id, letter);
        return false;
    }
    dfSetMuted(false);
    dfCheckLeftover(dfExchanged);
    dfSendByte(DF_CMD_WAKE);
    dfWait();
    dfSendByte(dfProg_GangId[prog]);
    dfWait();
    dfSendByte(DF_CMD_WAKE_END);
    dfRecvByte();
    hkDelayMs(5);
    for (int i = 0; i < 4; i++) dfPurgeRecv();
    bool woke = dfSendExpect(DF_CMD_WAKE_END, DF_ACK, "DF0309: Error in awaking programmer %d-%c", id, letter);
    dfExchanged = prog; /* a byte after the wake's acknowledge is this programmer's */
    if (woke)
        dfProg_IsSleep[prog] = 0;
    else /* a wake not acknowledged tells nothing of the programmer's state: none of its verdicts is kept */
        dfFailUntrustedRead({prog}, DF_REASON_RESULTS_LOST, dfProgramItem{});
    dfDeselectAll();
    return true;
}

void dfClearTalking(void)
{
    for (uint32_t p = dfFirstProg(); p != DF_NONE; p = dfProg_nInfoProg[p]) dfProg_IsTalking[p] = 0;
}

void dfDeselectAll(void)
{
    dfClearTalking();
    dfSetMuted(false);
    dfAddressed = DF_NONE;
    dfResetSilentReads();
    dfSendByte(DF_CMD_DESELECT);
    dfWait();
}

void dfSetOperationActive(bool active)
{
    dfInOperation = active;
    if (active) {
        dfBeginOperationLine();
        dfBeginHeldNotes();
    }
    dfRetiredDuts.clear();
    dfAddressed = DF_NONE; /* records may have been made again since the last address */
    dfExchanged = DF_NONE; /* and what the line carried before is no exchange of this operation */
    dfSetMuted(false);
    dfResetSilentReads();
}

/* Whether prog is a programmer record of the current Info. */
static bool dfIsProg(uint32_t prog)
{
    for (uint32_t p = dfFirstProg(); p != DF_NONE; p = dfProg_nInfoProg[p])
        if (p == prog) return true;
    return false;
}

bool dfOperationActive(void) { return dfInOperation; }

/*
** Takes one programmer out of the operation: its sockets that had passed
** fail with reason, and so do those no step has judged yet (not in use,
** no reason), so that its every socket says why; an empty socket stays
** empty.  The failures are kept through the operation's later steps.
*/
static void dfRetireQuiet(uint32_t prog, uint8_t reason)
{
    dfProg_NotAnswering[prog] = 1;
    dfProg_HasFailed[prog] = 1;
    dfProg_IsDisabled[prog] = 1;
    dfProg_IsTalking[prog] = 0;
    for (uint32_t d = dfProg_fDut[prog]; d != DF_NONE; d = dfDut_nProgDut[d]) {
        bool unjudged = !dfDut_InUse[d] && dfDut_Reason[d] == 0;
        if (!dfDut_Passed[d] && !unjudged) continue;
        dfDut_Passed[d] = 0;
        if (!dfDut_InUse[d] && !unjudged) continue;
        dfDut_Reason[d] = reason;
        dfRetiredDuts.push_back({d, reason});
    }
    if (dfAddressed == prog) dfSetMuted(true);
    dfResetSilentReads();
}

void dfRetireAs(uint32_t prog, uint8_t reason)
{
    if (!dfIsProg(prog)) return;
    if (!dfProg_NotAnswering[prog]) {
        dfRetireQuiet(prog, reason);
        return;
    }
    /* already out: the sockets its retirement failed take the new reason */
    for (uint32_t d = dfProg_fDut[prog]; d != DF_NONE; d = dfDut_nProgDut[d])
        for (auto &kept : dfRetiredDuts)
            if (kept.first == d) {
                kept.second = reason;
                dfDut_Reason[d] = reason;
            }
}

/*
** Retires one programmer; warn: it is told.  One that answers its ping
** has restarted (dfrestart.h) and is told so there; else the warning
** DF0322 names it.
*/
static void dfRetire(uint32_t prog, bool warn)
{
    if (!dfIsProg(prog) || dfProg_NotAnswering[prog]) return;
    dfRetireQuiet(prog, DF_REASON_NOT_ANSWERING);
    if (!warn) return;
    /* the exchange the retirement cut short goes on as it would have: muted for it, no byte sent */
    uint32_t addressed = dfAddressed;
    bool muted = dfMuted();
    bool restarted = dfSilenceRestarted(prog);
    dfAddressed = addressed;
    dfSetMuted(muted);
    if (restarted) return;
    utWarning("DF0322: Programmer %d-%c is not answering: its sockets fail and it takes no further part in "
              "this operation; check its power and its cable, then open the design again",
              (int)dfProg_HwId[prog], dfGangLetter(prog));
}

void dfRetireProgrammer(uint32_t prog)
{
    if (!dfStopSeen()) dfRetire(prog, true);
}

/*
** The programmer a read that got nothing waited on: the one last addressed,
** or, with nobody addressed, the only one still in service (DF_NONE when
** there is none).  False when several could have answered.
*/
static bool dfSilentReadTarget(uint32_t *target)
{
    *target = dfAddressed;
    if (*target != DF_NONE) return true;
    for (uint32_t p = dfFirstProg(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (dfProg_NotAnswering[p] || dfProg_IsSleep[p]) continue;
        if (*target != DF_NONE) return false;
        *target = p;
    }
    return true;
}

void dfSilentAfterStop(void)
{
    uint32_t target;
    if (!dfSilentReadTarget(&target)) return;
    if (target == DF_NONE || !dfIsProg(target) || dfProg_NotAnswering[target]) return;
    /* no exchange waits on it again; its sockets take the Stop's verdicts */
    dfProg_NotAnswering[target] = 1;
    dfProg_IsDisabled[target] = 1;
    dfProg_IsTalking[target] = 0;
    if (dfAddressed == target) dfSetMuted(true);
}

void dfKeepRetiredVerdicts(void)
{
    for (const auto &kept : dfRetiredDuts) {
        dfDut_Passed[kept.first] = 0;
        dfDut_Reason[kept.first] = kept.second;
    }
}

void dfLineGone(void)
{
    if (!dfInOperation) return;
    for (uint32_t p = dfFirstProg(); p != DF_NONE; p = dfProg_nInfoProg[p]) dfRetire(p, false);
}

/* A read that got nothing: past the run of silent reads, the programmer it waited on is retired. */
void dfNoteSilentRead(void)
{
    if (!dfInOperation || dfSilentReadRun() < DF_SILENT_READS_RETIRE) return;
    uint32_t target;
    if (dfSilentReadTarget(&target)) dfRetireProgrammer(target);
}

bool dfTalkFirst(void)
{
    for (uint32_t p = dfFirstProg(); p != DF_NONE; p = dfProg_nInfoProg[p])
        if (dfProg_InUse[p] && !dfProg_IsDisabled[p] && dfTalk(p)) return true;
    return false;
}

bool dfSelectFirst(void)
{
    for (uint32_t p = dfFirstProg(); p != DF_NONE; p = dfProg_nInfoProg[p])
        if (dfProg_InUse[p] && !dfProg_IsDisabled[p]) return dfSelect(p);
    return false;
}

void dfSendByteCommand(uint8_t b)
{
    dfSendByte(DF_CMD_BYTE);
    dfWait();
    dfSendByte(b);
    dfWait();
}

uint16_t dfSetSocketState(const uint8_t *bytes)
{
    uint32_t prog = dfFirstProg();
    while (prog != DF_NONE && dfProg_GangId[prog] != bytes[0]) prog = dfProg_nInfoProg[prog];
    if (prog == DF_NONE || dfProg_IsSleep[prog] || dfProg_NotAnswering[prog]) return 0;
    dfSendByte(DF_CMD_SOCKET);
    dfWait();
    dfSendByte(bytes[0]);
    dfWait();
    dfSendByte(bytes[1]);
    dfWait();
    dfSendByte(bytes[2]);
    dfRecvByte();
    dfDeselectAll();
    return 0;
}

bool dfPingWithin(uint16_t hwId, uint32_t tenths)
{
    /* a ping addresses by hardware id: no programmer is addressed, so the line is muted for none */
    dfSetMuted(false);
    dfAddressed = DF_NONE;
    hkBeginWait();
    dfSendByte(DF_CMD_PING);
    dfWait();
    dfSendPurge((uint8_t)(hwId >> 8));
    dfWait();
    dfSendByte((uint8_t)hwId);
    uint8_t r = dfRecvByteWithin(tenths);
    bool answered = !dfRecvGotNothing() && dfAnswered(r);
    dfDeselectAll();
    hkEndWait();
    return answered;
}

bool dfPing(uint16_t hwId) { return dfPingWithin(hwId, 10); }

bool dfPingProgrammers(void)
{
    /* one kept asleep after a restart answers nothing until the connect wakes it: no wait on it */
    for (uint32_t p = dfFirstProg(); p != DF_NONE; p = dfProg_nInfoProg[p])
        if (dfSleptAfterRestart(dfProg_HwId[p]) || !dfPing(dfProg_HwId[p])) return false;
    return true;
}

bool dfAbortWithMessage(const char *format, ...)
{
    char text[UT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    utVsnprintf(text, sizeof text, format, args);
    va_end(args);
    dfSendByte(DF_CMD_ABORT);
    dfRecvByte();
    utWarning("%s", text);
    return dfSendExpect(DF_CMD_ABORT_END, DF_ACK, "DF0310: Communication Error");
}
