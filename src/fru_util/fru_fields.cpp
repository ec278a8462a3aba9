// The writable FRU fields by their codes: getters, setters with their checks, the board
// manufacturing date entry and the 14 values of the DMI form.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "bvcommon.h"
#include "fru_util.h"
#include "generic_util.h"

namespace {

// Maps field codes to places in the shared FRU model, and checks values before storing them there.
// Text fields go through one table and one setter, while the chassis type and the manufacturing
// date have their own branches because they are stored as binary values. A successful setter also
// marks its area as present, so setting a field can create an area the image lacked. The DMI form
// is a fixed sequence of calls to the same setter, and the date code converts calendar dates into
// minutes since 1996.
struct TextField {
    const char* code;
    char* text;
    BYTE* len;
    fru_field_raw* raw;
    char* present;
    const char* tooLong;  // the message for a value over 63 characters
};

constexpr TextField kTextFields[] = {
    {"CP", chassis.part, &chassis.part_len, &chassis.part_raw, &hasChassis,
     "Chassis Part Number over 63 characters.\n"},
    {"CS", chassis.serial, &chassis.serial_len, &chassis.serial_raw, &hasChassis,
     "Chassis Serial Number over 63 characters.\n"},
    {"BM", board.mfg, &board.mfg_len, &board.mfg_raw, &hasBoard, "Board Manufacturer over 63 characters.\n"},
    {"BPN", board.prod, &board.prod_len, &board.prod_raw, &hasBoard, "Board Product Name over 63 characters.\n"},
    {"BS", board.serial, &board.serial_len, &board.serial_raw, &hasBoard,
     "Board Serial Number over 63 characters.\n"},
    {"BP", board.part, &board.part_len, &board.part_raw, &hasBoard, "Board Part Number over 63 characters.\n"},
    {"PM", product.mfg, &product.mfg_len, &product.mfg_raw, &hasProduct,
     "Product Manufacturer over 63 characters.\n"},
    {"PN", product.name, &product.name_len, &product.name_raw, &hasProduct, "Product Name over 63 characters.\n"},
    {"PPM", product.part, &product.part_len, &product.part_raw, &hasProduct,
     "Product Part/Model Number over 63 characters.\n"},
    {"PV", product.version, &product.version_len, &product.version_raw, &hasProduct,
     "Product Vision over 63 characters.\n"},
    {"PS", product.serial, &product.serial_len, &product.serial_raw, &hasProduct,
     "Product Serial Number over 63 characters.\n"},
    {"PAT", product.asset, &product.asset_len, &product.asset_raw, &hasProduct,
     "Product Asset Tag over 63 characters.\n"},
};

// These two codes are not in kTextFields, so each function that accepts a field code has to test
// for them separately.
constexpr const char* kChassisTypeCode = "CT";
constexpr const char* kDateCode = "BDT";

// The DMI form's values go to these fields, in this order.
constexpr const char* kDmiOrder[] = {"PM", "PN", "PPM", "PV", "PS", "PAT", "BDT",
                                     "BM", "BPN", "BP",  "BS", "CT",  "CP", "CS"};

// The low six bits hold the length, so a 5-character text gets C5h.
constexpr BYTE kTextType = 0xC0;  // 8-bit ASCII
// The largest count three bytes can hold: 16777215 minutes, or 11650 days, 20 hours and 15 minutes
// after the start of 1996.
constexpr long kFruMinutesMax = 0xFFFFFF;

const TextField* findTextField(const char* code)
{
    for (const TextField& f : kTextFields) {
        if (strcasecmp(code, f.code) == 0) return &f;
    }
    return nullptr;
}

// Updates the printable text and the raw image form together, so that what is shown and what is
// packed agree. An empty value is accepted and stores C0h, a field of length 0.
int setText(const TextField& f, const char* value)
{
    size_t n = strlen(value);
    // Tested before anything is cleared, so a refused value leaves the old field intact. 63
    // characters still leave room for the terminator in text.
    if (n > kFruFieldMax) {
        fprintf(stderr, "%s", f.tooLong);
        return kExitInvalidValue;
    }
    memset(f.text, 0, kFruTextSize);
    memcpy(f.text, value, n);
    memset(f.raw->data, 0, sizeof f.raw->data);
    memcpy(f.raw->data, value, n);
    // A one-character 8-bit text would be C1h, the end-of-fields marker: two characters,
    // the second a blank, as the format wants it.
    if (n == 1) {
        f.text[1] = ' ';
        f.raw->data[1] = ' ';
        n = 2;
    }
    // Uses n after the padding, so the one-character value "A" is stored as C2h 41h 20h.
    f.raw->typeLength = BYTE(kTextType | n);
    *f.len = BYTE(n);
    *f.present = 1;
    return kExitOk;
}

void printDateFormat()
{
    printf("Date/Time format error\n");
    printf("Format: YYYYMMDDhhmm  ex:201007161200 (2010/07/16 12:00)\n");
}

int setDate(const char* value, bool dmiForm)
{
    if (dmiForm && value[0] == '\0') {
        printDateFormat();  // the DMI form keeps the date that an empty value leaves out
        return kExitOk;
    }
    // A local buffer, so a refused date leaves board.mfg_date_time and hasBoard unchanged.
    BYTE bytes[3];
    switch (fruDateToBytes(value, bytes)) {
    case FruDateCheck::Ok:
        break;
    case FruDateCheck::Format:
        printDateFormat();
        return kExitInvalidValue;
    case FruDateCheck::Range:
        printf("Date/Time out of range: from 199601010000 to 202711242015 (UTC)\n");
        return kExitInvalidValue;
    }
    memcpy(board.mfg_date_time, bytes, sizeof bytes);
    hasBoard = 1;
    return kExitOk;
}

int setChassisTypeValue(const char* value, bool dmiForm)
{
    if (dmiForm && value[0] == '\0') return kExitOk;  // kept
    // The text is read as hexadecimal: "17" gives 17h (23), the rack mount entry of the chassis
    // table.
    int type = parseChassisType(value);
    if (type < 0) {
        printf("Invalid chassis type \"%s\": expected a hexadecimal value from 00 to FF.\n", value);
        return kExitInvalidValue;
    }
    chassis.type = BYTE(type);
    hasChassis = 1;
    return kExitOk;
}

// Days from 1970-01-01 in the Gregorian calendar, negative before it. 1996-01-01 gives 9496.
long daysFromCivil(long y, long m, long d)
{
    // Years are counted from March, which puts the leap day at the end of the year. January 1996
    // therefore counts as month 10 of year 1995.
    y -= m <= 2;
    // Rounds down for negative years too: January of year 0 becomes year -1 and falls in era -1,
    // not era 0.
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool isLeap(long y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The characters must already be known to be digits, as nothing is checked here.
long number(const char* text, size_t from, size_t n)
{
    long v = 0;
    for (size_t i = from; i < from + n; ++i) v = v * 10 + (text[i] - '0');
    return v;
}

}  // namespace

bool isFRUFieldCode(const char* code)
{
    return findTextField(code) || strcasecmp(code, kChassisTypeCode) == 0 || strcasecmp(code, kDateCode) == 0;
}

// An unknown code prints nothing, so callers can test it with isFRUFieldCode first.
void getFRUField(const char* field)
{
    if (strcasecmp(field, kChassisTypeCode) == 0) {
        printf("%02X\n", chassis.type);
    } else if (strcasecmp(field, kDateCode) == 0) {
        char date[kMfgDateTextSize];
        getMfgDateTime(date, board.mfg_date_time);
        printf("%s (%02X %02X %02X)\n", date, board.mfg_date_time[0], board.mfg_date_time[1],
               board.mfg_date_time[2]);
    } else if (const TextField* f = findTextField(field)) {
        printf("%s\n", f->text);
    }
}

// dmiForm matters only for the chassis type and the date; an empty text value clears its field in
// either form. An unknown code returns the invalid-value status without a message.
int setFRUField(const char* field, const char* value, bool dmiForm)
{
    if (strcasecmp(field, kChassisTypeCode) == 0) return setChassisTypeValue(value, dmiForm);
    if (strcasecmp(field, kDateCode) == 0) return setDate(value, dmiForm);
    const TextField* f = findTextField(field);
    return f ? setText(*f, value) : kExitInvalidValue;
}

// values must hold 14 strings in kDmiOrder order. The first refused value stops the loop, and the
// fields set before it keep their new values in the model.
int writeDMIToFRU(char* const* values)
{
    for (size_t i = 0; i < sizeof kDmiOrder / sizeof kDmiOrder[0]; ++i) {
        int status = setFRUField(kDmiOrder[i], values[i], true);
        if (status != kExitOk) return status;
    }
    return kExitOk;
}

FruDateCheck fruDateToBytes(const char* text, BYTE* bytes)
{
    constexpr size_t kLength = 12;  // YYYYMMDDhhmm
    if (strlen(text) != kLength) return FruDateCheck::Format;
    // Also keeps signs and blanks out, which number() would turn into wrong values.
    for (size_t i = 0; i < kLength; ++i) {
        if (text[i] < '0' || text[i] > '9') return FruDateCheck::Format;
    }
    long year = number(text, 0, 4), month = number(text, 4, 2), day = number(text, 6, 2);
    long hour = number(text, 8, 2), minute = number(text, 10, 2);
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes kDaysInMonth below.
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59) return FruDateCheck::Format;
    long monthDays = kDaysInMonth[month - 1] + (month == 2 && isLeap(year) ? 1 : 0);
    if (day > monthDays) return FruDateCheck::Format;
    // For 201007161200 this is 5310 days, so minutes becomes 7647120 (74AF90h) and the bytes are
    // 90h AFh 74h.
    long days = daysFromCivil(year, month, day) - daysFromCivil(1996, 1, 1);
    // Tested on days, before the minutes are added: a date before 1996 cannot be expressed as an
    // unsigned count.
    if (days < 0) return FruDateCheck::Range;
    long minutes = days * 1440 + hour * 60 + minute;
    if (minutes > kFruMinutesMax) return FruDateCheck::Range;
    bytes[0] = BYTE(minutes & 0xFF);
    bytes[1] = BYTE((minutes >> 8) & 0xFF);
    bytes[2] = BYTE((minutes >> 16) & 0xFF);
    return FruDateCheck::Ok;
}

int parseChassisType(const char* text) { return parseHexByte(text, 0xFF); }
