/*
** dbpath.h -- searches over the design's fragment netlist.
**
** The netlist records (Netlist, NLNet, NLPort, NLInst, MNLPort, Signal)
** hold the placed design as instances of master cells joined by nets.  The
** searches here answer questions about design nets: what kind of ends a net
** has, which pads feed it through combinational logic, which design net is
** the source of a clock net, whether one net reaches another through
** combinational logic, and whether a net is launched or captured in the
** domain of a clock.
**
** A step through an instance is combinational when the chip database holds
** a generic timing trail from the input's master port to the output's
** master port (dbqTrailMports with no cell).  The reach and clock-domain
** tests cross a cell made of several primitives whole, as the path
** analyzer's trails do: they follow its internal nets (netlist nets that
** carry no design net) from primitive to primitive, and the step is
** combinational when a trail joins the master port they entered by to the
** one they leave by.  Flip-flop outputs, RAM read data and
** arithmetic-block registers stop the combinational walks; their clock
** ports are found by fixed pairs of master-port types.
**
** The netlist searched is dbPathNetlist when it is set, else the pre-pack
** fragment netlist dbFragPrePackNetlist, which must then exist.  The
** netlist net of a design net is the one that carries the design net's
** signal in that netlist.  Every design-net argument is a 32-bit Net id.
*/
#ifndef DB_DBPATH_H
#define DB_DBPATH_H

#include <cstdint>
#include <vector>

/*
** Visited marks: one byte per NLNet id, owned by the caller.  Each
** top-level search clears them; a recursive step marks every netlist net it
** enters and never enters a marked net again, so a search visits each net
** at most once.  The array grows with the netlist: clearing it covers every
** NLNet id handed out so far, marking a net beyond its end enlarges it, and
** a net beyond its end reads as not visited.  Two searches may not share
** one array at the same time.
**   dbAllocNLNetVisitedMarks: zeroed marks for every NLNet id handed out;
**     "DB2022: dbAllocNLNetVisitedMarks" (exit) when memory fails.
**   dbFreeNLNetVisitedMarks: releases them; "DB2023:
**     dbFreeNLNetVisitedMarks" (exit) when the release fails.
*/
struct dbNLNetVisitedMarks {
    uint8_t *bytes; /* one mark per NLNet id, 0 not visited */
    uint32_t size;  /* bytes held: the NLNet ids covered */
};

dbNLNetVisitedMarks *dbAllocNLNetVisitedMarks(void);
void dbFreeNLNetVisitedMarks(dbNLNetVisitedMarks *marks);
void dbClearNLNetVisitedMarks(dbNLNetVisitedMarks *marks);
bool dbtNLNetVisited(uint32_t nlNet, const dbNLNetVisitedMarks *marks);
void dbSetNLNetVisited(uint32_t nlNet, dbNLNetVisitedMarks *marks, uint8_t value);

/* The body run with marks of its own, released after it and also when an
   error unwinds through it (a failed assertion in a search). */
template <class Body>
void dbWithNLNetVisitedMarks(Body &&body)
{
    dbNLNetVisitedMarks *marks = dbAllocNLNetVisitedMarks();
    try {
        body(marks);
    } catch (...) {
        dbFreeNLNetVisitedMarks(marks);
        throw;
    }
    dbFreeNLNetVisitedMarks(marks);
}

/* The netlist the searches walk (asserts that the pre-pack one exists
   when dbPathNetlist is none). */
uint16_t dbgPathNetlist(void);

/*
** End flags of a design net, from the master ports of its netlist net's
** ports (all thirteen cleared first):
**    1 pad input          2 pad output         3 flip-flop output
**    4 RAM read data      5 embedded-block in  6 embedded-block out
**    7 arithmetic output  8 hard-block output  9 hard-block input
**   10 embedded-block interface in            11 interface out
**   12 hard-block pad in 13 hard-block pad out
** The dbtNetEndIs... tests give flags 1 to 9 in that order.
*/
void dbGetNetEndFlags(uint32_t net, bool *padInput, bool *padOutput, bool *flipFlop,
                      bool *ramRead, bool *zebIn, bool *zebOut, bool *mulvaneOut,
                      bool *hardBlockOut, bool *hardBlockIn, bool *zebInterfaceIn,
                      bool *zebInterfaceOut, bool *hardPadIn, bool *hardPadOut);
bool dbtNetEndIsPadInput(uint32_t net);
bool dbtNetEndIsPadOutput(uint32_t net);
bool dbtNetEndIsFlipFlop(uint32_t net);
bool dbtNetEndIsRamRead(uint32_t net);
bool dbtNetEndIsZebIn(uint32_t net);
bool dbtNetEndIsZebOut(uint32_t net);
bool dbtNetEndIsMulvaneOut(uint32_t net);
bool dbtNetEndIsHardBlockOut(uint32_t net);
bool dbtNetEndIsHardBlockIn(uint32_t net);

bool dbtPortIsRamRdEnd(uint32_t nlPort, int32_t mportType);
bool dbtMportTypeIsMulvaneOut(int32_t mportType);

/*
** End-type bits of a net of a SERDES or processor part (asserted), ORed
** into Net.EndType by the first port that matches: a SERDES clock input,
** the stop of a trail from a SERDES clock input or clock pad, or a port
** with setup or hold data.  No match leaves EndType unchanged.
*/
#define DB_END_SERDES_CLKIN 1048576u  /* bit 20: zebxxclkin port */
#define DB_END_SERDES_CLKED 524288u   /* bit 19: clocked from a SERDES clock */
#define DB_END_SETUP_HOLD 262144u     /* bit 18: a port with setup or hold */
void dbSetSerdesNetEndType(uint32_t net);

