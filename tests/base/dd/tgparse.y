/*
** tgparse.y -- the parser of the tiny test grammar (tggrammar.h).
**
** file      : (empty) | file statement
** statement : name '=' number ';'
*/
%define parse.error simple

%code {
#include "dd/ddrutil.h"
#include "dd/tggrammar.h"

std::vector<std::pair<std::string, int>> tgEntries;

static void tgerror(const char *text)
{
    utError("%s at line %d", text, (int)tgLineNo);
}
}

%union {
    int number;
}

%token TG_NAME
%token <number> TG_NUMBER

%%

file
    : %empty
    | file statement
    ;

statement
    : TG_NAME { tgEntries.push_back({tgWord, 0}); } '=' TG_NUMBER ';'
      { tgEntries.back().second = $4; }
    ;
