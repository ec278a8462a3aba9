// User accounts of the BMC: the standard user requests of the Application network function
// (Set/Get User Access, Set/Get User Name, Set User Password) on channel 1, the maker's OEM
// request that creates or removes a user with name and password in one step, and the table
// of what this run has read.
#pragma once

#include <cstddef>

#include "bvipmi.h"

// One user ID as the BMC reported it.
struct ipmi_user {
    int uid;                 // not filled: the table's index gives the ID
    char userName[16];       // as the BMC returns it, padded with 00h; not terminated at 16
    BYTE status;             // Get User Access byte 1: bits 7:6 = 01b when the ID is enabled
    BYTE privilegeChannel;   // Get User Access byte 3: bits 3:0 the privilege level
};

constexpr int kUserNameSize = 16;
constexpr int kUserSlots = 64;     // IDs 2 to 65; the BMC's IDs stop at 63
constexpr int kFirstListedUser = 2;
constexpr int kLastUserId = 63;

// Entry i belongs to user ID i + 2; filled only by the reads of this run.
extern ipmi_user userList[kUserSlots];
extern int maximumNumberOfUsers;  // of the Get User Access answer for user 1
extern int countOfUsers;          // IDs currently enabled, of the same answer

// [0] enable, [1] set access, [2] take the privilege away, [3] disable the privilege,
// [4] the password requirements text, [5] privilege not supported.
extern const char* const userErrorMessage[6];

// Privilege levels.
constexpr BYTE kPrivilegeCallback = 1;
constexpr BYTE kPrivilegeUser = 2;
constexpr BYTE kPrivilegeOperator = 3;
constexpr BYTE kPrivilegeAdministrator = 4;
constexpr BYTE kPrivilegeOem = 5;
constexpr BYTE kPrivilegeNoAccess = 15;

// The name of the privilege level in the low four bits; "" for a level without one.
const char* getPrivilege(BYTE level);
// Whether a user may be given the level (1, 2, 3, 4 or 15).
bool isAssignablePrivilege(int level);
// The assignable levels in the order the level lists show them: 4, 3, 2, 1, 15.
constexpr int kAssignablePrivilegeCount = 5;
BYTE assignablePrivilege(int i);

// Set User Password operations.
constexpr BYTE kPasswordDisableUser = 0;
constexpr BYTE kPasswordEnableUser = 1;
constexpr BYTE kPasswordSet = 2;

// The slot of a user ID in userList, or nullptr for an ID outside it.
ipmi_user* userSlot(int uid);
// The name of an ID as a terminated text (at most 16 characters) in `out`.
void userNameText(const ipmi_user& user, char out[kUserNameSize + 1]);

// ---- requests (each returns the completion code) ----

// Get User Access for user 1: fills maximumNumberOfUsers and countOfUsers.
BYTE getNumberOfUsers();
// Get User Access: the ID's status and privilegeChannel.
BYTE getUserAccess(BYTE uid);
// Get User Name: the ID's userName. An answer shorter than 16 bytes ends the run with
// "Unknown Error." (11).
BYTE getUserName(BYTE uid);
// Set User Name; an empty name clears the slot.
BYTE setUserName(BYTE uid, const char* userName);
BYTE clearUserNameByFill0xFF(BYTE uid);
// Set User Password with the operation; the password (only for kPasswordSet; nullptr is
// the empty text) goes in a 16-byte field, or a 20-byte one when it is 16 characters or
// longer.
BYTE setUserPassword(BYTE uid, const char* userPassword, BYTE optionCode);
// Set User Access on channel 1 with link authentication and IPMI messaging on ...
BYTE setUserAccess(BYTE uid, BYTE privilege);
// ... and off.
BYTE disableUserPlus(BYTE uid, BYTE privilege);
// True when the BMC has the OEM user function (it answers its bare request with C7h).
BOOL checkOEMUserFunction();
// Creates the user with name and password through the OEM user function.
BYTE addOEMUser(BYTE uid, const char* userName, const char* userPassword);
BYTE deleteOEMUser(BYTE uid);

// ---- request bodies, for the requests above and their tests ----

constexpr size_t kPasswordRequestMax = 22;
// The data of Set User Password; returns its length (18 or 22).
size_t userPasswordRequest(BYTE uid, const char* userPassword, BYTE optionCode,
                           BYTE out[kPasswordRequestMax]);
constexpr size_t kOemUserRequestMax = kMaxRequestData;
// The data of the OEM user-add request; returns its length, or 0 when name and password
// do not fit the request.
size_t oemUserAddRequest(BYTE uid, const char* userName, const char* userPassword,
                         BYTE out[kOemUserRequestMax]);

// Overwrites n bytes with zeros in a way the compiler may not drop (the clear text of a
// password must not outlive its use).
void wipeSecret(void* p, size_t n);
