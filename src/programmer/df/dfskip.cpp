/*
** dfskip.cpp -- skip-to walks and the skip result request (dfskip.h).
*/
#include "df/dfskip.h"

#include <vector>

#include "db/dblink.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfdownload.h"
#include "df/dfevents.h"
#include "df/dflinks.h"
#include "df/dfproglog.h"
#include "df/dfprogram.h"
#include "df/dfpulses.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"

// Gives the head of the session's programmer list, or DF_NONE when there is no session, so each
// loop started from it simply runs zero times.
static uint32_t dfFirstProgrammer(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

static bool dfManyProgs(void)
{
    uint32_t info = dfCurrentInfo();
    return info != DF_NONE && dfInfo_NumProgsConnected[info] > 1;
}

// The gang id counts from 1: id 1 gives 0x41, 'A'.
static char dfLetter(uint32_t prog) { return (char)(dfProg_GangId[prog] + 0x40); }

// Setting IsDisabled moves a programmer from this set into dfQuitting's, as long as it is not
// asleep; dfCheckSkipResult relies on that to hand programmers from one loop to the next.
static bool dfLive(uint32_t prog) { return dfProg_InUse[prog] && !dfProg_IsDisabled[prog]; }

/* A programmer told to quit that has not been put to sleep yet. */
static bool dfQuitting(uint32_t prog) { return dfProg_InUse[prog] && dfProg_IsDisabled[prog] && !dfProg_IsSleep[prog]; }

// The list may end at DF_NONE or at the db0Link sentinel, so both are tested; starting on either
// one gives 0.
uint32_t dfCountLinksFrom(uint32_t link)
{
    uint32_t n = 0;
    for (; link != DF_NONE && link != db0Link; link = dbnDesignProgLink(link)) n++;
    return n;
}

uint32_t dfCountDesignLinks(void) { return dfCountLinksFrom(dbfDesignProgLink(dbDesign)); }

// Works in passes over the programmer list: read and judge the answers, disable programmers that
// are done, tell them to quit, put them to sleep, then close the request. next and nextObj are
// used only to learn whether anything follows.
bool dfCheckSkipResult(uint8_t mode, uint32_t next, uint32_t current, uint32_t nextObj, uint32_t currentObj,
                       uint8_t progBits)
{
    bool many = dfManyProgs();
    dfProgramItem failed;
    failed.link = current;
    failed.lfObject = currentObj;
    failed.hiProgBits = progBits;
    /* an echo that is wrong or late moves every answer after it */
    bool echoed = dfSendExpect(DF_CMD_SYNC, DF_CMD_SYNC, "DF1700:  Communications error");
    dfClearTalking();
    // The echo and the closing byte belong to the whole request, not to one programmer, so the
    // programmers read are remembered and can be failed together later.
    std::vector<uint32_t> read; /* the programmers this request read */
    std::vector<uint8_t> bytes;
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfLive(p)) continue;
        if (many) dfTalk(p);
        read.push_back(p);
        dfSendByte(DF_CMD_SKIP_RESULTS);
        bool whole = dfReadSocketBytes(p, DF_SKIP_ANSWER_BYTES, true, bytes);
        // After a wrong echo the answer bytes are still read from each programmer but not judged;
        // the failing is then done once for all of them after the loop. A short read with a good
        // echo fails this programmer alone.
        if (!echoed || !whole) {
            if (echoed) dfFailLostRead(p, DF_REASON_SKIP_FAILED, failed);
            dfClearTalking();
            continue;
        }
        size_t k = 0;
        // k advances in the loop header, so the continue for an empty socket still steps over its
        // three bytes. The third socket's answer is at bytes 6 to 8 whether or not the first two
        // are in use.
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d], k += DF_SKIP_ANSWER_BYTES) {
            uint8_t b1 = bytes[k], b2 = bytes[k + 1], b3 = bytes[k + 2];
            if (!dfDut_InUse[d]) continue;
            dfDut_StatusOne[d] = b1;
            // Each mode ignores one byte. Looking for open, 5, 7, 0 passes whatever the second
            // byte is; looking for program, 18, 0, 9 passes whatever the third is.
            bool pass = (mode == DF_SKIP_TO_OPEN && b1 == DF_SKIP_CONDUCTS && b3 == 0) ||
                        (mode == DF_SKIP_TO_PROGRAM && b1 == DF_SKIP_OPEN && b2 == 0);
            if (pass) {
                // A passing answer does not set Passed back to 1: a socket that failed at an
                // earlier link stays failed and keeps its reason.
                if (dfDut_Passed[d]) dfDut_Reason[d] = DF_REASON_SKIP_PASSED;
            } else {
                dfDut_Passed[d] = 0;
                dfDut_Reason[d] = DF_REASON_SKIP_FAILED;
                dfDut_FailedDbLink[d] = current;
                dfDut_FailedLfObjData[d] = currentObj;
            }
        }
        dfClearTalking();
    }
    if (!echoed) dfFailUntrustedRead(read, DF_REASON_SKIP_FAILED, failed);
    dfHandleLinkFailure(DF_SKIP_OPEN, 0, failed);

    // With neither a next link nor a next object this is the last item, and the loop below then
    // disables even programmers whose sockets pass, which ends the walk in the normal way.
    bool hasNext = next != DF_NONE || nextObj != DF_NONE;
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfLive(p)) continue;
        bool passing = false;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d])
            if (dfDut_Passed[d]) passing = true;
        if (!passing || !hasNext) dfProg_IsDisabled[p] = 1;
    }
    uint32_t lastQuit = DF_NONE;
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfQuitting(p)) continue;
        dfTalk(p);
        dfSendByte(DF_CMD_QUIT);
        /* a quit not acknowledged leaves the programmer in a state no reply told: its verdicts are not kept */
        if (!dfSendExpect(dfProg_GangId[p], DF_ACK, "DF1701: Communication error marking to quit - %d-%c",
                          (int)dfProg_HwId[p], dfLetter(p)))
            dfFailUntrustedRead({p}, DF_REASON_RESULTS_LOST, failed);
        dfClearTalking();
        lastQuit = p;
    }
    bool anyStays = false;
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p])
        if (dfLive(p)) anyStays = true;
    // Nobody is left to walk: the closing byte goes out after talking to the last programmer that
    // quit, the retire and sleep steps are left out, and false tells dfSkipTo to leave its loop.
    if (!anyStays) {
        if (lastQuit != DF_NONE) dfTalk(lastQuit);
        if (!dfSendExpect(DF_CMD_SYNC_END, DF_ACK, "DF1703:  Communication error"))
            dfFailUntrustedRead(read, DF_REASON_SKIP_FAILED, failed);
        return false;
    }
    // The retire command is sent once, to the first quitting programmer; after it every quitting
    // programmer, the first included, is talked to and put to sleep.
    uint32_t first = DF_NONE;
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE && first == DF_NONE; p = dfProg_nInfoProg[p])
        if (dfQuitting(p)) first = p;
    if (first != DF_NONE) {
        dfTalk(first);
        dfSendExpect(DF_CMD_RETIRE, DF_ACK, "DF1702: Communication error marking to sleep - %d-%c",
                     (int)dfProg_HwId[first], dfLetter(first));
        dfClearTalking();
        for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
            if (!dfQuitting(p)) continue;
            dfTalk(p);
            dfSleep(p);
        }
    }
    if (many) dfTalkFirst();
    if (dfSendExpect(DF_CMD_SYNC_END, DF_ACK, "DF1703:  Communication error")) return true;
    /* the answers before it may have been shifted: the sockets of the request fail, and so leave the walk */
    dfFailUntrustedRead(read, DF_REASON_SKIP_FAILED, failed);
    // Still true, because programmers remain: the passing test of the next request finds the
    // sockets failed here and makes their programmers quit.
    return true;
}

