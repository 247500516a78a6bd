/*
** fwclocks.h -- the clock-network tables that end the utilization section
** on family type 1: the HSCK networks the design uses, fed by clock pads,
** by internal logic or by PLLs, with their loads in their quadrants, and
** the networks still free per quadrant.
*/
#ifndef FWREPORT_FWCLOCKS_H
#define FWREPORT_FWCLOCKS_H

#include <cstdint>
#include <string>

/*
** One row of a table.  Names are kept whole; a table keeps no rows past its
** capacity (FW_MAX_PAD_NETWORKS, FW_MAX_INTERNAL_NETWORKS,
** FW_MAX_PLL_NETWORKS).
*/
struct ClockNetworkRow {
    std::string network; /* the multiplexer cell's name */
    std::string net;     /* the clock net's name */
    std::string quad;    /* quadrant text, empty at no corner */
    std::string source;  /* pin name, driver text or PLL cell name */
    uint16_t load;       /* loads of the net in the quadrant */
};

#define FW_MAX_PAD_NETWORKS 36      /* rows of the clock-pad table */
#define FW_MAX_INTERNAL_NETWORKS 20 /* rows of the internal-logic table */
#define FW_MAX_PLL_NETWORKS 16      /* rows of the PLL table */

/* The three tables, filled by the collectors and emptied at the end of the
   block. */
extern ClockNetworkRow fwClockPadRows[FW_MAX_PAD_NETWORKS];
extern ClockNetworkRow fwInternalClockRows[FW_MAX_INTERNAL_NETWORKS];
extern ClockNetworkRow fwPLLClockRows[FW_MAX_PLL_NETWORKS];

/*
** Collectors: each fills its table and returns its rows.  The clock-pad and
** internal-logic collectors add one to the counter of the quadrant (top
** left, top right, bottom left, bottom right) of every HSCK network they
** list; the clock-pad collector wants them all 0 on entry.
*/
uint16_t fwCollectClockPadNetworks(uint16_t *tl, uint16_t *tr, uint16_t *bl, uint16_t *br);
uint16_t fwCollectInternalClockNetworks(uint16_t *tl, uint16_t *tr, uint16_t *bl, uint16_t *br);
uint16_t fwCollectPLLClockNetworks(void);

/* Title, header (with rows) and rows of one of the three tables. */
void fwPrintClockNetworkTable(uint16_t file, const ClockNetworkRow *table, uint16_t count);

#endif /* FWREPORT_FWCLOCKS_H */
