/*
** lfwrite.cpp -- the LOF writer (see lfwrite.h).
*/
#include "lf/lfwrite.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "db/dbchecksum.h"
#include "db/dblink.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfblank.h"
#include "df/dfdownload.h"
#include "df/dflegacy.h"
#include "df/dflinkdat.h"
#include "df/dflinks.h"
#include "df/dfgeom.h"
#include "df/dficc.h"
#include "df/dfjtag.h"
#include "df/dfmultibit.h"
#include "df/dfpartnames.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "df/dfsigdata.h"
#include "df/dfsiglayout.h"
#include "df/dfvalid.h"
#include "hooks/hooks.h"
#include "lf/lfmaster.h"
#include "platform/plversion.h"
#include "sq/sqinit.h"

namespace {

/* The save in progress: the compress setting and the running sum of the file being written. */
struct lfWriting {
    bool compress = true; /* EnableLOFCompress of this save */
    uint32_t sum = 0;     /* signed byte sum of the bytes written to the open file */
    // Sticky flag: lfPut sets it and carries on, so the writers above it need no checks of their
    // own. lfOpenLof clears it, and lfAppendCheckSum tests it before the slot is committed.
    bool writeFailed = false; /* a byte did not reach the slot */
};
// One set of state serves the whole writer, so only one file can be written at a time: opening a
// second would restart the sum of the first.
lfWriting lfW;

/* A tool stage the design must have run before it is saved, and its message. */
struct lfStage {
    uint32_t toolType;
    const char *message;
};
// lfDesignReady tests the rows in order, so a design lacking several stages is told of the
// earliest one first. The delay modeler is checked separately, after the sequencer revision
// checks.
const lfStage lfStagesBeforeSequencer[] = {
    {DB_TOOL_PLACER, "Torbel placer must be run before generating a LOF file."},
    {DB_TOOL_ROUTER, "Torbel router must be run before generating a LOF file."},
    {DB_TOOL_SEQUENCER, "Torbel sequencer must be run before generating a LOF file."},
};

/* Part types a LOF file can be saved for. */
const uint32_t lfSavablePartTypes[] = {3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 17, 18, 19,
                                       20, 22, 23, 24, 25, 27, 28, 30, 31, 32, 33, 34, 35};

/* Virtual parts and the parts whose programming architecture they use. */
struct lfVirtualPart {
    const char *name;
    const char *base;
};
const lfVirtualPart lfVirtualParts[] = {
    {"kxb10", "kxc20"}, {"kxb20", "kxb30"}, {"kxb40", "kxb50"}, {"kxc10", "kxc20"}, {"kxc40", "kxc50"},
    {"kxe40", "kxf40"}, {"kxe30", "kxf40"}, {"kxf30", "kxf40"}, {"kxe20", "kxf20"}, {"kxe10", "kxf10"},
};

/* Signature objects: identifier and engine field, in file order. */
struct lfSigObject {
    const char *id;
    uint8_t field;
};
// Fields 19 and 16 stand in both tables under different identifiers, so their bits are written
// twice and counted in both QM and QN. The header and lfWriteSignatureObjects walk the same
// tables, which keeps counts and objects in step.
const lfSigObject lfValidationObjects[] = {{"VC", 5},  {"VE", 6},  {"VA", 8}, {"VS", 1},
                                           {"VM", 0},  {"VL", 19}, {"VF", 16}};
const lfSigObject lfSignatureObjects[] = {{"TP", 3},  {"TR", 4},  {"TD", 11}, {"TM", 10},
                                          {"TY", 12}, {"TT", 2},  {"TL", 19}, {"TF", 16}};

/* Option links: the option-value bit, the identifier and the option, in file order. */
struct lfOptionObject {
    uint32_t bit;
    const char *id;
    uint16_t option;
};
// The QO count and lfWriteOptionLinkObjects apply the same bit test to these rows; a row added
// here reaches both.
const lfOptionObject lfOptionObjects[] = {
    {DF_OPT_FLEX_B, "OF", 3}, {DF_OPT_FLEX_A, "OF", 4}, {DF_OPT_JTAG_SECURITY, "OJ", 2}, {DF_OPT_ARRAY_SECURITY, "OA", 1}};

const char *lfSection(void) { return dbToolTable[DB_TOOL_PROGRAMMER]; }
const char *lfPartName(void) { return dbSymText(dbgPartNameSym(dbPart)); }
// Family type 7 takes the legacy signature layout and generators, writes QL0 and QI0, and has no
// JTAG section.
bool lfFirstFamily(void) { return dbgPartFamilyType(dbPart) == 7; }

/* Bytes into the open file, added to its sum. */
void lfPut(uint16_t file, const void *bytes, uint32_t n)
{
    if (utWriteBytes(file, bytes, n) != n) lfW.writeFailed = true;
    // Each byte is sign-extended before it is added, so 0x41 adds 65 while 0xE9 adds -23, that is
    // 0xFFFFFFE9. The sum wraps modulo 2^32.
    for (uint32_t i = 0; i < n; i++) lfW.sum += (uint32_t)(int32_t)((const int8_t *)bytes)[i];
}

void lfPrintf(uint16_t file, const char *format, ...) UT_PRINTF(2, 3);
void lfPrintf(uint16_t file, const char *format, ...)
{
    char text[1100];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) n = 0;
    // vsnprintf returns the length the full text would have had, so n is cut to the 1099
    // characters really in the buffer; otherwise lfPut would read past its end.
    if ((size_t)n >= sizeof text) n = (int)sizeof text - 1;
    lfPut(file, text, (uint32_t)n);
}