/* The batches of the walk emptied. */
static void dfEmptyBatches(void)
{
    dfFreeAllLinks();
    dfFreeAllMiscs();
}

/* How a link's download went: taken, sent without the programmer's confirmation, refused at a size word. */
enum dfSkipSent { dfSkipTaken, dfSkipUnconfirmed, dfSkipRefused };

// Sends the compressed and the total size, high byte first, then the data. With 0x0120 compressed
// of 0x0200 total the size bytes are 01 20 02 00; image bytes 0 to 287 go as a block and 288 to
// 511 one at a time.
static dfSkipSent dfSendSkipItem(const dfProgramItem &item)
{
    uint16_t n = item.compressed;
    uint32_t total = (uint32_t)item.image.size();
    if (!dfSendExpect((uint8_t)(n >> 8), DF_ACK, "DF1704:  Communication error hiByte compress")) return dfSkipRefused;
    if (!dfSendExpect((uint8_t)n, DF_ACK, "DF1705:  Communication error loByte compress")) return dfSkipRefused;
    if (!dfSendExpect((uint8_t)(total >> 8), DF_ACK, "DF1706:  Communication error hiByte total")) return dfSkipRefused;
    // This byte has its own expected answer instead of DF_ACK. A wrong one does not stop the
    // transfer as the three before it do: the data still follows and the result becomes
    // unconfirmed.
    bool sized = dfSendExpect((uint8_t)total, DF_SIZE_LAST, "DF1707:  Communication error loByte total");
    dfSendBlock(n, item.image.data());
    for (uint32_t i = n; i < total; i++) dfSendByte(item.image[i]);
    bool done = dfRecvExpect(DF_DOWNLOAD_DONE, "DF1708: Communication error done download");
    return sized && done ? dfSkipTaken : dfSkipUnconfirmed;
}

