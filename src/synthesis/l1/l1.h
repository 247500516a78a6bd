/*
** l1.h -- the logic re-optimizer of the first device family: its working
** netlist in the record store l1PT_ (l1ddr.h), the hash tables and cost
** heaps built of that store's records, the netlist operations, the equation
** algebra, the build from the chip database, the driver with its write-back,
** the cell rewrites and the select extraction.
**
** The operations without the l1 prefix live in namespace l1: the optimizer,
** linked beside, has functions of the same names.
**
** Ids are 32-bit; none is 0xFFFFFFFF (l10<C> of the store).  Master-port and
** master-cell types are the chip database's type numbers.
*/
#ifndef L1_L1_H
#define L1_L1_H

#include <cstdint>

#include "db/dbmports.h"
#include "l1ddr.h"

/* Master-port types of the first family's cells named by the re-optimizer. */
enum : uint32_t {
    L1_QZ = DB_MPORT_LOGIC_QZ, L1_QS = DB_MPORT_LOGIC_QS, L1_OZ = DB_MPORT_LOGIC_OZ, L1_AZ = DB_MPORT_LOGIC_AZ,
    L1_A1 = DB_MPORT_LOGIC_A1, L1_A2 = DB_MPORT_LOGIC_A2, L1_A3 = DB_MPORT_LOGIC_A3, L1_A4 = DB_MPORT_LOGIC_A4,
    L1_A5 = DB_MPORT_LOGIC_A5, L1_A6 = DB_MPORT_LOGIC_A6, L1_B1 = DB_MPORT_LOGIC_B1, L1_B2 = DB_MPORT_LOGIC_B2,
    L1_C1 = DB_MPORT_LOGIC_C1, L1_C2 = DB_MPORT_LOGIC_C2, L1_D1 = DB_MPORT_LOGIC_D1, L1_D2 = DB_MPORT_LOGIC_D2,
    L1_E1 = DB_MPORT_LOGIC_E1, L1_E2 = DB_MPORT_LOGIC_E2, L1_F1 = DB_MPORT_LOGIC_F1, L1_F2 = DB_MPORT_LOGIC_F2,
    L1_F3 = DB_MPORT_LOGIC_F3, L1_F4 = DB_MPORT_LOGIC_F4, L1_F5 = DB_MPORT_LOGIC_F5, L1_F6 = DB_MPORT_LOGIC_F6,
    L1_FZ = DB_MPORT_LOGIC_FZ, L1_NZ = DB_MPORT_LOGIC_NZ, L1_QC = DB_MPORT_LOGIC_QC, L1_QR = DB_MPORT_LOGIC_QR,
    L1_NS = DB_MPORT_LOGIC_NS, L1_OS = DB_MPORT_LOGIC_OS, L1_QD = DB_MPORT_LOGIC_QD, L1_I1 = DB_MPORT_BIDIR_I1,
    L1_I2 = DB_MPORT_BIDIR_I2, L1_IE = DB_MPORT_BIDIR_IE, L1_IZ = DB_MPORT_BIDIR_IZ, L1_IP = DB_MPORT_BIDIR_IP
};

/* Master-cell types (Block.Type, Cell.Type). */
enum : uint32_t { L1_LOGIC = 1, L1_BIDIR = 2, L1_INPUT = 3, L1_CLOCK = 6 };

/* Fragment usage bits. */
enum : uint16_t { L1_UA = 1, L1_UF = 2, L1_UQ = 8, L1_UQ2 = 16, L1_UO = 32, L1_UN = 64, L1_UIO = 128 };

/* Symbol ids of the constants. */
#define L1_VCC_ID 65534u
#define L1_GND_ID 65535u

/* ----------------------------------------------------- key buffer and hash */
void l1KeyBufferStart(void);
void l1KeyBufferFree(void);
void l1KeyStart(void);
void l1KeyAddByte(uint8_t byte);
void l1KeyAddU16(uint16_t value);
void l1KeyAddU32(uint32_t value);
void l1KeyAddString(const char *text);
void l1KeyAddStringLower(const char *text);
uint32_t l1KeyHash(void);      /* the running hash of the key */
uint16_t l1KeyLength(void);    /* bytes in the key */
uint16_t l1KeyCapacity(void);  /* the buffer's capacity */

uint32_t l1NewHtbl(void);
void l1ClearHtbl(uint32_t table);
uint32_t l1HtblFind(uint32_t table);
uint32_t l1HtblLookup(uint32_t table);
uint32_t l1HtblInsert(uint32_t table, uint32_t value);
void l1HtblRemove(uint32_t table, uint32_t entry);
void l1DestroyHtbl(uint32_t table);

/* ------------------------------------------------------------------ heaps */
uint32_t l1NewHeap(void);
uint32_t l1NewHentry(int32_t cost, uint32_t data);
uint32_t l1HeapInsert(uint32_t heap, int32_t cost, uint32_t data);
uint32_t l1HeapPop(uint32_t heap);
void l1HeapRemove(uint32_t heap, uint32_t entry);
uint16_t l1HeapCountAtLeast(uint32_t heap, int32_t cost);
void l1DestroyHeap(uint32_t heap);

/* ----------------------------------------------------- netlist operations */
uint32_t l1NewBlock(uint32_t type, uint16_t usage);
uint32_t l1NewPort(uint32_t block, uint32_t type, uint32_t dbTerm);
uint32_t l1NewNet(uint32_t dbNet, uint32_t basisNet, uint32_t suffix);
uint32_t l1NewCell(uint32_t type);
uint32_t l1NewTrail(uint32_t from, uint32_t to, uint16_t delay);
uint32_t l1NewNode(void);
uint32_t l1BlockPortOfType(uint32_t block, uint32_t type);
void l1DeletePort(uint32_t port);
void l1DeleteBlock(uint32_t block);
/* The port joins the net: the driver list when it is an output, else the load list. */
void l1ConnectPort(uint32_t port, uint32_t net);
/* The port leaves its net's lists. */
void l1DisconnectPort(uint32_t port);

