/*
** vrsurvey.cpp -- the verifier's data build and net terminal survey
** (vrsurvey.h).
*/
#include "vr/vrsurvey.h"

#include <cstring>

#include "db/dbblock.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dblink.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbbuilddesign.h"
#include "db/dbnames.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "dd/ddstore.h"
#include "vr/vrddr.h"
#include "vr/vrports.h"

// Tallies, for each net, the kinds of ports it reaches and records the gates that drive it.
// vrBuildData prepares the records and then walks the nets; getNetInfo visits a net's terminals,
// and getNetTermInfo classifies their suggested master ports through constant tables keyed by cell
// type and port name. The tallies live in the net's own fields and are added to, not replaced, so
// a net must start from cleared fields, which vrRefreshNet sees to after a change. The hi-drive
// limit and the test pads depend on the part, not on the nets.
uint32_t vrRootRec = vr0Root;
uint16_t vrMaxHidriveNets = 0;
uint16_t vrNumHighFanoutNets = 0;

// Unused slots hold 0, which vrInitTestCells passes over. A pad may stand in both lists: for part
// type 1, pad 16 is a test pad and a loner pad, while 17 is only a test pad and 54 only a loner.
// Part type 8 has no row because vrInitTestCells returns before the lookup.
const vrTestPadRow vrTestPadRows[] = {
    {1, {16, 17, 0}, {16, 54, 0}},
    {2, {17, 0, 0}, {16, 54, 0}},
    {3, {17, 0, 0}, {16, 54, 0}},
    {4, {22, 0, 0}, {21, 66, 0}},
    {5, {12, 0, 0}, {11, 65, 0}},
    {6, {18, 0, 0}, {17, 93, 0}},
    {7, {26, 0, 0}, {25, 133, 0}},
};
const unsigned vrNumTestPadRows = sizeof vrTestPadRows / sizeof vrTestPadRows[0];

/*
** Output kinds of the pad, IO-control and PLL cells' output ports; every
** other output port of those cells is unknown to the survey.
*/
enum { VR_OUT_NONE, VR_OUT_IZ, VR_OUT_IN, VR_OUT_IQ, VR_OUT_CLOCKIC, VR_OUT_UNKNOWN };
// VR_OUT_NONE and a missing row differ: the first is a known port that gets no count of its own,
// the second yields VR_OUT_UNKNOWN and ends the program. A new output port of these cell types
// therefore needs a row even when nothing is to be counted.
static const vrPortRow vrOutputKindRows[] = {
    {DB_MCELL_INPUT, "IZ", VR_OUT_IZ},      {DB_MCELL_CLOCK, "IZ", VR_OUT_IZ},
    {DB_MCELL_INPUT, "IN", VR_OUT_IN},      {DB_MCELL_CLOCK, "IN", VR_OUT_IN},
    {DB_MCELL_INPUT, "IQ", VR_OUT_IQ},      {DB_MCELL_CLOCK, "IQ", VR_OUT_IQ},
    {DB_MCELL_CLOCK, "IC", VR_OUT_CLOCKIC}, {DB_MCELL_CLOCKB, "IC", VR_OUT_CLOCKIC},
    {DB_MCELL_HWCLOCK, "IC", VR_OUT_CLOCKIC},
    {DB_MCELL_INPUT, "IP", VR_OUT_NONE},    {DB_MCELL_CLOCK, "IP", VR_OUT_NONE},
    {DB_MCELL_CLOCKB, "IP", VR_OUT_NONE},   {DB_MCELL_HWCLOCK, "IP", VR_OUT_NONE},
    {DB_MCELL_INPUT, "IZI", VR_OUT_NONE},   {DB_MCELL_CLOCK, "IZI", VR_OUT_NONE},
    {DB_MCELL_INPUT, "IQE", VR_OUT_NONE},   {DB_MCELL_CLOCK, "IQE", VR_OUT_NONE},
    {DB_MCELL_INPUT, "IR", VR_OUT_NONE},    {DB_MCELL_CLOCK, "IR", VR_OUT_NONE},
    {DB_MCELL_INPUT, "ID", VR_OUT_NONE},    {DB_MCELL_CLOCK, "ID", VR_OUT_NONE},
    {DB_MCELL_INPUT, "IC", VR_OUT_NONE},    {DB_MCELL_CLOCK, "IQC", VR_OUT_NONE},
    {DB_MCELL_CLOCK, "OP", VR_OUT_NONE},    {DB_MCELL_HWCLOCK, "OP", VR_OUT_NONE},
    {DB_MCELL_IOCONTROL, "O", VR_OUT_IQ},   {DB_MCELL_IOCONTROL, "OP", VR_OUT_IQ},
    {DB_MCELL_IOCONTROL, "I", VR_OUT_NONE}, {DB_MCELL_IOCONTROL, "IP", VR_OUT_NONE},
    {DB_MCELL_IOCONTROL, "IS", VR_OUT_NONE},
    {DB_MCELL_PLL, "PLLCK", VR_OUT_CLOCKIC}, {DB_MCELL_PLL2, "PLLCK", VR_OUT_CLOCKIC},
    {DB_MCELL_PLL2, "PLLCK2", VR_OUT_CLOCKIC},
    {DB_MCELL_PLL, "LD", VR_OUT_NONE},      {DB_MCELL_PLL2, "LD", VR_OUT_NONE},
    {DB_MCELL_PLL, "PLLRST", VR_OUT_NONE},  {DB_MCELL_PLL2, "PLLRST", VR_OUT_NONE},
    {DB_MCELL_PLL, "PLLOUT", VR_OUT_NONE},  {DB_MCELL_PLL2, "PLLOUT", VR_OUT_NONE},
    {DB_MCELL_PLL, "PLLIN", VR_OUT_NONE},   {DB_MCELL_PLL2, "PLLIN", VR_OUT_NONE},
};

