/*
** sym_test.cpp -- interned names: one Sym per distinct text, the symbol
** tree's order, names read back.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "buildpaths.h"
#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbfixture.h"
#include "testsupport.h"

static const char *dictionaryFile = fennicPath(FENNIC_DATA_DIR, "/dbddr.bin");

/* The texts of the tree in order (left, node, right). */
static void inOrder(uint32_t sym, std::vector<std::string> &out)
{
    if (sym == db0Sym) return;
    inOrder(dbfSymLeftSym(sym), out);
    out.push_back(dbSymText(sym));
    inOrder(dbfSymRightSym(sym), out);
}

TEST(DbSym, OneSymPerDistinctTextReadBackByName)
{
    ASSERT_TRUE(dbInit(dictionaryFile));
    uint32_t root = dbBuildSym("mid");
    EXPECT_EQ(dbMainBlock.SymFirst, root);
    EXPECT_EQ(dbBuildSym("mid"), root);
    uint32_t abc = dbBuildSym("abc");
    uint32_t ABC = dbBuildSym("ABC");
    uint32_t empty = dbBuildSym("");
    EXPECT_NE(abc, ABC);
    EXPECT_NE(empty, root);
    EXPECT_EQ(dbBuildSym("abc"), abc);
    EXPECT_EQ(dbBuildSym(""), empty);
    EXPECT_EQ(dbMainBlock.SymUsed, 4u);
    EXPECT_STREQ(dbSymText(abc), "abc");
    EXPECT_STREQ(dbSymText(ABC), "ABC");
    EXPECT_STREQ(dbSymText(empty), "");
    EXPECT_EQ(dbgSymsString_(abc), 4u);
    EXPECT_STREQ(dbSymText(db0Sym), "");
    /* a new Sym names nothing yet */
    EXPECT_EQ(dbgSymGate(abc), db0Gate);
    EXPECT_EQ(dbgSymNet(abc), db0Net);
    EXPECT_EQ(dbgSymOpt(abc), db0Opt);
}

/* A name whose segment does not end with its zero, or lies past the pool
   (as a damaged device file can leave it), reads as empty. */
TEST(DbSym, NameWithoutItsZeroReadsAsEmpty)
{
    ASSERT_TRUE(dbInit(dictionaryFile));
    uint32_t sym = dbBuildSym("abc");
    dbsSymString(sym, 3, 'd');
    EXPECT_STREQ(dbSymText(sym), "");
    dbsSymString(sym, 3, 0);
    EXPECT_STREQ(dbSymText(sym), "abc");
    dbSym_fxString_[sym] = dbMainBlock.SymStringsAllocated - 2;
    EXPECT_STREQ(dbSymText(sym), "");
    dbSym_sString_[sym] = 0;
    EXPECT_STREQ(dbSymText(sym), "");
}

TEST(DbSym, TreeKeepsSignedByteOrder)
{
    ASSERT_TRUE(dbInit(dictionaryFile));
    const char *texts[] = {"net", "Net", "ab", "abc", "\xE9t\xE9", "zz", "a", "net1", "", "~"};
    for (const char *t : texts) dbBuildSym(t);
    uint32_t root = dbMainBlock.SymFirst;
    EXPECT_STREQ(dbSymText(root), "net");
    std::vector<std::string> order;
    inOrder(root, order);
    /* bytes of 128 and above sort before every 7-bit character, even the NUL */
    std::vector<std::string> expected = {"\xE9t\xE9", "", "Net", "a", "ab", "abc", "net", "net1", "zz", "~"};
    EXPECT_EQ(order, expected);
    /* a prefix sorts before its extensions; placed by the last comparison */
    uint32_t ab = dbBuildSym("ab");
    EXPECT_EQ(dbfSymRightSym(ab), dbBuildSym("abc"));
    EXPECT_EQ(dbfSymLeftSym(root), dbBuildSym("Net"));
    EXPECT_EQ(dbfSymRightSym(root), dbBuildSym("zz"));
    EXPECT_EQ(dbMainBlock.SymUsed, 10u);
}

TEST(DbSym, TailOfANameInternsWhileThePoolGrows)
{
    ASSERT_TRUE(dbInit(dictionaryFile));
    uint32_t long_ = dbBuildSym("prefix-tail-of-a-long-name");
    const char *tail = dbSymText(long_) + 7;
    fxGrowPoolOnNextIntern(FX_SYM_POOL, strlen(tail));
    tail = dbSymText(long_) + 7;
    uint32_t grown = dbBuildSym(tail);
    EXPECT_STREQ(dbSymText(grown), "tail-of-a-long-name");
}

/* The links of every Sym: (left, right) by id. */
static std::vector<std::pair<uint32_t, uint32_t>> symLinks(void)
{
    std::vector<std::pair<uint32_t, uint32_t>> links;
    for (uint32_t s = 0; s < dbMainBlock.SymUsed; s++) links.emplace_back(dbfSymLeftSym(s), dbfSymRightSym(s));
    return links;
}

/* A net built from the place its name's lookup left gets the Sym, the id and
   the tree links a fresh walk gives: new names on either side, a name whose
   Sym names no net yet, the supply names. */
