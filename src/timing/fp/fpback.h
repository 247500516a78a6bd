/*
** fpback.h -- back-annotation of a placement: the pads and flip-flops of
** the design written back into the inputs of the earlier design steps, so
** that a later run keeps them.
**
** Files, beside the design in the current folder: "<design>.atr" (the
** attribute file, the design name's case kept), "<design>.scp" (the
** pin-location command file of the synthesis tool, lower case),
** "<design>.sc" (its command file, lower case; written only when missing,
** so the user's edits stay) and the constraint file, saved through the
** loader's fwSaveConstraintFile.  Each is written whole: a write that fails
** leaves the old file as it was.
**
** The options of the tool "back annotation" ("FixIOs", "FixFFs",
** "FixRams", "FixVMBs") choose what is fixed; the four fix flags below are
** computed at the start of every run and keep their values after it.
*/
#ifndef FP_FPBACK_H
#define FP_FPBACK_H

#include <cstdint>

/* Results of the file writers (0 written). */
#define FP_OPEN_FAILED (-1)   /* the file cannot be opened */
#define FP_CLOSE_FAILED (-2)  /* the file cannot be closed (written whole) */

/*
** Fix flags.  fpFixIOs: the option.  fpFixFFs, fpFixRams, fpFixVMBs: some
** flip-flop output (QZ, Q2Z), RAM read-data (RD0-RD17) or arithmetic-block
** out-data (OUT0-OUT16) port with a net has a user-fixed gate, or the
** option is on and some such port has a net.  The scans walk every port of
** every cell.
*/
extern bool fpFixIOs, fpFixFFs, fpFixRams, fpFixVMBs;
bool fpScanFlipFlops(bool *userFixed);
bool fpScanRams(bool *userFixed);
bool fpScanVmbs(bool *userFixed);

/*
** fpBackAnnotate: the whole step in an error frame: flags; the attribute
** file; with any flag set the pin-location file (with the command file)
** and the constraint file, after the question "%s has been changed outside
** the editor. \nDo you want to overwrite it?" when it changed since it was
** last written (no: not saved, still 0).  0 on success, -1 when an error
** unwound, else the failing writer's result.
*/
int16_t fpBackAnnotate(void);
int16_t fpWriteAttributeFile(void);
int16_t fpWritePinLocationFile(void);
int16_t fpWriteSynthesisCommandFile(void);

/*
** Placement kinds: "I/O Pin Placement" 0, "FlipFlop Placement" 1, "Ram
** Placement" 2, "VMB Placement" 3, "PLL Placement" 4.  The code of a name
** (any case; 5 when not in the table) and the name of a code (null).
*/
#define FP_PLACEMENT_KINDS 5
uint16_t fpPlacementKindCode(const char *name);
const char *fpPlacementKindName(uint16_t code);

#endif /* FP_FPBACK_H */
