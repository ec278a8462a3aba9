// Cold reset, factory defaults and the wait for the BMC to come back ("-d").
#include "brelvox_reset.h"

#include <cstdio>
#include <cstring>

#include "brelvox.h"
#include "generic_util.h"
#include "generic_util_reset.h"

namespace {

// A branch checks its words, runs checkSystemLockdownMode, sets waitBMCWakeupFlag if -d was given,
// and only then calls a handler. The factory default handlers confirm the firmware revision,
// choose a request and turn its completion code into a message or an exit status. After a request
// that counts as accepted, finishReset reads the flag and either waits for the BMC or returns at
// once. The flag is shared state, so it must be set before the handler runs; waitBMCWakeup clears
// it when it ends.
constexpr BYTE kCcInsufficientPrivilege = 0xD4;

// The failure text has no newline because it is handed to printOtherErrorMessage with the
// completion code; the other two are printed as they stand.
const char* const resetDefaultMessage[] = {
    "Reset to the factory default completed.\n",
    "Failed to reset the BMC to the factory default",
    "Reset to factory default function does not support IPMI 1.5.\n",
};

// The wait: one dot a second; the BMC is asked from the 120th dot on, and the last
// dot is the 240th.
constexpr int kWakeupFirstProbe = 120;
// The loop ends at this dot before asking again, so the probes fall on dots 120 to 239.
constexpr int kWakeupDots = 240;
constexpr int kWakeupLineDots = 40;

const char* const kFdOptions[] = {
    "option:  1 | Preserves User configurations",
    "option:  2 | Restores to factory default and default password",
    "option:  3 | Sets user defaults to WRENT/WRENT",
};

// After an accepted request: the wait when -d asked for it.
int finishReset()
{
    return waitBMCWakeupFlag == 1 ? waitBMCWakeup() : kExitOk;
}

// The completion message, or the failure line with exit 11; a refusal on an OpenBMC
// platform is passed over. -1: go on.
int vendorResult(BYTE cc)
{
    // A refusal on an OpenBMC platform prints nothing and still returns -1, so the caller goes on
    // to finishReset as after a success.
    if (cc == 0) {
        printf("%s", resetDefaultMessage[0]);
    } else if (!isOpenBMC()) {
        printOtherErrorMessage(resetDefaultMessage[1], cc);
        return kExitBmcFailed;
    }
    return -1;
}

// The same for the requests that have no OpenBMC family.
int plainResult(BYTE cc)
{
    if (cc != 0) {
        printOtherErrorMessage(resetDefaultMessage[1], cc);
        return kExitBmcFailed;
    }
    printf("%s", resetDefaultMessage[0]);
    return -1;
}

int notSupportedOnIpmi15()
{
    fprintf(stderr, "%s", resetDefaultMessage[2]);
    return kExitNotSupported;
}

bool isWaitWord(const char* word)
{
    return strcmp(word, "-d") == 0;
}

// "1", "2" or "3"; 0 otherwise.
int fdOption(const char* word)
{
    if (word[0] >= '1' && word[0] <= '3' && word[1] == '\0') return word[0] - '0';
    return 0;
}

int runFdOption(int option)
{
    // Options 1 and 3 are one request with a different argument, 0 or 1; option 2 has a request of
    // its own. The default case is option 3, as the callers have already turned away 0.
    switch (option) {
    case 1: return bmc_RemoveFactoryPasswordSetting(0);
    case 2: return bmc_RemoveFactoryPasswordSettingToWRENT();
    default: return bmc_RemoveFactoryPasswordSetting(1);
    }
}

void setWaitFlag()
{
    waitBMCWakeupFlag = 1;
}

}  // namespace

// ---- handlers ----

int waitBMCWakeup()
{
    printf("Please wait a few minutes for the BMC to restart.\n");
    for (int k = 1;; ++k) {
        printf(".");
        bv_sleep(1000);
        if (k >= kWakeupDots) break;
        if (k < kWakeupFirstProbe) continue;
        // A result of 0 means the BMC answered, which ends the wait with success.
        if (getIPMIVersion() == 0) {
            printf("\n");
            waitBMCWakeupFlag = 0;
            return doneAndReturnZero();
        }
        if (k % kWakeupLineDots == 0) printf("\n");
    }
    waitBMCWakeupFlag = 0;
    // The dots may still sit in the stdout buffer; flushing puts them ahead of the message on
    // stderr.
    fflush(stdout);
    fprintf(stderr, "Does not detect IPMI device.\n");
    return kExitBmcFailed;
}

int bmc_ColdReset()
{
    BYTE cc = coldReset();
    if (cc != 0) {
        printOtherErrorMessage("Failed to perform the BMC Cold Reset", cc);
        return kExitBmcFailed;
    }
    printf("BMC cold reset successfully completed!\n");
    // Reached only when the BMC accepted the reset, so a refused one does not start the wait.
    return finishReset();
}