/* Ports that a pad brings a signal in on (HasPdPorts). */
static const vrPortRow vrPadPortRows[] = {
    {DB_MCELL_BIDIR, "IP", 1},     {DB_MCELL_INPUT, "IP", 1},      {DB_MCELL_CLOCK, "IP", 1},
    {DB_MCELL_CLOCKB, "IP", 1},    {DB_MCELL_IOCONTROL, "IP", 1},  {DB_MCELL_PLLOUTPAD, "IP", 1},
    {DB_MCELL_PLLRSTPAD, "IP", 1}, {DB_MCELL_PLLINPAD, "IP", 1},   {DB_MCELL_HWCLOCK, "IP", 1},
    {DB_MCELL_ZEBXBIPAD, "ZEBXBIPADIP", 1},
};

/*
** Clock classes of a port: what it adds to the clock count and the two
** flags.  Ports without a row are neither (VR_CLK_NOT12) on every family
** but the first, where some cells decide by the port itself.
*/
enum {
    VR_CLK_NOTHING,  /* nothing */
    VR_CLK_IN,       /* clock input */
    VR_CLK_IN_NOT1,  /* clock input, not class 1 */
    VR_CLK_NOT1,     /* not class 1 */
    VR_CLK_NOT2,     /* not class 3 */
    VR_CLK_NOT12,    /* neither */
};
// Read by both vrClockClass and vrPortClockCompat, so a changed row alters the survey and the
// compatibility answer together. A LOGIC "QC" adds one clock input and sets no flag, a BIDIR "IE"
// adds one and sets HasNonClk1Port, and a port without a row adds none and sets both flags.
static const vrPortRow vrClockRows7[] = {
    {DB_MCELL_LOGIC, "QS", VR_CLK_IN},       {DB_MCELL_LOGIC, "QC", VR_CLK_IN},
    {DB_MCELL_LOGIC, "QR", VR_CLK_IN},       {DB_MCELL_CLOCK, "IC", VR_CLK_IN},
    {DB_MCELL_BIDIR, "IE", VR_CLK_IN_NOT1},  {DB_MCELL_BIDIR, "IQE", VR_CLK_IN_NOT1},
    {DB_MCELL_BIDIR, "IR", VR_CLK_IN_NOT1},  {DB_MCELL_BIDIR, "IC", VR_CLK_IN_NOT1},
    {DB_MCELL_INPUT, "IQE", VR_CLK_IN_NOT1}, {DB_MCELL_INPUT, "IR", VR_CLK_IN_NOT1},
    {DB_MCELL_INPUT, "IC", VR_CLK_IN_NOT1},  {DB_MCELL_CLOCK, "IQE", VR_CLK_IN_NOT1},
    {DB_MCELL_CLOCK, "IR", VR_CLK_IN_NOT1},  {DB_MCELL_CLOCK, "IQC", VR_CLK_IN_NOT1},
    {DB_MCELL_HSCK, "IZ", VR_CLK_IN_NOT1},
};
// vrPortClockCompat also uses this table for family 1 and for families outside 1 to 7, so a change
// here reaches further than the survey of families 2 to 6.
static const vrPortRow vrClockRows2to6[] = {
    {DB_MCELL_CLOCKB, "IC", VR_CLK_IN},          {DB_MCELL_RAM, "RCLK", VR_CLK_IN},
    {DB_MCELL_RAM, "WCLK", VR_CLK_IN},           {DB_MCELL_RAM, "RE", VR_CLK_IN},
    {DB_MCELL_RAM, "WE", VR_CLK_IN},             {DB_MCELL_LOGIC, "QS", VR_CLK_IN},
    {DB_MCELL_LOGIC, "QC", VR_CLK_IN},           {DB_MCELL_LOGIC, "QR", VR_CLK_IN},
    {DB_MCELL_CLOCK, "IC", VR_CLK_IN},
    {DB_MCELL_ZEBXCLKIN, "IZ", VR_CLK_IN_NOT1},  {DB_MCELL_LOGIC, "F1", VR_CLK_IN_NOT1},
    {DB_MCELL_BIDIR, "IE", VR_CLK_IN_NOT1},      {DB_MCELL_BIDIR, "IQE", VR_CLK_IN_NOT1},
    {DB_MCELL_BIDIR, "IR", VR_CLK_IN_NOT1},      {DB_MCELL_BIDIR, "IC", VR_CLK_IN_NOT1},
    {DB_MCELL_INPUT, "IQE", VR_CLK_IN_NOT1},     {DB_MCELL_INPUT, "IR", VR_CLK_IN_NOT1},
    {DB_MCELL_INPUT, "IC", VR_CLK_IN_NOT1},      {DB_MCELL_CLOCK, "IQE", VR_CLK_IN_NOT1},
    {DB_MCELL_CLOCK, "IR", VR_CLK_IN_NOT1},      {DB_MCELL_CLOCK, "IQC", VR_CLK_IN_NOT1},
    {DB_MCELL_HSCK, "IZ", VR_CLK_IN_NOT1},       {DB_MCELL_ZEB, "ZEBXCLKIN", VR_CLK_IN_NOT1},
};
// No row here is VR_CLK_IN, so on this family a port that counts as a clock input also sets
// HasNonClk1Port. A port missing here is not yet settled: vrClockClassFamily1 goes on to decide by
// cell type.
static const vrPortRow vrClockRows1[] = {
    {DB_MCELL_PLL, "PLLCK", VR_CLK_NOTHING},      {DB_MCELL_PLL, "PLLIN", VR_CLK_NOTHING},
    {DB_MCELL_PLL2, "PLLCK", VR_CLK_NOTHING},     {DB_MCELL_PLL2, "PLLCK2", VR_CLK_NOTHING},
    {DB_MCELL_PLL2, "PLLIN", VR_CLK_NOTHING},     {DB_MCELL_CLOCK, "IC", VR_CLK_NOTHING},
    {DB_MCELL_HWCLOCK, "IC", VR_CLK_NOTHING},
    {DB_MCELL_LOGIC, "QS", VR_CLK_IN_NOT1},       {DB_MCELL_LOGIC, "A2", VR_CLK_IN_NOT1},
    {DB_MCELL_LOGIC, "F1", VR_CLK_IN_NOT1},       {DB_MCELL_LOGIC, "QC", VR_CLK_IN_NOT1},
    {DB_MCELL_LOGIC, "QR", VR_CLK_IN_NOT1},       {DB_MCELL_BIDIR, "EQE", VR_CLK_IN_NOT1},
    {DB_MCELL_BIDIR, "IE", VR_CLK_IN_NOT1},       {DB_MCELL_BIDIR, "IQC", VR_CLK_IN_NOT1},
    {DB_MCELL_BIDIR, "IQE", VR_CLK_IN_NOT1},      {DB_MCELL_BIDIR, "IQR", VR_CLK_IN_NOT1},
    {DB_MCELL_RAM, "RCLK", VR_CLK_IN_NOT1},       {DB_MCELL_RAM, "WCLK", VR_CLK_IN_NOT1},
    {DB_MCELL_RAM, "RE", VR_CLK_IN_NOT1},         {DB_MCELL_RAM, "WE", VR_CLK_IN_NOT1},
    {DB_MCELL_MULVANE, "CLK", VR_CLK_IN_NOT1},    {DB_MCELL_MULVANE, "RESET", VR_CLK_IN_NOT1},
    {DB_MCELL_HSCKMUX, "IZ", VR_CLK_IN_NOT1},
    {DB_MCELL_LOGIC, "DCLK", VR_CLK_NOT2},        {DB_MCELL_BIDIR, "HWCLK", VR_CLK_NOT2},
    {DB_MCELL_RAM, "HWRCLK", VR_CLK_NOT2},        {DB_MCELL_RAM, "HWWCLK", VR_CLK_NOT2},
    {DB_MCELL_ZEBXCLKXIN, "IZ", VR_CLK_NOT2},
};

