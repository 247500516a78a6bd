/*
** port_list_readers_test.cpp -- the VHDL and Verilog port-list readers:
** the entities and ports they record, the collected texts, and the errors
** that end a read or only set the error flag.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbfixture.h"
#include "eu/euddr.h"
#include "eu/eureader.h"
#include "eu/euvhdyparse.h"
#include "eu/euvriyparse.h"
#include "testsupport.h"

namespace {

/* One recorded port as text: name, direction, type, vector flag, range, initial value. */
struct PortView {
    // The expected lists fill this struct by position: name, type, range, initial value,
    // direction, vector flag. Reordering the fields would silently change what those lists mean.
    std::string name, type, range, init;
    // As the readers record it: 1 for in, 2 for out, 3 for inout, and 0 where no direction was
    // recorded.
    uint32_t direction;
    uint8_t vector;
    bool operator==(const PortView &o) const
    {
        return name == o.name && type == o.type && range == o.range && init == o.init &&
               direction == o.direction && vector == o.vector;
    }
};

std::ostream &operator<<(std::ostream &os, const PortView &p)
{
    // The vector flag is a uint8_t, which a stream would print as a character; the cast makes it a
    // number.
    return os << "{" << p.name << " dir " << p.direction << " type '" << p.type << "' vec " << int(p.vector)
              << " range '" << p.range << "' init '" << p.init << "'}";
}

std::string symText(uint32_t sym)
{
    // A missing symbol reads as an empty text, so the expected lists write "" for a type, range or
    // initial value that was not given.
    return sym == eu0Sym ? "" : dbSymText(sym);
}

std::vector<PortView> listOf(uint32_t first, bool generics)
{
    std::vector<PortView> out;
    // Ports and generics hang on the entity in two lists with separate next links, so the flag
    // must match the list that first comes from. The limit of 100 ends the walk if a faulty list
    // runs in a circle.
    for (uint32_t p = first; p != eu0Ports && out.size() < 100;
         p = generics ? eunEntityGListPorts(p) : eunEntityPListPorts(p))
        out.push_back({symText(eugPortsNameSym(p)), symText(eugPortsSubtypeNameSym(p)), symText(eugPortsRangeSym(p)),
                       symText(eugPortsInitValSym(p)), eugPortsDirection(p), eugPortsIsVector(p)});
    return out;
}

/* What one read left: its result, the error flag and message, the entity. */
struct ReadResult {
    // Starts at -1, which differs from the 0 and 1 the parsers are expected to return. The error
    // flag is kept apart from it because some errors, such as a duplicate port, set the flag while
    // the result stays 0.
    int result = -1;
    bool error = false;
    std::string message, entity;
    bool isVhdl = false;
    std::vector<PortView> ports, generics;
};

// vhdl and verilog write the text to a file, open it, parse and close it, and collect then copies
// what the read left in global state into a ReadResult. A test that reads several texts calls
// euStartRecords between them, so that the entity and ports it checks belong to the latest read.
class Readers : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        if (HasFatalFailure()) return;
        euStartRecords();
    }
    void TearDown() override { euStopRecords(); }

    static ReadResult collect(int result, const char *message)
    {
        ReadResult r;
        r.result = result;
        r.error = euReaderErrorFlag;
        // The message counts just when the flag is set, so an empty message in an expected result
        // means a read without error.
        r.message = euReaderErrorFlag ? message : "";
        // Without a recorded entity the name and both lists stay empty.
        uint32_t e = euZebUIBlock.EntityLast;
        if (e != eu0Entity) {
            r.entity = symText(eugEntityNameSym(e));
            r.isVhdl = eugEntityIsVhdl(e);
            r.ports = listOf(eufEntityPListPorts(e), false);
            r.generics = listOf(eufEntityGListPorts(e), true);
        }
        return r;
    }
    static ReadResult vhdl(const std::string &text)
    {
        testWriteFile("t.vhd", text);
        // EXPECT and not ASSERT: the fatal form returns without a value, which a function
        // returning a ReadResult does not allow.
        EXPECT_TRUE(euOpenVhdlPortFile("t.vhd"));
        int result = euvhdparse();
        euCloseVhdlPortFile();
        return collect(result, euvhdMessage);
    }
    static ReadResult verilog(const std::string &text)
    {
        testWriteFile("t.v", text);
        EXPECT_TRUE(euOpenVerilogPortFile("t.v"));
        int result = euvriparse();
        euCloseVerilogPortFile();
        return collect(result, euvriMessage);
    }
};

} // namespace

