// The host agent ZEV. The tool and the agent never talk directly: they meet in OEM
// parameters of the BMC's System Info Parameters (Get 06h/59h, Set 06h/58h). The agent
// deposits its information, its last update time and its NVMe data there; the tool posts
// one keyed command at a time into the command area and polls the response parameter until
// the agent answers with the key's echo.
//
// A command exchange: build the key (getModifiedMacAsKey), test the command area
// (isFlagAvailable), post the frame (postZevCommand or a named sender), then poll and
// compare the echo (waitForZevResponse).
#pragma once

#include <cstddef>

#include "bvipmi.h"
#include "reply.h"

// ---- parameter selectors ----
constexpr BYTE kZevSelUpdateTime = 0xCA;   // 4 bytes, seconds since 1970, LSB first
constexpr BYTE kZevSelInfo = 0xCC;         // the agent's information text
constexpr BYTE kZevSelDeviceCount = 0xCD;  // NVMe devices the agent reports
constexpr BYTE kZevSelSmart = 0xCE;        // one device's S.M.A.R.T text, in chunks
constexpr BYTE kZevSelCommand = 0xCF;      // the command area (write a frame; read: pending?)
constexpr BYTE kZevSelResponse = 0xD0;     // the agent's answer to the last command

// ---- sizes ----
constexpr size_t kZevReadRequestSize = 8;   // the data of one parameter read
constexpr BYTE kZevReadEncoding = 0x10;     // byte 0 of a read, byte 1 of a frame
constexpr BYTE kZevReadCount = 0x20;        // bytes asked for by the agent reads
constexpr size_t kZevReplyBufSize = 256;    // a read's reply and a result buffer
constexpr size_t kZevLengthAt = 6;          // reply byte holding the number of data bytes
constexpr size_t kZevDataAt = 7;            // where the data start (CAh, CCh)
constexpr size_t kZevResponseDataAt = 8;    // where the data start (D0h)
constexpr size_t kZevFreeAreaMaxReply = 8;  // a command area read of at most this is free
constexpr int kZevKeyLength = 6;
constexpr int kZevTimeLength = 4;
constexpr size_t kZevFrameMaxSize = 18;     // frame bytes after the selector, with an argument
constexpr size_t kZevTokenMax = 32;         // longest item of the information text
constexpr size_t kZevTextSize = kZevTokenMax + 1;  // such an item and its terminator
constexpr int kZevPolls = 20;               // response reads, one second apart
constexpr unsigned kZevPollPauseMs = 1000;
constexpr BYTE kCcZevNotSupported = 0xD4;   // no agent parameters, or KCS privilege too low

// ---- command codes and arguments ----
constexpr BYTE kZevCmdCollection = 1;  // argument: pause or resume
constexpr BYTE kZevCmdPeriod = 2;      // argument: seconds, 1 to 60
constexpr BYTE kZevCmdClear = 3;
constexpr BYTE kZevCmdRefresh = 5;
constexpr BYTE kZevCmdLocate = 7;      // argument: device number
constexpr BYTE kZevCmdStopLocate = 8;  // argument: device number
constexpr BYTE kZevCmdRescan = 9;
constexpr BYTE kZevArgPause = 1;
constexpr BYTE kZevArgResume = 2;
constexpr int kZevMinPeriod = 1;
constexpr int kZevMaxPeriod = 60;

// [0] time-out, [1] the answer does not echo the key, [2] agent data unusable.
extern const char* const zevErrorMessage[3];

// The agent's information. The text fields hold a whole item of up to 32 bytes.
typedef struct zevInfo {
    BOOL isNULL;  // 1: the text did not hold all five items; the texts are empty
    char version[kZevTextSize];
    char build[kZevTextSize];
    char protocol_version[kZevTextSize];
    char status[kZevTextSize];  // "Running", "Stopped", "Paused" or "Unknown"
    char startTime[kZevTextSize];
    char lastUpdateTime[kZevTextSize];  // filled by the -zev info handler
} ZEVInfo;

// A token of the information text: its bytes with a terminator, its length plus one,
// and the token taken before it (the list runs back to an empty head node).
typedef struct node {
    BYTE byte[kZevTextSize];
    int byteLength;
    struct node* next;
} Node;

// ---- requests ----
// The 8 bytes of a read: [10h, selector, 00h, item (LSB first), offset (LSB first), count].
void buildZevReadRequest(BYTE selector, unsigned item, unsigned offset, BYTE count,
                         BYTE* request);
