/*
** dbinioptions.cpp -- the option catalogue and the options in fenx.ini
** (dbinioptions.h).
*/
#include "db/dbinioptions.h"

#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbresource.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dbtrails.h"
#include "dd/ddrutil.h"

/* Row builders of the catalogue: tool, key, default, design-data flag. */
#define DB_OPT_B(tool, key, value, d) {tool, key, DB_OPT_BOOL, (value), 0.0, nullptr, nullptr, d}
// Both this form and the boolean one put their default into intValue, so the type tag alone tells
// them apart later. The initializers are positional: a new field in dbOptionDef must be added at
// the same place in each of these row macros.
#define DB_OPT_I(tool, key, value, d) {tool, key, DB_OPT_INT, (value), 0.0, nullptr, nullptr, d}
#define DB_OPT_F(tool, key, value, d) {tool, key, DB_OPT_FLOAT, 0, (value), nullptr, nullptr, d}
#define DB_OPT_S(tool, key, value, d) {tool, key, DB_OPT_STRING, 0, 0.0, (value), nullptr, d}
#define DB_OPT_C(tool, key, entry, d) {tool, key, DB_OPT_FLOAT, 0, 0.0, nullptr, &(entry), d}

/* The delay modeler's custom corners start at mode 0 of the tables. */
#define DB_VCC0(corner, column) dbCornerVccTable[0][corner][column]
// Both corner macros fix the first index at 0, so the custom defaults come from one mode of the
// tables. The corner index runs 0 best, 1 nominal, 2 worst, as the rows below use it. The column
// of the voltage table is 0 for the plain keys and 1 for the LP keys.
#define DB_TEMP0(corner) dbCornerTempTable[0][corner]

// These land in intValue and are narrowed to a byte when the option is built, so they have to stay
// 0 and 1.
enum { T = 1, F = 0 };       /* boolean defaults */
// The flag ends up in isDesignData of the option. Its effect in this code is in dbLogToolOptions,
// which prints options built with D and passes over those built with N.
enum { D = 1, N = 0 };       /* design data, or not */

/* The 30 characters a Verilog name may not hold unescaped. */
#define DB_ILLEGAL_VERILOG_CHARS " !\"#$%&'()*+,~./:;<=>?@^`{}|-\\"

