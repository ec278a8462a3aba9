// -fru: the inventory information, the list, one field read or written, the 14 values of
// the DMI form, the FRU version, the field and chassis-type help, and the branch.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brelvox.h"
#include "brelvox_fru.h"

// Reads the FRU image from the BMC, shows or edits it, and writes it back. The image lands in
// fruData; an edit parses it into a model, changes that model, packs it into fruWriteBuffer and
// sends the result between unlock and lock. A write is therefore always preceded by a fresh read
// in the same command, except for the version, which has its own request. branch_fru picks the
// handler from the argument count and the word, and places the lockdown check before the handlers
// that change something. Handlers hand the first failing status straight back.
BYTE fruData[kFruImageMax];
int fruDataLength;

namespace {

// Sizes the table below and fixes the argument count of the write form: 3 + 14 = 17.
constexpr int kDmiValues = 14;

struct DmiMapRow {
    const char* placeholder;
    const char* area;
    const char* meaning;
};

// Row order follows the command line, so $1 is argv[3] and $14 is argv[16].
constexpr DmiMapRow kDmiMap[kDmiValues] = {
    {"$1", "PRODUCT", "Manufacturer Name"},
    {"$2", "PRODUCT", "Product Name"},
    {"$3", "PRODUCT", "Part Number"},
    {"$4", "PRODUCT", "Product Version"},
    {"$5", "PRODUCT", "Serial Number"},
    {"$6", "PRODUCT", "Asset Tag"},
    {"$7", "BOARD", "Mfg Date"},
    {"$8", "BOARD", "Board Manufacturer"},
    {"$9", "BOARD", "Product Name"},
    {"$10", "BOARD", "Part Number"},
    {"$11", "BOARD", "Serial Number"},
    {"$12", "CHASSIS", "Type (HEX value, ex:01, 02, 03...)"},
    {"$13", "CHASSIS", "Part Number"},
    {"$14", "CHASSIS", "Serial Number"},
};

constexpr const char* kFruHelpLines[] = {
    "Available Fields for FRU",
    "Chassis Info Fields:",
    "CT  ;Chassis Type",
    "CP  ;Chassis Part Number",
    "CS  ;Chassis Serial Number",
    "Board Info Fields:",
    "BDT ;Board Mfg. Date/Time (YYYYMMDDhhmm)",
    "BM  ;Board Manufacturer",
    "BPN ;Board Product Name",
    "BS  ;Board Serial Name",
    "BP  ;Board Part Number",
    "Product Info Fields:",
    "PM  ;Product Manufacturer",
    "PN  ;Product Name",
    "PPM ;Product Part/Model Number",
    "PV  ;Product Version",
    "PS  ;Product Serial Number",
    "PAT ;Asset Tag",
    "Example:",
};

// The help prints 01h to 1Eh without gaps and then adds 27h on its own.
constexpr int kLastListedChassisType = 0x1E;
constexpr int kBladeChassisType = 0x27;

// Serves "-fru dmi" without values, which is treated as a usage request and returns that status.
int showDMIMap()
{
    printf("Updated DMI map to FRU command:\n");
    printf(" -fru dmi <$1> <$2> <$3> <$4> <$5> <$6> <$7> <$8> <$9> <$10> <$11> <$12> <$13> <$14>\n");
    for (const DmiMapRow& row : kDmiMap) printf(" %3s %-7s  %s\n", row.placeholder, row.area, row.meaning);
    printf(" Example: -fru dmi Quandrel \"\" MODEL-X100 \"\" S1234567890 \"\" ...\n\n");
    return kExitUsage;
}

// The image as read, parsed without printing; 0, or 11 when it cannot be read or its
// common header is not valid (its offsets would be garbage to write back from).
int readAndParseFRU()
{
    int status = readFRUImage();
    if (status != kExitOk) return status;
    size_t length = size_t(fruDataLength);
    if (!isFRUHeaderValid(fruData, length)) {
        fprintf(stderr, "FRU data error!\n");
        return kExitBmcFailed;
    }
    // The last argument 0 keeps the parse silent; bmc_GetFRUList passes 1 to print while parsing.
    parseFRUData(fruData, length, 0);
    return kExitOk;
}

// The model packed, checked against the inventory area and written; then the new list.
int writeModelAndList()
{
    toFRURaw();
    padFRUWriteBufferToUnits(fruData, size_t(fruDataLength));
    // The size is checked while the write protection is still on, so an image that does not fit
    // changes nothing on the BMC.
    if (!checkFRUWriteSize()) return kExitInvalidValue;
    // No success line is passed, because the new list printed below serves as the confirmation.
    int status = writeFRUUnlocked(fruWriteBuffer, fruWriteBufferLength, nullptr);
    if (status != kExitOk) return status;
    // Reads the image again from the BMC, so the list shows what is stored there, not the model in
    // memory.
    return bmc_GetFRUList();
}

// A decimal number with nothing but blanks before it; false when there is none.
bool readVersionNumber(const char* text, long* value)
{
    char* end = nullptr;
    errno = 0;
    *value = strtol(text, &end, 10);
    // strtol leaves end at the start when it finds no digits, which tells "abc" apart from a real
    // 0.
    return end != text;
}

}  // namespace

