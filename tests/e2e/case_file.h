// Case files of the end-to-end tests (cases/*.case); the format is in README.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// A file the case puts into the program's working directory, or expects there afterwards.
struct CaseFile {
    std::string name;
    std::string content;
    bool hex = false;     // given as hex bytes
    bool decode = false;  // `decode:`: the content is what FreeIPMI's ipmi-fru -v prints of it
    int line = 0;
};

struct Expected {
    std::string text;
    int line = 0;  // 0: not given
};

// A case, or one row of a case's table: a row is a case of its own whose cells stand in
// for the case's keys.
struct Case {
    std::string file;  // path of the case file
    int line = 0;      // of the "===" line
    std::string name;
    std::string row;      // a table row: its text (after "> ")
    std::string rowName;  // ... and its name: its `name` cell, else its number in the table (from 1)
    int rowLine = 0;      // ... and its line; 0: not a row
    std::vector<std::string> args;
    std::string bmc = "standard";
    std::vector<std::string> with;
    std::vector<std::pair<std::string, std::string>> env;
    std::optional<int> exit;
    int exitLine = 0;
    Expected out, err;
    std::optional<std::vector<std::string>> log;
    int logLine = 0;
    std::optional<double> slept;  // seconds the run's pauses add up to
    int sleptLine = 0;
    std::optional<std::string> in;  // standard input
    std::vector<CaseFile> inFiles, outFiles;
    std::vector<std::string> errors;  // problems in the case's own lines
    std::string peer;                 // "both" / "ipmisim": against ipmi_sim too / only (peer_sim.h)
};

// All cases of one file; problems outside any case go to `fileErrors`.
std::vector<Case> readCaseFile(const std::string& path, std::vector<std::string>* fileErrors);

// The words of an `args:` line: split on blanks, double quotes group ("" is an empty word).
bool splitArgs(const std::string& text, std::vector<std::string>* out);

// Hex bytes "0A ff 10" into bytes; false on anything else.
bool parseHexBytes(const std::string& text, std::string* out);

}  // namespace e2e
