// Memory reference codes of the BIOS (sensor type CCh): `code` is the major code in event
// data 1, `offset` the minor code in event data 2 (FFh: any). The decoder picks the table by
// the sensor number: FFh Grantley, 00h Greenlow, FEh Purley.
#include "sel_tables.h"
#include "sel_tables_build.h"

namespace {

using namespace sel_tables_build;

// One row of a memory reference code table.
struct Mrc {
    // The major codes don't have to be sorted. kGrantley puts 0Bh and EBh after F0h, and
    // kPurleyTail puts CCh after FAh, so a search that relied on ascending order would miss rows.
    BYTE code;
    // A row with kAny here covers the same events as any row with an exact minor code under the
    // same major code. The exact rows therefore have to come first, or a search from the top would
    // stop at the general text.
    BYTE offset;
    BYTE severity;
    const char* desc;
};

// Expands a compact code list into full rows at compile time; N is deduced from the braced list,
// so no count has to be kept by hand. Each identifier number is `first` plus the row's position,
// not the code: with first = 38, the fourth entry gets 41 whatever its major code. Inserting or
// moving an entry therefore renumbers every row after it, while appending at the end leaves the
// existing numbers alone.
template <std::size_t N>
constexpr std::array<EventRow, N> mrcTable(std::string_view type, std::string_view prefix,
                                           int first, const Mrc (&codes)[N])
{
    // The braces are needed: before C++20 a constexpr function may not hold an uninitialised
    // local, even if the loop fills every element.
    std::array<EventRow, N> rows{};
    for (std::size_t i = 0; i < N; ++i) {
        // Rows of one table differ in their keys only by major and minor code; the kAny and kOem
        // arguments are the same for all of them.
        rows[i] = eventRow(codes[i].code, codes[i].offset, kAny, kOem, codes[i].severity, prefix,
                           first + int(i), type, {codes[i].desc});
    }
    return rows;
}

// Major code 07h has five exact minor codes (02h, 05h, 06h, 08h, 0Ah) ahead of its kAny row, and
// that order must stay. Most other codes with an exact minor code have no kAny row behind them:
// 09h matches with minor code 02h only. The numbers run from 0 to 22 by position, which is why 0Bh
// and EBh, at the end, have 21 and 22.
constexpr auto kGrantley = mrcTable("BIOS", "", 0, {
    {0x07, 0x02, 2, "Max number of ranks exceeded on the channel"},
    {0x07, 0x05, 2, "The number of ranks on this device is not supported"},
    {0x07, 0x06, 2, "This DIMM does not support DDR4-1333 or higher"},
    {0x07, 0x08, 2, "Channel configuration is not supported"},
    {0x07, 0x0A, 2, "DDR4 voltage is not supported"},
    {0x07, kAny, 2, "Memory DIMM incompatible with memory controllers"},
    {0x09, 0x02, 2, "Failed to honor Lockstep mode"},
    {0x0A, kAny, 2, "(runtime) Failing DIMM: DIMM location and Mapped-Out"},
    {0x0C, 0x02, 2, "Failed to honor Mirror mode"},
    {0x0E, kAny, 2, "Failed to honor Interleave mode"},
    {0x14, 0x01, 2, "Memory training failure"},
    {0x15, 0x01, 2, "Memory training failure"},
    {0x16, kAny, 2, "Memory training failure"},
    {0x17, 0x01, 2, "Incorrect memory DIMM population"},
    {0x26, kAny, 2, "Memory signal is too marginal"},
    {0x30, kAny, 2, "Failing DIMM: DIMM location (Correctable memory component found)"},
    {0x31, kAny, 2, "Failing DIMM: DIMM location (Uncorrectable memory component found)"},
    {0xE8, kAny, 3, "No memory DIMM detected, install memory DIMMs"},
    {0xED, kAny, 3, "Incorrect memory DIMM population, check Memory Population Rule"},
    {0xEF, kAny, 3, "Memory initialization panic, apply AC Reset"},
    {0xF0, kAny, 3, "Failed to program memory voltage regulator"},
    {0x0B, 0x1C, 2, "Uncorrectable error found, Memory Rank is disabled"},
    {0xEB, 0x02, 2, "Hardware memtest failed"},
});
// Stops the build when a row is added or dropped by accident. A deliberate change has to update
// this number too.
static_assert(kGrantley.size() == 23);

// Major codes 01h to 22h in order; the minor code is not looked at.
constexpr auto kGreenlow = [] {
    // The position in this list is the major code minus one, so the order is part of the data.
    // "MRC DIMM Not Supported" is at index 13 and so belongs to code 0Eh. A name inserted in the
    // middle would shift the meaning of every code after it.
    constexpr const char* kNames[] = {
        "MRC Fail",
        "MRC Wrong Input Parameter",
        "MRC CAS Error",
        "MRC Timing Error",
        "MRC Sense AMP Error",
        "MRC Read MPR Error",
        "MRC Read Leveling Error",
        "MRC Write Leveling Error",
        "MRC Data Time Centering 1D Error",
        "MRC Write Voltage 2D Error",
        "MRC Read Voltage 2D Error",
        "MRC Misc Training Error",
        "MRC WR Error",
        "MRC DIMM Not Supported",
        "MRC Channel Not Supported",
        "MRC Pi Setting Error",
        "MRC DQS Pi Setting Error",
        "MRC Device Busy",
        "MRC Frequency Change",
        "MRC Reut Sequence Error",
        "MRC CRC Error",
        "MRC Frequency Error",
        "MRC Dimm Not Exist",
        "MRC Cold Boot Required",
        "MRC Round Trip Latency Error",
        "MRC Mixed DIMM System",
        "MRC Alias Detected",
        "MRC Retrain",
        "MRC RTP Error",
        "MRC Unsupported Technology",
        "MRC Mapping Error",
        "MRC Socket Not Supported",
        "MRC Controller Not Supported",
        "MRC Rank Not Supported",
    };
    std::array<EventRow, std::size(kNames)> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Unlike the other two tables, every row here gets the same identifier number, 0, and
        // severity 0; only the major code and the text change from row to row.
        rows[i] = eventRow(BYTE(0x01 + i), kAny, kAny, kOem, 0, "", 0, "BIOS", {kNames[i]});
    }
    return rows;
}();
// 34 names starting at 01h end at 22h, the last code of the range. The check catches a lost or
// doubled name, but not two names that have changed places.
static_assert(kGreenlow.size() == 34);

