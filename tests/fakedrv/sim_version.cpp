// The maker's revision requests as the BMC answers them: the OEM firmware revision
// (3Ch/20h: 1, 12, 5), the firmware build (3Eh/09h: the date "2025-11-04" in bytes
// 20..29), the BIOS version "1.5b" (30h/ACh [00h, 00h]) and build date "10/21/2025"
// (30h/ACh [01h, 00h], or [01h] as older firmware asks), the host's system LAN MAC
// addresses (30h/21h: count 2, the first 3C:EC:EF:12:34:FE; 30h/9Fh: no further ones),
// and the mainboard CPLD: the maker's request 30h/68h [29h] (05 02 01, shown as
// 01.02.05) and three CPLDs behind Master Write-Read (06h/52h [bus, slave, count,
// register]) on bus 03h slave 72h (registers 2, 1, 0: 02 0A 03), bus 15h slave 70h
// (registers 7, 6, 5: 01 05 00) and bus 03h slave 70h (registers 7, 6, 5: 04 00 02).
// An absent register answers CCh; other buses and slaves are left to other features.
#include <cstring>

#include "fakebmc.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

struct CpldRegister {
    uint8_t bus;
    uint8_t slave;
    uint8_t reg;
    uint8_t value;
};

constexpr CpldRegister kCpldRegisters[] = {
    {0x03, 0x72, 0x02, 0x02}, {0x03, 0x72, 0x01, 0x0A}, {0x03, 0x72, 0x00, 0x03},
    {0x15, 0x70, 0x07, 0x01}, {0x15, 0x70, 0x06, 0x05}, {0x15, 0x70, 0x05, 0x00},
    {0x03, 0x70, 0x07, 0x04}, {0x03, 0x70, 0x06, 0x00}, {0x03, 0x70, 0x05, 0x02},
};

Answer ok(Bytes data) {
    data.insert(data.begin(), kCcOk);
    return deliver(data);
}

Answer text(const char* s) {
    return ok(Bytes(s, s + strlen(s)));
}

bool isCpld(uint8_t bus, uint8_t slave) {
    for (const CpldRegister& r : kCpldRegisters) {
        if (r.bus == bus && r.slave == slave) return true;
    }
    return false;
}

// Master Write-Read of one register: [bus, slave, read count 1, register].
Answer cpldRead(const Bytes& d) {
    if (d.size() != 4 || d[2] != 0x01) return completionCode(kCcRequestLength);
    for (const CpldRegister& r : kCpldRegisters) {
        if (r.bus == d[0] && r.slave == d[1] && r.reg == d[3]) return ok({r.value});
    }
    return completionCode(kCcInvalidField);
}

Answer firmwareBuild() {
    Bytes out(20, 0x00);
    const char* date = "2025-11-04";
    out.insert(out.end(), date, date + strlen(date));
    return ok(out);
}

Answer bios(const Bytes& d) {
    if (d.empty()) return completionCode(kCcRequestLength);
    if (d[0] == 0x00) return d.size() == 2 ? text("1.5b") : completionCode(kCcRequestLength);
    if (d[0] == 0x01) return d.size() <= 2 ? text("10/21/2025") : completionCode(kCcRequestLength);
    return completionCode(kCcInvalidField);
}

bool versionAnswer(const Request& req, Answer* out) {
    if (req.ipmb) return false;
    const Bytes& d = req.data;
    if (req.netfn == 0x3C && req.cmd == 0x20) {
        *out = d.empty() ? ok({0x01, 0, 0, 0, 0x0C, 0, 0, 0, 0x05, 0, 0, 0})
                         : completionCode(kCcRequestLength);
    } else if (req.netfn == 0x3E && req.cmd == 0x09) {
        *out = d.empty() ? firmwareBuild() : completionCode(kCcRequestLength);
    } else if (req.netfn == 0x30 && req.cmd == 0xAC) {
        *out = bios(d);
    } else if (req.netfn == 0x30 && req.cmd == 0x21) {
        *out = d.empty() ? ok({0x81, 0x09, 0x00, 0x02, 0x3C, 0xEC, 0xEF, 0x12, 0x34, 0xFE})
                         : completionCode(kCcRequestLength);
    } else if (req.netfn == 0x30 && req.cmd == 0x9F) {
        *out = d.empty() ? ok({0x00}) : completionCode(kCcRequestLength);
    } else if (req.netfn == 0x30 && req.cmd == 0x68 && d.size() == 1 && d[0] == 0x29) {
        *out = ok({0x05, 0x02, 0x01});
    } else if (req.netfn == 0x06 && req.cmd == 0x52 && d.size() >= 2 && isCpld(d[0], d[1])) {
        *out = cpldRead(d);
    } else {
        return false;
    }
    return true;
}

FeatureModule versionModule(versionAnswer);

}  // namespace
}  // namespace fakebmc
