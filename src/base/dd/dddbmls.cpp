/*
** dddbmls.cpp -- the dictionary binary file (dddbmls.h).
**
** Registry records are written field by field in their 32-bit layout (the
** in-memory records hold native pointers for their bindings); bindings go
** out as 0, and a reload takes them from the registry it replaces.  Every
** read first checks what it is about to believe -- counts against the
** file's length, indexes against their tables, a module data block against
** the dictionary in memory -- and only then resets or replaces anything.
*/
#include "dd/dddbmls.h"

#include <concepts>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "dd/ddcomp.h"
#include "dd/dddbm.h"
#include "dd/ddmem.h"
#include "dd/ddmodel.h"
#include "dd/ddrutil.h"
#include "dd/ddstore.h"
#include "dd/edtdraw.h"

#include <sys/stat.h>

#include "platform/plpath.h"

uint64_t dbmMaxLoadBytes = 1ull << 30;

/*
** The model and drawing blocks follow the tables at once, each positioned
** where the previous transfer ended.
*/
static bool dbmModelSave(uint16_t file) { return ddSave(file, DBM_SEEK_CUR, 0); }
static bool dbmDrawingSave(uint16_t file) { return edtSave(file, DBM_SEEK_CUR, 0); }
static uint32_t dbmModelSize(uint16_t file) { return ddFileSize(file); }
static uint32_t dbmDrawingSize(uint16_t file) { return edtFileSize(file); }
static uint32_t dbmModelSignature(void) { return dbmDictionarySignature(); }

/*
** The lengths of the model and drawing blocks of a file, from their roots
** (the blocks have no length word): the model root's counts stand at
** offsets 52 (classes), 72 (relations), 92 (properties), 112
** (enumerations), 132 (entries), 152 (types), 172 (tools), 192 (names) and
** 200 (name characters); the drawing root's own counts at 36 (lines), 64
** (texts), 72 (text characters), 96 (sheets) and 116 (boxes), its
** extension arrays sized by the model's counts.  These must stay in step
** with the blocks' layouts (ddmodel.cpp, edtdraw.cpp).
*/
struct dbmBlockRoots {
    uint64_t modelLength;
    uint64_t drawingLength;
    uint32_t modelObjs;        /* the model's class count */
    uint32_t modelRels;        /* its relation count */
};

static bool dbmReadBlockRoots(uint16_t file, uint64_t remaining, dbmBlockRoots *r)
{
    uint8_t m[DD_ROOT_SIZE], d[EDT_ROOT_SIZE];
    if (remaining < DD_ROOT_SIZE) return false;
    utReadWrite(m, 1, DD_ROOT_SIZE, file, UT_RW_READ);
    auto w = [](const uint8_t *p, uint32_t off) -> uint64_t {
        return (uint64_t)p[off] | (uint64_t)p[off + 1] << 8 | (uint64_t)p[off + 2] << 16 |
               (uint64_t)p[off + 3] << 24;
    };
    uint64_t obj = w(m, 52), rel = w(m, 72), prop = w(m, 92), enm = w(m, 112), entry = w(m, 132),
             type = w(m, 152), tool = w(m, 172), sym = w(m, 192), names = w(m, 200);
    r->modelLength = DD_ROOT_SIZE + 48 * obj + 52 * rel + 42 * prop + 16 * enm + 22 * entry +
                     12 * type + 24 * tool + 16 * sym + names;
    r->modelObjs = (uint32_t)obj;
    r->modelRels = (uint32_t)rel;
    if (remaining < r->modelLength + EDT_ROOT_SIZE) return false;
    utFseek(file, (int32_t)(r->modelLength - DD_ROOT_SIZE), 1);
    utReadWrite(d, 1, EDT_ROOT_SIZE, file, UT_RW_READ);
    uint64_t line = w(d, 36), text = w(d, 64), textNames = w(d, 72), sheet = w(d, 96),
             vobj = w(d, 116);
    r->drawingLength = EDT_ROOT_SIZE + 6 * obj + 14 * rel + 24 * line + 2 * enm + 2 * entry +
                       31 * text + textNames + 2 * type + 36 * sheet + 32 * vobj + 4 * tool;
    return true;
}

/*
** Little-endian packing.
*/
static void dbmPut8(uint8_t *p, uint32_t off, uint8_t v) { p[off] = v; }
static void dbmPut16(uint8_t *p, uint32_t off, uint16_t v)
{
    p[off] = (uint8_t)v;
    p[off + 1] = (uint8_t)(v >> 8);
}
static void dbmPut32(uint8_t *p, uint32_t off, uint32_t v)
{
    for (int i = 0; i < 4; i++) p[off + i] = (uint8_t)(v >> (8 * i));
}
static uint16_t dbmGet16(const uint8_t *p, uint32_t off) { return (uint16_t)(p[off] | p[off + 1] << 8); }
static uint32_t dbmGet32(const uint8_t *p, uint32_t off)
{
    return (uint32_t)p[off] | (uint32_t)p[off + 1] << 8 | (uint32_t)p[off + 2] << 16 |
           (uint32_t)p[off + 3] << 24;
}

/*
** Record layouts.  Each record's layout is described once, as the offset
** and width of every field that goes to the file; dbmPack writes the fields
** of a record into a zeroed buffer and dbmUnpack reads them back.  Bindings
** (native pointers) are not in the file: packing leaves their bytes 0 and
** unpacking empties them.  A width must match its member's size.
*/
struct dbmPacker {
    uint8_t *p;
    template <class T> void u8(uint32_t off, const T &v)
    {
        static_assert(sizeof(T) == 1);
        dbmPut8(p, off, v);
    }
    template <class T> void u16(uint32_t off, const T &v)
    {
        static_assert(sizeof(T) == 2);
        dbmPut16(p, off, v);
    }
    template <class T> void u32(uint32_t off, const T &v)
    {
        static_assert(sizeof(T) == 4);
        dbmPut32(p, off, v);
    }
    void binding(const void *) {}
    /* the name NUL-terminated and NUL-filled */
    void name(uint32_t off, const char *s, size_t size) { memcpy(p + off, s, strnlen(s, size - 1)); }
};

struct dbmUnpacker {
    const uint8_t *p;
    template <class T> void u8(uint32_t off, T &v) { static_assert(sizeof(T) == 1); v = p[off]; }
    template <class T> void u16(uint32_t off, T &v) { static_assert(sizeof(T) == 2); v = dbmGet16(p, off); }
    template <class T> void u32(uint32_t off, T &v) { static_assert(sizeof(T) == 4); v = dbmGet32(p, off); }
    template <class T> void binding(T *&b) { b = nullptr; }
    void name(uint32_t off, char *s, size_t size)
    {
        memcpy(s, p + off, size);
        s[size - 1] = 0;
    }
};

/* Rec is the record type Base, const when it is being packed. */
template <class Rec, class Base>
concept dbmRecordOf = std::same_as<std::remove_const_t<Rec>, Base>;

template <class Io, dbmRecordOf<dbmHeader> Rec>
static void dbmLayout(Io &io, Rec &h)
{
    io.u32(0, h.Word0);
    io.u32(4, h.Word4);
    io.u32(8, h.Magic);
    io.u32(12, h.Signature);
    io.u32(16, h.Word16);
    io.u16(20, h.Entitys);
    io.u16(22, h.Objs);
    io.u16(24, h.Tools);
    io.u16(26, h.Fields);
    io.u16(28, h.Arrays);
    io.u16(30, h.Idents);
    io.u16(32, h.IdentNames);
    io.u8(34, h.Byte34);
    io.u8(35, h.Byte35);
    io.u32(36, h.TablesLength);
    io.u32(40, h.BlocksLength);
    io.u32(44, h.Word44);
}

template <class Io, dbmRecordOf<dbmEntity> Rec>
static void dbmLayout(Io &io, Rec &e)
{
    io.u32(0, e.FirstField);
    io.u32(4, e.FirstArray);
    io.u32(8, e.NameIdent);
    io.u16(12, e.OwnerObj);
    io.u32(16, e.FirstObj);
}

template <class Io, dbmRecordOf<dbmTool> Rec>
static void dbmLayout(Io &io, Rec &t)
{
    io.u16(0, t.FirstObj);
    io.u32(4, t.NameIdent);
    io.binding(t.HeaderBlock);
    io.u16(12, t.HeaderSize);
    io.u32(16, t.Signature);
}

template <class Io, dbmRecordOf<dbmObj> Rec>
static void dbmLayout(Io &io, Rec &o)
{
    io.u32(0, o.FirstField);
    io.u32(4, o.FirstArray);
    io.u32(8, o.NameIdent);
    io.u32(12, o.Tool);
    io.u32(16, o.ModelObj);
    io.u16(20, o.NextToolObj);
    io.u32(24, o.Entity);
    io.u16(28, o.NextEntityObj);
    io.binding(o.Used);
    io.binding(o.Allocated);
    io.u32(40, o.InitialSize);
    io.u8(44, o.GrowthRate);
}

template <class Io, dbmRecordOf<dbmField> Rec>
static void dbmLayout(Io &io, Rec &f)
{
    io.u16(0, f.Size);
    io.u32(4, f.Kind);
    io.binding(f.Storage);
    io.u32(12, f.FileOffset);
    io.u32(16, f.NameIdent);
    io.u32(20, f.TypeIdent);
    io.u32(24, f.Entity);
    io.u32(28, f.NextEntityField);
    io.u16(32, f.Obj);
    io.u32(36, f.NextObjField);
    io.u32(40, f.ModelLink);
    io.u32(44, f.Array);
    io.u8(48, f.Loaded);
    io.u8(49, f.DictAllocated);
    io.u8(50, f.ReadOnlySwap);
    io.u8(51, f.SwappedOut);
    io.name(52, f.SwapName, DBM_SWAP_NAME);
}

template <class Io, dbmRecordOf<dbmArray> Rec>
static void dbmLayout(Io &io, Rec &a)
{
    io.u16(0, a.Size);
    io.binding(a.Storage);
    io.binding(a.Used);
    io.binding(a.Allocated);
    io.u32(16, a.CountField);
    io.u32(20, a.FileOffset);
    io.u32(24, a.NameIdent);
    io.u32(28, a.Entity);
    io.u32(32, a.NextEntityArray);
    io.u16(36, a.Obj);
    io.u32(40, a.NextObjArray);
    io.u8(44, a.Loaded);
    io.u8(45, a.DictAllocated);
    io.u8(46, a.Reserved);
}

template <class Io, dbmRecordOf<dbmIdent> Rec>
static void dbmLayout(Io &io, Rec &d)
{
    io.u16(0, d.Number);
    io.u32(4, d.NameOffset);
    io.u32(8, d.NameLength);
    io.u32(12, d.Entity);
    io.u32(16, d.Tool);
    io.u16(20, d.Obj);
    io.u32(24, d.Field);
    io.u32(28, d.Array);
}

/* p must be zeroed: bytes no field covers stay 0. */
template <class Rec>
static void dbmPack(const Rec *r, uint8_t *p)
{
    dbmPacker io{p};
    dbmLayout(io, *r);
}

template <class Rec>
static void dbmUnpack(const uint8_t *p, Rec *r)
{
    dbmUnpacker io{p};
    dbmLayout(io, *r);
}

/*
** File positions.  A relative seek by 0 puts the stream at the logical
** position (a read file's unread buffered bytes given back), after which
** utFtell tells it without losing anything.
*/
static int64_t dbmTell(uint16_t file)
{
    if (utFseek(file, 0, 1) != 0) return -1;
    return utFtell(file);
}

static int64_t dbmFileLength(uint16_t file)
{
    int64_t here = dbmTell(file);
    if (here < 0 || utFseek(file, 0, 2) != 0) return -1;
    int64_t length = utFtell(file);
    utFseek(file, (int32_t)here, 0);
    return length;
}

