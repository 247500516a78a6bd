/*
** dfrecords.h -- the engine's session record store (prefix dfPT_).
**
** Everything the engine knows about one programming session: the session
** context (Info, the first record of its class is the current Info), the
** programmers on the port (Prog) and their sockets (Dut), the batch of links
** being downloaded (Link, with their misc link-info bytes in Misc), the
** per-column and per-shift-register data of the part (Col, Shift), the lines
** and image of a firmware file (EELine, EEProm), saved multi-bit counts
** (MultiLink), named timers (Timer) and the texts of the link.dat scanner
** (String).
**
** The store is kept by the shared record storage (ddstore.h) as an
** unregistered store: it is never saved, has no schema stamp and lives for
** the session only.  Every class has 32-bit ids, all bits set meaning none.
** A list class keeps a free list and the list of all records; a batch class
** only a count: its records get ids 0, 1, 2 ... and the class is emptied
** whole.  Growable classes start at 42 records and grow by half plus one;
** the batches Link and Misc hold exactly 200 records, allocated by the first
** create after they were emptied, and refuse a 201st create with the class's
** capacity error ("Exceeded maximum size of dfLinks").
**
** Field values are read and written through the arrays df<Class>_<Field>,
** indexed by the record id.  A variable-length field keeps its elements in
** one pool per class (df<Class><Field>s); each record holds its segment's
** start and count in df<Class>_fx<Field>_ and df<Class>_s<Field>_, and
** df<Class><Field>(id) points at its first element.
*/
#ifndef DF_DFRECORDS_H
#define DF_DFRECORDS_H

#include <cstdint>

#define DF_NONE 0xFFFFFFFFu /* none of every class's id */
#define DF_BATCH_SIZE 200u  /* records of the fixed batches Link and Misc */

/*
** The classes' fields, one row each: F(class, type, field, default) with the
** default a create gives; P(class, element type, field) a variable-length
** field, in the order of the create's counts.  Owner relations: Info owns
** its programmers (fProg, nInfoProg, oInfo), a programmer its sockets (fDut,
** nProgDut, oProg).
*/
#define DF_COL_FIELDS(F)                                                                  \
    F(Col, uint16_t, DbChan, 0xFFFFu)            /* the column's chip-database channel */ \
    F(Col, uint16_t, DataLen, 0)                 /* data bytes in use */                  \
    F(Col, uint8_t, ControlWordLen, 0)    /* control-word bytes in use */
#define DF_COL_POOLS(P)                                                                   \
    P(Col, uint8_t, ControlWord)                 /* control-word bytes */                 \
    P(Col, uint8_t, Data)                 /* data bytes */

#define DF_LINK_FIELDS(F)                                                                 \
    F(Link, uint32_t, fMisc, DF_NONE) /* its Misc record; none: no misc bytes */          \
    F(Link, uint16_t, DataLen, 0)                /* data bytes in use */                  \
    F(Link, uint32_t, DbLink, DF_NONE)           /* chip-database link programmed */      \
    F(Link, uint8_t, ControlWordLen, 0)          /* control-word bytes in use */          \
    F(Link, uint8_t, Pulses, 0)                  /* programming pulses */                 \
    F(Link, uint8_t, HiProgBits, 0)              /* high programming bits */              \
    F(Link, uint8_t, LoProgBits, 0)       /* low programming bits */
#define DF_LINK_POOLS(P)                                                                  \
    P(Link, uint8_t, LoControlWord)              /* low control-word bytes */             \
    P(Link, uint8_t, HiControlWord)              /* high control-word bytes */            \
    P(Link, uint8_t, Data)                /* data bytes */

#define DF_SHIFT_FIELDS(F)                                                                \
    F(Shift, uint8_t, ControlBitsLen, 0)         /* control bytes of the register */      \
    F(Shift, uint32_t, SqShift, DF_NONE)  /* the sequencer's shift register */
#define DF_SHIFT_POOLS(P)                                                                 \
    P(Shift, uint8_t, LoControlBits)             /* low control bits */                   \
    P(Shift, uint8_t, HiControlBits)      /* high control bits */

