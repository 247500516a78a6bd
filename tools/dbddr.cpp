/*
** dbddr.cpp -- build tool: writes the dictionary file from the record schemas.
**
**   dbddr OUT.bin SCHEMA...
**
** Reads every schema (ddschema), builds one dictionary model of all the
** modules with the schema editing operations (one tool per module, drawn on
** a sheet of its own), compiles it into the registry (dbmBuildDictionary),
** gives each module's tool the module's stamp as its Signature and saves
** the dictionary (dbmSaveDictionary).  The file is then read back into a
** fresh registry and checked against what the schema reader derived: every
** module's tool with its stamp, every class in its registered order with
** its id width, initial size and growth, every field by name, kind and
** width in its registered order, and every pool.  The file is written under
** a temporary name and takes its own name only when the check passed, so a
** failed build leaves no dictionary behind.  Exit status 0 on success, 1 on
** any fault (each one named on stderr by module, class and field).
**
** The model is built in one fixed order (Main's tool first, since other
** modules' classes extend Main's; then the modules in the order given; in
** each module the typedefs, enumerations, classes in declaration order,
** properties, relations), so two runs write the same bytes.
*/
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dd/ddcomp.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddedit.h"
#include "dd/ddmodel.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "schema/ddschema.h"

using ddschema::Schema;

/* A module being built: its schema and its records in the model. */
struct dbdModule {
    Schema schema;
    uint32_t tool = DD_NONE;
    uint32_t sheet = DD_NONE;
    std::vector<uint32_t> objs; /* model class of each schema class (none for extern) */
    std::vector<uint32_t> rels; /* model relationship of each schema relation */
};

static int dbdFaults = 0;