uint16_t lfToolVersion(uint32_t type)
{
    uint16_t tool = dbqToolOfType(type);
    // Version 0 stands for a tool the design has no record of, and lfDesignReady reads it as a
    // stage not run.
    return tool == db0Tool ? 0 : dbgToolVersion(tool);
}

/* Bytes of one shift-data record and of one control word. */
uint32_t lfShiftBytes(void) { return (uint32_t)dfShiftBytesPerBit() * dfLongestShiftReg(); }
uint32_t lfControlRegBits(void)
{
    uint32_t bits = dfLongestControlReg();
    // Part type 5 counts its control register twice, so 40 bits become 80. This goes into the QT
    // value and into the width of every control word written.
    return dbgPartType(dbPart) == 5 ? 2 * bits : bits;
}
uint32_t lfControlBytes(void) { return (uint32_t)dfControlBytesPerBit() * lfControlRegBits(); }

/*
** Hex data records: two upper-case digits a byte, CR LF after every 20th
** byte of the record.
*/
struct lfHexRecord {
    uint16_t file;
    uint32_t counter = 1;
    uint32_t lineStart = 0;
    // The record letter is put directly and not through byte(), so it does not count towards the
    // 20 bytes of the first line.
    lfHexRecord(uint16_t f, char letter) : file(f) { lfPut(f, &letter, 1); }
    void byte(uint8_t b)
    {
        static const char digits[] = "0123456789ABCDEF";
        char two[2] = {digits[b >> 4], digits[b & 15]};
        lfPut(file, two, 2);
        // The counter is the number of the byte just written. The first break comes at 20 - 0 and
        // sets lineStart to 20, the next at 40 - 20. A record of exactly 20 bytes therefore has
        // its closing star on a line of its own.
        if (counter - lineStart == 20) {
            lfPut(file, "\r\n", 2);
            lineStart = counter;
        }
        counter++;
    }
    void bytes(const uint8_t *p, uint32_t n)
    {
        for (uint32_t i = 0; i < n; i++) byte(p[i]);
    }
    /* n bytes of p, zeros where p runs short. */
    void padded(const uint8_t *p, uint32_t have, uint32_t n)
    {
        // The field is always n bytes wide: with have = 3 and n = 5 two zero bytes follow, and
        // with have above n the surplus is dropped.
        for (uint32_t i = 0; i < n; i++) byte(i < have ? p[i] : 0);
    }
    void end() { lfPut(file, "*\r\n", 3); }
};

/* The blank-check columns built and filled; their count (at most 255). */
uint32_t lfBuildColumns(void)
{
    // The columns stay allocated on return; the caller releases them with dfFreeCols, as the
    // header does once it has the count.
    dfBuildCols();
    dfGenBlankCheckBits();
    return dfCountCols();
}

