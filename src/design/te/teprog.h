/*
** teprog.h -- the technology file's program: variables, value sets, loop
** ranges, For loops, the loop stack and statements, with their execution.
**
** Every work array is owned by the reader and numbered by a 16-bit entry
** (TE_NONE16 none); counts and capacities live in teInfo (teinfo.h).
** Statement arguments are variable indexes (a For statement's is a loop
** index); constants become anonymous variables (no name) first.
*/
#ifndef TE_TEPROG_H
#define TE_TEPROG_H

#include <cstdint>

/*
** Variable types.  Must stay in step with the value forms of the grammar.
*/
#define TE_VAR_INT 0    /* 16-bit unsigned value */
#define TE_VAR_FLOAT 1  /* 32-bit float */
#define TE_VAR_STRING 2 /* string-pool offset */

struct teVar {
    uint32_t name;  /* string-pool offset of the name with its '$'; none when anonymous */
    uint16_t type;  /* TE_VAR_* */
    uint16_t ival;  /* integer value */
    float fval;     /* float value */
    uint32_t sval;  /* string value: pool offset */
};

/* A value of the grammar: its type and the value of that type. */
struct teValue {
    uint16_t type;  /* TE_VAR_* */
    uint16_t ival;  /* integer */
    float fval;     /* float */
    uint32_t sval;  /* string offset */
};

struct teSet {
    uint16_t count;    /* number of values */
    uint16_t *values;  /* tracked array of count values; null once freed */
};

struct teRange {
    uint16_t var;   /* the loop variable */
    uint16_t set;   /* its values */
    uint16_t next;  /* next range of the loop */
};

struct teLoop {
    uint16_t firstRange; /* chain of ranges, stepped in lockstep */
    uint16_t firstState; /* chain of body statements */
};

/*
** Statement kinds and their argument counts.
*/
#define TE_STATE_ADJ 0       /* 6: chanA, orientA, indexA, chanB, orientB, indexB */
#define TE_STATE_FOR 1       /* 1: the loop */
#define TE_STATE_ASSIGN 2    /* 2: destination, source */
#define TE_STATE_PRINT 3     /* 2: name, value */
#define TE_STATE_EXCPADJ 4   /* 6: as TE_STATE_ADJ */
#define TE_STATE_CELL 5      /* 11: prefix, number, pad, mcell, view, x, y, rotate, mirror, blank, vccio */

struct teState {
    uint16_t kind;   /* TE_STATE_* */
    uint16_t count;  /* number of arguments */
    uint16_t *args;  /* tracked array of arguments */
    uint16_t next;   /* next statement of the body */
};

/* The arrays themselves, for the parser and the tests. */
extern teVar *teVars;
extern teSet *teSets;
extern teRange *teRanges;
extern teLoop *teLoops;
extern uint16_t *teLoopStack;
extern teState *teStates;

/*
** Variables.  tecVarType creates one ("tecVarType: Unknown Var type" for a
** type outside TE_VAR_*); teFindVar finds the first of the name (exact);
** teFindVarText the same by text.  teAssignVar gives the named variable
** (created when new) the value's type and value.  teAllocVars gives the
** array n entries first (256 when a variable is made without it).
*/
uint16_t tecVarType(uint32_t name, uint16_t type, uint16_t ival, float fval, uint32_t sval);
uint16_t teFindVar(uint32_t name);
uint16_t teFindVarText(const char *text);
uint16_t teAssignVar(uint32_t name, const teValue &value);
void teAllocVars(uint32_t n);
/* Whether the condition of an "if" line holds for the variable's value. */
bool teConditionHolds(const char *name, const char *value);

/*
** Sets, ranges, loops and the loop stack.  teMakeRun builds the set of a
** run [a - b] with its step ("Reverse ranges not supported", "Increment of
** zero", and a run of more than TE_SET_MAX values: an empty set);
** teMakeListSet one of listed values (at most TE_SET_MAX, "Only sets of
** max size %u handled").
*/
#define TE_SET_MAX 256
uint16_t tecSet(uint16_t count);
uint16_t teMakeRun(uint16_t low, uint16_t high, int32_t step);
uint16_t teMakeListSet(const uint16_t *values, uint32_t count);
void teFreeSet(uint16_t set);
uint16_t tecRange(void);
uint16_t tecLoop(void);
void tePushLoop(uint16_t loop);
uint16_t tePopLoop(void);

/*
** Statements.  The builders record kind and arguments and return the
** statement; teBuildCellState makes anonymous integer variables of its
** constants (pad, mcell, mirror, blank, vccio).  teExecState runs one
** ("Invalid statement" exit for an unknown kind).  A For nest that would
** execute more than TE_EXEC_LIMIT statements is stopped with a
** technology-file error.
*/
#define TE_EXEC_LIMIT (1u << 24)
uint16_t tecState(uint16_t n);
uint16_t teBuildAdjState(uint16_t chanA, uint16_t orientA, uint16_t indexA, uint16_t chanB,
                         uint16_t orientB, uint16_t indexB);
uint16_t teBuildExcpAdjState(uint16_t chanA, uint16_t orientA, uint16_t indexA, uint16_t chanB,
                             uint16_t orientB, uint16_t indexB);
uint16_t teBuildForState(uint16_t loop);
uint16_t teBuildAssignState(uint16_t dest, uint16_t source);
uint16_t teBuildPrintState(uint16_t name, uint16_t value);
uint16_t teBuildCellState(uint16_t prefix, uint16_t number, uint16_t pad, uint16_t mcell,
                          uint16_t view, uint16_t x, uint16_t y, uint16_t rotate, uint16_t mirror,
                          uint16_t blank, uint16_t vccio);
void teExecState(uint16_t state);
void teFreeState(uint16_t state);
/* teFreeStates: every statement's arguments; teFreeLoops: the values of every set a loop's range steps over. */
void teFreeStates(void);
void teFreeLoops(void);

/* Releases every array of the program (and the sets the loops use). */
void teFreeProgram(void);

#endif /* TE_TEPROG_H */