#define DF_MISC_FIELDS(F)                                                                 \
    F(Misc, uint32_t, oLink, DF_NONE) /* never set: a link finds it by fMisc */           \
    F(Misc, uint8_t, Head, 0)             /* link-info bytes in each array */
#define DF_MISC_POOLS(P)                                                                  \
    P(Misc, uint8_t, LoLinkInfo)                 /* low link-info bytes */                \
    P(Misc, uint8_t, HiLinkInfo)          /* high link-info bytes */

#define DF_INFO_FIELDS(F)                                                                 \
    F(Info, uint32_t, fProg, DF_NONE)            /* first programmer */                   \
    F(Info, uint32_t, Command, 0)                /* engine command being run */           \
    F(Info, uint16_t, NumProgsConnected, 0)      /* programmers found on the port */      \
    F(Info, uint32_t, UiStruct, 0)               /* kept at 0 */                          \
    F(Info, uint32_t, UpdateCommand, 0)          /* last status word reported */          \
    F(Info, uint8_t, ComPort, 0)                 /* open port 1 or 2; 0 closed */         \
    F(Info, uint32_t, OptionValue, 0)            /* design option flags */                \
    F(Info, uint8_t, LogIpp, 0)                  /* a current log is being collected */   \
    F(Info, uint8_t, DfErrKeyword, 0)            /* failure class letter, 0 none */       \
    F(Info, uint8_t, LofFile, 0)                 /* 1: the design came from a LOF file */ \
    F(Info, uint8_t, SqInit, 0)                  /* the sequencer is initialised */       \
    F(Info, uint8_t, EEPromPageSize, 4)          /* firmware page size in bytes */        \
    F(Info, uint16_t, CurrentEeBBRev, 0)         /* lowest boot-block revision */         \
    F(Info, uint16_t, CurrentEeRev, 0)           /* lowest main firmware revision */      \
    F(Info, uint8_t, LogVpp, 0)                  /* a Log Vpp operation runs */           \
    F(Info, uint32_t, HiPulseWidth, 1)           /* high pulse width */                   \
    F(Info, uint32_t, LoPulseWidth, 1)           /* low pulse width */                    \
    F(Info, double, HiPulseVolt, 3.0)            /* high pulse volts */                   \
    F(Info, double, LoPulseVolt, 3.0)            /* low pulse volts */                    \
    F(Info, uint32_t, TotalPulses, 1)            /* pulses to generate */                 \
    F(Info, double, HiPulseIpp, 0.0)             /* current of the high pulses */         \
    F(Info, double, LoPulseIpp, 0.0)             /* current of the low pulses */          \
    F(Info, uint32_t, LfObjData, DF_NONE)        /* current link of a LOF design */       \
    F(Info, uint32_t, DbLink, DF_NONE)           /* current link of a chip design */      \
    F(Info, uint8_t, ReCalibrate, 1) /* calibrate before the next operation */            \
    F(Info, uint8_t, LinkIsBogus, 0)             /* the current link was made up */       \
    F(Info, uint8_t, ContProgOnFail, 0)          /* a failure was overridden */           \
    F(Info, uint32_t, ContProgOnFailCount, 0)    /* failures overridden */                \
    F(Info, uint8_t, Route1IsBogus, 0)           /* the first route was made up */        \
    F(Info, uint8_t, Route2IsBogus, 0)           /* the second route was made up */
#define DF_INFO_POOLS(P)                                                                  \
    P(Info, uint8_t, Version)                    /* program version text */

