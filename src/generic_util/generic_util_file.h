// The BMC's files (configuration in binary and text form, the maintenance event log)
// move through one OEM request, NetFn 30h command A0h, whose first data byte selects the
// step: reservation, start, data and apply for an upload; prepare, status, data and close
// for a download. A one-byte option code names the file. Multi-byte fields go least
// significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bvipmi.h"

constexpr BYTE kCmdFileTransfer = 0xA0;

// Option codes of the files the tool knows by name; the general file commands take any byte.
constexpr BYTE kFileConfigBinary = 0x01;
constexpr BYTE kFileConfigText = 0x05;
constexpr BYTE kFileMaintenanceLog = 0x16;

constexpr int kFileStatusPolls = 29;           // one second apart
constexpr unsigned int kFilePollPauseMs = 1000;
constexpr uint32_t kDownloadChunk = 64;
constexpr uint32_t kUploadChunk = 16;
constexpr size_t kReservationIdSize = 2;
constexpr size_t kFileStatusSize = 5;          // state byte (00h: ready), file size (4)

// The low 2 or 4 bytes of longSrc into byteAry, least significant first.
void longTo2Bytes(long longSrc, BYTE* byteAry);
void longTo4Bytes(long longSrc, BYTE* byteAry);

// The eight requests. Those with a reply copy at most respBufSize bytes into respBuf and
// report the length of the whole answer in *respLength; reservationID points to the two
// bytes the BMC handed out.
BYTE getUploadResvID(BYTE* respBuf, size_t respBufSize, DWORD* respLength);
BYTE startFileUpload(const BYTE* reservationID, long fileSize);
BYTE fileUpload(const BYTE* reservationID, long offset, const BYTE* file, size_t fileLength);
BYTE applyFile(const BYTE* reservationID, BYTE optionCode);
BYTE prepareFileDownload(BYTE* respBuf, size_t respBufSize, BYTE optionCode, DWORD* respLength);
BYTE prepareFileDownloadDone(const BYTE* reservationID, BYTE* respBuf, size_t respBufSize,
                             DWORD* respLength);
BYTE fileDownload(const BYTE* reservationID, long offset, long fileLength, BYTE* respBuf,
                  size_t respBufSize, DWORD* respLength);
BYTE fileDownloadDone(const BYTE* reservationID);

// Polls the status of a prepared download until the BMC has the file ready, pausing one
// second after every poll that is not, for at most kFileStatusPolls polls. True with the
// file size once ready; false when it never was. A "ready" answer without the four size
// bytes ends the process with "Unknown Error.".
bool waitForFileReady(const BYTE* reservationID, uint32_t* fileSize);

// A download's local file. The bytes go to a temporary file beside the target, which
// replaces the target only when commit() succeeds; abandon() (and the destructor) remove
// it, so a failed download leaves whatever the target held untouched. A target that is a
// symbolic link is replaced where it points; a target that exists and is not a regular
// file (a device, a pipe) is written directly. A new file is readable by its owner only
// when ownerOnly is set, else it gets the permissions of the file it replaces (a new name:
// 0666 less the umask), as a file truncated in place would keep them.
class NewLocalFile {
public:
    NewLocalFile() = default;
    ~NewLocalFile() { abandon(); }
    NewLocalFile(const NewLocalFile&) = delete;
    NewLocalFile& operator=(const NewLocalFile&) = delete;

    bool open(const char* target, bool ownerOnly);
    bool write(const BYTE* data, size_t n);
    bool commit();
    void abandon();

private:
    int fd_ = -1;
    bool direct_ = false;  // writing into the target itself
    char target_[4096] = "";
    char temp_[4096] = "";
};
