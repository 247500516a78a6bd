/*
** lfobjects.cpp -- the data objects of a loaded LOF file.
*/
#include "lf/lfobjects.h"

#include <string>
#include <strings.h>
#include <vector>

#include "dd/ddrutil.h"
#include "df/dfevents.h"
#include "df/dflinks.h"
#include "hooks/hooks.h"
#include "lf/lfrecords.h"

/*
** Names.
*/

namespace {

/* The two-letter identifier of an object type within one group type. */
struct lfIdent {
    uint32_t type;
    const char *ident;
};
// The group has to be matched before the type, because a type number can mean different letters in
// different groups: type 1 is "TL" in the SILSIG group but "VL" in the VALIDATE group.
struct lfGroupIdents {
    uint32_t group;          /* Lof type */
    const lfIdent *idents;
    uint8_t count;
    const char *unknown;     /* error for a type the group does not hold */
};

const lfIdent lfJtagIdents[] = {{2, "JL"}, {3, "JH"}};
const lfIdent lfOptionIdents[] = {{7, "OF"}, {5, "OJ"}, {6, "OA"}};
const lfIdent lfLinkIdents[] = {{10, "LK"}};
const lfIdent lfSilSigIdents[] = {{17, "TP"}, {16, "TR"}, {15, "TD"}, {14, "TM"},
                                  {13, "TY"}, {12, "TT"}, {1, "TL"},  {0, "TF"}};
const lfIdent lfValidateIdents[] = {{20, "VC"}, {19, "VE"}, {18, "VA"}, {11, "VS"}, {4, "VM"}, {1, "VL"}, {0, "VF"}};
const lfIdent lfPreSigIdents[] = {{11, "SS"}};
const lfIdent lfBlankIdents[] = {{9, "CL"}};
// The count comes from sizeof, so the table argument must be an array and not a pointer.
#define LF_IDENTS(g, table, message) {g, table, sizeof table / sizeof *table, message}
const lfGroupIdents lfGroups[] = {
    LF_IDENTS(LF_LOF_JTAG, lfJtagIdents, "LF0206:  Unknown objDataType 0x%X."),
    LF_IDENTS(LF_LOF_OPTION, lfOptionIdents, "LF0205:  Unknown objDataType 0x%X."),
    LF_IDENTS(LF_LOF_LINK, lfLinkIdents, "LF0204:  Unknown objDataType 0x%X."),
    LF_IDENTS(LF_LOF_SILSIG, lfSilSigIdents, "LF0202:  Unknown objDataType 0x%X."),
    LF_IDENTS(LF_LOF_VALIDATE, lfValidateIdents, "LF0201:  Unknown objDataType 0x%X."),
    LF_IDENTS(LF_LOF_PRESILSIG, lfPreSigIdents, "LF0203:  Unknown objDataType 0x%X."),
    LF_IDENTS(LF_LOF_BLANK, lfBlankIdents, "LF0200:  Unknown objDataType 0x%X."),
};

// One buffer serves every name, so a result of lfObjDataName lasts only until the next call; a
// caller that needs it longer must copy it.
char lfNameBuffer[LF_TEXT_SIZE];

} // namespace

// A link object is named by its comment, any other by its group's two letters and its number, so
// an object of type 7 with number 3 in the option group becomes "OF3".
const char *lfObjDataName(uint32_t obj)
{
    // utError must not return here or at the end: the next line uses obj as an index, and the
    // function has no value to give for an unknown type.
    if (obj == LF_NONE) utError("LF0208:  ObjData does not exist.");
    uint32_t type = lfObjData_Type[obj];
    if (type == LF_OBJ_LINK) {
        utSnprintf(lfNameBuffer, sizeof lfNameBuffer, "%s", lfObjDataComment(obj));
        return lfNameBuffer;
    }
    uint32_t group = lfObjData_oLof[obj];
    uint32_t groupType = group == LF_NONE ? LF_NONE : lfLof_Type[group];
    for (const lfGroupIdents &g : lfGroups) {
        if (g.group != groupType) continue;
        for (uint8_t k = 0; k < g.count; k++)
            if (g.idents[k].type == type) {
                utSnprintf(lfNameBuffer, sizeof lfNameBuffer, "%s%d", g.idents[k].ident, (int)lfObjData_Number[obj]);
                return lfNameBuffer;
            }
        // Reached when the group is known but does not hold this type; the text comes from the
        // group's entry, so the message number tells which group it was.
        utError(g.unknown, (unsigned)type);
    }
    utError("LF0207:  Unknown lofType 0x%X.", (unsigned)groupType);
}

