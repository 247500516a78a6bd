/*
** sqinit.cpp -- the sequencer's entry points, the initialisation of the
** shift-register families and the classification of links (sqinit.h).
*/
#include "sq/sqinit.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "db/dblink.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "dm/dmentries.h"
#include "gd/gdparts.h"
#include "hooks/hooks.h"
#include "platform/plpath.h"
#include "sq/sqarch.h"
#include "sq/sqcheck.h"
#include "sq/sqclassify.h"
#include "sq/sqnames.h"
#include "sq/sqquery.h"
#include "sq/sqrecords.h"
#include "sq/sqlegacy.h"
#include "sq/sqlegseq.h"
#include "sq/sqdump.h"
#include "sq/sqseq2.h"
#include "sq/sqtest2.h"
#include "sq/sqsupply.h"
#include "sqsequencer.h"

// Chooses the sequencer code by part family and prepares it for the current part. The entry points
// send family 7 to the legacy routines and families 1 to 6 to the sq2 ones, and end the program
// for any other. sq2Init carries the main work: it finds the architecture file, loads it,
// classifies the links and fills globals defined here. The load has to come before the debug dumps
// and the searches for shifts, because they read the records it creates. sq2CleanUp gives back the
// work array and ends the records.
uint32_t sqDebug = 0;
char sqBasePartType[SQ_BASE_PART_TYPE_SIZE] = "";
uint32_t sqColumnShortSbit = sq0Sbit;
uint32_t sqVppSubShiftSet = sq0SubShiftArray;
uint32_t sqGndSubShiftSet = sq0SubShiftArray;
uint32_t *sqParallelWork = nullptr;
uint32_t sqSeqCounters[4];
bool sqSupplyInUse[16];

/* The family code of the current part: 7 the first family, 1 to 6 the shift-register ones, else 0. */
static uint32_t sqFamily(void)
{
    uint32_t f = dbgCurrentFamilyType();
    return f >= 1 && f <= 7 ? f : 0;
}

void sqInit(void)
{
    switch (sqFamily()) {
    case 7: sqLegacyArrays(); break;
    case 0: utExit("sqInit: Unknown part family");
    default: sq2Init(); break;
    }
}

void sqCleanUp(void)
{
    switch (sqFamily()) {
    case 7: sqLegacyCleanUp(); break;
    case 0: utExit("sqCleanUp: Unknown part family");
    default: sq2CleanUp(); break;
    }
}

void sqRestore(void)
{
    switch (sqFamily()) {
    case 7: sqRestoreLegacy(); break;
    case 0: utExit("sqRestore: Unknown part family");
    default: sq2Restore(); break;
    }
}

uint8_t sqTestSequence(void)
{
    switch (sqFamily()) {
    case 7: return testLegacySequence();
    case 0: utExit("sqTestSequence: Unknown part family");
    default: return sq2TestSequence() ? 1 : 0;
    }
}

int16_t sqGenLinkSequence(uint16_t option)
{
    switch (sqFamily()) {
    case 7: {
        // Each step runs only while there is no abort and the result so far is 0, so the first
        // failure is what the caller gets. An abort skips the remaining steps and returns r as the
        // last step left it.
        int16_t r = dmCriticalLink(1);
        if (!utAbortFlag && r == 0) r = sqGenLegacyLinkSequence(option);
        if (!utAbortFlag && r == 0) r = dmCriticalLink(2);
        if (!utAbortFlag && r == 0) r = dmSeqLinkResistance();
        return r;
    }
    case 0: utExit("sqGenLinkSequence: Unknown part family");
    default: return sq2GenLinkSequence(option);
    }
}

void sqGetBasePartType(void)
{
    // Emptied first, so a part without the attribute does not keep the type of the part before it.
    sqBasePartType[0] = '\0';
    GdResult gd = gdGetPartGroupAttr("tool", "Sequencer", "basePartType");
    if (!gdFound(gd)) return;
    char value[GD_VALUE_SIZE];
    gdStringVal(gd, value);
    utSnprintf(sqBasePartType, sizeof sqBasePartType, "%s", value);
}

/* Parts whose architecture file is named by a mapping in the settings file. */
static const char *const sqMappedParts[] = {"kxf40", "kxf20", "kxe40", "kxe30", "kxe20", "kxg20sd", "kxh10m", "kxe10"};

static bool sqPartIsMapped(const char *partName)
{
    if (dbtPartSupportsFirmZeb(dbPart) || dbgCurrentPartValue(dbgPartIsFirmZeb)) return true;
    for (const char *name : sqMappedParts)
        if (utStricmp(partName, name) == 0) return true;
    return false;
}

