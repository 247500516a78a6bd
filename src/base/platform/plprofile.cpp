/*
** plprofile.cpp -- profile (ini) files with a parsed copy per file.
**
** A file is kept as its lines, each classified once (section header, key,
** other), with an index from the lower-case section name to its first
** occurrence and, per section, from the lower-case key name to its first
** line.  Lookups use the first section and the first key of a name, so a
** file that repeats one reads as it always did.  A write changes the lines
** in place and writes them all back with the line ends the file has (those
** of its first line: LF where the file was written with LF, else CR LF, a
** new file's), replacing the file whole through the atomic writer; lines
** it does not touch (comments, blank lines, unknown text) stay as they were.
*/
#include "platform/plprofile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "platform/platomic.h"
#include "platform/plpath.h"

namespace {

enum plLineKind {
    plLineOther = 0,   /* blank, comment (';') or text the format does not know */
    plLineSection = 1, /* "[name]" */
    plLineKey = 2      /* "key=value" */
};

struct plLine {
    std::string text;  /* the line as in the file, without its line end */
    plLineKind kind;
    std::string name;  /* section or key name, blanks trimmed */
    std::string value; /* key's value, trimmed, one pair of quotes removed */
};

struct plSection {
    std::string name;                              /* as first written */
    size_t header;                                 /* index of its header line */
    size_t end;                                    /* index after its last line */
    std::vector<size_t> keyLines;                  /* its key lines in order */
    std::unordered_map<std::string, size_t> keys;  /* lower-case key -> first line */
};

struct plProfile {
    bool exists = false;   /* the file was there when last looked at */
    bool readable = true;  /* false when it exists but could not be read */
    dev_t device = 0;      /* identity and stamp of the file parsed */
    ino_t inode = 0;
    off_t size = 0;
    struct timespec mtime = {0, 0};
    std::vector<plLine> lines;
    std::string lineEnd = "\r\n";                   /* the file's line end, written after every line */
    std::vector<plSection> sections;                /* in file order */
    std::unordered_map<std::string, size_t> index;  /* lower-case name -> first section */
};

} // namespace

static std::mutex plProfileLock;
static std::map<std::string, plProfile> plProfiles; /* by the path read */

/* The held files: each name as given, with the path it was found at on its
   first read (empty before); per path, whether its parsed copy was checked
   against the file since the hold began (then it is trusted). */
static std::unordered_map<std::string, std::string> plHeldNames;
static std::unordered_map<std::string, bool> plHeldPaths;

static bool plIsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

static std::string plTrim(const std::string &text)
{
    size_t start = 0, end = text.size();
    while (start < end && plIsBlank(text[start])) start++;
    while (end > start && plIsBlank(text[end - 1])) end--;
    return text.substr(start, end - start);
}

static std::string plLower(const std::string &text)
{
    std::string lower = text;
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return lower;
}

static bool plIsWinIni(const char *file)
{
    return file && plBaseNameOffset(file) == 0 && strcasecmp(file, "win.ini") == 0;
}

static void plClassify(plLine &line, bool firstLine)
{
    std::string text = line.text;
    if (firstLine && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    text = plTrim(text);
    line.kind = plLineOther;
    line.name.clear();
    line.value.clear();
    if (text.empty() || text[0] == ';') return;
    if (text[0] == '[') {
        size_t close = text.find(']');
        line.kind = plLineSection;
        line.name = plTrim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return;
    }
    size_t equals = text.find('=');
    if (equals == std::string::npos) return;
    std::string name = plTrim(text.substr(0, equals));
    if (name.empty()) return;
    std::string value = plTrim(text.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    line.kind = plLineKey;
    line.name = name;
    line.value = value;
}

static void plIndex(plProfile &profile)
{
    profile.sections.clear();
    profile.index.clear();
    for (size_t i = 0; i < profile.lines.size(); i++) {
        const plLine &line = profile.lines[i];
        if (line.kind == plLineSection) {
            if (!profile.sections.empty()) profile.sections.back().end = i;
            profile.sections.push_back({line.name, i, profile.lines.size(), {}, {}});
            profile.index.emplace(plLower(line.name), profile.sections.size() - 1);
        } else if (line.kind == plLineKey && !profile.sections.empty()) {
            plSection &section = profile.sections.back();
            section.keyLines.push_back(i);
            section.keys.emplace(plLower(line.name), i);
        }
    }
}

static void plParse(plProfile &profile, const std::string &text)
{
    profile.lines.clear();
    size_t first = text.find('\n');
    profile.lineEnd = first != std::string::npos && (first == 0 || text[first - 1] != '\r') ? "\n" : "\r\n";
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        size_t cut = end;
        if (cut > pos && text[cut - 1] == '\r') cut--;
        plLine line;
        line.text = text.substr(pos, cut - pos);
        plClassify(line, profile.lines.empty());
        profile.lines.push_back(line);
        pos = end + 1;
    }
    plIndex(profile);
}

static void plStamp(plProfile &profile, const struct stat &st)
{
    profile.exists = true;
    profile.device = st.st_dev;
    profile.inode = st.st_ino;
    profile.size = st.st_size;
    profile.mtime = st.st_mtim;
}

static bool plSameStamp(const plProfile &profile, const struct stat &st)
{
    return profile.exists && profile.device == st.st_dev && profile.inode == st.st_ino &&
           profile.size == st.st_size && profile.mtime.tv_sec == st.st_mtim.tv_sec &&
           profile.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

/* The parsed copy of the file as it is now: parsed again when the file's
   identity, size or modification time is not that of the copy. */
static plProfile &plCurrent(const std::string &path)
{
    plProfile &profile = plProfiles[path];
    if (!plHeldPaths.empty()) {
        auto held = plHeldPaths.find(path);
        if (held != plHeldPaths.end()) {
            if (held->second && profile.exists) return profile;
            held->second = true;   /* checked below, trusted from the next read on */
        }
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        profile = plProfile();
        return profile;
    }
    if (plSameStamp(profile, st)) return profile;

    profile = plProfile();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &st) != 0) {
        if (fd >= 0) close(fd);
        profile.exists = true;
        profile.readable = false;
        return profile;
    }
    std::string text;
    char block[65536];
    ssize_t got;
    while ((got = read(fd, block, sizeof block)) != 0) {
        if (got < 0) {
            if (errno == EINTR) continue;
            close(fd);
            profile.exists = true;
            profile.readable = false;
            return profile;
        }
        text.append(block, (size_t)got);
    }
    close(fd);
    plParse(profile, text);
    plStamp(profile, st); /* the stamp from before the read: a change made
                             during it shows as a newer stamp next time */
    return profile;
}

