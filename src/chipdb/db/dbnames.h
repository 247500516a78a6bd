/*
** dbnames.h -- the device-model name tables and codes of the chip database.
**
** The chip database names the elements of a device by small integer codes:
** the type of a routing wire, the type of a programmable link between two
** wire types, the package, the part type and its device family, the type of
** a master cell, the orientation of a routing channel, the IO standard and
** slew of a pad, and the type letter of a scan bit.  The tables here are the
** one copy of those codes (the master-port types are in dbmports.h); the
** technology-file reader, the chip-file loader, the device-file builder, the
** dumps and every later module turn names into codes and back through them.
** Codes that record fields hold (master-cell types, channel orientations)
** are named here rather than as enum statements of the record schema: an
** enum is a record of the dictionary model, so one would change the
** dictionary file and the dictionary part of every device file.
**
** The codes are fixed by the device and design files the program reads
** (technology files, device files, chip files, constraint files) and by the
** programmers' firmware: no code may change, and new rows go at the end of
** their table.  Tables are searched from their first row; names compare
** without regard to case (scan-bit letters excepted); where two rows share a
** name or a value the first row wins.  Code 0 means unknown or none.
*/
#ifndef DB_DBNAMES_H
#define DB_DBNAMES_H

#include <cstdint>

/*
** Wire types: the type of a routing wire (the wire type of a bundle).  Names
** beginning with H are horizontal wires, V vertical.  Codes 1 to 45.
*/
enum {
    DB_WIRE_HSHORT = 1,
    DB_WIRE_HEXP = 2,        /* horizontal express */
    DB_WIRE_HEXL = 3,
    DB_WIRE_HLOGL = 4,
    DB_WIRE_HLIN = 5,
    DB_WIRE_HLOUT = 6,
    DB_WIRE_HSHIFT = 7,
    DB_WIRE_VUP = 8,
    DB_WIRE_VDOWN = 9,
    DB_WIRE_HQUAD = 10,
    DB_WIRE_VQUAD = 11,
    DB_WIRE_VEXP = 12,       /* vertical express */
    DB_WIRE_VEXL = 13,
    DB_WIRE_VCLOCK = 14,
    DB_WIRE_VMID = 15,
    DB_WIRE_HVCC = 16,       /* supply wires */
    DB_WIRE_HGND = 17,
    DB_WIRE_VVCC = 18,
    DB_WIRE_VGND = 19,
    DB_WIRE_HLEFT = 20,
    DB_WIRE_HDUAL = 21,
    DB_WIRE_HIOIN = 22,
    DB_WIRE_HIOOUT = 23,
    DB_WIRE_HIOCLK = 24,
    DB_WIRE_VIOIN = 25,
    DB_WIRE_VIOOUT = 26,
    DB_WIRE_VIOCLK = 27,
    DB_WIRE_VCLOCK2 = 28,
    DB_WIRE_HCLOCK2 = 29,
    DB_WIRE_HSCK = 30,
    DB_WIRE_VSCK = 31,
    DB_WIRE_HROM = 32,
    DB_WIRE_HIOCONTROL = 33,
    DB_WIRE_VIOCONTROL = 34,
    DB_WIRE_HDCLOCK = 35,
    DB_WIRE_VDCLOCK = 36,
    DB_WIRE_HLOCKD = 37,
    DB_WIRE_VLOCKD = 38,
    DB_WIRE_HPLLCFG = 39,
    DB_WIRE_HTIE = 40,
    DB_WIRE_VTIE = 41,
    DB_WIRE_HIOCSIDE = 42,
    DB_WIRE_VIOCSIDE = 43,
    DB_WIRE_HRHARD = 44,
    DB_WIRE_RVE = 45
};

struct dbWireTypeRow {
    const char *name;  /* as written in technology and device files */
    uint32_t type;     /* wire type code */
};

#define DB_NUM_WIRE_TYPE_ROWS 45
extern const dbWireTypeRow dbWireTypeRows[DB_NUM_WIRE_TYPE_ROWS];

/* Wire type of a name, 0 when no row has it. */
uint32_t dbqWireTypeName(const char *name);
/* Name of the first row with the code, null when none. */
const char *dbgWireTypeName(uint32_t wireType);
/*
** Whether wires of the type take part in routing: every type but 0, VDOWN,
** VEXL, VCLOCK, VMID and the supply wires HVCC, HGND and VVCC.  VGND is
** routable.
*/
bool dbtWireTypeIsRoutable(uint32_t wireType);