/* The value of "<name>Base" in section "database"; a missing key, or the folder itself, is an error. */
static void sqMappedBase(const char *name, const char *folder, char *base)
{
    char key[SQ_BIN_PATH_SIZE];
    utSnprintf(key, sizeof key, "%sBase", name);
    // The folder doubles as the default value, which makes a missing key recognisable by the
    // comparison below. Part kxe30 is looked up under kxe30Base.
    utIniGetString("database", key, folder, base, SQ_BIN_PATH_SIZE);
    if (strcmp(base, folder) == 0) utError("sqT2Init: Can't find Bin File Mapping");
}

/* The settings folder, "/", the base name and ".bin", cut at SQ_BIN_PATH_SIZE. */
static void sqBinPath(char *path, const char *folder, const char *base)
{
    utSnprintf(path, SQ_BIN_PATH_SIZE, "%s/%s.bin", folder, base);
}

// Fills path, which must have room for SQ_BIN_PATH_SIZE characters. The part's BinFileName
// attribute wins; without it an unmapped part uses its own name, and a mapped part the base name
// from the settings file.
void sqT2Init(char *path)
{
    char folder[SQ_BIN_PATH_SIZE];
    utIniFolder(folder, sizeof folder);
    const char *partName = dbtPartExists(dbPart) ? dbSymText(dbgPartNameSym(dbPart)) : "";
    GdResult gd = gdGetAttr(partName, "BinFileName");
    if (gdFound(gd)) {
        char value[GD_VALUE_SIZE];
        sqBinPath(path, folder, gdStringVal(gd, value));
        return;
    }
    sqDebug = (uint32_t)dbqOptIntVal(DB_TOOL_SEQUENCER, "Debug");
    if (!sqPartIsMapped(partName)) {
        sqBinPath(path, folder, partName);
        return;
    }
    char base[SQ_BIN_PATH_SIZE];
    sqMappedBase(partName, folder, base);
    sqBinPath(path, folder, base);
    // Opened only to learn whether the file is there. If not, the base name is itself looked up: a
    // part mapped to abc without an abc.bin goes on to the key abcBase. The second file is not
    // probed here; sq2Init reports it when it is missing.
    uint16_t probe = utFopenRead(path);
    if (probe != UT_NO_FILE) {
        utFclose(probe);
        return;
    }
    char second[SQ_BIN_PATH_SIZE];
    sqMappedBase(base, folder, second);
    sqBinPath(path, folder, second);
}

void sq2RunDebugChecks(void)
{
    // Only the low 16 bits are acted on, and they are what sqDebug holds afterwards. With 0x46
    // both sqdump.log dumps run, and the sbit dump, coming second, is the one that remains.
    uint32_t bits = sqDebug & 0xFFFFu;
    if (bits & SQ_DEBUG_CHECKS) sqRunArchitectureChecks();
    if (bits & 0x40u) sqDumpShiftWires();
    if (bits & 0x4u) sqDumpSbits();
    if (bits & 0x2u) sqDumpShifts();
    sqDebug = bits;
}

uint32_t getVertLeftTopShift(void)
{
    uint32_t partType = dbgCurrentPartValue(dbgPartType);
    // Part types are tested before the family. A type outside these ranges, such as 26, gets a
    // shift only when its family is KX_ORLEND1, and then by name instead of Id.
    if ((partType >= 8 && partType <= 13) || (partType >= 17 && partType <= 25) || partType == 27 ||
        partType == 28)
        return sqFindShiftById(4);
    if (dbgCurrentFamilyType() == KX_ORLEND1) {
        return sqFindShift("ltv");
    }
    utExit("getVertLeftTopShift: Unsupported part type");
}

void sqFindColumnShortSbit(void)
{
    uint32_t shift = getVertLeftTopShift();
    sqColumnShortSbit = sq0Sbit;
    if (shift == sq0Shift) return;
    uint16_t n = 0;
    for (uint32_t b = sqfShiftSbit(shift); b != sq0Sbit; b = sqnShiftSbit(b)) n++;
    // With 10 sbits the position asked for is 8. The test for two or more matters because n - 2
    // would wrap for a shorter shift, 1 giving 65535; the global then stays at none.
    if (n >= 2) sqColumnShortSbit = sqShiftSbitAt(shift, (uint16_t)(n - 2));
}

void sqInitSubShiftArrays(void)
{
    uint32_t partType = dbgCurrentPartValue(dbgPartType);
    uint32_t slots;
    if ((partType >= 8 && partType <= 13) || (partType >= 17 && partType <= 21))
        slots = 4;
    else if (dbgCurrentFamilyType() == KX_ORLEND1)
        slots = 8;
    else
        utExit("Unsupported Part type");
    sqVppSubShiftSet = sqNewSubShiftArray(slots);
    sqsSubShiftArrayNumSubShift(sqVppSubShiftSet, 0);
    sqGndSubShiftSet = sqNewSubShiftArray(slots);
    sqsSubShiftArrayNumSubShift(sqGndSubShiftSet, 0);
}

