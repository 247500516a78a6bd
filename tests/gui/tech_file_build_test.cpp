/*
** tech_file_build_test.cpp -- Build Tech File and Build All Tech Files on
** Qt's offscreen platform, the program installed in the test's folder, on
** the technology-file reader's small test device (tests/data/te/small.tec,
** part FNX6A10) with an architecture file of ours beside it.
*/
#include <filesystem>

#include "buildpaths.h"
#include "dc/dcfilecmds.h"
#include "dialogs/qtcommand.h"
#include "gui/qtfilecmds.h"
#include "gui/qtframe.h"
#include "guifixture.h"
#include "ls/lsload.h"

namespace fs = std::filesystem;

namespace {

class TechFiles : public InstalledWindow {
protected:
    void SetUp() override
    {
        InstalledWindow::SetUp();
        utIniSetInt("programmer", "Debug", 1);
        utIniSetBool("debug", "Debug", true);
        tech = testFolder() + "/tech";
        fs::create_directories(tech);
        utIniSetString("Paths", "Tech File", tech.c_str());
    }
    /* The small device under the name, with our architecture beside it. */
    void techFile(const std::string &name)
    {
        fs::copy_file(std::string(FENNIC_TEST_DATA) + "/te/small.tec", tech + "/" + name,
                      fs::copy_options::overwrite_existing);
        fs::copy_file(std::string(FENNIC_TEST_DATA) + "/dc/small.reg", tech + "/FNX6A10.reg",
                      fs::copy_options::overwrite_existing);
    }
    std::string tech;
};

TEST_F(TechFiles, BuildsTheDeviceTheLogAndTheArchitectureOfATecFileInAnyCase)
{
    struct Case {
        const char *name;
        bool built;
    } cases[] = {{"small.TEC", true}, {"small.tec.txt", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(tech);
        fs::create_directories(tech);
        fs::remove(data + "/small.dev");
        fs::remove(data + "/FNX6A10.bin");
        techFile(c.name);
        CdcApp app;
        ASSERT_TRUE(start(app));
        std::string before = fs::current_path().string();
        shown.clear();
        fileAnswers = {tech + "/" + c.name};
        app.Frame()->menuAction(DC_ID_BUILD_TECH)->trigger();
        EXPECT_EQ(fs::exists(data + "/small.dev"), c.built);
        EXPECT_EQ(fs::exists(tech + "/small.zpr"), c.built);
        EXPECT_EQ(fs::exists(data + "/FNX6A10.bin"), c.built);
        if (c.built) {
            EXPECT_EQ(app.Frame()->StatusText().toStdString(), "Reg file saved in " + data + "/FNX6A10.bin");
            EXPECT_TRUE(shown.empty()) << shown.front();
        } else {
            EXPECT_EQ(shown, std::vector<std::string>{"DC0010:  Invalid Extension for Tech File"});
        }
        EXPECT_EQ(dcBuildingTechFile, 0);
        /* the folder before the command is current again */
        EXPECT_EQ(fs::current_path().string(), before);
        app.ExitInstance();
    }
}

TEST_F(TechFiles, BrokenTecFileLeavesTheOldDeviceFileByteForByte)
{
    std::string text = testReadFile(std::string(FENNIC_TEST_DATA) + "/te/small.tec");
    text.insert(text.find("cells\n"), "mcell \"BROKEN\" nonsense\n");
    testWriteFile(tech + "/broken.tec", text);
    fs::copy_file(std::string(FENNIC_TEST_DATA) + "/dc/small.reg", tech + "/FNX6A10.reg");
    std::string old = "the device file of an earlier build\0\x01\xff";
    testWriteFile(data + "/broken.dev", old);
    CdcApp app;
    ASSERT_TRUE(start(app));
    shown.clear();
    fileAnswers = {tech + "/broken.tec"};
    app.Frame()->menuAction(DC_ID_BUILD_TECH)->trigger();
    EXPECT_EQ(testReadFile(data + "/broken.dev"), old);
    EXPECT_FALSE(fs::exists(data + "/FNX6A10.bin"));
    EXPECT_NE(app.Frame()->StatusText(), "File saved");
    EXPECT_FALSE(shown.empty()); /* the reader's own message */
    EXPECT_EQ(dcBuildingTechFile, 0);
    app.ExitInstance();
}

/*
** Content the builders cannot take, in the technology file (a part type the
** program does not know, a device the index build of its load cannot take)
** and in the architecture text beside it (a shift in a channel the part
** does not have), refuses that build with its text; the program goes on,
** and the next build of a good file succeeds.
*/
TEST_F(TechFiles, ContentTheBuildersCannotTakeRefusesTheBuildAndTheProgramGoesOn)
{
    const std::string good = testReadFile(std::string(FENNIC_TEST_DATA) + "/te/small.tec");
    const std::string reg = testReadFile(std::string(FENNIC_TEST_DATA) + "/dc/small.reg");
    std::string unknownPart = good;
    unknownPart.replace(unknownPart.find("device \"FNX6A10\""), 16, "device \"FNX9Z99\"");
    std::string farChannel = reg;
    farChannel.replace(farChannel.find("chan 1 vert track 0"), 19, "chan 9 vert track 0");
    /* two IO cells of the MULVANE master: the read's index build passes them, a load's finds
       two IO cells on one pad (the second build numbers them within the MULVANE cells) */
    std::string twoPads = good;
    twoPads.replace(twoPads.find("ios 2"), 5, "ios 4");
    twoPads.insert(twoPads.find("end\ncells\n"), "  mcell \"MULVANE\" io\n    view 0 width 4 height 4\n    end\n  end\n");
    twoPads.insert(twoPads.find("endfor\n") + 7, "  cell \"M1\" io 0 mcell \"MULVANE\" view 0 x 0 y 0 rotate 0 end\n"
                                                "  cell \"M2\" io 0 mcell \"MULVANE\" view 0 x 40 y 0 rotate 0 end\n");
    struct Case {
        const char *what;
        std::string tec, reg;
        const char *text;
    } cases[] = {
        {"an unknown part type", unknownPart, reg, "Unknown Part Type FNX9Z99 encountered - cannot build part"},
        {"a shift beyond the part's channels", good, farChannel, "Cannot find Shift start channel"},
        {"a device a load cannot index", twoPads, reg, "More than one icell with same Pad Number 1"},
    };
    CdcApp app;
    ASSERT_TRUE(start(app));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(data + "/FNX6A10.bin");
        fs::remove(data + "/small.dev");
        testWriteFile(tech + "/small.tec", c.tec);
        testWriteFile(tech + "/FNX6A10.reg", c.reg);
        shown.clear();
        fileAnswers = {tech + "/small.tec"};
        app.Frame()->menuAction(DC_ID_BUILD_TECH)->trigger();
        EXPECT_EQ(qtFatalExitStatus(), 0) << "the program ended";
        EXPECT_FALSE(fs::exists(data + "/FNX6A10.bin"));
        if (c.reg == reg) {
            EXPECT_FALSE(fs::exists(data + "/small.dev")) << "the technology file's fault";
        }
        bool told = false;
        for (const std::string &m : shown) told = told || m == c.text;
        EXPECT_TRUE(told) << (shown.empty() ? "" : shown.back());
        EXPECT_EQ(dcBuildingTechFile, 0);
    }
    /* the window goes on: the good files build */
    techFile("small.tec");
    shown.clear();
    fileAnswers = {tech + "/small.tec"};
    app.Frame()->menuAction(DC_ID_BUILD_TECH)->trigger();
    EXPECT_TRUE(fs::exists(data + "/FNX6A10.bin"));
    EXPECT_TRUE(shown.empty()) << shown.front();
    app.ExitInstance();
}

TEST_F(TechFiles, BuildAllGoesPastTheNamesMissingFromTheChosenFilesFolder)
{
    techFile("kxa10.tec");
    techFile("kxamx.tec");
    CdcApp app;
    ASSERT_TRUE(start(app));
    shown.clear();
    fileAnswers = {tech + "/kxa10.tec"};
    app.Frame()->menuAction(DC_ID_BUILD_ALL)->trigger();
    /* the first and the last name of the list are there; the others are missing */
    EXPECT_TRUE(fs::exists(data + "/kxa10.dev"));
    EXPECT_TRUE(fs::exists(data + "/kxamx.dev"));
    auto told = [&](const char *name) {
        for (const std::string &m : shown)
            if (m.find(std::string(name) + ".tec") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(told("t8x12b"));
    EXPECT_TRUE(told("kxf30"));
    EXPECT_FALSE(told("kxa10"));
    EXPECT_EQ(dcBuildingTechFile, 0);
    app.ExitInstance();
}

} // namespace
