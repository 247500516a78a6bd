/*
** dfreset.cpp -- session reset, record builders and link batch (dfreset.h).
*/
#include "df/dfreset.h"
#include "df/dfrestart.h"

#include <cstring>
#include <string>

#include "db/dbhash.h"
#include "db/dbindex.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "df/dfgeom.h"
#include "df/dfproglog.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "sqsequencer.h"

/* The link the next batch goes on from. */
static uint32_t dfNextLink = DF_NONE;

// DF_NONE means there is nothing to go on from, either after a reset or because the last batch
// reached the end of the list. Ask this before calling dfInitLinks to continue, which ends the
// program in that case.
uint32_t dfLinkContinuation(void) { return dfNextLink; }

// The order matters: the old records are freed before the store is started, and the new current
// Info comes after it because the builders below hang their programmers on it. The batch position
// is cleared too, so the next batch has to begin at the start of the design.
void dfReset(void)
{
    dfFreeAllSessionRecords();
    dfStartStore();
    dfNewCurrentInfo();
    dfNextLink = DF_NONE;
    dfForgetCurrentLog();
}

/* The current Info, which every builder hangs its records on. */
static uint32_t dfNeedInfo(const char *builder)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) utExit("%s:  No current info.", builder);
    return info;
}

// Replaces the current Info's programmers: the old ones are detached first, so the chain holds
// exactly n afterwards, and calling with 0 leaves it empty. The sockets are added separately with
// dfBuildDuts.
void dfBuildProgs(uint32_t n)
{
    uint32_t info = dfNeedInfo("dfBuildProgs");
    while (dfInfo_fProg[info] != DF_NONE) dfDetachInfoProg(info, dfInfo_fProg[info]);
    for (uint32_t i = 0; i < n; i++) {
        uint32_t prog = dfReuseProg(DF_STAMP_SIZE, DF_STAMP_SIZE);
        dfAttachInfoProg(info, prog);
        /* the other fields keep the class defaults, 0 */
        dfProg_AdapterId[prog] = 7;
        dfProg_DaughterboardId[prog] = 255;
        dfProg_InUse[prog] = 1;
        memset(dfProgEeAlgoDateTimeStamp(prog), 0, DF_STAMP_SIZE);
        memset(dfProgEeMainDateTimeStamp(prog), 0, DF_STAMP_SIZE);
    }
}

void dfBuildDuts(uint32_t prog, uint32_t n)
{
    while (dfProg_fDut[prog] != DF_NONE) dfDetachProgDut(prog, dfProg_fDut[prog]);
    // The signature array has a different size for base type 7; the same word count must be used
    // for the room and for the clearing below.
    uint32_t words = dfFamilyBaseType() == 7 ? DF_SILSIG_WORDS_FIRST : DF_SILSIG_WORDS;
    for (uint32_t k = 0; k < n; k++) {
        uint32_t dut = dfReuseDut(DF_REASON_COUNTS, DF_SAMPLES, DF_REASON_COUNTS, DF_SAMPLES, DF_SAMPLES,
                                  DF_SAMPLES, words);
        dfAttachProgDut(prog, dut);
        // The status words start at 1, not 0, because a non-zero StatusOne counts as passing.
        dfDut_StatusOne[dut] = 1;
        dfDut_StatusTwo[dut] = 1;
        dfDut_AtvgResult[dut] = 1;
        // Socket numbers are given out downwards: with n of 4, the records are attached as 4, 3,
        // 2, 1. The field is 8 bits wide, so n must stay at or below 255.
        dfDut_Number[dut] = (uint8_t)(n - k);
        memset(dfDutNumPartsTestReason(dut), 0, DF_REASON_COUNTS * sizeof(uint16_t));
        memset(dfDutNumPartsReason(dut), 0, DF_REASON_COUNTS * sizeof(uint16_t));
        memset(dfDutProgVpp(dut), 0, DF_SAMPLES * sizeof(uint16_t));
        memset(dfDutPostIpp(dut), 0, DF_SAMPLES * sizeof(uint16_t));
        memset(dfDutProgIpp(dut), 0, DF_SAMPLES * sizeof(uint16_t));
        memset(dfDutPreIpp(dut), 0, DF_SAMPLES * sizeof(uint16_t));
        memset(dfDutSilSigRead(dut), 0, words * sizeof(uint16_t));
    }
}

/* Zeroes the first n elements of a socket's 16-bit array, never past its room. */
static void dfClearWords(uint16_t *words, uint32_t room, uint32_t n)
{
    memset(words, 0, (n < room ? n : room) * sizeof(uint16_t));
}

