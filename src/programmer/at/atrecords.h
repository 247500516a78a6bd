/*
** atrecords.h -- the records of the test vector generator, their tables,
** the seven-valued logic and the display names of port and gate types.
**
** The generator works on a gate model of its own (atnetlist.h): nets,
** ports and gates, the vectors it makes with one scan per scan bit of the
** design, the stack of assigned nets, one information entry per
** chip-database cell and a map from chip-database nets to generator nets.
** These are not chip-database records: they live in plain tables of
** fixed-size records, indexed by id, set up when a generation run starts
** (atSetupTables) and released when it ends (atFreeTables).  A link field
** that points nowhere holds all bits set (65535 in a 16-bit field); a
** link is valid exactly when it is below its table's count.
** A full table grows by half its capacity (at least one record).
*/
#ifndef AT_ATRECORDS_H
#define AT_ATRECORDS_H

#include <cstdint>

/*
** Logic values, 32-bit wherever stored.  Every value but X is one bit and
** X has all eight value bits set, so two partial assignments merge by
** bitwise AND and clash when the AND is 0.
*/
#define AT_X 255u       /* not assigned ('X') */
#define AT_ONE 1u       /* '1' */
#define AT_ZERO 2u      /* '0' */
#define AT_C 4u         /* positive clock pulse: low, high, low ('C') */
#define AT_N 8u         /* negative clock pulse: high, low, high ('N') */
#define AT_D 16u        /* one in the fault-free circuit, zero in the faulty one ('D') */
#define AT_DBAR 32u     /* zero in the fault-free circuit, one in the faulty one ('d') */

#define AT_NONE16 0xFFFFu      /* no net, vector, assertion or cell */
#define AT_NONE32 0xFFFFFFFFu  /* no port, gate or scan */

/* Port types: BIDIR and OUT are output-side, the others input-side. */
enum {
    AT_PORT_INPUT = 0,  /* data input */
    AT_PORT_CLOCK = 1,  /* flip-flop clock */
    AT_PORT_RESET = 2,  /* flip-flop set or reset */
    AT_PORT_BIDIR = 3,  /* pad side of a bidirectional pad */
    AT_PORT_EN = 4,     /* output enable of a bidirectional pad */
    AT_PORT_OUT = 5     /* gate output */
};

/* Gate types. */
enum {
    AT_GATE_BIPAD = 0,  /* bidirectional pad */
    AT_GATE_INPAD = 1,  /* input pad */
    AT_GATE_FF = 2,     /* flip-flop */
    AT_GATE_AND = 3,    /* and of all non-ignored inputs */
    AT_GATE_INV = 4,    /* inverter */
    AT_GATE_VCC = 5,    /* constant one */
    AT_GATE_GND = 6     /* constant zero */
};

/* Flag bits of the records. */
#define AT_NET_ON_PATH 1u       /* on the current search path */
#define AT_NET_VISITED 2u       /* visited */
#define AT_NET_LOOP 4u          /* a combinational loop was cut here */
#define AT_PORT_IGNORED 1u      /* ignored input (cut loop) */
#define AT_PORT_FAULT_SITE 2u   /* fault site of the stuck-at model */
#define AT_PORT_ENABLE_PATH 4u  /* on an enable path */
#define AT_GATE_BLOCKED 1u      /* an input was cut to break a loop */
#define AT_GATE_LOADABLE 2u     /* loadable flip-flop */
#define AT_GATE_OBSERVABLE 4u   /* observable flip-flop */
#define AT_VECT_REMOVED 1u      /* the check found an oscillation */

