#include "backend.h"

#include <poll.h>

#include "fakelog.h"
#include "scenario.h"
#include "vmcodec.h"

namespace fakebmc {
namespace {

constexpr int kConnectMs = 2000;
// Longer than any answer of a live simulator; a hung one fails the case instead of
// hanging it (a real driver would deliver its own time-out answer).
constexpr int kExchangeMs = 5000;
// ipmi_sim takes one client at a time and closes a newer connection while it still
// holds the one of the previous run: retry the first exchange for this long.
constexpr int kBusyRetryMs = 3000;
constexpr int kBusyPauseMs = 50;
constexpr uint8_t kCcTimeout = 0xC3;
constexpr uint8_t kOwnAddress = 0x20;  // the requester's address on IPMB

// A real pause: the fake driver's sleep functions only record.
void pause(int ms) { ::poll(nullptr, 0, ms); }

vmcodec::Client& client() {
    static vmcodec::Client* c = new vmcodec::Client;  // the run's connection, closed at exit
    return *c;
}

// One exchange on the run's connection; the first one of the connection is repeated
// on a fresh connection while the simulator still turns new clients away.
bool exchange(const std::string& where, const Request& req, vmcodec::Bytes* body) {
    vmcodec::Client& c = client();
    static bool answered = false;  // an answer came on this run's connection
    for (int waited = 0;; waited += kBusyPauseMs) {
        if (!c.connected() && !c.connect(where, kConnectMs)) return false;
        if (c.exchange(req.netfn, req.cmd, req.data.data(), req.data.size(), body, kExchangeMs)) {
            answered = true;
            return true;
        }
        if (answered || c.connected() || waited >= kBusyRetryMs) return false;
        pause(kBusyPauseMs);  // closed without an answer: turned away, try again
    }
}

uint8_t checksum(const Bytes& b, size_t from, size_t to) {
    uint8_t sum = 0;
    for (size_t i = from; i < to; ++i) sum = static_cast<uint8_t>(sum + b[i]);
    return static_cast<uint8_t>(-sum);
}

// An IPMB request as the Linux driver carries it: Send Message to the BMC (the channel
// without the tracking bit, then the IPMB frame), the answer fetched with Get Message
// (channel, then the frame from the NetFn on: NetFn, checksum, responder, sequence, command,
// completion code, data, checksum). False when either exchange failed; an answer the BMC
// refuses, or none to fetch, becomes the completion code the driver would report.
bool ipmbExchange(const std::string& where, const Request& req, vmcodec::Bytes* body) {
    static uint8_t seq = 0;
    seq = static_cast<uint8_t>((seq + 1) & 0x3F);
    Bytes frame = {req.slave, static_cast<uint8_t>(req.netfn << 2), 0, kOwnAddress,
                   static_cast<uint8_t>(seq << 2), req.cmd};
    frame[2] = checksum(frame, 0, 2);
    frame.insert(frame.end(), req.data.begin(), req.data.end());
    frame.push_back(checksum(frame, 3, frame.size()));
    Request send;
    send.netfn = 0x06;
    send.cmd = 0x34;
    send.data = frame;
    send.data.insert(send.data.begin(), req.channel);
    vmcodec::Bytes sent;
    if (!exchange(where, send, &sent)) return false;
    if (sent.empty() || sent[0] != 0x00) {
        *body = sent.empty() ? vmcodec::Bytes{kCcTimeout} : vmcodec::Bytes{sent[0]};
        return true;
    }
    Request get;
    get.netfn = 0x06;
    get.cmd = 0x33;
    vmcodec::Bytes got;
    if (!exchange(where, get, &got)) return false;
    // cc, channel, NetFn, checksum, responder, sequence, command, completion code, ..., checksum
    if (got.size() < 9 || got[0] != 0x00 || got[4] != req.slave || got[6] != req.cmd) {
        *body = vmcodec::Bytes{kCcTimeout};
        return true;
    }
    body->assign(got.begin() + 7, got.end() - 1);
    return true;
}

}  // namespace

bool backendAnswer(const Request& req, Answer* out) {
    const std::string& where = scenario().backend;
    if (where.empty()) return false;
    vmcodec::Bytes body;
    // An IPMB request goes inside Send Message, as the driver sends it.
    bool answered = req.ipmb ? ipmbExchange(where, req, &body) : exchange(where, req, &body);
    if (!answered) {
        logFault("backend " + where + ": " + client().error());
        *out = completionCode(kCcTimeout);
        return true;
    }
    *out = deliver(Bytes(body.begin(), body.end()));
    return true;
}

}  // namespace fakebmc
