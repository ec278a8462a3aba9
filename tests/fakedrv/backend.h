// The external BMC: OpenIPMI's ipmi_sim over TCP, used when the scenario says
// `backend <host>:<port>`.
#pragma once

#include "fakebmc.h"

namespace fakebmc {

// Forwards the request to the external BMC and fills `out` with its answer.
// False when the scenario names no backend (or the request cannot go there), so
// that the built-in standard BMC answers.
bool backendAnswer(const Request& req, Answer* out);

}  // namespace fakebmc
