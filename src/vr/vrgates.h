/*
** vrgates.h -- the database check and the checks of gate types, gates,
** fixed flip-flop pairs, external pads and asynchronous-read RAMs.
**
** checkTerms: the database check; false when the design fails it.
** vrCheckGateTypes: the checks on every gate type.
** vrCheckGates: the checks on every used gate; true when a gate is used.
** vrCheckFixedFlipFlops, vrCheckExternalPads, vrCheckAsyncReadRams: the
**   checks of their names on the whole design.
*/
#ifndef VR_VRGATES_H
#define VR_VRGATES_H

bool checkTerms(void);
void vrCheckGateTypes(void);
bool vrCheckGates(void);
void vrCheckFixedFlipFlops(void);
void vrCheckExternalPads(void);
void vrCheckAsyncReadRams(void);

#endif /* VR_VRGATES_H */
