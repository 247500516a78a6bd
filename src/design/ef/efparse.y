/*
** efparse.y -- the LALR(1) parser of the embedded-block configuration
** file (efconfig.h).
**
** file        : [radix {declaration}] {setting}
** radix       : RADIX = HEX | RADIX = BIN
** declaration : zeboption string maxlen integer default string
** setting     : name [ "[" integer [":" integer] "]" ] = string
**
** The first error ends the read (efReadError unwinds): no recovery.
** Generated with the prefix ef (fennic_grammar).
*/
%define parse.error simple

%code requires {
#include <cstdint>
}

%code {
#include "ef/efconfig.h"
#include "ef/eflexer.h"

static void eferror(const char *text)
{
    (void)text;
    efReadError("Syntax error");
}

/* One setting, and its warning by the result. */
static void efSetting(uint32_t name, int32_t low, int32_t high, uint32_t value)
{
    switch (efApplySetting(efText(name), low, high, efText(value))) {
    case EF_SETTING_INVALID: efReadWarning(EF_WARN_INVALID, "Invalid Value: %s", efText(value)); break;
    case EF_SETTING_INCONSISTENT:
        efReadWarning(EF_WARN_IGNORED,
                      "Value of %s inconsistent with value saved in design.  Setting ignored.  Change the setting "
                      "through Torbel",
                      efText(name));
        break;
    default: break;
    }
}
}

%union {
    int32_t ival;  /* an integer */
    float fval;    /* a number with a point */
    uint32_t text; /* a name or string (efText) */
    struct {
        int32_t low, high;
    } range;       /* the bit range after a setting's name */
}

%token <ival> EF_INTEGER
%token <fval> EF_FLOAT
%token <text> EF_NAME EF_STRING
%token EF_RADIX EF_BIN EF_HEX EF_ZEBOPTION EF_MAXLEN EF_DEFAULT
%type <range> range

%%

file
    : settings
    | header settings
    ;
header
    : radix declarations
    ;
radix
    : EF_RADIX '=' EF_HEX { efRadix = 16; }
    | EF_RADIX '=' EF_BIN { efRadix = 2; }
    ;
declarations
    : %empty
    | declarations EF_ZEBOPTION EF_STRING EF_MAXLEN EF_INTEGER EF_DEFAULT EF_STRING
        { efDeclareOption(efText($3), (uint32_t)$5, efText($7)); }
    ;
settings
    : %empty
    | settings EF_NAME range '=' EF_STRING { efSetting($2, $3.low, $3.high, $5); }
    ;
range
    : %empty { $$.low = -1; $$.high = -1; }
    | '[' EF_INTEGER ']' { $$.low = $2; $$.high = $2; }
    | '[' EF_INTEGER ':' EF_INTEGER ']' { $$.low = $2; $$.high = $4; }
    ;

%%
