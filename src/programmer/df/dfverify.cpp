/*
** dfverify.cpp -- verify and fast verify (dfverify.h).
*/
#include "df/dfverify.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "db/dbgeom.h"
#include "db/dbindex.h"
#include "db/dblink.h"
#include "db/dbregister.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfblank.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfdownload.h"
#include "df/dfevents.h"
#include "df/dfgeom.h"
#include "df/dflinknames.h"
#include "df/dflinks.h"
#include "df/dfproglog.h"
#include "df/dfprogram.h"
#include "df/dfpulses.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "df/dfsetup.h"
#include "df/dfsigdata.h"
#include "df/dfskip.h"
#include "df/dfstatus.h"
#include "hooks/hooks.h"
#include "lf/lflog.h"

/* The texts of a link's download: the four size words and the closing 0x0F. */
struct dfVerifyTexts {
    const char *size[4];
    const char *done;
    bool block; /* the compressed bytes go as one block */
};
static const dfVerifyTexts dfVerifyChipTexts = {
    {"DF0744:  Communication Error", "DF0815:  Communication Error", "DF0745:  Communication Error",
     "DF0746:  Communication Error"},
    "DF0821: Communication Error",
    false};
static const dfVerifyTexts dfVerifyHalfTexts = {
    {"DF0733:  Communication Error", "DF0734:  Communication Error", "DF0813:  Communication Error",
     "DF0736:  Communication Error"},
    "DFxxxx: Communication Error",
    true};

/*
** Fast verify keeps the sockets that failed before it or in a half column,
** each with its first failure's reason: the blank check of a later half
** column would otherwise pass them again.
*/
static bool dfFastVerifying = false;
static std::vector<std::pair<uint32_t, uint8_t>> dfFastFailed; /* failed sockets and their reasons */

static void dfFastFail(uint32_t dut, uint8_t reason)
{
    for (const auto &f : dfFastFailed)
        if (f.first == dut) return;
    dfFastFailed.push_back({dut, reason});
}

static char dfGangLetter(uint32_t prog) { return (char)(dfProg_GangId[prog] + 0x40); }

static uint32_t dfFirstProg(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

static void dfFreeBatches(void)
{
    dfFreeAllLinks();
    dfFreeAllMiscs();
}

/* The download item of one link, its multi-bit count taken as 0; an empty item for none. */
static void dfBuildVerifyItem(uint32_t link, dfProgramItem &item)
{
    item = dfProgramItem{};
    if (link == DF_NONE) return;
    dfFreeBatches();
    dfGenSingleLinkData(link);
    dfLinkRecordItem(0, item);
}

/*
** Sync, the size words and the image of a link; false when n or T high is
** refused.  *confirmed (may be null): T low and the download end were
** answered as they must be.
*/
static bool dfSendVerifyItem(const dfProgramItem &item, const dfVerifyTexts &t, bool *confirmed = nullptr)
{
    dfLinkSync();
    uint16_t n = item.compressed;
    uint32_t total = (uint32_t)item.image.size();
    if (confirmed) *confirmed = false;
    if (!dfSendExpect((uint8_t)(n >> 8), DF_ACK, "%s", t.size[0]) ||
        !dfSendExpect((uint8_t)n, DF_ACK, "%s", t.size[1]) ||
        !dfSendExpect((uint8_t)(total >> 8), DF_ACK, "%s", t.size[2]))
        return false;
    bool sized = dfSendExpect((uint8_t)total, DF_SIZE_LAST, "%s", t.size[3]);
    if (t.block) {
        dfSendBlock((uint16_t)total, item.image.data());
    } else {
        for (uint32_t i = 0; i < total; i++) dfSendByte(item.image[i]);
    }
    bool done = dfRecvExpect(DF_DOWNLOAD_DONE, "%s", t.done);
    if (confirmed) *confirmed = sized && done;
    return true;
}

/* The header of a verify run after a talk to the first programmer; false when either fails. */
static bool dfStartVerifyRun(void)
{
    uint16_t s;
    uint8_t w;
    dfProgramGeometry(&s, &w);
    return dfTalkFirst() && dfSendVerifyHeader(s, w, DF_VERIFY_RUN);
}

/* Every socket in use of every programmer in use fails with 88, no failed link. */
static void dfFailAllInUse(void)
{
    for (uint32_t p = dfFirstProg(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfProg_InUse[p]) continue;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            if (!dfDut_InUse[d]) continue;
            dfDut_Passed[d] = 0;
            dfDut_Reason[d] = DF_REASON_VERIFY_FAILED;
            dfDut_FailedDbLink[d] = DF_NONE;
            dfDut_FailedLfObjData[d] = DF_NONE;
        }
    }
}

