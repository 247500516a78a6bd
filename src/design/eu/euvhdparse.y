/*
** euvhdparse.y -- the parser of the VHDL port-list reader (eureader.h).
**
** entity      : ENTITY IDENT IS [generics] [ports] END [IDENT] ';'
** generics    : GENERIC '(' declarations ')' ';'
** ports       : PORT '(' declarations ')' ';'
** declarations: declaration { ';' declaration }
** declaration : IDENT { ',' IDENT } ':' [IN | OUT | INOUT] IDENT
**               [PAREN_TEXT | RANGE_TEXT] [DEFAULT_TEXT]
**
** Each name becomes a Ports of the entity's generic or port list, chained
** to the others of its declaration until the declaration is complete and
** its ports are filled (euPopulatePorts).  A port named like an earlier
** one in any case, and an end name other than the entity's, end the read
** (result 0); a syntax error ends it with result 1, as does a full state
** stack (EU_READER_DEPTH entries).  Generated with the prefix euvhdy
** (fennic_grammar); euvhdparse is the parser's entry.
*/
%define parse.error simple

%code requires {
#include "eu/eureader.h"
}

%code {
#include <strings.h>

#include <cstring>

#include "db/dbsym.h"
#include "eu/euddr.h"

#define YYINITDEPTH EU_READER_DEPTH
#define YYMAXDEPTH EU_READER_DEPTH

int euvhdylex(void);

static void euvhdyerror(const char *text)
{
    euvhderror("%s", strcmp(text, "memory exhausted") == 0 ? "Parser stack overflow" : "Syntax error");
}

/* The entity being read and the declaration being read. */
static uint32_t euvhdEntity = eu0Entity; /* current entity */
static uint32_t euvhdFirst = eu0Ports;   /* first port of the declaration */
static uint32_t euvhdLast = eu0Ports;    /* last port of the declaration */
static bool euvhdGenerics;               /* the section is the generics */
static char euvhdType[EU_READER_TEXT];    /* type name of the declaration */
static uint8_t euvhdIsRange;              /* the declaration has a constraint */
static char euvhdRange[EU_READER_TEXT];   /* its text */
static char euvhdDefault[EU_READER_TEXT]; /* the default-value text */

void euvhdStartRead(void)
{
    euvhdEntity = eu0Entity;
    euvhdFirst = euvhdLast = eu0Ports;
    euvhdGenerics = false;
    euvhdType[0] = euvhdRange[0] = euvhdDefault[0] = 0;
    euvhdIsRange = 0;
}

/* A name of the declaration: false for a port named like an earlier one. */
static bool euvhdAddName(const char *name)
{
    if (euqEntityPortName(euvhdEntity, name, 1) != eu0Ports) {
        euvhderror("Duplicate port %s", name);
        return false;
    }
    uint32_t port = euNewPortsFreeFirst();
    if (euvhdGenerics) euAppendEntityGListPorts(euvhdEntity, port);
    else euAppendEntityPListPorts(euvhdEntity, port);
    eusPortsNameSym(port, dbBuildSym(name));
    if (euvhdFirst == eu0Ports) euvhdFirst = port;
    else euAttachPortsNextPorts(euvhdLast, port);
    euvhdLast = port;
    return true;
}
}

%union {
    char text[EU_READER_TEXT];
    int number;
}

%token VHD_IS 257 VHD_IN 258 VHD_OUT 259 VHD_END 260 VHD_PORT 261 VHD_COMMA 262 VHD_INOUT 263
%token VHD_COLON 264 VHD_ENTITY 265 VHD_GENERIC 266 VHD_SEMICOLON 267 VHD_LPAREN 268 VHD_RPAREN 269
%token <text> VHD_IDENT 270 VHD_DEFAULT_TEXT 271 VHD_RANGE_TEXT 272 VHD_PAREN_TEXT 273
%token <number> VHD_NUMBER 274
%type <number> mode

%%

entity_declaration
    : entity_head VHD_IS generic_part port_part VHD_END end_name VHD_SEMICOLON
    ;

entity_head
    : VHD_ENTITY VHD_IDENT { euvhdEntity = euBuildEntity($2, 1); }
    ;

generic_part
    : %empty
    | VHD_GENERIC { euvhdGenerics = true; } VHD_LPAREN declaration_list VHD_RPAREN VHD_SEMICOLON
    ;

port_part
    : %empty
    | VHD_PORT { euvhdGenerics = false; } VHD_LPAREN declaration_list VHD_RPAREN VHD_SEMICOLON
    ;

declaration_list
    : declaration
    | declaration_list VHD_SEMICOLON declaration
    ;

declaration
    : name_list VHD_COLON mode type_name constraint default_value
      {
          euPopulatePorts(euvhdFirst, (uint32_t)$3, euvhdType, euvhdIsRange, euvhdRange, euvhdDefault);
          euvhdFirst = eu0Ports;
          euvhdConstraintExpected = false;
          euvhdRange[0] = euvhdDefault[0] = 0;
      }
    ;

name_list
    : port_name
    | name_list VHD_COMMA port_name
    ;

port_name
    : VHD_IDENT { if (!euvhdAddName($1)) YYACCEPT; }
    ;

mode
    : %empty { $$ = EU_DIR_NONE; }
    | VHD_IN { $$ = EU_DIR_INPUT; }
    | VHD_OUT { $$ = EU_DIR_OUTPUT; }
    | VHD_INOUT { $$ = EU_DIR_INOUT; }
    ;

type_name
    : VHD_IDENT
      {
          memcpy(euvhdType, $1, sizeof euvhdType);
          euvhdConstraintExpected = true;
      }
    ;

constraint
    : %empty { euvhdIsRange = 0; }
    | VHD_PAREN_TEXT { memcpy(euvhdRange, $1, sizeof euvhdRange); euvhdIsRange = 1; }
    | VHD_RANGE_TEXT { memcpy(euvhdRange, $1, sizeof euvhdRange); euvhdIsRange = 1; }
    ;

default_value
    : %empty
    | VHD_DEFAULT_TEXT { memcpy(euvhdDefault, $1, sizeof euvhdDefault); }
    ;

end_name
    : %empty
    | VHD_IDENT
      {
          if (strcasecmp($1, dbSymText(eugEntityNameSym(euvhdEntity))) != 0) {
              euvhderror("Mismatch in entity name");
              YYACCEPT;
          }
      }
    ;

%%

int euvhdparse(void)
{
    return euRunParse(euvhdyparse);
}
