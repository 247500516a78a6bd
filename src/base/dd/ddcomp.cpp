/*
** ddcomp.cpp -- the schema compiler, signatures and consistency checks
** (ddcomp.h).
*/
#include "dd/ddcomp.h"

#include "dd/dddbmls.h"
#include "dd/ddmodel.h"
#include "dd/edtdraw.h"
#include "dd/edtdrawio.h"

/*
** Walks a model list from first along next, stopping at an id outside the
** class so that a damaged list cannot run away.
*/
template <class Next, class Visit>
static void dbmcEach(uint32_t first, uint32_t used, Next next, Visit visit)
{
    uint32_t id = first;
    // An intact list has at most used members, so the step limit ends a cyclic one after that many
    // visits.
    for (uint32_t steps = 0; id != DD_NONE && id < used && steps < used; steps++) {
        // The link is read before the visit, so the visitor may change the item without derailing
        // the walk.
        uint32_t following = next(id);
        visit(id);
        id = following;
    }
}

static const char *dbmcObjName(uint32_t obj) { return ddgSymName(ddgObjSym(obj)); }

/*
** The compiler.
*/

/* A registry name naming nothing yet. */
static uint32_t dbmcName(const char *format, const char *a = "", const char *b = "",
                         const char *c = "")
{
    char text[UT_TEXT_SIZE];
    utSnprintf(text, sizeof text, format, a, b, c);
    return dbmNewName(text);
}

/* A field of the class and its entity, Loaded, not allocated by the dictionary. */
static uint32_t dbmcField(uint16_t obj, uint32_t ident, uint16_t size, dbmKind kind,
                          uint32_t modelLink, uint32_t typeIdent)
{
    uint32_t field = dbmNewField();
    // The name and the field refer to each other, so either can be reached from the other.
    dbmRoot_.Idents[ident].Field = field;
    dbmField *f = &dbmRoot_.Fields[field];
    f->Size = size;
    f->Kind = kind;
    f->NameIdent = ident;
    f->TypeIdent = typeIdent;
    // The model relation the field serves, or DBM_NONE for list links and property values.
    // dbmcRelField and dbmCheckField depend on it to get from a field to its relation.
    f->ModelLink = modelLink;
    f->Loaded = 1;
    f->DictAllocated = 0;
    dbmAddObjField(obj, field);
    // Reads the class's entity, so dbmcObj has to set that before it makes the first field.
    dbmAddEntityField(dbmRoot_.Objs[obj].Entity, field);
    return field;
}

/* A pool of the class and its entity, whose companion field is countField. */
static void dbmcArray(uint16_t obj, uint32_t ident, uint16_t size, uint32_t countField)
{
    uint32_t array = dbmNewArray();
    dbmRoot_.Idents[ident].Array = array;
    dbmArray *a = &dbmRoot_.Arrays[array];
    a->Size = size;
    a->CountField = countField;
    a->NameIdent = ident;
    a->Loaded = 1;
    a->DictAllocated = 0;
    dbmAddObjArray(obj, array);
    dbmAddEntityArray(dbmRoot_.Objs[obj].Entity, array);
    // The companion field points back at the pool, which is why callers create that field first
    // and pass its id in.
    dbmRoot_.Fields[countField].Array = array;
}

/* The entity of a class: its own, or that of the main tool's class it joins. */
static uint32_t dbmcEntity(uint32_t tool, uint32_t model, uint16_t obj)
{
    const char *name = dbmcObjName(model);
    // A class of another tool joins a main class purely by having the same name.
    uint32_t mainObj = ddFindToolObj(ddMainTool, name);
    if (tool == ddMainTool || mainObj == DD_NONE) {
        uint32_t entity = dbmNewEntity();
        uint32_t ident = dbmcName("%s", name);
        dbmRoot_.Idents[ident].Entity = entity;
        dbmRoot_.Entitys[entity].NameIdent = ident;
        // OwnerObj stays the class that created the entity. The search below compares that class's
        // model id, so classes joining later are not looked at.
        dbmRoot_.Entitys[entity].OwnerObj = obj;
        return entity;
    }
    // Finds only entities already made, so the main tool's class has to be compiled before the
    // classes that extend it.
    for (uint32_t e = 0; e < dbmRoot_.EntitysUsed; e++) {
        uint16_t owner = dbmRoot_.Entitys[e].OwnerObj;
        if (owner < dbmRoot_.ObjsUsed && dbmRoot_.Objs[owner].ModelObj == mainObj) return e;
    }
    utError("DBM0801: Class %s of %s extends a main class that is not compiled before it", name,
            ddgSymName(ddgToolNameSym(tool)));
}

