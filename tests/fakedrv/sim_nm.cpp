// The Intel Management Engine behind the standard BMC, on IPMB. It is there when the SDR
// repository of the scenario holds the Node Manager record (OEM record C0h, manufacturer
// 57h 01h 00h, subtype 0Dh), and it answers only requests routed over IPMB channel 0 to the
// slave address that record names; everything else goes on to the BMC. An
// ME of Node Manager 4.0 (DCMI 1.5) on a Purley board with two processors:
//   Get Device ID (06 01)        50h rev 01h, firmware 4.0.5.14, IPMI 2.0, platform index 10
//   Cold Reset (06 02)           00h
//   Get Self Test Results (06 04) 55h 00h
//   Get SEL Time (0A 48)         the scenario's clock
//   Send Raw PECI and the rest of NetFn 2Eh, with Intel's manufacturer ID first:
//     Get Host CPU Data (EAh)    end of POST and discovery data valid, 15 P-states, 8 T-states,
//                                2 CPUs
//     max CPU state (D3h)        P 0, T 0; number of CPU states (D4h): P 15, T 8
//     List Images Information (A8h, image 0..2) recovery; operational 1 (running); operational 2
//     Force ME mode (DFh 01h/02h) accepted
//     Get CPU and Memory Temperature (4Bh): DTS 40 and 30 for CPU 0 and 1; DIMM 0 of
//                                channels 0, 1 and 4 of CPU 0 and of channel 0 of CPU 1
//   Get Sensor Reading (04 2D) of 30h, 31h: TjMax 90 and 95
// Another manufacturer ID gets CCh, a command it does not know C1h.
#include <algorithm>

#include "fakebmc.h"
#include "scenario.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

constexpr uint8_t kCcNoMoreCPUs = 0xA1;
constexpr uint8_t kCcNotPresent = 0xCB;
constexpr int kInstalledCPUs = 2;
constexpr uint8_t kPrimaryIpmb = 0;  // the channel the ME sits on

Answer ok(Bytes data) {
    data.insert(data.begin(), kCcOk);
    return deliver(data);
}

Answer intel(Bytes data) {
    data.insert(data.begin(), {0x57, 0x01, 0x00});
    return ok(data);
}

// The Node Manager record of the scenario's repository, or nullptr.
const Bytes* nodeManagerRecord() {
    for (const Bytes& r : scenario().sdr)
        if (r.size() >= 12 && r[3] == 0xC0 && r[5] == 0x57 && r[6] == 0x01 && r[7] == 0x00 &&
            r[8] == 0x0D)
            return &r;
    return nullptr;
}

// DTS value of CPU n (distance below TjMax).
uint8_t dts(int cpu) { return cpu == 0 ? 40 : cpu == 1 ? 30 : 0; }

// DIMM temperature of CPU, channel, DIMM; 0 where no DIMM sits.
uint8_t dimm(int cpu, int channel, int slot) {
    if (slot != 0) return 0;
    if (cpu == 0 && channel <= 1) return static_cast<uint8_t>(33 + channel);
    if (cpu == 0 && channel == 4) return 35;
    if (cpu == 1 && channel == 0) return 36;
    return 0;
}

