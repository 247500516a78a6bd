/*
** vrdirections.h -- net directions as seen from the device's pins, and the
** small pad tests of the same kind.
**
** A net is an input net when a pad brings a signal in on it, an output net
** when it leaves the device through a pad, both, or neither.  The
** direction of a bidirectional pad follows from the net on its
** output-enable input IE: VCC an output, GND an input, any other net both.
** The chip-file writer asks the same of one net through the loader's slot
** (lsNetTermDirectionsFn), which vrInstallLoaderHooks fills.
*/
#ifndef VR_VRDIRECTIONS_H
#define VR_VRDIRECTIONS_H

#include <cstdint>

#include "db/dbmports.h"

/*
** Net directions (Net.Direction).
*/
#define VR_DIR_NONE 0   /* no pad */
#define VR_DIR_INPUT 1  /* a pad drives the net into the device */
#define VR_DIR_OUTPUT 2 /* the net leaves the device through a pad */
#define VR_DIR_BOTH 3   /* both */

/*
** Master-port types the direction tests read (the chip database's table).
*/
#define VR_MP_BIDIR_IE DB_MPORT_BIDIR_IE         /* output enable of the bidirectional pad */
#define VR_MP_BIDIR_IP DB_MPORT_BIDIR_IP         /* pad of the bidirectional pad */
#define VR_MP_INPUT_IP DB_MPORT_INPUT_IP         /* pad of the input pad */
#define VR_MP_CLOCK_IP DB_MPORT_CLOCK_IP         /* pad of the clock pad */
#define VR_MP_CLOCKB_IP DB_MPORT_CLOCKB_IP       /* pad of the block clock pad */
#define VR_MP_HWCLOCK_IP DB_MPORT_HWCLOCK_IP     /* pad of the hardwired clock pad */
#define VR_MP_PLLINPAD_IP DB_MPORT_PLLINPAD_IP   /* pad of the PLL input pad */
#define VR_MP_PLLRSTPAD_IP DB_MPORT_PLLRSTPAD_IP /* pad of the PLL reset pad */
#define VR_MP_PLLOUTPAD_IP DB_MPORT_PLLOUTPAD_IP /* pad of the PLL output pad */
#define VR_MP_ZEBOUTPUT DB_MPORT_ZEB_ZEBOUTPUT   /* embedded block's output pad */
#define VR_MP_ZEBINPUT DB_MPORT_ZEB_ZEBINPUT     /* embedded block's input pad */
#define VR_MP_ZEBBIPUT DB_MPORT_ZEB_ZEBBIPUT     /* embedded block's bidirectional pad */

/*
** checkNetTermDirections: both flags cleared, then set from every
** suggested master port of every terminal of the net: pad inputs the
** input flag, PLL output pads and ZEBOUTPUT the output flag, ZEBBIPUT
** both; a bidirectional pad's IP by its enable net (another net both, VCC
** output, GND input; none the error "IError: Missing enable net on
** terminal %s."); a SERDES or processor pad sets both flags to what the
** net's Direction says, over what earlier terminals set.
** vrSetNetDirections: Direction of every net from its two flags.
** vrPadGateDirection: for a BIDIR gate, one flag from its enable net
** (VCC output, GND input, another both); no enable net is the error
** "IError: Missing enable net on Pad %s."; flags are only ever set.
** vrIsReferenceStandard: GTL, SSTL3 and SSTL2, the IO standards with a
** reference voltage.
** vrInstallLoaderHooks: checkNetTermDirections into the chip-file writer's
** slot.
*/
void checkNetTermDirections(uint32_t net, bool *input, bool *output);
void vrSetNetDirections(void);
void vrPadGateDirection(uint16_t gate, bool *input, bool *output, bool *both);
bool vrIsReferenceStandard(uint32_t standard);
void vrInstallLoaderHooks(void);

/*
** The enable net of a bidirectional pad gate: the net of its IE terminal,
** else the net the IE master port is tied to; none when neither.  *term
** (when given) receives the IE terminal or none.
*/
uint32_t vrPadEnableNet(uint16_t gate, uint32_t *term);

#endif /* VR_VRDIRECTIONS_H */
