/*
** dbgen -- the record-code generator of a record module.
**
**   dbgen <schema> <outdir> [--source-root <dir>] [--stamp <n>]
**
** Reads the module's schema (tools/schema/ddschema.h) and writes into
** <outdir> the header <prefix><module>.h and the source <prefix><module>.cpp
** (dbmain.h / dbmain.cpp for module Main).  --source-root: the generated
** files name the schema relative to it.  --stamp: the stamp the build
** expects; a schema with another fails.
**   header: the module block (one struct laid out as the schema's header
**     block, checked by static_assert and against the schema's "block"),
**     the field arrays and pools as module globals, the none constant of
**     every class (db0<C>) and the inline accessors: dbt<C>Exists (id below
**     Used), dbg<C><F> (values; fx/s fields of arrays), dbs<C><F> (setters
**     of value and owner fields), and by relation (owner O, role R, member
**     M, owner role Q): dbo<Q><O><R><M> (the member's owner, also for an
**     owner of another module), dbf<O><R><M> / dbl<O><R><M> (first / last
**     member), dbn<O><R><M> (next member), dbx<O><R><M>(owner, i) (slot of
**     an array relation); dbn<C>_ / dbp<C>_ walk the list of all records;
**     dbg<C><P>(id, i) / dbs<C><P>(id, i, v) are value-array elements.
**     Each statement's trailing comment in the schema becomes a comment
**     line above what it made;
**   source: the store descriptors and the operations dbc<C> (one count per
**     pool, in the create order), dbc<C>FreeFirst (classes with a free
**     list: the same, but the most recently released id is taken first, as
**     the builders and hash tables reuse ids; in a store whose create takes
**     the next unused id first, "verbs store nextfirst", <p>Create<C>FreeFirst),
**     dbFree<C>, dbFreeAll<C>s, dbi / dba / dbr
**     <O><R><M> (insert, append, remove; dbi with a slot index for array
**     relations), dbAlloc<C><E>s, the generic destroy dbdGeneric<C> with
**     dbd<C> forwarding to it (left out for classes marked handdestroy,
**     whose dbd<C> is written by hand and may call the generic one), the
**     class table, the registration <prefix>Register<Module> and the module
**     block with its default image.
**   The generic destroy: members of cascade relations destroyed through
**     their dbd<M>, members of the others orphaned (owner none), the record
**     taken out of the owner lists it knows its owner in (an owner field
**     two lists share read once, so that it leaves both), then released
**     (classes with a list).  A record is destroyed once: a freed id still
**     reads as existing (below Used), so callers must not destroy it again.
**   An extension class (extends, its owner's module named by "uses") has
**     no create or release: its ids are the owner's, <p>t<C>Exists is the
**     owner's, its descriptor counts the owner's Used.  The registration
**     links it to the owner's class (ddStoreAddExtension, so that the
**     owner's store sizes it on every change of capacity) and runs
**     <p>SizeExtensions, which sizes every extension of the module to its
**     owner's Allocated.  Its destroy clears the module's part of a record
**     and is not run by the owner's destroy (the header says so).
**
** A prop marked handget has no generated dbg<C><F>: the module's
** hand-written code owns that name for a computed value (it reads the field
** array itself).  A typedef of width 0 needs its "width" for the generated
** code.  Every fault of the schema is printed as "file:line: class C: text"
** and makes the run fail, so that a wrong schema fails the build.
*/
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "schema/ddschema.h"

using namespace ddschema;

namespace {

struct Gen {
    const Schema &s;
    std::string schemaName;      /* the schema's path as the generated files name it */
    std::vector<std::string> errors;
    std::set<std::string> names; /* every emitted global name */
    std::string p;               /* prefix */

    explicit Gen(const Schema &schema) : s(schema), schemaName(schema.file), p(schema.prefix) {}

    const Class &cls(int i) const { return s.classes[static_cast<size_t>(i)]; }

    void fault(const Class &c, const std::string &text)
    {
        std::string e = s.file + ":" + std::to_string(c.line) + ": class " + c.name + ": " + text;
        for (const std::string &old : errors)
            if (old == e) return;
        errors.push_back(e);
    }

    void claim(const Class &c, const std::string &name)
    {
        if (!names.insert(name).second) fault(c, "generated name " + name + " made twice");
    }

    static std::string idType(const Class &c)
    {
        int b = idBytes(c);
        return b == 1 ? "uint8_t" : b == 2 ? "uint16_t" : "uint32_t";
    }

    static std::string noneText(const Class &c)
    {
        int b = idBytes(c);
        return b == 1 ? "0xFFu" : b == 2 ? "0xFFFFu" : "0xFFFFFFFFu";
    }

    static std::string uintType(int bytes)
    {
        return bytes == 1 ? "uint8_t" : bytes == 2 ? "uint16_t" : bytes == 8 ? "uint64_t" : "uint32_t";
    }

    int typedefWidth(const Class &c, int td)
    {
        const Typedef &t = s.typedefs[static_cast<size_t>(td)];
        if (t.size) return t.size;
        if (!t.regSize) {
            fault(c, "typedef " + t.name + " has width 0 and no \"width <bytes>\" for the registration");
            return 4;
        }
        return t.regSize;
    }

    /* The C type of a property's value (element of a value array). */
    std::string propType(const Class &c, const Prop &pr)
    {
        switch (pr.type) {
        case PropType::U8: return "uint8_t";
        case PropType::S8: return "int8_t";
        case PropType::U16: return "uint16_t";
        case PropType::S16: return "int16_t";
        case PropType::U32: return "uint32_t";
        case PropType::S32: return "int32_t";
        case PropType::Float: return "float";
        case PropType::Double: return "double";
        case PropType::Bool: return "uint8_t";
        case PropType::Char: return "char";
        case PropType::Enum: return s.enums[static_cast<size_t>(pr.enumIndex)].name;
        case PropType::Typedef:
            typedefWidth(c, pr.typedefIndex);
            return s.typedefs[static_cast<size_t>(pr.typedefIndex)].name;
        case PropType::Ref: return idType(cls(pr.refClass));
        }
        return "uint32_t";
    }

    int fieldSize(const Class &c, const Field &f)
    {
        if (f.size) return f.size;
        if (f.prop >= 0) {
            const Prop &pr = s.props[static_cast<size_t>(f.prop)];
            if (pr.type == PropType::Typedef) return typedefWidth(c, pr.typedefIndex);
        }
        fault(c, "field " + f.name + " has no width");
        return 4;
    }

    std::string fieldType(const Class &c, const Field &f)
    {
        if (f.kind == FieldKind::Value && f.prop >= 0)
            return propType(c, s.props[static_cast<size_t>(f.prop)]);
        return uintType(fieldSize(c, f));
    }

    /* The descriptor's default of a field: a bit pattern, or the none marker. */
    std::string fieldDefault(const Class &c, const Field &f, bool &noDefault)
    {
        noDefault = false;
        switch (f.dflt) {
        case DefaultKind::Zero: return "0";
        case DefaultKind::None: return "DD_STORE_NONE_DEFAULT";
        case DefaultKind::Unset: noDefault = true; return "0";
        case DefaultKind::Value: break;
        }
        const Prop *pr = f.prop >= 0 ? &s.props[static_cast<size_t>(f.prop)] : nullptr;
        const char *t = f.dfltText.c_str();
        char *end = nullptr;
        uint64_t bits = 0;
        if (pr && (pr->type == PropType::Float || pr->type == PropType::Double)) {
            double d = strtod(t, &end);
            if (pr->type == PropType::Float) bits = std::bit_cast<uint32_t>(static_cast<float>(d));
            else bits = std::bit_cast<uint64_t>(d);
        } else {
            long long v = strtoll(t, &end, 0);
            bits = static_cast<uint64_t>(v);
        }
        if (!end || *end) fault(c, "field " + f.name + ": default " + f.dfltText + " is not a number");
        int size = fieldSize(c, f);
        if (size < 8) bits &= (uint64_t{1} << (8 * size)) - 1;
        char buf[32];
        snprintf(buf, sizeof buf, "0x%llXull", static_cast<unsigned long long>(bits));
        return buf;
    }

    static int fieldIndex(const Class &c, const std::string &name)
    {
        for (size_t i = 0; i < c.fields.size(); i++)
            if (c.fields[i].name == name) return static_cast<int>(i);
        return -1;
    }

    /* Position of a schema pool in its class's descriptor table. */
    static int poolPos(const Class &c, int pool)
    {
        for (size_t i = 0; i < c.pools.size(); i++)
            if (c.pools[i] == pool) return static_cast<int>(i);
        return -1;
    }