// Searches the groups in list order and returns the first object whose name matches without regard
// to case. A cancel looks the same to the caller as no match: found stays false and the result is
// LF_NONE.
uint32_t lfFindObjDataByName(const char *name, bool *found)
{
    *found = false;
    for (uint32_t g = lfFirstLof(); g != LF_NONE; g = lfNextLof(g))
        for (uint32_t i = 0; i < lfLof_TotalObjData[g]; i++) {
            uint32_t obj = lfGetLofObjData(g, i);
            if (obj == LF_NONE) continue;
            if (dfCheckCancel()) return LF_NONE;
            // The name argument must not point into the shared name buffer, since lfObjDataName
            // rewrites that buffer just before the comparison.
            if (strcasecmp(lfObjDataName(obj), name) == 0) {
                *found = true;
                return obj;
            }
        }
    return LF_NONE;
}

// The argument is a mask with exactly one of the low eight bits set, not a bit number: 0x04 gives
// "TRH", while 0 or 0x03 ends in utExit.
const char *lfShiftRegName(uint32_t bit)
{
    static const char *const names[8] = {"TLH", "BLH", "TRH", "LRH", "LTV", "RTV", "LBV", "RBV"};
    for (uint32_t k = 0; k < 8; k++)
        if (bit == 1u << k) return names[k];
    utExit("LF0209:  shiftId 0x%X is unknown.", (unsigned)bit);
}

/*
** Link objects.
*/

namespace {

/* The header's sizes of a link object. */
struct lfSizes {
    uint32_t shiftBytes, shifts; /* QB, L */
    uint32_t cwBytes, controls;  /* w, R */
    uint32_t totalCw, pulses, progBits;
};

lfSizes lfCurrentSizes(void)
{
    lfSizes z{};
    uint32_t h = lfCurrentHeader();
    // Without a header all sizes are 0, so the dump and unpack loops run no times and the pulse
    // offset falls right behind the compressed bytes.
    if (h == LF_NONE) return z;
    z.shiftBytes = lfHeader_QB_ShiftByteSize[h];
    z.shifts = lfHeader_QS_NumBitsLongestShiftReg[h];
    z.cwBytes = lfHeader_QW_CWByteSize[h];
    z.controls = lfHeader_QT_NumBitsLongestCWReg[h];
    z.totalCw = lfHeader_QC_TotalCW[h];
    z.pulses = lfHeader_QP_TotalPulses[h];
    z.progBits = lfHeader_QV_TotalProgBits[h];
    return z;
}

/* Byte at the offset of the object's data, 0 at or past its end. */
uint8_t lfByte(uint32_t obj, uint32_t offset)
{
    // The bounds check lets the readers below compute offsets from header sizes without checking
    // them against the object; a short object reads as zeros.
    return offset < lfObjData_QD_TotalBytes[obj] ? lfObjDataK_Array(obj)[offset] : 0;
}

/* An n-byte value at the offset, least significant byte first. */
uint32_t lfValue(uint32_t obj, uint32_t offset, uint32_t n)
{
    uint32_t v = 0;
    // Bytes 0x34, 0x12 give 0x1234. The limit of four keeps the shift within 32 bits, so further
    // bytes of a wider value are ignored.
    for (uint32_t b = 0; b < n && b < 4; b++) v |= (uint32_t)lfByte(obj, offset + b) << (8 * b);
    return v;
}

// An object's data holds the compressed shift bytes, the control words, the pulse bytes, the
// ProgBits, the misc count, then the HI and LO misc bytes. With 10 compressed bytes, 2-byte
// control words, 3 controls and a QC of 2, the pulses start at 10 + 2 * 3 * 2 = 22.
uint32_t lfPulseOffset(uint32_t obj, const lfSizes &z)
{
    return lfObjData_QX_TotalCompBytes[obj] + z.cwBytes * z.controls * z.totalCw;
}
// Continuing that example with 1 pulse byte and 2 ProgBits bytes, the misc count lies at 22 + 1 +
// 2 = 25.
uint32_t lfMiscOffset(uint32_t obj, const lfSizes &z) { return lfPulseOffset(obj, z) + z.pulses + z.progBits; }

} // namespace

