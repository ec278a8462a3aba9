// The BMC's user accounts: Get/Set User Access, Get/Set User Name and Set User Password
// on channel 1 over a store of ten user IDs (ID 1 the fixed nameless user, ID 2 "ADMIN",
// an enabled administrator), kept across the requests of a run. With the scenario line
// `feature oem-user` the BMC also has the maker's OEM user function (30h/68h 39h): its
// bare request [39h, 01h] answers C7h, [39h, 01h, ID-1, name length, password length,
// Base64 of "name:password"] creates the user (not yet enabled) and [39h, 02h, ID-1]
// removes one (name and password cleared, disabled).
#include <string>

#include "fakebmc.h"
#include "scenario.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

constexpr uint8_t kMaxUsers = 10;
constexpr uint8_t kChannel = 0x01;
constexpr size_t kNameSize = 16;
constexpr size_t kPasswordSize = 20;
// Set User Password with the test operation answers this when the password sent differs from the
// stored one.
constexpr uint8_t kCcPasswordMismatch = 0x80;

// Both byte fields keep their full, zero-padded size. Get User Name returns the 16 name bytes as
// they are, and the password test compares all 20 bytes, so code that writes these fields must
// keep the padding.
struct User {
    Bytes name = Bytes(kNameSize, 0);
    Bytes password = Bytes(kPasswordSize, 0);
    bool enabled = false;
    uint8_t access = 0x00;  // bit 6 callback only, bit 5 link auth, bit 4 messaging, 3:0 privilege
};

Answer ok(Bytes data) {
    data.insert(data.begin(), kCcOk);
    return deliver(data);
}

// Accepts 1 to 5 and Fh; 0 and 6 to Eh are refused, so Set User Access never stores them.
bool assignable(uint8_t privilege) { return (privilege >= 1 && privilege <= 5) || privilege == 0x0F; }

// Standard Base64 (with padding); false on anything else.
bool base64Decode(const Bytes& in, std::string* out) {
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (in.size() % 4 != 0) return false;
    out->clear();
    for (size_t i = 0; i < in.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (size_t j = 0; j < 4; ++j) {
            char c = static_cast<char>(in[i + j]);
            size_t pos = alphabet.find(c);
            // Padding counts only as the third or fourth character of the last group. Once it has
            // been seen, any other character is refused, so "YQ=x" fails.
            if (c == '=' && i + 4 == in.size() && j >= 2) {
                ++pad;
                pos = 0;
            } else if (pos == std::string::npos || pad) {
                return false;
            }
            v = v << 6 | static_cast<uint32_t>(pos);
        }
        out->push_back(static_cast<char>(v >> 16));
        if (pad < 2) out->push_back(static_cast<char>(v >> 8 & 0xFF));
        if (pad < 1) out->push_back(static_cast<char>(v & 0xFF));
    }
    return true;
}

// Accounts are indexed directly by user ID, so each handler masks the ID to six bits and checks it
// with known() before touching the array. Handlers finish their checks before they change an
// account, so a refused request leaves the store as it was.
class UserBmc {
public:
    UserBmc() {
        User& admin = users_[2];
        const std::string name = "ADMIN";
        std::copy(name.begin(), name.end(), admin.name.begin());
        std::copy(name.begin(), name.end(), admin.password.begin());
        admin.enabled = true;
        // Link authentication (20h), messaging (10h) and privilege 4.
        admin.access = 0x34;
    }

    bool answer(const Request& req, Answer* out) {
        if (req.ipmb) return false;
        const Bytes& d = req.data;
        if (req.netfn == 0x06) {
            switch (req.cmd) {
            case 0x43: *out = setAccess(d); return true;
            case 0x44: *out = getAccess(d); return true;
            case 0x45: *out = setName(d); return true;
            case 0x46: *out = getName(d); return true;
            case 0x47: *out = setPassword(d); return true;
            }
            // The other requests of this network function, such as Get Device ID, must reach the
            // remaining modules and the standard BMC.
            return false;
        }
        if (req.netfn == 0x30 && req.cmd == 0x68 && !d.empty() && d[0] == 0x39) {
            // Without the feature the request goes unclaimed here; if no other module takes it,
            // the standard BMC answers it as an invalid command.
            if (!scenarioHas("oem-user")) return false;
            *out = oemUser(d);
            return true;
        }
        return false;
    }

private:
    static bool known(uint8_t uid) { return uid >= 1 && uid <= kMaxUsers; }

    int enabledCount() const {
        int n = 0;
        for (uint8_t uid = 1; uid <= kMaxUsers; ++uid) n += users_[uid].enabled;
        return n;
    }

    Answer getAccess(const Bytes& d) const {
        if (d.size() != 2) return completionCode(kCcRequestLength);
        uint8_t uid = d[1] & 0x3F;
        if ((d[0] & 0x0F) != kChannel || !known(uid)) return completionCode(kCcInvalidField);
        const User& u = users_[uid];
        // Bits 7:6 are 01b for an enabled user and 10b for a disabled one; the count, at most 10,
        // fits in the bits below. At the start ID 2 gives 41h and ID 1 gives 81h.
        uint8_t status = static_cast<uint8_t>((u.enabled ? 0x40 : 0x80) | enabledCount());
        return ok({kMaxUsers, status, 0x01, u.access});
    }

