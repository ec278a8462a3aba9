// The real BMC peer of the ipmi_sim suite: an OpenIPMI ipmi_sim of the case's kind
// (tests/ipmisim/kinds), started fresh for one case and stopped after it.
#pragma once

#include <filesystem>
#include <string>

namespace e2e {

// Which BMC this runner plays against: e2e_tests the fake driver's built-in BMC,
// e2e_ipmisim_tests (built by tests/ipmisim) a fresh ipmi_sim for each case.
enum class Peer { Fake, Ipmisim };
Peer peerOfThisRun();

// Whether a case with the given `peer:` value ("", "both", "ipmisim") runs in this run.
bool peerRunsCase(const std::string& casePeer);

class PeerSim {
public:
    PeerSim() = default;
    ~PeerSim() { stop(); }
    PeerSim(const PeerSim&) = delete;
    PeerSim& operator=(const PeerSim&) = delete;

    // Starts a simulator of `kind` with its files in `dir` (which must not exist yet);
    // false with the reason in *error.
    bool start(const std::string& kind, const std::filesystem::path& dir, std::string* error);
    void stop();
    // "127.0.0.1:PORT" of its system interface, for the scenario's `backend` line.
    const std::string& where() const { return where_; }

private:
    std::filesystem::path dir_;
    std::string where_;
};

}  // namespace e2e
