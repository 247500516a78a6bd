/*
** dfsetup.cpp -- set-up codes, DUT pin tables, adapter fit, calibration
** and the insertion and AC-mode checks (dfsetup.h).
*/
#include "df/dfsetup.h"

#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfchain.h"
#include "df/dfcodes.h"
#include "df/dfcomm.h"
#include "df/dfevents.h"
#include "df/dffirm.h"
#include "df/dfflow.h"
#include "df/dfgeom.h"
#include "df/dfprogram.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfstatus.h"
#include "hooks/hooks.h"
#include "lf/lfrecords.h"

// Combined with the begin and end flags in dfCalibrate, so that both reports name the same step.
#define DF_STEP_CALIBRATE 0x02u /* step: calibrate the sockets */

// Gang id 1 gives 'A' and 2 gives 'B'; messages show this letter after the hardware id.
static char dfLetter(uint32_t prog) { return (char)('A' + dfProg_GangId[prog] - 1); }

// Without a current Info the list counts as empty, so the loops over programmers below simply do
// not run.
static uint32_t dfProgList(void)
{
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

static const char *dfProgrammerSection(void) { return dbToolTable[DB_TOOL_PROGRAMMER]; }

/* The names of the design's part and package, for the assignment warnings. */
static const char *dfDesignPartName(void)
{
    // A design loaded from a file takes its name from that file's header, any other from the chip
    // database. Whatever is absent yields an empty text and not null, since the result goes
    // straight into a %s of the warnings.
    uint32_t info = dfCurrentInfo();
    if (info != DF_NONE && dfInfo_LofFile[info])
        return lfCurrentHeader() != LF_NONE ? lfHeaderQA_PartName(lfCurrentHeader()) : "";
    return dbtPartExists(dbPart) ? dbSymText(dbgPartNameSym(dbPart)) : "";
}

static const char *dfDesignPackName(void)
{
    uint32_t info = dfCurrentInfo();
    if (info != DF_NONE && dfInfo_LofFile[info])
        return lfCurrentHeader() != LF_NONE ? lfHeaderQD_PackName(lfCurrentHeader()) : "";
    // The design is checked before its package number is read, and the package before its name is
    // looked up, so no lookup starts from a record that does not exist.
    if (!dbtDesignExists(dbDesign)) return "";
    uint16_t pack = dbgDesignPack(dbDesign);
    return dbtPackExists(pack) ? dbSymText(dbgPackNameSym(pack)) : "";
}

/*
** DUT pin and level tables of our parts (two bytes a pin: board and byte
** nibbles, the one-hot driver bit; one level byte a pin).
*/
static const uint8_t dfDut3Pack1Pins[] = {
    0x00, 0x01, 0x15, 0x10, 0x13, 0x10, 0x13, 0x04, 0x15, 0x20, 0x14, 0x01, 0x22, 0x10, 0x32, 0x80,
    0x12, 0x20, 0x40, 0x02, 0x43, 0x40, 0x00, 0x01, 0x41, 0x40, 0x35, 0x04, 0x42, 0x20, 0x22, 0x04,
    0x34, 0x04, 0x33, 0x80, 0x11, 0x02, 0x22, 0x40, 0x14, 0x02, 0x34, 0x08, 0x00, 0x01, 0x33, 0x20,
    0x24, 0x02, 0x32, 0x40, 0x21, 0x02, 0x41, 0x80, 0x20, 0x40, 0x31, 0x10, 0x25, 0x10, 0x13, 0x20,
    0x15, 0x02, 0x00, 0x01, 0x24, 0x01, 0x41, 0x20, 0x30, 0x40, 0x43, 0x01, 0x23, 0x01, 0x44, 0x04,
    0x10, 0x04, 0x43, 0x04, 0x44, 0x80, 0x12, 0x04,
};
// The length of a level table sets the pin count of its row in dfDutTables, 44 here. The pin table
// beside it must hold exactly twice as many bytes, because the download reads two of them for each
// level.
static const uint8_t dfDut3Pack1Levels[] = {
    0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01,
    0x01, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x00, 0x01,
};

static const uint8_t dfDut3Pack10Pins[] = {
    0x00, 0x01, 0x13, 0x08, 0x40, 0x80, 0x41, 0x08, 0x20, 0x10, 0x13, 0x04, 0x25, 0x08, 0x45, 0x40,
    0x14, 0x80, 0x30, 0x01, 0x20, 0x04, 0x25, 0x80, 0x30, 0x10, 0x43, 0x40, 0x11, 0x80, 0x24, 0x01,
    0x23, 0x40, 0x42, 0x08, 0x12, 0x40, 0x22, 0x20, 0x32, 0x20, 0x35, 0x20, 0x14, 0x04, 0x10, 0x02,
    0x14, 0x10, 0x00, 0x01, 0x21, 0x01, 0x31, 0x08, 0x14, 0x08, 0x32, 0x08, 0x22, 0x04, 0x44, 0x40,
    0x43, 0x80, 0x45, 0x08, 0x42, 0x80, 0x33, 0x08, 0x32, 0x10, 0x41, 0x01, 0x35, 0x80, 0x31, 0x10,
    0x25, 0x20, 0x33, 0x02, 0x32, 0x02, 0x45, 0x02, 0x21, 0x08, 0x42, 0x02, 0x30, 0x04, 0x15, 0x08,
    0x42, 0x01, 0x44, 0x20, 0x00, 0x01, 0x24, 0x02, 0x40, 0x01, 0x35, 0x08, 0x24, 0x80, 0x34, 0x01,
    0x43, 0x04, 0x15, 0x20, 0x22, 0x10, 0x41, 0x04, 0x45, 0x80, 0x33, 0x20, 0x45, 0x04, 0x23, 0x01,
    0x20, 0x80, 0x22, 0x80, 0x11, 0x04, 0x42, 0x10, 0x35, 0x02, 0x40, 0x20, 0x20, 0x20, 0x41, 0x10,
    0x35, 0x10, 0x24, 0x04, 0x11, 0x20, 0x00, 0x01, 0x21, 0x80, 0x31, 0x02, 0x30, 0x02, 0x34, 0x02,
    0x24, 0x40, 0x15, 0x10, 0x45, 0x10, 0x32, 0x40, 0x25, 0x10, 0x44, 0x10, 0x15, 0x80, 0x34, 0x08,
    0x20, 0x01, 0x31, 0x80, 0x41, 0x20, 0x13, 0x20, 0x22, 0x02, 0x40, 0x40, 0x30, 0x80, 0x30, 0x20,
    0x40, 0x02, 0x13, 0x80, 0x21, 0x20, 0x31, 0x04,
};
static const uint8_t dfDut3Pack10Levels[] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00,
    0x01, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01,
    0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01,
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x01, 0x00, 0x00, 0x00,
};