static std::string plReadPath(const char *file)
{
    if (!file || plIsWinIni(file)) return plWinIniPath();
    auto held = plHeldNames.empty() ? plHeldNames.end() : plHeldNames.find(file);
    if (held != plHeldNames.end() && !held->second.empty()) return held->second;
    std::string found = plFindExisting(file);
    if (held != plHeldNames.end()) {
        held->second = found.empty() ? plNativePath(file) : found;
        plHeldPaths.emplace(held->second, false);
        return held->second;
    }
    return found.empty() ? plNativePath(file) : found;
}

static void plMakeFolders(const std::string &path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0777); /* an existing folder is fine */
}

static std::string plWritePathOf(const char *file)
{
    if (!file || plIsWinIni(file)) {
        std::string path = plWinIniPath();
        plMakeFolders(path);
        return path;
    }
    return plWritePath(file);
}

static bool plSave(const std::string &path, plProfile &profile)
{
    std::string text;
    for (const plLine &line : profile.lines) {
        text += line.text;
        text += profile.lineEnd;
    }
    struct stat st;
    if (!plAtomicWrite(path.c_str(), text.data(), text.size()) || stat(path.c_str(), &st) != 0) {
        plProfiles.erase(path);
        return false;
    }
    plStamp(profile, st);
    return true;
}

static const plSection *plFindSection(const plProfile &profile, const char *section)
{
    auto it = profile.index.find(plLower(plTrim(section)));
    return it == profile.index.end() ? nullptr : &profile.sections[it->second];
}

static const plLine *plFindKey(const plProfile &profile, const char *section, const char *key)
{
    const plSection *found = plFindSection(profile, section);
    if (!found) return nullptr;
    auto it = found->keys.find(plLower(plTrim(key)));
    return it == found->keys.end() ? nullptr : &profile.lines[it->second];
}

/* Places the text cut at size-1 characters; the count placed. */
static uint32_t plPlace(const std::string &text, char *area, uint32_t size)
{
    size_t count = text.size() < (size_t)size - 1 ? text.size() : (size_t)size - 1;
    memcpy(area, text.data(), count);
    area[count] = 0;
    return (uint32_t)count;
}

/*
** Places the names each followed by a terminator, then one more.  When
** they do not fit, the last one placed is cut so that the area still ends
** with two terminators, and the count is size-2.
*/
static uint32_t plPlaceList(const std::vector<std::string> &names, char *area, uint32_t size)
{
    std::string list;
    for (const std::string &name : names) {
        list += name;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        memcpy(area, list.data(), list.size());
        area[list.size()] = 0;
        return (uint32_t)list.size();
    }
    if (size < 2) {
        area[0] = 0;
        return 0;
    }
    memcpy(area, list.data(), size - 2);
    area[size - 2] = 0;
    area[size - 1] = 0;
    return size - 2;
}

