/*
** eqkinds.h -- small designs of the kinds random netlists seldom hold,
** written for any part: a register, a register whose Q nothing reads, a
** pad fixed on a pin of each kind the part has, every bonded pad of the
** part used, constants on a gate and on a pad, a wide fanout and a
** bidirectional pad read back.  Each is a bare chip file of at most a
** dozen gates on the gate library of lrgennet.h (the LRG_ masters, whose
** terminals sit on the logic cell's ports A1 .. F5, D1, E1, E2, QC, QZ),
** its pads bidirectional pad gates that are inputs (IZ read, I1 and IE on
** GND), outputs (I1 driven, IE on VCC) or both (IZ read, I1 and IE
** driven), unplaced unless a pin is named.
*/
#ifndef TESTS_EQ_EQKINDS_H
#define TESTS_EQ_EQKINDS_H

#include <string>
#include <vector>

/* A pad gate of a kind design. */
struct EqKindPad {
    std::string name;    /* gate name */
    char use;            /* 'i' input, 'o' output, 'b' both */
    std::string net;     /* the net it reads (IZ) or drives out (I1) */
    std::string pin;     /* package pin it is fixed on, "" unplaced */
    std::string in1, ie; /* 'b': the nets on I1 and IE */
};

/* A logic gate: its LRG_ master, its output net and its input nets in
   the order of the master's input terminals (a flip-flop: EN, D; its QF
   is its own Q net and its clock the net "clk"). */
struct EqKindGate {
    std::string name, master, out;
    std::vector<std::string> inputs;
};

struct EqKindDesign {
    std::string name;
    std::string part;
    std::vector<EqKindPad> pads;
    std::vector<EqKindGate> gates;
};

/* The chip file of the design. */
std::string eqKindText(const EqKindDesign &d);

/* A pin of the loaded part and the kind of the cell on it: "BIDIR",
   "INPUT", "CLOCK", ... (the master cell's type name), "none" when the
   pin's cell has no master or no pin's cell. */
struct EqPartPin {
    std::string pin, cellKind, cell;
};
/* The loaded part's package pins that have a cell, in pin order. */
std::vector<EqPartPin> eqPartPins(void);

/* The kinds a part is given.  pins are the part's pins (eqPartPins);
   bonded its bonded bidirectional pads; whole: a pad fixed on every pin,
   else on the first pin of each kind. */
std::vector<EqKindDesign> eqKindDesigns(const std::string &part, const std::vector<EqPartPin> &pins,
                                        unsigned bonded, bool whole);

/* Whether a cell of the kind can take the pad: one that drives its pin
   needs a bidirectional cell; one that only reads its pin also fits an
   input or clock cell. */
bool eqCellKindTakes(const std::string &cellKind, char use);

#endif /* TESTS_EQ_EQKINDS_H */
