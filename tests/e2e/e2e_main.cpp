// End-to-end tests: every case of cases/*.case runs the real brelvox binary with the
// fake IPMI driver preloaded and compares exit status, outputs and the request log.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "case_file.h"
#include "peer_sim.h"
#include "run_child.h"
#include "text_diff.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTimeoutSeconds = 60;  // generous for sanitizer builds

// Environment variables handed on to the program when the test run has them.
constexpr const char* kPassedOn[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};

// A file that cannot be opened reads as empty text, the same as an empty file, so check() tests
// for existence before it compares an output file.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream's state after the write is the result, so a file
// that could not be opened also gives false.
bool writeFile(const fs::path& p, const std::string& content) {
    std::ofstream out(p, std::ios::binary);
    out << content;
    return static_cast<bool>(out);
}

// Gives lineDiff text it can compare line by line: 16 bytes to a line, each line closed by a
// newline. 18 bytes give one line of 16 and one of 2; no bytes give an empty string. `buf` needs
// room for two digits and the terminator.
std::string hexLines(const std::string& bytes) {
    std::string s;
    char buf[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(bytes[i]));
        s += buf;
        s += (i % 16 == 15 || i + 1 == bytes.size()) ? "\n" : " ";
    }
    return s;
}

// For failure messages only; the program gets `args` as a vector and no shell splits it. Words
// that are empty or hold a blank are put in double quotes, as on an `args:` line: the words sdr,
// an empty one and "a b" show as brelvox sdr "" "a b".
std::string commandLine(const e2e::Case& c) {
    std::string s = "brelvox";
    for (const std::string& a : c.args) s += a.empty() || a.find(' ') != std::string::npos ? " \"" + a + "\"" : " " + a;
    return s;
}

// What FreeIPMI's ipmi-fru, an independent decoder, reads in a FRU image of the working
// directory (standard output and error, then its exit status when that is not 0).
std::string decoded(const fs::path& work, const std::string& name) {
    std::string cmd = "cd '" + work.string() + "' && ipmi-fru -v --fru-file='" + name + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "cannot run ipmi-fru\n";
    std::string out;
    char buf[4096];
    // Reads to the end of the output before pclose, so the decoder cannot block on a full pipe
    // while it is being waited for.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int status = pclose(p);
    if (status != 0) out += "(ipmi-fru ended with status " + std::to_string(status) + ")\n";
    return out;
}

// Owns one run's directory: made in the constructor and removed with everything in it by the
// destructor, unless keep() was called.
class TempDir {
public:
    // mkdtemp writes the final name over the X's, so it needs a buffer it may change. When it
    // fails, path_ stays empty; run() checks for that, and the destructor then removes nothing. An
    // empty TMPDIR counts as unset.
    TempDir() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/brelvox-e2e-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        // The overload with an error code does not report a failed removal by throwing, which
        // inside a destructor would end the whole test run.
        std::error_code ec;
        if (!path_.empty() && !keep_) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    void keep() { keep_ = true; }

private:
    fs::path path_;
    bool keep_ = false;
};

class CaseTest : public testing::Test {
public:
    explicit CaseTest(e2e::Case c) : c_(std::move(c)) {}
    void TestBody() override { run(); }

private:
    // A failure names the line of what it checks; a table row's failure names the row,
    // and the line of a shared key it checks against.
    void fail(int line, const std::string& what) {
        int at = line ? line : c_.line;
        std::string row;
        if (c_.rowLine) {
            row = "row: " + c_.row + "\n";
            if (at != c_.rowLine)
                row += "(checked against the key at line " + std::to_string(at) + ", shared by the rows)\n";
            at = c_.rowLine;
        }
        // The case's whole name: the test's name may be cut.
        ADD_FAILURE_AT(c_.file.c_str(), at) << "=== " << c_.name << "\n" << commandLine(c_) << "\n" << row << what;
        failed_ = true;
    }

    // Builds the whole environment, starting from nothing: a variable of the test run reaches the
    // program only if it is copied here. `set` overwrites a name already present, so each name
    // occurs once and the last value wins.
    std::vector<std::string> environment(const fs::path& dir) {
        std::vector<std::pair<std::string, std::string>> env;
        auto set = [&env](const std::string& name, const std::string& value) {
            for (auto& e : env)
                if (e.first == name) return void(e.second = value);
            env.emplace_back(name, value);
        };
        const char* path = std::getenv("PATH");
        set("PATH", path ? path : "/usr/bin:/bin");
        set("HOME", (dir / "work").string());
        set("TZ", "UTC");
        set("LC_ALL", "C");
        // The loader searches preloaded libraries in the order listed, so the library named by
        // E2E_PRELOAD_FIRST comes ahead of the fake driver. The colon is added only when there is
        // such a library.
        std::string preload = E2E_PRELOAD_FIRST;
        set("LD_PRELOAD", (preload.empty() ? "" : preload + ":") + FAKEDRV_LIB);
        set("FAKEBMC_SCENARIO", (dir / "scenario.bmc").string());
        set("FAKEBMC_BMCDIR", E2E_BMC_DIR);
        set("FAKEBMC_LOG", (dir / "requests.log").string());
        for (const char* name : kPassedOn)
            if (const char* v = std::getenv(name)) set(name, v);
        // Must stay last, so that a case can replace any value set above.
        for (const auto& e : c_.env) set(e.first, e.second);
        std::vector<std::string> out;
        for (const auto& e : env) out.push_back(e.first + "=" + e.second);
        return out;
    }