#define DF_PROG_FIELDS(F)                                                                 \
    F(Prog, uint32_t, fDut, DF_NONE)             /* first socket */                       \
    F(Prog, uint32_t, nInfoProg, DF_NONE)        /* next programmer of the Info */        \
    F(Prog, uint32_t, oInfo, DF_NONE)            /* owning Info */                        \
    F(Prog, uint16_t, HwId, 0)                   /* hardware id */                        \
    F(Prog, uint8_t, GangId, 0)                  /* position in the gang, 1 to 8 */       \
    F(Prog, uint16_t, HwRevNo, 0)                /* hardware revision */                  \
    F(Prog, uint16_t, EeRevNo, 0)                /* main firmware revision */             \
    F(Prog, uint8_t, AdapterId, 0)               /* adapter id; 7 none attached */        \
    F(Prog, uint16_t, AdapterRevNo, 0)           /* kept at 0 */                          \
    F(Prog, uint8_t, IsTalking, 0)               /* selected for talking */               \
    F(Prog, uint8_t, InUse, 0)                   /* takes part in the operation */        \
    F(Prog, uint8_t, IsDisabled, 0)              /* left out of the rest of it */         \
    F(Prog, uint8_t, IsSleep, 0)                 /* put to sleep */                       \
    F(Prog, uint8_t, HasFailed, 0)               /* a device or its firmware failed */    \
    F(Prog, uint8_t, NotAnswering, 0)            /* stopped answering: out of the operation */ \
    F(Prog, uint8_t, NumDuts, 0)                 /* sockets behind the adapter */         \
    F(Prog, uint16_t, EeDebugRevNo, 0)           /* main firmware debug revision */       \
    F(Prog, uint16_t, AlgoDebugRevNo, 0)         /* algorithm debug revision */           \
    F(Prog, uint8_t, EeCodeGood, 0)              /* 1: valid main firmware image */       \
    F(Prog, uint16_t, EeHiBBRevNo, 0)            /* boot-block revision */                \
    F(Prog, uint16_t, EeBBDebugRevNo, 0)         /* boot-block debug revision */          \
    F(Prog, uint16_t, EeLoBBRevNo, 0)            /* second boot-block word */             \
    F(Prog, uint16_t, Diagnostic1, 0)            /* first diagnostic word */             \
    F(Prog, uint16_t, Diagnostic2, 0)            /* second diagnostic word */             \
    F(Prog, uint16_t, Diagnostic3, 0)            /* third */                              \
    F(Prog, uint16_t, Diagnostic4, 0)            /* fourth */                             \
    F(Prog, uint16_t, Diagnostic5, 0)            /* fifth */                              \
    F(Prog, uint16_t, Diagnostic6, 0)            /* sixth */                              \
    F(Prog, uint8_t, DaughterboardId, 0)         /* daughterboard; 255 not read */        \
    F(Prog, uint8_t, HiProgBits, 0) /* high bits reported by a current log */             \
    F(Prog, uint8_t, LoProgBits, 0)              /* low bits reported by it */            \
    F(Prog, uint8_t, IsMulti, 0)                 /* marked by the adapter check */       \
    F(Prog, uint8_t, RevisionsLost, 0)           /* the revision read did not arrive whole */ \
    F(Prog, uint8_t, DebugRevsLost, 0)           /* the power-on debug words did not arrive whole */
#define DF_PROG_POOLS(P)                                                                  \
    P(Prog, uint8_t, EeAlgoDateTimeStamp)        /* algorithm firmware date text */       \
    P(Prog, uint8_t, EeMainDateTimeStamp)        /* main firmware date text */

