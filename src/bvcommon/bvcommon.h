// Services every operation and handler shares: the exit statuses and the fixed failure
// lines (with the KCS privilege line behind D4h), the fatal "Unknown Error." exit and the
// success ending "Done.".
#pragma once

#include <cstddef>

#include "bvipmi.h"

// ---- exit statuses ----
constexpr int kExitOk = 0;
constexpr int kExitBmcFailed = 11;
constexpr int kExitInvalidValue = 12;
constexpr int kExitNotSupported = 13;
constexpr int kExitMeFailed = 14;
constexpr int kExitAgentUnusable = 15;
constexpr int kExitLockdown = 16;
constexpr int kExitNoDevice = 21;
constexpr int kExitUsage = 31;
constexpr int kExitNotRoot = 42;

// ---- failure reporting ----
void printGetErrorMessage(const char* str, BYTE cCode);
void printSetErrorMessage(const char* str, BYTE cCode);
void printOtherErrorMessage(const char* str, BYTE cCode);
void printKCSPrivilege();
void printNotSupportedMessage();
void printOtherNotSupportedMessage(const char* str);
[[noreturn]] void printUnknownErrorAndExit();
void printFailedToOpenMessage(const char* str);
BYTE doneAndReturnZero();
BYTE getKCSAccess(BYTE* respBuf, size_t respBufSize, DWORD* respLength);

// ---- requests into records ----
// Sends netFn/cmd without data to the BMC and keeps the whole answer in dest, zero-filled
// beyond it. An answer longer than dest is malformed ("Unknown Error.", 11). Returns the
// completion code; dest is unchanged on a failure.
BYTE readWholeAnswer(BYTE netFn, BYTE cmd, BYTE* dest, size_t destSize);
// The same with request data; an answer shorter than the `need` bytes its reader takes is
// malformed too. *length, when given, is the answer's length (0 on a failure).
BYTE readWholeAnswer(BYTE netFn, BYTE cmd, const BYTE* data, int dataLength, BYTE* dest,
                     size_t destSize, size_t need, DWORD* length = nullptr);
