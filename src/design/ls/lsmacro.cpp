/*
** lsmacro.cpp -- macro gates (lsmacro.h): the tables of the RAM, VMB and
** PLL macros and the one builder that applies them.
*/
#include "ls/lsmacro.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "ls/lsnetlist.h"

/*
** The RAM macros, on the RAM cell.  Common to all: RCLK, WCLK, RE, WE and
** ASYNCRD are terminals in port-name form; every port the row does not name
** is left open (HWRCENB, HWWCENB, HWRCLK, HWWCLK among them).
*/
struct lsRamMacroRow {
    const char *name;
    bool family1Only;      /* made on family 1 only */
    const char *dataBits;  /* RD and WD bits used, in terminal order; null: all 18, in port-name form */
    unsigned addressBits;  /* RA0.., WA0.. used, in port-name form */
    const char *toGnd;     /* further ports tied to GND (the unused WD bits always are) */
    const char *toVcc;     /* ports tied to VCC */
};

static const lsRamMacroRow lsRamMacros[] = {
    {"RAM256X4", false, "0 4 9 13", 8, "RA8 WA8 MODE0", "MODE1"},
    {"RAM512X2", false, "0 9", 9, "", "MODE0 MODE1"},
    {"RAM128X9", false, "0 2 4 6 9 11 13 15 17", 7, "RA7 RA8 WA7 WA8 MODE1", "MODE0"},
    {"RAM64X18", false, nullptr, 6, "RA6 RA7 RA8 WA6 WA7 WA8 MODE0 MODE1", ""},
    {"RAM512X4_25UM", true, "0 4 9 13", 9, "RA9 WA9 MODE0", "MODE1"},
    {"RAM1024X2_25UM", true, "0 9", 10, "", "MODE0 MODE1"},
    {"RAM256X9_25UM", true, "0 2 4 6 9 11 13 15 17", 8, "RA8 RA9 WA8 WA9 MODE1", "MODE0"},
    {"RAM128X18_25UM", true, nullptr, 7, "RA7 RA8 RA9 WA7 WA8 WA9 MODE0 MODE1", ""},
};

/*
** The VMB and PLL macros: the master-cell type, the ports kept under their
** own names, the ports in port-name form, and renamed ports ("FROM=TO");
** every other port is left open.  "*" keeps every port under its name.
*/
struct lsPinMacroRow {
    const char *name;
    const char *kind;      /* the kind of the unknown-name message */
    uint32_t mcellType;
    const char *asNamed;   /* ports kept under their own names */
    const char *nameForm;  /* ports in port-name form */
    const char *renamed;   /* FROM=TO pairs */
};

static const lsPinMacroRow lsPinMacros[] = {
    {"VMB", "VMB", DB_MCELL_MULVANE, "S1 S2 S3 SIGN1 SIGN2",
     "CIN A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 A10 A11 A12 A13 A14 A15 B0 B1 B2 B3 B4 B5 B6 B7 B8 B9 B10 B11 B12 B13 B14 B15 "
     "CLK RESET",
     "OUT0=Q[0] OUT1=Q[1] OUT2=Q[2] OUT3=Q[3] OUT4=Q[4] OUT5=Q[5] OUT6=Q[6] OUT7=Q[7] OUT8=Q[8] OUT9=Q[9] "
     "OUT10=Q[10] OUT11=Q[11] OUT12=Q[12] OUT13=Q[13] OUT14=Q[14] OUT15=Q[15] OUT16=Q[16]"},
    {"PLL_TOP", "PLL", DB_MCELL_PLL, "S4 S3 S2 S1", "",
     "LD=LOCK_DETECTn PLLCK=PLLCLK_NET PLLRST=PLL_RESET PLLOUT=CLKPAD_OUT PLLIN=PLLCLK_IN"},
    {"PLL2", "PLL", DB_MCELL_PLL2, "*", "", ""},
    {"PLL_OUTPAD_25UM", "PLLOUT", 23, "", "", "IZ=A IP=P SEL=S"},
    {"PLL_RSTPAD_25UM", "PLLRST", 24, "", "", "IP=P IZ=Q"},
    {"PLL_CLKPAD_25UM", "PLLCLK", DB_MCELL_CLOCK, "", "", "IP=P IC=Q OP=O"},
    {"PLL_INPAD_25UM", "PLLIN", 37, "", "", "IP=P IC=Q"},
};

/* The word's place in a blank-separated list, -1 when absent; with "FROM=TO" entries, to gets TO. */
static int lsListFind(const char *list, const char *word, std::string *to = nullptr)
{
    size_t n = strlen(word);
    int place = 0;
    for (const char *p = list; p && *p; place++) {
        while (*p == ' ') p++;
        const char *end = p + strcspn(p, " ");
        const char *eq = (const char *)memchr(p, '=', (size_t)(end - p));
        const char *keyEnd = eq ? eq : end;
        if ((size_t)(keyEnd - p) == n && strncasecmp(p, word, n) == 0) {
            if (to && eq) to->assign(eq + 1, (size_t)(end - eq - 1));
            return place;
        }
        p = end;
    }
    return -1;
}

void lsPortNameForm(const char *name, char *out, uint32_t size)
{
    size_t digit = strcspn(name, "0123456789");
    if (name[digit] == '\0') utSnprintf(out, size, "%s", name);
    else utSnprintf(out, size, "%.*s[%s]", (int)digit, name, name + digit);
}

