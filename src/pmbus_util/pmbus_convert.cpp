// PMBus data formats and the texts of the reports: LINEAR11, the output voltage by
// VOUT_MODE, temperatures, fan speeds, the status layouts and the current sharing.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pmbus_util.h"

const char* const statusArray[11][8] = {
    // STATUS_BYTE (78h)
    {"NONE OF THE ABOVE", "CML", "TEMPERATURE FAULT OR WARNING", "VIN_UV_FAULT", "IOUT_OC_FAULT",
     "VOUT_OV_FAULT", "UNIT IS OFF", "UNIT WAS BUSY"},
    // STATUS_WORD high byte (79h)
    {"UNKNOWN", "OTHER", "FANS", "POWER_OFF", "MFR_SPECIFIC", "INPUT", "IOUT/POUT", "VOUT"},
    // STATUS_VOUT (7Ah)
    {"VOUT Tracking Error", "TOFF_MAX_WARNING", "TON_MAX_FAULT", "VOUT_MAX Warning", "VOUT_UV_FAULT",
     "VOUT_UV_WARNING", "VOUT_OV_WARNING", "VOUT_OV_FAULT"},
    // STATUS_IOUT (7Bh)
    {"POUT_OP_WARNING", "POUT_OP_FAULT", "In Power Limiting Mode", "Current Share Fault",
     "IOUT_UC_FAULT", "IOUT_OC_WARNING", "IOUT_OC_LV_FAULT", "IOUT_OC_FAULT"},
    // STATUS_TEMPERATURE (7Dh)
    {"Reserved", "Reserved", "Reserved", "Reserved", "UT_FAULT", "UT_WARNING", "OT_WARNING",
     "OT_FAULT"},
    // STATUS_CML (7Eh)
    {"Other Memory Or Logic Fault", "Other Communication Fault", "Reserved",
     "Processor Fault Detected", "Memory Fault Detected", "Packet Error Check Failed",
     "Invalid/Unsupported Data", "Invalid/Unsupported Command"},
    // STATUS_INPUT (7Ch)
    {"PIN_OP_WARNING", "IIN_OC_WARNING", "IIN_OC_FAULT", "Unit Off For Low Input Voltage",
     "VIN_UV_FAULT", "VIN_UV_WARNING", "VIN_OV_WARNING", "VIN_OV_FAULT"},
    // STATUS_MFR_SPECIFIC (80h)
    {"Manufacturer Defined", "Manufacturer Defined", "Manufacturer Defined", "Manufacturer Defined",
     "Manufacturer Defined", "Manufacturer Defined", "Manufacturer Defined", "Manufacturer Defined"},
    // STATUS_FANS_1_2 (81h)
    {"Air Flow Warning", "Air Flow Fault", "Fan 2 Speed Override", "Fan 1 Speed Override",
     "Fan 2 Warning", "Fan 1 Warning", "Fan 2 Fault", "Fan 1 Fault"},
    // STATUS_FANS_3_4 (82h)
    {"Reserved", "Reserved", "Fan 4 Speed Override", "Fan 3 Speed Override", "Fan 4 Warning",
     "Fan 3 Warning", "Fan 4 Fault", "Fan 3 Fault"},
    // STATUS_OTHER (7Fh)
    {"Reserved", "Output OR-ing Device Fault", "Input B OR-ing Device Fault",
     "Input A OR-ing Device Fault", "Input B Fuse/Breaker Fault", "Input A Fuse/Breaker Fault",
     "Reserved", "Reserved"},
};

namespace {

// Module-number fragments of the older supplies, whose status byte has the older layout,
// and the one module number among them that has the PMBus layout.
constexpr const char* kNoneStandardFragments[] = {
    "7Z93R", "4F21P", "6H40Q", "3M72S", "8K15T", "2R66V", "9D03W", "5B88X", "1N47Y", "6C59Z",
};
constexpr const char* kNoneStandardExempt = "QPV-4F21P-1R";

constexpr double kFanFactor = 30.0;
constexpr double kFanDivisor = 0.262;
constexpr double kFruFanFactor = 114.50381679389312;  // the double nearest 30 / 0.262
constexpr unsigned kOldFanSpeedBits = 0x3FFF;

// Texts of the older layout, bit by bit; a later one replaces an earlier one.
struct OldStatusBit {
    BYTE mask;
    const char* text;
};
constexpr OldStatusBit kOldStatusBits[] = {
    {0x01, "OK"},
    {0x02, "[Over Temperature Fault]"},
    {0x04, "[Under Voltage Fault]"},
    {0x08, "[Over Current Fault]"},
    {0x10, "[Over Voltage Fault]"},
    {0x40, "[UNIT IS OFF]"},
};

// The 32-bit build keeps intermediate values in the x87 registers' wider format; a value
// stored through here is rounded to a double, as the 64-bit build computes it, so that both
// programs print the same numbers (a fan speed of 15000 RPM, not 14999).
double asDouble(double v)
{
    volatile double d = v;
    return d;
}

void appendCodeUnlessOK(BYTE v, char* text, size_t size)
{
    if (strstr(text, "OK")) return;
    size_t n = strlen(text);
    snprintf(text + n, size - n, " (%02Xh)", v);
}

}  // namespace

