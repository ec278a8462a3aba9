// FRU images and text backups, any bytes: the parser (list form too), the writer, the
// text form and the text-restore reader. The first byte picks the road and the field a
// rewrite sets. A parsed image packed, parsed again and packed again must come out the same;
// and a rewrite of a restorable image, one field set, must keep every other field, the
// custom fields, the chassis type, the date and the multi-records byte for byte as the
// given image holds them, walked here on their own (not by the parser), and be restorable.
#include <algorithm>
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

using Bytes = std::vector<BYTE>;

// One information area of an image, walked by its type/length bytes: the bytes before the
// first field, each field whole, the custom fields together (up to the end marker).
struct Area {
    bool present = false;
    Bytes fixed;
    std::vector<Bytes> fields;
    Bytes custom;
};

// An area of a restorable image (checkFRUImage holds): every field lies inside it.
Area walkArea(const BYTE* data, BYTE offset, size_t fixedBytes, size_t fieldCount)
{
    Area a;
    if (offset == 0) return a;
    a.present = true;
    size_t p = size_t(offset) * 8;
    a.fixed.assign(data + p, data + p + fixedBytes);
    p += fixedBytes;
    for (size_t i = 0; i < fieldCount; ++i) {
        size_t n = 1 + (data[p] & 0x3F);
        a.fields.emplace_back(data + p, data + p + n);
        p += n;
    }
    while (data[p] != 0xC1) {
        size_t n = 1 + (data[p] & 0x3F);
        a.custom.insert(a.custom.end(), data + p, data + p + n);
        p += n;
    }
    return a;
}

// The multi-record list: each record's header and data.
Bytes walkMulti(const BYTE* data, BYTE offset)
{
    Bytes out;
    if (offset == 0) return out;
    for (size_t p = size_t(offset) * 8;;) {
        size_t n = 5 + data[p + 2];
        out.insert(out.end(), data + p, data + p + n);
        if (data[p + 1] & 0x80) return out;
        p += n;
    }
}

struct Walked {
    Area chassis, board, product;
    Bytes multi;
};

Walked walk(const BYTE* data)
{
    return {walkArea(data, data[2], 3, 2), walkArea(data, data[3], 6, 5), walkArea(data, data[4], 3, 7),
            walkMulti(data, data[5])};
}

struct Code {
    const char* code;
    int area;  // 0 chassis, 1 board, 2 product
    size_t field;
};

constexpr Code kCodes[] = {{"CP", 0, 0}, {"CS", 0, 1}, {"BM", 1, 0}, {"BPN", 1, 1}, {"BS", 1, 2},
                           {"BP", 1, 3}, {"PM", 2, 0}, {"PN", 2, 1}, {"PPM", 2, 2}, {"PV", 2, 3},
                           {"PS", 2, 4}, {"PAT", 2, 5}};
constexpr const char* kValue = "FUZZ-VALUE";

// What the rewrite keeps: the areas of the given image (their bytes after the area's version
// and length bytes, which the writer sets anew, and its language code) as they were, but the
// field set, which holds the value.
void checkRewrite(const BYTE* data, size_t size, unsigned pick)
{
    std::string reason;
    if (!checkFRUImage(data, size, &reason)) return;
    const Code& code = kCodes[pick % (sizeof kCodes / sizeof kCodes[0])];
    Walked before = walk(data);
    // A process starts with no custom bytes; the parser leaves those of absent areas alone.
    chassis.custom_len = board.custom_len = product.custom_len = 0;
    tryParseFRUData(data, size, 0);
    if (setFRUField(code.code, kValue) != 0) __builtin_trap();
    Bytes written = packedImage();
    if (!packs()) return;  // no room: nothing is written
    if (!checkFRUImage(written.data(), written.size(), &reason)) __builtin_trap();
    Walked after = walk(written.data());
    Area* areasBefore[] = {&before.chassis, &before.board, &before.product};
    Area* areasAfter[] = {&after.chassis, &after.board, &after.product};
    for (int i = 0; i < 3; ++i) {
        Area& b = *areasBefore[i];
        Area& a = *areasAfter[i];
        if (!b.present) continue;
        if (!a.present || a.fields.size() != b.fields.size() || a.custom != b.custom) __builtin_trap();
        // The chassis type; the board's date (the language code is written as 00h).
        if (i == 0 && a.fixed[2] != b.fixed[2]) __builtin_trap();
        if (i == 1 && !std::equal(a.fixed.begin() + 3, a.fixed.end(), b.fixed.begin() + 3)) __builtin_trap();
        for (size_t f = 0; f < b.fields.size(); ++f) {
            if (i == code.area && f == code.field) {
                Bytes want{BYTE(0xC0 | strlen(kValue))};
                want.insert(want.end(), kValue, kValue + strlen(kValue));
                if (a.fields[f] != want) __builtin_trap();
            } else if (a.fields[f] != b.fields[f]) {
                __builtin_trap();
            }
        }
    }
    if (after.multi != before.multi) __builtin_trap();
}

void image(const BYTE* data, size_t size, bool print, unsigned pick)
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
    checkRewrite(data, size, pick);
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
    case 0: image(data + 1, size - 1, false, data[0] / 3); break;
    case 1: image(data + 1, size - 1, true, data[0] / 3); break;
    default: text(reinterpret_cast<const char*>(data + 1), size - 1); break;
    }
    return 0;
}
