/*
** pk.h -- the packer of the first device family: every used logic gate is
** joined, terminal by terminal, to ports of a logic cell, every pad gate to
** the ports of an IO cell.  A join is a TPM record between a Term and a
** Port; nothing else records the placement, so removing the joins undoes
** it.
**
** pkMain runs the steps in a fixed order over work tables that live for
** one run: parallel gates merged, configuration candidates of the logic
** gates, driver slots, packing groups, group placement with the term-to-
** port mapping (and the multiplexer realisation of small gates), pads, and
** the verification of the joins.  pkRestore removes every trace of a
** packing from the chip database.
**
** Configuration code of a logic cell, a 2-bit field per part: A bits 0-1,
** F bits 2-3, multiplexer bits 4-5, flip-flop bits 6-7; 00 not used, 01 a
** single-input pass-through (can take a driver gate), 10 used by the gate,
** 11 not available.  0xF2: the A fragment only; 0xF8: the F fragment only;
** 0xE5: the gate realised in the multiplexer with A and F as selects.
*/
#ifndef PK_PK_H
#define PK_PK_H

#include <cstdint>

#include "db/dbmports.h"

#define PK_NONE16 0xFFFFu
#define PK_VERSION 9400u      /* stamped into the optimizer's tool record */
#define PK_READ_VERSION 5950u /* oldest packing this packer reads as its own */

#define PK_CODE_A_ONLY 0xF2u
#define PK_CODE_F_ONLY 0xF8u
#define PK_CODE_MUX 0xE5u

/* Master-port types of the first family's logic cell. */
#define PK_QZ ((uint32_t)DB_MPORT_LOGIC_QZ)
#define PK_OZ ((uint32_t)DB_MPORT_LOGIC_OZ)
#define PK_AZ ((uint32_t)DB_MPORT_LOGIC_AZ)
#define PK_A1 ((uint32_t)DB_MPORT_LOGIC_A1)
#define PK_A6 ((uint32_t)DB_MPORT_LOGIC_A6)
#define PK_B1 ((uint32_t)DB_MPORT_LOGIC_B1)
#define PK_B2 ((uint32_t)DB_MPORT_LOGIC_B2)
#define PK_C1 ((uint32_t)DB_MPORT_LOGIC_C1)
#define PK_C2 ((uint32_t)DB_MPORT_LOGIC_C2)
#define PK_D1 ((uint32_t)DB_MPORT_LOGIC_D1)
#define PK_D2 ((uint32_t)DB_MPORT_LOGIC_D2)
#define PK_E1 ((uint32_t)DB_MPORT_LOGIC_E1)
#define PK_E2 ((uint32_t)DB_MPORT_LOGIC_E2)
#define PK_F1 ((uint32_t)DB_MPORT_LOGIC_F1)
#define PK_F6 ((uint32_t)DB_MPORT_LOGIC_F6)
#define PK_FZ ((uint32_t)DB_MPORT_LOGIC_FZ)
#define PK_NZ ((uint32_t)DB_MPORT_LOGIC_NZ)
#define PK_NS ((uint32_t)DB_MPORT_LOGIC_NS)
#define PK_OS ((uint32_t)DB_MPORT_LOGIC_OS)
#define PK_QD ((uint32_t)DB_MPORT_LOGIC_QD)

/* One group of gates sharing one logic cell (pad gates: one each). */
struct pkPackGroup {
    uint8_t Config;     /* OR of the members' chosen codes as adjusted */
    uint16_t Flags;     /* 1 A half free, 2 F half free, 4 route AZ to the
                           flip-flop, 8 route FZ, 0x10 placed */
    uint16_t FixedCell; /* cell the group must occupy, or none */
    uint16_t FirstGate; /* head of the member list (last in, first out) */
};

/* One per gate id. */
struct pkGatePack {
    uint8_t Flags;      /* 1 A pass-through, 2 F, 4 multiplexer, 8 has the
                           multiplexer candidate */
    uint8_t NumConfigs; /* candidates 0 to 3 */
    uint8_t Chosen;     /* candidate packed with; 255 unassigned */
    uint16_t Internal;  /* 1 DriverA in the same cell, 2 DriverF, 4 DriverMux */
    uint16_t DriverA, DriverF, DriverMux;
    uint16_t Group;
    uint16_t NextInGroup;
};

/* Three per gate: the candidates of gate g are 3g, 3g + 1, 3g + 2. */
struct pkConfigEntry {
    uint8_t Config;  /* configuration code */
    uint8_t Outputs; /* 1 AZ, 2 FZ, 4 NZ, 8 OZ, 16 QZ */
    uint8_t Kind;    /* 0 as mapped, 1 moved A to F, 2 moved F to A, 4 in the multiplexer */
};