/* The counts and flags of one net while its terminals are surveyed. */
struct vrNetCounts {
    // NumIns, NumOuts and NumBidir follow the port direction; the other counts on these two lines
    // split the outputs by the cell they come from. They need not add up to NumOuts, since some
    // known outputs have no kind.
    uint16_t numIns, numOuts, numBidir, numLogicOuts, numBipadOuts, numInpadIZs, numInpadINs, numInpadIQs;
    uint16_t numClockICs, numClockbufIZs, numRamOuts, numZebOuts, numMulvaneOuts, numSerdesOuts, numMipsOuts;
    // Driven by the clock class alone, independently of the port direction.
    uint16_t numClockIns;
    // The survey only ever sets these flags. A net reaching both sorts of port has HasPdPorts and
    // HasNonPdPorts at 1 together.
    uint8_t hasPdPorts, hasNonPdPorts, hasNonClk1Port, hasNonClk2Port;
};

// Loads the net's present values so that the survey of one terminal continues from those before
// it.
static vrNetCounts vrReadCounts(uint32_t net)
{
    // Starts uninitialised, so a field added to vrNetCounts must be read here and stored in
    // vrWriteCounts, or it carries garbage into the tally.
    vrNetCounts c;
    c.numIns = vrgNetNumIns(net);
    c.numOuts = vrgNetNumOuts(net);
    c.numBidir = vrgNetNumBidir(net);
    c.numLogicOuts = vrgNetNumLogicOuts(net);
    c.numBipadOuts = vrgNetNumBipadOuts(net);
    c.numInpadIZs = vrgNetNumInpadIZs(net);
    c.numInpadINs = vrgNetNumInpadINs(net);
    c.numInpadIQs = vrgNetNumInpadIQs(net);
    c.numClockICs = vrgNetNumClockICs(net);
    c.numClockbufIZs = vrgNetNumClockbufIZs(net);
    c.numRamOuts = vrgNetNumRamOuts(net);
    c.numZebOuts = vrgNetNumZebOuts(net);
    c.numMulvaneOuts = vrgNetNumMulvaneOuts(net);
    c.numSerdesOuts = vrgNetNumSerdesOuts(net);
    c.numMipsOuts = vrgNetNumMipsOuts(net);
    c.numClockIns = vrgNetNumClockIns(net);
    c.hasPdPorts = vrgNetHasPdPorts(net);
    c.hasNonPdPorts = vrgNetHasNonPdPorts(net);
    c.hasNonClk1Port = vrgNetHasNonClk1Port(net);
    c.hasNonClk2Port = vrgNetHasNonClk2Port(net);
    return c;
}

