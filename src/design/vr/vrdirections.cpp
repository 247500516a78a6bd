/*
** vrdirections.cpp -- net directions and pad direction tests
** (vrdirections.h).
*/
#include "vr/vrdirections.h"

#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "ls/lsblockhooks.h"
#include "vr/vrmessage.h"
#include "vr/vrports.h"

// An existing IE terminal settles the answer even when it has no net: the result is then db0Net,
// and the net the master port is tied to is not tried. Callers report db0Net as a missing enable.
uint32_t vrPadEnableNet(uint16_t gate, uint32_t *term)
{
    uint16_t ie = vrIndexedMport(VR_MP_BIDIR_IE);
    uint32_t t = ie == db0Mport ? db0Term : dbqTermGateMport(gate, ie);
    if (term) *term = t;
    if (t != db0Term) return dboNetTerm(t);
    return ie == db0Mport ? db0Net : dboUNetMport(ie);
}

void checkNetTermDirections(uint32_t net, bool *input, bool *output)
{
    *input = *output = false;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
        uint16_t mterm = dboMtermTerm(t);
        if (!dbtMtermExists(mterm)) continue;
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint16_t mport = dboMportSugg(s);
            if (!dbtMportExists(mport)) continue;
            uint32_t type = dbgMportType(mport);
            switch (type) {
            case VR_MP_INPUT_IP: case VR_MP_CLOCK_IP: case VR_MP_CLOCKB_IP: case VR_MP_HWCLOCK_IP:
            case VR_MP_PLLINPAD_IP: case VR_MP_PLLRSTPAD_IP: case VR_MP_ZEBINPUT:
                *input = true;
                // This continues the loop over suggestions, not the switch, and so skips the
                // SERDES and processor test below, which only types from the default case reach.
                continue;
            case VR_MP_PLLOUTPAD_IP: case VR_MP_ZEBOUTPUT:
                *output = true;
                continue;
            case VR_MP_ZEBBIPUT:
                *input = *output = true;
                continue;
            case VR_MP_BIDIR_IP: {
                uint16_t gate = dboGateTerm(t);
                uint32_t ieTerm = db0Term;
                uint32_t enable = vrPadEnableNet(gate, &ieTerm);
                // The missing net is tested before the supplies, so that an absent enable cannot
                // match a supply net that is itself db0Net.
                if (enable == db0Net) {
                    if (ieTerm != db0Term) vrError("IError: Missing enable net on terminal %s.", dbgTermName(ieTerm));
                    else vrError("IError: Missing enable net on terminal %s-IE.", vrGateName(gate));
                } else if (enable == vrNetVcc()) {
                    *output = true;
                } else if (enable == vrNetGnd()) {
                    *input = true;
                } else {
                    *input = *output = true;
                }
                continue;
            }
            default:
                break;
            }
            if (dbtIsSerdesPadMportType((int32_t)type) || dbtIsMipsPadMportType((int32_t)type)) {
                // This reads the Direction stored before the call. In vrSetNetDirections that is
                // the old value, so a net whose terminals are all such pads keeps it: a stored
                // VR_DIR_INPUT gives input true and output false, and is written back as
                // VR_DIR_INPUT.
                uint32_t dir = dbgNetDirection(net);
                *input = dir == VR_DIR_BOTH || dir == VR_DIR_INPUT;
                *output = dir == VR_DIR_BOTH || dir == VR_DIR_OUTPUT;
            }
        }
    }
}

void vrSetNetDirections(void)
{
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        bool input = false, output = false;
        checkNetTermDirections(net, &input, &output);
        // The combined case has to be tested first; otherwise a net with both flags would be
        // stored as a plain input.
        dbsNetDirection(net, input && output ? VR_DIR_BOTH : input ? VR_DIR_INPUT : output ? VR_DIR_OUTPUT : VR_DIR_NONE);
    }
}

void vrPadGateDirection(uint16_t gate, bool *input, bool *output, bool *both)
{
    // Other cells leave the three flags as they were, so the caller has to initialise them.
    if (vrGateMcellType(gate) != DB_MCELL_BIDIR) return;
    uint32_t enable = vrPadEnableNet(gate, nullptr);
    if (enable == db0Net) vrError("IError: Missing enable net on Pad %s.", vrGateName(gate));
    else if (enable == vrNetVcc()) *output = true;
    else if (enable == vrNetGnd()) *input = true;
    else *both = true;
}

bool vrIsReferenceStandard(uint32_t standard)
{
    // The value is compared as a whole, not bit by bit: 24 contains the bits of 8 and 16 and still
    // gives false.
    return standard == 8 || standard == 16 || standard == 32;
}

void vrInstallLoaderHooks(void)
{
    lsNetTermDirectionsFn = checkNetTermDirections;
}
