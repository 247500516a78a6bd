/*
** triopins.h -- IO pad timing of the timing report: the classification of
** IO cells, single path searches between two nets, the clock net of an IO
** register, the "IO Pin Information" section, the timing of pads without
** IO registers through the core logic, and the debugging dumps of the pads
** with IO registers (pads.dat, setup.dat, clk2out.dat in the current
** folder).
**
** A net is connected when it exists and is neither VCC nor GND
** (trNetCounts); port X of a cell is its port of its own master's port
** named X, and is connected when its net is.  Register kinds (the Type of
** an IoPinReg, the kind of trGetIoRegisterNet): 0 input register, 1 output
** through the pad net, 2 output register only, 3 input and output
** registers.  Pad kinds (the Type of an IoPin): 0 input, 1 output, 3
** bidirectional, -1 none of these (65535 in the record).
**
** Delays of these searches are the numbers their delay texts read as
** (paFormatPathDelay: two decimals, one from 10.01 ns, times KFactor).
** A caller writes trWriteIoPinInformation, then trWriteUnusedIoPinRows on
** the same file between trStart and trClose; the latter releases every
** IoPin and IoPinReg record and their path records.
*/
#ifndef TR_TRIOPINS_H
#define TR_TRIOPINS_H

#include <cstddef>
#include <cstdint>

#define TR_PAD_INPUT 0   /* pad kinds */
#define TR_PAD_OUTPUT 1
#define TR_PAD_BIDIR 3
#define TR_PAD_NONE (-1)

#define TR_REG_INPUT 0   /* register kinds */
#define TR_REG_PAD_OUTPUT 1
#define TR_REG_OUTPUT 2
#define TR_REG_BOTH 3

#define TR_ROWS_IOPINREG 0 /* trWriteIoPinRows: the IoPinReg rows */
#define TR_ROWS_IOPIN 1    /* trWriteIoPinRows: the IoPin rows */

#define TR_MAX_SEARCH_PATHS 10000u /* most paths a bulk pad search asks for */

/* IO-cell classification. */
uint32_t trGetPadNet(uint16_t cell);            /* IP of a BIDIR or INPUT cell when connected */
bool trIoRegisterClockUsed(uint16_t cell);      /* IC an input with a connected net */
bool trInputCellUsed(uint16_t cell);            /* IP connected, IZ or IN with a net */
bool trIoCellReceivesPad(uint16_t cell);        /* the input side is used */
bool trIoCellDrivesPad(uint16_t cell);          /* the output side is used */
bool trIoCellIsBidir(uint16_t cell);            /* both sides used as a bidirectional pad */
int32_t trIoPadKind(uint16_t cell);             /* pad kind */
uint32_t trGetIoRegisterNet(uint16_t cell, int32_t *kind); /* register net; *kind its register kind */
uint32_t trGetIoPadSideNet(uint16_t cell, int32_t kind);   /* IP (kinds 0, 3) or OQI (1, 2) */

/* Path ends of a search: the path analyzer's end and the selection flag together. */
void trMarkStartNet(uint32_t net);
void trMarkStopNet(uint32_t net);
uint32_t trMarkClockStarts(void); /* the net of every clock of the design; their number */

/* The paths of the current path list, in list order. */
uint32_t trListedPathCount(void);
uint32_t trListedPath(uint32_t i);
template <class Visit> inline void trEachListedPath(Visit visit)
{
    const uint32_t paths = trListedPathCount();
    for (uint32_t i = 0; i < paths; i++) visit(trListedPath(i));
}

/* Single searches. */
bool trPathMatchesEnds(uint32_t path, uint32_t startNet, uint32_t stopNet, uint32_t mode);
double trPathDelayBetween(uint32_t startNet, uint32_t stopNet, uint32_t mode); /* 0 no path, -1 other ends */
double trPathDelayValue(uint32_t path);          /* the number the path's delay text reads as */
uint32_t trGetIoRegisterClockNet(uint16_t cell); /* the register's clock net through its clock pad */
bool trIsDesignClockNet(uint32_t net);           /* the net of one of the design's clocks */
uint32_t trSearchCount(uint32_t starts, uint32_t stops); /* starts x stops, at most trMaxSearchPaths */
extern uint32_t trMaxSearchPaths; /* TR_MAX_SEARCH_PATHS; a test makes it small */
/* With take, the last search's cut kept (the largest budget of a cut one);
   without, the kept one returned and cleared (0: none was cut).  The IO
   pin rows say after them that they rest on a cut search. */
uint32_t trIoSearchesCut(bool take);
uint32_t trIoRegisterCount(uint16_t cell);       /* IO registers the cell uses */
void trIoStandardText(uint16_t cell, char *text, size_t size); /* its bank's standard, "N/A" */

/* Records and rows. */
uint32_t trNewUnusedIoPin(uint16_t cell, uint32_t padNet, const char *ioStdText, int32_t padKind);
uint32_t trNewIoPinRow(int32_t padKind, double setup, double clockToOut, uint16_t cell, uint32_t net,
                       const char *ioStdText, const char *ffUseText);
void trWriteIoPinRows(uint16_t file, uint32_t which);
void trWriteIoPinInformation(uint16_t file);

/* Pads without IO registers: their timing through the core logic. */
void trWriteUnusedIoPinRows(uint16_t file);
void trComputeIoPinTimes(void);
uint32_t trFindIoPinByNet(uint32_t net);
uint32_t trFindClk2FF(uint32_t padNet, uint32_t ffNet, uint32_t ioPin);
double trIoPinSetup(uint32_t ioPin);
double trIoPinClockToOut(uint32_t ioPin);
bool trMarkPadInputStarts(void);
bool trMarkClockToRegisterPaths(void);
bool trMarkRegisterToPadPaths(void);
void trCollectPad2FFs(void);
void trCollectClk2FFs(uint32_t ffNet, uint32_t ioPin);
void trCollectIoPinClk2FFs(uint32_t side);
void trCollectFF2Pads(void);
void trDetachIoPinClk2FFs(void);

/* Pads with IO registers: the dumps. */
void trWritePadsDat(void);
uint32_t trNewIoPinReg(uint16_t cell, uint32_t padNet, const char *ioStdText, uint16_t file);
uint32_t trFindIoPinReg(uint32_t a, uint32_t b, uint32_t which);
uint32_t trFindClockToOutIoPinReg(uint32_t path);
void trComputeIoPinRegTimes(void);
bool trMarkPadToRegisterPaths(void);          /* input-register pads' pad nets to their register nets */
void trCollectPadToFF(void);                  /* PadToFF of the records from the listed paths */
bool trMarkClockToPadPaths(void);             /* the clocks to the input-register pads' register nets */
void trCollectClkToFF(void);                  /* ClkToFF of the records from the listed paths */
void trWriteSetupDat(void);                   /* Setup of each input-register record, setup.dat */
bool trMarkClockToOutputRegisterPaths(void);  /* the clocks to the output-register pads' register nets */
void trWriteClk2OutDat(void);                 /* Clk2Out of the records reached, clk2out.dat */

#endif
