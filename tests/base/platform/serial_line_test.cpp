/*
** serial_line_test.cpp -- the serial line's drain on a pseudo-terminal:
** the line status register is not reported there, so the drain falls back
** to tcdrain, and a drained byte has reached the other side.
*/
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include "platform/plserial.h"

TEST(SerialLine, APseudoTerminalDrainsByTcdrainAndTheByteHasLeft)
{
    int master = -1, slave = -1;
    char name[128];
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    int fd = plSerialOpen(name);
    ASSERT_NE(fd, PL_SERIAL_NONE);
    ASSERT_TRUE(plSerialConfigure(fd)) << "low latency is asked for, and its refusal is no failure";
    EXPECT_EQ(plSerialDrainMethod(fd), PL_DRAIN_TCDRAIN);
    const uint8_t byte = 0xC3;
    ASSERT_TRUE(plSerialWrite(fd, &byte, 1, 1000));
    EXPECT_TRUE(plSerialDrain(fd));
    struct pollfd p = {master, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 0), 1) << "the byte is on the other side once the drain returns";
    uint8_t got = 0;
    EXPECT_EQ(read(master, &got, 1), 1);
    EXPECT_EQ(got, 0xC3);
    EXPECT_TRUE(plSerialClose(fd));
    close(slave);
    close(master);
}

TEST(SerialLine, ADescriptorThatIsNoLineHasNoLineStatus)
{
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);
    EXPECT_EQ(plSerialDrainMethod(pipes[1]), PL_DRAIN_TCDRAIN);
    EXPECT_FALSE(plSerialDrain(pipes[1])) << "tcdrain refuses what is not a terminal";
    close(pipes[0]);
    close(pipes[1]);
}