int readFRUInventoryInfo()
{
    BYTE cc = getFRUInventoryAreaInfo();
    if (cc != 0) {
        printGetErrorMessage("FRU inventory area", cc);
        return kExitBmcFailed;
    }
    return kExitOk;
}

// fruData and fruDataLength may be used only after this returns 0. The inventory area is queried
// first, and its failure leaves the image unread.
int readFRUImage()
{
    int status = readFRUInventoryInfo();
    if (status != kExitOk) return status;
    BYTE cc = readFRUbySegment(fruData, &fruDataLength);
    if (cc != 0) {
        printGetErrorMessage("FRU data", cc);
        return kExitBmcFailed;
    }
    return kExitOk;
}

int writeFRUUnlocked(const BYTE* image, size_t length, const char* successLine)
{
    BYTE cc = unlockFRU();
    if (cc != 0) {
        printOtherErrorMessage("Unlock FRU error", cc);
        return kExitBmcFailed;
    }
    int status = kExitOk;
    FruWriteStop stop;
    if (!writeFRUImage(image, length, &stop)) {
        if (stop.cc != 0) printOtherErrorMessage("Write FRU error", stop.cc);
        else if (stop.taken < 0)
            fprintf(stderr, "Write FRU error: the BMC did not say how many of the %zu bytes at offset %zu it wrote.\n",
                    stop.sent, stop.reached);
        else
            fprintf(stderr, "Write FRU error: the BMC wrote %ld of the %zu bytes at offset %zu.\n", stop.taken,
                    stop.sent, stop.reached);
        fprintf(stderr, "The write stopped at offset %zu of %zu bytes.\n", stop.reached, length);
        status = kExitBmcFailed;
    } else if (successLine) {
        printf("%s\n", successLine);
    }
    cc = lockFRU();
    if (cc != 0) {
        printOtherErrorMessage("Lock FRU error", cc);
        status = kExitBmcFailed;
    }
    return status;
}

int bmc_GetFRUInfo()
{
    int status = readFRUInventoryInfo();
    if (status != kExitOk) return status;
    printFRUInventoryAreaInfo();
    return kExitOk;
}

int bmc_GetFRUList()
{
    int status = readFRUImage();
    if (status != kExitOk) return status;
    parseFRUData(fruData, size_t(fruDataLength), 1);
    return kExitOk;
}

int bmc_GetFRUField(const char* field)
{
    int status = readAndParseFRU();
    if (status != kExitOk) return status;
    getFRUField(field);
    return kExitOk;
}

// Read, change one field, write the whole image: the other fields come from the fresh read. A
// status from setFRUField other than 0 ends the command before the unlock.
int bmc_SetFRUField(const char* field, const char* value)
{
    int status = readAndParseFRU();
    if (status != kExitOk) return status;
    status = setFRUField(field, value);
    if (status != kExitOk) return status;
    return writeModelAndList();
}

