/*
** version_text_test.cpp -- the program's version text and the operating
** system's description and class.
*/
#include <gtest/gtest.h>

#include <cstring>

#include "platform/plversion.h"

TEST(VersionText, ProductNameVersionAndBuildJoinedByBlanks)
{
    EXPECT_STREQ(GetAppVersionString(), "Fennic 9.4.1 RC3");
}

TEST(VersionText, SystemIsOfTheBlockingReadClassWithADescription)
{
    char text[PL_OS_TEXT_SIZE];
    // Filled so that no zero byte is there beforehand: a length below the buffer size then shows
    // that the call ended the text itself.
    memset(text, 'x', sizeof text);
    EXPECT_EQ(GetWindowsVersion(text), PL_OS_NT);
    EXPECT_GT(strlen(text), 0u);
    EXPECT_LT(strlen(text), sizeof text);
    EXPECT_EQ(strncmp(text, "Linux ", 6), 0);
}

TEST(VersionText, CopyrightIsHeldBesideTheVersionText)
{
    const char *version = GetAppVersionString();
    const char *copyright = GetAppCopyright();
    EXPECT_STREQ(version, "Fennic 9.4.1 RC3");
    EXPECT_EQ(strncmp(copyright, "Copyright ", 10), 0) << copyright;
}
