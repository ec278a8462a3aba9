// Cold reset and the factory-default requests of the firmware families: the maker's
// OEM requests 30h/40h, 41h (none or [01h]), 42h and 48h [option 0 or 1], and the IPMI
// 2.0 boards' group-extension request 2Eh/CCh, which answers with its IANA number. The
// BMC accepts each and comes back at once (a wait for it finds it at the first probe).
#include "fakebmc.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

const Bytes kIpmi20FactoryData = {0x5E, 0x2B, 0x00, 0x0A, 0x01, 0xFF, 0x00, 0x00, 0x00};

// A request with one optional data byte from `allowed`.
Answer optionalByte(const Bytes& d, std::initializer_list<uint8_t> allowed) {
    if (d.empty()) return completionCode(kCcOk);
    if (d.size() > 1) return completionCode(kCcRequestLength);
    for (uint8_t b : allowed)
        if (d[0] == b) return completionCode(kCcOk);
    return completionCode(kCcInvalidField);
}

bool resetAnswer(const Request& req, Answer* out) {
    if (req.ipmb) return false;
    const Bytes& d = req.data;
    if (req.netfn == 0x06 && req.cmd == 0x02) {  // Cold Reset
        *out = completionCode(d.empty() ? kCcOk : kCcRequestLength);
    } else if (req.netfn == 0x30 && (req.cmd == 0x40 || req.cmd == 0x42)) {
        *out = completionCode(d.empty() ? kCcOk : kCcRequestLength);
    } else if (req.netfn == 0x30 && req.cmd == 0x41) {
        *out = optionalByte(d, {0x01});
    } else if (req.netfn == 0x30 && req.cmd == 0x48) {
        *out = d.size() != 1 ? completionCode(kCcRequestLength) : optionalByte(d, {0x00, 0x01});
    } else if (req.netfn == 0x2E && req.cmd == 0xCC) {
        if (d.size() < 3 || d[0] != 0x5E || d[1] != 0x2B || d[2] != 0x00) {
            *out = completionCode(kCcInvalidField);
        } else {
            *out = d == kIpmi20FactoryData ? deliver({kCcOk, 0x5E, 0x2B, 0x00})
                                           : deliver({kCcInvalidField, 0x5E, 0x2B, 0x00});
        }
    } else {
        return false;
    }
    return true;
}

FeatureModule resetModule(resetAnswer);

}  // namespace
}  // namespace fakebmc
