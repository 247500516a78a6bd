/*
** dbbuilddesign.h -- builders of the design, timing and graphics records of
** the chip database.
**
** Gate types with their terminals and suggested master ports, gates with
** their terms, nets with their signals, routes and links, attributes,
** placement blocks and their ports, timing trails, mode groups, speed
** grades, path panes, programming shift registers and their bits, netlist
** ports and nets, firm embedded blocks with their ports, nets and
** attributes, and the graphics of cell symbols.  The builders follow the
** conventions of dbbuild.h (released ids first, head insertion into owner
** lists, chains after a previous record, names as Syms).
**
** Tied nets: a Term built for a gate takes its master terminal's oUNet as
** oNet without entering that net's term list (as a cell's Port takes its
** master port's tied net); such a reference names the tie-off net.
** Route links: on every family type but 7 a link stands in the child-1
** list of its first route and the child-2 list of its second route; on
** family type 7 both routes keep it in their child-1 list, the chain going
** on through nRouteChild1Link in the first route's list and through
** nRouteChild2Link in the second route's.
** Ids are 16-bit for Mgate, Mterm, Sugg, Gate, Grade, Pane, Path, Shift,
** Sbit, Block, Attr, ZebPort, Vmcell, Vmport, Netlist, MNLPort; 32-bit for
** Net, Signal, Term, Route, Link, Trail, ModeGrp, Bort, NLPort, NLNet,
** NLInst, FirmZeb, ZebNet, ZebAttribute, Vmfrag, Vmseg, Line, Arc, Arrow,
** Circle, Rect, Text.
*/
#ifndef DB_DBBUILDDESIGN_H
#define DB_DBBUILDDESIGN_H

#include <cstdint>

/*
** Gate types and the gate-level netlist.
**   dbBuildMterm: a terminal tied to the VCC or GND net of the first design
**     records the net in oUNet and has no name; any other terminal records
**     its name and no tied net.
**   dbBuildGate: one Term per terminal of the gate type, so that the gate's
**     term list reads in the order opposite to the terminal list; a gate of
**     a bidirectional IO master (type 2) on family type 1 that is not
**     Configured gets the IO standard LVTTL (1).
**   dbBuildNet: the net and a Signal of its own; fanout limit 16.
**   dbBuildRoute: a wire has at most one route; a second ends the program
**     with "dbBuildRoute: Wire already has route".  A route of net none is in
**     its bundle's list only.
**   dbBuildAttr: "name=value" split at the first "="; 65535 and nothing made
**     without "=".  Texts are cut at DB_ATTR_TEXT_SIZE - 1 bytes.
*/
#define DB_ATTR_TEXT_SIZE 512
#define DB_DEFAULT_FANOUT_LIMIT 16

uint16_t dbBuildMgate(const char *name, uint16_t mcell);
uint16_t dbBuildMterm(const char *name, uint16_t mgate, uint32_t tiedNet);
uint16_t dbBuildSugg(uint16_t mterm, uint16_t mport);
uint16_t dbBuildGate(const char *name, uint16_t mgate);
uint32_t dbBuildNet(const char *name);
/* dbBuildNet whose name's Sym comes from the place a dbqNetNamePlace of the
   same name left (dbsym.h), no Sym made or released since. */
struct dbSymPlace;
uint32_t dbBuildNetAt(const char *name, const dbSymPlace *place);
uint32_t dbBuildRoute(uint32_t net, uint32_t wire);
uint32_t dbBuildLink(uint32_t route1, uint32_t route2);
uint16_t dbBuildAttr(const char *text);

/* Placement blocks and their ports. */
uint16_t dbBuildBlock(uint16_t mcell, uint16_t usage);
uint32_t dbBuildBort(uint16_t block, uint16_t mport);

/*
** Timing.  A trail is put at the head of its start mport's start list and
** of its stop mport's stop list.  A setup trail gives its rise and fall
** breaks to the start mport.  A check trail sets one value by its selector
** (1 SetupRise, 2 SetupFall, 3 Hold; any other none).  A pane goes to the
** head of its net's list and to the tail of its path's.
*/
uint32_t dbBuildTrail(uint16_t startMport, uint16_t stopMport, uint16_t unate, float rise, float fall);
uint32_t dbBuildSetupTrail(uint16_t startMport, uint16_t stopMport, float setupRise, float setupFall,
                           float riseBreak, float fallBreak, float hold);