/*
** Programmable-link types: the type of a link between two wires, given by
** the classes of their wire types (the table is symmetric).  Codes 1 to 16;
** 0 means the two wire types cannot be linked.  Each link type has at most
** one master link record, whose Type holds the code and which carries the
** type's programming parameters.
*/
uint32_t dbqMlinkTypeWireTypes(int32_t wireType1, int32_t wireType2);
/*
** The master link record (Mlink) of a link type: the first in the list of
** all Mlink records whose Type is the code; 65535 (none) when there is none.
*/
uint16_t dbqMlinkType(uint32_t linkType);
/*
** The master link record of the link type of two wire types; 65535 (none)
** when the pair cannot be linked or no record has its type.
*/
uint16_t dbqMlinkWireTypeWireType(int32_t wireType1, int32_t wireType2);

/*
** Packages: type, code (as in part and design files), description, pin
** count and grid-array flag.  0 means no package.
*/
struct dbPackRow {
    uint32_t type;            /* package type */
    const char *code;         /* package code, "PL44" */
    const char *description;  /* "44 Pin PLCC" */
    uint16_t pins;            /* pin count */
    uint8_t isGrid;           /* 1 for a grid array */
};

#define DB_NUM_PACK_ROWS 28
extern const dbPackRow dbPackRows[DB_NUM_PACK_ROWS];

/* Package type of a code; "BG484" is taken as "PS484".  0 when unknown. */
uint32_t dbqPackTypePackName(const char *code);
/* Pin count of a code (exact codes only), 0 when unknown. */
int16_t dbqPackPinsPackName(const char *code);
/* Grid-array flag of a code (exact codes only), 0 when unknown. */
uint8_t dbqPackIsGridPackName(const char *code);

/*
** Part types (the Type of a part) and device families (its FamilyType).
** The family selects the programming algorithms: family 7 builds its link
** arrays from the chip database, families 1 to 6 use the shift-register
** architecture files.  The part-name table's first row ("Unknown" 0) is
** never matched.  Part types 14 to 16, 30, 32, 34 and 35 have no name.
*/
enum {
    KX_8X12B = 3,       /* the four die types of family 7 */
    KX_12X16B = 5,
    KX_16X24B = 6,
    KX_24X32B = 7
};

enum {
    KX_ORLEND1 = 1,     /* family types */
    KX_ZEB = 2,
    KX_TARROX_3L = 3,
    KX_TARROX_4 = 4,
    KX_TARROX_3H = 5,
    KX_TARROX_2 = 6,
    KX_TARROX_1 = 7
};

struct dbPartNameRow {
    const char *name;   /* part name, or the PartType attribute of parts.dat */
    uint16_t type;      /* part type */
};

#define DB_NUM_PART_NAME_ROWS 48
extern const dbPartNameRow dbPartNameRows[DB_NUM_PART_NAME_ROWS];

/*
** Part type of a name in the part-name table (from its second row), 0 when
** none.  The parts database's PartType attribute of a part is looked up
** here before the part's own name.
*/
uint16_t dbqPartTypeTableName(const char *name);
/*
** Part type of a part: the PartType attribute of the part in the parts
** database, looked up in the part-name table; a PartType that is in no row
** gives 0 with the debug line "dbqPartTypePartName : Attribute 'partType'
** (%s) is found in parts.dat, but it is not found in db.h".  A part without
** the attribute is looked up by its own name; 0 when in no row.
*/
uint16_t dbqPartTypePartName(const char *partName);
/*
** Family type of a part type; a part type without a family (0, 1, 2, 4,
** 14 to 16, above 35) ends the program with
** "dbqFamilyTypePartType: Unknown partType".  dbtPartTypeHasFamily tells
** first, for readers of files that name a part.
*/
uint32_t dbqFamilyTypePartType(uint32_t partType);
bool dbtPartTypeHasFamily(uint32_t partType);

