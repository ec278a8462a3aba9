// The power-supply reports: the -pminfo table with its status layouts and the detailed
// PMBus status, and the FRU-side readout and table of -psfruinfo.
#include <cstdio>
#include <cstring>

#include "pmbus_util.h"

// Prints the power-supply tables from records filled beforehand, and fills and prints the smaller
// FRU-side records. printPMBusInfo takes its texts from pmBusHealth and its addresses from
// pmBusAvailableSlaveAddrs, so getPMBusInfo has to run first. Only the detailed status goes back
// to the bus while printing: each set status bit leads through a table to the registers that
// explain it. The FRU side works in two steps, getPMBusInfoFRU and then printPMBusInfoFRU, linked
// by the slot index in fruHealth and pmBusAvailableSlaveAddrsFRU.
FruHealth fruHealth[kFruHealthCount];

namespace {

struct ModuleName {
    BYTE slave;
    const char* name;
};
// A module can appear at either of two addresses, so 78h and B0h both give "Module 1".
constexpr ModuleName kModuleNames[] = {
    {0x78, "Module 1"}, {0xB0, "Module 1"}, {0x7A, "Module 2"}, {0xB2, "Module 2"},
    {0x7C, "Module 3"}, {0xB4, "Module 3"}, {0x7E, "Module 4"}, {0xB6, "Module 4"},
};
constexpr ModuleName kModuleNamesFRU[] = {
    {0x70, "Module 1"}, {0x72, "Module 2"}, {0x74, "Module 3"}, {0x76, "Module 4"},
};

template <size_t N>
const char* nameOf(const ModuleName (&table)[N], BYTE slave)
{
    for (const ModuleName& row : table)
        if (row.slave == slave) return row.name;
    // An unknown address gives a text rather than a null pointer, so callers can print or compare
    // the result directly.
    return "N/A";
}

// Rows of the detailed status: a register read for a set bit and the row of texts.
constexpr int kRowStatusByte = 0;
constexpr int kRowStatusWord = 1;
struct DetailRegister {
    BYTE reg;
    const char* label;
    // Index into statusArray, whose rows do not follow the register numbers: 7Ch is row 6, while
    // 7Eh is row 5.
    int textRow;
};
constexpr DetailRegister kCml = {0x7E, "Status CML", 5};
constexpr DetailRegister kTemperature = {0x7D, "Status Temperature", 4};
constexpr DetailRegister kOther = {0x7F, "Status Other", 10};
constexpr DetailRegister kFans12 = {0x81, "Status Fans_1_2", 8};
constexpr DetailRegister kFans34 = {0x82, "Status Fans_3_4", 9};
constexpr DetailRegister kMfr = {0x80, "Status MFR_Specific", 7};
constexpr DetailRegister kInput = {0x7C, "Status Input", 6};
constexpr DetailRegister kIOut = {0x7B, "Status IOut", 3};
constexpr DetailRegister kVOut = {0x7A, "Status VOut", 2};

// The registers that a set bit of the status byte / the status word's high byte asks for
// (nullptr: none).
constexpr const DetailRegister* kByteBitRegisters[8] = {nullptr, &kCml, &kTemperature};
// Indexed by bit number, in step with row 1 of statusArray: bit 6, "IOUT/POUT", leads to 7Bh.
// Unfilled places are null, and printRegister passes over them. The fan bit covers two registers,
// which is why each bit has two places.
constexpr const DetailRegister* kHighBitRegisters[8][2] = {
    {}, {&kOther}, {&kFans12, &kFans34}, {}, {&kMfr}, {&kInput}, {&kIOut}, {&kVOut},
};

// One row per set bit, lowest bit first: 84h in row 0 prints the texts of bits 2 and 7. A zero
// value prints nothing, and so does a register whose read failed, because readSupplyStatus returns
// 0 for it.
void printBitRows(const char* label, int textRow, BYTE value)
{
    for (int bit = 0; bit < 8; ++bit)
        if (value & (1 << bit)) printPmRow(label, statusArray[textRow][bit]);
}

void printRegister(int i, const DetailRegister* r)
{
    if (r) printBitRows(r->label, r->textRow, readSupplyStatus(i, r->reg));
}

void printTableHead()
{
    printPmRow("Item", "Value");
    printPmRow("----", "-----");
}

}  // namespace

const char* getModuleName(BYTE slave)
{
    return nameOf(kModuleNames, slave);
}

const char* getModuleNameFRU(BYTE slave)
{
    return nameOf(kModuleNamesFRU, slave);
}

// The byte and the high byte come from the record, but the registers behind them are read now, so
// they show the supply's state at printing time. The index must still match the addresses left by
// the detection.
void printDetailStatus_B0Addr_PM1_2(int i, BYTE v, BYTE h)
{
    printBitRows("Status Byte", kRowStatusByte, v);
    // Only bits 1 and 2 have a register here: a status byte of 06h reads 7Eh and then 7Dh.
    for (int bit = 0; bit < 8; ++bit)
        if (v & (1 << bit)) printRegister(i, kByteBitRegisters[bit]);
    for (int bit = 0; bit < 8; ++bit) {
        if (!(h & (1 << bit))) continue;
        for (const DetailRegister* r : kHighBitRegisters[bit]) printRegister(i, r);
    }
    printBitRows("Status Word", kRowStatusWord, h);
    printf("\n");
}