    Answer setAccess(const Bytes& d) {
        if (d.size() != 3 && d.size() != 4) return completionCode(kCcRequestLength);
        uint8_t uid = d[1] & 0x3F;
        uint8_t privilege = d[2] & 0x0F;
        if ((d[0] & 0x0F) != kChannel || !known(uid) || !assignable(privilege))
            return completionCode(kCcInvalidField);
        User& u = users_[uid];
        uint8_t flags = u.access & 0x70;
        // Bit 7 of the first byte says whether bits 6:4 are to be changed; otherwise the stored
        // ones stay. From access 34h, [01h, 02h, 03h] gives 33h, while [91h, 02h, 03h] gives 13h.
        if (d[0] & 0x80) flags = d[0] & 0x70;
        u.access = static_cast<uint8_t>(flags | privilege);
        return ok({});
    }

    Answer getName(const Bytes& d) const {
        if (d.size() != 1) return completionCode(kCcRequestLength);
        uint8_t uid = d[0] & 0x3F;
        if (!known(uid)) return completionCode(kCcInvalidField);
        return ok(users_[uid].name);
    }

    Answer setName(const Bytes& d) {
        if (d.size() != 1 + kNameSize) return completionCode(kCcRequestLength);
        uint8_t uid = d[0] & 0x3F;
        if (uid < 2 || !known(uid)) return completionCode(kCcInvalidField);  // ID 1 has no name
        users_[uid].name.assign(d.begin() + 1, d.end());
        return ok({});
    }

    Answer setPassword(const Bytes& d) {
        if (d.size() < 2) return completionCode(kCcRequestLength);
        bool longForm = d[0] & 0x80;
        // Two leading bytes plus a password field of 20 bytes when bit 7 is set, or 16 when it is
        // clear.
        if (d.size() != (longForm ? 22u : 18u)) return completionCode(kCcRequestLength);
        uint8_t uid = d[0] & 0x3F;
        if (!known(uid)) return completionCode(kCcInvalidField);
        User& u = users_[uid];
        Bytes field(d.begin() + 2, d.end());
        // Padding the short form to 20 bytes lets a password set in one form match a test in the
        // other, provided it fits in 16 bytes.
        field.resize(kPasswordSize, 0);
        switch (d[1] & 0x03) {
        case 0: u.enabled = false; return ok({});
        case 1: u.enabled = true; return ok({});
        case 2: u.password = field; return ok({});
        default: return u.password == field ? ok({}) : completionCode(kCcPasswordMismatch);
        }
    }

    Answer oemUser(const Bytes& d) {
        if (d.size() < 2) return completionCode(kCcRequestLength);
        if (d[1] == 0x01) {
            if (d.size() < 5) return completionCode(kCcRequestLength);
            // The request counts from the ID after the nameless user: 01h means ID 2. 00h gives ID
            // 1 and FFh wraps to 0, and the check below refuses both.
            uint8_t uid = static_cast<uint8_t>(d[2] + 1);
            std::string text;
            if (uid < 2 || !known(uid) || !base64Decode(Bytes(d.begin() + 5, d.end()), &text))
                return completionCode(kCcInvalidField);
            size_t nameLength = d[3], passwordLength = d[4];
            // The name's length, not a search, locates the separator, so a name or password may
            // itself contain a colon. The size comparison must come before text[nameLength] is
            // read. "YTpi" with lengths 1 and 1 passes: three characters, with the colon at index
            // 1. An empty password is accepted, an empty name is not.
            if (nameLength == 0 || nameLength > kNameSize || passwordLength > kPasswordSize ||
                text.size() != nameLength + 1 + passwordLength || text[nameLength] != ':')
                return completionCode(kCcInvalidField);
            // Only name and password are written; enabling the user and setting the access take
            // separate Set User Password and Set User Access requests.
            User& u = users_[uid];
            u.name.assign(kNameSize, 0);
            std::copy(text.begin(), text.begin() + nameLength, u.name.begin());
            u.password.assign(kPasswordSize, 0);
            std::copy(text.begin() + nameLength + 1, text.end(), u.password.begin());
            return ok({});
        }
        if (d[1] == 0x02) {
            if (d.size() != 3) return completionCode(kCcRequestLength);
            uint8_t uid = static_cast<uint8_t>(d[2] + 1);
            if (uid < 2 || !known(uid)) return completionCode(kCcInvalidField);
            // The access byte stays as it was, so a user created later under this ID starts with
            // it unless Set User Access changes it.
            User& u = users_[uid];
            u.name.assign(kNameSize, 0);
            u.password.assign(kPasswordSize, 0);
            u.enabled = false;
            return ok({});
        }
        return completionCode(kCcInvalidField);
    }

    User users_[kMaxUsers + 1];  // by ID; 0 unused
};

bool userAnswer(const Request& req, Answer* out) {
    static UserBmc* bmc = new UserBmc;  // state of the run, never destroyed
    return bmc->answer(req, out);
}

// Constructing this object registers the handler before main; the dispatcher then offers it each
// request that no earlier module has claimed.
FeatureModule userModule(userAnswer);

}  // namespace
}  // namespace fakebmc