#define DF_DUT_FIELDS(F)                                                                  \
    F(Dut, uint32_t, nProgDut, DF_NONE)          /* next socket of the programmer */      \
    F(Dut, uint32_t, oProg, DF_NONE)             /* owning programmer */                  \
    F(Dut, uint8_t, InUse, 0)                    /* holds a device in the operation */    \
    F(Dut, uint8_t, Passed, 0)                   /* the device has not failed */          \
    F(Dut, uint8_t, Reason, 0)                   /* device result code */                 \
    F(Dut, double, IccHigh, 0.0)                 /* supply current high, mA */            \
    F(Dut, double, IccLow, 0.0)                  /* supply current low, mA */             \
    F(Dut, uint16_t, StatusOne, 0)               /* first status word */                  \
    F(Dut, uint8_t, AtvgResult, 0)               /* passed every ATVG vector */           \
    F(Dut, uint32_t, FailedDbLink, DF_NONE)      /* link it failed on (chip design) */    \
    F(Dut, uint32_t, SilSigCheckSum, 0)          /* signature field 1: design checksum */ \
    F(Dut, uint32_t, SilSigStatusCode, 0)        /* signature field 2: status code */     \
    F(Dut, uint32_t, SilSigSoftwareRev, 0)       /* field 4: software revision */         \
    F(Dut, uint32_t, SilSigVirtualID, 0)         /* field 5: virtual id */                \
    F(Dut, uint32_t, SilSigAlgoRev, 0)           /* field 8: algorithm revision */        \
    F(Dut, uint32_t, SilSigWaferNumber, 0)       /* field 9: wafer number */              \
    F(Dut, uint32_t, SilSigMonth, 0)             /* field 10: month programmed */         \
    F(Dut, uint32_t, SilSigDay, 0)               /* field 11: day */                      \
    F(Dut, uint32_t, SilSigYear, 0)              /* field 12: year */                     \
    F(Dut, uint32_t, SilSigFirmZEB, 0)           /* field 6: firm embedded-block code */  \
    F(Dut, uint32_t, FailedLfObjData, DF_NONE)   /* object it failed on (LOF design) */   \
    F(Dut, uint32_t, SilSigMask, 0)              /* mask revision from field 0 */         \
    F(Dut, uint32_t, SilSigProgVenderCode, 0)    /* field 3: programmer vendor code */    \
    F(Dut, uint32_t, SilSigUnused1, 0)           /* decoded, read by nothing */           \
    F(Dut, uint32_t, SilSigLegacyBits, 0)        /* legacy bits */                        \
    F(Dut, uint32_t, SilSigWSProgVoltStep, 0)    /* field 13: wafer-sort voltage step */  \
    F(Dut, uint32_t, SilSigFTProgVoltStep, 0)    /* field 14: final-test voltage step */  \
    F(Dut, uint32_t, SilSigProgVoltStep, 0)      /* field 15: voltage step */             \
    F(Dut, uint32_t, SilSigOldT2Year, 0) /* year of the old second-generation layout */   \
    F(Dut, uint32_t, SilSigOldT1_1k2kYear, 0) /* year of an old first-generation layout */\
    F(Dut, uint32_t, SilSigOldT1_4k8kYear, 0)    /* year of the other old layout */       \
    F(Dut, uint8_t, Number, 0)                   /* socket number, from 1 */              \
    F(Dut, uint16_t, StatusTwo, 0)               /* second status word */                 \
    F(Dut, uint8_t, PrevReason, 0)               /* code of the last failed device */     \
    F(Dut, uint8_t, PrevPassed, 0)               /* 0: a failed device was logged */      \
    F(Dut, uint8_t, PrevInUse, 0)                /* in use when last recorded */          \
    F(Dut, uint32_t, SilSigUnused2, 0)           /* kept at 0 */                          \
    F(Dut, uint32_t, NumPartsPassed, 0)          /* devices programmed and passed */      \
    F(Dut, uint32_t, NumParts, 0)                /* devices programmed */                 \
    F(Dut, uint16_t, Diagnostic1, 0)             /* first status-block diagnostic */     \
    F(Dut, uint16_t, Diagnostic2, 0)             /* second diagnostic word */             \
    F(Dut, uint16_t, Diagnostic3, 0)             /* third */                              \
    F(Dut, uint16_t, Diagnostic4, 0)             /* fourth */                             \
    F(Dut, uint16_t, Diagnostic5, 0)             /* fifth */                              \
    F(Dut, uint16_t, Diagnostic6, 0)             /* sixth */                              \
    F(Dut, uint16_t, FailReason, 0)              /* failure-reason word */                \
    F(Dut, uint16_t, Idd0, 0)                    /* raw Idd */                            \
    F(Dut, uint16_t, Idd1, 0)                    /* raw Iddio */                          \
    F(Dut, uint16_t, Idd2, 0)                    /* raw Iddz */                           \
    F(Dut, uint16_t, Idd3, 0)                    /* raw Iddana */                         \
    F(Dut, uint32_t, NumPartsFailed, 0)          /* devices failed programming */         \
    F(Dut, uint32_t, NumPartsTest, 0)            /* devices tested */                     \
    F(Dut, uint32_t, NumPartsTestFailed, 0)      /* devices failed a test */              \
    F(Dut, uint32_t, NumPartsTestPassed, 0)      /* devices passed a test */              \
    F(Dut, uint32_t, SilSigLofCheckSum, 0)       /* LOF checksum of the signature */      \
    F(Dut, uint8_t, SilSigChpFlag, 0)            /* programming-source flag */            \
    F(Dut, uint32_t, StatusCode, 0)              /* status code the design expects */     \
    F(Dut, uint8_t, IsSleep, 0)                  /* asleep for the rest of the operation */
