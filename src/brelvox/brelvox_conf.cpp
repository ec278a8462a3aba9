// Configuration backup and restore (-conf) and the general file commands: the branches
// and the two transfer procedures behind them.
#include "brelvox_conf.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include "brelvox.h"
#include "generic_util_file.h"
#include "reply.h"

namespace {

// What a local file problem prints; the BMC's refusals use the shared printers.
void printWriteFailed()
{
    fprintf(stderr, "Failed to write the new file.\n");
}

void printReadFailed()
{
    fprintf(stderr, "Failed to read the IPMI configuration file.\n");
}

// The BMC's configuration holds its accounts and settings: readable by its owner only.
bool isConfiguration(BYTE optionCode)
{
    return optionCode == kFileConfigBinary || optionCode == kFileConfigText;
}

// The question before a restore; true when the answer is "y" or "Y".
bool confirmUpload()
{
    printf("This function may reboot the IPMI device.\n");
    printf("Do you want to proceed?[y/n]: ");
    // The prompt has no line end, so without the flush it could stay in the buffer while scanf
    // waits.
    fflush(stdout);
    // Seven characters plus the terminator fill the array. A longer answer such as "yes" does not
    // match and counts as a refusal, as does end of input.
    char answer[8] = "";
    if (scanf("%7s", answer) != 1) return false;
    return strcasecmp(answer, "Y") == 0;
}

// One row per transfer word of -conf: the direction decides which argument forms and guards apply,
// the option code which BMC file is moved.
struct ConfForm {
    const char* word;
    bool upload;
    BYTE optionCode;
};

constexpr ConfForm kConfForms[] = {
    {"download", false, kFileConfigBinary},
    {"upload", true, kFileConfigBinary},
    {"tdownload", false, kFileConfigText},
    {"tupload", true, kFileConfigText},
};

// Exact, case-sensitive lookup; null means the word is unknown and the caller shows the usage.
const ConfForm* confForm(const char* word)
{
    for (const ConfForm& form : kConfForms)
        if (strcmp(word, form.word) == 0) return &form;
    return nullptr;
}

}  // namespace

// Combines the reservation request and the wait into three results, so that the caller prints the
// timeout line itself while a refusal has already been reported here.
int startFileDownload(BYTE optionCode, BYTE (&resv)[kReservationIdSize], uint32_t* size)
{
    DWORD len = 0;
    BYTE cc = prepareFileDownload(resv, sizeof resv, optionCode, &len);
    if (cc != 0) {
        printGetErrorMessage("reservation ID", cc);
        return -1;
    }
    // A success code alone is not enough: a reply too short to hold the whole reservation ID ends
    // the program, because each later request carries that ID.
    if (!Reply(resv, sizeof resv, len).has(kReservationIdSize)) printUnknownErrorAndExit();
    return waitForFileReady(resv, size) ? 1 : 0;
}

// The local file is opened only once the BMC reports its file ready, so a refusal or timeout
// leaves fileName untouched. From then on, each failure inside the transfer loop abandons the
// output before returning.
int bmc_ConfigurationDownload(const char* fileName, BYTE optionCode)
{
    BYTE resv[kReservationIdSize];
    uint32_t size = 0;
    const int started = startFileDownload(optionCode, resv, &size);
    if (started < 0) return kExitBmcFailed;
    if (started == 0) {
        fprintf(stderr, "Prepare download file timeout\n");
        return kExitBmcFailed;
    }

    NewLocalFile out;
    if (!out.open(fileName, isConfiguration(optionCode))) {
        printFailedToOpenMessage("new file");
        return kExitBmcFailed;
    }
    // The offset advances by exactly the bytes written, and the last request shrinks to the
    // remainder: a file of two and a half chunks takes two full requests and one half. Size 0
    // skips the loop and commits an empty file.
    for (uint32_t offset = 0; offset < size;) {
        uint32_t n = size - offset < kDownloadChunk ? size - offset : kDownloadChunk;
        BYTE chunk[kDownloadChunk];
        DWORD len = 0;
        BYTE cc = fileDownload(resv, long(offset), long(n), chunk, sizeof chunk, &len);
        // A reply shorter than the chunk asked for is a failed chunk.
        if (cc != 0 || len < n) {
            out.abandon();
            printOtherErrorMessage("Download file failed", cc);
            return kExitBmcFailed;
        }
        if (!out.write(chunk, n)) {
            out.abandon();
            printWriteFailed();
            return kExitBmcFailed;
        }
        offset += n;
    }
    // The local copy is committed before the BMC is told to drop its temporary file. If that later
    // step fails, the status is 11 although the download is already in place.
    if (!out.commit()) {
        printWriteFailed();
        return kExitBmcFailed;
    }

    BYTE cc = fileDownloadDone(resv);
    if (cc != 0) {
        printOtherErrorMessage("Failed to clear the temp file", cc);
        return kExitBmcFailed;
    }
    printf("Downloaded file successfully\n");
    return kExitOk;
}

