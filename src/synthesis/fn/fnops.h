/*
** fnops.h -- naming and building operations of the fragment netlisters.
**
** All of them work on the current fragment netlist fnNetlist (fnddr.h):
** netlist nets (of a design net, of a gate's or cell's port, by name, and
** renaming), fragment instances of a gate (before packing) or a packed cell
** (after packing), netlist ports of an instance, the blocks and master
** ports of the hard blocks outside the primitive library, and a few small
** queries.
**
** Names: generated names are the gate's or cell's name, the Separator
** option of the fragment netlister (tool type 18, default "-") and a port
** or fragment-type name; internal net names end with its NetCharacter
** option (default "_").  A name that is taken gets the decimal value of
** fnNameCount appended (no separator), which then grows by one: nets are
** unique within their netlist (net-name table, key the netlist id and the
** lower-case name), instances among all named since the last set-up
** (instance-name table, key the lower-case name).  Names are built whole,
** whatever their length.  Nets made for design nets keep the design's
** names unchecked.
*/
#ifndef FN_FNOPS_H
#define FN_FNOPS_H

#include <cstdint>
#include <string>

/*
** Netlist nets (each returns the NLNet).
**   fnNewNamedNLNet: a netlist net of that name in the netlist, entered in
**     the net-name table, at the head of the netlist's and the signal's
**     netlist-net lists; its design net none.
**   fnBuildPortNLNet: names on, base + Separator + port + NetCharacter made
**     unique; names off, the empty name.  A signal of none gets a new
**     Signal.  The net stands for the signal's first design net (linked
**     both ways), none for a new signal.
**   fnBuildGateMportNLNet, fnBuildCellMportNLNet: fnBuildPortNLNet with
**     the gate's or cell's name and the master port's name.
**   fnBuildNetNLNet: the netlist net of a design net, with its name and
**     signal, linked both ways.
**   fnRenameNLNet: names on, the name made unique as above; the net-name
**     table keeps the old name (the net is still found by it).
**   fnLegalizeName: every character of the name in the illegal set (the
**     IllegalVerilogChars option when the set is empty) replaced by "_" in
**     place; returns the position of the name's terminating NUL.
*/
uint32_t fnNewNamedNLNet(const char *name, uint16_t netlist, uint32_t signal);
uint32_t fnBuildPortNLNet(const char *base, const char *port, uint32_t signal);
uint32_t fnBuildGateMportNLNet(uint16_t gate, uint16_t mport, uint32_t signal);
uint32_t fnBuildCellMportNLNet(uint16_t cell, uint16_t mport, uint32_t signal);
uint32_t fnBuildNetNLNet(uint32_t net);
void fnRenameNLNet(uint32_t nlNet, const char *name);
char *fnLegalizeName(char *name, const char *illegal);

/*
** Fragment instances (each returns the NLInst, Type 1, MfragType the
** code, a sub-instance of the parent block; its definition block marked
** used).
**   fnBuildFragPrePacking: of a gate (NLInst.Gate, DontTouch the gate's);
**     names on: gate + Separator + the code's name, made unique.
**   fnBuildFragPostPacking: of the cell of the anchor port (NLInst.Cell);
**     names on: the anchor port's term's gate, "_", the cell's name (on
**     family type 1 only when the anchor test passes), else the cell's
**     name alone, + Separator + the code's name.  A port of none with
**     names on ends the program ("fnBuildFragPostPacking: Cannot get name
**     from unknown port").
** Code 27's definition block is the embedded-block block of the master
** gate's (master cell's) name; every other code's the primitive block.
*/
uint32_t fnBuildFragPrePacking(uint16_t parent, uint32_t mfragType, uint16_t gate);
uint32_t fnBuildFragPostPacking(uint16_t parent, uint32_t mfragType, uint32_t anchorPort);

/*
** Netlist ports (each returns the NLNet the port is on).  The port joins
** the instance's master netlist port of type ntype (the first of the
** netlist's of that type) to nlNet when given; else to the netlist net of
** the design net on the master port of type mtype (before packing: the
** gate's term's net, else the master port's tie-off net; after packing:
** the cell port's net, its tie-off when the port has none, no net when the
** cell has no port: a non-routable logic-cell master port has none), even
** when that is none; else, without a design net, to a new internal net
** named after the gate or cell and the master port.  mtype 0: no master
** port, nlNet must be given.
*/
uint32_t fnBuildNLPortPrePacking(uint16_t gate, uint32_t mtype, uint32_t nlInst, uint32_t ntype, uint32_t nlNet);
uint32_t fnBuildNLPortPostPacking(uint16_t cell, uint32_t mtype, uint32_t nlInst, uint32_t ntype, uint32_t nlNet);

/*
** Hard-block blocks and master ports.
**   fnBuildZebNLBlock: the netlist's embedded-block block (PrimType 11) of
**     that name (case-blind), else a new one after the library's P_ZEB
**     block, at the head of the block list.  fnBuildSerdesNLBlock: the same
**     for PrimType 25.
**   fnBuildZebMNLPort: on the newest embedded-block block, its master port
**     of that type and exact name, else a new one with the unateness and
**     direction of the netlist's first port of that type.
**     fnBuildSerdesMNLPort (PrimType 25) and fnBuildMipsMNLPort (26 or 27)
**     likewise.
*/
uint16_t fnBuildZebNLBlock(uint16_t netlist, const char *name);
uint16_t fnBuildSerdesNLBlock(uint16_t netlist, const char *name);
uint16_t fnBuildZebMNLPort(uint16_t netlist, uint32_t ntype, const char *name);
uint16_t fnBuildSerdesMNLPort(uint16_t netlist, uint32_t ntype, const char *name);
uint16_t fnBuildMipsMNLPort(uint16_t netlist, uint32_t ntype, const char *name);

/*
** Queries.
**   fnqAndDefaultNet: the value of a six-input AND whose inputs (types t1
**     to t6; odd places plain, even inverted) all sit at their tie-offs:
**     design VCC unless an odd-placed tie-off is GND or an even-placed one
**     VCC, then design GND.
**   fnqPortTerm, fnqTermPort: the other end of the first TPM; none without.
**   fnqPortSiblingPort: the port of the next TPM of the port's term.
**   fnDestroyTermTPMs: every TPM of the term destroyed.
*/
uint32_t fnqAndDefaultNet(uint32_t t1, uint32_t t2, uint32_t t3, uint32_t t4, uint32_t t5, uint32_t t6);
uint32_t fnqPortTerm(uint32_t port);
uint32_t fnqTermPort(uint32_t term);
uint32_t fnqPortSiblingPort(uint32_t port);
void fnDestroyTermTPMs(uint32_t term);

/*
** Shared helpers of the fragment netlister.
**   fnStringText: the text of a String record ("" for none).
**   fnIndexedMport: the master port of a master-port type, 65535 when the
**     device has none (or the type lies outside the index).
**   fnDesignVcc, fnDesignGnd: the design's constant nets, none without a
**     design.
*/
std::string fnStringText(uint32_t str);
uint16_t fnIndexedMport(uint32_t mtype);
uint32_t fnDesignVcc(void);
uint32_t fnDesignGnd(void);

#endif /* FN_FNOPS_H */
