/*
** system_info_test.cpp -- the system-information block of the design log:
** its lines with the station's values, the processor texts of every
** architecture row, the drive totals and the exit on an unknown drive type.
*/
#include <gtest/gtest.h>

#include <string>

#include "dc/dcreport.h"
#include "dcfixture.h"
#include "platform/plversion.h"

// Writes the system-information block, or one section of it, to a log file and checks the text
// read back. The station's processor and drives come from tables in DcStation that a test can
// change before it writes, and install texts come from ini keys, so these too must be set first.
// The block helper makes the whole round trip for the full or short form, while the section tests
// name their own log and call the section's writer directly.
class SystemInfo : public DcStationTest {
protected:
    std::string block(bool full)
    {
        utSetLogFile("design.zpr");
        WriteSystemInfo(DC_REPORT_TO_LOG, "design.chp", false, full);
        return testReadCrLfText("design.zpr");
    }
    // The line break pins the end of the line but not its start: extra text after the value fails
    // the match, text before it does not.
    static bool has(const std::string &text, const std::string &line)
    {
        return text.find(line + "\n") != std::string::npos;
    }
};

TEST_F(SystemInfo, FullBlockHoldsTheStationSectionsInOrder)
{
    // These keys must be set before the block is written: the name appears in both Fennic lines,
    // and the flag adds [Advanced] to the install line.
    utIniSetString("system", "install", "Bench 4");
    utIniSetBool("programmer", "AdvancedInstall", true);
    std::string log = block(true);
    // Some values are derived. Revision 258 is 0x0102, whose high byte 1 counts on from A to give
    // B and whose low byte gives minor stepping 2. The local totals equal the fixed drive's 3072
    // and 1024, so the remote drive's 5 and 2 are not added.
    const char *lines[] = {
        "Date/Time         :  Fri Jul  3 10:20:30 2026",
        "COMM port         :  COM1",
        "SYSTEM:",
        "Number of processors      :           2",
        "Processors architecturer  :           0  :  PROCESSOR_ARCHITECTURE_INTEL",
        "Processor level           :           4  :  Intel 80486",
        "Processor revision        :         258  :  Stepping Letter B Minor Stepping 2",
        "MEMORY:",
        "Relative memory load [0-100]     :          37%",
        "Pagesize granularity             :        4096b",
        "Total physical memory            :       65536Kb",
        "Available physical memory        :       16384Kb",
        "Maximum pagefile space           :         128Mb",
        "Available pagefile space         :          96Mb",
        "Total virtual address space      :        2048Mb",
        "Available virtual address space  :        2000Mb",
        "Minimum virtual address          :    0x00010000",
        "Maximum virtual address          :    0x7FFEFFFF",
        "DRIVE:",
        "/ total disk space    :        3072Mb  :  DRIVE_FIXED",
        "/ free disk space     :        1024Mb  :  DRIVE_FIXED",
        "/mnt/share total disk space    :           5Mb  :  DRIVE_REMOTE",
        "/mnt/share free disk space     :           2Mb  :  DRIVE_REMOTE",
        "Total local disk space  :        3072Mb",
        "Free local disk space   :        1024Mb",
        "Fennic ZEB ver  :  Bench 4",
        "Fennic install  :  Bench 4 [Advanced]",
        "File              :  design.chp",
    };
    // Each search starts where the previous line was found, so a line that is present but too
    // early fails as well. A new line must go into the table at its place in the block.
    size_t at = 0;
    for (const char *line : lines) {
        size_t found = log.find(std::string(line) + "\n", at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found;
    }
    // Version and ini path depend on the build and the run, so they are taken from the program;
    // for the operating system only the label is checked.
    EXPECT_TRUE(has(log, std::string("Fennic version  :  ") + GetAppVersionString()));
    EXPECT_TRUE(has(log, std::string("Fennic INI      :  ") + utIniFile));
    EXPECT_TRUE(log.find("Operating System  :  ") != std::string::npos);
}

TEST_F(SystemInfo, ShortBlockLeavesTheStationOut)
{
    std::string log = block(false);
    // This test sets no install name, so the fallback text stands in its place.
    EXPECT_TRUE(has(log, "Fennic ZEB ver  :  Fennic Unknown Installation"));
    for (const char *absent : {"SYSTEM:", "MEMORY:", "DRIVE:", "Operating System", "Fennic install", "COMM port"})
        EXPECT_EQ(log.find(absent), std::string::npos) << absent;
    EXPECT_TRUE(has(log, "Design checksum   :  0x0")) << "no sequencer run, no link checksum";
}

TEST_F(SystemInfo, ProcessorTextsFollowTheArchitectureRows)
{
    // The revision is split by architecture. Intel 0xFF25 has the high byte 0xFF, so the model is
    // the next digit less 10, 2 - 10 = -8, and the stepping is 5; 0x0302 splits plainly into 3 and
    // 2. MIPS keeps the low byte 0x12, and Alpha 0x0103 gives B and 3. Rows without a known
    // meaning print the raw number in hex.
    struct Case {
        dcProcessorInfo cpu;
        const char *arch, *level, *revision;
    } cases[] = {
        {{1, DC_ARCH_INTEL, 4, 0xFF25}, "PROCESSOR_ARCHITECTURE_INTEL", "Intel 80486", "Model -8 Stepping 5"},
        {{1, DC_ARCH_INTEL, 6, 0x0302}, "PROCESSOR_ARCHITECTURE_INTEL", "Family 6", "Model 3 Stepping 2"},
        {{1, DC_ARCH_MIPS, 4, 0x0312}, "PROCESSOR_ARCHITECTURE_MIPS", "MIPS R4000", "Revision 0x12"},
        {{1, DC_ARCH_ALPHA, 21164, 0x0103}, "PROCESSOR_ARCHITECTURE_ALPHA", "Alpha 21164", "Model B Pass 3"},
        {{1, DC_ARCH_ALPHA, 7, 0x0103}, "PROCESSOR_ARCHITECTURE_ALPHA", "Unknown wProcessorLevel 0x7", "Model B Pass 3"},
        {{1, DC_ARCH_PPC, 9, 0x0102}, "PROCESSOR_ARCHITECTURE_PPC", "PPC 604+", "1.2"},
        {{1, DC_ARCH_IA64, 1, 5}, "PROCESSOR_ARCHITECTURE_IA64", "Unknown wProcessorLevel 0x1",
         "Unknown wProcessorRevision 0x5"},
        {{1, DC_ARCH_UNKNOWN, 6, 0x9E0A}, "PROCESSOR_ARCHITECTURE_UNKNOWN", "Unknown wProcessorLevel 0x6",
         "Unknown wProcessorRevision 0x9E0A"},
        {{1, 9, 2, 3}, "Unknown wProcessorArchitecture 0x9", "Unknown wProcessorLevel 0x2",
         "Unknown wProcessorRevision 0x3"},
    };
    int n = 0;
    for (const Case &c : cases) {
        DcStation::processor() = c.cpu;
        // A log of its own for each row keeps the text of an earlier row from satisfying a later
        // search.
        std::string name = "cpu" + std::to_string(n++) + ".log";
        utSetLogFile(name.c_str());
        WriteProcessorInfo(DC_REPORT_TO_LOG);
        std::string log = testReadCrLfText(name);
        // With the separator in front and the line break behind, the whole value must match, not
        // just a part of it.
        EXPECT_NE(log.find(std::string("  :  ") + c.arch + "\n"), std::string::npos) << c.arch << log;
        EXPECT_NE(log.find(std::string("  :  ") + c.level + "\n"), std::string::npos) << c.level << log;
        EXPECT_NE(log.find(std::string("  :  ") + c.revision + "\n"), std::string::npos) << c.revision << log;
    }
}

TEST_F(SystemInfo, UnknownDriveTypeEndsTheProgram)
{
    // The odd drive is added after the fixture's own; the exit text must carry its type in hex and
    // its path.
    DcStation::drives().push_back({"/odd", 7, 0, 0});
    utSetLogFile("drives.log");
    EXPECT_UT_EXIT(WriteDriveInfo(DC_REPORT_TO_LOG), "DCxxxx:  Unkonwn value 0x7 for disk /odd");
}
