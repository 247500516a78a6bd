/*
** efhdl.h -- the embedded-block configuration values as HDL text, for the
** 64-bit PCI block parts: a simulation before layout then sees the
** configuration the device holds.
**
** Four writers, each writing one whole file named after the current
** design through the atomic writer (lines ending CR LF):
**   efWriteVerilogConfigModule    "%s.cv"   module pcicfg alone
**   efWriteVhdlConfigModule       "%s.cvh"  entity pcicfg and its architecture
**   efWriteVerilogConfigModel     "%s.cv"   black-box module pci64 with the
**                                           pcicfg and pci64m instances, then
**                                           module pcicfg for simulation
**   efWriteBitVerilogConfigModel  "%s.bv"   the same with the buses of pci64
**                                           split into one port per bit and
**                                           the model pci64_75m
** Module pcicfg declares and assigns the embedded-block options of the
** sequencer tool, in its option order: an option of MaxLen 1 is a scalar,
** any other a vector from MaxIndex down to MinIndex, its value the
** option's text.  In the model files the port list of pcicfg is the fixed
** list of the block's configuration signals (efPciConfigSignals), so the
** model is consistent when the part's options carry those names and widths.
*/
#ifndef EF_EFHDL_H
#define EF_EFHDL_H

#include <cstdint>

/*
** The block's fixed signals.  A bit range of -1 and -1 is a one-bit
** signal.  The configuration signals are the ports of pcicfg in the order
** of its fixed port list; `wire` names the wire inside pci64 that joins the
** port.  The user ports are those of pci64 in its port list's order.
*/
#define EF_PORT_INPUT 0  /* "input" */
#define EF_PORT_OUTPUT 1 /* "output" */
#define EF_PORT_INOUT 2  /* "inout" */

struct efConfigSignal {
    const char *port; /* port of pcicfg */
    const char *wire; /* wire in pci64 that joins it */
    int16_t msb;      /* most significant bit, -1 for one bit */
    int16_t lsb;      /* least significant bit, -1 for one bit */
    bool byName;      /* a vector joined by the wire's name alone, not by its range */
};

struct efPciPort {
    const char *name;  /* port of pci64 */
    uint8_t direction; /* EF_PORT_* */
    int16_t msb;       /* most significant bit, -1 for one bit */
    int16_t lsb;       /* least significant bit, -1 for one bit */
    bool wholeBus;     /* kept a bus in the per-bit file */
    bool noModel;      /* not joined to the simulation model */
};

extern const efConfigSignal efPciConfigSignals[]; /* the configuration signals, in port-list order */
extern const uint32_t efPciConfigSignalCount;
extern const efPciPort efPciPorts[];              /* the block's user ports */
extern const uint32_t efPciPortCount;
/* In the per-bit file this port follows spare_out instead of its place. */
#define EF_BIT_FILE_MOVED_PORT "pci_clk_2fpga"
#define EF_BIT_FILE_MOVED_AFTER "spare_out"

/*
** Writers.  The module writers raise "EF0001: Cannot open file %s for
** write" when the file cannot be opened, and "EF0001: Cannot write file
** %s" when its bytes did not all reach it (the old file then stays).  The
** model writers show the warning "Error: Unable to open %s file!" (or
** "Error: Unable to write %s file!") and give false instead.
*/
void efWriteVerilogConfigModule(void);
void efWriteVhdlConfigModule(void);
bool efWriteVerilogConfigModel(void);
bool efWriteBitVerilogConfigModel(void);

#endif /* EF_EFHDL_H */