static const uint8_t dfDut8Pack6SinglePins[] = {
    0x00, 0x01, 0x41, 0x20, 0x25, 0x10, 0x13, 0x04, 0x45, 0x20, 0x11, 0x01, 0x40, 0x04, 0x44, 0x10,
    0x12, 0x02, 0x33, 0x02, 0x44, 0x04, 0x11, 0x08, 0x21, 0x20, 0x34, 0x10, 0x24, 0x80, 0x33, 0x80,
    0x30, 0x20, 0x35, 0x02, 0x14, 0x20, 0x43, 0x40, 0x20, 0x10, 0x00, 0x01, 0x33, 0x10, 0x21, 0x80,
    0x41, 0x40, 0x44, 0x80, 0x44, 0x02, 0x33, 0x08, 0x32, 0x02, 0x34, 0x20, 0x43, 0x08, 0x12, 0x01,
    0x24, 0x01, 0x33, 0x20, 0x23, 0x20, 0x32, 0x01, 0x42, 0x40, 0x42, 0x02, 0x22, 0x80, 0x44, 0x08,
    0x24, 0x08, 0x24, 0x04, 0x00, 0x01, 0x10, 0x40, 0x45, 0x80, 0x12, 0x40, 0x42, 0x01, 0x40, 0x40,
    0x24, 0x20, 0x11, 0x40, 0x11, 0x20, 0x20, 0x04, 0x35, 0x08, 0x12, 0x80, 0x43, 0x04, 0x30, 0x80,
    0x31, 0x08, 0x33, 0x40, 0x31, 0x04, 0x35, 0x20, 0x11, 0x04, 0x13, 0x10, 0x15, 0x08, 0x00, 0x01,
    0x13, 0x08, 0x44, 0x40, 0x10, 0x80, 0x23, 0x80, 0x13, 0x80, 0x43, 0x01, 0x12, 0x20, 0x25, 0x04,
    0x22, 0x04, 0x10, 0x20, 0x32, 0x80, 0x12, 0x04, 0x23, 0x08, 0x22, 0x20, 0x20, 0x80, 0x14, 0x01,
    0x20, 0x08, 0x14, 0x08, 0x25, 0x20, 0x15, 0x04,
};
// This table and the multi version below serve the same part and package; the socket count of the
// first programmer, 1 or 4, decides between them.
static const uint8_t dfDut8Pack6SingleLevels[] = {
    0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x01, 0x01,
    0x01, 0x00, 0x01, 0x01, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
    0x00, 0x01, 0x00, 0x01,
};

static const uint8_t dfDut8Pack6MultiPins[] = {
    0x00, 0x01, 0x24, 0x10, 0x33, 0x02, 0x14, 0x40, 0x32, 0x10, 0x23, 0x80, 0x14, 0x10, 0x41, 0x20,
    0x45, 0x02, 0x42, 0x20, 0x33, 0x40, 0x44, 0x40, 0x23, 0x08, 0x31, 0x10, 0x22, 0x10, 0x44, 0x20,
    0x25, 0x10, 0x13, 0x20, 0x21, 0x80, 0x11, 0x80, 0x35, 0x20, 0x00, 0x01, 0x22, 0x80, 0x22, 0x02,
    0x13, 0x04, 0x21, 0x10, 0x32, 0x02, 0x14, 0x02, 0x35, 0x01, 0x41, 0x02, 0x34, 0x20, 0x44, 0x80,
    0x30, 0x40, 0x40, 0x01, 0x44, 0x10, 0x41, 0x04, 0x15, 0x02, 0x13, 0x08, 0x43, 0x10, 0x43, 0x08,
    0x10, 0x04, 0x21, 0x08, 0x00, 0x01, 0x22, 0x40, 0x31, 0x80, 0x14, 0x80, 0x42, 0x80, 0x30, 0x08,
    0x34, 0x10, 0x24, 0x80, 0x12, 0x01, 0x41, 0x08, 0x11, 0x20, 0x30, 0x01, 0x10, 0x10, 0x24, 0x04,
    0x20, 0x08, 0x10, 0x80, 0x11, 0x40, 0x23, 0x02, 0x13, 0x40, 0x22, 0x08, 0x34, 0x08, 0x00, 0x01,
    0x45, 0x20, 0x22, 0x20, 0x30, 0x20, 0x45, 0x80, 0x40, 0x02, 0x45, 0x04, 0x23, 0x01, 0x30, 0x02,
    0x41, 0x10, 0x35, 0x04, 0x33, 0x80, 0x40, 0x04, 0x21, 0x04, 0x14, 0x01, 0x44, 0x04, 0x12, 0x10,
    0x14, 0x08, 0x15, 0x10, 0x34, 0x80, 0x12, 0x02,
};
static const uint8_t dfDut8Pack6MultiLevels[] = {
    0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00,
    0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00,
    0x01, 0x01, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x01, 0x00,
    0x01, 0x01, 0x00, 0x00,
};

