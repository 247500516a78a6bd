/*
** lofdesign.h -- a LOF design made through the LOF records, for tests that
** need one before LOF files are read: a current header with the given
** base types and geometry, the current Info marked as a LOF design, and
** groups of objects on request.
*/
#ifndef TESTS_DF_LOFDESIGN_H
#define TESTS_DF_LOFDESIGN_H

#include <cstdint>

struct TestLofHeader {
    uint16_t partBaseType = 10;    /* PartBaseType */
    uint16_t familyBaseType = 6;   /* FamilyBaseType */
    uint16_t packType = 6;         /* PackType */
    uint16_t optionValue = 0;      /* QJ_OptionValue */
    uint16_t shiftByteSize = 1;    /* QB_ShiftByteSize */
    uint16_t cwByteSize = 1;       /* QW_CWByteSize */
    uint16_t longestShift = 113;   /* QS_NumBitsLongestShiftReg */
    uint16_t longestCW = 2;        /* QT_NumBitsLongestCWReg */
    uint16_t firmZeb = 0;          /* QY_FirmZEB */
    uint16_t lofRev = 1030;        /* QR_LofRev */
};

/* lfReset, one header of these values, Info.LofFile 1; gives the header. */
uint32_t testMakeLofDesign(const TestLofHeader &values);
/* A group of the type with one object of totalBytes bytes per entry of types. */
uint32_t testMakeLofGroup(uint32_t groupType, const uint32_t *objTypes, uint32_t count, uint16_t totalBytes);

#endif /* TESTS_DF_LOFDESIGN_H */
