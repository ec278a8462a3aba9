// The readout of the power supplies for -pminfo: identity texts, status bytes and the
// measured values of each supply found, through the OEM PMBus request or Master
// Write-Read, with the model rules and the identity taken from the FRU EEPROM where the
// supply does not report a module number of the maker's own form.
#include <cstdio>
#include <cstring>

#include "fru_util.h"
#include "pmbus_util.h"

// Fills pmBusHealth with ready-to-print texts and raw status bytes, one record per power supply
// found. getPMBusInfo picks the bus, tries the OEM request first and falls back to Master
// Write-Read only when that finds nothing. Both paths share one register table through Target, and
// index i means the same supply in pmBusHealth and pmBusAvailableSlaveAddrs. Identity is read
// before the values, because the module number decides the fan format, and the FRU EEPROM may
// replace it afterwards. The status test for one model comes last, since it depends on the final
// module number and on VOutMode.
PmBusHealth pmBusHealth[kPmBusHealthCount];

namespace {

constexpr BYTE kRegCurSharing = 0xFC;
constexpr BYTE kRegVOutMode = 0x20;
constexpr BYTE kRegStatusByte = 0x78;
constexpr BYTE kRegStatusWord = 0x79;
constexpr BYTE kRegReadVOut = 0x8B;
constexpr BYTE kRegRevision = 0x98;
constexpr BYTE kRegSerial = 0xD0;
constexpr BYTE kRegModel = 0xE0;
constexpr BYTE kRegRevisionBlock = 0xF0;
constexpr BYTE kRegRevisionChars = 0xF3;
constexpr BYTE kSerialLength = 15;
constexpr BYTE kModelLength = 13;
constexpr BYTE kRevisionBlockLength = 6;
constexpr BYTE kRevisionCharCount = 3;
constexpr BYTE kCcNoAck = 0x83;

// The reduced family's FRU side, read through the OEM request with the supply's index.
constexpr BYTE kReducedSlave = 0x70;
constexpr BYTE kFruSideStatus = 0x0C;
constexpr BYTE kFruSideTemperature = 0x09;
constexpr BYTE kFruSideFan1 = 0x0A;
constexpr BYTE kFruSideFan2 = 0x0B;

constexpr size_t kFruImageRead = 196;  // bytes 0 to 195 of a supply's FRU EEPROM
constexpr int kOutputOnVolts = 10;     // more than this: the output is on

// Where one supply is read: Master Write-Read (psuIndex 0) or the OEM request.
struct Target {
    BYTE slave;
    // Not used when oem is false; readTarget then addresses the supply by slave alone.
    BYTE psuIndex;
    bool oem;
};

BYTE readTarget(const Target& t, BYTE count, BYTE reg, BYTE* buf, size_t size)
{
    // Callers reuse one small buffer for many registers, so clearing it keeps bytes of the
    // previous reading out of a short answer. readIdentityBlock also relies on the zeros to end
    // its text.
    memset(buf, 0, size);
    if (t.oem) return runOEMPMBusCmd(t.slave, t.psuIndex, count, reg, buf, size);
    return runPMBusCmd(t.slave, count, reg, buf, size);
}

// Selects the text format in convertValue and, through countOf, how many bytes are requested, so a
// new kind has to be handled in both.
enum class Conversion { Volts1, Amps, OutputVolts, Temperature, Fan, Watts, Revision };

struct ValueReader {
    // A pointer to a whole array member: a field can only be listed here if it is a char array of
    // exactly kPmTextSize, which is also the size convertValue passes to snprintf.
    char (PmBusHealth::*field)[kPmTextSize];
    BYTE reg;
    Conversion conversion;
};

// In the order the supplies are read.
constexpr ValueReader kValueReaders[] = {
    {&PmBusHealth::acInputVoltage, 0x88, Conversion::Volts1},
    {&PmBusHealth::acInputCurrent, 0x89, Conversion::Amps},
    {&PmBusHealth::dc12VOutputVoltage, kRegReadVOut, Conversion::OutputVolts},
    {&PmBusHealth::dc12VOutputCurrent, 0x8C, Conversion::Amps},
    {&PmBusHealth::temperature1, 0x8D, Conversion::Temperature},
    {&PmBusHealth::temperature2, 0x8E, Conversion::Temperature},
    {&PmBusHealth::fan1, 0x90, Conversion::Fan},
    {&PmBusHealth::fan2, 0x91, Conversion::Fan},
    {&PmBusHealth::dc12VOutputPower, 0x96, Conversion::Watts},
    {&PmBusHealth::acInputPower, 0x97, Conversion::Watts},
    {&PmBusHealth::pmBusRevision, kRegRevision, Conversion::Revision},
};

// The text of one reading; false when it has none (the text is then "N/A").
bool convertValue(Conversion conversion, const BYTE* b, const PmBusHealth& rec, char* text)
{
    // Words arrive low byte first: the bytes 9Ah F3h make F39Ah, which in LINEAR11 is mantissa 922
    // with exponent -2, so Volts1 prints "230.5 V".
    unsigned word = b[0] | (unsigned(b[1]) << 8);
    double v = 0;
    switch (conversion) {
    case Conversion::Volts1:
        snprintf(text, kPmTextSize, "%.1f V", cutToTwoDecimals(linearDataFormat(word)));
        return true;
    case Conversion::Amps:
        snprintf(text, kPmTextSize, "%.2f A", cutToTwoDecimals(linearDataFormat(word)));
        return true;
    case Conversion::OutputVolts:
        // Needs rec.VOutMode from the same supply. With mode 17h the exponent is 23 - 32 = -9, so
        // the word 1800h (6144) gives 6144 / 512 = 12.00 V. A mode that is not linear has no text
        // here and ends up as "N/A".
        if (!outputVoltage(rec.VOutMode, word, &v)) return false;
        snprintf(text, kPmTextSize, "%.2f V", cutToTwoDecimals(v));
        return true;
    case Conversion::Temperature:
        temperatureText(linearDataFormat(word), text, kPmTextSize);
        return true;
    case Conversion::Fan:
        // The module number must already be in the record, as it decides between the older fan
        // format and LINEAR11. It is the number read over the bus; a later replacement from the
        // FRU does not change this text.
        snprintf(text, kPmTextSize, "%d RPM", fanSpeed(word, isBVOldPower(rec.qpvModuleNumber)));
        return true;
    case Conversion::Watts:
        snprintf(text, kPmTextSize, "%.f W", linearDataFormat(word));
        return true;
    case Conversion::Revision:
        snprintf(text, kPmTextSize, "0x%02X", b[0]);
        return true;
    }
    // Every enumerator returns inside the switch, so this is reached only by a value outside the
    // enumeration.
    return false;
}

BYTE countOf(Conversion conversion)
{
    return conversion == Conversion::Revision ? 1 : 2;
}

// Fills everything but the identity. A failed read never stops the rest: mode and status bytes
// fall back to 0, and each text falls back to "N/A" on its own.
void readValues(const Target& t, PmBusHealth& rec)
{
    BYTE b[2];
    // On failure the two bytes keep what the record held, which is zero at program start.
    if (readTarget(t, 2, kRegCurSharing, b, sizeof b) == 0) memcpy(rec.curSharingCtl, b, 2);
    // Has to come before the table loop, which converts READ_VOUT with it. The fallback 0 makes
    // outputVoltage treat the word as LINEAR11.
    rec.VOutMode = readTarget(t, 1, kRegVOutMode, b, sizeof b) == 0 ? b[0] : 0;
    rec.statusByte = readTarget(t, 1, kRegStatusByte, b, sizeof b) == 0 ? b[0] : 0;
    // The word comes low byte first, so b[1] is the high byte; the low byte is dropped because
    // statusByte was read from its own register.
    rec.statusByteHigh = readTarget(t, 2, kRegStatusWord, b, sizeof b) == 0 ? b[1] : 0;
    for (const ValueReader& r : kValueReaders) {
        char* text = rec.*r.field;
        // The conversion runs only after a successful read, so the zeroed buffer of a failed one
        // is never shown as a measurement.
        if (readTarget(t, countOf(r.conversion), r.reg, b, sizeof b) != 0 ||
            !convertValue(r.conversion, b, rec, text))
            setValueToNA(text);
    }
}

// One register per character: a printable byte is the next character, any other ends the
// text. The module number skips a character that is not acknowledged.
void readIdentityChars(BYTE slave, BYTE first, BYTE count, bool skipNoAck, char* text)
{
    // Zeroing the whole text also terminates it: the counts used are at most 15, well below
    // kPmTextSize.
    memset(text, 0, kPmTextSize);
    for (BYTE k = 0; k < count; ++k) {
        BYTE b = 0;
        // The register number advances with the character, so the 15 serial characters occupy D0h
        // to DEh and the 13 of the module number E0h to ECh.
        BYTE cc = runPMBusCmd(slave, 1, BYTE(first + k), &b, 1);
        if (cc == kCcNoAck && skipNoAck) continue;
        if (cc != 0) {
            // One failed read discards the characters collected so far, so a partial number is
            // never reported.
            setValueToNA(text);
            return;
        }
        if (b < 0x20 || b > 0x7E) break;
        text[k] = char(b);
    }
    if (text[0] == '\0') setValueToNA(text);
}

void readIdentityBlock(const Target& t, BYTE reg, BYTE count, char* text)
{
    BYTE block[kPmTextSize];
    memset(text, 0, kPmTextSize);
    // The full buffer is passed rather than count; the text still ends after the answer because
    // readTarget zeroed the remainder.
    if (readTarget(t, count, reg, block, sizeof block) == 0) textOfBytes(block, sizeof block, text, kPmTextSize);
    if (text[0] == '\0') setValueToNA(text);
}

void readIdentity(const Target& t, PmBusHealth& rec)
{
    if (t.oem) {
        readIdentityBlock(t, kRegSerial, kSerialLength, rec.qpvSerialNumber);
        readIdentityBlock(t, kRegModel, kModelLength, rec.qpvModuleNumber);
        readIdentityBlock(t, kRegRevisionBlock, kRevisionBlockLength, rec.qpvRevision);
    } else {
        readIdentityChars(t.slave, kRegSerial, kSerialLength, false, rec.qpvSerialNumber);
        readIdentityChars(t.slave, kRegModel, kModelLength, true, rec.qpvModuleNumber);
        readIdentityChars(t.slave, kRegRevisionChars, kRevisionCharCount, false, rec.qpvRevision);
    }
}

// The reduced readout of the family that only its FRU side reports.
void readReduced(BYTE psuIndex, PmBusHealth& rec)
{
    // The slave is the same for every supply of this family; psuIndex alone tells them apart.
    const Target fruSide = {kReducedSlave, psuIndex, true};
    BYTE b[1];
    rec.curSharingCtl[0] = rec.curSharingCtl[1] = 0;
    rec.statusByte = readTarget(fruSide, 1, kFruSideStatus, b, sizeof b) == 0 ? b[0] : 0;
    rec.statusByteHigh = 0;
    for (char* text : {rec.acInputVoltage, rec.acInputCurrent, rec.dc12VOutputVoltage,
                       rec.dc12VOutputCurrent, rec.temperature2, rec.dc12VOutputPower,
                       rec.acInputPower, rec.pmBusRevision})
        setValueToNA(text);
    // The byte is whole degrees Celsius, not LINEAR11: 28h is 40 and prints as "40C/104F".
    if (readTarget(fruSide, 1, kFruSideTemperature, b, sizeof b) == 0) temperatureText(b[0], rec.temperature1, kPmTextSize);
    else setValueToNA(rec.temperature1);
    const BYTE fanRegs[2] = {kFruSideFan1, kFruSideFan2};
    char* fans[2] = {rec.fan1, rec.fan2};
    for (int f = 0; f < 2; ++f) {
        if (readTarget(fruSide, 1, fanRegs[f], b, sizeof b) == 0)
            snprintf(fans[f], kPmTextSize, "%d RPM", fanSpeedOfByte(b[0]));
        else
            setValueToNA(fans[f]);
    }
    rec.isB0Addr = 0;
}

// The supply's output is on when READ_VOUT shows more than 10 V; the status byte says so.
void outputVoltageTest(BYTE slave, PmBusHealth& rec)
{
    // Reads by Master Write-Read even for a record found through the OEM request. The result
    // replaces the status byte read earlier, and a failed read or a mode that is not linear counts
    // as output off.
    BYTE b[2] = {};
    double v = 0;
    if (runPMBusCmd(slave, 2, kRegReadVOut, b, sizeof b) != 0 ||
        !outputVoltage(rec.VOutMode, b[0] | (unsigned(b[1]) << 8), &v)) {
        rec.statusByte = 0;
        return;
    }
    // The cast drops the fraction before comparing: 10.9 V becomes 10 and gives 0, while 11.0 V
    // gives 1. In the older status layout, bit 0 is the one that reads "OK".
    rec.statusByte = int(v) > kOutputOnVolts ? 1 : 0;
}

bool lacksMakersModule(const PmBusHealth& rec)
{
    // A module number of "N/A" also lacks the prefix, so a failed identity read leads to the FRU
    // as well.
    return rec.qpvModuleNumber[0] == '\0' || !strstr(rec.qpvModuleNumber, "QPV");
}

// Bytes 0 to 195 of a FRU EEPROM, one read each; a byte whose read fails stays zero.
void readSupplyFRU(BYTE fru, BYTE* image)
{
    // The parser is given all 256 bytes, so those after the last one read must be defined too.
    memset(image, 0, kBatteryImageSize);
    for (size_t offset = 0; offset < kFruImageRead; ++offset) {
        BYTE b = 0;
        size_t got = 0;
        // Uses the variant that reports a short answer as a failure; runPMBusCmd would end the
        // process on one, and a single bad byte must not stop the report.
        if (readPMBusBytes(fru, 1, BYTE(offset), &b, 1, &got) == 0) image[offset] = b;
    }
}

void copyProductField(const char* value, bool emptyAsNA, char* text)
{
    memset(text, 0, kPmTextSize);
    if (value[0] == '\0' && emptyAsNA) setValueToNA(text);
    else snprintf(text, kPmTextSize, "%s", value);
}

void identityFromFRU(BYTE fru, bool emptyAsNA, PmBusHealth& rec)
{
    BYTE image[kBatteryImageSize];
    readSupplyFRU(fru, image);
    identityFromFRUImage(image, emptyAsNA, &rec);
}

void readOEMRecord(int i)
{
    PmBusHealth& rec = pmBusHealth[i];
    // After the OEM detection the array holds entry numbers of pmBusOEMSlaveAddrs, not addresses,
    // hence the double lookup.
    const PmBusOEMSlave& entry = pmBusOEMSlaveAddrs[pmBusAvailableSlaveAddrs[i]];
    const Target t = {entry.slave, entry.psuIndex, true};
    readIdentity(t, rec);
    // Decided right after the identity, because this family takes its values from the FRU side and
    // skips the normal registers and the FRU fallback.
    if (strstr(rec.qpvModuleNumber, "QPV-HM")) {
        readReduced(entry.psuIndex, rec);
        return;
    }
    readValues(t, rec);
    rec.isB0Addr = isB0Addr(entry.slave);
    if (!rec.isB0Addr && lacksMakersModule(rec)) checkFRU(entry.slave, i);
    // Stays after checkFRU, which may have just supplied the module number tested here.
    if (rec.qpvModuleNumber[0] && strstr(rec.qpvModuleNumber, "7Z93R")) outputVoltageTest(entry.slave, rec);
}

void readStandardRecord(int i)
{
    PmBusHealth& rec = pmBusHealth[i];
    BYTE a = pmBusAvailableSlaveAddrs[i];
    const Target t = {a, 0, false};
    readIdentity(t, rec);
    readValues(t, rec);
    if (isB0Addr(a)) {
        // In this address range the FRU identity always wins, even over a valid number read from
        // the bus, and empty product fields stay empty.
        replaceMODULE_SN_REVISION_fromFRU(a, i);
        rec.isB0Addr = 1;
    } else if (lacksMakersModule(rec)) {
        checkFRU(a, i);
    }
    if (rec.qpvModuleNumber[0] && strstr(rec.qpvModuleNumber, "7Z93R")) outputVoltageTest(a, rec);
}

}  // namespace

