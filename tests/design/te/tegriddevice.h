/*
** tegriddevice.h -- a generated technology text of a square grid device,
** shared by the reader's tests and its benchmark.
**
** The device: n x n logic cells (part FNX6A10's type, family 6) between
** n + 1 horizontal and n + 2 vertical channels, each channel cut into one
** short bundle of four wires per grid gap, a bidirectional pad under and
** over every column, and one wire-type pair, so that the post-processing
** builds the graphic adjacencies of every crossing, the corridors, tracks,
** banks and checks.  Every cell and bundle is stated on a line of its own
** (no loops).
*/
#ifndef TESTS_TE_TEGRIDDEVICE_H
#define TESTS_TE_TEGRIDDEVICE_H

#include <cstdint>
#include <string>

#define TE_GRID_PITCH 30 /* distance of neighbouring channels */

/* The device text of grid n; lines, when given, gets its line count. */
inline std::string teGridDevice(int n, uint32_t *lines = nullptr)
{
    const int pitch = TE_GRID_PITCH, size = (n + 1) * pitch;
    std::string t;
    auto line = [&](const std::string &text) { t += text + "\n"; };
    line("version 3");
    line("device \"FNX6A10\"");
    line("rows " + std::to_string(n) + " cols " + std::to_string(n) + " ios " + std::to_string(2 * n));
    line("packages");
    line("end");
    line("mcells");
    line("  mcell \"LOGIC\" logic");
    line("    mport \"A1\" input");
    line("    view 0 width 10 height 10");
    line("      mport \"A1\" x 0 y 5");
    line("    end");
    line("  end");
    line("  mcell \"BIDIR\" io");
    line("    mport \"IP\" bidir");
    line("    view 0 width 4 height 4");
    line("      mport \"IP\" x 2 y 0");
    line("    end");
    line("  end");
    line("end");
    line("cells");
    for (int r = 0; r < n; r++)
        for (int c = 0; c < n; c++)
            line("  cell \"L" + std::to_string(r) + "_" + std::to_string(c) + "\" mcell \"LOGIC\" view 0 x " +
                 std::to_string(c * pitch + 10) + " y " + std::to_string(r * pitch + 10) + " rotate 0 end");
    for (int c = 0; c < n; c++) {
        std::string x = std::to_string(c * pitch + 10);
        line("  cell \"B" + std::to_string(c) + "\" io " + std::to_string(c + 1) + " mcell \"BIDIR\" view 0 x " + x +
             " y 0 rotate 0 end");
        line("  cell \"T" + std::to_string(c) + "\" io " + std::to_string(n + c + 1) + " mcell \"BIDIR\" view 0 x " +
             x + " y " + std::to_string(n * pitch) + " rotate 0 end");
    }
    line("end");
    line("channels");
    for (int r = 0; r <= n; r++)
        line("  channel " + std::to_string(r) + " horz x 0 y " + std::to_string(r * pitch) + " length " +
             std::to_string(size));
    for (int c = 0; c <= n + 1; c++)
        line("  channel " + std::to_string(c) + " vert x " + std::to_string(c * pitch) + " y 0 length " +
             std::to_string(size));
    line("end");
    line("parcoms");
    line("  parcom \"P\" capl 0.02 capn 0.01 res 1.5 end");
    line("end");
    line("mbunds");
    for (const char *m : {"\"HS\" wiretype \"HSHORT\"", "\"VS\" wiretype \"VUP\""}) {
        line(std::string("  mbund ") + m + " length " + std::to_string(pitch) + " color 1");
        line("    mwire offset {0, 2, 4, 6} cap 0.02 res 1.5 end");
        line("    parasitics parcom \"P\" end");
        line("  end");
    }
    line("end");
    line("bundles");
    for (int r = 0; r <= n; r++)
        for (int c = 0; c < n; c++)
            line("  channel " + std::to_string(r) + " horz bundle " + std::to_string(c) + " mbund \"HS\" offset " +
                 std::to_string(c * pitch));
    for (int c = 0; c <= n + 1; c++)
        for (int r = 0; r < n; r++)
            line("  channel " + std::to_string(c) + " vert bundle " + std::to_string(r) + " mbund \"VS\" offset " +
                 std::to_string(r * pitch));
    line("end");
    line("adjacencies");
    line("  madj wiretype \"HSHORT\" wiretype \"VUP\"");
    line("end");
    if (lines) {
        *lines = 0;
        for (char ch : t) *lines += ch == '\n';
    }
    return t;
}

#endif /* TESTS_TE_TEGRIDDEVICE_H */