#define DF_DUT_POOLS(P)                                                                   \
    P(Dut, uint16_t, NumPartsTestReason)         /* failed tests per result code */       \
    P(Dut, uint16_t, ProgVpp)                    /* programming-voltage samples */        \
    P(Dut, uint16_t, NumPartsReason)             /* failed programmings per code */       \
    P(Dut, uint16_t, PostIpp)                    /* current after programming */          \
    P(Dut, uint16_t, ProgIpp)                    /* current while programming */          \
    P(Dut, uint16_t, PreIpp)                     /* current before programming */         \
    P(Dut, uint16_t, SilSigRead)                 /* signature positions read */

#define DF_EELINE_FIELDS(F)                                                               \
    F(EELine, uint32_t, Address, 0)              /* load address of the HEX record */
#define DF_EELINE_POOLS(P)                                                                \
    P(EELine, uint8_t, Data)                     /* the record's data bytes */

#define DF_MULTILINK_FIELDS(F)                                                            \
    F(MultiLink, uint32_t, DbLink, DF_NONE)      /* the chip-database link */             \
    F(MultiLink, uint16_t, NumMultiBit, 0)       /* its saved multi-bit count */
#define DF_MULTILINK_POOLS(P)

#define DF_EEPROM_FIELDS(F)                                                               \
    F(EEProm, uint32_t, Length, 0)               /* image bytes */
#define DF_EEPROM_POOLS(P)                                                                \
    P(EEProm, uint8_t, Data)                     /* the image */

#define DF_TIMER_FIELDS(F)                                                                \
    F(Timer, double, StartSeconds, 0.0)          /* calendar seconds at the start */
#define DF_TIMER_POOLS(P)                                                                 \
    P(Timer, uint8_t, Comment)                   /* the timer's name */                   \
    P(Timer, uint8_t, StartTimeData)             /* start time as text */

#define DF_STRING_FIELDS(F)
#define DF_STRING_POOLS(P)                                                                \
    P(String, uint8_t, Text)                     /* token text with its zero */

/*
** Every class: C(class, kind) with kind 1 a list class, 0 a batch class, in
** the order the store releases them.
*/
#define DF_CLASSES(C)                                                                     \
    C(Col, 1) C(Link, 0) C(Shift, 1) C(Misc, 0) C(Info, 1) C(Prog, 1) C(Dut, 1)           \
    C(EELine, 0) C(MultiLink, 1) C(EEProm, 1) C(Timer, 1) C(String, 1)

/* The arrays of the fields and pools. */
#define DF_DECLARE_FIELD(C, T, N, D) extern T *df##C##_##N;
#define DF_DECLARE_POOL(C, T, N)                                                          \
    extern uint32_t *df##C##_fx##N##_, *df##C##_s##N##_;                                  \
    extern T *df##C##N##s;                                                                \
    inline T *df##C##N(uint32_t id) { return df##C##N##s + df##C##_fx##N##_[id]; }
