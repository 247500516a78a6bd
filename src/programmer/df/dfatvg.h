/*
** dfatvg.h -- the ATVG vector run: the design's test vectors applied to
** the devices in the sockets, each socket's answer per vector, and the
** verdicts.
**
** On the JTAG families each vector is the boundary-scan data array with
** its compare array (atjtag.h).  On the first family (family code 7) the
** engine builds the vector from the design's scan records: the input
** codes of the package pins (A), the scan-in codes of the logic cells, the
** pins' second codes (B), their expected outputs (D) and the scan-out
** codes, one byte each, 3 P + 2 Q bytes for P package pins and Q scan
** cells of the part type.  The logic cells are walked column by column,
** odd-numbered columns from row 1 down, even-numbered ones from the last
** row up; a part with an odd number of columns stops after its last.  A
** pin or cell whose port has no Scan record in the vector counts as the
** scan value X.
**
** Every wait for the programmer's closing 0xAA is bounded: it gives up
** after DF_ATVG_MAX_WAIT_READS bytes or when a read gets nothing.
*/
#ifndef DF_DFATVG_H
#define DF_DFATVG_H

#include <cstdint>
#include <vector>

/* Commands and replies of the run. */
#define DF_CMD_ATVG 0xC0u          /* run header */
#define DF_CMD_ATVG_READBACK 0xCDu /* read-back of a vector's answer */
#define DF_ATVG_COMPARE 0x06u      /* the programmer waits for the compare block */
#define DF_ATVG_COMPARED 0x07u     /* the compare block was taken */
#define DF_ATVG_STOP 0x0Au         /* answer to a low size byte: no more vectors */
#define DF_ATVG_MAX_WAIT_READS 64u /* bytes read at most while waiting for 0xAA */
#define DF_STEP_ATVG 0x16u         /* step: performing the ATVG check */
#define DF_DEBUG_ATVG_READBACK 4u  /* Debug bit of the read-back mode (family type 6) */

/* Socket reasons of the run's verdicts. */
#define DF_REASON_FAILED_ATVG 38u
#define DF_REASON_PASSED_ATVG 39u

/*
** Vector codes, printed "0", "1", "X", "C", "N", "Y", "Z" for 0 to 6.
**   dfAtvgCode: the code of a scan value with a pin mode (0 none, 1 tied
**     to ground, 2 tied to the supply).
*/
uint8_t dfAtvgCode(uint32_t value, uint8_t mode);
char dfAtvgCodeLetter(uint8_t code);

/*
** First-family vectors.
**   dfAtvgPinCount: pins of the design's package (P).
**   dfAtvgScanCellCount: scan cells of the part type (Q: 96 for 3, 192 for
**     5, 384 for 6, 768 for 7, else 0).
**   dfAtvgVectorLength: N, 3 P + 2 Q on the first family, the JTAG chain's
**     bit count on the others.
**   dfAtvgPadMportType: the master-port type a cell of the master-cell type
**     is scanned through (LOGIC: QZ; BIDIR, INPUT, CLOCK: IP; else 0).
**   dfAtvgPinCodes, dfAtvgScanCodes: the parts of the layout.
**   dfGenLegacyAtvgVector: the whole vector into out (N bytes).
*/
uint32_t dfAtvgPinCount(void);
uint32_t dfAtvgScanCellCount(void);
uint32_t dfAtvgVectorLength(void);
uint32_t dfAtvgPadMportType(uint32_t mcellType);
void dfAtvgPinCodes(uint16_t vect, std::vector<uint8_t> &a, std::vector<uint8_t> &b, std::vector<uint8_t> &d);
void dfAtvgScanCodes(uint16_t vect, std::vector<uint8_t> &in, std::vector<uint8_t> &out);
void dfGenLegacyAtvgVector(uint16_t vect, uint8_t *out);

/*
** The run.
**   dfRunAtvgVectors: header, every vector, the closing status read; the
**     result is that of the status read (false when no programmer talks or
**     the header is refused).
**   dfReadAtvgResult: the per-socket answers of vector k.
**   dfClearAtvgResults: every socket's AtvgResult set to pass.
**   dfSetAtvgVerdicts: the verdicts of the sockets still passed.
**   dfAtvgStep: step 0x16 of the ATVG flow: the run for a chip design;
**     for a LOF design the error "DF0903:  ATVG is not supported with LOF
**     files.".
*/
bool dfRunAtvgVectors(void);
void dfReadAtvgResult(uint16_t vect, uint32_t n, const uint8_t *data, uint8_t *compare, uint32_t k);
void dfClearAtvgResults(void);
void dfSetAtvgVerdicts(void);
bool dfAtvgStep(void);

#endif /* DF_DFATVG_H */