/* Seek mode 0: to offset; mode 1: by offset when it is not 0. */
static void dbmSeek(uint16_t file, int seekMode, int32_t offset)
{
    if (seekMode == DBM_SEEK_SET) utFseek(file, offset, 0);
    else if (offset != 0) utFseek(file, offset, 1);
}

/*
** The header and the seven tables.
*/

struct dbmCounts {
    uint32_t entitys, tools, objs, fields, arrays, idents, names;
};

static dbmCounts dbmHeaderCounts(const dbmHeader *h)
{
    return {h->Entitys, h->Tools, h->Objs, h->Fields, h->Arrays, h->Idents, h->IdentNames};
}

static dbmCounts dbmMemoryCounts(void)
{
    return {dbmRoot_.EntitysUsed, dbmRoot_.ToolsUsed, dbmRoot_.ObjsUsed, dbmRoot_.FieldsUsed,
            dbmRoot_.ArraysUsed, dbmRoot_.IdentsUsed, dbmRoot_.IdentNamesUsed};
}

static uint64_t dbmTablesLength(const dbmCounts &c)
{
    return DBM_HEADER_SIZE + (uint64_t)DBM_ENTITY_SIZE * c.entitys + (uint64_t)DBM_TOOL_SIZE * c.tools +
           (uint64_t)DBM_OBJ_SIZE * c.objs + (uint64_t)DBM_FIELD_SIZE * c.fields +
           (uint64_t)DBM_ARRAY_SIZE * c.arrays + (uint64_t)DBM_IDENT_SIZE * c.idents + c.names;
}

static bool dbmCountsEqual(const dbmCounts &a, const dbmCounts &b)
{
    return a.entitys == b.entitys && a.tools == b.tools && a.objs == b.objs && a.fields == b.fields &&
           a.arrays == b.arrays && a.idents == b.idents && a.names == b.names;
}

void dbmCheckBinaryHeader(const dbmHeader *header)
{
    if (header->Magic != DBM_MAGIC) utError("DBM0999: Binary file generated with incorrect version of Tabulon");
}

/* Tables that the file's 16-bit counts cannot describe are refused before writing. */
static void dbmCheckLimits(const dbmCounts &c)
{
    const char *table = c.entitys > DBM_MAX_TABLE ? "Entitys"
                        : c.tools > DBM_MAX_TABLE ? "Tools"
                        : c.objs > DBM_MAX_TABLE ? "Objs"
                        : c.fields > DBM_MAX_TABLE ? "Fields"
                        : c.arrays > DBM_MAX_TABLE ? "Arrays"
                        : c.idents > DBM_MAX_TABLE ? "Idents"
                        : c.names > DBM_MAX_TABLE ? "IdentNames"
                                                  : nullptr;
    if (table) utError("DBM0107: Exceeded maximum size of dbmRoot_.%s", table);
}

template <class Rec, class Pack>
static void dbmWriteTable(uint16_t file, const Rec *records, uint32_t count, uint32_t size, Pack pack)
{
    std::vector<uint8_t> bytes((size_t)count * size, 0);
    for (uint32_t i = 0; i < count; i++) pack(&records[i], bytes.data() + (size_t)i * size);
    utReadWrite(bytes.data(), count, (uint16_t)size, file, UT_RW_WRITE);
}

bool dbmSaveDictionary(uint16_t file)
{
    dbmCounts c = dbmMemoryCounts();
    dbmCheckLimits(c);
    utFseek(file, 0, 0);
    /* the header as held, its counts being the tables' (the same in every
       dictionary that was loaded or filled) */
    dbmHeader h = dbmRoot_.Header;
    h.Entitys = (uint16_t)c.entitys;
    h.Objs = (uint16_t)c.objs;
    h.Tools = (uint16_t)c.tools;
    h.Fields = (uint16_t)c.fields;
    h.Arrays = (uint16_t)c.arrays;
    h.Idents = (uint16_t)c.idents;
    h.IdentNames = (uint16_t)c.names;
    uint8_t head[DBM_HEADER_SIZE];
    memset(head, 0, DBM_HEADER_SIZE);
    dbmPack(&h, head);
    utReadWrite(head, 1, DBM_HEADER_SIZE, file, UT_RW_WRITE);
    dbmWriteTable(file, dbmRoot_.Entitys, c.entitys, DBM_ENTITY_SIZE, dbmPack<dbmEntity>);
    dbmWriteTable(file, dbmRoot_.Tools, c.tools, DBM_TOOL_SIZE, dbmPack<dbmTool>);
    dbmWriteTable(file, dbmRoot_.Objs, c.objs, DBM_OBJ_SIZE, dbmPack<dbmObj>);
    dbmWriteTable(file, dbmRoot_.Fields, c.fields, DBM_FIELD_SIZE, dbmPack<dbmField>);
    dbmWriteTable(file, dbmRoot_.Arrays, c.arrays, DBM_ARRAY_SIZE, dbmPack<dbmArray>);
    dbmWriteTable(file, dbmRoot_.Idents, c.idents, DBM_IDENT_SIZE, dbmPack<dbmIdent>);
    if (c.names) utReadWrite(dbmRoot_.IdentNames, c.names, 1, file, UT_RW_WRITE);
    bool ok = dbmModelSave(file);
    return dbmDrawingSave(file) && ok;
}

/*
** Reading a dictionary part into a scratch copy.  Nothing in memory changes
** until the copy has passed every check.
*/
struct dbmScratch {
    dbmHeader header;
    std::vector<dbmEntity> entitys;
    std::vector<dbmTool> tools;
    std::vector<dbmObj> objs;
    std::vector<dbmField> fields;
    std::vector<dbmArray> arrays;
    std::vector<dbmIdent> idents;
    std::vector<char> names;
    uint64_t tablesLength;
    uint64_t blocksLength;
};

template <class Rec, class Unpack>
static void dbmReadTable(uint16_t file, std::vector<Rec> &records, uint32_t count, uint32_t size,
                         Unpack unpack)
{
    std::vector<uint8_t> bytes((size_t)count * size + 1);
    if (count) utReadWrite(bytes.data(), count, (uint16_t)size, file, UT_RW_READ);
    records.resize(count);
    for (uint32_t i = 0; i < count; i++) unpack(bytes.data() + (size_t)i * size, &records[i]);
}

/* Every chain of the given kind ends (no cycle, no index outside the table). */
template <class Next>
static bool dbmChainsEnd(const std::vector<uint32_t> &heads, uint32_t count, uint32_t none, Next next)
{
    std::vector<uint8_t> state(count, 0);   /* 0 unseen, 1 on this walk, 2 known to end */
    for (uint32_t head : heads) {
        uint32_t id = head;
        while (id != none) {
            if (id >= count) return false;
            if (state[id] == 2) break;
            if (state[id] == 1) return false;
            state[id] = 1;
            id = next(id);
        }
        for (id = head; id != none && id < count && state[id] == 1; id = next(id)) state[id] = 2;
    }
    return true;
}

/* The checks of a scratch copy: the name of the first table that fails, or null. */
static const char *dbmCheckScratch(const dbmScratch &s, uint32_t modelObjs, uint32_t modelRels)
{
    const uint32_t E = (uint32_t)s.entitys.size(), T = (uint32_t)s.tools.size(),
                   O = (uint32_t)s.objs.size(), F = (uint32_t)s.fields.size(),
                   A = (uint32_t)s.arrays.size(), I = (uint32_t)s.idents.size(),
                   N = (uint32_t)s.names.size();
    auto in = [](uint32_t v, uint32_t n) { return v == DBM_NONE || v < n; };
    auto in16 = [](uint32_t v, uint32_t n) { return v == DBM_NONE16 || v < n; };
    auto size = [](uint32_t v) { return v == 0 || v == 1 || v == 2 || v == 4 || v == 8; };
    for (const dbmEntity &e : s.entitys)
        if (!in(e.FirstField, F) || !in(e.FirstArray, A) || !in(e.NameIdent, I) || !in16(e.OwnerObj, O) ||
            !in16(e.FirstObj, O))
            return "Entitys";
    for (const dbmTool &t : s.tools)
        if (!in16(t.FirstObj, O) || !in(t.NameIdent, I)) return "Tools";
    for (const dbmObj &o : s.objs)
        if (!in(o.FirstField, F) || !in(o.FirstArray, A) || !in(o.NameIdent, I) || !in(o.Tool, T) ||
            !in(o.ModelObj, modelObjs) || !in16(o.NextToolObj, O) || !in(o.Entity, E) ||
            !in16(o.NextEntityObj, O) || o.InitialSize > DBM_MAX_INITIAL_SIZE ||
            o.GrowthRate > DBM_MAX_GROWTH_RATE)
            return "Objs";
    for (const dbmField &f : s.fields)
        if (!size(f.Size) || f.Kind > DBM_KIND_SLOT_COUNT || !in(f.NameIdent, I) || !in(f.TypeIdent, I) ||
            !in(f.Entity, E) || !in(f.NextEntityField, F) || !in16(f.Obj, O) || !in(f.NextObjField, F) ||
            !in(f.ModelLink, modelRels) || !in(f.Array, A))
            return "Fields";
    for (const dbmArray &a : s.arrays)
        if (!size(a.Size) || !in(a.CountField, F) || !in(a.NameIdent, I) || !in(a.Entity, E) ||
            !in(a.NextEntityArray, A) || !in16(a.Obj, O) || !in(a.NextObjArray, A))
            return "Arrays";
    for (const dbmIdent &d : s.idents) {
        if (!in(d.Entity, E) || !in(d.Tool, T) || !in16(d.Obj, O) || !in(d.Field, F) || !in(d.Array, A))
            return "Idents";
        if (d.NameLength && ((uint64_t)d.NameOffset + d.NameLength > N ||
                             s.names[d.NameOffset + d.NameLength - 1] != 0))
            return "IdentNames";
    }
    /* every record of a chain names the chain's owner */
    for (uint32_t t = 0; t < T; t++)
        for (uint32_t o = s.tools[t].FirstObj, n = 0; o < O && n < O; o = s.objs[o].NextToolObj, n++)
            if (s.objs[o].Tool != t) return "Objs";
    for (uint32_t o = 0; o < O; o++) {
        for (uint32_t f = s.objs[o].FirstField, n = 0; f < F && n < F; f = s.fields[f].NextObjField, n++)
            if (s.fields[f].Obj != o) return "Fields";
        for (uint32_t a = s.objs[o].FirstArray, n = 0; a < A && n < A; a = s.arrays[a].NextObjArray, n++)
            if (s.arrays[a].Obj != o) return "Arrays";
    }
    std::vector<uint32_t> heads;
    for (const dbmTool &t : s.tools) heads.push_back(t.FirstObj);
    if (!dbmChainsEnd(heads, O, DBM_NONE16, [&](uint32_t i) { return (uint32_t)s.objs[i].NextToolObj; }))
        return "Objs";
    heads.clear();
    for (const dbmEntity &e : s.entitys) heads.push_back(e.FirstObj);
    if (!dbmChainsEnd(heads, O, DBM_NONE16, [&](uint32_t i) { return (uint32_t)s.objs[i].NextEntityObj; }))
        return "Objs";
    heads.clear();
    for (const dbmObj &o : s.objs) heads.push_back(o.FirstField);
    if (!dbmChainsEnd(heads, F, DBM_NONE, [&](uint32_t i) { return s.fields[i].NextObjField; }))
        return "Fields";
    heads.clear();
    for (const dbmEntity &e : s.entitys) heads.push_back(e.FirstField);
    if (!dbmChainsEnd(heads, F, DBM_NONE, [&](uint32_t i) { return s.fields[i].NextEntityField; }))
        return "Fields";
    heads.clear();
    for (const dbmObj &o : s.objs) heads.push_back(o.FirstArray);
    if (!dbmChainsEnd(heads, A, DBM_NONE, [&](uint32_t i) { return s.arrays[i].NextObjArray; }))
        return "Arrays";
    heads.clear();
    for (const dbmEntity &e : s.entitys) heads.push_back(e.FirstArray);
    if (!dbmChainsEnd(heads, A, DBM_NONE, [&](uint32_t i) { return s.arrays[i].NextEntityArray; }))
        return "Arrays";
    return nullptr;
}

