/*
** vrports.h -- how the verifier names master ports and finds its way
** around terminals: a master port is named by its port name and its
** master cell's type ("IC of CLOCK"), so the verifier's tables are rows of
** (master-cell type, port name, value), looked up without regard to case.
** Also the small walks every step shares: the terminal's suggested master
** ports, the design's constant nets, a gate's master-cell type.
*/
#ifndef VR_VRPORTS_H
#define VR_VRPORTS_H

#include <cstddef>
#include <cstdint>

/*
** A row of a port table: the master-cell type (DB_MCELL_* of
** db/dbnames.h), the port name, the value the row gives.
*/
struct vrPortRow {
    uint32_t mcellType; /* DB_MCELL_* */
    const char *name;   /* port name, compared without regard to case */
    int value;          /* what the table says of the port */
};

/* The value of the first row for the master port; dflt when no row names it. */
int vrPortRowValue(const vrPortRow *rows, size_t count, uint16_t mport, int dflt);
template <size_t N> inline int vrPortRowValue(const vrPortRow (&rows)[N], uint16_t mport, int dflt)
{
    return vrPortRowValue(rows, N, mport, dflt);
}

/* Master-cell type of the master port's cell; 0 for none. */
uint32_t vrMportMcellType(uint16_t mport);
/* The master port's name ("" for none). */
const char *vrMportName(uint16_t mport);
/* True when the master port is the named port of a master cell of the type. */
bool vrMportIs(uint16_t mport, uint32_t mcellType, const char *name);
/* True when some suggested master port of the terminal is the named port. */
bool vrTermSuggests(uint32_t term, uint32_t mcellType, const char *name);
/* True when some suggested master port of the terminal has the type. */
bool vrTermSuggestsType(uint32_t term, uint32_t mportType);

/* Master-cell type of the gate's gate type; 0 when it has none. */
uint32_t vrGateMcellType(uint16_t gate);
/* Master-cell type of the cell; 0 for none. */
uint32_t vrCellMcellType(uint16_t cell);

/* Names of a gate and a net ("" for none or a record without a name). */
const char *vrGateName(uint16_t gate);
const char *vrNetName(uint32_t net);
/* The gate's master port of the type (through the chip database's index); none when absent. */
uint16_t vrIndexedMport(uint32_t mportType);

/* The design's constant nets, and whether a net is one of them. */
uint32_t vrNetVcc(void);
uint32_t vrNetGnd(void);
bool vrIsSupplyNet(uint32_t net);

/* True when the part has a master cell of the type (the chip database's index by type). */
bool vrPartHasCellType(uint32_t mcellType);
/* True when the cell holds a gate; on family type 2 the cell named "ZEBCLK" is taken too. */
bool vrCellIsTaken(uint16_t cell);
/* The cell's name ("" for none). */
const char *vrCellName(uint16_t cell);

/*
** A gate needs its non-clock path (the pad outputs other than the clock
** output) when a terminal suggests IZ, IN, IQ, IQC, IQE or IR of CLOCK or
** IZ, IN, IQ, IC, IQE or IR of INPUT, or IC of CLOCK or CLOCKB on a net
** that reaches a port no class-3 clock net can serve.
*/
bool vrGateNeedsNonClockPath(uint16_t gate);
/* A gate uses its clock output when a terminal on a net suggests IC of CLOCK or CLOCKB. */
bool vrGateUsesClockOutput(uint16_t gate);

/* The part's family type (0 without a part). */
uint32_t vrFamilyType(void);

#endif /* VR_VRPORTS_H */
