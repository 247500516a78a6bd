/*
** dscap.h -- the inputs that the driver model shares with the RC delay
** simulator: the voltage grid of the driver tables, the driver being
** simulated, the simulator's load node, and the nonlinear capacitance of
** a node, which both compute the same way.
*/
#ifndef DS_DSCAP_H
#define DS_DSCAP_H

#include <cstdint>

/*
** The voltage grid.  Driver tables are 21 x 21 entries; entry (i, j) stands
** for the voltages i x dsVoltageStep and j x dsVoltageStep, and dsVmax is
** the full scale, 20 steps.  These are the values the delay simulator gives
** families 2 to 6; it sets them again when it starts a run.
*/
extern double dsVoltageStep;   /* h, volts between two grid points (0.25) */
extern double dsVmax;          /* full scale of the grid, volts (5.0) */

/* The Driver record the simulator works on (db0Driver: none); the driver
   model reads it. */
extern uint32_t dsCurrentDriver;

/*
** The load of a driver: the simulator's first node, as a Norton source.
** dsLoadNodeFn fills it and returns true; the simulator installs it.  Its
** default has no simulator to ask and fails with an error.
*/
struct dsLoadNode {
    double GT;       /* Norton conductance of the load */
    double VT;       /* Norton source voltage */
    double Voltage;  /* the load's present voltage */
};
typedef bool (*dsLoadNodeFunc)(dsLoadNode *node);
extern dsLoadNodeFunc dsLoadNodeFn;

/*
** dsNonlinCapValue: capacitance of a node at a voltage, from its nonlinear
** and linear parts: linear + nonlinear / sqrt(1 + V); on family 1
** linear + nonlinear / (1 + 1.25 V)^(1/4), taken as two square roots.
*/
double dsNonlinCapValue(double capNonlin, double capLin, double voltage);

#endif /* DS_DSCAP_H */
