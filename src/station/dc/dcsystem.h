/*
** dcsystem.h -- the station's clock, processor, memory and drives, as the
** system-information block and the report file read them.
**
** Every value comes through the one table dcSystem, whose slots read the
** host (Linux) by default; tests put their own values in its place.  The
** processor architecture codes are those of the block's table (0 Intel, 1
** MIPS, 2 Alpha, 3 PowerPC, 6 IA64, 0xFFFF unknown): a 64-bit x86 host
** has no row of its own and reports the unknown one.  Each local file
** system is one fixed drive whose root is its mount point.
*/
#ifndef DC_DCSYSTEM_H
#define DC_DCSYSTEM_H

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

/* Processor architectures of the system block; the values follow its table. */
#define DC_ARCH_INTEL 0
#define DC_ARCH_MIPS 1
#define DC_ARCH_ALPHA 2
#define DC_ARCH_PPC 3
#define DC_ARCH_IA64 6
#define DC_ARCH_UNKNOWN 0xFFFF

/* Drive types of the drive section, 0 to 6 as its texts are listed. */
#define DC_DRIVE_UNKNOWN 0
#define DC_DRIVE_NO_ROOT_DIR 1
#define DC_DRIVE_REMOVABLE 2
#define DC_DRIVE_FIXED 3
#define DC_DRIVE_REMOTE 4
#define DC_DRIVE_CDROM 5
#define DC_DRIVE_RAMDISK 6

struct dcProcessorInfo {
    uint32_t count;        /* processors online */
    uint16_t architecture; /* DC_ARCH_* */
    uint16_t level;        /* family or model number of the architecture */
    uint16_t revision;     /* high byte model, low byte stepping */
};

struct dcMemoryInfo {
    uint32_t load;           /* percent of physical memory in use, 0 to 100 */
    uint32_t pageSize;       /* bytes of a page */
    uint64_t totalPhysical;  /* bytes of physical memory */
    uint64_t freePhysical;   /* bytes of it available */
    uint64_t totalPageFile;  /* bytes of memory and swap together */
    uint64_t freePageFile;   /* bytes of them available */
    uint64_t totalVirtual;   /* bytes of the process's address space */
    uint64_t freeVirtual;    /* bytes of it not yet mapped */
    uint64_t minAddress;     /* lowest address a program may map */
    uint64_t maxAddress;     /* highest */
};

struct dcDriveInfo {
    std::string root;    /* mount point */
    uint32_t type;       /* DC_DRIVE_*, or any other value the host gave */
    uint64_t totalBytes; /* size of the file system */
    uint64_t freeBytes;  /* bytes free on it */
};

/*
** The source.  now gives the calendar time (the date lines and the report
** names take its local form); the other slots fill their record.
*/
struct dcSystemSource {
    time_t (*now)(void);
    void (*processor)(dcProcessorInfo *info);
    void (*memory)(dcMemoryInfo *info);
    std::vector<dcDriveInfo> (*drives)(void);
};
extern dcSystemSource dcSystem;

/* The host's readings, the default slots of dcSystem. */
time_t dcHostNow(void);
void dcHostProcessor(dcProcessorInfo *info);
void dcHostMemory(dcMemoryInfo *info);
std::vector<dcDriveInfo> dcHostDrives(void);

/* Puts the host's readings back into every slot. */
void dcUseHostSystem(void);

#endif /* DC_DCSYSTEM_H */
