// A plausible IPMI 2.0 BMC of the maker's newer family: identity, channel
// authentication, LAN configuration parameters (remembered within the run), fan mode
// and the few OEM requests that every command relies on.
#include "stdbmc.h"

#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "scenario.h"

namespace fakebmc {
namespace {

Bytes parseHex(const char* text) {
    Bytes out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(static_cast<uint8_t>(std::stoul(w, nullptr, 16)));
    return out;
}

// Get Device ID: device 20h, revision 1, firmware 1.73, IPMI 2.0, auxiliary revision 05 00 02 01.
constexpr const char* kDeviceId = "20 01 01 73 02 BF D2 04 00 34 12 05 00 02 01";
// Get System GUID: model code "71" and the maker's signature "01DQ", then ten more bytes.
constexpr const char* kSystemGuid = "37 31 30 31 44 51 30 30 30 30 41 31 42 32 43 33";
// Get Self Test Results: passed.
constexpr const char* kSelfTest = "55 00";
constexpr uint8_t kLanRevision = 0x11;
constexpr uint8_t kFanCapability = 0x17;  // Standard, Full, Optimal, Heavy IO
constexpr uint8_t kKcsPrivilege = 0x04;   // Administrator

// LAN configuration parameters of channel 1; the other channels differ in the byte at
// `perChannel` (channel number - 1 added), so that every channel has its own addresses.
struct LanDefault {
    uint8_t param;
    bool readOnly;
    int perChannel;  // index of the byte that differs per channel, or -1
    const char* value;
};
constexpr LanDefault kLanDefaults[] = {
    {0x00, false, -1, "00"},                    // set in progress: complete
    {0x03, false, 3, "C0 A8 01 64"},            // IP address 192.168.1.100
    {0x04, false, -1, "01"},                    // IP address source: static
    {0x05, false, 5, "02 0B 0C 0D 0E 01"},      // MAC address
    {0x06, false, -1, "FF FF FF 00"},           // subnet mask
    {0x08, false, -1, "6F 02"},                 // primary RMCP port 623
    {0x0A, false, -1, "00"},                    // BMC-generated ARP control: off
    {0x0C, false, -1, "C0 A8 01 01"},           // default gateway
    {0x14, false, -1, "00 00"},                 // 802.1q VLAN: off, tag 0
    {0x32, true, -1, "03"},                     // IPv6/IPv4 support
    {0x33, false, -1, "02"},                    // addressing enables: IPv4 and IPv6
    {0x34, false, -1, "00"},                    // IPv6 traffic class
    {0x35, false, -1, "40"},                    // IPv6 hop limit
    {0x36, false, -1, "00 00 00"},              // IPv6 flow label
    {0x37, true, -1, "02 01 03"},               // IPv6 status: 2 static slots, 1 dynamic
    // IPv6 static addresses: [slot, source/type (bit 7 enabled), address, prefix, status]
    {0x38, false, -1, "00 80 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 10 40 00"},
    {0x38, false, -1, "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01"},
    // IPv6 dynamic address 0: SLAAC link-local from the MAC address
    {0x3B, true, 17, "00 01 FE 80 00 00 00 00 00 00 00 0B 0C FF FE 0D 0E 01 40 00"},
    {0x40, false, -1, "02"},                    // router configuration: dynamic only
    {0x41, false, -1, "20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01"},  // router 1
    {0x42, false, -1, "00 00 00 00 00 00"},
    {0x43, false, -1, "40"},
    {0x44, false, -1, "20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 00"},
    {0x45, false, -1, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},  // router 2: cleared
    {0x46, false, -1, "00 00 00 00 00 00"},
    {0x47, false, -1, "FF"},
    {0x48, false, -1, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
};

// Parameters that keep one value per set selector (the value's first byte).
bool hasSetSelector(uint8_t param) { return param == 0x38 || param == 0x3B; }

bool isReadOnly(uint8_t param) {
    for (const LanDefault& d : kLanDefaults)
        if (d.param == param) return d.readOnly;
    return false;
}

class StandardBmc {
public:
    StandardBmc() {
        const Scenario& sc = scenario();
        std::set<Key> given;  // the first value a scenario gives for a key wins
        for (const LanValue& v : sc.lan) {
            Key k = key(v.channel, v.param, v.value);
            if (given.insert(k).second) lan_[k] = v.value;
        }
        for (int ch = 1; ch <= 3; ++ch)
            for (const LanDefault& d : kLanDefaults) {
                Bytes value = parseHex(d.value);
                if (d.perChannel >= 0) value[d.perChannel] += static_cast<uint8_t>(ch - 1);
                lan_.emplace(key(ch, d.param, value), value);  // keeps a scenario's value
            }
    }

    Answer answer(const Request& req) {
        if (req.ipmb) return completionCode(kCcInvalidCommand);
        const Bytes& d = req.data;
        switch (req.netfn << 8 | req.cmd) {
        case 0x0601: return fixed(d, kDeviceId);           // Get Device ID
        case 0x0604: return fixed(d, kSelfTest);           // Get Self Test Results
        case 0x0637: return fixed(d, kSystemGuid);         // Get System GUID
        case 0x0638: return channelAuthCapabilities(d);
        case 0x0C01: return setLan(d);
        case 0x0C02: return getLan(d);
        case 0x3003: return d.empty() ? ok({}) : completionCode(kCcRequestLength);  // clear intrusion
        case 0x3045: return fanMode(d);
        case 0x3082:                                        // KCS privilege
            return d == Bytes{0x40} ? ok({kKcsPrivilege}) : completionCode(kCcInvalidField);
        case 0x30A0:                                        // lockdown read: unlocked
            if (d == Bytes{0x35, 0x00}) return ok({0x00});
            break;
        }
        return completionCode(kCcInvalidCommand);
    }

private:
    using Key = std::tuple<int, uint8_t, uint8_t>;  // channel, parameter, set selector

    static Key key(int channel, uint8_t param, const Bytes& value) {
        uint8_t sel = hasSetSelector(param) && !value.empty() ? value[0] : 0;
        return Key(channel, param, sel);
    }

    static Answer ok(Bytes data) {
        data.insert(data.begin(), kCcOk);
        return deliver(data);
    }

    static Answer fixed(const Bytes& d, const char* answer) {
        return d.empty() ? ok(parseHex(answer)) : completionCode(kCcRequestLength);
    }

    static Answer channelAuthCapabilities(const Bytes& d) {
        if (d.size() != 2) return completionCode(kCcRequestLength);
        uint8_t ch = d[0] & 0x0F;
        if (ch != 1 && ch != 0x0E) return completionCode(kCcInvalidField);
        bool v2 = d[0] & 0x80;  // asks for the IPMI 2.0 extended data
        // channel 1; none, MD2, MD5, straight password; non-null user names;
        // IPMI 1.5 and 2.0 connections; no OEM data
        return ok({0x01, static_cast<uint8_t>(v2 ? 0x97 : 0x17), 0x04,
                   static_cast<uint8_t>(v2 ? 0x03 : 0x00), 0x00, 0x00, 0x00, 0x00});
    }

    bool channelAnswers(uint8_t ch) const { return ch >= 1 && ch <= scenario().channels; }

    bool knownParam(int ch, uint8_t param) const {
        auto it = lan_.lower_bound(Key(ch, param, 0));
        return it != lan_.end() && std::get<0>(it->first) == ch && std::get<1>(it->first) == param;
    }

    Answer getLan(const Bytes& d) {
        if (d.size() != 4) return completionCode(kCcRequestLength);
        uint8_t ch = d[0] & 0x0F;
        if (!channelAnswers(ch)) return completionCode(kCcInvalidField);
        if (!knownParam(ch, d[1])) return completionCode(kCcParamNotSupported);
        if (d[0] & 0x80) return ok({kLanRevision});  // revision only
        auto it = lan_.find(Key(ch, d[1], hasSetSelector(d[1]) ? d[2] : 0));
        if (it == lan_.end()) return completionCode(kCcInvalidField);  // no such set selector
        Bytes value = it->second;
        value.insert(value.begin(), kLanRevision);
        return ok(value);
    }

    Answer setLan(const Bytes& d) {
        if (d.size() < 2) return completionCode(kCcRequestLength);
        uint8_t ch = d[0] & 0x0F;
        uint8_t param = d[1];
        if (!channelAnswers(ch)) return completionCode(kCcInvalidField);
        if (!knownParam(ch, param)) return completionCode(kCcParamNotSupported);
        if (isReadOnly(param)) return completionCode(kCcReadOnly);
        Bytes value(d.begin() + 2, d.end());
        if (!hasSetSelector(param)) {
            lan_[Key(ch, param, 0)] = value;
            return ok({});
        }
        if (value.empty()) return completionCode(kCcRequestLength);
        // Written from the front: a shorter value keeps the rest (the status byte).
        Bytes& stored = lan_[key(ch, param, value)];
        if (stored.size() < value.size()) stored.resize(value.size());
        std::copy(value.begin(), value.end(), stored.begin());
        return ok({});
    }

    Answer fanMode(const Bytes& d) {
        if (d.empty()) return completionCode(kCcRequestLength);
        switch (d[0]) {
        case 0x00: return d.size() == 1 ? ok({fanMode_}) : completionCode(kCcRequestLength);
        case 0x01:
            if (d.size() != 2) return completionCode(kCcRequestLength);
            fanMode_ = d[1];
            return ok({});
        case 0x02: return d.size() == 1 ? ok({kFanCapability}) : completionCode(kCcRequestLength);
        }
        return completionCode(kCcInvalidField);
    }

    std::map<Key, Bytes> lan_;
    uint8_t fanMode_ = 0x00;  // Standard
};

std::vector<FeatureAnswer>& featureModules() {
    static auto* modules = new std::vector<FeatureAnswer>;  // filled before main
    return *modules;
}

}  // namespace

FeatureModule::FeatureModule(FeatureAnswer answer) { featureModules().push_back(answer); }

Answer standardBmcAnswer(const Request& req) {
    static StandardBmc* bmc = new StandardBmc;  // state of the run, never destroyed
    Answer a;
    for (FeatureAnswer module : featureModules())
        if (module(req, &a)) return a;
    return bmc->answer(req);
}

}  // namespace fakebmc
