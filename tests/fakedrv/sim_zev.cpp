// The host agent ZEV as the standard BMC holds it in its System Info Parameters (Get 06h/59h,
// Set 06h/58h, OEM selectors CAh to D0h). A read is [10h, selector, 00h, item (2 bytes),
// offset (2 bytes), count]; its answer is the revision 11h, 10h, the item's length (2 bytes),
// the offset (2 bytes), the number n of data bytes that follow and the data (for D0h one
// byte 00h comes before them). The information text and the response are one piece each:
// the whole item from the offset comes back, whatever count is asked, as far as one answer
// carries. A command is posted as a frame into CFh; the agent takes it and answers in D0h
// with the frame's key, ";", the command code and its argument.
//
// Without an `agent` line the BMC has the parameters but no agent deposited anything: the
// information and the update time are empty, the command area is free, and no command is
// ever answered. Scenario lines (the first one given for a setting counts):
//     agent running                     an agent with its default texts: version 1.0.0,
//                                       build 20260301, protocol 1, status 1 (Running),
//                                       started 2026-03-01 08:30:00, updated 2026-03-31
//                                       11:59:00 (UTC)
//     agent status <c>                  an agent whose status character is c (0 Paused,
//                                       1 Running, 2 Stopped, anything else)
//     agent version|build|protocol <text>  an item of the information text; "V*32" stands
//                                       for 32 "V"s, no text for an empty item
//     agent started|updated <YYYY-MM-DD HH:MM:SS>   the start / last update time
//     agent updated none                the update time parameter holds no time
//     agent info-hex <bytes>            the information data exactly, in place of the items
//     agent busy                        the command area holds a command of another sender
//                                       that the agent has not taken
//     agent absent                      no agent (as without an `agent` line)
//     agent unsupported                 the firmware lacks the parameters: D4h to all
//     agent answer <code|any> after <n> the agent answers a command with that code on the
//                                       n-th response read after the post (default 1)
//     agent answer <code|any> never     ... never answers it
//     agent answer <code|any> stale     the response parameter holds an old answer to
//                                       another sender (another key) and keeps it
//     agent answer <code|any> short     the answer holds only the first five key bytes
//     agent answer <code|any> bytes <hex...>  the response parameter holds these bytes,
//                                       posted or not (a frame checked by a `reply` rule
//                                       never reaches the agent)
// A posted frame that is not laid out as the agent reads it is a fault (a `!` line) and
// gets CCh. The NVMe device data (CDh, CEh) come from sim_nvme_agent.cpp.
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>

#include "fakebmc.h"
#include "fakelog.h"
#include "scenario.h"
#include "sim_nvme_agent.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

constexpr uint8_t kCmdSet = 0x58;
constexpr uint8_t kCmdGet = 0x59;
constexpr uint8_t kEncoding = 0x10;
constexpr uint8_t kRevision = 0x11;
constexpr uint8_t kSelUpdateTime = 0xCA;
constexpr uint8_t kSelInfo = 0xCC;
constexpr uint8_t kSelDeviceCount = 0xCD;
constexpr uint8_t kSelSmart = 0xCE;
constexpr uint8_t kSelCommand = 0xCF;
constexpr uint8_t kSelResponse = 0xD0;
constexpr uint8_t kCcNotSupported = 0xD4;
constexpr size_t kReadSize = 8;
constexpr size_t kKeyLength = 6;
constexpr size_t kMaxAnswerData = 99;  // what one answer carries after the completion code
constexpr char kSeparator = ';';

const uint8_t kOtherSendersKey[kKeyLength] = {0x02, 0x0B, 0x0C, 0x0D, 0x0E, 0x7F};

// The command codes the agent knows and whether each carries an argument (with its range).
struct CommandForm {
    uint8_t code;
    bool argument;
    uint8_t lo, hi;
};