bool identityFromFRUImage(const BYTE* image, bool emptyAsNA, PmBusHealth* rec)
{
    // The product fields are read only once the parser has accepted the image. A rejected image
    // overwrites all three texts, including any that the bus had delivered.
    if (!tryParseFRUData(image, kBatteryImageSize, 0)) {
        setValueToNA(rec->qpvModuleNumber);
        setValueToNA(rec->qpvSerialNumber);
        setValueToNA(rec->qpvRevision);
        return false;
    }
    copyProductField(product.name, emptyAsNA, rec->qpvModuleNumber);
    copyProductField(product.serial, emptyAsNA, rec->qpvSerialNumber);
    copyProductField(product.version, emptyAsNA, rec->qpvRevision);
    return true;
}

void checkFRU(BYTE slave, int i)
{
    // Only the supply's own EEPROM: 8 below the B0h range lands on other supplies.
    BYTE fru = BYTE(slave - 8);
    // For a supply at 7Ah this is 72h. When the address is refused, the record keeps the identity
    // read over the bus.
    if (!isOwnFRUAddress(slave, fru)) return;
    identityFromFRU(fru, true, pmBusHealth[i]);
}

void replaceMODULE_SN_REVISION_fromFRU(BYTE slave, int i)
{
    // The EEPROM sits 10h below the supply here: B2h leads to A2h.
    identityFromFRU(BYTE(slave - 0x10), false, pmBusHealth[i]);
    pmBusHealth[i].isB0Addr = 1;
}

