/*
** vrverify.h -- the verifier run: every check of the loaded design and
** the design preparation steps of the verifier, in one fixed order.
**
** The run resets the severity counters, checks the database (a design
** that fails it ends the run at once), removes buffers and constant
** flip-flops, fixes and inserts global clock buffers, builds the
** verifier's data, then, unless the user has cancelled, assigns pads and
** clock cells, runs the family's transforms and every check, sets the
** nets' directions and gives the verdict.  What it leaves in the chip
** database: the transforms, the verifier tool's Version (9400 after a run
** without fatal errors), the design's Error and DisableATVG, and the ATVG
** option "Enabled".
*/
#ifndef VR_VRVERIFY_H
#define VR_VRVERIFY_H

/*
** vrVerify: runs the verifier; show false sends the VR0002 and VR0003
**   verdicts to the log only.  Result: 1 fatal errors, 2 errors, 3
**   warnings, 5 notes only, 4 clean (vrRunResult).  The stop flag
**   utAbortFlag is tested once, after the data build: a cancelled run
**   gives no verdict and writes no version, but still marks the errors it
**   counted.
*/
int vrVerify(bool show);

/*
** Steps of the run.
**   vrBeginProgress: the progress display's text "Verifying design...",
**     range 100, position 0.  vrEndProgress: position 100, done.
**   vrCheckSpeedGrade: a pending speed grade (fwRequestedSpeedGrade) not
**     available for the part gives its note, with the delay modeler's
**     "SpeedGrade" in its place, and is cleared; nothing while device
**     data is being built.
*/
void vrBeginProgress(void);
void vrEndProgress(void);
void vrCheckSpeedGrade(void);

/* Progress positions of the run, of the range 100. */
#define VR_PROGRESS_BUILT 5     /* the verifier's data built */
#define VR_PROGRESS_PADS 10     /* pads and clock cells assigned */
#define VR_PROGRESS_TYPES 20    /* gate types checked */
#define VR_PROGRESS_GATES 50    /* gates, pads and utilization checked */
#define VR_PROGRESS_NETS 70     /* net and block checks done */
#define VR_PROGRESS_FIXED 90    /* net directions set, fixed blocks marked */
#define VR_PROGRESS_RANGE 100   /* the run has ended */

#endif /* VR_VRVERIFY_H */