// Brings the existing programmers and sockets back to their starting state without rebuilding the
// records, so indexes held elsewhere stay good. Without a current Info there is nothing to reset
// and it returns quietly.
void dfResetProgrammers(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return;
    dfInfo_ContProgOnFail[info] = 0;
    dfInfo_ContProgOnFailCount[info] = 0;
    // One word less than the room dfBuildDuts gives the array, so a reset leaves the last word as
    // it was.
    uint32_t signatureWords = dfFamilyBaseType() == 7 ? DF_SILSIG_WORDS_FIRST - 1 : DF_SILSIG_WORDS - 1;
    for (uint32_t prog = dfInfo_fProg[info]; prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        dfProg_IsTalking[prog] = 0;
        dfProg_InUse[prog] = 1;
        dfProg_IsDisabled[prog] = 0;
        dfProg_IsSleep[prog] = 0;
        dfProg_NotAnswering[prog] = 0;
        dfProg_Diagnostic1[prog] = dfProg_Diagnostic2[prog] = dfProg_Diagnostic3[prog] = 0;
        dfProg_Diagnostic4[prog] = dfProg_Diagnostic5[prog] = dfProg_Diagnostic6[prog] = 0;
        for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) {
            dfDut_IccHigh[dut] = dfDut_IccLow[dut] = 0.0;
            // Programmers start as in use but sockets as unused, so a socket counts as empty until
            // something marks it.
            dfDut_InUse[dut] = dfDut_IsSleep[dut] = dfDut_PrevInUse[dut] = 0;
            dfDut_StatusOne[dut] = dfDut_StatusTwo[dut] = 1;
            // Passed starts at 1 because checks such as the Vpp continuity reading keep or
            // withdraw it but do not grant it; starting at 0, no socket could come through them.
            dfDut_Passed[dut] = dfDut_PrevPassed[dut] = 1;
            dfDut_Reason[dut] = dfDut_PrevReason[dut] = 0;
            dfDut_Diagnostic1[dut] = dfDut_Diagnostic2[dut] = dfDut_Diagnostic3[dut] = 0;
            dfDut_Diagnostic4[dut] = dfDut_Diagnostic5[dut] = dfDut_Diagnostic6[dut] = 0;
            dfDut_Idd0[dut] = dfDut_Idd1[dut] = dfDut_Idd2[dut] = dfDut_Idd3[dut] = 0;
            dfDut_FailedDbLink[dut] = dfDut_FailedLfObjData[dut] = DF_NONE;
            dfDut_AtvgResult[dut] = 1;
            // The arrays are cleared by the room recorded in the socket itself, so one built with
            // fewer samples is not overrun.
            dfClearWords(dfDutPreIpp(dut), dfDut_sPreIpp_[dut], DF_SAMPLES);
            dfClearWords(dfDutProgIpp(dut), dfDut_sProgIpp_[dut], DF_SAMPLES);
            dfClearWords(dfDutPostIpp(dut), dfDut_sPostIpp_[dut], DF_SAMPLES);
            dfClearWords(dfDutProgVpp(dut), dfDut_sProgVpp_[dut], DF_SAMPLES);
            dfClearWords(dfDutSilSigRead(dut), dfDut_sSilSigRead_[dut], signatureWords);
            dfDut_SilSigMask[dut] = dfDut_SilSigCheckSum[dut] = dfDut_SilSigStatusCode[dut] = 0;
            dfDut_SilSigProgVenderCode[dut] = dfDut_SilSigSoftwareRev[dut] = dfDut_SilSigVirtualID[dut] = 0;
            dfDut_SilSigFirmZEB[dut] = dfDut_SilSigUnused1[dut] = dfDut_SilSigLegacyBits[dut] = 0;
            dfDut_SilSigAlgoRev[dut] = dfDut_SilSigWaferNumber[dut] = dfDut_SilSigMonth[dut] = 0;
            dfDut_SilSigDay[dut] = dfDut_SilSigYear[dut] = dfDut_SilSigWSProgVoltStep[dut] = 0;
            dfDut_SilSigFTProgVoltStep[dut] = dfDut_SilSigProgVoltStep[dut] = dfDut_SilSigOldT2Year[dut] = 0;
            dfDut_SilSigOldT1_1k2kYear[dut] = dfDut_SilSigOldT1_4k8kYear[dut] = 0;
            dfDut_SilSigLofCheckSum[dut] = 0;
        }
    }
    /* a programmer put to sleep after it restarted takes no part until the design is opened again */
    dfRetireSleptRestarts();
}

/*
** The link batch.
*/

/* The next link of the program-link list. */
static uint32_t dfNextProgLink(uint32_t link)
{
    // The link is tested before its successor is read, so a link that has gone ends the walk
    // instead of being followed.
    return dbtLinkExists(link) ? dbnDesignProgLink(link) : DF_NONE;
}

