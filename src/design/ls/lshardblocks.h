/*
** lshardblocks.h -- the hard blocks of the serial-link (SERDES) parts, the
** processor parts and the PLLs of the first family, after a load.
**
** A chip file records these blocks at the level of their own ports; the
** silicon places each block in one fixed cell, reaches its fabric ports
** through interface buffer cells at the same place and its pad ports
** straight from the pads, and merges each PLL's pad gates into the pad
** cells they sit on.  The load rewrites the netlist to match.
**
** Master-cell types: 29 SERDES, 34 and 35 the processor blocks; 31 ZEBXXIN,
** 32 ZEBXXOUT, 33 ZEBXCLKXIN their interface buffers; 22 and 36 the PLLs;
** 2 BIDIR, 6 CLOCK, 28 HWCLOCK, 23 PLLOUTPAD, 24 PLLRSTPAD, 37 PLLINPAD the
** pads a PLL gate may sit on.
*/
#ifndef LS_LSHARDBLOCKS_H
#define LS_LSHARDBLOCKS_H

/*
** At the end of the part statement of a processor or SERDES part.
**   laBuildZebInterfaces: one ZebInterface for each block port that is
**     neither a pad nor a clock port, pairing it with the buffer cell's
**     port at the same position ("ls: Can't find matching zeb interface
**     buffer" warns of a port with none).
*/
void laBuildZebInterfaces(void);

/*
** After the parse.
**   laPlaceSerdesGates, laPlaceMipsGates: each SERDES (processor) gate
**     placed in its cell "SERDES0" ("MIPS0"), fixed, with the pad gate in
**     front of each of its pad ports bypassed.
**   laFixPllPads: each PLL's input, reset and output pad gates merged into
**     the user's pad gates they sit on; the PLL's and its input pad's
**     outputs without a net get a net "<gate>_<port>_DUMMY".
**   lsCorrectHardBlocks: the three, on the parts and in the designs that
**     owe them (the PLLs on family 1; SERDES and processors until the logic
**     optimizer has run); never while a technology file is being built.
** A damaged file that breaks an invariant here ends the load with the
** invariant's text; an unknown PLL pad ends it with "Unknown PLL Pad Type".
*/
void laPlaceSerdesGates(void);
void laPlaceMipsGates(void);
void laFixPllPads(void);
void lsCorrectHardBlocks(void);

#endif /* LS_LSHARDBLOCKS_H */
