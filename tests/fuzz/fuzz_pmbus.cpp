// Power-supply and battery readouts from any bytes: the register answers of one supply
// through the PMBus conversions, the status and current-sharing texts and the report rows,
// and any 256-byte battery module image (its FRU part included) through the battery record
// and its rows, and the same image as a supply's FRU EEPROM. What must hold: LINEAR11 and the output voltage equal the formats' own
// arithmetic, a mode outside the linear one has no voltage, every text is terminated
// within its field, and the battery's live values are the image's bytes.
//
// Input: byte 0 VOUT_MODE, 1 STATUS_BYTE, 2 the status word's high byte, 3-4 current
// sharing, 5-26 the eleven reading words (low byte first), 27-42 the module number bytes,
// the rest the battery image (zero beyond the input).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fru_util.h"
#include "pmbus_util.h"

namespace {

constexpr size_t kHead = 43;

void check(bool ok)
{
    if (!ok) __builtin_trap();
}

bool terminatedWithin(const char* text, size_t size)
{
    return memchr(text, '\0', size) != nullptr;
}

// LINEAR11 by the format itself: a signed 5-bit exponent over a signed 11-bit mantissa.
double linearReference(unsigned word)
{
    int16_t mantissa = int16_t(uint16_t(word << 5)) >> 5;
    int8_t exponent = int8_t(uint8_t((word >> 8) & 0xF8)) >> 3;
    return mantissa * std::pow(2.0, exponent);
}

void readings(const uint8_t* in)
{
    BYTE mode = in[0];
    char text[kStatusTextSize];
    for (int i = 0; i < 11; ++i) {
        unsigned word = in[5 + 2 * i] | (unsigned(in[6 + 2 * i]) << 8);
        check(linearDataFormat(word) == linearReference(word));
        double v = 0;
        bool has = outputVoltage(mode, word, &v);
        check(has == (mode == 0 || (mode & 0xE0) == 0));
        if (has && mode != 0) {
            int exponent = (mode & 0x10) ? int(mode & 0x1F) - 32 : int(mode & 0x1F);
            check(v == word * std::pow(2.0, exponent));
        }
        temperatureText(linearDataFormat(word), text, kPmTextSize);
        check(terminatedWithin(text, kPmTextSize));
        fanSpeed(word, true);
        fanSpeed(word, false);
    }
    statusTextOld(in[1], text, sizeof text);
    check(strstr(text, "OK") || strlen(text) >= 6);
    statusTextPMBus(in[1], text, sizeof text);
    check(terminatedWithin(text, sizeof text));
    statusTextB0(in[1], in[2], text, sizeof text);
    curSharingText(in[3], in[4], text, sizeof text);
    check(strlen(text) <= 29);
}

// A supply's record as the readout leaves it, printed as the report prints it.
void supplyRows(const uint8_t* in)
{
    PmBusHealth& rec = pmBusHealth[0];
    memset(&rec, 0, sizeof rec);
    rec.VOutMode = in[0];
    rec.statusByte = in[1];
    rec.statusByteHigh = in[2];
    rec.curSharingCtl[0] = in[3];
    rec.curSharingCtl[1] = in[4];
    textOfBytes(in + 27, 16, rec.qpvModuleNumber, kPmTextSize);
    check(terminatedWithin(rec.qpvModuleNumber, kPmTextSize));
    rec.isB0Addr = in[2] & 1;
    pmBusAvailableSlaveAddrs[0] = in[1] & 0x80 ? 0x78 : in[1] & 0x0F;
    printPMBusInfo(1, 0);
}

// The same image as a supply's FRU EEPROM: the identity texts the report shows.
void supplyIdentity(const BYTE* image, bool emptyAsNA)
{
    PmBusHealth& rec = pmBusHealth[0];
    bool parsed = identityFromFRUImage(image, emptyAsNA, &rec);
    for (const char* text : {rec.qpvModuleNumber, rec.qpvSerialNumber, rec.qpvRevision}) {
        check(terminatedWithin(text, kPmTextSize));
        if (!parsed || emptyAsNA) check(text[0] != '\0');
    }
    // The module number is the product name as parsed, whole.
    if (parsed) check(strcmp(rec.qpvModuleNumber, product.name[0] || !emptyAsNA ? product.name : "N/A") == 0);
    printPMBusInfo(1, 0);
}

void battery(const uint8_t* image)
{
    BatteryHealth rec;
    DWORD word = decodeBatteryImage(image, &rec);
    check(word == DWORD(image[0xE6]) * 256 + image[0xE5]);
    for (const char* text : {rec.manufacturer, rec.modelName, rec.serialNumber, rec.productVersion,
                             rec.firmwareVersion, rec.boardTemperature, rec.batteryVoltage,
                             rec.batteryCurrent, rec.batteryPackTemp, rec.powerWattage,
                             rec.batteryPowerStatus, rec.remainingEnergy, rec.dischargeStatus,
                             rec.dischargeSetting, rec.dischargeRemainingDays, rec.batteryStatus})
        check(terminatedWithin(text, kBatteryTextSize));
    char expect[kBatteryTextSize];
    snprintf(expect, sizeof expect, "%d%%", image[0xE0]);
    check(strcmp(rec.remainingEnergy, expect) == 0);
    snprintf(expect, sizeof expect, "0x%02X%02X", image[0xE6], image[0xE5]);
    check(strcmp(rec.batteryStatus, expect) == 0);
    check(rec.cycleCount == int(image[0xE7] | (image[0xE8] << 8)));
    // An image the FRU parser rejects shows its FRU fields as not available.
    if (!tryParseFRUData(image, kBatteryImageSize, 0)) check(strcmp(rec.manufacturer, "N/A") == 0);
    printBatteryRecord(0x70, rec, word);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The rows go nowhere: what is checked is what they are built from.
    if (!freopen("/dev/null", "w", stdout)) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHead) return 0;
    readings(data);
    supplyRows(data);
    BYTE image[kBatteryImageSize] = {};
    size_t n = size - kHead < sizeof image ? size - kHead : sizeof image;
    memcpy(image, data + kHead, n);
    battery(image);
    supplyIdentity(image, data[1] & 1);
    return 0;
}