TEST_F(Readers, VhdlEntityPortsAndGenerics)
{
    // The text mixes keyword case, line ends and blanks on purpose. The closing BLK is accepted
    // for blk, so entity names are compared without regard to case.
    ReadResult r = vhdl("-- a comment\r\n"
                        "ENTITY blk IS\r\n"
                        "  generic (W : integer := 8; D : integer range 0 to 7 := 2);\n"
                        "  port (x, y : IN std_logic_vector(7   downto\n 0);\n"
                        "        z : out bit;\n"
                        "        q : inout std_logic;  - one hyphen is a comment\n"
                        "        n : integer range 0 to 3;\n"
                        "        k : bit := '0');\n"
                        "end BLK;\n");
    EXPECT_EQ(r.result, 0);
    EXPECT_FALSE(r.error) << r.message;
    EXPECT_EQ(r.entity, "blk");
    EXPECT_TRUE(r.isVhdl);
    // The vector flag is set by a range as well: D is a plain integer but has "range 0 to 7". The
    // texts keep blanks at their ends, such as the one after ":=" in " 8".
    EXPECT_EQ(r.generics, (std::vector<PortView>{{"W", "integer", "", " 8", 0, 0},
                                                  {"D", "integer", "range  0 to 7 ", " 2", 0, 1}}));
    // x and y share one declaration and get the same direction, type and range. The run of blanks
    // and the line break inside the brackets shrink to single blanks.
    EXPECT_EQ(r.ports, (std::vector<PortView>{{"x", "std_logic_vector", "(7 downto 0)", "", 1, 1},
                                               {"y", "std_logic_vector", "(7 downto 0)", "", 1, 1},
                                               {"z", "bit", "", "", 2, 0},
                                               {"q", "std_logic", "", "", 3, 0},
                                               {"n", "integer", "range  0 to 3", "", 0, 1},
                                               {"k", "bit", "", " '0'", 0, 0}}));
}

TEST_F(Readers, VhdlErrors)
{
    // Result 1 means that the read ended at a syntax error; result 0 with a message means that it
    // went on to the end with the flag set. Ports recorded before an error stay, so "a : buffer
    // bit" still counts one. In "a : in bit; b, A : out bit" the A repeats a in another case and
    // is not added, which leaves two. Generics are a list of their own: a repeated generic, or a
    // port named like one, is no error.
    struct Case {
        const char *text;
        int result;
        const char *message;
        size_t ports;
    } cases[] = {
        {"entity e is end e;", 0, "", 0},
        {"entity e is port (a : in bit); end;", 0, "", 1},
        {"entity e is port (a : in bit); end f;", 0, "Mismatch in entity name", 1},
        {"entity e is end entity e;", 1, "Syntax error", 0},
        {"library ieee; entity e is end e;", 1, "Syntax error", 0},
        {"entity e is port (a : buffer bit); end e;", 1, "Syntax error", 1},
        {"entity e is port (a : in bit; b, A : out bit); end e;", 0, "Duplicate port A", 2},
        {"entity e is generic (a : bit; a : bit); port (A : in bit); end e;", 0, "", 1},
        {"entity e is port (a : in bit); end e; x", 1, "Syntax error", 1},
        {"entity e is port (a : in bit.x); end e;", 1, "Syntax error", 1},
        {"entity e is port (a\" : in bit); end e;", 0, "bad character", 1},
        {"entity e is port (a : in bit range 0 to 1); end e;", 0, "", 1},
    };
    for (const Case &k : cases) {
        euStartRecords();
        ReadResult r = vhdl(k.text);
        EXPECT_EQ(r.result, k.result) << k.text;
        EXPECT_EQ(r.message, k.message) << k.text;
        EXPECT_EQ(r.ports.size(), k.ports) << k.text;
    }
}

