// The board maker's own sensor types C0h to F0h. `offset` is the whole event data 1 (FFh:
// any), `data` event data 2 (FFh: any).
#include "sel_tables.h"
#include "sel_tables_build.h"

namespace {

using namespace sel_tables_build;

// S.M.A.R.T attributes, keyed by the attribute number in event data 2 (offset 00h). The two
// unknown attributes share their identifier. They precede the processor temperature rows,
// which the decoder's walk over the C0h rows relies on.
constexpr auto kSmart = numberedBlock(0xC0, kOem, "HDD", "HDD", {
    {0x00, 0x00, 3, 0, "failure"},
    {0x00, 0x01, 3, 1, "Raw Read Error Rate"},
    {0x00, 0x02, 3, 2, "Throughput Performance"},
    {0x00, 0x03, 3, 3, "Spin-up Time"},
    {0x00, 0x04, 3, 4, "Start/Stop Count"},
    {0x00, 0x05, 3, 5, "Reallocated Sectors Count"},
    {0x00, 0x06, 3, 6, "Read Channel Margin"},
    {0x00, 0x07, 3, 7, "Seek Error Rate"},
    {0x00, 0x08, 3, 8, "Seek Time Performance"},
    {0x00, 0x09, 3, 9, "Power-on Hours"},
    {0x00, 0x0A, 3, 10, "Spin Retry Count"},
    {0x00, 0x0B, 3, 11, "Calibration Retry Count"},
    {0x00, 0x0C, 3, 12, "Power Cycle Count"},
    {0x00, 0x0D, 3, 13, "Soft Read Error Rate"},
    {0x00, 0xBE, 3, 14, "Temperature Celsius"},
    {0x00, 0xBF, 3, 15, "G-Sense Error Rate"},
    {0x00, 0xC0, 3, 16, "Emergency/Power-off Retract Count"},
    {0x00, 0xC1, 3, 17, "Load Cycle Count"},
    {0x00, 0xC2, 3, 18, "Temperature Celsius"},
    {0x00, 0xC3, 3, 19, "Hardware ECC Recovered"},
    {0x00, 0xC4, 3, 20, "Reallocated Event Count"},
    {0x00, 0xC5, 3, 21, "Current Pending Sector Count"},
    {0x00, 0xC6, 3, 22, "Offline Uncorrectable"},
    {0x00, 0xC7, 3, 23, "UDMA CRC Error Count"},
    {0x00, 0xC8, 3, 24, "Write Error Rate/Multi Zone Error Rate"},
    {0x00, 0xC9, 3, 25, "Detected TA Count/Soft Read Error Rate"},
    {0x00, 0xCA, 3, 26, "TA Increase Count/Data Address Mark Errors"},
    {0x00, 0xCB, 3, 27, "Run Out Cancel"},
    {0x00, 0xCC, 3, 28, "Soft ECC Correction"},
    {0x00, 0xCD, 3, 29, "Thermal Asperity Rate(TAR)"},
    {0x00, 0xCE, 3, 30, "Flying Height"},
    {0x00, 0xCF, 3, 31, "Spin High Current"},
    {0x00, 0xD0, 3, 32, "Spin Buzz"},
    {0x00, 0xD1, 3, 33, "Offline Seek Performance"},
    {0x00, 0xDC, 3, 34, "Disk Shift"},
    {0x00, 0xDD, 3, 35, "G-Sense Error Rate"},
    {0x00, 0xDE, 3, 36, "Loaded Hours"},
    {0x00, 0xDF, 3, 37, "Load/Unload Retry Count"},
    {0x00, 0xE0, 3, 38, "Load Friction"},
    {0x00, 0xE1, 3, 39, "Load/Unload Cycle Count"},
    {0x00, 0xE2, 3, 40, "Load-in Time"},
    {0x00, 0xE3, 3, 41, "Torque Amplification Count"},
    {0x00, 0xE4, 3, 42, "Power-off Retract Count"},
    {0x00, 0xE6, 3, 43, "Head Amplitude"},
    {0x00, 0xE7, 3, 44, "Temperature Celsius"},
    {0x00, 0xF0, 3, 45, "Head Flying Hours"},
    {0x00, 0xFA, 3, 46, "Read Error Retry Rate"},
    {0x00, 0xFB, 3, 47, "Failure Prediction Threshold Exceeded"},
    {0x00, 0xFC, 3, 48, "unknown Attribute"},
    {0x00, 0xFD, 3, 48, "unknown Attribute"},
});

// Sensor type C0h serves two kinds of event. The attribute rows of kSmart have event data 1 = 00h
// and a given event data 2; these have 02h or 04h and take any event data 2. Both rows have the
// same text and severity 0.
constexpr auto kCpuOverheat = block(0xC0, kOem, "CPU Temp", "", 0, {
    {0x02, kAny, 0, "CPU Overheat"},
    {0x04, kAny, 0, "CPU Overheat"},
});

// Takes CPU number 13; the CPU error rows of type C3h go on from 14.
constexpr auto kAmdApml =
    block(0xC1, kOem, "AMD APML", "CPU", 13, {{0x00, kAny, 3, "MCE Error at Core"}});

// CPLD fault registers, offset A0h, keyed by event data 2. Data 00h to 2Ch are numbered;
// the later power-good and recovery rows have no identifier. Data 2Fh and 30h have a second
// row each, which the first one shadows.
constexpr auto kCpld = numberedBlock(0xC2, kOem, "CPLD", "CPLD", {
    {0xA0, 0x00, 3, 0, "CPU1 THERMAL TRIP"},
    {0xA0, 0x01, 3, 1, "CPU2 THERMAL TRIP"},
    {0xA0, 0x02, 3, 2, "CPU1 VR HOT"},
    {0xA0, 0x03, 3, 3, "CPU2 VR HOT"},
    {0xA0, 0x04, 3, 4, "CPU1 MEM VR HOT"},
    {0xA0, 0x05, 3, 5, "CPU2 MEM VR HOT"},
    {0xA0, 0x06, 3, 6, "CPU1 CATERR"},
    {0xA0, 0x07, 3, 7, "CPU2 CATERR"},
    {0xA0, 0x08, 3, 8, "CPU1 PROCHOT"},
    {0xA0, 0x09, 3, 9, "CPU2 PROCHOT"},
    {0xA0, 0x0A, 3, 10, "CPU1 MEMHOT"},
    {0xA0, 0x0B, 3, 11, "CPU2 MEMHOT"},
    {0xA0, 0x0C, 3, 12, "MEM_EVENT_AB"},
    {0xA0, 0x0D, 3, 13, "MEM_EVENT_CD"},
    {0xA0, 0x0E, 3, 14, "MEM_EVENT_EF"},
    {0xA0, 0x0F, 3, 15, "MEM_EVENT_GH"},
    {0xA0, 0x10, 3, 16, "MEM_EVENT_IJ"},
    {0xA0, 0x11, 3, 17, "MEM_EVENT_KL"},
    {0xA0, 0x12, 3, 18, "MEM_EVENT_MN"},
    {0xA0, 0x13, 3, 19, "MEM_EVENT_OP"},
    {0xA0, 0x14, 3, 20, "CPU1 VCCIN VR Fault"},
    {0xA0, 0x15, 3, 21, "CPU2 VCCIN VR Fault"},
    {0xA0, 0x16, 3, 22, "CPU1 VCCIO VR Fault"},
    {0xA0, 0x17, 3, 23, "CPU2 VCCIO VR Fault"},
    {0xA0, 0x18, 3, 24, "CPU1 MEM ABCD VR Fault"},
    {0xA0, 0x19, 3, 25, "CPU1 MEM EFGH VR Fault"},
    {0xA0, 0x1A, 3, 26, "CPU2 MEM ABCD VR Fault"},
    {0xA0, 0x1B, 3, 27, "CPU2 MEM EFGH VR Fault"},
    {0xA0, 0x1C, 3, 28, "PCH THERMAL TRIP"},
    {0xA0, 0x1D, 3, 29, "PCH VR Fault"},
    {0xA0, 0x1E, 3, 30, "P1V05 VR Fault"},
    {0xA0, 0x1F, 3, 31, "P1V8 VR Fault"},
    {0xA0, 0x20, 3, 32, "P3V3 VR Fault"},
    {0xA0, 0x21, 3, 33, "P5V VR Fault"},
    {0xA0, 0x22, 3, 34, "P12V Fault"},
    {0xA0, 0x23, 3, 35, "PSU1 Fault"},
    {0xA0, 0x24, 3, 36, "PSU2 Fault"},
    {0xA0, 0x25, 3, 37, "PSU1 AC Lost"},
    {0xA0, 0x26, 3, 38, "PSU2 AC Lost"},
    {0xA0, 0x27, 3, 39, "System Power Fault"},
    {0xA0, 0x28, 3, 40, "Power Sequence Timeout"},
    {0xA0, 0x29, 3, 41, "BMC Watchdog Timeout"},
    {0xA0, 0x2A, 3, 42, "Power Button Override"},
    {0xA0, 0x2B, 1, 43, "Thermal Throttle Released"},
    {0xA0, 0x2C, 3, 44, "Thermal Throttle Asserted"},
    {0xA0, 0x2D, 1, -1, "Power Fault Cleared"},
    {0xA0, 0x2E, 3, -1, "VR Fault"},
    {0xA0, 0x2F, 3, -1, "Power Good Fail"},
    {0xA0, 0x2F, 3, -1, "Power Good Lost"},
    {0xA0, 0x30, 3, -1, "Power Good Fail"},
    {0xA0, 0x30, 3, -1, "Power Good Lost"},
    {0xA0, 0x31, 3, -1, "Power Good Fail"},
    {0xA0, 0x32, 3, -1, "Power Good Fail"},
});

// Keyed by the whole event data 1.
constexpr auto kCpuError = block(0xC3, kOem, "CPU", "CPU", 14, {
    {0x00, kAny, 3, "Error 0, Hardware correctable error"},
    {0x01, kAny, 3, "Error 1, Non-fatal error"},
    {0x02, kAny, 3, "Error 2, Fatal error"},
    {0x03, kAny, 3, "PCH HOT"},
    {0x04, kAny, 2, "UPI link degrading"},
    {0x05, kAny, 3, "MCERR"},
    {0x06, kAny, 2, "link was degraded"},
    // The maker's text holds the bytes A1h A6h in place of an apostrophe.
    {0x07, kAny, 3, "CPU exceeds current motherboard" "\xA1\xA6" "s thermal design power (TDP)"},
});

// With kAny in both columns, one row stands for every event of this sensor type, whatever its two
// data bytes are.
constexpr auto kLhb = block(0xC6, kOem, "LHB", "LHB", 0, {
    {kAny, kAny, 3, "LHB Timer expired/OS gracefully shutdown"},
});

// Offset 01h by the zone in event data 2, then any other value, then any offset.
constexpr auto kGpuTemperature = block(0xC7, kOem, "CPU/GPU Temperature", "TEMP", 1, {
    {0x01, 0x00, 3, "Xeon Phi Throttle @ Left Zone"},
    {0x01, 0x01, 3, "Xeon Phi Throttle @ Right Zone"},
    {0x01, 0x02, 3, "GPU Throttle @ Left Zone"},
    {0x01, 0x03, 3, "GPU Throttle @ Right Zone"},
    {0x01, 0x04, 3, "GPU Throttle @ Middle Zone"},
    {0x01, kAny, 3, "GPU Throttle @ unknown Zone"},
    {kAny, kAny, 3, "Unknown GPU @ unknown Zone"},
});

// One row for any event data, PWR number 20. The Over Power block further down goes on from 21, so
// a second row here would need that start moved.
constexpr auto kAcPowerOn =
    block(0xC8, kOem, "AC Power On", "PWR", 20, {{kAny, kAny, 2, "First AC Power on"}});

// Processor interconnect initialisation failures: the major code in event data 1 (D8h to
// DEh), the minor code in event data 2.
constexpr auto kBiosOemEvent = [] {
    // One major code with its minor codes, which is needed because the lists differ in length and
    // so do not fit a plain two-dimensional table.
    struct Major {
        BYTE code;
        const char* text;
        // The position gives the code, counted from 1: the first text is 01h. The order is
        // therefore part of the key.
        std::initializer_list<const char*> minors;  // minor codes 01h upward
    };
    // It is const and not constexpr because the arrays behind the braced lists are local to the
    // lambda, and a constexpr variable may not hold their addresses. They live as long as kMajors,
    // which covers the loops below.
    const Major kMajors[] = {
        {0xD8, "Topology Discovery Failed",
         {"ERR_TOPOLOGY_TREE", "ERR_SOCKET_ID_CONFLICT", "ERR_LINK_NOT_DETECTED",
          "ERR_UNSUPPORTED_TOPOLOGY", "ERR_INVALID_PORT_CONNECTION"}},
        {0xD9, "SAD Setup Failed",
         {"ERR_SAD_ROUTING_TABLE", "ERR_SAD_ADDRESS_OVERLAP", "ERR_SAD_RULE_LIMIT",
          "ERR_MMIO_ALLOCATION"}},
        {0xDA, "Resource Allocation Failed",
         {"ERR_BUS_ALLOCATION", "ERR_IO_ALLOCATION", "ERR_MMIOL_ALLOCATION",
          "ERR_MMIOH_ALLOCATION"}},
        {0xDB, "Full Speed Transition Failed",
         {"ERR_LINK_SPEED_CHANGE", "ERR_LINK_WIDTH_CHANGE", "ERR_LINK_TRAINING"}},
        {0xDC, "S3 Resume Failed",
         {"ERR_S3_TOPOLOGY_MISMATCH", "ERR_S3_CPU_MISMATCH", "ERR_S3_LINK_SPEED_MISMATCH"}},
        {0xDD, "SW Check Failed",
         {"ERR_CPU_TYPE_MISMATCH", "ERR_CPU_STEPPING_MISMATCH", "ERR_CPU_CORE_COUNT_MISMATCH",
          "ERR_CPU_CACHE_SIZE_MISMATCH", "ERR_CPU_FREQUENCY_MISMATCH",
          "ERR_CPU_MICROCODE_MISMATCH", "ERR_CPU_SKU_MISMATCH", "ERR_LINK_COUNT_MISMATCH",
          "ERR_LINK_SPEED_MISMATCH", "ERR_VERSION_MISMATCH", "ERR_SOCKET_COUNT_UNSUPPORTED",
          "ERR_TOPOLOGY_UNSUPPORTED"}},
        {0xDE, "Sanity Check Failed",
         {"ERR_NODE_ID", "ERR_ROUTING", "ERR_CREDIT", "ERR_PORT_STATE", "ERR_SOCKET_PRESENCE",
          "ERR_SNOOP_MODE"}},
    };
    // The sum of the seven lists: 5 + 4 + 4 + 3 + 3 + 12 + 6 = 37. It is written out because the
    // lengths of the lists are not constants here; the test after the loops compares it with the
    // rows made.
    std::array<EventRow, 37> rows{};
    int n = 0;
    for (const Major& major : kMajors) {
        // Starts again at 1 for each major code, while n runs on through all of them. Minor code
        // 00h gets no row.
        int minor = 1;
        for (const char* text : major.minors) {
            // For example, major DBh with minor 02h is ERR_LINK_WIDTH_CHANGE: 13 rows belong to
            // D8h, D9h and DAh, so n = 13 + 1 = 14. A new minor code renumbers those of the later
            // major codes.
            rows[n] = eventRow(0xC9, major.code, BYTE(minor), kOem, 3, "BIOS", n, "BIOS OEM Event",
                               {major.text, " - ", text});
            ++n;
            ++minor;
        }
    }
    // A throw reached at compile time stops the build, so too few texts cannot leave blank rows.
    // One text too many fails before this, at the index past the end of rows.
    if (n != int(rows.size())) {
        throw "BIOS OEM event rows miscounted";
    }
    return rows;
}();

// One row for any event of the type. Its BIOS number 37 follows the numbers 0 to 36 of
// kBiosOemEvent and has to move if that block grows.
constexpr auto kBiosUpiError = block(0xCB, kOem, "BIOS OEM UPI Error", "BIOS", 37, {
    {kAny, kAny, 3, "[BIOS] CPU QPI Error"},
});

// Keyed by the whole event data 1.
constexpr auto kAmdMemoryEvent = block(0xCD, kOem, "BIOS OEM Memory Event (AMD-specific)", "BIOS",
                                       9000, {
    {0x01, kAny, 2, "Memory training error."},
    {0x35, kAny, 2, "Post Package Repair fail."},
    {0x3F, kAny, 2, "Post Package Repair success."},
});

// The one row names both bytes, so it covers only event data 1 = A0h with event data 2 = 01h.
constexpr auto kGpu = block(0xCE, kOem, "GPU", "GPU", 0, {{0xA0, 0x01, 2, "is nonoperational"}});

// The LAN numbers 0 and 1 belong to sensor type 27h, so these rows take 2 to 7. Four rows share
// the text "System NIC" and are told apart by event data 1 and the identifier. Numbers follow the
// rows and not the codes: A4h is 6 and A8h, after the gap, is 7.
constexpr auto kSystemNic = block(0xD0, kOem, "System NIC", "LAN", 2, {
    {0xA0, kAny, 2, "System NIC"},
    {0xA1, kAny, 1, "System NIC"},
    {0xA2, kAny, 2, "System NIC"},
    {0xA3, kAny, 1, "Dedicated LAN Link Up"},
    {0xA4, kAny, 2, "Dedicated LAN Link Down"},
    {0xA8, kAny, 2, "System NIC"},
});

// The temperature codes are not in pairs: A3h asserts the critical state and A6h ends it, with the
// warning (A5h) and the return to normal (A4h) between them. The rows that report an end or an
// insertion have severity 1.
constexpr auto kNvme = block(0xD1, kOem, "NVMe", "NVME", 0, {
    {0xA0, kAny, 2, "Ejected"},
    {0xA1, kAny, 1, "Inserted"},
    {0xA2, kAny, 3, "Drive Fault"},
    {0xA3, kAny, 2, "assertion:temp critical"},
    {0xA4, kAny, 1, "de-assertion:temp normal"},
    {0xA5, kAny, 2, "assertion:temp warning"},
    {0xA6, kAny, 1, "de-assertion:temp critical"},
});

// SMBIOS event log types in event data 2 (offset A0h), then miscellaneous errors (A1h).
constexpr auto kSmbiosError = [] {
    // Holds a severity beside the value and text, because here it differs from one log type to the
    // next and no simple rule on the value gives it.
    struct LogType {
        BYTE value;
        BYTE severity;
        const char* text;
    };
    // The value is event data 2 and the position gives the identifier. They part after 17h, where
    // the list jumps to E0h, so a new type put in the gap would renumber the four entries after
    // it.
    constexpr LogType kLogTypes[] = {
        {0x00, 1, "Reserved"},
        {0x01, 2, "Single bit ECC memory error"},
        {0x02, 3, "Multi bit ECC memory error"},
        {0x03, 3, "Parity memory error"},
        {0x04, 3, "Bus time-out"},
        {0x05, 3, "I/O Channel Check"},
        {0x06, 2, "Software NMI"},
        {0x07, 1, "POST Memory Resize"},
        {0x08, 2, "POST Error"},
        {0x09, 3, "PCI Parity Error"},
        {0x0A, 3, "PCI System Error"},
        {0x0B, 3, "CPU Failure"},
        {0x0C, 3, "EISA FailSafe Timer time-out"},
        {0x0D, 1, "Correctable memory log disabled"},
        {0x0E, 1, "Logging disabled for a specific Event Type"},
        {0x0F, 1, "Reserved"},
        {0x10, 2, "System Limit Exceeded"},
        {0x11, 2, "Asynchronous hardware timer expired"},
        {0x12, 1, "System configuration information"},
        {0x13, 1, "Hard-disk information"},
        {0x14, 1, "System reconfigured"},
        {0x15, 3, "Uncorrectable CPU-complex error"},
        {0x16, 1, "Log Area Reset/Cleared"},
        {0x17, 1, "System boot"},
        {0xE0, 2, "Memory mapped out"},
        {0xE1, 2, "Correctable memory error threshold exceeded"},
        {0xE2, 3, "PCI Express uncorrectable error"},
        {0xFF, 2, "Unknown type"},
    };
    // The 28 log types and one more row for the miscellaneous error, event data 1 = A1h.
    std::array<EventRow, std::size(kLogTypes) + 1> rows{};
    int n = 0;
    for (const LogType& logType : kLogTypes) {
        // The BIOS numbers start at 97 here. Log type E0h is at position 24 and gets 97 + 24 =
        // 121.
        rows[n] = eventRow(0xD2, 0xA0, logType.value, kOem, logType.severity, "BIOS", 97 + n,
                           "SMBIOS error", {"SMBIOS error - ", logType.text});
        ++n;
    }
    // After the loop n is 28, the last free index, so this row gets number 125. kMemoryLocation
    // starts at 126, directly after it, and a new log type would make the two overlap.
    rows[n] = eventRow(0xD2, 0xA1, kAny, kOem, 2, "BIOS", 97 + n, "SMBIOS error",
                       {"Miscellaneous error"});
    return rows;
}();

// Keyed by event data 1 alone. The bank-level activation has severity 2, the rank-level one 3.
constexpr auto kMemoryRas = block(0xD3, kOem, "MemoryRAS", "RAS", 0, {
    {0x00, kAny, 2, "Intel ADDDC Bank VLS Activated"},
    {0x01, kAny, 3, "Intel ADDDC Rank VLS Activated"},
    {0x02, kAny, 3, "Intel SDDC Activated"},
    {0x03, kAny, 2, "Rank Sparing"},
    {0x04, kAny, 2, "Intel RAS Feature PCLS activated"},
});

// Its number starts at 1 and not 0, so it does not show the row's position in the block.
constexpr auto kFanOem = block(0xD9, kOem, "Fan OEM", "FAN", 1, {{0x00, kAny, 3, "is unplugged"}});

// Shares its type name and the COMP prefix with kComponents, sensor type DCh. The four rows here
// take 0 to 3 and kComponents starts at 4, so a fifth row would clash with that block's first
// number. The recovery row has severity 3 like the rows that report a compromise.
constexpr auto kIntegrity = block(0xDA, kOem, "Components Changed", "COMP", 0, {
    {0x00, kAny, 3, "Critical data is compromised"},
    {0x01, kAny, 3, "Critical data is recovered"},
    {0x02, kAny, 3, "BMC firmware is compromised"},
    {0x03, kAny, 3, "BIOS firmware is compromised"},
});

// Platform firmware resilience: the BMC's image (A0h), the BIOS image (A1h) and the root of
// trust's security state (A2h), by event data 2.
constexpr auto kPfr = block(0xDB, kOem, "PFR", "ROT", 0, {
    {0xA0, 0x00, 3, "[BMC] Unauthorized image detected"},
    {0xA0, 0x01, 3, "[BMC] Active image authentication failed"},
    {0xA0, 0x02, 3, "[BMC] Recovery image authentication failed"},
    {0xA0, 0x03, 2, "[BMC] Active image recovered from the recovery image"},
    {0xA0, 0x04, 3, "[BMC] Firmware update failed"},
    {0xA0, 0x05, 1, "[BMC] Firmware update completed"},
    {0xA0, 0x06, 2, "[BMC] Boot watchdog timed out"},
    {0xA0, 0x07, 3, "[BMC] Image recovery failed"},
    {0xA1, 0x00, 3, "[BIOS] Unauthorized image detected"},
    {0xA1, 0x01, 3, "[BIOS] Active image authentication failed"},
    {0xA1, 0x02, 3, "[BIOS] Recovery image authentication failed"},
    {0xA1, 0x03, 2, "[BIOS] Active image recovered from the recovery image"},
    {0xA1, 0x04, 3, "[BIOS] Firmware update failed"},
    {0xA1, 0x05, 1, "[BIOS] Firmware update completed"},
    {0xA1, 0x06, 2, "[BIOS] Boot watchdog timed out"},
    {0xA1, 0x07, 3, "[BIOS] Image recovery failed"},
    {0xA2, 0x00, 2, "Security State of RoT State changed to Disable"},
    {0xA2, 0x01, 1, "Security State of RoT State changed to Enable"},
    {0xA2, 0x02, 1, "Security State of RoT State changed to Provisioned"},
    {0xA2, 0x03, 2, "Security State of RoT State changed to Unprovisioned"},
    {0xA2, 0x04, 1, "Security State of RoT State changed to Locked"},
    {0xA2, 0x05, 2, "Security State of RoT State changed to Unlocked"},
});

// Event data 1: device class in the high nibble, 0 removed, 1 installed, 2 changed in the
// low one; the disks (50h to 52h) also by their controller in event data 2. The last row
// (any event data 1) catches the rest.
constexpr auto kComponents = block(0xDC, kOem, "Components Changed", "COMP", 4, {
    {0x00, kAny, 1, "Device Removed"},
    {0x01, kAny, 1, "Device Installed"},
    {0x02, kAny, 1, "Device Changed"},
    {0x10, kAny, 1, "CPU removed"},
    {0x11, kAny, 1, "CPU installed"},
    {0x12, kAny, 1, "CPU changed"},
    {0x20, kAny, 1, "DIMM removed"},
    {0x21, kAny, 1, "DIMM installed"},
    {0x22, kAny, 1, "DIMM changed"},
    {0x30, kAny, 1, "PCI-E removed"},
    {0x31, kAny, 1, "PCI-E installed"},
    {0x32, kAny, 1, "PCI-E changed"},
    {0x40, kAny, 1, "PCI-E removed"},
    {0x41, kAny, 1, "PCI-E installed"},
    {0x42, kAny, 1, "PCI-E changed"},
    {0x50, 0x1F, 3, "HDD removed"},
    {0x50, 0x2F, 3, "HDD removed"},
    {0x50, kAny, 3, "HDD removed"},
    {0x51, 0x1F, 1, "HDD installed"},
    {0x51, 0x2F, 1, "HDD installed"},
    {0x51, kAny, 1, "HDD installed"},
    {0x52, 0x1F, 1, "HDD changed"},
    {0x52, 0x2F, 1, "HDD changed"},
    {0x52, kAny, 1, "HDD changed"},
    {0x60, kAny, 1, "Device removed"},
    {0x61, kAny, 1, "Device installed"},
    {0x62, kAny, 1, "Device changed"},
    {kAny, kAny, 1, "Other components changed"},
});

// Goes on from the AC power row, number 20, and takes 21 to 29. Codes 03h and 04h have no rows, so
// 05h is number 23. The codes 06h, 07h and 08h have the same text but keep a row each, with the
// numbers 24, 25 and 26, so the identifier still tells which one was logged.
constexpr auto kOverPower = block(0xEA, kOem, "Over Power", "PWR", 21, {
    {0x01, kAny, 1, "System Overpower"},
    {0x02, kAny, 1, "Overpower Throttle"},
    {0x05, kAny, 1, "System smart power is capping"},
    {0x06, kAny, 2, "Hotswap controller healthy warning. Please call RMA immediately"},
    {0x07, kAny, 2, "Hotswap controller healthy warning. Please call RMA immediately"},
    {0x08, kAny, 2, "Hotswap controller healthy warning. Please call RMA immediately"},
    {0x09, kAny, 2, "Smart power was configured to ON"},
    {0x0A, kAny, 2, "Smart power was configured to OFF"},
    {0x0B, kAny, 2, "Node power cap has been removed"},
});

// A single row for event data 1 = 00h with any event data 2; its LCD number is 1.
constexpr auto kLiquidCooling = block(0xEB, kOem, "Liquid cooling Error Location", "LCD", 1, {
    {0x00, kAny, 3, "Liquid cooling device"},
});

// The memory error location codes 01h to 26h in event data 1, then any other code.
constexpr auto kMemoryLocation = [] {
    // One row for each code from 01h to 26h, which is 38, and one for any other code: 39 in all.
    std::array<EventRow, 0x26 + 1> rows{};
    int n = 0;
    // The code starts at 1 and the index at 0, so n is always code - 1 in the loop. Code 00h gets
    // no row of its own and is left to the last one.
    for (int code = 0x01; code <= 0x26; ++code, ++n) {
        // Numbers go on from the SMBIOS rows, which end at 125. Code 17h, the one with its own
        // text, has n = 22 and number 148.
        rows[n] = eventRow(0xF0, BYTE(code), kAny, kOem, 3, "BIOS", 126 + n,
                           "BIOS OEM Memory Physical Error Location",
                           {code == 0x17 ? "No Memory Detected" : "Memory Error"});
    }
    // Here n is 38, which gives number 164. The row takes any event data 1, so it must stay behind
    // the rows for single codes: an earlier place would let it shadow them.
    rows[n] = eventRow(0xF0, kAny, kAny, kOem, 3, "BIOS", 126 + n,
                       "BIOS OEM Memory Physical Error Location", {"Memory Error"});
    return rows;
}();

// The order of the first two blocks is a rule, as both are sensor type C0h and the attribute rows
// must come first. Within a block, rows for given values stand before those with kAny, as in
// kGpuTemperature and kComponents, and join has to receive them in that order. The end row closes
// the table, so new blocks belong before it.
constexpr auto kRows =
    join(kSmart, kCpuOverheat, kAmdApml, kCpld, kCpuError, kLhb, kGpuTemperature, kAcPowerOn,
         kBiosOemEvent, kBiosUpiError, kAmdMemoryEvent, kGpu, kSystemNic, kNvme, kSmbiosError,
         kMemoryRas, kFanOem, kIntegrity, kPfr, kComponents, kOverPower, kLiquidCooling,
         kMemoryLocation, kSensorSpecificEnd);
// 316 event rows and the end row. The check catches a row lost from or added to a list, but not a
// wrong value or a repeated identifier, so the start numbers of blocks that share a prefix have to
// be compared by hand.
static_assert(kRows.size() == 317);

}  // namespace

// Refers to the rows in kRows without owning them; they have static storage, so the pointer holds
// for the whole run. The count includes the end row.
const EventTable<ipmi_event_sensor_types> sensor_specific_types5 = {kRows.data(),
                                                                    int(kRows.size())};

// Returns 317, which is one more than the number of event rows because the end row is counted.
int getSpecEvent5Count() { return sensor_specific_types5.count; }