void dfLogLinkIpp(uint32_t prog, uint32_t dut, const char *linkName, uint8_t hiProgBits, const char *prefix,
                  const char *suffix)
{
    if (hiProgBits == 0) {
        utLogDebug("DF0271: %s link: %19s, No Ipp%s", prefix, linkName, suffix);
        return;
    }
    for (uint32_t i = 0; i < LF_NUM_PROG_BITS; i++) {
        if (!(hiProgBits & (1u << i))) continue;
        utLogDebug("%s Prog: %d-%c, socket: %d, link: %-30s, %s, PreIpp: %10.4f%s", prefix, (int)dfProg_HwId[prog],
                   dfGangLetter(prog), (int)dfDut_Number[dut], linkName, lfProgBitName(i),
                   dfRawCurrentToMa(dfDutPreIpp(dut)[i]), suffix);
    }
}

/*
** The answers of a result request: 0xC9 to every programmer in use and not
** disabled (talked to first when several are connected) and one byte per
** socket, in socket order, handed to the visitor; the talking marks are
** cleared before and after each programmer.  The answers are read whole:
** a programmer whose answers did not all arrive has none of them visited,
** its sockets failing as a wrong answer does (88); read gets every
** programmer asked.
*/
template <class Visit> static void dfReadSocketAnswers(bool many, std::vector<uint32_t> &read, Visit visit)
{
    std::vector<uint8_t> bytes;
    dfClearTalking();
    for (uint32_t p = dfFirstProg(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfProg_InUse[p] || dfProg_IsDisabled[p]) continue;
        if (many) dfTalk(p);
        read.push_back(p);
        dfSendByte(DF_CMD_RESULTS);
        bool whole = dfReadSocketBytes(p, 1, false, bytes);
        dfClearTalking();
        if (!whole) {
            dfFailLostRead(p, DF_REASON_VERIFY_FAILED, dfProgramItem{});
            continue;
        }
        size_t k = 0;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) visit(p, d, bytes[k++]);
    }
}

bool dfReadVerifyResult(uint8_t expected, const char *linkName, uint32_t nextLink, uint8_t hiProgBits)
{
    bool many = dfRunManyProgs(), logIpp = dfRunLogIpp() != 0, result = false;
    /* the echo of 0x15 is the firmware's own; a byte waiting before it goes out is left over */
    dfTakeLeftover();
    dfSendRecv(DF_CMD_SYNC);
    std::vector<uint32_t> read;
    dfReadSocketAnswers(many, read, [&](uint32_t p, uint32_t d, uint8_t b) {
        if (!dfDut_InUse[d]) {
            dfDut_Passed[d] = 0;
            dfDut_Reason[d] = DF_REASON_EMPTY;
            return;
        }
        dfDut_StatusOne[d] = b;
        uint8_t actual = b == DF_VERIFY_CONDUCTS ? 1 : 0; /* every byte but 5: no current */
        char suffix[64];
        snprintf(suffix, sizeof suffix, ", ExptCurr: %d, ActCurr: %d", (int)expected, (int)actual);
        if (actual != expected) {
            dfDut_Passed[d] = 0;
            dfDut_Reason[d] = DF_REASON_VERIFY_FAILED;
            dfDut_FailedDbLink[d] = DF_NONE;
            dfDut_FailedLfObjData[d] = DF_NONE;
            if (dfFastVerifying) dfFastFail(d, DF_REASON_VERIFY_FAILED);
            if (logIpp) dfLogLinkIpp(p, d, linkName, hiProgBits, "Failed Verify:", suffix);
            else
                utLogDebug("Failed Verify: Prog: %d-%c, socket: %d, link: %s, ExptCurr: %d, ActCurr: %d",
                           (int)dfProg_HwId[p], dfGangLetter(p), (int)dfDut_Number[d], linkName, (int)expected,
                           (int)actual);
        } else {
            if (logIpp) dfLogLinkIpp(p, d, linkName, hiProgBits, "Passed Verify:", suffix);
            result = true;
        }
    });
    if (many) dfTalkFirst();
    /* a byte waiting before the close came after the answers: they may have been shifted */
    bool leftOver = dfTakeLeftover();
    bool closed =
        dfSendExpect(nextLink == DF_NONE ? DF_CMD_VERIFY_END : DF_CMD_SYNC_END, DF_ACK, "DFxxxx:  Communications error");
    if (leftOver || !closed) {
        /* the answers may have been shifted: none of them keeps a socket passed */
        dfFailUntrustedRead(read, DF_REASON_VERIFY_FAILED, dfProgramItem{});
        return false;
    }
    return result;
}

