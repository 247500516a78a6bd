/*
** lsip.h -- publishing a firm embedded block designed in design mode as
** the IP package of a new user part: the block's IP file (.zeb), its
** registration in the design tool's installation (folders, part and block
** ini files, torbel.ini keys), its simulation models copied and converted
** by the outside converter, and the new part's parts-database entry.
**
** TOOL is the design tool's folder (key "ini-path" of section "torbel" of
** win.ini), INSTALL the folder of fenx.ini; CHIP, SYMBOL and VERSION are
** the save's chip name, symbol name and block version.  Paths are joined
** by backslashes.
*/
#ifndef LS_LSIP_H
#define LS_LSIP_H

#include <cstddef>
#include <cstdint>
#include <string>

/*
** The save's settings, filled by the block-saving dialog before the call.
** Texts hold at most LS_IP_TEXT - 1 bytes; flags are 0 or 1.
*/
#define LS_IP_TEXT 512 /* bytes of each text, with its NUL */

struct lsIpSaveSettings {
    char ChipName[LS_IP_TEXT];       /* the new user part */
    char SymbolName[LS_IP_TEXT];     /* the block: folder and ini names, fallback block name */
    char SymbolCoreName[LS_IP_TEXT]; /* the symbol name in upper case */
    char Version[LS_IP_TEXT];        /* block version when the design has none */
    char Description[LS_IP_TEXT];    /* part description */
    char Signature[LS_IP_TEXT];      /* signature code */
    char VerilogModel[LS_IP_TEXT];   /* Verilog simulation model, or empty */
    char VhdlModel[LS_IP_TEXT];      /* VHDL simulation model, or empty */
    char TopModule[LS_IP_TEXT];      /* top module inside the models */
    uint8_t Encipher;                /* encipher the finished IP file */
    uint8_t Wrappers;                /* generate the HDL wrappers afterwards */
    uint8_t Symbol;                  /* generate the schematic symbol afterwards */
    uint8_t LowPower;                /* the part's low-power setting */
    uint8_t ExcludePrelayout;        /* an "Exclude Prelayout" entry */
    uint8_t ExcludePostlayout;       /* an "Exclude Postlayout" entry */
};
extern lsIpSaveSettings lsIpSave;

/*
** Slots of the save, filled by the subsystems that own the steps.
**   lsInterfacePortReportFn: writes the design's interface port report
**     to the open IP file; empty: nothing written, true.
*/
typedef bool (*lsInterfacePortReportFunc)(uint16_t file);
extern lsInterfacePortReportFunc lsInterfacePortReportFn;

/*
** The save.  lsSaveTavrineIPFile sets the chip-file writer's saving flag
** (the symbol name heads the logical section) and writes the writer's
** header comments, the block header, the writer's library, logical, place
** and route sections restricted to the block, the terms and attributes.
** 0 on success, -1 when the IP file cannot be created, -3 when its close
** or a selected post-save step (encipher, wrappers, symbol) failed.  The block's unknown attribute types are the error "Bad ZEB
** attribute.".
*/
int16_t lsSaveTavrineIPFile(void);

/*
** Registration.
**   lsPrepareIpFolders: TOOL\CHIP registered and made, the ini files and
**     models done; the version folder TOOL\CHIP\SYMBOL\VERSION, also in
**     folder.
**   lsPartRegistered: TOOL\CHIP exists and TOOL\torbel.ini holds the two
**     registration lines of the chip, one right after the other.
**   lsWriteBlockIni: the part ini, the block ini (made or updated), the
**     version folder and the models; folder (TOOL\CHIP in) becomes the
**     version folder.
**   lsRegisterPartInToolIni: the chip's keys of INSTALL\torbel.ini.
**   lsFindPartKey: the number text of the first "Part%d" key whose value
**     holds the chip name; false, the text left empty, when none does.
**   lsBlockVersion: the design's block version, else the save's.
*/
std::string lsPrepareIpFolders(const char *chip);
bool lsPartRegistered(const char *toolFolder, const char *chip);
void lsWriteBlockIni(const char *chip, std::string &folder);
void lsRegisterPartInToolIni(const char *chip);
bool lsFindPartKey(const char *chip, char *number, size_t size);
std::string lsBlockVersion(void);

/*
** Simulation models.  Kinds: LS_HDL_VERILOG, LS_HDL_VHDL.
**   lsConvertModel: copies the model to INSTALL\CHIP\SYMBOL\VERSION (not
**     when it is there already) and converts the copy; a copy larger than
**     100000 bytes asks first.
**   lsRunModelConverter: the converter on the file; true only when it
**     started, ended within lsModelConverterWaitMs and its exit code is not
**     0 (the converter's convention).  One still running is left running.
**   lsScanHdlUnits: the unit names of the file into lsHdlUnits, each
**     followed by one blank (at most 1023 bytes); lsScanHdlUnitLine adds
**     the name one line of the kind contributes.
*/
#define LS_HDL_VERILOG 0 /* Verilog model */
#define LS_HDL_VHDL 1    /* VHDL model */
#define LS_HDL_UNITS 1024 /* bytes of the unit-name list, with its NUL */
#define LS_CONVERTER_WAIT_MS 120000u /* the converter's longest run */

extern char lsHdlUnits[LS_HDL_UNITS];
extern unsigned lsModelConverterWaitMs;
void lsConvertModel(const char *model, int kind);
bool lsRunModelConverter(const char *file, int kind);
void lsScanHdlUnits(const char *file, int kind);
void lsScanHdlUnitLine(const char *line, int kind);

/*
** Parts database of the design tool (TOOL\parts.dat, enciphered).
**   lsAddPartToPartsDatabase: appends the entry of the chip with the
**     design's part as its Parent, unless the database loaded at start has
**     that entry already (then written back unchanged).  The plain text
**     stays in memory; the file is replaced whole and keeps its read-only
**     mode.
*/
void lsAddPartToPartsDatabase(const char *chip);

#endif /* LS_LSIP_H */