constexpr CommandForm kCommandForms[] = {
    {1, true, 1, 2},     // pause (1) or resume (2) the data collection
    {2, true, 1, 60},    // the update period in seconds
    {3, false, 0, 0},    // clear the agent data in the BMC
    {5, false, 0, 0},    // collect again
    {7, true, 0, 255},   // locate an NVMe device
    {8, true, 0, 255},   // stop locating it
    {9, false, 0, 0},    // rescan the NVMe devices
};

struct AnswerRule {
    int code = -1;  // -1: any
    enum Mode { After, Never, Stale, Short, Exact } mode = After;
    long after = 1;
    Bytes bytes;
};

Answer ok(Bytes data) {
    data.insert(data.begin(), kCcOk);
    return deliver(data);
}

// A count of at most 5 digits.
bool count(const std::string& t, long* out) { return number(t, 0, 99999, out); }

Bytes le32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

class AgentBmc {
public:
    AgentBmc() {
        parseUtc("2026-03-01 08:30:00", &started_);
        parseUtc("2026-03-31 11:59:00", &updated_);
        std::set<std::string> seen;
        for (const ModuleLine& l : scenario().agent) setting(l, &seen);
    }

    bool answer(const Request& req, Answer* out) {
        if (req.ipmb || req.netfn != 0x06 || (req.cmd != kCmdGet && req.cmd != kCmdSet)) return false;
        *out = req.cmd == kCmdGet ? read(req.data) : write(req.data);
        return true;
    }

private:
    enum Presence { Absent, Present, Unsupported };

    void fault(const ModuleLine& l, const std::string& what) {
        logFault("scenario " + l.where + ": " + what);
    }

    // "V*32": 32 "V"s; other words as they are, joined by blanks.
    static std::string text(const std::vector<std::string>& w) { return expandedWords(w, 2, 99999); }

    void setting(const ModuleLine& l, std::set<std::string>* seen) {
        const std::vector<std::string>& w = l.words;
        const std::string& s = w[1];
        std::string key = s == "answer" && w.size() > 2 ? s + " " + w[2] : s;
        if (s == "running" || s == "absent" || s == "unsupported") key = "presence";
        if (!seen->insert(key).second) return;  // given before: the first one counts
        size_t n = w.size();
        if (s == "running" || s == "absent" || s == "unsupported") {
            if (n != 2) return fault(l, "agent " + s + " takes nothing");
            presence_ = s == "running" ? Present : s == "absent" ? Absent : Unsupported;
        } else if (s == "status") {
            if (n != 3 || w[2].size() != 1) return fault(l, "agent status takes one character");
            status_ = static_cast<uint8_t>(w[2][0]);
            present(seen);
        } else if (s == "version" || s == "build" || s == "protocol") {
            (s == "version" ? version_ : s == "build" ? build_ : protocol_) = text(w);
            present(seen);
        } else if (s == "started" || s == "updated") {
            if (s == "updated" && n == 3 && w[2] == "none") {
                hasUpdated_ = false;
                return;
            }
            time_t t;
            if (n != 4 || !parseUtc(w[2] + " " + w[3], &t))
                return fault(l, "agent " + s + " takes YYYY-MM-DD HH:MM:SS");
            (s == "started" ? started_ : updated_) = t;
        } else if (s == "info-hex") {
            Bytes b;
            for (size_t i = 2; i < n; ++i) {
                uint8_t v;
                if (!hexByte(w[i], &v)) return fault(l, "bad info byte '" + w[i] + "'");
                b.push_back(v);
            }
            infoHex_ = b;
            hasInfoHex_ = true;
            present(seen);
        } else if (s == "busy") {
            if (n != 2) return fault(l, "agent busy takes nothing");
            busy_ = true;
        } else if (s == "answer") {
            answerSetting(l);
        } else {
            fault(l, "unknown agent setting '" + s + "'");
        }
    }