void lfWriteColRecord(uint16_t file, uint32_t col)
{
    uint32_t w = lfControlBytes();
    if (lfW.compress) {
        // The compressor gets only a pointer and no size, so the buffer must allow for data that
        // grows when packed.
        std::vector<uint8_t> packed(2u * dfCol_DataLen[col] + 2);
        uint16_t n = dfCompressColData(col, packed.data());
        lfPrintf(file, "QX%d*\r\n", n);
        // QX gives the packed data alone, QD the packed data plus the control word, which stays
        // uncompressed. With 37 packed bytes and a 5-byte control word the lines are QX37 and
        // QD42.
        lfPrintf(file, "QD%u*\r\n", (unsigned)(n + w));
        lfHexRecord rec(file, 'B');
        rec.bytes(packed.data(), n);
        rec.padded(dfColControlWord(col), dfCol_ControlWordLen[col], w);
        rec.end();
    } else {
        lfHexRecord rec(file, 'B');
        rec.bytes(dfColData(col), dfCol_DataLen[col]);
        rec.padded(dfColControlWord(col), dfCol_ControlWordLen[col], w);
        rec.end();
    }
}

/* The record after entry in the batch, none after the last. */
uint32_t lfNextEntry(uint32_t entry)
{
    // With three records in the batch the walk goes 0, 1, 2, DF_NONE. DF_NONE maps to itself, so
    // stepping past the end is harmless until lfWriteLinkRecord is asked to write it.
    if (entry == DF_NONE || entry + 1 >= dfPT_.LinkUsed) return DF_NONE;
    return entry + 1;
}
uint32_t lfFirstEntry(void) { return dfPT_.LinkUsed ? 0 : DF_NONE; }

/* Undoes the save's own sequencer initialisation and empties the borrowed records on every way out. */
struct lfSaveGuard {
    // Set from the result of lfBeginSave; while false, the destructor leaves the sequencer as it
    // found it.
    bool initialised = false;
    ~lfSaveGuard()
    {
        // An error can leave a section with its batch or columns still filled, so both are emptied
        // here before lfEndSave cleans up the sequencer.
        lfEmptyBatch();
        dfFreeCols();
        lfEndSave(initialised);
    }
};

} // namespace

/*
** Texts.
*/

void lfCutAtNewline(char *text)
{
    char *nl = strchr(text, '\n');
    if (nl) *nl = 0;
}

void lfGetVirtualBasePart(const char *partName, char *baseName, uint32_t size)
{
    for (const lfVirtualPart &v : lfVirtualParts) {
        if (strcmp(v.name, partName) == 0) {
            utSnprintf(baseName, size, "%s", v.base);
            return;
        }
    }
    utExit("LF0004:  Unknown part name %s", partName);
}

void lfBasePartName(char *out, uint32_t size)
{
    const char *name = lfPartName();
    // The part's own name is the default. It remains for ordinary parts and for a firm Zeb part
    // whose base lsGetBasePart cannot find.
    utSnprintf(out, size, "%s", name);
    if (dbgPartIsFirmZeb(dbPart)) {
        char base[LS_PART_NAME_SIZE];
        if (lsGetBasePart(name, base, sizeof base)) utSnprintf(out, size, "%s", base);
    } else if (dbgPartIsVirtual(dbPart)) {
        lfGetVirtualBasePart(name, out, size);
    }
}

/*
** Counts.
*/

void lfEmptyBatch(void)
{
    // Links and misc records go together because a link refers to its misc record by index through
    // dfLink_fMisc.
    dfFreeAllLinks();
    dfFreeAllMiscs();
}

uint16_t lfSilSigObjCount(bool preProgramming, uint8_t field, uint16_t position)
{
    bool legacy = lfFirstFamily();
    // The layout is selected on every call, before any generator runs, so that no call depends on
    // what an earlier user of the engine left selected.
    dfSelectSilSigLayout(legacy ? DF_SIG_LAYOUT_B : DF_SIG_LAYOUT_A);
    if (preProgramming) return legacy ? dfGenLegacySigBitsChecksum() : dfGenSilSigChecksumData();
    uint8_t map[DF_SIG_POSITIONS];
    if (dfSigFieldBitMap(field, map)) {
        // The map is indexed by signature position, so the field's start is added to the position
        // within the field. An index past the map gives 255 instead of a read outside the array.
        uint32_t at = (uint32_t)dfSilSigFieldStart(field) + position;
        uint16_t bit = at < DF_SIG_POSITIONS ? map[at] : 255;
        if (legacy) dfGenLegacySigBitsOne(field, bit);
        else dfGenSilSigBitData(field, bit);
        // This is the number of objects the field needs, not the number of records now in the
        // batch: only the bit at this position was generated. The caller must come back for each
        // further position.
        return dfSilSigFieldWidth(field);
    }
    return legacy ? dfGenLegacySigBitsField(field) : dfGenSilSigFieldData(field);
}