TEST_F(Readers, VhdlOpenWantsTheSuffixAndAFile)
{
    testWriteFile("a.vhdl", "entity e is end e;");
    testWriteFile("a.vhd.txt", "entity e is end e;");
    // The first two files exist and fail by their suffix, as ".vhd" has to end the name.
    // absent.vhd has the right suffix but no file.
    for (const char *name : {"a.vhdl", "a.vhd.txt", "absent.vhd", "a.v"}) EXPECT_FALSE(euOpenVhdlPortFile(name)) << name;
}

TEST_F(Readers, VerilogModuleHeaderAndDeclarations)
{
    // The header list creates the ports in its order; the declarations after it fill in direction
    // and range.
    ReadResult r = verilog("module m (x, y, z, w, u);\n"
                           "  input [7 : 0] x;  // the bus\n"
                           "  output y;\n"
                           "  /* block */ inout z;\n"
                           "  input [3:[1:0]] w, u;\n"
                           "endmodule\n");
    EXPECT_EQ(r.result, 0);
    EXPECT_FALSE(r.error) << r.message;
    EXPECT_EQ(r.entity, "m");
    EXPECT_FALSE(r.isVhdl);
    // A range is kept as written, blanks included, and runs to the matching bracket, so
    // "[3:[1:0]]" is one text. Verilog ports have no type here, hence the empty second field.
    EXPECT_EQ(r.ports, (std::vector<PortView>{{"x", "", "[7 : 0]", "", 1, 1},
                                               {"y", "", "", "", 2, 0},
                                               {"z", "", "", "", 0, 0},
                                               {"w", "", "[3:[1:0]]", "", 1, 1},
                                               {"u", "", "[3:[1:0]]", "", 1, 1}}));
}

TEST_F(Readers, VerilogDirectionsAndStatementsOfAnotherKind)
{
    ReadResult r = verilog("module m (x, y, z, k);\ninput [7:0] x;\noutput y;\ninout z;\n"
                           "wire t;\ninput k;\nendmodule\n");
    EXPECT_EQ(r.result, 0);
    // The wire statement sets the error flag but does not end the read, so the result is still 0.
    EXPECT_EQ(r.message, "Syntax error");
    // The three declarations before the wire statement took effect. k is listed because the header
    // names it, but its input declaration comes after the error and leaves the direction at 0.
    EXPECT_EQ(r.ports, (std::vector<PortView>{{"x", "", "[7:0]", "", 1, 1},
                                               {"y", "", "", "", 2, 0},
                                               {"z", "", "", "", 3, 0},
                                               {"k", "", "", "", 0, 0}}));
}

TEST_F(Readers, VerilogErrors)
{
    // The port count comes from the header, so it stays 1 when a declaration inside the module
    // fails. Unlike VHDL, case matters: a and A are two ports, and Module is a name and not the
    // keyword. In "output reg q" the word reg is taken for a port name and looked up in the header
    // list.
    struct Case {
        const char *text;
        int result;
        const char *message;
        size_t ports;
    } cases[] = {
        {"module m;\nendmodule\n", 0, "", 0},
        {"module m ();\nendmodule\n", 1, "Syntax error", 0},
        {"module m (input x, output y);\nendmodule\n", 1, "Syntax error", 0},
        {"module m (a, b, a);\nendmodule\n", 0, "Duplicate port a", 2},
        {"module m (a, A);\ninput a, A;\nendmodule\n", 0, "", 2},
        {"module m (q);\noutput reg q;\nendmodule\n", 0, "Port reg is not present in interface list", 1},
        {"module m (a);\nbuf g1(a, b);\ninput a;\nendmodule\n", 0, "Syntax error", 1},
        {"module m (a);\ninput a;\nendmodule\nmodule", 1, "Syntax error", 1},
        {"module m (a);\ninput [1:0 a;\nendmodule\n", 0, "Syntax error", 1},
        {"module Module (a);\ninput a;\nendmodule /* end */", 0, "", 1},
        {"module m (a);\ninput a;\nendmodule /", 0, "bad character", 1},
    };
    for (const Case &k : cases) {
        euStartRecords();
        ReadResult r = verilog(k.text);
        EXPECT_EQ(r.result, k.result) << k.text;
        EXPECT_EQ(r.message, k.message) << k.text;
        EXPECT_EQ(r.ports.size(), k.ports) << k.text;
    }
}