uint8_t lfObjPulses(uint32_t obj) { return lfByte(obj, lfPulseOffset(obj, lfCurrentSizes())); }

void lfSetObjPulses(uint32_t obj, uint8_t value)
{
    uint32_t offset = lfPulseOffset(obj, lfCurrentSizes());
    // A value whose offset lies past the object's data is dropped without a message, so the write
    // never leaves the array.
    if (offset < lfObjData_QD_TotalBytes[obj]) lfObjDataK_Array(obj)[offset] = value;
}

uint8_t lfObjHiProgBits(uint32_t obj)
{
    lfSizes z = lfCurrentSizes();
    return lfByte(obj, lfPulseOffset(obj, z) + z.pulses);
}

uint8_t lfObjLoProgBits(uint32_t obj)
{
    lfSizes z = lfCurrentSizes();
    // The LO bits begin halfway through the ProgBits bytes: with two of them HI is the first and
    // LO the second.
    return lfByte(obj, lfPulseOffset(obj, z) + z.pulses + z.progBits / 2);
}

uint8_t lfObjMiscCount(uint32_t obj) { return lfByte(obj, lfMiscOffset(obj, lfCurrentSizes())); }

// The 1 skips the count byte. The index is not checked against the count, so an i at or above
// lfObjMiscCount runs on into the LO bytes.
uint8_t lfObjHiMisc(uint32_t obj, uint32_t i) { return lfByte(obj, lfMiscOffset(obj, lfCurrentSizes()) + 1 + i); }

uint8_t lfObjLoMisc(uint32_t obj, uint32_t i)
{
    uint32_t offset = lfMiscOffset(obj, lfCurrentSizes());
    // The LO bytes follow all HI bytes: with a count of 3, HI takes offsets 1 to 3 after the count
    // byte and LO takes 4 to 6.
    return lfByte(obj, offset + 1 + lfByte(obj, offset) + i);
}

uint32_t lfObjHiControlSlice(uint32_t obj, uint32_t j)
{
    lfSizes z = lfCurrentSizes();
    // The HI control words come first, right behind the compressed bytes. j must stay below the
    // header's control count, or the read runs into the LO words.
    return lfValue(obj, lfObjData_QX_TotalCompBytes[obj] + j * z.cwBytes, z.cwBytes);
}

uint32_t lfObjLoControlSlice(uint32_t obj, uint32_t j)
{
    lfSizes z = lfCurrentSizes();
    // Skips the whole HI block first: with 2-byte words and 3 controls, LO word 1 lies 6 + 2 = 8
    // bytes behind the compressed data.
    return lfValue(obj, lfObjData_QX_TotalCompBytes[obj] + z.cwBytes * z.controls + j * z.cwBytes, z.cwBytes);
}

/* The pairs (gap, value) of the compressed bytes into a cleared destination. */
static void lfUncompress(uint8_t *out, uint32_t size, uint32_t obj)
{
    // The pairs name only some positions, so the others must be zero beforehand.
    for (uint32_t k = 0; k < size; k++) out[k] = 0;
    uint32_t x = lfObjData_QX_TotalCompBytes[obj], p = 0;
    for (uint32_t i = 0; i < x; i += 2) {
        // The gap counts from the previous position, and from 0 for the first pair: (2, 0x10), (3,
        // 0x01) sets byte 2 to 0x10 and byte 5 to 0x01. A gap is one byte, so a distance of 300
        // takes two pairs, such as (255, 0) and (45, value). Positions at or past size are
        // dropped.
        p += lfByte(obj, i);
        if (p < size) out[p] = lfByte(obj, i + 1);
    }
}

void lfUncompressShift(uint8_t *out, uint32_t size, uint32_t obj) { lfUncompress(out, size, obj); }
void lfUncompressJtag(uint8_t *out, uint32_t size, uint32_t obj) { lfUncompress(out, size, obj); }

// Expands the whole shift data on each call to get one slice; lfUnpackObjData expands it once for
// all slices and suits loops better.
uint32_t lfObjShiftSlice(uint32_t obj, uint32_t k)
{
    lfSizes z = lfCurrentSizes();
    std::vector<uint8_t> bytes(z.shiftBytes * z.shifts);
    lfUncompressShift(bytes.data(), (uint32_t)bytes.size(), obj);
    if ((uint64_t)(k + 1) * z.shiftBytes > bytes.size()) return 0;
    return dfSliceValue(bytes.data() + k * z.shiftBytes, (uint8_t)z.shiftBytes);
}

