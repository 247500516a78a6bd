/*
** dfblank.h -- the blank check: the programmers apply blank-check data
** column by column and report, through the status read of the blank-check
** kind, whether every checked link of each socket's device is still open.
** Two forms share one exchange: a chip design's columns are generated
** first; a LOF design sends the blank-check objects stored in the file.
*/
#ifndef DF_DFBLANK_H
#define DF_DFBLANK_H

#include <cstdint>
#include <functional>
#include <vector>

/* Limits of the exchange. */
#define DF_BLANK_MAX_COLUMNS 255u /* columns a check sends at most (one header byte) */
#define DF_BLANK_SETTLE_MS 10u    /* wait after the last column, before the status read */

/*
** One column as it goes out: the compressed data, then its control bytes
** (the chip form sends these one by one, the LOF form the whole column as
** one block).
*/
struct dfBlankColumn {
    std::vector<uint8_t> bytes; /* compressed data followed by the control bytes */
    uint16_t compressed = 0;    /* bytes of compressed data at the start */
};

/* Column i into column, i from 0 upwards, each right before it is sent. */
using dfBlankSource = std::function<void(uint32_t i, dfBlankColumn &column)>;

/*
** dfRunBlankCheck: talks to the first programmer (false when none
** answers, nothing sent), sends the header (column count, DataLen, the
** control-byte count) and each column with its sync, size words and
** bytes; any wrong reply is shown and ends the check with false at once,
** no verdicts written.  After the closing 0xAA and a short wait the
** status is read (blank-check kind) and the verdicts set: 22 empty, 147
** blank, 146 not.  The result is the status read's and the verdicts'.
** lof selects the LOF texts and the one-block sending; completed (may
** be null) tells whether the exchange ran to its closing byte.
**   dfBlankCheckDevice: the chip form: column records built and filled by
**     the part type, 255 columns at most (a 256th ends the program),
**     released at the end.  completed (may be null) tells whether the
**     check ran to its end with every verdict resting on words the status
**     read took whole (dfBlankVerdictsWhole).
**   dfBlankVerdictsWhole: whether the last status read took the words of
**     every programmer in use that has not failed.
*/
bool dfRunBlankCheck(bool lof, uint8_t columns, uint16_t dataLen, uint8_t controlBytes, const dfBlankSource &source,
                     bool *completed);
bool dfBlankCheckDevice(bool *completed = nullptr);
bool dfBlankVerdictsWhole(void);
/*
** dfRunHalfColumnBlank: the exchange on the one column of a half column:
** every wrong reply after the header shown as "DFxxxx:  Communication
** Error", the status read of the general kind, the same verdicts.
*/
bool dfRunHalfColumnBlank(uint16_t dataLen, uint8_t controlBytes, const dfBlankSource &source, bool *completed);
/* dfCountCols: the column records of the session, counted; a 256th ends the program. */
uint32_t dfCountCols(void);

#endif /* DF_DFBLANK_H */