TEST_F(Readers, LongTextsAreCutAndAnOpenTextEndsWithTheInput)
{
    std::string name(700, 'n');
    // The text stops inside the initial value, so the read fails with 1. The port is recorded by
    // then, its name cut from 700 characters to the first 511.
    ReadResult r = vhdl("entity e is port (" + name + " : in bit := " + std::string(600, '1'));
    EXPECT_EQ(r.result, 1);
    ASSERT_EQ(r.ports.size(), 1u);
    EXPECT_EQ(r.ports[0].name, std::string(511, 'n'));
    euStartRecords();
    r = verilog("module m (a);\ninput [" + std::string(600, '7'));
    ASSERT_EQ(r.ports.size(), 1u);
    EXPECT_EQ(r.result, 1) << "the open bracket ends with the input, which then ends inside the declaration";
    /* the longest token the scanner holds is a name cut as the others */
    euStartRecords();
    // 1023 characters still fit the scanner, and the name is then cut to 511 without an error. The
    // 2000 characters of the next test do not fit.
    r = vhdl("entity " + std::string(1023, 'a') + " is end;");
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.entity.size(), 511u);
}

/*
** A match past a scanner's buffer (a name, a comment, a run of blanks) is
** the reader's error: the read stops as after a syntax error, nothing goes
** to standard error, and a later read starts afresh.  So is a push-back
** with no room left.
*/
TEST_F(Readers, AMatchPastTheBufferIsTheReadersError)
{
    const std::string big(2000, 'a'), blanks(2000, ' ');
    struct Case {
        bool isVhdl;
        std::string text;
    };
    // The same three kinds of match for either scanner: a name, a comment and a run of blanks. The
    // last two yield no token, yet they fill the buffer just the same.
    const Case cases[] = {
        {true, "entity " + big + " is end;"},
        {true, "entity e is\n-- " + big + "\nend;"},
        {true, "entity" + blanks + "e is end;"},
        {false, "module " + big + ";\nendmodule"},
        {false, "module m;\n// " + big + "\nendmodule"},
        {false, "module" + blanks + "m;\nendmodule"},
    };
    for (const Case &c : cases) {
        // The first 16 characters are enough to tell the case; the whole text would put 2000
        // characters into a failure message.
        SCOPED_TRACE(c.text.substr(0, 16));
        ::testing::internal::CaptureStderr();
        ReadResult r = c.isVhdl ? vhdl(c.text) : verilog(c.text);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(r.result, 1);
        EXPECT_TRUE(r.error);
        EXPECT_EQ(r.message, "Token buffer overflow");
        // A short, correct text right after the overflow shows that neither the error flag nor
        // half-read input carries over into the next read.
        euStartRecords();
        r = c.isVhdl ? vhdl("entity e is end;") : verilog("module e;\nendmodule");
        EXPECT_EQ(r.result, 0);
        EXPECT_FALSE(r.error);
        EXPECT_EQ(r.entity, "e");
    }
    testWriteFile("p.vhd", "entity e is end;");
    ASSERT_TRUE(euOpenVhdlPortFile("p.vhd"));
    // The count is far more than the push-back room. The loop does not finish: the overflow leaves
    // it, and UT_PROTECT gives false. The file is still open then and has to be closed here.
    EXPECT_FALSE(UT_PROTECT([] {
        for (int i = 0; i < 100000; i++) euvhdUnput('x');
    }));
    euCloseVhdlPortFile();
    // The flag and the message outlast closing the file, which collect relies on as well.
    EXPECT_TRUE(euReaderErrorFlag);
    EXPECT_EQ(std::string(euvhdMessage), "Push-back buffer overflow");
}

