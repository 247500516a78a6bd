/*
** schemacheck.cpp -- checks a record schema file.
**
**   schemacheck <file> [--expect-classes N] [--expect-fields N]
**               [--expect-pools N] [--block-offsets FILE]
**               [--field-names FILE] [--dump]
**
** Parses the schema (tools/schema/ddschema.h), derives every class's fields
** and pools by the compiler's rules and computes the module's header block.
** Checks the counts given, the block size the module statement names, and,
** when given, a file of expected block entries and a file of expected field
** names.  --dump prints the derived classes, fields and pools.
**
** Block-offsets file, one class a line in declaration order:
**   <Class> <offset> <head id width>|none [<pool>...]
** and a last line "end <total>".  Field-names file, one class a line in
** registration order: "<Class>: <field>[:<bytes>] ...".  '#' starts a comment.
** Faults are printed as "file:line: class C: text"; the exit status is 1
** when there was any.
*/
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "schema/ddschema.h"

using namespace ddschema;

namespace {

// Compares the in-memory form of a parsed schema with what the caller expects and turns the
// outcome into an exit status. The main function reads the options, parses the schema and computes
// the block layout, then hands both to the count, block-file and field-name checks. Those checks
// return nothing: a mismatch goes through the fault function, which raises this shared counter,
// and main reads it at the end to choose between status 0 and 1. The layout has to be computed
// before the block check and the dump, since both walk its entries.
int faults = 0;

// Reports and carries on rather than leaving the program, so one run can show several mismatches.
void fault(const std::string &text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    faults++;
}

// Extraction with >> skips runs of blanks, so no word is empty and a blank line gives an empty
// vector. Callers rely on this when they look at w[0] without testing it.
std::vector<std::string> words(const std::string &ln)
{
    std::istringstream ws(ln);
    std::vector<std::string> w;
    std::string x;
    while (ws >> x)
        w.push_back(x);
    return w;
}

/* A line of a check file that has words, with "file:line" to name it. */
struct CheckLine {
    std::string ref;
    std::vector<std::string> w;
};

/* The lines of the file at path that keep words once '#' comments are cut. */
bool readLines(const std::string &path, std::vector<CheckLine> &lines)
{
    std::ifstream f(path);
    if (!f) {
        fault(path + ": cannot read the file");
        return false;
    }
    std::string ln;
    // The number advances for blank and comment lines too, so that a reference matches the line in
    // the file.
    for (size_t number = 1; std::getline(f, ln); number++) {
        size_t hash = ln.find('#');
        if (hash != std::string::npos)
            ln.erase(hash);
        std::vector<std::string> w = words(ln);
        if (!w.empty())
            lines.push_back({path + ":" + std::to_string(number), w});
    }
    return true;
}

std::string where(const Schema &s, const Class &c)
{
    return s.file + ":" + std::to_string(c.line) + ": class " + c.name + ": ";
}

// Walks the file and the entries side by side. A line that names a class uses up one entry even
// when the name differs, so a class left out of the file shifts the later ones and gives a fault
// for each until the end. A line with too few words uses up none.
void checkBlockFile(const Schema &s, const std::string &path, const std::vector<BlockEntry> &entries,
                    int total)
{
    std::vector<CheckLine> lines;
    if (!readLines(path, lines))
        return;
    size_t next = 0;
    bool ended = false;
    for (const CheckLine &ln : lines) {
        const std::vector<std::string> &w = ln.w;
        const std::string &ref = ln.ref;
        std::string at = ref + ": ";
        if (w[0] == "end") {
            if (w.size() != 2 || std::atoi(w[1].c_str()) != total)
                fault(at + "block ends at " + std::to_string(total) + ", expected " +
                      (w.size() > 1 ? w[1] : "?"));
            // Set even when the total differs, so a wrong total is not also reported as a missing
            // end line. Reading goes on after it.
            ended = true;
            continue;
        }
        if (w.size() < 3) {
            fault(at + "expected <Class> <offset> <head width>|none [pools]");
            continue;
        }
        if (next >= entries.size()) {
            fault(at + "class " + w[0] + " expected, but the schema has no more classes");
            continue;
        }
        const BlockEntry &e = entries[next++];
        // An entry's position is not used as a class index: the class list also holds extern
        // classes, so the entry's own index is followed.
        const Class &c = s.classes[static_cast<size_t>(e.cls)];
        if (c.name != w[0]) {
            fault(where(s, c) + "stands where " + w[0] + " is expected (" + ref + ")");
            continue;
        }
        if (std::atoi(w[1].c_str()) != e.offset)
            fault(where(s, c) + "entry at " + std::to_string(e.offset) + ", expected " + w[1] + " (" +
                  ref + ")");
        std::string head = e.headBits ? std::to_string(e.headBits) : "none";
        if (head != w[2])
            fault(where(s, c) + "head words " + head + ", expected " + w[2] + " (" + ref + ")");
        // The size test above guarantees three words, so this range is valid. With exactly three
        // it is empty, which states that the class has no pools.
        std::vector<std::string> want(w.begin() + 3, w.end());
        std::vector<std::string> have;
        for (int p : c.pools)
            have.push_back(s.pools[static_cast<size_t>(p)].name);
        // The comparison includes order: the same pools listed in another order are a fault,
        // because their order decides where their words stand in the header block.
        if (want != have) {
            std::string h, x;
            for (const std::string &n : have)
                h += " " + n;
            for (const std::string &n : want)
                x += " " + n;
            fault(where(s, c) + "pools" + (h.empty() ? " none" : h) + ", expected" +
                  (x.empty() ? " none" : x) + " (" + ref + ")");
        }
    }
    if (next != entries.size())
        fault(path + ": lists " + std::to_string(next) + " classes, the schema has " +
              std::to_string(entries.size()));
    if (!ended)
        fault(path + ": no end line");
}

void checkNamesFile(const Schema &s, const std::string &path)
{
    std::vector<CheckLine> lines;
    if (!readLines(path, lines))
        return;
    /* Registration takes the classes in reverse declaration order. */
    std::vector<const Class *> reg;
    for (auto it = s.classes.rbegin(); it != s.classes.rend(); ++it)
        if (!isExternal(*it))
            reg.push_back(&*it);
    size_t listed = 0;
    size_t n = reg.size();
    for (const CheckLine &ln : lines) {
        const std::vector<std::string> &w = ln.w;
        const std::string &ref = ln.ref;
        std::string at = ref + ": ";
        // The colon must be attached to the class name. "Foo: a b" passes, while "Foo : a b" and a
        // lone ":" are rejected without using up a class.
        if (w[0].size() < 2 || w[0].back() != ':') {
            fault(at + "expected \"<Class>: fields\"");
            continue;
        }
        std::string name = w[0].substr(0, w[0].size() - 1);
        if (listed >= n) {
            fault(at + "class " + name + " expected, but the schema has no more classes");
            continue;
        }
        const Class &c = *reg[listed++];
        if (c.name != name) {
            fault(where(s, c) + "registered where " + name + " is expected (" + ref + ")");
            continue;
        }
        std::vector<std::string> want(w.begin() + 1, w.end());
        size_t k = 0;
        // Compares position by position up to the shorter list; k is declared outside because the
        // count test below needs to know where the loop stopped.
        for (; k < want.size() && k < c.fields.size(); k++) {
            std::string name = want[k], size;
            // The width is copied before the name is cut. For "nFoo_:2" the colon is at 5, so size
            // becomes "2" and name "nFoo_". Without a colon, size stays empty and the width is not
            // compared.
            size_t colon = name.find(':');
            if (colon != std::string::npos) {
                size = name.substr(colon + 1);
                name.erase(colon);
            }
            const Field &f = c.fields[k];
            if (name != f.name) {
                fault(where(s, c) + "field " + std::to_string(k + 1) + " is " + f.name + ", expected " + name +
                      " (" + ref + ")");
                // One field added or left out shifts the rest, so only the first differing name of
                // a class is reported. A differing width does not shift anything and lets the loop
                // go on.
                break;
            }
            // Compared as text, so the width must be written in plain decimal: "4" matches 4, "04"
            // does not.
            if (!size.empty() && size != std::to_string(f.size))
                fault(where(s, c) + "field " + f.name + " has " + std::to_string(f.size) + " bytes, expected " +
                      size + " (" + ref + ")");
        }
        // True only when the loop ran to the end of the shorter list. With 3 names wanted and 5
        // fields present, k ends at 3 and the counts are reported; after a name mismatch k is
        // below both sizes, and a second fault for the same class is avoided.
        if (k == want.size() || k == c.fields.size())
            if (want.size() != c.fields.size())
                fault(where(s, c) + std::to_string(c.fields.size()) + " fields, expected " +
                      std::to_string(want.size()) + " (" + ref + ")");
    }
    if (listed != n)
        fault(path + ": lists " + std::to_string(listed) + " classes, the schema has " +
              std::to_string(n));
}

const char *kindName(FieldKind k)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new kind here. The "?" after the switch covers values outside the list.
    switch (k) {
    case FieldKind::Value:
        return "value";
    case FieldKind::ArrayStart:
        return "array-start";
    case FieldKind::ArrayCount:
        return "array-count";
    case FieldKind::Owner:
        return "owner";
    case FieldKind::First:
        return "first";
    case FieldKind::Last:
        return "last";
    case FieldKind::Next:
        return "next";
    case FieldKind::ListNext:
        return "list-next";
    case FieldKind::ListPrev:
        return "list-prev";
    case FieldKind::RelArrayStart:
        return "slots-start";
    case FieldKind::RelArrayCount:
        return "slots-count";
    }
    return "?";
}

