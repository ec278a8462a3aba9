// The BMC's files and their transfer (30h/A0h, the sub-functions 01h to 08h), as the
// maker's BMC keeps them: a binary configuration (option code 01h), a text configuration
// (05h) and the maintenance event log (16h), plus whatever an upload applies under another
// code. An upload takes a reservation, announces the size, sends its chunks in order and
// is applied; a download is prepared (the BMC takes a copy of the file), polled until
// ready (here at once), read in chunks and closed. Each step checks the reservation ID.
// The maintenance event log's clear (30h/70h FCh) lives here too. The scenario directive
// `bmcfile <code> <name>` keeps a file in a local file instead of the run's memory.
// Other sub-functions of A0h (the lockdown read) are left to the standard BMC.
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "bvsim_files.h"
#include "fakebmc.h"
#include "scenario.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

constexpr uint8_t kCmdFileTransfer = 0xA0;
constexpr uint8_t kCmdOemLog = 0x70;
constexpr uint8_t kClearLog = 0xFC;
constexpr uint8_t kCcReservation = 0xC5;  // reservation cancelled or invalid
constexpr uint8_t kStateReady = 0x00;

uint32_t le32(const Bytes& d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

class FileBmc {
public:
    FileBmc() {
        Bytes binary(BVSIM_CONFIG_BINARY_SIZE);
        for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<uint8_t>(i);
        files_[0x01] = binary;
        files_[0x05] = text(bvsim_config_text);
        files_[0x16] = text(bvsim_maintenance_log);
    }

    bool answer(const Request& req, Answer* out) {
        const Bytes& d = req.data;
        if (req.ipmb || req.netfn != 0x30 || d.empty()) return false;
        if (req.cmd == kCmdOemLog && d[0] == kClearLog) {
            *out = clearLog(d);
            return true;
        }
        if (req.cmd != kCmdFileTransfer || d[0] < 0x01 || d[0] > 0x08) return false;
        *out = transfer(d);
        return true;
    }

private:
    struct Session {
        bool open = false;
        uint16_t id = 0;
        bool started = false;  // an upload's size is announced
        uint32_t size = 0;
        Bytes data;
    };

    static Bytes text(const char* s) { return Bytes(s, s + std::char_traits<char>::length(s)); }

    static Answer ok(Bytes data) {
        data.insert(data.begin(), kCcOk);
        return deliver(data);
    }

    static const std::string* localFile(uint8_t code) {
        for (const BmcFile& f : scenario().bmcFiles)
            if (f.code == code) return &f.path;
        return nullptr;
    }

    // The file named by code, when the BMC has one.
    bool load(uint8_t code, Bytes* out) const {
        if (const std::string* path = localFile(code)) {
            std::ifstream in(*path, std::ios::binary);
            if (!in) return false;
            out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            return true;
        }
        auto it = files_.find(code);
        if (it == files_.end()) return false;
        *out = it->second;
        return true;
    }

    bool store(uint8_t code, const Bytes& data) {
        if (const std::string* path = localFile(code)) {
            std::ofstream out(*path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
            return static_cast<bool>(out);
        }
        files_[code] = data;
        return true;
    }

    uint16_t reserve() { return nextId_++; }

    static Bytes idBytes(uint16_t id) { return {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8)}; }

    static bool holds(const Session& s, const Bytes& d) {
        return s.open && d.size() >= 3 && (d[1] | d[2] << 8) == s.id;
    }

    Answer transfer(const Bytes& d) {
        static constexpr size_t kLength[] = {0, 1, 7, 0, 4, 2, 3, 9, 3};  // 03h: 7 and more
        uint8_t sub = d[0];
        if (sub == 0x03 ? d.size() < 7 || d.size() > 7 + BVSIM_FILE_MAX_CHUNK : d.size() != kLength[sub])
            return completionCode(kCcRequestLength);
        switch (sub) {
        case 0x01:  // upload reservation
            upload_ = Session{};
            upload_.open = true;
            upload_.id = reserve();
            return ok(idBytes(upload_.id));
        case 0x02: {  // start: the size
            if (!holds(upload_, d)) return completionCode(kCcReservation);
            uint32_t size = le32(d, 3);
            if (size > BVSIM_FILE_MAX_SIZE) return completionCode(kCcInvalidField);
            upload_.started = true;
            upload_.size = size;
            upload_.data.clear();
            return ok({});
        }
        case 0x03: {  // a chunk, in order, within the size
            if (!holds(upload_, d) || !upload_.started) return completionCode(kCcReservation);
            uint32_t offset = le32(d, 3);
            size_t n = d.size() - 7;
            if (offset != upload_.data.size() || n > upload_.size - upload_.data.size())
                return completionCode(kCcInvalidField);
            upload_.data.insert(upload_.data.end(), d.begin() + 7, d.end());
            return ok({});
        }
        case 0x04:  // apply: the whole file under its code
            if (!holds(upload_, d) || !upload_.started) return completionCode(kCcReservation);
            if (upload_.data.size() != upload_.size) return completionCode(kCcInvalidField);
            if (!store(d[3], upload_.data)) return completionCode(kCcInvalidField);
            upload_ = Session{};
            return ok({});
        case 0x05: {  // prepare: a copy of the file
            Bytes file;
            if (!load(d[1], &file)) return completionCode(kCcInvalidField);
            download_ = Session{};
            download_.open = true;
            download_.id = reserve();
            download_.data = file;
            return ok(idBytes(download_.id));
        }
        case 0x06: {  // status: ready, and the size
            if (!holds(download_, d)) return completionCode(kCcReservation);
            uint32_t size = static_cast<uint32_t>(download_.data.size());
            return ok({kStateReady, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                       static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)});
        }
        case 0x07: {  // a chunk: what the file holds of it
            if (!holds(download_, d)) return completionCode(kCcReservation);
            uint32_t offset = le32(d, 3);
            uint32_t n = d[7] | d[8] << 8;
            if (n > BVSIM_FILE_MAX_CHUNK || offset > download_.data.size()) return completionCode(kCcInvalidField);
            size_t end = std::min<size_t>(download_.data.size(), size_t(offset) + n);
            return ok(Bytes(download_.data.begin() + offset, download_.data.begin() + end));
        }
        case 0x08:  // close: the copy is dropped
            if (!holds(download_, d)) return completionCode(kCcReservation);
            download_ = Session{};
            return ok({});
        }
        return completionCode(kCcInvalidCommand);
    }

    // FCh 00h 00h 00h 02h: clear; FCh 04h 00h 00h 00h: clear, keeping an entry of it.
    Answer clearLog(const Bytes& d) {
        if (d.size() != 5) return completionCode(kCcRequestLength);
        Bytes log;
        if (d == Bytes{0xFC, 0x04, 0x00, 0x00, 0x00}) {
            time_t now = time(nullptr);  // the scenario's clock
            struct tm t;
            gmtime_r(&now, &t);
            char stamp[32];
            strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &t);
            log = text(stamp);
            Bytes entry = text(bvsim_log_cleared);
            log.insert(log.end(), entry.begin(), entry.end());
        } else if (d != Bytes{0xFC, 0x00, 0x00, 0x00, 0x02}) {
            return completionCode(kCcInvalidField);
        }
        return store(0x16, log) ? ok({}) : completionCode(kCcInvalidField);
    }

    std::map<uint8_t, Bytes> files_;
    uint16_t nextId_ = BVSIM_FILE_FIRST_RESERVATION;
    Session upload_, download_;
};

bool fileAnswer(const Request& req, Answer* out) {
    static FileBmc* bmc = new FileBmc;  // state of the run, never destroyed
    return bmc->answer(req, out);
}

FeatureModule fileModule(fileAnswer);

}  // namespace
}  // namespace fakebmc
