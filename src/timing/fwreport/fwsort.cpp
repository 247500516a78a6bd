/*
** fwsort.cpp -- natural name order and the id sorts of the design report.
*/
#include "fwreport/fwsort.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "dd/ddsite.h"

// Puts database ids into the order of their names. The four public sorts collect ids by walking a
// database list, and fwSortedArray orders them with fwMergeSortIds and copies them into an array
// the caller owns. The compare callbacks look up both names and pass them to fwNaturalCompareBy,
// which works through them one text and number pair at a time. Ids travel as 32-bit values until
// that last copy, so one sort serves both id widths.
#define FW_NAME_BUFFER 512 /* text part of a split name */

// "AB12C" gives the text "AB", the number 12 and the return value 4, where the next split starts.
// A name without digits is copied whole and its length is returned.
uint16_t fwSplitAtNumber(const char *name, char *buffer, int32_t *number)
{
    size_t i = 0;
    while (name[i] != 0 && (name[i] < '0' || name[i] > '9')) i++;
    size_t j = i;
    while (name[j] >= '0' && name[j] <= '9') j++;
    // Text that does not fit is cut to 511 characters; the returned index still counts the full
    // text, so the caller goes on at the right place.
    size_t kept = i < FW_NAME_BUFFER - 1 ? i : FW_NAME_BUFFER - 1;
    memcpy(buffer, name, kept);
    buffer[kept] = 0;
    *number = i < j ? (int32_t)strtol(name + i, nullptr, 10) : 0;
    return (uint16_t)j;
}

int fwCompareText(const char *a, const char *b, bool lengthRule)
{
    // With the rule "B" comes before "AA"; without it the characters decide and "AA" comes first.
    if (lengthRule) {
        size_t la = strlen(a), lb = strlen(b);
        if (la != lb) return la < lb ? -1 : 1;
    }
    return utStrcmp(a, b);
}

int fwNaturalCompareBy(const char *a, const char *b, bool lengthRule)
{
    // "A2" against "A10" has equal texts, and 2 is below 10, so "A2" comes first. "A01" and "A1"
    // have equal numbers and nothing after them, so they compare equal.
    for (;;) {
        char textA[FW_NAME_BUFFER], textB[FW_NAME_BUFFER];
        int32_t numA, numB;
        uint16_t lenA = fwSplitAtNumber(a, textA, &numA);
        uint16_t lenB = fwSplitAtNumber(b, textB, &numB);
        // A split text that differs from the name shows that something follows it, normally a
        // digit.
        bool numberA = strcmp(a, textA) != 0, numberB = strcmp(b, textB) != 0;
        // Once either rest has no number, the two rests are compared as plain text, digits
        // included.
        if (!numberA || !numberB) return fwCompareText(a, b, lengthRule);
        int r = fwCompareText(textA, textB, lengthRule);
        if (r != 0) return r;
        if (numA != numB) return numA < numB ? -1 : 1;
        // Both sides had something to split off, so each round moves both pointers forward and the
        // loop ends.
        a += lenA;
        b += lenB;
    }
}

int fwNaturalCompare(const char *a, const char *b) { return fwNaturalCompareBy(a, b, false); }

// Stable: the right run's id is taken only when it is strictly smaller, so ids with equal names
// keep their list order.
void fwMergeSortIds(uint32_t *ids, uint32_t count, int (*compare)(uint32_t a, uint32_t b))
{
    if (count < 2) return;
    std::vector<uint32_t> work(count);
    uint32_t *from = ids, *to = work.data();
    for (uint32_t width = 1; width < count; width *= 2) {
        for (uint32_t left = 0; left < count; left += 2 * width) {
            // Both ends are held to count, so a last run without a partner is just copied. With 5
            // ids and width 2, the run at 4 has mid and right at 5.
            uint32_t mid = left + width < count ? left + width : count;
            uint32_t right = left + 2 * width < count ? left + 2 * width : count;
            uint32_t i = left, j = mid, k = left;
            while (i < mid && j < right) to[k++] = compare(from[j], from[i]) < 0 ? from[j++] : from[i++];
            while (i < mid) to[k++] = from[i++];
            while (j < right) to[k++] = from[j++];
        }
        uint32_t *t = from;
        from = to;
        to = t;
    }
    // The buffers swap after each pass, so the result may lie in the work array: 5 ids take three
    // passes, widths 1, 2 and 4, and need this copy.
    if (from != ids) memcpy(ids, from, count * sizeof(uint32_t));
}

