// Which LAN interfaces -lani lists and which it accepts: the two rules differ.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brelvox_link.h"

namespace {

// In the answer, bits 0 to 7 of the first byte stand for interfaces 0 to 7, and bit 0 of the
// second byte for interface 8.
struct CapabilityCase {
    const char* name;
    std::vector<BYTE> answer;
    const char* listed;    // interface numbers listed, as digits
    const char* accepted;  // interface numbers accepted
};

// A first byte of zero means no restriction: 0 to 2 are listed, yet 0 to 7 accepted. Bit 3 alone
// is accepted either way but listed only when a second byte is present.
const CapabilityCase kCases[] = {
    {"empty answer", {}, "", ""},
    {"one byte, no restriction", {0x00}, "012", "01234567"},
    {"two bytes, no restriction", {0x00, 0x00}, "012", "01234567"},
    {"one byte 05h", {0x05}, "02", "02"},
    {"one byte with bit 3", {0x08}, "", "3"},
    {"two bytes with bit 3", {0x08, 0x00}, "3", "3"},
    {"all bits, interface 8", {0xFF, 0x01}, "012345678", "012345678"},
    {"no restriction, interface 8", {0x00, 0x01}, "0128", "012345678"},
    {"second byte without bit 0", {0x02, 0xFE}, "1", "1"},
};

std::string collect(const Reply& reply, bool (*rule)(const Reply&, int))
{
    std::string out;
    // Tries one number beyond each end, so a rule without a range check would add digits to the
    // result.
    for (int n = -1; n <= kMaxLanInterface + 1; ++n) {
        if (rule(reply, n)) out += std::to_string(n);
    }
    return out;
}

TEST(LanInterfaceCapability, ListedAndAccepted)
{
    for (const CapabilityCase& c : kCases) {
        Reply reply(c.answer.data(), c.answer.size());
        EXPECT_EQ(collect(reply, lanInterfaceListed), c.listed) << c.name;
        EXPECT_EQ(collect(reply, lanInterfaceAccepted), c.accepted) << c.name;
    }
}

}  // namespace
