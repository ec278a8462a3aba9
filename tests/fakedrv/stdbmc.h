// The built-in standard BMC: what answers when no rule of the scenario does.
#pragma once

#include "fakebmc.h"

namespace fakebmc {

// Always answers; a request that neither a feature module nor the core knows gets
// C1h (invalid command).
Answer standardBmcAnswer(const Request& req);

// Feature modules of the standard BMC (sim_<feature>.cpp, picked up by the build on
// their own) answer the requests of one feature and leave the rest (return false).
// A module joins with one object at namespace scope:
//     static fakebmc::FeatureModule hostNameModule(hostNameAnswer);
// Modules are asked before the core answers of stdbmc.cpp, in no fixed order among
// themselves, so two modules must not take the same request.
using FeatureAnswer = bool (*)(const Request& req, Answer* out);
struct FeatureModule {
    explicit FeatureModule(FeatureAnswer answer);
};

}  // namespace fakebmc