static const uint8_t dfDut10Pack6SinglePins[] = {
    0x00, 0x01, 0x45, 0x02, 0x22, 0x04, 0x23, 0x80, 0x33, 0x04, 0x44, 0x40, 0x11, 0x40, 0x11, 0x02,
    0x11, 0x20, 0x42, 0x40, 0x15, 0x20, 0x31, 0x20, 0x20, 0x04, 0x45, 0x20, 0x34, 0x02, 0x42, 0x20,
    0x13, 0x80, 0x10, 0x08, 0x40, 0x04, 0x35, 0x40, 0x24, 0x01, 0x00, 0x01, 0x42, 0x08, 0x34, 0x08,
    0x35, 0x80, 0x14, 0x20, 0x21, 0x40, 0x33, 0x80, 0x15, 0x80, 0x23, 0x04, 0x20, 0x10, 0x43, 0x40,
    0x43, 0x01, 0x40, 0x01, 0x15, 0x04, 0x35, 0x20, 0x14, 0x04, 0x32, 0x08, 0x45, 0x04, 0x13, 0x40,
    0x41, 0x08, 0x30, 0x04, 0x00, 0x01, 0x34, 0x80, 0x14, 0x10, 0x42, 0x01, 0x13, 0x20, 0x45, 0x10,
    0x30, 0x08, 0x15, 0x01, 0x22, 0x01, 0x31, 0x04, 0x30, 0x10, 0x22, 0x20, 0x41, 0x02, 0x10, 0x40,
    0x40, 0x40, 0x12, 0x10, 0x24, 0x20, 0x33, 0x40, 0x14, 0x02, 0x41, 0x20, 0x13, 0x08, 0x00, 0x01,
    0x30, 0x40, 0x14, 0x01, 0x24, 0x04, 0x23, 0x08, 0x11, 0x08, 0x43, 0x08, 0x14, 0x08, 0x35, 0x10,
    0x44, 0x08, 0x21, 0x08, 0x40, 0x80, 0x23, 0x10, 0x30, 0x01, 0x10, 0x80, 0x31, 0x01, 0x20, 0x01,
    0x15, 0x08, 0x33, 0x02, 0x40, 0x08, 0x33, 0x08,
};
static const uint8_t dfDut10Pack6SingleLevels[] = {
    0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x01, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01,
    0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x01, 0x00, 0x01, 0x00,
};

static const uint8_t dfDut10Pack6MultiPins[] = {
    0x00, 0x01, 0x42, 0x01, 0x42, 0x10, 0x40, 0x20, 0x10, 0x10, 0x44, 0x10, 0x14, 0x02, 0x20, 0x40,
    0x40, 0x04, 0x32, 0x80, 0x45, 0x04, 0x24, 0x40, 0x45, 0x02, 0x13, 0x02, 0x15, 0x20, 0x43, 0x08,
    0x20, 0x08, 0x24, 0x04, 0x33, 0x08, 0x14, 0x40, 0x22, 0x01, 0x00, 0x01, 0x31, 0x01, 0x10, 0x08,
    0x25, 0x40, 0x10, 0x04, 0x45, 0x40, 0x30, 0x40, 0x10, 0x80, 0x20, 0x01, 0x35, 0x04, 0x21, 0x08,
    0x43, 0x80, 0x15, 0x10, 0x21, 0x40, 0x24, 0x08, 0x20, 0x80, 0x41, 0x80, 0x11, 0x01, 0x32, 0x08,
    0x25, 0x02, 0x24, 0x02, 0x00, 0x01, 0x12, 0x01, 0x22, 0x80, 0x15, 0x02, 0x42, 0x08, 0x14, 0x10,
    0x31, 0x04, 0x20, 0x10, 0x23, 0x40, 0x23, 0x20, 0x42, 0x80, 0x25, 0x04, 0x41, 0x02, 0x31, 0x10,
    0x33, 0x80, 0x45, 0x08, 0x11, 0x10, 0x30, 0x02, 0x22, 0x40, 0x35, 0x80, 0x32, 0x20, 0x00, 0x01,
    0x35, 0x10, 0x45, 0x10, 0x23, 0x02, 0x25, 0x01, 0x10, 0x01, 0x23, 0x01, 0x41, 0x01, 0x11, 0x40,
    0x12, 0x08, 0x14, 0x08, 0x44, 0x20, 0x13, 0x40, 0x11, 0x04, 0x10, 0x02, 0x13, 0x20, 0x33, 0x10,
    0x21, 0x20, 0x32, 0x10, 0x35, 0x01, 0x40, 0x40,
};
static const uint8_t dfDut10Pack6MultiLevels[] = {
    0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x01,
    0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x01, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x00, 0x01, 0x01,
};

/* One table: part base type, package type, socket count (0 any). */
struct dfDutTableRow {
    uint8_t part;          /* part base type */
    uint8_t pack;          /* package type */
    // Compared for equality, not as a minimum: a row for 4 sockets does not serve a programmer
    // with 2.
    uint8_t sockets;       /* the first programmer's socket count; 0 any */
    uint16_t pinCount;     /* pins */
    const uint8_t *pins;   /* pin pairs */
    const uint8_t *levels; /* level a pin */
};
// The name stem is pasted to both table names, which keeps a row from mixing the pins of one table
// with the levels of another. Taking sizeof as the pin count works because a level is one byte.
#define DF_DUT_ROW(part, pack, sockets, t) {part, pack, sockets, sizeof t##Levels, t##Pins, t##Levels}
// Rows of one part and package must agree on the pin count, since dfAssignDuts takes it from a row
// even when that row's socket count does not match. A row also needs its part in dfUnknownPacks,
// or the part is refused before this table is searched.
static const dfDutTableRow dfDutTables[] = {
    DF_DUT_ROW(3, 1, 0, dfDut3Pack1),         DF_DUT_ROW(3, 10, 0, dfDut3Pack10),
    DF_DUT_ROW(8, 6, 1, dfDut8Pack6Single),   DF_DUT_ROW(8, 6, 4, dfDut8Pack6Multi),
    DF_DUT_ROW(10, 6, 1, dfDut10Pack6Single), DF_DUT_ROW(10, 6, 4, dfDut10Pack6Multi),
};

/*
** The warning a part base type gives for a package it has no table for;
** twoBlanks picks the form with two blanks after the colon.
*/
struct dfUnknownPackRow {
    uint8_t part;         /* part base type */
    const char *code;     /* message number */
    bool twoBlanks;       /* ":  " rather than ": " */
};
// Besides holding message numbers, this list decides which parts are known at all. Part 5 is known
// but has no table, so it gets the package warning; part 4 is not listed and gets the unknown-part
// warning.
static const dfUnknownPackRow dfUnknownPacks[] = {
    {3, "DF0230", false},  {5, "DF0231", false},  {6, "DF0116", false},  {7, "DF0234", false},
    {8, "DF0237", true},   {9, "DF0238", true},   {10, "DF0236", false}, {11, "DF0235", true},
    {12, "DF0238", true},  {13, "DF0240", false}, {17, "DF0240", false}, {18, "DF0238", false},
    {19, "DFxxxx", false}, {20, "DF0238", true},  {22, "DFxxxx", false}, {23, "DFxxxx", false},
    {24, "DFxxxx", false}, {25, "DFxxxx", false}, {27, "DFxxxx", false},
};

