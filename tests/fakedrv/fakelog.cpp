/*
 * Appends lines to a log file that is opened on first use and stays open. Without a usable log,
 * events are dropped and faults go to standard error.
 */
#include "fakelog.h"

#include <cstdio>
#include <cstdlib>

namespace fakebmc {
namespace {

FILE* logFile() {
    static FILE* file = [] {
        const char* path = std::getenv("FAKEBMC_LOG");
        // Append mode keeps the lines already there.
        return (path && *path) ? std::fopen(path, "a") : nullptr;
    }();
    return file;
}

void writeLine(const std::string& line) {
    if (FILE* f = logFile()) {
        std::fputs(line.c_str(), f);
        std::fputc('\n', f);
        std::fflush(f);  // the program may end in any way; keep every line
    }
}

}  // namespace

void logEvent(const std::string& line) { writeLine(line); }

void logFault(const std::string& message) {
    writeLine("! " + message);
    if (!logFile()) std::fprintf(stderr, "fakedrv: ! %s\n", message.c_str());
}

}  // namespace fakebmc
