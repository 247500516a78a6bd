/*
** dflinkdatscan.h -- what the link data file's scanner and parser share.
*/
#ifndef DF_DFLINKDATSCAN_H
#define DF_DFLINKDATSCAN_H

#include <cstdint>
#include <string>
#include <vector>

extern int32_t dfLineNo; /* line of the token being read, from 0 */
/* Texts of the name tokens of the current read; a token's value is its index. */
extern std::vector<std::string> dfTokenTexts;

/* The scanner over a text (its CR LF pairs read as LF), and its close. */
void dfScanOpen(const std::string &text);
void dfScanClose(void);
int dflex(void);
int dfparse(void);

#endif /* DF_DFLINKDATSCAN_H */