// Asks whether some table exists for the part and package, without regard to the socket count. A
// design can therefore pass here and still find no table in dfAssignDuts, for instance part 8 in
// package 6 with 2 sockets.
bool dfDutTableServesDesign(void)
{
    uint32_t part = dfPartBaseType(), pack = dfPackType();
    for (const dfDutTableRow &row : dfDutTables)
        if (row.part == part && row.pack == pack) return true;
    utWarning("DF0242:  No socket table of the programmers serves part %s in package %s: the design cannot be "
              "programmed.",
              dfDesignPartName(), dfDesignPackName());
    return false;
}

// Picks the pin and level tables for the design and returns the pin count. Both pointers are
// cleared first, so a null pointer afterwards means that no row matched. The tables are static and
// the caller must not release them.
uint16_t dfAssignDuts(const uint8_t **pinsOut, const uint8_t **levelsOut)
{
    uint32_t info = dfCurrentInfo();
    uint32_t part = dfPartBaseType(), pack = dfPackType();
    uint32_t first = dfProgList();
    // The first programmer's socket count stands for the whole chain, because one table is sent to
    // all programmers together.
    uint8_t sockets = first == DF_NONE ? 0 : dfProg_NumDuts[first];
    *pinsOut = nullptr;
    *levelsOut = nullptr;
    const dfUnknownPackRow *known = nullptr;
    for (const dfUnknownPackRow &row : dfUnknownPacks)
        if (row.part == part) known = &row;
    uint16_t pins = 0;
    if (!known) {
        if (info != DF_NONE) dfInfo_DfErrKeyword[info] = 'Q';
        utWarning("DF0241: DUT Assignment Error - Unknown part 0x%X", (unsigned)part);
    } else {
        // Tells two failures apart: no row for the package at all, or rows for it but none for
        // this number of sockets.
        bool packHasTables = false;
        for (const dfDutTableRow &row : dfDutTables) {
            if (row.part != part || row.pack != pack) continue;
            packHasTables = true;
            // Set before the socket count is compared. For part 8, package 6 and 2 sockets the
            // count becomes 84 while the pointers stay null, so it is the unassigned check below
            // that refuses the design and not the one for zero pins.
            pins = row.pinCount;
            if (row.sockets == 0 || row.sockets == sockets) {
                *pinsOut = row.pins;
                *levelsOut = row.levels;
                break;
            }
        }
        if (!packHasTables) {
            pins = 0;
            if (info != DF_NONE) dfInfo_DfErrKeyword[info] = 'Q';
            utWarning("%s:%sDUT Assignment Error - %s unknown packType 0x%X", known->code,
                      known->twoBlanks ? "  " : " ", dfDesignPartName(), (unsigned)pack);
        } else if (!*pinsOut) {
            // Assignment failures share the keyword 'Q', whether the part, the package or the
            // socket count is at fault; the warning carries the difference.
            if (info != DF_NONE) dfInfo_DfErrKeyword[info] = 'Q';
            utWarning("DFxxxx:  DUT Assignment Error - %s-%s totalDuts %d", dfDesignPartName(), dfDesignPackName(),
                      (int)sockets);
        }
    }
    /* a design the tables hold no pins for cannot be programmed: the design is refused, the program goes on */
    if (pins == 0) utError("DFxxxx:  dutPins is 0 for %s-%s", dfDesignPartName(), dfDesignPackName());
    if (pins > DF_MAX_DUT_PINS) utError("DFxxxx:  dutPins size of %d exceeds the max size %d.", (int)pins, 256);
    // Reached with a null pointer when the package has tables but none for the socket count, the
    // case where the pin count alone looks valid.
    if (!*pinsOut) utError("DFxxxx:  dut is unassigned for %s-%s", dfDesignPartName(), dfDesignPackName());
    if (!*levelsOut) utError("DFxxxx:  volvoh is unassigned for %s-%s", dfDesignPartName(), dfDesignPackName());
    return pins;
}

// Sends the set-up codes and reads the status. It returns 0 when the status is good, 2 when
// communication failed or there is no Info, and otherwise the result of the algorithm update.
uint16_t dfSetupProgrammer(void)
{
    static bool algoUpdateActedOn = false; /* UpdateFwAlgo is acted on once a run */
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE || !dfTalkFirst()) return 2;
    // The programmers take the command, family, part and package codes in this order, and the
    // chain of conditions stops at the first byte that is not acknowledged, so a later code cannot
    // be taken for an earlier one.
    bool sent = dfSendExpect(DF_CMD_SETUP, DF_ACK, "DF0102:  Communication error") &&
                dfSendExpect(dfFamilyCode(), DF_ACK, "DFxxxx:  Communication error") &&
                dfSendExpect(dfPartCode(), DF_ACK, "DF0103:  Communication error");
    // The package code is sent apart from the others because its failure gives a further warning;
    // it then joins the common failure path through sent.
    if (sent && !dfSendExpect(dfPackCode(), DF_ACK, "DF0104:  Communication error")) {
        utWarning("DF0104: Communication Error");
        sent = false;
    }
    if (!sent) {
        dfInfo_DfErrKeyword[info] = 'U';
        return 2;
    }
    hkDelayMs(50);
    bool good = dfCheckStatus(DF_KIND_GENERAL);
    bool forced = false;
    // The flag is tested first, so once the setting has been acted on it is not read again and
    // later set-ups follow the status alone. A forced update overrides a good status and also
    // skips the check for whole status reads below.
    if (!algoUpdateActedOn && utIniGetBool(dfProgrammerSection(), "UpdateFwAlgo", false)) {
        algoUpdateActedOn = true;
        good = false;
        forced = true;
    }
    if (good) return 0;
    /* only status words read whole can ask for the algorithm: a status read that broke off sets nothing up */
    for (uint32_t prog = dfProgList(); prog != DF_NONE && !forced; prog = dfProg_nInfoProg[prog]) {
        // Passed over are programmers that have failed and those that are both out of use and
        // asleep. One that sleeps but is still marked in use must have a whole status like the
        // others.
        if ((!dfProg_InUse[prog] && dfProg_IsSleep[prog]) || dfProg_HasFailed[prog]) continue;
        if (!dfStatusReadWhole(prog)) {
            utWarning("DF0114:  The set-up status of programmer %d-%c was not read whole", (int)dfProg_HwId[prog],
                      dfLetter(prog));
            dfInfo_DfErrKeyword[info] = 'U';
            return 2;
        }
    }
    // Reached when the update was forced, or when the status was bad although each programmer that
    // counts was read whole.
    return dfUpdateAlgorithmFromEECode();
}

