/*
** nmfixture.h -- the netlist records' tests: the program's dictionary
** loaded from the built data folder, module Netlist started, the live
** records of a class and the texts of symbols.
*/
#ifndef TESTS_NM_NMFIXTURE_H
#define TESTS_NM_NMFIXTURE_H

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "buildpaths.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"
#include "nm/nmrecords.h"
#include "nmtwocells.h"
#include "testsupport.h"

class NmRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        uint16_t f = utFopenRead(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin"));
        ASSERT_NE(f, UT_NO_FILE);
        ASSERT_TRUE(UT_PROTECT([&] { dbmLoadDictionary(f, 0); }));
        utFclose(f);
        nmStart();
        testClearMessages();
    }
    void TearDown() override { nmStop(); }

public:
    /* The live records of a class, walked through the list of all records. */
    static std::set<uint32_t> live(const ddStoreClass &cls)
    {
        std::set<uint32_t> ids;
        const uint32_t *next = *reinterpret_cast<uint32_t *const *>(cls.fields[cls.next].storage);
        for (uint32_t id = *static_cast<const uint32_t *>(cls.first); id != NM_NONE && ids.size() <= *cls.used;
             id = next[id])
            ids.insert(id);
        return ids;
    }
    /* A symbol holding the text. */
    static uint32_t sym(const std::string &text)
    {
        uint32_t s = nmNewSym(static_cast<uint32_t>(text.size()));
        for (size_t i = 0; i < text.size(); i++) nmsSymName(s, static_cast<uint32_t>(i), text[i]);
        return s;
    }
    /* The text of a symbol. */
    static std::string text(uint32_t s)
    {
        std::string t;
        for (uint32_t i = 0; i < nmgSymsName_(s); i++) t += nmgSymName(s, i);
        return t;
    }
};

#endif /* TESTS_NM_NMFIXTURE_H */
