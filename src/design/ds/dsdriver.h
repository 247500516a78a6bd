/*
** dsdriver.h -- driver tables and the driver model of the delay simulator.
**
** A driver of the device is described by two tables of currents over the
** voltage grid of dscap.h: its D table, the current of the driving stage
** by input voltage (row) and output voltage (column), and its P table, the
** current from the driver's output into its load by output voltage (row)
** and load voltage (column).  A chip file declares named tables
** (DriverTable records, filled by the parser); a design that declares none
** uses the built-in tables of its family set.  The model then solves the
** driver's output node, coupled to the simulator's load node, one time
** step at a time.
*/
#ifndef DS_DSDRIVER_H
#define DS_DSDRIVER_H

#include <cstdint>

/* Entries of a driver table: 21 rows of 21 doubles, row-major. */
constexpr int dsTableSide = 21;                      /* rows and columns */
constexpr int dsTableLast = dsTableSide - 1;         /* last row or column index, 20 */
constexpr int dsTableSize = dsTableSide * dsTableSide; /* 441 */
typedef double dsTable[dsTableSize];

/*
** Named tables of the chip file.  dsNewDriverTable makes (or, with a
** warning, reuses) the table of the name and sets every value to 0.0;
** dsFillDriverTable stores one value, an error for a row or column past 20.
*/
uint32_t dsNewDriverTable(const char *name);
bool dsFillDriverTable(uint32_t table, uint16_t row, uint16_t column, double value);

/*
** The model of dsCurrentDriver.  dsSetupDriverTables loads its D and P
** tables (the design's, else the built-in ones of the part's family set;
** an unknown part or driver name ends the program) and their derivatives.
** dsSolveDriver solves one step from time t of length dt for a rising or
** falling output of n drivers in parallel: it returns the current into
** the load and keeps the solved output voltage, which dsAcceptDriverVoltage
** makes the present one.
*/
void dsSetupDriverTables(void);
double dsSolveDriver(double t, double dt, bool rising, uint16_t n);
void dsResetDriverVoltage(bool toZero);   /* V = 0, else full scale */
void dsAcceptDriverVoltage(void);         /* V = the solved voltage */
double dsDriverVoltageChange(void);       /* |V - solved voltage| */
double dsDriverVoltage(void);             /* V */

/*
** The working tables of the current driver after dsSetupDriverTables:
** Iinv (D), Ip (P), and the derivatives Gd (of Iinv by output voltage),
** G1 (of Ip by output voltage) and G2 (of Ip by load voltage).
*/
enum dsWorkTable { DS_IINV, DS_GD, DS_G1, DS_G2, DS_IP };
const double *dsWorkingTable(dsWorkTable which);

/*
** Table arithmetic.  dsTableLookup interpolates bilinearly at voltages x
** (rows) and y (columns), each held to the grid.  dsTableDerivative writes
** the derivative of a table along its rows (byRow) or columns by central
** differences, one-sided on the edges; an entry that is exactly 0 (or not
** a number) becomes 0.01 / (h x 1000000), so that no conductance is 0.
*/
double dsTableLookup(const double *table, double x, double y);
void dsTableDerivative(const double *source, bool byRow, double *result);

/*
** Debug dumps: dsDumpDriverTables writes "drivers.txt" with every table of
** the design; dsDumpDriverModels writes "<design>_drivers.txt" with the
** five working tables of every driver but "dummy".  A file that cannot be
** opened is skipped.
*/
void dsDumpDriverTables(void);
void dsDumpDriverModels(void);

#endif /* DS_DSDRIVER_H */
