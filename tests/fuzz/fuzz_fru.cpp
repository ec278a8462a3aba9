// FRU images and text backups, any bytes: the parser (list form too), the writer, the
// text form and the text-restore reader. The first byte picks the road. A parsed image
// packed, parsed again and packed again must come out the same: the writer keeps what it
// read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fru_util.h"

namespace {

std::vector<BYTE> packedImage()
{
    toFRURaw();
    return std::vector<BYTE>(fruWriteBuffer, fruWriteBuffer + fruWriteBufferLength);
}

bool packs()
{
    const BYTE largest[3] = {0xFF, 0xFF, 0x00};
    memcpy(fruInventoryAreaInfo, largest, sizeof largest);
    return checkFRUWriteSize();
}

void image(const BYTE* data, size_t size, bool print)
{
    if (!tryParseFRUData(data, size, print)) return;
    // The list form of an image without format version 01h parses nothing.
    if (print && (size == 0 || data[0] != 0x01)) return;
    std::vector<BYTE> first = packedImage();
    if (packs()) {
        if (!tryParseFRUData(first.data(), first.size(), 0)) __builtin_trap();
        if (packedImage() != first) __builtin_trap();
    }
    std::string text;
    if (fruImageToText(data, size, &text)) fruTextRestoresImage(text, data, size);
}

void text(const char* data, size_t size)
{
    static BYTE out[kFruImageMax];
    size_t n = 0;
    int badLine = 0;
    fruTextToImage(data, size, out, sizeof out, &n, &badLine);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The list form and the size check print; the fuzzer's own report goes to stderr.
    if (!freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    switch (data[0] % 3) {
    case 0: image(data + 1, size - 1, false); break;
    case 1: image(data + 1, size - 1, true); break;
    default: text(reinterpret_cast<const char*>(data + 1), size - 1); break;
    }
    return 0;
}