static void vrWriteCounts(uint32_t net, const vrNetCounts &c)
{
    vrsNetNumIns(net, c.numIns);
    vrsNetNumOuts(net, c.numOuts);
    vrsNetNumBidir(net, c.numBidir);
    vrsNetNumLogicOuts(net, c.numLogicOuts);
    vrsNetNumBipadOuts(net, c.numBipadOuts);
    vrsNetNumInpadIZs(net, c.numInpadIZs);
    vrsNetNumInpadINs(net, c.numInpadINs);
    vrsNetNumInpadIQs(net, c.numInpadIQs);
    vrsNetNumClockICs(net, c.numClockICs);
    vrsNetNumClockbufIZs(net, c.numClockbufIZs);
    vrsNetNumRamOuts(net, c.numRamOuts);
    vrsNetNumZebOuts(net, c.numZebOuts);
    vrsNetNumMulvaneOuts(net, c.numMulvaneOuts);
    vrsNetNumSerdesOuts(net, c.numSerdesOuts);
    vrsNetNumMipsOuts(net, c.numMipsOuts);
    vrsNetNumClockIns(net, c.numClockIns);
    vrsNetHasPdPorts(net, c.hasPdPorts);
    vrsNetHasNonPdPorts(net, c.hasNonPdPorts);
    vrsNetHasNonClk1Port(net, c.hasNonClk1Port);
    vrsNetHasNonClk2Port(net, c.hasNonClk2Port);
}