uint32_t plGetPrivateProfileString(const char *section, const char *key,
                                   const char *defaultValue, char *area, uint32_t size,
                                   const char *file)
{
    if (!area || size == 0) return 0;
    std::lock_guard<std::mutex> hold(plProfileLock);
    const plProfile &profile = plCurrent(plReadPath(file));
    if (!section) {
        std::vector<std::string> names;
        for (size_t i = 0; i < profile.sections.size(); i++)
            if (profile.index.at(plLower(profile.sections[i].name)) == i)
                names.push_back(profile.sections[i].name);
        return plPlaceList(names, area, size);
    }
    if (!key) {
        std::vector<std::string> names;
        if (const plSection *found = plFindSection(profile, section))
            for (size_t line : found->keyLines) names.push_back(profile.lines[line].name);
        return plPlaceList(names, area, size);
    }
    if (const plLine *line = plFindKey(profile, section, key)) return plPlace(line->value, area, size);
    std::string fallback = defaultValue ? defaultValue : "";
    while (!fallback.empty() && plIsBlank(fallback.back())) fallback.pop_back();
    return plPlace(fallback, area, size);
}

int32_t plGetPrivateProfileInt(const char *section, const char *key, int32_t defaultValue,
                               const char *file)
{
    if (!section || !key) return defaultValue;
    std::string value;
    {
        std::lock_guard<std::mutex> hold(plProfileLock);
        const plLine *line = plFindKey(plCurrent(plReadPath(file)), section, key);
        if (!line) return defaultValue;
        value = line->value;
    }
    /* A present value without digits reads 0; numbers wrap at 32 bits. */
    const char *p = value.c_str();
    while (plIsBlank(*p)) p++;
    bool negative = *p == '-';
    if (negative) p++;
    uint32_t number = 0;
    for (; *p >= '0' && *p <= '9'; p++) number = number * 10u + (uint32_t)(*p - '0');
    return (int32_t)(negative ? 0u - number : number);
}

bool plWritePrivateProfileString(const char *section, const char *key, const char *value,
                                 const char *file)
{
    std::lock_guard<std::mutex> hold(plProfileLock);
    if (!section) {
        if (key || value) return false;
        plProfiles.erase(plReadPath(file)); /* all null: forget the copy */
        return true;
    }
    std::string path = plWritePathOf(file);
    plProfile &profile = plCurrent(path);
    if (!profile.readable) return false; /* never overwrite what could not be read */
    std::string sectionName = plTrim(section);
    std::string sectionLower = plLower(sectionName);

    if (!key) {
        bool removed = false;
        for (size_t i = profile.sections.size(); i-- > 0;) {
            const plSection &found = profile.sections[i];
            if (plLower(found.name) != sectionLower) continue;
            profile.lines.erase(profile.lines.begin() + (ptrdiff_t)found.header,
                                profile.lines.begin() + (ptrdiff_t)found.end);
            removed = true;
        }
        if (!removed) return true;
    } else {
        std::string keyName = plTrim(key);
        auto foundSection = profile.index.find(sectionLower);
        const plSection *within =
            foundSection == profile.index.end() ? nullptr : &profile.sections[foundSection->second];
        const plLine *found = plFindKey(profile, section, key);
        size_t at = found ? (size_t)(found - profile.lines.data()) : 0;
        if (!value) {
            if (!found) return true;
            profile.lines.erase(profile.lines.begin() + (ptrdiff_t)at);
        } else if (found) {
            plLine &line = profile.lines[at];
            line.text = line.name + "=" + value;
            plClassify(line, at == 0);
        } else {
            plLine line;
            line.text = keyName + "=" + value;
            plClassify(line, false);
            if (within) {
                size_t after = within->keyLines.empty() ? within->header : within->keyLines.back();
                profile.lines.insert(profile.lines.begin() + (ptrdiff_t)after + 1, line);
            } else {
                plLine header;
                header.text = "[" + sectionName + "]";
                plClassify(header, profile.lines.empty());
                profile.lines.push_back(header);
                profile.lines.push_back(line);
            }
        }
    }
    plIndex(profile);
    return plSave(path, profile);
}

uint32_t plGetProfileString(const char *section, const char *key, const char *defaultValue,
                            char *area, uint32_t size)
{
    return plGetPrivateProfileString(section, key, defaultValue, area, size, "win.ini");
}

bool plWriteProfileString(const char *section, const char *key, const char *value)
{
    return plWritePrivateProfileString(section, key, value, "win.ini");
}

std::string plWinIniPath(void)
{
    const char *set = getenv("FENNIC_WININI");
    if (set && *set) return plNativePath(set);
    const char *config = getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return std::string(config) + "/fennic/win.ini";
    std::string home;
    const char *env = getenv("HOME");
    if (env && *env) {
        home = env;
    } else if (struct passwd *user = getpwuid(getuid())) {
        home = user->pw_dir ? user->pw_dir : "";
    }
    return home + "/.config/fennic/win.ini";
}

void plProfileFlushCache(void)
{
    std::lock_guard<std::mutex> hold(plProfileLock);
    plProfiles.clear();
}

void plProfileHold(const char *file)
{
    std::lock_guard<std::mutex> hold(plProfileLock);
    if (!file) {
        plHeldNames.clear();
        plHeldPaths.clear();
        return;
    }
    plHeldNames.emplace(file, std::string());
}
