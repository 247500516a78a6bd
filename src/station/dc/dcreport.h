/*
** dcreport.h -- the system-information block and the report file.
**
** The block (date, operating system, processor, memory, drives, program
** and installation versions, design file, part and design checksum) heads
** the design log of every opened design in full, and every report file
** without the station's system.  A report file ("%02d-%02d-%04d--%d.rpt"
** of the month, day, year and a name counter, in the current folder) sums
** one programming session: station and lot, programming and QA-test
** totals with percentages, counts per failure mode and the totals of every
** programmer and socket of the engine's current session.
**
** Settings: section "system" keys "install" (default "Fennic Unknown
** Installation") and "ZEBInstall" (default the install text); section
** "programmer" keys "AdvancedInstall", "SaveReportFile" (booleans) and the
** programmer tool's integer option "Comport".
*/
#ifndef DC_DCREPORT_H
#define DC_DCREPORT_H

#include <cstdint>
#include <string>

#include "dd/ddrutil.h"

#define DC_REPORT_TO_LOG 0xFFFF /* the file id that sends WriteReportLine to the log */

/*
** Texts the block shares with the About box.
**   dcInstallText: "system"/"install" (default "Fennic Unknown
**     Installation") and " [Advanced]" or " [Compact]" by "AdvancedInstall".
**   dcSystemText: GetWindowsVersion's description, "Unknown" when the
**     system cannot be asked.
*/
std::string dcInstallText(void);
std::string dcSystemText(void);

/*
** Lines.  WriteReportLine formats into 512 bytes and writes "%s\n" to the
** log for DC_REPORT_TO_LOG, else "%s\r\n" to the buffered file.
*/
void WriteReportLine(uint16_t file, const char *format, ...) UT_PRINTF(2, 3);

/*
** The block.  full adds the operating system, the system folder, the
** port, the SYSTEM, MEMORY and DRIVE sections and the install and ini
** lines; isLof takes the part, package and checksum from the LOF header
** instead of the chip database.  The three sections are also callable
** alone.  An unknown drive type ends the program ("DCxxxx:  Unkonwn value
** 0x%X for disk %s").
*/
void WriteSystemInfo(uint16_t file, const char *designFile, bool isLof, bool full);
void WriteProcessorInfo(uint16_t file);
void WriteMemoryInfo(uint16_t file);
void WriteDriveInfo(uint16_t file);

/*
** The report file.
**   NextReportFileName: the first "%02d-%02d-%04d--%d.rpt" of today whose
**     counter (process-wide, from 0, reset only by dcResetReportFileNames,
**     advanced past every name tried) names no readable file; ends the
**     program after 65535 names.
**   dcReportFileName: the current report-file name ("" before the first).
**   dcResetReportFileNames: the counter back at 0 and no current name, as
**     at the program's start (a host that runs many sessions in one
**     process, the test host, starts each from there).
**   WriteReportFile: writes the report under the current name; a file that
**     cannot be opened and counts whose passed and failed do not add up to
**     their total end the program.
**   IsReportAutoSave: "SaveReportFile" of section programmer.
**   AutoSaveReport: when it is set, a new name, the report and the warning
**     "Report file was saved as %s.".
*/
void NextReportFileName(void);
const char *dcReportFileName(void);
void dcResetReportFileNames(void);
void WriteReportFile(const char *station, const char *lot, const char *designFile);
bool IsReportAutoSave(void);
void AutoSaveReport(const char *station, const char *lot, const char *designFile);

#endif /* DC_DCREPORT_H */
