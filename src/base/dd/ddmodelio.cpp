/*
** ddmodelio.cpp -- the model's block in the dictionary files, and the
** block transfer and checks it shares with the drawing's block.
**
** The model block: the 236-byte root, then the kept arrays of the table
** below, field by field (the whole pObj_ array of every ddObj, then the
** whole nObj_ array ...), each of the class's count elements, then the
** SymNames characters.  The records of ddNote and ddString and their pools
** travel only as root words.
*/
#include "dd/ddmodelio.h"

#include <cstdarg>
#include <cstring>

#include "dd/ddmem.h"

/*
** Bytes left in the file.  The relative seek by 0 puts the stream where the
** next byte would be handed out, so nothing buffered is lost.
*/
int64_t ddFileRemaining(uint16_t file)
{
    if (utFseek(file, 0, 1) != 0) return -1;
    int32_t here = utFtell(file);
    if (here < 0 || utFseek(file, 0, 2) != 0) return -1;
    int32_t end = utFtell(file);
    // Each caller goes on reading from where it stood, so the position is put back before the
    // result is returned. With the stream at byte 1000 of a 5000-byte file the result is 4000, and
    // any failing step gives -1.
    if (utFseek(file, here, 0) != 0 || end < here) return -1;
    return (int64_t)end - here;
}

/*
** Transfer of the live block.
*/
void ddBlockTransfer(uint16_t file, utReadWriteMode mode, void *root, uint16_t rootSize,
                     const ddBlockRow *rows, size_t rowCount, const char *block, int code)
{
    // All rows are checked before the first byte goes out, so an array without storage stops the
    // writing with nothing of this block in the file. Measuring skips the check.
    if (mode == UT_RW_WRITE)
        for (size_t i = 0; i < rowCount; i++)
            if (*rows[i].count && !*rows[i].storage)
                utError("DBM%04d: %s block: %s.%s has no storage to write",
                        code + DD_BLOCK_STORAGE, block, rows[i].className, rows[i].fieldName);
    utReadWrite(root, 1, rootSize, file, mode);
    // The root goes first because its words hold the counts by which a reader sizes the arrays.
    // The row order is the file's layout.
    for (size_t i = 0; i < rowCount; i++)
        utReadWrite(*rows[i].storage, *rows[i].count, rows[i].size, file, mode);
}

/*
** The staged reader.
*/
ddBlockReader::ddBlockReader(const char *block, int code, const void *liveRoot, void *stagedRoot,
                             uint16_t rootSize, const ddBlockReader *base)
    : base_(base), block_(block), code_(code), liveRoot_((const uint8_t *)liveRoot),
      stagedRoot_((uint8_t *)stagedRoot), rootSize_(rootSize), remaining_(0), committed_(false)
{
}

// An error raised during the checks unwinds through here, and this is what frees the staged
// arrays. After commit they belong to the module and must stay. An array with count 0 has no data
// to free.
ddBlockReader::~ddBlockReader()
{
    if (committed_) return;
    for (Staged &s : staged_)
        if (s.data) utFree(s.data, UT_HERE);
}