/* Work tables of one run (null outside a run). */
extern pkPackGroup *pkGroups;
extern pkGatePack *pkGates;
extern pkConfigEntry *pkConfigs;
extern uint16_t *pkTermFeed;  /* per term: 1 fed by DriverA, 2 DriverF, 4 DriverMux */
extern uint16_t *pkCellTaken; /* per cell: 1 taken by a fixed placement */
extern uint8_t *pkValueSlot;  /* per master port: 0, 1 or 2 + variable */
extern uint16_t pkGroupCount;
extern uint16_t pkCursor;     /* last logic cell handed out to a new group */

/* Driver, tables, counts, relinking, undo. */
bool pkMain(void);
void pkRestore(void);
void pkInit(void);
void pkFreeTables(void);
uint16_t pkCountUsedLogicCells(void);
void pkRelinkNets(void);
void pkAddToGroup(uint16_t group, uint16_t gate);
uint16_t pkNewGroup(uint16_t gate);
uint16_t pkVersion(void);     /* 9400 */
uint16_t pkReadVersion(void); /* 5950 */

/* Term-port queries. */
uint32_t pkTermPort(uint32_t term);
uint32_t pkNextTermPort(uint32_t port);
uint32_t pkPortTerm(uint32_t port);
void pkDropTermJoins(uint32_t term);
uint16_t pkGateCell(uint16_t gate);

/* Names in messages: a term by its master term, or by its tie-off net
   when that net is VCC or GND. */
const char *pkGateName(uint16_t gate);
const char *pkTermName(uint32_t term);
bool pkIsRealNet(uint32_t net);
uint16_t pkLogicMport(uint32_t type); /* the logic cell's master port of the type */
uint16_t pkGateMcellType(uint16_t gate); /* type of the gate's master cell, 0 none */

/* Configurations and groups. */
void pkLogicConfigs(void);
uint16_t pkFragmentUsage(uint16_t gate, uint8_t states[13], uint8_t outputs[6]);
void pkConfigCode(const uint8_t states[13], const uint8_t outputs[6], uint8_t *code, uint8_t *outputMask);
void pkDriverSlots(void);
uint16_t pkNetLogicDriver(uint32_t net);
void pkGroupGates(void);
void pkSeedFlipFlopGroup(uint16_t gate);
uint16_t pkFillGroup(uint16_t group);
uint16_t pkAddPartner(uint16_t gate, uint16_t driver, uint8_t mask, uint16_t slotBit);
void pkSeedGroup(uint16_t gate, uint16_t minimum);
void pkDissolveGroup(uint16_t group, uint16_t seed);
void pkSingleGroup(uint16_t gate);

/* Multiplexer realisation. */
void pkMapMuxGate(uint16_t gate, uint16_t cell);
uint16_t pkTruthTable(uint16_t gate, uint8_t which, uint16_t rows[8], uint32_t variables[3]);
uint16_t pkEvalCell(uint8_t which);
uint16_t pkOrderMuxInputs(uint16_t gate, uint32_t variables[3]);
uint16_t pkPartnerInputs(uint16_t gate, uint32_t variables[3], uint16_t count, uint8_t wanted);
bool pkTermIsInternal(uint16_t gate, uint32_t term);
void pkSetValueSlot(uint16_t mport, uint32_t net);
void pkTieMuxInput(uint32_t dataTerm, uint32_t vccTerm, uint32_t gndTerm, uint16_t cell, uint32_t firstType,
                   uint32_t secondType, uint16_t low, uint16_t high);
void pkTieMuxConstant(uint32_t vccTerm, uint32_t gndTerm, uint16_t cell, uint32_t firstType, uint32_t secondType,
                      uint16_t value);

/* Placement and term mapping. */
void pkPlaceGroups(void);
void pkPlaceFixedGroup(uint16_t group);
void pkPlaceNewGroup(uint16_t group);
void pkPairHalfGroup(uint16_t group);
void pkNextFreeLogicCell(void);
void pkMapGateTerms(uint16_t group, uint16_t gate, uint8_t kind, uint16_t cell);
void pkRoutePorts(uint16_t group, uint16_t cell, uint8_t mode);
void pkMarkGroupPlaced(uint8_t code, uint16_t group);

/* Pads. */
void pkPlacePads(void);
void pkPlaceFixedPad(uint16_t gate, uint16_t mcell);
uint16_t pkPlacePad(uint16_t gate, uint16_t position, uint16_t mcell);

/* Parallel gates. */
void pkMergeDualGates(void);
uint16_t getNumLogicOuts(uint32_t net);
uint16_t pkNthOutputGate(uint32_t net, uint16_t n);
bool pkCanParallel(uint16_t gate0, uint16_t gate1);
bool pkHasNonHalfPort(uint16_t mterm);
void pkMergeGates(uint16_t kept, uint16_t removed);
const char *pkDualMasterName(uint16_t mgate);
uint16_t pkMakeDualMterm(uint16_t oldMterm, uint16_t mgate);
void pkRemoveGate(uint16_t gate);
void pkDropUnusedTerms(uint32_t net);

/* Verification. */
uint16_t pkVerify(void);

#endif /* PK_PK_H */
