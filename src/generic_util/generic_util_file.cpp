// The file-transfer requests (30h/A0h), the status poll of a download, and the local
// file a download writes.
#include "generic_util_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bvcommon.h"
#include "generic_util.h"
#include "reply.h"

namespace {

// Two transfers share one BMC command and are told apart by the sub-function in the first byte. An
// upload gets a reservation ID, announces the size, sends chunks with their offsets and applies
// the file. A download is prepared, polled until ready, read piece by piece and closed. The
// two-byte reservation ID goes into the requests after the first of either transfer. NewLocalFile
// collects downloaded data in a temporary file beside the target, and commit puts it in place.
constexpr BYTE kResvUpload = 0x01;
constexpr BYTE kStartUpload = 0x02;
constexpr BYTE kUploadData = 0x03;
constexpr BYTE kApplyFile = 0x04;
constexpr BYTE kPrepareDownload = 0x05;
constexpr BYTE kDownloadStatus = 0x06;
constexpr BYTE kDownloadData = 0x07;
constexpr BYTE kDownloadDone = 0x08;
constexpr BYTE kFileReady = 0x00;

// [sub-function, reservation ID] at the front of a request.
size_t putHeader(BYTE* data, BYTE sub, const BYTE* reservationID)
{
    data[0] = sub;
    data[1] = reservationID[0];
    data[2] = reservationID[1];
    return 3;
}

BYTE fileTransfer(const BYTE* data, size_t length, BYTE* respBuf, size_t respBufSize,
                  DWORD* respLength)
{
    return runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, kCmdFileTransfer, data,
                                           int(length), respBuf, respBufSize, respLength);
}

BYTE fileTransferNoAnswer(const BYTE* data, size_t length)
{
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdFileTransfer, data, int(length));
}

}  // namespace

// Low byte first, and only the low 16 bits are kept: 1234h gives 34h 12h, while 70000 (11170h)
// would give 70h 11h. The unsigned copy keeps the shifts well defined for negative values.
void longTo2Bytes(long longSrc, BYTE* byteAry)
{
    unsigned long v = static_cast<unsigned long>(longSrc);
    byteAry[0] = BYTE(v & 0xFF);
    byteAry[1] = BYTE((v >> 8) & 0xFF);
}

void longTo4Bytes(long longSrc, BYTE* byteAry)
{
    unsigned long v = static_cast<unsigned long>(longSrc);
    for (int i = 0; i < 4; ++i) byteAry[i] = BYTE((v >> (8 * i)) & 0xFF);
}

BYTE getUploadResvID(BYTE* respBuf, size_t respBufSize, DWORD* respLength)
{
    const BYTE data[] = {kResvUpload};
    return fileTransfer(data, sizeof data, respBuf, respBufSize, respLength);
}

BYTE startFileUpload(const BYTE* reservationID, long fileSize)
{
    // Three header bytes and a four-byte size, low byte first.
    BYTE data[7];
    size_t n = putHeader(data, kStartUpload, reservationID);
    longTo4Bytes(fileSize, data + n);
    return fileTransferNoAnswer(data, sizeof data);
}

BYTE fileUpload(const BYTE* reservationID, long offset, const BYTE* file, size_t fileLength)
{
    BYTE data[7 + kUploadChunk];
    // This check protects the fixed buffer above, so callers must split the file into pieces of at
    // most kUploadChunk bytes.
    if (fileLength > kUploadChunk) return kCcDriverFailure;  // never sent: not one chunk
    size_t n = putHeader(data, kUploadData, reservationID);
    longTo4Bytes(offset, data + n);
    n += 4;
    // An empty chunk may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (fileLength) memcpy(data + n, file, fileLength);
    return fileTransferNoAnswer(data, n + fileLength);
}

BYTE applyFile(const BYTE* reservationID, BYTE optionCode)
{
    BYTE data[4];
    size_t n = putHeader(data, kApplyFile, reservationID);
    data[n] = optionCode;
    return fileTransferNoAnswer(data, sizeof data);
}

BYTE prepareFileDownload(BYTE* respBuf, size_t respBufSize, BYTE optionCode, DWORD* respLength)
{
    const BYTE data[] = {kPrepareDownload, optionCode};
    return fileTransfer(data, sizeof data, respBuf, respBufSize, respLength);
}

// Despite its name this asks for the status of a prepared download and finishes nothing;
// waitForFileReady calls it repeatedly.
BYTE prepareFileDownloadDone(const BYTE* reservationID, BYTE* respBuf, size_t respBufSize,
                             DWORD* respLength)
{
    BYTE data[3];
    putHeader(data, kDownloadStatus, reservationID);
    return fileTransfer(data, sizeof data, respBuf, respBufSize, respLength);
}

BYTE fileDownload(const BYTE* reservationID, long offset, long fileLength, BYTE* respBuf,
                  size_t respBufSize, DWORD* respLength)
{
    // Header 3, offset 4, length 2. The length field holds 16 bits, so one request can ask for at
    // most 65535 bytes.
    BYTE data[9];
    size_t n = putHeader(data, kDownloadData, reservationID);
    longTo4Bytes(offset, data + n);
    longTo2Bytes(fileLength, data + n + 4);
    return fileTransfer(data, sizeof data, respBuf, respBufSize, respLength);
}

BYTE fileDownloadDone(const BYTE* reservationID)
{
    BYTE data[3];
    putHeader(data, kDownloadDone, reservationID);
    return fileTransferNoAnswer(data, sizeof data);
}