/*
** Master-cell types: the Type of a master cell.  MULVANE is the arithmetic
** block, ZEB the embedded block, ZEBX... and ZEBXX... its pads and interface
** cells, SERDES (29) the serial-link block, MIPS and MIPS2 the processor
** blocks.  Codes 1 to 37.
*/
enum {
    DB_MCELL_LOGIC = 1,
    DB_MCELL_BIDIR = 2,        /* also VBIDIR */
    DB_MCELL_INPUT = 3,
    DB_MCELL_VCC = 4,
    DB_MCELL_GND = 5,
    DB_MCELL_CLOCK = 6,
    DB_MCELL_HSCK = 7,
    DB_MCELL_PROG = 8,
    DB_MCELL_RESERVED = 9,
    DB_MCELL_RAM = 10,
    DB_MCELL_ZEBXIN = 11,
    DB_MCELL_ZEBXOUT = 12,
    DB_MCELL_ZEB = 13,
    DB_MCELL_ZEBINPAD = 14,
    DB_MCELL_ZEBOUTPAD = 15,
    DB_MCELL_ZEBBIPAD = 16,
    DB_MCELL_ZEBVCC = 17,
    DB_MCELL_ZEBGND = 18,
    DB_MCELL_CLOCKB = 19,
    DB_MCELL_ZEBXCLKIN = 20,
    DB_MCELL_IOCONTROL = 21,
    DB_MCELL_PLL = 22,
    DB_MCELL_PLLOUTPAD = 23,
    DB_MCELL_PLLRSTPAD = 24,
    DB_MCELL_HSCKMUX = 25,
    DB_MCELL_PLLMUX = 26,
    DB_MCELL_MULVANE = 27,
    DB_MCELL_HWCLOCK = 28,
    DB_MCELL_SERDES = 29,      /* SERDES8CELL and SERDES4CELL */
    DB_MCELL_ZEBXBIPAD = 30,
    DB_MCELL_ZEBXXIN = 31,
    DB_MCELL_ZEBXXOUT = 32,
    DB_MCELL_ZEBXCLKXIN = 33,
    DB_MCELL_MIPS = 34,
    DB_MCELL_MIPS2 = 35,
    DB_MCELL_PLL2 = 36,
    DB_MCELL_PLLINPAD = 37
};

struct dbMcellTypeRow {
    const char *name;   /* master-cell name in technology files */
    uint32_t type;      /* master-cell type */
};

#define DB_NUM_MCELL_TYPE_ROWS 39
extern const dbMcellTypeRow dbMcellTypeRows[DB_NUM_MCELL_TYPE_ROWS];

/* Master-cell type of a name, 0 when unknown. */
uint32_t dbqMcellTypeName(const char *name);

/*
** Channel orientations: the Orientation of a routing channel (Chan), as
** given to dbBuildChan and kept in device files.  0 means unknown; names
** and geometry take every value but 2 for vertical.
*/
enum {
    DB_CHAN_VERTICAL = 1,   /* vertical channel, "V" in names */
    DB_CHAN_HORIZONTAL = 2  /* horizontal channel, "H" in names */
};

/*
** IO standards of a pad or bank: one bit each, 0 the default standard.
** Fixed by constraint and chip files.
*/
enum {
    DB_IO_DEFAULT = 0,
    DB_IO_LVTTL = 1,
    DB_IO_PCI = 2,
    DB_IO_LVCMOS2 = 4,
    DB_IO_GTL = 8,
    DB_IO_SSTL3 = 16,
    DB_IO_SSTL2 = 32
};

/* Enough for any IO standard or slew name and its terminator. */
#define DB_IO_NAME_SIZE 8

/* IO standard of a name, 0 for "DEFAULT" and unknown names. */
uint32_t dbqIOStandardName(const char *name);
/*
** Copies the name of a standard into buffer (at least DB_IO_NAME_SIZE
** bytes); any other value ends the program with "Unknown IO Standard".
*/
void dbgIOStandardName(char *buffer, uint32_t standard);

/* Slew of a pad: 1 "SLOW", 2 "FAST", 0 unknown. */
enum {
    DB_SLEW_SLOW = 1,
    DB_SLEW_FAST = 2
};

uint32_t dbqSlewName(const char *name);
/*
** Copies "SLOW" or "FAST" into buffer (at least DB_IO_NAME_SIZE bytes); any
** other value is the error "Unknown SLEW type".
*/
void dbgSlewName(char *buffer, uint32_t slew);

/*
** Scan-bit types: one letter each in chip and device files, the type being
** the letter's place in DB_SBIT_LETTERS (1 to 24).  Letters are
** case-sensitive.
*/
#define DB_SBIT_LETTERS "XYVGLEOABCDFQRSTeoiabcdf"

/* Type of a scan-bit letter; any other character ends the program with
   "Bad sbit letter: '%c'". */
uint32_t dbqSbitTypeLetter(int8_t letter);

#endif /* DB_DBNAMES_H */