// Same path as a single field, but all 14 values enter the model before one common write.
int bmc_DMIToFRU(char* const* values)
{
    int status = readAndParseFRU();
    if (status != kExitOk) return status;
    status = writeDMIToFRU(values);
    if (status != kExitOk) return status;
    return writeModelAndList();
}

int bmc_GetFRUVer()
{
    BYTE cc = getFRUVer();
    if (cc != 0) {
        printGetErrorMessage("FRU version", cc);
        return kExitBmcFailed;
    }
    // Shown in hexadecimal although the command takes decimal numbers: bytes 1 and 16 print as
    // 01.10.
    printf("FRU version is %02X.%02X\n", fruVer[0], fruVer[1]);
    return kExitOk;
}

int bmc_SetFRUVer(BYTE majorVer, BYTE minorVer)
{
    BYTE cc = setFRUVer(majorVer, minorVer);
    if (cc != 0) {
        printSetErrorMessage("FRU version", cc);
        return kExitBmcFailed;
    }
    // Called for its output only; the exit status comes from reading the version back.
    doneAndReturnZero();
    return bmc_GetFRUVer();
}

int bmc_ShowFRUHelp()
{
    for (const char* line : kFruHelpLines) printf("%s\n", line);
    printf("%-36s ;%s\n", "brelvox -fru PS", "read product serial number");
    printf("%-36s ;%s\n", "brelvox -fru PS 123456789", "write product serial number");
    return kExitOk;
}

int bmc_ShowChassisTypeHelp()
{
    for (int code = 1; code <= kLastListedChassisType; ++code) printf("%02Xh = %s\n", code, chassisTypeName(code));
    printf("%02Xh = %s\n", kBladeChassisType, chassisTypeName(kBladeChassisType));
    return kExitOk;
}

int branch_fru(int argc, char** argv)
{
    fruFlag = 0;  // FRU device 0
    if (argc == 2) return usage(argv, 0);
    const char* word = argv[2];
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        if (strcmp(word, "info") == 0) return bmc_GetFRUInfo();
        if (strcmp(word, "list") == 0) return bmc_GetFRUList();
        if (strcmp(word, "cthelp") == 0) return bmc_ShowChassisTypeHelp();
        if (strcmp(word, "help") == 0) return bmc_ShowFRUHelp();
        if (isFRUFieldCode(word)) return bmc_GetFRUField(word);
        if (strcmp(word, "ver") == 0) return bmc_GetFRUVer();
        if (strcmp(word, "dmi") == 0) return showDMIMap();
        return usage(argv, 1);
    }
    if (argc == 4) {
        // A file may be called -help; a field value of exactly -help asks for the usage
        // (nobody stores the word as a serial number).
        const char* value = argv[3];
        if (isFRUFieldCode(word)) {
            confirmParmIsHelpAndExit(argc, argv);
            checkSystemLockdownMode();
            return bmc_SetFRUField(word, value);
        }
        if (strcmp(word, "backup") == 0) return bmc_BackupFRU(value);
        if (strcmp(word, "restore") == 0) {
            checkSystemLockdownMode();
            return bmc_RestoreFRU(value);
        }
        if (strcmp(word, "tbackup") == 0) return bmc_BackupFRUToText(value);
        if (strcmp(word, "trestore") == 0) {
            checkSystemLockdownMode();
            return bmc_RestoreFRUFromText(value);
        }
        return usage(argv, 1);
    }
    if (argc == 5) {
        if (strcmp(word, "ver") != 0) return usage(argv, 1);
        long majorVer = 0, minorVer = 0;
        if (!readVersionNumber(argv[3], &majorVer) || !readVersionNumber(argv[4], &minorVer)) {
            printf("Invalid version number.\n");
            return kExitInvalidValue;
        }
        checkSystemLockdownMode();
        return bmc_SetFRUVer(BYTE(majorVer & 0xFF), BYTE(minorVer & 0xFF));
    }
    if (argc == 3 + kDmiValues) {
        if (strcmp(word, "dmi") != 0) return usage(argv, 1);
        checkSystemLockdownMode();
        return bmc_DMIToFRU(argv + 3);
    }
    return usage(argv, 1);
}
