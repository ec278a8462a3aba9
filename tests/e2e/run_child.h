// Runs one program as a child process and collects what it leaves behind.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct ChildResult {
    std::string failure;  // why the child could not be run; empty when it ran
    bool timedOut = false;
    int exitStatus = -1;  // -1 when it ended by a signal
    int signal = 0;
    std::string out, err;
};

// Runs `program` with `args` (after the program name) in `dir`, with exactly the
// environment `env` ("NAME=value") and standard input from `stdinPath`.
ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env, const std::string& dir,
                     const std::string& stdinPath, int timeoutSeconds);

}  // namespace e2e
