/*
** euvriparse.y -- the parser of the Verilog port-list reader (eureader.h).
**
** module      : MODULE IDENT ['(' IDENT { ',' IDENT } ')'] ';'
**               { declaration } ENDMODULE
** declaration : (INPUT | OUTPUT | INOUT) [BRACKET_TEXT] IDENT { ',' IDENT } ';'
**             | error ';' | error '(' error ')' error ';'
**
** The header's names become the entity's ports (exact names, a name given
** twice ends the read); each declaration gives the ports it names their
** direction and range.  A statement of another kind after the header is a
** syntax error that an error rule turns into the end of the read (result
** 0), keeping what was read; one inside the header or after ENDMODULE
** ends it with result 1, as does a full state stack.  Generated with the
** prefix euvriy (fennic_grammar); euvriparse is the parser's entry.
*/
%define parse.error simple

%code requires {
#include "eu/eureader.h"
}

%code {
#include <cstring>

#include "db/dbsym.h"
#include "eu/euddr.h"

#define YYINITDEPTH EU_READER_DEPTH
#define YYMAXDEPTH EU_READER_DEPTH

int euvriylex(void);

static void euvriyerror(const char *text)
{
    euvrierror("%s", strcmp(text, "memory exhausted") == 0 ? "Parser stack overflow" : "Syntax error");
}

/* The module being read and the declaration being read. */
static uint32_t euvriEntity = eu0Entity;  /* current entity */
static uint32_t euvriFirst = eu0Ports;    /* first port of the declaration */
static uint32_t euvriLast = eu0Ports;     /* last port of the declaration */
static uint8_t euvriIsVector;             /* the declaration has a range */
static char euvriRange[EU_READER_TEXT];   /* its text */
static char euvriDefault[EU_READER_TEXT]; /* a default text: none in this language, kept empty */

void euvriStartRead(void)
{
    euvriEntity = eu0Entity;
    euvriFirst = euvriLast = eu0Ports;
    euvriIsVector = 0;
    euvriRange[0] = euvriDefault[0] = 0;
}

/* The port is in the declaration's chain already (a name given twice). */
static bool euvriInChain(uint32_t port)
{
    uint32_t steps = 0;
    for (uint32_t p = euvriFirst; p != eu0Ports && steps <= euZebUIBlock.PortsUsed; p = eufPortsNextPorts(p), steps++)
        if (p == port) return true;
    return false;
}

/* A declaration complete: its ports filled, the next one starts empty. */
static void euvriDeclared(uint32_t direction)
{
    euPopulatePorts(euvriFirst, direction, nullptr, euvriIsVector, euvriRange, euvriDefault);
    euvriFirst = eu0Ports;
    euvriRange[0] = euvriDefault[0] = 0;
}
}

%union {
    char text[EU_READER_TEXT];
    int number;
}

%token VRI_MODULE 257 VRI_ENDMODULE 258 VRI_INPUT 259 VRI_OUTPUT 260 VRI_INOUT 261 VRI_COMMA 262
%token VRI_COLON 263 VRI_SEMICOLON 264 VRI_LPAREN 265 VRI_RPAREN 266
%token <text> VRI_BRACKET_TEXT 267 VRI_IDENT 268
%token <number> VRI_NUMBER 269

%%

module_declaration
    : module_head port_list VRI_SEMICOLON declarations VRI_ENDMODULE
    ;

module_head
    : VRI_MODULE VRI_IDENT { euvriEntity = euBuildEntity($2, 0); }
    ;

port_list
    : %empty
    | VRI_LPAREN header_ports VRI_RPAREN
    ;

header_ports
    : header_port
    | header_ports VRI_COMMA header_port
    ;

header_port
    : VRI_IDENT
      {
          if (euqEntityPortName(euvriEntity, $1, 0) != eu0Ports) {
              euvrierror("Duplicate port %s", $1);
              YYACCEPT;
          }
          uint32_t port = euNewPortsFreeFirst();
          euAppendEntityPListPorts(euvriEntity, port);
          eusPortsNameSym(port, dbBuildSym($1));
      }
    ;

declarations
    : declaration_list
    | %empty
    ;

declaration_list
    : declaration
    | declaration_list declaration
    ;

declaration
    : VRI_INPUT range declared_names VRI_SEMICOLON { euvriDeclared(EU_DIR_INPUT); }
    | VRI_OUTPUT range declared_names VRI_SEMICOLON { euvriDeclared(EU_DIR_OUTPUT); }
    | VRI_INOUT range declared_names VRI_SEMICOLON { euvriDeclared(EU_DIR_INOUT); }
    | error VRI_SEMICOLON { YYACCEPT; }
    | error VRI_LPAREN error VRI_RPAREN error VRI_SEMICOLON { YYACCEPT; }
    ;

range
    : %empty { euvriIsVector = 0; }
    | VRI_BRACKET_TEXT { memcpy(euvriRange, $1, sizeof euvriRange); euvriIsVector = 1; }
    ;

declared_names
    : declared_name
    | declared_names VRI_COMMA declared_name
    ;

declared_name
    : VRI_IDENT
      {
          uint32_t port = euqEntityPortName(euvriEntity, $1, 0);
          if (port == eu0Ports) {
              euvrierror("Port %s is not present in interface list", $1);
              YYACCEPT;
          }
          if (euvriFirst == eu0Ports) {
              euvriFirst = euvriLast = port;
          } else if (!euvriInChain(port)) {
              euAttachPortsNextPorts(euvriLast, port);
              euvriLast = port;
          }
      }
    ;

%%

int euvriparse(void)
{
    return euRunParse(euvriyparse);
}