/* Counts the output kind of an output port. */
static void vrCountOutput(vrNetCounts &c, uint16_t mport, uint32_t mcellType)
{
    // Most cell types settle the kind by themselves; only the pad, IO-control and PLL group needs
    // the port name as well. NumOuts is left to the caller, which raises it whatever kind is
    // found.
    switch (mcellType) {
    case DB_MCELL_LOGIC: c.numLogicOuts++; return;
    case DB_MCELL_BIDIR: c.numBipadOuts++; return;
    case DB_MCELL_HSCK:
    case DB_MCELL_HSCKMUX: c.numClockbufIZs++; return;
    case DB_MCELL_RAM: c.numRamOuts++; return;
    case DB_MCELL_ZEBXIN:
    case DB_MCELL_ZEBXCLKIN: c.numZebOuts++; return;
    case DB_MCELL_MULVANE: c.numMulvaneOuts++; return;
    case DB_MCELL_SERDES: c.numSerdesOuts++; return;
    case DB_MCELL_MIPS:
    case DB_MCELL_MIPS2:
        // A clock output of these cells is counted with the clock ICs instead of the MIPS outputs,
        // so one port never raises both counts.
        if (dbtMportIsMipsClkOut(mport)) c.numClockICs++;
        else c.numMipsOuts++;
        return;
    // Known cells without a count of their own. They are listed so that they do not reach the
    // default case, which ends the program; their outputs still show in NumOuts.
    case DB_MCELL_ZEBXOUT: case DB_MCELL_ZEB: case DB_MCELL_PLLOUTPAD: case DB_MCELL_PLLRSTPAD:
    case DB_MCELL_ZEBXBIPAD: case DB_MCELL_ZEBXXIN: case DB_MCELL_ZEBXXOUT: case DB_MCELL_ZEBXCLKXIN:
    case DB_MCELL_PLLINPAD:
        return;
    case DB_MCELL_INPUT: case DB_MCELL_CLOCK: case DB_MCELL_CLOCKB: case DB_MCELL_HWCLOCK:
    case DB_MCELL_IOCONTROL: case DB_MCELL_PLL: case DB_MCELL_PLL2:
        // The same port name can mean different things by cell: "IC" on DB_MCELL_CLOCK raises
        // NumClockICs, while "IC" on DB_MCELL_INPUT counts nothing.
        switch (vrPortRowValue(vrOutputKindRows, mport, VR_OUT_UNKNOWN)) {
        case VR_OUT_IZ: c.numInpadIZs++; return;
        case VR_OUT_IN: c.numInpadINs++; return;
        case VR_OUT_IQ: c.numInpadIQs++; return;
        case VR_OUT_CLOCKIC: c.numClockICs++; return;
        case VR_OUT_NONE: return;
        default: utExit("verify: getNetTermInfo: Unknown mport type");
        }
    default:
        utExit("verify: getNetTermInfo: Unknown cell type");
    }
}