    // Order matters here: the case is checked first, then the directory is filled, then the
    // program runs, and its files are read only after it has ended. A case whose own lines have
    // problems is reported and not run.
    void run() {
        for (const std::string& e : c_.errors) ADD_FAILURE() << e;
        if (!c_.errors.empty()) return;
        // check() dereferences `exit` without testing it, so a case without one must stop here.
        if (!c_.exit) return fail(c_.line, "the case has no 'exit:'");
        fs::path bmcFile = fs::path(E2E_BMC_DIR) / (c_.bmc + ".bmc");
        if (!fs::exists(bmcFile)) return fail(c_.line, "no scenario " + bmcFile.string());

        // Declared before `sim` and therefore destroyed after it: the simulator is stopped before
        // the directory holding its files is removed.
        TempDir dir;
        if (dir.path().empty()) return fail(c_.line, "cannot make a temporary directory");
        fs::path work = dir.path() / "work";
        fs::create_directory(work);
        std::string scenario;
        for (const std::string& w : c_.with) scenario += w + "\n";
        e2e::PeerSim sim;  // in the ipmi_sim run the simulator of the kind `bmc:` is the BMC
        if (e2e::peerOfThisRun() == e2e::Peer::Ipmisim) {
            std::string why;
            if (!sim.start(c_.bmc, dir.path() / "sim", &why)) {
                // Keeps the simulator's files and the script's error output, since the message
                // points the reader to this directory.
                dir.keep();
                return fail(c_.line, why + "\n  files kept in " + dir.path().string());
            }
            scenario += "backend " + sim.where() + "\n";
        } else {
            scenario += "include " + c_.bmc + "\n";
        }
        bool ok = writeFile(dir.path() / "scenario.bmc", scenario) && writeFile(dir.path() / "requests.log", "") &&
                  writeFile(dir.path() / "stdin", c_.in.value_or(""));
        // The first failed write turns `ok` false, and the remaining files are then not written.
        for (const e2e::CaseFile& f : c_.inFiles) ok = ok && writeFile(work / f.name, f.content);
        if (!ok) return fail(c_.line, "cannot write the case's files in " + dir.path().string());

        e2e::ChildResult r = e2e::runChild(BRELVOX_BIN, c_.args, environment(dir.path()), work.string(),
                                           (dir.path() / "stdin").string(), kTimeoutSeconds);
        check(r, readFile(dir.path() / "requests.log"), work);
        if (failed_) {
            dir.keep();
            std::cout << "  files of this run kept in " << dir.path().string() << "\n";
        }
    }

    // Apart from a child that could not be run, no mismatch ends the checks, so one run reports
    // every difference. After a timeout the exit status check fails too, because the killed child
    // has exitStatus -1.
    void check(const e2e::ChildResult& r, const std::string& logText, const fs::path& work) {
        if (!r.failure.empty()) return fail(c_.line, "could not run " BRELVOX_BIN ": " + r.failure);
        if (r.timedOut)
            fail(c_.line, "did not end within " + std::to_string(kTimeoutSeconds) + " seconds\nstdout:\n" +
                              r.out + "\nstderr:\n" + r.err);

        std::vector<std::string> log, faults;
        // Log lines starting with "!" are the driver's complaints and not requests. They are taken
        // out before the log is compared, and they fail the case even when it has no `log:`.
        for (const std::string& l : e2e::splitLines(logText)) (l.rfind("!", 0) == 0 ? faults : log).push_back(l);
        if (!faults.empty()) {
            std::string s = "the fake driver found faults:\n";
            for (const std::string& f : faults) s += "  " + f + "\n";
            fail(c_.line, s);
        }

        std::string actualExit = r.exitStatus >= 0 ? std::to_string(r.exitStatus)
                                                   : "killed by signal " + std::to_string(r.signal);
        if (r.exitStatus != *c_.exit)
            fail(c_.exitLine, "exit status: expected " + std::to_string(*c_.exit) + ", actual " + actualExit +
                                  (r.err.empty() ? "" : "\nstderr:\n" + r.err));
        // Both outputs are compared even when the case does not mention them: the expected text is
        // then empty, so unexpected output fails, reported at the case's line.
        if (r.out != c_.out.text)
            fail(c_.out.line, "stdout differs (- expected, + actual):\n" + e2e::lineDiff(c_.out.text, r.out));
        if (r.err != c_.err.text)
            fail(c_.err.line, "stderr differs (- expected, + actual):\n" + e2e::lineDiff(c_.err.text, r.err));
        // An absent `log:` skips the comparison, while a given but empty one demands that no
        // requests were logged.
        if (c_.log && log != *c_.log)
            fail(c_.logLine, "request log differs (- expected, + actual):\n" + e2e::lineDiff(*c_.log, log));
        if (c_.slept) {
            // Sums the number after each "sleep " (6 characters): "sleep 0.5" and "sleep 1.5" make
            // 2. The small tolerance is there because decimal fractions do not add up exactly in a
            // double.
            double slept = 0;
            for (const std::string& l : log)
                if (l.rfind("sleep ", 0) == 0) slept += std::strtod(l.c_str() + 6, nullptr);
            if (std::fabs(slept - *c_.slept) > 1e-6) {
                std::ostringstream s;
                s << "the pauses add up to " << slept << " seconds, expected " << *c_.slept;
                fail(c_.sleptLine, s.str());
            }
        }

        for (const e2e::CaseFile& f : c_.outFiles) {
            fs::path p = work / f.name;
            if (!fs::exists(p)) {
                fail(f.line, "the program wrote no file " + f.name);
                continue;
            }
            // With `decode:` the expected content is the decoder's printout, so the file goes
            // through ipmi-fru and its raw bytes are not compared.
            std::string got = f.decode ? decoded(work, f.name) : readFile(p);
            if (got == f.content) continue;
            if (f.decode) {
                fail(f.line, "ipmi-fru -v --fru-file=" + f.name + " differs (- expected, + actual):\n" +
                                 e2e::lineDiff(f.content, got));
                continue;
            }
            if (f.hex)
                fail(f.line, "file " + f.name + " differs (- expected, + actual):\n" +
                                 e2e::lineDiff(hexLines(f.content), hexLines(got)));
            else
                fail(f.line, "file " + f.name + " differs (- expected, + actual):\n" + e2e::lineDiff(f.content, got));
        }
    }

