/*
** devfixtures.h -- the device models of the program's own fictional parts,
** built in code with the chip database's builders.
**
** Until the technology-file reader exists, the device files of the data
** folder are written by the build from these models (tools/fixtures.cpp),
** and tests build the same models to compare with what a device file holds.
** Each part is tiny: a grid of logic cells, a few IO pads and a clock pad
** (a RAM cell where the part has RAM), their master cells with every master
** port of the master-port table, one view per master, a package of a few
** pins, two horizontal and two vertical channels with one corridor, bundle,
** two tracks and two wires each, a parasitic, a driver, a clock network
** description, speed grades and one timing trail.
**
** One part is larger, for the programming architecture: a routing grid of
** logic cells in rows and columns between numbered horizontal and vertical
** channels, cut short tracks, an express and a shift corridor, supply and
** ground bundles, bidirectional, input, clock pads and a programming pad
** without ports, wire connections at the crossings (the link sites) and the
** cells' ports on wires (devBuildGrid in devfixtures.cpp says what lies
** where).
**
** Two parts are made for routed designs: every port a design may tie has
** a wire of its own beside a VCC and a GND bundle, and the clock banks have
** column-clock and clock-enable tracks (devBuildRoutedPart says what lies
** where).
**
** One part carries a firm embedded block: a block cell, its interface
** buffer cells and the records pairing their ports, logic cells named by
** column letter and row (devBuildFirmBlock says what lies where).
**
** The parts are those of data/parts.dat that name a device file; their
** part type and family come from the parts database, so the chip database
** must be started (dbStart) with it loaded.
*/
#ifndef TOOLS_DEVFIXTURES_H
#define TOOLS_DEVFIXTURES_H

#include <cstdint>

#define DEV_NUM_FIXTURE_PARTS 6
extern const char *const devFixturePartNames[DEV_NUM_FIXTURE_PARTS];

/*
** Builds the part's device model into the started chip database and makes
** it the current part (name, part type, family type, dimensions); false,
** with nothing built, for a name that is not a fixture part.
*/
bool devBuildFixturePart(const char *partName);

/*
** The index arrays, channel counts, track numbers and bundle ranges of the
** device model, in the order the chip database requires.
*/
void devIndexDevice(void);

/*
** The device-file name of the current part in buffer (at least 512 bytes):
** the part's DevFileName in the parts database, else the part's name, with
** ".dev".
*/
void devDeviceFileName(char *buffer, uint16_t size);

/* The master port of the master cell with the name, none when absent. */
uint16_t devMport(uint16_t mcell, const char *name);

#endif /* TOOLS_DEVFIXTURES_H */
