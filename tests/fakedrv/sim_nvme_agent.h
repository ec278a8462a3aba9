// The host's NVMe devices as the host agent deposits them in the BMC's System Info
// Parameters: the device count (selector CDh) and each device's S.M.A.R.T text (CEh).
#pragma once

#include "fakebmc.h"

namespace fakebmc {

// The answer to a Get System Info Parameters read of CDh or CEh (the 8 request bytes);
// agentHere: an agent runs on the host and has deposited its data.
Answer nvmeAgentRead(const Bytes& request, bool agentHere);

}  // namespace fakebmc