/* Both scanners: a scan saved in the middle of a file and restored goes on with the same tokens; characters read
   and pushed back join the next token. */
TEST_F(Readers, SavedScansGoOnWithTheSameTokens)
{
    // One row per scanner, so that both go through identical steps. tokenText is taken once, when
    // the table is built, so the scanner has to keep its token text at the same address
    // throughout.
    struct Scanner {
        const char *file, *text;
        bool (*open)(const char *);
        void (*close)(void);
        int (*lex)(void);
        const char *tokenText;
        int (*input)(void);
        void (*unput)(int);
        void (*save)(const uint8_t *, uint32_t);
        bool (*restore)(void);
        int ident; /* the token whose text is its value */
    } scanners[] = {
        {"s.vhd", "entity top is\n port (a : in bit;\n b : out bit);\nend top;\n", euOpenVhdlPortFile,
         euCloseVhdlPortFile, euvhdlex, euvhdText, euvhdInput, euvhdUnput, euvhdSaveScan, euvhdRestoreScan, VHD_IDENT},
        {"s.v", "module top (a, b);\ninput a;\noutput b;\nendmodule\n", euOpenVerilogPortFile, euCloseVerilogPortFile,
         euvrilex, euvriText, euvriInput, euvriUnput, euvriSaveScan, euvriRestoreScan, VRI_IDENT},
    };
    for (const Scanner &s : scanners) {
        SCOPED_TRACE(s.file);
        testWriteFile(s.file, s.text);
        auto tokens = [&](size_t most) {
            std::vector<std::string> out;
            // The size is tested before lex is called. The other way round, a token past the limit
            // would be consumed and lost to the following call. Token 0 ends the input.
            for (int t; out.size() < most && (t = s.lex()) != 0;)
                out.push_back(std::to_string(t) + (t == s.ident ? std::string(":") + s.tokenText : ""));
            return out;
        };
        ASSERT_TRUE(s.open(s.file));
        std::vector<std::string> whole = tokens(100);
        s.close();
        // Four tokens are read before the save, so the file must hold more for the restored scan
        // to have something to go on with.
        ASSERT_GT(whole.size(), 6u);
        ASSERT_TRUE(s.open(s.file));
        std::vector<std::string> seen = tokens(4);
        const std::string other = "other names here";
        // Saving sets the file's scan aside and turns the scanner to these bytes. Their end reads
        // as token 0, not as a return to the file, so exactly three names come out before the
        // restore.
        s.save((const uint8_t *)other.data(), (uint32_t)other.size());
        std::vector<std::string> between = tokens(100);
        ASSERT_EQ(between.size(), 3u);
        EXPECT_NE(between[0].find(":other"), std::string::npos) << between[0];
        EXPECT_TRUE(s.restore());
        std::vector<std::string> rest = tokens(100);
        seen.insert(seen.end(), rest.begin(), rest.end());
        // The four tokens before the save and those after the restore must make up the
        // uninterrupted scan, with none lost or repeated.
        EXPECT_EQ(seen, whole);
        EXPECT_FALSE(s.restore()) << "no state kept";
        s.close();
        ASSERT_TRUE(s.open(s.file));
        // The scanner now stands right behind the first word. input takes the blank that follows,
        // and the pushed-back q lands directly before "top", the second word in both texts, so the
        // next token is "qtop".
        s.lex(); /* the first keyword */
        EXPECT_EQ(s.input(), ' ');
        s.unput('q');
        tokens(1);
        EXPECT_STREQ(s.tokenText, "qtop");
        s.close();
    }
}
