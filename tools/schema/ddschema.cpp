/*
** ddschema.cpp -- reader of the record schema files; see ddschema.h for the
** language.
*/
#include "ddschema.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace ddschema {

// Looked up with find rather than operator[], as the method is const and an unknown line must not
// add an entry. A line without a kept comment gives the empty string.
std::string Schema::comment(int line) const
{
    auto it = comments.find(line);
    return it == comments.end() ? std::string() : it->second;
}

// The result points into the uses vector, so it stays valid only until another entry is added.
// nullptr means that the module has no uses statement.
const Uses *Schema::findUses(const std::string &name) const
{
    for (const Uses &u : uses)
        if (u.module == name)
            return &u;
    return nullptr;
}

// Gives an index rather than a pointer, because classes still grows while statements are read and
// growth would move the elements. External classes are found too; -1 means no such name.
int Schema::findClass(const std::string &name) const
{
    for (size_t i = 0; i < classes.size(); i++)
        if (classes[i].name == name)
            return static_cast<int>(i);
    return -1;
}

size_t Schema::classCount() const
{
    size_t n = 0;
    for (const Class &c : classes)
        n += isExternal(c) ? 0 : 1;
    return n;
}

// Fields come from derive, so the sum is 0 for a schema that had errors, and external classes add
// nothing because derive passes over them.
size_t Schema::fieldCount() const
{
    size_t n = 0;
    for (const Class &c : classes)
        n += c.fields.size();
    return n;
}

// The statement reader admits widths of 8, 16 and 32 bits, which give 1, 2 and 4 bytes here.
int idBytes(const Class &c)
{
    return c.idBits / 8;
}

namespace {

// State shared by the two passes: statement() fills the schema and the waiting lists line by line,
// then the resolve functions work through the lists. It holds references, so the caller's schema
// and error list must outlive it.
struct Reader {
    Schema &s;
    std::vector<std::string> &errors;
    // Counts from 1 while the text is read. The resolve functions set it back to a waiting
    // statement's line, so that the short form of error() names the place where the statement
    // stood.
    int line = 0;
    // Index into Schema::classes, or -1 outside a class. An index stays right when the vector
    // grows, which a pointer would not.
    int cls = -1; /* current class */

    /* Statements kept until every class is known. */
    struct Pending {
        int line;
        int cls;
        std::vector<std::string> words;
    };
    // One list per keyword, since they are worked off in the order prop, has, in, ref and not in
    // file order.
    std::vector<Pending> props, hases, ins, refs;

    Reader(Schema &schema, std::vector<std::string> &errs) : s(schema), errors(errs) {}

