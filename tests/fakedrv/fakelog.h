// The request log of the fake driver: the file named by FAKEBMC_LOG.
#pragma once

#include <string>

namespace fakebmc {

// One event line: a request or a sleep.
void logEvent(const std::string& line);
// A fault the fake driver found in what the program handed it (or in the scenario);
// written as a line beginning with "!", also to standard error when there is no log.
void logFault(const std::string& message);

}  // namespace fakebmc