    e2e::Case c_;
    // Set by fail() and read by run() after check(), to keep the directory of a failed run.
    bool failed_ = false;
};

// Stands for the problems found outside any case. It is a test of its own, so these show as a
// failure while the cases that were read still run.
class FileErrorTest : public testing::Test {
public:
    explicit FileErrorTest(std::vector<std::string> errors) : errors_(std::move(errors)) {}
    void TestBody() override {
        for (const std::string& e : errors_) ADD_FAILURE() << e;
    }

private:
    std::vector<std::string> errors_;
};

// Turns free text into a test name of letters, digits and single underscores, with none at either
// end: "--get sdr, all!" becomes "get_sdr_all". Text with no letter or digit gives `ifEmpty`. The
// cast is needed because isalnum is undefined for negative char values.
std::string sanitized(const std::string& s, const std::string& ifEmpty = "case") {
    std::string out;
    for (char ch : s) {
        bool word = std::isalnum(static_cast<unsigned char>(ch));
        if (word) out += ch;
        else if (!out.empty() && out.back() != '_') out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? ifEmpty : out;
}

// A test's name is its case's name, its words joined by '_' and cut after the last whole
// word that fits in kNameLength characters; a row adds "/<its name cell or number>". Names
// depend on nothing but the case file's own words and order, never on lines or cells.
constexpr size_t kNameLength = 64;

std::string shortName(const std::string& caseName) {
    std::string name = sanitized(caseName);
    if (name.size() <= kNameLength) return name;
    size_t cut = name.rfind('_', kNameLength);
    return name.substr(0, cut == std::string::npos || cut == 0 ? kNameLength : cut);
}

// `name`, or the first of name_2, name_3 ... that `taken` does not hold yet; it is then taken.
std::string unique(std::set<std::string>& taken, const std::string& name) {
    std::string n = name;
    for (int i = 2; !taken.insert(n).second; ++i) n = name + "_" + std::to_string(i);
    return n;
}

void registerCases() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(E2E_CASES_DIR, ec))
        if (entry.path().extension() == ".case") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string suite = sanitized(file.stem().string());
        std::vector<std::string> fileErrors;
        std::vector<e2e::Case> cases = e2e::readCaseFile(file.string(), &fileErrors);
        if (!fileErrors.empty())
            testing::RegisterTest(suite.c_str(), "file_format", nullptr, nullptr, file.c_str(), 1,
                                  [fileErrors]() -> testing::Test* { return new FileErrorTest(fileErrors); });
        // Every case of the file is named, whichever runs in this build, so that a name
        // stays the same in both runners.
        std::set<std::string> caseNames{"file_format"}, rowNames;
        int caseLine = 0;
        std::string caseName;
        for (e2e::Case& c : cases) {
            if (c.line != caseLine) {  // the first row of a table, or a case without one
                caseLine = c.line;
                caseName = unique(caseNames, shortName(c.name));
                rowNames.clear();
            }
            std::string name = caseName;
            if (c.rowLine) name += "/" + unique(rowNames, sanitized(c.rowName, "row"));
            if (!e2e::peerRunsCase(c.peer)) continue;
            int line = c.rowLine ? c.rowLine : c.line;
            testing::RegisterTest(suite.c_str(), name.c_str(), nullptr, nullptr, c.file.c_str(), line,
                                  [c]() -> testing::Test* { return new CaseTest(c); });
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Has to come before RUN_ALL_TESTS, which runs only what is registered by then.
    registerCases();
    return RUN_ALL_TESTS();
}
