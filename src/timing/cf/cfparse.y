/*
** cfparse.y -- the LALR(1) parser of the constraint file (.zcf).
**
** file : statement*
** A statement ends with its own last token; comments and section headers
** are statements of their own.  Each reduction runs the statement's action
** (cfreader.h); the actions report problems as warnings and the read goes
** on.  A token that fits no rule is the read error "Syntax error" and a
** stack of more than 150 states "Parser stack overflow" (cfReadError,
** unwinding): there is no recovery, and the statements reduced before keep
** their effects.  Generated with the prefix cf (fennic_grammar).
*/
%define parse.error simple
%locations

%code requires {
#include <cstdint>

/* Where a token lies: its first and last line and the file (String) it
   was read from.  A reduction's location runs from its first symbol to
   its last, so that an action's warnings name the line where the
   statement ends, not that of the look-ahead read after it. */
struct cfLocation {
    int first_line, first_column, last_line, last_column;
    uint32_t file;
};
#define CFLTYPE cfLocation
#define CFLTYPE_IS_DECLARED 1
#define CFLTYPE_IS_TRIVIAL 0
#define YYLLOC_DEFAULT(Current, Rhs, N)                                             \
    do {                                                                            \
        if (N) {                                                                    \
            (Current).first_line = YYRHSLOC(Rhs, 1).first_line;                     \
            (Current).first_column = YYRHSLOC(Rhs, 1).first_column;                 \
            (Current).last_line = YYRHSLOC(Rhs, N).last_line;                       \
            (Current).last_column = YYRHSLOC(Rhs, N).last_column;                   \
            (Current).file = YYRHSLOC(Rhs, N).file;                                 \
        } else {                                                                    \
            (Current).first_line = (Current).last_line = YYRHSLOC(Rhs, 0).last_line; \
            (Current).first_column = (Current).last_column = YYRHSLOC(Rhs, 0).last_column; \
            (Current).file = YYRHSLOC(Rhs, 0).file;                                 \
        }                                                                           \
        cfNoteReductionEnd((Current).last_line, (Current).file);                    \
    } while (0)
void cfNoteReductionEnd(int line, uint32_t file);
}

%code {
#include <cstring>

#include "cf/cfpaths.h"
#include "cf/cfread.h"
#include "cf/cfreader.h"

/* The initial state and 150 more; the stack never grows beyond. */
#define YYINITDEPTH 151
#define YYMAXDEPTH 151

int cflex(void);

static void cferror(const char *text)
{
    if (strcmp(text, "memory exhausted") == 0) cfReadError("Parser stack overflow");
    cfReadError("Syntax error");
}
}

%union {
    double real;       /* a real number */
    uint16_t num;      /* an integer (16 bits), a record id of 16 bits */
    uint32_t sym;      /* a Sym */
    int flag;          /* a switch or a choice */
    const char *text;  /* a comment or section text */
}