void printPMBusInfo(int count, BOOL isFull)
{
    for (int i = 0; i < count && i < int(kPmBusHealthCount); ++i) {
        const PmBusHealth& rec = pmBusHealth[i];
        BYTE e = pmBusAvailableSlaveAddrs[i];
        if (e < kPmBusOEMEntryCount)
            printf(" [SlaveAddress = %02Xh] [Module %d]\n", pmBusOEMSlaveAddrs[e].slave,
                   pmBusOEMSlaveAddrs[e].psuIndex);
        else
            printf(" [SlaveAddress = %02Xh] [%s]\n", e, getModuleName(e));
        printTableHead();

        char text[kStatusTextSize];
        // The module number is tested first, so an older supply keeps its own layout at any
        // address. The choice matters: 02h is an over-temperature fault in the older layout but
        // reads OK in the PMBus one.
        if (checkNoneStandardBVPowerSupplies(rec.qpvModuleNumber)) statusTextOld(rec.statusByte, text, sizeof text);
        else if (rec.isB0Addr) statusTextB0(rec.statusByte, rec.statusByteHigh, text, sizeof text);
        else statusTextPMBus(rec.statusByte, text, sizeof text);
        printPmRow("Status", text);

        // The values point into the record and nothing is copied; the order here is the order of
        // the printed rows.
        const struct {
            const char* label;
            const char* value;
        } rows[] = {
            {"Input Voltage", rec.acInputVoltage},
            {"Input Current", rec.acInputCurrent},
            {"Main Output Voltage", rec.dc12VOutputVoltage},
            {"Main Output Current", rec.dc12VOutputCurrent},
            {"Temperature 1", rec.temperature1},
            {"Temperature 2", rec.temperature2},
            {"Fan 1", rec.fan1},
            {"Fan 2", rec.fan2},
            {"Main Output Power", rec.dc12VOutputPower},
            {"Input Power", rec.acInputPower},
            {"PMBus Revision", rec.pmBusRevision},
            {"QPV Serial Number", rec.qpvSerialNumber},
            {"QPV Module Number", rec.qpvModuleNumber},
            {"QPV Revision", rec.qpvRevision},
        };
        for (const auto& row : rows) printPmRow(row.label, row.value);

        // Both bytes at zero read as "Not supported", which is also what a record shows when the
        // register could not be read and nothing was stored before. The status text is already
        // printed, so its buffer can be reused.
        curSharingText(rec.curSharingCtl[0], rec.curSharingCtl[1], text, sizeof text);
        printPmRow("Current Sharing Control", text);
        // The detailed printer ends with its own blank line, so the other branch prints one to
        // keep the tables apart.
        if (rec.isB0Addr && isFull) printDetailStatus_B0Addr_PM1_2(i, rec.statusByte, rec.statusByteHigh);
        else printf("\n");
    }
}

// ---- the FRU side of the supplies ----

namespace {

constexpr BYTE kFruStatus = 0x0C;
constexpr BYTE kFruTemperature = 0x09;
constexpr BYTE kFruFan1 = 0x0A;
constexpr BYTE kFruFan2 = 0x0B;

void readFruTemperature(BYTE slave, char* text)
{
    BYTE b = 0;
    // The byte is whole degrees Celsius: 1Eh is 30 and prints as "30C/86F".
    if (runPMBusCmd(slave, 1, kFruTemperature, &b, 1) == 0) temperatureText(b, text, kPmTextSize);
    else setValueToNA(text);
}

void readFruFan(BYTE slave, BYTE reg, char* text)
{
    BYTE b = 0;
    // A reading of 64h (100) times 114.50 gives "11450 RPM". printPMBusInfoFRU compares this text,
    // so its form must not change alone.
    if (runPMBusCmd(slave, 1, reg, &b, 1) == 0) snprintf(text, kPmTextSize, "%d RPM", fanSpeedFRU(b));
    else setValueToNA(text);
}

}  // namespace

int getPMBusInfoFRU()
{
    int count = detectSlaveAddressFRU();
    if (count == 0) return 0;
    // Goes through all slots and skips the empty ones, so a record keeps the index of its address.
    // There are 6 slots and 8 records, so the index always fits.
    for (size_t i = 0; i < kFruSideAvailableCount; ++i) {
        BYTE a = pmBusAvailableSlaveAddrsFRU[i];
        if (a == 0) continue;
        FruHealth& rec = fruHealth[i];
        BYTE b = 0;
        // A failed read leaves the byte as it was, zero at program start.
        if (runPMBusCmd(a, 1, kFruStatus, &b, 1) == 0) rec.statusByte = b;
        readFruTemperature(a, rec.temperature);
        readFruFan(a, kFruFan1, rec.fan1);
        readFruFan(a, kFruFan2, rec.fan2);
    }
    return count;
}

void printPMBusInfoFRU(int count)
{
    for (int i = 0; i < count && i < int(kFruSideAvailableCount); ++i) {
        const FruHealth& rec = fruHealth[i];
        BYTE a = pmBusAvailableSlaveAddrsFRU[i];
        const char* name = getModuleNameFRU(a);
        // An address without a module name still gets its table, only without the second bracket.
        if (strcmp(name, "N/A") != 0) printf(" [SlaveAddress = %02Xh] [%s]\n", a, name);
        else printf(" [SlaveAddress = %02Xh]\n", a);
        printTableHead();
        // Here the byte is a plain value, not a set of bits: anything other than 0 or 1 prints
        // "N/A".
        printPmRow("Status", rec.statusByte == 0 ? "Off" : rec.statusByte == 1 ? "OK" : "N/A");
        printPmRow("Temperature", rec.temperature);
        printPmRow("Fan 1", rec.fan1);
        // A second fan that reads zero gets no row, while one whose read failed holds "N/A" and is
        // still shown.
        if (strcmp(rec.fan2, "0 RPM") != 0) printPmRow("Fan 2", rec.fan2);
        printf("\n");
    }
}