    // Builds "file:line: class Name: text"; a negative c leaves the class part out. Any other c
    // must be a valid index. Reporting does not stop the reading, so one run can collect several
    // faults.
    void error(int at, int c, const std::string &text)
    {
        std::string m = s.file + ":" + std::to_string(at) + ": ";
        if (c >= 0)
            m += "class " + s.classes[static_cast<size_t>(c)].name + ": ";
        errors.push_back(m + text);
    }
    void error(const std::string &text) { error(line, cls, text); }
};

// A letter or underscore first, then letters, digits and underscores. The casts to unsigned char
// are needed because the ctype functions are undefined for negative char values.
bool isName(const std::string &w)
{
    if (w.empty() || !(std::isalpha(static_cast<unsigned char>(w[0])) || w[0] == '_'))
        return false;
    for (char ch : w)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'))
            return false;
    return true;
}

// Base 0 lets the prefix choose the radix: "0x10" gives 16, "010" gives 8 and "10" gives 10. On
// failure v keeps its old value.
bool toInt(const std::string &w, int64_t &v)
{
    if (w.empty())
        return false;
    char *end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would make
    // a good number fail.
    errno = 0;
    long long x = std::strtoll(w.c_str(), &end, 0);
    // The end test turns away trailing characters, so "12x" is not a number.
    if (errno != 0 || *end != '\0')
        return false;
    v = x;
    return true;
}

// Wider than toInt: "1.5" and "1e3" pass too. For integer types the caller therefore runs toInt as
// well.
bool isNumber(const std::string &w)
{
    if (w.empty())
        return false;
    char *end = nullptr;
    std::strtod(w.c_str(), &end);
    return *end == '\0';
}

// These names are looked up before typedefs, enums and classes, so a declared type with one of
// these names is not reached by a property.
const std::map<std::string, PropType> builtinTypes = {
    {"u8", PropType::U8},       {"s8", PropType::S8},         {"u16", PropType::U16},
    {"s16", PropType::S16},     {"u32", PropType::U32},       {"s32", PropType::S32},
    {"float", PropType::Float}, {"double", PropType::Double}, {"bool", PropType::Bool},
    {"char", PropType::Char}};

// The default covers the four-byte types u32, s32 and float. It would also answer 4 for Ref,
// Typedef and Enum, so propSize deals with those before it calls this.
int builtinSize(PropType t)
{
    switch (t) {
    case PropType::U8:
    case PropType::S8:
    case PropType::Bool:
    case PropType::Char:
        return 1;
    case PropType::U16:
    case PropType::S16:
        return 2;
    case PropType::Double:
        return 8;
    default:
        return 4;
    }
}

// True for everything but the two floating types, which includes Bool, Char, Enum, Typedef and
// Ref. Callers that need a narrower set exclude those themselves.
bool isIntegerType(PropType t)
{
    return t != PropType::Float && t != PropType::Double;
}

/* Options of has / in / ref after the class name: role, ownerrole, dir,
   tail, cascade.  Returns false after reporting a fault. */
struct RelOptions {
    std::string role, ownerRole;
    RelDir dir = RelDir::Both;
    bool tail = false, cascade = false;
    bool dirGiven = false;
};

// full is true for has and false for in and ref; there dir, tail and cascade end up as unexpected
// words. Reading starts at word from, and an option given twice keeps its last value. After a
// false return o may be partly filled.
bool relOptions(Reader &r, const std::vector<std::string> &w, size_t from, bool full, RelOptions &o)
{
    for (size_t i = from; i < w.size(); i++) {
        const std::string &k = w[i];
        if (k == "role" || k == "ownerrole") {
            if (i + 1 >= w.size() || !isName(w[i + 1])) {
                r.error(k + " needs a name");
                return false;
            }
            (k == "role" ? o.role : o.ownerRole) = w[++i];
        } else if (full && k == "dir") {
            if (i + 1 >= w.size()) {
                r.error("dir needs both, down or up");
                return false;
            }
            // The increment takes the option's value along, so the loop does not read it again as
            // an option.
            const std::string &d = w[++i];
            if (d == "both")
                o.dir = RelDir::Both;
            else if (d == "down")
                o.dir = RelDir::Down;
            else if (d == "up")
                o.dir = RelDir::Up;
            else {
                r.error("unknown direction \"" + d + "\"");
                return false;
            }
            o.dirGiven = true;
        } else if (full && k == "tail") {
            o.tail = true;
        } else if (full && k == "cascade") {
            o.cascade = true;
        } else {
            r.error("unexpected \"" + k + "\"");
            return false;
        }
    }
    return true;
}

// The first pass, called once for each line that has words; w must not be empty. Declarations go
// straight into the schema, while prop, has, in and ref wait for the second pass. A fault ends
// this statement only, and the next line is read as usual.
void statement(Reader &r, const std::vector<std::string> &w)
{
    Schema &s = r.s;
    const std::string &k = w[0];
    if (k == "module") {
        if (!s.module.empty()) {
            r.error("second module statement");
            return;
        }
        if (w.size() < 2 || !isName(w[1])) {
            r.error("module needs a name");
            return;
        }
        // The name is kept before the options are checked, so a bad option does not make each
        // later statement fail for want of a module.
        s.module = w[1];
        s.moduleLine = r.line;
        for (size_t i = 2; i < w.size(); i++) {
            int64_t v = 0;
            // An option whose value is missing or malformed matches no branch and ends up in the
            // last else, so one message serves both unknown words and bad values.
            if (w[i] == "prefix" && i + 1 < w.size() && isName(w[i + 1]))
                s.prefix = w[++i];
            else if (w[i] == "stamp" && i + 1 < w.size() && toInt(w[i + 1], v) && v >= 0 &&
                     v <= 0xffffffffLL) {
                // The range test above makes the cast exact; 0 is an allowed stamp.
                s.stamp = static_cast<uint32_t>(v);
                i++;
            } else if (w[i] == "block" && i + 1 < w.size() && toInt(w[i + 1], v) && v > 0 &&
                       v < 1000000) {
                s.blockSize = static_cast<int>(v);
                i++;
            } else if (w[i] == "unregistered") {
                s.unregistered = true;
            } else if (w[i] == "raising") {
                s.releaseRaises = true;
            } else {
                r.error("bad module option \"" + w[i] + "\"");
                return;
            }
        }
        // Since 0 is a legal stamp, the stored value cannot tell whether one was given, so the
        // words are searched for it.
        bool stamped = false;
        for (size_t i = 2; i < w.size(); i++)
            stamped = stamped || w[i] == "stamp";
        // These checks do not return in between: a module without prefix and without stamp gets
        // both messages at once.
        if (s.prefix.empty())
            r.error("module " + s.module + " has no prefix");
        if (s.unregistered && (stamped || s.blockSize))
            r.error("module " + s.module + " is unregistered: it has no stamp and no header block");
        else if (!stamped && !s.unregistered)
            r.error("module " + s.module + " has no stamp");
        return;
    }
    // The module statement was handled above, so whatever arrives here is another statement and
    // needs the module to be known.
    if (s.module.empty()) {
        r.error("the file must start with a module statement");
        return;
    }
    if (k == "default") {
        // A class copies the defaults when its own statement is read, so a later default would not
        // reach the classes already made.
        if (r.cls >= 0) {
            r.error("default stands before the classes");
            return;
        }
        for (size_t i = 1; i < w.size(); i++) {
            int64_t v = 0;
            if ((w[i] == "size" || w[i] == "grow") && i + 1 < w.size() && toInt(w[i + 1], v) &&
                v > 0 && v <= 1000000) {
                (w[i] == "size" ? s.defaultSize : s.defaultGrowth) = static_cast<int>(v);
                i++;
            } else if (w[i] == "exact") {
                s.growExact = true;
            } else {
                r.error("bad default option \"" + w[i] + "\"");
                return;
            }
        }
        return;
    }
    // Sets all four flags each time, so a second verbs statement replaces the first one entirely.
    // "short" leaves all four false.
    if (k == "verbs") {
        bool plural = w.size() == 3 && w[1] == "long" && w[2] == "plural";
        bool nextFirst = w.size() == 3 && w[1] == "store" && w[2] == "nextfirst";
        // Two words need one of the three plain forms; three words pass only as "long plural" or
        // "store nextfirst".
        if ((w.size() != 2 && !plural && !nextFirst) || (w[1] != "long" && w[1] != "short" && w[1] != "store")) {
            r.error("verbs needs long, long plural, short, store or store nextfirst");
            return;
        }
        s.createNextFirst = nextFirst;
        s.longVerbs = w[1] == "long";
        s.pluralFreeAll = plural;
        s.storeVerbs = w[1] == "store";
        return;
    }
    if (k == "life") {
        if (s.unregistered) {
            r.error("life: an unregistered module has no life cycle");
            return;
        }
        // A nonzero line marks that the statement was seen; source lines count from 1, so 0 is
        // free to mean none.
        if (s.life.line) {
            r.error("life stands once (line " + std::to_string(s.life.line) + ")");
            return;
        }
        // Collected in a local and copied at the end, so a faulty statement leaves the schema's
        // life cycle unset.
        Life l;
        l.line = r.line;
        // The words go in pairs of key and name. The slot found for a key must still be empty,
        // which turns away a key given twice; an unknown key gives nullptr and is refused as well.
        for (size_t i = 1; i < w.size(); i += 2) {
            std::string *slot = w[i] == "register" ? &l.registerName : w[i] == "start" ? &l.start
                                : w[i] == "stop"   ? &l.stop    : w[i] == "started" ? &l.started
                                : w[i] == "save"   ? &l.save    : w[i] == "load" ? &l.load : nullptr;
            if (!slot || i + 1 >= w.size() || !isName(w[i + 1]) || !slot->empty()) {
                r.error("life needs register, start, stop and started, each with a name, and save and load together");
                return;
            }
            *slot = w[i + 1];
        }
        // The comparison of the two empty() results is true when just one of save and load is
        // given; both or neither pass.
        if (l.registerName.empty() || l.start.empty() || l.stop.empty() || l.started.empty() ||
            l.save.empty() != l.load.empty()) {
            r.error("life needs register, start, stop and started, each with a name, and save and load together");
            return;
        }
        s.life = l;
        return;
    }
    if (k == "typedef") {
        int64_t v = 0, reg = 0;
        // Either three words or five. The width may be 0, and then the long form may follow, as in
        // "typedef T 0 width 4", which stores size 0 and width 4. Without the long form the last
        // value stays 0.
        if ((w.size() != 3 && w.size() != 5) || !isName(w[1]) || !toInt(w[2], v) || v < 0 || v > 8) {
            r.error("typedef needs a name and a width in bytes (0 to 8)");
            return;
        }
        if (w.size() == 5 &&
            (v != 0 || w[3] != "width" || !toInt(w[4], reg) || (reg != 1 && reg != 2 && reg != 4 && reg != 8))) {
            r.error("typedef " + w[1] + ": \"width <bytes>\" (1, 2, 4 or 8) follows width 0 only");
            return;
        }
        s.typedefs.push_back({w[1], static_cast<int>(v), r.line, static_cast<int>(reg)});
        return;
    }
    if (k == "uses") {
        if (w.size() != 4 || !isName(w[1]) || w[2] != "prefix" || !isName(w[3])) {
            r.error("uses needs <Module> prefix <p>");
            return;
        }
        if (w[1] == s.module) {
            r.error("uses names another module");
            return;
        }
        // A module may be listed once only, since findUses returns the first match and a second
        // prefix would go unnoticed.
        for (const Uses &u : s.uses)
            if (u.module == w[1]) {
                r.error("uses " + w[1] + " twice (line " + std::to_string(u.line) + ")");
                return;
            }
        s.uses.push_back({w[1], w[3], r.line});
        return;
    }
    if (k == "enum") {
        if (w.size() < 2 || !isName(w[1])) {
            r.error("enum needs a name");
            return;
        }
        Enum e;
        e.name = w[1];
        e.line = r.line;
        for (size_t i = 2; i < w.size(); i++) {
            // Items are split at blanks before this, so "A=1" must be written without spaces
            // around the sign. The npos test comes first and keeps both substr calls from working
            // on a missing sign.
            size_t eq = w[i].find('=');
            EnumItem it;
            if (eq == std::string::npos || !isName(w[i].substr(0, eq)) ||
                !toInt(w[i].substr(eq + 1), it.value)) {
                r.error("bad enum item \"" + w[i] + "\" (Name=value)");
                return;
            }
            it.name = w[i].substr(0, eq);
            e.items.push_back(it);
        }
        // Stored only when all items were read, so a faulty enum is unknown to the properties that
        // name it.
        s.enums.push_back(e);
        return;
    }
    if (k == "extern") {
        // An external class takes no members here. With no current class, a prop or has line that
        // follows is refused instead of being added to the class before.
        r.cls = -1;
        // 0 stands for a missing or unknown width and is refused in the next test. The size check
        // guards w[2] on short statements.
        int bits = w.size() >= 3 ? (w[2] == "id8" ? 8 : w[2] == "id16" ? 16 : w[2] == "id32" ? 32 : 0) : 0;
        if (w.size() != 5 || !isName(w[1]) || !bits || w[3] != "from" || !isName(w[4])) {
            r.error("extern needs <Class> id8|id16|id32 from <Module>");
            return;
        }
        if (s.findClass(w[1]) >= 0) {
            r.error(r.line, s.findClass(w[1]), "declared twice");
            return;
        }
        if (w[4] == s.module) {
            r.error("extern names a class of another module");
            return;
        }
        Class c;
        c.name = w[1];
        c.line = r.line;
        c.idBits = bits;
        c.externalModule = w[4];
        s.classes.push_back(c);
        return;
    }
    if (k == "class") {
        // Cleared before the checks, so that members after a faulty class statement are not
        // attached to the previous class.
        r.cls = -1;
        if (w.size() < 3 || !isName(w[1])) {
            r.error("class needs a name and an id width");
            return;
        }
        if (s.findClass(w[1]) >= 0) {
            r.error(r.line, s.findClass(w[1]), "declared twice");
            return;
        }
        Class c;
        c.name = w[1];
        c.line = r.line;
        // Start values from the default statement; the size and grow options below may replace
        // them.
        c.initialSize = s.defaultSize;
        c.growth = s.defaultGrowth;
        if (w[2] == "id8")
            c.idBits = 8;
        else if (w[2] == "id16")
            c.idBits = 16;
        else if (w[2] == "id32")
            c.idBits = 32;
        else {
            r.error("class " + c.name + ": id width must be id8, id16 or id32");
            return;
        }
        // The class is entered before its options are read. A bad option is then reported alone,
        // and the members that follow still find their class.
        s.classes.push_back(c);
        r.cls = static_cast<int>(s.classes.size()) - 1;
        // This reference holds because nothing is added to classes before the function returns.
        Class &cc = s.classes.back();
        for (size_t i = 3; i < w.size(); i++) {
            int64_t v = 0;
            if (w[i] == "nolist")
                cc.list = false;
            else if (w[i] == "parallel")
                cc.parallel = true;
            else if (w[i] == "handdestroy")
                cc.handDestroy = true;
            else if (w[i] == "extends" && i + 1 < w.size() && isName(w[i + 1]))
                cc.extends = w[++i];
            else if (w[i] == "ownercreate" && i + 1 < w.size() && isName(w[i + 1]))
                cc.ownerCreateArgs.push_back(w[++i]);
            else if ((w[i] == "size" || w[i] == "grow") && i + 1 < w.size() && toInt(w[i + 1], v) &&
                     v > 0 && v <= 1000000) {
                (w[i] == "size" ? cc.initialSize : cc.growth) = static_cast<int>(v);
                i++;
            } else {
                r.error("bad class option \"" + w[i] + "\"");
                return;
            }
        }
        if (!cc.extends.empty() && cc.extends == s.module)
            r.error("a class cannot extend its own module");
        if (cc.parallel && !cc.extends.empty())
            r.error("a class is either parallel or an extension");
        // ownercreate may be repeated, each one adding a name, and needs extends on a class that
        // is not parallel.
        if (!cc.ownerCreateArgs.empty() && (cc.extends.empty() || cc.parallel))
            r.error("ownercreate belongs to an extension");
        return;
    }
    if (r.cls < 0) {
        r.error("\"" + k + "\" outside a class");
        return;
    }
    // Kept with line and class, because such a statement may name a class, typedef or enum that is
    // declared further down.
    if (k == "prop")
        r.props.push_back({r.line, r.cls, w});
    else if (k == "has")
        r.hases.push_back({r.line, r.cls, w});
    else if (k == "in")
        r.ins.push_back({r.line, r.cls, w});
    else if (k == "ref")
        r.refs.push_back({r.line, r.cls, w});
    else if (k == "create") {
        Class &c = s.classes[static_cast<size_t>(r.cls)];
        if (c.createLine) {
            r.error("second create statement");
            return;
        }
        // Also serves as the mark that a create statement was seen, even when an argument below
        // turns out bad.
        c.createLine = r.line;
        for (size_t i = 1; i < w.size(); i++) {
            /* <arg> or <arg>:<Prop>, the count of the pool that value array <Prop> makes */
            size_t colon = w[i].find(':');
            // "n:Items" gives the argument n and the bind Items; "n" gives n and an empty bind, as
            // substr with npos takes the whole word. "n:" is refused below, because its bind is no
            // name.
            std::string arg = w[i].substr(0, colon), bind = colon == std::string::npos ? "" : w[i].substr(colon + 1);
            if (!isName(arg) || (colon != std::string::npos && !isName(bind))) {
                r.error("bad create argument \"" + w[i] + "\"");
                return;
            }
            // Both lists grow together, so createArgs and createBinds have equal length and derive
            // can use one index for both.
            c.createArgs.push_back(arg);
            c.createBinds.push_back(bind);
        }
    } else
        r.error("unknown statement \"" + k + "\"");
}

// Declared ahead because resolveProp calls it and is defined first.
void resolvePropWords(Reader &r, const Reader::Pending &p, Prop &pr, const std::vector<std::string> &w);

/* Resolves a property statement. */
void resolveProp(Reader &r, const Reader::Pending &p)
{
    const std::vector<std::string> &w = p.words;
    // Puts the reader back to where the statement stood, so that messages name its line and class.
    r.line = p.line;
    r.cls = p.cls;
    if (w.size() < 3 || !isName(w[1])) {
        r.error("prop needs a name and a type");
        return;
    }
    Prop pr;
    /* "handget" may stand anywhere after the type; the rest is read without it */
    std::vector<std::string> rest;
    // The first three words are kept whatever they are, so a property may itself be called
    // handget. It also means that rest has the name and the type at fixed places.
    for (size_t i = 0; i < w.size(); i++) {
        if (i >= 3 && w[i] == "handget")
            pr.handGet = true;
        else
            rest.push_back(w[i]);
    }
    resolvePropWords(r, p, pr, rest);
}

/* The property statement without its "handget" word. */
void resolvePropWords(Reader &r, const Reader::Pending &p, Prop &pr, const std::vector<std::string> &w)
{
    // The type word is tried as a built-in type, then as a typedef, an enum and a class; the first
    // kind that matches decides. A class as the type makes a reference to it.
    Schema &s = r.s;
    pr.name = w[1];
    pr.cls = p.cls;
    pr.line = p.line;
    pr.typeName = w[2];
    auto bt = builtinTypes.find(w[2]);
    if (bt != builtinTypes.end())
        pr.type = bt->second;
    else {
        int td = -1, en = -1;
        for (size_t i = 0; i < s.typedefs.size(); i++)
            if (s.typedefs[i].name == w[2])
                td = static_cast<int>(i);
        for (size_t i = 0; i < s.enums.size(); i++)
            if (s.enums[i].name == w[2])
                en = static_cast<int>(i);
        int rc = s.findClass(w[2]);
        if (td >= 0) {
            pr.type = PropType::Typedef;
            pr.typedefIndex = td;
        } else if (en >= 0) {
            pr.type = PropType::Enum;
            pr.enumIndex = en;
        } else if (rc >= 0) {
            pr.type = PropType::Ref;
            pr.refClass = rc;
        } else {
            r.error("property " + pr.name + ": unknown type \"" + w[2] + "\"");
            return;
        }
    }
    // What may follow the type is the word array and then "=" with one value, in this order.
    size_t i = 3;
    if (i < w.size() && w[i] == "array") {
        pr.array = true;
        i++;
    }
    if (i < w.size()) {
        // Exactly two words must remain, the sign and the value. "=5" written together is a single
        // word and is refused.
        if (w[i] != "=" || i + 2 != w.size()) {
            r.error("property " + pr.name + ": expected \"= default\" after the type");
            return;
        }
        const std::string &d = w[i + 1];
        if (d == "none") {
            // Ref, Enum and Typedef count as integer types and may take none. Bool and Char do
            // too, so they are excluded by name.
            if (!isIntegerType(pr.type) || pr.type == PropType::Bool || pr.type == PropType::Char) {
                r.error("property " + pr.name + ": none needs an integer or reference type");
                return;
            }
            pr.dflt = DefaultKind::None;
        } else if (d == "unset")
            pr.dflt = DefaultKind::Unset;
        else if (isNumber(d)) {
            if (pr.type == PropType::Ref) {
                r.error("property " + pr.name + ": a reference takes none or unset");
                return;
            }
            int64_t v = 0;
            // isNumber let "1.5" through; for an integer type it fails here. v also receives the
            // value for the range check below.
            if (isIntegerType(pr.type) && !toInt(d, v)) {
                r.error("property " + pr.name + ": default \"" + d + "\" is not an integer");
                return;
            }
            // Typedef values skip the range check. An enum is checked as a signed 32-bit value.
            if (isIntegerType(pr.type) && pr.type != PropType::Typedef) {
                int bits = 8 * builtinSize(pr.type == PropType::Enum ? PropType::S32 : pr.type);
                bool sig = pr.type == PropType::S8 || pr.type == PropType::S16 ||
                           pr.type == PropType::S32 || pr.type == PropType::Enum;
                // For s8, bits is 8 and the range -128 to 127; for u8 it is 0 to 255. The shifts
                // are done in 64 bits, because the shift by 32 for u32 would overflow a 32-bit
                // type.
                int64_t lo = sig ? -(int64_t(1) << (bits - 1)) : 0;
                int64_t hi = sig ? (int64_t(1) << (bits - 1)) - 1 : (int64_t(1) << bits) - 1;
                if (v < lo || v > hi) {
                    r.error("property " + pr.name + ": default " + d + " does not fit " + pr.typeName);
                    return;
                }
            }
            pr.dflt = DefaultKind::Value;
            // The text is kept as it was written, so "0x10" is not turned into 16.
            pr.dfltText = d;
        } else {
            r.error("property " + pr.name + ": bad default \"" + d + "\"");
            return;
        }
        // Tested after the value was read, so it refuses any default on an array, none and unset
        // included.
        if (pr.array) {
            r.error("property " + pr.name + ": a value array has no default");
            return;
        }
    }
    if (pr.handGet && pr.array) {
        r.error("property " + pr.name + ": handget needs a plain value, not a value array");
        return;
    }
    // Added only after all checks have passed. The class keeps an index into the common list, and
    // the order of both follows the order of the prop lines.
    s.props.push_back(pr);
    s.classes[static_cast<size_t>(p.cls)].props.push_back(static_cast<int>(s.props.size()) - 1);
}

// Makes the relation from the owner's side. Its memberLine is left alone, and a matching "in" line
// in the member class sets it later.
void resolveHas(Reader &r, const Reader::Pending &p)
{
    Schema &s = r.s;
    const std::vector<std::string> &w = p.words;
    r.line = p.line;
    r.cls = p.cls;
    if (w.size() < 3) {
        r.error("has needs many, one or array and a member class");
        return;
    }
    Rel rel;
    if (w[1] == "many")
        rel.type = RelType::Many;
    else if (w[1] == "one")
        rel.type = RelType::One;
    else if (w[1] == "array")
        rel.type = RelType::Array;
    else {
        r.error("unsupported relation type \"" + w[1] + "\"");
        return;
    }
    rel.member = s.findClass(w[2]);
    if (rel.member < 0) {
        r.error("relation to unknown class \"" + w[2] + "\"");
        return;
    }
    // The relation could need fields in the member, and derive makes none for external classes.
    if (isExternal(s.classes[static_cast<size_t>(rel.member)])) {
        r.error("relation to " + w[2] + " of module " + s.classes[static_cast<size_t>(rel.member)].externalModule +
                ": declare an extension class of it here");
        return;
    }
    RelOptions o;
    if (!relOptions(r, w, 3, true, o))
        return;
    rel.owner = p.cls;
    rel.role = o.role;
    rel.ownerRole = o.ownerRole;
    rel.dir = o.dir;
    rel.tail = o.tail;
    rel.cascade = o.cascade;
    rel.line = p.line;
    // These three checks report without returning. The relation is still recorded, so the member's
    // "in" line finds it and does not add a second message.
    if (rel.tail && rel.type != RelType::Many)
        r.error("tail needs a has many relation");
    if (rel.tail && rel.dir == RelDir::Up)
        r.error("tail needs the owner to walk its members (dir both or down)");
    if (rel.cascade && rel.dir == RelDir::Up)
        r.error("cascade needs the owner to reach its members (dir both or down)");
    // Member, role and owner role together tell an owner's relations apart; type and direction do
    // not count. "has many Pin" and "has one Pin" in one class therefore clash unless a role
    // differs.
    for (int other : s.classes[static_cast<size_t>(p.cls)].ownerRels) {
        const Rel &x = s.rels[static_cast<size_t>(other)];
        if (x.member == rel.member && x.role == rel.role && x.ownerRole == rel.ownerRole) {
            r.error("relation to " + w[2] + " declared twice (line " + std::to_string(x.line) + ")");
            return;
        }
    }
    s.rels.push_back(rel);
    s.classes[static_cast<size_t>(p.cls)].ownerRels.push_back(static_cast<int>(s.rels.size()) - 1);
}

// An "in" line places the member end of a relation that a has line made, so the has lines must be
// resolved before. A "ref" line makes a relation of its own, seen from the member. An external
// owner is accepted for a ref.
void resolveIn(Reader &r, const Reader::Pending &p, bool isRef)
{
    Schema &s = r.s;
    const std::vector<std::string> &w = p.words;
    r.line = p.line;
    r.cls = p.cls;
    if (w.size() < 2) {
        r.error(w[0] + " needs an owner class");
        return;
    }
    int owner = s.findClass(w[1]);
    if (owner < 0) {
        r.error("relation to unknown class \"" + w[1] + "\"");
        return;
    }
    RelOptions o;
    if (!relOptions(r, w, 2, false, o))
        return;
    // No class is added in the second pass, so the reference stays valid while relations are
    // appended.
    Class &c = s.classes[static_cast<size_t>(p.cls)];
    if (isRef) {
        if (!o.role.empty()) {
            r.error("ref takes no role (the owner keeps nothing)");
            return;
        }
        Rel rel;
        rel.owner = owner;
        rel.member = p.cls;
        rel.ownerRole = o.ownerRole;
        rel.type = RelType::One;
        // With direction up, derive makes an owner field in the member and nothing in the owner.
        rel.dir = RelDir::Up;
        rel.fromRef = true;
        rel.line = p.line;
        rel.memberLine = p.line;
        // Relations placed by "in" are in this list already, so a ref also clashes with an "in"
        // from the same owner with the same owner role and no role.
        for (int other : c.memberRels) {
            const Rel &x = s.rels[static_cast<size_t>(other)];
            if (x.owner == owner && x.ownerRole == rel.ownerRole && x.role.empty()) {
                r.error("relation from " + w[1] + " placed twice (line " + std::to_string(x.memberLine) + ")");
                return;
            }
        }
        s.rels.push_back(rel);
        int idx = static_cast<int>(s.rels.size()) - 1;
        s.classes[static_cast<size_t>(owner)].ownerRels.push_back(idx);
        c.memberRels.push_back(idx);
        return;
    }
    for (int idx : s.classes[static_cast<size_t>(owner)].ownerRels) {
        Rel &x = s.rels[static_cast<size_t>(idx)];
        if (x.fromRef || x.member != p.cls || x.role != o.role || x.ownerRole != o.ownerRole)
            continue;
        // A nonzero memberLine means that another "in" line has taken this relation.
        if (x.memberLine) {
            r.error("relation from " + w[1] + " placed twice (line " + std::to_string(x.memberLine) + ")");
            return;
        }
        x.memberLine = p.line;
        c.memberRels.push_back(idx);
        return;
    }
    std::string what = "no relation from " + w[1] + " to " + c.name;
    if (!o.role.empty())
        what += " with role " + o.role;
    if (!o.ownerRole.empty())
        what += " with owner role " + o.ownerRole;
    r.error(what);
}

// Needs a resolved property, since the indices are used unchecked. A reference takes the id width
// of its class, so one to an id16 class is 2 bytes; a typedef may give 0.
int propSize(const Schema &s, const Prop &p)
{
    switch (p.type) {
    case PropType::Ref:
        return idBytes(s.classes[static_cast<size_t>(p.refClass)]);
    case PropType::Typedef:
        return s.typedefs[static_cast<size_t>(p.typedefIndex)].size;
    case PropType::Enum:
        return 4;
    default:
        return builtinSize(p.type);
    }
}

/* Makes the fields and pools of every class by the compiler's rules. */
void derive(Reader &r)
{
    // Runs only when no statement had a fault. Fields are collected in the order list links,
    // properties, member ends, owner ends, and that order decides the final layout.
    Schema &s = r.s;
    /* Member ends not placed by "in" follow the placed ones, in the order
       the owners declare them. */
    std::vector<std::vector<int>> unplaced(s.classes.size());
    // A memberLine of 0 means that no "in" or "ref" line placed the relation.
    for (size_t i = 0; i < s.rels.size(); i++)
        if (!s.rels[i].memberLine)
            unplaced[static_cast<size_t>(s.rels[i].member)].push_back(static_cast<int>(i));
    for (size_t ci = 0; ci < s.classes.size(); ci++) {
        Class &c = s.classes[ci];
        int cls = static_cast<int>(ci);
        if (isExternal(c))
            continue;
        std::vector<Field> made;
        std::vector<int> poolsMade;
        // Pool names must differ within a class, while two classes may use the same one. A
        // repeated name gives -1, which then stands in the two fields' pool index; the reported
        // error makes the whole parse fail.
        auto addPool = [&](Pool p) {
            for (int other : poolsMade)
                if (s.pools[static_cast<size_t>(other)].name == p.name) {
                    r.error(c.line, cls, "pool " + p.name + " made twice");
                    return -1;
                }
            s.pools.push_back(p);
            poolsMade.push_back(static_cast<int>(s.pools.size()) - 1);
            return poolsMade.back();
        };
        /* An array pool and its start and count fields, made by the pool's
           property or relation. */
        auto addArrayPool = [&](const Pool &pool, FieldKind startKind, FieldKind countKind) {
            int pl = addPool(pool);
            Field st;
            st.name = pool.startField;
            st.kind = startKind;
            st.size = 4;
            st.prop = pool.prop;
            st.rel = pool.rel;
            st.pool = pl;
            // The count field is a copy of the start field, so both share size, property, relation
            // and pool and differ in name and kind.
            Field cn = st;
            cn.name = pool.countField;
            cn.kind = countKind;
            made.push_back(st);
            made.push_back(cn);
        };
        // An extension gets no list links of its own; a plain or parallel class does unless it
        // says nolist.
        bool main = c.extends.empty() || c.parallel;
        if (main && c.list) {
            Field prev, next;
            // For a class Net the two links are pNet_ and nNet_, each as wide as the class's id.
            prev.name = "p" + c.name + "_";
            prev.kind = FieldKind::ListPrev;
            prev.size = idBytes(c);
            prev.dflt = DefaultKind::None;
            next.name = "n" + c.name + "_";
            next.kind = FieldKind::ListNext;
            next.size = idBytes(c);
            next.dflt = DefaultKind::None;
            made.push_back(prev);
            made.push_back(next);
        }
        for (int pi : c.props) {
            const Prop &p = s.props[static_cast<size_t>(pi)];
            if (p.array) {
                Pool pool;
                // An array property Pin of type u16 makes the pool PinsArray with 2-byte elements
                // and the fields fxPin_ and sPin_.
                pool.name = p.name + "sArray";
                pool.cls = cls;
                pool.size = propSize(s, p);
                pool.ids = p.type == PropType::Ref;
                pool.prop = pi;
                pool.startField = "fx" + p.name + "_";
                pool.countField = "s" + p.name + "_";
                addArrayPool(pool, FieldKind::ArrayStart, FieldKind::ArrayCount);
            } else {
                Field f;
                f.name = p.name;
                f.kind = FieldKind::Value;
                f.size = propSize(s, p);
                f.prop = pi;
                f.dflt = p.dflt;
                f.dfltText = p.dfltText;
                // A reference whose default is still Zero gets None instead. One written as unset
                // keeps that.
                if (p.type == PropType::Ref && f.dflt == DefaultKind::Zero)
                    f.dflt = DefaultKind::None;
                made.push_back(f);
            }
        }
        // Owner classes whose plain owner field has been made. Relations without an owner role
        // share that one field.
        std::set<int> marked;
        // Placed relations come first in line order, then the unplaced ones. The joined list is
        // written back, so memberRels afterwards holds all member ends in field order.
        std::vector<int> chain = c.memberRels;
        chain.insert(chain.end(), unplaced[ci].begin(), unplaced[ci].end());
        c.memberRels = chain;
        for (int ri : chain) {
            const Rel &rel = s.rels[static_cast<size_t>(ri)];
            const Class &owner = s.classes[static_cast<size_t>(rel.owner)];
            size_t before = made.size();
            if (rel.dir != RelDir::Down) {
                // Two relations from Net without owner role make a single oNet in the member. With
                // the owner role Drv a relation gets its own field, oDrvNet.
                bool make = !rel.ownerRole.empty() || !marked.count(rel.owner);
                if (rel.ownerRole.empty())
                    marked.insert(rel.owner);
                if (make) {
                    Field f;
                    f.name = "o" + rel.ownerRole + owner.name;
                    f.kind = FieldKind::Owner;
                    f.size = idBytes(owner);
                    f.rel = ri;
                    f.dflt = DefaultKind::None;
                    made.push_back(f);
                }
            }
            // In a has many relation the members are chained, so each holds the next one. Owner
            // Net, role In and member Pin give nNetInPin.
            if (rel.dir != RelDir::Up && rel.type == RelType::Many) {
                Field f;
                f.name = "n" + owner.name + rel.role + c.name;
                f.kind = FieldKind::Next;
                f.size = idBytes(c);
                f.rel = ri;
                f.dflt = DefaultKind::None;
                made.push_back(f);
            }
            // A missing "in" matters only if the relation made a field here, since its place would
            // then be undefined. A has one with dir down, for example, adds no field to the member
            // and passes.
            if (!rel.memberLine && made.size() != before)
                r.error(rel.line, rel.owner,
                        "relation to " + c.name + " makes fields in " + c.name +
                            " but has no \"in " + owner.name + "\" there");
        }
        for (int ri : c.ownerRels) {
            const Rel &rel = s.rels[static_cast<size_t>(ri)];
            const Class &mem = s.classes[static_cast<size_t>(rel.member)];
            // The owner keeps nothing for an upward relation, which includes each relation made by
            // ref.
            if (rel.dir == RelDir::Up)
                continue;
            if (rel.type == RelType::Array) {
                Pool pool;
                pool.name = rel.role + mem.name + "sArray";
                pool.cls = cls;
                pool.size = idBytes(mem);
                pool.ids = true;
                pool.rel = ri;
                pool.startField = "fx" + rel.role + mem.name + "_";
                pool.countField = "s" + rel.role + mem.name + "_";
                addArrayPool(pool, FieldKind::RelArrayStart, FieldKind::RelArrayCount);
            } else {
                // Has one and has many both give the owner a first field, such as fInPin for role
                // In and member Pin.
                Field f;
                f.name = "f" + rel.role + mem.name;
                f.kind = FieldKind::First;
                f.size = idBytes(mem);
                f.rel = ri;
                f.dflt = DefaultKind::None;
                made.push_back(f);
                // The same Field is changed and added again, so the last field agrees with the
                // first one in size, relation and default.
                if (rel.tail) {
                    f.name = "l" + rel.role + mem.name;
                    f.kind = FieldKind::Last;
                    made.push_back(f);
                }
            }
        }
        /* Each field and pool went to the front of its chain. */
        c.fields.assign(made.rbegin(), made.rend());
        // Both orders are kept: poolsMade as made, which the create arguments follow, and pools
        // reversed like the fields.
        c.poolsMade = poolsMade;
        c.pools.assign(poolsMade.rbegin(), poolsMade.rend());
        /* A name made twice is reported where it was made the second time. */
        std::map<std::string, size_t> seen;
        // Walks the fields as made and not the reversed list, so that the second one made is the
        // one reported.
        for (size_t fi = 0; fi < made.size(); fi++) {
            const Field &f = made[fi];
            auto it = seen.find(f.name);
            if (it != seen.end()) {
                int at = c.line;
                if (f.prop >= 0)
                    at = s.props[static_cast<size_t>(f.prop)].line;
                else if (f.rel >= 0) {
                    const Rel &rel = s.rels[static_cast<size_t>(f.rel)];
                    // The fault lies in this class, so its own line is named: the has line if it
                    // is the owner, else the "in" line, or the has line when nothing placed the
                    // relation.
                    at = rel.owner == cls ? rel.line : (rel.memberLine ? rel.memberLine : rel.line);
                }
                r.error(at, cls, "duplicate field " + f.name);
            } else
                seen[f.name] = fi;
        }
        // Also entered for a class with pools but no create statement, which is then reported at
        // the class line. A create without arguments is fine when the class makes no pool.
        if (!c.poolsMade.empty() || c.createLine) {
            if (c.createArgs.size() != c.poolsMade.size())
                r.error(c.createLine ? c.createLine : c.line, cls,
                        "create takes one count per pool: " + std::to_string(c.poolsMade.size()) +
                            " pool(s), " + std::to_string(c.createArgs.size()) + " argument(s)");
        }
        /* The pool of each create argument: in the order the pools are made,
           or, when the arguments name their value arrays, the one named. */
        c.createPools = c.poolsMade;
        // True once any argument names its array; from then on all of them must.
        bool bound = false;
        for (const std::string &b : c.createBinds) bound = bound || !b.empty();
        for (const std::string &b : c.createBinds)
            if (bound && b.empty()) {
                r.error(c.createLine, cls, "create names the value array of every argument or of none");
                // Ends the reports after the first unnamed argument and skips the matching below,
                // which would only repeat the fault.
                bound = false;
            }
        // Equal counts are required because createPools is indexed by the argument number.
        if (bound && c.createArgs.size() == c.poolsMade.size()) {
            for (size_t i = 0; i < c.createBinds.size(); i++) {
                int found = -1;
                for (int pl : c.poolsMade) {
                    const Pool &pool = s.pools[static_cast<size_t>(pl)];
                    // Only pools of value arrays can be named. The pool of an array relation has
                    // no property, so a class with one has to list its counts in the order the
                    // pools are made.
                    if (pool.prop >= 0 && s.props[static_cast<size_t>(pool.prop)].name == c.createBinds[i])
                        found = pl;
                }
                if (found < 0)
                    r.error(c.createLine, cls, "create argument " + c.createArgs[i] + " names no value array \"" +
                                                   c.createBinds[i] + "\" of the class");
                // Compares with earlier arguments only: their entries already hold the named
                // pools, while later ones still hold the preset order.
                for (size_t j = 0; j < i; j++)
                    if (found >= 0 && c.createPools[j] == found)
                        r.error(c.createLine, cls, "create arguments " + c.createArgs[j] + " and " + c.createArgs[i] +
                                                       " count the same pool");
                c.createPools[i] = found;
            }
        }
    }
}

} // namespace

