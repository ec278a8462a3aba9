// main: one command line, one command. The command words are matched in a fixed
// order; each word has its branch, which picks the form by the argument count.
#include <cstdio>
#include <cstring>

#include "brelvox.h"
#include "brelvox_version.h"

namespace {

// Turns the first command word into one handler call. main answers a missing word and -help
// itself, then dispatch walks kCommandWords from the top and asks matches about each row; on Yes,
// that row's branch runs and its result becomes the process exit status. Stop ends the walk early,
// so a word can be turned down before the later rows are tried. A word without a branch gets the
// application info and kExitUsage. main clears waitBMCWakeupFlag before dispatching, because it is
// shared state that a branch may set to ask for a wait after a reset.
enum class Match {
    Short,       // "-x": second character only, nothing after it
    Exact,       // the whole word
    ContainsFru, // any word holding "-fru"; only "-fru" itself has a branch
    TwoArgs,     // the whole word, and nothing after it on the command line
};

struct CommandWord {
    const char* word;
    Match match;
    Branch branch;
};

// The first matching row wins, so order matters around the -fru row: a new word containing "-fru"
// would have to stand above it to be reached. Where two words share a branch but differ in effect,
// the branch reads argv[1] again, as branch_fdl does.
constexpr CommandWord kCommandWords[] = {
    {"-m", Match::Short, branch_m},
    {"-g", Match::Short, branch_m},
    {"-k", Match::Short, branch_k},
    {"-a", Match::Short, branch_a},
    {"-dhcp", Match::Exact, branch_dhcp},
    {"-r", Match::Short, branch_r},
    {"-garp", Match::Exact, branch_garp},
    {"-fd", Match::Exact, branch_fd},
    {"-fdl", Match::Exact, branch_fdl},
    {"-fde", Match::Exact, branch_fdl},
    {"-ver", Match::Exact, branch_ver},
    {"-vlan", Match::Exact, branch_vlan},
    {"-selftest", Match::Exact, branch_selftest},
    {"-raw", Match::Exact, branch_raw},
    {"-fru", Match::ContainsFru, branch_fru},
    {"-sel", Match::Exact, branch_sel},
    {"-sdr", Match::Exact, branch_sdr},
    {"-nm", Match::Exact, branch_nm},
    {"-fan", Match::Exact, branch_fan},
    {"-pminfo", Match::Exact, branch_pminfo},
    {"-psfruinfo", Match::Exact, branch_psfruinfo},
    {"-pslhbinfo", Match::Exact, branch_pslhbinfo},
    {"-autodischarge", Match::Exact, branch_autodischarge},
    {"-discharge", Match::Exact, branch_discharge},
    {"-user", Match::Exact, branch_user},
    {"-conf", Match::Exact, branch_conf},
    {"-clrint", Match::Exact, branch_clrint},
    {"-reset", Match::Exact, branch_reset},
    {"-soft", Match::Exact, branch_reset},
    {"-ipv6", Match::Exact, branch_ipv6},
    {"-nvme", Match::Exact, branch_nvme},
    {"-kr", Match::Exact, branch_kr},
    {"-zev", Match::Exact, branch_zev},
    {"-summary", Match::Exact, branch_summary},
    {"-hostname", Match::Exact, branch_hostname},
    {"-dcmi", Match::Exact, branch_dcmi},
    {"-mel", Match::Exact, branch_mel},
    {"-addrptl", Match::Exact, branch_addrptl},
    {"-lockdown", Match::Exact, branch_lockdown},
    {"-lani", Match::Exact, branch_lani},
    {"-linkstatus", Match::Exact, branch_linkstatus},
    {"-sbbfru", Match::Exact, branch_sbbfru},
    {"-sbbinfo", Match::Exact, branch_sbbinfo},
    {"-v", Match::TwoArgs, branch_v},
    {"-generalfiledownload", Match::Exact, branch_generalfiledownload},
    {"-generalfileupload", Match::Exact, branch_generalfileupload},
};

enum class Found { Yes, No, Stop };

Found matches(const CommandWord& row, const char* word, int argc)
{
    switch (row.match) {
    case Match::Short:
        // The tests run left to right, so an empty word or a lone "-" fails before anything past
        // its terminator is read. For the row "-m", the word "-mel" fails on its third character
        // and stays free for its own row.
        return word[0] == '-' && word[1] == row.word[1] && word[1] != '\0' && word[2] == '\0'
                   ? Found::Yes
                   : Found::No;
    case Match::Exact:
        return strcmp(word, row.word) == 0 ? Found::Yes : Found::No;
    case Match::ContainsFru:
        if (!strstr(word, row.word)) return Found::No;
        // A word such as "-frux" gives Stop, not No, so dispatch goes straight to the application
        // info.
        return strcmp(word, row.word) == 0 ? Found::Yes : Found::Stop;
    case Match::TwoArgs:
        return strcmp(word, row.word) == 0 && argc == 2 ? Found::Yes : Found::No;
    }
    return Found::No;
}

}  // namespace

int dispatch(int argc, char** argv)
{
    // Needs argc of at least 2, which main has checked.
    const char* word = argv[1];
    for (const CommandWord& row : kCommandWords) {
        Found found = matches(row, word, argc);
        if (found == Found::Yes) return row.branch(argc, argv);
        if (found == Found::Stop) break;
    }
    showApplicationInfo(1);
    return kExitUsage;
}

int branch_v(int /*argc*/, char** /*argv*/)
{
    printf("%s\n", BRELVOX_VERSION);
    return kExitOk;
}

int main(int argc, char** argv)
{
    waitBMCWakeupFlag = 0;
    if (argc < 2) {
        showApplicationInfo(0);
        return kExitUsage;
    }
    if (strcmp(argv[1], "-help") == 0) {
        showApplicationInfo(0);
        printAllArgument();
        return kExitUsage;
    }
    return dispatch(argc, argv);
}
