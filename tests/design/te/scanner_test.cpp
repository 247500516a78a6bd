/*
** scanner_test.cpp -- tokens, conditional lines, includes and the limits
** of the technology-file scanner.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "te/teinfo.h"
#include "te/telex.h"
#include "te/teparse.h"
#include "te/teprog.h"
#include "te/teread.h"
#include "tefixture.h"

/* Every token of the file up to the end of the input, each written as its
   kind and value: 12 (integer), f1.5 (float), "abc" (string), $v
   (variable), .. , 'c' (single character), kw<token> (keyword). */
static std::vector<std::string> teTokens(void)
{
    // Calls telex until it returns 0 at the end of input. The value of a token lies in the global
    // telval, so it is turned into text before the next call.
    std::vector<std::string> out;
    for (int t = telex(); t != 0; t = telex()) {
        // Large enough for a number in %g form, which takes 13 characters at most for a double,
        // plus the f and the terminator.
        char text[64];
        switch (t) {
        case INTEGER: out.push_back(std::to_string(telval.ival)); break;
        case FLOAT: snprintf(text, sizeof text, "f%g", (double)telval.fval); out.push_back(text); break;
        // The pool holds the text without its quotes. They are put back here so that a string
        // cannot be mistaken for another kind of token in the expected lists.
        case STRING: out.push_back("\"" + std::string(teStr(telval.str)) + "\""); break;
        case VARIABLE: out.push_back(teStr(telval.str)); break;
        case DOTDOT: out.push_back(".."); break;
        case TK_EQ: out.push_back("=="); break;
        default:
            // Codes below 256 are the characters themselves. Larger ones not handled above are
            // keywords and are written by number, so a multi-character token without a case of its
            // own would also show up as kw.
            if (t < 256) out.push_back(std::string("'") + (char)t + "'");
            else out.push_back("kw" + std::to_string(t));
        }
    }
    return out;
}

// Spells an expected keyword just as the default branch of teTokens does, so the tests name K_
// constants and do not depend on their numbers.
static std::string kw(int token)
{
    return "kw" + std::to_string(token);
}

class Scanner : public TeFixture {
protected:
    /* The tokens of the text read as the main file. */
    std::vector<std::string> scan(const std::string &text)
    {
        // EXPECT is used because an ASSERT returns without a value and does not compile in a
        // function that returns one. The file is opened before teInitReader, the order the other
        // tests here keep too.
        EXPECT_TRUE(teOpenTechFile(file("s.tec", text).c_str()));
        teInitReader();
        return teTokens();
    }
};

TEST_F(Scanner, CutsTokensAsTheTableSays)
{
    struct Case {
        const char *text;
        std::vector<std::string> tokens;
    };
    // A word that is no keyword gives one token, its first character, and the rest of the word is
    // dropped: Device gives 'D' and 12abc gives '1', not the integer 12. A float needs a digit
    // after its point, so "12." is an integer and a point, and "1..4" is two integers around a
    // range sign. A minus is a token of its own. An if in the middle of a line starts no condition
    // and is treated like another unknown word.
    const Case cases[] = {
        {"device", {kw(K_device)}},
        {"Device", {"'D'"}},
        {"blankZone blankzone", {kw(K_blankZone), "'b'"}},
        {"65535", {"65535"}},
        {"12 12.5 .5", {"12", "f12.5", "f0.5"}},
        {"12.", {"12", "'.'"}},
        {"-3", {"'-'", "3"}},
        {"1..4", {"1", "..", "4"}},
        {"$width_2", {"$width_2"}},
        {"\"abc\"", {"\"abc\""}},
        {"12abc x1 x", {"'1'", "'x'", kw(K_x)}},
        {"ZEBBIPUT zebbiput Bus BUS bus", {kw(K_zebbiput), kw(K_zebbiput), kw(K_bus), kw(K_bus), kw(K_bus)}},
        {"a == b # comment\n( )", {"'a'", "==", "'b'", "'('", "')'"}},
        {"x if y", {kw(K_x), "'i'", kw(K_y)}},
        {"\r\nend", {kw(K_end)}},
    };
    for (const Case &c : cases) EXPECT_EQ(scan(c.text), c.tokens) << c.text;
}

