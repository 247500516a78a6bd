/*
** dfprogram.h -- the programming loop: one operation header, then for
** every item (a link group, a signature record, a LOF object) a sync, the
** compressed download of its image and the acknowledge, followed one item
** behind (or at once in logging mode) by the per-socket verdicts; sockets
** that fail keep their first failure, programmers without a passing socket
** are retired to sleep and woken at the end.  Also the exchange pieces the
** other download operations share: headers, syncs, result reads, wakes.
**
** The loop itself runs over an item source, so that chip designs (link
** batches of 200 groups, signature and option records) and LOF designs
** (objects) share one byte sequence.
*/
#ifndef DF_DFPROGRAM_H
#define DF_DFPROGRAM_H

#include <cstdint>
#include <functional>
#include <vector>

#include "df/dfrecords.h"

/* Command bytes of the programming exchanges. */
#define DF_CMD_PROGRAM 0xB6u      /* program run header */
#define DF_CMD_LOG_PROGRAM 0xE3u  /* program run header with the Vpp log */
#define DF_CMD_VERIFY 0xBEu       /* verify, skip-to or signature-read header */
#define DF_CMD_BLANK 0xB3u        /* blank-check header */
#define DF_CMD_SYNC 0x15u         /* opens a sync or a result phase; echoed */
#define DF_CMD_SYNC_END 0xCAu     /* closes it; 0xAA */
#define DF_CMD_RESULTS 0xC9u      /* one verdict byte per socket */
#define DF_CMD_DISABLE_DUT 0x20u  /* then a socket index: stop programming it */
#define DF_CMD_QUIT 0xCBu         /* then the gang id: the programmer leaves the run */
#define DF_CMD_RETIRE 0xD7u       /* before retired programmers are put to sleep */
#define DF_SIZE_LAST 0xB4u        /* the answer to the last size byte */
#define DF_DOWNLOAD_DONE 0x0Fu    /* a download was taken */

/*
** Socket results the loop writes.  The two failures of our own stand where
** the exchange could not be trusted: a run refused at its programmer
** selection, header or size words fails every socket it covered (DF0765);
** a results read in which a byte did not arrive (0xFE) fails every socket
** of that programmer (DF0766), and one whose closing byte is wrong every
** socket it read (DF0767).  They must stay in step with the application's
** result-code table.
*/
#define DF_REASON_PROG_PASSED 8u    /* "Passed programming" */
#define DF_REASON_RUN_FAILED 205u   /* "Failed programming (run not completed)" */
#define DF_REASON_RESULTS_LOST 206u /* "Failed programming (results not read)" */

/* Kinds of the chip-design loop (its progtype). */
#define DF_PROG_SIGNATURE 0u /* full signature content */
#define DF_PROG_LINKS 1u     /* the design's link groups, 200 a batch */
#define DF_PROG_OPTION 2u    /* one security or flexibility record */
#define DF_PROG_STATUS 3u    /* status-code signature of one socket */

#define DF_LINK_BATCH 200u       /* link groups built at a time */
#define DF_ALL_SOCKETS_MASK 15u  /* the socket mask of the gang-wide runs */

/*
** One item of a run: its download image (n compressed shift bytes, HI and
** LO control, pulses, HI and LO ProgBits, misc count and bytes), the
** triple the logs print, and the link or LOF object a failed socket
** records.
*/
struct dfProgramItem {
    std::vector<uint8_t> image;   /* the T bytes after the size words */
    uint16_t compressed = 0;      /* n, the compressed shift bytes at its start */
    uint32_t link = DF_NONE;     /* chip link of the item; none for other items */
    uint32_t lfObject = DF_NONE; /* LOF object of the item; none for chip designs */
    uint8_t hiProgBits = 0;       /* HI ProgBits */
    uint8_t loProgBits = 0;       /* LO ProgBits */
    uint8_t pulses = 0;           /* pulse-pair count */
};

/*
** Item sources: item k into item, k from 0 upwards in order; called once
** per item, each item right before the loop needs it.
*/
using dfItemSource = std::function<void(uint32_t k, dfProgramItem &item)>;