static void dbmcCheckRel(uint32_t rel)
{
    // Both ends are checked here because the callers go on to use them as class ids for names,
    // handle sizes and marks.
    if (ddgReloParentObj(rel) >= ddPT_.Obj.used)
        utError("DBM0800: Relationship %u has no parent class", (unsigned)rel);
    if (ddgReloChildObj(rel) >= ddPT_.Obj.used)
        utError("DBM0800: Relationship %u has no child class", (unsigned)rel);
}

/* The fields of a property: its value, or the segment fields and pool of an array. */
static void dbmcPropFields(uint16_t obj, uint32_t prop)
{
    const char *name = ddgSymName(ddgPropSym(prop));
    uint16_t size = getPropSize(prop);
    bool typedefType = ddgPropType(prop) == DBM_PROP_TYPEDEF;
    auto typeIdent = [&]() {
        // Every call makes a new name, so the two fields of an array property get separate type
        // names; other property types make none.
        return typedefType ? dbmcName("%s", ddgSymName(ddgTypeSym(ddgPropfType(prop)))) : DBM_NONE;
    };
    /* Each name is made in its own statement, the type's before the
       field's: names are numbered as they are made, and the order of two
       calls in one argument list is the compiler's to choose, so the
       dictionary's bytes would depend on the compiler that built it. */
    if (ddgPropArray(prop)) {
        // An array property Pt becomes the fields fxPt_ and sPt_, 4 bytes each, and the pool
        // PtsArray, whose element size is that of the property.
        uint32_t type = typeIdent();
        uint32_t start = dbmcField(obj, dbmcName("fx%s_", name), 4, DBM_KIND_VALUE_START, DBM_NONE, type);
        type = typeIdent();
        dbmcField(obj, dbmcName("s%s_", name), 4, DBM_KIND_VALUE_COUNT, DBM_NONE, type);
        dbmcArray(obj, dbmcName("%ssArray", name), size, start);
    } else {
        uint32_t type = typeIdent();
        dbmcField(obj, dbmcName("%s", name), size, DBM_KIND_PROP, DBM_NONE, type);
    }
}

/* Fields of a relation in which the class is the member (child). */
static void dbmcParentRelFields(uint16_t obj, uint32_t model, uint32_t rel)
{
    dbmcCheckRel(rel);
    uint32_t owner = ddgReloParentObj(rel);
    uint32_t dir = ddgRelDir(rel);
    // Direction 2 gives only the member a link, 1 only the owner, and 0 both; dbmcChildRelFields
    // makes the matching test for the owner's side.
    if (dir == 2 || dir == 0) {
        bool named = ddgReloParentSym(rel) != DD_NONE;
        // Unnamed relations to the same owner would all produce the same field name, so only the
        // first makes a field and marks the owner. Two unnamed relations from Net give one oNet,
        // linked to the first of them; a relation with a parent name gets its own field in any
        // case.
        if (named || !edtgObjMarked(owner)) {
            if (!named) edtsObjMarked(owner, 1);
            dbmcField(obj, dbmcName("o%s%s", ddgRelParentName(rel), dbmcObjName(owner)),
                      getHandleSize(owner), DBM_KIND_OWNER, rel, DBM_NONE);
        }
    }
    // Only type 1 chains its members. The owner's name is part of the field name, so a member can
    // sit in lists of different owner classes at once.
    if (dir != 2 && ddgRelType(rel) == 1)
        dbmcField(obj,
                  dbmcName("n%s%s%s", dbmcObjName(owner), ddgRelChildName(rel), dbmcObjName(model)),
                  getHandleSize(model), DBM_KIND_NEXT, rel, DBM_NONE);
}