// Sends the pin table as one framed block: a lead byte, the pin count, a 1, the byte count, three
// bytes a pin and a checksum. One more byte then asks for the verdict, and the sockets' status
// words confirm it. True needs a pass word from each socket.
bool dfDownloadDutTable(void)
{
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return false;
    const uint8_t *pins = nullptr, *levels = nullptr;
    // The table is chosen before the programmers are addressed, so a design without one is
    // reported before this function has sent anything.
    uint16_t n = dfAssignDuts(&pins, &levels);
    if (!dfTalkFirst()) return false;
    if (!dfSendExpect(DF_CMD_DUT_TABLE, DF_ACK, "DF0205: Communication error")) {
        dfInfo_DfErrKeyword[info] = 'U';
        return false;
    }
    // Two pin bytes and one level byte for each pin. 100 pins make 300 bytes, 0x012C, sent as 0x01
    // and then 0x2C.
    uint16_t bytes = (uint16_t)(3 * n);
    uint16_t sum = 0;
    /* a byte that got no acknowledge at all ends the table: the programmer is gone, and each further byte
       would wait its whole time-out for nothing */
    bool silent = false;
    // Adds each byte to the sum and sends it unless the line has gone silent. A wrong reply alone
    // does not end the table, since the checksum verdict at the end settles whether the data
    // arrived; only a missing reply stops the sending.
    auto put = [&](uint8_t b) {
        sum = (uint16_t)(sum + b);
        if (!silent && !dfSendExpect(b, DF_ACK, "DFxxxx: Communication error") && dfRecvGotNothing()) silent = true;
    };
    put(DF_ACK);
    // The lead byte went through put and was added to the sum, but the checksum covers only what
    // follows it, so the sum starts again here.
    sum = 0;
    put((uint8_t)(n >> 8));
    put((uint8_t)n);
    put(0x01);
    put((uint8_t)(bytes >> 8));
    put((uint8_t)bytes);
    // Pin i takes bytes 2i and 2i + 1 of the pin table and then byte i of the level table; the
    // three are sent interleaved, not table after table.
    for (uint16_t i = 0; i < n; i++) {
        put(pins[2 * i]);
        put(pins[2 * i + 1]);
        put(levels[i]);
    }
    // The complement of the sum, so that sum and checksum add up to 65535: a sum of 0x1234 gives
    // 0xEDCB. It has to be stored first, because sending its two bytes through put changes the sum
    // again.
    uint16_t checksum = (uint16_t)(65535 - sum);
    put((uint8_t)(checksum >> 8));
    put((uint8_t)checksum);
    if (silent) {
        dfInfo_DfErrKeyword[info] = 'U';
        return false;
    }
    // This byte closes the block, and its reply is the verdict on the whole table: taken, bad
    // checksum, or anything else, which counts as a communication failure.
    uint8_t verdict = dfSendRecv(DF_ACK);
    if (verdict == DF_ACK) {
        // An acknowledged block shows that the bytes arrived; the status read fills the socket
        // words that tell whether each socket took the table. The first socket that does not pass
        // ends the search.
        dfCheckStatus(DF_KIND_GENERAL);
        for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog])
            for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut])
                switch (dfStatusWordVerdict(prog, dut, DF_PASS_WORD, DF_FAIL_WORD, "DUT table")) {
                case DF_WORD_PASS: break;
                case DF_WORD_FAIL:
                    dfInfo_DfErrKeyword[info] = 'S';
                    utWarning("DF0702: DUT download error, Programmer: %d-%c, socket: %d", (int)dfProg_HwId[prog],
                              dfLetter(prog), (int)dfDut_Number[dut]);
                    return false;
                default:
                    /* a table no word says was taken is not taken: the set-up's communication failed */
                    dfInfo_DfErrKeyword[info] = 'U';
                    return false;
                }
        return true;
    }
    // The keywords keep the causes apart: 'R' a bad checksum, 'S' a socket that reports failure,
    // 'U' communication.
    if (verdict == DF_DUT_CHECKSUM_BAD) {
        dfInfo_DfErrKeyword[info] = 'R';
        utWarning("DF0700: DUT Checksum error - checksum 0x%X", (unsigned)checksum);
    } else {
        dfInfo_DfErrKeyword[info] = 'U';
        utWarning("DF0701: Communication error - checksum 0x%X", (unsigned)checksum);
    }
    return false;
}

