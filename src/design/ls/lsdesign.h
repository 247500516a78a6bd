/*
** lsdesign.h -- the parser actions of the chip file's design sections:
** library, logical, place and placement, route (also inside "detail zeb"),
** link, checksum and constraint.  Each checks the names a statement uses
** against the loaded part and design, reports what does not exist (through
** lsReportError, which ends the load) and hands the statement to the
** netlist (lsnetlist.h), route and link (lsroute.h) and macro (lsmacro.h)
** actions.
**
** Name arguments are LoadSave Strings, which the actions release.  The
** current records a statement sets for the statements nested in it (master
** gate and terminal, gate, net, place cell, block, route branch point and
** last wire, path) are the module's own and reset by lsResetDesignState at
** the start of every parse.
*/
#ifndef LS_LSDESIGN_H
#define LS_LSDESIGN_H

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

/*
** Values the grammar passes: a cell-type (a named master cell, or the
** master-cell type of a keyword) and a track reference (V.a.b or H.a.b, the
** track; with .c the crossing channel's number).
*/
struct lsCellType {
    uint32_t name;  /* String of "cell ident", none for a keyword */
    uint16_t type;  /* master-cell type of the keyword */
};
struct lsRiseFall {
    float rise, fall;  /* a rise and a fall value of a statement */
};
struct lsTrackRef {
    uint16_t track;       /* the track */
    uint16_t index;       /* the crossing channel's number */
    uint8_t horizontal;   /* a track of a horizontal channel */
};

/* Link-name forms of the link section. */
enum {
    LS_LINK_CLOCK_D = 1,  /* "C" "/" vtrack "/" "D" */
    LS_LINK_CLOCK_E,      /* "C" "/" vtrack "/" "E" */
    LS_LINK_PASS_PORT,    /* "P" "/" port-ref */
    LS_LINK_PASS_TRACK,   /* "P" "/" htrack or vtrack */
    LS_LINK_CROSS,        /* "X" "/" vchan "/" hchan */
    LS_LINK_CROSS_PORT    /* "X" "/" hchan or vchan "/" port-ref */
};

void lsResetDesignState(void);

/*
** References of every section.
**   lsPortRef: the port of a port-ref (cell name, port name); an unknown
**     cell or port is reported.
**   lsTrackOf: the track of V.a.b or H.a.b (channel number a, track b of
**     the channel's tracks by index); an unknown one is reported.
**   lsCellTypeMcell: the master cell of a cell-type; an unknown name is
**     the reported "cell %s not found in part %s".
*/
uint32_t lsPortRef(uint32_t cellName, uint32_t portName);
std::string lsTake(uint32_t str);       /* the String's text, the String released ("" for none) */

/*
** The tokens of one statement taken without a copy: their texts are read
** in place ("" for none) and the Strings are released, in the order taken,
** when the holder ends.  A text stays where it is only until the next
** String is made (the reservation may move the text pool), so before
** anything that may read more input (an embedded block's file) the holder
** keeps copies: keepCopies copies the texts and releases the Strings.
*/
class lsTaken {
public:
    static constexpr size_t most = 6;
    lsTaken(std::initializer_list<uint32_t> strs);
    ~lsTaken() { release(); }
    lsTaken(const lsTaken &) = delete;
    lsTaken &operator=(const lsTaken &) = delete;
    const char *operator[](size_t i) const { return text_[i]; }
    bool empty(size_t i) const { return *text_[i] == 0; }
    void keepCopies(void);

private:
    void release(void);
    uint32_t strs_[most];
    const char *text_[most];
    size_t count_ = 0;
    bool held_ = true;
    std::unique_ptr<std::string[]> copies_;   /* made by keepCopies only */
};
void lsRecordRun(uint16_t toolType);    /* version 1 for a tool without one, outside an embedded block */
lsTrackRef lsTrackOf(char orientation, uint16_t chanNumber, uint16_t place);
uint16_t lsCellTypeMcell(lsCellType cellType);

/*
** Library: the design's library name, each gate's master gate with its
** terminals and suggested ports; at the end (or without a library) the
** macro and hard-block master gates.
*/
void lsLibraryStart(uint32_t name);
void lsLibraryGate(uint32_t name, lsCellType cellType);
void lsLibraryTerm(uint32_t name);
void lsLibraryGateEnd(void);
void lsLibraryEnd(void);
void lsNoLibrary(void);

/*
** Logical section: gates with their fixed placement, site, pack mark,
** attribute and IO standard; nets with their attributes and terminals; IO
** banks with their standard.
*/
void lsLogicalGate(uint32_t name, uint32_t master, uint32_t cell, uint32_t site, uint16_t pack, uint32_t attribute,
                   uint32_t standard);
void lsLogicalNet(uint32_t name);
void lsNetAttribute(uint16_t kind, uint16_t value);  /* kinds below */
void lsNetTerm(uint32_t gateName, uint32_t termName);
void lsLogicalNetEnd(void);
void lsIOBank(uint32_t name, uint32_t standard);
void lsLogicalEnd(void);
enum {
    LS_NET_DIRECTION = 1, /* value 1 input, 2 output, 3 bidir */
    LS_NET_CLOCK,         /* the clock number */
    LS_NET_PRIORITY,
    LS_NET_INV,
    LS_NET_BUFFER
};

/*
** Place and placement sections.  lsPlaceStart is false when the parse must
** end at once (accepting what was read); lsBlockPort is false when the
** parse must end as failed ("Error in input file").
*/
bool lsPlaceStart(void);
void lsPlaceUp(void);
void lsPlaceCell(uint32_t name);
void lsPlaceGate(uint32_t name);
void lsPlaceTerm(uint32_t name);
void lsPortName(uint32_t name);  /* "port" ident of a library term, a place term or a net-port group */
void lsPlaceBlock(uint16_t portsNone, uint16_t pack, uint16_t blockBuffer, uint16_t fragments);
bool lsBlockPort(uint32_t portName, uint32_t netName, uint32_t gateName);
void lsNetPorts(uint32_t name);
void lsBlockCell(uint32_t name);
void lsPlaceEnd(bool placeForm);

/*
** Route section: each route element continues the net before it unless it
** names one; its first wire hangs on the branch point, the others on the
** wire before them.  lsRouteStart is false when the parse must end at once.
*/
bool lsRouteStart(void);
void lsRouteElementStart(uint32_t netName);
void lsRouteWirePort(uint32_t port);
void lsRouteWireTrack(lsTrackRef ref);
void lsRouteBranch(void);
void lsRouteBranchEnd(void);
void lsRouteEnd(void);

/*
** Link section: each link name resolved to its Link record (none for a
** supply link) by the form of the name; each statement's attributes set
** and the link listed to program.
*/
void lsLinkStart(void);
uint32_t lsLinkName(uint16_t form, lsTrackRef first, lsTrackRef second, uint32_t port);
void lsLinkStatement(uint32_t link, float resistance, uint16_t method, uint16_t up, uint16_t pair, uint16_t multi,
                     uint32_t second);
void lsLinkEnd(void);

/* Checksum (stored as an integer, the fraction dropped) and constraint paths with their net panes. */
void lsChecksum(float value);
void lsPathStart(float delay, float constraint);
void lsPathNet(uint32_t name, bool rise, float value);

#endif /* LS_LSDESIGN_H */