/*
** Reads the file's header from offset 0 and checks its magic and that the
** file holds its header and tables.
*/
static int64_t dbmReadDictionaryHeader(uint16_t file, dbmScratch &s)
{
    int64_t fileLength = dbmFileLength(file);
    utFseek(file, 0, 0);
    uint8_t head[DBM_HEADER_SIZE];
    utReadWrite(head, 1, DBM_HEADER_SIZE, file, UT_RW_READ);
    dbmUnpack(head, &s.header);
    dbmCheckBinaryHeader(&s.header);
    s.tablesLength = dbmTablesLength(dbmHeaderCounts(&s.header));
    if (fileLength < 0 || s.tablesLength > (uint64_t)fileLength)
        utError("DBM0900: Dictionary part is longer than its file");
    return fileLength;
}

/* Checks that the file holds both blocks (their lengths follow from their roots). */
static void dbmReadDictionaryBlocks(uint16_t file, dbmScratch &s, int64_t fileLength, dbmBlockRoots *roots)
{
    utFseek(file, (int32_t)s.tablesLength, 0);
    if (!dbmReadBlockRoots(file, (uint64_t)fileLength - s.tablesLength, roots))
        utError("DBM0900: Dictionary part is longer than its file");
    s.blocksLength = roots->modelLength + roots->drawingLength;
    if (s.tablesLength + s.blocksLength > (uint64_t)fileLength)
        utError("DBM0900: Dictionary part is longer than its file");
}

/* The whole dictionary part read into the scratch copy and checked. */
static void dbmReadDictionaryPart(uint16_t file, dbmScratch &s)
{
    int64_t fileLength = dbmReadDictionaryHeader(file, s);
    dbmBlockRoots roots;
    dbmReadDictionaryBlocks(file, s, fileLength, &roots);
    dbmCounts c = dbmHeaderCounts(&s.header);
    utFseek(file, DBM_HEADER_SIZE, 0);
    dbmReadTable(file, s.entitys, c.entitys, DBM_ENTITY_SIZE, dbmUnpack<dbmEntity>);
    dbmReadTable(file, s.tools, c.tools, DBM_TOOL_SIZE, dbmUnpack<dbmTool>);
    dbmReadTable(file, s.objs, c.objs, DBM_OBJ_SIZE, dbmUnpack<dbmObj>);
    dbmReadTable(file, s.fields, c.fields, DBM_FIELD_SIZE, dbmUnpack<dbmField>);
    dbmReadTable(file, s.arrays, c.arrays, DBM_ARRAY_SIZE, dbmUnpack<dbmArray>);
    dbmReadTable(file, s.idents, c.idents, DBM_IDENT_SIZE, dbmUnpack<dbmIdent>);
    s.names.resize(c.names);
    if (c.names) utReadWrite(s.names.data(), c.names, 1, file, UT_RW_READ);
    const char *bad = dbmCheckScratch(s, roots.modelObjs, roots.modelRels);
    if (bad) utError("DBM0901: Corrupt dictionary table %s", bad);
}

/*
** A reload keeps the bindings of the registered modules: every binding of
** the registry being replaced is noted by its names (tool, class, field or
** pool) and set again on the record of the same names in the new registry,
** when the tool there has the same signature.  A module that does not
** register again (Main while the Verifier's file is read) still has its
** counters and arrays bound, so the classes that count by its records, and
** the checks of references into it, see its records.  With another
** signature nothing of the tool is bound: the module must register again.
*/
struct dbmCarried {
    std::string tool, obj, member;   /* names; obj and member empty above their level */
    uint32_t signature;              /* the tool's signature in the old registry */
    dbmTool t;                       /* the old record whose bindings are carried */
    dbmObj o;
    dbmField f;
    dbmArray a;
    int level;                       /* 0 tool, 1 class, 2 field, 3 pool */
};

static std::vector<dbmCarried> dbmNoteBindings(void)
{
    std::vector<dbmCarried> out;
    auto toolOf = [](uint32_t tool, dbmCarried &c) {
        if (tool >= dbmRoot_.ToolsUsed) return false;
        c.tool = dbmgIdentName(dbmRoot_.Tools[tool].NameIdent);
        c.signature = dbmRoot_.Tools[tool].Signature;
        return true;
    };
    auto objOf = [&](uint16_t obj, dbmCarried &c) {
        if (obj >= dbmRoot_.ObjsUsed || !toolOf(dbmRoot_.Objs[obj].Tool, c)) return false;
        c.obj = dbmgIdentName(dbmRoot_.Objs[obj].NameIdent);
        return true;
    };
    for (uint32_t t = 0; t < dbmRoot_.ToolsUsed; t++) {
        dbmCarried c{};
        if (!dbmRoot_.Tools[t].HeaderBlock || !toolOf(t, c)) continue;
        c.t = dbmRoot_.Tools[t];
        c.level = 0;
        out.push_back(c);
    }
    for (uint16_t o = 0; o < dbmRoot_.ObjsUsed; o++) {
        dbmCarried c{};
        const dbmObj &r = dbmRoot_.Objs[o];
        if ((!r.Used && !r.Allocated && !r.Store) || !objOf(o, c)) continue;
        c.o = r;
        c.level = 1;
        out.push_back(c);
    }
    for (uint32_t f = 0; f < dbmRoot_.FieldsUsed; f++) {
        dbmCarried c{};
        const dbmField &r = dbmRoot_.Fields[f];
        if (!r.Storage || !objOf(r.Obj, c)) continue;
        c.member = dbmgIdentName(r.NameIdent);
        c.f = r;
        c.level = 2;
        out.push_back(c);
    }
    for (uint32_t a = 0; a < dbmRoot_.ArraysUsed; a++) {
        dbmCarried c{};
        const dbmArray &r = dbmRoot_.Arrays[a];
        if ((!r.Storage && !r.Used && !r.Allocated) || !objOf(r.Obj, c)) continue;
        c.member = dbmgIdentName(r.NameIdent);
        c.a = r;
        c.level = 3;
        out.push_back(c);
    }
    return out;
}

/* The array binding a field and a pool have alike, and the state of what it holds. */
template <class Rec>
static void dbmCarryStorage(Rec *to, const Rec &from)
{
    to->Storage = from.Storage;
    to->Loaded = from.Loaded;
    to->DictAllocated = from.DictAllocated;
}

static void dbmRestoreBindings(const std::vector<dbmCarried> &carried)
{
    /* the carried entries come tool by tool and class by class, and the
       names and chains the lookups walk do not change here: the last tool
       and class found stand for the next entry of the same names, and one
       index of each tool's classes answers for its chain */
    const std::string *toolName = nullptr, *objName = nullptr;
    uint32_t tool = DBM_NONE;
    uint16_t obj = DBM_NONE16;
    dbmToolNames names;
    for (const dbmCarried &c : carried) {
        if (!toolName || *toolName != c.tool) {
            tool = dbmFindTool(c.tool.c_str());
            toolName = &c.tool;
            objName = nullptr;
            dbmIndexToolNames(tool, names);
        }
        if (tool == DBM_NONE || dbmRoot_.Tools[tool].Signature != c.signature) continue;
        if (c.level == 0) {
            dbmRoot_.Tools[tool].HeaderBlock = c.t.HeaderBlock;
            dbmRoot_.Tools[tool].HeaderSize = c.t.HeaderSize;
            continue;
        }
        if (!objName || *objName != c.obj) {
            obj = dbmFindObjIn(names, c.obj.c_str());
            objName = &c.obj;
        }
        if (obj == DBM_NONE16) continue;
        if (c.level == 1) {
            dbmObj *o = &dbmRoot_.Objs[obj];
            o->Used = c.o.Used;
            o->Allocated = c.o.Allocated;
            o->Store = c.o.Store;
            if (o->Store) ((ddStoreClass *)o->Store)->dbmObj = obj;
        } else if (c.level == 2) {
            uint32_t field = dbmFindField(obj, c.member.c_str());
            if (field == DBM_NONE) continue;
            dbmField *f = &dbmRoot_.Fields[field];
            dbmCarryStorage(f, c.f);
            f->Size = c.f.Size;
            f->ReadOnlySwap = c.f.ReadOnlySwap;
            f->SwappedOut = c.f.SwappedOut;
        } else {
            uint32_t array = dbmFindArray(obj, c.member.c_str());
            if (array == DBM_NONE) continue;
            dbmArray *a = &dbmRoot_.Arrays[array];
            dbmCarryStorage(a, c.a);
            a->Used = c.a.Used;
            a->Allocated = c.a.Allocated;
        }
    }
}

bool dbmLoadDictionary(uint16_t file, uint32_t expectedSignature)
{
    (void)expectedSignature;   /* carried, never compared: a file loads whatever its signature */
    if (!utStarted) utStart();
    dbmScratch s;
    dbmReadDictionaryPart(file, s);
    /* The file passed: a new registry is built beside the old one, which
       comes back if the model or drawing block is refused. */
    dbmRootType old = dbmRoot_;
    memset(&dbmRoot_, 0, sizeof dbmRoot_);
    dbmCounts c = dbmHeaderCounts(&s.header);
    try {
        dbmRoot_.Header = s.header;
        dbmReallocEntitys(c.entitys);
        dbmReallocTools(c.tools);
        dbmReallocObjs((uint16_t)c.objs);
        dbmReallocFields(c.fields);
        dbmReallocArrays(c.arrays);
        dbmReallocIdents(c.idents, c.names);
        if (c.entitys) memcpy(dbmRoot_.Entitys, s.entitys.data(), c.entitys * sizeof(dbmEntity));
        if (c.tools) memcpy(dbmRoot_.Tools, s.tools.data(), c.tools * sizeof(dbmTool));
        if (c.objs) memcpy(dbmRoot_.Objs, s.objs.data(), c.objs * sizeof(dbmObj));
        if (c.fields) memcpy(dbmRoot_.Fields, s.fields.data(), c.fields * sizeof(dbmField));
        if (c.arrays) memcpy(dbmRoot_.Arrays, s.arrays.data(), c.arrays * sizeof(dbmArray));
        if (c.idents) memcpy(dbmRoot_.Idents, s.idents.data(), c.idents * sizeof(dbmIdent));
        if (c.names) memcpy(dbmRoot_.IdentNames, s.names.data(), c.names);
        dbmRoot_.EntitysUsed = c.entitys;
        dbmRoot_.ToolsUsed = c.tools;
        dbmRoot_.ObjsUsed = (uint16_t)c.objs;
        dbmRoot_.FieldsUsed = c.fields;
        dbmRoot_.ArraysUsed = c.arrays;
        dbmRoot_.IdentsUsed = c.idents;
        dbmRoot_.IdentNamesUsed = c.names;
        dbmRoot_.Valid = 1;
        utFseek(file, (int32_t)s.tablesLength, 0);
    } catch (...) {
        dbmFreeAll();
        dbmRoot_ = old;
        throw;
    }
    bool ok;
    try {
        /* model and drawing replace what is held only when both pass */
        ok = edtLoadWithModel(file, DBM_SEEK_CUR, 0);
    } catch (...) {
        dbmFreeAll();
        dbmRoot_ = old;
        throw;
    }
    /* the old registry goes; its modules' bindings come along */
    dbmRootType loaded = dbmRoot_;
    dbmRoot_ = old;
    std::vector<dbmCarried> carried = dbmNoteBindings();
    dbmFreeAll();
    dbmRoot_ = loaded;
    dbmRestoreBindings(carried);
    return ok;
}