/* Fields of a relation in which the class is the owner (parent). */
static void dbmcChildRelFields(uint16_t obj, uint32_t rel)
{
    dbmcCheckRel(rel);
    uint32_t dir = ddgRelDir(rel);
    if (dir != 1 && dir != 0) return;
    uint32_t member = ddgReloChildObj(rel);
    const char *role = ddgRelChildName(rel);
    const char *name = dbmcObjName(member);
    switch (ddgRelType(rel)) {
    case 1:
    case 2:
        // Types 1 and 2 both start from a first link, but type 2 members have no next link, so an
        // owner reaches just one of them.
        dbmcField(obj, dbmcName("f%s%s", role, name), getHandleSize(member), DBM_KIND_FIRST, rel,
                  DBM_NONE);
        // The last link exists only for relations that append at the tail.
        if (ddgRelAddToTail(rel))
            dbmcField(obj, dbmcName("l%s%s", role, name), getHandleSize(member), DBM_KIND_LAST, rel,
                      DBM_NONE);
        break;
    case 3: {
        // Type 3 keeps its members in a pool instead of a chain: for class Pin without a role
        // these are fxPin_, sPin_ and PinsArray. The count field is made before the pool because
        // dbmcArray writes the pool's id into it.
        dbmcField(obj, dbmcName("fx%s%s_", role, name), 4, DBM_KIND_SLOT_START, rel, DBM_NONE);
        uint32_t count =
            dbmcField(obj, dbmcName("s%s%s_", role, name), 4, DBM_KIND_SLOT_COUNT, rel, DBM_NONE);
        dbmcArray(obj, dbmcName("%s%ssArray", role, name), getHandleSize(member), count);
        break;
    }
    default:
        utExit("initEntityChildFields: Unsupported relationship type");
    }
}

static void dbmcObj(uint32_t tool, uint32_t regTool, uint32_t model)
{
    // The steps below depend on their order: the class and its name first, then its entity, then
    // the fields, which chain onto both. Fields come as list links, properties, member relations
    // and owner relations; moving a group would renumber names and fields in the dictionary.
    uint16_t obj = dbmNewObj();
    uint32_t ident = dbmcName("%s", dbmcObjName(model));
    dbmRoot_.Idents[ident].Obj = obj;
    dbmObj *o = &dbmRoot_.Objs[obj];
    o->NameIdent = ident;
    o->Tool = regTool;
    o->ModelObj = model;
    o->InitialSize = ddgObjInitialSize(model);
    o->GrowthRate = ddgObjGrowthRate(model);
    dbmAddToolObj(regTool, obj);
    // Maps the model class to its registry class; dbmCheckField uses this to find both ends of a
    // relation.
    ddsObjDBMObj(model, obj);

    uint32_t entity = dbmcEntity(tool, model, obj);
    dbmRoot_.Objs[obj].Entity = entity;

    // A class that extends a main class gets no list links of its own unless it is parallel.
    bool ownList = tool == ddMainTool || ddgObjParallel(model) || ddgObjoMainObj(model) == DD_NONE;
    if (ownList && ddgObjMemOpt(model) == 1) {
        const char *name = dbmcObjName(model);
        uint16_t size = getHandleSize(model);
        dbmcField(obj, dbmcName("p%s_", name), size, DBM_KIND_LIST_PREV, DBM_NONE, DBM_NONE);
        dbmcField(obj, dbmcName("n%s_", name), size, DBM_KIND_LIST_NEXT, DBM_NONE, DBM_NONE);
    }
    dbmcEach(ddgObjfProp(model), ddPT_.Prop.used, ddgPropnObjProp,
             [&](uint32_t prop) { dbmcPropFields(obj, prop); });
    dbmcEach(ddgObjfParentRel(model), ddPT_.Rel.used, ddgRelnObjParentRel,
             [&](uint32_t rel) { dbmcParentRelFields(obj, model, rel); });
    dbmcEach(ddgObjfChildRel(model), ddPT_.Rel.used, ddgRelnObjChildRel,
             [&](uint32_t rel) { dbmcChildRelFields(obj, rel); });
    /* the owners' marks are the scratch of this class only */
    dbmcEach(ddgObjfParentRel(model), ddPT_.Rel.used, ddgRelnObjParentRel, [&](uint32_t rel) {
        // A mark left set would make the next class with an unnamed relation to this owner go
        // without its owner field. The bound is repeated because this walk does not go through
        // dbmcCheckRel.
        uint32_t owner = ddgReloParentObj(rel);
        if (owner < ddPT_.Obj.used) edtsObjMarked(owner, 0);
    });
    dbmAddEntityObj(entity, obj);
}