int bmc_FactoryDefault()
{
    confirmIPMIFirmwareRev();
    // A status of -1 means that no exit status is settled yet. The result helpers replace it with
    // a failure status, and anything from 0 up is returned without waiting.
    int status = -1;
    // The vendor test comes before the version test, so a platform that meets both gets the vendor
    // request.
    if (takesVendorFactoryDefault()) {
        status = vendorResult(ipmi20PlusVenderFactory());
    } else if (version == kPlatformIpmi20) {
        status = plainResult(ipmi20PlusFactory());
    } else {
        return notSupportedOnIpmi15();
    }
    return status >= 0 ? status : finishReset();
}

int bmc_FactoryDefaultAll(int bypassFRU)
{
    confirmIPMIFirmwareRev();
    int status = -1;
    if (takesVendorFactoryDefaultAll()) {
        status = vendorResult(bypassFRU ? ipmi20PlusVenderFactoryLan() : ipmi20PlusVenderFactoryAll());
    } else if (isAmiFactoryPlatform()) {
        status = plainResult(bypassFRU ? ipmi20PlusVenderFactoryAllAMIK9()
                                       : ipmi20PlusVenderFactoryLanAMIK9());
    } else if (version == kPlatformIpmi20) {
        // The plain IPMI 2.0 request is the same with and without bypassFRU.
        status = plainResult(ipmi20PlusFactory());
    } else {
        return notSupportedOnIpmi15();
    }
    return status >= 0 ? status : finishReset();
}

namespace {

// Options 1 and 3 (30h/48h) and option 2 (30h/40h) end alike but for the notice of a
// BMC that does not have the request.
int optionResult(BYTE cc, bool option2)
{
    if (cc == 0) {
        // Success leaves the chain and goes on to finishReset, as does any refusal on an OpenBMC
        // platform other than insufficient privilege, though without the completion message.
        printf("%s", resetDefaultMessage[0]);
    } else if (cc == kCcInsufficientPrivilege) {
        printOtherErrorMessage(resetDefaultMessage[1], cc);
        return kExitBmcFailed;
    } else if (!isOpenBMC()) {
        if (option2) {
            printNotSupportedMessage();
        } else {
            // On this path options 1 and 3 were refused, so the notice points the user to option
            // 2.
            fprintf(stderr, "The current BMC firmware only supports option 2\n");
        }
        return kExitNotSupported;
    }
    return finishReset();
}

}  // namespace

int bmc_RemoveFactoryPasswordSetting(int option)
{
    confirmIPMIFirmwareRev();
    return optionResult(removeFactoryPasswordSetting(BYTE(option)), false);
}

int bmc_RemoveFactoryPasswordSettingToWRENT()
{
    confirmIPMIFirmwareRev();
    return optionResult(removeFactoryPasswordSettingToWRENT(), true);
}

// ---- branches ----

int branch_r(int argc, char** argv)
{
    if (argc == 2) {
        checkSystemLockdownMode();
        return bmc_ColdReset();
    }
    if (argc != 3) return usage(argv, 1);
    confirmParmIsHelpAndExit(argc, argv);
    if (!isWaitWord(argv[2])) return usage(argv, 1);
    checkSystemLockdownMode();
    // Has to precede the handler, which reads the flag through finishReset before it returns.
    setWaitFlag();
    return bmc_ColdReset();
}

int branch_fd(int argc, char** argv)
{
    // Without an option nothing is reset: the choices go to stderr and the exit status marks the
    // value as invalid.
    if (argc == 2) {
        fprintf(stderr, "Command: -fd <option>\n");
        fprintf(stderr, "%s:\n", "Please select an option");
        for (const char* line : kFdOptions) fprintf(stderr, "\t%s\n", line);
        return kExitInvalidValue;
    }
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        // "-fd -d" gives no option and runs the general factory default, then waits; "-fd 2 -d" is
        // handled under four arguments.
        if (isWaitWord(argv[2])) {
            checkSystemLockdownMode();
            setWaitFlag();
            return bmc_FactoryDefault();
        }
        int option = fdOption(argv[2]);
        if (!option) return usage(argv, 1);
        checkSystemLockdownMode();
        return runFdOption(option);
    }
    if (argc == 4) {
        int option = fdOption(argv[2]);
        // Both words are checked before the flag is set or anything is sent, so "-fd 2 x" changes
        // nothing.
        if (!option || !isWaitWord(argv[3])) return usage(argv, 1);
        checkSystemLockdownMode();
        setWaitFlag();
        return runFdOption(option);
    }
    return usage(argv, 1);
}

int branch_fdl(int argc, char** argv)
{
    // Both words arrive here through the command table, and argv[1] tells them apart: -fdl gives
    // 1, -fde gives 0.
    int bypassFRU = strcmp(argv[1], "-fdl") == 0 ? 1 : 0;
    if (argc == 2) {
        checkSystemLockdownMode();
        return bmc_FactoryDefaultAll(bypassFRU);
    }
    if (argc != 3) return usage(argv, 1);
    confirmParmIsHelpAndExit(argc, argv);
    if (!isWaitWord(argv[2])) return usage(argv, 1);
    checkSystemLockdownMode();
    setWaitFlag();
    return bmc_FactoryDefaultAll(bypassFRU);
}