/*
** The sockets of a walk that cannot vouch for link: each socket in use
** that had passed fails at it, as a socket whose answer was wrong does.
*/
static void dfFailSkipSockets(bool stopped, uint32_t link)
{
    const char *name = link == DF_NONE ? "(none)" : dbgLinkName(link);
    if (stopped) utWarning("DF1710:  The skip walk stopped at link %s; its sockets fail", name);
    else utWarning("DF1711:  The download of link %s was not confirmed; the sockets of the walk fail", name);
    dfProgramItem item;
    item.link = link;
    dfFailPassedSockets(DF_NONE, DF_REASON_SKIP_FAILED, item);
    dfNotifyResults();
}

// Works one link ahead: the record of the next link is generated before the result of the current
// one is asked for. The batches are emptied before each generation, so the record to send is at
// index 0.
bool dfSkipTo(uint8_t mode, uint32_t start, bool single)
{
    if (single && start == DF_NONE) return false;
    uint16_t shiftBytes;
    uint8_t controlBytes;
    dfProgramGeometry(&shiftBytes, &controlBytes);
    dfSetLogIpp();
    uint32_t info = dfCurrentInfo();
    bool logIpp = info != DF_NONE && dfInfo_LogIpp[info];

    uint32_t progress = 0;
    if (single) {
        dfSetProgressRange(1);
    } else {
        dfSetProgressRange(dfCountDesignLinks());
        // A walk that starts inside the list begins with the links before it counted as done: 100
        // groups with 30 links left from start gives 70.
        if (start != DF_NONE) progress = dfNumLinkGroups() - dfCountLinksFrom(start);
        else start = dbfDesignProgLink(dbDesign);
        // An empty design list yields the sentinel; turned into DF_NONE it keeps the loop below
        // from running.
        if (start == db0Link) start = DF_NONE;
    }
    dfSetProgress(progress);

    dfEmptyBatches();
    if (start != DF_NONE) dfGenSingleLinkData(start);
    if (!dfTalkFirst() || !dfSendVerifyHeader(shiftBytes, controlBytes, 1)) {
        dfEmptyBatches();
        dfFailSkipSockets(true, start);
        return false;
    }
    bool cancelled = false;
    uint32_t leftOut = DF_NONE;
    for (uint32_t link = start; link != DF_NONE;) {
        dfLinkSync();
        dfProgramItem item;
        dfLinkRecordItem(0, item);
        item.link = link;
        dfSkipSent sent = dfSendSkipItem(item);
        if (sent == dfSkipRefused) {
            dfEmptyBatches();
            dfFailSkipSockets(true, link);
            return false;
        }
        /* the answers about a download the programmer did not confirm do not count */
        if (sent == dfSkipUnconfirmed) dfFailSkipSockets(false, link);
        dfEmptyBatches();
        uint32_t next = dbnDesignProgLink(link);
        if (next == db0Link) next = DF_NONE;
        if (next != DF_NONE) dfGenSingleLinkData(next);
        if (logIpp) {
            dfReadCurrentLog();
            dfLogLinkCurrent(item, 0);
        }
        if (single) next = DF_NONE;
        // A cancel does not break off in the middle of a request. It makes the current link the
        // last one, so dfCheckSkipResult lets the programmers quit in order, and leftOut keeps the
        // link that was not walked.
        if (dfCheckCancel()) {
            cancelled = true;
            leftOut = next;
            next = DF_NONE;
        }
        // On the last link this returns false, since every live programmer has been disabled, so
        // the loop ends here. The progress step and the notification below serve the links in
        // between; the last link's results are notified after the loop.
        if (!dfCheckSkipResult(mode, next, link, DF_NONE, DF_NONE, item.hiProgBits)) break;
        dfSetProgress(++progress);
        dfNotifyResults();
        link = next;
    }
    // One more acknowledge is taken however the loop ended: last link, cancel or no programmer
    // left.
    dfRecvExpect(DF_ACK, "DF1709:  Communication error at end skipTo");
    dfSetProgressRange(0);
    dfSetProgress(0);
    if (cancelled) dfFailLiveDuts(DF_REASON_SKIP_FAILED, leftOut, DF_NONE);
    dfNotifyResults();
    dfEmptyBatches();
    return true;
}

bool dfSkipToOpen(uint32_t start, bool single) { return dfSkipTo(DF_SKIP_TO_OPEN, start, single); }

bool dfSkipToProgram(uint32_t start, bool single) { return dfSkipTo(DF_SKIP_TO_PROGRAM, start, single); }