    void answerSetting(const ModuleLine& l) {
        const std::vector<std::string>& w = l.words;
        size_t n = w.size();
        AnswerRule r;
        long code = 0;
        if (n < 4 || (w[2] != "any" && !(count(w[2], &code) && code <= 255)))
            return fault(l, "agent answer takes a command code or any, then a mode");
        if (w[2] != "any") r.code = int(code);
        const std::string& m = w[3];
        if (m == "after" && n == 5 && count(w[4], &r.after) && r.after >= 1) r.mode = AnswerRule::After;
        else if (m == "never" && n == 4) r.mode = AnswerRule::Never;
        else if (m == "stale" && n == 4) r.mode = AnswerRule::Stale;
        else if (m == "short" && n == 4) r.mode = AnswerRule::Short;
        else if (m == "bytes" && n > 4) {
            r.mode = AnswerRule::Exact;
            for (size_t i = 4; i < n; ++i) {
                uint8_t v;
                if (!hexByte(w[i], &v)) return fault(l, "bad answer byte '" + w[i] + "'");
                r.bytes.push_back(v);
            }
        } else {
            return fault(l, "agent answer modes: after <n>, never, stale, short, bytes <hex...>");
        }
        answers_.push_back(r);
    }

    // An agent's own text makes it present, unless a line before said otherwise.
    void present(std::set<std::string>* seen) {
        if (seen->insert("presence").second) presence_ = Present;
    }

    // The information data: the items and the start time, or the scenario's bytes.
    Bytes info() const {
        if (hasInfoHex_) return infoHex_;
        std::string items = version_ + kSeparator + build_ + kSeparator + protocol_ + kSeparator +
                            char(status_) + kSeparator;
        Bytes b(items.begin(), items.end());
        Bytes t = le32(uint32_t(started_));
        b.insert(b.end(), t.begin(), t.end());
        b.push_back(0x00);  // the closing byte
        return b;
    }

    // A read answer: header, n and the item's bytes from the offset (as far as they fit).
    static Answer item(const Bytes& whole, unsigned offset, bool gap) {
        size_t at = 7 + (gap ? 1 : 0);
        Bytes data = offset < whole.size() ? Bytes(whole.begin() + offset, whole.end()) : Bytes();
        if (data.size() > kMaxAnswerData - at) data.resize(kMaxAnswerData - at);
        Bytes a = {kRevision, kEncoding, uint8_t(whole.size()), uint8_t(whole.size() >> 8),
                   uint8_t(offset), uint8_t(offset >> 8), uint8_t(data.size())};
        if (gap) a.push_back(0x00);
        a.insert(a.end(), data.begin(), data.end());
        return ok(a);
    }

    Answer read(const Bytes& d) {
        if (d.size() != kReadSize) return completionCode(kCcRequestLength);
        if (d[0] != kEncoding) return completionCode(kCcInvalidField);
        uint8_t sel = d[1];
        unsigned offset = d[5] | (d[6] << 8);
        if (sel < kSelUpdateTime || sel > kSelResponse) return completionCode(kCcParamNotSupported);
        if (presence_ == Unsupported) return completionCode(kCcNotSupported);
        bool here = presence_ == Present;
        switch (sel) {
        case kSelUpdateTime:
            return item(here && hasUpdated_ ? le32(uint32_t(updated_)) : Bytes(), offset, false);
        case kSelInfo:
            return item(here ? info() : Bytes(), offset, false);
        case kSelCommand:
            return item(commandArea(), 0, false);
        case kSelResponse:
            return item(response(), 0, true);
        case kSelDeviceCount:
        case kSelSmart:
            return nvmeAgentRead(d, here);
        default:
            return completionCode(kCcParamNotSupported);
        }
    }

    // What the command area holds: nothing when free, else the pending frame from "1;".
    Bytes commandArea() const {
        if (busy_) {
            Bytes other = {'1', ';'};
            other.insert(other.end(), kOtherSendersKey, kOtherSendersKey + kKeyLength);
            other.insert(other.end(), {';', 0x05});
            return other;
        }
        if (pending_) return Bytes(frame_.begin() + 8, frame_.end());
        return Bytes();
    }