bool dfVerifyDevice(void)
{
    utStatus("Starting Verify");
    unsigned long total = fwCountAllLinks(), designTotal = dfCountDesignLinks();
    utLogDebug("Total links to verify: %lu, total design links to verify: %lu", total, designTotal);
    dfSetProgressRange((uint32_t)total);
    dfSetLogIpp();
    bool flag = false;
    /* however the run ends (cancelled, an exchange failed), the walk's made-up link goes with it */
    struct WalkEnd {
        ~WalkEnd() { UT_PROTECT([] { dfEndLinkWalk(); }); }
    } walkEnd;
    uint32_t link = dfNextLink(DF_NONE, &flag);
    dfProgramItem item;
    dfBuildVerifyItem(link, item);
    if (!dfStartVerifyRun()) {
        dfFreeBatches();
        return false;
    }
    bool result = true, cancelled = false;
    unsigned long count = 0, design = 0;
    while (link != DF_NONE) {
        if (!dfSendVerifyItem(item, dfVerifyChipTexts)) {
            dfFreeBatches();
            return false;
        }
        std::string name = dbgLinkName(link); /* a made-up link goes with the next step of the walk */
        uint8_t hi = item.hiProgBits, expected = flag ? 1 : 0;
        dfFreeBatches();
        link = dfNextLink(link, &flag);
        dfBuildVerifyItem(link, item);
        count++;
        if (expected) design++;
        if (count % DF_VERIFY_REPORT_EVERY == 0)
            utLogDebug("Total links verified: %lu, total design links verified: %lu", count, design);
        if (dfRunLogIpp()) dfReadCurrentLog();
        if (dfCheckCancel()) {
            link = DF_NONE;
            cancelled = true;
        }
        result = dfReadVerifyResult(expected, name.c_str(), link, hi) && result;
        dfSetProgress((uint32_t)count);
        dfNotifyResults();
    }
    dfRecvExpect(DF_ACK, "DFxxxx:  Communication error");
    dfCheckStatus(DF_KIND_GENERAL);
    if (cancelled) dfFailAllInUse();
    dfNotifyResults();
    utLogDebug(" ");
    utLogDebug(" ");
    utLogDebug("Verify done.");
    utLogDebug("Total Links verified: %lu, total design links verified: %lu", count, design);
    dfSetProgressRange(0);
    dfSetProgress(0);
    dfFreeBatches();
    return result;
}

/* A socket that conducts fails the check: 88, no failed link. */
static void dfFailOtherLinks(uint32_t d)
{
    dfDut_Passed[d] = 0;
    dfDut_Reason[d] = DF_REASON_VERIFY_FAILED;
    dfDut_FailedDbLink[d] = DF_NONE;
    dfDut_FailedLfObjData[d] = DF_NONE;
}

