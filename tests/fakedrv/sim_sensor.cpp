// The sensors of the standard BMC and the maker's SDR version request. A sensor is there
// when the SDR repository of the scenario (`sdr`, `sdr-sensor`) holds a full or compact
// record with its number: Get Sensor Reading answers raw 00h, scanning enabled, no state
// asserted; Get Sensor Thresholds answers a full record's readable mask and threshold
// values, and C1h for a compact record (no threshold access). Other sensor numbers get
// CBh (not present). Readings of a scenario are rules on top (`reply 04 2D <n> -> ...`;
// tests/e2e/bmc/sensors.bmc holds a whole board). Delete SDR answers the record's ID when
// the repository holds it (CBh otherwise); the store keeps it, since a run deletes at most
// one record and reads nothing back. The SDR version (30h 70h 0Dh, get 00h / set 01h)
// starts as 01h 00h and keeps what the run sets.
#include "fakebmc.h"
#include "scenario.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

constexpr uint8_t kCcNotPresent = 0xCB;
constexpr uint8_t kFullSensor = 0x01;
constexpr uint8_t kCompactSensor = 0x02;
constexpr size_t kReadableMaskAt = 18;
constexpr size_t kThresholdsAt = 36;  // upper non-recoverable first, lower non-critical last

Answer ok(Bytes data) {
    data.insert(data.begin(), kCcOk);
    return deliver(data);
}

// The first sensor record with that number, or nullptr.
const Bytes* sensorRecord(uint8_t number) {
    for (const Bytes& r : scenario().sdr)
        if (r.size() > 7 && (r[3] == kFullSensor || r[3] == kCompactSensor) && r[7] == number) return &r;
    return nullptr;
}

class SensorBmc {
public:
    bool answer(const Request& req, Answer* out) {
        if (req.ipmb) return false;
        const Bytes& d = req.data;
        if (req.netfn == 0x04 && (req.cmd == 0x2D || req.cmd == 0x27)) {
            if (d.size() != 1) *out = completionCode(kCcRequestLength);
            else *out = req.cmd == 0x2D ? reading(d[0]) : thresholds(d[0]);
            return true;
        }
        if (req.netfn == 0x0A && req.cmd == 0x26) {
            *out = deleteRecord(d);
            return true;
        }
        if (req.netfn == 0x30 && req.cmd == 0x70 && !d.empty() && d[0] == 0x0D) {
            *out = sdrVersion(d);
            return true;
        }
        return false;
    }

private:
    static Answer reading(uint8_t number) {
        if (!sensorRecord(number)) return completionCode(kCcNotPresent);
        return ok({0x00, 0xC0, 0x00, 0x00});
    }

    static Answer thresholds(uint8_t number) {
        const Bytes* r = sensorRecord(number);
        if (!r) return completionCode(kCcNotPresent);
        if ((*r)[3] != kFullSensor) return completionCode(kCcInvalidCommand);
        Bytes a(7, 0);
        auto at = [r](size_t i) -> uint8_t { return i < r->size() ? (*r)[i] : 0; };
        a[0] = at(kReadableMaskAt) & 0x3F;
        for (int i = 0; i < 6; ++i)  // the answer goes from lower non-critical up
            if (a[0] & (1 << i)) a[1 + i] = at(kThresholdsAt + 5 - i);
        return ok(a);
    }

    static Answer deleteRecord(const Bytes& d) {
        if (d.size() != 4) return completionCode(kCcRequestLength);
        unsigned id = d[2] | (d[3] << 8);
        for (const Bytes& r : scenario().sdr)
            if (unsigned(r[0] | (r[1] << 8)) == id) return ok({d[2], d[3]});
        return completionCode(kCcNotPresent);
    }

    Answer sdrVersion(const Bytes& d) {
        if (d.size() == 2 && d[1] == 0x00) return ok({major_, minor_});
        if (d.size() == 4 && d[1] == 0x01) {
            major_ = d[2];
            minor_ = d[3];
            return ok({});
        }
        return completionCode(d.size() < 2 || d[1] > 0x01 ? kCcInvalidField : kCcRequestLength);
    }

    uint8_t major_ = 0x01;
    uint8_t minor_ = 0x00;
};

bool sensorAnswer(const Request& req, Answer* out) {
    static SensorBmc* bmc = new SensorBmc;  // state of the run, never destroyed
    return bmc->answer(req, out);
}

FeatureModule sensorModule(sensorAnswer);

}  // namespace
}  // namespace fakebmc
