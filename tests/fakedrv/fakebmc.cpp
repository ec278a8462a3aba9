#include "fakebmc.h"

#include <cstdio>

#include "backend.h"
#include "scenario.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

bool matches(const Rule& r, const Request& req) {
    if (r.ipmb != req.ipmb || (r.ipmb && r.slave != req.slave)) return false;
    size_t want = r.request.size() - 2;  // data bytes named by the rule
    if (r.request[0] != req.netfn || r.request[1] != req.cmd) return false;
    if (req.data.size() < want || (!r.anyTail && req.data.size() != want)) return false;
    for (size_t i = 0; i < want; ++i)
        if (r.request[2 + i] != req.data[i]) return false;
    return true;
}

// The first rule of the scenario that takes the request; counted rules
// (`busy`, `first`) step aside once their count is used up.
bool ruleAnswer(const Request& req, Answer* out) {
    for (Rule& r : scenario().rules) {
        if (r.remaining == 0 || !matches(r, req)) continue;
        if (r.remaining > 0) --r.remaining;
        *out = r.answer;
        return true;
    }
    return false;
}

}  // namespace

Answer answerRequest(const Request& req) {
    Answer a;
    if (ruleAnswer(req, &a) || backendAnswer(req, &a)) return a;
    return standardBmcAnswer(req);
}

std::string hexText(const Bytes& bytes) {
    std::string s;
    char buf[4];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        if (!s.empty()) s += ' ';
        s += buf;
    }
    return s;
}

}  // namespace fakebmc