// The minor code is not looked at; the last row (FFh) stands for every other major code.
constexpr auto kPurleyHead = mrcTable("BIOS OEM Memory Event", "BIOS", 38, {
    {0x07, kAny, 2, "Memory DIMM incompatible with memory controllers"},
    {0x09, kAny, 2, "Failed to honor Lockstep mode"},
    {0x0A, kAny, 2, "(runtime) Failing DIMM: DIMM location and Mapped-Out"},
    {0x0B, kAny, 2, "Memory test failed, Memory Rank is disabled"},
    {0x0C, kAny, 2, "Failed to honor Mirror mode"},
    {0x0D, kAny, 2, "Partial Mirror mode is disabled"},
    {0x0E, kAny, 2, "Failed to honor Interleave mode"},
    {0x0F, kAny, 2, "DIMM communication failed"},
    {0x10, kAny, 2, "Sparing is disabled"},
    {0x11, kAny, 2, "Patrol Scrub disable"},
    {0x14, kAny, 2, "Memory training failure"},
    {0x15, kAny, 2, "Memory training failure"},
    {0x17, kAny, 2, "Incorrect memory DIMM population"},
    {0x1F, kAny, 2, "Early read ID training warning"},
    {0x24, kAny, 2, "DQ swizzling failed"},
    {0x26, kAny, 2, "Memory signal is too marginal"},
    {0x28, kAny, 2, "FNV opcode invalid"},
    {0x29, kAny, 2, "Memory training failure"},
    {0x2A, kAny, 2, "No memory DIMM detected, install memory DIMMs"},
    {0x30, kAny, 2, "Failing DIMM: DIMM location (Correctable memory component found)"},
    {0x31, kAny, 2, "Failing DIMM: DIMM location (Uncorrectable memory component found)"},
    {0x34, kAny, 2, "Difference completion delay is exceeded"},
    {0x35, kAny, 2, "Post Package Repair fail"},
    {0x36, kAny, 2, "Check bounds error"},
    {0x39, kAny, 2, "NVMDIMM boot related warning"},
    {0x3A, kAny, 2, "Adaptive Dual Device Data Correction is disabled"},
    {0x3B, kAny, 2, "Single Device Data Correction is disabled"},
    {0x3C, kAny, 2, "NVMDIMM controller FW is out of date"},
    {0x3F, kAny, 2, "Post Package Repair success"},
});