/* The compiler marks owner classes in their drawing fields: they must exist. */
static void dbmcCheckMarks(void)
{
    size_t count;
    // Done before any class is compiled, since dbmcParentRelFields writes marks by class id and a
    // missing or short array would be written outside its bounds. A model without classes needs no
    // marks and passes.
    const edtExtension *exts = edtExtensionTable(&count);
    for (size_t i = 0; i < count; i++)
        if (exts[i].model == &ddObjClass && ddPT_.Obj.used > 0 &&
            (!edtObj_Marked || edtExtensionLength(exts[i]) < ddPT_.Obj.used))
            utError("DBM0802: The model's classes have no drawing fields for the compiler's marks");
}

void dbmBuildDictionary(void)
{
    dbmInit();
    dbmcCheckMarks();
    // Tools are compiled in model order, so the main tool must stand before any tool that extends
    // its classes, or dbmcEntity raises DBM0801.
    dbmcEach(ddPT_.Tool.first, ddPT_.Tool.used, ddgToolnTool_, [&](uint32_t tool) {
        uint32_t regTool = dbmNewTool();
        uint32_t ident = dbmcName("%s", ddgSymName(ddgToolNameSym(tool)));
        dbmRoot_.Idents[ident].Tool = regTool;
        dbmRoot_.Tools[regTool].NameIdent = ident;
        // Restarts the shared running signature, so each tool's value depends on its own schema
        // alone.
        dbmRoot_.Tools[regTool].Signature = dbmToolSignature(tool);
        dbmcEach(ddgToolfObj(tool), ddPT_.Obj.used, ddgObjnToolObj,
                 [&](uint32_t obj) { dbmcObj(tool, regTool, obj); });
    });
    dbmFillHeader();
}

/*
** Signatures.
*/

static uint32_t dbmSignature = 0;

// The running value is shared by all signature functions, so code that mixes values itself must
// reset first and must not call dbmToolSignature or dbmDictionarySignature before reading its
// result.
void dbmResetSignature(void) { dbmSignature = 0; }
uint32_t dbmGetSignature(void) { return dbmSignature; }

void dbmSignatureMix(uint16_t value)
{
    // Xors the value in, then shifts left and feeds the inverse of the lost top bit back in at the
    // bottom. From 0, mixing 1 gives 3 and mixing 1 again gives 5; mixing 0 into 0 gives 1, so
    // zeros count as well and both the number and the order of values matter.
    dbmSignature ^= value;
    bool out = (dbmSignature & 0x80000000u) != 0;
    dbmSignature <<= 1;
    if (!out) dbmSignature |= 1;
}

static void dbmMixRel(uint32_t rel)
{
    // The five values and their order are part of the signature; changing them changes the
    // signature of every schema with relations.
    dbmSignatureMix((uint16_t)(ddgRelDir(rel) & 0xFFFF));
    dbmSignatureMix((uint16_t)(ddgRelType(rel) & 0xFFFF));
    dbmSignatureMix(ddgRelAddToTail(rel) ? 1 : 0);
    dbmSignatureMix(ddgRelCascDel(rel) ? 1 : 0);
    dbmSignatureMix(ddgRelStrong(rel) ? 1 : 0);
}

