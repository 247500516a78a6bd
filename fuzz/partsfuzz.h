/*
** partsfuzz.h -- what the parts-database drivers share: the scanner's
** limits kept out of the inputs, and the queries run over a loaded store.
*/
#ifndef FUZZ_PARTSFUZZ_H
#define FUZZ_PARTSFUZZ_H

#include <cstdint>
#include <cstring>

#include "fuzzsupport.h"
#include "gd/gdload.h"
#include "gd/gdparts.h"

/*
** The exits the parts database, one of the program's own data files, is
** given for: its load's fatal texts (a corrupted or undecipherable file,
** none found) and the store's allocation.
*/
inline void fuzzAllowPartsDatabaseExits(void)
{
    fuzzAllowExits(
        {GD_MSG_CORRUPTED, GD_MSG_DECRYPT, GD_MSG_MISSING, GD_MSG_NOT_FOUND, "Out of memory for parts data"});
}

/*
** The scanner ends the process when a token, a comment or a run of white
** space outgrows its buffer (GD_TOKEN_BUFFER): that is its stated
** behaviour, so a text that could reach it is no input.  Every token but
** white space ends at a line feed; a text whose lines and blank runs are
** all shorter than the buffer keeps every token inside it.
*/
inline bool fuzzPartsTextFits(const uint8_t *text, size_t size)
{
    size_t line = 0, blank = 0;
    for (size_t i = 0; i < size; i++) {
        uint8_t c = text[i];
        line = c == '\n' ? 0 : line + 1;
        blank = c == ' ' || c == '\t' || c == '\r' || c == '\n' ? blank + 1 : 0;
        if (line >= GD_TOKEN_BUFFER - 1 || blank >= GD_TOKEN_BUFFER - 1) return false;
    }
    return true;
}

/* Every group's attributes read back through the queries, with their parents. */
inline void fuzzPartsQueries(void)
{
    char value[GD_VALUE_SIZE];
    uint32_t steps = 0;
    for (uint32_t g = gdPT_.GroupDataFirst; g != GD_NONE && steps <= gdPT_.GroupDataUsed;
         g = gdGroupData_nGroupData_[g], steps++) {
        const char *group = gdSymText(gdGroupData_NameSym[g]);
        if (gdFindGroupByName(group) == GD_NONE) __builtin_trap();   /* a group's own name finds a group */
        gdParentGroup(g);
        uint32_t a = gdGroupData_fAttribute[g];
        for (uint32_t n = 0; a != GD_NONE && n <= gdPT_.AttributeUsed; a = gdAttribute_nGroupDataAttribute[a], n++) {
            const char *name = gdSymText(gdAttribute_NameSym[a]);
            GdResult r = gdQuery(group, nullptr, nullptr, name);
            if (gdFound(r) && r.type == GD_OPTSTRING) gdStringVal(r, value);
            if (gdAttribute_ObjectType[a] != GD_NONE)
                gdQuery(group, gdSymText(gdAttribute_ObjectType[a]), gdSymText(gdAttribute_ObjectName[a]), name);
        }
    }
    gdQuery("NoSuchPart", nullptr, nullptr, "Technology");
}

#endif /* FUZZ_PARTSFUZZ_H */
