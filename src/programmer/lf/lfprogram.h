/*
** lfprogram.h -- programming a LOF design: every LOF data object already
** holds the download image of one link, signature bit or option link, so
** the objects go to the programmers through the programming loop as they
** stand, sizes and bytes taken from the objects.  The entry points serve
** the device flows: all link objects, the link objects from a chosen one,
** the pre-programming signature, the per-socket status-code signature and
** the security and flexibility option links.
*/
#ifndef LF_LFPROGRAM_H
#define LF_LFPROGRAM_H

#include <cstdint>

/*
** Object types the programming steps select (within their groups).
*/
#define LF_OBJ_TF 0    /* signature field: the LOF marker (value 1) */
#define LF_OBJ_TL 1    /* signature field: the file checksum */
#define LF_OBJ_OJ 5    /* option links: JTAG security (flag 2) */
#define LF_OBJ_OA 6    /* option links: array security (flag 1) */
#define LF_OBJ_OF 7    /* option links: flexibility bits (flags 3 and 4) */
#define LF_OBJ_SS 11   /* pre-programming signature check sum */
#define LF_OBJ_TT 12   /* signature field: the status code */
#define LF_OBJ_TY 13   /* signature field: year minus 1990 */
#define LF_OBJ_TM 14   /* signature field: month */
#define LF_OBJ_TD 15   /* signature field: day */
#define LF_OBJ_TR 16   /* signature field: the software revision */
#define LF_TARROX1_SIG_POSITIONS 103u /* signature positions of the first family */

/*
** The loop.
**   lfProgramLinks: count objects of the group from slot first, with the
**     socket mask; perSocket reads the one socket's verdict (prog, dut)
**     and neither wakes nor reads the status.  False when no programmer
**     answers, a header or size exchange fails, or the run failed (no
**     socket left passing, or the one socket failed).  A failed run writes
**     the socket and object lines to the debug log.  No objects: true,
**     nothing sent (a run must carry at least one download).
*/
bool lfProgramLinks(uint32_t group, uint32_t first, uint32_t count, bool perSocket, bool logMode, uint8_t mask,
                    uint32_t prog, uint32_t dut);

/*
** The steps.
**   lfProgramAllLinks: every object of the link group (true without one).
**   lfProgramLinksFrom: the object alone (single) or every object of its
**     type from it to the end of its group; false for none.
**   lfProgramPreSilSig: the objects lfSelectSilSigObjects chooses; true.
**   lfProgramErrorCodeSilSig: each socket's status-code objects, one run
**     per socket (onlySleeping: the sleeping sockets that had passed); true.
**   lfProgramOptionLinks: flag 1 the OA objects, 2 the OJ, 3 and 4 the OF
**     of the option-link group; another flag is the error "LF0309:  Unknown
**     option 0x%X.".
*/
bool lfProgramAllLinks(bool logMode);
bool lfProgramLinksFrom(uint32_t obj, bool single, bool logMode);
bool lfProgramPreSilSig(bool logMode);
bool lfProgramErrorCodeSilSig(bool logMode, bool onlySleeping);
bool lfProgramOptionLinks(uint16_t flag, bool logMode);

/*
** Selections into a temporary group (type 2).  Within a group the j-th
** object of a type programs bit j of its field's value.
**   lfSilSigPositions: the signature positions of the device (the slots of
**     a temporary signature group).
**   lfSelectObjects: the objects of the type in the source group whose bit
**     is set in value (all of them with all set), appended after *used; a
**     selection that would pass the group's slots stops with the warning
**     "LF0310:  Too many signature objects for %d slots; the rest are not
**     programmed.".
**   lfSelectSilSigObjects: every SS object; TR with the software
**     revision, TY, TM, TD with today's date; from revision 1030 on with a
**     signature of type 4, TL with the file checksum and TF with 1.  The
**     number of objects selected.
*/
uint32_t lfSilSigPositions(void);
void lfSelectObjects(uint32_t temp, uint32_t *used, uint32_t source, uint32_t type, uint64_t value, bool all);
uint32_t lfSelectSilSigObjects(uint32_t temp);

#endif /* LF_LFPROGRAM_H */