uint32_t dbmSchemaSignature(uint32_t tool)
{
    // Continues from the current running value and does not reset it, which lets
    // dbmDictionarySignature chain tools. An id out of range adds nothing.
    if (tool >= ddPT_.Tool.used) return dbmSignature;
    dbmcEach(ddgToolfObj(tool), ddPT_.Obj.used, ddgObjnToolObj, [](uint32_t obj) {
        // A relation is mixed once from its owner's side and once from its member's, so it counts
        // twice when both classes belong to the tool.
        dbmcEach(ddgObjfChildRel(obj), ddPT_.Rel.used, ddgRelnObjChildRel, dbmMixRel);
        dbmcEach(ddgObjfParentRel(obj), ddPT_.Rel.used, ddgRelnObjParentRel, [](uint32_t rel) {
            dbmMixRel(rel);
            if (ddgReloParentSym(rel) != DD_NONE) dbmSignatureMix(1);
        });
        dbmcEach(ddgObjfProp(obj), ddPT_.Prop.used, ddgPropnObjProp, [](uint32_t prop) {
            dbmSignatureMix((uint16_t)(ddgPropType(prop) & 0xFFFF));
            dbmSignatureMix(ddgPropUnion(prop) ? 1 : 0);
            // Only the presence of a name is mixed, not its text, so renaming a property leaves
            // the signature as it was.
            if (ddgPropSym(prop) != DD_NONE) dbmSignatureMix(1);
            if (ddgPropArray(prop)) dbmSignatureMix(1);
        });
    });
    return dbmSignature;
}

uint32_t dbmToolSignature(uint32_t tool)
{
    dbmResetSignature();
    return dbmSchemaSignature(tool);
}

uint32_t dbmDictionarySignature(void)
{
    // One reset for all tools, so the result also depends on the order of the tools.
    dbmResetSignature();
    dbmcEach(ddPT_.Tool.first, ddPT_.Tool.used, ddgToolnTool_,
             [](uint32_t tool) { dbmSchemaSignature(tool); });
    return dbmSignature;
}

/*
** Consistency checks.
*/

uint32_t dbmgInstVal(const void *address, uint16_t width)
{
    // Puts the value together from bytes, lowest first, so neither alignment nor the host's byte
    // order matters: 34 12 at width 2 reads as 0x1234.
    const uint8_t *p = (const uint8_t *)address;
    switch (width) {
    case 1: return p[0];
    case 2: return (uint32_t)p[0] | (uint32_t)p[1] << 8;
    case 4:
        return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
               (uint32_t)p[3] << 24;
    default: utError("DBM0201: Unsupported type for dbmgInstVal");
    }
}

/* The Used of a registry class (of its counting class when its own is not bound). */
static bool dbmcUsed(uint16_t obj, uint32_t *used)
{
    if (obj >= dbmRoot_.ObjsUsed) return false;
    // On a false return used is left unset, so callers must test the result before reading the
    // count.
    if (dbmRoot_.Objs[obj].Used) {
        *used = *dbmRoot_.Objs[obj].Used;
        return true;
    }
    uint16_t counting = dbmCountingObj(obj);
    if (counting >= dbmRoot_.ObjsUsed || !dbmRoot_.Objs[counting].Used) return false;
    *used = *dbmRoot_.Objs[counting].Used;
    return true;
}

static const char *dbmcToolName(uint16_t obj)
{
    uint32_t tool = dbmRoot_.Objs[obj].Tool;
    return tool < dbmRoot_.ToolsUsed ? dbmgIdentName(dbmRoot_.Tools[tool].NameIdent) : "";
}

static const char *dbmcClassName(uint16_t obj)
{
    return dbmgIdentName(dbmRoot_.Objs[obj].NameIdent);
}

