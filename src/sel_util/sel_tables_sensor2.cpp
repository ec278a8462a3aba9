// Sensor type 0Fh, System Firmware Progress: the POST errors (offset 00h) and the firmware
// progress states, reported as a hang (01h) or as progress (02h), each keyed by event data 2.
#include "sel_tables.h"
#include "sel_tables_build.h"

namespace {

using namespace sel_tables_build;

constexpr const char* kType = "System Firmware Progress";

// Event data 2 of offset 00h.
constexpr const char* kPostErrors[] = {
    "Unspecified",
    "No system memory is physically installed in the system",
    "No usable system memory, all installed memory has experienced an unrecoverable failure",
    "Unrecoverable hard-disk/ATAPI/IDE device failure",
    "Unrecoverable system-board failure",
    "Unrecoverable diskette subsystem failure",
    "Unrecoverable hard-disk controller failure",
    "Unrecoverable PS/2 or USB keyboard failure",
    "Removable boot media not found",
    "Unrecoverable video controller failure",
    "No video device detected",
    "Firmware (BIOS) ROM corruption detected",
    "CPU voltage mismatch (processors sharing one supply need different voltages)",
    "CPU speed matching failure",
    "Reserved",
};

// Event data 2 of offsets 01h and 02h.
constexpr Named kProgress[] = {
    {0x00, "Unspecified"},
    {0x01, "Memory initialization"},
    {0x02, "Hard-disk initialization"},
    {0x03, "Secondary processor(s) initialization"},
    {0x04, "User authentication"},
    {0x05, "User-initiated system setup"},
    {0x06, "USB resource configuration"},
    {0x07, "PCI resource configuration"},
    {0x08, "Option ROM initialization"},
    {0x09, "Video initialization"},
    {0x0A, "Cache initialization"},
    {0x0B, "SM Bus initialization"},
    {0x0C, "Keyboard controller initialization"},
    {0x0D, "Embedded controller/management controller initialization"},
    {0x0E, "Docking station attachment"},
    {0x0F, "Enabling docking station"},
    {0x10, "Docking station ejection"},
    {0x11, "Disabling docking station"},
    {0x12, "Calling operating system wake-up vector"},
    {0x13, "Starting operating system boot process, e.g. calling Int 19h"},
    {0x14, "Baseboard or motherboard initialization"},
    {0x15, "Reserved"},
    {0x16, "Floppy initialization"},
    {0x17, "Keyboard test"},
    {0x18, "Pointing device test"},
    {0x19, "Primary processor initialization"},
    {0x1A, "Reserved"},
    {0x80, "BIOS handover to OS"},
};

// The casts give signed counts, which match the int loop counters in kFirmwareRows.
constexpr int kPostErrorCount = int(std::size(kPostErrors));
constexpr int kProgressCount = int(std::size(kProgress));
// Both lengths are pinned because a row's position sets its identifier number in kFirmwareRows.
// One more POST error would move all 56 hang and progress rows up by one, and the build stops here
// until the expected counts are changed as well.
static_assert(kPostErrorCount == 15 && kProgressCount == 28);

// The lambda runs at compile time. Its counter n is both the row's index and its identifier
// number: the POST errors take 0 to 14, the hangs 15 to 42 and the progress states 43 to 70.
constexpr auto kFirmwareRows = [] {
    std::array<EventRow, kPostErrorCount + 2 * kProgressCount> rows{};
    int n = 0;
    for (int i = 0; i < kPostErrorCount; ++i, ++n) {
        // The list position is event data 2 itself, so the order of kPostErrors must not change:
        // "Reserved", at position 14, answers to 0Eh.
        rows[n] = eventRow(0x0F, 0x00, BYTE(i), kDiscrete, 2, "SYSFW", n, kType,
                           {"System Firmware Error (POST Error) - ", kPostErrors[i]});
    }
    constexpr const char* kPrefix[] = {"System Firmware Hang - ", "System Firmware Progress - "};
    for (int offset = 1; offset <= 2; ++offset) {
        for (const Named& state : kProgress) {
            // Event data 2 comes from the entry and not from its position, since the list jumps
            // from 1Ah to 80h. The state 80h is at position 27, so its hang row is 15 + 27 = 42
            // and its progress row 43 + 27 = 70. Only the unspecified state, 00h, gets severity 2.
            rows[n] = eventRow(0x0F, BYTE(offset), state.value, kDiscrete,
                               state.value == 0x00 ? 2 : 1, "SYSFW", n, kType,
                               {kPrefix[offset - 1], state.text});
            ++n;
        }
    }
    return rows;
}();

constexpr auto kRows = join(kFirmwareRows, kSensorSpecificEnd);
// The 71 firmware rows plus the one end row.
static_assert(kRows.size() == 72);

}  // namespace

// The pointer stays valid for the whole run because kRows has static storage. The count takes in
// the end row.
const EventTable<ipmi_event_sensor_types> sensor_specific_types2 = {kRows.data(),
                                                                    int(kRows.size())};

int getSpecEvent2Count() { return sensor_specific_types2.count; }
