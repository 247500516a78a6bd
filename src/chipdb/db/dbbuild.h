/*
** dbbuild.h -- builders of the device model of the chip database.
**
** The device model of one part (master cells and their master ports, cell
** sites and their ports, the package and its pins, wire and bundle types,
** parasitics and drivers, routing channels with their corridors, bundles,
** tracks and wires, bundle adjacencies, wire connections and the clock
** network descriptions) is filled through these builders.  Each creates one
** record, fills it from its arguments, links it into the relations it is
** responsible for and returns the new id.
**
** Conventions shared by every builder (here and in dbbuilddesign.h):
**   - A released id is taken first (the head of the class's free list), so
**     builders reuse ids at once; otherwise the class's create.  Parcom,
**     Driver and CNDesc keep no free list: they take the next id.  Fields
**     get the class defaults, pool segments are reserved, and the record is
**     appended to the class's list of all records.
**   - A record attached to an owner goes to the head of the owner's list.
**   - A builder with a previous-record argument links the new record after
**     that record (when it is not none) and leaves the owner field to the
**     caller, who passes the first record of the chain to the owner's
**     builder (dbBuildMcell, dbBuildPack, dbBuildMbund).
**   - Every name is stored as the id of its Sym (dbBuildSym, dbsym.h).
** Ids are 16-bit for Mcell, Mport, Vmcell, Vmport, Cell, Pack, Pin, Mwire,
** Mbund, Mlink, Chan, Corr, Track; 32-bit for Sym, String, Port, Net, Bund,
** Wire, Adj, Connection, Parcom, Driver, CNDesc, Bank; none is all bits set.
*/
#ifndef DB_DBBUILD_H
#define DB_DBBUILD_H

#include <cstdint>

#include "db/dbsym.h"

/* A new String record holding a copy of the text (every call a new one). */
uint32_t dbBuildString(const char *text);

/*
** Master cells.  Type comes from the master-cell type table (dbnames.h);
** a name outside it is accepted only with fallback type 13 (ZEB), any other
** fallback ends the program with "dbBuildMcell : Unknown mcell %s
** encountered".  The mports of the chain do not get their owner here.
*/
uint16_t dbBuildMcell(const char *name, uint16_t firstMport, uint16_t firstVmcell, uint8_t isIO,
                      uint8_t isLogic, uint8_t isRam, uint32_t fallbackType);
/*
** Master port: direction 1 in, 2 out, 3 bidirectional; tiedNet the net the
** port is tied to, or none.  Routable 1, setup and hold -1000.0.  Chained
** after prevMport; oMcell is the caller's.
*/
uint16_t dbNewMport(const char *name, uint16_t type, uint8_t direction, uint32_t tiedNet,
                    uint16_t prevMport);

/*
** Cell sites and their ports.  A pad number other than 0 is also the cell's
** Index.  A port takes its master port's tied net as oNet without entering
** the net's port list (none for a port of no master port).
*/
uint16_t dbBuildCell(const char *name, uint16_t mcell, uint16_t vmcell, uint16_t x, uint16_t y,
                     uint16_t padNumber);
uint32_t dbBuildPort(uint16_t cell, uint16_t mport, uint16_t vmport);

/*
** Package and pins.  Type, NumPins and IsGrid come from the package table;
** a code of no type ends the program with "dbBuildPack : Unknown pack %s
** encountered" (the record is complete by then).  Pins are chained after
** the previous pin; oPack is the caller's.
*/
uint16_t dbBuildPack(const char *code, uint16_t firstPin);
uint16_t dbBuildPin(const char *name, uint16_t prevPin);

/*
** Wire types, bundle types, parasitics and drivers.  A bundle type gets
** room for numParcoms Parcom ids in its pool.  A driver keeps its two table
** names in slots of DB_DRIVER_TABLE_NAME_SIZE bytes; longer names are cut.
*/
#define DB_DRIVER_TABLE_NAME_SIZE 512

uint16_t dbBuildMwire(uint16_t offset, float cap, float res, uint16_t prevMwire);
uint16_t dbSetMwireResCap(uint16_t mwire, float res, float cap);
uint16_t dbBuildMbund(const char *name, uint32_t wireType, uint16_t length, uint8_t color,
                      uint16_t firstMwire, uint16_t numParcoms);
uint32_t dbBuildParcom(const char *name, double capL, double capN, double res);
uint32_t dbBuildDriver(const char *name, const char *dTblName, const char *pTblName, uint32_t dCap,
                       uint32_t pCap);

/*
** Routing channels (orientation 1 vertical, 2 horizontal), corridors,
** bundles, tracks and wires; each is put at the head of its owner's list.
** A bundle's corridor and a wire's track are the caller's.
*/
uint16_t dbBuildChan(uint16_t number, uint32_t orientation, uint16_t x, uint16_t y, uint16_t length);
uint16_t dbBuildCorr(uint16_t chan, uint32_t wireType, uint16_t numTracks);
uint32_t dbBuildBund(uint16_t chan, uint16_t chanIndex, uint16_t mbund, uint16_t offset);
uint16_t dbBuildTrack(uint16_t corr, uint16_t offset);
uint32_t dbBuildWire(uint32_t bund, uint16_t mwire);

/*
** Adjacency of bundles and connection of wires.  A pair already adjacent
** or connected is the assertion failure "!isBund2InAdjListOfBund1(bund,
** adjBund)" / "!dbtConnectionExists(dbqConnectionWireWire(wire1, wire2))".
*/
bool isBund2InAdjListOfBund1(uint32_t bund, uint32_t otherBund);
uint32_t dbBuildAdj(uint32_t bund, uint32_t adjBund);
uint32_t dbBuildConnection(uint32_t wire1, uint32_t wire2);

/* Programming parameters of a link type (Mlink), stored unchanged. */
void dbSetMlinkParams1(uint16_t mlink, uint32_t pres, uint32_t guard, uint32_t volt, uint32_t fitb1,
                       uint32_t fitm1, uint32_t loc, uint32_t fitm2, uint32_t xsnum);
void dbSetMlinkParams2(uint16_t mlink, uint32_t xsabs, uint32_t xlnum, uint32_t ysnum, uint32_t ysabs);
void dbSetMlinkParams3(uint16_t mlink, uint32_t ylnum, uint32_t fitk1, uint32_t fitk2, uint32_t fitk3,
                       uint32_t fitk4, uint32_t pass);

/*
** Clock network description of a clock input cell.  An index of 65535 is
** not given; the missing indexes follow the current part's family type
** (16-bit arithmetic, wrapping).  The PLL cell is not recorded.  A family
** type outside 1..7 ends the program with "dbBuildCNDesc: Unknown Family\n".
*/
uint32_t dbBuildCNDesc(uint16_t iCell, uint16_t pllCell, uint16_t muxCell, uint32_t hsckWire,
                       uint16_t hshiftTop, uint16_t hshiftBot, uint16_t vclockOdd,
                       uint16_t vclockEven, uint16_t vclockLeft, uint16_t vclockRight,
                       uint16_t boundTop, uint16_t boundLeft, uint16_t boundBot,
                       uint16_t boundRight);

#endif /* DB_DBBUILD_H */
