/*
** dcproviders.cpp -- the providers' install.
*/
#include "dc/dcproviders.h"

#include "dssim/dsrecords.h"
#include "eu/euwrap.h"
#include "fwreport/fwreport.h"
#include "te/teread.h"
#include "tr/trclkffs.h"
#include "vr/vrdirections.h"

// Fills the chip-file loader's slots by calling the install routine of each provider module in
// turn; there is no result to check.
void dcInstallProviders(void)
{
    teInstallLoaderHooks();
    vrInstallLoaderHooks();
    euInstallLoaderHooks();
    dsInstallLoaderHooks();
    fwInstallReports();
    trInstallReports();
}