class ManagementEngine {
public:
    bool answer(const Request& req, Answer* out) {
        const Bytes* rec = nodeManagerRecord();
        if (!req.ipmb || !rec || req.slave != (*rec)[10] || req.channel != kPrimaryIpmb) return false;
        *out = meAnswer(req);
        return true;
    }

private:
    Answer meAnswer(const Request& req) {
        const Bytes& d = req.data;
        switch (req.netfn << 8 | req.cmd) {
        case 0x0601:
            return d.empty() ? ok({0x50, 0x01, 0x04, 0x05, 0x02, 0x21, 0x57, 0x01, 0x00, 0x0A, 0x0B,
                                   0x34, 0x01, 0x40, 0x01})
                             : completionCode(kCcRequestLength);
        case 0x0602: return d.empty() ? ok({}) : completionCode(kCcRequestLength);
        case 0x0604: return d.empty() ? ok({0x55, 0x00}) : completionCode(kCcRequestLength);
        case 0x0A48: {
            uint32_t t = static_cast<uint32_t>(scenario().now);
            return ok({static_cast<uint8_t>(t), static_cast<uint8_t>(t >> 8),
                       static_cast<uint8_t>(t >> 16), static_cast<uint8_t>(t >> 24)});
        }
        case 0x042D: return tjMax(d);
        }
        if (req.netfn != 0x2E) return completionCode(kCcInvalidCommand);
        if (d.size() < 3 || d[0] != 0x57 || d[1] != 0x01 || d[2] != 0x00)
            return completionCode(kCcInvalidField);
        Bytes rest(d.begin() + 3, d.end());
        switch (req.cmd) {
        case 0xEA:
            return rest == Bytes{0x00} ? intel({0x90, 0x0F, 0x08, kInstalledCPUs, 0x11, 0x12, 0x13,
                                                0x14, 0x15, 0x16, 0x17, 0x18, 0x21, 0x22, 0x23,
                                                0x24, 0x25, 0x26, 0x27, 0x28})
                                       : completionCode(kCcRequestLength);
        case 0xD3: return rest == Bytes{0x00} ? intel({0x00, 0x00}) : completionCode(kCcRequestLength);
        case 0xD4: return rest == Bytes{0x00} ? intel({0x0F, 0x08}) : completionCode(kCcRequestLength);
        case 0xA8: return listImage(rest);
        case 0xDF:
            if (rest.size() != 1) return completionCode(kCcRequestLength);
            return rest[0] == 0x01 || rest[0] == 0x02 ? intel({}) : completionCode(kCcInvalidField);
        case 0x4B: return temperatures(rest);
        }
        return completionCode(kCcInvalidCommand);
    }

    static Answer tjMax(const Bytes& d) {
        if (d.size() != 1) return completionCode(kCcRequestLength);
        if (d[0] == 0x30) return ok({90, 0xC0, 0x00, 0x00});
        if (d[0] == 0x31) return ok({95, 0xC0, 0x00, 0x00});
        return completionCode(kCcNotPresent);
    }

    static Answer listImage(const Bytes& rest) {
        if (rest.size() != 1) return completionCode(kCcRequestLength);
        switch (rest[0]) {
        case 0: return intel({0x01, 0x00, 0x02, 0x00, 0x10, 0x00});
        case 1: return intel({0x04, 0x00, 0x05, 0x00, 0x0E, 0x05});
        case 2: return intel({0x04, 0x00, 0x04, 0x00, 0x20, 0x02});
        }
        return completionCode(0xC9);
    }

    // [flags, 8 mask bytes]: flags 0Fh + set << 4: the DTS values of four processors; else
    // the DIMMs of each processor whose mask pair is set, channels 0-3 (or 4-7 with 40h);
// processors not installed give zeros, or A1h when the request asks for one alone.
    static Answer temperatures(const Bytes& rest) {
        if (rest.size() != 9) return completionCode(kCcRequestLength);
        uint8_t flags = rest[0];
        int set = (flags >> 4) & 3;
        if ((flags & 0x0F) == 0x0F) {
            if (set * 4 >= kInstalledCPUs) return completionCode(kCcNoMoreCPUs);
            Bytes v;
            for (int i = 0; i < 4; ++i) v.push_back(dts(set * 4 + i));
            return intel(v);
        }
        if (flags & 0x0F) return completionCode(kCcInvalidField);
        int half = (flags & 0x40) ? 4 : 0;
        Bytes v;
        bool any = false;
        int pairs = 0;
        for (int pair = 0; pair < 4; ++pair) {
            if (!rest[1 + 2 * pair] && !rest[2 + 2 * pair]) continue;
            ++pairs;
            int cpu = set * 4 + pair;
            any = any || cpu < kInstalledCPUs;
            for (int ch = 0; ch < 4; ++ch)
                for (int slot = 0; slot < 4; ++slot) v.push_back(dimm(cpu, half + ch, slot));
        }
        if (v.empty()) return completionCode(kCcInvalidField);
        // one processor past the installed ones ends an extended readout
        if (!any && pairs == 1) return completionCode(kCcNoMoreCPUs);
        return intel(v);
    }
};

bool meAnswer(const Request& req, Answer* out) {
    static ManagementEngine* me = new ManagementEngine;  // state of the run, never destroyed
    return me->answer(req, out);
}

FeatureModule meModule(meAnswer);

}  // namespace
}  // namespace fakebmc
