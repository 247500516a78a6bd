/*
** dbcorner.h -- operating points of the delay model and the K factor.
**
** Delays of a routed design are scaled by one factor, K, that depends on
** the supply voltage and the junction temperature.  The operating point
** comes from an operating mode and a corner:
**   mode   0 commercial, 1 industrial, 2 military, 3 custom (the delay
**          modeler's options "CustomVcc..." and "CustomTemp...");
**   corner 0 best, 1 nominal, 2 worst.
** The voltage column of the built-in table (dbtables.h) is 2 on parts of
** family type 1, else 1 for a low-power part and 0 for the others.
**
** Voltage bands of the delay model, tried in this order (coefficients of
** the Root record dbRoot):
**   3.0 <= v <= 3.3    KVLPmult1 / KVLPexp1
**   3.3 <  v <= 3.6    KVLPmult2 / KVLPexp2
**   4.5 <= v <= 5.5    KVHPmult  / KVHPexp
**   2.29 < v < 2.71    KVHPmult  / KVHPexp
**   1.59 < v < 2.01    KVLPmult1 / KVLPexp1
** any other voltage ends the program with "Custom Vcc out of range".
**
** K = base * (v^e * m) * (KTexp^t * KTmult), after the voltage and the
** temperature were found valid ("dbgKfactor: Invalid vcc value",
** "dbgKfactor: Invalid temperature value" are fatal exits).
*/
#ifndef DB_DBCORNER_H
#define DB_DBCORNER_H

#include <cstddef>
#include <cstdint>

/* Operating modes and corners. */
#define DB_MODE_COMMERCIAL 0
#define DB_MODE_INDUSTRIAL 1
#define DB_MODE_MILITARY 2
#define DB_MODE_CUSTOM 3
#define DB_CORNER_BEST 0
#define DB_CORNER_NOMINAL 1
#define DB_CORNER_WORST 2

/* Supply voltage and temperature of a mode and corner.  A mode above 3
   is a fatal exit; a corner above 2 reads as nominal. */
double dbgCornerVcc(uint32_t mode, uint32_t corner, int8_t lowPower);
double dbgCornerTemp(uint32_t mode, uint32_t corner);

/* Validity: family type 1 strictly within 0.01 V of its worst and best
   corner voltages; else 3.0-3.6 V for low power, 4.5-5.5 V otherwise;
   temperatures -55 to 125 degrees C; bounds included where not strict. */
bool dbtVccValid(double vcc, uint8_t lowPower);
bool dbtTempValid(double temp);

/* Corner voltages of the current part: 0.0 unless its family type is 1;
   then the parts database's (corner : Best/Nominal/Worst) "VCC" value,
   else 2.0/1.8/1.6 on 0.18 micron parts and 2.7/2.5/2.3 on the others. */
double dbgBestVcc(void);
double dbgNominalVcc(void);
double dbgWorstVcc(void);

/* The nominal voltage written "%2.1f V" into buffer (size bytes, cut to
   fit); returns buffer. */
char *dbgNominalVccText(char *buffer, size_t size);

/* Multiplier and exponent of the voltage's band. */
float dbgKVmult(double vcc);
float dbgKVexp(double vcc);

double dbgKfactor(double vcc, double temp, double base, uint8_t lowPower);

#endif /* DB_DBCORNER_H */