/*
** Adapter fit: a clause fits when the package type is one of packs and the
** family base type one of families or the part base type is part (0 none).
** An adapter's clauses stand together; daughter -1 any board.
*/
#define DF_P(n) (1u << (n))
// Family masks are eight bits wide in dfFitRow, so family types 0 to 7 can be listed.
#define DF_F(n) (1u << (n))
struct dfFitRow {
    uint8_t adapter;  /* adapter id */
    int8_t daughter;  /* daughterboard of adapter 43; -1 any */
    uint32_t packs;   /* package types, bit n for type n */
    uint8_t families; /* family base types, bit n for type n */
    uint8_t part;     /* or this part base type; 0 none */
    bool multi;       /* a multi-socket station */
};
// An adapter may have several rows and the first that fits decides the multi-socket flag, so rows
// that overlap must agree on it. A row with families 0 fits by its part alone, as the row of
// adapter 41 does.
static const dfFitRow dfFits[] = {
    {0, -1, DF_P(16), DF_F(7) | DF_F(6), 0, false},
    {0, -1, DF_P(18), DF_F(7), 0, false},
    {1, -1, DF_P(12) | DF_P(10), DF_F(7) | DF_F(6), 0, false},
    {2, -1, DF_P(6), DF_F(7) | DF_F(6), 0, false},
    {2, -1, DF_P(2), DF_F(7), 0, false},
    {3, -1, DF_P(7) | DF_P(3), DF_F(7), 0, false},
    {4, -1, DF_P(1), DF_F(7), 0, false},
    {5, -1, DF_P(17), DF_F(6), 0, false},
    {6, -1, DF_P(16), DF_F(6), 0, true},
    {8, -1, DF_P(12), DF_F(6), 0, true},
    {9, -1, DF_P(16), DF_F(6) | DF_F(3) | DF_F(5) | DF_F(4), 0, true},
    {10, -1, DF_P(12), DF_F(6) | DF_F(3) | DF_F(5) | DF_F(4), 0, true},
    {11, -1, DF_P(6), DF_F(6) | DF_F(3) | DF_F(5) | DF_F(4), 0, true},
    {12, -1, DF_P(10), DF_F(6) | DF_F(3) | DF_F(5) | DF_F(4), 0, true},
    {32, -1, DF_P(16), DF_F(7) | DF_F(6) | DF_F(3), 0, false},
    {32, -1, DF_P(18), DF_F(7), 0, false},
    {33, -1, DF_P(13) | DF_P(14) | DF_P(16) | DF_P(18), DF_F(7), 0, false},
    {34, -1, DF_P(12) | DF_P(10), DF_F(7) | DF_F(6) | DF_F(3) | DF_F(5) | DF_F(4), 0, false},
    {34, -1, DF_P(11), DF_F(4), 0, false},
    {35, -1, DF_P(17), DF_F(6) | DF_F(3) | DF_F(5) | DF_F(4) | DF_F(2), 0, false},
    {36, -1, DF_P(6), DF_F(7) | DF_F(6) | DF_F(3) | DF_F(5) | DF_F(4), 0, false},
    {36, -1, DF_P(2), DF_F(7), 0, false},
    {37, -1, DF_P(19), DF_F(5) | DF_F(4) | DF_F(2), 0, false},
    {38, -1, DF_P(20), DF_F(5) | DF_F(4), 0, false},
    {39, -1, DF_P(16), DF_F(7) | DF_F(6) | DF_F(3) | DF_F(5) | DF_F(4), 0, false},
    {39, -1, DF_P(18), DF_F(7) | DF_F(4), 0, false},
    {40, -1, DF_P(6), DF_F(7) | DF_F(6) | DF_F(3) | DF_F(5) | DF_F(4), 0, false},
    {40, -1, DF_P(2), DF_F(7) | DF_F(4), 12, false},
    {41, -1, DF_P(21), 0, 19, false},
    {42, -1, DF_P(22), DF_F(1), 0, false},
    {43, 0, DF_P(21), 0, 23, false},
    {43, 8, DF_P(21), 0, 23, false},
    {43, 1, DF_P(21), DF_F(1), 0, false},
    {43, 2, DF_P(25), DF_F(1), 0, false},
    {43, 3, DF_P(24), DF_F(1), 0, false},
    {43, 4, DF_P(16), 0, 23, false},
    {43, 9, DF_P(16), 0, 23, false},
    {43, 5, DF_P(25), 0, 23, false},
    {43, 10, DF_P(25), 0, 23, false},
    {43, 6, DF_P(22), 0, 23, false},
    {43, 11, DF_P(22), 0, 23, false},
    {43, 7, DF_P(16), DF_F(1), 0, false},
    {43, 12, DF_P(26), 0, 27, false},
    {44, -1, DF_P(7) | DF_P(13) | DF_P(23), DF_F(4), 0, false},
};

// Looks for one row that accepts the adapter, its board and the design together. Adapter 9 with
// package 16 and family 5 finds its row, gives true and sets multi; the same adapter with package
// 12 finds none and leaves multi false.
bool dfAdapterFits(uint8_t adapterId, uint8_t daughterboardId, uint32_t pack, uint32_t family, uint32_t part,
                   bool *multi)
{
    *multi = false;
    for (const dfFitRow &row : dfFits) {
        // A row with daughter -1 passes for whatever board id is reported; the other rows need the
        // exact board.
        if (row.adapter != adapterId || (row.daughter >= 0 && row.daughter != daughterboardId)) continue;
        // The bound has to be tested before the shift, since shifting a 32-bit value by 32 or more
        // is undefined in C++. A package type that high fits no row.
        if (pack >= 32 || !(row.packs & DF_P(pack))) continue;
        // The bound matches the width of the family mask and keeps the shift within range.
        bool familyFits = family < 8 && (row.families & DF_F(family));
        // Part 0 in a row means that it names no part. Without the test for it, a design whose
        // part type is 0 would fit each row whose adapter, board and package match.
        if (familyFits || (row.part != 0 && row.part == part)) {
            *multi = row.multi;
            return true;
        }
    }
    return false;
}

/* Adapter-43 boards refused unless "Enable" followed by the name is set. */
struct dfRefusedBoard {
    uint8_t daughter; /* daughterboard id */
    const char *name; /* the name of the key and the message */
};
// Boards 8, 9, 10 and 11 have the same packages and part in dfFits as boards 0, 4, 5 and 6 listed
// here, but they are not refused.
static const dfRefusedBoard dfRefusedBoards[] = {
    {4, "KF-PQ208 invalid"}, {5, "KF-PT280 invalid"}, {0, "KF-PS484 invalid"}, {6, "KF-PB516 invalid"},
};

// Separates an id that means nothing from an adapter that is merely wrong for the design, so that
// the operator gets the fitting message. Ids told apart by their board are known for boards 0 to
// 12, the range dfFits covers.
static bool dfAdapterKnown(uint8_t id, uint8_t daughter)
{
    if (id == DF_ADAPTER_BY_BOARD) return daughter <= 12;
    for (const dfFitRow &row : dfFits)
        if (row.adapter == id) return true;
    return false;
}

