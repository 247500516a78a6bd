/*
** vriostandards.h -- IO standards and IO banks of the first Orlend
** generation.
**
** Every bidirectional pad carries an IO standard, and the pads of one IO
** bank share its supply and reference voltage.  The pass checks that the
** fixed pads of each bank fit each other and the standard the bank was
** configured for, that the configured banks of the reference-voltage
** (differential) standards offer positions enough for the pads of those
** standards not fixed yet, and, before routing, ties each pad's input
** select, weak pull-down and slew-rate inputs from its settings.  IO
** standards are the bit values of the chip database (1 LVTTL, 2 PCI, 4
** LVCMOS2, 8 GTL, 16 SSTL3, 32 SSTL2); GTL, SSTL3 and SSTL2 need a
** reference voltage.
*/
#ifndef VR_VRIOSTANDARDS_H
#define VR_VRIOSTANDARDS_H

#include <cstdint>

/*
** Fit tables: a row holds for the standards of `of`; `fits` are the
** standards that fit them, `fitsOneWay` those that fit only when not both
** pads receive (pair table).  A standard outside every row ends the
** program with the table's exit text.
*/
struct vrStandardFitRow {
    uint32_t of;          /* bank standards (or first pad standards) of the row */
    uint32_t fits;        /* pad standards that fit */
    uint32_t fitsOneWay;  /* pad standards that fit unless both pads receive */
};
struct vrStandardFitTable {
    const vrStandardFitRow *rows;
    unsigned numRows;
    const char *unknown;  /* exit text for a standard outside the rows */
};
extern const vrStandardFitTable vrOutputFitTable; /* supply-voltage groups */
extern const vrStandardFitTable vrInputFitTable;  /* reference-voltage groups */
extern const vrStandardFitTable vrPairFitTable;   /* two pads of an unconfigured bank */

bool vrOutputStandardFits(uint32_t padStandard, uint32_t bankStandard);
bool vrInputStandardFits(uint32_t padStandard, uint32_t bankStandard);
bool vrPadStandardsFit(uint32_t first, uint32_t second, bool bothReceive);

/*
** vrCheckIOStandards: every bank checked (vrCheckIOBank), the demand of
**   unfixed used differential pads counted (receiving pads per standard,
**   outputs together) and checked (vrCheckDifferentialBanks), and before
**   routing every used pad's terminals tied (vrConfigurePadTerms).
**   Standalone, the counters start at 0 and the verdict marks are set
**   (verifier Version 9400 without fatal errors; on errors the design's
**   DisableATVG and Error and the ATVG option "Enabled" false).  The
**   result: 1 fatal, 2 error, 3 warning, 5 notes only, 4 clean.
** vrCheckIOBank: each fixed pad of a configured bank against the bank's
**   standard by its direction; in an unconfigured bank a differential pad
**   is fatal, and each pair of fixed pads must fit (fatal messages).
** vrCountDifferentialSlots: bonded pad cells of the bank without a fixed
**   pad that fits the bank.
** vrCheckDifferentialBanks: the positions of the configured banks of each
**   reference standard against its demand; outputs take what is left.
** vrConfigurePadTerms: ISEL on VCC (GND for a differential standard), WPD
**   on GND for pull-down 2 (else VCC), SLEWRATE on GND when slow (1).
** vrConfigurePad / vrCheckPadAgainstBank: the single-pad variant; a misfit
**   is a utility-layer warning and false.
*/
uint32_t vrCheckIOStandards(bool standalone);
void vrCheckIOBank(uint32_t bank);
uint16_t vrCountDifferentialSlots(uint32_t bank);
void vrCheckDifferentialBanks(const uint16_t demand[3], uint16_t outputs);
void vrConfigurePadTerms(uint16_t pad);
bool vrConfigurePad(uint16_t pad);
bool vrCheckPadAgainstBank(uint16_t pad, uint32_t bank);

#endif /* VR_VRIOSTANDARDS_H */
