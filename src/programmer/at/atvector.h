/*
** atvector.h -- test vectors of the generator: building one from the
** present net values, claiming the faults it detects, merging it into an
** earlier compatible vector, and writing all vectors into the chip
** database.
**
** A vector applies values at pads and flip-flops and expects values at
** enabled output pads and capturing flip-flops, one scan per scan bit.
** While an expected output is recorded, the faults feeding the observed
** point are claimed backward: each fault site on the way joins the
** vector's stuck-at-zero or stuck-at-one list.
*/
#ifndef AT_ATVECTOR_H
#define AT_ATVECTOR_H

#include <cstdint>

/* Debug bit of the generator's tool that keeps every vector apart. */
#define AT_DEBUG_NO_COMPACTION 2
/* Earlier vectors a new one may merge into. */
#define AT_COMPACT_WINDOW 100

/*
** atMakeVector: a vector from the present values of every cell's gates,
** its pulse flags, and the claims from the fault port.
** buildVector: the scans of one pad or flip-flop gate.
** setScanIn, setScanOut: one scan bit's applied or expected value (X sets
** nothing; an expected value first claims the faults feeding its gate; a
** contradicting expected value ends the program with "setScanOut: bad
** merge").
** addVectPort: claims the fault at an INPUT port and continues backward.
** atCaptures: the flip-flop's clocks hold the capture value (zero on the
** families with a chain, C on the others) and its resets zero.
*/
uint16_t atMakeVector(void);
void buildVector(uint16_t vect, uint32_t gate);
void setScanIn(uint16_t vect, uint32_t port, uint32_t value);
void setScanOut(uint16_t vect, uint32_t port, uint32_t value);
void addVectPort(uint16_t vect, uint32_t port);
bool atCaptures(uint32_t gate);
uint32_t atCaptureValue(void);

/* The vector it ended in: an earlier compatible one among the last 100, or itself. */
uint16_t atCompactVector(uint16_t vect);

/*
** Every vector not removed as a chip-database Vect with one Scan per scan
** bit, the scans linked to their ports; on the families with a chain each
** pad input applied is copied to the FF bit of the pad's free chain
** neighbour.
*/
void atWriteVectors(void);

#endif /* AT_ATVECTOR_H */
