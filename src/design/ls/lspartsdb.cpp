/*
** lspartsdb.cpp -- the new user part entered in the design tool's parts
** database (lsip.h).  The database is deciphered into memory, the entry
** appended there and the whole text enciphered back over the file through
** the replacing writer: the plain text never reaches the disk.
*/
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "en/encipher.h"
#include "gd/gdload.h"
#include "gd/gdparts.h"
#include "ls/lsip.h"
#include "platform/plpath.h"

/* A read-only file made writable for the time of the update, and read-only again after it. */
struct lsWritableWhile {
    std::string path;  /* the file on disk */
    mode_t mode = 0;   /* its mode before */
    bool changed = false;
    explicit lsWritableWhile(const std::string &file) : path(plFindExisting(file.c_str()))
    {
        struct stat st;
        if (path.empty() || stat(path.c_str(), &st) != 0) {
            utLogPrintf("File not found\n");
            return;
        }
        if (access(path.c_str(), W_OK) == 0 && (st.st_mode & S_IWUSR)) return;
        mode = st.st_mode & 07777;
        if (chmod(path.c_str(), mode | S_IWUSR) == 0) changed = true;
        else utLogPrintf("File not found\n");
    }
    ~lsWritableWhile()
    {
        if (changed) chmod(path.c_str(), mode);
    }
};

void lsAddPartToPartsDatabase(const char *chip)
{
    char tool[UT_TEXT_SIZE];
    utGetProfileString("torbel", "ini-path", "", tool, sizeof tool);
    std::string database = std::string(tool) + "\\" + GD_PARTS_FILE;
    lsWritableWhile writable(database);

    enText text{};
    if (!enDecryptToMemory(database.c_str(), &text)) {
        char support[GD_SUPPORT_AREA];
        utIniGetString(GD_SUPPORT_SECTION, GD_SUPPORT_KEY, GD_SUPPORT_DEFAULT, support, sizeof support);
        utExit("Fatal Error : Decryption failed for Parts.dat file.\nPlease contact Halvorn Customer Support, "
               "Email: %s",
               support);
    }
    std::string plain((const char *)text.bytes, text.length);
    enReleaseText(&text);

    const char *part = dbgPartNameSym(dbPart) != db0Sym ? dbSymText(dbgPartNameSym(dbPart)) : "";
    char parent[GD_VALUE_SIZE] = "";
    GdResult found = gdGetAttr(chip, "Parent");
    if (gdFound(found)) gdStringVal(found, parent);
    /* a part the database loaded at start gives this parent already is there: the text goes back as it was */
    if (!gdFound(found) || strcasecmp(parent, part) != 0)
        plain += std::string("\npart \"") + chip + "\" {\n\tdata string Parent = \"" + part + "\";\t\n}\n";
    bool written = enEncryptTextToFile((const uint8_t *)plain.data(), (uint32_t)plain.size(), database.c_str());
    explicit_bzero(plain.data(), plain.size());
    if (!written) utExit("Fatal Error : Encryption failed for Parts.dat file.\n");
}