/* What a macro does with one master port. */
enum lsPortUse { LS_PORT_OPEN, LS_PORT_TERM, LS_PORT_VCC, LS_PORT_GND };

/* A RAM port: its use, and for a terminal its name. */
static lsPortUse lsRamPortUse(const lsRamMacroRow &row, const char *port, std::string &term)
{
    char form[64];
    lsPortNameForm(port, form, sizeof form);
    term = form;
    if (lsListFind("RCLK WCLK RE WE ASYNCRD", port) >= 0) return LS_PORT_TERM;
    if (lsListFind(row.toGnd, port) >= 0) return LS_PORT_GND;
    if (lsListFind(row.toVcc, port) >= 0) return LS_PORT_VCC;
    bool read = strncasecmp(port, "RD", 2) == 0, write = strncasecmp(port, "WD", 2) == 0;
    bool address = strncasecmp(port, "RA", 2) == 0 || strncasecmp(port, "WA", 2) == 0;
    if (!(read || write || address) || !isdigit((unsigned char)port[2])) return LS_PORT_OPEN;
    if (address) return (unsigned)atoi(port + 2) < row.addressBits ? LS_PORT_TERM : LS_PORT_OPEN;
    if (!row.dataBits) return LS_PORT_TERM;
    int bit = lsListFind(row.dataBits, port + 2);
    if (bit < 0) return write ? LS_PORT_GND : LS_PORT_OPEN;
    term = std::string(read ? "RD[" : "WD[") + std::to_string(bit) + "]";
    return LS_PORT_TERM;
}

/* A VMB or PLL port: its use, and for a terminal its name. */
static lsPortUse lsPinPortUse(const lsPinMacroRow &row, const char *port, std::string &term)
{
    char form[64];
    if (strcmp(row.asNamed, "*") == 0 || lsListFind(row.asNamed, port) >= 0) {
        term = port;
        return LS_PORT_TERM;
    }
    if (lsListFind(row.nameForm, port) >= 0) {
        lsPortNameForm(port, form, sizeof form);
        term = form;
        return LS_PORT_TERM;
    }
    return lsListFind(row.renamed, port, &term) >= 0 ? LS_PORT_TERM : LS_PORT_OPEN;
}

static uint16_t lsMgateNoCase(const char *name)
{
    for (uint16_t m = dbMainBlock.MgateFirst; m != db0Mgate; m = dbnMgate_(m))
        if (strcasecmp(dbSymText(dbgMgateNameSym(m)), name) == 0) return m;
    return db0Mgate;
}

/* The macro on the master cell of the type, its ports by the table's rule. */
template <class Row>
static uint16_t lsBuildMacro(const Row &row, uint32_t mcellType,
                             lsPortUse (*use)(const Row &, const char *, std::string &))
{
    uint16_t mcell = dbIndexedMcells && mcellType <= DB_MCELL_PLLINPAD ? dbIndexedMcells[mcellType] : db0Mcell;
    uint16_t mgate = laBuildMgate(row.name, mcell);
    uint16_t vcc = dbBuildMterm("VCC", mgate, dbgDesignNetVcc(dbDesign));
    uint16_t gnd = dbBuildMterm("GND", mgate, dbgDesignNetGnd(dbDesign));
    std::string term;
    for (uint16_t m = dbfMcellMport(mcell); m != db0Mport; m = dbnMcellMport(m)) {
        switch (use(row, dbSymText(dbgMportNameSym(m)), term)) {
        case LS_PORT_TERM: laBuildSugg(laBuildMterm(mgate, term.c_str()), m); break;
        case LS_PORT_VCC: dbBuildSugg(vcc, m); break;
        case LS_PORT_GND: dbBuildSugg(gnd, m); break;
        case LS_PORT_OPEN: break;
        }
    }
    return mgate;
}

uint16_t laBuildMacroGate(const char *kind, const char *name)
{
    uint16_t old = lsMgateNoCase(name);
    if (old != db0Mgate) return old;
    for (const lsRamMacroRow &row : lsRamMacros)
        if (strcasecmp(kind, "RAM") == 0 && strcasecmp(row.name, name) == 0)
            return lsBuildMacro(row, DB_MCELL_RAM, lsRamPortUse);
    for (const lsPinMacroRow &row : lsPinMacros)
        if (strcasecmp(kind, row.kind) == 0 && strcasecmp(row.name, name) == 0)
            return lsBuildMacro(row, row.mcellType, lsPinPortUse);
    utError("LS0050: Unable to create unknown %s MGate: %s", kind, name);
}

void laBuildRamMacros(void)
{
    bool family1 = dbgPartFamilyType(dbPart) == KX_ORLEND1;
    for (const lsRamMacroRow &row : lsRamMacros)
        if (family1 || !row.family1Only) laBuildMacroGate("RAM", row.name);
}

void laBuildVmbMacro(void)
{
    laBuildMacroGate("VMB", "VMB");
}

void laBuildPllMacros(void)
{
    if (dbgPartType(dbPart) == 28) {
        laBuildMacroGate("PLL", "PLL2");
        laBuildMacroGate("PLLIN", "PLL_INPAD_25UM");
    } else {
        laBuildMacroGate("PLL", "PLL_TOP");
    }
    laBuildMacroGate("PLLOUT", "PLL_OUTPAD_25UM");
    laBuildMacroGate("PLLRST", "PLL_RSTPAD_25UM");
    laBuildMacroGate("PLLCLK", "PLL_CLKPAD_25UM");
}
