/*
** euwrap.h -- the HDL wrappers of a saved block, and its schematic symbol.
**
** The wrappers declare the block under its symbol name as a black box for
** synthesis (the syn_black_box, syn_macro and black_box_pad_pin
** attributes) and instantiate the block's own top entity or module once,
** as I1, each port joined to the port of its name.  The port lists come
** from the block's top simulation models: the top entity or module is cut
** out of each model into a temporary file, which a port-list reader
** (eureader.h) records in module ZebUI.  The symbol generation writes
** ZebSym.ini from the Verilog modules left in those records and starts the
** outside symbol generator.  Both read the block description (euinfo.h).
** Wrappers and ZebSym.ini are written whole through the atomic writer,
** lines ending CR LF.
*/
#ifndef EU_EUWRAP_H
#define EU_EUWRAP_H

#include <cstdint>
#include <ctime>
#include <string>

/*
** Languages of euPortDirectionText and the version text of the headers.
*/
#define EU_LANG_VERILOG 0         /* input / output / inout */
#define EU_LANG_VHDL 1            /* in / out / inout */
#define EU_DIRECTION_TEXT 16      /* bytes of a direction word's buffer */
#define EU_TORBEL_VERSION "9.4"   /* the design tool's version in the wrappers' headers */

/*
** The clock of the headers' creation date (time() unless a test sets
** it); the date is the local time in the 24-character form with its own
** line end ("Mon Jan  1 09:05:00 2001\n").
*/
extern time_t (*euWrapperClock)(void);

/*
** Wrapper generation.
**   euGenerateWrappers: starts ZebUI afresh; the VHDL side (cut, read,
**     wrapper) fails with the warning "VHDL Wrapper File Not Generated,
**     \nCheck Top Module\Simulation Model" when the cut fails, a reader
**     error is flagged or the wrapper cannot be written; the Verilog side
**     warns likewise only when its wrapper cannot be written.  The module
**     is stopped unless a symbol is to be made.  True.
**   euExtractVhdlTop / euExtractVerilogTop: the top entity or module of
**     the model into the side's temporary file; false when the model or
**     the temporary cannot be opened.
**   euReadVhdlTop / euReadVerilogTop: the reader over the temporary;
**     false when it cannot be opened.
**   euWriteVhdlWrapper / euWriteVerilogWrapper: the wrapper in the
**     settings folder\block\symbol\symbol.vhd (.v); false when it cannot
**     be written.
*/
bool euGenerateWrappers(const char *vhdlModel, const char *verilogModel);
bool euExtractVhdlTop(const char *vhdlModel);
bool euExtractVerilogTop(const char *verilogModel);
bool euReadVhdlTop(void);
bool euReadVerilogTop(void);
bool euWriteVhdlWrapper(const char *vhdlModel);
bool euWriteVerilogWrapper(const char *verilogModel);

/*
** Temporary files: in the system's temporary folder ($TMPDIR, else /tmp),
** a unique name with the suffix the readers want (".vhd", ".v").
** euTempFolderExists: the folder exists.  euTempVhdlFile /
** euTempVerilogFile: the side's current temporary, "" when none.
*/
bool euTempFolderExists(void);
const char *euTempVhdlFile(void);
const char *euTempVerilogFile(void);

/*
** Pieces of the wrappers.
**   euWriteVhdlPortClause: the VHDL port clause of the entity.
**   euZebPadPinList: the names of the block's nets on IO cells, comma
**     separated (grows as needed).
**   euPortDirectionText: the port's direction word in the language into
**     buffer (EU_DIRECTION_TEXT bytes), also the result; "none" for no or
**     an unknown direction; an unknown language for an input or output is
**     the error "This HDL File type not supported".
*/
void euWriteVhdlPortClause(std::string &out, uint32_t entity);
std::string euZebPadPinList(void);
char *euPortDirectionText(uint32_t port, char *buffer, int language);

/*
** The symbol.  The installation folder is key "ini-path" of section
** "torbel" of the Windows profile without its last 10 characters (empty
** when shorter); the description file is <installation>\kvt\config\
** ZebSym.ini, the generator <installation>\kvt\ZizuvaZad.exe, the symbol
** file <current folder>\<symbol>.sym.
**   euZizuvaZadbol: writes the description, empties the symbol file
**     ("Could not open file %s for writing\nZEB symbol is not saved"),
**     starts the generator without waiting ("Please install ZizuvaZad.exe
**     from Vesmark CD\nZEB symbol is not saved") and then stops ZebUI;
**     true when it started.
**   euWriteSymbolIni: the description file; "Could not open file %s for
**     writing" and "The ZEB Symbol will not be created" when it cannot be
**     written, false.
**   euWriteSymbolPins: the pin sections of every Verilog module.
*/
bool euZizuvaZadbol(void);
bool euWriteSymbolIni(void);
void euWriteSymbolPins(std::string &out, const char *folder);
std::string euInstallFolder(void);

/* Fills the chip-file side's slots with euGenerateWrappers and euZizuvaZadbol. */
void euInstallLoaderHooks(void);

#endif /* EU_EUWRAP_H */