TEST(DbSym, NetBuiltFromItsLookupsPlaceKeepsTheTree)
{
    const char *names[] = {"n5", "n10", "n1", "gate7", "n50", "zz", "A", "n10x", "VCC", "n0"};
    std::vector<uint32_t> plainNets, placedNets;
    std::vector<std::pair<uint32_t, uint32_t>> plainLinks;
    for (int placed = 0; placed < 2; placed++) {
        ASSERT_TRUE(dbInit(dictionaryFile));
        dbBuildSym("m");
        dbBuildSym("gate7");
        for (const char *name : names) {
            dbSymPlace place;
            uint32_t old = placed ? dbqNetNamePlace(name, &place) : dbqNetName(name);
            if (old != db0Net) continue;
            uint32_t net = placed ? dbBuildNetAt(name, &place) : dbBuildNet(name);
            (placed ? placedNets : plainNets).push_back(net);
            EXPECT_STREQ(dbSymText(dbgNetNameSym(net)), name);
            /* a supply name finds only the design's supply net */
            if (strcmp(name, "VCC") != 0) {
                EXPECT_EQ(dbqNetName(name), net);
            }
        }
        if (!placed) plainLinks = symLinks();
        else EXPECT_EQ(symLinks(), plainLinks);
    }
    EXPECT_EQ(placedNets, plainNets);
}

/* A walk that passed a damaged name (one that reads as empty) leaves no
   place: the Sym goes where a walk comparing the stored bytes puts it. */
TEST(DbSym, DamagedNameOnTheWayMakesTheBuildWalkAgain)
{
    ASSERT_TRUE(dbInit(dictionaryFile));
    dbBuildSym("m");
    uint32_t abc = dbBuildSym("abc");
    dbsSymString(abc, 3, 'd');
    /* as a table loaded with the damage: the name index is made afresh */
    dbSymIndexForget();
    dbSymPlace place;
    EXPECT_EQ(dbqSymNamePlace("abca", &place), db0Sym);
    EXPECT_FALSE(place.known);
    uint32_t sym = dbBuildSymAt("abca", &place);
    EXPECT_EQ(dbfSymLeftSym(abc), sym);
    EXPECT_EQ(dbfSymRightSym(abc), db0Sym);
}

/* The tree a plain walk-and-link of the texts makes, in the order given:
   (left, right) of each text's node, by the order the texts were new. */
static std::vector<std::pair<uint32_t, uint32_t>> plainTree(const std::vector<std::string> &texts)
{
    std::vector<std::string> nodes;
    std::vector<std::pair<uint32_t, uint32_t>> links;
    auto less = [](const std::string &a, const std::string &b) {
        size_t i = 0;
        while (a.c_str()[i] == b.c_str()[i] && a.c_str()[i]) i++;
        return (int8_t)a.c_str()[i] < (int8_t)b.c_str()[i];
    };
    for (const std::string &t : texts) {
        if (nodes.empty()) {
            nodes.push_back(t);
            links.emplace_back(db0Sym, db0Sym);
            continue;
        }
        uint32_t node = 0;
        for (;;) {
            if (nodes[node] == t) break;
            uint32_t &child = less(t, nodes[node]) ? links[node].first : links[node].second;
            if (child == db0Sym) {
                child = (uint32_t)nodes.size();
                nodes.push_back(t);
                links.emplace_back(db0Sym, db0Sym);
                break;
            }
            node = child;
        }
    }
    return links;
}

/* Names made in rising order (as a design's are) and in a mixed one, with
   repeats and names found before they are made: every lookup and every new
   Sym's place is the plain walk's, and so the tree's links; a subtree
   destroyed is no longer found, and names made after it go where the walk
   over the remaining tree puts them. */
TEST(DbSym, LookupsOfALongTreeGiveThePlainWalksAnswers)
{
    ASSERT_TRUE(dbInit(dictionaryFile));
    std::vector<std::string> texts;
    for (int i = 0; i < 300; i++) texts.push_back("n" + std::to_string(1000 + i));
    for (int i = 0; i < 300; i++) texts.push_back("m" + std::to_string((i * 7919) % 1009));
    texts.insert(texts.end(), {"n1000", "", "\xE9", "n1299x", "N", "n1150", "m5"});
    for (const std::string &t : texts) {
        dbSymPlace place;
        uint32_t before = dbqSymNamePlace(t.c_str(), &place);
        EXPECT_TRUE(place.known);
        uint32_t sym = dbBuildSymAt(t.c_str(), &place);
        if (before != db0Sym) {
            EXPECT_EQ(sym, before) << t;
        }
        EXPECT_EQ(dbBuildSym(t.c_str()), sym) << t;
        EXPECT_EQ(dbqSymName(t.c_str()), sym) << t;
        EXPECT_STREQ(dbSymText(sym), t.c_str());
    }
    EXPECT_EQ(symLinks(), plainTree(texts));
    EXPECT_EQ(dbqSymName("n999"), db0Sym);
    EXPECT_EQ(dbqSymName("m1009"), db0Sym);

    /* "m0" is the root's left child: its subtree goes, the root's link too */
    uint32_t root = dbMainBlock.SymFirst, m0 = dbqSymName("m0"), n1150 = dbqSymName("n1150");
    ASSERT_EQ(dbfSymLeftSym(root), m0);
    dbdSym(m0);
    dbSym_fLeftSym[root] = db0Sym;
    EXPECT_EQ(dbqSymName("m0"), db0Sym);
    EXPECT_EQ(dbqSymName("N"), db0Sym);
    EXPECT_EQ(dbqSymName("n1150"), n1150);
    uint32_t again = dbBuildSym("m5");
    EXPECT_EQ(dbfSymLeftSym(root), again);
    EXPECT_EQ(dbqSymName("m5"), again);
}
