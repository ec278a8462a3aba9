// The scenario that the fake driver plays: device settings, answer rules and
// LAN parameter values, read from the file named by FAKEBMC_SCENARIO.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "fakebmc.h"

namespace fakebmc {

struct Rule {
    int line = 0;         // where it came from, for messages
    std::string where;    // file name
    bool ipmb = false;    // the request must arrive over IPMB ...
    uint8_t slave = 0;    // ... to this slave address
    Bytes request;        // NetFn, command, data
    bool anyTail = false; // a final `*`: any further bytes match
    int remaining = -1;   // `busy`/`first`: matches left; -1 unlimited
    Answer answer;
};

struct LanValue {
    int channel = 0;
    uint8_t param = 0;
    Bytes value;  // without the revision byte
};

// A file of the BMC's file transfer held in a local file (relative names: the program's
// working directory): read at each prepared download, written by each applied upload.
struct BmcFile {
    uint8_t code = 0;  // the option code that names it
    std::string path;
};

// A directive that a feature module of the standard BMC reads itself: its words (the
// directive's name first) and where it stands, for the module's fault lines.
struct ModuleLine {
    std::string where;  // "file:line"
    std::vector<std::string> words;
};

enum SetupFails { kSetupOk = 0, kEventsFails = 1, kAddressFails = 2 };

struct Scenario {
    std::string node = "/dev/ipmi0";  // empty: no node exists
    int setupFails = kSetupOk;
    unsigned uid = 0;
    int64_t now = 0;  // seconds since 1970, UTC: the same in both word sizes and past 2038
    int channels = 1;     // LAN channels that answer (1 to 3)
    std::string backend;  // "host:port" of an external BMC, empty if none
    std::vector<Rule> rules;
    std::vector<LanValue> lan;
    std::vector<BmcFile> bmcFiles;  // the first one given for a code counts
    std::vector<std::string> features;  // optional functions the BMC has (`feature <name>`)
    std::vector<Bytes> sel;  // SEL entries (16 bytes each, record ID first), in order
    std::vector<Bytes> sdr;  // SDR records as stored (record ID first), in order
    // Files of PMBus devices behind Master Write-Read and the OEM PMBus request
    // (sim_pmbus.cpp reads them), full paths, in order.
    std::vector<std::string> pmbusFiles;
    // FRU device 0 (sim_fru.cpp): the image file (empty: the standard one, "none": no
    // device), the inventory size in the
    // device's units (-1: the image's), word access, where each write saves the device.
    std::string fruImage;
    long fruSize = -1;
    bool fruWords = false;
    std::string fruSave;
    // The host agent behind the System Info Parameters (sim_zev.cpp): the `agent` lines in
    // order, a case's own first.
    std::vector<ModuleLine> agent;
    // The host's NVMe devices as the agent reports them (sim_nvme_agent.cpp): the
    // `nvme-agent` lines in order, a case's own first.
    std::vector<ModuleLine> nvmeAgent;
};

// Whether the scenario gives the BMC the optional function `name` (a feature module's).
bool scenarioHas(const std::string& name);

// The scenario of this process, loaded once on first use. Problems in the file are
// logged as fault lines.
Scenario& scenario();

// Seconds since 1970 of "YYYY-MM-DD HH:MM:SS" read as UTC; false when malformed.
bool parseUtc(const std::string& text, int64_t* out);

// The words of scenario and module lines: a byte of two hexadecimal digits; a decimal
// number of at most 9 digits from lo to hi.
bool hexByte(const std::string& t, uint8_t* out);
bool number(const std::string& t, long lo, long hi, long* out);
// Words w[from..] joined by blanks, a word "V*N" standing for N times "V" (N at most
// maxRepeat, else the word is taken as it is).
std::string expandedWords(const std::vector<std::string>& w, size_t from, long maxRepeat);

}  // namespace fakebmc
