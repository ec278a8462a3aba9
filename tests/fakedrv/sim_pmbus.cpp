// The PMBus devices behind the BMC: power supplies, their FRU EEPROMs and battery
// modules, reached by Master Write-Read (06h/52h [bus, slave, read count, register] and
// with a fifth byte a write of one register) and by the maker's OEM PMBus request
// (30h/70h [79h, PSU index, bus, slave, read count, register]). The devices come from the
// scenario's bus files (`pmbus <file>`); the same files serve the ipmi_sim module
// (tests/ipmisim/bvsim_pmbus.c). A bus file, one line each, '#' comments:
//
//     bus <id> [oem]            a bus: its supply, FRU-side and battery addresses (70h to
//                               7Eh, A0h to BAh) without a device do not acknowledge
//                               (83h); with `oem` the BMC also takes the OEM
//                               request for it (else that request gets C1h)
//     device <slave> [psu <n>]  a device on the last bus, reached by Master Write-Read, or
//                               with `psu <n>` by the OEM request with PSU index n
//     reg <register> <bytes>    what a read of the register returns: its first n bytes,
//                               00h beyond
//     text <register> <text>    a text from the register on: register r + k holds the
//                               text from its character k (a one-byte read there gives
//                               that character, a block read at r the whole text)
//     nak <register>            the register is not acknowledged (83h)
//     fail <register> <cc>      a read of the register gets that completion code; with *
//                               for a register, every register the device does not have
//     image <file>              the device is a 256-byte image (an EEPROM, a battery
//                               module): a read of n bytes at r gives bytes r.., a write
//                               changes the byte; the file is relative to the bus file
//
// A register that a device does not have is not acknowledged. Requests on buses that no
// file names are left to other features (the CPLDs of sim_version.cpp).
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fakebmc.h"
#include "fakelog.h"
#include "scenario.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

constexpr uint8_t kCcNoAck = 0x83;
constexpr size_t kImageSize = 256;
constexpr uint8_t kOEMPMBusFunction = 0x79;

struct Device {
    uint8_t bus = 0;
    uint8_t slave = 0;
    int psu = 0;  // 0: Master Write-Read
    bool image = false;
    Bytes bytes;                        // the image
    std::map<uint8_t, Bytes> regs;      // register values
    std::map<uint8_t, uint8_t> fails;   // register -> completion code
    int failOthers = -1;                // completion code of the registers not given
};

struct Bus {
    uint8_t id = 0;
    bool oem = false;
};

// The addresses of supplies, their FRU sides and battery modules: an empty one on a bus of
// the files does not acknowledge; other slaves (a chassis controller) are left to others.
bool supplyAddress(uint8_t slave) {
    return (slave >= 0x70 && slave <= 0x7E) || (slave >= 0xA0 && slave <= 0xBA);
}

class PMBus {
public:
    bool answer(const Request& req, Answer* out) {
        if (req.ipmb) return false;
        const Bytes& d = req.data;
        if (req.netfn == 0x06 && req.cmd == 0x52 && d.size() >= 2) {
            load();
            Device* dev = find(d[0], d[1], 0);
            if (!dev && (!busOf(d[0]) || !supplyAddress(d[1]))) return false;
            if (d.size() != 4 && d.size() != 5) *out = completionCode(kCcRequestLength);
            else if (!dev) *out = completionCode(kCcNoAck);
            else if (d.size() == 5) *out = write(*dev, d[2], d[3], d[4]);
            else *out = read(*dev, d[2], d[3]);
            return true;
        }
        if (req.netfn == 0x30 && req.cmd == 0x70 && !d.empty() && d[0] == kOEMPMBusFunction) {
            load();
            if (d.size() != 6) {
                *out = completionCode(kCcRequestLength);
                return true;
            }
            const Bus* bus = busOf(d[2]);
            Device* dev = find(d[2], d[3], d[1]);
            if (!bus || !bus->oem) *out = completionCode(kCcInvalidCommand);
            else if (!dev) *out = completionCode(kCcNoAck);
            else *out = read(*dev, d[4], d[5]);
            return true;
        }
        return false;
    }

private:
    void load() {
        if (loaded_) return;
        loaded_ = true;
        for (const std::string& path : scenario().pmbusFiles) readFile(path);
    }

