// The DCMI group (NetFn 2Ch, group extension DCh) of the standard BMC, over the system
// interface: the capability parameters 1 to 4, the power reading (system power statistics,
// the scenario's clock as its time stamp) and the management controller identifier string,
// kept for the run (at most 64 bytes, NUL-terminated; "brelvox-bmc" at first). The same
// values as the ipmi_sim module's (tests/ipmisim/bvsim_dcmi.c).
#include <algorithm>
#include <cstring>

#include "fakebmc.h"
#include "scenario.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

constexpr uint8_t kGroup = 0xDC;
constexpr uint8_t kCcOutOfRange = 0xC9;
constexpr size_t kIdMax = 64;
constexpr size_t kIdPiece = 16;
constexpr const char* kInitialId = "brelvox-bmc";

Answer dcmi(Bytes data) {
    data.insert(data.begin(), {kCcOk, kGroup});
    return deliver(data);
}

// DCMI 1.5, parameter revision 02h, then the parameter's data.
Answer capability(uint8_t param) {
    Bytes head = {0x01, 0x05, 0x02};
    Bytes data;
    switch (param) {
    case 1: data = {0x0F, 0x01, 0x39}; break;        // all mandatory; power management; KCS,
                                                     // primary LAN, SOL, VLAN
    case 2: data = {0x00, 0x84, 0x07, 0x03}; break;  // rollover, 1024 entries; GUID, DHCP name,
                                                     // asset tag; inlet and processors
    case 3: data = {0x2C, 0x01}; break;              // power manager at 16h, channel 0, rev 1
    case 4: data = {0x01, 0xFF, 0xFF}; break;        // primary LAN channel 1 only
    default: return completionCode(kCcInvalidField);
    }
    head.insert(head.end(), data.begin(), data.end());
    return dcmi(head);
}

Answer powerReading() {
    uint32_t t = static_cast<uint32_t>(scenario().now);
    auto w = [](Bytes& b, unsigned v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    Bytes b;
    w(b, 210);  // current
    w(b, 150);  // minimum
    w(b, 320);  // maximum
    w(b, 200);  // average
    w(b, t & 0xFFFF);
    w(b, t >> 16);
    w(b, 1000);  // statistics period: one second
    w(b, 0);
    b.push_back(0x40);  // measurement active
    return dcmi(b);
}

class DcmiBmc {
public:
    DcmiBmc() { std::strcpy(id_, kInitialId); }

    bool answer(const Request& req, Answer* out) {
        if (req.ipmb || req.netfn != 0x2C) return false;
        const Bytes& d = req.data;
        if (d.empty() || d[0] != kGroup) {
            *out = completionCode(kCcInvalidField);
            return true;
        }
        switch (req.cmd) {
        case 0x01: *out = d.size() == 2 ? capability(d[1]) : completionCode(kCcRequestLength); break;
        case 0x02:
            *out = d.size() == 4 ? (d[1] == 0x01 ? powerReading() : completionCode(kCcInvalidField))
                                 : completionCode(kCcRequestLength);
            break;
        case 0x09: *out = getId(d); break;
        case 0x0A: *out = setId(d); break;
        default: *out = completionCode(kCcInvalidCommand); break;
        }
        return true;
    }

private:
    size_t length() const { return strnlen(id_, kIdMax); }

    Answer getId(const Bytes& d) {
        if (d.size() != 3) return completionCode(kCcRequestLength);
        size_t offset = d[1];
        size_t count = d[2];
        if (count > kIdPiece || offset >= kIdMax) return completionCode(kCcOutOfRange);
        Bytes b = {static_cast<uint8_t>(length())};
        size_t end = std::min(offset + count, length());
        for (size_t i = offset; i < end; ++i) b.push_back(static_cast<uint8_t>(id_[i]));
        return dcmi(b);
    }

    Answer setId(const Bytes& d) {
        if (d.size() < 3) return completionCode(kCcRequestLength);
        size_t offset = d[1];
        size_t count = d[2];
        if (count > kIdPiece || d.size() != 3 + count) return completionCode(kCcRequestLength);
        if (offset + count > kIdMax) return completionCode(kCcOutOfRange);
        std::memcpy(id_ + offset, d.data() + 3, count);
        return dcmi({static_cast<uint8_t>(length())});
    }

    char id_[kIdMax + 1] = {};
};

bool dcmiAnswer(const Request& req, Answer* out) {
    static DcmiBmc* bmc = new DcmiBmc;  // state of the run, never destroyed
    return bmc->answer(req, out);
}

FeatureModule dcmiModule(dcmiAnswer);

}  // namespace
}  // namespace fakebmc
