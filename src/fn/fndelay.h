/*
** fndelay.h -- queries of a fragment netlist's nets that the delay
** computation and the technology mapper share.
**
** fnqNLNetDriver: the first port in the net's port list whose master
** netlist port is an output (Direction 2); none when no port is.
*/
#ifndef FN_FNDELAY_H
#define FN_FNDELAY_H

#include <cstdint>

uint32_t fnqNLNetDriver(uint32_t nlNet);

#endif /* FN_FNDELAY_H */
