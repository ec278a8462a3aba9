#include "backend.h"

#include "fakelog.h"
#include "scenario.h"

namespace fakebmc {

bool backendAnswer(const Request& req, Answer* out) {
    const std::string& where = scenario().backend;
    if (where.empty()) return false;
    (void)req;
    (void)out;
    // The forwarding goes here: connect once to `where`, then for each request
    //   BYTE answer[...]; int answerLen;
    //   vmExchange(sock, req.netfn, req.cmd, req.data.data(), int(req.data.size()), answer, &answerLen)
    // and deliver the answer bytes (completion code first); a failed exchange is
    // Answer::SendFails. Until then a scenario that asks for a backend fails its case.
    static bool told = false;
    if (!told) logFault("backend " + where + ": this build has no backend client");
    told = true;
    return false;
}

}  // namespace fakebmc