/* The master bundle of the route's wire's bundle, none off the fabric. */
static uint16_t sqRouteMbund(uint32_t wire)
{
    uint32_t bund = dboBundWire(wire);
    return bund != db0Bund ? dboMbundBund(bund) : db0Mbund;
}

void sqClassifyLink(uint32_t link)
{
    uint32_t r1 = dboParent1RouteChild1Link(link), r2 = dboParent2RouteChild2Link(link);
    if (r1 == db0Route || r2 == db0Route) utExit("Link %s does not have two routes", dbgLinkName(link));
    uint32_t w1 = dboWireRoute(r1), w2 = dboWireRoute(r2);
    if (dbfWirePort(w1) != db0Port || dbfWirePort(w2) != db0Port) {
        sqsLinkIsPortLink(link, 1);
        // The net comes from route 1 alone. A port link on the design's VCC or GND net counts as
        // default; the design is checked before its nets are read.
        uint32_t net = dboNetRoute(r1);
        if (dbtDesignExists(dbDesign) && net != db0Net &&
            (net == dbgDesignNetVcc(dbDesign) || net == dbgDesignNetGnd(dbDesign)))
            sqsLinkIsDefault(link, 1);
    }
    uint16_t m1 = sqRouteMbund(w1), m2 = sqRouteMbund(w2);
    auto named = [](uint16_t m, const char *name) {
        return m != db0Mbund && strcmp(dbSymText(dbgMbundNameSym(m)), name) == 0;
    };
    if (named(m1, "HROM") || named(m2, "HROM")) sqsLinkIsDefault(link, 1);
    if (sqLinkIsSupplyLink(link)) {
        for (uint16_t m : {m1, m2}) {
            uint32_t type = m != db0Mbund ? dbgMbundWireType(m) : 0;
            if (type == DB_WIRE_RVE || type == DB_WIRE_HLOGL || type == DB_WIRE_HLOUT) sqsLinkIsDefault(link, 1);
        }
    }
    uint32_t b1 = dboBundWire(w1), b2 = dboBundWire(w2);
    uint16_t c1 = b1 != db0Bund ? dboCorrBund(b1) : db0Corr, c2 = b2 != db0Bund ? dboCorrBund(b2) : db0Corr;
    // A wire without a bundle counts as having no corridor. Two such wires compare equal, so their
    // link is not a cross link, whereas one wire with a corridor and one without make it one.
    if (c1 != c2) sqsLinkIsCross(link, 1);
}

void sqClassifyLinks(void)
{
    for (uint32_t link = dbMainBlock.LinkFirst; link != db0Link; link = dbnLink_(link)) sqClassifyLink(link);
}

void sq2Init(void)
{
    char path[SQ_BIN_PATH_SIZE];
    sqT2Init(path);
    sqGetBasePartType();
    /* a file that is not there, or cannot be read, is named once with the reason */
    if (FILE *probe = plFopen(path, "rb")) {
        fclose(probe);
    } else {
        // Copied at once, since later calls may change errno.
        int reason = errno;
        utError("sq2Init: Cannot load architecture %s: %s", path, strerror(reason));
    }
    /* a file the reader refuses, by its result or by its own error, is ours to name */
    bool loaded = false;
    if (!UT_PROTECT([&] { loaded = sqLoadArchitecture(0, path) != 0; }) || !loaded)
        utError("sq2Init: Cannot load architecture %s", path);
    sq2RunDebugChecks();
    sqInitLinkExt();
    sqClassifyLinks();
    sqInitSupplyFlags();
    sqFindColumnShortSbit();
    sqInitSubShiftArrays();
    // Freed first so that a second sq2Init with no clean-up between does not lose the earlier
    // array; freeing a null pointer does nothing.
    free(sqParallelWork);
    sqParallelWork = (uint32_t *)calloc(SQ_PARALLEL_WORK, sizeof(uint32_t));
    if (sqParallelWork == nullptr) utExit("sq2Init: Out of memory for the parallel-path work array");
    memset(sqSeqCounters, 0, sizeof sqSeqCounters);
}

void sq2CleanUp(void)
{
    free(sqParallelWork);
    // Set to null so that the free in a later sq2Init or a second clean-up does not release the
    // same array twice.
    sqParallelWork = nullptr;
    sqEndRecords();
    sqColumnShortSbit = sq0Sbit;
}
