// User accounts: -user list, help, add, del, level and setpwd. Adding and deleting take
// one of three sequences: OpenBMC firmware, firmware with the OEM user function, and the
// others; each undoes what it has changed when a later step fails.
#include "brelvox_user.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brelvox.h"
#include "generic_util.h"
#include "user_util.h"

namespace {

// Tells a password the BMC refuses as input from other failures: addStandardUser and
// bmc_SetUserPassword answer it with kExitInvalidValue instead of kExitBmcFailed.
constexpr BYTE kCcWeakPassword = 0xC8;
constexpr BYTE kCcPrivilegeNotSupported = 0xD5;

// The bounds are inclusive and are repeated as text in kRuleMessages; change both together.
constexpr size_t kMinNameLength = 4;
constexpr size_t kMaxNameLength = 15;
constexpr size_t kMinPasswordLength = 8;
constexpr size_t kMaxPasswordLength = 20;
// IDs below this may only change their password (ID 2 is the first administrator).
constexpr int kFirstChangeableUser = 3;
// For a privilege change only the privilege rule is to be tested: a name and a password
// that keep the other rules (neither is sent anywhere).
constexpr const char* kDummyName = "1234";
// Both dummies have exactly the minimum length. Raising a minimum without lengthening them would
// make every "level" command fail with a name or password message.
constexpr const char* kDummyPassword = "12345678";

struct RuleMessage {
    UserRule rule;
    const char* text;
};

constexpr RuleMessage kRuleMessages[] = {
    {UserRule::NameLength, "User name must be 4 ~ 15 characters.\n"},
    {UserRule::PasswordLength, "Password must be 8 ~ 20 characters.\n"},
    {UserRule::SameAsName, "User name and password should not be identical.\n"},
    {UserRule::ReverseOfName, "Password can not be reverse of the user name.\n"},
    {UserRule::Privilege, "Privilege level error.\n\n"},
};

// A user ID or privilege typed in decimal digits only; a number too long for any ID
// stays too large.
bool decimalArgument(const char* text, int* value)
{
    // An empty word is no number. On failure *value keeps what the caller put there.
    if (!*text) return false;
    long v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        // Once v has six digits further ones are checked but not added, so it cannot overflow:
        // "12345678" ends as 123456, and no input gives more than 999999.
        if (v < 100000) v = v * 10 + (*p - '0');
    }
    *value = int(v);
    return true;
}

int invalidUserId()
{
    printf("Invalid user ID.\n");
    return kExitInvalidValue;
}

void printPrivilegeLevels()
{
    for (int i = 0; i < kAssignablePrivilegeCount; ++i) {
        BYTE level = assignablePrivilege(i);
        printf("%-20s: %d\n", getPrivilege(level), level);
    }
}

bool nameIsEmpty(int uid)
{
    // A missing slot counts as empty, so a caller that got false may dereference userSlot(uid)
    // without a test of its own. The answer reflects the last getUserName for the ID, which has to
    // run first.
    const ipmi_user* user = userSlot(uid);
    return !user || user->userName[0] == '\0';
}

// The highest ID the list and the name scan look at.
int lastUserId()
{
    // The BMC may report more users than kLastUserId; the smaller number wins. getNumberOfUsers
    // must have run before.
    return maximumNumberOfUsers < kLastUserId ? maximumNumberOfUsers : kLastUserId;
}

// The failure line of a refused Set User Access and its exit status.
int accessFailure(BYTE cc)
{
    // A privilege the BMC does not support gets its own message and exit status; any other code
    // counts as a plain failure.
    if (cc == kCcPrivilegeNotSupported) {
        printOtherErrorMessage(userErrorMessage[5], cc);
        return kExitNotSupported;
    }
    printOtherErrorMessage(userErrorMessage[1], cc);
    return kExitBmcFailed;
}

// Takes the privilege away with messaging off: level 0, or No Access where the BMC
// refuses 0. The completion code of the last try.
BYTE takePrivilegeAway(BYTE uid)
{
    // The second request is sent only when the first is refused, so a non-zero result means that
    // both were.
    BYTE cc = disableUserPlus(uid, 0);
    if (cc != 0) cc = disableUserPlus(uid, kPrivilegeNoAccess);
    return cc;
}