// A failed request counts as "not ready yet" and is tried again, with a pause after each miss, the
// last one included. False means that the polls ran out, and fileSize is then unchanged.
bool waitForFileReady(const BYTE* reservationID, uint32_t* fileSize)
{
    for (int poll = 0; poll < kFileStatusPolls; ++poll) {
        BYTE status[kFileStatusSize];
        memset(status, 0, sizeof status);
        DWORD len = 0;
        BYTE cc = prepareFileDownloadDone(reservationID, status, sizeof status, &len);
        Reply reply(status, sizeof status, len);
        // Starts as a value other than kFileReady, so an answer without a status byte cannot pass
        // for ready.
        BYTE state = 0xFF;
        if (cc == 0 && reply.byte(0, &state) && state == kFileReady) {
            BYTE size[4];
            // A ready status must also carry the size in bytes 1 to 4, low byte first: 00h 10h 00h
            // 00h is 4096. Without them there is no length to download by.
            if (!reply.bytes(1, 4, size)) printUnknownErrorAndExit();
            *fileSize = uint32_t(size[0]) | uint32_t(size[1]) << 8 | uint32_t(size[2]) << 16 |
                        uint32_t(size[3]) << 24;
            return true;
        }
        bv_sleep(kFilePollPauseMs);
    }
    return false;
}

// ---- the local file of a download ----

namespace {

// strnlen returns capacity when no terminator is found in range, so a path that would be cut is
// refused instead. A buffer of 8 takes 7 characters.
bool copyPath(char* dest, size_t capacity, const char* src)
{
    size_t n = strnlen(src, capacity);
    if (n == 0 || n >= capacity) return false;
    memcpy(dest, src, n + 1);
    return true;
}

bool writeAll(int fd, const BYTE* data, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        // One write may take only part of the data, so the loop goes on with the rest. A result of
        // 0 counts as failure, as retrying it might never end.
        if (w <= 0) return false;
        data += w;
        n -= size_t(w);
    }
    return true;
}

}  // namespace

// Any file still open from before is dropped first. For a regular or new target the old content
// stays in place until commit; after false there is nothing to write to.
bool NewLocalFile::open(const char* target, bool ownerOnly)
{
    abandon();
    if (!copyPath(target_, sizeof target_, target)) return false;

    // A symbolic link stays a link: the file it points to is the one replaced.
    struct stat st;
    if (lstat(target_, &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(target, resolved) && !copyPath(target_, sizeof target_, resolved)) return false;
    }
    bool exists = stat(target_, &st) == 0;
    // Devices and pipes are written directly, because a rename would put an ordinary file in their
    // place. O_NOCTTY keeps a terminal from becoming the controlling one. ownerOnly has no effect
    // on this path.
    if (exists && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return false;
        fd_ = ::open(target_, O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        direct_ = fd_ >= 0;
        return fd_ >= 0;
    }

    static const char kSuffix[] = ".XXXXXX";
    size_t n = strlen(target_);
    // sizeof kSuffix is 8, the seven characters and the terminator. Keeping the temporary file in
    // the target's directory puts it on the same file system, which rename requires.
    if (n + sizeof kSuffix > sizeof temp_) return false;
    memcpy(temp_, target_, n);
    memcpy(temp_ + n, kSuffix, sizeof kSuffix);
    fd_ = mkstemp(temp_);  // created 0600
    if (fd_ < 0) {
        // Clearing the name stops a later abandon from unlinking a file that was not created here.
        temp_[0] = '\0';
        return false;
    }
    if (!ownerOnly) {
        mode_t mode;
        if (exists) {
            mode = st.st_mode & 0777;
        } else {
            // The umask can only be read by setting it, so it is put back at once. A mask of 022
            // gives a new file mode 0644.
            mode_t mask = umask(0);
            umask(mask);
            mode = 0666 & ~mask;
        }
        // This comes before the change of owner, since an ordinary process may change the mode
        // only of files it owns.
        if (fchmod(fd_, mode) != 0) {
            abandon();
            return false;
        }
    }
    // The file it replaces keeps its owner, as it would when truncated in place.
    if (exists && (st.st_uid != geteuid() || st.st_gid != getegid())) {
        if (fchown(fd_, st.st_uid, st.st_gid) != 0) { /* the new file stays ours */ }
    }
    return true;
}

// A failure is not remembered: commit would still put the incomplete file in place, so after false
// the caller has to call abandon.
bool NewLocalFile::write(const BYTE* data, size_t n)
{
    return fd_ >= 0 && writeAll(fd_, data, n);
}

bool NewLocalFile::commit()
{
    if (fd_ < 0) return false;
    if (direct_) {
        int rc = close(fd_);
        fd_ = -1;
        direct_ = false;
        return rc == 0;
    }
    // The data is forced to disk before the rename, so that a crash does not leave the target name
    // on a file whose content never arrived.
    bool ok = fsync(fd_) == 0;
    // close stands first in the expression so that it runs even when fsync has failed.
    ok = close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok) ok = rename(temp_, target_) == 0;
    // If any step failed, the temporary file is removed and the earlier target is left as it was.
    if (!ok) unlink(temp_);
    temp_[0] = '\0';
    return ok;
}

void NewLocalFile::abandon()
{
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    // A directly opened target is never unlinked, so direct_ must be tested before it is reset.
    // The cleared state makes a second call, or one after commit, do nothing.
    if (!direct_ && temp_[0]) unlink(temp_);
    direct_ = false;
    temp_[0] = '\0';
}
