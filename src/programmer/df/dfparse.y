/*
** dfparse.y -- the LALR(1) parser of the link data file (dflinkdat.h).
**
** file       : (empty) | file section
** section    : partHeader begin block {block} end
** partHeader : part PARTNAME               -- the part-match flag
** block      : blockHead begin entry {entry} end
** blockHead  : attribute name              -- the current table
** entry      : name '=' integer
** name       : quoted name | identifier
**
** The heads act as soon as their names are read, so every entry is
** entered under its own section's flag and its own block's table.  The
** first error ends the parse.  Name tokens carry the index of their text
** (dflinkdatscan.h).  Generated with the prefix df
** (fennic_grammar).
*/
%define parse.error simple

%code requires {
#include <cstdint>
}

%code {
#include <cstring>

#include "dd/ddrutil.h"
#include "df/dflinkdat.h"
#include "df/dflinkdatscan.h"
#include "df/dfreset.h"

#define YYINITDEPTH DF_LINKDAT_DEPTH
#define YYMAXDEPTH DF_LINKDAT_DEPTH

/* The section's part matches the current part; the block's table (none: entries dropped). */
static bool dfPartMatch;
static uint32_t dfCurrentTable = 0xFFFFFFFFu;

static void dferror(const char *text)
{
    utWarning(DF_LINKDAT_MSG, (int)dfLineNo,
              strcmp(text, "memory exhausted") == 0 ? DF_LINKDAT_OVERFLOW : DF_LINKDAT_SYNTAX);
}
}

%union {
    uint32_t number; /* an integer, at most UINT32_MAX (a longer one reads as that) */
    uint32_t text;   /* index into dfTokenTexts */
}

%token DF_PART DF_BEGIN DF_END DF_ATTRIBUTE DF_REAL
%token <number> DF_INTEGER
%token <text> DF_NAME DF_PARTNAME

%%

file
    : %empty
    | file section
    ;

section
    : partHeader DF_BEGIN blocks DF_END
    ;

partHeader
    : DF_PART DF_PARTNAME
      {
          char part[DF_LINKDAT_PATH_SIZE] = "";
          dfGetPartFolderName(part, sizeof part);
          dfPartMatch = utStricmp(dfTokenTexts[$2].c_str(), part) == 0;
      }
    ;

blocks
    : block
    | blocks block
    ;

block
    : blockHead DF_BEGIN entries DF_END
    ;

blockHead
    : DF_ATTRIBUTE DF_NAME
      {
          dfCurrentTable = dfPulseTable(dfTokenTexts[$2].c_str());
      }
    ;

entries
    : entry
    | entries entry
    ;

entry
    : DF_NAME '=' DF_INTEGER
      {
          /* a pulse value is kept in 8 bits: a larger one is warned at its line and dropped, never cut */
          if ($3 > DF_LINKDAT_VALUE_MAX) {
              char text[64];
              utSnprintf(text, sizeof text, DF_LINKDAT_BEYOND, (long long)$3, DF_LINKDAT_VALUE_MAX);
              utWarning(DF_LINKDAT_MSG, (int)dfLineNo, text);
          } else if (dfPartMatch && dfCurrentTable != 0xFFFFFFFFu) {
              dfAddLinkDatEntry(dfCurrentTable, dfTokenTexts[$1].c_str(), (uint8_t)$3);
          }
      }
    ;
