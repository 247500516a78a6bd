/*
** fweditor.h -- the text editor that opens reports and logs: its settings
** section, key and the default command.
*/
#ifndef FW_FWEDITOR_H
#define FW_FWEDITOR_H

#define FW_TOOLS_SECTION "Tools"            /* settings section of the external programs */
#define FW_TEXT_EDITOR_KEY "TextEditor"     /* key of the text editor's command */
#define FW_TEXT_EDITOR_DEFAULT "xdg-open"   /* the desktop's program for a text file */
#define FW_TEXT_EDITOR_CHARS 512            /* longest editor command kept */

#endif