TEST_F(Scanner, ReportsBadCharactersAndUnterminatedStrings)
{
    teInfo.Preliminary = 1;
    /* a lone carriage return is a bad character; a tab never is */
    EXPECT_TRUE(teOpenTechFile(file("s.tec", "end\r\tend").c_str()));
    teInitReader();
    // Set after teInitReader, so that whatever the initialiser does to the flag, the errors met
    // below are forgiven and scanning goes on.
    teInfo.Preliminary = 1;
    testClearMessages();
    // The bad character yields no token and the scan resumes right behind it, so both end keywords
    // arrive. A carriage return directly before a newline is accepted, as the "\r\nend" case of
    // the token table shows.
    EXPECT_EQ(teTokens(), (std::vector<std::string>{kw(K_end), kw(K_end)}));
    EXPECT_EQ(teErrorCount, 1);
    EXPECT_TRUE(shown("Bad character on line 0: \r"));
    /* a byte of 0x80 or more likewise, by its code, and nothing is echoed */
    EXPECT_TRUE(teOpenTechFile(file("s.tec", "end\n\xE9 end").c_str()));
    teInitReader();
    teInfo.Preliminary = 1;
    testClearMessages();
    // A scanner may copy input it cannot match to standard output. The capture proves that this
    // byte does not end up there.
    testing::internal::CaptureStdout();
    EXPECT_EQ(teTokens(), (std::vector<std::string>{kw(K_end), kw(K_end)}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(teErrorCount, 1);
    EXPECT_TRUE(shown("Bad character on line 1: 0xE9"));
    /* an unclosed quote ends the read even in a preliminary file */
    EXPECT_TRUE(teOpenTechFile(file("s.tec", "end\n\"abc\nend").c_str()));
    teInitReader();
    teInfo.Preliminary = 1;
    // Preliminary is set here too, yet the error is raised and not forgiven. The line is the one
    // where the string opens.
    EXPECT_UT_ERROR(teTokens(), "TE0200: Line 1: Unterminated string \"abc");
}

TEST_F(Scanner, ReadsTheBranchTheConditionChooses)
{
    struct Case {
        const char *condition; /* the if line */
        uint16_t rev;          /* value of $rev */
        std::vector<std::string> tokens;
    };
    // The token A or B shows which branch was read, and C shows that reading goes on after endif.
    // The value 65538 is 65536 + 2 and would equal 2 if it were cut to 16 bits, so that case must
    // take the else branch. A single equals sign compares as well, and a variable that was never
    // assigned makes the condition false without an error.
    const Case cases[] = {
        {"if $rev == 2", 2, {"'A'", "'C'"}},
        {"if $rev == 2", 3, {"'B'", "'C'"}},
        {"if $rev == 65538", 2, {"'B'", "'C'"}}, /* the value as written, not cut to 16 bits */
        {"if $rev = 2", 2, {"'A'", "'C'"}},
        {"if $other == 2", 2, {"'B'", "'C'"}},
    };
    for (const Case &c : cases) {
        std::string text = std::string(c.condition) + "\nA\nelse\nB\nendif\nC\n";
        EXPECT_TRUE(teOpenTechFile(file("s.tec", text).c_str()));
        teInitReader();
        // The variable has to exist before the first telex call, since the scanner evaluates the
        // condition itself while it reads. It is added after teInitReader, which sets up the
        // arrays it goes into.
        tecVarType(tiNewString("$rev"), TE_VAR_INT, c.rev, 0, TE_NONE32);
        EXPECT_EQ(teTokens(), c.tokens) << c.condition << " " << c.rev;
    }
    /* strings compare without their quotes and without regard to case */
    EXPECT_TRUE(teOpenTechFile(file("s.tec", "if $name == \"ABC\"\nA\nendif\nC\n").c_str()));
    teInitReader();
    // The variable holds its text without quotes, while the condition has the literal with them.
    // Both must come down to the same text: abc matches "ABC".
    tecVarType(tiNewString("$name"), TE_VAR_STRING, 0, 0, tiNewString("abc"));
    EXPECT_EQ(teTokens(), (std::vector<std::string>{"'A'", "'C'"}));
}

TEST_F(Scanner, SkipsOnlyToALineThatIsExactlyElseOrEndif)
{
    // $rev is not assigned, so the condition is false and lines are skipped. The indented else
    // does not end the skipping, so B is lost as well and reading resumes after endif.
    EXPECT_TRUE(teOpenTechFile(file("s.tec", "if $rev == 1\nA\n  else\nB\nendif\nC\n").c_str()));
    teInitReader();
    EXPECT_EQ(teTokens(), (std::vector<std::string>{"'C'"}));
    /* an if that is not the first thing of its line is the character i */
    EXPECT_EQ(scan("  if $rev == 1\n"), (std::vector<std::string>{"'i'", "$rev", "==", "1"}));
}

TEST_F(Scanner, ReportsAConditionWithoutEquals)
{
    EXPECT_TRUE(teOpenTechFile(file("s.tec", "if $rev 2\nA\nendif\n").c_str()));
    teInitReader();
    // The position ends in "Invalid String" because opening and initialising alone set no current
    // file name, and teStr gives that text for a missing one.
    EXPECT_UT_ERROR(teTokens(), "TE0201: Syntax error at approximately line 0 in Invalid String");
}

TEST_F(Scanner, ReadsAnIncludedFileInPlaceCountingItsLinesFromZero)
{
    file("inc.tec", "\n\nB &\n");
    EXPECT_TRUE(teOpenTechFile(file("s.tec", "A\ninclude \"" + testFolder() + "/inc.tec\" C\n%").c_str()));
    teInitReader();
    teInfo.Preliminary = 1;
    std::vector<std::string> tokens;
    std::vector<int32_t> lines;
    for (int t = telex(); t != 0; t = telex()) {
        // The input has no keywords, numbers or strings, so the codes are plain characters and the
        // cast loses nothing.
        tokens.push_back(std::string(1, (char)t));
        lines.push_back(teLineNo);
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{"A", "B", "&", "C", "%"}));
    EXPECT_EQ(lines, (std::vector<int32_t>{0, 2, 2, 1, 2}));
    // The end of the included file takes its level off again, so a finished include does not use
    // up the nesting limit.
    EXPECT_EQ(teIncludeDepth(), 0);
}

TEST_F(Scanner, AMissingIncludeOnlyWritesADebugLine)
{
    // B is still read, so scanning continues behind the include statement. The failure shows only
    // in the log.
    EXPECT_EQ(scan("A include \"nowhere.tec\" B"), (std::vector<std::string>{"'A'", "'B'"}));
    EXPECT_NE(log().find("File nowhere.tec can not be open for read"), std::string::npos);
}

/*
** A match past the buffer (a word, a string, a comment, a run of blanks, a
** skipped line) is an error of the file at the line it starts on that ends
** the read, forgiven or not; nothing goes to standard error, and the next
** read goes on as usual.
*/
TEST_F(Scanner, AMatchPastTheBufferIsAnErrorOfTheFile)
{
    const std::string big(2000, 'a');
    struct Case {
        std::string piece;
        int line; /* where the match starts, after two lines; a blank run takes the line end before it */
    };
    const Case cases[] = {
        {big, 2}, {"\"" + big + "\"", 2}, {"# " + big, 2}, {std::string(2000, ' ') + "B", 1},
        {"if $other == 2\n" + big + "\nendif", 3},
    };
    const std::string path = testFolder() + "/t.tec";
    for (const Case &c : cases) {
        // Cut to 20 characters so that a failure does not print the 2000 of the piece.
        SCOPED_TRACE(c.piece.substr(0, 20));
        testClearMessages();
        // One capture spans both reads and is collected near the end of the loop body. Google Test
        // allows one capture of a stream at a time, so it must be collected before the next round
        // starts another.
        testing::internal::CaptureStderr();
        EXPECT_EQ(read("version 3\ndevice \"FNX6A10\"\n" + c.piece + "\n"), TE_READ_FAILED);
        EXPECT_EQ(testLastMessage(),
                  "TE0201: Token buffer overflow at approximately line " + std::to_string(c.line) + " in " + path);
        /* a preliminary file does not read on after it */
        testClearMessages();
        EXPECT_EQ(read(teSmallDevice({{"version 3", "version 3 preliminary\n" + c.piece}})), TE_READ_FAILED);
        // The wording is that of a forgiven error, yet the read fails and this stays the last
        // message, so nothing after it was processed. The piece starts three lines lower than in
        // the first text: 2 becomes 5, and 1 becomes 4 for the blank run.
        EXPECT_EQ(testLastMessage(), "Forgiven Error: Token buffer overflow at approximately line " +
                                         std::to_string(c.line + 3) + " in " + path);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        /* the scanner starts clean on the next file */
        EXPECT_EQ(scan("A \"b\" 7"), (std::vector<std::string>{"'A'", "\"b\"", "7"}));
        // scan opens its file but does not close it, so it is closed here before the next round
        // reads again.
        teCloseInputs();
    }
}

/* Every keyword of the table as written gives its token; the same word in
   another case that the table does not list is no keyword (its first
   character). */
TEST_F(Scanner, EveryKeywordGivesItsTokenAndOtherCasesNone)
{
    struct Case {
        const char *word;
        int token; /* 0: no keyword */
    };
    // Keywords are matched by exact case, also those of mixed case such as blankZone and minIndex.
    // The exceptions are listed in several spellings with one token: Bus, BUS and bus, and
    // zebbiput and ZEBBIPUT. Some words begin with another keyword, such as viewfragment with view
    // or mports with mport, and must be matched whole. The words if, else, endif and include are
    // not in the table, since the scanner handles them itself and returns no keyword for them.
    const Case cases[] = {
        {"echo", K_echo},
        {"ECHO", 0},
        {"end", K_end},
        {"END", 0},
        {"preliminary", K_preliminary},
        {"PRELIMINARY", 0},
        {"version", K_version},
        {"VERSION", 0},
        {"device", K_device},
        {"DEVICE", 0},
        {"packages", K_packages},
        {"PACKAGES", 0},
        {"channels", K_channels},
        {"CHANNELS", 0},
        {"bundles", K_bundles},
        {"BUNDLES", 0},
        {"package", K_package},
        {"PACKAGE", 0},
        {"channel", K_channel},
        {"CHANNEL", 0},
        {"bundle", K_bundle},
        {"BUNDLE", 0},
        {"adj", K_adj},
        {"ADJ", 0},
        {"excpadj", K_excpadj},
        {"EXCPADJ", 0},
        {"madj", K_madj},
        {"MADJ", 0},
        {"mbund", K_mbund},
        {"MBUND", 0},
        {"mcells", K_mcells},
        {"MCELLS", 0},
        {"mwires", K_mwires},
        {"MWIRES", 0},
        {"mbunds", K_mbunds},
        {"MBUNDS", 0},
        {"mport", K_mport},
        {"MPORT", 0},
        {"mwire", K_mwire},
        {"MWIRE", 0},
        {"wiretype", K_wiretype},
        {"WIRETYPE", 0},
        {"mcell", K_mcell},
        {"MCELL", 0},
        {"viewfragment", K_viewfragment},
        {"VIEWFRAGMENT", 0},
        {"viewpiece", K_viewpiece},
        {"VIEWPIECE", 0},
        {"view", K_view},
        {"VIEW", 0},
        {"hjustify", K_hjustify},
        {"HJUSTIFY", 0},
        {"vjustify", K_vjustify},
        {"VJUSTIFY", 0},
        {"center", K_center},
        {"CENTER", 0},
        {"left", K_left},
        {"LEFT", 0},
        {"right", K_right},
        {"RIGHT", 0},
        {"top", K_top},
        {"TOP", 0},
        {"bottom", K_bottom},
        {"BOTTOM", 0},
        {"line", K_line},
        {"LINE", 0},
        {"arrow", K_arrow},
        {"ARROW", 0},
        {"arc", K_arc},
        {"ARC", 0},
        {"circle", K_circle},
        {"CIRCLE", 0},
        {"rect", K_rect},
        {"RECT", 0},
        {"text", K_text},
        {"TEXT", 0},
        {"pin", K_pin},
        {"PIN", 0},
        {"cell", K_cell},
        {"CELL", 0},
        {"cells", K_cells},
        {"CELLS", 0},
        {"unet", K_unet},
        {"UNET", 0},
        {"vcc", K_vcc},
        {"VCC", 0},
        {"gnd", K_gnd},
        {"GND", 0},
        {"therm", K_therm},
        {"THERM", 0},
        {"x", K_x},
        {"X", 0},
        {"y", K_y},
        {"Y", 0},
        {"width", K_width},
        {"WIDTH", 0},
        {"height", K_height},
        {"HEIGHT", 0},
        {"length", K_length},
        {"LENGTH", 0},
        {"cap", K_cap},
        {"CAP", 0},
        {"capl", K_capl},
        {"CAPL", 0},
        {"capn", K_capn},
        {"CAPN", 0},
        {"res", K_res},
        {"RES", 0},
        {"parcom", K_parcom},
        {"PARCOM", 0},
        {"parcoms", K_parcoms},
        {"PARCOMS", 0},
        {"parasitics", K_parasitics},
        {"PARASITICS", 0},
        {"color", K_color},
        {"COLOR", 0},
        {"vert", K_vert},
        {"VERT", 0},
        {"horz", K_horz},
        {"HORZ", 0},
        {"input", K_input},
        {"INPUT", 0},
        {"output", K_output},
        {"OUTPUT", 0},
        {"rows", K_rows},
        {"ROWS", 0},
        {"cols", K_cols},
        {"COLS", 0},
        {"ios", K_ios},
        {"IOS", 0},
        {"bidir", K_bidir},
        {"BIDIR", 0},
        {"offset", K_offset},
        {"OFFSET", 0},
        {"adjacencies", K_adjacencies},
        {"ADJACENCIES", 0},
        {"rotate", K_rotate},
        {"ROTATE", 0},
        {"mirror", K_mirror},
        {"MIRROR", 0},
        {"blankZone", K_blankZone},
        {"blankzone", 0},
        {"BLANKZONE", 0},
        {"unusable", K_unusable},
        {"UNUSABLE", 0},
        {"routable", K_routable},
        {"ROUTABLE", 0},
        {"nc", K_nc},
        {"NC", 0},
        {"io", K_io},
        {"IO", 0},
        {"logic", K_logic},
        {"LOGIC", 0},
        {"ram", K_ram},
        {"RAM", 0},
        {"sbit", K_sbit},
        {"SBIT", 0},
        {"sbits", K_sbits},
        {"SBITS", 0},
        {"track", K_track},
        {"TRACK", 0},
        {"control", K_control},
        {"CONTROL", 0},
        {"pass", K_pass},
        {"PASS", 0},
        {"sig", K_sig},
        {"SIG", 0},
        {"special", K_special},
        {"SPECIAL", 0},
        {"endfor", K_endfor},
        {"ENDFOR", 0},
        {"for", K_for},
        {"FOR", 0},
        {"do", K_do},
        {"DO", 0},
        {"dump", K_dump},
        {"DUMP", 0},
        {"status", K_status},
        {"STATUS", 0},
        {"corrs", K_corrs},
        {"CORRS", 0},
        {"wires", K_wires},
        {"WIRES", 0},
        {"mports", K_mports},
        {"MPORTS", 0},
        {"ports", K_ports},
        {"PORTS", 0},
        {"clocks", K_clocks},
        {"CLOCKS", 0},
        {"clock", K_clock},
        {"CLOCK", 0},
        {"odd", K_odd},
        {"ODD", 0},
        {"even", K_even},
        {"EVEN", 0},
        {"shift", K_shift},
        {"SHIFT", 0},
        {"driver", K_driver},
        {"DRIVER", 0},
        {"drivers", K_drivers},
        {"DRIVERS", 0},
        {"strength", K_strength},
        {"STRENGTH", 0},
        {"rise", K_rise},
        {"RISE", 0},
        {"fall", K_fall},
        {"FALL", 0},
        {"table", K_table},
        {"TABLE", 0},
        {"all", K_all},
        {"ALL", 0},
        {"packageviewfile", K_packageviewfile},
        {"PACKAGEVIEWFILE", 0},
        {"packageview", K_packageview},
        {"PACKAGEVIEW", 0},
        {"pinview", K_pinview},
        {"PINVIEW", 0},
        {"vpin", K_vpin},
        {"VPIN", 0},
        {"count", K_count},
        {"COUNT", 0},
        {"mapping", K_mapping},
        {"MAPPING", 0},
        {"vccio", K_vccio},
        {"VCCIO", 0},
        {"moreviews", K_moreviews},
        {"MOREVIEWS", 0},
        {"prefix", K_prefix},
        {"PREFIX", 0},
        {"suffix", K_suffix},
        {"SUFFIX", 0},
        {"file", K_file},
        {"FILE", 0},
        {"slew", K_slew},
        {"SLEW", 0},
        {"threshold", K_threshold},
        {"THRESHOLD", 0},
        {"zebstart", K_zebstart},
        {"ZEBSTART", 0},
        {"endzeb", K_endzeb},
        {"ENDZEB", 0},
        {"grades", K_grades},
        {"GRADES", 0},
        {"grade", K_grade},
        {"GRADE", 0},
        {"master", K_master},
        {"MASTER", 0},
        {"part", K_part},
        {"PART", 0},
        {"desc", K_desc},
        {"DESC", 0},
        {"res1", K_res1},
        {"RES1", 0},
        {"trail", K_trail},
        {"TRAIL", 0},
        {"hold", K_hold},
        {"HOLD", 0},
        {"setupdef", K_setupdef},
        {"SETUPDEF", 0},
        {"noninv", K_noninv},
        {"NONINV", 0},
        {"inv", K_inv},
        {"INV", 0},
        {"ramp", K_ramp},
        {"RAMP", 0},
        {"none", K_none},
        {"NONE", 0},
        {"setupzero", K_setupzero},
        {"SETUPZERO", 0},
        {"zebinterface", K_zebinterface},
        {"ZEBINTERFACE", 0},
        {"port", K_port},
        {"PORT", 0},
        {"zebdelays", K_zebdelays},
        {"ZEBDELAYS", 0},
        {"zebmapping", K_zebmapping},
        {"ZEBMAPPING", 0},
        {"ZEB", K_ZEB},
        {"zeb", 0},
        {"zebxclkin", K_zebxclkin},
        {"ZEBXCLKIN", 0},
        {"zebxclkout", K_zebxclkout},
        {"ZEBXCLKOUT", 0},
        {"zebxinput", K_zebxinput},
        {"ZEBXINPUT", 0},
        {"zebxoutput", K_zebxoutput},
        {"ZEBXOUTPUT", 0},
        {"zebinput", K_zebinput},
        {"ZEBINPUT", 0},
        {"zeboutput", K_zeboutput},
        {"ZEBOUTPUT", 0},
        {"zebbiput", K_zebbiput},
        {"zebinpadIP", K_zebinpadIP},
        {"zebinpadip", 0},
        {"ZEBINPADIP", 0},
        {"zebinpadIZ", K_zebinpadIZ},
        {"zebinpadiz", 0},
        {"ZEBINPADIZ", 0},
        {"zeboutpadIP", K_zeboutpadIP},
        {"zeboutpadip", 0},
        {"ZEBOUTPADIP", 0},
        {"zeboutpadI1", K_zeboutpadI1},
        {"zeboutpadi1", 0},
        {"ZEBOUTPADI1", 0},
        {"zebbipadIP", K_zebbipadIP},
        {"zebbipadip", 0},
        {"ZEBBIPADIP", 0},
        {"zebbipadI1", K_zebbipadI1},
        {"zebbipadi1", 0},
        {"ZEBBIPADI1", 0},
        {"ZEBBIPUT", K_zebbiput},
        {"ZEBINPAD", K_ZEBINPAD},
        {"zebinpad", 0},
        {"ZEBOUTPAD", K_ZEBOUTPAD},
        {"zeboutpad", 0},
        {"pontrels", K_pontrels},
        {"PONTRELS", 0},
        {"zeboption", K_zeboption},
        {"ZEBOPTION", 0},
        {"min", K_min},
        {"MIN", 0},
        {"delta", K_delta},
        {"DELTA", 0},
        {"maxlen", K_maxlen},
        {"MAXLEN", 0},
        {"wire", K_wire},
        {"WIRE", 0},
        {"column", K_column},
        {"COLUMN", 0},
        {"endoption", K_endoption},
        {"ENDOPTION", 0},
        {"default", K_default},
        {"DEFAULT", 0},
        {"rules", K_rules},
        {"RULES", 0},
        {"rule", K_rule},
        {"RULE", 0},
        {"true", K_true},
        {"TRUE", 0},
        {"false", K_false},
        {"FALSE", 0},
        {"error", K_error},
        {"ERROR", 0},
        {"warning", K_warning},
        {"WARNING", 0},
        {"minIndex", K_minIndex},
        {"minindex", 0},
        {"MININDEX", 0},
        {"maxIndex", K_maxIndex},
        {"maxindex", 0},
        {"MAXINDEX", 0},
        {"ZEBVCC", K_ZEBVCC},
        {"zebvcc", 0},
        {"ZEBGND", K_ZEBGND},
        {"zebgnd", 0},
        {"invisible", K_invisible},
        {"INVISIBLE", 0},
        {"Bus", K_bus},
        {"BUS", K_bus},
        {"bus", K_bus},
        {"pllcells", K_pllcells},
        {"PLLCELLS", 0},
        {"plls", K_plls},
        {"PLLS", 0},
        {"iobanks", K_iobanks},
        {"IOBANKS", 0},
        {"iobank", K_iobank},
        {"IOBANK", 0},
        {"connect", K_connect},
        {"CONNECT", 0},
        {"reverse", K_reverse},
        {"REVERSE", 0},
        {"vref", K_vref},
        {"VREF", 0},
        {"zebxxdatain", K_zebxxdatain},
        {"ZEBXXDATAIN", 0},
        {"zebxxdataout", K_zebxxdataout},
        {"ZEBXXDATAOUT", 0},
        {"zebxxclkin", K_zebxxclkin},
        {"ZEBXXCLKIN", 0},
        {"zebxxclkout", K_zebxxclkout},
        {"ZEBXXCLKOUT", 0},
        {"zebxxctrlin", K_zebxxctrlin},
        {"ZEBXXCTRLIN", 0},
        {"zebxxctrlout", K_zebxxctrlout},
        {"ZEBXXCTRLOUT", 0},
        {"zebxxbidir", K_zebxxbidir},
        {"ZEBXXBIDIR", 0},
        {"zebxxclkpad", K_zebxxclkpad},
        {"ZEBXXCLKPAD", 0},
    };
    std::string text;
    std::vector<std::string> expected;
    for (const Case &c : cases) {
        // One word per line in a single file, so the whole table goes through one scan, and a word
        // cannot run into the next.
        text += std::string(c.word) + "\n";
        // A word with token 0 is still expected to give exactly one token, its first character:
        // ECHO gives 'E'. A word that gave none or two would shift the rest of the list and fail
        // the comparison.
        expected.push_back(c.token ? kw(c.token) : std::string("'") + c.word[0] + "'");
    }
    EXPECT_EQ(scan(text), expected);
}