uint8_t lfObjJtagBit(uint32_t obj, uint32_t i)
{
    uint32_t h = lfCurrentHeader();
    // Each JTAG bit expands to one byte, so the low 16 bits of the header's bit count are also the
    // buffer size.
    uint32_t bits = h == LF_NONE ? 0 : lfHeader_QI_NumBitsJtagVector[h] & 0xFFFFu;
    std::vector<uint8_t> bytes(bits);
    lfUncompressJtag(bytes.data(), bits, obj);
    return i < bits ? bytes[i] : 0;
}

/* The object belongs to the JTAG group. */
static bool lfIsJtagObj(uint32_t obj)
{
    uint32_t g = lfObjData_oLof[obj];
    return g != LF_NONE && lfLof_Type[g] == LF_LOF_JTAG;
}

// The caller supplies the arrays: shift needs room for the header's QS count, hi and lo for its QT
// count. A return of 0 can mean a refused object, with the outputs untouched, or an object whose
// pulse count is 0.
uint8_t lfUnpackObjData(uint32_t obj, uint32_t *shift, uint32_t *hi, uint32_t *lo, uint8_t *pulses)
{
    if (obj == LF_NONE) {
        utWarning("LF0211:  objData does not exist.");
        return 0;
    }
    if (lfIsJtagObj(obj)) {
        utWarning("LF0212:  Link is invalid because it is a Jtag objData type.");
        return 0;
    }
    lfSizes z = lfCurrentSizes();
    for (uint32_t j = 0; j < z.controls; j++) {
        hi[j] = lfObjHiControlSlice(obj, j);
        lo[j] = lfObjLoControlSlice(obj, j);
    }
    std::vector<uint8_t> bytes(z.shiftBytes * z.shifts);
    lfUncompressShift(bytes.data(), (uint32_t)bytes.size(), obj);
    // Slice k takes the shiftBytes bytes that start at k * shiftBytes, so with 2 bytes a slice,
    // slice 3 is bytes 6 and 7.
    for (uint32_t k = 0; k < z.shifts; k++) shift[k] = dfSliceValue(bytes.data() + k * z.shiftBytes, (uint8_t)z.shiftBytes);
    *pulses = lfObjPulses(obj);
    return *pulses;
}

/*
** Dumps.
*/

int lfDumpLinkInfo(uint32_t obj)
{
    // The result tells the cases apart: 8 for no object, 0 for a JTAG object, 1 once the dump was
    // written.
    if (obj == LF_NONE) return 8;
    // Copied into a string so that a later name lookup cannot change it during the dump.
    std::string name = lfObjDataName(obj);
    if (lfIsJtagObj(obj)) {
        utWarning("LF0210:  Link %s is invalid because it is a Jtag name.", name.c_str());
        return 0;
    }
    lfSizes z = lfCurrentSizes();
    std::vector<uint8_t> bytes(z.shiftBytes * z.shifts);
    lfUncompressShift(bytes.data(), (uint32_t)bytes.size(), obj);
    std::vector<uint32_t> shift(z.shifts);
    for (uint32_t k = 0; k < z.shifts; k++) shift[k] = dfSliceValue(bytes.data() + k * z.shiftBytes, (uint8_t)z.shiftBytes);
    uint32_t h = lfCurrentHeader();
    utLogDebug("Dump Link Info for link %s", name.c_str());
    utLogDebug(" ");
    // Names the register only for slices with exactly one bit set; a slice with several bits shows
    // up just in the raw list further down. The number after D is the mask itself, so "TRH" prints
    // D4. Family base type 7 skips this part.
    if (h != LF_NONE && lfHeader_FamilyBaseType[h] != 7)
        for (uint32_t m = 1; m <= 128; m <<= 1)
            for (uint32_t k = 0; k < z.shifts; k++)
                if (shift[k] == m)
                    utLogDebug("Link %s, bitNum: %d, ShiftReg %s - D%d", name.c_str(), (int)(z.shifts - 1 - k),
                               lfShiftRegName(m), (int)m);
    uint8_t pulses = lfObjPulses(obj);
    utLogDebug(" ");
    // Bit numbers run against the storage order: with 100 controls, slice 0 prints as bit 99 and
    // slice 99 as bit 0. The shift listings do the same.
    for (uint32_t j = 0; j < z.controls; j++)
        utLogDebug("HI control bitNum: %d, Data: 0x%X", (int)(z.controls - 1 - j), lfObjHiControlSlice(obj, j));
    utLogDebug("HI ProgBits: 0x%X, pulses: %d", lfObjHiProgBits(obj), pulses);
    utLogDebug(" ");
    for (uint32_t j = 0; j < z.controls; j++)
        utLogDebug("LO control bitNum: %d, Data: 0x%X", (int)(z.controls - 1 - j), lfObjLoControlSlice(obj, j));
    utLogDebug("LO ProgBits: 0x%X, pulses: %d", lfObjLoProgBits(obj), pulses);
    utLogDebug(" ");
    for (uint32_t k = 0; k < z.shifts; k++) utLogDebug("bitNum: %d, Data: 0x%X", (int)(z.shifts - 1 - k), shift[k]);
    utLogDebug(" ");
    uint8_t m = lfObjMiscCount(obj);
    if (m == 0) {
        utLogDebug("Misc Bits - None to send");
        return 1;
    }
    utLogDebug("Misc Bits - number of bytes to send: %d", m);
    for (uint32_t i = 0; i < m; i++) utLogDebug("HI Misc Bits - byteNum: %d, Data: 0x%X", (int)i, lfObjHiMisc(obj, i));
    for (uint32_t i = 0; i < m; i++) utLogDebug("LO Misc Bits - byteNum: %d, Data: 0x%X", (int)i, lfObjLoMisc(obj, i));
    return 1;
}

