// The chassis side of a one-time boot device: Set / Get System Boot Options with the
// boot flags parameter (5), kept for the run as written; Chassis Control (power down,
// up, cycle, hard reset, pulse, soft shutdown), accepted; and the maker's boot-order
// query (30h/70h [70h]), which answers boot order 2.
#include "fakebmc.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

constexpr uint8_t kParamBootFlags = 0x05;
constexpr size_t kBootFlagsSize = 5;
constexpr uint8_t kParamVersion = 0x01;
constexpr uint8_t kBootOrder = 0x02;
constexpr uint8_t kLastControl = 0x05;  // soft shutdown

class BootBmc {
public:
    bool answer(const Request& req, Answer* out) {
        if (req.ipmb) return false;
        const Bytes& d = req.data;
        if (req.netfn == 0x00 && req.cmd == 0x08) {
            *out = setOptions(d);
        } else if (req.netfn == 0x00 && req.cmd == 0x09) {
            *out = getOptions(d);
        } else if (req.netfn == 0x00 && req.cmd == 0x02) {
            if (d.size() != 1) *out = completionCode(kCcRequestLength);
            else *out = completionCode(d[0] <= kLastControl ? kCcOk : kCcInvalidField);
        } else if (req.netfn == 0x30 && req.cmd == 0x70 && !d.empty() && d[0] == 0x70) {
            *out = d.size() == 1 ? deliver({kCcOk, kBootOrder}) : completionCode(kCcRequestLength);
        } else {
            return false;
        }
        return true;
    }

private:
    Answer setOptions(const Bytes& d) {
        if (d.empty()) return completionCode(kCcRequestLength);
        if ((d[0] & 0x7F) != kParamBootFlags) return completionCode(kCcParamNotSupported);
        if (d.size() != 1 + kBootFlagsSize) return completionCode(kCcRequestLength);
        flags_.assign(d.begin() + 1, d.end());
        return completionCode(kCcOk);
    }

    Answer getOptions(const Bytes& d) const {
        if (d.size() != 3) return completionCode(kCcRequestLength);
        if ((d[0] & 0x7F) != kParamBootFlags) return completionCode(kCcParamNotSupported);
        Bytes a = {kCcOk, kParamVersion, kParamBootFlags};
        a.insert(a.end(), flags_.begin(), flags_.end());
        return deliver(a);
    }

    Bytes flags_ = Bytes(kBootFlagsSize, 0x00);
};

bool bootAnswer(const Request& req, Answer* out) {
    static BootBmc* bmc = new BootBmc;  // state of the run, never destroyed
    return bmc->answer(req, out);
}

FeatureModule bootModule(bootAnswer);

}  // namespace
}  // namespace fakebmc
