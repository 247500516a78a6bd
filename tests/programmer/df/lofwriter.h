/*
** lofwriter.h -- LOF files for the reader's tests, written from parts we
** make up: comment lines, header records, data objects and the trailer,
** each line ended CR LF as the system's own files are.  The pieces are
** kept apart so a test can break one of them and write the file again.
*/
#ifndef TESTS_DF_LOFWRITER_H
#define TESTS_DF_LOFWRITER_H

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

/* One data object: identifier, number, its data bytes and the links it programs. */
struct TestLofObject {
    std::string id;                 /* two letters, "LK" */
    uint32_t number = 1;            /* object number */
    uint32_t comp = 0;              /* compressed bytes at the start (QX) */
    std::vector<uint8_t> bytes;     /* the data record (QD is their count) */
    std::vector<std::string> links; /* one "N Link" comment line each */
};

struct TestLof {
    std::vector<std::string> comments;                       /* comment lines without N and '*' */
    std::vector<std::pair<std::string, std::string>> header; /* record identifier and value, in order */
    std::vector<TestLofObject> objects;                      /* in file order */
};

/* The parts database read from the source data folder's parts.dat (the LOF header's parts are looked up there). */
void testLoadPartsText(void);

/* The compressed form of raw bytes: (gap, value) pairs, fillers of 255. */
std::vector<uint8_t> testLofCompress(const std::vector<uint8_t> &raw);
/* A link record: compressed raw shift data, both control words, pulses, programming bits, no misc. */
TestLofObject testLofLinkObject(const std::string &id, uint32_t number, const std::vector<uint8_t> &raw,
                                const std::vector<uint8_t> &hi, const std::vector<uint8_t> &lo, uint8_t pulses,
                                uint8_t hiBits, uint8_t loBits);

/* Everything in front of the trailer, the empty line included. */
std::string testLofBody(const TestLof &lof);
/* The signed byte sum of a text, 32 bits wrapping. */
uint32_t testLofSum(const std::string &bytes);
/* The body and its trailer "U%X*" over it. */
std::string testLofFile(const std::string &body);
/* A header record's value, set or appended. */
void testLofSetHeader(TestLof &lof, const std::string &id, const std::string &value);
void testLofDropHeader(TestLof &lof, const std::string &id);

/*
** The fixture on FNX6A10 (PL84, revision 1030): S 113, W 2, QU 5, masks 5,
** one blank-check column, validation VA VS1-4 VM1-16 VL VF, signature TP
** TR1-10 TD1-5 TM1-4 TY1-6 TT1-8 TL TF, check sums SS1 SS2, links LK1 (6
** pulses, "X/H.1.2/H.3.4") and LK2 (3 pulses, "P/H.2.5.1"), JTAG JL1 JH1.
** Each signature object carries the position it programs in raw byte 0.
*/
TestLof testFixtureLof(void);
/* The fixture with count objects of one signature identifier in place of its own. */
TestLof testManySignatureLof(const std::string &id, uint32_t count);
/* The fixture with count link objects LK1..LKn, link i named "X/L.<i>". */
TestLof testManyLinkLof(uint32_t count);
/* The fixture with count blank-check columns CL1..CLn, column i checking raw shift byte i - 1. */
TestLof testBlankColumnsLof(uint32_t count);
/* The fixture part's factory mask: the raw byte 0 of each conducting VM object
   (bits 0, 1, 3 and 9-15), and the 113-byte keys a blank device holds for them. */
std::vector<uint8_t> testLofFactoryPositions(void);
std::set<std::vector<uint8_t>> testLofFactoryMask(void);

#endif /* TESTS_DF_LOFWRITER_H */
