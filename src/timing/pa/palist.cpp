/*
** palist.cpp -- the path lists of the search (palist.h).
*/
#include "pa/palist.h"

#include <algorithm>
#include <vector>

#include "dd/ddrutil.h"
#include "pa/paddr.h"
#include "pa/padelay.h"
#include "pa/pamarks.h"

// Reorders and shortens path lists by copying the slots in use into a vector, changing it there
// and writing it back through paStorePaths, which also empties the slots left over. Appending
// instead writes the next free slot, and may move the list to a new record. Shortening goes
// through paCutList, which deletes the dropped paths themselves and not just their slots. The
// order comes from paBetter and so from paRunMode, which must be set before sorting or halving.
float paSearchBound = 0.0f;

namespace {

/* The paths in use of the list, in slot order. */
std::vector<uint32_t> paListPaths(uint32_t list)
{
    std::vector<uint32_t> paths;
    uint32_t count = pagPathListPaths(list);
    for (uint32_t i = 0; i < count; i++) paths.push_back(paxPathListPath(list, i));
    return paths;
}

/* The list's slots from index on: paths written, the rest none. */
void paStorePaths(uint32_t list, const std::vector<uint32_t> &paths)
{
    // The old count is read first because it tells which slots to empty: 5 paths replaced by 3
    // leave slots 3 and 4 to be set to none.
    uint32_t old = pagPathListPaths(list);
    for (uint32_t i = 0; i < paths.size(); i++) paiPathListPath(list, i, paths[i]);
    for (uint32_t i = (uint32_t)paths.size(); i < old && i < pagPathListsPath_(list); i++)
        paiPathListPath(list, i, PA_NONE);
    pasPathListPaths(list, (uint32_t)paths.size());
}

/* Whether path a belongs before path b in the current pass. */
bool paBetter(uint32_t a, uint32_t b)
{
    // Equal delays compare false both ways, the strict order std::sort and std::nth_element
    // require.
    if (paRunMode == PA_MODE_MAX) return pagPathDelay(a) > pagPathDelay(b);
    return pagPathDelay(a) < pagPathDelay(b);
}

/* The paths from index keep on deleted, the first keep kept. */
void paCutList(uint32_t list, uint32_t keep)
{
    std::vector<uint32_t> paths = paListPaths(list);
    if (paths.size() <= keep) return;
    for (size_t i = keep; i < paths.size(); i++) paDeletePath(paths[i]);
    paths.resize(keep);
    paStorePaths(list, paths);
}

} // namespace

uint32_t paAppendPath(uint32_t list, uint32_t path)
{
    uint32_t pathlist = list;
    utAssertTrue(patPathListExists(pathlist) && patPathExists(path));
    uint32_t size = pagPathListsPath_(list);
    if (pagPathListPaths(list) >= size) {
        std::vector<uint32_t> paths = paListPaths(list);
        // Size 4 grows to 8, and Size 0 counts as 1 and grows to 2. The old record is deleted
        // below, so a caller must go on with the returned list.
        uint32_t grown = pacPathList(2 * (size > 0 ? size : 1));
        pasPathListSize(grown, 2 * (size > 0 ? size : 1));
        paStorePaths(grown, paths);
        padPathList(list);
        if (paCurrentPathList == list) paCurrentPathList = grown;
        list = grown;
    }
    uint32_t n = pagPathListPaths(list);
    paiPathListPath(list, n, path);
    pasPathListPaths(list, n + 1);
    return list;
}

void paSortPaths(void)
{
    if (!patPathListExists(paCurrentPathList) || pagPathListPaths(paCurrentPathList) < 2) return;
    std::vector<uint32_t> paths = paListPaths(paCurrentPathList);
    std::sort(paths.begin(), paths.end(), paBetter);
    paStorePaths(paCurrentPathList, paths);
}

void paHalvePaths(uint32_t list)
{
    std::vector<uint32_t> paths = paListPaths(list);
    if (paths.empty()) return;
    size_t half = paths.size() / 2;
    // Only the median lands in its sorted place, with no worse path before it. Max-pass delays 9,
    // 4, 7, 2, 5 give half 2: the bound becomes 5, and 9 and 7 stay in either order. A single path
    // gives half 0 and is deleted.
    std::nth_element(paths.begin(), paths.begin() + (long)half, paths.end(), paBetter);
    // Stored before the cut because paCutList reads the list again; the bound is also taken first,
    // as the cut deletes the median path.
    paStorePaths(list, paths);
    if (list == paCurrentPathList) paSearchBound = pagPathDelay(paths[half]);
    paCutList(list, (uint32_t)half);
}

void paTruncatePaths(uint32_t n)
{
    if (patPathListExists(paCurrentPathList)) paCutList(paCurrentPathList, n);
}

uint32_t paPathIndex(uint32_t list, uint32_t path)
{
    uint32_t count = pagPathListPaths(list);
    for (uint32_t i = 0; i < count; i++)
        if (paxPathListPath(list, i) == path) return i;
    return PA_NONE;
}

void paClearPathList(uint32_t list)
{
    paCutList(list, 0);
    if (pagPathListsPath_(list) > 0) paiPathListPath(list, 0, PA_NONE);
}

void paDeletePath(uint32_t path)
{
    if (!patPathExists(path)) return;
    // The runs are collected once each before any is deleted, since elements can share a run and
    // the walk still reads the elements.
    std::vector<uint32_t> runs;
    uint32_t steps = 0;
    for (uint32_t e = pafPathElem(path); e != PA_NONE && steps++ <= paPathAnalyzerBlock.ElemUsed; e = panPathElem(e)) {
        uint32_t run = paoZebElemElem(e);
        if (run != PA_NONE && std::find(runs.begin(), runs.end(), run) == runs.end()) runs.push_back(run);
    }
    for (uint32_t run : runs) padZebElem(run);
    padPath(path);
}
