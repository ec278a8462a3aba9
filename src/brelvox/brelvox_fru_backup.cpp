// -fru backup, restore, tbackup, trestore: the FRU image saved to a binary or a text file
// and written back from one. Every check on the file runs before the write protection is
// switched off.
#include <cstdio>
#include <string>

#include "brelvox.h"
#include "brelvox_fru.h"

namespace {

constexpr const char* kBackupDone = "Backuped FRU successfully.";
constexpr const char* kRestoreDone = "Restored FRU successfully.";
constexpr size_t kTextFileMax = 16u << 20;  // far more than any FRU image takes as text

// The file could not be saved: the failure line and 11.
int saveFailed(FruFileSave result, const char* fileName, bool textForm)
{
    if (result == FruFileSave::CreateFailed) {
        if (textForm) printf("new %s file error\n", fileName);
        else fprintf(stderr, "New %s file error\n", fileName);
    } else {
        fprintf(stderr, "Write %s file error\n", fileName);
    }
    return kExitBmcFailed;
}

// A file that could not be loaded: its failure line and status.
int loadFailed(FruFileLoad result, const char* fileName)
{
    switch (result) {
    case FruFileLoad::OpenFailed:
        fprintf(stderr, "Load %s file error.\n", fileName);
        return kExitBmcFailed;
    case FruFileLoad::ReadFailed:
        fprintf(stderr, "Reading error.\n");
        return kExitBmcFailed;
    case FruFileLoad::TooLarge:
    case FruFileLoad::Ok:
        break;
    }
    fprintf(stderr, "FRU size overflow.\n");
    return kExitInvalidValue;
}

// A file whose image the FRU parser would not read back whole is not written: 12.
bool restorable(const char* fileName, const BYTE* image, size_t length)
{
    std::string reason;
    if (checkFRUImage(image, length, &reason)) return true;
    fprintf(stderr, "The file %s holds no FRU image that can be restored: %s.\n", fileName, reason.c_str());
    return false;
}

size_t roundUp8(size_t n)
{
    return (n + 7) / 8 * 8;
}

}  // namespace

int bmc_BackupFRU(const char* fileName)
{
    int status = readFRUImage();
    if (status != kExitOk) return status;
    FruFileSave saved = saveFRUFile(fileName, fruData, size_t(fruDataLength));
    if (saved != FruFileSave::Ok) return saveFailed(saved, fileName, false);
    printf("%s\n", kBackupDone);
    return kExitOk;
}

int bmc_BackupFRUToText(const char* fileName)
{
    int status = readFRUImage();
    if (status != kExitOk) return status;
    size_t length = size_t(fruDataLength);
    std::string text;
    if (!fruImageToText(fruData, length, &text)) {
        fprintf(stderr, "FRU data error!\n");
        return kExitBmcFailed;
    }
    if (!fruTextRestoresImage(text, fruData, length)) {
        fprintf(stderr,
                "The FRU cannot be kept in a text backup: it would not restore unchanged (a field holds 00h,"
                " a line end or \"__\", or the areas are not contiguous). Use \"-fru backup\".\n");
        return kExitBmcFailed;
    }
    FruFileSave saved = parseFRUDataToText(text, fileName);
    if (saved != FruFileSave::Ok) return saveFailed(saved, fileName, true);
    printf("%s\n", kBackupDone);
    return kExitOk;
}

int bmc_RestoreFRU(const char* fileName)
{
    int status = readFRUInventoryInfo();
    if (status != kExitOk) return status;
    loadFRUSourceSetting();
    size_t length = 0;
    FruFileLoad loaded = loadFRUFile(fileName, fruWriteBuffer, sizeof fruWriteBuffer, &length);
    if (loaded != FruFileLoad::Ok) return loadFailed(loaded, fileName);
    size_t capacity = getFRUCapacity();
    if (length > capacity) return loadFailed(FruFileLoad::TooLarge, fileName);
    if (length < capacity) {
        // A backup holds the whole inventory area: anything less is cut off or not one.
        fprintf(stderr, "The file %s holds %zu bytes: too short for a backup of this FRU (%zu bytes).\n",
                fileName, length, capacity);
        return kExitBmcFailed;
    }
    if (!restorable(fileName, fruWriteBuffer, length)) return kExitInvalidValue;
    fruWriteBufferLength = length;
    return writeFRUUnlocked(fruWriteBuffer, fruWriteBufferLength, kRestoreDone);
}

int bmc_RestoreFRUFromText(const char* fileName)
{
    int status = readFRUInventoryInfo();
    if (status != kExitOk) return status;
    loadFRUSourceSetting();
    std::string text(kTextFileMax, '\0');
    size_t textLength = 0;
    FruFileLoad loaded =
        loadFRUFile(fileName, reinterpret_cast<BYTE*>(text.data()), text.size(), &textLength);
    if (loaded != FruFileLoad::Ok) return loadFailed(loaded, fileName);
    size_t length = 0;
    int badLine = 0;
    switch (fruTextToImage(text.data(), textLength, fruWriteBuffer, sizeof fruWriteBuffer, &length, &badLine)) {
    case FruTextLoad::Ok:
        break;
    case FruTextLoad::Unreadable:
        fprintf(stderr, "Line %d of %s is neither a byte nor a quoted text.\n", badLine, fileName);
        return kExitBmcFailed;
    case FruTextLoad::TooLarge:
        return loadFailed(FruFileLoad::TooLarge, fileName);
    }
    if (length == 0) {
        fprintf(stderr, "The file %s holds no FRU data.\n", fileName);
        return kExitBmcFailed;
    }
    size_t capacity = getFRUCapacity();
    if (length > capacity) return loadFailed(FruFileLoad::TooLarge, fileName);
    if (!restorable(fileName, fruWriteBuffer, length)) return kExitInvalidValue;
    // Written in whole pieces of 8 bytes, the last one filled with 00h, within the area.
    size_t writeLength = roundUp8(length) < capacity ? roundUp8(length) : capacity;
    fruWriteBufferLength = writeLength;
    return writeFRUUnlocked(fruWriteBuffer, writeLength, kRestoreDone);
}