/* One fault of the build or of the check, on stderr. */
static void dbdFault(const char *format, ...) UT_PRINTF(1, 2);
static void dbdFault(const char *format, ...)
{
    char text[UT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    utVsnprintf(text, sizeof text, format, args);
    va_end(args);
    fprintf(stderr, "dbddr: %s\n", text);
    dbdFaults++;
}

static void dbdMessage(const char *text, utMessageType type)
{
    if (type == utMessageWarning)
        fprintf(stderr, "dbddr: warning: %s\n", text);
    else
        fprintf(stderr, "dbddr: %s\n", text);
}

/*
** Model numbering of the schema's types and id widths.
*/

static uint32_t dbdPropType(ddschema::PropType type)
{
    using ddschema::PropType;
    switch (type) {
    case PropType::U8: return DBM_PROP_U8;
    case PropType::S8: return DBM_PROP_S8;
    case PropType::U16: return DBM_PROP_U16;
    case PropType::S16: return DBM_PROP_S16;
    case PropType::U32: return DBM_PROP_U32;
    case PropType::S32: return DBM_PROP_S32;
    case PropType::Float: return DBM_PROP_FLOAT;
    case PropType::Double: return DBM_PROP_DOUBLE;
    case PropType::Bool: return DBM_PROP_BOOLEAN;
    case PropType::Char: return DBM_PROP_CHAR;
    case PropType::Enum: return DBM_PROP_ENUM;
    case PropType::Typedef: return DBM_PROP_TYPEDEF;
    case PropType::Ref: return DBM_PROP_REF;
    }
    return DBM_PROP_U32;
}

static uint8_t dbdHandleType(int idBits)
{
    return idBits == 8 ? DBM_HANDLE_8 : idBits == 16 ? DBM_HANDLE_16 : DBM_HANDLE_32;
}

static dbdModule *dbdFindModule(std::vector<dbdModule> &modules, const std::string &name)
{
    for (dbdModule &m : modules)
        if (m.schema.module == name) return &m;
    return nullptr;
}

/*
** The model class standing for a schema class: the module's own, or for an
** extern declaration the class of that name in its module (none when that
** module is not among the schemas or lacks the class).
*/
static uint32_t dbdModelObj(std::vector<dbdModule> &modules, dbdModule &m, int cls)
{
    const ddschema::Class &c = m.schema.classes[(size_t)cls];
    if (!ddschema::isExternal(c)) return m.objs[(size_t)cls];
    dbdModule *other = dbdFindModule(modules, c.externalModule);
    if (!other) return DD_NONE;
    return ddFindToolObj(other->tool, c.name.c_str());
}

/*
** Building the model.
*/

static void dbdBuildTypes(dbdModule &m)
{
    for (const ddschema::Typedef &t : m.schema.typedefs) {
        if (ddFindType(t.name.c_str()) != DD_NONE) continue; /* one named type serves all modules */
        uint32_t type = ddCreateType();
        ddsTypeSym(type, ddGetSym(t.name.c_str()));
    }
    for (const ddschema::Enum &e : m.schema.enums) {
        uint32_t enm = ddCreateEnm(m.tool);
        ddsEnmSym(enm, ddGetSym(e.name.c_str()));
        for (const ddschema::EnumItem &item : e.items) {
            if (item.value < 0 || item.value > 0xFFFF) {
                /* the model keeps entry values in 16 bits */
                dbdFault("module %s, enum %s, item %s: value %lld does not fit the dictionary's 16-bit entries",
                         m.schema.module.c_str(), e.name.c_str(), item.name.c_str(), (long long)item.value);
                continue;
            }
            uint32_t entry = ddCreateEntry();
            ddsEntrySym(entry, ddGetSym(item.name.c_str()));
            ddsEntryValue(entry, (uint16_t)item.value);
            ddAppendEnmEntry(enm, entry);
        }
    }
}

/* The module's classes, in declaration order, each with a box on the module's sheet. */
static void dbdBuildClasses(dbdModule &m)
{
    const Schema &s = m.schema;
    const char *module = s.module.c_str();
    bool mainModule = m.tool == ddMainTool;
    m.objs.assign(s.classes.size(), DD_NONE);
    unsigned drawn = 0;
    for (size_t i = 0; i < s.classes.size(); i++) {
        const ddschema::Class &c = s.classes[i];
        if (ddschema::isExternal(c)) continue;
        const char *name = c.name.c_str();
        uint32_t mainObj = mainModule ? DD_NONE : ddFindToolObj(ddMainTool, name);
        if (!c.extends.empty() && c.extends != "Main") {
            /* the compiler joins an extension to the main tool's class only */
            dbdFault("module %s, class %s: extends %s, but only classes of Main can be extended",
                     module, name, c.extends.c_str());
            continue;
        }
        if (!c.extends.empty() && mainObj == DD_NONE) {
            dbdFault("module %s, class %s: extends Main, which has no class %s", module, name, name);
            continue;
        }
        if (c.extends.empty() && !c.parallel && mainObj != DD_NONE) {
            /* the model would bind it to Main's class and compile it as an extension */
            dbdFault("module %s, class %s: Main has a class of this name; say parallel or extends Main",
                     module, name);
            continue;
        }
        if (!c.extends.empty() && dbdHandleType(c.idBits) != ddgObjHandleType(mainObj)) {
            dbdFault("module %s, class %s: id width %d differs from Main's class", module, name,
                     c.idBits);
            continue;
        }
        if (c.growth < 0 || c.growth > (int)DBM_MAX_GROWTH_RATE) {
            dbdFault("module %s, class %s: growth %d%% is beyond the dictionary's %u%%", module, name,
                     c.growth, DBM_MAX_GROWTH_RATE);
            continue;
        }
        if (c.initialSize < 0 || c.initialSize > (int)DBM_MAX_INITIAL_SIZE) {
            dbdFault("module %s, class %s: initial size %d is beyond the dictionary's %u", module, name,
                     c.initialSize, DBM_MAX_INITIAL_SIZE);
            continue;
        }
        uint32_t obj = ddCreateObj(m.tool);
        ddsObjSym(obj, ddGetSym(name));
        ddsObjHandleType(obj, dbdHandleType(c.idBits));
        ddsObjMemOpt(obj, c.list ? 1 : 0);
        ddsObjParallel(obj, c.parallel ? 1 : 0);
        ddsObjInitialSize(obj, (uint32_t)c.initialSize);
        ddsObjGrowthRate(obj, (uint8_t)c.growth);
        ddBindMainObj(obj);
        edtCreateVobj(obj, m.sheet, (uint16_t)(10 + (drawn % 16) * 8), (uint16_t)(10 + (drawn / 16) * 6));
        drawn++;
        m.objs[i] = obj;
    }
}

static void dbdBuildProps(std::vector<dbdModule> &modules, dbdModule &m)
{
    const Schema &s = m.schema;
    for (size_t i = 0; i < s.classes.size(); i++) {
        const ddschema::Class &c = s.classes[i];
        if (m.objs[i] == DD_NONE) continue;
        for (int pi : c.props) {
            const ddschema::Prop &p = s.props[(size_t)pi];
            uint32_t type = dbdPropType(p.type);
            uint32_t refObj = DD_NONE;
            std::string typeName = p.typeName;
            if (p.type == ddschema::PropType::Ref) {
                refObj = dbdModelObj(modules, m, p.refClass);
                if (refObj == DD_NONE) {
                    dbdFault("module %s, class %s, property %s: class %s is not built", s.module.c_str(),
                             c.name.c_str(), p.name.c_str(), p.typeName.c_str());
                    continue;
                }
            } else if (p.type == ddschema::PropType::Typedef) {
                typeName = s.typedefs[(size_t)p.typedefIndex].name;
            } else if (p.type == ddschema::PropType::Enum) {
                typeName = s.enums[(size_t)p.enumIndex].name;
            }
            uint32_t prop = ddCreateProp(p.name.c_str(), type, p.array ? 1 : 0, typeName.c_str(), refObj,
                                         m.tool);
            ddAppendObjProp(m.objs[i], prop);
        }
    }
}

/*
** Relations.  Each relation is drawn on its owner's module sheet and
** belongs to that tool.  A class takes its member ends and its owner ends in
** the schema's chain order.  An end at an extern class only links the
** relation to that class (its list stays as its own module made it); such
** an end must make no field in the other module.
*/
static void dbdBuildRels(std::vector<dbdModule> &modules, dbdModule &m)
{
    const Schema &s = m.schema;
    const char *module = s.module.c_str();
    m.rels.assign(s.rels.size(), DD_NONE);
    for (size_t ri = 0; ri < s.rels.size(); ri++) {
        const ddschema::Rel &r = s.rels[ri];
        const ddschema::Class &owner = s.classes[(size_t)r.owner];
        const ddschema::Class &member = s.classes[(size_t)r.member];
        uint32_t ownerObj = dbdModelObj(modules, m, r.owner);
        uint32_t memberObj = dbdModelObj(modules, m, r.member);
        if (ownerObj == DD_NONE || memberObj == DD_NONE) {
            dbdFault("module %s, relation %s-%s (line %d): a class of it is not built", module,
                     owner.name.c_str(), member.name.c_str(), r.line);
            continue;
        }
        if (ddschema::isExternal(owner) && r.dir != ddschema::RelDir::Up) {
            dbdFault("module %s, class %s: relation from %s (line %d) would make fields in module %s",
                     module, member.name.c_str(), owner.name.c_str(), r.line, owner.externalModule.c_str());
            continue;
        }
        if (ddschema::isExternal(member) && r.dir != ddschema::RelDir::Down) {
            dbdFault("module %s, class %s: relation to %s (line %d) would make fields in module %s",
                     module, owner.name.c_str(), member.name.c_str(), r.line,
                     member.externalModule.c_str());
            continue;
        }
        uint32_t rel = ddCreateRel(m.sheet);
        ddsRelType(rel, (uint32_t)r.type);
        ddsRelDir(rel, (uint32_t)r.dir);
        ddsRelAddToTail(rel, r.tail ? 1 : 0);
        ddsRelCascDel(rel, r.cascade ? 1 : 0);
        if (!r.role.empty()) ddsReloChildSym(rel, ddGetSym(r.role.c_str()));
        if (!r.ownerRole.empty()) ddsReloParentSym(rel, ddGetSym(r.ownerRole.c_str()));
        ddInsertToolRel(m.tool, rel);
        if (ddschema::isExternal(owner)) ddsReloParentObj(rel, ownerObj);
        if (ddschema::isExternal(member)) ddsReloChildObj(rel, memberObj);
        m.rels[ri] = rel;
    }
    for (size_t i = 0; i < s.classes.size(); i++) {
        const ddschema::Class &c = s.classes[i];
        if (m.objs[i] == DD_NONE) continue;
        for (int ri : c.memberRels)
            if (m.rels[(size_t)ri] != DD_NONE) ddAppendObjParentRel(m.objs[i], m.rels[(size_t)ri]);
        for (int ri : c.ownerRels)
            if (m.rels[(size_t)ri] != DD_NONE) ddAppendObjChildRel(m.objs[i], m.rels[(size_t)ri]);
    }
}

/* The whole model, compiled, with every tool's Signature the module's stamp. */
static void dbdBuildDictionary(std::vector<dbdModule> &modules)
{
    uint32_t mainSheet = ddCreateModel();
    for (dbdModule &m : modules) {
        if (m.schema.module == "Main") {
            m.tool = ddMainTool;
            m.sheet = mainSheet;
            ddsToolPrefixSym(m.tool, ddGetSym(m.schema.prefix.c_str()));
        } else {
            std::string fileName = m.schema.prefix + "ddr";
            m.tool = ddCreateTool(m.schema.module.c_str(), m.schema.prefix.c_str(), fileName.c_str(), ".");
            m.sheet = edtCreateSheet(m.tool, "1");
        }
    }
    for (dbdModule &m : modules) dbdBuildTypes(m);
    for (dbdModule &m : modules) dbdBuildClasses(m);
    for (dbdModule &m : modules) dbdBuildProps(modules, m);
    for (dbdModule &m : modules) dbdBuildRels(modules, m);
    if (dbdFaults) return;
    dbmBuildDictionary();
    for (dbdModule &m : modules) {
        uint32_t tool = dbmFindTool(m.schema.module.c_str());
        if (tool == DBM_NONE) {
            dbdFault("module %s: the compiler made no tool", m.schema.module.c_str());
            continue;
        }
        dbmRoot_.Tools[tool].Signature = m.schema.stamp;
    }
}

/*
** The check of the file read back.
*/

/*
** Width a property's value field or value pool has in the file: 0 for a
** typedef, whose width the registration states.  Start and count fields
** keep their 4 bytes.
*/
static int dbdFileWidth(const Schema &s, int prop, int width, bool values)
{
    if (values && prop >= 0 && s.props[(size_t)prop].type == ddschema::PropType::Typedef) return 0;
    return width;
}

static void dbdCheckClass(const Schema &s, const ddschema::Class &c, uint32_t tool, uint16_t obj)
{
    const char *module = s.module.c_str();
    const char *cls = c.name.c_str();
    const dbmObj &o = dbmRoot_.Objs[obj];
    if (dbmFindObj(tool, cls) != obj) dbdFault("module %s, class %s: found as another class", module, cls);
    if (dbmObjIdSize(obj) != ddschema::idBytes(c))
        dbdFault("module %s, class %s: id width %u, schema %d", module, cls, (unsigned)dbmObjIdSize(obj),
                 ddschema::idBytes(c));
    if (o.InitialSize != (uint32_t)c.initialSize || o.GrowthRate != (uint8_t)c.growth)
        dbdFault("module %s, class %s: initial size %u and growth %u, schema %d and %d", module, cls,
                 (unsigned)o.InitialSize, (unsigned)o.GrowthRate, c.initialSize, c.growth);
    bool extension = !c.extends.empty() && !c.parallel;
    uint32_t entity = o.Entity;
    if (entity >= dbmRoot_.EntitysUsed) {
        dbdFault("module %s, class %s: no entity", module, cls);
    } else {
        uint16_t owner = dbmRoot_.Entitys[entity].OwnerObj;
        bool ownEntity = owner == obj;
        bool joinsMain = !ownEntity && owner < dbmRoot_.ObjsUsed &&
                         dbmRoot_.Objs[owner].Tool == dbmFindTool("Main") &&
                         strcmp(dbmgIdentName(dbmRoot_.Objs[owner].NameIdent), cls) == 0;
        /* an extension, and a parallel class of a name Main has, join Main's class's entity */
        uint32_t mainTool = dbmFindTool("Main");
        bool join = s.module != "Main" &&
                    (extension || (c.parallel && mainTool != DBM_NONE && dbmFindObj(mainTool, cls) != DBM_NONE16));
        if ((join ? joinsMain : ownEntity) == false)
            dbdFault("module %s, class %s: %s", module, cls,
                     join ? "not in the entity of Main's class" : "not an entity of its own");
    }

    /* fields, in registered order */
    uint32_t f = o.FirstField;
    size_t i = 0;
    for (uint32_t steps = 0; f < dbmRoot_.FieldsUsed && steps < dbmRoot_.FieldsUsed; steps++, i++) {
        const dbmField &rf = dbmRoot_.Fields[f];
        const char *name = dbmgIdentName(rf.NameIdent);
        if (i >= c.fields.size()) {
            dbdFault("module %s, class %s, field %s: not in the schema", module, cls, name);
        } else {
            const ddschema::Field &sf = c.fields[i];
            const char *want = sf.name.c_str();
            int width = dbdFileWidth(s, sf.prop, sf.size, sf.kind == ddschema::FieldKind::Value);
            if (strcmp(name, want) != 0)
                dbdFault("module %s, class %s, field %s: found %s in its place", module, cls, want, name);
            else if (rf.Size != width || rf.Kind != (uint32_t)sf.kind)
                dbdFault("module %s, class %s, field %s: width %u kind %u, schema width %d kind %d", module,
                         cls, want, (unsigned)rf.Size, (unsigned)rf.Kind, width, (int)sf.kind);
            else if (dbmFindField(obj, want) != f)
                dbdFault("module %s, class %s, field %s: its name finds another field", module, cls, want);
        }
        f = rf.NextObjField;
    }
    for (; i < c.fields.size(); i++)
        dbdFault("module %s, class %s, field %s: missing", module, cls, c.fields[i].name.c_str());

    /* pools, in registered order */
    uint32_t a = o.FirstArray;
    i = 0;
    for (uint32_t steps = 0; a < dbmRoot_.ArraysUsed && steps < dbmRoot_.ArraysUsed; steps++, i++) {
        const dbmArray &ra = dbmRoot_.Arrays[a];
        const char *name = dbmgIdentName(ra.NameIdent);
        if (i >= c.pools.size()) {
            dbdFault("module %s, class %s, pool %s: not in the schema", module, cls, name);
        } else {
            const ddschema::Pool &sp = s.pools[(size_t)c.pools[i]];
            const char *want = sp.name.c_str();
            int width = dbdFileWidth(s, sp.prop, sp.size, true);
            /* a value array is counted through its start field, a relation array through its count */
            const std::string &companion = sp.rel >= 0 ? sp.countField : sp.startField;
            const char *countName =
                ra.CountField < dbmRoot_.FieldsUsed ? dbmgIdentName(dbmRoot_.Fields[ra.CountField].NameIdent) : "";
            if (strcmp(name, want) != 0)
                dbdFault("module %s, class %s, pool %s: found %s in its place", module, cls, want, name);
            else if (ra.Size != width || companion != countName)
                dbdFault("module %s, class %s, pool %s: width %u field %s, schema width %d field %s", module,
                         cls, want, (unsigned)ra.Size, countName, width, companion.c_str());
            else if (dbmFindArray(obj, want) != a)
                dbdFault("module %s, class %s, pool %s: its name finds another pool", module, cls, want);
        }
        a = ra.NextObjArray;
    }
    for (; i < c.pools.size(); i++)
        dbdFault("module %s, class %s, pool %s: missing", module, cls, s.pools[(size_t)c.pools[i]].name.c_str());
}

static void dbdCheckModule(const Schema &s)
{
    const char *module = s.module.c_str();
    uint32_t tool = dbmFindTool(module);
    if (tool == DBM_NONE || strcmp(dbmgIdentName(dbmRoot_.Tools[tool].NameIdent), module) != 0) {
        dbdFault("module %s: no tool of this name", module);
        return;
    }
    const dbmTool &t = dbmRoot_.Tools[tool];
    if (t.Signature != s.stamp)
        dbdFault("module %s: signature 0x%08x, stamp 0x%08x", module, (unsigned)t.Signature, (unsigned)s.stamp);
    /* the tool's chain takes the classes in the reverse of their declaration */
    std::vector<size_t> order;
    for (size_t i = s.classes.size(); i-- > 0;)
        if (!ddschema::isExternal(s.classes[i])) order.push_back(i);
    uint16_t obj = t.FirstObj;
    size_t k = 0;
    for (uint32_t steps = 0; obj < dbmRoot_.ObjsUsed && steps < dbmRoot_.ObjsUsed; steps++, k++) {
        const char *name = dbmgIdentName(dbmRoot_.Objs[obj].NameIdent);
        if (k >= order.size()) {
            dbdFault("module %s, class %s: not in the schema", module, name);
        } else {
            const ddschema::Class &c = s.classes[order[k]];
            if (strcmp(name, c.name.c_str()) != 0)
                dbdFault("module %s, class %s: found %s in its place", module, c.name.c_str(), name);
            else
                dbdCheckClass(s, c, tool, obj);
        }
        obj = dbmRoot_.Objs[obj].NextToolObj;
    }
    for (; k < order.size(); k++)
        dbdFault("module %s, class %s: missing", module, s.classes[order[k]].name.c_str());
}

/* Reads the file back into a fresh registry and checks every module. */
static void dbdCheckFile(const char *path, const std::vector<dbdModule> &modules)
{
    dbmFreeAll();
    ddFreeModel();
    uint16_t file = utFopenRead(path);
    if (file == UT_NO_FILE) {
        dbdFault("cannot read back %s", path);
        return;
    }
    bool loaded = false;
    bool done = UT_PROTECT([&] { loaded = dbmLoadDictionary(file, 0); });
    utFclose(file);
    if (!done || !loaded) {
        dbdFault("%s does not load as a dictionary", path);
        return;
    }
    if (dbmRoot_.ToolsUsed != modules.size())
        dbdFault("%u tools in the file, %u modules", (unsigned)dbmRoot_.ToolsUsed, (unsigned)modules.size());
    for (const dbdModule &m : modules) dbdCheckModule(m.schema);
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: dbddr OUT.bin SCHEMA...\n");
        return 1;
    }
    const char *out = argv[1];
    utStart();
    hkInstallHostDelays();
    utSetMessageCallback(dbdMessage);

    /* the schemas, Main's first: the classes of the others extend Main's */
    std::vector<dbdModule> modules;
    bool haveMain = false;
    for (int i = 2; i < argc; i++) {
        dbdModule m;
        std::vector<std::string> errors;
        if (!ddschema::parseSchemaFile(argv[i], m.schema, errors)) {
            for (const std::string &e : errors) dbdFault("%s", e.c_str());
            continue;
        }
        if (dbdFindModule(modules, m.schema.module)) {
            dbdFault("%s: module %s given twice", argv[i], m.schema.module.c_str());
            continue;
        }
        if (m.schema.module == "Main") {
            haveMain = true;
            modules.insert(modules.begin(), std::move(m));
        } else {
            modules.push_back(std::move(m));
        }
    }
    if (!dbdFaults && !haveMain) dbdFault("no schema of module Main among the schemas");
    if (dbdFaults) return 1;

    std::string temp = std::string(out) + ".tmp";
    bool done = UT_PROTECT([&] {
        dbdBuildDictionary(modules);
        if (dbdFaults) return;
        uint16_t file = utFopenWrite(temp.c_str());
        if (file == UT_NO_FILE) {
            dbdFault("cannot write %s", temp.c_str());
            return;
        }
        bool saved = dbmSaveDictionary(file);
        if (utFclose(file) != 0 || !saved) dbdFault("writing %s failed", temp.c_str());
    });
    if (!done) dbdFault("building the dictionary failed");
    if (!dbdFaults) {
        done = UT_PROTECT([&] { dbdCheckFile(temp.c_str(), modules); });
        if (!done) dbdFault("checking %s failed", temp.c_str());
    }
    if (dbdFaults || rename(temp.c_str(), out) != 0) {
        if (!dbdFaults) dbdFault("cannot rename %s to %s", temp.c_str(), out);
        remove(temp.c_str());
        remove(out);
        return 1;
    }
    for (const dbdModule &m : modules)
        printf("dbddr: %s: %zu classes, %zu fields, %zu pools, stamp 0x%08x\n", m.schema.module.c_str(),
               m.schema.classCount(), m.schema.fieldCount(), m.schema.pools.size(), (unsigned)m.schema.stamp);
    return 0;
}