// A key such as Enabled, Debug or Mode occurs under several tools, so an option is identified by
// tool and key together. The keys are also the key names looked up in the ini file, and code asks
// for some of them by literal text, so renaming one loses values users have saved and breaks those
// lookups. The array bound must follow the rows: one row too many does not compile, while one too
// few compiles and leaves a trailing row that no entry fills.
const dbOptionDef dbOptionCatalogue[DB_NUM_CATALOGUE_OPTIONS] = {
    /* verifier */
    DB_OPT_B(DB_TOOL_VERIFIER, "Strip", T, D),
    DB_OPT_I(DB_TOOL_VERIFIER, "max_logic_fanout", 16, N),
    DB_OPT_I(DB_TOOL_VERIFIER, "max_bipad_fanout", 16, N),
    DB_OPT_I(DB_TOOL_VERIFIER, "max_inpad_fanout", 24, N),
    DB_OPT_B(DB_TOOL_VERIFIER, "RemoveBuffersOnLoad", T, D),
    DB_OPT_B(DB_TOOL_VERIFIER, "RemoveConstFFs", T, D),
    DB_OPT_B(DB_TOOL_VERIFIER, "FixGlobalClks", T, D),
    DB_OPT_B(DB_TOOL_VERIFIER, "IgnorePackOnBuffers", T, D),
    /* logic optimizer */
    DB_OPT_B(DB_TOOL_LOGIC_OPTIMIZER, "Enabled", T, N),
    DB_OPT_S(DB_TOOL_LOGIC_OPTIMIZER, "Mode", "Quality", D),
    DB_OPT_S(DB_TOOL_LOGIC_OPTIMIZER, "Goal", "Speed", D),
    DB_OPT_I(DB_TOOL_LOGIC_OPTIMIZER, "t2Level", 1, D),
    DB_OPT_I(DB_TOOL_LOGIC_OPTIMIZER, "Level", 1, D),
    DB_OPT_B(DB_TOOL_LOGIC_OPTIMIZER, "EnableReoptimizer", T, N),
    DB_OPT_I(DB_TOOL_LOGIC_OPTIMIZER, "Debug", 0, N),
    DB_OPT_B(DB_TOOL_LOGIC_OPTIMIZER, "IgnorePack", T, D),
    DB_OPT_I(DB_TOOL_LOGIC_OPTIMIZER, "Utilization", 0, D),
    DB_OPT_I(DB_TOOL_LOGIC_OPTIMIZER, "FragAUtilization", 0, D),
    DB_OPT_I(DB_TOOL_LOGIC_OPTIMIZER, "FragFUtilization", 0, D),
    DB_OPT_I(DB_TOOL_LOGIC_OPTIMIZER, "FragOUtilization", 0, D),
    DB_OPT_I(DB_TOOL_LOGIC_OPTIMIZER, "FragNUtilization", 0, D),
    DB_OPT_I(DB_TOOL_LOGIC_OPTIMIZER, "FragQUtilization", 0, D),
    DB_OPT_I(DB_TOOL_LOGIC_OPTIMIZER, "FragQ2Utilization", 0, D),
    DB_OPT_I(DB_TOOL_LOGIC_OPTIMIZER, "LogicCells", -1, N),
    DB_OPT_I(DB_TOOL_LOGIC_OPTIMIZER, "t2MaxLevel", 1, N),
    DB_OPT_I(DB_TOOL_LOGIC_OPTIMIZER, "MaxLevel", 1, N),
    DB_OPT_I(DB_TOOL_LOGIC_OPTIMIZER, "LoopCnt", 50, N),
    DB_OPT_B(DB_TOOL_LOGIC_OPTIMIZER, "UseNonBondedPads", T, D),
    DB_OPT_F(DB_TOOL_LOGIC_OPTIMIZER, "NetDelayCoeffScale", 2.0, N),
    DB_OPT_F(DB_TOOL_LOGIC_OPTIMIZER, "NetDelaySlopeScale", (double)0.35f, N),
    /* auto buffer */
    DB_OPT_B(DB_TOOL_AUTO_BUFFER, "Enabled", T, N),
    DB_OPT_B(DB_TOOL_AUTO_BUFFER, "BypassMux", T, D),
    DB_OPT_I(DB_TOOL_AUTO_BUFFER, "Buf_FanoutBuffer", 4, D),
    DB_OPT_I(DB_TOOL_AUTO_BUFFER, "Buf_Fanout2Regions", 8, D),
    DB_OPT_I(DB_TOOL_AUTO_BUFFER, "Buf_Fanout4Regions", 12, D),
    DB_OPT_I(DB_TOOL_AUTO_BUFFER, "MinBinSize", 5, D),
    DB_OPT_I(DB_TOOL_AUTO_BUFFER, "LargeFanoutNet", 100, N),
    DB_OPT_B(DB_TOOL_AUTO_BUFFER, "BufferHiDrive", F, N),
    DB_OPT_I(DB_TOOL_AUTO_BUFFER, "HiDriveThreshold", 16, N),
    /* placer */
    DB_OPT_B(DB_TOOL_PLACER, "Enabled", T, N),
    DB_OPT_F(DB_TOOL_PLACER, "Preliminary", 0.8, N),
    DB_OPT_F(DB_TOOL_PLACER, "Quality", 0.08, N),
    DB_OPT_F(DB_TOOL_PLACER, "Overnight", 0.008, N),
    DB_OPT_I(DB_TOOL_PLACER, "Seed", 42, D),
    DB_OPT_S(DB_TOOL_PLACER, "Mode", "Quality", D),
    DB_OPT_F(DB_TOOL_PLACER, "Lambda", 0.08, D),
    DB_OPT_I(DB_TOOL_PLACER, "Debug", 0, N),
    DB_OPT_I(DB_TOOL_PLACER, "Level", 0, D),
    DB_OPT_B(DB_TOOL_PLACER, "ProtoEnable", F, N),
    DB_OPT_I(DB_TOOL_PLACER, "FastAnnealer", 0, D),
    /* back annotation */
    DB_OPT_B(DB_TOOL_BACK_ANNOTATION, "Enabled", T, N),
    DB_OPT_B(DB_TOOL_BACK_ANNOTATION, "FixFFs", F, N),
    DB_OPT_B(DB_TOOL_BACK_ANNOTATION, "FixIos", F, N),
    DB_OPT_B(DB_TOOL_BACK_ANNOTATION, "FixRams", F, N),
    DB_OPT_B(DB_TOOL_BACK_ANNOTATION, "FixVMBs", F, N),
    DB_OPT_B(DB_TOOL_BACK_ANNOTATION, "Vectors", F, N),
    DB_OPT_S(DB_TOOL_BACK_ANNOTATION, "Simulator", "Silos III", N),
    DB_OPT_B(DB_TOOL_BACK_ANNOTATION, "MissingHeader", T, N),
    DB_OPT_B(DB_TOOL_BACK_ANNOTATION, "Debug", F, N),
    /* router */
    DB_OPT_B(DB_TOOL_ROUTER, "Enabled", T, N),
    DB_OPT_I(DB_TOOL_ROUTER, "MinCycles", 5, D),
    DB_OPT_I(DB_TOOL_ROUTER, "MaxCycles", 512, D),
    DB_OPT_I(DB_TOOL_ROUTER, "Seed", 42, D),
    DB_OPT_I(DB_TOOL_ROUTER, "Debug", 0, N),
    DB_OPT_I(DB_TOOL_ROUTER, "LoopCnt", 5, D),
    DB_OPT_I(DB_TOOL_ROUTER, "MaxHidriveFanouts", 20, D),
    DB_OPT_I(DB_TOOL_ROUTER, "CongestionTable", 0, D),
    DB_OPT_I(DB_TOOL_ROUTER, "RouteMode", 0, D),
    DB_OPT_I(DB_TOOL_ROUTER, "PureMagic", 0, D),
    DB_OPT_I(DB_TOOL_ROUTER, "NetMagic", 0, D),
    DB_OPT_S(DB_TOOL_ROUTER, "UnusedIO", "0", D),
    /* sequencer; the per-part keys are the part's name and NumMultiBit */
    DB_OPT_B(DB_TOOL_SEQUENCER, "Enabled", T, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "Debug", 0, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "LoopCnt", 3, D),
    DB_OPT_F(DB_TOOL_SEQUENCER, "CriticalLinkValue", 0.16, D),
    DB_OPT_F(DB_TOOL_SEQUENCER, "t1CriticalLinkValue", 0.25, N),
    DB_OPT_B(DB_TOOL_SEQUENCER, "MultiBit", T, D),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXA30NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXA40NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXA20NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXA10NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXB30NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXB50NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KX_ZEB_C50NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXB20NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXB40NumMultiBit", 4, N),
    DB_OPT_B(DB_TOOL_SEQUENCER, "DisableJTag", F, D),
    DB_OPT_B(DB_TOOL_SEQUENCER, "EnableEPROM", F, D),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXC30NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXC20NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXC50NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXC40NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXB10NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXC10NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXMC60NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXSA60NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXF05aNumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXF10NumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXG10SDNumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXAMXNumMultiBit", 4, N),
    DB_OPT_I(DB_TOOL_SEQUENCER, "KXAMX2NumMultiBit", 4, N),
    /* fragment netlister */
    DB_OPT_B(DB_TOOL_FRAGMENT_NETLISTER, "Enabled", T, N),
    DB_OPT_B(DB_TOOL_FRAGMENT_NETLISTER, "SdfSplit", F, N),
    DB_OPT_B(DB_TOOL_FRAGMENT_NETLISTER, "VerilogEscape", T, N),
    DB_OPT_B(DB_TOOL_FRAGMENT_NETLISTER, "VHDLEscape", T, N),
    DB_OPT_S(DB_TOOL_FRAGMENT_NETLISTER, "Separator", "-", N),
    DB_OPT_S(DB_TOOL_FRAGMENT_NETLISTER, "SilosHierSeparator", "(", N),
    DB_OPT_S(DB_TOOL_FRAGMENT_NETLISTER, "NetCharacter", "_", N),
    DB_OPT_S(DB_TOOL_FRAGMENT_NETLISTER, "IllegalVerilogChars", DB_ILLEGAL_VERILOG_CHARS, N),
    DB_OPT_S(DB_TOOL_FRAGMENT_NETLISTER, "IllegalVHDLChars", "", N),
    DB_OPT_I(DB_TOOL_FRAGMENT_NETLISTER, "Debug", 0, N),
    DB_OPT_B(DB_TOOL_FRAGMENT_NETLISTER, "TransportDelayMode", F, N),
    DB_OPT_B(DB_TOOL_FRAGMENT_NETLISTER, "InternalWireDeclarations", T, N),
    /* delay modeler */
    DB_OPT_B(DB_TOOL_DELAY_MODELER, "Enabled", T, N),
    DB_OPT_S(DB_TOOL_DELAY_MODELER, "Mode", "Commercial", D),
    DB_OPT_S(DB_TOOL_DELAY_MODELER, "Corner", "Nominal", D),
    DB_OPT_F(DB_TOOL_DELAY_MODELER, "OutPadCap", 30.0, D),
    DB_OPT_F(DB_TOOL_DELAY_MODELER, "CustomOutPadCap", 30.0, N),
    DB_OPT_F(DB_TOOL_DELAY_MODELER, "KFactor", 1.0, N),
    DB_OPT_I(DB_TOOL_DELAY_MODELER, "Debug", 0, N),
    DB_OPT_S(DB_TOOL_DELAY_MODELER, "SpeedGrade", "<Unspecified>", D),
    DB_OPT_B(DB_TOOL_DELAY_MODELER, "LowPower", F, D),
    DB_OPT_C(DB_TOOL_DELAY_MODELER, "CustomVccBest", DB_VCC0(0, 0), D),
    DB_OPT_C(DB_TOOL_DELAY_MODELER, "CustomVccNominal", DB_VCC0(1, 0), D),
    DB_OPT_C(DB_TOOL_DELAY_MODELER, "CustomVccWorst", DB_VCC0(2, 0), D),
    DB_OPT_C(DB_TOOL_DELAY_MODELER, "CustomVccLPBest", DB_VCC0(0, 1), D),
    DB_OPT_C(DB_TOOL_DELAY_MODELER, "CustomVccLPNominal", DB_VCC0(1, 1), D),
    DB_OPT_C(DB_TOOL_DELAY_MODELER, "CustomVccLPWorst", DB_VCC0(2, 1), D),
    DB_OPT_C(DB_TOOL_DELAY_MODELER, "CustomTempBest", DB_TEMP0(0), D),
    DB_OPT_C(DB_TOOL_DELAY_MODELER, "CustomTempNominal", DB_TEMP0(1), D),
    DB_OPT_C(DB_TOOL_DELAY_MODELER, "CustomTempWorst", DB_TEMP0(2), D),
    DB_OPT_I(DB_TOOL_DELAY_MODELER, "UseNewTable", 0, N),
    /* programmer */
    DB_OPT_B(DB_TOOL_PROGRAMMER, "Enabled", T, N),
    DB_OPT_B(DB_TOOL_PROGRAMMER, "T2Enabled", F, N),
    DB_OPT_I(DB_TOOL_PROGRAMMER, "Comport", 1, N),
    DB_OPT_I(DB_TOOL_PROGRAMMER, "Debug", 0, D),
    DB_OPT_B(DB_TOOL_PROGRAMMER, "InvertVppPolarity", F, D),
    DB_OPT_B(DB_TOOL_PROGRAMMER, "ForceDefaultHits", F, D),
    DB_OPT_B(DB_TOOL_PROGRAMMER, "ForcePulsePair", F, D),
    DB_OPT_I(DB_TOOL_PROGRAMMER, "ForceNumPulsePair", 1, D),
    DB_OPT_B(DB_TOOL_PROGRAMMER, "EnableAnyLinkName", F, D),
    /* atvg */
    DB_OPT_B(DB_TOOL_ATVG, "Enabled", T, N),
    DB_OPT_B(DB_TOOL_ATVG, "ForceRun", F, D),
    DB_OPT_I(DB_TOOL_ATVG, "Debug", 0, N),
    DB_OPT_I(DB_TOOL_ATVG, "SA1", 0, D),
    DB_OPT_I(DB_TOOL_ATVG, "SA0", 0, D),
    DB_OPT_I(DB_TOOL_ATVG, "TotalPossible", 0, D),
    /* edif reader */
    DB_OPT_B(DB_TOOL_EDIF_READER, "Enabled", T, N),
    /* system */
    DB_OPT_B(DB_TOOL_SYSTEM, "ToolsEnabled", T, N),
    DB_OPT_S(DB_TOOL_SYSTEM, "Vendor", "Halvorn", N),
    DB_OPT_B(DB_TOOL_SYSTEM, "Interactive", T, N),
    DB_OPT_B(DB_TOOL_SYSTEM, "ShowToolbar", T, N),
    DB_OPT_B(DB_TOOL_SYSTEM, "ShowStatusbar", T, N),
    DB_OPT_B(DB_TOOL_SYSTEM, "ShowLogo", T, N),
    DB_OPT_B(DB_TOOL_SYSTEM, "LMCnetlister", T, N),
    DB_OPT_B(DB_TOOL_SYSTEM, "LOFnetlister", T, N),
    DB_OPT_I(DB_TOOL_SYSTEM, "XGateSep", 160, N),
    DB_OPT_I(DB_TOOL_SYSTEM, "YGateSep", 160, N),
    DB_OPT_S(DB_TOOL_SYSTEM, "Logfile", "torbel.log", N),
    DB_OPT_S(DB_TOOL_SYSTEM, "asdfile", "", N),
    DB_OPT_B(DB_TOOL_SYSTEM, "EDIFEnabled", F, N),
    DB_OPT_B(DB_TOOL_SYSTEM, "VerilogEnabled", T, N),
    DB_OPT_B(DB_TOOL_SYSTEM, "VHDLEnabled", F, N),
    DB_OPT_B(DB_TOOL_SYSTEM, "TimingReport", T, N),
    DB_OPT_B(DB_TOOL_SYSTEM, "ReportPinInfo", F, N),
    DB_OPT_B(DB_TOOL_SYSTEM, "ReportDeletedNets", F, N),
    DB_OPT_B(DB_TOOL_SYSTEM, "BackupBeforeSave", F, N),
    DB_OPT_B(DB_TOOL_SYSTEM, "AutoSave", F, N),
    DB_OPT_B(DB_TOOL_SYSTEM, "AutoReport", F, N),
    DB_OPT_B(DB_TOOL_SYSTEM, "AutoPreLayoutVerilog", F, N),
    DB_OPT_B(DB_TOOL_SYSTEM, "LoadConstraintFile", T, N),
    DB_OPT_I(DB_TOOL_SYSTEM, "TuneSteepestDescentPasses", 32, N),
    DB_OPT_I(DB_TOOL_SYSTEM, "TuneSingleVariablePasses", 16, N),
    DB_OPT_F(DB_TOOL_SYSTEM, "TunePercentRandMeasurement", 0.0, N),
    DB_OPT_B(DB_TOOL_SYSTEM, "R2", T, D),
    DB_OPT_B(DB_TOOL_SYSTEM, "IgnoreTimeConstraints", F, D),
    DB_OPT_S(DB_TOOL_SYSTEM, "DefaultEDIFPart", "kxb30", N),
    DB_OPT_S(DB_TOOL_SYSTEM, "DefaultEDIFPackage", "pq208", N),
    /* physical editor */
    DB_OPT_B(DB_TOOL_PHYSICAL_EDITOR, "Enabled", T, N),
    DB_OPT_I(DB_TOOL_PHYSICAL_EDITOR, "Debug", 0, N),
    DB_OPT_B(DB_TOOL_PHYSICAL_EDITOR, "LogicCellLocation", T, N),
    DB_OPT_B(DB_TOOL_PHYSICAL_EDITOR, "IOCellNumber", T, N),
    DB_OPT_B(DB_TOOL_PHYSICAL_EDITOR, "FlipFlopQNet", T, N),
    DB_OPT_B(DB_TOOL_PHYSICAL_EDITOR, "IOCellNet", T, N),
    DB_OPT_B(DB_TOOL_PHYSICAL_EDITOR, "LogicCellNet", T, N),
    DB_OPT_B(DB_TOOL_PHYSICAL_EDITOR, "VccGndNet", T, N),
    DB_OPT_B(DB_TOOL_PHYSICAL_EDITOR, "DrawCellFiltering", T, N),
    DB_OPT_B(DB_TOOL_PHYSICAL_EDITOR, "DrawCellResources", T, N),
    DB_OPT_B(DB_TOOL_PHYSICAL_EDITOR, "DrawRouteResources", T, N),
    DB_OPT_B(DB_TOOL_PHYSICAL_EDITOR, "FullFitAfterRunTool", T, N),
    DB_OPT_B(DB_TOOL_PHYSICAL_EDITOR, "DisableRouteClipping", F, N),
    DB_OPT_B(DB_TOOL_PHYSICAL_EDITOR, "CriticalLinks", F, N),
    DB_OPT_B(DB_TOOL_PHYSICAL_EDITOR, "QueryLinks", F, N),
    DB_OPT_B(DB_TOOL_PHYSICAL_EDITOR, "Characterize", F, N),
    DB_OPT_F(DB_TOOL_PHYSICAL_EDITOR, "PrintScale", 1.0, N),
    /* path analyzer */
    DB_OPT_B(DB_TOOL_PATH_ANALYZER, "Enabled", T, N),
    DB_OPT_B(DB_TOOL_PATH_ANALYZER, "FastMode", F, N),
    DB_OPT_B(DB_TOOL_PATH_ANALYZER, "FilterSzeb", T, N),
    DB_OPT_I(DB_TOOL_PATH_ANALYZER, "MaxPaths", 50, N),
    DB_OPT_I(DB_TOOL_PATH_ANALYZER, "Debug", 0, N),
    DB_OPT_I(DB_TOOL_PATH_ANALYZER, "GraphType", 0, N),
    DB_OPT_F(DB_TOOL_PATH_ANALYZER, "TuneTenPercentFactor", 1.0, N),
};

