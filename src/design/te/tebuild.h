/*
** tebuild.h -- the technology-file reader's builders.
**
** Called by the parser's actions and the file's program while a file is
** read, and by the post-processing after it: ownership of chained
** members, master ports, package pins and their symbol pins, symbol
** ports, view pieces; wire-type bundles with their parasitics, drivers,
** the adjacency, exception, wire-type-pair and connection records, IO
** banks, PLL groups and embedded-block options.  Relations that can only
** be resolved once the whole file is read are recorded in work arrays
** (growth rule of teinfo.h) for the post-processing.
*/
#ifndef TE_TEBUILD_H
#define TE_TEBUILD_H

#include <cstdint>

/*
** Work-array entries.  Bund and wire-type ids are 32-bit; a pin or symbol
** port entry keeps the name it must be joined to (string-pool offset).
*/
struct tePinEntry {
    uint32_t cellName;  /* name of the pin's cell, none when the pin has none */
    uint16_t pin;       /* the package pin */
    uint32_t plane;     /* 0 none, 1 vcc, 2 gnd, 3 therm */
};
struct teVmportEntry {
    uint32_t mportName; /* name of the master port the symbol port belongs to */
    uint16_t vmport;    /* the symbol port */
};
struct teAdjEntry {
    uint32_t bundA, bundB; /* the adjacent bunds */
};
struct teConEntry {
    uint32_t bundA, bundB; /* the connected bunds */
    uint8_t reverse;       /* wires joined in reverse order */
};
extern tePinEntry *tePins;
extern teVmportEntry *teVmports;
extern teAdjEntry *teTechAdjs;
extern teAdjEntry *teExcpAdjs;
extern teAdjEntry *teMadjs;      /* wire-type pairs: bundA, bundB hold the wire types */
extern teConEntry *teTechCons;
struct teCNDescEntry {
    uint16_t chan;        /* channel of the HSCK track, none without one */
    uint16_t track;       /* track index in that channel */
    uint32_t cndesc;      /* the clock network description */
    uint16_t secondCell;  /* cell of the second port, none without one */
    uint16_t secondMport; /* its master port */
};
extern teCNDescEntry *teCNDescs;

/* First allocations (exit with the function's name on failure). */
void teAllocPins(uint32_t n);
void teAllocVmports(uint32_t n);
void teAllocTechAdjs(uint32_t n);
void teAllocExcpAdjs(uint32_t n);
void teAllocMadjs(uint32_t n);
void teAllocTechCons(uint32_t n);
void teAllocCNDescs(uint32_t n);
/* Releases the builders' work arrays. */
void teFreeBuilders(void);

/*
** Ownership of chained members: every member of the owner's chain gets
** the owner; a member owned already is an error of the read.  dbBuildMport also
** counts the master ports and types each of type 0 from the port table of
** the master cell's type; teBuildPinPack also counts the pins against the
** package's NumPins (a warning when they differ).
*/
void dbBuildMport(uint16_t mcell);
void teAttachVmcellVmports(uint16_t vmcell);
void teAttachMcellVmcells(uint16_t mcell);
void teAttachMbundMwires(uint16_t mbund);
void teBuildPinPack(uint16_t pack);

/*
** Pins.  tecPin builds the pin after prev and records its cell name and
** plane; teSetPinCell binds one pin at once; teBindPinCells binds every
** recorded pin ("TE0002: Unknown Cell %s" for a name of no cell).
*/
uint16_t tecPin(const char *name, uint32_t cellName, uint32_t plane, uint16_t prevPin);
void teSetPinCell(uint16_t pin, uint32_t cellName, uint32_t plane);
void teBindPinCells(void);

/*
** Symbol ports and symbol pins.  tecVmport builds a view port after prev
** and records its master-port name; teLinkVmportMports gives each its
** master port.  teBuildPinSymbols builds count symbol pins from the first
** pin's name on, direction 2 running in x, any other in y, by step.
*/
uint16_t tecVmport(uint32_t mportName, uint16_t x, uint16_t y, uint16_t prevVmport);
void teLinkVmportMports(void);
void teBuildPinSymbols(uint16_t pack, const char *firstPin, uint16_t count, uint16_t direction,
                       uint16_t x, uint16_t y, int32_t step);
