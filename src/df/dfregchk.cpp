/*
** dfregchk.cpp -- verdicts and reports of the register checks.
*/
#include "df/dfregchk.h"

#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfevents.h"
#include "df/dfgeom.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"

// Judges register read-backs against expected words, records the outcome on the sockets and lists
// the supply lines for the continuity check. The table comparison calls the bit comparison once
// for each register and combines the results. The verdict step does not use that combined result:
// it goes by the StatusOne and Passed fields already stored for each socket.
#define DF_DEBUG_REGISTER_BITS 32u /* Debug bit: every compared bit is logged */

bool dfCompareRegisterBits(uint8_t reg, uint16_t length, const uint32_t *read, const uint32_t *expected,
                           uint16_t total)
{
    bool verbose = (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") & DF_DEBUG_REGISTER_BITS) != 0;
    bool pass = true;
    // Shifting a 32-bit value by 32 or more is undefined in C++, so such register numbers get mask
    // 0 and both sides then read as 0.
    uint32_t mask = reg < 32 ? 1u << reg : 0;
    for (uint16_t i = 0; i < length; i++) {
        int got = (read[i] & mask) != 0;
        // The expected words are aligned at their end: with length 4 and total 10, bits 0 to 3 are
        // compared with words 6 to 9. A register longer than the total is expected to read 0
        // throughout.
        int want = total >= length ? (expected[total - length + i] & mask) != 0 : 0;
        if (got != want) pass = false;
        if (got != want || verbose)
            utLogDebug("D%d,  bitNum: %4d  read: %d,  comp: %d,  bitPass: %d", (int)reg, (int)(length - 1 - i), got, want,
                       got == want ? 1 : 0);
    }
    utLogDebug("D%d,  length: %d,  regPass: %d", (int)reg, (int)length, pass ? 1 : 0);
    return pass;
}

bool dfCompareRegisters(bool shift, const uint32_t *read, const uint32_t *expected, uint16_t total,
                        const char *label)
{
    dfShiftRegEntry table[DF_SHIFT_REG_MAX + 1];
    uint8_t n = dfShiftRegTable(table);
    utLogDebug(" ");
    if (shift) utLogDebug("*****  Shift Reg Check %s *****", label);
    else utLogDebug("*****  Control Reg Check %s ******", label);
    // The progress step is saved here and put back after the loop, because the bar is borrowed to
    // count registers.
    uint32_t step = dfGetProgressStep();
    dfSetProgressStep(0);
    dfSetProgressRange(n);
    dfSetProgress(n);
    bool pass = true;
    for (uint8_t k = 0; k < n; k++) {
        uint16_t length = shift ? table[k].shiftBits : table[k].controlBits;
        // The &= operator does not short-circuit, so the remaining registers are still compared
        // and logged after one has failed.
        pass &= dfCompareRegisterBits(table[k].number, length, read, expected, total);
        dfSetProgress((uint32_t)(n - k));
        dfCheckCancel();
    }
    dfSetProgressStep(step);
    dfSetProgressRange(0);
    dfSetProgress(0);
    return pass;
}

void dfSetRegisterVerdicts(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p]) {
        if (!dfProg_InUse[p]) continue;
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            if (!dfDut_InUse[d]) {
                dfDut_Passed[d] = 0;
                dfDut_Reason[d] = DF_REASON_EMPTY_SOCKET;
            } else if (dfDut_StatusOne[d] != 0 && dfDut_Passed[d]) {
                // The failure branch below clears Passed, so a socket that failed once stays
                // failed on later calls even if its StatusOne becomes non-zero.
                dfDut_Reason[d] = DF_REASON_REGS_PASSED;
            } else {
                dfDut_Passed[d] = 0;
                dfDut_Reason[d] = DF_REASON_REGS_FAILED;
            }
        }
    }
}

uint8_t dfContinuityVppLines(uint32_t partType, uint8_t *lines)
{
    static const uint8_t four[] = {1, 2, 4, 8}, eight[] = {1, 2, 4, 8, 16, 32, 64, 128}, seven[] = {2, 4, 8, 16, 32, 64, 128};
    const uint8_t *from;
    uint8_t n;
    switch (partType) {
    case 3: case 5: case 6: case 7:
        utExit("DFxxxx:  File %s line %u\nTarrox 1 devices don't have this feature avaiable.\nYou should not have "
               "gotten this far in the code .",
               UT_FILE, (unsigned)__LINE__);
    case 8: case 9: case 10: case 11: case 12: case 13: case 17: case 18: case 19: case 20:
        utWarning("Continuity VPP needs to be checked out for Tarrox 2/3/4 devices.\nThe limited testing that I've done "
                  "shows that this will always pass\neven if there is no device in the socket!!!!");
        from = four, n = 4;
        break;
    case 22: case 24: case 25: from = eight, n = 8; break;
    case 23: case 27: from = seven, n = 7; break;
    default: utExit("DFxxxx:  File %s line %u\nUnknwon part type", UT_FILE, (unsigned)__LINE__);
    }
    // Only the first n entries are written; with four lines, entries 4 to 7 keep what the caller
    // had there.
    for (uint8_t k = 0; k < n; k++) lines[k] = from[k];
    return n;
}
