/*
** scparse.y -- the LALR(1) parser of the script file (scfile.h).
**
** file     : { script }
** script   : SCRIPT value TYPE (PATHANALYZERDEF | PATHANALYZER)
**            [COMMENT value] { command }
** command  : RUN | MAXPATHS integer { integer } | DELAY real { real }
**          | DELAY integer { integer } | FINDMAX boolean { boolean }
**          | (SHOWCONSTRAINED | CASESENSITIVE | CLOCKCONSTRAINT) boolean
**          | SAVEPATHS value
**          | (ADDSTARTTYPE | SUBSTARTTYPE) { kind }
**          | (ADDSTOPTYPE | SUBSTOPTYPE) { kind other than CLOCKS }
**          | net-list keyword { value }
** value    : STRING | IDENTIFIER | WORD
** boolean  : TRUE | FALSE | INTEGER (other than 0: true)
**
** A statement with a repeated number keeps the last one.  The operands of
** a list statement are added with merging on, so that consecutive lines of
** the same list join one command while its text stays short.  The first
** syntax error ends the read with "SC0200: ... at approximately line %i";
** there is no recovery.  At most SC_PARSE_DEPTH states stand on the stack.
** Generated with the prefix sc (fennic_grammar).
*/
%define parse.error simple

%code requires {
#include <cstdint>
}

%union {
    uint32_t sym; /* chip-database Sym of a value */
    int32_t ival; /* integer, boolean, kind or command code */
    float fval;   /* real */
}

%code {
#include <cstring>

#include "db/dbclasses.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "pu/pucommands.h"
#include "pu/puwalk.h"
#include "sc/scddr.h"
#include "sc/scfile.h"

#define YYINITDEPTH SC_PARSE_DEPTH
#define YYMAXDEPTH SC_PARSE_DEPTH

uint32_t scCurrentScript = SC_NONE;
int32_t scTokenLine = 0;
static int32_t scListCode; /* command code of the list statement being read */

static void scerror(const char *text)
{
    /* bison calls a full stack "memory exhausted" */
    scReadError(strcmp(text, "memory exhausted") == 0 ? "Parser stack overflow" : "Syntax error");
}

/* A command of one operand on the current script, made afresh. */
static void scCommand(int32_t code, uint32_t operand)
{
    if (operand == SC_NONE) scAddCommand(scCurrentScript, code);
    else scAddCommandOperand(scCurrentScript, code, operand);
}

/* A MaxPaths of at least 1 as a command, else refused. */
static void scMaxPathsCommand(int32_t paths)
{
    if (paths < 1) {
        utWarning(SC_MSG_MAX_PATHS, (int)paths, (int)(scTokenLine + 1));
        return;
    }
    scCommand(SC_CMD_MAX_PATHS, scNewIntOperand(paths));
}

/* A Delay of at least 0 as a command, else refused. */
static void scDelayCommand(float delay)
{
    if (delay < 0) {
        utWarning(SC_MSG_DELAY, (double)delay, (int)(scTokenLine + 1));
        return;
    }
    scCommand(SC_CMD_DELAY, scNewFloatOperand(delay));
}

/* Whether the design has a net a name could select. */
static bool scDesignHasNets(void)
{
    bool any = false;
    puEachNet([&](uint32_t n) { any = any || (!puIsSupply(n) && !puInsideFirm(n)); });
    return any;
}

/* One operand of the list statement being read, merging on. */
static void scListOperand(uint32_t operand)
{
    scMergeCommands = true;
    scAddCommandOperand(scCurrentScript, scListCode, operand);
    scMergeCommands = false;
}
}

%token SC_SCRIPT SC_COMMENT SC_TYPE SC_PATHANALYZER SC_PATHANALYZERDEF
%token SC_MAXPATHS SC_FINDMAX SC_DELAY SC_RUN SC_SHOWCONSTRAINED SC_CASESENSITIVE SC_CLOCKCONSTRAINT
%token SC_SAVEPATHS
%token SC_ADDSTARTTYPE SC_SUBSTARTTYPE SC_ADDSTOPTYPE SC_SUBSTOPTYPE
%token SC_ADDCLOCKSTARTNET SC_SUBCLOCKSTARTNET SC_ADDCLOCKSTOPNET SC_SUBCLOCKSTOPNET
%token SC_ADDSTARTNET SC_SUBSTARTNET SC_ADDSTOPNET SC_SUBSTOPNET
%token SC_PADS SC_FFS SC_CLOCKS SC_RAMS SC_ZEBS SC_VMBS SC_ZEBPADS
%token SC_TRUE SC_FALSE
%token <ival> SC_INTEGER
%token <fval> SC_REAL
%token <sym> SC_IDENTIFIER SC_WORD SC_STRING

%type <sym> value
%type <ival> boolean booleans integers stop_kind kind
%type <fval> reals
%type <ival> start_type stop_type net_list one_boolean

%%

file
    : %empty
    | file script
    ;

script
    : script_head type_line comment_line commands
    ;

