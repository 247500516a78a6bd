/*
** lfread.cpp -- the LOF reader (lfread.h).
**
** The file is read one character at a time through a utility-layer slot
** with one character of push-back; the end of the file and a NUL byte both
** read as 0.  Where a record may begin, blanks, control bytes, bytes from
** 0x80 up and comments (N up to the next LF) are skipped.
*/
#include "lf/lfread.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dflinkdat.h"
#include "df/dfreset.h"
#include "hooks/hooks.h"
#include "lf/lfrecords.h"

namespace {

/* One section of data objects, in file order. */
struct lfSection {
    char letter;          /* first identifier letter of its objects */
    uint32_t groupType;   /* Lof.Type of its group */
    char dataLetter;      /* letter of its data records */
    bool keepComments;    /* the comments in front of an object are kept */
    const char *progress; /* progress text while it is read */
    const char *unknown;  /* warning of an identifier its letter does not allow */
};

const lfSection lfSections[] = {
    {'C', LF_LOF_BLANK, 'B', false, "Reading LOF file Blank Check...", "LF0409:  Unknown identifier %c%c"},
    {'V', LF_LOF_VALIDATE, 'K', false, "Reading LOF file Validation...", "LF0410:  Unknown identifier %c%c"},
    {'T', LF_LOF_SILSIG, 'K', false, "Reading LOF file Silicon Signaturer...", "LF0411:  Unknown identifier %c%c"},
    {'S', LF_LOF_PRESILSIG, 'K', false, "Reading LOF file Check Sum...", "LF0412:  Unknown identifier %c%c"},
    {'L', LF_LOF_LINK, 'K', true, "Reading LOF file Links...", "LF0413:  Unknown identifier %c%c"},
    {'O', LF_LOF_OPTION, 'K', true, "Reading LOF file Option Links...", "LF0414:  Unknown identifier %c%c"},
    {'J', LF_LOF_JTAG, 'K', true, "Reading LOF file Jtag Vectors...", "LF0416:  Unknown identifier %c%c"},
};

/* Object identifiers and their object types. */
struct lfIdType {
    char id[3];    /* the two letters */
    uint32_t type; /* objDataType */
};

const lfIdType lfIdTypes[] = {
    {"CL", 9},  {"VC", 20}, {"VE", 19}, {"VA", 18}, {"VS", 11}, {"VM", 4},  {"VL", 1},  {"VF", 0},
    {"TP", 17}, {"TR", 16}, {"TD", 15}, {"TM", 14}, {"TY", 13}, {"TT", 12}, {"TL", 1},  {"TF", 0},
    {"SS", 11}, {"LK", 10}, {"OF", 7},  {"OJ", 5},  {"OA", 6},  {"JL", 2},  {"JH", 3},
};

/* Object type of a link object. */
constexpr uint32_t LF_OBJ_LINK = 10;

/* The state of one reading: the file, its name and its size. */
struct lfReading {
    uint16_t file = UT_NO_FILE;
    const char *fileName = ""; /* the path the messages name */
    uint32_t fileBytes = 0;    /* bytes of the file: no count may exceed them */
    uint32_t headerRecords = 0; /* header records (Q...) read */
};
lfReading lfR;

/*
** The second line of a refusal where a record was due and c came instead
** (as lfSkipBlanks gives it: a significant character or 0; at is the
** file's position just after it): the file's name and what stands there.
** A 0 before the file's end is a NUL byte, which no text file holds.
*/
static std::string lfFoundAt(uint16_t file, const char *fileName, int16_t c, int32_t at, const std::string &due,
                             const char *meaning = "the file is damaged or is not a LOF file")
{
    int32_t back = utFtell(file);
    utFseek(file, 0, 2);
    int32_t size = utFtell(file);
    utFseek(file, back, 0);
    char line[UT_TEXT_SIZE];
    if (c == 0 && at >= size)
        utSnprintf(line, sizeof line, "%s: the file is cut short: it ends at byte %d, where %s was due", fileName,
                   (int)size, due.c_str());
    else if (c == 0)
        utSnprintf(line, sizeof line, "%s: byte %d is a NUL byte, where %s was due: this is not a LOF file (a LOF "
                   "file is text)", fileName, (int)at - 1, due.c_str());
    else
        utSnprintf(line, sizeof line, "%s: byte %d holds '%c', where %s was due: %s", fileName, (int)at - 1, (char)c,
                   due.c_str(), meaning);
    return line;
}

/* A character of a refusal's first line: a NUL (the end) stands as nothing. */
static std::string lfShown(int16_t c) { return c ? std::string(1, (char)c) : std::string(); }

bool lfIsHexDigit(int c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
uint32_t lfHexValue(int c) { return c <= '9' ? (uint32_t)(c - '0') : (uint32_t)((c | 0x20) - 'a' + 10); }

/*
** Skips blanks and comments; gives the first significant character or 0 at
** the end.  When keeping, the comments' characters go to buffer (each '*'
** as a comma, the N and the LF left out), cut at its LF_TEXT_SIZE bytes.
*/
int16_t lfSkipBlanks(uint16_t file, char *buffer, bool keep)
{
    size_t kept = 0;
    bool comment = false, anyComment = false;
    for (;;) {
        int16_t c = utGetc(file);
        if (c == 0) break;
        if (comment) {
            if (c == '\n') {
                comment = false;
            } else if (keep && kept + 1 < LF_TEXT_SIZE) {
                buffer[kept++] = c == '*' ? ',' : (char)c;
            }
            continue;
        }
        if (c == 'N') {
            comment = anyComment = true;
            continue;
        }
        if (c > 0x20) {
            if (keep && anyComment) buffer[kept] = '\0';
            return c;
        }
    }
    if (keep && anyComment) buffer[kept] = '\0';
    return 0;
}

/* Reads up to and including the next '*' or the end; the last character
   stored (the '*' when it fits) becomes the NUL. */
void lfReadRecord(char *buffer, size_t size, uint16_t file)
{
    size_t n = 0;
    for (;;) {
        int16_t c = utGetc(file);
        if (n < size) buffer[n++] = (char)c;
        if (c == '*' || c == 0) break;
    }
    buffer[n - 1] = '\0';
}

/* The value of the digits in the base; false when one is no digit of it (a
   warning LF0400, value 0) or the value passes 32 bits (a warning LF0445
   with the digits, value the largest), so that no number of the file is
   kept wrapped. */
static bool lfParseNumber(uint32_t *value, const char *text, uint32_t base)
{
    uint64_t v = 0;
    for (const char *p = text; *p; p++) {
        bool digit = base == 16 ? lfIsHexDigit(*p) : *p >= '0' && *p <= '9';
        if (!digit) {
            utWarning("LF0400:  Invalid character %c.  Expecting %s character.", *p, base == 16 ? "hex" : "integer");
            *value = 0;
            return false;
        }
        v = v * base + (base == 16 ? lfHexValue(*p) : (uint32_t)(*p - '0'));
        if (v > UINT32_MAX) {
            utWarning("LF0445:  The number %.20s%s is beyond %u.", text, strlen(text) > 20 ? "..." : "", UINT32_MAX);
            *value = UINT32_MAX;
            return false;
        }
    }
    *value = (uint32_t)v;
    return true;
}

bool lfParseDecimal(uint32_t *value, const char *text) { return lfParseNumber(value, text, 10); }

bool lfParseHex(uint32_t *value, const char *text) { return lfParseNumber(value, text, 16); }

/* The design name: the file name without its folder and its last extension. */
void lfFileBaseName(char *dest, const char *fileName)
{
    const char *base = fileName;
    for (const char *p = fileName; *p; p++)
        if (*p == '\\' || *p == '/') base = p + 1;
    std::string name(base);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    utSnprintf(dest, LF_TEXT_SIZE, "%s", name.c_str());
}

/* The base part and its types from a part name; a part the program does not know refuses the file. */
static bool lfSetBasePart(uint32_t h, const char *name)
{
    utSnprintf(lfHeaderQK_PartBaseName(h), LF_TEXT_SIZE, "%s", name);
    lfHeader_PartBaseType[h] = dbqPartTypePartName(name);
    if (!dbtPartTypeHasFamily(lfHeader_PartBaseType[h])) {
        /* the second line names the file that names the part */
        utWarning("LF0444:  Unknown part %s.\n%s: the part the file is made for is not in the parts database", name,
                  lfR.fileName);
        return false;
    }
    lfHeader_FamilyBaseType[h] = (uint16_t)dbqFamilyTypePartType(lfHeader_PartBaseType[h]);
    return true;
}

/* A count record's value; refused when more objects are counted than the file has bytes. */
bool lfCountFits(uint32_t count, char letter)
{
    if (count <= lfR.fileBytes) return true;
    utWarning("LF0440:  The count %u of record Q%c exceeds the %u bytes of the file.", count, letter,
              lfR.fileBytes);
    return false;
}

/* A header value within the width of its field; a wider one is refused
   (LF0446 with the value and the limit), never kept cut. */
static bool lfHeaderFits(uint32_t value, char letter, uint32_t limit)
{
    if (value <= limit) return true;
    utWarning("LF0446:  The value %u of record Q%c is beyond %u.", value, letter, limit);
    return false;
}

/* QR: the LOF revision, refused past the newest this release reads. */
static bool lfReadHeaderRevision(uint32_t h, const char *text)
{
    uint32_t v = 0;
    lfParseDecimal(&v, text);
    if (v > LF_LOF_REV) {
        utWarning("LF0403:  Unable to continue reading in LOF file.\nVersion %d is not supported in this release.",
                  (int)v);
        return false;
    }
    lfHeader_QR_LofRev[h] = (uint16_t)v;
    return true;
}

/* QE, QF, QH, QM, QN, QO and QL: the count of a record kind, each count
   also sizing the LOF table of its kind. */
static bool lfReadHeaderCount(uint32_t h, char letter, const char *text, uint16_t rev)
{
    if (letter == 'L' && rev <= 1000) {
        utWarning("LF0406:  Invalid entry for LOF version");
        return false;
    }
    uint32_t v = 0;
    lfParseDecimal(&v, text);
    if (!lfCountFits(v, letter)) return false;
    static const char letters[] = "EFHMNOL";
    static const uint32_t types[] = {LF_LOF_BLANK, LF_LOF_LINK, LF_LOF_PRESILSIG, LF_LOF_VALIDATE,
                                     LF_LOF_SILSIG, LF_LOF_OPTION, LF_LOF_JTAG};
    uint32_t *fields[] = {lfHeader_QE_TotalBlankCheck, lfHeader_QF_TotalProgCycles,
                          lfHeader_QH_TotalPreSilSig, lfHeader_QM_TotalValidate,
                          lfHeader_QN_Total3rdPartySilSig, lfHeader_QO_TotalOptionLinks,
                          lfHeader_QL_TotalJtagVectors};
    size_t i = (size_t)(strchr(letters, letter) - letters);
    fields[i][h] = v;
    lfNewLof(types[i], v);
    return true;
}

/* QB, QC, QP, QS, QT, QV and QW: decimal sizes of 16 bits. */
static bool lfReadHeaderSize(uint32_t h, char letter, const char *text)
{
    uint32_t v = 0;
    lfParseDecimal(&v, text);
    uint16_t *field = letter == 'B'   ? lfHeader_QB_ShiftByteSize
                      : letter == 'C' ? lfHeader_QC_TotalCW
                      : letter == 'P' ? lfHeader_QP_TotalPulses
                      : letter == 'S' ? lfHeader_QS_NumBitsLongestShiftReg
                      : letter == 'T' ? lfHeader_QT_NumBitsLongestCWReg
                      : letter == 'V' ? lfHeader_QV_TotalProgBits
                                      : lfHeader_QW_CWByteSize;
    if (!lfHeaderFits(v, letter, UINT16_MAX)) return false;
    field[h] = (uint16_t)v;
    return true;
}

/* QG, QJ, QY and QZ: hexadecimal masks and values of 16 bits. */
static bool lfReadHeaderMask(uint32_t h, char letter, const char *text)
{
    uint32_t v = 0;
    lfParseHex(&v, text);
    if (!lfHeaderFits(v, letter, UINT16_MAX)) return false;
    (letter == 'G'   ? lfHeader_QG_Mask2
     : letter == 'J' ? lfHeader_QJ_OptionValue
     : letter == 'Y' ? lfHeader_QY_FirmZEB
                     : lfHeader_QZ_Mask)[h] = (uint16_t)v;
    return true;
}

/* QX and QXX: the part's virtual ids of 8 bits, the second one from LOF
   revision 1011 on. */
static bool lfReadHeaderVirtualId(uint32_t h, char letter, const char *text, uint16_t rev)
{
    uint32_t v = 0;
    if (text[0] == 'X') {
        if (rev <= 1010) {
            utWarning("LF0405:  Invalid entry for LOF version");
            return false;
        }
        lfParseHex(&v, text + 1);
        if (!lfHeaderFits(v, letter, UINT8_MAX)) return false;
        lfHeader_QXX_VirtualID2[h] = (uint8_t)v;
    } else {
        lfParseHex(&v, text);
        if (!lfHeaderFits(v, letter, UINT8_MAX)) return false;
        lfHeader_QX_VirtualID[h] = (uint8_t)v;
    }
    return true;
}

/* One Q record of the header: the value after its letter kept in the
   header's field; false when the record is refused. */
static bool lfReadHeaderRecord(uint32_t h, char letter, const char *text)
{
    uint32_t v = 0;
    uint16_t rev = lfHeader_QR_LofRev[h];
    switch (letter) {
    case 'R':
        return lfReadHeaderRevision(h, text);
    case 'A':
        utSnprintf(lfHeaderQA_PartName(h), LF_TEXT_SIZE, "%s", text);
        return rev > 1000 || lfSetBasePart(h, strcmp(text, "kxd10-33") == 0 ? "kxc30" : text);
    case 'K':
        if (rev <= 1000) {
            utWarning("LF0404:  Invalid entry for LOF version");
            return false;
        }
        return lfSetBasePart(h, text);
    case 'D':
        utSnprintf(lfHeaderQD_PackName(h), LF_TEXT_SIZE, "%s", text);
        lfHeader_PackType[h] = (uint16_t)dbqPackTypePackName(text);
        return true;
    case 'E': case 'F': case 'H': case 'M': case 'N': case 'O': case 'L':
        return lfReadHeaderCount(h, letter, text, rev);
    case 'I':
        if (rev <= 1000) {
            utWarning("LF0407:  Invalid entry for LOF version");
            return false;
        }
        lfParseDecimal(&v, text);
        /* a vector's bytes are taken in 16 bits where it is read */
        if (!lfHeaderFits(v, letter, UINT16_MAX)) return false;
        lfHeader_QI_NumBitsJtagVector[h] = v;
        return true;
    case 'B': case 'C': case 'P': case 'S': case 'T': case 'V': case 'W':
        return lfReadHeaderSize(h, letter, text);
    case 'G': case 'J': case 'Y': case 'Z':
        return lfReadHeaderMask(h, letter, text);
    case 'U':
        lfParseHex(&v, text);
        lfHeader_QU_DesignCheckSum[h] = v;
        return true;
    case 'X':
        return lfReadHeaderVirtualId(h, letter, text, rev);
    default:
        utWarning("LF0408:  Unknown identifier Q%c", letter);
        return false;
    }
}

bool lfReadHeader(void)
{
    uint32_t h = lfCurrentHeader();
    char rec[LF_RECORD_SIZE];
    for (;;) {
        int16_t c = lfSkipBlanks(lfR.file, nullptr, false);
        if (c != 'Q') {
            utUngetc(c, lfR.file);
            return true;
        }
        utUngetc(c, lfR.file);
        lfReadRecord(rec, sizeof rec, lfR.file);
        lfR.headerRecords++;
        char letter = rec[1];
        const char *text = letter ? rec + 2 : rec + 1;
        if (!lfReadHeaderRecord(h, letter, text)) return false;
    }
}

bool lfReadHead(void)
{
    int16_t c = lfSkipBlanks(lfR.file, nullptr, false);
    int32_t at = utFtellRead(lfR.file);
    if (c == 0 && at >= 0 && (uint32_t)at < lfR.fileBytes) {
        /* a NUL byte, not the end: a binary file */
        utWarning("LF0423:  Unexpected end of file\n%s: byte %d is a NUL byte: this is not a LOF file (a LOF file is "
                  "text)",
                  lfR.fileName, (int)at - 1);
        return false;
    }
    if (c == 0) {
        utWarning("LF0423:  Unexpected end of file\n%s: the file holds no LOF header (it is empty or holds comments "
                  "only)",
                  lfR.fileName);
        return false;
    }
    utUngetc(c, lfR.file);
    return lfReadHeader();
}

/* The kept text without its leading " Link " and with every further " Link " removed. */
std::string lfDropLinkWords(const char *kept)
{
    std::string text = strlen(kept) > 6 ? std::string(kept + 6) : std::string();
    for (size_t at; (at = text.find(" Link ")) != std::string::npos;) text.erase(at, 6);
    return text;
}

/* The first link name of the kept text: from its seventh character to the first comma. */
void lfFirstLinkName(char *dest, const char *kept)
{
    if (strlen(kept) <= 6) return;
    std::string name(kept + 6);
    size_t comma = name.find(',');
    if (comma != std::string::npos) name.resize(comma);
    utSnprintf(dest, LF_TEXT_SIZE, "%s", name.c_str());
}

/* The data record's digit pairs into the object's bytes. */
bool lfReadHexData(uint32_t obj)
{
    uint8_t *bytes = lfObjDataK_Array(obj);
    uint32_t total = lfObjData_QD_TotalBytes[obj], stored = 0;
    for (;;) {
        int16_t hi = lfSkipBlanks(lfR.file, nullptr, false);
        if (hi == '*' || hi == 0) return true;
        int16_t lo = lfSkipBlanks(lfR.file, nullptr, false);
        if (stored == total) {
            utWarning("LF0401:  Expecting %d total bytes, but have read %d total bytes.", (int)total,
                      (int)(stored + 1));
            return false;
        }
        uint8_t b = 0;
        if (lfIsHexDigit(hi)) b = (uint8_t)(lfIsHexDigit(lo) ? lfHexValue(hi) * 16u + lfHexValue(lo) : lfHexValue(hi));
        bytes[stored++] = b;
        if (lo == '*' || lo == 0) return true;
    }
}

/* A link object's pulse byte from link.dat; one past the object's bytes is not written. */
void lfApplyLinkDatPulse(uint32_t obj, const char *kept)
{
    uint16_t pulses = dfLookupPulse("pulse", lfDropLinkWords(kept).c_str());
    if (pulses == DF_NO_PULSE || pulses == 0) return;
    uint32_t h = lfCurrentHeader();
    uint32_t at = (uint32_t)lfObjData_QX_TotalCompBytes[obj] +
                  (uint32_t)lfHeader_QC_TotalCW[h] * lfHeader_QW_CWByteSize[h] * lfHeader_QT_NumBitsLongestCWReg[h];
    if (at >= lfObjData_QD_TotalBytes[obj]) {
        utWarning("LF0441:  The pulse byte of link object %u lies past its %u data bytes; link.dat's %u pulses are not set.",
                  lfObjData_Number[obj], (unsigned)lfObjData_QD_TotalBytes[obj], (unsigned)pulses);
        return;
    }
    lfObjDataK_Array(obj)[at] = (uint8_t)pulses;
}

bool lfReadObjects(uint32_t group, const lfSection &sec)
{
    char kept[LF_TEXT_SIZE], rec[LF_RECORD_SIZE];
    uint32_t slots = lfLof_TotalObjData[group];
    hkSetProgressRange(slots);
    uint32_t prevType = LF_NONE, prevNumber = 0;
    for (uint32_t i = 0; i < slots; i++) {
        hkSetProgressPos(i);
        if (hkCheckAbort()) return false;
        kept[0] = '\0';
        int16_t c = lfSkipBlanks(lfR.file, kept, sec.keepComments);
        int32_t at = utFtellRead(lfR.file);
        std::string keptCopy(kept);
        lfReadRecord(rec, sizeof rec, lfR.file);
        /* the second line of each refusal names the file and what stands where the record was due */
        char due[96];
        if (c != sec.letter) {
            utSnprintf(due, sizeof due, "object %u of the %u of section %c", i + 1, slots, sec.letter);
            utWarning("LF0418:  Incompatible identifier - %c %s\n%s", sec.letter, lfShown(c).c_str(),
                      lfFoundAt(lfR.file, lfR.fileName, c, at, due).c_str());
            return false;
        }
        char second = rec[0];
        uint32_t type = lfObjDataTypeOfId(sec.letter, second);
        uint32_t number = 0;
        lfParseDecimal(&number, rec[0] ? rec + 1 : rec);

        uint32_t comp = 0, total = 0;
        c = lfSkipBlanks(lfR.file, nullptr, false);
        at = utFtellRead(lfR.file);
        lfReadRecord(rec, sizeof rec, lfR.file);
        if (c != 'Q' || rec[0] != 'X') {
            utSnprintf(due, sizeof due, "the compressed size (QX) of object %c%c%u", sec.letter, second, number);
            std::string found = c == 'Q' ? std::string(lfR.fileName) + ": object " + sec.letter + second +
                                               std::to_string(number) + " has no compressed size (QX): the file is "
                                               "damaged"
                                         : lfFoundAt(lfR.file, lfR.fileName, c, at, due);
            utWarning("LF0419:  Incompatible identifier - QX %s%s\n%s", lfShown(c).c_str(), c ? lfShown(rec[0]).c_str() : "",
                      found.c_str());
            return false;
        }
        lfParseDecimal(&comp, rec + 1);
        c = lfSkipBlanks(lfR.file, nullptr, false);
        lfReadRecord(rec, sizeof rec, lfR.file);
        if (c != 'Q' || rec[0] != 'D') {
            /* the second line names the file and what is wrong with it */
            if (c == 0)
                utWarning("LF0420:  Incompatible identifier - QD \n%s: the file ends before a data object's size (QD)",
                          lfR.fileName);
            else
                utWarning("LF0420:  Incompatible identifier - QD %c%c\n%s: a data object's size (QD) is missing: the "
                          "file is damaged",
                          (char)c, rec[0], lfR.fileName);
            return false;
        }
        lfParseDecimal(&total, rec + 1);

        uint32_t expected = (i == 0 || type != prevType) ? 1 : prevNumber + 1;
        if (number != expected) {
            utWarning("LF0421:  Expected %d data objects,\nbut have read %d data objects.", (int)expected, (int)number);
            return false;
        }
        prevType = type;
        prevNumber = number;
        /* the data bytes live in 16-bit sizes and the compressed bytes lie within them */
        if (total > 0xFFFFu || total > lfR.fileBytes) {
            utWarning("LF0442:  Object %c%c%u declares %u data bytes, more than the file can hold.", sec.letter,
                      second, number, total);
            return false;
        }
        if (comp > total) {
            utWarning("LF0443:  Object %c%c%u holds %u compressed bytes in only %u data bytes.", sec.letter, second,
                      number, comp, total);
            return false;
        }

        uint32_t obj = lfNewObjData(group, (uint16_t)total);
        lfSetLofObjData(group, i, obj);
        lfFirstLinkName(lfObjDataComment(obj), keptCopy.c_str());
        lfObjData_QX_TotalCompBytes[obj] = (uint16_t)comp;
        lfObjData_Type[obj] = type;
        lfObjData_Number[obj] = number;

        c = lfSkipBlanks(lfR.file, nullptr, false);
        at = utFtellRead(lfR.file);
        if (c != sec.dataLetter) {
            utSnprintf(due, sizeof due, "the data (%c) of object %c%c%u", sec.dataLetter, sec.letter, second, number);
            utWarning("LF0422:  Incompatible identifier - %s %c\n%s", lfShown(c).c_str(), sec.dataLetter,
                      lfFoundAt(lfR.file, lfR.fileName, c, at, due).c_str());
            return false;
        }
        if (!lfReadHexData(obj)) return false;
        if (type == LF_OBJ_LINK) lfApplyLinkDatPulse(obj, keptCopy.c_str());
    }
    hkSetProgressPos(slots);
    return true;
}

bool lfReadSections(void)
{
    hkEndWait();
    uint32_t h = lfCurrentHeader();
    for (const lfSection &sec : lfSections) {
        if (sec.letter == 'J' && lfHeader_QR_LofRev[h] <= 1000) break;
        hkProgressText(sec.progress);
        uint32_t group = lfFindLofOfType(sec.groupType);
        if (group != LF_NONE && !lfReadObjects(group, sec)) return false;
    }
    hkProgressDone();
    return true;
}

} // namespace

uint32_t lfObjDataTypeOfId(char first, char second)
{
    for (const lfIdType &t : lfIdTypes)
        if (t.id[0] == first && t.id[1] == second) return t.type;
    for (const lfSection &sec : lfSections)
        if (sec.letter == first) utWarning(sec.unknown, first, second);
    return LF_OBJ_UNKNOWN;
}

bool lfReadLof(uint16_t file, const char *fileName)
{
    const char *section = dbToolTable[DB_TOOL_PROGRAMMER];
    bool compress = utIniGetBool(section, LF_INI_COMPRESS, true);
    hkProgressText("Reading LOF file...");
    hkBeginWait();
    lfR = lfReading{};
    lfR.file = file;
    lfR.fileName = fileName ? fileName : "";
    utFseek(file, 0, 2);
    int32_t size = utFtell(file);
    utFseek(file, 0, 0);
    lfR.fileBytes = size > 0 ? (uint32_t)size : 0;

    uint32_t h = lfNewHeader();
    bool ok = true;
    if (!compress) {
        utWarning("LF0427:  Cannot read uncompressed lof file %s.", fileName);
        ok = false;
    }
    lfHeader_U_LofFileCheckSum[h] = 0;
    lfFileBaseName(lfHeaderDesignName(h), fileName);
    if (ok) ok = lfReadHead();
    dfReadLinkDat(); /* its pulse entries serve the link objects */
    if (!ok) {
        hkEndWait(); /* the sections end the wait when they are read */
        return false;
    }
    return lfReadSections();
}

bool lfCheckFileCheckSum(uint16_t file, const char *fileName)
{
    char rec[LF_RECORD_SIZE];
    int16_t c = lfSkipBlanks(file, nullptr, false);
    int32_t at = utFtellRead(file);
    lfReadRecord(rec, sizeof rec, file);
    if (c != 'U') {
        /* the last line names the file and what stands where the checksum record was due */
        bool object = c != 0 && strchr("CVTSLOJ", c) != nullptr;
        std::string found = lfFoundAt(file, fileName, c, at, "the checksum record (U)",
                                      object ? "the file holds more objects than its header counts"
                                             : "the file is damaged or is not a LOF file");
        if (lfR.file == file && lfR.headerRecords == 0)
            found = std::string(fileName) + ": the file holds no LOF header record (Q...): this is not a LOF file";
        utWarning("LF0424:  Incompatible identifier - U\n\nUnable to load LOF file because of the reasons below:\n"
                  "1. LOF file may be corrupted\n2. LOF file may not be generated completely\n"
                  "Please check and make your LOF file again!\n\nRead: 0x%X   Comp: 0x55 (U)\n%s",
                  (unsigned)(uint8_t)c, found.c_str());
        return false;
    }
    uint32_t stored = 0, trailer = 85u + 42u;
    for (const char *p = rec; lfIsHexDigit(*p); p++) {
        stored = stored * 16u + lfHexValue(*p);
        trailer += (uint32_t)(int32_t)(int8_t)*p;
    }
    lfHeader_U_LofFileCheckSum[lfCurrentHeader()] = stored;
    for (int16_t b; (b = utGetc(file)) != 0;) trailer += (uint32_t)(int32_t)b;
    bool ok = false;
    errno = 0;
    uint32_t computed = lfFileByteSum(fileName, &ok) - trailer;
    int why = errno;
    if (computed == stored) return true;
    if (utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], LF_INI_SKIP_CHECKSUM, false)) return true;
    if (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") & LF_DEBUG_SUMS)
        utWarning("LF0425:  Error Reading LOF.\nThe LOF check sum does not match up.\n'U' checkSum:  0x%X\n"
                  "Calculated checkSum: 0x%X",
                  stored, computed);
    else
        /* the last line names the file and why its sum is wrong */
        utWarning("LF0426:  Error Reading LOF.\nThe LOF check sum does not match up.\n%s: %s", fileName,
                  !ok && why != 0 ? strerror(why)
                                  : "its bytes do not add up to the sum its 'U' record holds: the file is damaged "
                                    "or incomplete; make it again");
    return false;
}