bool lfDumpJtagData(const char *name)
{
    bool found = false;
    uint32_t obj = lfFindObjDataByName(name, &found);
    // False covers an unknown name, a cancelled search and an object outside the JTAG group, with
    // nothing logged.
    if (!found || !lfIsJtagObj(obj)) return false;
    uint32_t h = lfCurrentHeader();
    uint32_t bits = h == LF_NONE ? 0 : lfHeader_QI_NumBitsJtagVector[h];
    utLogDebug("Jtag Data");
    utLogDebug("Num Jtag Bits: %d", (int)bits);
    utLogDebug("Total Bytes: %d", (int)lfObjData_QD_TotalBytes[obj]);
    utLogDebug("Total Comp Bytes: %d", (int)lfObjData_QX_TotalCompBytes[obj]);
    uint32_t n = bits & 0xFFFFu;
    std::vector<uint8_t> values(n);
    lfUncompressJtag(values.data(), n, obj);
    // Twenty values go on a line, so 45 bits give lines of 20, 20 and 5.
    for (uint32_t p = 0; p < n; p += 20) {
        std::string line;
        for (uint32_t i = p; i < p + 20 && i < n; i++) line += std::to_string(values[i]) + ", ";
        utLogDebug("%s", line.c_str());
    }
    return true;
}

// Dumps the JH object and then the JL object of one vector number; the result speaks for JL alone.
bool lfDumpJtagInfo(uint32_t vector)
{
    char name[32];
    utSnprintf(name, sizeof name, "JH%u", (unsigned)vector);
    lfDumpJtagData(name);
    utSnprintf(name, sizeof name, "JL%u", (unsigned)vector);
    return lfDumpJtagData(name);
}

// True means the link group holds at least one object with the critical-link pulse count and no
// misc bytes. The search stops at the first one, and without a link group the answer is false.
bool lfVerifyLofInfo(void)
{
    hkProgressBegin();
    hkProgressText("Verifying Info in LOF file...");
    uint32_t group = lfFindLofOfType(LF_LOF_LINK);
    uint32_t objects = group == LF_NONE ? 0 : lfCountObjDataOfType(group, LF_OBJ_LINK);
    dfSetProgressRange(objects);
    dfSetProgress(0);
    uint8_t table[DF_NUM_LINK_CLASSES];
    // The pulse table is loaded once before the loop, as each object is compared with the same
    // entry.
    dfLoadPulseTable(table);
    bool found = false;
    uint32_t position = 0;
    for (uint32_t i = 0; group != LF_NONE && i < lfLof_TotalObjData[group] && !found; i++) {
        uint32_t obj = lfGetLofObjData(group, i);
        if (obj == LF_NONE || lfObjData_Type[obj] != LF_OBJ_LINK) continue;
        if (lfObjPulses(obj) == table[DF_CLASS_CRITICAL] && lfObjMiscCount(obj) == 0) found = true;
        else dfSetProgress(++position);
    }
    hkProgressEnd();
    return found;
}
