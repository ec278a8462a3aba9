// The user requests and the table of what this run has read.
#include "user_util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"
#include "reply.h"

// The three tables of results are written only after a request has succeeded, so a failed one
// leaves the earlier values in place.
ipmi_user userList[kUserSlots];
int maximumNumberOfUsers = 0;
int countOfUsers = 0;

namespace {

constexpr BYTE kCmdSetUserAccess = 0x43;
constexpr BYTE kCmdGetUserAccess = 0x44;
constexpr BYTE kCmdSetUserName = 0x45;
constexpr BYTE kCmdGetUserName = 0x46;
constexpr BYTE kCmdSetUserPassword = 0x47;
constexpr BYTE kCmdOemUser = 0x68;
constexpr BYTE kOemUserFunction = 0x39;
constexpr BYTE kOemUserAdd = 0x01;
constexpr BYTE kOemUserDelete = 0x02;
// Has two uses here: the answer checkOEMUserFunction looks for, and the code addOEMUser returns
// itself when no request could be built.
constexpr BYTE kCcRequestLength = 0xC7;
constexpr BYTE kCcOutOfRange = 0xC9;  // an ID this table has no slot for; nothing is sent

constexpr BYTE kUserChannel = 0x01;
// Set User Access byte 0: change the bits, link authentication and IPMI messaging on/off.
constexpr BYTE kAccessOn = 0xB1;
// Bit 7 stays set so that the cleared bits 5 and 4 take effect; the low four bits carry channel 1,
// as in B1h.
constexpr BYTE kAccessOff = 0x81;
// The count fields of Get User Access hold six bits.
constexpr BYTE kUserCountMask = 0x3F;

constexpr size_t kPasswordField = 16;
constexpr size_t kLongPasswordField = 20;
constexpr BYTE kLongPasswordFlag = 0x80;
// Holds name, colon, password and terminator, so name and password together may have at most 62
// characters.
constexpr size_t kOemClearTextSize = 64;

BYTE getUserAccessReply(BYTE uid, BYTE* reply, size_t size, DWORD* length)
{
    const BYTE data[] = {kUserChannel, uid};
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnApp, kCmdGetUserAccess, data,
                                           sizeof data, reply, size, length);
}

BYTE setAccess(BYTE control, BYTE uid, BYTE privilege)
{
    // The last byte is the session limit, where 0 sets none. The privilege goes out unmasked, so
    // callers pass a plain level.
    const BYTE data[] = {control, uid, privilege, 0x00};
    return runIpmiCmdNoAnswer(kNetFnApp, kCmdSetUserAccess, data, sizeof data);
}

}  // namespace

ipmi_user* userSlot(int uid)
{
    // ID 2 gives index 0 and ID 65 index 63. ID 1 gives -1 and so nullptr, which is why
    // getNumberOfUsers sends its request without a slot.
    int i = uid - kFirstListedUser;
    return i >= 0 && i < kUserSlots ? &userList[i] : nullptr;
}

void userNameText(const ipmi_user& user, char out[kUserNameSize + 1])
{
    // A 16-character name fills the field without a 00h of its own, so the terminator has to come
    // from the extra byte.
    memcpy(out, user.userName, kUserNameSize);
    out[kUserNameSize] = '\0';
}

void wipeSecret(void* p, size_t n)
{
    // Stores through a volatile pointer count as visible effects; a plain memset on a buffer about
    // to go out of scope could be optimized away.
    volatile BYTE* v = static_cast<volatile BYTE*>(p);
    while (n--) *v++ = 0;
}

BYTE getNumberOfUsers()
{
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = getUserAccessReply(0x01, buf, sizeof buf, &len);
    if (cc != 0) return cc;
    Reply reply(buf, sizeof buf, len);
    BYTE maximum = 0, count = 0;
    if (!reply.byte(0, &maximum) || !reply.byte(1, &count)) printUnknownErrorAndExit();
    maximumNumberOfUsers = maximum & kUserCountMask;
    // The top two bits of this byte are the enable status of the ID asked for: 43h means status
    // 01b and a count of 3.
    countOfUsers = count & kUserCountMask;
    return 0;
}

BYTE getUserAccess(BYTE uid)
{
    ipmi_user* user = userSlot(uid);
    if (!user) return kCcOutOfRange;
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = getUserAccessReply(uid, buf, sizeof buf, &len);
    if (cc != 0) return cc;
    Reply reply(buf, sizeof buf, len);
    // Byte 2, a count for the whole channel, is skipped. A short reply ends the process, so no
    // caller sees a half-filled slot.
    if (!reply.byte(1, &user->status) || !reply.byte(3, &user->privilegeChannel))
        printUnknownErrorAndExit();
    return 0;
}

BYTE getUserName(BYTE uid)
{
    ipmi_user* user = userSlot(uid);
    if (!user) return kCcOutOfRange;
    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    const BYTE data[] = {uid};
    BYTE cc = runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnApp, kCmdGetUserName, data,
                                              sizeof data, buf, sizeof buf, &len);
    if (cc != 0) return cc;
    Reply reply(buf, sizeof buf, len);
    if (!reply.bytes(0, kUserNameSize, reinterpret_cast<BYTE*>(user->userName)))
        printUnknownErrorAndExit();
    return 0;
}