/* The next name of a symbol-pin run (prefix letters and number). */
void teNextPinName(char *prefix, int32_t *number, bool gridRow);

/*
** Views and lookups.  teCopyVmpiece copies the piece's fragments, moved by
** (dx, dy), to the head of the view's fragments.  teFindBusMport is the
** first BusMport of the name (case-blind); teIsPartName whether the
** current part has the name (case-blind).
*/
void teCopyVmpiece(uint16_t vmcell, uint16_t vmpiece, int16_t dx, int16_t dy);
uint32_t teFindBusMport(const char *name);
bool teIsPartName(const char *text);

/*
** Embedded-block cells: ports of the block cells, a map port of a pad
** cell, an interface between two ports.
*/
void teBuildZebCellPorts(void);
void teBuildVmapPort(uint16_t cell, uint32_t id);
uint32_t teBuildZebInterface(uint32_t port1, uint32_t port2);

/*
** Wire-type bundles and timing.  teBuildMbund gives the chained wires
** their owner and copies n parcoms from a list of listSize entries.
** Duplicate parcoms and drivers are logged and skipped.
*/
uint16_t teBuildMbund(const char *name, uint32_t wireType, uint16_t length, uint8_t color,
                      uint16_t firstMwire, uint16_t n, const uint32_t *parcoms, uint32_t listSize);
void teBuildMbundParcom(uint16_t mbund, uint16_t n, const uint32_t *parcoms, uint32_t listSize);
uint32_t teBuildParcom(const char *name, double capL, double capN, double res, int32_t line);
uint32_t teBuildDriver(const char *name, double rise, double fall, const char *dTable,
                       const char *dCapParcom, const char *pTable, const char *pCapParcom, int32_t line);

/*
** Adjacency records.  A side whose bund does not exist is an error.
** teBuildTechCons records every (channel A, index A, channel B, index B)
** of the four sets, nested in that order; missing channels and bunds are
** technology-file errors.
*/
uint32_t teBuildTechAdj(uint16_t chanA, uint16_t indexA, uint16_t chanB, uint16_t indexB);
uint32_t teBuildExcpAdj(uint16_t chanA, uint16_t indexA, uint16_t chanB, uint16_t indexB);
uint32_t teBuildMadj(uint32_t wireType1, uint32_t wireType2, const char *name1, const char *name2);
void teBuildTechCons(uint16_t setA, uint32_t orientA, uint16_t indexSetA, uint16_t setB, uint32_t orientB,
                     uint16_t indexSetB, uint8_t reverse);

/*
** Clock networks.  teBuildClockNet builds the description of the clock
** driven by the named cell and records its HSCK channel and track and its
** second port; teLinkCNDescs gives every description its HSCK wire and
** second port after the read (a network whose driver track or wire is
** missing is an error).  `values` are, in order: shift track,
** second shift track, odd, even, left and right channel, top, left,
** bottom and right of the area (65535 absent).
*/
uint32_t teBuildClockNet(const char *cellName, const char *pllName, const char *muxName, uint16_t secondCell,
                         uint16_t secondMport, uint16_t chan, uint16_t track, const uint16_t values[10]);
void teLinkCNDescs(void);

/*
** IO banks and PLL groups.  teBuildIOBank (none for a new bank) adds the
** IO cells of the pad numbers of the set; the 32 Vref slots pair banks
** with their Vref-enable bund for the post-processing.
*/
#define TE_VREF_SLOTS 32
uint32_t teBuildIOBank(uint32_t bank, const char *name, uint16_t padSet);
void teClearVrefSlots(void);
bool teAddVrefSlot(uint32_t bank, uint32_t bund);
void teSetIOBankVrefs(void);
uint32_t teBuildPLLGroup(const uint16_t cells[6]);

/*
** Embedded-block options: a string option of the sequencer tool with an
** option information of length wires; the index range is high..low, or
** length-1..0 when both are none; one index alone is an error.
*/
uint16_t teBuildZebOpt(const char *name, uint32_t length, uint16_t high, uint16_t low, const char *value,
                       bool visible);
/* The wire of one bit of the option: in the last horizontal channel, the
   track of the index, its wire covering the wire index. */
void teSetOptWire(uint16_t opt, uint16_t trackIndex, uint16_t wireIndex, uint16_t bit);

#endif /* TE_TEBUILD_H */
