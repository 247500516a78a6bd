/*
** lrgennet.h -- random bare netlists on FNX6A40 for the logic optimizer's
** tests and for the mapper's.
**
** A netlist of a given number of logic gates drawn from a seed, written in
** the chip-file form of a bare netlist (vrix 5, part, library, logical
** section), loadable by the chip-file loader.  The same seed and size give
** the same bytes.  Primary inputs and outputs are bidirectional pads on the
** bonded pad cells (input pads: IZ out, I1 and IE on GND; output pads: I1
** in, IE on VCC); one more input pad clocks the flip-flops.  Each logic gate
** takes its inputs from the pads and from the outputs of the gates before
** it, so that the only loops run through a flip-flop's own feedback.
**
** The gate library (master gate: function, terminals on the LOGIC master
** ports):
**   LRG_AND2  Z = A * B            A1, A3 -> AZ
**   LRG_ANDN  Z = A * /B           A1, A2 -> AZ
**   LRG_INV   Z = /A               A2 -> AZ
**   LRG_AND3F Z = A * B * C        F1, F3, F5 -> FZ
**   LRG_OR2   Z = A + B            F1, D1 -> NZ (N mux: F selects the empty E pair)
**   LRG_XOR2  Z = A ? /B : B       F1, B on D1 and E2 -> NZ
**   LRG_MUX2  Z = S ? B : A        F1 = S, D1 = A, E1 = B -> NZ
**   LRG_DFFE  Q <= EN ? D : QF     F1 = EN, E1 = D, D1 = QF, QC = CLK -> QZ;
**                                  the generator puts QF on the gate's own Q net
*/
#ifndef TOOLS_LRGENNET_H
#define TOOLS_LRGENNET_H

#include <cstdint>
#include <string>

/* The netlist text of that many logic gates (at least 1) from the seed. */
std::string lrgenNetlist(uint32_t gates, uint32_t seed);

/* The same netlist with every pad's pin: the pad gates have a terminal P on
   the pad itself (IP) and each pad its own net on it, so that timing paths
   start at the input pads' pins and end at the output pads'. */
std::string lrgenNetlistPins(uint32_t gates, uint32_t seed);

/* The same netlist drawn for FNX7M04 (first family): pads fixed on the
   pins P1 to P6 of its bidirectional pads, any further pad unplaced. */
std::string lrgenNetlist7(uint32_t gates, uint32_t seed);

/* The same netlist drawn for FNX7M48 (first family, 128 x 128 logic cells):
   pads fixed on the pins P1 to P12 of its bidirectional pads. */
std::string lrgenNetlist48(uint32_t gates, uint32_t seed);

/* The same netlist drawn for FNX7M37 (first family, 192 x 192 logic cells):
   pads fixed on the pins P1 to P12 of its bidirectional pads. */
std::string lrgenNetlist37(uint32_t gates, uint32_t seed);

/* Writes the netlist to the path through the atomic writer; false when the
   file could not be replaced (the path is then as it was). */
bool lrgenWrite(const char *path, uint32_t gates, uint32_t seed);

#endif /* TOOLS_LRGENNET_H */