uint32_t dbmDictionarySize(void)
{
    uint64_t length = dbmTablesLength(dbmMemoryCounts());
    length += dbmModelSize(UT_NO_FILE);
    length += dbmDrawingSize(UT_NO_FILE);
    return (uint32_t)length;
}

void dbmSkipDictionary(uint16_t file)
{
    dbmScratch s;
    int64_t fileLength = dbmReadDictionaryHeader(file, s);
    if (!dbmCountsEqual(dbmHeaderCounts(&s.header), dbmMemoryCounts()) ||
        s.header.Signature != dbmRoot_.Header.Signature)
        utError("DBM0902: Module file was written with another dictionary");
    dbmBlockRoots roots;
    dbmReadDictionaryBlocks(file, s, fileLength, &roots);
    uint32_t length = dbmDictionarySize();
    if (s.tablesLength + s.blocksLength != length)
        utError("DBM0902: Module file was written with another dictionary");
    utFseek(file, (int32_t)length, 0);
}

void dbmFillHeader(void)
{
    dbmCounts c = dbmMemoryCounts();
    dbmCheckLimits(c);
    dbmHeader &h = dbmRoot_.Header;
    h.Word0 = DBM_HEADER_WORD;
    h.Word4 = DBM_HEADER_WORD;
    h.Magic = DBM_MAGIC;
    h.Signature = dbmModelSignature();
    h.Word16 = 0;
    h.Entitys = (uint16_t)c.entitys;
    h.Objs = (uint16_t)c.objs;
    h.Tools = (uint16_t)c.tools;
    h.Fields = (uint16_t)c.fields;
    h.Arrays = (uint16_t)c.arrays;
    h.Idents = (uint16_t)c.idents;
    h.IdentNames = (uint16_t)c.names;
    h.Byte34 = 0;
    h.Byte35 = 0;
    h.TablesLength = (uint32_t)dbmTablesLength(c);
    uint64_t blocks = dbmModelSize(UT_NO_FILE);
    blocks += dbmDrawingSize(UT_NO_FILE);
    h.BlocksLength = (uint32_t)blocks;
    h.Word44 = 0;
}

/*
** Module data blocks.
**
** The counters that size a class's arrays are bound into the module's
** header block.  While a block is read, the counters come from the block
** just read (held aside until it has passed its checks); a counter bound
** outside the header block (another module's class that this one extends)
** is read where it lives.
*/
struct dbmImage {
    const dbmTool *tool;       /* the module whose block is transferred, or null */
    const uint8_t *bytes;      /* its header block as read, or null: the live counters */
};

static bool dbmCounter(const dbmImage &img, const uint32_t *binding, uint32_t *value)
{
    if (!binding) {
        *value = 0;
        return false;
    }
    if (img.bytes && img.tool && img.tool->HeaderBlock) {
        uintptr_t base = (uintptr_t)img.tool->HeaderBlock, at = (uintptr_t)binding;
        if (at >= base && at + 4 <= base + img.tool->HeaderSize) {
            memcpy(value, img.bytes + (at - base), 4);
            return true;
        }
    }
    *value = *binding;
    return true;
}

/* none of an id of the given width, 0 for an unknown width */
static uint32_t dbmNoneOfSize(uint8_t size)
{
    return size == 1 ? 0xFFu : size == 2 ? 0xFFFFu : size == 4 ? 0xFFFFFFFFu : 0;
}

static const char *dbmNameOfObj(uint16_t obj) { return dbmgIdentName(dbmRoot_.Objs[obj].NameIdent); }

/*
** One field's transfer: count elements of Size bytes (the Used of its
** counting class), into an array of capacity elements (that class's
** Allocated, and never fewer than its own class's).
*/
struct dbmFieldPlan {
    uint32_t count;
    uint32_t capacity;
};

static dbmFieldPlan dbmPlanField(const dbmImage &img, uint32_t field)
{
    const dbmField *f = &dbmRoot_.Fields[field];
    uint16_t cc = dbmCountingObj(f->Obj);
    dbmFieldPlan p = {0, 0};
    if (cc < dbmRoot_.ObjsUsed) {
        dbmCounter(img, dbmRoot_.Objs[cc].Used, &p.count);
        dbmCounter(img, dbmRoot_.Objs[cc].Allocated, &p.capacity);
    }
    /* the array also holds every id of its own class: the class indexes it */
    uint32_t own = 0;
    if (f->Obj < dbmRoot_.ObjsUsed) dbmCounter(img, dbmRoot_.Objs[f->Obj].Allocated, &own);
    if (own > p.capacity) p.capacity = own;
    return p;
}

/*
** The free-list head, first and last record of a class with the list of
** all records stand just before its Used counter in the header block (the
** three ids, then padding to the 4-byte boundary of Used).  dbmListHeads
** gives them (false when the class has no such list in the block), with
** the none of their width.
*/
static bool dbmListHeads(const dbmImage &img, uint16_t obj, uint32_t heads[3], uint32_t *none)
{
    if (!img.bytes || !img.tool || !img.tool->HeaderBlock) return false;
    const dbmObj *o = &dbmRoot_.Objs[obj];
    bool hasList = false;
    for (uint32_t f = o->FirstField, steps = 0; f < dbmRoot_.FieldsUsed && steps < dbmRoot_.FieldsUsed;
         f = dbmRoot_.Fields[f].NextObjField, steps++)
        if (dbmRoot_.Fields[f].Kind == DBM_KIND_LIST_NEXT) hasList = true;
    uint8_t w = dbmObjIdSize(obj);
    if (!hasList || w == 0) return false;
    uintptr_t base = (uintptr_t)img.tool->HeaderBlock, at = (uintptr_t)o->Used;
    uint32_t size = (3u * w + 3u) & ~3u;
    if (at < base + size || at + 4 > base + img.tool->HeaderSize) return false;
    const uint8_t *p = img.bytes + (at - base) - size;
    for (int i = 0; i < 3; i++) heads[i] = w == 1 ? p[i] : w == 2 ? dbmGet16(p, 2 * i) : dbmGet32(p, 4 * i);
    *none = dbmNoneOfSize(w);
    return true;
}

/* Each head of the class's lists must be none or below Used. */
static bool dbmHeadsBelow(const dbmImage &img, uint16_t obj, uint32_t used)
{
    uint32_t heads[3], none;
    if (!dbmListHeads(img, obj, heads, &none)) return true;
    for (uint32_t id : heads)
        if (id != none && id >= used) return false;
    return true;
}

/* The byte count and the allocation a class's arrays make; false when they lie. */
static bool dbmPlanObj(const dbmImage &img, uint16_t obj, uint64_t *bytes, uint64_t *memory)
{
    const dbmObj *o = &dbmRoot_.Objs[obj];
    uint32_t allocated, used;
    if (!dbmCounter(img, o->Allocated, &allocated)) return true;   /* not bound: not transferred */
    bool hasUsed = dbmCounter(img, o->Used, &used);
    if (hasUsed && (used > allocated || !dbmHeadsBelow(img, obj, used))) return false;
    /* every pool's counters hold, transferred or not */
    for (uint32_t a = o->FirstArray, steps = 0; a < dbmRoot_.ArraysUsed && steps < dbmRoot_.ArraysUsed;
         a = dbmRoot_.Arrays[a].NextObjArray, steps++) {
        const dbmArray *ra = &dbmRoot_.Arrays[a];
        uint32_t pu, pa;
        if (!dbmCounter(img, ra->Allocated, &pa)) continue;
        dbmCounter(img, ra->Used, &pu);
        if (pu > pa) return false;
        if (allocated == 0 || pa == 0) continue;
        *bytes += (uint64_t)pu * ra->Size;
        *memory += (uint64_t)pa * ra->Size;
    }
    if (allocated == 0) return true;
    uint32_t none = dbmNoneOfSize(dbmObjIdSize(obj));
    if (none && allocated >= none) return false;
    for (uint32_t f = o->FirstField, steps = 0; f < dbmRoot_.FieldsUsed && steps < dbmRoot_.FieldsUsed;
         f = dbmRoot_.Fields[f].NextObjField, steps++) {
        dbmFieldPlan p = dbmPlanField(img, f);
        uint16_t size = dbmRoot_.Fields[f].Size;
        if (p.count > p.capacity) return false;
        *bytes += (uint64_t)p.count * size;
        *memory += (uint64_t)p.capacity * size;
    }
    return true;
}

/* count elements of size bytes from (or to) an array that may be missing. */
static void dbmTransfer(void *array, uint32_t count, uint16_t size, uint16_t file, utReadWriteMode mode)
{
    uint64_t bytes = (uint64_t)count * size;
    if (bytes == 0) return;
    if (array || mode == UT_RW_SIZE) {
        utReadWrite(array, count, size, file, mode);
        return;
    }
    if (mode == UT_RW_READ) {
        /* nothing holds these bytes here: pass over them */
        utFseek(file, (int32_t)bytes, 1);
        return;
    }
    /* write zeros where the module holds no array, keeping the stream in step */
    uint8_t zeros[4096] = {};
    while (bytes) {
        uint32_t n = bytes < sizeof zeros ? (uint32_t)bytes : (uint32_t)sizeof zeros;
        utReadWrite(zeros, n, 1, file, UT_RW_WRITE);
        bytes -= n;
    }
}

/* A field's or pool's array about to be read: released and allocated
   afresh at the given capacity, zeroed (nothing when the module binds none). */
static void dbmFreshField(uint32_t field, uint32_t capacity)
{
    if (!dbmRoot_.Fields[field].Storage) return;
    dddbmFreeField_(field, UT_HERE);
    dddbmCallocField_(field, capacity, UT_HERE);
}

static void dbmFreshArray(uint32_t array, uint32_t allocated)
{
    if (!dbmRoot_.Arrays[array].Storage) return;
    dddbmFreeArray_(array, UT_HERE);
    dddbmCallocArray_(array, allocated, UT_HERE);
}

static void dbmTransferField(uint16_t file, uint32_t field, utReadWriteMode mode)
{
    dbmField *f = &dbmRoot_.Fields[field];
    dbmImage live = {nullptr, nullptr};
    dbmFieldPlan p = dbmPlanField(live, field);
    if (mode == UT_RW_READ) {
        dbmFreshField(field, p.capacity);
    } else if (mode == UT_RW_WRITE) {
        f->FileOffset = (uint32_t)dbmTell(file);
        /* the array holds the class's capacity: never read past it */
        uint32_t own = 0;
        if (f->Obj < dbmRoot_.ObjsUsed) dbmCounter(live, dbmRoot_.Objs[f->Obj].Allocated, &own);
        if (p.count > own && f->Storage && *f->Storage)
            utError("DBM0264: Arrays of %s are shorter than the records of %s", dbmNameOfObj(f->Obj),
                    dbmNameOfObj(dbmCountingObj(f->Obj)));
    }
    dbmTransfer(f->Storage ? *f->Storage : nullptr, p.count, f->Size, file, mode);
}