void supplyAddress(int i, BYTE* slave, BYTE* psuIndex)
{
    // Values below 16 are entry numbers and all others are slave addresses, so the value itself
    // tells which detection ran. An empty slot holds 0 and would read as entry 0; i must therefore
    // be a supply that was found.
    BYTE e = pmBusAvailableSlaveAddrs[i];
    if (e < kPmBusOEMEntryCount) {
        *slave = pmBusOEMSlaveAddrs[e].slave;
        *psuIndex = pmBusOEMSlaveAddrs[e].psuIndex;
    } else {
        *slave = e;
        *psuIndex = 0;
    }
}

BYTE readSupplyStatus(int i, BYTE reg)
{
    BYTE slave = 0;
    BYTE psuIndex = 0;
    supplyAddress(i, &slave, &psuIndex);
    const Target t = {slave, psuIndex, pmBusAvailableSlaveAddrs[i] < kPmBusOEMEntryCount};
    BYTE b[1];
    return readTarget(t, 1, reg, b, sizeof b) == 0 ? b[0] : 0;
}

int getPMBusInfo()
{
    // Comes before both detections, since their requests already carry busID.
    choosePMBusId();
    int count = detectOEMSlaveAddress();
    if (count >= 1) {
        for (int i = 0; i < count && i < int(kPmBusHealthCount); ++i) readOEMRecord(i);
        return count;
    }
    count = detectSlaveAddress();
    if (count >= 1) {
        // An address of 0 marks an empty slot here. The OEM loop above cannot test for that, as 0
        // is a valid entry number there, and goes by the count instead.
        for (int i = 0; i < int(kPmBusHealthCount); ++i)
            if (pmBusAvailableSlaveAddrs[i] != 0) readStandardRecord(i);
    }
    return count < int(kPmBusHealthCount) ? count : int(kPmBusHealthCount);
}