// Returns 0 when each programmer's adapter fits the design and 7 when an error was raised. The
// multi-socket flags of the programmers are set on the way, so later code can rely on them only
// after a 0.
uint16_t dfCheckAdapters(void)
{
    // The checks report through utError, and utProtect turns such an error into a false result
    // here, so the caller gets a code.
    bool ok = utProtect(UT_FILE, (uint16_t)__LINE__, [] {
        uint32_t first = dfProgList();
        if (first == DF_NONE) utError("DFxxxx:  No progs exists.");
        uint32_t pack = dfPackType(), family = dfFamilyBaseType(), part = dfPartBaseType();
        for (uint32_t prog = first; prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
            // Cleared before the checks, so a programmer whose adapter is refused does not keep
            // the flag of an earlier adapter.
            dfProg_IsMulti[prog] = 0;
            uint8_t id = dfProg_AdapterId[prog], board = dfProg_DaughterboardId[prog];
            // Runs ahead of the fit test: a refused board is turned away even where dfFits has a
            // matching row, unless its setting is on.
            for (const dfRefusedBoard &refused : dfRefusedBoards) {
                char key[UT_TEXT_SIZE];
                utSnprintf(key, sizeof key, "Enable%s", refused.name);
                if (id == DF_ADAPTER_BY_BOARD && board == refused.daughter &&
                    !utIniGetBool(dfProgrammerSection(), key, false))
                    utError("The %s adapter is not\nsupported in current release.", refused.name);
            }
            // A missing adapter is tested before an unknown one, so the operator is asked to
            // attach an adapter and is not shown an unknown id.
            if (id == DF_ADAPTER_NONE)
                utError("Please turn off power and attach\nadapter for programmer %d-%c.", (int)dfProg_HwId[prog],
                        dfLetter(prog));
            if (!dfAdapterKnown(id, board)) {
                if (id == DF_ADAPTER_BY_BOARD)
                    utError("Unknown d_id 0x%X.\nPlease turn off power and attach\nadapter for programmer %d-%c.",
                            (unsigned)board, (int)dfProg_HwId[prog], dfLetter(prog));
                utError("Unknown m_id 0x%X.\nPlease turn off power and attach\nadapter for programmer %d-%c.",
                        (unsigned)id, (int)dfProg_HwId[prog], dfLetter(prog));
            }
            bool multi = false;
            if (!dfAdapterFits(id, board, pack, family, part, &multi))
                utError("The adapter for programmer %d-%c\nis not compatible with the design\nloaded.  Please turn "
                        "off power and\nchange the adapter.",
                        (int)dfProg_HwId[prog], dfLetter(prog));
            dfProg_IsMulti[prog] = multi ? 1 : 0;
        }
    });
    return ok ? 0 : 7;
}

// Wraps the calibration in its begin and end reports. Nothing is reported or sent when the
// empty-socket check fails, and the answer comes from the end report, which follows the judging of
// the sockets.
bool dfCalibrate(void)
{
    if (!dfEmptySocketCheck()) return false;
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_CALIBRATE);
    dfCalibrateSockets();
    return dfReportStatus(DF_STATUS_END | DF_STEP_CALIBRATE) != 0;
}

// Runs the calibration on the whole chain and records a verdict for each socket. It must follow
// the set-up of the records it walks, and it returns false as soon as one of the replies is
// missing or wrong.
bool dfCalibrateSockets(void)
{
    if (!dfTalkFirst()) return false;
    if (!dfSendExpect(DF_CMD_CALIBRATE, DF_ACK, "DF1300: Communication Error")) return false;
    // The command has two replies: the first acknowledges the command byte, this second one has to
    // arrive before the status is read.
    if (dfRecvByte() != DF_ACK) {
        utWarning("DF1301: Communication Error");
        return false;
    }
    bool result = dfCheckStatus(DF_KIND_GENERAL);
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        if (!dfProg_InUse[prog]) continue;
        for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) {
            // Works on the words that dfCheckStatus has just read, so it cannot be moved ahead of
            // that call. The returned value is that of the status check and is not changed by
            // these verdicts.
            dfJudgeStatusWord(prog, dut, DF_PASS_WORD, DF_REASON_CAL_PASSED, DF_REASON_CAL_FAILED, "calibration");
        }
    }
    dfSetProgressRange(0);
    dfSetProgress(0);
    return result;
}

// Off unless set. When on, both the insertion and the continuity check send 1 in place of 0 as
// their mode byte and show the pause messages.
static bool dfAcModePause(void) { return utIniGetBool(dfProgrammerSection(), "EnableACModePause", false); }