/*
** The loops.
**   dfRunProgramItems: count items from source with the socket mask; a
**     per-socket run (prog and dut given, else DF_NONE) reads only that
**     socket's verdict and neither wakes nor reads the status.  The last
**     item downloaded stays in *last for the read-back.  False when the
**     header, a size word or the programmer selection fails, and every
**     socket the run covered (the one socket of a per-socket run) then
**     fails with DF_REASON_RUN_FAILED; true otherwise, also when every
**     socket failed.
**   dfFailSocketsOfRead: a results read that cannot be trusted: every
**     socket in use and passed of prog (every programmer for DF_NONE)
**     fails with DF_REASON_RESULTS_LOST at the item's link or object.
**     dfFailPassedSockets is the same with a reason of the caller's.
**   dfEndProgramRun: after a run that was not refused: the read-back of
**     last (compared with its link's data, or with its own image when it
**     has none but an image; an empty item is only clocked back), then,
**     unless the run was per socket, the wake and the status read.  A LOF
**     design's loop runs its objects through dfRunProgramItems and ends
**     with this.
**   dfProgramLinkLoop: the chip-design loop of a kind (flag: the option
**     record's flag).
**   dfProgramDesignLinks: every link group of the design.
**   dfProgramLinksFrom: one group (single) or every group from link; false
**     (nothing sent) for no link.
**   dfProgramSilSigBits, dfProgramOptionBits: the signature content, one
**     option record.
*/
bool dfRunProgramItems(uint32_t count, bool logMode, uint8_t socketMask, uint32_t prog, uint32_t dut,
                       const dfItemSource &source, dfProgramItem *last);
void dfEndProgramRun(const dfProgramItem &last, bool perSocket);

/*
** dfTakeVerdict: socket d's verdict byte b of item: 8 passes it, any other
** byte fails it at the item's link or object; an empty socket fails with
** DF_REASON_EMPTY.  A socket that failed earlier keeps that failure unless
** passAgain (the pulses of one link), and one that failed with
** DF_REASON_RESULTS_LOST keeps it always.
*/
void dfTakeVerdict(uint32_t d, uint8_t b, const dfProgramItem &item, bool passAgain);
void dfFailSocketsOfRead(uint32_t prog, const dfProgramItem &item);
void dfFailPassedSockets(uint32_t prog, uint8_t reason, const dfProgramItem &item);
bool dfProgramLinkLoop(uint32_t firstLink, uint32_t count, bool single, bool logMode, uint32_t progtype,
                       uint8_t socketMask, uint32_t prog, uint32_t dut, uint16_t flag);
bool dfProgramDesignLinks(bool logMode);
bool dfProgramLinksFrom(uint32_t link, bool single, bool logMode);
bool dfProgramSilSigBits(void);
bool dfProgramOptionBits(uint16_t flag);

/*
** Socket answers read whole, the rule every exchange that reads them
** follows: a byte that did not arrive (0xFE or nothing) shifts the others,
** so none of that programmer's answers is taken; a wrong echo or closing
** byte around the answers fails every socket the read covered.
**   dfReadSocketBytes: one programmer's answers, perSocket bytes for each
**     socket record in order, each acknowledged with 0xAA after it is read
**     when clocked; false when one of them did not arrive.
**   dfFailLostRead: "DF0766" warned, every socket in use and passed of
**     prog fails with reason at the item.
**   dfFailUntrustedRead: "DF0767" warned, the same for every programmer
**     of read.
*/
bool dfReadSocketBytes(uint32_t prog, uint32_t perSocket, bool clocked, std::vector<uint8_t> &bytes);
void dfFailLostRead(uint32_t prog, uint8_t reason, const dfProgramItem &item);
void dfFailUntrustedRead(const std::vector<uint32_t> &read, uint8_t reason, const dfProgramItem &item);

/*
** dfFailCheckCutShort: a socket check that stopped on a wrong or missing
** reply read no verdict: "DF0767" warned, every socket of the programmers
** in use (not disabled) that still passes fails with
** DF_REASON_RESULTS_LOST; false.
*/
bool dfFailCheckCutShort(void);

