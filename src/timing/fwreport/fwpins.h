/*
** fwpins.h -- the design report's pin table: one row per pin of the
** design's package in natural name order, telling the pad instance or the
** supply, programming or "not used" text, the net, the pin type, the IO
** bank and whether the placement is fixed; closing notes and, on family
** type 1, the IO bank table follow.
*/
#ifndef FWREPORT_FWPINS_H
#define FWREPORT_FWPINS_H

#include <cstdint>

/*
** The section and its rows.  A row is "%5s %-28s %-29s %-10s " (pin, pad,
** net, type), then the bank in "%-10s" and the fixed column in "%-5s".
** A used pad cell of a type without a row rule ends the program with
** "FW0012: unknown cell type", a programming cell of an unknown name with
** "FW0011: printProgramPinInfo".
*/
void fwReportPinTable(uint16_t file);
void printPinInformation(uint16_t file, uint16_t pin);

/*
** Columns 1 to 4 of a used pad: pad text ("---" in a user firm-block
** design's blank zone, else the gate on the master port, else the cell),
** the net of the cell's port of the master-port type and the type text.
** fwFindCellGateOnMportType: the cell's first gate with a term whose master
** term suggests a master port of the type; 65535 when none.
*/
void fwPrintPadColumns(uint16_t file, uint16_t pin, int32_t mportType, const char *typeText);
uint16_t fwFindCellGateOnMportType(uint16_t cell, int32_t mportType);

/*
** Pin types of a used BIDIR pad once the logic optimizer has run (empty
** before): fwBidirPinType by its IE net, fwBidirSelectPinType (family type
** 1) by its ESEL, EQE and IE nets.
*/
void fwBidirPinType(uint16_t file, uint16_t pin);
void fwBidirSelectPinType(uint16_t file, uint16_t pin);

/* "  Y" or "  N" ("Y (ZEB)", "N (ZEB)" in a user firm-block design's
   blank zone) in "%-5s". */
void fwPrintFixedColumn(uint16_t file, uint16_t cell);

/* Columns 1 to 4 of a programming or JTAG pin, by its cell's name. */
void printProgramPinInfo(uint16_t file, uint16_t pin);

/* "Not used" texts of a BIDIR pad the design does not use: by its OQI and
   IE nets on family type 1, by its IE, I2 and I1 nets elsewhere. */
const char *fwUnusedBidirTextOQI(uint16_t cell);
const char *fwUnusedBidirText(uint16_t cell);

#endif /* FWREPORT_FWPINS_H */