/* A trail stopping at the master port starts at a master port of the type. */
bool dbtMportHasTrailFromType(int32_t mportType, uint16_t mport);
/* Hold, SetupRise or SetupFall above -1000. */
bool dbtMportHasSetupHold(uint16_t mport);

/*
** Clock loads of a netlist net: sets (never clears) the flag of each
** clock group a port of the net belongs to; true when any flag is set.
*/
bool dbtNetHasClockLoads(uint32_t nlNet, bool *ramWriteClock, bool *ramReadClock,
                         bool *cellClock, bool *mulvaneClock, bool *serdesClock);

/*
** The design net that sources a clock net through combinational logic:
** none for none, VCC or GND nets, nets without clock loads, nets driven by
** a register, and nets fed by more than one source (VCC and GND ties do
** not count).  The flags are those of dbtNetHasClockLoads.
*/
uint32_t dbqClockNetSourceNet(uint32_t net, dbNLNetVisitedMarks *marks, bool *ramWriteClock,
                              bool *ramReadClock, bool *cellClock, bool *mulvaneClock,
                              bool *serdesClock);
/* Its recursive step: the source netlist net, or none; *singleSource drops
   to 0 when a second source is found. */
uint32_t dbqNLNetSource(uint32_t nlNet, dbNLNetVisitedMarks *marks, uint8_t *singleSource);

/* The first net reaches the second forward through combinational logic. */
bool dbtNetReachesNet(uint32_t net1, uint32_t net2, dbNLNetVisitedMarks *marks);
bool dbtNLNetReachesNLNet(uint32_t nlNet, uint32_t target, dbNLNetVisitedMarks *marks);
/*
** The same for every second net at once, from one search: dbNetsReachedFrom
** marks every netlist net the first net reaches as dbtNetReachesNet walks
** (none, VCC and GND reach nothing; a net without its netlist net is the
** same assertion) and lists them; dbtNetReached then answers
** dbtNetReachesNet(net1, net2) from those marks, with its checks on net2.
** Many questions from one net ask one search.  The search keeps its own
** visited marks in the same record and clears only what the search before
** it set, so that a run of searches from many nets costs what they walk,
** not the netlist's size each.
**   dbqNetReachedNLNet: the netlist net dbtNetReached looks at (with its
**     checks), none for none, VCC and GND.
*/
struct dbNetsReached {
    std::vector<uint8_t> reached; /* one byte per NLNet id, 1 reached by the last search */
    std::vector<uint8_t> visited; /* the search's visited marks, one per NLNet id */
    std::vector<uint32_t> nets;   /* the NLNets the last search reached, each once, in the order met */
    uint32_t first = 0xFFFFFFFFu; /* the NLNet it started from, db0NLNet (all ones) none */
};
void dbNetsReachedFrom(uint32_t net1, dbNetsReached *reached);
bool dbtNetReached(uint32_t net2, const dbNetsReached &reached);
uint32_t dbqNetReachedNLNet(uint32_t net2);

/*
** Clock domains.  A net is captured in a clock's domain when it feeds,
** through combinational logic, a register whose clock is driven from the
** clock's net; launched when a register clocked so drives it.  A clock
** without a net is the exit "DB1010: invalid clock."; so is, for the
** capture test, a clock on the VCC or GND net.  dbtClockPortNetFedByClock
** asks whether the net is driven from the clock's net through combinational
** logic ("DB1011: clkport not used" for a net of none).  The forward and
** backward steps share one mark array.
*/
bool dbtNetFeedsClock(uint32_t net, uint16_t clock, dbNLNetVisitedMarks *marks);
bool dbtNLNetFeedsNLNet(uint32_t nlNet, uint32_t clockNLNet, dbNLNetVisitedMarks *marks);
bool dbtNetFedByClock(uint32_t net, uint16_t clock, dbNLNetVisitedMarks *marks);
bool dbtNLNetFedByNLNet(uint32_t nlNet, uint32_t clockNLNet, dbNLNetVisitedMarks *marks);
bool dbtClockPortNetFedByClock(uint32_t net, uint16_t clock, dbNLNetVisitedMarks *marks);
bool dbtNLNetDrivenByNLNet(uint32_t nlNet, uint32_t target, dbNLNetVisitedMarks *marks);

/*
** Clock port of an instance port: the port of the same instance that
** clocks the port's master-port type, or none.  The first port of the
** instance whose master port has the type, or none.
*/
uint32_t dbqNLPortClockPort(uint32_t nlPort);
uint32_t dbqNLInstPortOfType(uint32_t nlInst, int32_t mportType);
/* RAM read side: read data, read address, RE; write side: write data,
   write address, WE; arithmetic-block registers: FFZ0..FFZ16. */
bool dbtIsRamReadSideMportType(int32_t mportType);
bool dbtIsRamWriteSideMportType(int32_t mportType);
bool dbtIsMulvaneFFMportType(int32_t mportType);

/*
** ORs the end-type bits into the design nets of the pads that feed the
** netlist net through combinational logic (clears the marks first).
*/
void dbMarkNetSourcePads(uint32_t nlNet, dbNLNetVisitedMarks *marks, uint32_t endTypeBits);
void dbMarkNLNetSourcePads(uint32_t nlNet, dbNLNetVisitedMarks *marks, uint32_t endTypeBits);

#endif /* DB_DBPATH_H */