static void dbmTransferArray(uint16_t file, uint32_t array, utReadWriteMode mode)
{
    dbmArray *a = &dbmRoot_.Arrays[array];
    uint32_t used = 0, allocated = 0;
    dbmImage live = {nullptr, nullptr};
    if (!dbmCounter(live, a->Allocated, &allocated) || allocated == 0) return;
    dbmCounter(live, a->Used, &used);
    if (mode == UT_RW_READ) {
        dbmFreshArray(array, allocated);
    } else if (mode == UT_RW_WRITE) {
        a->FileOffset = (uint32_t)dbmTell(file);
        if (used > allocated) utError("DBM0264: Arrays of %s are shorter than the records of %s",
                                      dbmNameOfObj(a->Obj), dbmNameOfObj(a->Obj));
    }
    dbmTransfer(a->Storage ? *a->Storage : nullptr, used, a->Size, file, mode);
}

/* Releases every array of a class (its list walked with a step bound, so
   that a damaged list ends). */
static void dbmFreeObjArrays(const dbmObj *o)
{
    for (uint32_t a = o->FirstArray, steps = 0; a < dbmRoot_.ArraysUsed && steps < dbmRoot_.ArraysUsed;
         a = dbmRoot_.Arrays[a].NextObjArray, steps++)
        dddbmFreeArray_(a, UT_HERE);
}

/* The arrays of one class whose Allocated is bound and not 0. */
static void dbmTransferObj(uint16_t file, uint16_t obj, utReadWriteMode mode, bool *seek, int seekMode,
                           int32_t offset)
{
    const dbmObj *o = &dbmRoot_.Objs[obj];
    if (!o->Allocated) return;
    if (*o->Allocated == 0) {
        /* no arrays in the block; pools the module still holds would no
           longer match the counters just read, so they go */
        if (mode == UT_RW_READ) dbmFreeObjArrays(o);
        return;
    }
    for (uint32_t f = o->FirstField, steps = 0; f < dbmRoot_.FieldsUsed && steps < dbmRoot_.FieldsUsed;
         f = dbmRoot_.Fields[f].NextObjField, steps++) {
        if (*seek && mode != UT_RW_SIZE) dbmSeek(file, seekMode, offset);
        *seek = false;
        dbmTransferField(file, f, mode);
    }
    for (uint32_t a = o->FirstArray, steps = 0; a < dbmRoot_.ArraysUsed && steps < dbmRoot_.ArraysUsed;
         a = dbmRoot_.Arrays[a].NextObjArray, steps++)
        dbmTransferArray(file, a, mode);
}

template <class Visit>
static void dbmEachToolObj(uint32_t tool, Visit &&visit)
{
    uint32_t obj = dbmRoot_.Tools[tool].FirstObj;
    for (uint32_t steps = 0; obj < dbmRoot_.ObjsUsed && steps < dbmRoot_.ObjsUsed; steps++) {
        visit((uint16_t)obj);
        obj = dbmRoot_.Objs[obj].NextToolObj;
    }
}

/*
** Reference fields.  The class whose ids a field holds: its own class for
** the list fields; for the fields of a relation, the relation's owner (an
** owner field) or member (first, last, next) in the model; for a property
** whose type is a class, that class.  The model class is found in the
** registry by its ModelObj, so that a field may name a class of another
** module or an extension class.  none for every other field.
*/
static uint32_t dbmRefPropModel(const dbmField *f)
{
    if (f->Obj >= dbmRoot_.ObjsUsed || !ddProp_Type || !ddProp_fObj || !ddProp_Sym || !ddProp_Array)
        return DD_NONE;
    uint32_t cls = dbmRoot_.Objs[f->Obj].ModelObj;
    if (cls >= ddPT_.Obj.used) return DD_NONE;
    const char *name = dbmgIdentName(f->NameIdent);
    uint32_t prop = ddgObjfProp(cls);
    for (uint32_t steps = 0; prop < ddPT_.Prop.used && steps < ddPT_.Prop.used; steps++) {
        if (ddgPropType(prop) == DBM_PROP_REF && !ddgPropArray(prop) &&
            strcmp(ddgSymName(ddgPropSym(prop)), name) == 0)
            return ddgPropfObj(prop);
        prop = ddgPropnObjProp(prop);
    }
    return DD_NONE;
}

static uint16_t dbmRefTarget(const dbmField *f)
{
    uint32_t model;
    switch (f->Kind) {
    case DBM_KIND_PROP:
        model = dbmRefPropModel(f);
        break;
    case DBM_KIND_LIST_NEXT:
    case DBM_KIND_LIST_PREV:
        return f->Obj;
    case DBM_KIND_OWNER:
    case DBM_KIND_FIRST:
    case DBM_KIND_LAST:
    case DBM_KIND_NEXT:
        if (f->ModelLink >= ddPT_.Rel.used || !ddRel_oParentObj || !ddRel_oChildObj) return DBM_NONE16;
        model = f->Kind == DBM_KIND_OWNER ? ddgReloParentObj(f->ModelLink) : ddgReloChildObj(f->ModelLink);
        break;
    default:
        return DBM_NONE16;
    }
    if (model == DD_NONE) return DBM_NONE16;
    for (uint16_t o = 0; o < dbmRoot_.ObjsUsed; o++)
        if (dbmRoot_.Objs[o].ModelObj == model) return o;
    return DBM_NONE16;
}

uint16_t dbmRefObj(uint32_t field)
{
    return field < dbmRoot_.FieldsUsed ? dbmRefTarget(&dbmRoot_.Fields[field]) : DBM_NONE16;
}

/*
** The Used that bounds the ids of a class: its own, or for an extension
** class (which binds none) that of the class it extends; false when no
** module has bound it, and then nothing can hold such a class's records.
*/
static bool dbmRefUsed(const dbmImage &img, uint16_t obj, uint32_t *used)
{
    const dbmObj *o = &dbmRoot_.Objs[obj];
    if (o->Used) return dbmCounter(img, o->Used, used);
    uint16_t counting = dbmCountingObj(obj);
    if (counting >= dbmRoot_.ObjsUsed || !dbmRoot_.Objs[counting].Used) return false;
    return dbmCounter(img, dbmRoot_.Objs[counting].Used, used);
}

/* The ids of a block's next and first fields and its segments' starts and
   counts, kept for the walks of its lists and pools. */
struct dbmKeptIds {
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> fields;
    const std::vector<uint32_t> *find(uint32_t field) const
    {
        for (const auto &k : fields)
            if (k.first == field) return &k.second;
        return nullptr;
    }
};

/*
** A member on an owner's list whose owner field names another owner (or
** none): the owner field, the list's first field, the owner, the member
** and what it names (DBM_NONE for none).
*/
struct dbmOwnerFault {
    uint32_t field, list, owner, member, named;
};

/*
** What the check of a block's references found: the field at fault (none
** when all hold), and the class it points past (none when a list of the
** field does not end).
*/
struct dbmRefFault {
    uint32_t field;
    uint16_t target;
};

/*
** Reads the arrays of a block's reference fields ahead of the transfer (in
** the transfer's order, passing over every other array) and checks each id
** against the class the field names: its none, or below its Used as the
** block gives it.  The ids of list, first and next fields, and the starts
** and counts of segments, are kept in *kept.  The stream is put back where
** it was.
*/
static dbmRefFault dbmCheckRefs(uint16_t file, const std::vector<uint16_t> &objs, uint32_t onlyField,
                                const dbmImage &img, int64_t arrays, dbmKeptIds *kept)
{
    int64_t back = dbmTell(file);
    utFseek(file, (int32_t)arrays, 0);
    dbmRefFault fault = {DBM_NONE, DBM_NONE16};
    std::vector<uint8_t> ids;
    for (uint16_t obj : objs) {
        const dbmObj *o = &dbmRoot_.Objs[obj];
        uint32_t allocated;
        if (fault.field != DBM_NONE) break;
        if (onlyField == DBM_NONE && (!dbmCounter(img, o->Allocated, &allocated) || allocated == 0)) continue;
        for (uint32_t f = o->FirstField, steps = 0;
             fault.field == DBM_NONE && f < dbmRoot_.FieldsUsed && steps < dbmRoot_.FieldsUsed;
             f = dbmRoot_.Fields[f].NextObjField, steps++) {
            /* a single field's read holds that field's array only */
            if (onlyField != DBM_NONE && f != onlyField) continue;
            const dbmField *rf = &dbmRoot_.Fields[f];
            uint32_t count = dbmPlanField(img, f).count;
            uint64_t bytes = (uint64_t)count * rf->Size;
            uint16_t t = dbmRefTarget(rf);
            uint32_t used = 0, none = dbmNoneOfSize((uint8_t)rf->Size);
            if (bytes == 0) continue;
            bool segment = rf->Kind == DBM_KIND_VALUE_START || rf->Kind == DBM_KIND_VALUE_COUNT ||
                           rf->Kind == DBM_KIND_SLOT_START || rf->Kind == DBM_KIND_SLOT_COUNT;
            bool ref = t != DBM_NONE16 && dbmRefUsed(img, t, &used);
            /* a field the module did not bind never reaches memory (its
               writer may have put zeros there) */
            if (none == 0 || !rf->Storage || (!ref && !segment)) {
                utFseek(file, (int32_t)bytes, 1);
                continue;
            }
            if (!ref) used = DBM_NONE;   /* a start or count: kept, bounded by its pool later */
            ids.resize(bytes);
            utReadWrite(ids.data(), count, rf->Size, file, UT_RW_READ);
            bool keep = segment || rf->Kind == DBM_KIND_LIST_NEXT || rf->Kind == DBM_KIND_FIRST ||
                        rf->Kind == DBM_KIND_NEXT || rf->Kind == DBM_KIND_OWNER;
            std::vector<uint32_t> values;
            if (keep) values.reserve(count);
            for (uint64_t at = 0; at < bytes; at += rf->Size) {
                uint32_t id = rf->Size == 1   ? ids[at]
                              : rf->Size == 2 ? dbmGet16(ids.data(), (uint32_t)at)
                                              : dbmGet32(ids.data(), (uint32_t)at);
                if (ref && id != none && id >= used) {
                    fault = {f, t};
                    break;
                }
                if (keep) values.push_back(id == none ? DBM_NONE : id);
            }
            if (keep) kept->fields.push_back({f, std::move(values)});
        }
        for (uint32_t a = o->FirstArray, steps = 0;
             onlyField == DBM_NONE && fault.field == DBM_NONE && a < dbmRoot_.ArraysUsed && steps < dbmRoot_.ArraysUsed;
             a = dbmRoot_.Arrays[a].NextObjArray, steps++) {
            const dbmArray *ra = &dbmRoot_.Arrays[a];
            uint32_t pu = 0, pa = 0;
            if (!dbmCounter(img, ra->Allocated, &pa) || pa == 0) continue;
            dbmCounter(img, ra->Used, &pu);
            uint64_t poolBytes = (uint64_t)pu * ra->Size;
            if (poolBytes != 0) utFseek(file, (int32_t)poolBytes, 1);
        }
    }
    utFseek(file, (int32_t)back, 0);
    return fault;
}

/* The classes of a tool's chain, in transfer order. */
static std::vector<uint16_t> dbmToolObjs(uint32_t tool)
{
    std::vector<uint16_t> objs;
    dbmEachToolObj(tool, [&](uint16_t obj) { objs.push_back(obj); });
    return objs;
}

