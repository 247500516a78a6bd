/*
** dfskip.h -- skip-to: the design's program links walked through the
** programmers in read-back mode (header 0xBE, kind 1) without programming
** them; after each link every socket tells whether the link is in the state
** the walk looks for.  Skip to open passes a socket whose answer is 5 with
** its third byte 0 (the link conducts); skip to program one whose answer is
** 18 with its second byte 0.  A socket that answers otherwise fails with
** the link; a programmer without a passing socket quits the walk and
** sleeps, and the walk ends when none is left.
*/
#ifndef DF_DFSKIP_H
#define DF_DFSKIP_H

#include <cstdint>

/* Modes, the skip request and the socket verdicts. */
#define DF_SKIP_TO_OPEN 1u       /* every link walked must read as programmed */
#define DF_SKIP_TO_PROGRAM 2u    /* every link walked must read as open */
#define DF_CMD_SKIP_RESULTS 0x21u /* three answer bytes per socket, each clocked by 0xAA */
#define DF_SKIP_ANSWER_BYTES 3u   /* answer bytes of one socket */
#define DF_SKIP_CONDUCTS 5u      /* first answer byte of a conducting link */
#define DF_SKIP_OPEN 18u         /* first answer byte of an open link */
#define DF_REASON_SKIP_FAILED 86u /* "Failed Skip" */
#define DF_REASON_SKIP_PASSED 87u /* "Passed Skip" */

/*
** The walks of a chip design: from start (none: the design's first link),
** or start alone (single; false when it is none).  False when the talk,
** the header or a size byte is refused, and every socket in use that had
** passed then fails at the link not walked ("DF1710"); else true.  A link
** whose last size byte or download end is not confirmed fails those
** sockets at it ("DF1711"), its answers not counting.  A cancel fails
** every socket in use with the first link left out.
*/
bool dfSkipToOpen(uint32_t start, bool single);
bool dfSkipToProgram(uint32_t start, bool single);
bool dfSkipTo(uint8_t mode, uint32_t start, bool single);

/*
** The result request after a link or LOF object (the current one; next is
** the one that follows, none at the end): the verdicts, the failure hook,
** and the quitting and sleeping of programmers without a passing socket or
** without a next item.  False when no programmer is left.  The answers are
** read whole: a programmer whose answer byte did not arrive has its
** sockets failed at the current item ("DF0766"); a wrong 0x15 echo or
** closing byte fails the sockets of every programmer read ("DF0767").
*/
bool dfCheckSkipResult(uint8_t mode, uint32_t next, uint32_t current, uint32_t nextObj, uint32_t currentObj,
                       uint8_t progBits);

/* The design's program links, and those from link to the end of the list (0 for none). */
uint32_t dfCountDesignLinks(void);
uint32_t dfCountLinksFrom(uint32_t link);

#endif /* DF_DFSKIP_H */