/* -------------------------------------------------------- equation algebra */
extern uint32_t l1SymCounter;  /* Id of the next symbol */
extern uint32_t l1VccSym, l1GndSym;
extern uint32_t l1VccNet, l1GndNet;

uint32_t l1NewOp(uint32_t type, uint8_t inv);
uint32_t l1NewLitOp(uint32_t sym, uint8_t inv);
uint32_t l1NewSym(uint32_t net);
uint32_t l1NewEqu(uint32_t sym, uint32_t root);
void l1DeleteOps(uint32_t op);
void l1DeleteEqu(uint32_t equ);
uint32_t l1CopyOps(uint32_t op);
uint32_t l1CopyEqu(uint32_t equ);
namespace l1 { uint32_t stripConstants(uint32_t equ); }
void l1PhaseAssign(uint32_t equ);
uint32_t l1Flatten(uint32_t equ);
uint32_t l1CleanProducts(uint32_t equ);
uint32_t l1PolaritySearch(uint32_t equ);
uint32_t l1Canonical(uint32_t equ);
uint32_t l1Compose(uint32_t e, uint32_t g);
uint32_t l1CofactorSel(uint32_t equ, uint32_t sel, bool value);
uint32_t l1CofactorSym(uint32_t equ, uint32_t sym, bool value);
uint32_t l1Complement(uint32_t equ);
int l1CompareEqus(uint32_t a, uint32_t b);
int l1CompareProducts(uint32_t a, uint32_t b);
bool l1SameShape(uint32_t a, uint32_t b);
bool l1MatchSyms(uint32_t a, uint32_t b);
void l1RebuildLits(uint32_t equ);
void l1InitConv(void);
void l1EndConv(void);

const char *l1GetSymName(uint32_t sym);
void l1WriteOps(uint32_t op, bool paren);
void l1WriteEqu(uint32_t equ);

/* ------------------------------------------------------------------ build */
extern float l1BufferDelay, l1FanoutIntercept, l1FanoutSlope;
void l1BuildNetlist(void);
void l1FreeNetlist(void);
uint16_t l1GetPortUsage(uint32_t type);
uint16_t l1GetOutputPortTransitiveUsage(uint32_t type);
bool l1BlockHasOnePortOfUsage(uint32_t block, uint16_t usage);
bool l1PortIsOutput(uint32_t port);
bool l1TypeIsOutput(uint32_t type);
bool l1CellHasFixedGate(uint16_t dbCell);
/* The canonical equation of the block's output of the type, owned by sym;
   one built before for a block of the same shape (the types of its input
   ports, their symbols among themselves and in the order of their
   numbers) is made again over this block's symbols (l1init.cpp). */
uint32_t l1BuildOutputEquation(uint32_t block, uint32_t sym, uint32_t type);
extern bool l1KeepOutputEqus; /* false: every output equation built afresh */
void l1ForgetOutputEqus(void); /* the kept output equations dropped */
uint32_t l1GetPortEquation(uint32_t port);
void l1EstimateNetDelays(void);
void l1EstimateNetDelay(uint32_t net);
void l1CheckConstantNets(void); /* the build's checkNets */

/* ----------------------------------------------------------------- driver */
typedef void (*l1SpeedPassFunc)(void);
extern l1SpeedPassFunc l1SpeedPassFn; /* the speed pass; empty: skipped */
extern uint16_t l1NetNameCounter;
/* The re-optimizer's run: false (with utAbortFlag set) when an error of
   the passes or a design too big for its part ended it, its records
   released; a design its part cannot hold keeps its placement. */
bool l1Reoptimize(void);
void l1NetlistCheck(void);
namespace l1 { void checkNets(void); }
namespace l1 { void checkCellUsage(void); }
void l1AbsorbPadInputs(void);
bool l1AssignCells(void);
void l1WriteBack(void);
namespace l1 { uint16_t writeCell(uint32_t cell); }
namespace l1 { void writePort(uint16_t dbBlock, uint32_t port); }
namespace l1 { const char *findUniqueNetName(uint32_t net); }
void l1DumpSels(void);

/* --------------------------------------------------------------- rewrites */
namespace l1 { uint32_t translateAndPortType(uint32_t port, uint16_t usage); }
void l1TranslateBlock(uint32_t block, uint16_t usage);
void l1PackFlipFlops(void);
void l1MergeMuxes(void);
namespace l1 { void mergeTwoMuxes(uint32_t src, uint32_t dst); }
namespace l1 { void moveInPortToBlock(uint32_t port, uint32_t block, uint32_t type); }
namespace l1 { void moveOutPortToBlock(uint32_t port, uint32_t block, uint32_t type); }
void l1InvertInput(uint32_t port);
void l1ChooseInputPorts(void);
namespace l1 { uint32_t findFastPortType(uint32_t block, uint32_t current, uint32_t candidate); }

/* ---------------------------------------------------------------- selects */
bool l1ExtractSels(uint32_t equ);
void l1ChooseSels(uint32_t equ, uint32_t *first, uint32_t *second);
namespace l1 { void buildAPorts(uint32_t block, uint32_t sel); }
namespace l1 { void buildFPorts(uint32_t block, uint32_t sel); }
void l1MapEqu(uint32_t equ, uint32_t table);
void l1CompressBlock(uint32_t block);

#endif /* L1_L1_H */
