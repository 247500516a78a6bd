/*
** dftune.cpp -- pulse tuning and the link-bit dump (dftune.h).
*/
#include "df/dftune.h"

#include "db/dblink.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dflinks.h"
#include "df/dfprogram.h"
#include "df/dfpulses.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfstatus.h"
#include "hooks/hooks.h"

/* The supply of a tuning run by part base type; ends the program for the parts it cannot tune. */
static double dfTuneSupply(void)
{
    // The result is only the default for the DF_INI_TUNE_VCC setting, yet the type check runs
    // regardless: a part rejected here ends the run even when the INI file gives a voltage.
    uint32_t type = dfPartBaseType();
    if (type == 3 || type == 5 || type == 6 || type == 7)
        utExit("DFxxxx:  File %s line %u\nTarrox 1 devices not supported with this function", __FILE__, __LINE__);
    // Types that fall between the ranges, such as 14 to 16, 21 and 26, match neither return and
    // end in the exit below.
    if ((type >= 8 && type <= 13) || (type >= 17 && type <= 20)) return 3.3;
    if ((type >= 22 && type <= 25) || type == 27) return 2.5;
    utExit("DFxxxx:  File %s line %u\nUnknwon part type", __FILE__, __LINE__);
}

// Gang ids count from 1: id 1 gives 0x41, 'A'.
static char dfLetterOf(uint32_t prog) { return (char)(dfProg_GangId[prog] + 0x40); }

// Reads a 32-bit value for each socket, one programmer at a time, and logs it. The enable mask is
// not sent; it only labels the log lines, so the caller must have applied it already.
void dfReadEnSout(uint32_t enable)
{
    dfSendExpect(DF_CMD_SYNC, DF_CMD_SYNC, "DFxxxx:  Communications error");
    uint32_t info = dfCurrentInfo();
    // Without a current info the walk is empty, but the opening and closing commands still go out.
    for (uint32_t p = info == DF_NONE ? DF_NONE : dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (dfProg_IsDisabled[p]) continue;
        // Deselecting first leaves one programmer talking, so the answers that follow belong to p.
        dfClearTalking();
        dfTalk(p);
        dfSendByte(DF_CMD_EN_SOUT);
        /* a byte that did not come ends the programmer's reads: its sockets log a failed read, no value */
        bool whole = true;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            uint32_t sout = 0;
            for (int i = 0; whole && i < 4; i++) {
                // The high byte comes first: 0x00, 0x00, 0x01, 0x02 give 258.
                sout = sout << 8 | dfSendRecv(DF_ACK);
                whole = !dfRecvGotNothing();
            }
            // Once whole is false it stays so for this programmer, so its later sockets skip the
            // read loop and land here too.
            if (!whole) {
                utLogDebug("Programmer: %d-%c, socket: %d, en: %d, sout: read failed", (int)dfProg_HwId[p],
                           dfLetterOf(p), (int)dfDut_Number[d], (int)enable);
                continue;
            }
            utLogDebug("Programmer: %d-%c, socket: %d, en: %d, sout: %d", (int)dfProg_HwId[p], dfLetterOf(p),
                       (int)dfDut_Number[d], (int)enable, (int)sout);
        }
    }
    // The loop left the last programmer selected; the first one must talk again for the closing
    // command and for the caller's next exchange.
    dfClearTalking();
    dfTalkFirst();
    dfSendExpect(DF_CMD_EN_SOUT_END, DF_ACK, "DFxxxx:  Communication error");
}