uint32_t dbBuildCheckTrail(uint16_t startMport, uint16_t stopMport, float setupRise, float setupFall,
                           float hold, uint8_t selector);
uint32_t dbBuildModeGrp(const char *grpName, const char *vectorName, uint8_t vectorVal, uint16_t mcell);
uint16_t dbBuildGrade(const char *name, float min, float nom, float max, const char *description);
uint16_t dbBuildPane(uint32_t net, uint16_t path, uint8_t rising, float delay);
uint16_t dbqPathLastPane(uint16_t path);

/* Programming shift registers; bits are appended in creation order. */
uint16_t dbBuildShift(uint16_t chan, uint16_t inCell, uint16_t outCell, uint16_t controlCell);
uint16_t dbBuildSbit(uint16_t type, uint16_t shift, uint32_t wire, uint16_t chan);

/*
** Netlist records.
**   dbBuildNLPort: a master port of 65535 is the assertion failure
**     "dbtMNLPortExists(mprimport)"; output ports also go to the head of the
**     instance's output list; ports keep their creation order in the
**     instance's port list.
**   dbBuildNLNet: the net's name is a String; the net is entered in the
**     netlist-net name table (dbNLNetNameHtbl) under the netlist id (four
**     bytes, low first) followed by the name in lower case.  The table must
**     exist: without it the call is the error
**     "dbBuildNLNet: no netlist-net name table".
*/
uint32_t dbBuildNLPort(uint16_t mnlPort, uint32_t nlInst, uint32_t nlNet, uint16_t mport);
uint32_t dbBuildNLNet(const char *name, uint16_t netlist, uint32_t signal);

/*
** Firm embedded blocks.
**   dbBuildZebNetPort: the block net's ZebPort, kept when its port still
**     lies on the block net's net, else made anew on the preferred port (when
**     on that net) or the port dbqNetZebPort chooses; 65535 for an
**     unconnected block net or when no port fits.
**   dbqNetZebPort: the first port of the net not on an IO cell, else the last
**     one on an IO cell, skipping ports whose cell's BlankZone flag equals
**     the design-firm-block state; none when there is none.
*/
uint32_t dbBuildFirmZeb(const char *name);
uint16_t dbBuildZebPort(uint32_t firmZeb, uint32_t port);
uint32_t dbBuildZebNet(uint32_t net, const char *name);
uint16_t dbBuildZebNetPort(uint32_t zebNet, uint32_t preferredPort);
uint32_t dbqNetZebPort(uint32_t net);
uint32_t dbBuildZebAttribute(uint32_t type, float min, uint32_t net);

/*
** Cell symbol graphics.  Views and their ports are chained after the
** previous one; the owner fields are the caller's.  A segment's primitive
** references stay none for the caller to set.
*/
uint16_t dbBuildVmcell(uint8_t num, int16_t width, int16_t height, uint16_t rotate, uint8_t mirror,
                       uint16_t firstVmport, uint32_t firstVmfrag, uint16_t prevVmcell);
uint16_t dbBuildVmport(uint16_t x, uint16_t y, uint16_t prevVmport);
uint32_t dbBuildVmfrag(const char *name, int16_t xOffset, int16_t yOffset, uint16_t color,
                       uint32_t firstVmseg);
uint32_t dbBuildVmseg(uint32_t type);
uint32_t dbBuildLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
uint32_t dbBuildArc(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t startX,
                    int16_t startY, int16_t endX, int16_t endY);
uint32_t dbBuildArrow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
uint32_t dbBuildCircle(int16_t left, int16_t top, int16_t right, int16_t bottom);
uint32_t dbBuildRect(int16_t left, int16_t top, int16_t right, int16_t bottom);
uint32_t dbBuildText(const char *text, uint16_t size, int16_t x, int16_t y, uint16_t hJust,
                     uint16_t vJust);

#endif /* DB_DBBUILDDESIGN_H */