    std::string poolElem(int pool) const
    {
        const std::string &n = s.pools[static_cast<size_t>(pool)].name;
        return n.size() > 6 ? n.substr(0, n.size() - 6) : n; /* "<E>sArray" */
    }

    std::string poolVar(int pool) const
    {
        const Pool &pl = s.pools[static_cast<size_t>(pool)];
        return p + cls(pl.cls).name + poolElem(pool) + "s";
    }

    std::string poolElemType(int pool)
    {
        const Pool &pl = s.pools[static_cast<size_t>(pool)];
        const Class &c = cls(pl.cls);
        if (pl.prop >= 0) return propType(c, s.props[static_cast<size_t>(pl.prop)]);
        return uintType(pl.size);
    }

    bool extension(const Class &c) const { return !c.extends.empty() && !c.parallel; }

    /* The prefix of the module an extension class extends ("" after a fault). */
    std::string ownerPrefix(const Class &c)
    {
        const Uses *u = s.findUses(c.extends);
        if (!u) {
            fault(c, "extends " + c.extends + ", but no \"uses " + c.extends + " prefix <p>\" names its prefix");
            return "";
        }
        return u->prefix;
    }
    std::string ownerClsVar(const Class &c) { return ownerPrefix(c) + "Class" + c.name; }
    std::string ownerBlock(const Class &c) { return ownerPrefix(c) + c.extends + "Block"; }
    bool hasExtensions() const
    {
        for (const Class &c : s.classes)
            if (!isExternal(c) && extension(c)) return true;
        return false;
    }

    /* The schema comment of a statement as a comment line of the generated code. */
    std::string commentLine(int line, const std::string &indent = "") const
    {
        std::string t = s.comment(line);
        if (t.empty()) return "";
        /* a comment closer in the text would end the generated comment */
        for (size_t at; (at = t.find("*/")) != std::string::npos;) t.replace(at, 2, "* /");
        return indent + "/* " + t + " */\n";
    }
    /* The statement that made a field of class c. */
    int fieldLine(const Class &c, const Field &f) const
    {
        if (f.prop >= 0) return s.props[static_cast<size_t>(f.prop)].line;
        if (f.rel >= 0) {
            const Rel &r = s.rels[static_cast<size_t>(f.rel)];
            return r.owner == &c - &s.classes[0] ? r.line : r.memberLine;
        }
        return 0;
    }
    bool handGet(const Field &f) const { return f.prop >= 0 && s.props[static_cast<size_t>(f.prop)].handGet; }

    std::string arrayVar(const Class &c, const Field &f) const { return p + c.name + "_" + f.name; }
    std::string relVar(const Rel &r) const
    {
        /* the relation's number tells apart relations of the same classes and role */
        return p + "Rel" + cls(r.owner).name + r.role + cls(r.member).name + "_" +
               std::to_string(&r - &s.rels[0]);
    }
    std::string relName(const Rel &r) const { return cls(r.owner).name + r.role + cls(r.member).name; }
    std::string clsVar(const Class &c) const { return p + "Class" + c.name; }
    std::string idx(const Class &c, const std::string &field) const
    {
        return p + c.name + "I_" + field;
    }

    /* Relations that generate code: both ends belong to this module. */
    bool ownRel(const Rel &r) const { return !isExternal(cls(r.owner)) && !isExternal(cls(r.member)); }