bool dfTunePulses(void)
{
    if (!dfTalkFirst()) return false;
    uint32_t info = dfCurrentInfo();
    uint32_t prog = DF_NONE;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE && prog == DF_NONE; p = dfProg_nInfoProg[p])
        if (dfProg_InUse[p] && !dfProg_IsDisabled[p]) prog = p;
    if (prog != DF_NONE && dfProg_NumDuts[prog] != 1)
        utExit("DFxxxx:  File %s line %u\nMulit-site adapters are not supported", __FILE__, __LINE__);
    // Must precede the settings, since it supplies the default voltage.
    double supply = dfTuneSupply();
    const char *section = dbToolTable[DB_TOOL_PROGRAMMER];
    int32_t usec = utIniGetInt(section, DF_INI_TUNE_USEC, 1000);
    int32_t loops = utIniGetInt(section, DF_INI_TUNE_LOOP, 1);
    (void)utIniGetInt(section, DF_INI_TUNE_EN, 1); /* read, but every run steps through all masks */
    double vcc = utIniGetFloat(section, DF_INI_TUNE_VCC, supply);
    // The step below carries loops in one byte and usec in two, so larger values would be cut off
    // without notice.
    if (loops >= (int32_t)DF_TUNE_LOOP_LIMIT)
        utExit("DFxxxx:  File %s line %u\n%s=%d is an invalid setting.  Must be less than %d", __FILE__, __LINE__,
               DF_INI_TUNE_LOOP, (int)loops, (int)DF_TUNE_LOOP_LIMIT);
    if (usec > (int32_t)DF_TUNE_USEC_LIMIT)
        utExit("DFxxxx:  File %s line %u\n%s=%d is an invalid setting.  Must be less than %d", __FILE__, __LINE__,
               DF_INI_TUNE_USEC, (int)usec, (int)DF_TUNE_USEC_LIMIT);
    // Widened before multiplying, so the product cannot overflow. It is the wait for one mask, not
    // for the whole run.
    int64_t total = (int64_t)usec * loops;
    utLogDebug("INI file settings:");
    utLogDebug("   %s=%d", DF_INI_TUNE_USEC, (int)usec);
    utLogDebug("   %s=%d", DF_INI_TUNE_LOOP, (int)loops);
    utLogDebug("   %s=%f", DF_INI_TUNE_VCC, vcc);
    utLogDebug(" ");
    utLogDebug("Total delay:  %d usec", (int)total);
    utLogDebug("              %f msec", total / 1000.0);
    utLogDebug("              %f sec", total / 1000000.0);
    utLogDebug(" ");
    for (uint32_t k = 0; k < DF_TUNE_MASKS; k++) {
        // One bit per pass: k = 2 gives 0x4, sent as 00 00 00 04.
        uint32_t e = 1u << k;
        if (!dfSendExpect(DF_CMD_TUNE, DF_ACK, "DFxxxx:  Communication error")) return false;
        // High bytes first: 1000 usec goes out as 0x03, 0xE8. A supply of 3.3 V becomes trunc(3.1
        // x 12.8) = 39.
        const uint8_t step[] = {(uint8_t)(usec >> 8), (uint8_t)usec, (uint8_t)loops, (uint8_t)(e >> 24),
                                (uint8_t)(e >> 16), (uint8_t)(e >> 8), (uint8_t)e, dfVoltsToByte(vcc)};
        for (uint8_t b : step) dfSendExpect(b, DF_ACK, "DFxxxx:  Communicaiton error");
        /* negative settings wait nothing rather than for ever */
        for (int32_t i = 0; i < loops; i++)
            if (usec > 0) hkDelayUs((uint32_t)usec);
        // Comes after the full wait and before the closing acknowledge, which relies on the first
        // programmer being selected again on return.
        dfReadEnSout(e);
        if (!dfSendExpect(DF_ACK, DF_ACK, "DFxxxx:  Communicaiton error")) return false;
    }
    return true;
}

uint16_t dfDumpLinkBits(uint32_t link)
{
    // Returns 8 when there is no link to dump, 1 after a dump.
    if (link == DF_NONE || link == db0Link) return 8;
    utLogDebug("Dump Link Info for link %s", dbgLinkName(link));
    if (dbgLinkNumMultiBit(link) >= 1) {
        // Static, so each call reuses the same buffers.
        static char hi[DF_NUM_VPP][DF_SUPPLY_NAME_SIZE], lo[DF_NUM_VPP][DF_SUPPLY_NAME_SIZE];
        dfLinkSupplyNames(link, hi, lo);
        // The index is the bit position: i = 3 is shown as 0x8. Entries with an empty name are
        // skipped.
        for (uint32_t i = 0; i < DF_NUM_VPP; i++)
            if (hi[i][0]) utLogDebug("ProgBit HI 0x%X, link %s", 1u << i, hi[i]);
        for (uint32_t i = 0; i < DF_NUM_VPP; i++)
            if (lo[i][0]) utLogDebug("ProgBit LO 0x%X, link %s", 1u << i, lo[i]);
    }
    dfGenLinkData(1, link, true, true);
    // Neither call takes the link, so a caller should not count on records it built earlier
    // surviving a dump.
    dfFreeAllLinks();
    dfFreeAllMiscs();
    return 1;
}
