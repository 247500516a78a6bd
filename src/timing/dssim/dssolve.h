/*
** dssolve.h -- the transient solver of an RC tree and the port delays.
**
** Node 0 of the tree (dstree.h) is driven by the table-driven driver model
** (ds/dsdriver.h); the solver runs a rising and then a falling transition
** in time steps and times the moment each load port's node crosses its
** master port's Threshold.  Each step is the trapezoidal rule on the tree:
** every capacitor becomes a companion resistance dt / 2C with a source,
** one sweep from the highest node id down reduces every subtree to a
** Thevenin equivalent, one sweep up from the driver gives the new node
** voltages.  A step whose largest change (voltage, and unless Debug bit
** 0x8 current) is below the target is accepted; the step size follows
** the change.  The delay and slew of each crossing go into the port.
**
** Bounds: the step size never exceeds DS_MAX_STEP (a step whose change is
** 0 would otherwise be infinite), and a transition whose ports have not
** all crossed by DS_TIME_BOUND of simulated time ends there, with a
** warning naming the net; those ports keep the delays they had.
*/
#ifndef DSSIM_DSSOLVE_H
#define DSSIM_DSSOLVE_H

#include <cstdint>

#define DS_STEP_TARGET 0.2    /* largest change of an accepted step */
#define DS_FIRST_STEP 0.02    /* ns, the first step of a transition */
#define DS_MAX_STEP 0.5       /* ns, the largest step */
#define DS_TIME_BOUND 1000.0  /* ns of simulated time a transition may run */

/* Debug bits of the delay modeler's option "Debug". */
#define DS_DEBUG_DUMPS 0x1         /* tree dumps and one line per step in the log */
#define DS_DEBUG_VOLTAGE_ONLY 0x8  /* only voltage changes limit the step */
#define DS_DEBUG_FANOUT 0x10       /* the fanout statistics file */

/*
** Run settings the solver reads (set by the runs, dsrun.h): the Debug
** option, the ini keys "delayCheck" and "delayingFactor" / 100 of section
** "delay modeler", and the critical voltage drop across a link.
*/
extern int32_t dsDebug;
extern bool dsDelayCheck;
extern float dsDelayingFactor;
extern double dsCriticalLinkValue;

/* The transition being solved: its direction, its number of parallel
   drivers, and the port nodes that have not crossed yet. */
extern bool dsTransitionRising;
extern uint16_t dsTransitionDrivers;
extern uint32_t dsPendingPorts;

/*
** dsSimulateTree: the rising transition, every CrossedOver cleared, the
** falling transition, then dsMarkCriticalLinks; the resistors' MaxCurrent
** runs over both transitions.  dsSimulateTransition: one transition from
** time 0 with the first step 0.02 ns, steps solved and accepted until no
** port is pending (at least one step), or the time bound.
*/
void dsSimulateTree(uint32_t rootRoute, uint16_t drivers);
void dsSimulateTransition(bool rising, uint16_t drivers);

/*
** The steps.
**   dsNextStep: the next step size after a step of lastStep whose change
**     was error: 0.02 after a step of 0; (target / error) x lastStep x 0.9
**     when error is above the target or below 0.8 x target; else the same;
**     never above DS_MAX_STEP.  A negative lastStep is the assertion
**     "lastStep >= 0.0".
**   dsInitTransition: every node at 0 V (rising) or the high level, no
**     currents, the pending count, the driver voltage reset.
**   dsSolveStep: one trial step from t of dt; the largest change.
**   dsForwardSolve: the driver and the new node voltages (a part of
**     dsSolveStep); the largest change.
**   dsAcceptStep: the trial made the present state, crossings checked.
*/
double dsNextStep(double lastStep, double error, double target);
void dsInitTransition(bool rising);
double dsSolveStep(double t, double dt);
double dsForwardSolve(double t, double dt);
void dsAcceptStep(double t, double dt);

/*
** Crossings.
**   dsCheckCrossing: a port node not yet crossed crosses when its trial
**     voltage reaches the threshold (rising: th <= new voltage; falling:
**     new voltage <= th); it is then recorded and no longer pending.
**   dsRecordCrossing: the crossing time within the step by linear
**     interpolation (a step that leaves the node's voltage unchanged, or
**     starts beyond the threshold, times it at the step's start), the slew as 1 / slope in ns per volt (0
**     where the node did not move), delayingFactor and the family-1
**     correction applied, written by writeNetDelay.
**   writeNetDelay: RiseDelay and RiseSlew, or FallDelay and -slew as
**     FallSlew; a negative rising slew ends the program with
**     "writeNetDelay: negative rising slew", a positive falling one with
**     "writeNetDelay: positive falling slew".
*/
void dsCheckCrossing(uint32_t cap, double t, double dt);
void dsRecordCrossing(uint32_t cap, double t, double dt);
void writeNetDelay(bool rising, uint32_t port, double delay, double slew);

/* Sets Critical on every chip link whose voltage drop (its Res times the
   largest current through its edge) is above the critical link value. */
void dsMarkCriticalLinks(void);

/* Debug dumps to the log: the tree (resistors, nodes, the header of the
   step lines) and one step line (time, driver voltage, port voltages). */
void dsDumpTree(void);
void dsDumpStep(double t);

#endif /* DSSIM_DSSOLVE_H */