// Finds out which sockets hold a device and whether it sits properly. The in-use marks set here
// are what dfCheckACMode and dfSetBlankResults go by when they tell empty sockets from failed
// ones, so this check comes before them.
bool dfCheckInsertion(void)
{
    // Lengths in bytes, bytes per bit times the longest register. The first goes out as two bytes,
    // high byte first, so 300 is sent as 0x01 and 0x2C; the second has a single byte.
    uint16_t s = (uint16_t)(dfShiftBytesPerBit() * dfLongestShiftReg());
    uint8_t w = (uint8_t)(dfControlBytesPerBit() * dfLongestControlReg());
    if (!dfTalkFirst()) return false;
    if (!dfSendExpect(DF_CMD_INSERTION, DF_ACK, "DF0703:  Communication Error")) return false;
    // The mode byte must match what follows: after a 1 the operator is shown two messages for each
    // socket of the first programmer, one before and one after the toggle; after a 0 the lengths
    // follow at once.
    if (dfAcModePause()) {
        if (!dfSendExpect(1, DF_ACK, "DF0249:  Communication Error")) return false;
        uint32_t first = dfProgList();
        for (uint32_t dut = dfProg_fDut[first]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) {
            dfAbortWithMessage("Dut %d paused at AC Mode before toggle.", (int)dfDut_Number[dut]);
            dfAbortWithMessage("Dut %d paused at AC Mode after toggle.", (int)dfDut_Number[dut]);
        }
    } else if (!dfSendExpect(0, DF_ACK, "DF0246:  Communication Error")) {
        return false;
    }
    if (!dfSendExpect((uint8_t)(s >> 8), DF_ACK, "DF019xx:  Communication error") ||
        !dfSendExpect((uint8_t)s, DF_ACK, "DF019xx:  Communication error") ||
        !dfSendExpect(w, DF_ACK, "DF019xx:  Communication error"))
        return false;
    // This acknowledge comes after the lengths and must be taken off the line before the status is
    // read, or it would be mistaken for part of it.
    if (!dfRecvExpect(DF_ACK, "DF0704: Communication Error")) return false;
    bool result = dfCheckInsertionStatus();
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog])
        for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) {
            uint16_t st = dfDut_StatusOne[dut];
            // Only these three words are answers of the insertion check; another value says
            // nothing about what is in the socket.
            bool known = st == DF_REASON_EMPTY || st == DF_REASON_BAD_INSERTION || st == DF_REASON_IN_SOCKET;
            if (dfStatusReadCovers(prog) && (!dfStatusReadWhole(prog) || !known)) {
                /* no word of the check: whatever sits in the socket is taken neither as there nor as absent */
                if (dfStatusReadWhole(prog)) dfWarnUntrustedWord(prog, dut, "insertion check");
                dfDut_InUse[dut] = 1;
                dfDut_Passed[dut] = 0;
                dfDut_Reason[dut] = DF_REASON_RESULTS_LOST;
            } else if (st == DF_REASON_EMPTY) {
                // An empty socket is taken out of use, so the later checks give it the empty
                // reason and do not judge a word for it.
                dfDut_InUse[dut] = 0;
                dfDut_Passed[dut] = 0;
            } else if (st == DF_REASON_BAD_INSERTION) {
                // A badly inserted device stays in use but not passed, which counts it as a
                // failure and not as an empty socket.
                dfDut_InUse[dut] = 1;
                dfDut_Passed[dut] = 0;
            } else if (st == DF_REASON_IN_SOCKET) {
                dfDut_InUse[dut] = 1;
                dfDut_Passed[dut] = 1;
            } else {
                // Reached for a programmer the status read does not cover, with a word that is no
                // answer of this check: the socket keeps its marks and its reason as they were.
                continue;
            }
            dfDut_Reason[dut] = (uint8_t)st;
        }
    return result;
}

// Runs the continuity check and gives each socket its verdict. An exchange that breaks off goes
// through dfFailCheckCutShort, so that sockets do not keep a pass from an earlier check.
bool dfCheckACMode(void)
{
    // The bar moves with the stages of the exchange, 20 once the programmers are addressed, 50
    // after the command, 70 after the mode byte and 90 after the final reply, not with measured
    // time.
    dfSetProgressRange(100);
    dfSetProgress(0);
    if (!dfTalkFirst()) return dfFailCheckCutShort();
    dfSetProgress(20);
    if (!dfSendExpect(DF_CMD_AC_MODE, DF_ACK, "DF0105:  Communication Error")) return dfFailCheckCutShort();
    dfSetProgress(50);
    // Here the two pause messages are shown once for the whole chain, not for each socket as in
    // dfCheckInsertion.
    if (dfAcModePause()) {
        if (!dfSendExpect(1, DF_ACK, "DF0107:  Communication Error")) return dfFailCheckCutShort();
        dfAbortWithMessage("Paused at AC Mode before toggle.");
        dfAbortWithMessage("Paused at AC Mode after toggle.");
    } else if (!dfSendExpect(0, DF_ACK, "DF0106:  Communication Error")) {
        return dfFailCheckCutShort(); /* no verdict read: none of the sockets keeps its pass */
    }
    dfSetProgress(70);
    if (!dfRecvExpect(DF_ACK, "DF0108: Communication Error")) return dfFailCheckCutShort();
    dfSetProgress(90);
    // The status has to be read before the loop, which judges the words it leaves in the socket
    // records. Its result is also what the function returns, whatever the loop records.
    bool result = dfCheckContinuityStatus();
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        if (!dfProg_InUse[prog]) continue;
        for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) {
            // A socket without a device is marked not passed with the empty reason, so that an
            // absent part is not shown as a continuity failure.
            if (!dfDut_InUse[dut]) {
                dfDut_Passed[dut] = 0;
                dfDut_Reason[dut] = DF_REASON_EMPTY;
            } else {
                dfJudgeStatusWord(prog, dut, DF_PASS_WORD, DF_REASON_IO_PASSED, DF_REASON_IO_FAILED,
                                  "continuity check");
            }
        }
    }
    dfSetProgress(100);
    dfSetProgressRange(0);
    dfSetProgress(0);
    return result;
}

// Turns the status words already read into blank-check results, without sending anything itself.
// True means that no socket in use lacks a pass; empty sockets do not count against it, so a chain
// with no device at all gives true.
bool dfSetBlankResults(void)
{
    bool result = true;
    for (uint32_t prog = dfProgList(); prog != DF_NONE; prog = dfProg_nInfoProg[prog]) {
        if (!dfProg_InUse[prog]) continue;
        for (uint32_t dut = dfProg_fDut[prog]; dut != DF_NONE; dut = dfDut_nProgDut[dut]) {
            if (!dfDut_InUse[dut]) {
                dfDut_Passed[dut] = 0;
                dfDut_Reason[dut] = DF_REASON_EMPTY;
            } else {
                /* a word the check does not give (a garbled 0 among them) vouches for no blank device */
                uint8_t passed = dfDut_Passed[dut], reason = dfDut_Reason[dut];
                // The earlier pass and reason are saved above because judging may change them. If
                // the word was not read, a socket that had passed gets the incomplete reason,
                // while one that had already failed gets its old reason back, so the first cause
                // stays visible.
                if (dfJudgeStatusWord(prog, dut, DF_BLANK_WORD, DF_REASON_BLANK, DF_REASON_NON_BLANK, "blank check") ==
                    DF_WORD_NOT_READ)
                    /* words the read did not take are an earlier command's: no verdict rests on them */
                    dfDut_Reason[dut] = passed ? (uint8_t)DF_REASON_BLANK_INCOMPLETE : reason;
                // The loop goes on after a failure, because the remaining sockets still need their
                // own results recorded.
                if (!dfDut_Passed[dut]) result = false;
            }
        }
    }
    return result;
}