uint16_t lfOptionLinkCount(uint16_t option)
{
    uint16_t n = dfGenSecurityBitData(option);
    // The error unwinds, so callers get a count only when it is exactly 1.
    if (n != 1) utError("LF0010:  Total of %d option links is invalid.", n);
    return n;
}

/*
** Records.
*/

void lfWriteObjectId(uint16_t file, const char *id, uint32_t number) { lfPrintf(file, "\r\n%s%u*\r\n", id, (unsigned)number); }

// The comment starts a new line but does not end it; the next link comment or the object
// identifier brings the line break.
void lfWriteLinkComment(uint16_t file, uint32_t link) { lfPrintf(file, "\r\nN%s%s*", " Link ", dbgLinkName(link)); }

// The order is fixed: shift data, high and low control words, pulses, high and low program bits,
// misc length, then the misc bytes if there are any. Uncompressed, with 50 shift bytes, 4-byte
// control words and a misc length of 2, that makes 50 + 8 + 4 + 4 = 66 bytes.
void lfWriteLinkRecord(uint16_t file, uint32_t rec)
{
    // This also catches a generator that returned more objects than it left records, since the
    // walk then arrives here with DF_NONE.
    if (rec == DF_NONE || rec >= dfPT_.LinkUsed) utError("LF0012: No link data to write.");
    uint32_t s = lfShiftBytes(), w = lfControlBytes();
    uint32_t misc = dfLink_fMisc[rec];
    uint8_t m = misc == DF_NONE ? 0 : dfMisc_Head[misc];
    std::vector<uint8_t> packed;
    if (lfW.compress) {
        // Sized from the longer of the link's own data and the full shift length, as the raw form
        // is padded up to the latter.
        packed.resize(2u * (dfLink_DataLen[rec] > s ? dfLink_DataLen[rec] : s) + 2);
        uint16_t n = dfCompressLinkData(rec, packed.data());
        packed.resize(n);
        lfPrintf(file, "QX%d*\r\n", n);
        lfPrintf(file, "QD%u*\r\n", (unsigned)dfDownloadSize(n, (uint8_t)w, rec));
    }
    lfHexRecord out(file, 'K');
    if (lfW.compress) out.bytes(packed.data(), (uint32_t)packed.size());
    else out.padded(dfLinkData(rec), dfLink_DataLen[rec], s);
    out.padded(dfLinkHiControlWord(rec), dfLink_ControlWordLen[rec], w);
    out.padded(dfLinkLoControlWord(rec), dfLink_ControlWordLen[rec], w);
    out.byte(dfLink_Pulses[rec]);
    out.byte(dfLink_HiProgBits[rec]);
    out.byte(dfLink_LoProgBits[rec]);
    // Written even when it is 0, so the record itself tells whether misc bytes follow.
    out.byte(m);
    if (m) {
        out.bytes(dfMiscHiLinkInfo(misc), m);
        out.bytes(dfMiscLoLinkInfo(misc), m);
    }
    out.end();
}

void lfWriteLinkDataObjects(uint16_t file, const char *id, bool preProgramming, bool optionMode, uint8_t field,
                            uint16_t option)
{
    uint16_t n = optionMode ? lfOptionLinkCount(option) : lfSilSigObjCount(preProgramming, field, 0);
    uint8_t map[DF_SIG_POSITIONS];
    // A remapped field has one record in the batch at a time; in the other cases all n records are
    // there at once and are stepped through.
    bool oneBitEach = !optionMode && !preProgramming && dfSigFieldBitMap(field, map);
    uint32_t entry = lfFirstEntry();
    for (uint16_t k = 1; k <= n; k++) {
        lfWriteObjectId(file, id, k);
        lfWriteLinkRecord(file, entry);
        if (oneBitEach) {
            lfEmptyBatch();
            // Objects count from 1 and positions from 0, so after object k the record at position
            // k belongs to object k + 1. A field 4 wide uses position 0 from the first call, then
            // 1, 2 and 3, and generates nothing after object 4.
            if (k < n) lfSilSigObjCount(preProgramming, field, k);
            entry = lfFirstEntry();
        } else {
            entry = lfNextEntry(entry);
        }
    }
    lfEmptyBatch();
}

/*
** Comments and header.
*/

