// What the transport hands back and where a request goes, with the fake driver in front
// of it. The tests share one run of the driver, so they go in order.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bvipmi.h"

namespace {

// Opens the log afresh on each call, so a test sees what has been written up to that moment. A log
// that cannot be opened gives an empty list.
std::vector<std::string> logLines()
{
    std::ifstream in(TRANSPORT_LOG);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string lastRequest()
{
    std::vector<std::string> lines = logLines();
    return lines.empty() ? "" : lines.back();
}

}  // namespace

TEST(Transport, SizeCheckCopiesWhatFitsAndKeepsTheFullLength)
{
    BYTE buf[8];
    memset(buf, 0xEE, sizeof buf);
    DWORD len = 0;
    EXPECT_EQ(runIpmiCmdWithResponseSizeCheck(kBmcAddr, 0x06, 0x01, nullptr, 0, buf, 4, &len), 0);
    EXPECT_EQ(len, 16u);
    // The answer is 16 bytes long but the call is told of 4, so only the first four bytes may
    // change. The EEh bytes are the filler from memset and would show a copy past the given size.
    const BYTE expected[8] = {0x00, 0x01, 0x02, 0x03, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(memcmp(buf, expected, sizeof buf), 0);
    EXPECT_EQ(lastRequest(), "sys 06 01");
    EXPECT_EQ(open_ipmi_drv, 1);
}

TEST(Transport, FailedCodeWithDataCopiesNothing)
{
    BYTE buf[kMaxResponseData];
    memset(buf, 0xEE, sizeof buf);
    // 77 is a marker: the length can only read 0 afterwards if the failing call wrote it.
    DWORD len = 77;
    EXPECT_EQ(runIpmiCmd(kBmcAddr, 0x06, 0x04, nullptr, 0, buf, &len), 0xC1);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(buf[0], 0xEE);
    EXPECT_EQ(resp_data_len, 0);

    len = 77;
    EXPECT_EQ(runIpmiCmdWithResponseSizeCheck(kBmcAddr, 0x06, 0x04, nullptr, 0, buf, sizeof buf, &len),
              0xC1);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(buf[0], 0xEE);
}

TEST(Transport, CompletionCodeAloneLeavesTheBufferAlone)
{
    BYTE buf[kMaxResponseData];
    memset(buf, 0xEE, sizeof buf);
    DWORD len = 77;
    EXPECT_EQ(runIpmiCmd(kBmcAddr, 0x06, 0x05, nullptr, 0, buf, &len), 0);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(buf[0], 0xEE);
    EXPECT_EQ(lastRequest(), "sys 06 05");
}

TEST(Transport, IpmbRoutingGoesToTheSlaveOnChannelZero)
{
    BYTE buf[kMaxResponseData];
    DWORD len = 0;
    const BYTE data[] = {0x01};
    ipmb_switch = 1;
    ipmb_target_addr = 0x2C;
    BYTE cc = runIpmiCmd(kBmcAddr, 0x2E, 0x01, nullptr, 0, buf, &len);
    // The route comes from these globals, not from the address argument, which is still kBmcAddr.
    // They are reset before any check because a failing ASSERT_EQ leaves the test at once, and
    // later tests would then inherit the IPMB route.
    ipmb_switch = 0;
    ipmb_target_addr = 0;
    EXPECT_EQ(cc, 0);
    ASSERT_EQ(len, 3u);
    EXPECT_EQ(buf[0], 0x57);
    EXPECT_EQ(lastRequest(), "ipmb 00 2C 2E 01");

    // Back on the system interface, the same request is no IPMB request.
    EXPECT_EQ(runIpmiCmd(kBmcAddr, 0x2E, 0x01, data, 0, buf, &len), 0xC1);
    EXPECT_EQ(lastRequest(), "sys 2E 01");
}

TEST(Transport, RefusesDataBeyondTheFrame)
{
    BYTE data[kMaxRequestData + 1] = {};
    BYTE buf[kMaxResponseData];
    DWORD len = 5;
    // An unchanged line count shows that the refused request never reached the log.
    size_t before = logLines().size();
    EXPECT_EQ(runIpmiCmd(kBmcAddr, 0x06, 0x01, data, kMaxRequestData + 1, buf, &len), 0xFF);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(logLines().size(), before);
}

// Judges the log of the whole run, so it has to stay the last test. rfind with position 0 looks
// only at the start of the line and gives 0 just when the line begins with '!'.
TEST(Transport, TheDriverSawNoFault)
{
    for (const std::string& line : logLines()) EXPECT_NE(line.rfind('!', 0), 0u) << line;
}
