#include "scenario.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "fakelog.h"

namespace fakebmc {

bool hexByte(const std::string& t, uint8_t* out) {
    if (t.size() != 2 || !std::isxdigit(static_cast<unsigned char>(t[0])) ||
        !std::isxdigit(static_cast<unsigned char>(t[1])))
        return false;
    *out = static_cast<uint8_t>(std::strtoul(t.c_str(), nullptr, 16));
    return true;
}

bool number(const std::string& t, long lo, long hi, long* out) {
    if (t.empty() || t.size() > 9) return false;
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    long v = std::strtol(t.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

std::string expandedWords(const std::vector<std::string>& w, size_t from, long maxRepeat) {
    std::string s;
    for (size_t i = from; i < w.size(); ++i) {
        if (i > from) s += ' ';
        long n = 0;
        if (w[i].size() > 2 && w[i][1] == '*' && number(w[i].substr(2), 0, maxRepeat, &n))
            s += std::string(size_t(n), w[i][0]);
        else
            s += w[i];
    }
    return s;
}

namespace {

constexpr const char* kDefaultNow = "2026-03-31 12:00:00";
constexpr int kMaxIncludeDepth = 8;
constexpr int kMaxLongAnswer = 4096;

struct Parser {
    Scenario& sc;
    std::string dir;            // where `include` looks for scenario files
    std::set<std::string> seen; // settings already given: the first one wins

    // The place being read, used in fault messages and copied into each rule.
    std::string file;
    int line = 0;

    void fault(const std::string& what) {
        logFault("scenario " + file + ":" + std::to_string(line) + ": " + what);
    }

    // [@slave] netfn cmd data... [*]
    bool request(const std::vector<std::string>& t, size_t from, size_t to, Rule* r) {
        // Reads the words from `from` up to, not including, `to`. "@52 04 2D *" gives slave 52h,
        // the bytes 04 2D and an open tail.
        size_t i = from;
        if (i < to && !t[i].empty() && t[i][0] == '@') {
            if (!hexByte(t[i].substr(1), &r->slave)) {
                fault("bad IPMB slave address '" + t[i] + "'");
                return false;
            }
            r->ipmb = true;
            ++i;
        }
        for (; i < to; ++i) {
            // The star counts only as the last word; elsewhere it is reported as a bad byte.
            if (t[i] == "*" && i + 1 == to) {
                r->anyTail = true;
                break;
            }
            uint8_t b;
            if (!hexByte(t[i], &b)) {
                fault("bad request byte '" + t[i] + "'");
                return false;
            }
            r->request.push_back(b);
        }
        // The matching of rules reads the first two bytes unasked and subtracts 2 from the size,
        // so a shorter request must never be stored.
        if (r->request.size() < 2) {
            fault("a request needs at least NetFn and command");
            return false;
        }
        return true;
    }

    bool answer(const std::vector<std::string>& t, size_t from, Answer* a) {
        // Callers pass a `from` of at most t.size(), so the subtraction cannot wrap.
        size_t n = t.size() - from;
        if (n == 0) {
            fault("missing answer");
            return false;
        }
        const std::string& w = t[from];
        if (w == "fail") {
            // A bare `fail` means the same as `fail send`.
            if (n == 1 || (n == 2 && t[from + 1] == "send")) a->kind = Answer::SendFails;
            else if (n == 2 && t[from + 1] == "select") a->kind = Answer::SelectFails;
            else if (n == 2 && t[from + 1] == "receive") a->kind = Answer::ReceiveFails;
            else {
                fault("fail takes send, select or receive");
                return false;
            }
            return true;
        }
        if (w == "empty") {
            if (n != 1) {
                fault("empty takes nothing");
                return false;
            }
            // The kind stays Deliver: an answer does arrive, but it has not even a completion
            // code.
            a->bytes.clear();
            return true;
        }
        if (w == "long") {
            long len;
            if (n != 2 || !number(t[from + 1], 1, kMaxLongAnswer, &len)) {
                fault("long takes a length from 1 to " + std::to_string(kMaxLongAnswer));
                return false;
            }
            // byte i of the answer is i: completion code 00h, then 01h 02h ...
            a->bytes.clear();
            // The cast wraps after FFh, so byte 256 is 00h again.
            for (long i = 0; i < len; ++i) a->bytes.push_back(static_cast<uint8_t>(i));
            return true;
        }
        // Plain hex bytes are the answer as delivered, completion code first.
        for (size_t i = from; i < t.size(); ++i) {
            uint8_t b;
            if (!hexByte(t[i], &b)) {
                fault("bad answer byte '" + t[i] + "'");
                return false;
            }
            a->bytes.push_back(b);
        }
        return true;
    }

    // A full (01h) or compact (02h) sensor record with its ID string as 8-bit ASCII.
    static Bytes sensorRecord(bool full, size_t id, uint8_t number, uint8_t type,
                              uint8_t reading, const std::string& name) {
        // The name follows the fixed part, and the byte just before it holds its length. A compact
        // record named "Temp" has 32 + 4 = 36 bytes, with 31 in r[4] and C4h in r[31].
        size_t nameAt = full ? 48 : 32;
        Bytes r(nameAt + name.size(), 0);
        // The record id goes low byte first: 300 is stored as 2Ch 01h.
        r[0] = static_cast<uint8_t>(id & 0xFF);
        r[1] = static_cast<uint8_t>(id >> 8);
        r[2] = 0x51;
        r[3] = full ? 0x01 : 0x02;
        // The length byte does not count the five bytes of the header.
        r[4] = static_cast<uint8_t>(r.size() - 5);
        r[5] = 0x20;     // owner: the BMC
        r[7] = number;
        r[8] = 0x07;     // entity: system board
        r[9] = 0x01;
        r[12] = type;
        r[13] = reading;
        // The name's length shares this byte with the C0h bits; the limit of 16 characters,
        // checked by the caller, keeps the two apart.
        r[nameAt - 1] = static_cast<uint8_t>(0xC0 | name.size());
        for (size_t i = 0; i < name.size(); ++i) r[nameAt + i] = static_cast<uint8_t>(name[i]);
        return r;
    }

    Rule newRule() {
        Rule r;
        r.line = line;
        r.where = file;
        return r;
    }

    // A setting given twice: the first one (the case's own) wins.
    bool firstTime(const std::string& name) { return seen.insert(name).second; }

    void directive(const std::vector<std::string>& t, int depth) {
        const std::string& d = t[0];
        size_t n = t.size();
        if (d == "include") {
            if (n != 2) return fault("include takes one name");
            for (char c : t[1])
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
                    return fault("bad scenario name '" + t[1] + "'");
            if (depth >= kMaxIncludeDepth) return fault("includes nest too deep");
            std::string saveFile = file;
            int saveLine = line;
            readFile(dir + "/" + t[1] + ".bmc", depth + 1);
            file = saveFile;
            line = saveLine;
        } else if (d == "node") {
            if (n != 2) return fault("node takes a path or none");
            if (firstTime(d)) sc.node = t[1] == "none" ? "" : t[1];
        } else if (d == "setup-fails") {
            int what = kEventsFails | kAddressFails;
            if (n == 2 && t[1] == "events") what = kEventsFails;
            else if (n == 2 && t[1] == "address") what = kAddressFails;
            else if (n != 1) return fault("setup-fails takes nothing, events or address");
            if (firstTime(d)) sc.setupFails = what;
        } else if (d == "uid") {
            long v;
            if (n != 2 || !number(t[1], 0, 99999999, &v)) return fault("uid takes a number");
            if (firstTime(d)) sc.uid = static_cast<unsigned>(v);
        } else if (d == "now") {
            int64_t v;
            if (n != 3 || !parseUtc(t[1] + " " + t[2], &v))
                return fault("now takes YYYY-MM-DD HH:MM:SS");
            if (firstTime(d)) sc.now = v;
        } else if (d == "channels") {
            long v;
            if (n != 2 || !number(t[1], 1, 3, &v)) return fault("channels takes 1, 2 or 3");
            if (firstTime(d)) sc.channels = static_cast<int>(v);
        } else if (d == "backend") {
            if (n != 2 || t[1].find(':') == std::string::npos)
                return fault("backend takes host:port");
            if (firstTime(d)) sc.backend = t[1];
        } else if (d == "reply" || d == "first") {
            size_t arrow = 0;
            for (size_t i = 1; i < n; ++i)
                if (t[i] == "->") arrow = i;
            if (!arrow) return fault(d + " needs '->' between request and answer");
            Rule r = newRule();
            size_t from = 1;
            if (d == "first") {
                long v;
                if (n < 2 || !number(t[1], 1, 99999, &v)) return fault("first takes a count");
                r.remaining = static_cast<int>(v);
                from = 2;
            }
            if (!request(t, from, arrow, &r) || !answer(t, arrow + 1, &r.answer)) return;
            sc.rules.push_back(r);
        } else if (d == "busy") {
            long v;
            Rule r = newRule();
            if (n < 2 || !number(t[1], 1, 99999, &v)) return fault("busy takes a count");
            r.remaining = static_cast<int>(v);
            r.answer = completionCode(kCcBusy);
            if (!request(t, 2, n, &r)) return;
            sc.rules.push_back(r);
        } else if (d == "feature") {
            if (n != 2) return fault("feature takes one name");
            sc.features.push_back(t[1]);
        } else if (d == "lan") {
            long ch;
            LanValue v;
            if (n < 3 || !number(t[1], 0, 15, &ch) || !hexByte(t[2], &v.param))
                return fault("lan takes a channel, a parameter and the value bytes");
            v.channel = static_cast<int>(ch);
            for (size_t i = 3; i < n; ++i) {
                uint8_t b;
                if (!hexByte(t[i], &b)) return fault("bad value byte '" + t[i] + "'");
                v.value.push_back(b);
            }
            sc.lan.push_back(v);  // in order; the LAN store keeps the first value of each parameter
        } else if (d == "bmcfile") {
            BmcFile f;
            if (n != 3 || !hexByte(t[1], &f.code)) return fault("bmcfile takes an option code and a file name");
            f.path = t[2];
            if (firstTime("bmcfile " + std::to_string(f.code))) sc.bmcFiles.push_back(f);
        } else if (d == "sel" || d == "sdr") {
            Bytes record;
            for (size_t i = 1; i < n; ++i) {
                uint8_t b;
                if (!hexByte(t[i], &b)) return fault("bad record byte '" + t[i] + "'");
                record.push_back(b);
            }
            if (d == "sel" && record.size() != 16) return fault("sel takes the 16 bytes of an entry");
            if (d == "sdr" && (record.size() < 5 || record.size() > 300))
                return fault("sdr takes a record of 5 to 300 bytes");
            (d == "sel" ? sc.sel : sc.sdr).push_back(record);
        } else if (d == "sel-file") {
            // sel-file <path>: the entries of a file of 16 hex bytes a line ('#' comments),
            // relative to the scenario folder
            if (n != 2) return fault("sel-file takes a file name");
            std::ifstream in(t[1][0] == '/' ? t[1] : dir + "/" + t[1]);
            if (!in) return fault("cannot read " + t[1]);
            std::string text;
            while (std::getline(in, text)) {
                size_t hash = text.find('#');
                if (hash != std::string::npos) text.erase(hash);
                std::istringstream words(text);
                Bytes record;
                for (std::string w; words >> w;) {
                    uint8_t b;
                    if (!hexByte(w, &b)) return fault(t[1] + ": bad entry byte '" + w + "'");
                    record.push_back(b);
                }
                if (record.empty()) continue;
                if (record.size() != 16) return fault(t[1] + ": an entry has 16 bytes");
                sc.sel.push_back(record);
            }
        } else if (d == "pmbus") {
            // pmbus <path>: a file of PMBus devices (sim_pmbus.cpp), relative to the
            // scenario folder
            if (n != 2) return fault("pmbus takes a file name");
            std::string path = t[1][0] == '/' ? t[1] : dir + "/" + t[1];
            if (!std::ifstream(path)) return fault("cannot read " + t[1]);
            sc.pmbusFiles.push_back(path);
        } else if (d == "sdr-sensor") {
            // sdr-sensor full|compact <number> <sensor type> <reading type> <name...>
            uint8_t number, type, reading;
            if (n < 6 || (t[1] != "full" && t[1] != "compact") || !hexByte(t[2], &number) ||
                !hexByte(t[3], &type) || !hexByte(t[4], &reading))
                return fault("sdr-sensor takes full or compact, number, type, reading type, name");
            std::string name = t[5];
            for (size_t i = 6; i < n; ++i) name += " " + t[i];
            if (name.size() > 16) return fault("a sensor name has at most 16 characters");
            sc.sdr.push_back(sensorRecord(t[1] == "full", sc.sdr.size() + 1, number, type,
                                          reading, name));
        } else if (d == "fru") {
            if (n != 2) return fault("fru takes a file or none");
            // ./name: the working directory; other relative names: the scenario folder.
            std::string path = t[1];
            if (path != "none" && path[0] != '/' && path.rfind("./", 0) != 0) path = dir + "/" + path;
            if (firstTime(d)) sc.fruImage = path;
        } else if (d == "fru-size") {
            long v;
            if (n != 2 || !number(t[1], 0, 65535, &v)) return fault("fru-size takes 0 to 65535");
            if (firstTime(d)) sc.fruSize = v;
        } else if (d == "fru-words") {
            if (n != 1) return fault("fru-words takes nothing");
            if (firstTime(d)) sc.fruWords = true;
        } else if (d == "fru-save") {
            if (n != 2 || t[1].find('/') != std::string::npos) return fault("fru-save takes a file name");
            if (firstTime(d)) sc.fruSave = t[1];
        } else if (d == "agent") {
            if (n < 2) return fault("agent takes a setting (see sim_zev.cpp)");
            sc.agent.push_back({file + ":" + std::to_string(line), t});
        } else if (d == "nvme-agent") {
            if (n < 2) return fault("nvme-agent takes a setting (see sim_nvme_agent.cpp)");
            sc.nvmeAgent.push_back({file + ":" + std::to_string(line), t});
        } else {
            fault("unknown directive '" + d + "'");
        }
    }

    void readFile(const std::string& path, int depth) {
        std::ifstream in(path);
        file = path;
        line = 0;
        if (!in) {
            fault("cannot read " + path);
            return;
        }
        std::string text;
        while (std::getline(in, text)) {
            ++line;
            // A '#' begins a comment anywhere in the line; there is no way to quote it.
            size_t hash = text.find('#');
            if (hash != std::string::npos) text.erase(hash);
            std::istringstream words(text);
            std::vector<std::string> t;
            for (std::string w; words >> w;) t.push_back(w);
            if (!t.empty()) directive(t, depth);
        }
    }
};

// "a/b.bmc" gives "a" and "b.bmc" gives ".". "/b.bmc" gives an empty text, which still works
// because users add "/" and the name.
std::string dirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

bool parseUtc(const std::string& text, int64_t* out) {
    int y, mo, d, h, mi, s;
    char tail;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60)
        return false;
    // Days from 1970-01-01 to the civil date (proleptic Gregorian).
    int yy = y - (mo <= 2);
    int era = yy / 400;
    int yoe = yy - era * 400;
    int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long long days = static_cast<long long>(era) * 146097 + doe - 719468;
    *out = days * 86400 + h * 3600 + mi * 60 + s;
    return true;
}

Scenario& scenario() {
    // The static's initializer runs once. Nothing called from inside it, the Parser and logFault()
    // included, may call scenario(), since that would enter the initialization again.
    static Scenario* sc = [] {
        auto* s = new Scenario;  // lives to the end of the process, past static destructors
        // Set first, so it stays in force unless a `now` line replaces it.
        parseUtc(kDefaultNow, &s->now);
        const char* path = std::getenv("FAKEBMC_SCENARIO");
        if (path && *path) {
            const char* dir = std::getenv("FAKEBMC_BMCDIR");
            // Includes are looked up in FAKEBMC_BMCDIR or, when that is unset or empty, beside the
            // scenario file.
            Parser p{*s, (dir && *dir) ? dir : dirOf(path), {}, {}, 0};
            p.readFile(path, 0);
        }
        return s;
    }();
    return *sc;
}

// Names must match exactly, including upper and lower case.
bool scenarioHas(const std::string& name) {
    for (const std::string& f : scenario().features)
        if (f == name) return true;
    return false;
}

}  // namespace fakebmc