/* The design's package name; empty when the design names no package. */
static const char *lfPackName(void)
{
    uint16_t pack = dbgDesignPack(dbDesign);
    return pack != db0Pack && dbtPackExists(pack) ? dbSymText(dbgPackNameSym(pack)) : "";
}

void lfWriteComments(uint16_t file)
{
    char date[LF_DATE_SIZE] = "";
    time_t now = time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local)) strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y\n", &local);
    // strftime is given a trailing line feed, which would break the N comment in two if it stayed.
    lfCutAtNewline(date);
    lfPrintf(file, "N Halvorn Link Object File (LOF) created by Version %s, %s on %s*\r\n", GetAppVersionString(),
             LF_TOOL_VERSION_TEXT, date);
    lfPrintf(file, "N Design Name: %s*\r\n", dbSymText(dbgDesignNameSym(dbDesign)));
    lfPrintf(file, "N Part Type: %s*\r\n", lfPartName());
    char base[LS_PART_NAME_SIZE];
    lfBasePartName(base, sizeof base);
    lfPrintf(file, "N Base Part: %s *\r\n", base);
    lfPrintf(file, "N Pack Type: %s*\r\n", lfPackName());
    if (dbgPartIsFirmZeb(dbPart)) lfPrintf(file, "N Zeb Ver: %s*\r\n", dbSymText(dbgPartZebVer(dbPart)));
    for (uint16_t t = dbMainBlock.ToolFirst; t != db0Tool; t = dbnTool_(t))
        lfPrintf(file, "N %s %d*\r\n", dbSymText(dbgToolNameSym(t)), dbgToolVersion(t));
}

void lfWriteQFCount(uint16_t file, uint32_t count) { lfPrintf(file, "QF%u*\r\n", (unsigned)count); }

// The counts stand ahead of the objects they describe, so each is found by generating the data,
// counting it and throwing it away; the sections generate it again. A change to what a section
// writes must be matched here.
void lfWriteHeader(uint16_t file, uint32_t linkGroups)
{
    char base[LS_PART_NAME_SIZE];
    lfBasePartName(base, sizeof base);
    lfPrintf(file, "QR%u*\r\n", 1030u);
    lfPrintf(file, "QA%s*\r\n", lfPartName());
    lfPrintf(file, "QK%s*\r\n", base);
    lfPrintf(file, "QD%s*\r\n", lfPackName());
    lfPrintf(file, "QU%X*\r\n", (unsigned)dbLinkChecksum());
    lfWriteQFCount(file, linkGroups);

    uint32_t columns = lfBuildColumns();
    dfFreeCols();
    lfPrintf(file, "QE%u*\r\n", (unsigned)columns);

    uint32_t checksums = lfSilSigObjCount(true, 0, 0);
    // Each count starts from an empty batch, so records that were only counted do not pile up.
    lfEmptyBatch();
    lfPrintf(file, "QH%u*\r\n", (unsigned)checksums);
    uint32_t validation = 0, signature = 0, options = 0;
    for (const lfSigObject &o : lfValidationObjects) {
        // A remapped field adds its full width although only its first bit is generated here,
        // which matches the one object per bit written later.
        validation += lfSilSigObjCount(false, o.field, 0);
        lfEmptyBatch();
    }
    lfPrintf(file, "QM%u*\r\n", (unsigned)validation);
    for (const lfSigObject &o : lfSignatureObjects) {
        signature += lfSilSigObjCount(false, o.field, 0);
        lfEmptyBatch();
    }
    lfPrintf(file, "QN%u*\r\n", (unsigned)signature);
    uint32_t info = dfCurrentInfo();
    uint32_t optionValue = info == DF_NONE ? 0 : dfInfo_OptionValue[info];
    for (const lfOptionObject &o : lfOptionObjects) {
        if (!(optionValue & o.bit)) continue;
        options += lfOptionLinkCount(o.option);
        lfEmptyBatch();
    }
    lfPrintf(file, "QO%u*\r\n", (unsigned)options);

    lfPrintf(file, "QX%X*\r\n", (unsigned)(dfExpectedVirtualId() & 0xFFu));
    lfPrintf(file, "QXX%x*\r\n", (unsigned)(dfExpectedVirtualId2() & 0xFFu));
    lfPrintf(file, "QY%X*\r\n", (unsigned)dfExpectedFirmZeb());
    lfPrintf(file, "QZ%X*\r\n", (unsigned)dfExpectedMask());
    lfPrintf(file, "QG%X*\r\n", (unsigned)dfExpectedMask2());
    dfComputeOptionFlags();
    // Read from the Info record again after the flags are recomputed, not taken from optionValue
    // above.
    lfPrintf(file, "QJ%X*\r\n", (unsigned)(info == DF_NONE ? 0 : dfInfo_OptionValue[info]));
    lfPrintf(file, "QS%u*\r\n", (unsigned)dfLongestShiftReg());
    lfPrintf(file, "QB%u*\r\n", (unsigned)(dfShiftBytesPerBit() & 0xFFu));
    lfPrintf(file, "QC2*\r\n");
    lfPrintf(file, "QT%u*\r\n", (unsigned)(lfControlRegBits() & 0xFFFFu));
    lfPrintf(file, "QW%u*\r\n", (unsigned)(dfControlBytesPerBit() & 0xFFu));
    lfPrintf(file, "QP1*\r\n");
    lfPrintf(file, "QV2*\r\n");
    if (lfFirstFamily()) {
        lfPrintf(file, "QL0*\r\n");
        lfPrintf(file, "QI%u*\r\n", 0u);
    } else {
        // Doubled because the vectors are written in two sets, JL and JH: 3 vectors give QL6.
        lfPrintf(file, "QL%u*\r\n", (unsigned)(2u * dfNumJtagIccVectors()));
        uint32_t length = dfJtagChainLength();
        // The length is kept in a local first, because the chain is released before the line is
        // written.
        dfFreeJtagChain();
        lfPrintf(file, "QI%u*\r\n", (unsigned)length);
    }
}

