/*
** dcabout.cpp -- the About box's texts (dcabout.h).
*/
#include "dc/dcabout.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "dc/dcapp.h"
#include "dc/dcreport.h"
#include "dc/dcsession.h"
#include "dc/dczebversions.h"
#include "lf/lfwrite.h"
#include "platform/plversion.h"

/* The running executable's last modification in the standard 24-character date form. */
static std::string dcBuildTime(void)
{
    struct stat st;
    // On Linux this path is a link to the running program, and stat follows it, so the time is
    // that of the executable file itself.
    if (stat("/proc/self/exe", &st) != 0) return "Unknown";
    char text[32];
    struct tm local;
    time_t when = st.st_mtime;
    // strftime returns 0 when the text does not fit; the 24 characters and their zero fit in 32
    // bytes.
    if (!localtime_r(&when, &local) || strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local) == 0)
        return "Unknown";
    return text;
}

std::vector<dcAboutText> dcAboutTexts(void)
{
    // Outside debug mode the two signature entries stay in the list with empty texts, so the
    // window still gets a text for those controls and can blank them.
    bool debug = dcDebugOption() != 0;
    char silsig[16];
    snprintf(silsig, sizeof silsig, "%04d", DC_SILSIG_VERSION);
    return {
        {DC_IDC_ABOUT_VERSION, GetAppVersionString()},
        {DC_IDC_ABOUT_BUILD_TIME, "Build Time:  " + dcBuildTime()},
        {DC_IDC_ABOUT_COPYRIGHT, GetAppCopyright()},
        {DC_IDC_ABOUT_SYSTEM, dcSystemText()},
        {DC_IDC_ABOUT_ZEB, dcZebInstallText()},
        {DC_IDC_ABOUT_INSTALL, dcInstallText()},
        {DC_IDC_ABOUT_DATA_DIR, dcApp().dcDataDir},
        {DC_IDC_ABOUT_SILSIG, debug ? "Sil Sig Version:  " : ""},
        {DC_IDC_ABOUT_SILSIG_VER, debug ? silsig : ""},
        {DC_IDC_ABOUT_TOOLS, std::string("Torbel Version Compatibility:\n          ") + LF_TOOL_VERSION_TEXT + ", " +
                                 GetAppVersionString()},
    };
}
