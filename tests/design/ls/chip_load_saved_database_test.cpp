/*
** chip_load_saved_database_test.cpp -- the device file saved after loading
** generated chip files (a gate library, then a logical section of many
** gates and nets) is the one the loader has always written: record ids,
** list orders, pool layouts and growth all show in its bytes, so its
** length and a hash of it are held here (the device's date stamp set by
** SOURCE_DATE_EPOCH, so that a rebuild does not change it).
*/
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "db/dbregister.h"
#include "db/startfixture.h"
#include "dd/ddrutil.h"
#include "ls/lsload.h"
#include "testsupport.h"

namespace {

class ChipLoadSavedDatabase : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        /* the device's date stamp fixed, not the build's own time */
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        utIniSetString("database", "file KXA30", "FNX6A10");
        ASSERT_EQ(dbStart(), 0);
        testClearMessages();
    }
    void TearDown() override
    {
        InstalledProgram::TearDown();
        unsetenv("SOURCE_DATE_EPOCH");
    }
};

/* FNV-1a over the bytes: enough to tell any change of the saved file. */
uint64_t fnv1a(const std::string &bytes)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

/*
** A library of one logic gate, then gates gates; every net joins the A
** terminals of span consecutive gates (the last net takes what is left).
** With decorated, every fifth gate is packed and every net has a
** priority.
*/
std::string chipFile(unsigned gates, unsigned span, bool decorated)
{
    std::string text = "# generated\nvrix 5\n";
    text += "library bench gates 1 terms 1 ports 1\n  gate LUT cell logic\n    term A port A5 end\n  end\nend\n";
    text += "logical top gates 0 nets 0\n";
    std::string nets;
    auto net = [&](unsigned first, unsigned count) {
        std::string s = "  net n" + std::to_string(first) + (decorated ? " priority 3\n" : "\n");
        for (unsigned g = first; g < first + count; g++) s += "    gate g" + std::to_string(g) + " term A end\n";
        return s + "  end\n";
    };
    for (unsigned i = 0; i < gates; i++) {
        text += "  gate g" + std::to_string(i) + " master LUT";
        if (decorated && i % 5 == 0) text += " pack";
        text += " end\n";
        bool closes = (i + 1) % span == 0 || i + 1 == gates;
        if (!closes) continue;
        unsigned first = i - i % span;
        nets += net(first, i + 1 - first);
    }
    return text + nets + "end\n";
}

} // namespace

TEST_F(ChipLoadSavedDatabase, SavedDeviceFileOfGeneratedDesignsIsUnchanged)
{
    struct Case {
        const char *what;
        unsigned gates, span;
        bool decorated;
        size_t size;
        uint64_t hash;
    };
    /* the hashes of FNX6A10's device with its pads' outputs as outputs (BIDIR IQ; CLOCK IN, IC, IQ, OP) */
    const Case cases[] = {
        {"gates, then a net of one terminal each", 2000, 1, false, 1139440, 0x7efcd9a95e1d9936ull},
        {"gates, then nets of three terminals", 1200, 3, false, 777778, 0x26bd26cc7dad864aull},
        {"packs and priorities, nets of two", 1000, 2, true, 748687, 0x20107a4a23fe5d3dull},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(dbStart(), 0);
        testWriteFile("big.chp", chipFile(c.gates, c.span, c.decorated));
        ASSERT_EQ(lsLoadFile("big.chp"), 5) << testLastMessage();
        ASSERT_TRUE(dbSaveBinary("big.dev"));
        const std::string saved = testReadFile("big.dev");
        EXPECT_EQ(saved.size(), c.size);
        EXPECT_EQ(fnv1a(saved), c.hash) << std::hex << fnv1a(saved);
    }
}