// Order matters here: reservation, local file checks, start with the announced size, chunks in
// ascending offset, then apply. Each return after the open and before the apply step closes the
// file first.
int bmc_ConfigurationUpload(const char* fileName, BYTE optionCode)
{
    BYTE resv[kReservationIdSize];
    DWORD len = 0;
    BYTE cc = getUploadResvID(resv, sizeof resv, &len);
    if (cc != 0) {
        printGetErrorMessage("reservation ID", cc);
        return kExitBmcFailed;
    }
    if (!Reply(resv, sizeof resv, len).has(kReservationIdSize)) printUnknownErrorAndExit();

    FILE* file = fopen(fileName, "rb");
    if (!file) {
        fprintf(stderr, "Couldn't find the IPMI configuration file.\n");
        return kExitBmcFailed;
    }
    // The size goes out in four bytes; only a regular file has one to announce.
    struct stat st;
    // fstat examines the file already open, not the name again. The 64-bit comparison comes before
    // the narrowing below: a file of 4294967296 bytes would otherwise be announced as 0.
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        uint64_t(st.st_size) > UINT32_MAX) {
        fclose(file);
        printReadFailed();
        return kExitBmcFailed;
    }
    const uint32_t size = uint32_t(st.st_size);

    cc = startFileUpload(resv, long(size));
    if (cc != 0) {
        fclose(file);
        printOtherErrorMessage("Failed to start the configuration file upload", cc);
        return kExitBmcFailed;
    }
    // Sends exactly the announced size. If the file grows meanwhile, the extra bytes are ignored.
    for (uint32_t offset = 0; offset < size;) {
        uint32_t n = size - offset < kUploadChunk ? size - offset : kUploadChunk;
        BYTE chunk[kUploadChunk];
        memset(chunk, 0, sizeof chunk);
        // A file that shrank under us is not sent short: no chunk is skipped.
        if (fread(chunk, 1, n, file) != n) {
            fclose(file);
            printReadFailed();
            return kExitBmcFailed;
        }
        cc = fileUpload(resv, long(offset), chunk, n);
        if (cc != 0) {
            fclose(file);
            printOtherErrorMessage("Upload file failed", cc);
            return kExitBmcFailed;
        }
        offset += n;
    }
    fclose(file);

    // Reached only when every chunk was accepted, so a transfer that broke off is never applied.
    cc = applyFile(resv, optionCode);
    if (cc != 0) {
        printOtherErrorMessage("Failed to apply the file", cc);
        return kExitBmcFailed;
    }
    printf("Uploaded file successfully\n");
    printf("Please wait for 1 minute to reboot the BMC.\n");
    return kExitOk;
}

// Shifts in four bits per digit and masks at each step, so long input cannot overflow: "0x1A2"
// goes 01h, 1Ah, A2h. Text without a leading hexadecimal digit yields 0.
BYTE fileOptionCode(const char* text)
{
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    unsigned value = 0;
    for (; *text; ++text) {
        int digit;
        if (*text >= '0' && *text <= '9') digit = *text - '0';
        else if (*text >= 'a' && *text <= 'f') digit = *text - 'a' + 10;
        else if (*text >= 'A' && *text <= 'F') digit = *text - 'A' + 10;
        else break;
        value = ((value << 4) | unsigned(digit)) & 0xFF;
    }
    return BYTE(value);
}

// -conf download|tdownload <file>, -conf upload|tupload <file> [-p]
int branch_conf(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        return usage(argv, 1);
    }
    const ConfForm* form = confForm(argv[2]);
    if (!form) return usage(argv, 1);
    if (argc == 4) {
        // A download changes no BMC setting, so it skips both the lockdown check and the question.
        if (!form->upload) return bmc_ConfigurationDownload(argv[3], form->optionCode);
        checkSystemLockdownMode();
        // Declining is a normal outcome and returns 0, with nothing sent for the upload.
        if (!confirmUpload()) return kExitOk;
        return bmc_ConfigurationUpload(argv[3], form->optionCode);
    }
    // "-p" drops only the question, for unattended use; the lockdown check stays. It is accepted
    // for the upload words alone.
    if (argc == 5 && form->upload && strcmp(argv[4], "-p") == 0) {
        checkSystemLockdownMode();
        return bmc_ConfigurationUpload(argv[3], form->optionCode);
    }
    return usage(argv, 1);
}

// -generalfiledownload <option code> <file>
int branch_generalfiledownload(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    // Returns only when the last word is not -help; the count check below then shows the
    // invalid-command usage.
    if (argc == 3) confirmParmIsHelpAndExit(argc, argv);
    if (argc != 4) return usage(argv, 1);
    return bmc_ConfigurationDownload(argv[3], fileOptionCode(argv[2]));
}

// -generalfileupload <option code> <file>
int branch_generalfileupload(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    if (argc == 3) confirmParmIsHelpAndExit(argc, argv);
    if (argc != 4) return usage(argv, 1);
    checkSystemLockdownMode();
    // Unlike -conf upload, this form asks no question before the transfer starts.
    return bmc_ConfigurationUpload(argv[3], fileOptionCode(argv[2]));
}
