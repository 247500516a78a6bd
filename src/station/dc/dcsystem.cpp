/*
** dcsystem.cpp -- the host readings of the system-information block:
** the clock, the processor count and machine, memory from sysinfo and the
** address space, and one fixed drive per local file system.
*/
#include "dc/dcsystem.h"

#include <cstdio>
#include <cstring>
#include <mntent.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

// Reads the host's clock, processor, memory and drives, and publishes the four readings as
// function pointers in dcSystem, so a replaced slot takes effect at the next call through the
// table. That table is the only shared state: each reading asks the system afresh. A failed query
// yields a fallback instead of an error, such as one processor, zero memory figures or an empty
// drive list.
dcSystemSource dcSystem = {dcHostNow, dcHostProcessor, dcHostMemory, dcHostDrives};

void dcUseHostSystem(void) { dcSystem = {dcHostNow, dcHostProcessor, dcHostMemory, dcHostDrives}; }

time_t dcHostNow(void) { return time(nullptr); }

void dcHostProcessor(dcProcessorInfo *info)
{
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure, so the count is held to at least 1.
    info->count = n > 0 ? (uint32_t)n : 1;
    // These defaults go in before uname, so the early return still leaves a complete record.
    info->architecture = DC_ARCH_UNKNOWN;
    info->level = 0;
    info->revision = 0;
    struct utsname name;
    if (uname(&name) != 0) return;
    /* the 32-bit x86 machines name their family: i386 ... i686 */
    if (name.machine[0] == 'i' && name.machine[1] >= '3' && name.machine[1] <= '6' &&
        strcmp(name.machine + 2, "86") == 0) {
        info->architecture = DC_ARCH_INTEL;
        // For "i686" the second character is '6', which gives level 6.
        info->level = (uint16_t)(name.machine[1] - '0');
    } else if (strncmp(name.machine, "ppc", 3) == 0 && strstr(name.machine, "64") == nullptr) {
        // "ppc" arrives here, while "ppc64" and "ppc64le" contain "64" and stay unknown.
        info->architecture = DC_ARCH_PPC;
    } else if (strncmp(name.machine, "mips", 4) == 0 && strstr(name.machine, "64") == nullptr) {
        info->architecture = DC_ARCH_MIPS;
    } else if (strcmp(name.machine, "alpha") == 0) {
        info->architecture = DC_ARCH_ALPHA;
    } else if (strcmp(name.machine, "ia64") == 0) {
        info->architecture = DC_ARCH_IA64;
    }
}

/* Bytes of address space the process has mapped, from /proc/self/statm. */
static uint64_t dcMappedBytes(uint64_t pageSize)
{
    unsigned long pages = 0;
    FILE *f = fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    // The first field of statm is the total program size in pages; an unreadable one counts as
    // nothing mapped.
    if (fscanf(f, "%lu", &pages) != 1) pages = 0;
    fclose(f);
    return (uint64_t)pages * pageSize;
}

void dcHostMemory(dcMemoryInfo *info)
{
    // Clearing first leaves the physical and page-file figures at zero when sysinfo fails.
    memset(info, 0, sizeof *info);
    long page = sysconf(_SC_PAGESIZE);
    info->pageSize = page > 0 ? (uint32_t)page : 4096;
    struct sysinfo si;
    if (sysinfo(&si) == 0) {
        // sysinfo counts in units of mem_unit bytes. The casts widen before multiplying, so a
        // 32-bit unsigned long cannot overflow.
        uint64_t unit = si.mem_unit ? si.mem_unit : 1;
        info->totalPhysical = (uint64_t)si.totalram * unit;
        info->freePhysical = (uint64_t)(si.freeram + si.bufferram) * unit;
        info->totalPageFile = info->totalPhysical + (uint64_t)si.totalswap * unit;
        info->freePageFile = info->freePhysical + (uint64_t)si.freeswap * unit;
        // Guards the division. With 8 GiB in total and 2 GiB free, the load is 6 * 100 / 8 = 75.
        if (info->totalPhysical > 0)
            info->load = (uint32_t)((info->totalPhysical - info->freePhysical) * 100 / info->totalPhysical);
    }
    /* the user half of the address space: 47 bits on 64-bit hosts, 3 GiB on 32-bit ones */
    uint64_t top = sizeof(void *) == 8 ? (1ull << 47) : 0xC0000000ull;
    info->minAddress = info->pageSize;
    // The highest address is inclusive and leaves out the last page: with 4096-byte pages on a
    // 64-bit host it is 0x7FFFFFFFEFFF. Hence the + 1 in the total below.
    info->maxAddress = top - info->pageSize - 1;
    info->totalVirtual = info->maxAddress - info->minAddress + 1;
    uint64_t mapped = dcMappedBytes(info->pageSize);
    // The comparison keeps the unsigned subtraction from wrapping.
    info->freeVirtual = mapped < info->totalVirtual ? info->totalVirtual - mapped : 0;
}

/* File systems that keep their data on a local disk. */
static bool dcLocalDiskType(const char *type)
{
    static const char *const types[] = {"ext2", "ext3", "ext4", "xfs", "btrfs", "zfs", "f2fs",
                                        "jfs", "reiserfs", "vfat", "exfat", "ntfs", "ntfs3", "overlay"};
    for (const char *t : types)
        if (strcmp(type, t) == 0) return true;
    return false;
}

std::vector<dcDriveInfo> dcHostDrives(void)
{
    std::vector<dcDriveInfo> drives;
    FILE *mounts = setmntent("/proc/mounts", "r");
    if (mounts == nullptr) return drives;
    struct mntent entry;
    char buffer[4096];
    while (getmntent_r(mounts, &entry, buffer, sizeof buffer) != nullptr) {
        if (!dcLocalDiskType(entry.mnt_type)) continue;
        struct statvfs fs;
        // A mount that cannot be queried is left out, and the scan goes on.
        if (statvfs(entry.mnt_dir, &fs) != 0) continue;
        dcDriveInfo d;
        // The entry's strings point into buffer, which the next getmntent_r overwrites, so the
        // root must be a copy.
        d.root = entry.mnt_dir;
        d.type = DC_DRIVE_FIXED;
        // statvfs counts blocks in units of f_frsize, not f_bsize.
        d.totalBytes = (uint64_t)fs.f_blocks * fs.f_frsize;
        d.freeBytes = (uint64_t)fs.f_bfree * fs.f_frsize;
        drives.push_back(d);
    }
    endmntent(mounts);
    return drives;
}
