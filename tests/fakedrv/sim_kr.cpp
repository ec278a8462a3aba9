// The multi-node chassis controller and the SBB midplane (tests/ipmisim/bvsim_kr.h holds
// their register files and rules, shared with the ipmi_sim module). The scenario picks
// them with `feature` lines:
//   kr-<model>       a Korvane controller of that model (a5, a6, a7, a8, b1, b2, b3, c0) at
//                    slave 80h, or kr-nimbrel: the Nimbrel variant at 86h
//   kr-config-<n>    its configuration ID, decimal (default 4)
//   kr-node-<n>      the node ID it reports for this node (default 1)
//   kr-bp-<hh>       the BP location byte, hex (default 10: left)
//   sbb              the SBB midplane; sbb-node-b: the tool runs on node B; sbb-alone:
//                    the other node is absent
// The first of each kind counts, so a case's `with:` lines win over the scenario file.
// Without them the buses answer 83h (no device).
#include <cstdlib>
#include <string>

#include "bvsim_kr.h"
#include "fakebmc.h"
#include "scenario.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

// The value after `prefix` of the first feature that has it.
bool featureValue(const std::string& prefix, std::string* value) {
    for (const std::string& f : scenario().features) {
        if (f.rfind(prefix, 0) == 0) {
            *value = f.substr(prefix.size());
            return true;
        }
    }
    return false;
}

long featureNumber(const std::string& prefix, int base, long fallback) {
    std::string v;
    if (!featureValue(prefix, &v) || v.empty()) return fallback;
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, base);
    return *end == '\0' ? n : fallback;
}

bvkr_state* makeState() {
    auto* s = new bvkr_state{};  // state of the run, never destroyed
    unsigned char id = 0;
    // kr-config-, kr-node-, kr-bp- also begin with "kr-": skip those for the model.
    for (const std::string& f : scenario().features) {
        if (f.rfind("kr-", 0) != 0) continue;
        std::string m = f.substr(3);
        if (m.find('-') != std::string::npos) continue;
        id = m == "nimbrel" ? BVKR_NIMBREL : static_cast<unsigned char>(std::strtol(m.c_str(), nullptr, 16));
        break;
    }
    if (id) {
        int config = static_cast<int>(featureNumber("kr-config-", 10, 4));
        auto node = static_cast<unsigned char>(featureNumber("kr-node-", 10, 1));
        auto bp = static_cast<unsigned char>(featureNumber("kr-bp-", 16, 0x10));
        bvkr_init_controller(s, id, config, node, bp);
    }
    if (scenarioHas("sbb")) bvkr_init_sbb(s, scenarioHas("sbb-node-b"), !scenarioHas("sbb-alone"));
    return s;
}

bvkr_state& state() {
    static bvkr_state* s = makeState();
    return *s;
}

bool krAnswer(const Request& req, Answer* out) {
    if (req.ipmb) return false;
    bool mwr = req.netfn == 0x06 && req.cmd == 0x52;
    bool oem = req.netfn == 0x30 && req.cmd == 0x70;
    if (!mwr && !oem) return false;
    unsigned char data[256];
    unsigned int n = 0;
    const Bytes& d = req.data;
    int cc = mwr ? bvkr_master_write_read(&state(), d.data(), unsigned(d.size()), data, &n)
                 : bvkr_sbb_fru(&state(), d.data(), unsigned(d.size()), data, &n);
    if (cc < 0) return false;
    Bytes bytes{static_cast<uint8_t>(cc)};
    bytes.insert(bytes.end(), data, data + n);
    *out = deliver(bytes);
    return true;
}

FeatureModule krModule(krAnswer);

}  // namespace
}  // namespace fakebmc
