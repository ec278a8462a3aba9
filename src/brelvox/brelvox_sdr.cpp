// The -sdr command: the sensor listing (-sdr [full]), the SDR version (-sdr ver [v1 v2])
// and the deletion of one record (-sdr del <id>).
#include "brelvox_sdr.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brelvox.h"
#include "sdr_edit.h"
#include "sdr_list.h"
#include "sdr_util.h"

namespace {

constexpr long kLastRecordID = 0xFFFF;
constexpr long kLastVersionByte = 0xFF;

}  // namespace

// Only bare digits pass, so a sign, a blank or trailing text makes the word fail and *id stays
// untouched. "65535" is taken and "65536" refused; "000001" is refused for its six characters
// although its value would fit.
bool parseSDRRecordID(const char* word, int* id)
{
    size_t n = strlen(word);
    if (n == 0 || n > 5) return false;
    for (size_t i = 0; i < n; ++i)
        if (!isdigit(static_cast<unsigned char>(word[i]))) return false;
    // The limit of five digits keeps the value at 99999 or less, which fits a long of any size, so
    // no overflow test is needed here.
    long v = strtol(word, nullptr, 10);
    if (v > kLastRecordID) return false;
    *id = int(v);
    return true;
}

bool parseSDRVersionByte(const char* word, int* value)
{
    // As "%d" reads it: leading blanks, a sign, digits; what follows the digits is ignored.
    const char* p = word;
    while (isspace(static_cast<unsigned char>(*p))) ++p;
    // Steps over at most one sign; "+-5" therefore fails the digit test below. "+7abc" gives 7,
    // "-0" gives 0 and "-1" is refused by the range test.
    const char* digits = p + (*p == '+' || *p == '-');
    if (!isdigit(static_cast<unsigned char>(*digits))) return false;
    // strtol sets errno only on overflow and never clears it, so an old ERANGE would otherwise
    // refuse a good number.
    errno = 0;
    long v = strtol(p, nullptr, 10);
    if (errno == ERANGE || v < 0 || v > kLastVersionByte) return false;
    *value = int(v);
    return true;
}

// The three reads build on each other and must stay in this order; nothing is printed until the
// last has succeeded, so a failure never leaves half a listing.
int bmc_GetSDR(BOOL isFull)
{
    BYTE cc = getSDRRepositoryInfo();
    if (cc != 0) {
        printGetErrorMessage("SDR repository info", cc);
        return kExitBmcFailed;
    }
    cc = getReserveSDRID();
    if (cc != 0) {
        printGetErrorMessage("reserve SDR", cc);
        return kExitBmcFailed;
    }
    cc = getSDRs();
    if (cc != 0) {
        printGetErrorMessage("SDR data", cc);
        return kExitBmcFailed;
    }
    if (isFull) printFullSDR();
    else printSDR();
    return kExitOk;
}

int bmc_GetSDRVer()
{
    BYTE cc = getSDRVer();
    if (cc != 0) {
        printGetErrorMessage("SDR version", cc);
        return kExitBmcFailed;
    }
    printf("SDR version is %02X.%02X\n", sdrVer[0], sdrVer[1]);
    return kExitOk;
}

// After the write the version is read back and printed, so the exit status is that of the reading:
// "Done." can be followed by a failure.
int bmc_SetSDRVer(BYTE majorVer, BYTE minorVer)
{
    BYTE cc = setSDRVer(majorVer, minorVer);
    if (cc != 0) {
        printSetErrorMessage("SDR version", cc);
        return kExitBmcFailed;
    }
    printf("Done.\n");
    return bmc_GetSDRVer();
}

int bmc_DeleteSDRRecord(int sdrRecord)
{
    BYTE cc = deleteSDRRecord(sdrRecord);
    if (cc != 0) {
        printOtherErrorMessage("Failed to delete the SDR record", cc);
        return kExitBmcFailed;
    }
    printf("Delete SDR Record (%d) successfully.\n", sdrRecord);
    return kExitOk;
}

// -sdr [full] | ver [<v1> <v2>] | del <sdr id>
int branch_sdr(int argc, char** argv)
{
    if (argc == 2) return bmc_GetSDR(0);
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        if (strcmp(argv[2], "full") == 0) return bmc_GetSDR(1);
        if (strcmp(argv[2], "ver") == 0) return bmc_GetSDRVer();
        return usage(argv, 1);
    }
    if (argc == 4 && strcmp(argv[2], "del") == 0) {
        int id = 0;
        // The word is checked before the lockdown test and before any delete request.
        if (!parseSDRRecordID(argv[3], &id)) {
            printf("Please enter an integer inclusive for sensor ID.\n");
            return kExitInvalidValue;
        }
        checkSystemLockdownMode();
        return bmc_DeleteSDRRecord(id);
    }
    if (argc == 5 && strcmp(argv[2], "ver") == 0) {
        int majorVer = 0;
        int minorVer = 0;
        // Both bytes are checked before anything is sent; a value such as 256 must stop here, as
        // the BYTE casts below would turn it into 0.
        if (!parseSDRVersionByte(argv[3], &majorVer) || !parseSDRVersionByte(argv[4], &minorVer)) {
            printf("Invalid version number.\n");
            return kExitInvalidValue;
        }
        checkSystemLockdownMode();
        return bmc_SetSDRVer(BYTE(majorVer), BYTE(minorVer));
    }
    return usage(argv, 1);
}