#define DF_DECLARE_LIST(C, L) DF_DECLARE_LIST_##L(C)
#define DF_DECLARE_LIST_1(C) extern uint32_t *df##C##_n##C##_, *df##C##_p##C##_;
#define DF_DECLARE_LIST_0(C)
DF_CLASSES(DF_DECLARE_LIST)
DF_COL_FIELDS(DF_DECLARE_FIELD) DF_COL_POOLS(DF_DECLARE_POOL)
DF_LINK_FIELDS(DF_DECLARE_FIELD) DF_LINK_POOLS(DF_DECLARE_POOL)
DF_SHIFT_FIELDS(DF_DECLARE_FIELD) DF_SHIFT_POOLS(DF_DECLARE_POOL)
DF_MISC_FIELDS(DF_DECLARE_FIELD) DF_MISC_POOLS(DF_DECLARE_POOL)
DF_INFO_FIELDS(DF_DECLARE_FIELD) DF_INFO_POOLS(DF_DECLARE_POOL)
DF_PROG_FIELDS(DF_DECLARE_FIELD) DF_PROG_POOLS(DF_DECLARE_POOL)
DF_DUT_FIELDS(DF_DECLARE_FIELD) DF_DUT_POOLS(DF_DECLARE_POOL)
DF_EELINE_FIELDS(DF_DECLARE_FIELD) DF_EELINE_POOLS(DF_DECLARE_POOL)
DF_MULTILINK_FIELDS(DF_DECLARE_FIELD) DF_MULTILINK_POOLS(DF_DECLARE_POOL)
DF_EEPROM_FIELDS(DF_DECLARE_FIELD) DF_EEPROM_POOLS(DF_DECLARE_POOL)
DF_TIMER_FIELDS(DF_DECLARE_FIELD) DF_TIMER_POOLS(DF_DECLARE_POOL)
DF_STRING_FIELDS(DF_DECLARE_FIELD) DF_STRING_POOLS(DF_DECLARE_POOL)

/*
** Store state: per class the free-list head, first and last record (list
** classes; batches keep them at none), Used (the high-water mark, or a
** batch's count) and Allocated (the capacity); per pool its fill and size;
** Started while the store holds its initial image and was not released.
*/
#define DF_STATE_CLASS(C, L)                                                              \
    uint32_t C##Free = DF_NONE, C##First = DF_NONE, C##Last = DF_NONE, C##Used = 0, C##Allocated = 0;
#define DF_STATE_POOL(C, T, N) uint32_t C##N##sUsed = 0, C##N##sAllocated = 0;
struct dfPTRoot {
    DF_CLASSES(DF_STATE_CLASS)
    DF_COL_POOLS(DF_STATE_POOL) DF_LINK_POOLS(DF_STATE_POOL) DF_SHIFT_POOLS(DF_STATE_POOL)
    DF_MISC_POOLS(DF_STATE_POOL) DF_INFO_POOLS(DF_STATE_POOL) DF_PROG_POOLS(DF_STATE_POOL)
    DF_DUT_POOLS(DF_STATE_POOL) DF_EELINE_POOLS(DF_STATE_POOL) DF_EEPROM_POOLS(DF_STATE_POOL)
    DF_TIMER_POOLS(DF_STATE_POOL) DF_STRING_POOLS(DF_STATE_POOL)
    uint8_t Started = 0; /* 1 from dfStartStore to dfFreeStore */
};
extern dfPTRoot dfPT_;

/* The current Info: the first record of its class; none before a reset. */
inline uint32_t dfCurrentInfo(void) { return dfPT_.InfoFirst; }

/*
** Creates: the new id with every field at its default and each
** variable-length field given room for the count asked (the room is not
** cleared).  Releases take a list record out of the list of all records
** onto the free list (its pool values go at the next compaction); destroys
** also undo the owner relations; dfFreeAll<Class>s releases the class and
** its storage.  dfAlloc<Class><Field>s(n) reserves n pool elements and
** gives their start.
*/
uint32_t dfNewCol(uint32_t controlWords, uint32_t datas);
uint32_t dfNewLink(uint32_t loControlWords, uint32_t hiControlWords, uint32_t datas);
uint32_t dfNewShift(uint32_t loControlBits, uint32_t hiControlBits);
uint32_t dfNewMisc(uint32_t loLinkInfos, uint32_t hiLinkInfos);
uint32_t dfNewInfo(uint32_t versions);
uint32_t dfNewProg(uint32_t algoStamps, uint32_t mainStamps);
uint32_t dfNewDut(uint32_t testReasons, uint32_t progVpps, uint32_t reasons, uint32_t postIpps,
                  uint32_t progIpps, uint32_t preIpps, uint32_t silSigReads);