/* Records, fields in the order of their description. */
struct atNetRec {
    uint32_t fFanout;   /* first input-side port on the net */
    uint32_t fDriver;   /* first output-side port on the net */
    uint32_t Value;     /* current value; X when created */
    uint32_t DbNet;     /* chip-database net it stands for, or all bits set */
    uint16_t Flags;     /* AT_NET_* */
    uint16_t Changes;   /* value changes in the current check simulation */
};
struct atPortRec {
    uint32_t nNetPort;  /* next port of the same net list */
    uint32_t nGatePort; /* next port of the same gate list */
    uint32_t oGate;     /* its gate */
    uint32_t DbPort;    /* chip-database port it stands for, or all bits set */
    uint16_t Sa1Vect;   /* vector detecting it stuck at one */
    uint16_t Sa0Vect;   /* vector detecting it stuck at zero */
    uint32_t nSa1Port;  /* next of its vector's stuck-at-one list */
    uint32_t nSa0Port;  /* next of its vector's stuck-at-zero list */
    uint16_t oNet;      /* its net */
    uint32_t Type;      /* AT_PORT_* */
    uint8_t Flags;      /* AT_PORT_* flag bits */
};
struct atGateRec {
    uint32_t fOutput;   /* first output-side port */
    uint32_t fInput;    /* first input-side port */
    uint16_t oCell;     /* chip-database cell, or 65535 for model-only gates */
    uint32_t nCellGate; /* next gate of the same cell */
    uint32_t Type;      /* AT_GATE_* */
    uint8_t Flags;      /* AT_GATE_* flag bits */
};
struct atVectRec {
    uint32_t fScan;     /* first scan in use, or all bits set */
    uint32_t fSa1Port;  /* first port of its stuck-at-one list */
    uint32_t fSa0Port;  /* first port of its stuck-at-zero list */
    uint8_t Pulsed;     /* some scan input is C or N */
    uint8_t MixedPulse; /* a pulsed pad reaches clocks through odd and even inversions */
    uint8_t Flags;      /* AT_VECT_REMOVED */
};
struct atScanRec {
    uint32_t Input;     /* value applied; X when created */
    uint32_t Output;    /* value expected; X when created */
    uint32_t nVectScan; /* next scan in use of the vector, or all bits set */
    uint32_t oPort;     /* generator port of this scan bit; none when created */
};
struct atAssRec {
    uint16_t oNet;      /* the net that was assigned */
    uint16_t nAss;      /* next of the justification chain, or 65535 */
};
struct atCellRec {
    uint32_t fGate;          /* first generator gate of the cell */
    uint8_t DrivesInverted;  /* the pad reaches a clock or reset through odd inversions */
    uint8_t DrivesDirect;    /* through an even number */
};

/* The tables and their counts (capacities are private to the module). */
extern atNetRec *atNets;
extern atPortRec *atPorts;
extern atGateRec *atGates;
extern atVectRec *atVects;
extern atScanRec *atScans;
extern atAssRec *atAsses;
extern atCellRec *atCells;
extern uint16_t *atDbNets;       /* generator net of each chip-database net id */
extern uint32_t atNumNets, atNumPorts, atNumGates, atNumVects, atNumAsses;
extern uint32_t atNumCells, atNumDbNets;  /* entries of the two per-id tables */

/*
** Run-wide values.  The fault port reads the fault value wherever a
** routine reads the value at a port.
*/
extern uint32_t atScanBits;      /* scan bits of the design, fixed for the run */
extern uint16_t atVccNetId;      /* the constant-one net */
extern uint16_t atGndNetId;      /* the constant-zero net */
extern uint32_t atVccGate;       /* their driving gates */
extern uint32_t atGndGate;
extern int32_t atDebug;          /* "Debug" of the generator's tool */
extern uint32_t atFaultPort;     /* port of the fault worked on, AT_NONE32 for none */
extern uint32_t atFaultValue;    /* AT_D (stuck-at-zero) or AT_DBAR (stuck-at-one) */
extern uint16_t atChainHead;     /* justification chain: head and tail assertions */
extern uint16_t atChainTail;
extern uint16_t atFailures;      /* failed steps for the current fault */
extern uint16_t atAbortPoll;     /* assertions since the host was last asked */
extern bool atLargePackage;      /* pads observe nothing and pass only a zero inward */
extern bool atTablesSet;         /* the tables of a run are allocated */