    std::string baseName() const
    {
        std::string b = p;
        for (char ch : s.module) b += static_cast<char>(tolower(static_cast<unsigned char>(ch)));
        return b;
    }
    std::string stampMacro() const
    {
        std::string m = p + "_" + s.module + "_STAMP";
        for (auto &ch : m) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
        return m;
    }
    /* Operation names: the short verbs (dbc, dbd, dbi, dba, dbr) or, with
       "verbs long", New, Destroy, Attach, Append, Detach and Set. */
    std::string vNew(const std::string &C) const
    {
        return p + (s.storeVerbs ? "Create" : s.longVerbs ? "New" : "c") + C;
    }
    /* the short form's plural "s" (kept by "verbs long plural" and "verbs
       store") is not doubled after a class name that ends in one (EndPoints) */
    std::string vFreeAll(const std::string &C) const
    {
        if (s.storeVerbs) return p + "FreeAll" + C + "s";
        bool plural = !s.longVerbs || s.pluralFreeAll;
        return p + "FreeAll" + C + (!plural || (!C.empty() && C.back() == 's') ? "" : "s");
    }
    bool named() const { return s.longVerbs || s.storeVerbs; }
    std::string vDestroy(const std::string &C) const { return p + (named() ? "Destroy" : "d") + C; }
    /* A class whose create and release are written at its widths: a
       class with fields, not an extension, whose list fields (if it keeps
       the list of all records) have its id type and whose pool segment
       fields exist. */
    bool fixedCreate(const Class &c)
    {
        if (isExternal(c) || extension(c) || c.fields.empty()) return false;
        if (c.list) {
            for (const std::string &name : {"n" + c.name + "_", "p" + c.name + "_"}) {
                int i = fieldIndex(c, name);
                if (i < 0 || fieldType(c, c.fields[static_cast<size_t>(i)]) != idType(c)) return false;
            }
        }
        for (int pl : c.pools) {
            const Pool &pool = s.pools[static_cast<size_t>(pl)];
            if (fieldIndex(c, pool.startField) < 0 || fieldIndex(c, pool.countField) < 0) return false;
        }
        return true;
    }
    std::string fixedCreateName(const Class &c) const { return p + "StoreCreate" + c.name; }
    std::string fixedFreeName(const Class &c) const { return p + "StoreFree" + c.name; }
    std::string vGeneric(const std::string &C) const { return p + (named() ? "DestroyGeneric" : "dGeneric") + C; }
    std::string vIns(const std::string &n) const
    {
        return p + (s.storeVerbs ? "Insert" : s.longVerbs ? "Attach" : "i") + n;
    }
    std::string vSlot(const std::string &n) const { return p + (named() ? "Set" : "i") + n; }
    std::string vApp(const std::string &n) const { return p + (s.longVerbs ? "Append" : "a") + n; }
    std::string vRem(const std::string &n) const
    {
        return p + (s.storeVerbs ? "Remove" : s.longVerbs ? "Detach" : "r") + n;
    }
    std::string vRealloc(const std::string &C) const { return p + "Realloc" + C + "s"; }
    /* The store's root: the module block of a registered module, <p>PT_ of a transient store. */
    std::string rootVar() const { return s.unregistered ? p + "PT_" : p + s.module + "Block"; }
    std::string rootType() const { return rootVar() + "Type"; }
    std::string unregStruct();
    std::string counterWords(const Class &c);
    /* the generated code's site arguments: "<base name>", __LINE__ */
    std::string siteArgs() { return "\"" + baseName() + "\", __LINE__"; }
    std::string defaultsName(const Class &c) const { return p + "StoreDefaults" + c.name; }
    std::string hasArraysName(const Class &c) const { return p + "StoreHasArrays" + c.name; }
    std::string header();
    void headerOpening(std::ostream &o);
    void headerStore(std::ostream &o);
    void headerClass(std::ostream &o, const Class &c);
    void headerClassArrays(std::ostream &o, const Class &c);
    void headerFieldAccessors(std::ostream &o, const Class &c);
    void headerOwnerGetters(std::ostream &o, const Class &c);
    void headerPoolAccessors(std::ostream &o, const Class &c);
    void headerOperations(std::ostream &o, const Class &c);
    std::string source();
    void sourceOpening(std::ostream &o);
    void sourceMemberWalks(std::ostream &o);
    void sourceClassTables(std::ostream &o, const Class &c);
    void sourceClassWriters(std::ostream &o, const Class &c);
    void sourceClassDescriptor(std::ostream &o, const Class &c);
    void sourceFixedCreate(std::ostream &o, const Class &c);
    void sourceRelations(std::ostream &o);
    void sourceCreates(std::ostream &o, const Class &c);
    void sourceExtensionCreate(std::ostream &o, const Class &c, const std::string &args,
                               const std::vector<std::string> &byPos);
    void sourceReleases(std::ostream &o, const Class &c);
    void defaultStores(std::ostream &o, const Class &c, bool checked, const std::string &indent);
    void sourceInsert(std::ostream &o, const Rel &r, const std::string &I, const std::string &M,
                      const std::string &name, const std::string &rv);
    void sourceGenericDestroy(std::ostream &o, const Class &c);
    void sourceTransientStart(std::ostream &o);
    void sourceRegistration(std::ostream &o);
    std::string life();
    std::string blockStruct();
};

std::string fmt(const char *f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char *f, ...)
{
    char buf[1024];
    va_list ap;
    va_start(ap, f);
    vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

/* A class's counters in its state or header block: Used (not for an
   extension), Allocated, then Used and Allocated of each pool. */
std::string Gen::counterWords(const Class &c)
{
    std::ostringstream o;
    if (!extension(c)) o << "    uint32_t " << c.name << "Used = 0;\n";
    o << "    uint32_t " << c.name << "Allocated = 0;\n";
    for (int pl : c.pools)
        o << "    uint32_t " << c.name << poolElem(pl) << "sUsed = 0, " << c.name << poolElem(pl) << "sAllocated = 0;\n";
    return o.str();
}

std::string Gen::blockStruct()
{
    std::vector<BlockEntry> entries;
    int total = blockLayout(s, entries);
    std::ostringstream o;
    std::string mod = p + s.module;
    o << "/*\n** The module block: " << total << " bytes, one entry per class in declaration order.\n"
      << "** Its default (the members' initialisers) is the default image: flag 0,\n"
      << "** every head none, every count 0.\n*/\n";
    o << "struct " << mod << "BlockType {\n";
    o << fmt("    uint32_t Marker = 0x0FF00FF0u;\n    uint32_t Stamp = 0x%08Xu;\n", s.stamp);
    o << "    uint8_t Init = 0;\n    uint8_t Pad_[3] = {};\n";
    std::ostringstream asserts;
    for (const BlockEntry &e : entries) {
        const Class &c = cls(e.cls);
        if (e.headBits) {
            std::string t = uintType(e.headBits / 8);
            std::string n = e.headBits == 8 ? "0xFFu" : e.headBits == 16 ? "0xFFFFu" : "0xFFFFFFFFu";
            o << "    " << t << " " << c.name << "Free = " << n << ", " << c.name << "First = " << n << ", "
              << c.name << "Last = " << n << ";\n";
            int pad = (4 - (3 * e.headBits / 8) % 4) % 4;
            if (pad) o << "    uint8_t " << c.name << "Pad_[" << pad << "] = {};\n";
            asserts << "static_assert(offsetof(" << mod << "BlockType, " << c.name << "Free) == " << e.offset
                    << ");\n";
        } else {
            asserts << "static_assert(offsetof(" << mod << "BlockType, " << c.name
                    << "Allocated) == " << e.offset + (extension(c) ? 0 : 4) << ");\n";
        }
        o << counterWords(c);
    }
    o << "};\n";
    o << "static_assert(sizeof(" << mod << "BlockType) == " << total << ");\n";
    o << asserts.str();
    if (s.blockSize && s.blockSize != total)
        errors.push_back(s.file + ":" + std::to_string(s.moduleLine) + ": module block is " +
                         std::to_string(total) + " bytes, the schema says " + std::to_string(s.blockSize));
    return o.str();
}

/* The state block of a transient store: the started flag, then per class in
   declaration order its free-list head, first and last, Used, Allocated and
   each pool's Used and Allocated (an extension: Allocated only). */
std::string Gen::unregStruct()
{
    std::ostringstream o;
    o << "/*\n** The store's state block, one entry per class in declaration order.  Its\n"
      << "** default (the members' initialisers) is the default copy: not started,\n"
      << "** every head none, every count 0.\n*/\n";
    o << "struct " << rootType() << " {\n    uint8_t Started = 0; /* 1 while the store is started */\n";
    for (const Class &c : s.classes) {
        if (isExternal(c)) continue;
        if (c.list && !extension(c)) {
            std::string n = noneText(c);
            o << "    " << idType(c) << " " << c.name << "Free = " << n << ", " << c.name << "First = " << n << ", "
              << c.name << "Last = " << n << ";\n";
        }
        o << counterWords(c);
    }
    o << "};\n";
    return o.str();
}

/* The header's opening: its comment, guard and includes, the stamp, the
   typedefs and the enums. */
void Gen::headerOpening(std::ostream &o)
{
    std::string guard = "DB_GENERATED_" + p + s.module + "_H";
    for (auto &ch : guard) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    o << "/*\n** " << baseName() << ".h -- records of module " << s.module << ", generated by dbgen from\n** "
      << schemaName << ".  Do not edit.\n"
      << "** " << p << "t<C>Exists, " << p << "g/" << p << "s<C><Field> (values, array starts and counts), " << p
      << "o (owner),\n"
      << "** " << p << "f/" << p << "l (first/last member), " << p << "n (next member; " << p << "n<C>_/" << p
      << "p<C>_: list of all\n"
      << "** records), " << p << "x (slot of an array relation), " << p << "0<C> (none); operations in\n"
      << "** " << baseName() << ".cpp.\n*/\n";
    o << "#ifndef " << guard << "\n#define " << guard << "\n\n";
    o << "#include <cstddef>\n#include <cstdint>\n\n#include \"dd/ddstore.h\"\n";
    for (const Uses &u : s.uses) {
        std::string h = u.prefix;
        for (char ch : u.module) h += static_cast<char>(tolower(static_cast<unsigned char>(ch)));
        o << "#include \"" << h << ".h\"\n";
    }
    o << "\n";
    if (!s.unregistered) o << fmt("#define %s 0x%08Xu\n", stampMacro().c_str(), s.stamp);
    for (const Typedef &t : s.typedefs) {
        int w = t.size ? t.size : t.regSize ? t.regSize : 4;
        o << commentLine(t.line) << "typedef " << uintType(w) << " " << t.name << ";\n";
    }
    for (const Enum &e : s.enums) {
        o << "typedef uint32_t " << e.name << ";\n";
        for (const EnumItem &it : e.items)
            o << "constexpr uint32_t " << p << e.name << it.name << " = " << it.value << "u;\n";
    }
}

/* The store's declarations: the state block with its start and release of
   a transient store, or the module block with its registration; the class
   table. */
void Gen::headerStore(std::ostream &o)
{
    std::string mod = p + s.module;
    if (s.unregistered) {
        o << "\n" << unregStruct() << "\n";
        o << "extern " << rootType() << " " << rootVar() << ";\n";
        o << "extern const " << rootType() << " " << rootVar() << "Default;\n\n";
        o << "/* Start of the store: the utility layer started when it is not, a started\n"
          << "   store released first, the default state copied in, the started flag set.\n"
          << "   Release of all: the flag cleared, every array and pool of every class\n"
          << "   released; no record may be created until the next start. */\n";
        o << "void " << p << "StartRecords(void);\n";
        o << "void " << p << "FreeAll(void);\n\n";
        o << "/* The classes, in declaration order (the order of the state block). */\n";
    } else {
        o << "\n" << blockStruct() << "\n";
        o << "extern " << mod << "BlockType " << mod << "Block;\n";
        o << "extern const " << mod << "BlockType " << mod << "DefaultBlock;\n";
        o << "/* The module's tool in the dictionary, none until registered. */\n";
        o << "extern uint32_t " << mod << "Tool;\n\n";
        o << "/* Registration: binds the module block, every class, field and pool; returns the tool. */\n";
        o << "uint32_t " << p << "Register" << s.module << "(void);\n\n";
        o << "/* The classes, in registration order (the reverse of the declaration order). */\n";
    }
    o << "extern ddStoreClass *const " << mod << "Classes[];\n";
    o << "extern const uint16_t " << mod << "ClassCount;\n\n";
    if (hasExtensions() && !s.unregistered)
        o << "/* Sizes every extension array of the module to its owner's Allocated.  The\n"
          << "   registration runs it, and each owner's store runs the same sizing whenever\n"
          << "   the owner's capacity changes (growth, release of all, a module-file load). */\n"
          << "void " << p << "SizeExtensions(void);\n\n";
}

/* A class's descriptor, none constant, arrays and pools, and its exists test. */
void Gen::headerClassArrays(std::ostream &o, const Class &c)
{
    std::string I = idType(c), C = c.name;
    bool ext = extension(c);
    if (ext) {
        std::string q = ownerPrefix(c);
        o << "/* An extension of " << c.extends << "'s " << C << ": its ids are " << q << C
          << "'s, its arrays hold that class's\n   Allocated elements, and it has no create or release.  "
          << p << "d" << C << " clears this module's part\n   of a record; " << c.extends << "'s destroy ("
          << q << "d" << C << ") does not run it: call " << p << "d" << C << " first. */\n";
    }
    o << "extern ddStoreClass " << clsVar(c) << ";\n";
    claim(c, p + "0" + C);
    o << "constexpr " << I << " " << p << "0" << C << " = " << noneText(c) << ";\n";
    for (const Field &f : c.fields)
        o << commentLine(fieldLine(c, f)) << "extern " << fieldType(c, f) << " *" << arrayVar(c, f) << ";\n";
    for (int pl : c.pools) o << "extern " << poolElemType(pl) << " *" << poolVar(pl) << ";\n";
    claim(c, p + "t" + C + "Exists");
    if (ext)
        o << "inline bool " << p << "t" << C << "Exists(" << I << " id) { return " << ownerPrefix(c) << "t" << C
          << "Exists(id); }\n";
    else
        o << "inline bool " << p << "t" << C << "Exists(" << I << " id) { return id < " << rootVar() << "." << C
          << "Used; }\n";
}

/* A class's getters and setters of its fields. */
void Gen::headerFieldAccessors(std::ostream &o, const Class &c)
{
    std::string I = idType(c), C = c.name;
    for (const Field &f : c.fields) {
        std::string T = fieldType(c, f), a = arrayVar(c, f);
        std::string getter;
        switch (f.kind) {
        case FieldKind::Value:
        case FieldKind::ArrayStart:
        case FieldKind::ArrayCount:
        case FieldKind::RelArrayStart:
        case FieldKind::RelArrayCount: getter = p + "g" + C + f.name; break;
        case FieldKind::Owner: break; /* by relation, below */
        case FieldKind::First:
        case FieldKind::Last: getter = p + f.name[0] + C + f.name.substr(1); break;
        case FieldKind::Next: getter = p + f.name; break;
        case FieldKind::ListNext:
        case FieldKind::ListPrev: getter = p + f.name; break;
        }
        if (!getter.empty() && f.kind == FieldKind::Value && handGet(f)) getter.clear();
        if (!getter.empty()) {
            claim(c, getter);
            o << "inline " << T << " " << getter << "(" << I << " id) { return " << a << "[id]; }\n";
        }
        if (f.kind == FieldKind::Value || f.kind == FieldKind::Owner) {
            claim(c, p + "s" + C + f.name);
            o << "inline void " << p << "s" << C << f.name << "(" << I << " id, " << T << " v) { " << a
              << "[id] = v; }\n";
        }
    }
}

/* The owner of a member, named by the relation: dbo<Q><Owner><R><Member>. */
void Gen::headerOwnerGetters(std::ostream &o, const Class &c)
{
    std::string I = idType(c);
    std::set<std::string> owners;
    for (int ri : c.memberRels) {
        const Rel &r = s.rels[static_cast<size_t>(ri)];
        /* an owner of another module is read and set like one of this module */
        if (isExternal(cls(r.member)) || r.dir == RelDir::Down) continue;
        int fi = fieldIndex(c, "o" + r.ownerRole + cls(r.owner).name);
        if (fi < 0) continue;
        const Field &f = c.fields[static_cast<size_t>(fi)];
        std::string getter = p + "o" + r.ownerRole + relName(r);
        if (!owners.insert(getter).second) continue; /* two relations, one owner field */
        claim(c, getter);
        o << "inline " << fieldType(c, f) << " " << getter << "(" << I << " id) { return " << arrayVar(c, f)
          << "[id]; }\n";
    }
}

/* A class's pool elements: a property's getter and setter, a relation's slot. */
void Gen::headerPoolAccessors(std::ostream &o, const Class &c)
{
    std::string I = idType(c), C = c.name;
    for (int pl : c.pools) {
        const Pool &pool = s.pools[static_cast<size_t>(pl)];
        std::string T = poolElemType(pl), v = poolVar(pl);
        std::string st = p + C + "_" + pool.startField;
        if (pool.prop >= 0) {
            std::string P = s.props[static_cast<size_t>(pool.prop)].name;
            claim(c, p + "g" + C + P);
            claim(c, p + "s" + C + P);
            o << "inline " << T << " " << p << "g" << C << P << "(" << I << " id, uint32_t i) { return "
              << v << "[" << st << "[id] + i]; }\n";
            o << "inline void " << p << "s" << C << P << "(" << I << " id, uint32_t i, " << T << " v) { "
              << v << "[" << st << "[id] + i] = v; }\n";
        } else {
            const Rel &r = s.rels[static_cast<size_t>(pool.rel)];
            claim(c, p + "x" + relName(r));
            o << "inline " << T << " " << p << "x" << relName(r) << "(" << I << " id, uint32_t i) { return "
              << v << "[" << st << "[id] + i]; }\n";
        }
    }
}

/* A class's operations: create, release, pools, relations and destroy. */
void Gen::headerOperations(std::ostream &o, const Class &c)
{
    std::string I = idType(c), C = c.name;
    bool ext = extension(c);
    std::string args;
    for (size_t i = 0; i < c.createPools.size(); i++)
        args += (i ? ", uint32_t " : "uint32_t ") + c.createArgs[i];
    if (ext)
        for (size_t i = c.ownerCreateArgs.size(); i-- > 0;)
            args = "uint32_t " + c.ownerCreateArgs[i] + (args.empty() ? "" : ", ") + args;
    if (!ext || s.longVerbs) {
        claim(c, vNew(C));
        if (ext)
            o << "/* Creates a record of " << c.extends << "'s " << C << " (a released id first) with this module's\n"
              << "   part at its defaults, the extension grown to the owner's capacity first. */\n";
        o << I << " " << vNew(C) << "(" << (args.empty() ? "void" : args) << ");\n";
    }
    if (ext && s.longVerbs) {
        claim(c, p + "Init" + C + "Ext");
        o << "/* Grows the extension to the owner's capacity and gives every id below the\n"
          << "   owner's Used, live or released, its defaults (segment fields of pools kept). */\n";
        o << "void " << p << "Init" << C << "Ext(void);\n";
    }
    if (c.list && !ext) {
        if (!s.storeVerbs || s.createNextFirst) {
            claim(c, vNew(C) + "FreeFirst");
            o << I << " " << vNew(C) << "FreeFirst(" << (args.empty() ? "void" : args) << ");\n";
        }
        claim(c, p + "Free" + C);
        o << "void " << p << "Free" << C << "(" << I << " id);\n";
    }
    if (!ext) {
        claim(c, vFreeAll(C));
        o << "void " << vFreeAll(C) << "(void);\n";
    }
    if (!ext && s.storeVerbs) {
        claim(c, vRealloc(C));
        o << "void " << vRealloc(C) << "(void);\n";
    }
    for (int pl : c.pools) {
        claim(c, p + "Alloc" + C + poolElem(pl) + "s");
        o << "uint32_t " << p << "Alloc" << C << poolElem(pl) << "s(uint32_t n);\n";
    }
    for (int ri : c.ownerRels) {
        const Rel &r = s.rels[static_cast<size_t>(ri)];
        if (!ownRel(r) || r.dir == RelDir::Up) continue;
        std::string M = idType(cls(r.member)), n = relName(r);
        if (r.type == RelType::Array) {
            claim(c, vSlot(n));
            o << "void " << vSlot(n) << "(" << I << " owner, uint32_t i, " << M << " member);\n";
            continue;
        }
        claim(c, vIns(n));
        claim(c, vRem(n));
        o << "void " << vIns(n) << "(" << I << " owner, " << M << " member);\n";
        if (r.type == RelType::Many && r.tail && !s.storeVerbs) {
            claim(c, vApp(n));
            o << "void " << vApp(n) << "(" << I << " owner, " << M << " member);\n";
        }
        o << "void " << vRem(n) << "(" << I << " owner, " << M << " member);\n";
    }
    claim(c, vGeneric(C));
    o << "void " << vGeneric(C) << "(" << I << " id);\n";
    claim(c, vDestroy(C));
    o << "void " << vDestroy(C) << "(" << I << " id);" << (c.handDestroy ? " /* hand-written */" : "")
      << "\n\n";
}

/* Everything the header declares of one class. */
void Gen::headerClass(std::ostream &o, const Class &c)
{
    o << "/* " << c.name << " */\n" << commentLine(c.line);
    if (extension(c) && s.unregistered && !c.pools.empty())
        fault(c, "an extension in an unregistered module keeps no pool");
    headerClassArrays(o, c);
    headerFieldAccessors(o, c);
    headerOwnerGetters(o, c);
    headerPoolAccessors(o, c);
    headerOperations(o, c);
}

std::string Gen::header()
{
    std::ostringstream o;
    headerOpening(o);
    headerStore(o);
    for (const Class &c : s.classes)
        if (!isExternal(c)) headerClass(o, c);
    o << "#endif\n";
    return o.str();
}

/* The module's life cycle under the names of its "life" statement. */
std::string Gen::life()
{
    std::ostringstream o;
    const Life &l = s.life;
    std::string mod = p + s.module;
    std::string block = mod + "Block";
    o << "\n/* The module is registered while its tool in the registry holds our block. */\n";
    o << "static bool " << mod << "Registered(void)\n{\n";
    o << "    return dbmRoot_.Valid && " << mod << "Tool < dbmRoot_.ToolsUsed && dbmRoot_.Tools[" << mod
      << "Tool].HeaderBlock == &" << block << ";\n}\n\n";
    o << "uint32_t " << l.registerName << "(void)\n{\n    return " << p << "Register" << s.module << "();\n}\n\n";
    o << "void " << l.stop << "(void)\n{\n    " << block << ".Init = 0;\n    if (" << mod
      << "Registered()) dddbmFreeTool_(" << mod << "Tool, \"" << baseName() << "\", __LINE__);\n}\n\n";
    o << "void " << l.start << "(void)\n{\n    if (!utStarted) utStart();\n    if (" << block << ".Init) " << l.stop
      << "();\n    " << block << " = " << mod << "DefaultBlock;\n    " << block << ".Init = 1;\n    "
      << l.registerName << "();\n}\n\n";
    o << "bool " << l.started << "(void)\n{\n    return " << block << ".Init != 0;\n}\n";
    if (!l.save.empty()) {
        o << "\nbool " << l.save << "(const char *path)\n{\n    return dbmSaveModule(path, " << l.registerName
          << "());\n}\n\n";
        o << "bool " << l.load << "(const char *path, bool readDictionary, bool registerOnly)\n{\n"
          << "    return dbmLoadModule(path, " << l.registerName << ", readDictionary, registerOnly);\n}\n";
    }
    return o.str();
}

/* The source's opening: its comment and includes, and the store's root. */
void Gen::sourceOpening(std::ostream &o)
{
    std::string mod = p + s.module;
    o << "/* " << baseName() << ".cpp -- records of module " << s.module
      << ", generated by dbgen from " << schemaName << ". Do not edit. */\n";
    o << "#include \"" << baseName() << ".h\"\n\n#include <cstring>\n#include <vector>\n\n#include \"dd/dddbm.h\"\n";
    if (s.life.line) o << "#include \"dd/dddbmls.h\"\n";
    if (s.unregistered || s.life.line) o << "#include \"dd/ddrutil.h\"\n";
    if (s.unregistered && s.releaseRaises) o << "#include \"dd/ddrelease.h\"\n";
    o << "\n";
    o << "#define NF DD_STORE_NO_FIELD\n\n";
    if (s.unregistered) {
        o << "const " << rootType() << " " << rootVar() << "Default{};\n";
        o << rootType() << " " << rootVar() << "{};\n\n";
    } else {
        o << "const " << mod << "BlockType " << mod << "DefaultBlock{};\n";
        o << mod << "BlockType " << mod << "Block{};\n";
        o << "uint32_t " << mod << "Tool = 0xFFFFFFFFu;\n\n";
    }
}

/* The walks of an owner list's members and of an array relation's slots. */
void Gen::sourceMemberWalks(std::ostream &o)
{
    o << "/* Members of an owner list, read before any of them changes (ids checked by the store). */\n";
    o << "[[maybe_unused]] static std::vector<uint32_t> " << p << "Members(const ddStoreRel *rel, uint32_t owner)\n{\n";
    o << "    std::vector<uint32_t> ids;\n    const ddStoreClass *m = rel->member;\n";
    o << "    uint32_t none = ddStoreNone(m->idSize);\n";
    o << "    uint32_t id = (uint32_t)ddStoreGet(rel->owner, rel->first, owner);\n";
    o << "    while (id != none && id < *m->used && ids.size() < *m->used) {\n";
    o << "        ids.push_back(id);\n        if (rel->next == NF) break;\n";
    o << "        id = (uint32_t)ddStoreGet(m, rel->next, id);\n    }\n    return ids;\n}\n\n";
    o << "/* Members held in the slots of an array relation. */\n";
    o << "[[maybe_unused]] static std::vector<uint32_t> " << p << "Slots(const ddStoreRel *rel, uint32_t owner)\n{\n";
    o << "    std::vector<uint32_t> ids;\n    const ddStorePool *pl = &rel->owner->pools[rel->pool];\n";
    o << "    uint32_t none = ddStoreNone(rel->member->idSize);\n";
    o << "    uint64_t count = ddStoreGet(rel->owner, pl->count, owner);\n";
    o << "    for (uint64_t i = 0; i < count; i++) {\n";
    o << "        uint32_t id = ddStoreGetSlot(rel, owner, (uint32_t)i);\n";
    o << "        if (id != none && id < *rel->member->used) ids.push_back(id);\n    }\n";
    o << "    return ids;\n}\n\n";
}

/* A class's arrays and pools, and its field and pool tables. */
void Gen::sourceClassTables(std::ostream &o, const Class &c)
{
    std::string C = c.name;
    for (const Field &f : c.fields) o << fieldType(c, f) << " *" << arrayVar(c, f) << " = nullptr;\n";
    for (int pl : c.pools) o << poolElemType(pl) << " *" << poolVar(pl) << " = nullptr;\n";
    /* a class without fields (an extension that only keeps a capacity)
       gets neither an empty enum nor an empty array, which compilers
       refuse: its descriptor has no field table */
    if (!c.fields.empty()) {
        o << "enum {";
        for (size_t i = 0; i < c.fields.size(); i++) o << (i ? ", " : " ") << idx(c, c.fields[i].name);
        o << " };\n";
        o << "static ddStoreField " << p << C << "Fields[] = {\n";
        for (const Field &f : c.fields) {
            bool noDefault = false;
            std::string d = fieldDefault(c, f, noDefault);
            o << "    {\"" << f.name << "\", " << fieldSize(c, f) << ", "
              << (noDefault ? "DD_STORE_NO_DEFAULT" : "0") << ", (void **)&" << arrayVar(c, f) << ", " << d
              << "},\n";
        }
        o << "};\n";
    }
    if (!c.pools.empty()) {
        o << "static ddStorePool " << p << C << "Pools[] = {\n";
        for (int pl : c.pools) {
            const Pool &pool = s.pools[static_cast<size_t>(pl)];
            std::string E = poolElem(pl);
            o << "    {\"" << E << "\", " << pool.size << ", " << (pool.ids ? 1 : 0) << ", "
              << idx(c, pool.startField) << ", " << idx(c, pool.countField) << ", (void **)&" << poolVar(pl)
              << ", &" << rootVar() << "." << C << E << "sUsed, &" << rootVar() << "." << C << E
              << "sAllocated},\n";
        }
        o << "};\n";
    }
}

/* The class's defaults and its arrays' presence written out field by
   field: a create runs both, and a walk of the field table costs it a load
   of each descriptor and a branch on each width. */
void Gen::sourceClassWriters(std::ostream &o, const Class &c)
{
    std::string setDefaults = defaultsName(c), hasArrays = hasArraysName(c);
    if (!c.fields.empty()) {
        o << "static void " << setDefaults << "(uint32_t id)\n{\n";
        defaultStores(o, c, true, "    ");
        o << "}\n";
        o << "static bool " << hasArrays << "(void)\n{\n    return ";
        for (size_t i = 0; i < c.fields.size(); i++)
            o << (i ? " &&\n           " : "") << arrayVar(c, c.fields[i]) << " != nullptr";
        o << ";\n}\n";
    }
}

/* The stores of a record's defaults in field order, each under a test
   that its array is there (checked) or not. */
void Gen::defaultStores(std::ostream &o, const Class &c, bool checked, const std::string &indent)
{
    for (const Field &f : c.fields) {
        bool noDefault = false;
        std::string d = fieldDefault(c, f, noDefault);
        int w = fieldSize(c, f);
        if (noDefault || (w != 1 && w != 2 && w != 4 && w != 8)) continue;
        std::string a = arrayVar(c, f), u = uintType(w);
        std::string store = u + " v = (" + u + ")" + d + "; memcpy((uint8_t *)" + a + " + (size_t)id * " +
                            std::to_string(w) + ", &v, " + std::to_string(w) + ");";
        if (checked) o << indent << "if (" << a << ") {\n" << indent << "    " << store << "\n" << indent << "}\n";
        else o << indent << "{ " << store << " }\n";
    }
}

/* A class's descriptor. */
void Gen::sourceClassDescriptor(std::ostream &o, const Class &c)
{
    std::string C = c.name, setDefaults = defaultsName(c), hasArrays = hasArraysName(c);
    bool ext = extension(c), list = c.list && !ext;
    std::string b = "&" + rootVar() + "." + C;
    o << "ddStoreClass " << clsVar(c) << " = {\n    .store = \"" << p << "\", .storeName = \"" << rootVar()
      << "\", .name = \"" << C << "\", .idSize = " << idBytes(c) << ", .hasList = " << (list ? 1 : 0)
      << ", .registered = " << (s.unregistered ? 0 : 1) << ", .extension = " << (ext ? 1 : 0) << ",\n";
    if (list)
        o << "    .freeHead = " << b << "Free, .first = " << b << "First, .last = " << b << "Last,\n";
    else
        o << "    .freeHead = nullptr, .first = nullptr, .last = nullptr,\n";
    /* an extension counts the owner's records */
    o << "    .used = " << (ext ? "&" + ownerBlock(c) + "." + C + "Used" : b + "Used") << ", .allocated = " << b
      << "Allocated,\n";
    o << "    .next = " << (list ? idx(c, "n" + C + "_") : "NF") << ", .prev = "
      << (list ? idx(c, "p" + C + "_") : "NF") << ", .fields = " << (c.fields.empty() ? std::string("nullptr") : p + C + "Fields") << ", .fieldCount = "
      << c.fields.size() << ",\n    .pools = " << (c.pools.empty() ? "nullptr" : p + C + "Pools")
      << ", .poolCount = " << c.pools.size() << ", .dbmObj = 0xFFFF";
    /* a transient store grows each class by the schema's size and growth */
    if (s.unregistered) o << ", .size = " << c.initialSize << ", .grow = " << c.growth;
    if (s.unregistered && s.growExact) o << ", .growPlusOne = 0";
    if (!c.fields.empty()) o << ",\n    .setDefaults = " << setDefaults << ", .hasArrays = " << hasArrays;
    o << "};\n\n";
}

/* The create and release at the class's widths (a create is the commonest
   operation of a load: the descriptor walk, its width switches and calls
   cost it several times its stores). */
void Gen::sourceFixedCreate(std::ostream &o, const Class &c)
{
    std::string C = c.name, setDefaults = defaultsName(c), hasArrays = hasArraysName(c);
    bool list = c.list && !extension(c);
    std::string b = "&" + rootVar() + "." + C;
    std::string I = idType(c), cv = "&" + clsVar(c);
    std::string heads = list ? b + "Free, " + b + "First, " + b + "Last" : "nullptr, nullptr, nullptr";
    std::string nextArr = list ? arrayVar(c, c.fields[static_cast<size_t>(fieldIndex(c, "n" + C + "_"))]) : "nullptr";
    std::string prevArr = list ? arrayVar(c, c.fields[static_cast<size_t>(fieldIndex(c, "p" + C + "_"))]) : "nullptr";
    o << "static " << I << " " << fixedCreateName(c) << "(bool freeFirst, const uint32_t *counts, const char *file, uint16_t line)\n{\n";
    if (c.pools.empty()) o << "    (void)counts;\n";
    if (!list) o << "    (void)freeFirst;\n";
    /* with records allocated the take finds every array there, so the
       defaults need not test them; else the take's growth made them */
    o << "    const bool arrays = " << rootVar() << "." << C << "Allocated != 0;\n";
    o << "    " << I << " id = ddStoreTakeId<" << I << ">(" << cv << ", freeFirst, " << heads << ", " << nextArr
      << ", " << hasArrays << ", file, line);\n";
    o << "    if (arrays) {\n";
    defaultStores(o, c, false, "        ");
    o << "    } else {\n        " << setDefaults << "(id);\n    }\n";
    for (size_t i = 0; i < c.pools.size(); i++) {
        const Pool &pool = s.pools[static_cast<size_t>(c.pools[i])];
        const Field &sf = c.fields[static_cast<size_t>(fieldIndex(c, pool.startField))];
        const Field &cf = c.fields[static_cast<size_t>(fieldIndex(c, pool.countField))];
        std::string sa = arrayVar(c, sf), ca = arrayVar(c, cf);
        o << "    " << ca << "[id] = 0;\n";
        o << "    {\n        uint32_t at = ddStoreAllocSegmentInline(" << cv << ", " << i << ", counts[" << i
          << "], file, line);\n";
        o << "        " << sa << "[id] = (" << fieldType(c, sf) << ")at;\n";
        o << "        " << ca << "[id] = (" << fieldType(c, cf) << ")counts[" << i << "];\n    }\n";
    }
    o << "    ddStoreLinkNew<" << I << ">(" << cv << ", id, " << (list ? b + "First, " + b + "Last" : "nullptr, nullptr")
      << ", " << nextArr << ", " << prevArr << ");\n";
    o << "    return id;\n}\n";
    if (list)
        o << "static void " << fixedFreeName(c) << "(" << I << " id)\n{\n    ddStoreFreeId<" << I << ">(" << cv
          << ", id, " << heads << ", " << nextArr << ", " << prevArr << ");\n}\n";
    o << "\n";
}

/* The relation descriptors. */
void Gen::sourceRelations(std::ostream &o)
{
    for (const Rel &r : s.rels) {
        if (!ownRel(r)) continue;
        const Class &ow = cls(r.owner), &me = cls(r.member);
        std::string M = me.name, R = r.role;
        auto f = [&](const Class &c, const std::string &name) {
            return fieldIndex(c, name) >= 0 ? idx(c, name) : std::string("NF");
        };
        std::string first = "NF", last = "NF", pool = "NF";
        if (r.dir != RelDir::Up) {
            if (r.type == RelType::Array) {
                for (int pl : ow.pools)
                    if (s.pools[static_cast<size_t>(pl)].rel == &r - &s.rels[0])
                        pool = std::to_string(poolPos(ow, pl));
            } else {
                first = f(ow, "f" + R + M);
                if (r.tail) last = f(ow, "l" + R + M);
            }
        }
        std::string next = (r.type == RelType::Many && r.dir != RelDir::Up) ? f(me, "n" + ow.name + R + M) : "NF";
        std::string back = r.dir != RelDir::Down ? f(me, "o" + r.ownerRole + ow.name) : "NF";
        /* a relation no operation of the module walks keeps its constant */
        o << "[[maybe_unused]] static const ddStoreRel " << relVar(r) << " = {&" << clsVar(ow) << ", &" << clsVar(me) << ", " << first
          << ", " << last << ", " << next << ", " << back << ", " << pool << "};\n";
    }
    o << "\n";
}

/* An extension's create (the owner's create, a released id first, then
   this module's part) and the defaults of its every id. */
void Gen::sourceExtensionCreate(std::ostream &o, const Class &c, const std::string &args,
                                const std::vector<std::string> &byPos)
{
    std::string here = siteArgs();
    std::string I = idType(c), C = c.name, cv = "&" + clsVar(c);
    std::string q = ownerPrefix(c), ownerArgs, newArgs = args;
    for (size_t i = 0; i < c.ownerCreateArgs.size(); i++)
        ownerArgs += (i ? ", " : "") + c.ownerCreateArgs[i];
    for (size_t i = c.ownerCreateArgs.size(); i-- > 0;)
        newArgs = "uint32_t " + c.ownerCreateArgs[i] + (newArgs.empty() ? "" : ", ") + newArgs;
    o << I << " " << vNew(C) << "(" << (newArgs.empty() ? "void" : newArgs) << ")\n{\n";
    /* an owner class without a free list (nolist on the extension too) takes the next id */
    o << "    " << I << " id = " << q << "c" << C << (c.list ? "FreeFirst(" : "(") << ownerArgs << ");\n";
    o << "    if (*" << clsVar(c) << ".allocated < *" << ownerClsVar(c) << ".allocated) ddStoreSizeExtension("
      << cv << ", " << here << ");\n";
    o << "    ddStoreDefaults(" << cv << ", id);\n";
    for (size_t i = 0; i < c.pools.size(); i++) {
        const Pool &pool = s.pools[static_cast<size_t>(c.pools[i])];
        o << "    ddStoreSet(" << cv << ", " << idx(c, pool.countField) << ", id, 0);\n";
        o << "    ddStoreSet(" << cv << ", " << idx(c, pool.startField) << ", id, ddStoreAllocSegment(" << cv
          << ", " << i << ", " << byPos[i] << ", " << here << "));\n";
        o << "    ddStoreSet(" << cv << ", " << idx(c, pool.countField) << ", id, " << byPos[i] << ");\n";
    }
    o << "    return id;\n}\n";
    o << "void " << p << "Init" << C << "Ext(void)\n{\n";
    o << "    ddStoreSizeExtension(" << cv << ", " << here << ");\n";
    std::vector<std::string> keep;
    for (int pl : c.pools) {
        const Pool &pool = s.pools[static_cast<size_t>(pl)];
        keep.push_back(idx(c, pool.startField));
        keep.push_back(idx(c, pool.countField));
    }
    o << "    for (uint32_t id = 0; id < *" << clsVar(c) << ".used; id++)\n";
    o << "        for (uint16_t f = 0; f < " << clsVar(c) << ".fieldCount; f++)\n";
    o << "            if (" << (keep.empty() ? "true" : "") ;
    for (size_t k = 0; k < keep.size(); k++) o << (k ? " && " : "") << "f != " << keep[k];
    o << ") ddStoreFieldDefault(" << cv << ", f, id);\n}\n";
}

/* A class's creates (a released id first where it keeps a free list), its
   growth, and an extension's create and defaults (sourceExtensionCreate). */
void Gen::sourceCreates(std::ostream &o, const Class &c)
{
    std::string here = siteArgs();
    std::string I = idType(c), C = c.name, cv = "&" + clsVar(c);
    bool ext = extension(c);
    std::string args, counts;
    std::vector<std::string> byPos(c.pools.size());
    for (size_t i = 0; i < c.createPools.size(); i++) {
        args += (i ? ", uint32_t " : "uint32_t ") + c.createArgs[i];
        byPos[static_cast<size_t>(poolPos(c, c.createPools[i]))] = c.createArgs[i];
    }
    for (size_t i = 0; i < byPos.size(); i++) counts += (i ? ", " : "") + byPos[i];
    if (!ext) {
        /* the store form's create takes a released id first */
        std::string make = s.storeVerbs && c.list && !s.createNextFirst ? "ddStoreCreateFreeFirst(" : "ddStoreCreate(";
        o << I << " " << vNew(C) << "(" << (args.empty() ? "void" : args) << ")\n{\n";
        if (s.unregistered)
            o << "    if (!" << rootVar() << ".Started) utExit(\"" << p << ": " << vNew(C)
              << ": record store not started\");\n";
        bool freeFirst = make == "ddStoreCreateFreeFirst(";
        if (fixedCreate(c))
            make = fixedCreateName(c) + "(" + (freeFirst ? "true" : "false") + ", ";
        else
            make += cv + ", ";
        if (c.pools.empty())
            o << "    return (" << I << ")" << make << "nullptr, " << here << ");\n}\n";
        else
            o << "    const uint32_t counts[] = {" << counts << "};\n    return (" << I << ")" << make
              << "counts, " << here << ");\n}\n";
    }
    if (!ext && s.storeVerbs)
        o << "void " << vRealloc(C) << "(void) { ddStoreGrow(" << cv << ", " << here << "); }\n";
    if (ext && s.longVerbs) sourceExtensionCreate(o, c, args, byPos);
    bool list = c.list && !ext;
    if (list && (!s.storeVerbs || s.createNextFirst)) {
        o << I << " " << vNew(C) << "FreeFirst(" << (args.empty() ? "void" : args) << ")\n{\n";
        if (s.unregistered)
            o << "    if (!" << rootVar() << ".Started) utExit(\"" << p << ": " << vNew(C)
              << "FreeFirst: record store not started\");\n";
        std::string make = fixedCreate(c) ? fixedCreateName(c) + "(true, " : "ddStoreCreateFreeFirst(" + cv + ", ";
        if (c.pools.empty())
            o << "    return (" << I << ")" << make << "nullptr, " << here << ");\n}\n";
        else
            o << "    const uint32_t counts[] = {" << counts << "};\n    return (" << I << ")" << make
              << "counts, " << here << ");\n}\n";
    }
}

/* A relation's insert at the head of the owner's list.  Where the owner's
   head is a field of the class, it is written on the arrays themselves (the
   member's next taking the old head, the head the member, the member's
   owner field the owner), as ddStoreInsert does through the descriptor:
   the insert is on the path of every record a pass links. */
void Gen::sourceInsert(std::ostream &o, const Rel &r, const std::string &I, const std::string &M,
                       const std::string &name, const std::string &rv)
{
    const Class &ow = cls(r.owner), &me = cls(r.member);
    int first = fieldIndex(ow, "f" + r.role + me.name);
    if (first < 0) {
        o << "void " << name << "(" << I << " owner, " << M << " member) { ddStoreInsert(" << rv
          << ", owner, member); }\n";
        return;
    }
    auto field = [&](const Class &c, int i) -> const Field & { return c.fields[static_cast<size_t>(i)]; };
    const Field &ff = field(ow, first);
    std::string head = arrayVar(ow, ff) + "[owner]", headType = fieldType(ow, ff);
    o << "void " << name << "(" << I << " owner, " << M << " member)\n{\n";
    int next = r.type == RelType::Many ? fieldIndex(me, "n" + ow.name + r.role + me.name) : -1;
    if (next >= 0)
        o << "    " << arrayVar(me, field(me, next)) << "[member] = (" << fieldType(me, field(me, next)) << ")"
          << head << ";\n";
    o << "    " << head << " = (" << headType << ")member;\n";
    int back = r.dir != RelDir::Down ? fieldIndex(me, "o" + r.ownerRole + ow.name) : -1;
    if (back >= 0)
        o << "    " << arrayVar(me, field(me, back)) << "[member] = (" << fieldType(me, field(me, back))
          << ")owner;\n";
    o << "}\n";
}

/* A class's release, release of all, pool allocations and relation operations. */
void Gen::sourceReleases(std::ostream &o, const Class &c)
{
    std::string here = siteArgs();
    std::string I = idType(c), C = c.name, cv = "&" + clsVar(c);
    bool ext = extension(c), list = c.list && !ext;
    std::string release = fixedCreate(c) ? fixedFreeName(c) + "(" : "ddStoreFree(" + cv + ", ";
    if (list) o << "void " << p << "Free" << C << "(" << I << " id) { " << release << "id); }\n";
    if (!ext) o << "void " << vFreeAll(C) << "(void) { ddStoreFreeAll(" << cv << ", " << here << "); }\n";
    for (int pl : c.pools)
        o << "uint32_t " << p << "Alloc" << C << poolElem(pl) << "s(uint32_t n) { return ddStoreAllocPool(" << cv
          << ", " << poolPos(c, pl) << ", n, " << here << "); }\n";
    for (int ri : c.ownerRels) {
        const Rel &r = s.rels[static_cast<size_t>(ri)];
        if (!ownRel(r) || r.dir == RelDir::Up) continue;
        std::string M = idType(cls(r.member)), n = relName(r), rv = "&" + relVar(r);
        if (r.type == RelType::Array) {
            o << "void " << vSlot(n) << "(" << I << " owner, uint32_t i, " << M
              << " member) { ddStoreSetSlot(" << rv << ", owner, i, member); }\n";
            continue;
        }
        sourceInsert(o, r, I, M, vIns(n), rv);
        if (r.type == RelType::Many && r.tail && !s.storeVerbs)
            o << "void " << vApp(n) << "(" << I << " owner, " << M << " member) { ddStoreAppend(" << rv
              << ", owner, member); }\n";
        o << "void " << vRem(n) << "(" << I << " owner, " << M << " member) { ddStoreRemove(" << rv
          << ", owner, member); }\n";
    }
}

/* A class's generic destroy: its members cascaded or orphaned, the record
   taken out of the owner lists it knows its owner in, then released. */
void Gen::sourceGenericDestroy(std::ostream &o, const Class &c)
{
    std::string I = idType(c), C = c.name, cv = "&" + clsVar(c);
    bool list = c.list && !extension(c);
    o << "void " << vGeneric(C) << "(" << I << " id)\n{\n";
    o << "    if (!" << p << "t" << C << "Exists(id)) return;\n";
    /* A transient store reads the owner ids first: leaving the first of
       several lists that share one owner field clears that field, and the
       record must still leave the others. */
    std::set<std::string> ownerCopies;
    if (s.unregistered)
        for (int ri : c.memberRels) {
            const Rel &r = s.rels[static_cast<size_t>(ri)];
            if (!ownRel(r) || r.dir != RelDir::Both || r.type == RelType::Array) continue;
            std::string back = "o" + r.ownerRole + cls(r.owner).name;
            int fi = fieldIndex(c, back);
            if (fi < 0 || !ownerCopies.insert(back).second) continue;
            o << "    const " << idType(cls(r.owner)) << " " << back << " = "
              << arrayVar(c, c.fields[static_cast<size_t>(fi)]) << "[id];\n";
        }
    for (int ri : c.ownerRels) {
        const Rel &r = s.rels[static_cast<size_t>(ri)];
        if (!ownRel(r) || r.dir == RelDir::Up) continue;
        std::string rv = "&" + relVar(r), mi = idType(cls(r.member)), md = vDestroy(cls(r.member).name);
        std::string walk = r.type == RelType::Array ? p + "Slots" : p + "Members";
        if (r.cascade) {
            o << "    for (uint32_t m : " << walk << "(" << rv << ", id)) " << md << "((" << mi << ")m);\n";
        } else {
            o << "    ddStoreOrphanMembers(" << rv << ", id);\n";
        }
    }
    /* the owner lists the record knows its owner in; an owner field that
       two lists share is read once, before the first removal clears it,
       so that the record leaves both lists */
    std::vector<const Rel *> known;
    std::map<std::string, int> shared;
    for (int ri : c.memberRels) {
        const Rel &r = s.rels[static_cast<size_t>(ri)];
        if (!ownRel(r) || r.dir != RelDir::Both || r.type == RelType::Array) continue;
        if (fieldIndex(c, "o" + r.ownerRole + cls(r.owner).name) < 0) continue;
        known.push_back(&r);
        shared["o" + r.ownerRole + cls(r.owner).name]++;
    }
    std::set<std::string> read;
    for (const Rel *r : known) {
        const Class &ow = cls(r->owner);
        std::string back = "o" + r->ownerRole + ow.name;
        const Field &bf = c.fields[static_cast<size_t>(fieldIndex(c, back))];
        std::string owner = arrayVar(c, bf) + "[id]";
        if (ownerCopies.count(back)) {
            owner = back; /* read at the start */
        } else if (shared[back] > 1) {
            if (read.insert(back).second)
                o << "    const " << fieldType(c, bf) << " " << back << " = " << owner << ";\n";
            owner = back;
        }
        o << "    if (" << p << "t" << ow.name << "Exists(" << owner << ")) ddStoreRemove(&" << relVar(*r) << ", "
          << owner << ", id);\n";
    }
    if (list) o << "    " << (fixedCreate(c) ? fixedFreeName(c) + "(" : "ddStoreFree(" + cv + ", ") << "id);\n";
    o << "}\n";
    if (!c.handDestroy)
        o << "void " << vDestroy(C) << "(" << I << " id) { " << vGeneric(C) << "(id); }\n";
}

/* A transient store: its classes in table order, its start and its release of all. */
void Gen::sourceTransientStart(std::ostream &o)
{
    std::string mod = p + s.module;
    std::string here = siteArgs();
    std::vector<const Class *> table;
    for (const Class &c : s.classes)
        if (!isExternal(c)) table.push_back(&c);
    o << "ddStoreClass *const " << mod << "Classes[] = {\n";
    for (const Class *c : table) o << "    &" << clsVar(*c) << ",\n";
    o << "};\nconst uint16_t " << mod << "ClassCount = " << table.size() << ";\n\n";
    o << "void " << p << "StartRecords(void)\n{\n";
    o << "    if (!utStarted) utStart();\n";
    o << "    if (" << rootVar() << ".Started) " << p << "FreeAll();\n";
    o << "    " << rootVar() << " = " << rootVar() << "Default;\n";
    for (const Class *c : table)
        if (extension(*c)) {
            o << "    ddStoreAddExtension(&" << ownerClsVar(*c) << ", &" << clsVar(*c) << ");\n";
            o << "    ddStoreSizeExtension(&" << clsVar(*c) << ", " << here << ");\n";
        }
    o << "    " << rootVar() << ".Started = 1;\n}\n\n";
    o << "void " << p << "FreeAll(void)\n{\n";
    o << "    " << rootVar() << ".Started = 0;\n";
    o << "    for (uint16_t i = 0; i < " << mod << "ClassCount; i++) {\n";
    o << "        if (" << mod << "Classes[i]->extension) ddStoreDropExtension(" << mod << "Classes[i], " << here
      << ");\n";
    /* a store whose refused releases unwind names the release that raises */
    o << "        else " << (s.releaseRaises ? "ddStoreFreeAllRaising(" : "ddStoreFreeAll(") << mod << "Classes[i], "
      << here << ");\n    }\n}\n";
}

/* A registered module: its classes in registration order, the registration,
   the life cycle and the sizing of its extensions. */
void Gen::sourceRegistration(std::ostream &o)
{
    std::string mod = p + s.module;
    std::string here = siteArgs();
    std::vector<const Class *> reg;
    for (auto it = s.classes.rbegin(); it != s.classes.rend(); ++it)
        if (!isExternal(*it)) reg.push_back(&*it);
    o << "ddStoreClass *const " << mod << "Classes[] = {\n";
    for (const Class *c : reg) o << "    &" << clsVar(*c) << ",\n";
    o << "};\nconst uint16_t " << mod << "ClassCount = " << reg.size() << ";\n\n";
    o << "uint32_t " << p << "Register" << s.module << "(void)\n{\n";
    o << "    " << mod << "Tool = dbmRegisterTool(\"" << p << "\", \"" << s.module << "\", " << stampMacro() << ", &"
      << mod << "Block, sizeof " << mod << "Block);\n";
    o << "    ddStoreRegister(\"" << p << "\", " << mod << "Tool, " << mod << "Classes, " << mod << "ClassCount);\n";
    if (hasExtensions()) {
        for (const Class *c : reg)
            if (extension(*c)) o << "    ddStoreAddExtension(&" << ownerClsVar(*c) << ", &" << clsVar(*c) << ");\n";
        o << "    " << p << "SizeExtensions();\n";
    }
    o << "    return " << mod << "Tool;\n}\n";
    if (s.life.line) o << life();
    if (hasExtensions()) {
        o << "\nvoid " << p << "SizeExtensions(void)\n{\n";
        for (const Class *c : reg)
            if (extension(*c)) o << "    ddStoreSizeExtension(&" << clsVar(*c) << ", " << here << ");\n";
        o << "}\n";
    }
}

std::string Gen::source()
{
    std::ostringstream o;
    sourceOpening(o);
    sourceMemberWalks(o);
    /* arrays and descriptors */
    for (const Class &c : s.classes) {
        if (isExternal(c)) continue;
        sourceClassTables(o, c);
        sourceClassWriters(o, c);
        sourceClassDescriptor(o, c);
        if (fixedCreate(c)) sourceFixedCreate(o, c);
    }
    sourceRelations(o);
    /* operations */
    for (const Class &c : s.classes) {
        if (isExternal(c)) continue;
        sourceCreates(o, c);
        sourceReleases(o, c);
        sourceGenericDestroy(o, c);
        o << "\n";
    }
    if (s.unregistered) sourceTransientStart(o);
    else sourceRegistration(o);
    return o.str();
}

bool writeFile(const std::string &path, const std::string &text)
{
    /* unchanged output keeps its time stamp: nothing rebuilds needlessly */
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::ostringstream old;
        old << in.rdbuf();
        if (old.str() == text) return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        fprintf(stderr, "dbgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: dbgen <schema> <outdir> [--source-root <dir>] [--stamp <n>]\n");
        return 2;
    }
    Schema schema;
    std::vector<std::string> errors;
    bool ok = parseSchemaFile(argv[1], schema, errors);
    for (const std::string &e : errors) fprintf(stderr, "%s\n", e.c_str());
    if (!ok) return 1;
    Gen gen(schema);
    for (int i = 3; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--source-root" && i + 1 < argc) {
            /* the generated files name the schema relative to the source tree */
            std::string root = argv[++i];
            if (!root.empty() && root.back() != '/') root += '/';
            if (gen.schemaName.compare(0, root.size(), root) == 0) gen.schemaName.erase(0, root.size());
        } else if (a == "--stamp" && i + 1 < argc) {
            /* the build names the stamp it expects; a schema that says another fails */
            char *end = nullptr;
            unsigned long long want = strtoull(argv[++i], &end, 0);
            if (!end || *end || want > 0xFFFFFFFFull) {
                fprintf(stderr, "dbgen: bad --stamp %s\n", argv[i]);
                return 2;
            }
            if (want != schema.stamp) {
                fprintf(stderr, "%s:%d: module %s has stamp 0x%08X, the build expects 0x%08llX\n", schema.file.c_str(),
                        schema.moduleLine, schema.module.c_str(), schema.stamp, want);
                return 1;
            }
        } else {
            fprintf(stderr, "dbgen: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    std::string h = gen.header();
    std::string c = gen.source();
    if (!gen.errors.empty()) {
        for (const std::string &e : gen.errors) fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    std::string base = std::string(argv[2]) + "/" + gen.baseName();
    if (!writeFile(base + ".h", h) || !writeFile(base + ".cpp", c)) return 1;
    return 0;
}