script_head
    : SC_SCRIPT value
      {
          scCurrentScript = sccScript();
          scsScriptNameSym(scCurrentScript, $2);
          scNoteScriptMade(scCurrentScript);
      }
    ;

type_line
    : SC_TYPE SC_PATHANALYZERDEF { scsScriptType(scCurrentScript, SC_SCRIPT_PATH_ANALYZER_DEF); }
    | SC_TYPE SC_PATHANALYZER { scsScriptType(scCurrentScript, SC_SCRIPT_PATH_ANALYZER); }
    ;

comment_line
    : %empty
    | SC_COMMENT value { scsScriptCommentSym(scCurrentScript, $2); }
    ;

commands
    : %empty
    | commands command
    ;

command
    : SC_RUN { scCommand(SC_CMD_RUN, SC_NONE); }
    | SC_MAXPATHS integers { scMaxPathsCommand($2); }
    | SC_DELAY reals { scDelayCommand($2); }
    | SC_DELAY integers { scDelayCommand((float)$2); }
    | SC_FINDMAX booleans { scCommand(SC_CMD_FIND_MAX, scNewBoolOperand((uint8_t)$2)); }
    | one_boolean boolean { scCommand($1, scNewBoolOperand((uint8_t)$2)); }
    | SC_SAVEPATHS value { scCommand(SC_CMD_SAVE_PATHS, scNewSymOperand($2)); }
    | start_type { scListCode = $1; } start_kinds
    | stop_type { scListCode = $1; } stop_kinds
    | net_list { scListCode = $1; } values
    ;

one_boolean
    : SC_SHOWCONSTRAINED { $$ = SC_CMD_SHOW_CONSTRAINED; }
    | SC_CASESENSITIVE { $$ = SC_CMD_CASE_SENSITIVE; }
    | SC_CLOCKCONSTRAINT { $$ = SC_CMD_CLOCK_CONSTRAINT; }
    ;

start_type
    : SC_ADDSTARTTYPE { $$ = SC_CMD_ADD_START_TYPE; }
    | SC_SUBSTARTTYPE { $$ = SC_CMD_SUB_START_TYPE; }
    ;

stop_type
    : SC_ADDSTOPTYPE { $$ = SC_CMD_ADD_STOP_TYPE; }
    | SC_SUBSTOPTYPE { $$ = SC_CMD_SUB_STOP_TYPE; }
    ;

net_list
    : SC_ADDSTARTNET { $$ = SC_CMD_ADD_START_NET; }
    | SC_SUBSTARTNET { $$ = SC_CMD_SUB_START_NET; }
    | SC_ADDSTOPNET { $$ = SC_CMD_ADD_STOP_NET; }
    | SC_SUBSTOPNET { $$ = SC_CMD_SUB_STOP_NET; }
    | SC_ADDCLOCKSTARTNET { $$ = SC_CMD_ADD_CLOCK_START_NET; }
    | SC_SUBCLOCKSTARTNET { $$ = SC_CMD_SUB_CLOCK_START_NET; }
    | SC_ADDCLOCKSTOPNET { $$ = SC_CMD_ADD_CLOCK_STOP_NET; }
    | SC_SUBCLOCKSTOPNET { $$ = SC_CMD_SUB_CLOCK_STOP_NET; }
    ;

integers
    : SC_INTEGER { $$ = $1; }
    | integers SC_INTEGER { $$ = $2; }
    ;

reals
    : SC_REAL { $$ = $1; }
    | reals SC_REAL { $$ = $2; }
    ;

booleans
    : boolean { $$ = $1; }
    | booleans boolean { $$ = $2; }
    ;

boolean
    : SC_TRUE { $$ = 1; }
    | SC_FALSE { $$ = 0; }
    | SC_INTEGER { $$ = $1 != 0; }
    ;

start_kinds
    : %empty
    | start_kinds kind { scListOperand(scNewKindOperand($2)); }
    ;

stop_kinds
    : %empty
    | stop_kinds stop_kind { scListOperand(scNewKindOperand($2)); }
    ;

kind
    : SC_CLOCKS { $$ = SC_OP_CLOCKS; }
    | stop_kind { $$ = $1; }
    ;

stop_kind
    : SC_RAMS { $$ = SC_OP_RAMS; }
    | SC_FFS { $$ = SC_OP_FFS; }
    | SC_PADS { $$ = SC_OP_PADS; }
    | SC_ZEBS { $$ = SC_OP_ZEBS; }
    | SC_ZEBPADS { $$ = SC_OP_ZEB_PADS; }
    | SC_VMBS { $$ = SC_OP_VMBS; }
    ;

values
    : %empty
    | values value
      {
          if (scDesignHasNets() && !puPatternNamesNet(dbSymText($2)))
              utWarning(SC_MSG_NO_NET, scCommandName(scListCode), dbSymText($2), (int)(scTokenLine + 1));
          scListOperand(scNewSymOperand($2));
      }
    ;

value
    : SC_STRING { $$ = $1; }
    | SC_IDENTIFIER { $$ = $1; }
    | SC_WORD { $$ = $1; }
    ;

%%