/*
** For the read of one class or one field: the ids of the fields the walks
** of lists and pools need that the read does not bring (the class's other
** fields, the other side of a relation of a field read), as memory holds
** them, so that the read's lists and segments are checked against them.
*/
static void dbmKeepLive(uint16_t obj, uint32_t onlyField, dbmKeptIds *kept)
{
    auto linked = [&](const dbmField *rf) {
        if (rf->Obj == obj) return true;
        if (rf->Kind != DBM_KIND_FIRST && rf->Kind != DBM_KIND_NEXT) return false;
        for (const auto &k : kept->fields)
            if (dbmRoot_.Fields[k.first].ModelLink == rf->ModelLink) return true;
        return false;
    };
    dbmImage live = {nullptr, nullptr};
    for (uint32_t f = 0; f < dbmRoot_.FieldsUsed; f++) {
        const dbmField *rf = &dbmRoot_.Fields[f];
        bool keep = rf->Kind == DBM_KIND_LIST_NEXT || rf->Kind == DBM_KIND_FIRST || rf->Kind == DBM_KIND_NEXT ||
                    rf->Kind == DBM_KIND_VALUE_START || rf->Kind == DBM_KIND_VALUE_COUNT ||
                    rf->Kind == DBM_KIND_SLOT_START || rf->Kind == DBM_KIND_SLOT_COUNT;
        if (!keep || f == onlyField || kept->find(f) || !rf->Storage || !*rf->Storage || !linked(rf)) continue;
        if (onlyField == DBM_NONE && rf->Obj == obj) continue;   /* read from the file */
        uint32_t none = dbmNoneOfSize((uint8_t)rf->Size);
        if (none == 0) continue;
        /* the array holds the records of its own class at least */
        uint32_t count = dbmPlanField(live, f).count, own = 0;
        if (rf->Obj < dbmRoot_.ObjsUsed) dbmCounter(live, dbmRoot_.Objs[rf->Obj].Allocated, &own);
        if (count > own) count = own;
        const uint8_t *p = (const uint8_t *)*rf->Storage;
        std::vector<uint32_t> values;
        values.reserve(count);
        for (uint32_t i = 0; i < count; i++) {
            uint32_t id = rf->Size == 1 ? p[i] : rf->Size == 2 ? dbmGet16(p, 2 * i) : dbmGet32(p, 4 * i);
            values.push_back(id == none ? DBM_NONE : id);
        }
        kept->fields.push_back({f, std::move(values)});
    }
}

/*
** Walks one list from head along next (ids none-mapped to DBM_NONE); false
** when it comes back to a record already seen on this or another list
** sharing seen, or leaves the array.
*/
static bool dbmListEnds(uint32_t head, const std::vector<uint32_t> &next, std::vector<uint8_t> &seen)
{
    for (uint32_t id = head; id != DBM_NONE; id = next[id]) {
        if (id >= next.size() || seen[id]) return false;
        seen[id] = 1;
    }
    return true;
}

/*
** The members' lists of a class that owns records of its own class (first
** and next both of that class, lists known to end) form trees: walking
** down from any record never comes back to a record on the way.  A walk
** visits each record once, as the list walks do.
*/
static bool dbmTreesEnd(const std::vector<uint32_t> &first, const std::vector<uint32_t> &next)
{
    const uint32_t count = (uint32_t)first.size();
    std::vector<uint8_t> state(count, 0);   /* 0 unseen, 1 on the way down, 2 done */
    std::vector<std::pair<uint32_t, uint32_t>> way;   /* a record and the member to go down to next */
    auto member = [&](uint32_t id) { return id < count ? first[id] : DBM_NONE; };
    for (uint32_t root = 0; root < count; root++) {
        if (state[root]) continue;
        state[root] = 1;
        way.push_back({root, member(root)});
        while (!way.empty()) {
            uint32_t m = way.back().second;
            if (m == DBM_NONE) {
                state[way.back().first] = 2;
                way.pop_back();
                continue;
            }
            way.back().second = m < next.size() ? next[m] : DBM_NONE;
            if (m >= count || state[m] == 2) continue;
            if (state[m] == 1) return false;
            state[m] = 1;
            way.push_back({m, member(m)});
        }
    }
    return true;
}

/*
** The live records of a class: those on its list of all records (a list
** known to end), or every record below Used of a class without one; false
** when the ids the walk needs were not kept.
*/
static bool dbmLiveRecords(const dbmImage &img, const dbmKeptIds &kept, uint16_t obj, std::vector<uint32_t> *live)
{
    const dbmObj *o = &dbmRoot_.Objs[obj];
    uint32_t heads[3], none, used;
    if (dbmListHeads(img, obj, heads, &none)) {
        const std::vector<uint32_t> *next = nullptr;
        for (const auto &k : kept.fields)
            if (dbmRoot_.Fields[k.first].Obj == obj && dbmRoot_.Fields[k.first].Kind == DBM_KIND_LIST_NEXT)
                next = &k.second;
        if (!next) return false;
        for (uint32_t id = heads[1] == none ? DBM_NONE : heads[1], steps = 0;
             id != DBM_NONE && id < next->size() && steps < next->size(); id = (*next)[id], steps++)
            live->push_back(id);
        return true;
    }
    if (!o->Used || !dbmCounter(img, o->Used, &used)) return false;
    for (uint32_t id = 0; id < used; id++) live->push_back(id);
    return true;
}

/*
** Every member on a live owner's list names that owner in its owner field:
** a walker that goes from a member to its owner (a bundle to its channel's
** orientation) then never meets an owner the list does not have, nor none
** (but where the owner's class has one live record only).
** Lists known to end; false with the fault in *fault at the first member
** that does not.
*/
static bool dbmOwnersMatch(const dbmImage &img, const dbmKeptIds &kept, uint32_t listField,
                           const std::vector<uint32_t> &first, const std::vector<uint32_t> &next, uint32_t ownerField,
                           dbmOwnerFault *fault)
{
    const std::vector<uint32_t> *owner = kept.find(ownerField);
    std::vector<uint32_t> live;
    if (!owner || !dbmLiveRecords(img, kept, dbmRoot_.Fields[listField].Obj, &live)) return true;
    for (uint32_t o : live) {
        if (o >= first.size()) continue;
        for (uint32_t m = first[o], steps = 0; m != DBM_NONE && m < next.size() && steps < next.size();
             m = next[m], steps++) {
            uint32_t named = m < owner->size() ? (*owner)[m] : DBM_NONE;
            if (named == o) continue;
            /* the one record of a class that has no other (the root) is the owner there is: its
               list's members may leave their back field none, as the start leaves its design */
            if (named == DBM_NONE && live.size() == 1) continue;
            *fault = {ownerField, listField, o, m, named};
            return false;
        }
    }
    return true;
}

/*
** Every list of the block ends: each class's free list and list of all
** records (a record on one of them, once), and the members' list of every
** owner of each relation (lists that join end where the other ends).  The
** next field of the first list that does not, or none.  A list that ends
** but holds a member naming another owner (or none) is a fault in *owner.
*/
static uint32_t dbmCheckToolLists(uint32_t tool, const dbmImage &img, const dbmKeptIds &kept, dbmOwnerFault *owner)
{
    for (const auto &k : kept.fields) {
        const dbmField *rf = &dbmRoot_.Fields[k.first];
        if (rf->Kind == DBM_KIND_LIST_NEXT) {
            uint32_t heads[3], none;
            if (!dbmListHeads(img, rf->Obj, heads, &none)) continue;
            std::vector<uint8_t> seen(k.second.size(), 0);
            for (int i = 0; i < 2; i++)   /* the free list, then the list from first */
                if (!dbmListEnds(heads[i] == none ? DBM_NONE : heads[i], k.second, seen)) return k.first;
        } else if (rf->Kind == DBM_KIND_FIRST) {
            /* the member's next field of the same relation, when this block holds it */
            uint16_t member = dbmRefTarget(rf);
            if (member == DBM_NONE16 || dbmRoot_.Objs[member].Tool != tool) continue;
            uint32_t nf = DBM_NONE, of = DBM_NONE;
            for (uint32_t f = dbmRoot_.Objs[member].FirstField, steps = 0;
                 f < dbmRoot_.FieldsUsed && steps < dbmRoot_.FieldsUsed; f = dbmRoot_.Fields[f].NextObjField, steps++) {
                if (dbmRoot_.Fields[f].ModelLink != rf->ModelLink) continue;
                if (dbmRoot_.Fields[f].Kind == DBM_KIND_NEXT && nf == DBM_NONE) nf = f;
                if (dbmRoot_.Fields[f].Kind == DBM_KIND_OWNER && of == DBM_NONE) of = f;
            }
            const std::vector<uint32_t> *next = nf != DBM_NONE ? kept.find(nf) : nullptr;
            if (!next) continue;
            /* lists that share a tail still end: only a circle is refused */
            if (!dbmChainsEnd(k.second, (uint32_t)next->size(), DBM_NONE, [&](uint32_t i) { return (*next)[i]; }))
                return nf;
            /* a class that owns records of its own holds trees: no record may
               stand below itself, or a destroy that takes the members along
               would go round for ever */
            if (member == rf->Obj && !dbmTreesEnd(k.second, *next)) return nf;
            if (of != DBM_NONE && owner->field == DBM_NONE && !dbmOwnersMatch(img, kept, k.first, k.second, *next, of, owner))
                return DBM_NONE;
        }
    }
    return DBM_NONE;
}

/* The field of the class with the kind and the name, or none. */
static uint32_t dbmObjFieldNamed(uint16_t obj, uint32_t kind, const char *name)
{
    for (uint32_t f = dbmRoot_.Objs[obj].FirstField, steps = 0;
         f < dbmRoot_.FieldsUsed && steps < dbmRoot_.FieldsUsed; f = dbmRoot_.Fields[f].NextObjField, steps++)
        if (dbmRoot_.Fields[f].Kind == kind && strcmp(dbmgIdentName(dbmRoot_.Fields[f].NameIdent), name) == 0)
            return f;
    return DBM_NONE;
}

/*
** Every segment a live record holds in a pool of the block lies inside the
** pool's Used: a value array ("fx%s_" start, "s%s_" count) or the slots of
** an array relation ("fx%s%s_", "s%s%s_").  Live records are those on the
** class's list of all records, or every record of a class without one;
** released records keep the segments they had, which compaction leaves
** behind.  The start field of the first segment that does not, or none;
** *pool names its pool.
*/
static uint32_t dbmCheckSegments(const std::vector<uint16_t> &objs, const dbmImage &img, const dbmKeptIds &kept,
                                 uint32_t *pool)
{
    uint32_t bad = DBM_NONE;
    for (uint16_t obj : objs) [&] {
        const dbmObj *o = &dbmRoot_.Objs[obj];
        uint32_t allocated, used;
        if (bad != DBM_NONE || !o->Used || !dbmCounter(img, o->Allocated, &allocated) || allocated == 0 ||
            !dbmCounter(img, o->Used, &used))
            return;
        /* the live records */
        std::vector<uint32_t> live;
        uint32_t heads[3], none;
        if (dbmListHeads(img, obj, heads, &none)) {
            const std::vector<uint32_t> *next = nullptr;
            for (const auto &k : kept.fields)
                if (dbmRoot_.Fields[k.first].Obj == obj && dbmRoot_.Fields[k.first].Kind == DBM_KIND_LIST_NEXT)
                    next = &k.second;
            if (!next) return;
            /* the list was found to end */
            for (uint32_t id = heads[1] == none ? DBM_NONE : heads[1]; id != DBM_NONE && id < next->size();
                 id = (*next)[id])
                live.push_back(id);
        } else {
            for (uint32_t id = 0; id < used; id++) live.push_back(id);
        }
        for (uint32_t a = o->FirstArray, steps = 0;
             bad == DBM_NONE && a < dbmRoot_.ArraysUsed && steps < dbmRoot_.ArraysUsed;
             a = dbmRoot_.Arrays[a].NextObjArray, steps++) {
            const dbmArray *ra = &dbmRoot_.Arrays[a];
            uint32_t pu = 0, pa = 0;
            if (!dbmCounter(img, ra->Allocated, &pa) || pa == 0 || ra->CountField >= dbmRoot_.FieldsUsed) continue;
            dbmCounter(img, ra->Used, &pu);
            /* the pool's companion is its start (values) or its count (slots): the
               other one is named alike, "fx" against "s" */
            const dbmField *cf = &dbmRoot_.Fields[ra->CountField];
            std::string companion = dbmgIdentName(cf->NameIdent);
            uint32_t start = DBM_NONE, count = DBM_NONE;
            if (cf->Kind == DBM_KIND_VALUE_START && companion.rfind("fx", 0) == 0) {
                start = ra->CountField;
                count = dbmObjFieldNamed(obj, DBM_KIND_VALUE_COUNT, ("s" + companion.substr(2)).c_str());
            } else if (cf->Kind == DBM_KIND_SLOT_COUNT && companion.rfind("s", 0) == 0) {
                count = ra->CountField;
                start = dbmObjFieldNamed(obj, DBM_KIND_SLOT_START, ("fx" + companion.substr(1)).c_str());
            }
            const std::vector<uint32_t> *starts = start != DBM_NONE ? kept.find(start) : nullptr;
            const std::vector<uint32_t> *counts = count != DBM_NONE ? kept.find(count) : nullptr;
            if (!starts || !counts) continue;
            for (uint32_t id : live)
                if (id < starts->size() && id < counts->size() && (*counts)[id] != 0 &&
                    (uint64_t)(*starts)[id] + (*counts)[id] > pu) {
                    bad = start;
                    *pool = a;
                    break;
                }
        }
    }();
    return bad;
}