// Creates one option per catalogue row, in row order, by handing the row's default to the builder
// for its type. It has to run before dbReadIniOptions, which walks the options that already exist
// and creates none itself.
void dbBuildDefaultOptions(void)
{
    for (const dbOptionDef &def : dbOptionCatalogue) {
        switch (def.type) {
        case DB_OPT_INT:
            dbBuildIntOpt(def.toolType, def.name, def.intValue, def.isDesignData);
            break;
        case DB_OPT_STRING:
            dbBuildStringOpt(def.toolType, def.name, def.text, def.isDesignData);
            break;
        case DB_OPT_BOOL:
            dbBuildBoolOpt(def.toolType, def.name, (uint8_t)def.intValue, def.isDesignData);
            break;
        case DB_OPT_FLOAT:
            // A corner pointer wins over the literal. CustomVccWorst thus gets whatever
            // dbCornerVccTable[0][2][0] holds at this moment, while KFactor, whose pointer is
            // null, gets its 1.0. A change of the table after this call does not reach the default
            // handed over here.
            dbBuildFloatOpt(def.toolType, def.name, def.cornerValue ? *def.cornerValue : def.floatValue,
                            def.isDesignData);
            break;
        // A row of an unknown type is skipped without a message here, whereas the loops that read,
        // write and log options end the program on one. A new option type needs a case in all four
        // switches.
        default:
            break;
        }
    }
}

