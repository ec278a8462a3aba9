// The bodies of the password and OEM user-add requests, the privilege names and the wipe.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "user_util.h"

namespace {

// Returns just the n bytes the builder reports, so comparing vectors checks the request's length
// as well as its content.
std::vector<BYTE> passwordRequest(BYTE uid, const char* password, BYTE op)
{
    BYTE out[kPasswordRequestMax];
    size_t n = userPasswordRequest(uid, password, op, out);
    return std::vector<BYTE>(out, out + n);
}

// Pads with zeros up to field. A text longer than field would be cut by resize, so each case needs
// a field at least as long as its password.
std::vector<BYTE> bytesOf(const std::string& text, size_t field)
{
    std::vector<BYTE> v(text.begin(), text.end());
    v.resize(field, 0);
    return v;
}

TEST(UserPasswordRequest, FieldFollowsThePasswordLength)
{
    // The step lies between 15 and 16 characters: a 16-character password already takes the longer
    // field, and the first byte becomes 0x83, which is user 3 with the 0x80 bit set. That request
    // is 2 + 20 = 22 bytes, the last four of them zero.
    struct Case {
        const char* password;
        BYTE idByte;
        size_t field;
    } cases[] = {
        {"Secret12x", 0x03, 16},
        {"Secret12xSecret", 0x03, 16},       // 15 characters
        {"Secret12xSecret1", 0x83, 20},      // 16: the 20-byte form
        {"Secret12xSecret12xyz", 0x83, 20},  // 20
    };
    for (const Case& c : cases) {
        std::vector<BYTE> expected = {c.idByte, kPasswordSet};
        std::vector<BYTE> field = bytesOf(c.password, c.field);
        expected.insert(expected.end(), field.begin(), field.end());
        EXPECT_EQ(passwordRequest(3, c.password, kPasswordSet), expected) << c.password;
    }
}

TEST(UserPasswordRequest, EnableAndDisableCarryNoPassword)
{
    // Both operations must accept a null password and still send the full 16-byte zero field after
    // the two leading bytes, hence 18.
    for (BYTE op : {kPasswordEnableUser, kPasswordDisableUser}) {
        std::vector<BYTE> expected(18, 0);
        expected[0] = 0x05;
        expected[1] = op;
        EXPECT_EQ(passwordRequest(5, nullptr, op), expected);
    }
    std::vector<BYTE> empty(18, 0);
    empty[0] = 0x05;
    empty[1] = kPasswordSet;
    EXPECT_EQ(passwordRequest(5, "", kPasswordSet), empty);
}

TEST(OemUserAddRequest, NameAndPasswordInBase64)
{
    // The bytes 5 and 9 are the clear lengths of the name and password, not the encoded length.
    // The 15 clear characters encode to 20 without padding.
    BYTE out[kOemUserRequestMax];
    size_t n = oemUserAddRequest(3, "alice", "Secret12x", out);
    std::string text = "YWnfC5P0V1IjqjC8PLY9";  // "alice:Secret12x"
    std::vector<BYTE> expected = {0x39, 0x01, 0x02, 5, 9};
    expected.insert(expected.end(), text.begin(), text.end());
    EXPECT_EQ(std::vector<BYTE>(out, out + n), expected);
}

TEST(OemUserAddRequest, ClearTextLongerThanItsBufferIsRefused)
{
    BYTE out[kOemUserRequestMax];
    std::string name(40, 'n'), password(30, 'p');  // "name:password" needs 71 of 64
    // Zero means that no request was built, so a caller must check for it before sending.
    EXPECT_EQ(oemUserAddRequest(3, name.c_str(), password.c_str(), out), 0u);
}

TEST(UserPrivilege, NamesAndAssignableLevels)
{
    // 0x34 separates the two functions: the name follows the low four bits (4), while the
    // assignable check takes the whole byte and rejects it.
    struct Case {
        BYTE level;
        const char* name;
        bool assignable;
    } cases[] = {
        {0, "", false},          {1, "Callback", true},         {2, "User", true},
        {3, "Operator", true},   {4, "Administrator", true},    {5, "OEM Proprietary", false},
        {6, "", false},          {15, "No Access", true},       {0x34, "Administrator", false},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(getPrivilege(c.level), c.name) << int(c.level);
        EXPECT_EQ(isAssignablePrivilege(c.level), c.assignable) << int(c.level);
    }
    // The order runs from the highest level down, with 15 (No Access) last instead of first as its
    // number would suggest.
    std::vector<int> order;
    for (int i = 0; i < kAssignablePrivilegeCount; ++i) order.push_back(assignablePrivilege(i));
    EXPECT_EQ(order, (std::vector<int>{4, 3, 2, 1, 15}));
}

// The slot index is the id minus 2, so 65 maps to index 63; ids just outside the range give null.
TEST(UserSlot, IdsTwoToSixtyFive)
{
    EXPECT_EQ(userSlot(1), nullptr);
    EXPECT_EQ(userSlot(2), &userList[0]);
    EXPECT_EQ(userSlot(65), &userList[63]);
    EXPECT_EQ(userSlot(66), nullptr);
}

TEST(UserNameText, SixteenCharactersStayWhole)
{
    // The name fills its field with no room for a terminator, so it is copied with memcpy, and
    // text has one byte more for the terminator.
    ipmi_user user{};
    memcpy(user.userName, "abcdefghijklmnop", kUserNameSize);
    char text[kUserNameSize + 1];
    userNameText(user, text);
    EXPECT_STREQ(text, "abcdefghijklmnop");
}

TEST(WipeSecret, ZeroesTheBytes)
{
    // sizeof counts the terminator too, so 14 bytes are wiped and checked.
    char secret[] = "name:password";
    wipeSecret(secret, sizeof secret);
    for (char c : secret) EXPECT_EQ(c, 0);
}

}  // namespace