/* Appends up to count links from link; gives the link after the last one used. */
static uint32_t dfAppendLinks(uint32_t count, uint32_t link)
{
    uint16_t shiftBits = dfLongestShiftReg();
    uint8_t controlBits = dfLongestControlReg();
    // The count limits the records made, not the database links passed over. With count 2 and
    // links A, B, C, D, where A has a multi-bit number of 2, records are made for A and D, and the
    // link after D is returned.
    for (uint32_t made = 0; link != DF_NONE && dbtLinkExists(link) && made < count; made++) {
        uint32_t rec = dfNewLink(controlBits, controlBits, shiftBits);
        memset(dfLinkLoControlWord(rec), 0, controlBits);
        memset(dfLinkHiControlWord(rec), 0, controlBits);
        memset(dfLinkData(rec), 0, shiftBits);
        dfLink_ControlWordLen[rec] = controlBits;
        dfLink_DataLen[rec] = shiftBits;
        dfLink_DbLink[rec] = link;
        /* a multi-bit link programs the links that follow it with it */
        uint16_t multi = dbgLinkNumMultiBit(link);
        link = dfNextProgLink(link);
        // The step before this loop has already left the link itself; the loop then passes its
        // multi further ones and stops early if the list ends inside the group.
        for (uint16_t i = 0; i < multi && link != DF_NONE; i++) link = dfNextProgLink(link);
    }
    // A following link that does not exist is reported as DF_NONE, so callers have a single end
    // mark to test.
    return link != DF_NONE && dbtLinkExists(link) ? link : DF_NONE;
}

// Returns the first link of the batch, not the next one, which is kept for dfLinkContinuation. A
// design that does not exist gives DF_NONE and no records.
uint32_t dfInitLinks(uint32_t count, bool fromStart)
{
    uint32_t first;
    if (fromStart) {
        first = dbtDesignExists(dbDesign) ? dbfDesignProgLink(dbDesign) : DF_NONE;
    } else {
        first = dfNextLink;
        if (first == DF_NONE) utExit("dfInitLinks: Last link does not exist");
    }
    dfNextLink = dfAppendLinks(count, first);
    return first;
}

// Returns the link after the batch and leaves the stored continuation alone, so a batch made here
// does not disturb a sequence run with dfInitLinks.
uint32_t dfInitLinksFrom(uint32_t count, uint32_t link) { return dfAppendLinks(count, link); }

/* Control-word bytes of an empty link or a column: twice the slices for part type 5. */
static uint32_t dfControlBytes(void)
{
    uint32_t bytes = (uint32_t)dfControlBytesPerBit() * dfLongestControlReg();
    // With 2 bytes per bit and a control register of 20 bits this gives 40, or 80 for base type 5.
    return dfPartBaseType() == 5 ? 2 * bytes : bytes;
}

// The lengths are stored in 16 bits for data and 8 bits for control, so data may be at most 65535
// and control at most 255. DbLink is not set here, unlike in dfAppendLinks.
uint32_t dfNewClearedLink(uint32_t control, uint32_t data)
{
    uint32_t rec = dfNewLink(control, control, data);
    memset(dfLinkLoControlWord(rec), 0, control);
    memset(dfLinkHiControlWord(rec), 0, control);
    memset(dfLinkData(rec), 0, data);
    dfLink_DataLen[rec] = (uint16_t)data;
    dfLink_ControlWordLen[rec] = (uint8_t)control;
    return rec;
}

// Adds to the batch without freeing what is there. Data room is counted in bytes, with the bytes
// per bit included, while dfAppendLinks makes one element per register bit.
void dfInitEmptyLinks(uint32_t count)
{
    uint32_t data = (uint32_t)dfShiftBytesPerBit() * dfLongestShiftReg();
    uint32_t control = dfControlBytes();
    for (uint32_t i = 0; i < count; i++) dfNewClearedLink(control, data);
}

/*
** Shifts and columns.
*/

void dfBuildShifts(void)
{
    uint8_t controlBits = dfLongestControlReg();
    uint32_t limit = sqSequencerBlock.ShiftUsed, n = 0;
    // Bounded by the number of shifts in use as well as by the end mark, so a chain that does not
    // end properly cannot keep the loop running.
    for (uint32_t shift = sqSequencerBlock.ShiftFirst; shift != DF_NONE && n < limit;
         shift = sqnShift_(shift), n++) {
        uint32_t rec = dfReuseShift(controlBits, controlBits);
        memset(dfShiftLoControlBits(rec), 0, controlBits);
        memset(dfShiftHiControlBits(rec), 0, controlBits);
        dfShift_ControlBitsLen[rec] = controlBits;
        dfShift_SqShift[rec] = shift;
    }
}