    const AnswerRule& rule() const {
        static const AnswerRule byDefault;
        for (const AnswerRule& r : answers_)
            if (r.code == -1 || r.code == code_) return r;
        return byDefault;
    }

    // One read of the response parameter. An old answer ("stale") and fixed bytes are there
    // whether or not a command was posted.
    Bytes response() {
        if (presence_ != Present) return Bytes();
        const AnswerRule& r = rule();
        if (r.mode == AnswerRule::Stale) {
            Bytes old(kOtherSendersKey, kOtherSendersKey + kKeyLength);
            old.insert(old.end(), {';', uint8_t(code_)});
            return old;
        }
        if (r.mode == AnswerRule::Exact) return r.bytes;
        if (!posted_ || r.mode == AnswerRule::Never) return Bytes();
        Bytes key(frame_.begin() + 10, frame_.begin() + 16);
        if (r.mode == AnswerRule::Short) {
            pending_ = false;
            return Bytes(key.begin(), key.begin() + 5);
        }
        if (++polls_ < r.after) return Bytes();
        pending_ = false;
        Bytes a = key;
        a.insert(a.end(), frame_.begin() + 16, frame_.end());  // ";", the code, the argument
        return a;
    }

    Answer write(const Bytes& d) {
        if (d.empty()) return completionCode(kCcRequestLength);
        uint8_t sel = d[0];
        if (sel < kSelUpdateTime || sel > kSelResponse) return completionCode(kCcParamNotSupported);
        if (presence_ == Unsupported) return completionCode(kCcNotSupported);
        if (sel != kSelCommand) return completionCode(kCcReadOnly);
        std::string why = frameFault(d);
        if (!why.empty()) {
            logFault("agent command frame " + hexText(d) + ": " + why);
            return completionCode(kCcInvalidField);
        }
        frame_ = d;
        code_ = d[17];
        posted_ = true;
        pending_ = true;
        polls_ = 0;
        return ok({});
    }

    // Why a Set System Info Parameters of CFh is not a frame the agent reads ("" if it is).
    static std::string frameFault(const Bytes& d) {
        if (d.size() != 18 && d.size() != 19) return "a frame has 18 or 19 bytes";
        const uint8_t L = uint8_t(d.size() - 8);
        if (d[1] != kEncoding || d[2] != L || d[6] != L || d[3] || d[4] || d[5] || d[7])
            return "header is not 10h, L, 00h, 00h, 00h, L, 00h with L the bytes from \"1;\"";
        if (d[8] != '1' || d[9] != kSeparator || d[16] != kSeparator)
            return "not \"1;\" key \";\" code";
        for (size_t i = 10; i < 16; ++i)
            if (d[i] == 0x00 || d[i] == kSeparator) return "the key holds 00h or 3Bh";
        for (const CommandForm& f : kCommandForms) {
            if (f.code != d[17]) continue;
            if (f.argument != (d.size() == 19)) return "argument missing or not expected";
            if (f.argument && (d[18] < f.lo || d[18] > f.hi)) return "argument out of range";
            return "";
        }
        return "unknown command code";
    }

    Presence presence_ = Absent;
    std::string version_ = "1.0.0";
    std::string build_ = "20260301";
    std::string protocol_ = "1";
    uint8_t status_ = '1';
    time_t started_ = 0;
    time_t updated_ = 0;
    bool hasUpdated_ = true;
    bool hasInfoHex_ = false;
    Bytes infoHex_;
    bool busy_ = false;
    std::vector<AnswerRule> answers_;
    // the exchange of the run
    Bytes frame_;       // the last posted Set request, selector first
    int code_ = 0;
    bool posted_ = false;
    bool pending_ = false;  // the command area holds our frame
    long polls_ = 0;
};

bool agentAnswer(const Request& req, Answer* out) {
    static AgentBmc* bmc = new AgentBmc;  // state of the run, never destroyed
    return bmc->answer(req, out);
}

FeatureModule agentModule(agentAnswer);

}  // namespace
}  // namespace fakebmc