/*
** Sections.
*/

void lfWriteBlankCheck(uint16_t file)
{
    lfBuildColumns();
    uint32_t number = 1;
    // Columns are taken in the order of their links, not of their indices, and numbered from 1 in
    // that order.
    for (uint32_t col = dfPT_.ColFirst; col != DF_NONE; col = dfCol_nCol_[col]) {
        lfPrintf(file, "\r\nCL%u*\r\n", (unsigned)number++);
        lfWriteColRecord(file, col);
    }
    dfFreeCols();
}

void lfWriteSignatureObjects(uint16_t file)
{
    for (const lfSigObject &o : lfValidationObjects) lfWriteLinkDataObjects(file, o.id, false, false, o.field, 0);
    for (const lfSigObject &o : lfSignatureObjects) lfWriteLinkDataObjects(file, o.id, false, false, o.field, 0);
}

void lfWriteCheckSumObjects(uint16_t file) { lfWriteLinkDataObjects(file, "SS", true, false, 0, 0); }

// Two walks advance in step: link goes through the design's link groups and entry through the
// generated records, one record per group. The batch is refilled whenever DF_BATCH_SIZE groups are
// written, while group numbers run on across batches.
bool lfWriteLinkObjects(uint16_t file)
{
    hkSetProgressRange(dfNumLinkGroups());
    uint32_t link = dbfDesignProgLink(dbDesign);
    if (link != DF_NONE) dfGenLinkData(DF_BATCH_SIZE, link, true, false);
    uint32_t entry = lfFirstEntry();
    uint32_t inBatch = 0;
    for (uint32_t group = 1; link != DF_NONE; group++) {
        // Asked before a group is begun. On false the caller must discard the slot, as the file
        // then holds only some of the links.
        if (hkCheckAbort()) {
            lfEmptyBatch();
            return false;
        }
        uint32_t member = link;
        uint16_t followers = dbgLinkNumMultiBit(link);
        // A group is its first link plus its followers: with 2 followers, three link comments
        // precede a single LK object and record.
        for (uint32_t j = 0; j <= followers && member != DF_NONE; j++) {
            lfWriteLinkComment(file, member);
            member = dbnDesignProgLink(member);
        }
        lfWriteObjectId(file, "LK", group);
        lfWriteLinkRecord(file, entry);
        hkSetProgressPos(group - 1);
        // The next group must be known before the refill below, which generates from that link
        // onwards.
        link = dfNextProgLink(link);
        entry = lfNextEntry(entry);
        if (++inBatch == DF_BATCH_SIZE) {
            lfEmptyBatch();
            inBatch = 0;
            // Nothing is generated after the last group; the entry is then DF_NONE and the loop
            // ends on link.
            if (link != DF_NONE) dfGenLinkData(DF_BATCH_SIZE, link, false, false);
            entry = lfFirstEntry();
        }
    }
    lfEmptyBatch();
    return true;
}

