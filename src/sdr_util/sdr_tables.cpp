// Fixed texts of the SDR listing: base unit names, the drive slot states, the cooling
// leak states and the power supply states.
#include "sdr_convert.h"
#include "sdr_rows.h"

namespace {

// Keeps constant texts behind lookup functions that return pointers to static storage, which
// callers must not free. The unit and leak lookups scan for an exact code and return null when no
// row has it. The drive slot and power supply lookups index an array and return an empty string
// when the index is out of range, so only the first pair needs a null check.
struct UnitName {
    BYTE code;
    const char* text;
};

constexpr UnitName kUnitNames[] = {
    {kUnitNone, " "},   {kUnitDegreesC, "C"}, {kUnitDegreesF, "F"},     {kUnitKelvin, "K"},
    {kUnitVolts, "V"},  {kUnitAmps, "Amps"},  {kUnitWatts, "Watts"},    {kUnitRpm, "RPM"},
};

constexpr const char* kDriveSlotMessages[kDriveSlotMessageCount] = {
    "No reading",
    "Drive Presence",
    "Drive Fault",
    "Predictive Failure",
    "Hot Spare",
    "Consistency Check/Parity Check in progress",
    "In Critical Array",
    "In Failed Array",
    "Rebuild/Remap in progress",
    "Rebuild/Remap Aborted (was not completed normally)",
    "Not Present",
    "Unknown",
};

constexpr LeakState kLeakStates[] = {
    {0x00, "OK", "Does not have leakage"},
    {0x01, "Fail", "CPU Cold Plate leakage"},
    {0x02, "Fail", "PCIe Switch Cold Plate leakage"},
    {0x04, "Fail", "GPU Cold Plate leakage"},
    {0x08, "Fail", "MEM Cold Plate leakage"},
    {0x10, "Fail", "PLX Cold Plate leakage"},
};

// The position is the offset, so 3 gives "Power Supply input lost (AC/DC)"; reordering the texts
// changes their meaning.
constexpr const char* kPowerSupplyStates[8] = {
    "Presence detected",
    "Power Supply Failure detected",
    "Predictive Failure",
    "Power Supply input lost (AC/DC)",
    "Power Supply input lost or out-of-range",
    "Power Supply input out-of-range, but present",
    "Configuration error",
    "Power Supply Inactive (in standby state)",
};

}  // namespace

const char* baseUnitText(BYTE code)
{
    for (const UnitName& row : kUnitNames)
        if (row.code == code) return row.text;
    return nullptr;
}

const char* driveSlotMessage(int entry)
{
    return entry >= 0 && entry < kDriveSlotMessageCount ? kDriveSlotMessages[entry] : "";
}

const LeakState* leakState(BYTE state)
{
    // The whole byte is compared, so two bits set together, such as 0x03, match no row.
    for (const LeakState& row : kLeakStates)
        if (row.state == state) return &row;
    return nullptr;
}

const char* powerSupplyState(int offset)
{
    return offset >= 0 && offset < 8 ? kPowerSupplyStates[offset] : "";
}