/* The clock class of a port on the first family, where some cells decide by the port itself. */
static int vrClockClassFamily1(uint32_t term, uint16_t mport, uint32_t mcellType)
{
    // The default is -1 because VR_CLK_NOTHING is 0 and is a genuine table result; a default of 0
    // would hide the cell rules below.
    int row = vrPortRowValue(vrClockRows1, mport, -1);
    if (row >= 0) return row;
    const char *name = vrMportName(mport);
    // This port is judged by the terminal on the other side of the pad. With no terminal there it
    // is VR_CLK_NOT12; with an input (direction 1) there it is VR_CLK_NOT1, so only HasNonClk1Port
    // is set.
    if (mcellType == DB_MCELL_ZEBXXIN && vrMportIs(mport, DB_MCELL_ZEBXXIN, "IZ")) {
        uint32_t behind = dbqTermThroughZebxxPad(term);
        if (!dbtTermExists(behind)) return VR_CLK_NOT12;
        if (dbtTermIsMipsClkIn(behind)) return VR_CLK_NOT1;
        if (dbgTermDirection(behind) == 1 || dbtTermIsTxClk(behind)) return VR_CLK_NOT1;
        return VR_CLK_NOT12;
    }
    if (mcellType == DB_MCELL_SERDES) {
        // The name test must come before the direction test: an input whose name passes it is
        // VR_CLK_NOT2, and would become VR_CLK_NOT1 if the two were swapped.
        if (dbtNameIsHwClk(name)) return VR_CLK_NOT2;
        if (dbgMportDirection(mport) == 1 || strstr(name, "_txclk")) return VR_CLK_NOT1;
        return VR_CLK_NOT12;
    }
    if (mcellType == DB_MCELL_MIPS || mcellType == DB_MCELL_MIPS2) {
        if (dbtMportIsMipsIn(mport, dbgMportType(mport)) || dbtMportIsMipsClkOut(mport) ||
            dbtMportIsMipsClkIn(mport))
            return VR_CLK_NOT1;
        return VR_CLK_NOT12;
    }
    return VR_CLK_NOT12;
}

// Picks the rules by family. A family outside 1 to 7 has no table, so each of its ports is
// VR_CLK_NOT12 and no clock inputs are counted.
static int vrClockClass(uint32_t family, uint32_t term, uint16_t mport, uint32_t mcellType)
{
    if (family == 7) return vrPortRowValue(vrClockRows7, mport, VR_CLK_NOT12);
    if (family >= 2 && family <= 6) return vrPortRowValue(vrClockRows2to6, mport, VR_CLK_NOT12);
    if (family == 1) return vrClockClassFamily1(term, mport, mcellType);
    return VR_CLK_NOT12;
}

// Works from the master port alone, without a terminal, so the family 1 rules that look behind a
// pad are not applied. On family 7 a LOGIC "QS" gives VR_CLOCK_ANY, a BIDIR "IC" gives
// VR_CLOCK_NOT1, and a LOGIC "A2", having no row, gives VR_CLOCK_NEVER.
int vrPortClockCompat(uint32_t family, uint16_t mport)
{
    int row = family == 7 ? vrPortRowValue(vrClockRows7, mport, VR_CLK_NOT12)
                          : vrPortRowValue(vrClockRows2to6, mport, VR_CLK_NOT12);
    return row == VR_CLK_IN ? VR_CLOCK_ANY : row == VR_CLK_IN_NOT1 ? VR_CLOCK_NOT1 : VR_CLOCK_NEVER;
}