void lfWriteOptionLinkObjects(uint16_t file)
{
    uint32_t info = dfCurrentInfo();
    uint32_t optionValue = info == DF_NONE ? 0 : dfInfo_OptionValue[info];
    for (const lfOptionObject &o : lfOptionObjects)
        if (optionValue & o.bit) lfWriteLinkDataObjects(file, o.id, false, true, 0, o.option);
}

void lfWriteJtagSection(uint16_t file)
{
    if (lfFirstFamily()) {
        utStatus("No Icc Jtag for Tarrox 1 devices to write in LOF file.");
        return;
    }
    for (int high = 0; high < 2; high++) {
        // Asked again for each set, because the chain is freed at the end of every pass.
        uint32_t n = dfNumJtagIccVectors();
        uint32_t size = dfJtagChainLength();
        std::vector<uint8_t> vector(2u * size + 2), packed(2u * size + 2);
        const char *id = high ? "JH" : "JL";
        for (uint32_t k = 0; k < n; k++) {
            // The buffer is reused, so bits of the previous vector are cleared before the next is
            // filled in.
            std::fill(vector.begin(), vector.end(), 0);
            dfFillJtagIccVector(vector.data(), high != 0, (uint16_t)k);
            lfWriteObjectId(file, id, k + 1);
            if (lfW.compress) {
                uint16_t c = dfCompressBytes(vector.data(), size, packed.data());
                lfPrintf(file, "QX%d*\r\n", c);
                // A JTAG vector has no control word, so QD repeats the QX value.
                lfPrintf(file, "QD%d*\r\n", c);
                lfHexRecord rec(file, 'K');
                rec.bytes(packed.data(), c);
                rec.end();
            } else {
                lfHexRecord rec(file, 'K');
                rec.bytes(vector.data(), size);
                rec.end();
            }
        }
        dfFreeJtagChain();
    }
}

/*
** Files.
*/

uint16_t lfOpenLof(const char *fileName, bool warnOnly)
{
    uint16_t file = utFopenReplace(fileName, "wb");
    if (file == UT_NO_FILE) {
        if (warnOnly) utWarning("LF0009: Could not open file %s.", fileName);
        else utError("LF0009: Could not open file %s.", fileName);
        return UT_NO_FILE;
    }
    // The sum covers everything put after this point, so a slot must be opened here before any
    // record is written.
    lfW.sum = 0;
    lfW.writeFailed = false;
    return file;
}

void lfDiscardLof(uint16_t file)
{
    if (file != UT_NO_FILE) utFdiscard(file);
}

bool lfAppendCheckSum(uint16_t file, const char *fileName)
{
    lfPut(file, "\r\n", 2);
    // Taken after the empty line and before the trailer, so CR LF count and the trailer's own
    // characters do not. A body sum of 0x1000 becomes 0x1017 and gives "U1017*".
    uint32_t sum = lfW.sum;
    char trailer[32];
    int n = utSnprintf(trailer, sizeof trailer, "U%X*\r\n", (unsigned)sum);
    lfPut(file, trailer, (uint32_t)n);
    if (lfW.writeFailed) {
        // Discarding leaves the earlier file in place. The slot is finished with here, so the
        // caller must not discard it again.
        utFdiscard(file);
        utWarning("LF0001:  Could not open file %s.", fileName);
        return false;
    }
    if (!utFcommit(file)) {
        utWarning("LF0001:  Could not open file %s.", fileName);
        return false;
    }
    return true;
}

bool lfBeginSave(bool readLinkDat)
{
    lfW.compress = utIniGetBool(lfSection(), "EnableLOFCompress", true);
    hkProgressText("Saving LOF file...");
    hkBeginWait();
    if (readLinkDat) dfReadLinkDat();
    bool initialised = false;
    uint32_t info = dfCurrentInfo();
    // An engine session that already initialised the sequencer is left alone, and the false
    // returned keeps lfEndSave from tearing it down. Without an Info record there is nothing to
    // consult, so it is initialised.
    if (info == DF_NONE || !dfInfo_SqInit[info]) {
        sqInit();
        if (info != DF_NONE) dfInfo_SqInit[info] = 1;
        // The counterpart of dfRestoreMultiBitCounts in lfEndSave; the two belong to the same
        // initialised case.
        dfSaveMultiBitSets();
        initialised = true;
    }
    // Needed before the header, whose QO count reads the option value these flags make up.
    dfComputeOptionFlags();
    return initialised;
}