// The head is read afresh on each pass, so the loop depends on dfFreeShift unlinking the record it
// frees. dfBuildShifts does not free earlier shifts, so call this first when rebuilding.
void dfFreeShifts(void)
{
    while (dfPT_.ShiftFirst != DF_NONE) dfFreeShift(dfPT_.ShiftFirst);
}

/* One column record of the channel with rooms of the given sizes, zeroed. */
static void dfNewColOf(uint16_t chan, uint32_t control, uint32_t data)
{
    uint32_t col = dfReuseCol(control, data);
    memset(dfColControlWord(col), 0, control);
    memset(dfColData(col), 0, data);
    dfCol_DbChan[col] = chan;
    dfCol_DataLen[col] = (uint16_t)data;
    dfCol_ControlWordLen[col] = (uint8_t)control;
}

void dfBuildCols(void)
{
    uint32_t data = (uint32_t)dfShiftBytesPerBit() * dfLongestShiftReg();
    uint32_t control = dfControlBytes();
    // A missing channel index gives no columns, and entries of 0xFFFF are unused slots that are
    // passed over, so there may be fewer columns than index entries.
    for (uint32_t i = 0; dbIndexedVChans && i < dbNumIndexedVChans; i++)
        if (dbIndexedVChans[i] != 0xFFFFu) dfNewColOf(dbIndexedVChans[i], control, data);
}

// Frees the other columns first, leaving this one alone in the list. Its rooms are one element per
// register bit, without the bytes-per-bit factor that dfBuildCols applies.
void dfBuildOneCol(uint16_t chan)
{
    dfFreeCols();
    dfNewColOf(chan, dfLongestControlReg(), dfLongestShiftReg());
}

void dfFreeCols(void)
{
    while (dfPT_.ColFirst != DF_NONE) dfFreeCol(dfPT_.ColFirst);
}

/*
** Firmware image and Infos.
*/

uint32_t dfNewEEPromImage(uint32_t n)
{
    // The previous image goes first, so there is at most one and the head of the list is the
    // current image.
    dfFreeEEProms();
    uint32_t image = dfReuseEEProm(n);
    memset(dfEEPromData(image), 0, n);
    dfEEProm_Length[image] = n;
    return image;
}

void dfFreeEEProms(void)
{
    while (dfPT_.EEPromFirst != DF_NONE) dfFreeEEProm(dfPT_.EEPromFirst);
}

void dfFreeInfos(void)
{
    while (dfPT_.InfoFirst != DF_NONE) dfFreeInfo(dfPT_.InfoFirst);
}

/*
** Lookups.
*/

int32_t dfFindBatchLink(uint32_t dbLink)
{
    // Compares the records from index 0 up, so the lowest index wins if a link occurs twice in the
    // batch.
    for (uint32_t i = 0; i < dfPT_.LinkUsed; i++)
        if (dfLink_DbLink[i] == dbLink) return (int32_t)i;
    // The failure value is -1 because 0 is a valid batch index.
    return -1;
}

uint32_t dfFindShiftOfSqShift(uint32_t sqShift)
{
    for (uint32_t s = dfPT_.ShiftFirst; s != DF_NONE; s = dfShift_nShift_[s])
        if (dfShift_SqShift[s] == sqShift) return s;
    return DF_NONE;
}

uint32_t dfPulseTable(const char *name)
{
    // The name is matched without regard to case; a null name or one other than pulse gives
    // DF_NONE, which dfLookupPulse turns into DF_NO_PULSE.
    return name && utStricmp(name, "pulse") == 0 ? dfLinkDataTable : DF_NONE;
}

// Tries the pieces of the text from left to right and returns the first one found in the table.
// For "A,B" it looks up A and, if that is missing, B. Spaces and line feeds are not separators and
// remain part of the piece.
uint16_t dfLookupPulse(const char *tableName, const char *text)
{
    uint32_t table = dfPulseTable(tableName);
    if (table == DF_NONE || !text) return DF_NO_PULSE;
    std::string pieces(text);
    size_t start = 0;
    // The <= admits a start equal to the size, so an empty text or one ending in a separator has
    // its empty last piece looked up as well. After the last piece, start is size + 1 and the loop
    // ends.
    while (start <= pieces.size()) {
        size_t end = pieces.find_first_of(",\r", start);
        if (end == std::string::npos) end = pieces.size();
        /* a piece is looked up as formatted into a text area, cut at its size */
        char key[UT_TEXT_SIZE];
        utSnprintf(key, sizeof key, "%s", pieces.substr(start, end - start).c_str());
        // The key must be started anew for each piece, or it would be added to the one before.
        dbHtblStartKey();
        dbHtblAddKeyString(key);
        uint32_t data = dbHtblFindData(table);
        if (data != dbHtblNone) return (uint16_t)data;
        start = end + 1;
    }
    return DF_NO_PULSE;
}
