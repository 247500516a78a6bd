/*
** lofwriter.cpp -- LOF files for the reader's tests (lofwriter.h).
*/
#include "buildpaths.h"
#include "lofwriter.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "gd/gdload.h"
#include "gd/gdparts.h"

namespace {

// Composes LOF text from parts a test can alter. testFixtureLof or one of its variants builds a
// TestLof, testLofBody renders it as records, and testLofFile appends the sum over that text. Raw
// shift data goes through testLofCompress on its way into an object. Header counts are derived
// from the object list once it is complete, so a test that changes the objects afterwards has
// stale counts unless it sets them itself.
constexpr uint32_t kShiftBytes = 113; /* S = QB 1 x QS 113 */

/* Signature positions of the fixture's objects, one object per entry. */
const std::vector<std::pair<std::string, std::vector<uint8_t>>> kSignature = {
    {"VA", {85}},
    {"VS", {17, 18, 19, 20}},
    {"VM", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    {"VL", {129}},
    {"VF", {125}},
    {"TP", {49}},
    {"TR", {57, 58, 59, 60, 61, 62, 63, 64, 65, 66}},
    {"TD", {110, 111, 112, 113, 114}},
    {"TM", {106, 107, 108, 109}},
    {"TY", {115, 116, 117, 118, 119, 120}},
    {"TT", {41, 42, 43, 44, 45, 46, 47, 48}},
    {"TL", {130}},
    {"TF", {126}},
    {"SS", {17, 19}},
};

TestLofObject signatureObject(const std::string &id, uint32_t number, uint8_t position)
{
    std::vector<uint8_t> raw(kShiftBytes, 0);
    // Position 85 compresses to the pair 0, 85; with the eight tail bytes the record has QX 2 and
    // QD 10.
    raw[0] = position;
    return testLofLinkObject(id, number, raw, {0, 1}, {0, 0}, 0, 1, 0);
}

TestLofObject plainObject(const std::string &id, const std::vector<uint8_t> &raw, const std::vector<uint8_t> &tail)
{
    TestLofObject o;
    o.id = id;
    o.bytes = testLofCompress(raw);
    // Taken before the tail is appended: QX covers the compressed pairs alone, while QD, written
    // from bytes.size(), covers both.
    o.comp = (uint32_t)o.bytes.size();
    o.bytes.insert(o.bytes.end(), tail.begin(), tail.end());
    return o;
}

/* Header counts from the objects present. */
void countObjects(TestLof &lof)
{
    const std::pair<const char *, const char *> counts[] = {
        {"QE", "C"}, {"QM", "V"}, {"QN", "T"}, {"QH", "S"}, {"QF", "L"}, {"QO", "O"}, {"QL", "J"}};
    for (const auto &[record, letter] : counts) {
        uint32_t n = 0;
        // Only the first letter is compared, so J counts JL and JH together (2 in the fixture) and
        // V counts VA, VS, VM, VL and VF (23).
        for (const TestLofObject &o : lof.objects) n += o.id[0] == letter[0];
        testLofSetHeader(lof, record, std::to_string(n));
    }
}

} // namespace

void testLoadPartsText(void)
{
    gdInitTables();
    // The helper returns nothing to its caller, so a parts file that cannot be parsed ends the
    // whole test program here.
    if (!gdParseFile(fennicPath(FENNIC_SOURCE_DATA, "/parts.dat"))) abort();
}

std::vector<uint8_t> testLofCompress(const std::vector<uint8_t> &raw)
{
    std::vector<uint8_t> out;
    // Gaps are measured from the previous nonzero byte, the first one from index 0. Bytes 0x81 at
    // 3 and 0x2A at 5 give 3, 0x81, 2, 0x2A.
    size_t last = 0;
    for (size_t i = 0; i < raw.size(); i++) {
        if (!raw[i]) continue;
        // A gap has to fit one byte. A gap of 255 still does; one of 300 becomes the filler 255, 0
        // followed by 45 and the value.
        while (i - last > 255) {
            out.push_back(255);
            out.push_back(0);
            last += 255;
        }
        out.push_back((uint8_t)(i - last));
        out.push_back(raw[i]);
        last = i;
    }
    // Raw data of zeros, or none at all, still yields one pair, so the compressed part is never
    // empty.
    if (out.empty()) out = {0, 0};
    return out;
}

TestLofObject testLofLinkObject(const std::string &id, uint32_t number, const std::vector<uint8_t> &raw,
                                const std::vector<uint8_t> &hi, const std::vector<uint8_t> &lo, uint8_t pulses,
                                uint8_t hiBits, uint8_t loBits)
{
    // Tail order is high word, low word, pulses, high bits, low bits, then a zero. LK1 of the
    // fixture ends 00 01 00 02 06 01 02 00.
    std::vector<uint8_t> tail(hi);
    tail.insert(tail.end(), lo.begin(), lo.end());
    tail.insert(tail.end(), {pulses, hiBits, loBits, 0});
    TestLofObject o = plainObject(id, raw, tail);
    o.number = number;
    return o;
}

std::string testLofBody(const TestLof &lof)
{
    std::string s;
    for (const std::string &c : lof.comments) s += "N " + c + "*\r\n";
    for (const auto &[id, value] : lof.header) s += id + value + "*\r\n";
    char hex[3];
    for (const TestLofObject &o : lof.objects) {
        for (const std::string &l : o.links) s += "\r\nN Link " + l + "*";
        // The data block opens with B for CL objects and K for the others.
        s += "\r\n" + o.id + std::to_string(o.number) + "*\r\nQX" + std::to_string(o.comp) + "*\r\nQD" +
             std::to_string(o.bytes.size()) + "*\r\n" + (o.id == "CL" ? "B" : "K");
        for (size_t i = 0; i < o.bytes.size(); i++) {
            snprintf(hex, sizeof hex, "%02X", o.bytes[i]);
            s += hex;
            // Lines break after 20 bytes, 40 digits. When the count is a multiple of 20 the
            // closing asterisk stands on a line of its own.
            if ((i + 1) % 20 == 0) s += "\r\n";
        }
        s += "*\r\n";
    }
    return s + "\r\n";
}

uint32_t testLofSum(const std::string &bytes)
{
    uint32_t sum = 0;
    // The cast through int8_t makes the sum the same whether plain char is signed or not: byte
    // 0xFF subtracts one, modulo 2^32.
    for (char c : bytes) sum += (uint32_t)(int32_t)(int8_t)c;
    return sum;
}

std::string testLofFile(const std::string &body)
{
    char trailer[16];
    // The sum covers the body with its final empty line, but not the trailer itself.
    snprintf(trailer, sizeof trailer, "U%X*\r\n", testLofSum(body));
    return body + trailer;
}

void testLofSetHeader(TestLof &lof, const std::string &id, const std::string &value)
{
    // An existing record is changed in place, which keeps the record order; only an unknown
    // identifier goes to the end.
    for (auto &record : lof.header)
        if (record.first == id) {
            record.second = value;
            return;
        }
    lof.header.emplace_back(id, value);
}

void testLofDropHeader(TestLof &lof, const std::string &id)
{
    // Removes every record of that identifier. The index steps back after an erase so the record
    // that moved up is looked at too; at index 0 it wraps and the loop's increment brings it back
    // to 0.
    for (size_t i = 0; i < lof.header.size(); i++)
        if (lof.header[i].first == id) lof.header.erase(lof.header.begin() + (long)i--);
}

TestLof testFixtureLof(void)
{
    TestLof lof;
    lof.comments = {"Halvorn Link Object File (LOF) created by Version Fennic 9.4.1 RC3, Torbel 9.4 Release Build1 "
                    "on Sun Dec 13 20:10:39 2026",
                    "Design Name: fixture", "Part Type: FNX6A10", "Base Part: FNX6A10 ", "Pack Type: PL84",
                    "Sequencer 2"};
    // The empty values hold the places of the count records, which countObjects fills in at the
    // end without moving them.
    lof.header = {{"QR", "1030"}, {"QA", "FNX6A10"}, {"QK", "FNX6A10"}, {"QD", "PL84"}, {"QU", "5"},
                  {"QF", ""},     {"QE", ""},        {"QH", ""},        {"QM", ""},     {"QN", ""},
                  {"QO", ""},     {"QX", "0"},       {"QXX", "0"},      {"QY", "0"},    {"QZ", "5"},
                  {"QG", "5"},    {"QJ", "0"},       {"QS", "113"},     {"QB", "1"},    {"QC", "2"},
                  {"QT", "2"},    {"QW", "1"},       {"QP", "1"},       {"QV", "2"},    {"QL", ""},
                  {"QI", "8"}};
    TestLofObject cl = plainObject("CL", std::vector<uint8_t>(kShiftBytes, 0), {0, 0});
    lof.objects.push_back(cl);
    for (const auto &[id, positions] : kSignature)
        for (size_t i = 0; i < positions.size(); i++)
            lof.objects.push_back(signatureObject(id, (uint32_t)i + 1, positions[i]));
    std::vector<uint8_t> raw(kShiftBytes, 0);
    raw[3] = 0x81;
    raw[5] = 0x2A;
    lof.objects.push_back(testLofLinkObject("LK", 1, raw, {0, 1}, {0, 2}, 6, 1, 2));
    lof.objects.back().links = {"X/H.1.2/H.3.4"};
    raw.assign(kShiftBytes, 0);
    raw[7] = 0x40;
    lof.objects.push_back(testLofLinkObject("LK", 2, raw, {1, 0}, {2, 0}, 3, 4, 8));
    lof.objects.back().links = {"P/H.2.5.1"};
    // The JTAG objects have 8 raw bytes and no tail, so their QX and QD are equal.
    lof.objects.push_back(plainObject("JL", std::vector<uint8_t>(8, 0), {}));
    std::vector<uint8_t> high(8, 0);
    high[0] = 1;
    lof.objects.push_back(plainObject("JH", high, {}));
    countObjects(lof);
    return lof;
}

/* The fixture with its objects of one identifier replaced, at the place of the first, by make(0) .. make(count - 1). */
static TestLof fixtureWith(const std::string &id, uint32_t count, const std::function<TestLofObject(uint32_t)> &make)
{
    // Objects of other identifiers keep their order. A count of 0 removes the identifier
    // altogether, and one the fixture lacks leaves it unchanged, since there is no place to insert
    // at.
    TestLof lof = testFixtureLof();
    std::vector<TestLofObject> objects;
    bool placed = false;
    for (const TestLofObject &o : lof.objects) {
        if (o.id != id) {
            objects.push_back(o);
            continue;
        }
        if (placed) continue;
        for (uint32_t i = 0; i < count; i++) objects.push_back(make(i));
        placed = true;
    }
    lof.objects = objects;
    countObjects(lof);
    return lof;
}

TestLof testManySignatureLof(const std::string &id, uint32_t count)
{
    // Positions cycle through 1 to 255 and skip 0, which would compress like empty data; object
    // 256 has position 1 again while its number goes on.
    return fixtureWith(id, count, [&](uint32_t i) { return signatureObject(id, i + 1, (uint8_t)(i % 255 + 1)); });
}

TestLof testManyLinkLof(uint32_t count)
{
    return fixtureWith("LK", count, [](uint32_t i) {
        std::vector<uint8_t> raw(kShiftBytes, 0);
        // Byte and bit advance together, and as 113 and 8 share no factor, the first 904 links
        // have distinct shift data. Link 114 returns to byte 0, but with bit 1.
        raw[i % kShiftBytes] = (uint8_t)(1u << (i % 8));
        TestLofObject o = testLofLinkObject("LK", i + 1, raw, {0, 1}, {0, 2}, 3, 1, 2);
        o.links = {"X/L." + std::to_string(i + 1)};
        return o;
    });
}

TestLof testBlankColumnsLof(uint32_t count)
{
    return fixtureWith("CL", count, [](uint32_t i) {
        std::vector<uint8_t> raw(kShiftBytes, 0);
        // The byte index wraps, so CL114 checks the same byte as CL1.
        raw[i % kShiftBytes] = 0x01;
        TestLofObject o = plainObject("CL", raw, {0, 0});
        o.number = i + 1;
        return o;
    });
}

std::vector<uint8_t> testLofFactoryPositions(void) { return {1, 2, 4, 10, 11, 12, 13, 14, 15, 16}; }

std::set<std::vector<uint8_t>> testLofFactoryMask(void)
{
    std::set<std::vector<uint8_t>> keys;
    for (uint8_t position : testLofFactoryPositions()) {
        // Keys are uncompressed and of full shift length, the same bytes signatureObject
        // compresses for that position.
        std::vector<uint8_t> raw(113, 0);
        raw[0] = position;
        keys.insert(raw);
    }
    return keys;
}
