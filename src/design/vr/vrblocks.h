/*
** vrblocks.h -- checks of the hard blocks beside the logic array: the PLLs
** (PLL and PLL2) and the pads that feed them, the embedded processor of
** the Ambrix parts with its bus interfaces, and the embedded ZEB block's
** pads and interface nets.
**
** The PLL checks run once per used gate of that kind from the gate
** checks; the ZEB net checks run after the net checks.  A net is real when
** it exists and is neither VCC nor GND; it has loads when its survey counts
** inputs or bidirectional ports.  A PLL gate lacking a terminal the checks
** read is the fatal "IFatal Error: Gate .%s has no terminal %s" (gate
** name, port name), and its checks stop there.
*/
#ifndef VR_VRBLOCKS_H
#define VR_VRBLOCKS_H

#include <cstdint>

/*
** Use of a PLL, by the gate's cell: a PLL 1 when its S4 is on VCC, else
** 2 (the check then reads S4 itself); a PLL2 0 when its clock outputs have
** no loads and its output pad no net, else 3; another cell (or none) 5.
*/
#define VR_PLL_UNUSED 0   /* neither on-chip nor off-chip */
#define VR_PLL_ONCHIP 1   /* PLL with S4 on VCC */
#define VR_PLL_OFFCHIP 2  /* PLL with S4 elsewhere */
#define VR_PLL_BOTH 3     /* PLL2 in use on-chip and off-chip */
#define VR_PLL_UNKNOWN 5  /* not on a PLL cell */
uint32_t vrPLLUse(uint16_t gate);

/*
** vrCheckPLLGate: unused: fatal "IFatal Error: PLL Gate .%s is not been
**   used as either On-chip or Off-chip."; on-chip (S4 on GND) or off-chip
**   (S4 on VCC) checked against the loads of the PLLCK net: a fatal when
**   they disagree, else a note.
** vrCheckPLL2Gate: unused: the same fatal; with the divider FD2..FD0 at
**   GND,VCC,GND or GND,GND,GND a loaded PLLCK net whose phase selects PS3,
**   PS2 are not both on GND (PLLCK2: PS1, PS0) warns "NWarning: Fabric PLL
**   clock output net %s will not be phase shifted".
** vrCheckPLLInputGate: the gate feeding a PLL must suit the part's PLL pad
**   kind: "NInvalid PLL input gate %s. Please use correct PLL macros."; a
**   bidirectional pad may use only IZ and IP: "NInvalid term %s on gate
**   .%s. This can not be placed when targeted for device %s. Please use
**   correct PLL macros.".
*/
void vrCheckPLLGate(uint16_t gate);
void vrCheckPLL2Gate(uint16_t gate);
void vrCheckPLLInputGate(uint16_t gate);

/*
** Checks of the embedded processor of the Ambrix parts, on one processor
** gate.  A terminal's port is the first suggestion of its gate-type
** terminal (terminals without one are passed over); a port "has a net"
** when it is an input on a real net or an output on any net.
**   vrCheckMipsInputs: an input without a net is the error "NError: Ambrix
**     ZEB has input %s unconnected".
**   vrCheckAhbMaster / vrCheckAhbSlave / vrCheckApbSlaves: a bus interface
**     left unused (ahbm_hbusreq on GND, ahbs_hsel floating, apbs_psel0..2
**     floating) warns for each of its ports that has a net; with some APB
**     selects in use, a read-data port of a floating select on a real net
**     warns, naming the lowest floating select.
**   vrCheckMipsPLLTies: a PLL configuration port on a real net is an error.
**   vrCheckMipsTies: AF_PCI inputs must be tied; notes for AF_PCI_HOST and
**     AF_PCI_CFGDONE on VCC, an error for fb_int on VCC; on the Ambrix 2
**     parts the SRAM view of each SRn_CLK port (vrCheckSramView) against
**     its SRn_WEN.
**   vrCheckMipsGate: the six checks in that order.
*/
void vrCheckMipsGate(uint16_t gate);
void vrCheckMipsInputs(uint16_t gate);
void vrCheckAhbMaster(uint16_t gate);
void vrCheckAhbSlave(uint16_t gate);
void vrCheckApbSlaves(uint16_t gate);
void vrCheckMipsPLLTies(uint16_t gate);
void vrCheckMipsTies(uint16_t gate);
void vrCheckSramView(uint16_t gate, uint32_t term, uint16_t mport);

/*
** vrCheckZebPadNets: a net on a ZEB block's pad port (ZEBOUTPUT, ZEBINPUT,
**   ZEBBIPUT) may reach only such ports; each other port is fatal.
** vrCheckZebInterfaceNets (user firm designs): an interface net without a
**   driver is fatal ("NFatal Error: ZEB interface net %s has no driver."),
**   so is a net of two ZEB net records ("NFatal Error: Net %s is connected
**   to multiple ZEB I/Os.", once per net); a record on GND warns "NWarning:
**   ZEB interface %s connected to GND.".  ConnectsFirm of the nets is as
**   before afterwards.
*/
void vrCheckZebPadNets(void);
void vrCheckZebInterfaceNets(void);

#endif /* VR_VRBLOCKS_H */