double linearDataFormat(unsigned word)
{
    int exponent = int((word >> 11) & 0x1F);
    if (exponent > 15) exponent -= 32;
    int mantissa = int(word & 0x7FF);
    if (mantissa > 1023) mantissa -= 2048;
    return std::ldexp(double(mantissa), exponent);
}

double cutToTwoDecimals(double value)
{
    return asDouble(std::trunc(asDouble(value * 100.0)) / 100.0);
}

bool outputVoltage(BYTE vOutMode, unsigned word, double* volts)
{
    if (vOutMode == 0) {
        *volts = linearDataFormat(word);
        return true;
    }
    // Bits 7 to 5 give the mode; only the linear one (000) has an exponent in bits 4 to 0.
    if (vOutMode & 0xE0) return false;
    int exponent = vOutMode & 0x1F;
    if (exponent & 0x10) exponent -= 32;
    *volts = asDouble(std::ldexp(double(word & 0xFFFF), exponent));
    return true;
}

int fahrenheit(double celsius)
{
    return int(asDouble(asDouble(asDouble(1.8 * celsius) + 32) + 0.5));
}

void temperatureText(double celsius, char* text, size_t size)
{
    snprintf(text, size, "%.fC/%dF", celsius, fahrenheit(celsius));
}

int fanSpeed(unsigned word, bool oldFormat)
{
    if (oldFormat) return int(asDouble(int((word & kOldFanSpeedBits) * kFanFactor) / kFanDivisor));
    return int(linearDataFormat(word));
}

int fanSpeedOfByte(BYTE value)
{
    return int(asDouble(asDouble(value * kFanFactor) / kFanDivisor));
}

int fanSpeedFRU(BYTE value)
{
    return int(asDouble(value * kFruFanFactor));
}

double quotient(double dividend, double divisor)
{
    return asDouble(dividend / divisor);
}

BOOL isBVOldPower(const char* text)
{
    return strstr(text, "5T8") != nullptr;
}

BOOL checkNoneStandardBVPowerSupplies(const char* text)
{
    if (strcmp(text, kNoneStandardExempt) == 0) return 0;
    for (const char* fragment : kNoneStandardFragments)
        if (strstr(text, fragment)) return 1;
    return 0;
}

void setValueToNA(char* text)
{
    memcpy(text, "N/A", 4);
}

void textOfBytes(const BYTE* bytes, size_t n, char* text, size_t size)
{
    if (size == 0) return;
    size_t i = 0;
    for (; i < n && i + 1 < size && bytes[i] != 0; ++i) text[i] = char(bytes[i]);
    text[i] = '\0';
}

void statusTextOld(BYTE v, char* text, size_t size)
{
    const char* chosen = "";
    for (const OldStatusBit& bit : kOldStatusBits)
        if (v & bit.mask) chosen = bit.text;
    snprintf(text, size, "%s", chosen);
    appendCodeUnlessOK(v, text, size);
}

void statusTextPMBus(BYTE v, char* text, size_t size)
{
    if (v == 0) {
        snprintf(text, size, "OK");
        return;
    }
    // CML alone, with the unit on, still reads OK.
    snprintf(text, size, "%s", (v & 0x01) || (v & 0x42) == 0x02 ? "OK" : "");
    for (int bit = 2; bit < 8; ++bit) {
        if (!(v & (1 << bit))) continue;
        size_t n = strlen(text);
        snprintf(text + n, size - n, "[%s]", statusArray[0][bit]);
    }
    appendCodeUnlessOK(v, text, size);
}

void statusTextB0(BYTE v, BYTE h, char* text, size_t size)
{
    if (h & 0x08) snprintf(text, size, "[OFF] (%02X %02X)", h, v);
    else snprintf(text, size, "OK");
}

void curSharingText(BYTE c0, BYTE c1, char* text, size_t size)
{
    if ((c0 == 0x00 && c1 == 0x00) || (c0 == 0xFF && c1 == 0xFF)) {
        snprintf(text, size, "Not supported");
        return;
    }
    const char* mode;
    if (c0 == 0x00) mode = "Active - Active";
    else if (c0 == 0xFF) mode = "Active - Standby";
    else if ((c0 & 0x0F) == 0) mode = "Active - Active";
    else if ((c0 & 0x0F) <= 9) mode = "Unknown";
    else mode = "Active - Standby";
    snprintf(text, size, "%s (%02X)", mode, c0);
}

void printPmRow(const char* label, const char* value)
{
    printf(" %-30s | %30s\n", label, value);
}
