/*
** dbdelays.h -- the port delays of the current design as the delay modeler
** left them, and their reset when the routing they were computed for is
** undone.
*/
#ifndef DB_DBDELAYS_H
#define DB_DBDELAYS_H

/*
** dsClearPortDelays: RiseDelay, FallDelay, RiseSlew and FallSlew of every
** port 0, and the Version of the delay modeler's tool record (tool type 7)
** 0 when the design has one.
*/
void dsClearPortDelays(void);

#endif /* DB_DBDELAYS_H */
