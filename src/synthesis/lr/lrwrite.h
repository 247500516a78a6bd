/*
** lrwrite.h -- the optimizer's result written into the chip database, and
** taken out of it again.
**
** The write-back replaces the previous packing: the old placed blocks and
** block ports go, the fit step gives every block a cell, fanout buffers
** and constraint-driven duplicates are added, every optimizer net gets a
** chip-database net, every optimizer cell a free chip-database cell of its
** type, every block a chip-database block with one block port per port,
** terminals are linked to the cell ports, cell usages set and the
** utilization recorded in the logic optimizer's options (tool Version 9400
** on success, 0 when the fit fails).
**
** A free chip-database cell lies outside the blank zone and holds no gate
** that is used and fixed; cells are handed out in the chip database's cell
** order by one cursor per master-cell type: LOGIC cells among the first of
** the part's usable logic cells only, BIDIR cells with a pin among the
** usable bonded pads, IO cells of the other types only with a pin.  With a
** user firm embedded block the firm blocks, gates and nets and the
** blank-zone cells are left as they are.
*/
#ifndef LR_LRWRITE_H
#define LR_LRWRITE_H

#include <cstdint>

/* Chip-database cell usage of a pin-less pad taken for a flip-flop. */
#define FRAGP 0x80u  /* the pad */
#define FRAGPQ 0x100u /* its register */

/*
** The write-back.
**   lrWriteBack: the whole replacement (above); the outcome shows in the
**     tool version and the retry flag (lrdrive.h).  Duplication runs only
**     while lrDuplicationPending and the constraint file's switch are both
**     set, and clears both.
**   writeCell: the chip-database cell of the optimizer cell: none for a
**     cell of firm blocks (with a user firm block) and for the types 0, 9,
**     14 to 18; its own for a fixed cell or a pin-less pad taken for a
**     flip-flop; else the next of its type's cursor.  No cell left fails the
**     call with "lr: writeCell: no more %s cells: needed %u, available %u"
**     (the design's cells of the type that take one from the cursor, the
**     device cells the cursor hands out), except in design-firm mode, where
**     the type's shortage is counted.
**   writePort: the block port of the optimizer port on the chip-database
**     block, on the port's net (only its net field on VCC and GND); the
**     cell's port joins the net unless it is on another real net already,
**     which ends the program ("lr: writePort: port") for a port of a
**     fragment and is left alone for a shared control; a port of a gate
**     terminal links terminal and cell port and puts the gate in the cell.
**   lrResetCellCursors: every cursor at the first free cell of its type,
**     the shortage counters 0.
**   lrFirstFreeDbCell / lrNextFreeDbCell: the first free chip-database cell
**     of the type, and the next one after the cursor (BIDIR: bonded or
**     pin-less as asked; only bonded after a cursor).
*/
void lrWriteBack(int16_t level, bool goalIsSpeed);
uint16_t writeCell(uint16_t cell);
void writePort(uint16_t dbBlock, uint32_t port);
void lrResetCellCursors(void);
uint16_t lrFirstFreeDbCell(uint32_t type, bool bonded);
uint16_t lrNextFreeDbCell(uint32_t type, uint16_t cursor, bool bonded);

/*
** The inverse and the rewrites around a flow.
**   lrRestoreDb: terminals lose their terminal-port links and block ports,
**     cell ports go back to their master ports' unconnected nets, gates
**     that are not fixed leave their cells, the nets the optimizer made (no
**     terminals) are released, inversion marks cleared, every block
**     destroyed, cell usages cleared, the tool Version 0.
**   lrClearNetInversions: every chip-database net's Inverted false (firm
**     nets kept with a user firm block).
**   lrMergeSelectDrivers: under the speed goal an A or F block whose output
**     drives, in its own cell, a mux select with its partner input on GND
**     joins the mux block, feeding the select from inside the cell.
**   lrUntieSelfSelects: a chip-database LOGIC block whose select shares the
**     net of its own gate's output, its partner input unconnected, has the
**     select and the cell's select port put back on their unconnected net.
*/
void lrRestoreDb(void);
void lrClearNetInversions(void);
void lrMergeSelectDrivers(void);
void lrUntieSelfSelects(void);

#endif /* LR_LRWRITE_H */