%token <num> CF_INTEGER 257
%token <real> CF_REAL 258
%token <sym> CF_NAME 259
%token <text> CF_COMMENT 260
%token <text> CF_SECTION 261
%token CF_DONT 262 CF_BUFFER 263 CF_ADD 264 CF_GCLKBUFFER 265 CF_USE_NETWORK 266
%token CF_DONT_USE_NETWORK 267 CF_WINDOW_IN_PLACER 268 CF_PATH 270 CF_PLACE 272
%token CF_FFPLACEMENT 273 CF_DUP_ON 274 CF_DUP_OFF 275 CF_FANOUTLIMIT 276
%token CF_HIGH_FANOUT_NET 277 CF_HIGH_FANOUT_NET_LIMIT 278 CF_DUPLICATE_ALL 279
%token CF_PULL_FF_INTO_IO 280 CF_PULL_ALL_FF_INTO_IO 281 CF_DONT_PULL_FF_INTO_IO 282
%token CF_PLACERAM 283 CF_PLACEVMB 284 CF_ROUTEPRIORITY 285 CF_CREATE_BASECLOCK 286
%token CF_DEFINE_CLOCK 287 CF_O_PERIOD 288 CF_O_WAVEFORM 289 CF_O_BASE 290
%token CF_O_SETUP 291 CF_O_CLKTOOUT 292 CF_SET_SETUP_TIME 293 CF_SET_ARRIVAL_TIME 294
%token CF_SET_DEPARTURE_TIME 295 CF_SET_CLK_TO_OUT_DELAY 296 CF_O_MAX 297
%token CF_O_ADD_DELAY 298 CF_O_CLOCK 299 CF_O_CLOCK_FALL 300 CF_O_RISE 301
%token CF_O_FALL 302 CF_O_MIN 303 CF_SET_POINT_TO_POINT_DELAY 304 CF_O_FROM 305
%token CF_O_TO 306 CF_PLACEMENT 307 CF_PLACEVCC 308 CF_PLACEGND 309 CF_PLACEHIZ 310
%token CF_UNUSEDIO 311 CF_O_INST 312 CF_FROZEN 313 CF_SET_ZEB_AREA 314 CF_O_LOGIC 315
%token CF_O_PIN 316 CF_O_RAM 317 CF_O_VMB 318 CF_O_PLL 319 CF_SET_ZEB_INT_NET 320
%token CF_GRADE 321 CF_ZEB 322 CF_CHPNAME 323 CF_VERSION 324 CF_MODULE 325
%token CF_ZEB_ATTR 326
%token <sym> CF_WILDCARD 327
%token CF_ZEBPATHSTART 328 CF_ZEBPATHSTOP 329 CF_PADSTANDARD 330 CF_BANKSTANDARD 331
%token CF_SLEW 332 CF_PULLDOWN 333 CF_SET_FALSE_PATH 334 CF_SET_MULTICYCLE_PATH 335
%token CF_O_THROUGH 336 CF_PARTNAME 337 CF_PACKNAME 338

%type <num> net_list path_list side_from side_to side_through
%type <flag> path_marks inst_opt setup_opt_kind area_kind attr_kind buffer_opt
%type <real> setup_opt clktoout_opt

%%

file
    : %empty
    | file statement
    ;

/* ---- lists ---- */

net_list
    : CF_WILDCARD               { $$ = cfNetListWildcard($1); }
    | CF_NAME                   { $$ = cfNetListFirst($1); }
    | net_list CF_NAME          { $$ = cfNetListAdd($1, $2); }
    ;

names
    : CF_NAME                   { cfNameListAdd($1); }
    | names CF_NAME             { cfNameListAdd($2); }
    ;

path_marks
    : %empty                    { $$ = 0; }
    | CF_ZEBPATHSTART           { $$ = CF_PATH_MARK_START; }
    | CF_ZEBPATHSTOP            { $$ = CF_PATH_MARK_STOP; }
    | CF_ZEBPATHSTART CF_ZEBPATHSTOP { $$ = CF_PATH_MARK_START | CF_PATH_MARK_STOP; }
    ;

path_list
    : path_marks CF_NAME        { $$ = cfPathListFirst($1, $2); }
    | path_list path_marks CF_NAME { $$ = cfPathListAdd($1, $2, $3); }
    ;

real_pairs
    : CF_REAL CF_REAL
    | real_pairs CF_REAL CF_REAL
    ;

waveform_opt
    : %empty
    | CF_O_WAVEFORM '{' real_pairs '}'
    ;

setup_opt
    : %empty                    { $$ = 0.0; }
    | CF_O_SETUP CF_REAL        { $$ = $2; }
    ;

clktoout_opt
    : %empty                    { $$ = 0.0; }
    | CF_O_CLKTOOUT CF_REAL     { $$ = $2; }
    ;

/* ---- false-path and multicycle options: -from [-to] [-through] | -to [-through] ---- */

fp_options
    : %empty
    | side_from
    | side_from side_to
    | side_from side_through
    | side_from side_to side_through
    | side_to
    | side_to side_through
    ;

/* Each side given is noted with the name it was written with, so that a
   side naming no net can be reported. */
side_from
    : CF_O_FROM net_list        { $$ = cfSideList(CF_SIDE_FROM, $2); }
    ;
side_to
    : CF_O_TO net_list          { $$ = cfSideList(CF_SIDE_TO, $2); }
    ;