/*
** The sockets of every programmer in use asked about the checked link;
** false when one of them conducts (answers 5; every other byte is no
** current) or the answers cannot be trusted.  The answers are read whole:
** a byte that did not arrive fails every socket of its programmer.  The
** replies to 0x15 and the closing 0xCA are the firmware's own; a byte
** already waiting before either goes out is left over, and before the
** close it fails every socket read.
*/
static bool dfReadOtherLinkCurrents(const char *programmed, const char *checked)
{
    bool many = dfRunManyProgs(), result = true;
    dfTakeLeftover();
    dfSendRecv(DF_CMD_SYNC);
    std::vector<uint32_t> read;
    std::vector<uint8_t> bytes;
    dfClearTalking();
    for (uint32_t p = dfFirstProg(); p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfProg_InUse[p] || dfProg_IsDisabled[p]) continue;
        if (many) dfTalk(p);
        read.push_back(p);
        dfSendByte(DF_CMD_RESULTS);
        bool whole = dfReadSocketBytes(p, 1, false, bytes);
        dfClearTalking();
        if (!whole) {
            /* the sockets fail as a conducting one does: 88, no failed link */
            dfFailLostRead(p, DF_REASON_VERIFY_FAILED, dfProgramItem{});
            result = false;
            continue;
        }
        size_t k = 0;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            uint8_t b = bytes[k++];
            if (!dfDut_InUse[d] || b != DF_VERIFY_CONDUCTS) continue;
            utLogDebug("prog: %d-%c, dut %d, while programming link %s, found current on link %s",
                       (int)dfProg_HwId[p], dfGangLetter(p), (int)dfDut_Number[d], programmed, checked);
            dfFailOtherLinks(d);
            result = false;
        }
    }
    if (many) dfTalkFirst();
    bool leftOver = dfTakeLeftover();
    dfSendRecv(DF_CMD_SYNC_END);
    if (leftOver) {
        /* the answers may have been shifted: none of them clears a socket */
        dfFailUntrustedRead(read, DF_REASON_VERIFY_FAILED, dfProgramItem{});
        result = false;
    }
    return result;
}

bool dfVerifyOtherLinks(uint32_t programmedLink)
{
    /* the lookups below reuse the chip database's name buffer */
    const std::string programmed = dbgLinkName(programmedLink);
    bool result = true;
    for (int n = 0;; n++) {
        char key[32], name[DF_VERIFY_LINK_SIZE];
        snprintf(key, sizeof key, DF_VERIFY_LINK_KEY, n);
        utIniGetString(dbToolTable[DB_TOOL_PROGRAMMER], key, DF_VERIFY_LINK_END, name, sizeof name);
        if (strcmp(name, DF_VERIFY_LINK_END) == 0) break;
        bool existed = false;
        uint32_t link = dfLinkByName(name, DF_NONE, &existed);
        if (link == DF_NONE) {
            utWarning("DFxxxx:  Unable to get dbLinkRef for link %s", name);
            continue;
        }
        dfSendRecv(DF_CMD_SYNC);
        dfSendRecv(DF_CMD_SYNC_END);
        dfProgramItem item;
        dfBuildVerifyItem(link, item);
        bool confirmed = false;
        bool sent = dfSendVerifyItem(item, dfVerifyChipTexts, &confirmed);
        dfFreeBatches();
        if (sent) {
            if (dfRunLogIpp()) dfReadCurrentLog();
            result = dfReadOtherLinkCurrents(programmed.c_str(), name) && result;
        }
        if (!existed) dfLinkByName("none", link, &existed);
        if (!sent || !confirmed) {
            /* a link the programmers did not take whole leaves no socket known free of its current */
            utWarning("DF0822:  The cross-current check of link %s did not complete; the sockets of the run fail",
                      name);
            dfFailPassedSockets(DF_NONE, DF_REASON_VERIFY_FAILED, dfProgramItem{});
            dfNotifyResults();
            if (!sent) return false;
            result = false;
        }
    }
    dfSendRecv(DF_CMD_SYNC);
    dfSendRecv(DF_CMD_VERIFY_END);
    dfNotifyResults();
    return result;
}

/* The index-th vertical or horizontal channel; none past the part's channels. */
static uint16_t dfIndexedChan(uint16_t index, bool vertical)
{
    uint32_t entries = vertical ? dbNumIndexedVChans : dbNumIndexedHChans;
    uint16_t *table = vertical ? dbIndexedVChans : dbIndexedHChans;
    return table && index < entries ? table[index] : db0Chan;
}

bool dfBlankCheckHalfColumn(uint16_t index, bool top, bool vertical)
{
    uint16_t chan = dfIndexedChan(index, vertical);
    if (chan == db0Chan) return false;
    dfFreeCols();
    dfBuildOneCol(chan);
    dfGenHalfColumnData(chan, index, top);
    uint32_t col = dfPT_.ColFirst;
    uint16_t dataLen = col == DF_NONE ? 0 : dfCol_DataLen[col];
    uint8_t control = (uint8_t)(dfShiftBytesPerBit() * dfLongestControlReg()); /* never doubled here */
    std::vector<uint8_t> packed(2 * (size_t)dataLen + 2);
    auto source = [&](uint32_t, dfBlankColumn &c) {
        uint16_t n = dfCompressColData(col, packed.data());
        c.compressed = n;
        c.bytes.assign(packed.begin(), packed.begin() + n);
        for (uint8_t i = 0; i < control; i++)
            c.bytes.push_back(i < dfCol_ControlWordLen[col] ? dfColControlWord(col)[i] : 0);
    };
    bool completed = false;
    bool blank = dfRunHalfColumnBlank(dataLen, control, source, &completed);
    dfFreeCols();
    if (completed && dfFastVerifying) {
        for (const auto &f : dfFastFailed) {
            dfDut_Passed[f.first] = 0;
            dfDut_Reason[f.first] = f.second;
        }
    }
    return blank;
}

