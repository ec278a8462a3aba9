// The FRU area model and its parser: common header, internal-use, chassis, board,
// product and multi-record areas, and the list form printed while parsing.
#include <cstdio>
#include <cstring>

#include "bvcommon.h"
#include "fru_util.h"
#include "generic_util.h"

// Turns a FRU image into the global area structures that the setters and the image writer share.
// tryParseFRUData resets the model, then follows the offsets in the common header and hands each
// area that exists to its own parser. Chassis, board and product areas share one path: fixed
// leading bytes, a list of type/length fields, then custom bytes up to the end marker. A parser
// that would run past the data returns false, which stops the parse with the model partly filled.
// Printing happens during the parse, so lines of earlier areas may already be out when a later
// area fails.
fru_area_internal internal;
fru_area_chassis chassis;
fru_area_board board;
fru_area_product product;
fru_area_multi multi[kFruMultiMax];
// Number of valid entries in multi; it stays 0 until a whole record list has been read.
int fru_area_multi_len;
// Set to 1 by the parser for a non-zero header offset, or by a setter that gives a field a value.
char hasInternal, hasChassis, hasBoard, hasProduct, hasMulti;

namespace {

constexpr BYTE kFormatVersion = 0x01;
constexpr BYTE kDefaultChassisType = 0x02;  // Unknown
constexpr BYTE kEmptyText = 0xC0;           // 8-bit ASCII, length 0
constexpr int64_t kFruEpoch = 820454400;      // 1996-01-01 00:00:00 UTC
constexpr int kLabelWidth = 31;

// Header byte i, or 0 where the image is too short to hold it.
BYTE headerByte(const BYTE* data, size_t dataSize, size_t i)
{
    return i < dataSize ? data[i] : 0;
}

// Length 0 is a valid field, so an area created by a setter can hold fields that were never set.
void emptyField(char* text, fru_field_raw* raw)
{
    text[0] = '\0';
    raw->typeLength = kEmptyText;
    memset(raw->data, 0, sizeof raw->data);
}

// Runs before each parse that reads areas, so an area missing from the new image does not show
// texts from the previous one.
void resetModel()
{
    chassis.type = kDefaultChassisType;
    emptyField(chassis.part, &chassis.part_raw);
    emptyField(chassis.serial, &chassis.serial_raw);
    emptyField(board.mfg, &board.mfg_raw);
    emptyField(board.prod, &board.prod_raw);
    emptyField(board.serial, &board.serial_raw);
    emptyField(board.part, &board.part_raw);
    emptyField(board.fru, &board.fru_raw);
    emptyField(product.mfg, &product.mfg_raw);
    emptyField(product.name, &product.name_raw);
    emptyField(product.part, &product.part_raw);
    emptyField(product.version, &product.version_raw);
    emptyField(product.serial, &product.serial_raw);
    emptyField(product.asset, &product.asset_raw);
    emptyField(product.fru, &product.fru_raw);
    // An area the setters create gets format version 01h and language code 00h.
    chassis.area_ver = board.area_ver = product.area_ver = kFormatVersion;
    board.lang = product.lang = 0;
    fru_area_multi_len = 0;
    hasInternal = hasChassis = hasBoard = hasProduct = hasMulti = 0;
}

void printLabel(const char* label)
{
    // No line end here, because the internal-use bytes follow on the same line.
    printf("%-*s = ", kLabelWidth, label);
}

void printText(const char* label, const char* text)
{
    printf("%-*s = %s\n", kLabelWidth, label, text);
}

// The custom fields from p up to the end marker C1h (not stored), each taken whole by its
// own type/length byte: a C1h inside a field's data is data, not the end.
bool parseCustom(const BYTE* data, size_t dataSize, size_t p, char* custom, WORD* customLen)
{
    size_t n = 0;
    if (p >= dataSize) return false;
    while (data[p] != kFruEndOfFields) {
        size_t field = 1 + (data[p] & 0x3F);
        // The field and the byte after it (the next field or the end marker) lie in the data.
        if (field > kFruCustomMax - n || p + field >= dataSize) return false;
        memcpy(custom + n, data + p, field);
        n += field;
        p += field;
    }
    *customLen = static_cast<WORD>(n);
    return true;
}

// Where one field goes: raw image form, text and length. The order of a slot array is the order of
// the fields in the image.
struct FieldSlot {
    fru_field_raw* raw;
    char* text;
    BYTE* len;
};

// The fixed fields from p in order, then the custom bytes.
bool parseFields(const BYTE* data, size_t dataSize, size_t p, const FieldSlot* slots, size_t count,
                 char* custom, WORD* customLen)
{
    for (size_t i = 0; i < count; ++i) {
        if (!readFRUField(data, dataSize, p, slots[i].raw, slots[i].text, slots[i].len, &p)) return false;
    }
    return parseCustom(data, dataSize, p, custom, customLen);
}

// dataSize must not exceed kFruImageMax, since everything up to the next area is copied into
// areaData.
bool parseFRUInternalUse(int offset, const BYTE* data, size_t dataSize, BYTE printFRUData)
{
    // Header offsets count in units of 8 bytes, so offset 3 means byte 24.
    size_t o = static_cast<size_t>(offset) * 8;
    if (o + 7 >= dataSize) return false;
    memcpy(internal.useData, data + o, sizeof internal.useData);
    // The second 8 bytes, when an area starts 16 bytes after this one.
    for (size_t i = 2; i <= 5; ++i) {
        BYTE other = headerByte(data, dataSize, i);
        if (other != 0 && other == offset + 2) {
            if (o + 15 < dataSize) memcpy(internal.useData2, data + o + 8, sizeof internal.useData2);
            break;
        }
    }
    // The whole area runs to the next area, or to the end of the data.
    size_t end = dataSize;
    for (size_t i = 2; i <= 5; ++i) {
        size_t start = static_cast<size_t>(headerByte(data, dataSize, i)) * 8;
        // Areas may come in any order, so the nearest start after this one wins. With this area at
        // byte 8 and others at 24 and 16, end becomes 24 and then 16, giving a length of 8.
        // Missing areas have start 0 and never match.
        if (start > o && start < end) end = start;
    }
    internal.areaLength = end - o;
    memcpy(internal.areaData, data + o, internal.areaLength);
    if (printFRUData) {
        printLabel("Internal Use Area");
        for (size_t i = 1; i < sizeof internal.useData; ++i) printf("%02X ", internal.useData[i]);
        printf("\n");
    }
    return true;
}

bool parseFRUChassisInfo(int offset, const BYTE* data, size_t dataSize, BYTE printFRUData)
{
    size_t o = static_cast<size_t>(offset) * 8;
    // Covers only the three fixed bytes; readFRUField and parseCustom check the rest as they go.
    if (o + 2 >= dataSize) return false;
    chassis.area_ver = data[o];
    // Kept as read. The end of the area is found from the field lengths and the end marker, not
    // from this byte.
    chassis.area_len = data[o + 1];
    chassis.type = data[o + 2];
    const FieldSlot slots[] = {
        {&chassis.part_raw, chassis.part, &chassis.part_len},
        {&chassis.serial_raw, chassis.serial, &chassis.serial_len},
    };
    if (!parseFields(data, dataSize, o + 3, slots, 2, chassis.custom, &chassis.custom_len)) return false;
    if (printFRUData) {
        // The code is printed beside the name because codes outside the table share a name with
        // code 00h: 28h appears as "Unspecified(28h)".
        printf("%-*s = %s(%02Xh)\n", kLabelWidth, "Chassis Type (CT)", getChassisType(chassis.type),
               chassis.type);
        printText("Chassis Part Number (CP)", chassis.part);
        printText("Chassis Serial Number (CS)", chassis.serial);
    }
    return true;
}

bool parseFRUBoardInfo(int offset, const BYTE* data, size_t dataSize, BYTE printFRUData)
{
    size_t o = static_cast<size_t>(offset) * 8;
    // Version, length, language and three date bytes come first, then the first field's
    // type/length byte at o + 6.
    if (o + 6 >= dataSize) return false;
    board.area_ver = data[o];
    board.area_len = data[o + 1];
    board.lang = data[o + 2];
    memcpy(board.mfg_date_time, data + o + 3, sizeof board.mfg_date_time);
    // All five fields must be read to reach the custom bytes, even though the last one is not
    // printed.
    const FieldSlot slots[] = {
        {&board.mfg_raw, board.mfg, &board.mfg_len},
        {&board.prod_raw, board.prod, &board.prod_len},
        {&board.serial_raw, board.serial, &board.serial_len},
        {&board.part_raw, board.part, &board.part_len},
        {&board.fru_raw, board.fru, &board.fru_len},
    };
    if (!parseFields(data, dataSize, o + 6, slots, 5, board.custom, &board.custom_len)) return false;
    if (printFRUData) {
        char date[kMfgDateTextSize];
        getMfgDateTime(date, board.mfg_date_time);
        printf("%-*s = %s (%02X %02X %02X)\n", kLabelWidth, "Board Mfg. Date/Time(BDT)", date,
               board.mfg_date_time[0], board.mfg_date_time[1], board.mfg_date_time[2]);
        printText("Board Manufacturer (BM)", board.mfg);
        printText("Board Product Name (BPN)", board.prod);
        printText("Board Serial Number (BS)", board.serial);
        printText("Board Part Number (BP)", board.part);
    }
    return true;
}

bool parseFRUProductInfo(int offset, const BYTE* data, size_t dataSize, BYTE printFRUData)
{
    size_t o = static_cast<size_t>(offset) * 8;
    if (o + 3 >= dataSize) return false;
    product.area_ver = data[o];
    product.area_len = data[o + 1];
    product.lang = data[o + 2];
    // Seven fields in image order. The last is stored for rewriting but left out of the printed
    // list.
    const FieldSlot slots[] = {
        {&product.mfg_raw, product.mfg, &product.mfg_len},
        {&product.name_raw, product.name, &product.name_len},
        {&product.part_raw, product.part, &product.part_len},
        {&product.version_raw, product.version, &product.version_len},
        {&product.serial_raw, product.serial, &product.serial_len},
        {&product.asset_raw, product.asset, &product.asset_len},
        {&product.fru_raw, product.fru, &product.fru_len},
    };
    if (!parseFields(data, dataSize, o + 3, slots, 7, product.custom, &product.custom_len)) return false;
    if (printFRUData) {
        printText("Product Manufacturer (PM)", product.mfg);
        printText("Product Name (PN)", product.name);
        printText("Product Part/Model Number (PPM)", product.part);
        printText("Product Version (PV)", product.version);
        printText("Product Serial Number (PS)", product.serial);
        printText("Product Asset Tag (PAT)", product.asset);
    }
    return true;
}

// Walks records that follow one another directly, each with a 5-byte head and rec_len data bytes.
// The list has no count, only a last-record flag.
bool parseFRUMultiRecord(int offset, const BYTE* data, size_t dataSize, BYTE /*printFRUData*/)
{
    fru_area_multi_len = 0;
    size_t o = static_cast<size_t>(offset) * 8;
    for (size_t count = 0;;) {
        // The count test comes first because it protects the multi[count] access; a list with no
        // last flag in its first 32 records fails here.
        if (count == kFruMultiMax || o + 4 >= dataSize) return false;
        fru_area_multi& rec = multi[count];
        rec.rec_type_id = data[o];
        rec.flag = data[o + 1];
        rec.rec_len = data[o + 2];
        rec.rec_checksum = data[o + 3];
        rec.head_checksum = data[o + 4];
        o += 5;
        // A record may end exactly at the end of the data, unlike a type/length field, which needs
        // a byte after it.
        if (o + rec.rec_len > dataSize) return false;
        memcpy(rec.data, data + o, rec.rec_len);
        o += rec.rec_len;
        ++count;
        // The count is published only here, so a list that breaks off leaves fru_area_multi_len at
        // 0.
        if (rec.flag & 0x80) {
            fru_area_multi_len = static_cast<int>(count);
            return true;
        }
    }
}

}  // namespace

