/*
** dcproviders.h -- the install of the checks' providers into the chip-file
** loader's slots.
**
** The loader core sits below the checks and reaches them through slots:
** the technology-file reader of a firm-block part, the net-direction test
** of the chip-file writer, the block save's wrappers and symbol, and the
** delay simulator's load node that the driver model solves against, and
** the interface port report of the block save.  The
** application's start-up and every test that loads a design with them
** call dcInstallProviders once; a provider added later adds its install
** here.
*/
#ifndef DC_DCPROVIDERS_H
#define DC_DCPROVIDERS_H

/* teReadTechFile, checkNetTermDirections, euGenerateWrappers, euZizuvaZadbol, the
   delay simulator's load node and the interface port report into their slots. */
void dcInstallProviders(void);

#endif /* DC_DCPROVIDERS_H */
