/*
** srties.h -- the tie tables the supply routers share: the six gates of a
** logic cell with the outputs that must be free for the gate to count as
** unused and the level each family gives its inputs, and the levels of an
** unused bidirectional pad's inputs by the UnusedIO option.
**
** The master-port types are the chip database's (dbmports.h); the table
** rows follow the gates A to F, the order the routers treat them in.
*/
#ifndef SR_SRTIES_H
#define SR_SRTIES_H

#include <cstdint>

#include "db/dbmports.h"

/* Levels in the tables. */
enum {
    SR_TIE_NONE = 0, /* no net */
    SR_TIE_VCC = 1,  /* the design's VCC net */
    SR_TIE_GND = 2   /* the design's GND net */
};

/* Master-port types of the logic cell's outputs. */
enum {
    SR_MPORT_Q2Z = DB_MPORT_LOGIC_Q2Z, /* second register output (family 1) */
    SR_MPORT_QZ = DB_MPORT_LOGIC_QZ,   /* register output */
    SR_MPORT_OZ = DB_MPORT_LOGIC_OZ,   /* OR output */
    SR_MPORT_AZ = DB_MPORT_LOGIC_AZ,   /* gate A output */
    SR_MPORT_FZ = DB_MPORT_LOGIC_FZ,   /* gate F output */
    SR_MPORT_NZ = DB_MPORT_LOGIC_NZ    /* mux output */
};

#define SR_GATE_INPUTS 6  /* inputs of gates A and F; the others use two */
#define SR_GATE_OUTPUTS 4 /* outputs a gate's row may name */

struct srGateRow {
    uint8_t bit;                        /* the gate's bit in AndTied */
    uint32_t outputs[SR_GATE_OUTPUTS];  /* outputs that must have no net (0 ends the row) */
    bool family1Q2Z;                    /* family 1 also needs Q2Z free */
    uint32_t inputs[SR_GATE_INPUTS];    /* the gate's inputs (0 ends the row) */
    uint8_t family1Ties[SR_GATE_INPUTS]; /* levels of an unused gate on family 1 */
    uint8_t ties[SR_GATE_INPUTS];       /* levels on families 2 to 6 */
    uint8_t family7Ties[SR_GATE_INPUTS]; /* levels on family 7 (linked, nets unchanged) */
};
extern const srGateRow srLogicGates[6];

/* Levels of an unused pad's inputs by the UnusedIO value. */
struct srPadTies {
    const char *value;       /* the UnusedIO text, compared ignoring case */
    uint8_t levels[3];       /* I1, I2, IE (families 2 to 7) */
    uint8_t family1Levels[2]; /* OQI, IE (family 1, after OSEL and ESEL on VCC) */
};
/* The row of the value, null for an illegal one. */
const srPadTies *srPadTiesOf(const char *value);
extern const uint32_t srPadInputs[3]; /* I1, I2, IE */

/* The design's net of a level (none for SR_TIE_NONE). */
uint32_t srTieNet(uint8_t tie);
/* Every output of the gate's row has no net. */
bool srGateOutputsFree(uint16_t cell, const srGateRow &gate, bool family1);

#endif /* SR_SRTIES_H */
