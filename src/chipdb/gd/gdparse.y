/*
** gdparse.y -- the LALR(1) parser of parts.dat (gdload.h).
**
** file       : (empty) | file group
** group      : group-type name '{' attributes '}'
** attributes : (empty) | attributes attribute ';'
** attribute  : data [string] name qualifier = name
**            | data bool name qualifier = bool-value
**            | data double name qualifier = real
**            | data int name qualifier = integer
** qualifier  : (empty) | '(' name ':' name ')'
**
** The first syntax error ends the program as a corrupted file; there is no
** recovery.  The state stack holds at most 150 entries.  Generated with the
** prefix gd (fennic_grammar).
*/
%define parse.error simple

%code requires {
#include <cstdint>
}

%code {
#include <cstring>

#include "dd/ddrutil.h"
#include "gd/gdload.h"
#include "gd/gdparts.h"

#define YYINITDEPTH 150
#define YYMAXDEPTH 150

static void gderror(const char *text)
{
    gdError(text);
}

/* Parser state of one load: the current group, the pending qualifier and boolean. */
static uint32_t gdCurrentGroup = GD_NONE;
static uint32_t gdObjectTypeSym = GD_NONE;
static uint32_t gdObjectNameSym = GD_NONE;
static uint8_t gdPendingBool;

/* A complete data line: its value stored in a new Opt, added to the group. */
static void gdParsedAttribute(uint32_t nameSym, uint32_t tag, uint32_t sym, int32_t ival,
                              double dval)
{
    uint32_t opt = gdNewOpt(tag);
    switch (tag) {
    case GD_OPTSTRING:
        /* a query answers with at most GD_VALUE_SIZE - 1 characters */
        if (strlen(gdSymText(sym)) > GD_VALUE_SIZE - 1) gdError("string value too long");
        gdOpt_StringValSym[opt] = sym;
        break;
    case GD_OPTBOOL: gdOpt_BoolVal[opt] = gdPendingBool; break;
    case GD_OPTDOUBLE: gdOpt_DoubleVal[opt] = dval; break;
    case GD_OPTINT: gdOpt_IntVal[opt] = ival; break;
    default: break;
    }
    gdAddAttribute(gdCurrentGroup, nameSym, opt, gdObjectTypeSym, gdObjectNameSym);
}
}

%union {
    uint32_t sym;   /* interned text of an identifier or string */
    int32_t ival;   /* integer literal */
    double dval;    /* real literal */
}

%token GD_DATA GD_PART GD_FAMILY GD_INT GD_DOUBLE GD_STRING GD_BOOL GD_TRUE GD_FALSE
%token GD_SEMICOLON GD_COLON GD_LBRACE GD_RBRACE GD_LPAREN GD_RPAREN GD_EQUALS
%token <sym> GD_IDENTIFIER GD_QSTRING
%token <ival> GD_INTEGER
%token <dval> GD_REAL
%type <sym> name
%type <ival> group_type

%%

file
    : %empty
    | file group
    ;

group
    : group_type name { gdCurrentGroup = gdFindOrCreateGroup((uint32_t)$1, $2); }
      GD_LBRACE attributes GD_RBRACE
    ;

group_type
    : GD_FAMILY { $$ = GD_GROUP_FAMILY; }
    | GD_PART   { $$ = GD_GROUP_PART; }
    ;

attributes
    : %empty
    | attributes attribute GD_SEMICOLON
    ;

attribute
    : GD_DATA name qualifier GD_EQUALS name
        { gdParsedAttribute($2, GD_OPTSTRING, $5, 0, 0); }
    | GD_DATA GD_STRING name qualifier GD_EQUALS name
        { gdParsedAttribute($3, GD_OPTSTRING, $6, 0, 0); }
    | GD_DATA GD_BOOL name qualifier GD_EQUALS bool_value
        { gdParsedAttribute($3, GD_OPTBOOL, GD_NONE, 0, 0); }
    | GD_DATA GD_DOUBLE name qualifier GD_EQUALS GD_REAL
        { gdParsedAttribute($3, GD_OPTDOUBLE, GD_NONE, 0, $6); }
    | GD_DATA GD_INT name qualifier GD_EQUALS GD_INTEGER
        { gdParsedAttribute($3, GD_OPTINT, GD_NONE, $6, 0); }
    ;

qualifier
    : %empty
        { gdObjectTypeSym = GD_NONE; gdObjectNameSym = GD_NONE; }
    | GD_LPAREN name GD_COLON name GD_RPAREN
        { gdObjectTypeSym = $2; gdObjectNameSym = $4; }
    ;

bool_value
    : GD_TRUE  { gdPendingBool = 1; }
    | GD_FALSE { gdPendingBool = 0; }
    | GD_INTEGER
        {
            if ($1 != 0 && $1 != 1) utError(GD_MSG_BAD_BOOL, (int)gdLineNo);
            gdPendingBool = (uint8_t)$1;
        }
    ;

name
    : GD_IDENTIFIER
    | GD_QSTRING
    ;

%%

/* Resets the parser state before a parse. */
void gdParseReset(void)
{
    gdCurrentGroup = GD_NONE;
    gdObjectTypeSym = GD_NONE;
    gdObjectNameSym = GD_NONE;
    gdPendingBool = 0;
}