/* The field of a class with the kind and relation, or none. */
static uint32_t dbmcRelField(uint16_t obj, uint32_t kind, uint32_t rel)
{
    uint32_t f = dbmRoot_.Objs[obj].FirstField;
    for (uint32_t steps = 0; f < dbmRoot_.FieldsUsed && steps < dbmRoot_.FieldsUsed; steps++) {
        const dbmField &fd = dbmRoot_.Fields[f];
        // A class can have several fields of one kind, one per relation, so both the kind and the
        // relation have to match.
        if (fd.Kind == kind && fd.ModelLink == rel) return f;
        f = fd.NextObjField;
    }
    return DBM_NONE;
}

/* Element id of a field's array. */
static uint32_t dbmcElement(const dbmField &f, uint32_t id)
{
    // Storage points to the pointer of an array holding this one field for all instances: id 3 at
    // size 2 lies at byte 6. The caller must have checked both pointers; widening id first keeps
    // the product from wrapping at 32 bits.
    return dbmgInstVal((const uint8_t *)*f.Storage + (size_t)id * f.Size, f.Size);
}

/* Every element must be an id below the referred class's Used, or its none. */
static int dbmcCheckRefs(const dbmField &f, uint32_t count, uint16_t target)
{
    uint32_t targetUsed;
    // A target whose count cannot be found makes the check impossible and is not counted as a
    // fault.
    if (target >= dbmRoot_.ObjsUsed || !dbmcUsed(target, &targetUsed)) return 0;
    uint32_t none = dbmNullHandle(target);
    int fault = 0;
    for (uint32_t id = 0; id < count; id++) {
        uint32_t v = dbmcElement(f, id);
        // With targetUsed = 5 the value 4 passes and 5 is reported, unless it is the target's
        // none.
        if (v == none || v < targetUsed) continue;
        utWarning("Field %s of %s-%s is pointing to an invalid instance %u of obj %s-%s",
                  dbmgIdentName(f.NameIdent), dbmcToolName(f.Obj), dbmcClassName(f.Obj),
                  (unsigned)v, dbmcToolName(target), dbmcClassName(target));
        fault = 1;
    }
    return fault;
}

/* A mandatory relation: every member's owner exists and holds it in its list. */
static int dbmcCheckMandatory(const dbmField &f, uint32_t count, uint32_t rel, uint16_t owner,
                              uint16_t member)
{
    // A relation without a first link, such as one kept in slots, is not checked for membership.
    uint32_t firstField = dbmcRelField(owner, DBM_KIND_FIRST, rel);
    if (firstField == DBM_NONE) return 0;
    const dbmField &first = dbmRoot_.Fields[firstField];
    if (!first.Storage || !*first.Storage) return 0;
    uint32_t nextField = dbmcRelField(member, DBM_KIND_NEXT, rel);
    // Without a next link, only the owner's first member is compared.
    const dbmField *next = nextField != DBM_NONE ? &dbmRoot_.Fields[nextField] : nullptr;
    if (next && (!next->Storage || !*next->Storage)) next = nullptr;
    uint32_t ownerUsed, memberUsed;
    if (!dbmcUsed(owner, &ownerUsed) || !dbmcUsed(member, &memberUsed)) return 0;
    int fault = 0;
    for (uint32_t id = 0; id < count; id++) {
        uint32_t o = dbmcElement(f, id);
        // Unlike dbmcCheckRefs this makes no exception for the none handle; the owner id is simply
        // held against the owner's count.
        if (o >= ownerUsed) {
            utWarning("Parent %s-%s instance %u does not exist for child %s-%s instance %u",
                      dbmcToolName(owner), dbmcClassName(owner), (unsigned)o, dbmcToolName(member),
                      dbmcClassName(member), (unsigned)id);
            fault = 1;
            // The owner's first link must not be read for an owner that does not exist.
            continue;
        }
        bool found = false;
        uint32_t m = dbmcElement(first, o);
        // Follows the owner's list until the member turns up. If the first member is 7 and its
        // next is 4, member 4 is found on the second step. An id at or beyond memberUsed ends the
        // list, and the step limit ends a cyclic one.
        for (uint32_t steps = 0; m < memberUsed && steps <= memberUsed; steps++) {
            if (m == id) {
                found = true;
                break;
            }
            if (!next) break;
            m = dbmcElement(*next, m);
        }
        if (!found) {
            utWarning("Parent %s-%s instance %u does not contain child %s-%s instance %u",
                      dbmcToolName(owner), dbmcClassName(owner), (unsigned)o, dbmcToolName(member),
                      dbmcClassName(member), (unsigned)id);
            fault = 1;
        }
    }
    return fault;
}

