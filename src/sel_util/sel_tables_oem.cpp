// The rows keyed by event data 2 and 3 as well: the power supply (08h), the chip set's power
// state requests (19h), the add-on storage and network cards (C4h, C5h), the Varnoth board
// events (CEh), the processor configuration errors (D4h) and the SATA RAID events (D5h).
#include "sel_tables.h"
#include "sel_tables_build.h"

namespace {

using namespace sel_tables_build;

// Offset 06h, the configuration error, is keyed by its cause in event data 3.
constexpr auto kPowerSupply = oemBlock(0x08, "Power Supply", "PWR", 0, {
    {0x00, kAny, kAny, 1, "Presence detected"},
    {0x01, kAny, kAny, 3, "Power Supply Failure detected"},
    {0x02, kAny, kAny, 2, "Predictive Failure"},
    {0x03, kAny, kAny, 3, "Power Supply input lost (AC/DC)"},
    {0x04, kAny, kAny, 2, "Power Supply input lost or out-of-range"},
    {0x05, kAny, kAny, 2, "Power Supply input out-of-range, but present"},
    {0x06, kAny, 0x00, 2, "Configuration error - Vendor mismatch"},
    {0x06, kAny, 0x01, 2, "Configuration error - Revision mismatch"},
    {0x06, kAny, 0x02, 2, "Configuration error - Processor missing"},
    {0x06, kAny, 0x03, 2, "Configuration error - Power Supply rating mismatch"},
    {0x06, kAny, 0x04, 2, "Configuration error - Voltage rating mismatch"},
    {0x07, kAny, kAny, 2, "Power Supply Inactive (in standby state)"},
});

// Soft power control failures: event data 2 the requested power state, event data 3 the
// state at the time of the request; the identifier number is data2 x 14 + data3.
constexpr auto kChipSet = [] {
    // Both keys index this one list, event data 2 for the requested state and event data 3 for the
    // current one. Adding a state changes kStateCount and with it the number of nearly every pair,
    // because the count is the multiplier.
    constexpr const char* kStates[] = {
        "S0/G0",
        "S1",
        "S2",
        "S3",
        "S4",
        "S5/G2",
        "S4/S5 soft-off, particular S4/S5 state cannot be determined",
        "G3 / Mechanical Off",
        "Sleeping in an S1, S2, or S3 states",
        "G1 sleeping",
        "S5 entered by override",
        "Legacy ON state",
        "Legacy OFF state",
        nullptr,  // 0Dh: named by its role, below
    };
    constexpr int kStateCount = int(std::size(kStates));
    // 14 x 14 pairs plus one row for the thermal trip give 197 rows.
    std::array<OemRow, kStateCount * kStateCount + 1> rows{};
    int n = 0;
    for (int requested = 0; requested < kStateCount; ++requested) {
        // n moves on in the inner loop only, so it always equals requested x 14 + current and no
        // slot is skipped or written twice.
        for (int current = 0; current < kStateCount; ++current, ++n) {
            // State 0Dh has no fixed name. It reads "reserved" as the requested state and
            // "unknown" as the current one, so the null entry must be replaced here before it
            // reaches the text.
            const char* requestedText = kStates[requested] ? kStates[requested] : "reserved";
            const char* currentText = kStates[current] ? kStates[current] : "unknown";
            // Requested 05h with current 03h gives number 5 x 14 + 3 = 73 and the text "Soft Power
            // Control Failure - Requested power state: S5/G2, Power state at time of request: S3".
            rows[n] = oemRow(0x19, 0x00, BYTE(requested), BYTE(current), 3, "CHPS",
                             requested * kStateCount + current, "Chit Set",
                             {"Soft Power Control Failure - Requested power state: ",
                              requestedText, ", Power state at time of request: ", currentText});
        }
    }
    // After the loops n is 196, which is both the last free slot and the first number not used by
    // a pair. This row differs from the pairs by offset 01h, so event data 2 and 3 can be left
    // open.
    rows[n] = oemRow(0x19, 0x01, kAny, kAny, 3, "CHPS", n, "Chit Set", {"Thermal Trip"});
    return rows;
}();

// Keyed by the whole event data 1. The first five rows are the add-on card's own; the
// second set, in the drive slot's order, is reached as the second match for sensor FFh.
constexpr auto kAocStorage = oemBlock(0xC4, "AOC Storage", "AOC", 0, {
    {0x81, kAny, kAny, 3, "Drive Fault"},
    {0xA0, kAny, kAny, 3, "not present"},
    {0xA1, kAny, kAny, 3, "error"},
    {0xA5, kAny, kAny, 3, "in Critical Array"},
    {0xA7, kAny, kAny, 1, "is Rebuilding"},
    {0xA0, kAny, kAny, 3, "Drive Presence"},
    {0xA1, kAny, kAny, 3, "Drive Fault"},
    {0xA2, kAny, kAny, 2, "Predictive Failure"},
    {0xA3, kAny, kAny, 1, "Hot Spare"},
    {0xA4, kAny, kAny, 1, "Consistency Check / Parity Check in progress"},
    {0xA5, kAny, kAny, 3, "In Critical Array"},
    {0xA6, kAny, kAny, 3, "In Failed Array"},
    {0xA7, kAny, kAny, 1, "Rebuild/Remap in progress"},
    {0xA8, kAny, kAny, 2, "Rebuild/Remap Aborted"},
});

// Keyed by the whole event data 1: the health states (00h to A0h), then the link and address
// events.
constexpr auto kAocNetwork = oemBlock(0xC5, "AOC Network", "AOC", 1000, {
    {0x00, kAny, kAny, 2, "Unknown"},
    {0x10, kAny, kAny, 1, "Normal"},
    {0x20, kAny, kAny, 2, "Non-Critical"},
    {0x30, kAny, kAny, 3, "Critical"},
    {0x40, kAny, kAny, 3, "Fatal"},
    {0x50, kAny, kAny, 2, "Upper Non-Critical"},
    {0x60, kAny, kAny, 2, "Lower Non-Critical"},
    {0x70, kAny, kAny, 3, "Upper Critical"},
    {0x80, kAny, kAny, 3, "Lower Critical"},
    {0x90, kAny, kAny, 3, "Upper Fatal"},
    {0xA0, kAny, kAny, 3, "Lower Fatal"},
    {0xA1, kAny, kAny, 2, "Link Up"},
    {0xA2, kAny, kAny, 2, "Link Down"},
    {0xA7, kAny, kAny, 2, "IPv4 IP Change"},
    {0xA8, kAny, kAny, 2, "IPv6 IP Change"},
});

// All ten rows have severity 0 and an empty prefix, unlike the other blocks written as plain lists
// in this file. The offsets 00h to 09h are enough to tell them apart.
constexpr auto kVarnoth = oemBlock(0xCE, "Varnoth", "", 0, {
    {0x00, kAny, kAny, 0, "Bios FW is updated"},
    {0x01, kAny, kAny, 0, "BMC FW is updated"},
    {0x02, kAny, kAny, 0, "Entering Password longer than 20 characters in IPMI utilities"},
    {0x03, kAny, kAny, 0, "Reset BMC to factory default"},
    {0x04, kAny, kAny, 0, "Reboot BMC"},
    {0x05, kAny, kAny, 0, "EC update successfully"},
    {0x06, kAny, kAny, 0, "EC update fail"},
    {0x07, kAny, kAny, 0, "SEL table overflow"},
    {0x08, kAny, kAny, 0, "BIOS SMI update fail"},
    {0x09, kAny, kAny, 0, "BIOS SMI update successfully"},
});

// Shared by the three D4h blocks below, so that their rows all show the same type name. Event data
// 1 keeps the blocks apart: 00h to 03h for machine checks, 04h for link errors and A5h for the I/O
// hub.
constexpr const char* kProcessorConfiguration = "ProcessorConfiguration";

// Machine check errors, event data 1 = error class (00h to 03h), event data 3 = the kind of
// error; the bank that reported it is in event data 2.
constexpr auto kMachineCheck = [] {
    struct ErrorClass {
        const char* text;
        BYTE severity;
    };
    // The index is the value of event data 1. A fifth class would take 04h, which the link errors
    // already use under the same sensor type.
    constexpr ErrorClass kClasses[] = {
        {"Correctable", 1}, {"Deferred", 2}, {"Uncorrectable", 3}, {"Fatal", 3}};
    // The index is the value of event data 3, so new kinds can only be added at the end without
    // changing the meaning of existing codes.
    constexpr const char* kKinds[] = {
        "Generic",
        "Cache",
        "TLB",
        "Memory Controller",
        "Bus Interconnect",
        "Internal Timer",
        "Internal Parity",
        "Microcode ROM Parity",
        "Functional Redundancy Check",
        "Internal Unclassified",
        "Memory Read",
        "Memory Write",
        "Memory Address/Command",
        "Memory Scrubbing",
        "Power Control Unit",
        "Watchdog Timer",
    };
    // 4 classes x 16 kinds give 64 rows, sized from the lists so that a new entry in either makes
    // room for itself.
    std::array<OemRow, std::size(kClasses) * std::size(kKinds)> rows{};
    int n = 0;
    for (int cls = 0; cls < int(std::size(kClasses)); ++cls) {
        for (int kind = 0; kind < int(std::size(kKinds)); ++kind, ++n) {
            // The bank number varies from event to event and must not decide the match, hence kAny
            // for event data 2. Class 02h with kind 03h lands in row 2 x 16 + 3 = 35 and reads
            // "Memory Controller Uncorrectable Error". The severity comes from the class alone,
            // and all 64 rows share the number 0.
            rows[n] = oemRow(0xD4, BYTE(cls), kAny, BYTE(kind), kClasses[cls].severity, "", 0,
                             kProcessorConfiguration,
                             {kKinds[kind], " ", kClasses[cls].text, " Error"});
        }
    }
    return rows;
}();

// Processor interconnect link errors, event data 1 = 04h, event data 3 = the error.
constexpr auto kLinkErrors = [] {
    // Event data 1 is the same in all 13 rows, so event data 3 (00h to 0Ch) alone selects the
    // error.
    constexpr OemEntry kErrors[] = {
        {0x04, kAny, 0x00, 3, "KTI Link Initialization Failure"},
        {0x04, kAny, 0x01, 1, "KTI Link Layer CRC Error"},
        {0x04, kAny, 0x02, 2, "KTI Link Layer Retry Error"},
        {0x04, kAny, 0x03, 3, "KTI Link Layer Reset Error"},
        {0x04, kAny, 0x04, 2, "KTI Link Width Degraded"},
        {0x04, kAny, 0x05, 3, "KTI Physical Layer Error"},
        {0x04, kAny, 0x06, 3, "KTI Protocol Layer Error"},
        {0x04, kAny, 0x07, 3, "KTI Routing Table Error"},
        {0x04, kAny, 0x08, 3, "KTI Receive Buffer Overflow"},
        {0x04, kAny, 0x09, 3, "KTI Transmit Buffer Overflow"},
        {0x04, kAny, 0x0A, 2, "KTI Unexpected Packet"},
        {0x04, kAny, 0x0B, 3, "KTI Timeout Error"},
        {0x04, kAny, 0x0C, 3, "KTI Poisoned Data Received"},
    };
    return oemBlock(0xD4, kProcessorConfiguration, "", 0, kErrors);
}();

// I/O hub configuration errors, event data 1 = A5h, event data 3 = the error code, numbered
// unit by unit: "Configuration error - <unit> - <error>".
constexpr auto kIoHubErrors = [] {
    struct Error {
        BYTE severity;
        const char* text;
    };
    // The order within this list and the three below it fixes the error codes, because event data
    // 3 is counted and not written out. An entry added here would shift the codes of every later
    // unit as well.
    constexpr Error kVtd[] = {
        {3, "TLB0 Data Parity Error"},          {3, "TLB0 Tag Parity Error"},
        {3, "TLB1 Data Parity Error"},          {3, "TLB1 Tag Parity Error"},
        {3, "TLB2 Data Parity Error"},          {3, "TLB2 Tag Parity Error"},
        {3, "TLB3 Data Parity Error"},          {3, "TLB3 Tag Parity Error"},
        {3, "Context Cache Data Parity Error"}, {3, "Context Cache Tag Parity Error"},
        {3, "L1 Cache Data Parity Error"},      {3, "L1 Cache Tag Parity Error"},
        {3, "L2 Cache Data Parity Error"},      {3, "L2 Cache Tag Parity Error"},
        {3, "L3 Cache Data Parity Error"},      {3, "L3 Cache Tag Parity Error"},
        {2, "Root Entry Table Error"},          {2, "Invalidation Queue Error"},
        {2, "Interrupt Remapping Table Error"}, {2, "Fault Recording Error"},
    };
    constexpr Error kRingPort[] = {
        {3, "Protocol Queue Overflow"},
        {3, "Protocol Queue Underflow"},
        {3, "Protocol Parity Error"},
        {3, "Protocol Header Parity Error"},
        {2, "Unexpected Completion"},
        {2, "Completion Timeout"},
        {3, "Write Cache Tag Parity Error"},
        {3, "Write Cache Data Uncorrectable ECC Error"},
        {1, "Write Cache Data Correctable ECC Error"},
        {2, "Snoop Timeout"},
        {2, "Illegal Transaction"},
        {2, "Misaligned Access"},
        {3, "Coherent Interface Parity Error"},
        {3, "Coherent Interface Header Error"},
        {2, "Lock Timeout"},
        {3, "Credit Overflow"},
    };
    // Used twice, for ITC and OTC. A change here alters both units and moves the codes by two
    // places for everything after them.
    constexpr Error kTransaction[] = {
        {3, "Parity Error"},
        {1, "Data Correctable ECC Error"},
        {3, "Data Uncorrectable ECC Error"},
        {3, "Header Parity Error"},
        {3, "Queue Overflow"},
        {3, "Queue Underflow"},
        {2, "Illegal Request"},
        {2, "Completion Timeout"},
        {2, "Poisoned Data"},
        {2, "Master Abort"},
        {2, "Target Abort"},
        {3, "Credit Overflow"},
        {2, "Lock Error"},
        {2, "Address Decode Error"},
    };
    // Used by DMI, PCIe and NTB, so each entry stands for three rows: "Bad TLP" (index 1) has code
    // 41h under DMI, 5Ah under PCIe and 73h under NTB.
    constexpr Error kPcie[] = {
        {1, "Receiver Error"},
        {1, "Bad TLP"},
        {1, "Bad DLLP"},
        {1, "Replay Timer Timeout"},
        {1, "REPLAY_NUM Rollover"},
        {1, "Advisory Non-Fatal Error"},
        {1, "Corrected Internal Error"},
        {1, "Header Log Overflow"},
        {3, "Data Link Protocol Error"},
        {3, "Surprise Down Error"},
        {2, "Poisoned TLP"},
        {3, "Flow Control Protocol Error"},
        {2, "Completion Timeout"},
        {2, "Completer Abort"},
        {2, "Unexpected Completion"},
        {3, "Receiver Overflow"},
        {3, "Malformed TLP"},
        {2, "ECRC Error"},
        {2, "Unsupported Request"},
        {2, "ACS Violation"},
        {3, "Uncorrectable Internal Error"},
        {2, "MC Blocked TLP"},
        {2, "AtomicOp Egress Blocked"},
        {2, "TLP Prefix Blocked"},
        {2, "Poisoned TLP Egress Blocked"},
    };
    // A name paired with a borrowed error list; several units may point at the same list, so the
    // count has to travel with the pointer.
    struct Unit {
        const char* name;
        const Error* errors;
        int count;
    };
    // const and not constexpr: the lists are locals of this lambda, and the address of an
    // automatic variable can't be part of a constexpr object. The order gives each unit its range
    // in event data 3: VT-d 00h to 13h, IRP 14h to 23h, ITC 24h to 31h, OTC 32h to 3Fh, DMI 40h to
    // 58h, PCIe 59h to 71h, NTB 72h to 8Ah.
    const Unit kUnits[] = {
        {"VT-d", kVtd, int(std::size(kVtd))},
        {"IRP", kRingPort, int(std::size(kRingPort))},
        {"ITC", kTransaction, int(std::size(kTransaction))},
        {"OTC", kTransaction, int(std::size(kTransaction))},
        {"DMI", kPcie, int(std::size(kPcie))},
        {"PCIe", kPcie, int(std::size(kPcie))},
        {"NTB", kPcie, int(std::size(kPcie))},
    };
    // 20 + 16 + 2 x 14 + 3 x 25 = 139. The size is written by hand, so it must be changed along
    // with the lists; the two checks below enforce that.
    std::array<OemRow, 139> rows{};
    int n = 0;
    // n is not reset between units, which is what makes the codes run on from one unit to the
    // next.
    for (const Unit& unit : kUnits) {
        for (int i = 0; i < unit.count; ++i, ++n) {
            // The rows are built at compile time, where reaching a throw is an error. Too many
            // entries therefore stop the build, and nothing is thrown at run time.
            if (n >= int(rows.size())) {
                throw "I/O hub error rows miscounted";
            }
            // n serves as both the code and, with 8 added, the identifier number. The first IRP
            // error has n = 20: code 14h, number 28, "Configuration error - IRP - Protocol Queue
            // Overflow". The highest n, 138, fits in a BYTE and stays below FFh, which would mean
            // any code.
            rows[n] = oemRow(0xD4, 0xA5, kAny, BYTE(n), unit.errors[i].severity, "PC", 8 + n,
                             kProcessorConfiguration,
                             {"Configuration error - ", unit.name, " - ", unit.errors[i].text});
        }
    }
    // Catches the opposite case: with too few entries the array would end in blank rows that still
    // count towards the table.
    if (n != int(rows.size())) {
        throw "I/O hub error rows miscounted";
    }
    return rows;
}();

// Keyed by the whole event data 1 and the code in event data 3.
constexpr auto kSataRaid = [] {
    // The same code means different things under different event data 1 values: 01h is "status is
    // rebuilding" with A0h, "fails to reach Gen 3" with A1h and "FW is updated" with A2h. Both
    // keys are needed in every row.
    constexpr OemEntry kEvents[] = {
        {0xA0, kAny, 0x00, 3, "status is degraded"},
        {0xA0, kAny, 0x01, 3, "status is rebuilding"},
        {0xA0, kAny, 0x02, 3, "status is foreign"},
        {0xA0, kAny, 0x03, 3, "status is offline"},
        {0xA0, kAny, 0x04, 3, "status is rebuild pause"},
        {0xA0, kAny, 0x05, 2, "is creating VD"},
        {0xA0, kAny, 0x06, 2, "is deleting VD"},
        {0xA0, kAny, 0x07, 2, "is rebuilding VD"},
        {0xA0, kAny, 0x08, 2, "is importing VD"},
        {0xA0, kAny, 0x09, 2, "status is degrade rebuilding"},
        {0xA0, kAny, 0x0A, 2, "status is done rebuilding"},
        {0xA0, kAny, 0x0B, 2, "status is optimal"},
        {0xA0, kAny, 0x0C, 2, "rebuild function failed"},
        {0xA1, kAny, 0x00, 3, "does not exist"},
        {0xA1, kAny, 0x01, 3, "fails to reach Gen 3"},
        {0xA1, kAny, 0x02, 3, "SMART status error"},
        {0xA2, kAny, 0x00, 3, "PCIe Link Width fails to reach 2x"},
        {0xA2, kAny, 0x01, 2, "FW is updated"},
        {0xA2, kAny, 0x02, 2, "OpROM FW is updated"},
        {0xA2, kAny, 0x03, 2, "FW crc checksum error"},
        {0xA2, kAny, 0x04, 2, "OpROM FW crc checksum error"},
        {0xA2, kAny, 0x05, 2, "Start FW fails"},
        {0xA2, kAny, 0x06, 2, "Transmit FW fails"},
        {0xA2, kAny, 0x07, 2, "Verify FW fails"},
    };
    return oemBlock(0xD5, "SATARaid", "RAID", 0, kEvents);
}();

// The sensor type keeps most blocks apart, and the three D4h blocks differ in event data 1, so
// their order is free. Inside kAocStorage the order does matter: A0h, A1h, A5h and A7h occur twice
// there, and the card's own row must remain the first of each pair.
constexpr auto kRows = join(kPowerSupply, kChipSet, kAocStorage, kAocNetwork, kVarnoth,
                            kMachineCheck, kLinkErrors, kIoHubErrors, kSataRaid);
// 12 + 197 + 14 + 15 + 10 + 64 + 13 + 139 + 24, in the order of the join. A change to any block,
// even one sized from its lists, has to be carried over here.
static_assert(kRows.size() == 488);

}  // namespace

// Points into kRows, which has static storage, so the pointer stays valid for the whole run and
// nothing has to be freed.
const EventTable<ipmi_oem_event_sensor_types> oem_event_types = {kRows.data(), int(kRows.size())};