static void dbmCheckArrays(uint16_t file, uint32_t tool, const std::vector<uint16_t> &objs, uint32_t onlyField,
                           const dbmImage &img, int64_t arrays);

/*
** Checks a module data block about to be read: its header block is read
** aside, then the lengths and capacities it gives are checked against the
** file and the dictionary.  Returns the header block image.
*/
static std::vector<uint8_t> dbmCheckToolBlock(uint16_t file, uint32_t tool, int seekMode, int32_t offset)
{
    const dbmTool *t = &dbmRoot_.Tools[tool];
    const char *name = dbmgIdentName(t->NameIdent);
    int64_t fileLength = dbmFileLength(file);
    int64_t start = dbmTell(file);
    std::vector<uint8_t> image(t->HeaderSize + 1u);
    if (start < 0 || fileLength < 0 || (uint64_t)(fileLength - start) < t->HeaderSize)
        utError("DBM0904: Module data block of %s is truncated or corrupt", name);
    utReadWrite(image.data(), 1, t->HeaderSize, file, UT_RW_READ);
    if (t->HeaderSize >= 8 &&
        (dbmGet32(image.data(), 0) != DBM_BLOCK_MARKER || dbmGet32(image.data(), 4) != t->Signature))
        utError("DBM0903: Module data block of %s does not match the module", name);
    int64_t arrays = start + t->HeaderSize;
    if (seekMode == DBM_SEEK_SET) arrays = offset;
    else arrays += offset;
    dbmImage img = {t, image.data()};
    uint64_t bytes = 0, memory = 0;
    bool ok = true;
    dbmEachToolObj(tool, [&](uint16_t obj) { ok = ok && dbmPlanObj(img, obj, &bytes, &memory); });
    if (!ok || arrays < 0 || arrays > fileLength || bytes > (uint64_t)(fileLength - arrays))
        utError("DBM0904: Module data block of %s is truncated or corrupt", name);
    if (memory > dbmMaxLoadBytes) utError("DBM0905: Module data block of %s needs more memory than allowed", name);
    dbmCheckArrays(file, tool, dbmToolObjs(tool), DBM_NONE, img, arrays);
    return image;
}

/*
** The reference, list and segment checks of the arrays about to be read at
** arrays (the classes objs, or the one field onlyField of objs[0]), against
** the counters of img; a fault is refused with its message naming the
** module of tool.
*/
static void dbmCheckArrays(uint16_t file, uint32_t tool, const std::vector<uint16_t> &objs, uint32_t onlyField,
                           const dbmImage &img, int64_t arrays)
{
    const char *name = dbmgIdentName(dbmRoot_.Tools[tool].NameIdent);
    dbmKeptIds kept;
    dbmRefFault fault = dbmCheckRefs(file, objs, onlyField, img, arrays, &kept);
    if (objs.size() == 1 && fault.field == DBM_NONE) dbmKeepLive(objs[0], onlyField, &kept);
    dbmOwnerFault owner = {DBM_NONE, DBM_NONE, 0, 0, 0};
    if (fault.field == DBM_NONE) fault.field = dbmCheckToolLists(tool, img, kept, &owner);
    if (owner.field != DBM_NONE) {
        const dbmField *of = &dbmRoot_.Fields[owner.field];
        char named[16];
        if (owner.named == DBM_NONE) snprintf(named, sizeof named, "none");
        else snprintf(named, sizeof named, "%u", owner.named);
        utError("DBM0909: Record %u of %s in the module data block of %s stands on list %s of %s %u while its %s "
                "names %s",
                owner.member, dbmNameOfObj(of->Obj), name, dbmgIdentName(dbmRoot_.Fields[owner.list].NameIdent),
                dbmNameOfObj(dbmRoot_.Fields[owner.list].Obj), owner.owner, dbmgIdentName(of->NameIdent), named);
    }
    uint32_t pool = DBM_NONE;
    uint32_t segment = fault.field == DBM_NONE ? dbmCheckSegments(objs, img, kept, &pool) : DBM_NONE;
    if (segment != DBM_NONE)
        utError("DBM0908: Field %s of %s in the module data block of %s runs past its pool %s",
                dbmgIdentName(dbmRoot_.Fields[segment].NameIdent), dbmNameOfObj(dbmRoot_.Fields[segment].Obj), name,
                dbmgIdentName(dbmRoot_.Arrays[pool].NameIdent));
    if (fault.field != DBM_NONE) {
        const dbmField *f = &dbmRoot_.Fields[fault.field];
        if (fault.target != DBM_NONE16)
            utError("DBM0906: Field %s of %s in the module data block of %s points past the records of %s",
                    dbmgIdentName(f->NameIdent), dbmNameOfObj(f->Obj), name, dbmNameOfObj(fault.target));
        utError("DBM0907: List %s of %s in the module data block of %s does not end", dbmgIdentName(f->NameIdent),
                dbmNameOfObj(f->Obj), name);
    }
}

/*
** For the fuzz drivers (nothing else turns it on): module files read again and again from folders that do
** not change while the process runs (a fuzz driver's device files).  The
** first load of such a file that passes keeps what it read: the header
** block and the bytes of every array, in the order the read visits them.
** A later load of the same file (same name, same file identity, size and
** time, same dictionary in memory, same registration) registers the module
** and puts the same bytes into arrays allocated as the read allocates
** them, skipping the file and its checks, which passed on the same bytes.
*/
struct dbmKeptLoad {
    std::string name;
    struct stat stamp;
    uint32_t signature = 0, dictionarySize = 0;
    dbmRegisterFunc registerModule = nullptr;
    uint32_t tool = DBM_NONE;
    std::vector<uint8_t> header;
    std::vector<std::vector<uint8_t>> arrays;
};
static std::vector<std::string> dbmKeptFolders;
static std::vector<dbmKeptLoad> dbmKeptLoads;
static dbmKeptLoad *dbmKeepingLoad = nullptr;

void dbmKeepLoads(const char *folder)
{
    if (!folder) {
        dbmKeptFolders.clear();
        dbmKeptLoads.clear();
        return;
    }
    dbmKeptFolders.push_back(plNativePath(folder));
}

