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

}  // namespace

bool backendAnswer(const Request& req, Answer* out) {
    const std::string& where = scenario().backend;
    if (where.empty()) return false;
    // IPMB requests would travel inside Send Message; the simulator has nothing behind
    // its IPMB, so they stay with the built-in BMC.
    if (req.ipmb) return false;
    vmcodec::Bytes body;
    if (!exchange(where, req, &body)) {
        logFault("backend " + where + ": " + client().error());
        *out = completionCode(kCcTimeout);
        return true;
    }
    *out = deliver(Bytes(body.begin(), body.end()));
    return true;
}

}  // namespace fakebmc