/* Names of the records the sorts compare. */
static int fwComparePins(uint32_t a, uint32_t b)
{
    // The length rule puts pin "B1" before "AA1", so single-letter rows of a package come before
    // double-letter ones.
    return fwNaturalCompareBy(dbSymText(dbgPinNameSym((uint16_t)a)), dbSymText(dbgPinNameSym((uint16_t)b)), true);
}

static int fwCompareCells(uint32_t a, uint32_t b)
{
    return fwNaturalCompareBy(dbSymText(dbgCellNameSym((uint16_t)a)), dbSymText(dbgCellNameSym((uint16_t)b)), true);
}

static int fwCompareNets(uint32_t a, uint32_t b)
{
    return fwNaturalCompareBy(dbSymText(dbgNetNameSym(a)), dbSymText(dbgNetNameSym(b)), false);
}

static int fwCompareGates(uint32_t a, uint32_t b)
{
    return fwNaturalCompareBy(dbSymText(dbgGateNameSym((uint16_t)a)), dbSymText(dbgGateNameSym((uint16_t)b)), false);
}

/* The ids sorted, then copied into a utCalloc array of the caller's width. */
template <typename T>
static T *fwSortedArray(std::vector<uint32_t> &ids, uint32_t length, int (*compare)(uint32_t, uint32_t))
{
    ids.resize(length, 0);
    fwMergeSortIds(ids.data(), length, compare);
    // An empty list still gets one element, so the caller receives an array to release as usual.
    T *array = (T *)utCalloc(length ? length : 1, sizeof(T), UT_HERE);
    for (uint32_t i = 0; i < length; i++) array[i] = (T)ids[i];
    return array;
}

uint16_t *fwSortPins(uint16_t *count)
{
    uint16_t pack = dbgDesignPack(dbDesign);
    *count = pack == db0Pack ? 0 : dbgPackNumPins(pack);
    std::vector<uint32_t> ids;
    // The walk stops at the package's pin count, so a longer list cannot overrun the result.
    for (uint16_t pin = pack == db0Pack ? db0Pin : dbfPackPin(pack); pin != db0Pin && ids.size() < *count;
         pin = dbnPackPin(pin))
        ids.push_back(pin);
    /* a list shorter than the pin count leaves zero entries, which sort as pin 0 would */
    if (ids.size() < *count) {
        // Only the pins found are sorted, and the zero entries stay behind them. With a pin count
        // of 8 and 6 pins listed, entries 6 and 7 are 0, and *count remains 8.
        uint32_t filled = (uint32_t)ids.size();
        uint16_t *array = fwSortedArray<uint16_t>(ids, filled, fwComparePins);
        uint16_t *whole = (uint16_t *)utCalloc(*count, sizeof(uint16_t), UT_HERE);
        memcpy(whole, array, filled * sizeof(uint16_t));
        // The sorted part was a temporary array of its own; the caller gets and releases only the
        // full-length one.
        utFree(array, UT_HERE);
        return whole;
    }
    return fwSortedArray<uint16_t>(ids, *count, fwComparePins);
}

uint16_t *fwSortCells(uint16_t *count)
{
    std::vector<uint32_t> ids;
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) ids.push_back(cell);
    *count = (uint16_t)ids.size();
    return fwSortedArray<uint16_t>(ids, *count, fwCompareCells);
}

// Nets have 32-bit ids, so both the array and the count are wider here than in the other sorts.
uint32_t *fwSortNets(uint32_t *count)
{
    std::vector<uint32_t> ids;
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) ids.push_back(net);
    *count = (uint32_t)ids.size();
    return fwSortedArray<uint32_t>(ids, *count, fwCompareNets);
}

uint16_t *fwSortGates(uint16_t *count)
{
    std::vector<uint32_t> ids;
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) ids.push_back(gate);
    *count = (uint16_t)ids.size();
    return fwSortedArray<uint16_t>(ids, *count, fwCompareGates);
}