// Reads the net's tally once, updates the copy for the terminal's suggestions and stores it at the
// end. Surveying the same terminal twice without clearing counts it twice.
void getNetTermInfo(uint32_t net, uint32_t term)
{
    uint16_t mterm = dboMtermTerm(term);
    if (!dbtMtermExists(mterm)) return;
    uint32_t family = vrFamilyType();
    vrNetCounts c = vrReadCounts(net);
    // Counts are per suggested port, not per terminal: a terminal with two suggestions of
    // direction 1 adds 2 to NumIns.
    for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
        uint16_t mport = dboMportSugg(s);
        if (!dbtMportExists(mport)) continue;
        uint32_t mcellType = vrMportMcellType(mport);
        // Direction 0 raises no direction count, but the port still takes part in the pad and
        // clock classification below.
        switch (dbgMportDirection(mport)) {
        case 0: break;
        case 1: c.numIns++; break;
        case 3: c.numBidir++; break;
        case 2:
            vrCountOutput(c, mport, mcellType);
            c.numOuts++;
            break;
        default: utExit("verify: getNetTermInfo: Unknown port direction");
        }
        if (vrPortRowValue(vrPadPortRows, mport, 0)) c.hasPdPorts = 1;
        else c.hasNonPdPorts = 1;
        switch (vrClockClass(family, term, mport, mcellType)) {
        case VR_CLK_IN: c.numClockIns++; break;
        case VR_CLK_IN_NOT1: c.numClockIns++; c.hasNonClk1Port = 1; break;
        case VR_CLK_NOT1: c.hasNonClk1Port = 1; break;
        case VR_CLK_NOT2: c.hasNonClk2Port = 1; break;
        case VR_CLK_NOT12: c.hasNonClk1Port = 1; c.hasNonClk2Port = 1; break;
        default: break;
        }
    }
    vrWriteCounts(net, c);
}

// Clears nothing first; the net must hold cleared counts, as after vrInitNetFields or the reset in
// vrRefreshNet.
void getNetInfo(uint32_t net)
{
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) getNetTermInfo(net, t);
}

// Expects an empty DriveGate list, because NumDriveGate is set to the number made here and would
// not include older records.
void buildNetDriveGates(uint32_t net)
{
    uint16_t count = 0;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        // Uses the terminal's own direction, not that of its suggested ports. Bidirectional
        // terminals (3) get no record.
        if (dbgTermDirection(t) != 2) continue;
        uint32_t dg = vrNewDriveGateFreeFirst();
        // One record per driving terminal, so a gate that drives the net through two terminals
        // appears twice.
        vrsDriveGateoGate(dg, dboGateTerm(t));
        vrAttachNetDriveGate(net, dg);
        count++;
    }
    vrsNetNumDriveGate(net, count);
}

void vrRefreshNet(uint32_t net)
{
    vrNetCounts c = vrReadCounts(net);
    // Since the survey only sets flags, carrying these two over means that a pad flag once set
    // stays 1 even when the port behind it has left the net.
    uint8_t pd = c.hasPdPorts, nonPd = c.hasNonPdPorts;
    c = vrNetCounts{};
    c.hasPdPorts = pd;
    c.hasNonPdPorts = nonPd;
    // The cleared tally must be stored before getNetInfo runs, because getNetTermInfo starts from
    // the net's fields. Without this a net with NumIns 3 would come out with 6.
    vrWriteCounts(net, c);
    getNetInfo(net);
    while (vrfNetDriveGate(net) != vr0DriveGate) vrDestroyDriveGate(vrfNetDriveGate(net));
    buildNetDriveGates(net);
}

void vrInitNewNetFields(uint32_t net)
{
    // Net numbers index the verifier's field store directly, so the store has to reach the new net
    // before its defaults are written.
    if (vrVerifierBlock.NetAllocated == 0 || net >= vrVerifierBlock.NetAllocated)
        ddStoreSizeExtension(&vrClassNet, "vrsurvey", __LINE__);
    ddStoreDefaults(&vrClassNet, net);
}

