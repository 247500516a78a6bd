/*
** vrnets.h -- the checks run on every net of the design.
**
** vrCheckNets: drivers, loads and fanout of every net.
** vrAutoBufferingOff: family type 7: whether the optimizer leaves fanout
**   buffering to the verifier's limits.
*/
#ifndef VR_VRNETS_H
#define VR_VRNETS_H

void vrCheckNets(void);
bool vrAutoBufferingOff(void);

#endif /* VR_VRNETS_H */
