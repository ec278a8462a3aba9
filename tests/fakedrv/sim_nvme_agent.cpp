// The host agent's NVMe device data (sim_zev.cpp hands it the reads of selectors CDh and
// CEh). The count read [10h CDh 00h 00h 00h 00h 00h 02h] answers [11h 10h 02h 00h 00h 00h
// 02h count (2 bytes)]; a text read [10h CEh 00h device (2 bytes) offset (2 bytes) count]
// answers [11h 10h total (2 bytes) offset (2 bytes) n text...] with the n <= count text bytes
// from the offset (none at or past the end; a device the agent does not have CCh). Without
// an agent the count is 0. Scenario lines, devices numbered in the order given (a case's
// own lines first):
//     nvme-agent device <name> <serial> <capacity KB> <model...>   a complete text, items 0
//                     to 18 ("0:<name>;1:0;2:3<d> C;...;16:<model>;17:<capacity>;18:<serial>")
//     nvme-agent partial <name> <serial> <capacity KB> <model...>  the same text cut before
//                     ";18:", as the agent leaves it while it updates
//     nvme-agent text <words...>   a text exactly (words joined by one blank; "X*N" stands
//                     for N "X"s)
//     nvme-agent updating <n>      n devices with partial texts (nvme0, nvme1, ...)
//     nvme-agent total <device> <n>  the device's text declares n bytes, not its length
//     nvme-agent count <n>         the count read reports n devices, not the number given
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "fakelog.h"
#include "scenario.h"
#include "sim_nvme_agent.h"

namespace fakebmc {
namespace {

constexpr uint8_t kSelDeviceCount = 0xCD;
constexpr uint8_t kRevision = 0x11;
constexpr uint8_t kEncoding = 0x10;

struct Device {
    std::string text;
    long total = -1;  // -1: the text's length
};

// A number of at most 9 digits.
bool number(const std::string& t, long* out) { return fakebmc::number(t, 0, 999999999, out); }

std::string words(const std::vector<std::string>& w, size_t from) { return expandedWords(w, from, 999999999); }

std::string smartText(size_t d, const std::string& name, const std::string& serial,
                      const std::string& capacity, const std::string& model) {
    const std::string values[] = {name,    "0",       "3" + std::to_string(d % 10) + " C", "100%",
                                  "10%",   "1%",      "1234567",  "2345678",  "34567890",
                                  "45678901", "120",  "42",       "1200",     "7",
                                  "0",     "3",       model,      capacity,   serial};
    std::string s;
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i) {
        if (i) s += ';';
        s += std::to_string(i) + ":" + values[i];
    }
    return s;
}

std::string cutBeforeSerial(const std::string& text) {
    size_t at = text.find(";18:");
    return at == std::string::npos ? text : text.substr(0, at);
}

class HostDevices {
public:
    HostDevices() {
        for (const ModuleLine& l : scenario().nvmeAgent) setting(l);
    }

    Answer read(const Bytes& d, bool here) const {
        if (d[1] == kSelDeviceCount) {
            long n = here ? (count_ >= 0 ? count_ : long(devices_.size())) : 0;
            return ok({kRevision, kEncoding, 0x02, 0x00, 0x00, 0x00, 0x02, uint8_t(n),
                       uint8_t(n >> 8)});
        }
        size_t device = d[3] | (d[4] << 8);
        size_t offset = d[5] | (d[6] << 8);
        if (!here || device >= devices_.size()) return completionCode(kCcInvalidField);
        const Device& dev = devices_[device];
        size_t total = dev.total >= 0 ? size_t(dev.total) : dev.text.size();
        std::string part = offset < dev.text.size() ? dev.text.substr(offset, d[7]) : "";
        Bytes a = {kRevision, kEncoding, uint8_t(total), uint8_t(total >> 8), uint8_t(offset),
                   uint8_t(offset >> 8), uint8_t(part.size())};
        a.insert(a.end(), part.begin(), part.end());
        return ok(a);
    }

private:
    static Answer ok(Bytes data) {
        data.insert(data.begin(), kCcOk);
        return deliver(data);
    }

    void fault(const ModuleLine& l, const std::string& what) {
        logFault("scenario " + l.where + ": " + what);
    }

    void setting(const ModuleLine& l) {
        const std::vector<std::string>& w = l.words;
        const std::string& s = w[1];
        size_t n = w.size();
        long v = 0;
        long at = 0;
        if (s == "device" || s == "partial") {
            if (n < 6) return fault(l, "nvme-agent " + s + " takes name, serial, capacity, model");
            std::string text = smartText(devices_.size(), w[2], w[3], w[4], words(w, 5));
            devices_.push_back({s == "partial" ? cutBeforeSerial(text) : text});
        } else if (s == "text") {
            devices_.push_back({words(w, 2)});
        } else if (s == "updating" && n == 3 && number(w[2], &v)) {
            for (long i = 0; i < v; ++i) {
                size_t d = devices_.size();
                std::string name = "nvme" + std::to_string(d);
                devices_.push_back({cutBeforeSerial(smartText(d, name, "U" + std::to_string(d),
                                                              "1024", "Updating"))});
            }
        } else if (s == "total" && n == 4 && number(w[2], &at) && number(w[3], &v)) {
            totals_.push_back({at, v});
        } else if (s == "count" && n == 3 && number(w[2], &v)) {
            if (count_ < 0) count_ = v;
        } else {
            return fault(l, "unknown or malformed nvme-agent setting '" + s + "'");
        }
        for (const auto& t : totals_)
            if (size_t(t.first) < devices_.size() && devices_[t.first].total < 0)
                devices_[t.first].total = t.second;
    }

    std::vector<Device> devices_;
    std::vector<std::pair<long, long>> totals_;
    long count_ = -1;
};

}  // namespace

Answer nvmeAgentRead(const Bytes& request, bool agentHere) {
    static HostDevices* devices = new HostDevices;  // the scenario's, never destroyed
    return devices->read(request, agentHere);
}

}  // namespace fakebmc