// Starts from an empty schema but appends to errors, so one list can serve several files. After a
// false return the schema may be partly filled, with its fields not made.
bool parseSchemaText(const std::string &text, const std::string &file, Schema &schema,
                     std::vector<std::string> &errors)
{
    schema = Schema();
    schema.file = file;
    // Messages from before this call must not count as faults of this text.
    size_t first = errors.size();
    Reader r(schema, errors);
    std::istringstream in(text);
    std::string ln;
    while (std::getline(in, ln)) {
        r.line++;
        // A hash starts a comment wherever it stands; there is no quoting.
        size_t hash = ln.find('#');
        std::string comment;
        if (hash != std::string::npos) {
            comment = ln.substr(hash + 1);
            ln.erase(hash);
        }
        // Extraction skips all white space including carriage returns, so files with either line
        // ending give the same words.
        std::istringstream ws(ln);
        std::vector<std::string> words;
        std::string w;
        while (ws >> w)
            words.push_back(w);
        if (!words.empty()) {
            statement(r, words);
            /* a statement's trailing comment is kept for the generated code */
            size_t a = comment.find_first_not_of(" \t\r"), b = comment.find_last_not_of(" \t\r");
            // Blanks at both ends are cut, so "#  width " is kept as "width". A comment that is
            // blank, or that stands on a line of its own, is not kept.
            if (a != std::string::npos) schema.comments[r.line] = comment.substr(a, b - a + 1);
        }
    }
    if (schema.module.empty() && errors.size() == first) {
        r.cls = -1;
        r.error(r.line ? r.line : 1, -1, "no module statement");
    }
    // The order of the four loops matters: has makes the relations that "in" looks up, and ref
    // comes last so that its check for duplicates sees those placed by "in".
    for (const Reader::Pending &p : r.props)
        resolveProp(r, p);
    for (const Reader::Pending &p : r.hases)
        resolveHas(r, p);
    for (const Reader::Pending &p : r.ins)
        resolveIn(r, p, false);
    /* Plain references stand among the member ends in file order, so "in"
       and "ref" lines are placed again in line order. */
    for (const Reader::Pending &p : r.refs)
        resolveIn(r, p, true);
    // Sorting by memberLine mixes the "in" and "ref" ends back into file order, on which the order
    // of the member's fields depends.
    for (Class &c : schema.classes) {
        std::vector<int> &m = c.memberRels;
        std::stable_sort(m.begin(), m.end(), [&](int a, int b) {
            return schema.rels[static_cast<size_t>(a)].memberLine <
                   schema.rels[static_cast<size_t>(b)].memberLine;
        });
    }
    // derive follows indices without checking them and works from complete relations, so it is
    // left out after any fault.
    if (errors.size() == first)
        derive(r);
    return errors.size() == first;
}