uint32_t dfNewEELine(uint32_t datas);
uint32_t dfNewMultiLink(void);
uint32_t dfNewEEProm(uint32_t datas);
uint32_t dfNewTimer(uint32_t comments, uint32_t startTimeDatas);
uint32_t dfNewString(uint32_t texts);

/*
** The creates of the record builders: a released id first (its fields set
** to the defaults, its rooms reserved, appended to the list), else as the
** create.
*/
uint32_t dfReuseCol(uint32_t controlWords, uint32_t datas);
uint32_t dfReuseShift(uint32_t loControlBits, uint32_t hiControlBits);
uint32_t dfReuseProg(uint32_t algoStamps, uint32_t mainStamps);
uint32_t dfReuseDut(uint32_t testReasons, uint32_t progVpps, uint32_t reasons, uint32_t postIpps,
                    uint32_t progIpps, uint32_t preIpps, uint32_t silSigReads);
uint32_t dfReuseEEProm(uint32_t datas);

#define DF_DECLARE_LIST_OPS(C, L) DF_DECLARE_OPS_##L(C) void dfFreeAll##C##s(void);
#define DF_DECLARE_OPS_1(C)                                                               \
    void dfFree##C(uint32_t id);                                                          \
    void dfDestroy##C(uint32_t id);
#define DF_DECLARE_OPS_0(C)
#define DF_DECLARE_ALLOC(C, T, N) uint32_t dfAlloc##C##N##s(uint32_t n);
DF_CLASSES(DF_DECLARE_LIST_OPS)
DF_COL_POOLS(DF_DECLARE_ALLOC) DF_LINK_POOLS(DF_DECLARE_ALLOC) DF_SHIFT_POOLS(DF_DECLARE_ALLOC)
DF_MISC_POOLS(DF_DECLARE_ALLOC) DF_INFO_POOLS(DF_DECLARE_ALLOC) DF_PROG_POOLS(DF_DECLARE_ALLOC)
DF_DUT_POOLS(DF_DECLARE_ALLOC) DF_EELINE_POOLS(DF_DECLARE_ALLOC) DF_EEPROM_POOLS(DF_DECLARE_ALLOC)
DF_TIMER_POOLS(DF_DECLARE_ALLOC) DF_STRING_POOLS(DF_DECLARE_ALLOC)

/*
** Owner relations.  Attach puts the member at the head of the owner's list
** and sets its owner; detach searches the list from its head and unlinks the
** member (its next and owner become none), doing nothing when it is absent.
*/
void dfAttachInfoProg(uint32_t info, uint32_t prog);
void dfDetachInfoProg(uint32_t info, uint32_t prog);
void dfAttachProgDut(uint32_t prog, uint32_t dut);
void dfDetachProgDut(uint32_t prog, uint32_t dut);

/*
** The store's life.
**   dfStartStore: starts the utility layer when needed, releases a started
**     store, sets the initial image and marks the store started.
**   dfFreeStore: marks it not started and releases every array and pool.
**   dfFreeAllSessionRecords: releases the classes one by one, then
**     dfFreeStore.
**   dfNewCurrentInfo: releases every Info and makes one new current Info
**     with the session defaults and an empty Version text of 512 bytes.
*/
#define DF_VERSION_SIZE 512u /* bytes of Info.Version */
void dfStartStore(void);
void dfFreeStore(void);
void dfFreeAllSessionRecords(void);
uint32_t dfNewCurrentInfo(void);

#endif /* DF_DFRECORDS_H */