void lfEndSave(bool initialised)
{
    if (initialised) {
        // Undone in the reverse order of lfBeginSave: the multi-bit counts first, then the
        // sequencer.
        dfRestoreMultiBitCounts();
        sqCleanUp();
        uint32_t info = dfCurrentInfo();
        if (info != DF_NONE) dfInfo_SqInit[info] = 0;
    }
    hkProgressDone();
    hkEndWait();
}

// Shows no message of its own. The jump ends in the protected block of lfGenerateLof, which
// discards the slot and returns false.
void lfRefuseUnheldSignature(void)
{
    /* the signature objects lie on the part's columns: without them the file cannot be written */
    if (!dfPartHoldsSignature()) utLongjmp();
}

bool lfWriteLof(uint16_t file)
{
    // Declared first so that its destructor runs on an abort and on an error as well as at the
    // normal end.
    lfSaveGuard guard;
    guard.initialised = lfBeginSave(true);
    lfRefuseUnheldSignature();
    lfWriteComments(file);
    lfWriteHeader(file, dfNumLinkGroups());
    lfWriteBlankCheck(file);
    lfWriteSignatureObjects(file);
    lfWriteCheckSumObjects(file);
    // The wait state is lifted while the links are written, the one section that asks for an
    // abort, and taken up again afterwards for lfEndSave to close.
    hkEndWait();
    if (!lfWriteLinkObjects(file)) return false;
    hkBeginWait();
    lfWriteOptionLinkObjects(file);
    lfWriteJtagSection(file);
    return true;
}

/*
** The save.
*/

static bool lfDesignReady(void)
{
    if (dbgDesignError(dbDesign))
        utError("Programming has been disabled due to Verifier Errors.\nUse the View | Verifier Messages menu "
                "command in\nTorbel for more information.");
    for (const lfStage &s : lfStagesBeforeSequencer)
        if (lfToolVersion(s.toolType) == 0) utError("%s", s.message);
    uint16_t sequencer = lfToolVersion(DB_TOOL_SEQUENCER);
    // The limit is inclusive: version 7010 is refused and 7011 accepted.
    if (dbgPartType(dbPart) == 13 && sequencer <= LF_SEQUENCER_REV)
        utError("Torbel sequencer must be re-run before generating a LOF file.");
    const char *name = lfPartName();
    if ((strcmp(name, "kxb20") == 0 || strcmp(name, "kxb40") == 0) && sequencer <= LF_SEQUENCER_REV)
        utError("Due to minor changes in the device architecture,all tools must be re-run on this chip file.");
    if (lfToolVersion(DB_TOOL_DELAY_MODELER) == 0)
        utError("Torbel delay modeler must be run before generating a LOF file.");
    // Reached only when no check raised an error; refusals leave by unwinding, never by returning
    // false.
    return true;
}

bool lfGenerateLof(const char *fileName)
{
    bool result = false;
    // Kept outside the protected block, so that the slot can still be discarded after an error has
    // unwound out of it.
    uint16_t file = UT_NO_FILE;
    bool ran = UT_PROTECT([&] {
        lfDesignReady();
        utStatus("LOF file creation for %s begin...", fileName);
        uint32_t type = dbgPartType(dbPart);
        bool savable = false;
        for (uint32_t t : lfSavablePartTypes) savable = savable || t == type;
        if (!savable) utError("LF0008: No LOF file not supported for part %s.", lfPartName());
        // Decided before a slot is opened, so in master mode nothing is left here to discard.
        if (utIniGetBool(lfSection(), LF_INI_MASTER, false)) {
            result = lfSaveMasterLof(fileName);
            return;
        }
        file = lfOpenLof(fileName, false);
        bool written = lfWriteLof(file);
        if (written) {
            uint16_t open = file;
            // The slot is handed over before the call: lfAppendCheckSum commits or discards it,
            // and the cleanup below must not touch it a second time, even if the call raises an
            // error.
            file = UT_NO_FILE;
            result = lfAppendCheckSum(open, fileName);
        }
    });
    // Still set when lfWriteLof was aborted or an error came after the open; in both cases the
    // existing file stays as it was.
    if (file != UT_NO_FILE) lfDiscardLof(file);
    return ran && result;
}
