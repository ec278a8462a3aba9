// Battery backup modules: each presents a 256-byte register image, a FRU image (product
// and internal-use areas) below and the live battery values from E0h up; register EAh
// takes the discharge setting.
#include <cstdio>
#include <cstring>

#include "fru_util.h"
#include "pmbus_util.h"

BatteryHealth batteryHealth[kBatteryModuleCount];
DWORD batteryStatusWord[kBatteryModuleCount];

namespace {

constexpr size_t kChunk = 32;
constexpr size_t kRemainingEnergy = 0xE0;
constexpr size_t kVoltage = 0xE1;
constexpr size_t kCurrent = 0xE3;
constexpr size_t kStatusWord = 0xE5;
constexpr size_t kCycleCount = 0xE7;
constexpr size_t kDischargeStatus = 0xE9;
constexpr size_t kDischargeSetting = 0xEA;
constexpr size_t kBoardTemperature = 0xEF;
constexpr size_t kPower = 0xF2;
constexpr BYTE kRegDischargeStatus = 0xE9;
constexpr BYTE kRegDischargeSetting = 0xEA;

// Internal-use bytes: pack temperature, power status (bit 0: operational), and in the
// second eight bytes the firmware version (major in the high four bits).
constexpr size_t kUsePackTemperature = 1;
constexpr size_t kUsePowerStatus = 4;
constexpr size_t kUse2Firmware = 6;
constexpr BYTE kOldestFirmware = 0x1F;

// The model whose board temperature register holds the pack temperature.
constexpr const char* kPackTemperatureModel = "QPV-7Z40C-5T";

constexpr int kMilliVoltLimit = 1000;
constexpr int kCentiAmpLimit = 100;

struct StatusBitText {
    DWORD bit;
    const char* text;
};
constexpr StatusBitText kStatusBitTexts[] = {
    {0x0010, "[FULLY DISCHARGED]"}, {0x0020, "[FULLY CHARGED]"},
    {0x0040, "[DISCHARGING]"},      {0x0100, "[REMAINING TIME]"},
    {0x0200, "[REMAINING CAPACITY]"}, {0x0800, "[TERMINATE DISCHARGE]"},
    {0x1000, "[OVER TEMP]"},        {0x4000, "[TERMINATE CHARGE]"},
};

unsigned word16(const BYTE* image, size_t at)
{
    return image[at] | (unsigned(image[at + 1]) << 8);
}

// At most 31 characters of value.
void setText(char* text, const char* value)
{
    size_t n = strnlen(value, kBatteryTextSize - 1);
    memcpy(text, value, n);
    text[n] = '\0';
}

void temperatureOf(int celsius, char* text)
{
    snprintf(text, kBatteryTextSize, "%dC/%dF", celsius, fahrenheit(celsius));
}

void printCountRow(const char* label, int value)
{
    printf(" %-30s | %30d\n", label, value);
}

void printSeparator()
{
    printf(" %-30s |\n", "-----");
}

}  // namespace

const char* getBatteryStatusDescription(DWORD bit)
{
    for (const StatusBitText& row : kStatusBitTexts)
        if (row.bit == bit) return row.text;
    return nullptr;
}

DWORD decodeBatteryImage(const BYTE* image, BatteryHealth* record)
{
    BatteryHealth& r = *record;
    memset(&r, 0, sizeof r);
    // The parser keeps the internal-use bytes of an image without that area: start clean,
    // so that no module shows the values of the one read before it.
    memset(internal.useData, 0, sizeof internal.useData);
    memset(internal.useData2, 0, sizeof internal.useData2);
    bool parsed = tryParseFRUData(image, kBatteryImageSize, 0);
    bool hasUse = parsed && hasInternal;

    if (parsed) {
        setText(r.manufacturer, product.mfg);
        setText(r.modelName, product.name);
        setText(r.serialNumber, product.serial);
        setText(r.productVersion, product.version);
    } else {
        for (char* text : {r.manufacturer, r.modelName, r.serialNumber, r.productVersion}) setText(text, "N/A");
    }

    BYTE firmware = internal.useData2[kUse2Firmware];
    if (!hasUse) setText(r.firmwareVersion, "N/A");
    else if (firmware > kOldestFirmware)
        snprintf(r.firmwareVersion, kBatteryTextSize, "%d.%02d", firmware / 16, firmware & 0x0F);
    else setText(r.firmwareVersion, "1.0");

    int volts = int(word16(image, kVoltage));
    if (volts > kMilliVoltLimit) snprintf(r.batteryVoltage, kBatteryTextSize, "%.02f V", quotient(volts, 1000.0));
    else snprintf(r.batteryVoltage, kBatteryTextSize, "%d mV", volts);

    int current = int(short(word16(image, kCurrent)));
    if (current < -kCentiAmpLimit || current > kCentiAmpLimit)
        snprintf(r.batteryCurrent, kBatteryTextSize, "%.02f A", quotient(current, 100.0));
    else snprintf(r.batteryCurrent, kBatteryTextSize, "%d mA", current * 10);

    int board = image[kBoardTemperature];
    int pack = internal.useData[kUsePackTemperature];
    bool packModel = strcmp(r.modelName, kPackTemperatureModel) == 0;
    if (packModel && board != 0) temperatureOf(board, r.batteryPackTemp);
    else if (!hasUse || pack == 0) setText(r.batteryPackTemp, "N/A");
    else temperatureOf(pack, r.batteryPackTemp);
    if (!packModel && board != 0) temperatureOf(board, r.boardTemperature);

    snprintf(r.powerWattage, kBatteryTextSize, "%dW", int(word16(image, kPower)));
    r.cycleCount = int(word16(image, kCycleCount));
    if (!hasUse) setText(r.batteryPowerStatus, "N/A");
    else setText(r.batteryPowerStatus, internal.useData[kUsePowerStatus] & 0x01 ? "Normal" : "Not Operational");
    snprintf(r.remainingEnergy, kBatteryTextSize, "%d%%", image[kRemainingEnergy]);

    BYTE status = image[kDischargeStatus];
    setText(r.dischargeStatus, status & 0x80 ? "Discharging (auto)" : status & 0x40 ? "Discharging (user)" : "None");
    BYTE setting = image[kDischargeSetting];
    if (setting & 0x80) snprintf(r.dischargeSetting, kBatteryTextSize, "Auto (%d days)", setting & 0x3F);
    else setText(r.dischargeSetting, "User");
    snprintf(r.dischargeRemainingDays, kBatteryTextSize, "%d days", status & 0x3F);
    snprintf(r.batteryStatus, kBatteryTextSize, "0x%02X%02X", image[kStatusWord + 1], image[kStatusWord]);
    return DWORD(image[kStatusWord + 1]) * 256 + image[kStatusWord];
}

