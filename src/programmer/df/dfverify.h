/*
** dfverify.h -- verify and fast verify of a chip design: every link is
** downloaded under the verify header and, after each one, every programmer
** is asked whether current flows through it in each socket.  Verify walks
** every link of the part (those the design programs must conduct, all
** others must stay open); fast verify goes half column by half column,
** first a blank check of the half column, then its pass links (blank) or
** all its links (not blank), each of which must be open.
*/
#ifndef DF_DFVERIFY_H
#define DF_DFVERIFY_H

#include <cstdint>

/* Answers and verdicts of the result request. */
#define DF_VERIFY_CONDUCTS 5u      /* answer byte of a socket in which current flows */
#define DF_VERIFY_OPEN 0u          /* and of one in which none flows (every byte but 5 says so) */
#define DF_VERIFY_RUN 1u           /* run kind of the verify header */
#define DF_CMD_VERIFY_END 0xCCu    /* closes the result request of the last link */
#define DF_REASON_VERIFY_FAILED 88u /* "Failed Verify" */
#define DF_VERIFY_REPORT_EVERY 50000u /* links between two progress lines in the debug log */
#define DF_VERIFY_LINK_KEY "ProgramVerifyLink%d" /* programmer keys naming the links of the cross-current check */
#define DF_VERIFY_LINK_END "NULL"  /* the value (and default) that ends their list */
#define DF_VERIFY_LINK_SIZE 512u   /* characters a key's value is read into */

/*
** The runs.
**   dfVerifyDevice: every link of the part; true when for every link at
**     least one socket in use answered as expected; false when the talk,
**     the header or a size word is refused.  A cancel stops after the
**     current link and fails every socket in use with 88.  A socket's
**     answer is current when it is DF_VERIFY_CONDUCTS, none for every
**     other byte (the fast verify's result requests alike).
**   dfFastVerifyDevice: every half column of the vertical, then of the
**     horizontal channels; always true, the outcome is in the verdicts.  A
**     socket that failed a half column keeps 88 through the blank checks
**     of the later ones, and one that had failed before the fast verify
**     keeps its reason through them.
**   dfBlankCheckHalfColumn: the blank check of one half of the index-th
**     vertical (or horizontal) channel; the status read's result.
**   dfVerifyHalfColumn: the links of a half of the channel (its pass links
**     only, or all), each expected open; a half without links sends nothing.
*/
bool dfVerifyDevice(void);
bool dfFastVerifyDevice(void);
bool dfBlankCheckHalfColumn(uint16_t index, bool top, bool vertical);
void dfVerifyHalfColumn(uint16_t channel, bool top, bool passLinksOnly);

/*
** dfVerifyOtherLinks: the cross-current check of the link being programmed,
** inside the run its caller opened.  Every link the programmer keys
** DF_VERIFY_LINK_KEY (n = 0, 1, ..., up to the first DF_VERIFY_LINK_END)
** name is downloaded and every socket asked whether current flows through
** it; a socket in use that conducts (answers DF_VERIFY_CONDUCTS, or whose
** answer did not arrive) fails with 88 and no failed link; every other
** byte is no current.  A name without a link is skipped with a
** warning; a link made up for a name is released after its check.  Closes
** with 0x15 and 0xCC (the run's own closing acknowledge is the caller's).
** False when a socket failed or a size word was refused (the check ends
** there).
*/
bool dfVerifyOtherLinks(uint32_t programmedLink);

/*
** The pieces.
**   dfReadVerifyResult: the result request of a link (expected 0 or 1);
**     sockets whose answer differs fail with 88 and no failed link, empty
**     ones get 22; closes with 0xCA, or 0xCC when nextLink is none.  True
**     when a socket in use answered as expected.
**   dfLogLinkIpp: the Ipp lines of a socket for the supplies of HiProgBits,
**     between prefix and suffix.
*/
bool dfReadVerifyResult(uint8_t expected, const char *linkName, uint32_t nextLink, uint8_t hiProgBits);
void dfLogLinkIpp(uint32_t prog, uint32_t dut, const char *linkName, uint8_t hiProgBits, const char *prefix,
                  const char *suffix);

#endif /* DF_DFVERIFY_H */
