/*
** lfrecords.h -- the LOF module's records (prefix lfPT_).
**
** What a LOF file holds once read: one Header with the header values, one
** Lof group per kind of data object, one ObjData per data object.  The
** store is kept by the shared record storage as an unregistered store with
** 32-bit ids (all bits set: none) and lives from one lfReset to the next.
** The first Header of the list of all headers is the current LOF; with no
** header no LOF is loaded.
**
** Fields are the arrays lf<Class>_<Field> indexed by the record id; the
** texts and byte arrays are variable-length fields with one pool each
** (lf<Class><Field>s), reached through lf<Class><Field>(id).
*/
#ifndef LF_LFRECORDS_H
#define LF_LFRECORDS_H

#include <cstdint>

#define LF_NONE 0xFFFFFFFFu   /* none of every class's id and of a slot */
#define LF_TEXT_SIZE 512u     /* bytes of each text field */
#define LF_OBJ_UNKNOWN 8u     /* ObjData.Type after creation and for an unknown identifier */

/*
** Group types (Lof.Type), one group per kind of data object.
*/
#define LF_LOF_JTAG 0         /* JTAG vectors (QL) */
#define LF_LOF_OPTION 1       /* option links (QO) */
#define LF_LOF_TEMP_SILSIG 2  /* temporary signature group of the programming steps */
#define LF_LOF_LINK 4         /* links (QF) */
#define LF_LOF_SILSIG 5       /* signature outside the validation area (QN) */
#define LF_LOF_VALIDATE 6     /* validation (QM) */
#define LF_LOF_PRESILSIG 7    /* pre-programming signature check sum (QH) */
#define LF_LOF_BLANK 8        /* blank check (QE) */

/*
** Header fields (all 0 or empty after creation); the record of the file
** that fills each is named in its comment.
*/
extern uint8_t *lfHeader_QXX_VirtualID2;          /* QXX second virtual id */
extern uint32_t *lfHeader_QI_NumBitsJtagVector;   /* QI bytes per JTAG vector */
extern uint32_t *lfHeader_QL_TotalJtagVectors;    /* QL JTAG objects */
extern uint16_t *lfHeader_PackType;               /* package type of QD_PackName */
extern uint16_t *lfHeader_PartBaseType;           /* part type of the base part */
extern uint16_t *lfHeader_FamilyBaseType;         /* family type of PartBaseType */
extern uint16_t *lfHeader_QG_Mask2;               /* QG second validation mask */
extern uint32_t *lfHeader_QO_TotalOptionLinks;    /* QO option-link objects */
extern uint32_t *lfHeader_QN_Total3rdPartySilSig; /* QN signature objects */
extern uint32_t *lfHeader_QM_TotalValidate;       /* QM validation objects */
extern uint32_t *lfHeader_QH_TotalPreSilSig;      /* QH check-sum objects */
extern uint32_t *lfHeader_QE_TotalBlankCheck;     /* QE blank-check objects */
extern uint32_t *lfHeader_QF_TotalProgCycles;     /* QF link objects */
extern uint16_t *lfHeader_QJ_OptionValue;         /* QJ option bits */
extern uint16_t *lfHeader_QT_NumBitsLongestCWReg; /* QT */
extern uint32_t *lfHeader_U_LofFileCheckSum;      /* file checksum of the trailer */
extern uint16_t *lfHeader_QZ_Mask;                /* QZ validation mask */
extern uint16_t *lfHeader_QY_FirmZEB;             /* QY expected firm embedded block */
extern uint8_t *lfHeader_QX_VirtualID;            /* QX expected virtual id */
extern uint16_t *lfHeader_QR_LofRev;              /* QR format revision */
extern uint16_t *lfHeader_QV_TotalProgBits;       /* QV */
extern uint16_t *lfHeader_QP_TotalPulses;         /* QP */
extern uint16_t *lfHeader_QW_CWByteSize;          /* QW */
extern uint16_t *lfHeader_QC_TotalCW;             /* QC */
extern uint16_t *lfHeader_QB_ShiftByteSize;       /* QB */
extern uint16_t *lfHeader_QS_NumBitsLongestShiftReg; /* QS */
extern uint32_t *lfHeader_QU_DesignCheckSum;      /* QU design link checksum */
/* texts of LF_TEXT_SIZE bytes: QK base part name, QA part name, QD package
   name, the design name (file name without folder and last extension) */
