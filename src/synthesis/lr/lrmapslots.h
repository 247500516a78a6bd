/*
** lrmapslots.h -- the first family's mapping, re-optimization and packing
** flows as the optimizer's driver reaches them.  Those flows live in the
** mapper's library, which sits above the optimizer; it fills this table
** with its install call.  Until then each slot holds a default that never
** reports work it did not do: the mapper and the re-optimizer raise an error
** (so a family-7 run unwinds, restores and returns false), the packer logs
** that it is missing and fails, and the restores do nothing.
*/
#ifndef LR_LRMAPSLOTS_H
#define LR_LRMAPSLOTS_H

/* One entry for each flow of the first family. */
struct lrMapperSlotTable {
    void (*tmTechMap)(void);    /* technology mapper; reports through utAbortFlag */
    void (*tmRestore)(void);    /* undo of the technology mapping */
    bool (*l1Reoptimize)(void); /* logic re-optimizer; false (utAbortFlag set) when it failed */
    bool (*pkMain)(void);       /* first-generation packer; true on success */
    void (*pkRestore)(void);    /* undo of the packing */
};

extern lrMapperSlotTable lrMapperSlots;

/* Puts the defaults back into every slot (tests that installed a flow). */
void lrResetMapperSlots(void);

#endif /* LR_LRMAPSLOTS_H */