// An unreadable file still resets the schema and sets its file name, so no content of an earlier
// parse remains in it.
bool parseSchemaFile(const std::string &path, Schema &schema, std::vector<std::string> &errors)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        schema = Schema();
        schema.file = path;
        errors.push_back(path + ": cannot read the file");
        return false;
    }
    std::ostringstream all;
    // For an empty file this inserts nothing and sets the stream's fail bit, yet str() still gives
    // the empty text, and the parser then reports the missing module statement.
    all << f.rdbuf();
    return parseSchemaText(all.str(), path, schema, errors);
}

// Places one entry per class of the module itself, in declaration order, after a header of
// blockHeaderSize bytes, and returns the total size. The schema must have been parsed without
// errors, as the pools come from derive.
int blockLayout(const Schema &schema, std::vector<BlockEntry> &entries)
{
    entries.clear();
    int at = blockHeaderSize;
    for (size_t i = 0; i < schema.classes.size(); i++) {
        const Class &c = schema.classes[i];
        if (isExternal(c))
            continue;
        // External classes are skipped, so an entry's position can differ from its class index;
        // cls leads back to the class.
        BlockEntry e;
        e.cls = static_cast<int>(i);
        e.offset = at;
        // The opposite of derive's test for a main class; the two must agree on what an extension
        // is.
        bool ext = !c.extends.empty() && !c.parallel;
        int size = 0;
        if (ext)
            size = 4;
        else {
            if (c.list) {
                e.headBits = c.idBits;
                // Three ids rounded up to a multiple of four: id8 takes 3 bytes and gets 4, id16
                // takes 6 and gets 8, id32 takes exactly 12.
                size += (3 * idBytes(c) + 3) / 4 * 4;
            }
            size += 8;
        }
        // Each pool adds 8 bytes, for extensions too. A listed id16 class with one pool comes to 8
        // + 8 + 8 = 24, an extension with one pool to 4 + 8 = 12.
        size += 8 * static_cast<int>(c.pools.size());
        e.size = size;
        // Entries follow each other without gaps. Each size is a multiple of four, so the offsets
        // keep the header size's alignment to four bytes.
        at += size;
        entries.push_back(e);
    }
    // The end of the last entry, or just the header size when the module has no class of its own.
    return at;
}

} // namespace ddschema