char *lfHeaderQK_PartBaseName(uint32_t header);
char *lfHeaderQA_PartName(uint32_t header);
char *lfHeaderQD_PackName(uint32_t header);
char *lfHeaderDesignName(uint32_t header);

/* Lof group fields: the walk state, the type and the object slots. */
extern uint32_t *lfLof_Index;        /* walk position */
extern uint32_t *lfLof_Total;        /* objects the walk visits */
extern uint32_t *lfLof_Count;        /* objects visited so far */
extern uint32_t *lfLof_Type;         /* group type */
extern uint32_t *lfLof_TotalObjData; /* object slots */
/* ObjData fields. */
extern uint32_t *lfObjData_Number;            /* object number of the file */
extern uint32_t *lfObjData_Type;              /* object type */
extern uint16_t *lfObjData_QD_TotalBytes;     /* bytes of the data record */
extern uint16_t *lfObjData_QX_TotalCompBytes; /* compressed bytes at the start */
extern uint32_t *lfObjData_oLof;              /* owning group, none when none */
char *lfObjDataComment(uint32_t obj);  /* first link name of its comments */
uint8_t *lfObjDataK_Array(uint32_t obj); /* QD_TotalBytes data bytes */

/* The current LOF header, none when no LOF is loaded. */
uint32_t lfCurrentHeader(void);

/*
** Creation and removal.
**   lfNewHeader: a header with numbers 0 and empty texts, appended to the
**     list of headers.
**   lfNewLof: a group of the type with slots object slots, all none.
**   lfNewObjData: an object of the group (oLof set, not entered in a slot)
**     with totalBytes zeroed data bytes, Type 8, an empty comment.
**   lfSetLofObjData: the object in the slot, its oLof the group.
**   Frees unlink and push on the free list; lfDestroyLof first sets oLof of
**   the group's objects to none.
*/
uint32_t lfNewHeader(void);
uint32_t lfNewLof(uint32_t type, uint32_t slots);
uint32_t lfNewObjData(uint32_t group, uint16_t totalBytes);
void lfSetLofObjData(uint32_t group, uint32_t slot, uint32_t obj);
uint32_t lfGetLofObjData(uint32_t group, uint32_t slot);
/* The object in a slot of a temporary group: its owning group stays (none clears the slot). */
void lfShareLofObjData(uint32_t group, uint32_t slot, uint32_t obj);
void lfFreeHeader(uint32_t header);
void lfDestroyHeader(uint32_t header);
void lfFreeLof(uint32_t group);
void lfDestroyLof(uint32_t group);
void lfFreeObjData(uint32_t obj);
void lfDestroyObjData(uint32_t obj);

/*
** Module life.  lfInit starts the utility layer when needed, releases an
** initialised store, resets the state and marks it initialised; lfFreeAll
** releases every array and pool and clears the mark; lfReset is both.
*/
void lfInit(void);
void lfFreeAll(void);
void lfReset(void);

/*
** Queries over ids the caller knows to be live; slots holding none are
** skipped.  Results that are slots or ids give LF_NONE when nothing is found.
*/
bool lfLofRevAtLeast1010(void);
uint32_t lfFindLofOfType(uint32_t type);
uint32_t lfFirstLof(void);         /* the first group of the list of all groups */
uint32_t lfNextLof(uint32_t group); /* the group after it */
uint32_t lfFirstObjDataOfType(uint32_t group, uint32_t type);
uint32_t lfObjDataIndexOfType(uint32_t group, uint32_t type);
uint32_t lfCountObjDataOfType(uint32_t group, uint32_t type);
uint32_t lfObjDataIndex(uint32_t group, uint32_t obj);
uint32_t lfObjDataLeftOfType(uint32_t group, uint32_t obj);
uint16_t lfCopyObjDataBytes(uint8_t *buffer, uint32_t obj);
uint32_t lfStartLofWalk(uint32_t group, uint32_t first, uint32_t total);
uint32_t lfNextLofObjData(uint32_t group);
bool lfLofWalkValid(uint32_t group);

#endif /* LF_LFRECORDS_H */