void dfVerifyHalfColumn(uint16_t channel, bool top, bool passLinksOnly)
{
    dfSetLogIpp();
    bool flag = false;
    uint32_t link = dfNextHalfColumnLink(DF_NONE, channel, top, passLinksOnly, &flag);
    if (link == DF_NONE) return; /* nothing to verify: the programmer is not asked for a run */
    dfProgramItem item;
    dfBuildVerifyItem(link, item);
    if (!dfStartVerifyRun()) {
        dfFreeBatches();
        return;
    }
    while (link != DF_NONE) {
        dfCheckCancel(); /* the half column is verified to its end */
        if (!dfSendVerifyItem(item, dfVerifyHalfTexts)) {
            dfFreeBatches();
            return;
        }
        std::string name = dbgLinkName(link);
        uint8_t hi = item.hiProgBits;
        dfFreeBatches();
        link = dfNextHalfColumnLink(link, channel, top, passLinksOnly, &flag);
        dfBuildVerifyItem(link, item);
        if (dfRunLogIpp()) dfReadCurrentLog();
        /* a cancel ends the walk here, so that this request closes the run with 0xCC */
        if (dfCheckCancel()) link = DF_NONE;
        dfReadVerifyResult(0, name.c_str(), link, hi);
    }
    dfRecvExpect(DF_ACK, "DFxxxx:  Communication Error");
    dfCheckStatus(DF_KIND_GENERAL);
    dfNotifyResults();
    dfFreeBatches();
}

/* The two halves of one channel; false when cancelled. */
static bool dfFastVerifyChannel(uint16_t index, bool vertical, uint32_t *finished)
{
    static const char *const halves[2] = {"Top", "Bottom"};
    const char *kind = vertical ? "Vertical" : "Horizontal";
    for (int h = 0; h < 2; h++) {
        bool top = h == 0;
        bool blank = dfBlankCheckHalfColumn(index, top, vertical);
        uint16_t chan = dfIndexedChan(index, vertical);
        if (blank) utLogDebug("%s Half Column %lu (%s) blank - Checking pass links", kind, (unsigned long)index, halves[h]);
        else utLogDebug("%s Half Column %lu (%s) not blank - Checking all links", kind, (unsigned long)index, halves[h]);
        if (chan != db0Chan) dfVerifyHalfColumn(chan, top, blank);
        utLogDebug("%s Half Column %lu (%s) Done", kind, (unsigned long)index, halves[h]);
        dfSetProgress((*finished)++);
    }
    dfNotifyResults();
    return !dfCheckCancel();
}

bool dfFastVerifyDevice(void)
{
    uint16_t nv = dbgPartNumVChan(dbPart), nh = dbgPartNumHChan(dbPart);
    dfSetProgressRange(2u * ((uint32_t)nv + nh));
    utStatus("Starting Fast Verify");
    dfFastVerifying = true;
    dfFastFailed.clear();
    /* a socket that failed a check before the fast verify stays failed */
    for (uint32_t p = dfFirstProg(); p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; dfProg_InUse[p] && d != DF_NONE; d = dfDut_nProgDut[d])
            if (dfDut_InUse[d] && !dfDut_Passed[d]) dfFastFail(d, dfDut_Reason[d]);
    uint32_t finished = 0;
    bool cancelled = false;
    for (uint16_t v = 0; v < nv && !cancelled; v++) cancelled = !dfFastVerifyChannel(v, true, &finished);
    for (uint16_t h = 0; h < nh && !cancelled; h++) cancelled = !dfFastVerifyChannel(h, false, &finished);
    dfFastVerifying = false;
    dfFastFailed.clear();
    if (cancelled) dfFailAllInUse();
    dfNotifyResults();
    dfSetProgressRange(0);
    dfSetProgress(0);
    return true;
}