inline uint16_t atVccNet(void) { return atVccNetId; }
inline uint16_t atGndNet(void) { return atGndNetId; }
inline bool attNetExists(uint32_t net) { return net < atNumNets; }
inline bool attPortExists(uint32_t port) { return port < atNumPorts; }
inline bool attGateExists(uint32_t gate) { return gate < atNumGates; }
inline bool attVectExists(uint32_t vect) { return vect < atNumVects; }
inline bool attScanExists(uint32_t scan) { return scan < atNumVects * atScanBits; }
inline bool attAssExists(uint32_t ass) { return ass < atNumAsses; }
inline uint32_t atoPortScan(uint32_t scan) { return atScans[scan].oPort; }
inline bool atPortIsOutputSide(uint32_t type) { return type == AT_PORT_BIDIR || type == AT_PORT_OUT; }
/* The scan of vector v and scan bit b. */
inline uint32_t atVectScan(uint32_t vect, uint32_t bit) { return vect * atScanBits + bit; }
/* The value at a port: the fault value at the fault port, else its net's. */
inline uint32_t atPortValue(uint32_t port)
{
    return port == atFaultPort ? atFaultValue : atNets[atPorts[port].oNet].Value;
}

/*
** Tables.  atSetupTables sizes them from the chip database (cells, ports,
** nets, gates) and the scan-bit count, and raises "AT0100: out of memory"
** .. "AT0107: out of memory" when one cannot be had.  atFreeTables releases
** each table the run allocated once (a failed release ends the program
** with "atFreeNets" .. "atFreeDbNets") and is safe to call again.
*/
void atSetupTables(uint32_t scanBits);
void atFreeTables(void);

/*
** Records.  Each creation returns the new id (the count before it) and
** grows a full table first ("AT0108" .. "AT0113: out of memory").
**   atNewNet: both port lists none, Value X, DbNet none, flags 0 and 1 off.
**   atNewVect: no scans in use, both fault lists none, Pulsed 0, and each of
**     its scans X in, X out, unlinked, no port.
**   atNewGate: a gate of the type without ports, put at the front of the
**     cell's gate list when a cell is given.
**   atNewPort: on the net's driver list and the gate's output list when
**     output-side, else on the fanout and input lists (at the front);
**     faultSite and enablePath set flag bits 1 and 2.
**   atNewAss: an entry the caller fills.
**   atFindGatePort: the first port of the type, inputs first; none when absent.
**   atdVect: removes the vector, which must be the last ("atdVect: Vector
**     not last" ends the program otherwise).
*/
uint16_t atNewNet(void);
uint16_t atNewVect(void);
uint32_t atNewGate(uint16_t cell, uint32_t type);
uint32_t atNewPort(uint16_t net, uint32_t gate, uint32_t dbPort, uint32_t type, bool faultSite, bool enablePath);
uint16_t atNewAss(void);
uint32_t atFindGatePort(uint32_t gate, uint32_t type);
void atdVect(uint16_t vect);

/*
** Value operations; each ends the program with its routine's message on a
** value outside its table.
**   getValueChar: 'X', '1', '0', 'C', 'N', 'D', 'd', and '?' for 0.
**   negate: one/zero, C/N and D/D-bar swap; X stays.
**   convertVectValue: the fault-free value (D one, D-bar zero);
**     atCheckConvertVectValue, the checker's copy, passes 0 through too.
**   andValue: zero dominates, one is the identity, equal values stay, any
**     other pair is X.
**   transValue: to the chip database's scan codes (input side: one 2, zero
**     1, C 5, N 6, X 0; output side: one 3, zero 4, X 0); transDbValue back.
*/
char getValueChar(uint32_t value);
uint32_t negate(uint32_t value);
uint32_t convertVectValue(uint32_t value);
uint32_t atCheckConvertVectValue(uint32_t value);
uint32_t andValue(uint32_t a, uint32_t b);
uint16_t transValue(uint32_t value, bool inputSide);
uint32_t transDbValue(uint16_t dbValue, bool inputSide);

/* A value as the faulty circuit shows it: D as zero, D-bar as one, others as they are. */
inline uint32_t atFaultyValue(uint32_t value)
{
    return value == AT_D ? AT_ZERO : (value == AT_DBAR ? AT_ONE : value);
}

/* Display names: "INPUT" .. "OUT" and "bipad" .. "gnd". */
const char *atgPortName(uint32_t port);
const char *atgGateName(uint32_t gate);

#endif /* AT_ATRECORDS_H */