/*
** Section (the tool's name) and key (the option's name) of an option,
** copied: the Sym pool may move while the value is being stored.
*/
struct dbIniPlace {
    // Each buffer holds one name, and the copies are bounded by the buffer size. The struct lives
    // on the caller's stack for one option at a time, so nothing has to be released.
    char section[UT_TEXT_SIZE];
    char key[UT_TEXT_SIZE];
};

// Fills the place from the option record itself: the section is the name of the tool that owns the
// option, the key is the option's own name. The reader and the writer both use it, which is what
// makes a written value come back at the next read.
static void dbOptIniPlace(uint16_t opt, dbIniPlace *place)
{
    utSnprintf(place->section, sizeof place->section, "%s",
               dbSymText(dbgToolNameSym(dboToolOpt(opt))));
    utSnprintf(place->key, sizeof place->key, "%s", dbSymText(dbgOptNameSym(opt)));
}

// Gives every option in the main block's list its current value from the ini file. The option's
// default is passed along as the fallback for the lookup and is itself left unchanged. The
// simulators follow at the end because they depend on an option read here.
void dbReadIniOptions(void)
{
    for (uint16_t opt = dbMainBlock.OptFirst; opt != db0Opt; opt = dbnOpt_(opt)) {
        dbIniPlace place;
        dbOptIniPlace(opt, &place);
        switch (dbgOptType(opt)) {
        case DB_OPT_INT:
            dbsOptIntVal(opt, utIniGetInt(place.section, place.key, dbgOptDefaultIntVal(opt)));
            break;
        case DB_OPT_STRING: {
            char defaultText[UT_TEXT_SIZE];
            char text[UT_TEXT_SIZE];
            // The default is copied out of the symbol pool before the lookup, and the result goes
            // to a second buffer, so input and output of utIniGetString do not overlap.
            utSnprintf(defaultText, sizeof defaultText, "%s",
                       dbSymText(dbgOptDefaultStringValSym(opt)));
            utIniGetString(place.section, place.key, defaultText, text, sizeof text);
            // The text is entered as a symbol first and the option keeps the symbol's id. The
            // source is the local buffer, so growth of the pool during dbBuildSym cannot pull the
            // text away.
            dbsOptStringValSym(opt, dbBuildSym(text));
            break;
        }
        case DB_OPT_BOOL:
            // The stored default is a byte, so it is turned into a bool for the lookup and the
            // answer is stored back as exactly 1 or 0.
            dbsOptBoolVal(opt, utIniGetBool(place.section, place.key, dbgOptDefaultBoolVal(opt) != 0)
                                   ? 1
                                   : 0);
            break;
        case DB_OPT_FLOAT:
            dbsOptFloatVal(opt, utIniGetFloat(place.section, place.key, dbgOptDefaultFloatVal(opt)));
            break;
        default:
            utExit("dbReadIniOptions");
        }
    }
    // This must come after the loop: it asks for the back annotation option Simulator, whose value
    // the loop has just taken from the ini file. Run earlier, it would choose the root's default
    // simulator by the value held before the read.
    dbReadIniSimulators();
}

