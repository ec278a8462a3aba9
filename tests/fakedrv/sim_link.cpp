// The maker's OEM requests about the BMC's network identity and wiring: host name,
// LAN interface selection and its capability, link configuration and link status.
// The BMC keeps the host name and the selected interface across requests of a run.
#include <string>

#include "fakebmc.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

constexpr size_t kHostNameMax = 64;
constexpr uint8_t kInterfaceCapability = 0x07;  // dedicated, shared, failover
constexpr uint8_t kInterfaceCount = 9;          // 0..8
constexpr uint8_t kDedicated = 0x00;

class LinkBmc {
public:
    // An answer when the request is one of ours; false leaves it to the others.
    bool answer(const Request& req, Answer* out) {
        const Bytes& d = req.data;
        if (req.ipmb || req.netfn != 0x30 || d.empty()) return false;
        if (req.cmd == 0x47) {
            *out = hostName(d);
        } else if (req.cmd == 0x70 && d[0] == 0x0C && d.size() >= 2) {
            *out = lanInterface(d);
        } else if (req.cmd == 0x70 && d[0] == 0x63 && d.size() >= 2 && d[1] == 0x00) {
            // link configuration: auto-negotiation
            *out = d.size() == 2 ? ok({0x00, 0x00}) : completionCode(kCcRequestLength);
        } else if (req.cmd == 0x70 && d[0] == 0x60) {
            *out = d.size() == 1 ? linkStatus() : completionCode(kCcRequestLength);
        } else {
            return false;  // other sub-functions of 70h belong to other features
        }
        return true;
    }

private:
    static Answer ok(Bytes data) {
        data.insert(data.begin(), kCcOk);
        return deliver(data);
    }

    Answer hostName(const Bytes& d) {
        switch (d[0]) {
        case 0x02:
            if (d.size() != 1) return completionCode(kCcRequestLength);
            return ok(Bytes(name_.begin(), name_.end()));
        case 0x01:
            if (d.size() - 1 > kHostNameMax) return completionCode(kCcRequestLength);
            name_.assign(d.begin() + 1, d.end());
            return ok({});
        }
        return completionCode(kCcInvalidField);
    }

    Answer lanInterface(const Bytes& d) {
        switch (d[1]) {
        case 0x00: return d.size() == 2 ? ok({selected_}) : completionCode(kCcRequestLength);
        case 0x02: return d.size() == 2 ? ok({kInterfaceCapability}) : completionCode(kCcRequestLength);
        case 0x01:
            if (d.size() != 3) return completionCode(kCcRequestLength);
            if (d[2] >= kInterfaceCount || !(kInterfaceCapability & (1u << d[2])))
                return completionCode(kCcInvalidField);
            selected_ = d[2];
            return ok({});
        }
        return completionCode(kCcInvalidField);
    }

    // Selected and active interface, then the dedicated port (duplex, link, speed:
    // full duplex, connected, 1G) and the shared port (link, speed and duplex: down).
    Answer linkStatus() const {
        uint8_t active = selected_ == 0x01 ? 0x01 : kDedicated;
        return ok({selected_, active, 0x00, 0x01, 0x01, 0x02, 0x00, 0x00, 0x00});
    }

    std::string name_ = "bmc-sim";
    uint8_t selected_ = kDedicated;
};

bool linkAnswer(const Request& req, Answer* out) {
    static LinkBmc* bmc = new LinkBmc;  // state of the run, never destroyed
    return bmc->answer(req, out);
}

FeatureModule linkModule(linkAnswer);

}  // namespace
}  // namespace fakebmc