// The text is put together first and then raised under the block's base code plus the fault: for
// the model, base 700 and DD_BLOCK_LIST (5) give "DBM0705: Model block...". The format must bring
// its own leading space or colon, since none is put after the word "block".
void ddBlockReader::refuse(ddBlockFault fault, const char *format, ...)
{
    char text[UT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    utVsnprintf(text, sizeof text, format, args);
    va_end(args);
    utError("DBM%04d: %s block%s", code_ + fault, block_, text);
}

// An address inside the live root is turned into its offset and read at the same offset of the
// staged root, so the word at byte 40 of the one comes from byte 40 of the other. Other addresses
// are tried against the base reader's root, and only then is the live word itself read. This lets
// static tables name counts by live address while a different root is being checked.
uint32_t ddBlockReader::word(const uint32_t *live) const
{
    const uint8_t *p = (const uint8_t *)live;
    if (p >= liveRoot_ && p + 4 <= liveRoot_ + rootSize_) {
        uint32_t v;
        memcpy(&v, stagedRoot_ + (p - liveRoot_), 4);
        return v;
    }
    return base_ ? base_->word(live) : *live;
}

// The key is the address of the module's pointer variable, not the array it points to, so a lookup
// works even while the live pointer is null.
const ddBlockReader::Staged *ddBlockReader::find(void **storage) const
{
    for (const Staged &s : staged_)
        if (s.storage == storage) return &s;
    return nullptr;
}

/* The array the checks read: the staged one, else the live one.  A check
   looks it up once and then reads its elements. */
ddBlockReader::View ddBlockReader::view(void **storage) const
{
    // The order is own staged array, then the base reader's, then the live one. A live array
    // carries no width here and is taken as 4 bytes an element, so narrower arrays can be viewed
    // only when staged.
    const Staged *s = find(storage);
    if (!s && base_) return base_->view(storage);
    return {s ? (const uint8_t *)s->data : (const uint8_t *)*storage, s ? s->size : (uint16_t)4};
}

/* Element id of the array. */
uint32_t ddBlockReader::View::at(uint32_t id) const
{
    // An absent array reads as DD_NONE, which ends a list walk at once. The id is not tested
    // against the count, so a caller must do that before asking.
    if (!data) return DD_NONE;
    const uint8_t *p = data + (size_t)id * size;
    switch (size) {
    case 1: return *p;
    case 2: { uint16_t v; memcpy(&v, p, 2); return v; }
    default: { uint32_t v; memcpy(&v, p, 4); return v; }
    }
}

void ddBlockReader::readRoot(uint16_t file)
{
    // The measuring comes before the root is read, so remaining_ includes the root's own bytes;
    // readRows relies on this when it starts its sum at rootSize_.
    remaining_ = ddFileRemaining(file);
    if (remaining_ < 0) refuse(DD_BLOCK_UNMEASURED, ": the file's length cannot be found");
    if (remaining_ < rootSize_) refuse(DD_BLOCK_SHORT, " shorter than its root");
    utReadWrite(stagedRoot_, 1, rootSize_, file, UT_RW_READ);
}

// The marker and the stamp are the first two 32-bit words of the root, so readRoot must have
// filled the staged copy before this is called.
void ddBlockReader::checkMarker(uint32_t marker, uint32_t stamp)
{
    uint32_t words[2];
    memcpy(words, stagedRoot_, sizeof words);
    if (words[0] != marker || words[1] != stamp) refuse(DD_BLOCK_MARKER, " without its marker");
}

void ddBlockReader::checkCapacity(const char *name, const uint32_t *count,
                                  const uint32_t *capacity)
{
    uint32_t n = word(count), c = word(capacity);
    // A count equal to its capacity passes: 10 of 10 is accepted, 11 of 10 is refused. DD_NONE is
    // refused as a count even when the capacity is just as large, because it is the value that
    // stands for no record.
    if (n > c || n == DD_NONE)
        refuse(DD_BLOCK_CAPACITY, ": count %u of %s above its capacity %u", (unsigned)n, name,
               (unsigned)c);
}

void ddBlockReader::readRows(uint16_t file, const ddBlockRow *rows, size_t rowCount)
{
    // The sum is kept in 64 bits because a 32-bit count times its width could wrap and look short.
    // A 236-byte root with one row of 1000 four-byte elements comes to 4236 bytes. Testing it
    // before the loop below keeps a damaged count from causing a huge allocation.
    uint64_t length = rootSize_;
    for (size_t i = 0; i < rowCount; i++) length += (uint64_t)word(rows[i].count) * rows[i].size;
    if (length > (uint64_t)remaining_)
        refuse(DD_BLOCK_LENGTH, " of %llu bytes longer than the %lld bytes left in the file",
               (unsigned long long)length, (long long)remaining_);
    for (size_t i = 0; i < rowCount; i++) {
        // A row with count 0 is staged too, with null data, so that the checks see an empty array
        // instead of the live one and commit clears the module's pointer.
        Staged s = {rows[i].storage, rows[i].size, word(rows[i].count), nullptr};
        if (s.count) {
            s.data = utCalloc(s.count, s.size, UT_HERE);
            if (!s.data) utExit("Out of memory for %ss", rows[i].className);
        }
        // The array is recorded before it is filled, so the destructor frees it if the reading
        // raises an error.
        staged_.push_back(s);
        utReadWrite(s.data, s.count, s.size, file, UT_RW_READ);
    }
}

// The array joins the staged ones just like an array from the file, so view finds it and commit
// hands it over. The allocation is already zeroed, which is why only a fill other than 0 needs the
// memset. The count comes from the staged root, so readRoot must come first.
void ddBlockReader::addDefault(const char *className, void **storage, uint16_t size,
                               const uint32_t *count, uint8_t fill)
{
    Staged s = {storage, size, word(count), nullptr};
    if (s.count) {
        s.data = utCalloc(s.count, size, UT_HERE);
        if (!s.data) utExit("Out of memory for %ss", className);
        if (fill) memset(s.data, fill, (size_t)s.count * size);
    }
    staged_.push_back(s);
}

void ddBlockReader::checkReferences(const ddBlockRow *rows, size_t rowCount)
{
    for (size_t i = 0; i < rowCount; i++) {
        const ddBlockRow &r = rows[i];
        // Rows without a target hold plain values, for which there is no limit to check.
        if (!r.target) continue;
        uint32_t n = word(r.count), limit = word(r.target);
        View values = view(r.storage);
        for (uint32_t id = 0; id < n; id++) {
            uint32_t v = values.at(id);
            // With 5 records in the target class the values 0 to 4 pass, and so does DD_NONE for
            // no reference. Every id below the count is checked here, those on the free list
            // included.
            if (v != DD_NONE && v >= limit)
                refuse(DD_BLOCK_REFERENCE, ": %s.%s of record %u holds %u, beyond the %u %ss",
                       r.className, r.fieldName, (unsigned)id, (unsigned)v, (unsigned)limit,
                       r.targetName);
        }
    }
}

// Walks the list of all records and then the free list, marking each record it meets. The marks
// bound both walks, since a step onto a marked record is refused. With records 0 to 2, a list 0, 2
// and a free list holding 1, the marks become 1, 2, 1 and are kept as 1, 0, 1 for the checks of
// chains and segments.
void ddBlockReader::checkRecordList(const ddBlockRecordList &list)
{
    uint32_t count = word(&list.state->used);
    uint32_t first = word(&list.state->first), last = word(&list.state->last);
    uint32_t freeHead = word(&list.state->freeHead);
    Live live = {&list.state->used, std::vector<uint8_t>(count, 0)};
    uint32_t prev = DD_NONE;
    View next = view(list.next), previous = view(list.prev);
    for (uint32_t id = first; id != DD_NONE; id = next.at(id)) {
        // The range test must stand first, since it guards both the mark and the back link read
        // after it. The back link has to name the record just left, or DD_NONE for the first.
        if (id >= count || live.marks[id] || previous.at(id) != prev)
            refuse(DD_BLOCK_LIST, ": broken list of all %ss", list.className);
        live.marks[id] = 1;
        prev = id;
    }
    // This also covers the empty list: when first is DD_NONE, last must be DD_NONE too.
    if (prev != last) refuse(DD_BLOCK_LIST, ": broken list of all %ss", list.className);
    for (uint32_t id = freeHead; id != DD_NONE; id = next.at(id)) {
        // Any mark is refused here: 1 means the record is also on the list of all records, 2 that
        // the free list runs back into itself.
        if (id >= count || live.marks[id])
            refuse(DD_BLOCK_LIST, ": broken free list of %ss", list.className);
        live.marks[id] = 2;
    }
    // Free records drop to 0 along with records found on neither list, so just those on the list
    // of all records count as live.
    for (uint8_t &m : live.marks) m = m == 1;
    live_.push_back(std::move(live));
}

// The result is null when this reader has checked no record list for that count word; callers then
// treat every record as live. The pointer leads into live_, so it must not be kept across another
// checkRecordList.
const std::vector<uint8_t> *ddBlockReader::liveMarks(const uint32_t *count) const
{
    for (const Live &l : live_)
        if (l.count == count) return &l.marks;
    return nullptr;
}

void ddBlockReader::checkChain(const ddBlockChain &chain)
{
    uint32_t owners = word(chain.ownerCount), members = word(chain.memberCount);
    const std::vector<uint8_t> *live = liveMarks(chain.ownerCount);
    // One set of marks serves all owners, so a member may be on one owner's list at most. If owner
    // 0 has members 3 and 5 and owner 1 starts at 5, the second visit to 5 is refused. A member on
    // no list at all is accepted.
    std::vector<uint8_t> seen(members, 0);
    View head = view(chain.head), next = view(chain.next);
    for (uint32_t o = 0; o < owners; o++) {
        // The heads of records that are not live are not followed.
        if (live && !(*live)[o]) continue;
        for (uint32_t id = head.at(o); id != DD_NONE; id = next.at(id)) {
            if (id >= members || seen[id]) refuse(DD_BLOCK_LIST, ": broken list %s", chain.name);
            seen[id] = 1;
        }
    }
}

void ddBlockReader::checkSegments(const ddBlockSegments &sg)
{
    uint32_t n = word(sg.count), used = word(sg.poolUsed);
    const std::vector<uint8_t> *live = liveMarks(sg.count);
    // The pool is looked up directly because its characters are read through a plain pointer, not
    // element by element as ids.
    const Staged *pool = find(sg.pool);
    const char *chars = pool ? (const char *)pool->data : (const char *)*sg.pool;
    View starts = view(sg.start), lengths = view(sg.length);
    for (uint32_t id = 0; id < n; id++) {
        if (live && !(*live)[id]) continue;
        uint32_t start = starts.at(id), length = lengths.at(id);
        if (length == 0) continue;
        // The sum is taken in 64 bits so that a large start cannot wrap, and the range test comes
        // first because it guards the read of the last character. With start 10 and length 4 the
        // pool must have at least 14 characters used, and character 13 must be the NUL.
        if ((uint64_t)start + length > used || chars[start + length - 1] != 0)
            refuse(DD_BLOCK_SEGMENT, ": %s %u lies outside %s", sg.className, (unsigned)id,
                   sg.poolName);
    }
}

// The module's pointers are overwritten without freeing what they held, so the caller must have
// released the old arrays. Setting committed_ afterwards keeps the destructor from freeing arrays
// the module now uses.
void ddBlockReader::commit()
{
    for (Staged &s : staged_) *s.storage = s.data;
    committed_ = true;
}

/*
** The model's block.
*/

#define DD_ROW(C, F)                                                                  \
    {#C, #F, (void **)&dd##C##_##F, sizeof *dd##C##_##F, &ddPT_.C.used, nullptr, nullptr}
// As DD_ROW, but with the count word of class T as the limit for the values: DD_REF(Obj, Sym, Sym)
// is the array ddObj_Sym with ddPT_.Obj.used elements, each below ddPT_.Sym.used or DD_NONE.
#define DD_REF(C, F, T)                                                               \
    {#C, #F, (void **)&dd##C##_##F, sizeof *dd##C##_##F, &ddPT_.C.used, &ddPT_.T.used, #T}

// The order here is the order of the arrays in the file, for reading and writing alike; moving,
// adding or dropping a row shifts everything behind it and makes existing files unreadable. A
// field of a kept class without a row is given its default on reading.
static const ddBlockRow ddModelRows[] = {
    DD_REF(Obj, pObj_, Obj), DD_REF(Obj, nObj_, Obj), DD_ROW(Obj, Parallel), DD_ROW(Obj, DBMObj),
    DD_ROW(Obj, Abstract), DD_ROW(Obj, IsDerived), DD_ROW(Obj, IsBaseClass), DD_REF(Obj, Sym, Sym),
    DD_ROW(Obj, MemOpt), DD_ROW(Obj, InitialSize), DD_ROW(Obj, HandleType),
    DD_ROW(Obj, GrowthRate), DD_REF(Obj, oTool, Tool), DD_REF(Obj, nToolObj, Obj),
    DD_REF(Obj, fProp, Prop), DD_REF(Obj, fChildRel, Rel), DD_REF(Obj, fParentRel, Rel),

    DD_REF(Rel, pRel_, Rel), DD_REF(Rel, nRel_, Rel), DD_ROW(Rel, Dir), DD_ROW(Rel, Type),
    DD_ROW(Rel, Strong), DD_ROW(Rel, AddToTail), DD_ROW(Rel, CascDel), DD_ROW(Rel, Mandatory),
    DD_REF(Rel, oTool, Tool), DD_REF(Rel, nToolRel, Rel), DD_REF(Rel, oChildSym, Sym),
    DD_REF(Rel, oParentSym, Sym), DD_REF(Rel, oParentObj, Obj), DD_REF(Rel, nObjChildRel, Rel),
    DD_REF(Rel, oChildObj, Obj), DD_REF(Rel, nObjParentRel, Rel),

    DD_REF(Prop, pProp_, Prop), DD_REF(Prop, nProp_, Prop), DD_ROW(Prop, Array),
    DD_ROW(Prop, Type), DD_ROW(Prop, Union), DD_REF(Prop, Sym, Sym), DD_REF(Prop, ObjSym, Sym),
    DD_REF(Prop, oObj, Obj), DD_REF(Prop, nObjProp, Prop), DD_REF(Prop, fObj, Obj),
    DD_REF(Prop, fType, Type), DD_REF(Prop, fEnm, Enm),

    DD_REF(Enm, pEnm_, Enm), DD_REF(Enm, nEnm_, Enm), DD_REF(Enm, Sym, Sym),
    DD_REF(Enm, fEntry, Entry),

    DD_REF(Entry, pEntry_, Entry), DD_REF(Entry, nEntry_, Entry), DD_REF(Entry, Sym, Sym),
    DD_ROW(Entry, Value), DD_REF(Entry, oEnm, Enm), DD_REF(Entry, nEnmEntry, Entry),

    DD_REF(Type, pType_, Type), DD_REF(Type, nType_, Type), DD_REF(Type, Sym, Sym),

    DD_REF(Tool, pTool_, Tool), DD_REF(Tool, nTool_, Tool), DD_REF(Tool, NameSym, Sym),
    DD_REF(Tool, PrefixSym, Sym), DD_REF(Tool, fObj, Obj), DD_REF(Tool, fRel, Rel),

    DD_REF(Sym, pSym_, Sym), DD_REF(Sym, nSym_, Sym), DD_ROW(Sym, fxName_), DD_ROW(Sym, sName_),

    {"Sym", "SymNames", (void **)&ddSymNames, 1, &ddPT_.SymNames.used, nullptr, nullptr},
};
#undef DD_ROW
#undef DD_REF

/* The kept classes, whose fields outside the file get their defaults on reading. */
static ddStoreClass *const ddKeptClasses[] = {&ddObjClass,   &ddRelClass,  &ddPropClass,
                                              &ddEnmClass,   &ddEntryClass, &ddTypeClass,
                                              &ddToolClass,  &ddSymClass};

// DD_LIST(Obj) walks ddObj_nObj_ forward and checks it against ddObj_pObj_. Both are rows of the
// table above, so the staged arrays are the ones checked.
#define DD_LIST(C) {#C, &ddPT_.C, (void **)&dd##C##_n##C##_, (void **)&dd##C##_p##C##_}
static const ddBlockRecordList ddModelLists[] = {DD_LIST(Obj),   DD_LIST(Rel),  DD_LIST(Prop),
                                                 DD_LIST(Enm),   DD_LIST(Entry), DD_LIST(Type),
                                                 DD_LIST(Tool),  DD_LIST(Sym)};
#undef DD_LIST

// O is the owner class, H its head field, M the member class and N the member's next field:
// DD_CHAIN(Tool, fObj, Obj, nToolObj) starts at ddTool_fObj and goes on through ddObj_nToolObj. A
// ddRel can be on several of these lists at once because each runs through its own next field and
// is checked with its own marks.
#define DD_CHAIN(O, H, M, N)                                                          \
    {#O "." #H, &ddPT_.O.used, (void **)&dd##O##_##H, &ddPT_.M.used, (void **)&dd##M##_##N}
static const ddBlockChain ddModelChains[] = {
    DD_CHAIN(Tool, fObj, Obj, nToolObj),        DD_CHAIN(Tool, fRel, Rel, nToolRel),
    DD_CHAIN(Obj, fProp, Prop, nObjProp),       DD_CHAIN(Obj, fChildRel, Rel, nObjChildRel),
    DD_CHAIN(Obj, fParentRel, Rel, nObjParentRel), DD_CHAIN(Enm, fEntry, Entry, nEnmEntry),
};
#undef DD_CHAIN

static const size_t ddModelRowCount = sizeof ddModelRows / sizeof ddModelRows[0];

/* The class counts and pool counts that must not exceed their capacities. */
static void ddCheckModelCapacities(ddBlockReader &rd)
{
    // Note, NoteTexts, String and StringVals have no rows, so of the checks made while staging the
    // model this is the one that looks at their counts.
    static const ddBlockCapacity counts[] = {
        {"Notes", &ddPT_.Note.used, &ddPT_.Note.allocated},
        {"NoteTexts", &ddPT_.NoteTexts.used, &ddPT_.NoteTexts.allocated},
        {"Objs", &ddPT_.Obj.used, &ddPT_.Obj.allocated},
        {"Rels", &ddPT_.Rel.used, &ddPT_.Rel.allocated},
        {"Props", &ddPT_.Prop.used, &ddPT_.Prop.allocated},
        {"Enms", &ddPT_.Enm.used, &ddPT_.Enm.allocated},
        {"Entrys", &ddPT_.Entry.used, &ddPT_.Entry.allocated},
        {"Types", &ddPT_.Type.used, &ddPT_.Type.allocated},
        {"Tools", &ddPT_.Tool.used, &ddPT_.Tool.allocated},
        {"Syms", &ddPT_.Sym.used, &ddPT_.Sym.allocated},
        {"SymNames", &ddPT_.SymNames.used, &ddPT_.SymNames.allocated},
        {"Strings", &ddPT_.String.used, &ddPT_.String.allocated},
        {"StringVals", &ddPT_.StringVals.used, &ddPT_.StringVals.allocated},
    };
    ddBlockCheckCapacities(rd, counts, sizeof counts / sizeof counts[0]);
}

void ddBlockCheckCapacities(ddBlockReader &rd, const ddBlockCapacity *counts, size_t countCount)
{
    for (size_t i = 0; i < countCount; i++)
        rd.checkCapacity(counts[i].name, counts[i].count, counts[i].capacity);
}

void ddBlockCheckLinks(ddBlockReader &rd, const ddBlockRow *rows, size_t rowCount,
                       const ddBlockRecordList *lists, size_t listCount, const ddBlockChain *chains,
                       size_t chainCount, const ddBlockSegments &segments)
{
    // The record lists must be checked before the chains and the segments, because they produce
    // the marks that tell live records from free ones. Without those marks the later checks would
    // follow the fields of free records too.
    rd.checkReferences(rows, rowCount);
    for (size_t i = 0; i < listCount; i++) rd.checkRecordList(lists[i]);
    for (size_t i = 0; i < chainCount; i++) rd.checkChain(chains[i]);
    rd.checkSegments(segments);
}

/* True when the class's field at storage is one of the block's rows. */
static bool ddIsRow(const ddBlockRow *rows, size_t rowCount, void **storage)
{
    // Fields are matched by the address of the module's array pointer, so names play no part.
    for (size_t i = 0; i < rowCount; i++)
        if (rows[i].storage == storage) return true;
    return false;
}

void ddBlockAddDefaults(ddBlockReader &rd, const ddStoreClass *cls, const uint32_t *count,
                        const ddBlockRow *rows, size_t rowCount)
{
    for (uint16_t i = 0; i < cls->fieldCount; i++) {
        const ddStoreField &f = cls->fields[i];
        if (ddIsRow(rows, rowCount, f.storage)) continue;
        // A default of DD_DEFAULT_NONE is laid down as bytes of 0xFF, any other as zeros. Together
        // with the rows this gives every field of the class an array of the same count.
        rd.addDefault(cls->name, f.storage, f.size, count, f.deflt == DD_DEFAULT_NONE ? 0xFF : 0);
    }
}

// Nothing live changes here, so a refusal at any step leaves the present model in use. The marker
// is tested before any count is believed, the counts before arrays are sized by them, and the
// links last, when all arrays are staged.
void ddStageModel(ddBlockReader &rd, uint16_t file)
{
    rd.readRoot(file);
    rd.checkMarker(DD_MARKER, DD_STAMP);
    ddCheckModelCapacities(rd);
    rd.readRows(file, ddModelRows, ddModelRowCount);
    for (const ddStoreClass *cls : ddKeptClasses)
        ddBlockAddDefaults(rd, cls, cls->used, ddModelRows, ddModelRowCount);
    ddBlockCheckLinks(rd, ddModelRows, ddModelRowCount, ddModelLists,
                      sizeof ddModelLists / sizeof ddModelLists[0], ddModelChains,
                      sizeof ddModelChains / sizeof ddModelChains[0],
                      {"Sym", &ddPT_.Sym.used, (void **)&ddSym_fxName_, (void **)&ddSym_sName_,
                       (void **)&ddSymNames, &ddPT_.SymNames.used, "SymNames"});
}

// ddInit has to come before commit, which does not free the arrays it replaces. The root is copied
// in as well so that the live counts agree with the new arrays; it must be the same copy that rd
// was staged into.
void ddCommitModel(ddBlockReader &rd, const ddRoot &root)
{
    ddInit();
    rd.commit();
    ddPT_ = root;
    ddSetModelReadOnly();
}

static void ddReadModel(uint16_t file)
{
    // The copy is filled by readRoot, through the pointer given to the reader. If staging raises
    // an error, the reader's destructor frees the arrays and ddCommitModel is not reached.
    ddRoot root;
    ddBlockReader rd("Model", 700, &ddPT_, &root, DD_ROOT_SIZE);
    ddStageModel(rd, file);
    ddCommitModel(rd, root);
}

// Writing and measuring share one path over the live arrays, while reading takes the staged one.
// The result is true whenever the function returns; refusals are raised through utError instead.
bool ddLoadSave(uint16_t file, utReadWriteMode mode)
{
    if (mode == UT_RW_READ) ddReadModel(file);
    else
        ddBlockTransfer(file, mode, &ddPT_, DD_ROOT_SIZE, ddModelRows, ddModelRowCount, "Model",
                        700);
    return true;
}

/* Seek mode 0: to offset from the start; 1: by offset from here, when not 0. */
void ddBlockSeek(uint16_t file, int seekMode, int32_t offset)
{
    if (seekMode == 0) utFseek(file, offset, 0);
    else if (offset != 0) utFseek(file, offset, 1);
}

bool ddBlockLoadSaveAt(ddBlockLoadSaveFunc loadSave, uint16_t file, int seekMode, int32_t offset,
                       utReadWriteMode mode)
{
    ddBlockSeek(file, seekMode, offset);
    return loadSave(file, mode);
}

/* The bytes a block's writing would take, counted without writing. */
uint32_t ddBlockFileSize(ddBlockLoadSaveFunc loadSave, uint16_t file)
{
    // The byte count is kept outside this function, so it must be cleared before the measuring
    // pass and read straight after it. A model whose counts are all 0 comes to its root alone, 236
    // bytes.
    utSetByteCount(0);
    loadSave(file, UT_RW_SIZE);
    return utGetByteCount();
}

// On success the model in memory is replaced and marked read-only. Seek mode 1 with offset 0 reads
// the block from where the file stands, as when it follows other data.
bool ddLoad(uint16_t file, int seekMode, int32_t offset)
{
    return ddBlockLoadSaveAt(ddLoadSave, file, seekMode, offset, UT_RW_READ);
}

bool ddSave(uint16_t file, int seekMode, int32_t offset)
{
    return ddBlockLoadSaveAt(ddLoadSave, file, seekMode, offset, UT_RW_WRITE);
}

uint32_t ddFileSize(uint16_t file) { return ddBlockFileSize(ddLoadSave, file); }