// Sets the enabled state of each simulator record from a key made of the simulator's name and a
// suffix that depends on the current part, and makes the simulator named by the Simulator option
// the root's default. Since the part decides the suffix, the states match the part that was
// current at the call.
void dbReadIniSimulators(void)
{
    char simulator[UT_TEXT_SIZE];
    char section[UT_TEXT_SIZE];
    // Copied because the loop below makes further calls into the symbol pool and compares against
    // this name on every pass.
    utSnprintf(simulator, sizeof simulator, "%s",
               dbqOptStringVal(DB_TOOL_BACK_ANNOTATION, "Simulator"));
    // The fixed table name is a fallback. When a back annotation tool record exists, its own name
    // replaces it, which is the section dbOptIniPlace would use for that tool's options.
    utSnprintf(section, sizeof section, "%s", dbToolTable[DB_TOOL_BACK_ANNOTATION]);
    uint16_t tool = dbqToolOfType(DB_TOOL_BACK_ANNOTATION);
    if (tool != db0Tool)
        utSnprintf(section, sizeof section, "%s", dbSymText(dbgToolNameSym(tool)));

    // The existence test comes first and the later conditions short-circuit on it, so neither the
    // family nor the RAM property is asked of a part that does not exist. Without a part the code
    // behaves as for a family other than 7.
    bool partExists = dbtPartExists(dbPart);
    bool family7 = partExists && dbgPartFamilyType(dbPart) == 7;
    bool usesRam = family7 && dbgPartIsRam(dbPart) && dbtDesignUsesRam();
    // For a simulator named Silos III the key is "Silos IIIEnabled" outside family 7, "Silos
    // IIIT4Enabled" for a family 7 RAM part whose design uses RAM, and "Silos IIIT2Enabled" for
    // the rest of family 7. The chosen text serves as a format with one argument, so each variant
    // must keep exactly one %s.
    const char *keyForm = !family7 ? "%sEnabled" : usesRam ? "%sT4Enabled" : "%sT2Enabled";

    for (uint32_t sim = dbMainBlock.SimFirst; sim != db0Sim; sim = dbnSim_(sim)) {
        char name[UT_TEXT_SIZE];
        char key[UT_TEXT_SIZE];
        utSnprintf(name, sizeof name, "%s", dbSymText(dbgSimNameSym(sim)));
        utSnprintf(key, sizeof key, keyForm, name);
        // With no entry in the file, only simulators of type 7 start enabled. This 7 is a
        // simulator type and has nothing to do with the family number tested above.
        bool enabled = utIniGetBool(section, key, dbgSimType(sim) == 7);
        dbsSimEnabled(sim, enabled ? 1 : 0);
        // The match ignores case and does not look at the enabled state, so a disabled simulator
        // can become the default. If no name matches, the root keeps the default it had; if
        // several match, the last one in the list stays.
        if (dbtRootExists(dbRoot) && utStricmp(name, simulator) == 0)
            dbsRootDefaultSim(dbRoot, sim);
    }
}

