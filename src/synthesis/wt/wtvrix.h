/*
** wtvrix.h -- the mapped netlist as a VRIX 3 text: the mapper's fixed
** library of ten gate masters, then one logical netlist of the pads,
** flip-flops and covers of the last run and of its nets.
**
** Names are written whole.  A cover's gate is named after the symbol its
** gate's equation drives (a number added when the symbol has several
** equations); a pad or flip-flop after its pad or QZ symbol, with "CELL" in
** front.  An N cover packed with an O cover is one "LOGICM" gate under
** the N cover's name; the O cover is not written itself.
*/
#ifndef WT_WTVRIX_H
#define WT_WTVRIX_H

/*
** Writes the file of the name (".vrz" added when the name has no "."),
** replaced whole, lines ending CR LF; the logical netlist is named as
** given.  False, the file left as it was, when it cannot be written.
*/
bool wtWriteVrix(const char *name);

#endif /* WT_WTVRIX_H */
