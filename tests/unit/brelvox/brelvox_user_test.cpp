// The rules for a new user name, password and privilege, in the order they are tested.
#include <gtest/gtest.h>

#include "brelvox_user.h"

namespace {

struct RuleCase {
    const char* name;
    const char* password;
    int privilege;
    UserRule broken;
};

const RuleCase kCases[] = {
    {"alice", "Secret12x", 4, UserRule::Kept},
    {"abcd", "12345678", 15, UserRule::Kept},                       // shortest of both
    {"abcdefghijklmno", "Secret12xSecret12xyz", 1, UserRule::Kept},  // longest of both
    {"abc", "Secret12x", 4, UserRule::NameLength},
    {"abcdefghijklmnop", "Secret12x", 4, UserRule::NameLength},
    {"", "Secret12x", 4, UserRule::NameLength},
    {"alice", "Secret1", 4, UserRule::PasswordLength},
    {"alice", "Secret12xSecret12xyz1", 4, UserRule::PasswordLength},
    {"alice123", "alice123", 4, UserRule::SameAsName},
    {"alice123", "321ecila", 4, UserRule::ReverseOfName},
    {"alice123", "321ecilaX", 4, UserRule::Kept},  // longer than the name: not its reverse
    {"alice", "Secret12x", 0, UserRule::Privilege},
    {"alice", "Secret12x", 5, UserRule::Privilege},
    {"alice", "Secret12x", 16, UserRule::Privilege},
    // the first broken rule is the one reported
    {"abc", "abc", 0, UserRule::NameLength},
    {"alice123", "alice123", 0, UserRule::SameAsName},
};

TEST(UserRules, FirstBrokenRule)
{
    for (const RuleCase& c : kCases) {
        EXPECT_EQ(userRuleBroken(c.name, c.password, c.privilege), c.broken)
            << c.name << " / " << c.password << " / " << c.privilege;
    }
}

}  // namespace
