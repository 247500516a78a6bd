/*
** lofdesign.cpp -- a LOF design made through the LOF records (lofdesign.h).
*/
#include "lofdesign.h"

#include <cstring>

#include "df/dfrecords.h"
#include "lf/lfrecords.h"

// Fills the LOF record arrays directly, with no file read. testMakeLofDesign resets the records
// before making a header, so it has to run ahead of testMakeLofGroup, which adds a group and its
// objects to them.
uint32_t testMakeLofDesign(const TestLofHeader &v)
{
    lfReset();
    uint32_t h = lfNewHeader();
    lfHeader_PartBaseType[h] = v.partBaseType;
    lfHeader_FamilyBaseType[h] = v.familyBaseType;
    lfHeader_PackType[h] = v.packType;
    lfHeader_QJ_OptionValue[h] = v.optionValue;
    lfHeader_QB_ShiftByteSize[h] = v.shiftByteSize;
    lfHeader_QW_CWByteSize[h] = v.cwByteSize;
    lfHeader_QS_NumBitsLongestShiftReg[h] = v.longestShift;
    lfHeader_QT_NumBitsLongestCWReg[h] = v.longestCW;
    lfHeader_QY_FirmZEB[h] = v.firmZeb;
    lfHeader_QR_LofRev[h] = v.lofRev;
    strcpy(lfHeaderDesignName(h), "fixture");
    if (dfCurrentInfo() != DF_NONE) dfInfo_LofFile[dfCurrentInfo()] = 1;
    return h;
}

uint32_t testMakeLofGroup(uint32_t groupType, const uint32_t *objTypes, uint32_t count, uint16_t totalBytes)
{
    uint32_t g = lfNewLof(groupType, count);
    for (uint32_t i = 0; i < count; i++) {
        uint32_t obj = lfNewObjData(g, totalBytes);
        lfObjData_Type[obj] = objTypes[i];
        // Numbers run from 0 and equal the object's slot in the group, unlike the objects of the
        // written fixture files, which count from 1.
        lfObjData_Number[obj] = i;
        lfSetLofObjData(g, i, obj);
    }
    return g;
}