// A net made by dbBuildNet alone would lack prepared verifier fields. The new net still has no
// tally; vrRefreshNet fills it once terminals are attached.
uint32_t vrBuildNet(const char *name)
{
    uint32_t net = dbBuildNet(name);
    vrInitNewNetFields(net);
    return net;
}

void initClocks(void)
{
    uint32_t part = dbPart;
    uint16_t limit = 0;
    if (dbtPartExists(part) && dbIndexedVChans) {
        // Integer division picks the middle channel: 9 channels give index 4. If that channel is
        // absent the limit stays 0 unless a rule below replaces it.
        uint16_t index = dbgPartNumVChan(part) / 2;
        if (index < dbNumIndexedVChans && dbIndexedVChans[index] != db0Chan)
            limit = dbgChanNumExpTracks(dbIndexedVChans[index]);
    }
    uint32_t family = vrFamilyType();
    uint32_t type = dbtPartExists(part) ? dbgPartType(part) : 0;
    // Family is tested before part type, so part type 8 on family 7 gets 4, not the 6 that the
    // next branch gives it on other families.
    if (family == 7) {
        limit = (type == 6 || type == 7) ? 6 : 4;
    } else if (type >= 8 && type <= 12) {
        limit = 6;
    } else if (type == 13 || (type >= 17 && type <= 21)) {
        limit = 10;
    } else if (family != 1) {
        utWarning("initClocks: Unknown part");
    }
    vrMaxHidriveNets = limit;
}

void vrInitTestCells(void)
{
    while (vrfRootTestCell(vrRootRec) != db0Cell) vrDetachRootTestCell(vrRootRec, vrfRootTestCell(vrRootRec));
    uint32_t type = dbgPartType(dbPart);
    // Must precede the table search, which would find no row and end the program. The Root's test
    // cell list is already emptied and stays so.
    if (type == 8) {
        utLogDebug("vrInitTestCells: part type 8 has no test pads");
        return;
    }
    const vrTestPadRow *row = nullptr;
    for (unsigned i = 0; i < vrNumTestPadRows; i++)
        if (vrTestPadRows[i].partType == type) row = &vrTestPadRows[i];
    if (!row) utExit("vrInitTestCells: unknown part");
    // Turns a pad number into its IO cell, giving db0Cell when the index is absent or too short,
    // so callers need only one test.
    auto padCell = [](uint16_t pad) -> uint16_t {
        if (!dbIndexedICells || pad >= dbNumIndexedICells) return db0Cell;
        return dbIndexedICells[pad];
    };
    // Test pads are both listed under the Root and flagged on the cell.
    for (uint16_t pad : row->testPads) {
        uint16_t cell = pad ? padCell(pad) : db0Cell;
        if (cell == db0Cell) continue;
        vrAttachRootTestCell(vrRootRec, cell);
        vrsCellIsTest(cell, 1);
    }
    // Loner pads only get the cell flag and do not join the Root's list.
    for (uint16_t pad : row->lonerPads) {
        uint16_t cell = pad ? padCell(pad) : db0Cell;
        if (cell != db0Cell) vrsCellIsAtvgLoner(cell, 1);
    }
}

// The order matters: the records are started before the Root is made, and the class fields are
// sized and cleared before the survey adds to them.
void vrBuildData(void)
{
    vrStartRecords();
    vrRootRec = vrNewRoot();
    vrInitGateFields();
    vrInitMgateFields();
    vrInitCellFields();
    vrInitNetFields();
    vrInitCNDescFields();
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        // Supply nets are not surveyed, so their counts stay as vrInitNetFields left them and they
        // get no DriveGate records.
        if (vrIsSupplyNet(net)) continue;
        getNetInfo(net);
        buildNetDriveGates(net);
    }
    initClocks();
    vrNumHighFanoutNets = 0;
    // Has to come after vrInitCellFields, which would otherwise clear the IsTest and IsAtvgLoner
    // flags set here, and after the Root exists to hold the test cells.
    if (vrFamilyType() == 7) vrInitTestCells();
}