int getBatteryInfo()
{
    int count = detectBatterySlaveAddressFRU();
    for (int i = 0; i < count; ++i) {
        BYTE a = batteryAvailableSlaveAddrsFRU[i];
        BYTE image[kBatteryImageSize] = {};
        for (size_t offset = 0; offset < kBatteryImageSize; offset += kChunk) {
            BYTE chunk[kChunk] = {};
            if (getLHBFRURawData(a, BYTE(offset), chunk, sizeof chunk) == 0) memcpy(image + offset, chunk, kChunk);
        }
        batteryStatusWord[i] = decodeBatteryImage(image, &batteryHealth[i]);
    }
    return count;
}

void printBatteryRecord(BYTE slave, const BatteryHealth& r, DWORD statusWord)
{
    printf(" [SlaveAddress = %02Xh] [%s]\n", slave, getModuleNameFRU(slave));
    printPmRow("Item", "Value");
    printPmRow("----", "-----");
    printPmRow("Manufacturer", r.manufacturer);
    printPmRow("Model Name", r.modelName);
    printPmRow("Serial Number", r.serialNumber);
    printPmRow("Product Version", r.productVersion);
    printPmRow("Firmware Version", r.firmwareVersion);
    printSeparator();
    printPmRow("Battery Voltage", r.batteryVoltage);
    printPmRow("Battery Current", r.batteryCurrent);
    printPmRow("Battery Pack Temp", r.batteryPackTemp);
    if (r.boardTemperature[0]) printPmRow("Board Temp", r.boardTemperature);
    printPmRow("Power Wattage", r.powerWattage);
    printCountRow("Cycle Count", r.cycleCount);
    printSeparator();
    printPmRow("Battery Power Status", r.batteryPowerStatus);
    printPmRow("Remaining Energy", r.remainingEnergy);
    printPmRow("Discharge Status", r.dischargeStatus);
    printPmRow("Discharge Setting", r.dischargeSetting);
    printPmRow("Discharge Remaining Days", r.dischargeRemainingDays);
    printPmRow("Battery Status", r.batteryStatus);
    for (int bit = 0; bit < 16; ++bit) {
        DWORD mask = DWORD(1) << bit;
        const char* text = getBatteryStatusDescription(mask);
        if ((statusWord & mask) && text) printPmRow("", text);
    }
}

void printBatteryInfo(int count)
{
    for (int i = 0; i < count && i < int(kBatteryModuleCount); ++i) {
        printBatteryRecord(batteryAvailableSlaveAddrsFRU[i], batteryHealth[i], batteryStatusWord[i]);
        if (count > 1) printf("\n");
    }
}

BYTE read0xE9Offset(BYTE slave, BYTE* value)
{
    BYTE b = 0;
    BYTE cc = runPMBusCmd(slave, 1, kRegDischargeStatus, &b, 1);
    *value = cc == 0 ? b : 0;
    return cc;
}

BYTE autoDischarge(int module, int day)
{
    BYTE slave = batterySlaveAddrsFRU[module - 1];
    return runLHBCmd(slave, 0, kRegDischargeSetting, BYTE(0x80 | day), nullptr, 0);
}

BYTE userDischarge(int module)
{
    BYTE slave = batterySlaveAddrsFRU[module - 1];
    BYTE status = 0;
    BYTE cc = read0xE9Offset(slave, &status);
    if (cc != 0) return cc;
    return runLHBCmd(slave, 0, kRegDischargeSetting, BYTE(0x40 | (status & 0x3F)), nullptr, 0);
}