side_through
    : CF_O_THROUGH net_list     { $$ = cfSideList(CF_SIDE_THROUGH, $2); }
    ;

/* ---- IO timing options (accepted, no effect) ---- */

io_options
    : clock_fall_opt rise_fall_opt add_delay_opt
    ;
clock_fall_opt : %empty | CF_O_CLOCK_FALL ;
rise_fall_opt : %empty | CF_O_RISE | CF_O_FALL ;
add_delay_opt : %empty | CF_O_ADD_DELAY ;

setup_opt_kind
    : CF_SET_SETUP_TIME         { $$ = CF_IO_STATEMENT_SETUP; }
    | CF_SET_ARRIVAL_TIME       { $$ = CF_IO_STATEMENT_ARRIVAL; }
    | CF_SET_DEPARTURE_TIME     { $$ = CF_IO_STATEMENT_DEPARTURE; }
    ;

inst_opt
    : %empty                    { $$ = 0; }
    | CF_O_INST                 { $$ = 1; }
    ;

area_kind
    : CF_O_LOGIC                { $$ = CF_AREA_OPTION_LOGIC; }
    | CF_O_PIN                  { $$ = CF_AREA_OPTION_PIN; }
    | CF_O_RAM                  { $$ = CF_AREA_OPTION_RAM; }
    | CF_O_VMB                  { $$ = CF_AREA_OPTION_VMB; }
    | CF_O_PLL                  { $$ = CF_AREA_OPTION_PLL; }
    ;

attr_kind
    : CF_O_PERIOD               { $$ = CF_ZEB_ATTR_PERIOD; }
    | CF_O_SETUP                { $$ = CF_ZEB_ATTR_SETUP; }
    | CF_O_CLKTOOUT             { $$ = CF_ZEB_ATTR_CLKTOOUT; }
    ;

buffer_opt
    : %empty                    { $$ = 0; }
    | CF_BUFFER                 { $$ = 1; }
    ;

/* ---- statements ---- */