    void readFile(const std::string& path) {
        std::ifstream in(path);
        std::string dir = path.substr(0, path.rfind('/') + 1);
        std::string text;
        int line = 0;
        auto fault = [&](const std::string& what) {
            logFault("pmbus " + path + ":" + std::to_string(line) + ": " + what);
        };
        while (std::getline(in, text)) {
            ++line;
            size_t hash = text.find('#');
            if (hash != std::string::npos) text.erase(hash);
            std::istringstream words(text);
            std::vector<std::string> t;
            for (std::string w; words >> w;) t.push_back(w);
            if (t.empty()) continue;
            uint8_t a = 0, b = 0;
            Device* dev = devices_.empty() ? nullptr : &devices_.back();
            if (t[0] == "bus") {
                if ((t.size() != 2 && !(t.size() == 3 && t[2] == "oem")) || !hexByte(t[1], &a))
                    return fault("bus takes an id and optionally oem");
                buses_.push_back({a, t.size() == 3});
                continue;
            }
            if (t[0] == "device") {
                if (buses_.empty()) return fault("device before any bus");
                if ((t.size() != 2 && !(t.size() == 4 && t[2] == "psu")) || !hexByte(t[1], &a))
                    return fault("device takes a slave address and optionally psu <n>");
                Device d;
                d.bus = buses_.back().id;
                d.slave = a;
                d.psu = t.size() == 4 ? std::stoi(t[3]) : 0;
                devices_.push_back(d);
                continue;
            }
            if (!dev) return fault(t[0] + " before any device");
            if (t[0] == "reg" && t.size() >= 2 && hexByte(t[1], &a)) {
                Bytes v;
                for (size_t i = 2; i < t.size(); ++i) {
                    if (!hexByte(t[i], &b)) return fault("bad byte '" + t[i] + "'");
                    v.push_back(b);
                }
                dev->regs[a] = v;
            } else if (t[0] == "text" && t.size() >= 3 && hexByte(t[1], &a)) {
                std::string s = t[2];
                for (size_t i = 3; i < t.size(); ++i) s += " " + t[i];
                for (size_t k = 0; k < s.size() && a + k < 256; ++k)
                    dev->regs[uint8_t(a + k)] = Bytes(s.begin() + long(k), s.end());
            } else if (t[0] == "nak" && t.size() == 2 && hexByte(t[1], &a)) {
                dev->fails[a] = kCcNoAck;
            } else if (t[0] == "fail" && t.size() == 3 && t[1] == "*" && hexByte(t[2], &b)) {
                dev->failOthers = b;
            } else if (t[0] == "fail" && t.size() == 3 && hexByte(t[1], &a) && hexByte(t[2], &b)) {
                dev->fails[a] = b;
            } else if (t[0] == "image" && t.size() == 2) {
                std::ifstream img(t[1][0] == '/' ? t[1] : dir + t[1], std::ios::binary);
                if (!img) return fault("cannot read " + t[1]);
                dev->bytes.assign(std::istreambuf_iterator<char>(img), std::istreambuf_iterator<char>());
                dev->bytes.resize(kImageSize, 0xFF);
                dev->image = true;
            } else {
                return fault("cannot read '" + text + "'");
            }
        }
    }

    const Bus* busOf(uint8_t id) const {
        for (const Bus& b : buses_)
            if (b.id == id) return &b;
        return nullptr;
    }

    Device* find(uint8_t bus, uint8_t slave, int psu) {
        for (Device& d : devices_)
            if (d.bus == bus && d.slave == slave && d.psu == psu) return &d;
        return nullptr;
    }

    static Answer read(const Device& dev, uint8_t count, uint8_t reg) {
        auto f = dev.fails.find(reg);
        if (f != dev.fails.end()) return completionCode(f->second);
        Bytes out{kCcOk};
        if (dev.image) {
            for (size_t i = 0; i < count; ++i) out.push_back(reg + i < kImageSize ? dev.bytes[reg + i] : 0xFF);
            return deliver(out);
        }
        auto r = dev.regs.find(reg);
        if (r == dev.regs.end()) return completionCode(dev.failOthers >= 0 ? uint8_t(dev.failOthers) : kCcNoAck);
        for (size_t i = 0; i < count; ++i) out.push_back(i < r->second.size() ? r->second[i] : 0x00);
        return deliver(out);
    }

    static Answer write(Device& dev, uint8_t count, uint8_t reg, uint8_t value) {
        auto f = dev.fails.find(reg);
        if (f != dev.fails.end()) return completionCode(f->second);
        if (dev.image) dev.bytes[reg] = value;
        else dev.regs[reg] = Bytes{value};
        if (count == 0) return completionCode(kCcOk);
        return read(dev, count, uint8_t(reg + 1));
    }

    bool loaded_ = false;
    std::vector<Bus> buses_;
    std::vector<Device> devices_;
};

bool pmbusAnswer(const Request& req, Answer* out) {
    static PMBus* bus = new PMBus;  // state of the run, never destroyed
    return bus->answer(req, out);
}

FeatureModule pmbusModule(pmbusAnswer);

}  // namespace
}  // namespace fakebmc
