/*
** lsnetlist.h -- the netlist the chip file's library, logical and place
** sections build in the chip database: master gates with their terminals
** and suggested master ports, gates with their terms, nets with their
** attributes, the connections of terms and ports to nets, the placement of
** gates, and the first family's end-of-file settings of pad gates.
**
** Ids are the chip database's; all bits set means none.  The design's VCC
** and GND nets (NetVcc, NetGnd of the first design record) never list
** their terms or ports: only the member's own net field names them.
*/
#ifndef LS_LSNETLIST_H
#define LS_LSNETLIST_H

#include <cstdint>

#include "db/dbclasses.h"

/*
** Lookups, also used by other subsystems; each answers none for a none
** argument.
**   lsGateMtermByName: the master terminal of the gate's master gate with
**     that name.
**   lsGateTermOfMterm: the gate's term of the master terminal.
*/
uint16_t lsGateMtermByName(uint16_t gate, const char *name);
uint32_t lsGateTermOfMterm(uint16_t gate, uint16_t mterm);

/*
** Library.
**   laBuildMgate: a new master gate on the master cell; a none master cell
**     is the reported error "Part %s does not support master cell for %s"
**     (with "(Tarrox-2 macro may be used in Tarrox-1 part)" on families 2
**     to 6); a name taken warns "double mgate %s" and makes a second one.
**   laBuildMterm: a terminal tied to the design net of its name, if any.
**   laBuildSugg: the terminal suggests the master port.
**   laAddSupplyMterms: on family 7, terminals "VCC" and "GND" tied to the
**     supplies for a master gate that has none of those names.
*/
uint16_t laBuildMgate(const char *name, uint16_t mcell);
uint16_t laBuildMterm(uint16_t mgate, const char *name);
uint16_t laBuildSugg(uint16_t mterm, uint16_t mport);
void laAddSupplyMterms(uint16_t mgate);

/*
** Logical section.
**   laBuildGate: a new gate with one term per terminal, entered in the
**     gate-name table; a name taken is the error "double gate %s".
**   laPlaceGate: the gate fixed on the cell with the fixed (site) type.
**   laBuildNet: the net of the name; VCC and GND name the supplies; a name
**     taken is the error "double net %s".
**   laNetAttributes: direction, clock, priority and inversion of a signal
**     net.
**   lsConnectTermToNet: the term on the net (a signal net lists it); a RAM
**     gate's asynchronous-read terminal on GND marks the RAM synchronous,
**     on VCC asynchronous.
*/
uint16_t laBuildGate(const char *name, uint16_t mgate);
void laPlaceGate(uint16_t cell, uint16_t gate, uint32_t fixedType);
uint32_t laBuildNet(const char *name);
void laNetAttributes(uint32_t net, uint32_t direction, uint32_t clock, uint32_t priority, uint32_t inverted);
void lsConnectTermToNet(uint32_t net, uint32_t term);

/*
** Placement.
**   laConnectPortToNet: the port on the net (a signal net lists it first);
**     a port already on a net other than its default is the reported error
**     "Port %s already owned by net %s." (the same net) or "Invalid
**     net-port relationship.  Port %s already owned by different net %s.".
**   laBuildTermPortMap: the term maps to the port; below version 3 the port
**     also joins the term's net.
**   laConnectBort: the block port on its term: the gate's term for the
**     port's master port, or without a gate the term of the cell port's
**     first term-port map (nothing without one).  A gate without that
**     term, and a cell port with two maps, are read errors (lsReportError).
**   laEndPlacement: the embedded-block buffers and the block fixed, the
**     blocks of fixed gates fixed, the cells' usage set.
*/
void laConnectPortToNet(uint32_t net, uint32_t port);
void laBuildTermPortMap(uint32_t term, uint32_t port);
void laConnectBort(uint32_t bort, uint16_t gate);
void laEndPlacement(void);

/*
** End of file on family 1.
**   laConnectClockSelects: the clock-select terms without a net (logic
**     CLKSEL, pad HWCSE, RAM HWRCENB and HWWCENB) mapped to their cell's
**     port and put on the master port's default net.
**   laSetPadSlewAndPullDown: a pad gate's SlewRate (0 on the default net of
**     SLEWRATE, else 1) and PullDown (0 on the default net of WPD, else 2).
*/
void laConnectClockSelects(void);
void laSetPadSlewAndPullDown(void);

/*
** Suggested master ports.
**   lsTermSuggestedMport: the first master port the term's terminal
**     suggests that passes the test; none (db0Mport) when none does.
*/
template <typename Test>
uint16_t lsTermSuggestedMport(uint32_t term, Test test)
{
    uint16_t mterm = dboMtermTerm(term);
    for (uint16_t s = mterm != db0Mterm ? dbfMtermSugg(mterm) : db0Sugg; s != db0Sugg; s = dbnMtermSugg(s)) {
        uint16_t mport = dboMportSugg(s);
        if (mport != db0Mport && test(mport)) return mport;
    }
    return db0Mport;
}

#endif /* LS_LSNETLIST_H */
