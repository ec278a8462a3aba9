// The System Event Log and the SDR repository of the standard BMC, and the maker's board
// identifier request. The entries and records come from the scenario (`sel`, `sdr`,
// `sdr-sensor`); both stores are empty otherwise. Reservations count up from 0001h; a
// request with another non-zero reservation gets C5h, as after an event or a reset.
#include <algorithm>

#include "fakebmc.h"
#include "scenario.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

constexpr uint8_t kCcReservationCancelled = 0xC5;
constexpr uint8_t kCcNotPresent = 0xCB;
constexpr uint8_t kCcCannotReturn = 0xCA;
constexpr uint8_t kIpmiVersion = 0x51;
constexpr unsigned kSelUnits = 1024;  // capacity in entries of 16 bytes
constexpr unsigned kSdrSpace = 8192;  // repository size in bytes
constexpr unsigned kLastId = 0xFFFF;

void put16(Bytes& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
unsigned idOf(const Bytes& record) { return record[0] | (record[1] << 8); }

Answer ok(Bytes data) {
    data.insert(data.begin(), kCcOk);
    return deliver(data);
}

// Records in order, found by ID (0000h the first, FFFFh the last), chained by position.
struct Store {
    std::vector<Bytes> records;

    // Index of the record asked for, or -1.
    int find(unsigned id) const {
        if (records.empty()) return -1;
        if (id == 0x0000) return 0;
        if (id == kLastId) return static_cast<int>(records.size()) - 1;
        for (size_t i = 0; i < records.size(); ++i)
            if (idOf(records[i]) == id) return static_cast<int>(i);
        return -1;
    }
    unsigned nextId(int i) const {
        return static_cast<size_t>(i) + 1 < records.size() ? idOf(records[i + 1]) : kLastId;
    }
};

class SelBmc {
public:
    SelBmc() {
        sel_.records = scenario().sel;
        sdr_.records = scenario().sdr;
    }

    bool answer(const Request& req, Answer* out) {
        if (req.ipmb) return false;
        const Bytes& d = req.data;
        // The board identifier (30h/21h) comes with the system LAN MAC addresses in one
        // answer: sim_version.cpp.
        if (req.netfn != 0x0A) return false;
        switch (req.cmd) {
        case 0x40: *out = noData(d) ? selInfo() : completionCode(kCcRequestLength); return true;
        case 0x41: *out = noData(d) ? selAllocation() : completionCode(kCcRequestLength); return true;
        case 0x42: *out = noData(d) ? reserve(&selReservation_) : completionCode(kCcRequestLength); return true;
        case 0x43: *out = getEntry(sel_, selReservation_, d, false); return true;
        case 0x47: *out = clearSel(d); return true;
        case 0x20: *out = noData(d) ? sdrInfo() : completionCode(kCcRequestLength); return true;
        case 0x22: *out = noData(d) ? reserve(&sdrReservation_) : completionCode(kCcRequestLength); return true;
        case 0x23: *out = getEntry(sdr_, sdrReservation_, d, true); return true;
        }
        return false;
    }

private:
    static bool noData(const Bytes& d) { return d.empty(); }

    // Time of the last addition: the newest entry's time stamp, FFFFFFFFh when there is none.
    uint32_t lastAddition() const {
        uint32_t t = 0xFFFFFFFF;
        for (const Bytes& r : sel_.records) {
            uint32_t s = r[3] | (r[4] << 8) | (r[5] << 16) | (uint32_t(r[6]) << 24);
            if (t == 0xFFFFFFFF || s > t) t = s;
        }
        return t;
    }

    unsigned freeUnits() const {
        return sel_.records.size() < kSelUnits ? kSelUnits - static_cast<unsigned>(sel_.records.size()) : 0;
    }

    Answer selInfo() const {
        Bytes a{kIpmiVersion};
        put16(a, static_cast<unsigned>(std::min<size_t>(sel_.records.size(), 0xFFFF)));
        put16(a, std::min(freeUnits() * 16, 0xFFFFu));
        put32(a, lastAddition());
        put32(a, erased_);
        a.push_back(0x02);  // Reserve SEL supported
        return ok(a);
    }

    Answer selAllocation() const {
        Bytes a;
        put16(a, kSelUnits);
        put16(a, 16);
        put16(a, freeUnits());
        put16(a, freeUnits());
        a.push_back(0x01);
        return ok(a);
    }

    Answer sdrInfo() const {
        Bytes a{kIpmiVersion};
        put16(a, static_cast<unsigned>(sdr_.records.size()));
        unsigned used = 0;
        for (const Bytes& r : sdr_.records) used += static_cast<unsigned>(r.size());
        put16(a, used < kSdrSpace ? kSdrSpace - used : 0);
        put32(a, 0xFFFFFFFF);
        put32(a, 0xFFFFFFFF);
        a.push_back(0x02);
        return ok(a);
    }

    static Answer reserve(unsigned* reservation) {
        *reservation = *reservation == 0xFFFF ? 1 : *reservation + 1;
        Bytes a;
        put16(a, *reservation);
        return ok(a);
    }

    // Get SEL Entry / Get SDR: [reservation, record ID, offset, count (FFh: all)].
    static Answer getEntry(const Store& store, unsigned reservation, const Bytes& d, bool sdr) {
        if (d.size() != 6) return completionCode(kCcRequestLength);
        unsigned res = d[0] | (d[1] << 8);
        if (res != 0 && res != reservation) return completionCode(kCcReservationCancelled);
        int i = store.find(d[2] | (d[3] << 8));
        if (i < 0) return completionCode(kCcNotPresent);
        const Bytes& r = store.records[i];
        size_t offset = d[4];
        size_t count = d[5] == 0xFF ? r.size() - std::min(offset, r.size()) : d[5];
        if (offset + count > r.size()) return completionCode(sdr ? kCcCannotReturn : kCcInvalidField);
        Bytes a;
        put16(a, store.nextId(i));
        a.insert(a.end(), r.begin() + offset, r.begin() + offset + count);
        return ok(a);
    }

    Answer clearSel(const Bytes& d) {
        if (d.size() != 6) return completionCode(kCcRequestLength);
        unsigned res = d[0] | (d[1] << 8);
        if (res != selReservation_) return completionCode(kCcReservationCancelled);
        if (d[2] != 0x43 || d[3] != 0x4C || d[4] != 0x52) return completionCode(kCcInvalidField);
        if (d[5] == 0xAA) {
            sel_.records.clear();
            erased_ = static_cast<uint32_t>(scenario().now);
        } else if (d[5] != 0x00) {
            return completionCode(kCcInvalidField);
        }
        return ok({0x01});  // erasure completed
    }

    Store sel_;
    Store sdr_;
    unsigned selReservation_ = 0;
    unsigned sdrReservation_ = 0;
    uint32_t erased_ = 0xFFFFFFFF;
};

bool selAnswer(const Request& req, Answer* out) {
    static SelBmc* bmc = new SelBmc;  // state of the run, never destroyed
    return bmc->answer(req, out);
}

FeatureModule selModule(selAnswer);

}  // namespace
}  // namespace fakebmc