uint16_t lfCreatorVersion(uint16_t file)
{
    char rec[LF_RECORD_SIZE];
    utFseek(file, 0, 0);
    lfReadRecord(rec, sizeof rec, file);
    const char *at = strstr(rec, "Torbel");
    if (!at) return 0;
    std::string rest(at);
    std::vector<std::string> tokens;
    size_t pos = 0;
    while (pos < rest.size()) {
        size_t end = rest.find_first_of(" ,\t\n", pos);
        if (end == std::string::npos) end = rest.size();
        if (end > pos) tokens.push_back(rest.substr(pos, end - pos));
        pos = end + 1;
    }
    if (tokens.size() < 2) return 0;
    bool patched = tokens.size() > 2 && utStricmp(tokens[2].c_str(), "Patch2") == 0;
    static const uint32_t weights[] = {1000, 100, 10, 1};
    uint32_t version = 0;
    size_t part = 0, start = 0;
    const std::string &v = tokens[1];
    while (start <= v.size() && part < 4) {
        size_t end = v.find('.', start);
        if (end == std::string::npos) end = v.size();
        version += (uint32_t)atoi(v.substr(start, end - start).c_str()) * weights[part++];
        start = end + 1;
    }
    if (patched && version == 9300) version = LF_CREATOR_PATCHED;
    return (uint16_t)version;
}

