// Whether an image is one the FRU parser reads back whole: the check a restore runs on a
// file before it switches the write protection off.
#include <cstdio>
#include <string>

#include "fru_util.h"

namespace {

struct InfoArea {
    const char* name;
    size_t headerIndex;
    size_t fixedBytes;  // before the first field
    const char* const* fields;
    size_t fieldCount;
};

constexpr const char* kChassisFields[] = {"part number", "serial number"};
constexpr const char* kBoardFields[] = {"manufacturer", "product name", "serial number", "part number",
                                        "FRU file ID"};
constexpr const char* kProductFields[] = {"manufacturer", "name",      "part/model number", "version",
                                          "serial number", "asset tag", "FRU file ID"};

constexpr InfoArea kInfoAreas[] = {
    {"chassis", 2, 3, kChassisFields, 2},
    {"board", 3, 6, kBoardFields, 5},
    {"product", 4, 3, kProductFields, 7},
};

// The fields of one information area, each ending before the area's checksum byte, then
// its custom fields up to the end marker.
bool checkInfoArea(const BYTE* data, size_t size, const InfoArea& area, std::string* reason)
{
    using std::to_string;
    const std::string the = std::string("the ") + area.name + " area";
    size_t o = size_t(data[area.headerIndex]) * 8;
    if (o + 2 > size) {
        *reason = the + " (offset " + to_string(o) + ") lies outside the image of " + to_string(size) + " bytes";
        return false;
    }
    size_t length = size_t(data[o + 1]) * 8;
    if (length == 0) {
        *reason = the + " (offset " + to_string(o) + ") has a length of 0";
        return false;
    }
    if (o + length > size) {
        *reason = the + " (" + to_string(length) + " bytes at offset " + to_string(o) +
                  ") runs past the end of the image (" + to_string(size) + " bytes)";
        return false;
    }
    const size_t last = o + length - 1;  // the checksum byte
    size_t p = o + area.fixedBytes;
    for (size_t i = 0; i < area.fieldCount; ++i) {
        if (p >= last || p + 1 + (data[p] & 0x3F) > last) {
            *reason = the + "'s " + area.fields[i] + " field runs past the end of the area";
            return false;
        }
        p += 1 + (data[p] & 0x3F);
    }
    for (;;) {
        if (p >= last) {
            *reason = the + " has no end-of-fields byte (C1h) within its length";
            return false;
        }
        if (data[p] == kFruEndOfFields) return true;
        if (p + 1 + (data[p] & 0x3F) > last) {
            *reason = std::string("a custom field of the ") + area.name + " area runs past the end of the area";
            return false;
        }
        p += 1 + (data[p] & 0x3F);
    }
}

bool checkMultiArea(const BYTE* data, size_t size, std::string* reason)
{
    size_t o = size_t(data[5]) * 8;
    for (size_t count = 0;; ++count) {
        if (count == kFruMultiMax) {
            *reason = "the multi-record area holds more than " + std::to_string(kFruMultiMax) + " records";
            return false;
        }
        if (o + 5 > size || o + 5 + data[o + 2] > size) {
            *reason = "the multi-record area runs past the end of the image";
            return false;
        }
        bool lastRecord = data[o + 1] & 0x80;
        o += 5 + data[o + 2];
        if (lastRecord) return true;
    }
}

}  // namespace

bool checkFRUImage(const BYTE* data, size_t size, std::string* reason)
{
    if (size < kFruHeaderSize) {
        *reason = "it is shorter than the 8-byte common header";
        return false;
    }
    if (data[0] != 0x01) {
        char line[80];
        snprintf(line, sizeof line, "its common header has format version %02Xh, not 01h", data[0]);
        *reason = line;
        return false;
    }
    if (!isFRUHeaderValid(data, size)) {
        *reason = "its common header checksum is wrong";
        return false;
    }
    size_t internal = size_t(data[1]) * 8;
    if (internal != 0 && internal + 8 > size) {
        *reason = "the internal-use area (offset " + std::to_string(internal) + ") lies outside the image";
        return false;
    }
    for (const InfoArea& area : kInfoAreas) {
        if (data[area.headerIndex] != 0 && !checkInfoArea(data, size, area, reason)) return false;
    }
    return data[5] == 0 || checkMultiArea(data, size, reason);
}