// Classes come out in the order of the block entries, with "block offset+size" for each.
void dump(const Schema &s, const std::vector<BlockEntry> &entries)
{
    std::printf("module %s prefix %s stamp 0x%08x\n", s.module.c_str(), s.prefix.c_str(), s.stamp);
    for (const BlockEntry &e : entries) {
        const Class &c = s.classes[static_cast<size_t>(e.cls)];
        std::printf("class %s id%d%s block %d+%d\n", c.name.c_str(), c.idBits, c.list ? "" : " nolist",
                    e.offset, e.size);
        for (const Field &f : c.fields)
            std::printf("  %-32s %-12s %d\n", f.name.c_str(), kindName(f.kind), f.size);
        for (int p : c.pools) {
            const Pool &pl = s.pools[static_cast<size_t>(p)];
            // The name column is 27 wide here against 32 for fields because "pool " takes 5
            // characters, which keeps the later columns aligned.
            std::printf("  pool %-27s %-12s %d\n", pl.name.c_str(), pl.ids ? "ids" : "values", pl.size);
        }
    }
}

// Accepts text that is a decimal count to its last character: "12" passes, "12x", "-1" and an
// empty string do not. The test of *text is needed because strtol on an empty string also leaves
// end at the terminator. v is written even when the result is false.
bool number(const char *text, long &v)
{
    char *end = nullptr;
    v = std::strtol(text, &end, 10);
    return *text && *end == '\0' && v >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::string file, blockFile, namesFile;
    // -1 stands for "not given", which works because the number function refuses negative input; 0
    // remains a count that can be expected.
    long expClasses = -1, expFields = -1, expPools = -1;
    bool doDump = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        long *target = nullptr;
        if (a == "--expect-classes")
            target = &expClasses;
        else if (a == "--expect-fields")
            target = &expFields;
        else if (a == "--expect-pools")
            target = &expPools;
        if (target) {
            // The bounds test comes first, so argv[i + 1] is only read when it exists. Bad usage
            // returns 2, apart from the 1 that stands for faults.
            if (i + 1 >= argc || !number(argv[i + 1], *target)) {
                std::fprintf(stderr, "schemacheck: %s needs a count\n", a.c_str());
                return 2;
            }
            i++;
        } else if ((a == "--block-offsets" || a == "--field-names") && i + 1 < argc)
            (a == "--block-offsets" ? blockFile : namesFile) = argv[++i];
        else if (a == "--dump")
            doDump = true;
        else if (file.empty() && !a.empty() && a[0] != '-')
            file = a;
        else {
            std::fprintf(stderr,
                         "usage: schemacheck <file> [--expect-classes N] [--expect-fields N] "
                         "[--expect-pools N] [--block-offsets FILE] [--field-names FILE] [--dump]\n");
            return 2;
        }
    }
    if (file.empty()) {
        std::fprintf(stderr, "usage: schemacheck <file> [options]\n");
        return 2;
    }
    Schema s;
    std::vector<std::string> errors;
    // After a failed parse the comparisons are skipped, since they would work on an incomplete
    // schema. The parser's messages go through the fault function so that the printed total counts
    // them.
    if (!parseSchemaFile(file, s, errors)) {
        for (const std::string &e : errors)
            fault(e);
        std::fprintf(stderr, "schemacheck: %s: %d fault(s)\n", file.c_str(), faults);
        return 1;
    }
    std::vector<BlockEntry> entries;
    int total = blockLayout(s, entries);
    std::string at = s.file + ":" + std::to_string(s.moduleLine) + ": module " + s.module + ": ";
    // The size is cast to long so that both sides of the comparison are signed.
    if (expClasses >= 0 && static_cast<long>(s.classCount()) != expClasses)
        fault(at + std::to_string(s.classCount()) + " classes, expected " + std::to_string(expClasses));
    if (expFields >= 0 && static_cast<long>(s.fieldCount()) != expFields)
        fault(at + std::to_string(s.fieldCount()) + " fields, expected " + std::to_string(expFields));
    if (expPools >= 0 && static_cast<long>(s.pools.size()) != expPools)
        fault(at + std::to_string(s.pools.size()) + " pools, expected " + std::to_string(expPools));
    if (s.blockSize && total != s.blockSize)
        fault(at + "header block of " + std::to_string(total) + " bytes, the module states " +
              std::to_string(s.blockSize));
    if (!blockFile.empty())
        checkBlockFile(s, blockFile, entries, total);
    if (!namesFile.empty())
        checkNamesFile(s, namesFile);
    // Runs even when checks failed, and writes to stdout while faults go to stderr, so the two can
    // be separated.
    if (doDump)
        dump(s, entries);
    if (faults) {
        std::fprintf(stderr, "schemacheck: %s: %d fault(s)\n", file.c_str(), faults);
        return 1;
    }
    std::printf("schemacheck: %s: module %s, %zu classes, %zu fields, %zu pools, header block %d "
                "bytes: ok\n",
                file.c_str(), s.module.c_str(), s.classCount(), s.fieldCount(), s.pools.size(), total);
    return 0;
}
