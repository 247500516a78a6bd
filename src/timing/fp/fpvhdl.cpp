/*
** fpvhdl.cpp -- the VHDL entity of a design's Verilog port header
** (fputil.h).  The header is outside input: lines are read in bounded
** pieces and every field is cut to its line.
*/
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cf/cfpartpack.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "fp/fputil.h"

/* Lines of the header: at most 511 characters each. */
#define FP_VH_LINE 511

/* The pieces of the text between any of the separators (empty pieces skipped). */
static std::vector<std::string> fpSplit(const std::string &text, const char *separators)
{
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of(separators, at);
        if (end == std::string::npos) end = text.size();
        if (end > at) pieces.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return pieces;
}

static std::string fpWithoutBlanks(const std::string &text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r') out += c;
    return out;
}

/* Writes the port of one header line; false when the line is not a port line. */
static bool fpWritePort(uint16_t out, const std::string &line, bool first)
{
    const char *direction = line.find("input") != std::string::npos    ? "In"
                            : line.find("output") != std::string::npos ? "Out"
                            : line.find("inout") != std::string::npos  ? "InOut"
                                                                       : nullptr;
    if (!direction) return false;
    std::string name, left, right;
    bool bus = line.find(':') != std::string::npos;
    if (bus) {
        std::vector<std::string> pieces = fpSplit(line, "[:];");
        if (pieces.size() > 1) left = fpWithoutBlanks(pieces[1]);
        if (pieces.size() > 2) right = fpWithoutBlanks(pieces[2]);
        if (pieces.size() > 3) name = pieces[3];
    } else {
        size_t blank = line.find(' ');
        if (blank != std::string::npos) name = line.substr(blank + 1, line.find(';', blank + 1) - blank - 1);
    }
    name = fpWithoutBlanks(name);
    if (!first) utFputs(";\n", out);
    utFprintf(out, "\t%s : %s ", name.c_str(), direction);
    if (!bus) utFputs("STD_LOGIC", out);
    else if (atol(left.c_str()) > atol(right.c_str()))
        utFprintf(out, "STD_LOGIC_VECTOR (%s downto %s)", left.c_str(), right.c_str());
    else
        utFprintf(out, "STD_LOGIC_VECTOR (%s TO %s)", left.c_str(), right.c_str());
    return true;
}

bool fpWriteVhdlEntity(void)
{
    std::string design = dbtDesignExists(dbDesign) ? dbSymText(dbgDesignNameSym(dbDesign)) : "";
    std::string headerName = design + ".vh", entityName = design + ".vhh";
    uint16_t in = utFopen(headerName.c_str(), "r");
    if (in == UT_NO_FILE) return false;
    uint16_t out = utFopenReplace(entityName.c_str(), "w");
    if (out == UT_NO_FILE) {
        utFclose(in);
        return false;
    }
    utFprintf(out, "entity %s is\n", design.c_str());
    utFputs("Port (\n", out);
    char piece[FP_VH_LINE + 1];
    bool ended, first = true;
    while (cfReadLinePiece(in, piece, FP_VH_LINE, &ended)) {
        if (fpWritePort(out, piece, first)) first = false;
    }
    utFputs("\n);\n", out);
    utFprintf(out, "end %s;", design.c_str());
    utFclose(in);
    return utFclose(out) == 0;
}
