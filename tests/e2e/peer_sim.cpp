/*
 * Starts an ipmi_sim through a shell script, learns its port from the line the script prints, and
 * ends it through a second script. A macro set at build time fixes the peer for the whole runner,
 * and the same choice filters the cases. A PeerSim holds a directory only between a successful
 * start and the next stop, so stop does nothing at other times.
 */
#include "peer_sim.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Where tests/ipmisim put its scripts and its build products: given to the runner
// e2e_ipmisim_tests only.
#ifndef IPMISIM_START
#define IPMISIM_START ""
#define IPMISIM_STOP ""
#define IPMISIM_BUILD ""
#endif

namespace e2e {
namespace {

// Inside single quotes the shell changes nothing, so only the quote itself needs care: it closes
// the string, adds an escaped quote and reopens it. it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char ch : s) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

Peer peerOfThisRun() {
#ifdef E2E_PEER_IPMISIM
    return Peer::Ipmisim;
#else
    return Peer::Fake;
#endif
}

bool peerRunsCase(const std::string& casePeer) {
    if (peerOfThisRun() == Peer::Ipmisim) return casePeer == "both" || casePeer == "ipmisim";
    return casePeer.empty() || casePeer == "both";
}

bool PeerSim::start(const std::string& kind, const std::filesystem::path& dir, std::string* error) {
    if (std::string(IPMISIM_START).empty()) {
        *error = "this runner has no ipmi_sim peer (e2e_ipmisim_tests has)";
        return false;
    }
    // Lies beside `dir`, not in it: the shell opens this file before the script runs, when `dir`
    // must not exist yet.
    std::filesystem::path errFile = dir.parent_path() / (dir.filename().string() + ".start-err");
    std::string cmd = "bash " + quoted(IPMISIM_START) + " " + quoted(kind) + " " + quoted(dir.string()) + " " +
                      quoted(IPMISIM_BUILD) + " 2>" + quoted(errFile.string());
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        *error = "cannot run " + std::string(IPMISIM_START);
        return false;
    }
    char line[256] = "";
    bool got = std::fgets(line, sizeof line, p) != nullptr;
    int status = pclose(p);
    unsigned port = 0, pid = 0;
    // Success takes a zero status and a line with two numbers, such as "9001 4242", the first of
    // them not 0.
    if (!got || status != 0 || std::sscanf(line, "%u %u", &port, &pid) != 2 || port == 0) {
        *error = "start-sim.sh " + kind + " failed:\n" + readAll(errFile);
        return false;
    }
    // Set only on success; this is what makes stop() act.
    dir_ = dir;
    where_ = "127.0.0.1:" + std::to_string(port);
    return true;
}

void PeerSim::stop() {
    if (dir_.empty()) return;
    std::string cmd = "bash " + quoted(IPMISIM_STOP) + " " + quoted(dir_.string());
    int rc = std::system(cmd.c_str());
    (void)rc;
    dir_.clear();
    where_.clear();
}

}  // namespace e2e