// The same with messaging left on.
BYTE dropPrivilege(BYTE uid)
{
    BYTE cc = setUserAccess(uid, 0);
    if (cc != 0) cc = setUserAccess(uid, kPrivilegeNoAccess);
    return cc;
}

// Enabling and disabling go through the password request with another operation, so no password is
// handed over.
BYTE enableUser(BYTE uid) { return setUserPassword(uid, nullptr, kPasswordEnableUser); }
BYTE disableUser(BYTE uid) { return setUserPassword(uid, nullptr, kPasswordDisableUser); }

// ---- the three add sequences; the ID held no user before ----

int addOpenBmcUser(BYTE uid, const char* userName, const char* password, BYTE access)
{
    // The name goes first and the enabling last, so the account is not switched on before its
    // password and privilege are set. Results of the undo steps are ignored; the message shows the
    // code of the step that failed.
    BYTE cc = setUserName(uid, userName);
    if (cc != 0) {
        printSetErrorMessage("user name", cc);
        return kExitBmcFailed;
    }
    cc = setUserPassword(uid, password, kPasswordSet);
    if (cc != 0) {
        setUserName(uid, "");
        printSetErrorMessage("user password", cc);
        return kExitBmcFailed;
    }
    cc = setUserAccess(uid, access);
    if (cc != 0) {
        setUserName(uid, "");
        return accessFailure(cc);
    }
    cc = enableUser(uid);
    if (cc != 0) {
        // Undoes in reverse order: the privilege first, then the name, which frees the ID for
        // another try.
        setUserAccess(uid, kPrivilegeNoAccess);
        setUserName(uid, "");
        printOtherErrorMessage(userErrorMessage[0], cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

int addOemUser(BYTE uid, const char* userName, const char* password, BYTE access)
{
    // Name and password go in one request here, so one deleteOEMUser undoes both in the later
    // steps.
    BYTE cc = addOEMUser(uid, userName, password);
    if (cc != 0) {
        // The BMC created nothing: there is nothing to delete.
        printOtherErrorMessage("Failed to set username and password", cc);
        return kExitBmcFailed;
    }
    cc = enableUser(uid);
    if (cc != 0) {
        deleteOEMUser(uid);
        printOtherErrorMessage(userErrorMessage[0], cc);
        return kExitBmcFailed;
    }
    cc = setUserAccess(uid, access);
    if (cc != 0) {
        // The ID was enabled before this step, so the undo also disables it, besides deleting the
        // name and password.
        deleteOEMUser(uid);
        disableUser(uid);
        return accessFailure(cc);
    }
    return doneAndReturnZero();
}

int addStandardUser(BYTE uid, const char* userName, const char* password, BYTE access)
{
    // The name is set last. bmc_AddUser judges an ID by its name alone, so after a failure in an
    // earlier step the ID still counts as free and the command can be repeated.
    BYTE cc = enableUser(uid);
    if (cc != 0) {
        printOtherErrorMessage(userErrorMessage[0], cc);
        return kExitBmcFailed;
    }
    cc = setUserAccess(uid, access);
    if (cc != 0) {
        disableUser(uid);
        return accessFailure(cc);
    }
    cc = setUserPassword(uid, password, kPasswordSet);
    if (cc != 0) {
        if (takePrivilegeAway(uid) != 0) {
            printOtherErrorMessage(userErrorMessage[2], cc);
            return kExitBmcFailed;
        }
        disableUser(uid);
        // Tested only after the undo, so a password refused as weak leaves neither the privilege
        // nor the enabled state behind.
        if (cc == kCcWeakPassword) {
            fprintf(stderr, "%s", userErrorMessage[4]);
            return kExitInvalidValue;
        }
        printSetErrorMessage("user password", cc);
        return kExitBmcFailed;
    }
    cc = setUserName(uid, userName);
    if (cc != 0) {
        // Undoes in reverse order of the setup: password, privilege, then the enabled state.
        setUserPassword(uid, "", kPasswordSet);
        if (takePrivilegeAway(uid) != 0) {
            printOtherErrorMessage(userErrorMessage[2], cc);
            return kExitBmcFailed;
        }
        disableUser(uid);
        printSetErrorMessage("user name", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

// ---- the three delete sequences ----

int delOpenBmcUser(BYTE uid)
{
    // Disabling comes first, so the account is already off if a later step fails. The name goes
    // last because branch_user refuses "del" for an ID without one; until then the command can be
    // repeated.
    BYTE cc = disableUser(uid);
    if (cc != 0) {
        printOtherErrorMessage("Failed to disable the user account", cc);
        return kExitBmcFailed;
    }
    cc = setUserAccess(uid, kPrivilegeNoAccess);
    if (cc != 0) {
        printOtherErrorMessage(userErrorMessage[3], cc);
        return kExitBmcFailed;
    }
    cc = setUserName(uid, "");
    if (cc != 0) {
        printSetErrorMessage("user name", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

int delOemUser(BYTE uid)
{
    BYTE cc = deleteOEMUser(uid);
    if (cc != 0) {
        printOtherErrorMessage("Failed to clear username and password", cc);
        return kExitBmcFailed;
    }
    // After the name and password are gone the privilege is lowered twice, first with messaging
    // left on and then with it off; both must succeed.
    cc = dropPrivilege(uid);
    if (cc != 0) {
        printOtherErrorMessage(userErrorMessage[3], cc);
        return kExitBmcFailed;
    }
    cc = takePrivilegeAway(uid);
    if (cc != 0) {
        printOtherErrorMessage(userErrorMessage[2], cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

int delStandardUser(BYTE uid)
{
    // A plain read before the first change: if the BMC refuses it, the account is left as it was.
    BYTE cc = getUserAccess(uid);
    if (cc != 0) {
        printGetErrorMessage("user privilege", cc);
        return kExitBmcFailed;
    }
    cc = dropPrivilege(uid);
    if (cc != 0) {
        printOtherErrorMessage(userErrorMessage[3], cc);
        return kExitBmcFailed;
    }
    cc = disableUser(uid);
    if (cc != 0) {
        printOtherErrorMessage("Failed to disable the user account", cc);
        return kExitBmcFailed;
    }
    cc = setUserPassword(uid, "", kPasswordSet);
    if (cc != 0) {
        printSetErrorMessage("user password", cc);
        return kExitBmcFailed;
    }
    // The privilege was lowered above with messaging on; this repeats it with messaging off.
    cc = takePrivilegeAway(uid);
    if (cc != 0) {
        printOtherErrorMessage(userErrorMessage[2], cc);
        return kExitBmcFailed;
    }
    confirmIPMIFirmwareRev();
    // The name is the last thing to go, so an account whose deletion stopped halfway still shows
    // in the list and can be deleted again.
    cc = clearUserNameByFill0xFF(uid);
    if (cc != 0) {
        printSetErrorMessage("user name", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

// Reads the ID's name; a refused read prints its failure line. False when refused.
bool readUserName(int uid)
{
    // Refreshes the slot that nameIsEmpty and userSlot look at, so it has to come before either is
    // used for the ID.
    BYTE cc = getUserName(BYTE(uid));
    if (cc != 0) {
        printGetErrorMessage("user name", cc);
        return false;
    }
    return true;
}

}  // namespace

// ---- rules ----

UserRule userRuleBroken(const char* userName, const char* password, int privilege)
{
    // The rules are tested in a fixed order and only the first broken one is returned. The
    // privilege comes last, which is why a privilege error is reported only for a name and
    // password that keep the other rules.
    size_t nameLength = strlen(userName);
    size_t passwordLength = strlen(password);
    if (nameLength < kMinNameLength || nameLength > kMaxNameLength) return UserRule::NameLength;
    if (passwordLength < kMinPasswordLength || passwordLength > kMaxPasswordLength)
        return UserRule::PasswordLength;
    if (strcmp(userName, password) == 0) return UserRule::SameAsName;
    // Only words of equal length can be reverses of each other, and that also keeps the index into
    // the password in range. "abcdefgh" with "hgfedcba" is refused; the comparison minds upper and
    // lower case.
    bool reverse = nameLength == passwordLength;
    for (size_t i = 0; reverse && i < nameLength; ++i)
        reverse = userName[i] == password[passwordLength - 1 - i];
    if (reverse) return UserRule::ReverseOfName;
    if (!isAssignablePrivilege(privilege)) return UserRule::Privilege;
    return UserRule::Kept;
}

void preValidate(const char* userName, const char* password, int privilege)
{
    // Returns only when all rules are kept; otherwise the process ends here, so callers need no
    // test and must not have started changing anything.
    UserRule broken = userRuleBroken(userName, password, privilege);
    if (broken == UserRule::Kept) return;
    for (const RuleMessage& row : kRuleMessages) {
        if (row.rule == broken) fprintf(stderr, "%s", row.text);
    }
    if (broken == UserRule::Privilege) {
        // The message goes to stderr and the list of levels to stdout; the flush puts the message
        // out first.
        fflush(stderr);
        printPrivilegeLevels();
    }
    exit(kExitInvalidValue);
}

// ---- handlers ----

int bmc_GetUserList()
{
    BYTE cc = getNumberOfUsers();
    if (cc != 0) {
        printGetErrorMessage("number of users", cc);
        return kExitBmcFailed;
    }
    printf("%-32s : %d\n", "Maximum number of Users", maximumNumberOfUsers);
    printf("%-32s : %d\n", "Count of currently enabled Users", countOfUsers);

    // An ID whose name cannot be read is left out; the others are still listed.
    BYTE nameFailure = 0;
    // All names and privileges are read before the table is printed, so a refused privilege read
    // ends the command without a partial table.
    for (int uid = kFirstListedUser; uid <= lastUserId(); ++uid) {
        cc = getUserName(BYTE(uid));
        if (cc != 0) {
            // Keeps the first failure only; it is reported after the table and turns the exit
            // status into a failure.
            if (nameFailure == 0) nameFailure = cc;
            continue;
        }
        if (nameIsEmpty(uid)) continue;
        cc = getUserAccess(BYTE(uid));
        if (cc != 0) {
            printGetErrorMessage("user privilege", cc);
            return kExitBmcFailed;
        }
    }

    printf("%-7s | %-16s | %-15s | %-6s\n", "User ID", "User Name", "Privilege Level", "Enable");
    printf("%-7s | %-16s | %-15s | %-6s\n", "-------", "---------", "---------------", "------");
    for (int uid = kFirstListedUser; uid <= lastUserId(); ++uid) {
        if (nameIsEmpty(uid)) continue;
        const ipmi_user& user = *userSlot(uid);
        // One byte more than the name field, for the terminator of a name that fills it.
        char name[kUserNameSize + 1];
        userNameText(user, name);
        // The top two bits must be exactly 01: 42h is enabled, while 82h and 02h are not.
        bool enabled = (user.status & 0xC0) == 0x40;
        printf("%7d | %-16s | %-15s | %-6s\n", uid, name, getPrivilege(user.privilegeChannel),
               enabled ? "Yes" : "No");
    }
    if (nameFailure != 0) {
        // Puts the table out before the failure line, whichever stream that line uses.
        fflush(stdout);
        printGetErrorMessage("user name", nameFailure);
        return kExitBmcFailed;
    }
    return kExitOk;
}

int bmc_GetUserLevel()
{
    printf("For privilege level:\n");
    printPrivilegeLevels();
    return kExitOk;
}

int bmc_AddUser(int uid, const char* userName, const char* password, int userAccess)
{
    getIPMIVersion();
    // Needed for the name scan below, which ends at lastUserId. The range of the ID and the rules
    // for name, password and privilege are not tested here; branch_user does that before the call.
    BYTE cc = getNumberOfUsers();
    if (cc != 0) {
        printGetErrorMessage("number of users", cc);
        return kExitBmcFailed;
    }
    // Adding never overwrites an account: the ID must hold no user.
    if (!readUserName(uid)) return kExitBmcFailed;
    if (!nameIsEmpty(uid)) {
        fprintf(stderr, "This user ID has been used, please delete the user first or change to "
                        "another ID.\n");
        return kExitInvalidValue;
    }
    for (int other = kFirstListedUser; other <= lastUserId(); ++other) {
        // The order of the tests matters: getUserName must fill the slot before nameIsEmpty looks
        // at it. An ID whose name cannot be read is passed over, so a duplicate there goes
        // unnoticed.
        if (other == uid || getUserName(BYTE(other)) != 0 || nameIsEmpty(other)) continue;
        char name[kUserNameSize + 1];
        userNameText(*userSlot(other), name);
        if (strcmp(name, userName) == 0) {
            fprintf(stderr, "This user name has been used, please change to another one.\n");
            return kExitBmcFailed;
        }
    }

    BYTE id = BYTE(uid);
    BYTE access = BYTE(userAccess);
    // OpenBMC is tested first, so the OEM user function is not asked for on such firmware.
    // bmc_DelUser chooses in the same order, which pairs each add sequence with its delete
    // sequence.
    if (isOpenBMC()) return addOpenBmcUser(id, userName, password, access);
    if (checkOEMUserFunction()) return addOemUser(id, userName, password, access);
    return addStandardUser(id, userName, password, access);
}

int bmc_DelUser(int uid)
{
    getIPMIVersion();
    BYTE id = BYTE(uid);
    if (isOpenBMC()) return delOpenBmcUser(id);
    if (checkOEMUserFunction()) return delOemUser(id);
    return delStandardUser(id);
}

int bmc_SetUserLevel(int uid, int userAccess)
{
    BYTE cc = setUserAccess(BYTE(uid), BYTE(userAccess));
    if (cc != 0) return accessFailure(cc);
    return doneAndReturnZero();
}

int bmc_SetUserPassword(int uid, const char* password)
{
    BYTE cc = setUserPassword(BYTE(uid), password, kPasswordSet);
    // Must come before the general test, which would report a weak password as a BMC failure.
    if (cc == kCcWeakPassword) {
        fprintf(stderr, "%s", userErrorMessage[4]);
        return kExitInvalidValue;
    }
    if (cc != 0) {
        printSetErrorMessage("user password", cc);
        return kExitBmcFailed;
    }
    return doneAndReturnZero();
}

// ---- the -user branch ----

int branch_user(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    const char* form = argv[2];
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        if (strcmp(form, "list") == 0) return bmc_GetUserList();
        if (strcmp(form, "help") == 0) return bmc_GetUserLevel();
        return usage(argv, 1);
    }

    int uid = 0;
    // The result is kept and judged only below, where the BMC's number of users is known as well.
    bool uidIsNumber = decimalArgument(argv[3], &uid);
    BYTE cc = getNumberOfUsers();
    if (cc != 0) {
        printGetErrorMessage("number of users", cc);
        return kExitBmcFailed;
    }
    // A number that decimalArgument cut short, at least 100000, is refused here too. The handlers
    // cast the ID to BYTE, so its range has to be settled at this point.
    if (!uidIsNumber || uid > maximumNumberOfUsers || uid > kLastUserId || uid < kFirstListedUser)
        return invalidUserId();

    // The forms that change an existing account need one there.
    if (argc == 4 || argc == 5) {
        // Covers "del", "level" and "setpwd" by their word counts. "add" has seven words and needs
        // the opposite, an empty ID, which bmc_AddUser tests itself.
        if (!readUserName(uid)) return kExitBmcFailed;
        if (nameIsEmpty(uid)) {
            printf("This user ID has not been used yet.\n");
            return kExitInvalidValue;
        }
    }

    // One check for all the forms below, as each of them changes an account.
    checkSystemLockdownMode();

    if (argc == 4 && strcmp(form, "del") == 0) {
        if (uid < kFirstChangeableUser) return invalidUserId();
        return bmc_DelUser(uid);
    }
    if (argc == 5 && strcmp(form, "level") == 0) {
        int privilege = 0;
        // A word that is no number becomes 0 and is then judged by the privilege rule like any
        // other value.
        if (!decimalArgument(argv[4], &privilege)) privilege = 0;
        if (uid < kFirstChangeableUser) return invalidUserId();
        preValidate(kDummyName, kDummyPassword, privilege);
        return bmc_SetUserLevel(uid, privilege);
    }
    if (argc == 5 && strcmp(form, "setpwd") == 0) {
        if (!readUserName(uid)) return kExitBmcFailed;
        char name[kUserNameSize + 1];
        userNameText(*userSlot(uid), name);
        // The privilege passed is only a filler, since the account's own is not changed. The name
        // rules do apply to the stored name: a three-letter name is refused with the message on
        // name length.
        preValidate(name, argv[4], kPrivilegeAdministrator);
        return bmc_SetUserPassword(uid, argv[4]);
    }
    if (argc == 7 && strcmp(form, "add") == 0) {
        int privilege = 0;
        if (!decimalArgument(argv[6], &privilege)) privilege = 0;
        if (uid < kFirstChangeableUser) return invalidUserId();
        // Runs before bmc_AddUser, so a broken rule ends the program before any account is
        // touched.
        preValidate(argv[4], argv[5], privilege);
        return bmc_AddUser(uid, argv[4], argv[5], privilege);
    }
    return usage(argv, 1);
}