/*
** The LOF form of the loop.
**   dfRunResult: what a run that was not refused leaves: the last item
**     downloaded, whether it failed (no socket left passing, or the one
**     socket of a per-socket run) and the item whose verdicts showed it.
**   dfRunLofItems: dfRunProgramItems with the LOF texts of the size words
**     (LF0304 to LF0307), a wrong 0x0F shown with the byte received
**     (LF0308), the closing byte taken without a check and no failure
**     lines of its own: the LOF loop writes them.
*/
struct dfRunResult {
    dfProgramItem last;     /* the last item downloaded */
    dfProgramItem failedAt; /* the item whose verdicts failed the run */
    bool failed = false;    /* no socket left passing */
};
bool dfRunLofItems(uint32_t count, bool logMode, uint8_t socketMask, uint32_t prog, uint32_t dut,
                   const dfItemSource &source, dfRunResult *result);

/*
** Items of the session's Link records.
**   dfLinkRecordItem: the image of a Link record with its misc bytes.
**   dfProgramGeometry: S and W of the runs (W doubled for part type 5).
*/
void dfLinkRecordItem(uint32_t linkRecord, dfProgramItem &item);
void dfProgramGeometry(uint16_t *shiftBytes, uint8_t *controlBytes);
/* dfLinkRecordImage: the same with W control bytes of each pulse (the pulse mode's W is never doubled). */
void dfLinkRecordImage(uint32_t linkRecord, uint8_t controlBytes, dfProgramItem &item);

/*
** Exchange pieces.  Every header byte must be answered 0xAA.
**   dfSendProgramHeader, dfSendLogProgramHeader: count, S, W, mask, LogIpp
**     (1 for the log header, which sets it) and EnableDynCalib.
**   dfSendVerifyHeader: size, a, b, LogIpp, EnableDynCalib.
**   dfSendBlankHeader: a, size, b, EnableDynCalib.
**   dfLinkSync: 0x15, the programmers in use when more than one is
**     connected, 0xCA; dfLinkSyncSingle: 0x15 and 0xCA only.
**   dfSendItem: the size words and the image; false when n or T high is
**     not acknowledged.
**   dfReadLinkResults: the verdicts of an item on every programmer (with
**     firstRead the sockets failed now and before are disabled), then the
**     retirement; false when no socket is left passing.  closing (the
**     operator's Stop): the verdicts are read, then every programmer still
**     in the run leaves it (0xCB and its gang id) and 0xCA closes it:
**     false, the run is over.
**   dfReadSocketResult: the verdict of one socket; true when it passed
**     (closing: the programmer leaves the run whatever the verdict, false).
**   dfDisableFailedSockets: 0x20 and the index of every socket that has
**     neither passed now nor before (empty and badly inserted ones aside).
**   dfWakeProgrammers: deselect, then wake the sleeping programmers in use
**     that have not failed.
*/
bool dfSendProgramHeader(uint32_t count, uint16_t shiftBytes, uint8_t controlBytes, uint8_t mask);
bool dfSendLogProgramHeader(uint32_t count, uint16_t shiftBytes, uint8_t controlBytes, uint8_t mask);
bool dfSendVerifyHeader(uint16_t size, uint8_t a, uint8_t b);
bool dfSendBlankHeader(uint8_t a, uint16_t size, uint8_t b);
void dfLinkSync(void);
void dfLinkSyncSingle(void);
bool dfSendItem(const dfProgramItem &item);
bool dfReadLinkResults(const dfProgramItem &item, bool firstRead, bool closing = false);
bool dfReadSocketResult(uint32_t prog, uint32_t dut, uint32_t lfObject, bool closing = false);
void dfDisableFailedSockets(void);
void dfWakeProgrammers(void);

/*
** Settings every exchange of the runs sends or follows.
**   dfRunLogIpp: the context's LogIpp (0 without a context).
**   dfRunManyProgs: more than one programmer is connected.
**   dfRunDynCalib: EnableDynCalib of the programmer tool's section, 0 or 1.
*/
uint8_t dfRunLogIpp(void);
bool dfRunManyProgs(void);
uint8_t dfRunDynCalib(void);

#endif /* DF_DFPROGRAM_H */