bool lfCheckLofVersion(uint16_t file)
{
    uint32_t h = lfCurrentHeader();
    uint16_t rev = lfHeader_QR_LofRev[h];
    if (lfHeader_PartBaseType[h] == KX_12X16B && rev <= 1000) {
        utWarning("LF0428:  This version of LOF file for KX12X16B\ndevices is invalid and may not be used.");
        return false;
    }
    if (lfHeader_FamilyBaseType[h] != KX_ORLEND1) return true;
    if (utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], LF_INI_OLD_LOF, false) || rev >= LF_LOF_REV) return true;
    if (lfCreatorVersion(file) >= LF_CREATOR_PATCHED) return true;
    utWarning("LF0430:  This version of LOF file is out of date.\nPlease Save the LOF file from the latest version "
              "of Torbel! \nOR use a .chp file to program the device\n");
    return false;
}

uint32_t lfFileByteSum(const char *fileName, bool *ok)
{
    *ok = false;
    uint16_t file = utFopen(fileName, "rb");
    if (file == UT_NO_FILE) {
        utWarning("LF0600:  Could not open file %s.", fileName);
        return 0;
    }
    uint32_t sum = 0;
    for (int16_t b; (b = utGetc(file)) != 0;) {
        sum += (uint32_t)(int32_t)b;
        *ok = true;
    }
    utFclose(file);
    return sum;
}

bool lfLoadInProgress = false;

bool lfLoadLof(const char *fileName)
{
    lfReset();
    struct InProgress {
        InProgress() { lfLoadInProgress = true; }
        ~InProgress() { lfLoadInProgress = false; }
    } inProgress;
    utStatus("Load file %s begin...", fileName);
    uint16_t file = utFopen(fileName, "rb");
    if (file == UT_NO_FILE) {
        utWarning("LF0429:  Could not open file %s to read.", fileName);
        lfFreeAll();
        return false;
    }
    /* closed however the reading ends, an exit of the chip database included */
    struct Closer {
        uint16_t file;
        ~Closer() { utFclose(file); }
    } closer{file};
    bool ok = lfReadLof(file, fileName);
    if (ok) ok = lfCheckFileCheckSum(file, fileName);
    if (ok) ok = lfCheckLofVersion(file);
    return ok;
}