// Get System Info Parameters with the given request bytes; the reply goes to respBuf.
BYTE getSystemInfoParameters(const BYTE* data, int dataLength, BYTE* respBuf,
                             size_t respBufSize, DWORD* respLength);
// Set System Info Parameters: the selector, then dataToWriteLength bytes.
BYTE setSystemInfoParameters(BYTE selector, const BYTE* dataToWrite, int dataToWriteLength,
                             BYTE* respBuf, size_t respBufSize, DWORD* respLength);

// ---- the agent's data reads (they print their own failure lines) ----
// The n data bytes of a read reply whose data start at dataAt (n in byte 6); false when the
// reply does not hold them all.
bool zevDataFromReply(const Reply& reply, size_t dataAt, BYTE* result, int* resultLength);
// Selector CCh into result (room for 256 bytes). A reply shorter than it declares ends
// the run (zevErrorMessage[2], 11).
BYTE getZEVInfoArray(BYTE* result, int* resultLength);
// Selector CAh: 4 time bytes and length 4, or length 0 when the reply carries no time
// (time bytes the reply lacks read as 00h).
BYTE getZEVLastUpdateTime(BYTE* result, int* resultLength);
// Selector D0h into result (room for 256 bytes); length 0 while the agent has not answered.
BYTE getCommandResponse(BYTE* result, int* resultLength);
// Exit status of a refused agent read or test: 15 for D4h, else 11.
int zevFailureStatus(BYTE cCode);

// ---- the command area and the commands ----
// 1 when the command area is free; cCode receives the read's completion code. Prints
// why the area cannot be used.
BOOL isFlagAvailable(BYTE* cCode);
// The frame bytes after the selector into frame (room for kZevFrameMaxSize); argument may
// be null for the commands without one. Returns the number of bytes.
size_t buildZevCommandFrame(const BYTE* key, BYTE code, const BYTE* argument, BYTE* frame);
// Posts one command with the 6-byte key; returns the completion code (FFh, nothing sent,
// for a key of another length).
BYTE postZevCommand(const BYTE* key, int keyLength, BYTE code, const BYTE* argument);
// 1 when the BMC took the command; they print nothing.
BOOL setZevPauseByKey(const BYTE* key, int keyLength);
BOOL setZevResumeByKey(const BYTE* key, int keyLength);
BOOL setZevRefreshByKey(const BYTE* key, int keyLength);
BOOL setZevClearByKey(const BYTE* key, int keyLength);
BOOL setZevPeriodByKey(const BYTE* key, int keyLength, BYTE period);

// ---- the command key ----
// Replaces the key bytes 00h and 3Bh by the next value, so that the key holds neither a
// terminator nor the frame's separator.
void modifyKeyBytes(BYTE* key);
// The key from the BMC's MAC address (LAN channel 1): fills 6 bytes at key and returns 0,
// or returns the read's completion code and leaves key as it was. Prints nothing.
BYTE getModifiedMacAsKey(BYTE* key);
// The same into a cleared key; on a failed read prints the failure line and returns false.
bool buildZevCommandKey(BYTE* key);

// ---- the answer ----
// Whether a response echoes the key: it holds the key's 6 bytes first.
bool isKeyEcho(const BYTE* key, const BYTE* response, int responseLength);
// Polls the response up to 20 times, one second apart, and checks the echo. Returns 0, or
// the exit status after printing the reason (time-out, no echo, a refused read).
int waitForZevResponse(const BYTE* key);

// ---- the information text ----
// Parses the CCh data; a text of 4 bytes or fewer, or an item longer than 32 bytes, ends the
// run (zevErrorMessage[2], 11). Never null; the caller frees the record with free().
ZEVInfo* zevInfoFromRaw(const BYTE* raw, int rawLength);
// The same without ending the run: null for such a text.
ZEVInfo* tryZevInfoFromRaw(const BYTE* raw, int rawLength);
int nodeLength(const Node* n);
void freeNode(Node* node);
// Seconds since 1970 (4 bytes, LSB first) as the fixed asctime text without its newline:
// "Thu Jan  1 00:00:00 1970", the same in every word size.
void zevTimeText(const BYTE* seconds, char* text, size_t size);
// 1 when the agent reports "Running"; otherwise prints its status and returns 0. Ends the
// run with 15 when the information cannot be read or is incomplete, with 11 when malformed.
BOOL checkZEVAlive();