// 49h to 4Fh: the enhanced post package repair states.
constexpr auto kPurleyRepair = [] {
    // The order follows the codes: "finished" is 49h, "success" 4Ch and "fail" 4Fh.
    constexpr const char* kStates[] = {"finished", "in process", "over heat", "success",
                                       "disabled", "overflow",   "fail"};
    std::array<EventRow, std::size(kStates)> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The numbering goes on where kPurleyHead stops. With 29 rows there, numbered 38 to 66,
        // the states get 67 to 73; "fail" is i = 6, code 4Fh, number 73. Taking the start from
        // size() keeps the numbers free of gaps and overlaps when the head grows.
        rows[i] = eventRow(BYTE(0x49 + i), kAny, kAny, kOem, 2, "BIOS",
                           38 + int(kPurleyHead.size() + i), "BIOS OEM Memory Event",
                           {"Enhanced Post Package Repair status: ", kStates[i]});
    }
    return rows;
}();

// The start is worked out from both earlier parts: 38 + 29 + 7 = 74, so these 23 rows run from 74
// to 96. A row added to either part moves all of these numbers up by one.
constexpr auto kPurleyTail =
    mrcTable("BIOS OEM Memory Event", "BIOS",
             38 + int(kPurleyHead.size() + kPurleyRepair.size()), {
    {0x84, kAny, 2, "NVMDIMM controller Media status warning"},
    {0x8A, kAny, 2, "NVMDIMM Surprise Clock warning"},
    {0x8B, kAny, 2, "NVMDIMM FNV invalid Access"},
    {0x8C, kAny, 2, "MEMORY Boot Health log Warnings"},
    {0x8D, kAny, 2, "Memory Thermal Management Error"},
    {0xE0, kAny, 2, "Total Memory Encryption Error"},
    {0xE1, kAny, 2, "Crystal Ridge is not support"},
    {0xE2, kAny, 2, "Calculated DDRT to DDR4 Roundtrip not in valid range"},
    {0xE8, kAny, 3, "No memory DIMM detected, install memory DIMMs"},
    {0xEB, kAny, 3, "Memory is not usefull"},
    {0xEC, kAny, 3, "Memory error (Vendor:IDT)"},
    {0xED, kAny, 3, "Incorrect memory DIMM population, check Memory Population Rule"},
    {0xEF, kAny, 3, "Memory initialization panic, apply AC Reset"},
    {0xF0, kAny, 3, "Failed to program voltage regulator"},
    {0xF4, kAny, 3, "Memory controller error"},
    {0xF5, kAny, 3, "Memory controller error"},
    {0xF6, kAny, 3, "Processor SMBUS error"},
    {0xF7, kAny, 3, "PCU error"},
    {0xF8, kAny, 3, "NVMDIMM error"},
    {0xF9, kAny, 3, "Memory rank interleave error"},
    {0xFA, kAny, 3, "DIMM capacity exceeded SKU limit"},
    {0xCC, kAny, 3, "DIMM mapped out"},
    {0xFF, kAny, 3, "MajorCode"},
});

// The parts must be joined in this order. The numbers were worked out for it, and the catch-all
// FFh row has to end up last, since it would otherwise hide the exact codes behind it from a
// search that starts at the top.
constexpr auto kPurley = join(kPurleyHead, kPurleyRepair, kPurleyTail);
// 29 head rows, 7 repair states and 23 tail rows.
static_assert(kPurley.size() == 59);

}  // namespace

// The table only points at the rows. That is sound because the constexpr array has static storage
// and lives as long as the program. The count comes from the array itself, so the two can't drift
// apart.
const EventTable<ipmi_event_sensor_types> mrc_code_grantley = {kGrantley.data(),
                                                               int(kGrantley.size())};
// A const object at namespace scope is visible to other files only if an extern declaration comes
// before it, so the header's declaration and this definition have to keep the same name and type.
const EventTable<ipmi_event_sensor_types> mrc_code_greenlow = {kGreenlow.data(),
                                                               int(kGreenlow.size())};
const EventTable<ipmi_event_sensor_types> mrc_code_purley = {kPurley.data(),
                                                             int(kPurley.size())};
