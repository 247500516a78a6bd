/*
** euinfo.h -- the block description: everything that names a block being
** saved as a new embedded-block part and steers its save.
**
** One process-wide record, ZebBlockInfo, zero until first filled.
** euPrepareBlockInfo fills it before the save dialog: for a block saved
** before, from the block's folder and the design tool's settings file
** torbel.ini; for a new block, with defaults taken from the loaded design.
** The dialog edits it; the IP-file save, the wrapper generation and the
** symbol generation read it.  This module only reads settings files.
*/
#ifndef EU_EUINFO_H
#define EU_EUINFO_H

#include <cstddef>
#include <cstdint>

/*
** Texts hold at most EU_INFO_TEXT - 1 bytes; flags are 0 or 1.
*/
#define EU_INFO_TEXT 512 /* bytes of each text field, with its NUL */

struct euBlockInfoType {
    char ChipName[EU_INFO_TEXT];     /* the block's part name, also its folder's name */
    char VerilogModel[EU_INFO_TEXT]; /* path of the Verilog simulation model */
    char VhdlModel[EU_INFO_TEXT];    /* path of the VHDL simulation model */
    char Version[EU_INFO_TEXT];      /* block version */
    char SymbolName[EU_INFO_TEXT];   /* the block's symbol name */
    char TopModule[EU_INFO_TEXT];    /* the top module (entity) inside the models */
    char SCoreName[EU_INFO_TEXT];    /* value of the block's "%sSCore" entry */
    char PartNumber[EU_INFO_TEXT];   /* decimal n of the block's "Part%d" entry */
    char Signature[EU_INFO_TEXT];    /* signature code */
    char Description[EU_INFO_TEXT];  /* part description */
    uint8_t GenerateWrappers;        /* write the HDL wrappers */
    uint8_t ZizuvaZadbol;            /* make the block's symbol */
    uint8_t LowPower;                /* the block part's low-power setting */
    uint8_t ExcludePrelayout;        /* has an "Exclude Prelayout" entry */
    uint8_t ExcludePostlayout;       /* has an "Exclude Postlayout" entry */
    uint8_t Encrypt;                 /* the block file is enciphered */
};

extern euBlockInfoType ZebBlockInfo;

/*
** Settings files.  torbel.ini lies in the settings folder (the folder of
** the program's settings file); section "database" holds "Part%d" (n = 1,
** 2, ...) naming the parts and, for a block N, N (description), "NSCore",
** "NlLowPower" and "NSigZeb"; section "Exclude Prelayout" holds
** "NExclPre", section "Exclude Postlayout" "NExclPost".
*/
#define EU_TORBEL_INI "torbel.ini" /* the design tool's settings file */

/*
** Preparation.
**   euPrepareBlockInfo: the block folder (euGetBlockFolder); a folder gives
**     euReadBlockInfo, none euDefaultBlockInfo.  "Out of memory!!" when no
**     buffer can be had.
**   euGetBlockFolder: the settings folder, "/" and the design's
**     block name into buffer (EU_INFO_TEXT bytes), also the result; empty
**     when the design has no block name or the folder does not exist.
**   euNextFreePartNumber: the smallest n >= 1 whose "Part%d" is missing or
**     empty.
**   euDefaultBlockInfo: a new block's description from the design.
**   euReadBlockInfo: a saved block's description from its folder.
*/
void euPrepareBlockInfo(void);
char *euGetBlockFolder(char *buffer);
uint32_t euNextFreePartNumber(void);
void euDefaultBlockInfo(void);
void euReadBlockInfo(const char *folder);

/* The path of torbel.ini in the settings folder. */
void euTorbelIniPath(char *area, size_t size);

#endif /* EU_EUINFO_H */
