/*
** dmrestore.h -- the router's undo: the sequencer calls it when a design's
** links cannot all be sequenced, so that the routing is run again.
*/
#ifndef DM_DMRESTORE_H
#define DM_DMRESTORE_H

/*
** r2Restore: logs "Fennic in r2Restore" (no line end); deletes the design's
** routes -- on a firm embedded-block part in user mode only those that are
** not the block's, each first taken out of its bundle's route list; else
** every route, every bundle's route list emptied --; calls the supply-tie
** restore; sets the Version of the router's tool record (tool type 4) to 0.
**
** r2SupplyRestoreFn: the supply router's undo of its ties, filled by the
** chip-file loader when it starts; null (skipped: nothing tied) until then.
*/
typedef void (*r2SupplyRestoreFunc)(void);
extern r2SupplyRestoreFunc r2SupplyRestoreFn;
void r2Restore(void);

#endif /* DM_DMRESTORE_H */
