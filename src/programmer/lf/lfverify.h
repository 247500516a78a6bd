/*
** lfverify.h -- the read-back operations of a LOF design: runs of stored
** objects in read-back mode with a result request after each (a signature
** position, or the skip answers), the LOF silicon-signature read decoded
** into the socket records, skip-to over the link objects, the verify of
** the option links, and the JTAG Icc test driven by the JTAG vector
** objects.
**
** A signature field is the run of a group's objects of one type: object i
** (from 1) reads signature position i, position 1 being the field's least
** significant bit.  The socket's SilSigRead holds positions 0 to its size
** less one (161 on the shift-register families, 103 on the first), so a
** field run takes at most that many objects and warns about the rest.
*/
#ifndef LF_LFVERIFY_H
#define LF_LFVERIFY_H

#include <cstdint>

/* Modes of an object run. */
#define LF_RUN_SKIP 0u    /* the skip answers after each object */
#define LF_RUN_SILSIG 1u  /* a signature position after each object */

/*
** lfRunObjects: count objects of the group from slot first through the
** programmers after the read-back header; the status read's result, false
** when the talk, the header or a size word is refused (then *refused, may
** be null, is set).  A run without objects sends nothing and gives true
** (the header carries no count, so a programmer could not end an empty
** run).  A skip walk refused fails every socket in use that had passed at
** the object not walked ("LF0710", 86 "Failed Skip"); an object whose last
** size byte or download end is not confirmed fails them at it ("LF0711").
*/
bool lfRunObjects(uint32_t group, uint32_t first, uint32_t count, uint8_t mode, uint8_t verifyByte,
                  uint32_t checkMode, bool *refused = nullptr);

/* Positions 1 to n of the socket's SilSigRead as a value, position 1 the least significant bit. */
uint32_t lfSilSigFieldValue(uint32_t dut, uint32_t n);

/*
** Field and signature reads.
**   lfVerifySilSig: the objects of one type of the group type into every
**     socket in use; the object run's result.
**   lfReadSilSig: every field of the Validation and Silicon Signature
**     groups, the software revision before the year, until every socket
**     in use has lost the read; always true.
**   lfDumpSilSigField: the debug dump of one decoded field.
*/
bool lfVerifySilSig(uint8_t verifyByte, uint32_t groupType, uint32_t type);
bool lfReadSilSig(uint8_t verifyByte);
void lfDumpSilSigField(uint32_t prog, uint32_t dut, const char *label, uint32_t value, bool hex, uint32_t n);
/* The software revision of the last socket decoded by the last signature read. */
uint32_t lfLastSilSigSoftwareRev(void);

/*
** Skip-to over the Links group: from the object (none: the whole group),
** or the object alone (single); false when the walk was refused before its
** end (its sockets failed), else true.  checkMode 1 skip to open, 2 skip
** to program.
*/
bool lfSkipTo(uint32_t object, uint32_t checkMode, bool single);
bool lfSkipToOpenFrom(uint32_t object);
bool lfSkipToProgramFrom(uint32_t object);
bool lfSkipToOpenSingle(uint32_t object);
bool lfSkipToProgramSingle(uint32_t object);

/*
** The option links of a form read back as programmed: 2 the JTAG-disable
** links, 3 and 4 the flexibility links; 1 and any other form raise an error.
*/
bool lfVerifyArraySecurity(uint8_t form);

/*
** The JTAG Icc test of the file's vector objects (JL low, JH high), both
** passes with the limits and verdicts of the chip form; always true.  A
** pass ends at a refused size word, or at the answer 0x0A (with LF0810)
** to the last one.
*/
bool lfIccTest(uint8_t mode);
void lfIccPass(uint8_t mode, bool high);

#endif /* LF_LFVERIFY_H */
