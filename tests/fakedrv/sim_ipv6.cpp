// The maker's IPv6 request as the BMC answers it: [09h, 00h, sel] reads the mode (0),
// auto-configuration (1), address list (2) or DUID (3); [09h, 01h, mode, auto, 18 zero
// bytes] sets mode and auto-configuration together; [0Ah, 00h, 01h] reads the DNS server
// as text, [0Ah, 01h, 01h, 00h, address] sets it and [0Ah, 01h, 01h, 01h] clears it.
// The address list and the DUID come from the LAN parameters of channel 1, so they
// follow what the run has set there.
#include <arpa/inet.h>

#include <string>

#include "fakebmc.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

constexpr uint8_t kStateless = 0, kStateful = 1, kDisabled = 2;
constexpr size_t kAddressSize = 16;
constexpr size_t kNetworkSetSize = 22;

Answer ok(Bytes data) {
    data.insert(data.begin(), kCcOk);
    return deliver(data);
}

// A LAN parameter of channel 1 as the standard BMC holds it, without the revision byte;
// empty when it does not answer.
Bytes lanValue(uint8_t param, uint8_t selector) {
    Request get;
    get.netfn = 0x0C;
    get.cmd = 0x02;
    get.data = {0x01, param, selector, 0x00};
    Answer a = standardBmcAnswer(get);
    if (a.kind != Answer::Deliver || a.bytes.size() < 2 || a.bytes[0] != kCcOk) return {};
    return Bytes(a.bytes.begin() + 2, a.bytes.end());
}

class Ipv6Settings {
public:
    Answer answer(const Bytes& d) {
        if (d.size() < 2) return completionCode(kCcRequestLength);
        if (d[0] == 0x09 && d[1] == 0x00) return getNetwork(d);
        if (d[0] == 0x09 && d[1] == 0x01) return setNetwork(d);
        if (d[0] == 0x0A) return dns(d);
        return completionCode(kCcInvalidField);
    }

private:
    Answer getNetwork(const Bytes& d) {
        if (d.size() != 3) return completionCode(kCcRequestLength);
        switch (d[2]) {
        case 0x00: return ok({mode_});
        case 0x01: return ok({autoConfig_});
        case 0x02: return ok(addressList());
        case 0x03: return ok(duid());
        }
        return completionCode(kCcInvalidField);
    }

    // Stateful addressing needs auto-configuration; a disabled stack cannot have it.
    Answer setNetwork(const Bytes& d) {
        if (d.size() != kNetworkSetSize) return completionCode(kCcRequestLength);
        uint8_t mode = d[2], autoConfig = d[3];
        if (mode > kDisabled || autoConfig > 1) return completionCode(kCcInvalidField);
        if ((mode == kStateful && !autoConfig) || (mode == kDisabled && autoConfig))
            return completionCode(kCcInvalidField);
        mode_ = mode;
        autoConfig_ = autoConfig;
        return ok({});
    }

    Answer dns(const Bytes& d) {
        if (d.size() < 3) return completionCode(kCcRequestLength);
        if (d[2] != 0x01) return completionCode(kCcInvalidField);  // server 1 only
        if (d[1] == 0x00) {
            if (d.size() != 3) return completionCode(kCcRequestLength);
            Bytes text(dnsText_.begin(), dnsText_.end());
            text.push_back(0x00);
            return ok(text);
        }
        if (d[1] != 0x01 || d.size() < 4) return completionCode(kCcInvalidField);
        if (d[3] == 0x01) {
            if (d.size() != 4) return completionCode(kCcRequestLength);
            dnsText_.clear();
            return ok({});
        }
        if (d[3] != 0x00) return completionCode(kCcInvalidField);
        if (d.size() != 4 + kAddressSize) return completionCode(kCcRequestLength);
        char text[INET6_ADDRSTRLEN] = "";
        inet_ntop(AF_INET6, d.data() + 4, text, sizeof text);
        dnsText_ = text;
        return ok({});
    }

    // Enabled static slots, then the dynamic addresses in use: address and prefix length.
    Bytes addressList() const {
        Bytes list;
        if (mode_ == kDisabled) return list;
        Bytes status = lanValue(0x37, 0);
        if (status.size() < 2) return list;
        auto add = [&list](const Bytes& v) {
            if (v.size() < 3 + kAddressSize) return;
            list.insert(list.end(), v.begin() + 2, v.begin() + 2 + kAddressSize + 1);
        };
        for (uint8_t slot = 0; slot < status[0]; ++slot) {
            Bytes v = lanValue(0x38, slot);
            if (v.size() >= 2 && (v[1] & 0x80)) add(v);
        }
        for (uint8_t i = 0; i < status[1]; ++i) {
            Bytes v = lanValue(0x3B, i);
            if (v.size() >= 20 && v[19] != 0x01) add(v);
        }
        return list;
    }

    // DUID-LL (type 3, hardware type 1) from the BMC's MAC address.
    static Bytes duid() {
        Bytes out{0x00, 0x03, 0x00, 0x01};
        Bytes mac = lanValue(0x05, 0);
        out.insert(out.end(), mac.begin(), mac.end());
        return out;
    }

    uint8_t mode_ = kStateless;
    uint8_t autoConfig_ = 1;
    std::string dnsText_ = "2001:db8::53";
};

bool ipv6Answer(const Request& req, Answer* out) {
    if (req.ipmb || req.netfn != 0x30 || req.cmd != 0x68) return false;
    // Other sub-functions of 68h (the CPLD version, 29h) belong to other features.
    if (!req.data.empty() && req.data[0] != 0x09 && req.data[0] != 0x0A) return false;
    static Ipv6Settings* settings = new Ipv6Settings;  // state of the run, never destroyed
    *out = settings->answer(req.data);
    return true;
}

fakebmc::FeatureModule ipv6Module(ipv6Answer);

}  // namespace
}  // namespace fakebmc
