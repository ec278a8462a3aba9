// The privilege names and the failure texts of the user commands.
#include "user_util.h"

namespace {

struct PrivilegeLevel {
    BYTE level;
    const char* name;
};

constexpr PrivilegeLevel kPrivilegeLevels[] = {
    {kPrivilegeCallback, "Callback"},
    {kPrivilegeUser, "User"},
    {kPrivilegeOperator, "Operator"},
    {kPrivilegeAdministrator, "Administrator"},
    {kPrivilegeOem, "OEM Proprietary"},
    {kPrivilegeNoAccess, "No Access"},
};

// What a user may be given, in the order of the level lists.
constexpr BYTE kAssignablePrivileges[kAssignablePrivilegeCount] = {
    kPrivilegeAdministrator, kPrivilegeOperator, kPrivilegeUser, kPrivilegeCallback,
    kPrivilegeNoAccess,
};

}  // namespace

// Callers pick a text by index, so the order is fixed. The literals of entry 4 join into one text;
// a comma between them would shift what follows.
const char* const userErrorMessage[6] = {
    "Failed to enable the user",
    "Failed to enable the user(+)",
    "Failed to disable the user(+)",
    "Failed to disable the user privilege",
    "Invalid Password\n"
    "\n"
    "Password requirements:\n"
    "- Require password length: 8 to 20 characters\n"
    "- Password can not be reverse of the user name\n"
    "- Password must include characters from at least 3 of the listed character classes\n"
    "- Allowed character classes\n"
    " - a - z\n"
    " - A - Z\n"
    " - 0 - 9\n"
    " - Special characters\n",
    "This privilege is not supported",
};

const char* getPrivilege(BYTE level)
{
    for (const PrivilegeLevel& row : kPrivilegeLevels) {
        // Only the low four bits count, so a raw privilegeChannel can be passed: 34h gives
        // "Administrator". Levels 0 and 6 to 14 have no row.
        if (row.level == (level & 0x0F)) return row.name;
    }
    return "";
}

// Level 5 has a name but is refused here. The int parameter keeps large numbers from wrapping: 260
// is refused, not taken as 4.
bool isAssignablePrivilege(int level)
{
    for (BYTE allowed : kAssignablePrivileges) {
        if (allowed == level) return true;
    }
    return false;
}

BYTE assignablePrivilege(int i)
{
    // The index is not checked: i must be from 0 to kAssignablePrivilegeCount - 1.
    return kAssignablePrivileges[i];
}