statement
    : CF_PATH CF_REAL path_list { cfPathStatement($2, $3); }
    | CF_SET_FALSE_PATH fp_options { cfFalsePathStatement(); }
    | CF_SET_FALSE_PATH path_list { cfFalsePathListStatement($2); }
    | CF_SET_MULTICYCLE_PATH CF_INTEGER fp_options { cfMulticycleStatement($2); }
    | CF_SET_POINT_TO_POINT_DELAY CF_REAL side_from side_to
                                { cfPointToPointStatement($2, $3, $4); }
    | CF_CREATE_BASECLOCK CF_REAL { cfBaseClockStatement($2); }
    | CF_DEFINE_CLOCK net_list CF_O_PERIOD CF_REAL waveform_opt setup_opt clktoout_opt
                                { cfDefineClockStatement($2, $4, $6, $7); }
    | setup_opt_kind CF_REAL CF_O_CLOCK CF_NAME io_options net_list
                                { cfIOTimingStatement($1, $2, $4, $6); }
    | CF_SET_CLK_TO_OUT_DELAY CF_REAL CF_O_CLOCK CF_NAME net_list
                                { cfIOTimingStatement(CF_IO_STATEMENT_CLK_TO_OUT, $2, $4, $5); }
    | CF_PLACE inst_opt CF_NAME CF_NAME { cfPlaceStatement($2, $3, $4); }
    | CF_PLACE inst_opt CF_NAME CF_REAL { cfPlaceNumberStatement($2, $3, $4); }
    | CF_PLACEVCC CF_NAME
    | CF_PLACEGND CF_NAME CF_NAME
    | CF_PLACEHIZ CF_NAME CF_NAME
    | CF_FFPLACEMENT CF_NAME CF_NAME { cfFFPlacementStatement($2, $3, CF_NO_SYM); }
    | CF_FFPLACEMENT CF_NAME CF_NAME CF_NAME { cfFFPlacementStatement($2, $3, $4); }
    | CF_PLACERAM CF_NAME CF_NAME { cfBlockPlacementStatement(false, $2, $3); }
    | CF_PLACEVMB CF_NAME CF_NAME { cfBlockPlacementStatement(true, $2, $3); }
    | CF_WINDOW_IN_PLACER CF_NAME CF_NAME CF_NAME { cfWindowStatement($2, $3, $4); }
    | CF_PADSTANDARD CF_NAME CF_NAME { cfPadStandardStatement($2, $3); }
    | CF_BANKSTANDARD CF_NAME CF_NAME { cfBankStandardStatement($2, $3); }
    | CF_SLEW CF_NAME CF_NAME   { cfSlewStatement($2, $3); }
    | CF_PULLDOWN CF_NAME CF_NAME { cfPullDownStatement($2, $3); }
    | CF_UNUSEDIO CF_NAME       { cfUnusedIOStatement($2); }
    | CF_DONT CF_BUFFER { cfNameListStart(); } names { cfDontBufferStatement(); }
    | CF_USE_NETWORK { cfNameListStart(); } names { cfUseNetworkStatement(); }
    | CF_DONT_USE_NETWORK { cfNameListStart(); } names { cfDontUseNetworkStatement(); }
    | CF_FANOUTLIMIT CF_INTEGER { cfFanoutLimitStatement($2); }
    | CF_HIGH_FANOUT_NET CF_NAME { cfHighFanoutNetStatement($2); }
    | CF_HIGH_FANOUT_NET_LIMIT CF_NAME CF_INTEGER { cfHighFanoutNetLimitStatement($2, $3); }
    | CF_DUP_ON                 { cfDupStatement(CF_DUP_STATEMENT_ON); }
    | CF_DUP_OFF                { cfDupStatement(CF_DUP_STATEMENT_OFF); }
    | CF_DUPLICATE_ALL          { cfDupStatement(CF_DUP_STATEMENT_ALL); }
    | CF_PULL_FF_INTO_IO net_list { cfPullFFStatement(true, $2); }
    | CF_PULL_ALL_FF_INTO_IO    { cfPullAllFFStatement(); }
    | CF_DONT_PULL_FF_INTO_IO net_list { cfPullFFStatement(false, $2); }
    | CF_FROZEN CF_NAME         { cfFrozenStatement($2); }
    | CF_GRADE CF_NAME CF_NAME CF_O_BASE CF_NAME { cfGradeStatement($2, $3, $5); }
    | CF_ZEB CF_VERSION CF_NAME { cfZebNameStatement(CF_ZEB_NAME_VERSION, $3); }
    | CF_ZEB CF_MODULE CF_NAME  { cfZebNameStatement(CF_ZEB_NAME_MODULE, $3); }
    | CF_ZEB CF_CHPNAME CF_NAME { cfZebNameStatement(CF_ZEB_NAME_CHPNAME, $3); }
    | CF_ZEB_ATTR CF_O_MIN attr_kind CF_NAME CF_REAL { cfZebAttrStatement($3, $4, $5); }
    | CF_SET_ZEB_AREA area_kind CF_NAME CF_NAME { cfZebAreaStatement($2, $3, $4); }
    | CF_SET_ZEB_INT_NET CF_NAME buffer_opt
                                { cfZebIntNetStatement($2, CF_NO_SYM, CF_NO_SYM, CF_NO_SYM, $3); }
    | CF_SET_ZEB_INT_NET CF_NAME CF_NAME buffer_opt
                                { cfZebIntNetStatement($2, $3, CF_NO_SYM, CF_NO_SYM, $4); }
    | CF_SET_ZEB_INT_NET CF_NAME CF_NAME CF_NAME CF_NAME buffer_opt
                                { cfZebIntNetStatement($2, $3, $4, $5, $6); }
    | CF_ROUTEPRIORITY          { cfRoutePriorityStatement(CF_NO_SYM, false, 0); }
    | CF_ROUTEPRIORITY CF_NAME  { cfRoutePriorityStatement($2, false, 0); }
    | CF_ROUTEPRIORITY CF_NAME CF_INTEGER { cfRoutePriorityStatement($2, true, $3); }
    | CF_PARTNAME CF_NAME       { cfPartPackStatement(true, $2); }
    | CF_PACKNAME CF_NAME       { cfPartPackStatement(false, $2); }
    | CF_COMMENT                { cfCommentStatement(false, $1); }
    | CF_SECTION                { cfCommentStatement(true, $1); }
    ;

%%