// Returns 1 for a fault and 0 both for a sound field and for one that cannot be checked, so 0
// alone does not prove the data was looked at.
int dbmCheckField(uint32_t field)
{
    if (field >= dbmRoot_.FieldsUsed) return 0;
    const dbmField &f = dbmRoot_.Fields[field];
    if (!f.Storage || !*f.Storage) return 0;
    if (f.Kind > 12) utExit("dbmCheckField: Bad case");
    uint32_t count;
    if (!dbmcUsed(f.Obj, &count)) return 0;
    switch (f.Kind) {
    case DBM_KIND_LIST_NEXT:
    case DBM_KIND_LIST_PREV:
        // List links join instances of one class, so the class is its own target.
        return dbmcCheckRefs(f, count, f.Obj);
    case DBM_KIND_OWNER:
    case DBM_KIND_FIRST:
    case DBM_KIND_LAST:
    case DBM_KIND_NEXT:
        break;
    // Property values and the start and count fields hold no instance ids.
    default:
        return 0;
    }
    uint32_t rel = f.ModelLink;
    // The relation is looked up in the model, so a field is passed over when its relation or
    // either end of it is not there.
    if (rel == DBM_NONE || rel >= ddPT_.Rel.used || !ddRel_oParentObj) return 0;
    uint32_t ownerModel = ddgReloParentObj(rel), memberModel = ddgReloChildObj(rel);
    if (ownerModel >= ddPT_.Obj.used || memberModel >= ddPT_.Obj.used) return 0;
    uint16_t owner = ddgObjDBMObj(ownerModel), member = ddgObjDBMObj(memberModel);
    // First, last and next links all name members; only an owner link names an owner.
    if (f.Kind != DBM_KIND_OWNER) return dbmcCheckRefs(f, count, member);
    int fault = dbmcCheckRefs(f, count, owner);
    if (ddgRelMandatory(rel) && owner < dbmRoot_.ObjsUsed)
        fault |= dbmcCheckMandatory(f, count, rel, owner, f.Obj);
    return fault;
}

/* The class's fields in chain order; swapped reads a swapped-out field back for its check. */
static int dbmcCheckObj(uint16_t obj, bool stop, bool swapped)
{
    if (obj >= dbmRoot_.ObjsUsed) return 0;
    int result = 0;
    uint32_t f = dbmRoot_.Objs[obj].FirstField;
    for (uint32_t steps = 0; f < dbmRoot_.FieldsUsed && steps < dbmRoot_.FieldsUsed; steps++) {
        // Taken before the swaps below, so the walk does not depend on the field's record after
        // them.
        uint32_t next = dbmRoot_.Fields[f].NextObjField;
        int r = 0;
        if (dbmRoot_.Fields[f].SwappedOut) {
            if (swapped) {
                // The field is swapped out again straight after its check, so at most one such
                // field is held in memory at a time.
                dbmSwapInField(f, true);
                r = dbmCheckField(f);
                dbmSwapOutField(f);
            }
        } else if (dbmRoot_.Fields[f].Loaded || swapped) {
            r = dbmCheckField(f);
        }
        result |= r;
        // With stop the walk ends at the first faulty field; otherwise the remaining fields are
        // checked too and result keeps any fault.
        if (stop && r) return r;
        f = next;
    }
    return result;
}

// Skips swapped-out fields, so nothing is read back; dbmCheckObjAllFields covers those as well, at
// the cost of a swap in and out for each.
int dbmCheckObjLoadedFields(uint16_t obj, bool stop) { return dbmcCheckObj(obj, stop, false); }
int dbmCheckObjAllFields(uint16_t obj, bool stop) { return dbmcCheckObj(obj, stop, true); }