static bool dbmSameStamp(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

/* The file's stamp, when it lies in a kept folder. */
static bool dbmKeptStamp(const char *fileName, struct stat *st)
{
    if (dbmKeptFolders.empty()) return false;
    std::string path = plNativePath(fileName);
    bool inside = false;
    for (const std::string &folder : dbmKeptFolders)
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/')
            inside = true;
    return inside && stat(path.c_str(), st) == 0;
}

/* Each array of the tool as the read just left it, in the read's order. */
static void dbmKeepLoadedTool(uint32_t tool)
{
    dbmKeptLoad *k = dbmKeepingLoad;
    const dbmTool *t = &dbmRoot_.Tools[tool];
    k->tool = tool;
    k->header.assign((const uint8_t *)t->HeaderBlock, (const uint8_t *)t->HeaderBlock + t->HeaderSize);
    dbmImage live = {nullptr, nullptr};
    dbmEachToolObj(tool, [&](uint16_t obj) {
        const dbmObj *o = &dbmRoot_.Objs[obj];
        if (!o->Allocated || *o->Allocated == 0) return;
        for (uint32_t f = o->FirstField, steps = 0; f < dbmRoot_.FieldsUsed && steps < dbmRoot_.FieldsUsed;
             f = dbmRoot_.Fields[f].NextObjField, steps++) {
            const dbmField *field = &dbmRoot_.Fields[f];
            dbmFieldPlan p = dbmPlanField(live, f);
            const uint8_t *at = field->Storage ? (const uint8_t *)*field->Storage : nullptr;
            k->arrays.emplace_back();
            if (at) k->arrays.back().assign(at, at + (size_t)p.count * field->Size);
        }
        for (uint32_t a = o->FirstArray, steps = 0; a < dbmRoot_.ArraysUsed && steps < dbmRoot_.ArraysUsed;
             a = dbmRoot_.Arrays[a].NextObjArray, steps++) {
            const dbmArray *array = &dbmRoot_.Arrays[a];
            uint32_t used = 0;
            dbmCounter(live, array->Used, &used);
            const uint8_t *at = array->Storage ? (const uint8_t *)*array->Storage : nullptr;
            k->arrays.emplace_back();
            if (at) k->arrays.back().assign(at, at + (size_t)used * array->Size);
        }
    });
}

/* The kept load of the file, for the dictionary and registration in memory. */
static dbmKeptLoad *dbmFindKeptLoad(const char *fileName, const struct stat &st, dbmRegisterFunc registerModule)
{
    for (dbmKeptLoad &k : dbmKeptLoads)
        if (k.name == fileName && dbmSameStamp(k.stamp, st) && k.registerModule == registerModule &&
            k.signature == dbmRoot_.Header.Signature && k.dictionarySize == dbmDictionarySize())
            return &k;
    return nullptr;
}

/* The read of a kept load, from its bytes: what dbmLoadTool does after its checks. */
static bool dbmReplayLoad(dbmKeptLoad *k)
{
    uint32_t tool = k->registerModule();
    if (tool != k->tool || tool >= dbmRoot_.ToolsUsed || !dbmRoot_.Tools[tool].HeaderBlock ||
        dbmRoot_.Tools[tool].HeaderSize != k->header.size())
        return false;
    dbmTool *t = &dbmRoot_.Tools[tool];
    memcpy(t->HeaderBlock, k->header.data(), t->HeaderSize);
    dbmImage live = {nullptr, nullptr};
    size_t next = 0;
    dbmEachToolObj(tool, [&](uint16_t obj) {
        const dbmObj *o = &dbmRoot_.Objs[obj];
        if (!o->Allocated) return;
        if (*o->Allocated == 0) {
            dbmFreeObjArrays(o);
            return;
        }
        for (uint32_t f = o->FirstField, steps = 0; f < dbmRoot_.FieldsUsed && steps < dbmRoot_.FieldsUsed;
             f = dbmRoot_.Fields[f].NextObjField, steps++) {
            const dbmField *field = &dbmRoot_.Fields[f];
            dbmFieldPlan p = dbmPlanField(live, f);
            dbmFreshField(f, p.capacity);
            const std::vector<uint8_t> &bytes = k->arrays.at(next++);
            if (field->Storage && *field->Storage && !bytes.empty()) memcpy(*field->Storage, bytes.data(), bytes.size());
        }
        for (uint32_t a = o->FirstArray, steps = 0; a < dbmRoot_.ArraysUsed && steps < dbmRoot_.ArraysUsed;
             a = dbmRoot_.Arrays[a].NextObjArray, steps++) {
            const dbmArray *array = &dbmRoot_.Arrays[a];
            const std::vector<uint8_t> &bytes = k->arrays.at(next++);
            uint32_t allocated = 0;
            if (!dbmCounter(live, array->Allocated, &allocated) || allocated == 0) continue;
            dbmFreshArray(a, allocated);
            if (array->Storage && *array->Storage && !bytes.empty()) memcpy(*array->Storage, bytes.data(), bytes.size());
        }
    });
    dbmEachToolObj(tool, [&](uint16_t obj) {
        if (dbmRoot_.Objs[obj].Store) ddStoreLoaded((ddStoreClass *)dbmRoot_.Objs[obj].Store, UT_HERE);
    });
    return true;
}

bool dbmLoadSaveTool(uint16_t file, uint32_t tool, utReadWriteMode mode, int seekMode, int32_t offset)
{
    if (tool >= dbmRoot_.ToolsUsed || !dbmRoot_.Tools[tool].HeaderBlock)
        utError("DBM0263: Module %s is not registered",
                tool < dbmRoot_.ToolsUsed ? dbmgIdentName(dbmRoot_.Tools[tool].NameIdent) : "");
    dbmTool *t = &dbmRoot_.Tools[tool];
    if (mode == UT_RW_READ) {
        std::vector<uint8_t> image = dbmCheckToolBlock(file, tool, seekMode, offset);
        memcpy(t->HeaderBlock, image.data(), t->HeaderSize);
    } else {
        utReadWrite(t->HeaderBlock, 1, t->HeaderSize, file, mode);
    }
    bool seek = true;
    dbmEachToolObj(tool, [&](uint16_t obj) { dbmTransferObj(file, obj, mode, &seek, seekMode, offset); });
    if (mode == UT_RW_READ && dbmKeepingLoad) dbmKeepLoadedTool(tool);
    if (mode == UT_RW_READ)
        /* the capacities just read may differ from those of the classes
           this module extends, or that other modules extend */
        dbmEachToolObj(tool, [&](uint16_t obj) {
            if (dbmRoot_.Objs[obj].Store) ddStoreLoaded((ddStoreClass *)dbmRoot_.Objs[obj].Store, UT_HERE);
        });
    return true;
}

bool dbmSaveTool(uint16_t file, uint32_t tool, int seekMode, int32_t offset)
{
    return dbmLoadSaveTool(file, tool, UT_RW_WRITE, seekMode, offset);
}

bool dbmLoadTool(uint16_t file, uint32_t tool, int seekMode, int32_t offset)
{
    return dbmLoadSaveTool(file, tool, UT_RW_READ, seekMode, offset);
}

uint32_t dbmToolSize(uint32_t tool)
{
    utSetByteCount(0);
    dbmLoadSaveTool(UT_NO_FILE, tool, UT_RW_SIZE, DBM_SEEK_CUR, 0);
    return utGetByteCount();
}

uint32_t dbmObjSize(uint16_t obj)
{
    utSetByteCount(0);
    if (obj < dbmRoot_.ObjsUsed) dbmLoadSaveObj(UT_NO_FILE, obj, UT_RW_SIZE);
    return utGetByteCount();
}

uint32_t dbmFieldSize(uint32_t field)
{
    utSetByteCount(0);
    if (field < dbmRoot_.FieldsUsed) dbmTransferField(UT_NO_FILE, field, UT_RW_SIZE);
    return utGetByteCount();
}

bool dbmSaveAllTools(uint16_t file)
{
    for (uint32_t t = 0; t < dbmRoot_.ToolsUsed; t++)
        if (dbmRoot_.Tools[t].HeaderBlock) dbmSaveTool(file, t, DBM_SEEK_CUR, 0);
    return true;
}

bool dbmLoadAllTools(uint16_t file)
{
    for (uint32_t t = 0; t < dbmRoot_.ToolsUsed; t++)
        if (dbmRoot_.Tools[t].HeaderBlock) dbmLoadTool(file, t, DBM_SEEK_CUR, 0);
    return true;
}

/*
** The counters a single class's or field's read goes by: those of memory,
** the module's header block standing for the block's (it holds the list
** heads the walks start from).
*/
static dbmImage dbmLiveImage(uint16_t obj)
{
    uint32_t tool = dbmRoot_.Objs[obj].Tool;
    if (tool >= dbmRoot_.ToolsUsed || !dbmRoot_.Tools[tool].HeaderBlock) return {nullptr, nullptr};
    return {&dbmRoot_.Tools[tool], (const uint8_t *)dbmRoot_.Tools[tool].HeaderBlock};
}

/* A single read's arrays pass the checks of a whole module's read. */
static void dbmCheckSingleRead(uint16_t file, uint16_t obj, uint32_t onlyField)
{
    uint32_t tool = dbmRoot_.Objs[obj].Tool;
    if (tool >= dbmRoot_.ToolsUsed) return;
    dbmCheckArrays(file, tool, {obj}, onlyField, dbmLiveImage(obj), dbmTell(file));
}

bool dbmLoadSaveObj(uint16_t file, uint16_t obj, utReadWriteMode mode)
{
    if (obj >= dbmRoot_.ObjsUsed) return false;
    if (mode == UT_RW_READ) {
        dbmImage live = dbmLiveImage(obj);
        uint64_t bytes = 0, memory = 0;
        int64_t fileLength = dbmFileLength(file), here = dbmTell(file);
        if (!dbmPlanObj(live, obj, &bytes, &memory) || here < 0 || here > fileLength ||
            bytes > (uint64_t)(fileLength - here))
            utError("DBM0904: Module data block of %s is truncated or corrupt", dbmNameOfObj(obj));
        if (memory > dbmMaxLoadBytes)
            utError("DBM0905: Module data block of %s needs more memory than allowed", dbmNameOfObj(obj));
        dbmCheckSingleRead(file, obj, DBM_NONE);
    }
    bool seek = false;
    dbmTransferObj(file, obj, mode, &seek, DBM_SEEK_CUR, 0);
    return true;
}

bool dbmLoadSaveField(uint16_t file, uint32_t field, utReadWriteMode mode, int seekMode, int32_t offset)
{
    if (field >= dbmRoot_.FieldsUsed) return false;
    if (mode != UT_RW_SIZE) dbmSeek(file, seekMode, offset);
    if (mode == UT_RW_READ) {
        dbmImage live = {nullptr, nullptr};
        dbmFieldPlan p = dbmPlanField(live, field);
        int64_t fileLength = dbmFileLength(file), here = dbmTell(file);
        uint64_t bytes = (uint64_t)p.count * dbmRoot_.Fields[field].Size;
        if (p.count > p.capacity || here < 0 || here > fileLength || bytes > (uint64_t)(fileLength - here))
            utError("DBM0904: Module data block of %s is truncated or corrupt",
                    dbmNameOfObj(dbmRoot_.Fields[field].Obj));
        if (dbmRoot_.Fields[field].Obj < dbmRoot_.ObjsUsed)
            dbmCheckSingleRead(file, dbmRoot_.Fields[field].Obj, field);
    }
    dbmTransferField(file, field, mode);
    return true;
}

/*
** Swap files.  Every field uses the one file "swap", written from offset 0.
*/
void dbmSwapOutField(uint32_t field)
{
    dbmField *f = &dbmRoot_.Fields[field];
    if (!f->ReadOnlySwap) {
        utStrncpy(f->SwapName, "swap", DBM_SWAP_NAME);
        f->FileOffset = 0;
        uint16_t file = utFopenWrite(f->SwapName);
        if (file == UT_NO_FILE) utError("Could not open file %s for writing", f->SwapName);
        try {
            dbmLoadSaveField(file, field, UT_RW_WRITE, DBM_SEEK_SET, 0);
        } catch (...) {
            utFclose(file);
            throw;
        }
        utFclose(file);
    }
    f->SwappedOut = 1;
    dddbmFreeField_(field, UT_HERE);
}

void dbmSwapInField(uint32_t field, bool readOnly)
{
    dbmField *f = &dbmRoot_.Fields[field];
    if (readOnly) f->ReadOnlySwap = 1;
    f->SwapName[DBM_SWAP_NAME - 1] = 0;
    uint16_t file = utFopenRead(f->SwapName);
    if (file == UT_NO_FILE) utError("Could not open file %s for reading", f->SwapName);
    f->SwappedOut = 0;
    try {
        /* the swap file holds the field's array and nothing more: records
           made or released since it was written leave it another length */
        dbmImage live = {nullptr, nullptr};
        uint64_t bytes = (uint64_t)dbmPlanField(live, field).count * f->Size;
        if ((uint64_t)dbmFileLength(file) != f->FileOffset + bytes)
            utError("DBM0904: Module data block of %s is truncated or corrupt", dbmNameOfObj(f->Obj));
        dbmLoadSaveField(file, field, UT_RW_READ, DBM_SEEK_SET, (int32_t)f->FileOffset);
    } catch (...) {
        utFclose(file);
        throw;
    }
    utFclose(file);
}

void dbmSwapSizeField(uint32_t field)
{
    (void)field;
    utExit("Swap File sizes cannot be calculated");
}

/*
** Module entry points.
*/
/* The file is written whole or not at all: a write that fails, by a false
   step or an error, leaves the previous file as it was. */
bool dbmSaveModule(const char *fileName, uint32_t tool)
{
    uint16_t file = utFopenReplace(fileName, "wb");
    if (file == UT_NO_FILE) utError("Could not open file %s for writing", fileName);
    bool ok;
    try {
        ok = dbmSaveDictionary(file);
        ok = dbmSaveTool(file, tool, DBM_SEEK_CUR, 0) && ok;
    } catch (...) {
        utFdiscard(file);
        throw;
    }
    if (!ok) {
        utFdiscard(file);
        return false;
    }
    return utFcommit(file);
}

bool dbmLoadModule(const char *fileName, dbmRegisterFunc registerModule, bool loadDictionary,
                   bool dictionaryOnly)
{
    struct stat stamp;
    bool keep = !loadDictionary && !dictionaryOnly && dbmRoot_.Valid && dbmKeptStamp(fileName, &stamp);
    if (keep) {
        if (dbmKeptLoad *k = dbmFindKeptLoad(fileName, stamp, registerModule)) {
            if (dbmReplayLoad(k)) return true;
            dbmKeptLoads.erase(dbmKeptLoads.begin() + (k - dbmKeptLoads.data()));
            keep = false;
        }
    }
    dbmKeptLoad kept;
    if (keep) {
        kept.name = fileName;
        kept.stamp = stamp;
        kept.signature = dbmRoot_.Header.Signature;
        kept.dictionarySize = dbmDictionarySize();
        kept.registerModule = registerModule;
    }
    uint16_t file = utFopenRead(fileName);
    if (file == UT_NO_FILE) utError("Could not open file %s for reading", fileName);
    bool ok = true;
    try {
        if (loadDictionary) {
            ok = dbmLoadDictionary(file, 0);
        } else {
            dbmSkipDictionary(file);
        }
        if (ok) {
            uint32_t tool = registerModule();
            if (keep) dbmKeepingLoad = &kept;
            if (!dictionaryOnly) ok = dbmLoadTool(file, tool, DBM_SEEK_CUR, 0);
        }
    } catch (...) {
        dbmKeepingLoad = nullptr;
        utFclose(file);
        throw;
    }
    if (dbmKeepingLoad && ok && kept.tool != DBM_NONE) dbmKeptLoads.push_back(std::move(kept));
    dbmKeepingLoad = nullptr;
    utFclose(file);
    return ok;
}
