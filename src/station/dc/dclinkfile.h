/*
** dclinkfile.h -- the link file of Program From Link: a text file of link
** names, one a line, that programs each link alone in turn.
**
** A line ends at CR, at LF or at the end of the file; a CR LF pair is one
** line end.  The list ends at the end of the file or at the first empty
** line, so whatever follows an empty line is not read.
**
** Settings (section programmer): boolean "Enable LinkFile" (default false)
** and text "LinkFile", the file's name (default "file.txt").
*/
#ifndef DC_DCLINKFILE_H
#define DC_DCLINKFILE_H

#include <cstddef>
#include <string>
#include <vector>

#define DC_LINK_FILE_DEFAULT "file.txt" /* "LinkFile" when not set */

/* The link names of the file's text. */
std::vector<std::string> dcParseLinkNames(const char *text, size_t size);

/* The names of the file at path; false when it cannot be read. */
bool dcReadLinkFile(const std::string &path, std::vector<std::string> &names);

#endif /* DC_DCLINKFILE_H */