// Writes the options marked as modified and leaves the others alone, so ini entries nobody changed
// are not touched. It returns true when nothing was refused, which includes the case of no
// modified option at all. A failure does not stop the loop; the remaining options are still tried.
bool dbWriteModifiedIniOptions(void)
{
    uint32_t failed = 0;
    for (uint16_t opt = dbMainBlock.OptFirst; opt != db0Opt; opt = dbnOpt_(opt)) {
        if (!dbgOptModified(opt)) continue;
        // The mark is taken off before the write and put back below if the write fails. With three
        // modified options of which one is refused, two end up unmarked, the third stays marked,
        // failed is 1, and the next call tries just that one again.
        dbsOptModified(opt, 0);
        dbIniPlace place;
        dbOptIniPlace(opt, &place);
        // Stays false unless a case reports success, so an option counts as written on the word of
        // the ini routine alone.
        bool written = false;
        switch (dbgOptType(opt)) {
        case DB_OPT_INT:
            written = utIniSetInt(place.section, place.key, dbgOptIntVal(opt));
            break;
        case DB_OPT_STRING: {
            char text[UT_TEXT_SIZE];
            // Copied for the same reason as section and key: the text must hold still while the
            // ini routine works with it.
            utSnprintf(text, sizeof text, "%s", dbSymText(dbgOptStringValSym(opt)));
            written = utIniSetString(place.section, place.key, text);
            break;
        }
        case DB_OPT_BOOL:
            written = utIniSetBool(place.section, place.key, dbgOptBoolVal(opt) != 0);
            break;
        case DB_OPT_FLOAT:
            written = utIniSetFloat(place.section, place.key, dbgOptFloatVal(opt));
            break;
        default:
            utExit("dbWriteModifiedIniOptions");
        }
        /* an option the file did not take is still to be written */
        if (!written) {
            dbsOptModified(opt, 1);
            failed++;
        }
    }
    if (failed == 0) return true;
    // One message covers all refusals, with their number and the file name, after the loop has
    // finished. The caller learns of them by the false result.
    utWarning("%u modified options could not be written to %s", (unsigned)failed, utIniFile);
    return false;
}