BYTE setUserName(BYTE uid, const char* userName)
{
    // The initializer zeroes the name field, so a short name is padded with 00h. Names beyond 16
    // characters are cut without an error.
    BYTE data[1 + kUserNameSize] = {uid};
    size_t n = strnlen(userName, kUserNameSize);
    memcpy(data + 1, userName, n);
    return runIpmiCmdNoAnswer(kNetFnApp, kCmdSetUserName, data, sizeof data);
}

BYTE clearUserNameByFill0xFF(BYTE uid)
{
    // The sixteen name bytes go out as 00h, the same request setUserName sends for an empty name.
    const BYTE data[1 + kUserNameSize] = {uid};
    return runIpmiCmdNoAnswer(kNetFnApp, kCmdSetUserName, data, sizeof data);
}

size_t userPasswordRequest(BYTE uid, const char* userPassword, BYTE optionCode,
                           BYTE out[kPasswordRequestMax])
{
    if (!userPassword) userPassword = "";
    size_t length = strlen(userPassword);
    // 15 characters still fit the short field with a 00h behind them; 16 switch to the long one.
    // For ID 3 that makes byte 0 83h and the length 22.
    bool longForm = length >= kPasswordField;
    size_t field = longForm ? kLongPasswordField : kPasswordField;
    memset(out, 0, kPasswordRequestMax);
    out[0] = BYTE(uid | (longForm ? kLongPasswordFlag : 0));
    out[1] = optionCode;
    // Characters past the 20th are dropped. For the other operations the field stays zero, though
    // the length of the password still picks the form.
    if (optionCode == kPasswordSet) memcpy(out + 2, userPassword, length < field ? length : field);
    return 2 + field;
}

BYTE setUserPassword(BYTE uid, const char* userPassword, BYTE optionCode)
{
    BYTE data[kPasswordRequestMax];
    size_t n = userPasswordRequest(uid, userPassword, optionCode, data);
    BYTE cc = runIpmiCmdNoAnswer(kNetFnApp, kCmdSetUserPassword, data, int(n));
    // The copy of the password is wiped before returning, whatever the completion code.
    wipeSecret(data, sizeof data);
    return cc;
}

BYTE setUserAccess(BYTE uid, BYTE privilege)
{
    return setAccess(kAccessOn, uid, privilege);
}

BYTE disableUserPlus(BYTE uid, BYTE privilege)
{
    return setAccess(kAccessOff, uid, privilege);
}

BOOL checkOEMUserFunction()
{
    const BYTE data[] = {kOemUserFunction, kOemUserAdd};
    // The request carries no ID, lengths or text. Any other answer, 0 included, counts as not
    // having the function.
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdOemUser, data, sizeof data) == kCcRequestLength;
}

size_t oemUserAddRequest(BYTE uid, const char* userName, const char* userPassword,
                         BYTE out[kOemUserRequestMax])
{
    char clearText[kOemClearTextSize];
    int written = snprintf(clearText, sizeof clearText, "%s:%s", userName, userPassword);
    size_t length = 0;
    // snprintf returns the length the whole text needs, so 64 or more means it was cut; a cut
    // password must not be sent.
    if (written > 0 && size_t(written) < sizeof clearText) {
        char* encoded = base64_encode(clearText);
        if (encoded) {
            size_t n = strlen(encoded);
            if (5 + n <= kOemUserRequestMax) {
                out[0] = kOemUserFunction;
                out[1] = kOemUserAdd;
                // The OEM function counts IDs from 0: ID 3 goes out as 2. deleteOEMUser applies
                // the same shift.
                out[2] = BYTE(uid - 1);
                out[3] = BYTE(strlen(userName));
                out[4] = BYTE(strlen(userPassword));
                memcpy(out + 5, encoded, n);
                length = 5 + n;
            }
            // Base64 can be turned back into the password, so the encoded text is wiped too,
            // before free gives up the memory.
            wipeSecret(encoded, n);
            free(encoded);
        }
    }
    wipeSecret(clearText, sizeof clearText);
    return length;
}

BYTE addOEMUser(BYTE uid, const char* userName, const char* userPassword)
{
    BYTE data[kOemUserRequestMax];
    size_t n = oemUserAddRequest(uid, userName, userPassword, data);
    // Name and password too long for the request: the BMC would refuse them likewise.
    BYTE cc = n ? runIpmiCmdNoAnswer(kNetFnOem, kCmdOemUser, data, int(n)) : kCcRequestLength;
    wipeSecret(data, sizeof data);
    return cc;
}

BYTE deleteOEMUser(BYTE uid)
{
    const BYTE data[] = {kOemUserFunction, kOemUserDelete, BYTE(uid - 1)};
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdOemUser, data, sizeof data);
}