// Outputs are written only after both bounds checks pass, so a failed call leaves them unchanged.
bool readFRUField(const BYTE* data, size_t dataSize, size_t p, fru_field_raw* raw, char* text, BYTE* len,
                  size_t* next)
{
    if (p >= dataSize) return false;
    BYTE typeLength = data[p];
    // The low six bits are the length and the upper two the type: C5h announces 5 bytes. The
    // result is at most 63, which fits both raw->data and text with its terminator.
    size_t n = typeLength & 0x3F;
    // Requires a byte after the field, where the next field or the end marker stands. A 5-byte
    // field at p = 11 ends at byte 16, so dataSize must be at least 18.
    if (p + 1 + n >= dataSize) return false;
    raw->typeLength = typeLength;
    memset(raw->data, 0, sizeof raw->data);
    memcpy(raw->data, data + p + 1, n);
    // The text is the field's bytes up to the first 00h.
    memset(text, 0, kFruTextSize);
    memcpy(text, data + p + 1, n);
    *len = static_cast<BYTE>(n);
    *next = p + 1 + n;
    return true;
}

bool isFRUHeaderValid(const BYTE* data, size_t dataSize)
{
    // The size test comes first, so a short buffer is never read.
    if (dataSize < kFruHeaderSize || data[0] != kFormatVersion) return false;
    unsigned sum = 0;
    for (size_t i = 0; i < kFruHeaderSize; ++i) sum += data[i];
    // The eight bytes must add up to a multiple of 256: 01 00 00 01 06 00 00 F8 sums to 100h and
    // passes.
    return (sum & 0xFF) == 0;
}