// Writes the tool's design-data options to the log as comment-like lines starting with a
// semicolon, one option per line, with the current values and not the defaults. An empty id or a
// tool that does not exist produces no output, not even the heading.
void dbLogToolOptions(uint16_t tool)
{
    if (tool == db0Tool || !dbtToolExists(tool)) return;
    char toolName[UT_TEXT_SIZE];
    utSnprintf(toolName, sizeof toolName, "%s", dbSymText(dbgToolNameSym(tool)));
    utLogPrintf("; Options for %s\n", toolName);
    // This follows the tool's own option chain, unlike the read and write loops, which follow the
    // main block's list over all tools.
    for (uint16_t opt = dbfToolOpt(tool); opt != db0Opt; opt = dbnToolOpt(opt)) {
        if (!dbgOptIsDesignData(opt)) continue;
        // Here the pointer into the symbol pool is used directly. That holds because nothing
        // between this line and the print enters a new symbol; code added in between that does so
        // would need a copy, as toolName has.
        const char *name = dbSymText(dbgOptNameSym(opt));
        switch (dbgOptType(opt)) {
        case DB_OPT_INT:
            // The cast makes the argument fit %ld on platforms where long is wider than the stored
            // integer.
            utLogPrintf("; %s.%s = %ld\n", toolName, name, (long)dbgOptIntVal(opt));
            break;
        case DB_OPT_STRING:
            utLogPrintf("; %s.%s = %s\n", toolName, name, dbSymText(dbgOptStringValSym(opt)));
            break;
        case DB_OPT_BOOL:
            utLogPrintf("; %s.%s = %s\n", toolName, name, dbgOptBoolVal(opt) ? "TRUE" : "FALSE");
            break;
        case DB_OPT_FLOAT:
            utLogPrintf("; %s.%s = %f\n", toolName, name, dbgOptFloatVal(opt));
            break;
        default:
            utExit("dbLogToolOptions: unkown option type");
        }
    }
}

