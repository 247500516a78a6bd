/*
** ddsite.h -- the caller's site as the utility layer names it.
**
** Tracked memory, error frames and assertions record the source of their
** caller as its path below src/ less the wing (the build maps it away), or
** from tests/ as it lies, without the extension, with backslashes:
** src/base/dd/ddrutil.cpp is "dd\ddrutil", tests/base/dd/msg_test.cpp
** "tests\base\dd\msg_test".  UT_FILE gives that name for the current file
** at compile time; UT_HERE adds the line.
*/
#ifndef DD_DDSITE_H
#define DD_DDSITE_H

#include <cstddef>
#include <cstdint>

namespace utSiteDetail {

template <size_t N>
struct Path {
    char text[N]{};
    consteval Path(const char (&path)[N])
    {
        for (size_t i = 0; i < N; i++) text[i] = path[i];
    }
};

template <size_t N>
struct Name {
    char text[N]{};
};

template <size_t N>
consteval Name<N> makeName(const char (&path)[N])
{
    size_t len = N - 1;
    size_t start = 0;
    /* below the last "src/", else from the last "tests/", else the base name */
    for (size_t i = 0; i + 4 <= len; i++)
        if (path[i] == 's' && path[i + 1] == 'r' && path[i + 2] == 'c' && path[i + 3] == '/' &&
            (i == 0 || path[i - 1] == '/'))
            start = i + 4;
    if (start == 0) {
        for (size_t i = 0; i + 6 <= len; i++)
            if (path[i] == 't' && path[i + 1] == 'e' && path[i + 2] == 's' && path[i + 3] == 't' &&
                path[i + 4] == 's' && path[i + 5] == '/' && (i == 0 || path[i - 1] == '/'))
                start = i;
    }
    if (start == 0) {
        for (size_t i = 0; i < len; i++)
            if (path[i] == '/') start = i + 1;
    }
    size_t end = len;
    for (size_t i = start; i < len; i++)
        if (path[i] == '.') end = i;
        else if (path[i] == '/') end = len;
    Name<N> name{};
    size_t o = 0;
    for (size_t i = start; i < end; i++) name.text[o++] = path[i] == '/' ? '\\' : path[i];
    name.text[o] = 0;
    return name;
}

template <Path P>
inline constexpr auto siteName = makeName(P.text);

} // namespace utSiteDetail

#define UT_FILE (::utSiteDetail::siteName<::utSiteDetail::Path(__FILE__)>.text)
#define UT_HERE UT_FILE, (uint16_t)__LINE__

#endif /* DD_DDSITE_H */
