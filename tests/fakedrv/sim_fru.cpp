// FRU device 0 of the standard BMC and the maker's requests around it: Get FRU Inventory
// Area Info, Read and Write FRU Data (0Ah/10h-12h) on the image the scenario names (`fru`,
// `fru-size`, `fru-words`; without them the board image of tests/ipmisim/fixtures), the write protection switch (30h/06h: [00h] off, [01h] on; on
// when the run starts) and the FRU version (30h/70h 0Eh). A write while the protection is
// on gets 80h (write-protected) and is a fault of the program. With `fru-save NAME` every
// write leaves the device's whole content in NAME in the working directory.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "fakebmc.h"
#include "fakelog.h"
#include "scenario.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

constexpr uint8_t kCcWriteProtected = 0x80;
constexpr uint8_t kCcNotPresent = 0xCB;
constexpr uint8_t kCcOutOfRange = 0xC9;
constexpr uint8_t kCcCannotReturn = 0xCA;
constexpr size_t kMaxAnswerData = 98;  // the driver takes 100 bytes: completion code, count, data
constexpr uint8_t kBlank = 0xFF;       // what an erased EEPROM holds

class FruDevice {
public:
    bool answer(const Request& req, Answer* out) {
        if (req.ipmb) return false;
        const Bytes& d = req.data;
        if (req.netfn == 0x0A && req.cmd >= 0x10 && req.cmd <= 0x12) {
            load();
            if (!present_) *out = completionCode(kCcNotPresent);
            else if (req.cmd == 0x10) *out = info(d);
            else if (req.cmd == 0x11) *out = read(d);
            else *out = write(d);
            return true;
        }
        if (req.netfn == 0x30 && req.cmd == 0x06) {
            if (d.size() != 1) *out = completionCode(kCcRequestLength);
            else if (d[0] > 1) *out = completionCode(kCcInvalidField);
            else {
                protected_ = d[0] == 1;
                *out = completionCode(kCcOk);
            }
            return true;
        }
        if (req.netfn == 0x30 && req.cmd == 0x70 && !d.empty() && d[0] == 0x0E) {
            *out = fruVersion(d);
            return true;
        }
        return false;
    }

private:
    void load() {
        if (loaded_) return;
        loaded_ = true;
        const Scenario& sc = scenario();
        if (sc.fruImage == "none") return;
        const std::string path = sc.fruImage.empty() ? FAKEBMC_DEFAULT_FRU : sc.fruImage;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            logFault("scenario: cannot read the FRU image " + path);
            return;
        }
        image_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        unit_ = sc.fruWords ? 2 : 1;
        size_t units = sc.fruSize >= 0 ? size_t(sc.fruSize) : image_.size() / unit_;
        image_.resize(units * unit_, kBlank);
        present_ = true;
    }

    static Answer ok(Bytes data) {
        data.insert(data.begin(), kCcOk);
        return deliver(data);
    }

    Answer info(const Bytes& d) const {
        if (d.size() != 1) return completionCode(kCcRequestLength);
        if (d[0] != 0) return completionCode(kCcNotPresent);
        size_t units = image_.size() / unit_;
        return ok({uint8_t(units & 0xFF), uint8_t(units >> 8), uint8_t(unit_ == 2 ? 1 : 0)});
    }

    Answer read(const Bytes& d) const {
        if (d.size() != 4) return completionCode(kCcRequestLength);
        if (d[0] != 0) return completionCode(kCcNotPresent);
        size_t at = (d[1] | d[2] << 8) * unit_;
        size_t n = d[3] * unit_;
        if (at >= image_.size()) return completionCode(kCcOutOfRange);
        if (n > image_.size() - at) n = image_.size() - at;
        if (n > kMaxAnswerData) return completionCode(kCcCannotReturn);
        Bytes data{uint8_t(n / unit_)};
        data.insert(data.end(), image_.begin() + long(at), image_.begin() + long(at + n));
        return ok(data);
    }

    Answer write(const Bytes& d) {
        if (d.size() < 4) return completionCode(kCcRequestLength);
        if (d[0] != 0) return completionCode(kCcNotPresent);
        size_t at = (d[1] | d[2] << 8) * unit_;
        size_t n = d.size() - 3;
        if (protected_) {
            logFault("FRU write at offset " + std::to_string(at) + " while the write protection is on");
            return completionCode(kCcWriteProtected);
        }
        if (n % unit_) return completionCode(kCcInvalidField);
        if (at > image_.size() || n > image_.size() - at) return completionCode(kCcOutOfRange);
        std::copy(d.begin() + 3, d.end(), image_.begin() + long(at));
        save();
        return ok({uint8_t(n / unit_)});
    }

    void save() const {
        const std::string& name = scenario().fruSave;
        if (name.empty()) return;
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image_.data()), long(image_.size()));
        if (!out) logFault("cannot save the FRU device to " + name);
    }

    Answer fruVersion(const Bytes& d) {
        if (d.size() == 2 && d[1] == 0x00) return ok({version_[0], version_[1]});
        if (d.size() == 4 && d[1] == 0x01) {
            version_[0] = d[2];
            version_[1] = d[3];
            return completionCode(kCcOk);
        }
        return completionCode(d.size() >= 2 && d[1] > 1 ? kCcInvalidField : kCcRequestLength);
    }

    bool loaded_ = false;
    bool present_ = false;
    bool protected_ = true;
    size_t unit_ = 1;
    Bytes image_;
    uint8_t version_[2] = {0x01, 0x00};
};

bool fruAnswer(const Request& req, Answer* out) {
    static FruDevice* device = new FruDevice;  // state of the run, never destroyed
    return device->answer(req, out);
}

FeatureModule fruModule(fruAnswer);

}  // namespace
}  // namespace fakebmc