// Replaces a few option values when the current part is of family 7 and does nothing for other
// families. It works on values already held, so it belongs after the defaults are built and the
// ini file is read; a later read would overwrite the adjusted values.
void dbAdjustFamilyOptions(void)
{
    if (dbgCurrentFamilyType() != 7) return;

    uint16_t sequencer = dbqToolOfType(DB_TOOL_SEQUENCER);
    // The family's own threshold takes the place of the general one. With catalogue defaults,
    // CriticalLinkValue goes from 0.16 to 0.25. The source option is unchanged, so repeating the
    // call gives the same result.
    dbSetOptFloatVal(sequencer, "CriticalLinkValue",
                     dbqOptFloatVal(DB_TOOL_SEQUENCER, "t1CriticalLinkValue"));

    uint16_t optimizer = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    int32_t logicCells = dbqOptIntVal(DB_TOOL_LOGIC_OPTIMIZER, "LogicCells");
    // A negative LogicCells, -1 by default, means that no number was given and the design has to
    // be counted. Zero is already a given number and goes to the other branch.
    if (logicCells < 0) {
        // The test for an empty id stands first so that the version is asked of an existing record
        // only. If either test fails, LogicCells stays negative and Utilization keeps its value.
        if (optimizer != db0Tool && dbgToolVersion(optimizer) > 0) {
            uint16_t usedInput, usedBidir, usedClock, usedLogic, availInput, availBidir,
                availClock, usedIOControl, availIOControl;
            // The call fills all nine counts, but just usedLogic is needed here; the other
            // variables exist to satisfy the parameter list.
            dbGetCellCounts(&usedInput, &usedBidir, &usedClock, &usedLogic, &availInput,
                            &availBidir, &availClock, &usedIOControl, &availIOControl, true);
            // The same count goes into both options, so Utilization holds a number of cells here,
            // not a percentage. As LogicCells is then no longer negative, a later call takes the
            // other branch and reuses this count instead of counting again, until LogicCells is
            // set negative.
            dbSetOptIntVal(optimizer, "LogicCells", usedLogic);
            dbSetOptIntVal(optimizer, "Utilization", usedLogic);
        }
    } else {
        // A given number is carried over as it is: LogicCells 96 makes Utilization 96. The design
        // is not counted and LogicCells itself is not changed.
        dbSetOptIntVal(optimizer, "Utilization", logicCells);
    }
}
