/*
** cffixture.h -- the constraint tests' design: the routed design on
** FNX6A10 (db/routedfixture.h) with its pre-pack netlist, in which in1
** reaches d and gclk through combinational logic and in2 reaches gclk;
** helpers for groups and paths over its nets, and the log's text.
*/
#ifndef TESTS_CF_CFFIXTURE_H
#define TESTS_CF_CFFIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "cf/cfportlist.h"
#include "db/dbbuilddesign.h"
#include "db/routedfixture.h"
#include "testsupport.h"

class RoutedDesign : public ::testing::Test {
protected:
    RoutedFixture f;

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        std::string why;
        ASSERT_TRUE(routedBuildFixture(&f, FENNIC_DATA_DIR, &why)) << why;
    }
    void TearDown() override { dbStop(); }

    /* A group of the nets (in the order given), named when a name is given. */
    static uint16_t group(std::initializer_list<uint32_t> nets, const char *name = nullptr)
    {
        uint16_t g = cfNewGroupedNet(name ? dbBuildSym(name) : db0Sym);
        std::vector<uint32_t> v(nets);
        for (auto it = v.rbegin(); it != v.rend(); ++it) cfAddGNet(g, *it);
        return g;
    }
    /* The members of a group, first to last. */
    static std::vector<uint32_t> members(uint16_t g)
    {
        std::vector<uint32_t> nets;
        for (uint32_t m = dbfGroupedNetGNet(g); m != db0GNet; m = dbnGroupedNetGNet(m)) nets.push_back(dboNetGNet(m));
        return nets;
    }
    /* An explicit list reading the nets in the order given. */
    static uint16_t list(std::initializer_list<uint32_t> nets)
    {
        uint16_t l = dbcPortListFreeFirst();
        std::vector<uint32_t> v(nets);
        for (auto it = v.rbegin(); it != v.rend(); ++it) cfInsertPortListNet(l, *it);
        return l;
    }
    static std::vector<uint32_t> listed(uint16_t l)
    {
        std::vector<uint32_t> nets;
        for (uint32_t n = cfFirstPortListNet(l); n != db0Net; n = cfNextPortListNet(n, l)) nets.push_back(n);
        return nets;
    }
    /* A path over the nets with the limit. */
    static uint16_t path(std::initializer_list<uint32_t> nets, float limit)
    {
        uint16_t p = dbcPath();
        dbsPathConstraint(p, limit);
        for (uint32_t n : nets) dbBuildPane(n, p, 1, 0.0f);
        return p;
    }
    static uint32_t count(uint32_t first, uint32_t (*next)(uint32_t), uint32_t none)
    {
        uint32_t n = 0;
        for (uint32_t r = first; r != none; r = next(r)) n++;
        return n;
    }
    static std::string logText(void) { return testReadCrLfText(utLogFileName); }
    static std::vector<std::string> warnings(void)
    {
        std::vector<std::string> texts;
        for (const TestMessage &m : testMessages())
            if (m.type == utMessageWarning) texts.push_back(m.text);
        return texts;
    }
};

#endif /* TESTS_CF_CFFIXTURE_H */