bool tryParseFRUData(const BYTE* data, size_t dataSize, BYTE printFRUData)
{
    // With printing on, a wrong version prints the message and returns true with the model
    // untouched. With printing off, parsing goes on whatever the version byte is.
    if (headerByte(data, dataSize, 0) != kFormatVersion && printFRUData) {
        printf("FRU data error!\n");
        return true;
    }
    resetModel();
    using AreaParser = bool (*)(int, const BYTE*, size_t, BYTE);
    struct Area {
        size_t headerIndex;
        char* present;
        AreaParser parse;
    };
    const Area areas[] = {
        {1, &hasInternal, parseFRUInternalUse}, {2, &hasChassis, parseFRUChassisInfo},
        {3, &hasBoard, parseFRUBoardInfo},      {4, &hasProduct, parseFRUProductInfo},
        {5, &hasMulti, parseFRUMultiRecord},
    };
    // Areas are parsed and printed in header order, whatever their order in the image.
    for (const Area& area : areas) {
        int offset = headerByte(data, dataSize, area.headerIndex);
        // Offset 0 means the area does not exist, so its present flag keeps the 0 from resetModel.
        if (offset == 0) continue;
        *area.present = 1;
        if (!area.parse(offset, data, dataSize, printFRUData)) return false;
    }
    return true;
}

void parseFRUData(const BYTE* data, size_t dataSize, BYTE printFRUData)
{
    if (!tryParseFRUData(data, dataSize, printFRUData)) printUnknownErrorAndExit();
}

void getMfgDateTime(char* formatedDateTime, const BYTE* mfgDateTime)
{
    int64_t minutes = mfgDateTime[0] + mfgDateTime[1] * 256L + mfgDateTime[2] * 65536L;
    formatUtc(minutes * 60 + kFruEpoch, '/', formatedDateTime, kMfgDateTextSize);
}
