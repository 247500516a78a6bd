/*
** lszebarea.cpp -- marking and recording the embedded-block areas.
*/
#include "ls/lszebarea.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"

// Works on rectangles of cells through their names instead of coordinates. The two corner cells
// become names, each name is split into prefix and number, and each combination between them is
// looked up again so that the cell found gets its blank-zone flag written. Building an area looks
// for an equal record, marks the cells and only then adds the record; clearing replays the marking
// with 0 from each record before destroying it. Both go through the same marking routine, so its
// refusals and its inversion in design mode apply to both.
#define LS_AREA_BIDIR 2   /* bidirectional pads: named by their pins */
#define LS_AREA_RAM 10    /* RAM cells: one row at a time */
#define LS_AREA_PLL 22    /* PLL cells */
#define LS_AREA_VMB 27    /* arithmetic cells: one row at a time, named by prefix */
#define LS_AREA_PLL2 36   /* second PLL kind */

/* The name an area uses for a cell: its pin's for bidirectional pads, else its own. */
static std::string lsAreaName(uint32_t mcellType, uint16_t cell)
{
    // A pad without a package pin yields an empty name, which the marking later refuses for want
    // of a prefix.
    if (mcellType == LS_AREA_BIDIR) {
        uint16_t pin = dboPinICell(cell);
        return pin != db0Pin ? dbSymText(dbgPinNameSym(pin)) : "";
    }
    return dbSymText(dbgCellNameSym(cell));
}

/* Splits a name into its prefix (before the first digit) and number (0 without one). */
static void lsSplitName(const std::string &name, std::string &prefix, long &number)
{
    size_t digit = 0;
    while (digit < name.size() && !isdigit((unsigned char)name[digit])) digit++;
    // "AB12" gives "AB" and 12. A name that starts with a digit gives an empty prefix.
    prefix = name.substr(0, digit);
    number = digit < name.size() ? strtol(name.c_str() + digit, nullptr, 10) : 0;
}

/* Prefix order: a shorter prefix first, equal lengths as text. */
static bool lsPrefixBefore(const std::string &a, const std::string &b)
{
    // Plain text order would put "AA" before "B"; comparing lengths first keeps Z ahead of AA, as
    // the prefix walk needs.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

/* The prefix after this one: its last character advanced, Z becoming AA. */
static std::string lsNextPrefix(std::string prefix)
{
    if (prefix.back() == 'Z') {
        prefix.back() = 'A';
        return prefix + "A";
    }
    prefix.back()++;
    return prefix;
}

static void lsSetBlank(uint16_t cell, uint8_t value)
{
    // Names in the rectangle that match no cell arrive here as db0Cell and are passed over.
    if (cell != db0Cell) dbsCellBlankZone(cell, value);
}

bool fwMarkZebAreaCells(uint32_t mcellType, uint16_t beginCell, uint16_t endCell, uint8_t value)
{
    if (dbgRootDesignMode(dbRoot)) value = !value;
    // A single cell needs no name, so it is marked before the name checks and cannot be refused.
    if (beginCell == endCell) {
        uint32_t group = dboPLLGroupCell(beginCell);
        if ((mcellType == LS_AREA_PLL || mcellType == LS_AREA_PLL2) && group != db0PLLGroup) {
            for (uint16_t c = dbfPLLGroupCell(group); c != db0Cell; c = dbnPLLGroupCell(c)) lsSetBlank(c, value);
        } else {
            lsSetBlank(beginCell, value);
        }
        return true;
    }
    std::string beginName = lsAreaName(mcellType, beginCell), endName = lsAreaName(mcellType, endCell);
    std::string beginPrefix, endPrefix;
    long beginNumber, endNumber;
    lsSplitName(beginName, beginPrefix, beginNumber);
    lsSplitName(endName, endPrefix, endNumber);
    // All refusals come before the first flag is written, so a refused area leaves the cells as
    // they were.
    if (beginPrefix.empty() || endPrefix.empty()) {
        utWarning("Cell name has no character.");
        return false;
    }
    if (mcellType == LS_AREA_RAM && beginNumber != endNumber) {
        utWarning("Please set RAM cells one row at a time.");
        return false;
    }
    if (mcellType == LS_AREA_VMB && beginNumber != endNumber) {
        utWarning("Please set VMB cells one row at a time.");
        return false;
    }
    if ((mcellType == LS_AREA_PLL || mcellType == LS_AREA_PLL2) && beginName != endName) {
        utWarning("Please select one PLL Group at a time.");
        return false;
    }
    // Numbers and prefixes are ordered separately, so the corners may be any two opposite ones:
    // "C3" and "A7" cover A to C and 3 to 7, 15 names.
    long low = beginNumber < endNumber ? beginNumber : endNumber;
    long high = beginNumber < endNumber ? endNumber : beginNumber;
    std::string first = lsPrefixBefore(endPrefix, beginPrefix) ? endPrefix : beginPrefix;
    std::string last = lsPrefixBefore(endPrefix, beginPrefix) ? beginPrefix : endPrefix;
    for (std::string prefix = first; !lsPrefixBefore(last, prefix); prefix = lsNextPrefix(prefix))
        for (long n = low; n <= high; n++) {
            // Names of this type carry no number here; the row check above made low and high
            // equal, so each prefix is visited once.
            std::string name = mcellType == LS_AREA_VMB ? prefix : prefix + std::to_string(n);
            if (mcellType == LS_AREA_BIDIR) {
                uint16_t pin = dbqPinName(name.c_str());
                lsSetBlank(pin != db0Pin ? dbfPinICell(pin) : db0Cell, value);
            } else {
                lsSetBlank(dbqCellName(name.c_str()), value);
            }
        }
    return true;
}

int32_t fwBuildZebArea(uint32_t mcellType, uint16_t beginCell, uint16_t endCell)
{
    for (uint16_t a = dbMainBlock.ZebAreaFirst; a != db0ZebArea; a = dbnZebArea_(a))
        if (dbgZebAreaMcellType(a) == mcellType && dbgZebAreaBeginCell(a) == beginCell &&
            dbgZebAreaEndCell(a) == endCell) {
            utLogPrintf("; Duplicate Zeb Area from %s to %s\n", lsAreaName(mcellType, beginCell).c_str(),
                        lsAreaName(mcellType, endCell).c_str());
            return -1;
        }
    // Marking comes first because it can refuse the area, and a refused area must not leave a
    // record.
    if (!fwMarkZebAreaCells(mcellType, beginCell, endCell, 1)) return -1;
    uint16_t area = dbcZebAreaFreeFirst();
    dbsZebAreaMcellType(area, mcellType);
    dbsZebAreaBeginCell(area, beginCell);
    dbsZebAreaEndCell(area, endCell);
    return area;
}

void fwClearZebAreas(void)
{
    uint16_t area = dbMainBlock.ZebAreaFirst;
    while (area != db0ZebArea) {
        // The successor is read before the record is destroyed, since its link cannot be relied on
        // afterwards.
        uint16_t next = dbnZebArea_(area);
        fwMarkZebAreaCells(dbgZebAreaMcellType(area), dbgZebAreaBeginCell(area), dbgZebAreaEndCell(area), 0);
        dbdZebArea(area);
        area = next;
    }
}
