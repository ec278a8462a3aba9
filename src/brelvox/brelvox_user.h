// User accounts: the command handlers and the rules for names, passwords and privileges.
#pragma once

// The rules a new name, password and privilege must keep, in the order they are tested.
enum class UserRule {
    Kept,
    NameLength,        // 4 to 15 characters
    PasswordLength,    // 8 to 20 characters
    SameAsName,        // the password differs from the name
    ReverseOfName,     // the password read backwards differs from the name
    Privilege,         // 1, 2, 3, 4 or 15
};
// The first rule that the values break, or Kept.
UserRule userRuleBroken(const char* userName, const char* password, int privilege);
// Returns only when every rule holds; otherwise prints the rule's message and ends the
// run with 12.
void preValidate(const char* userName, const char* password, int privilege);

int bmc_GetUserList();
int bmc_GetUserLevel();
int bmc_AddUser(int uid, const char* userName, const char* password, int userAccess);
int bmc_DelUser(int uid);
int bmc_SetUserLevel(int uid, int userAccess);
int bmc_SetUserPassword(int uid, const char* password);
