// Detail texts: what an event's data bytes say beyond its table text (DIMM locations in
// the notation of the board family, slots, buses, controllers, banks). Most sensor types
// follow one rule of the table below; the few whose text is built from a list of names
// have their own function.
#include <cstdio>
#include <cstring>

#include "generic_util.h"
#include "sel_util.h"

// Adds to an event description what the event's data bytes say, either after the existing text or
// by rewriting the description around it. getOEMSensorTypeDesc packs the bytes into an Event and
// picks, by sensor type, a function of its own or applyRule, which searches the rule table, fills
// the row's format through argValue and then appends or rewrites. Two globals steer the wording:
// isOnlyOneCPU decides whether some table texts carry a processor number, and boardType selects
// the DIMM notation. The description must be a terminated string in a buffer of kSelDescSize
// bytes, the limit the writes use.
int isOnlyOneCPU = 0;
// The family number from classifyBoard, 0 when the name is not recognised. It keeps its value
// between events; dimmLocation sets it anew when boardName is empty and getBoardID returns 0.
int boardType = 0;

namespace {

constexpr BYTE kTypeOem = 0x70;

// ---- board families ----

template <size_t N>
bool containsAny(const char* name, const char* const (&marks)[N])
{
    for (const char* mark : marks) {
        // A mark counts anywhere in the name and case matters, so a short mark covers longer ones:
        // "K10" also hits "K10WPZ".
        if (strstr(name, mark)) return true;
    }
    return false;
}

// Tested before the check for known marks, so these need no entry in kKnownMarks.
constexpr const char* kFamily6Marks[] = {"W3", "W4"};
// These let a name past the type 0 exit without placing it in a family: a name whose sole mark is
// "W2" ends as type 1.
constexpr const char* kSkipUnknownMarks[] = {"W1R", "W2"};
// A name with no mark from here or from kSkipUnknownMarks is type 0. The marks of kNewMarks and of
// families 2 to 5 must be covered here too, directly or by a shorter mark as "K9E" covers "K9EGV";
// otherwise classifyBoard returns before it tests them.
constexpr const char* kKnownMarks[] = {"W9R", "W10R", "W11", "W12", "W13", "W14", "J11",
                                       "J12", "J13",  "J14", "Y11", "Y12", "K9E", "K9W",
                                       "K9TN", "K9TL", "K10", "K11", "K12", "K13", "K14"};
constexpr const char* kNewMarks[] = {"W11", "W12", "W13", "W14", "J11", "J12", "J13",
                                     "J14", "Y11", "Y12", "K11", "K12", "K13", "K14"};
constexpr const char* kFamily5Marks[] = {"K10ZAR"};
constexpr const char* kFamily4Marks[] = {"K10WUF", "K10WPE"};
constexpr const char* kFamily3Marks[] = {"K10WPZ", "K10EPH"};
constexpr const char* kFamily2Marks[] = {"K9EGV", "K9EP", "K9TN"};

// ---- the rule table ----

// What a rule formats from the event.
enum class Arg : BYTE {
    None,
    Ed1,
    Ed2,
    Ed3,
    Ed2Low,       // ED2 & 0Fh
    Ed2High,      // ED2 >> 4
    Ed2Top,       // ED2 >> 6
    Ed2Low6,      // ED2 & 3Fh
    Ed2Minus16,   // ED2 - 16
    Ed3Low,       // ED3 & 0Fh
    Ed3Low5,      // ED3 & 1Fh
    Ed3Top,       // ED3 >> 6
    Ed3LowPlus1,  // (ED3 & 0Fh) + 1
    Watts,        // ED3 x 256 + ED2
    BankLetter,   // A + ((ED3 >> 2) & 7)
    BankDimm,     // (ED3 & 3) + 1
    BankCpu,      // (ED3 >> 5) + 1
    SlotLetter,   // A + (ED3 >> 3)
    SlotDimm,     // (ED3 & 7) + 1
    SlotCpu,      // (ED2 & 7) + 1
};

// Matches when (byte & mask) lies in lo..hi; the default matches every byte.
struct Range {
    BYTE mask = 0, lo = 0, hi = 0;
    // With the default mask 0 the masked byte is 0, which lies in 0..0. A mask of 0Fh with 3..3
    // tests the low nibble alone, so 03h, 13h and F3h match.
    bool has(BYTE b) const { return BYTE(b & mask) >= lo && BYTE(b & mask) <= hi; }
};
constexpr Range is(BYTE v) { return {0xFF, v, v}; }
constexpr Range within(BYTE lo, BYTE hi) { return {0xFF, lo, hi}; }

// The two slot tests split the low five bits of ED3 at 17h, so one or the other holds for any
// event.
enum class Ed3Test : BYTE { Any, NotFF, SlotInSpec, SlotOutOfSpec };
enum class CpuTest : BYTE { Any, OnlyOne, Several };
enum class Action : BYTE {
    Append,  // the text after the old text
    Prefix,  // rewritten: the text, then the old text
};

// The fields from st to cpu must all match; the rest say what to write. A condition left out of a
// row accepts anything, except st, which has no such default.
struct DetailRule {
    BYTE st;
    int sn = -1;          // required sensor number, -1 any
    bool type70 = false;  // the event type byte must be 70h
    Range ed1{};
    Range ed2{};
    Ed3Test ed3 = Ed3Test::Any;
    CpuTest cpu = CpuTest::Any;
    Action action = Action::Append;
    const char* format = "";
    // In the order of the format's conversions. The values are passed as int, so a format can use
    // %d, %c or %X but not %s.
    Arg args[3] = {Arg::None, Arg::None, Arg::None};
    // applyRule caps this at its own 128-byte buffer. The 8 of sensor type C1h leaves seven
    // characters, enough for " -16" up to " 239".
    size_t textSize = 128;  // the buffer the text is formatted into
    size_t oldSize = 32;    // a rewrite keeps this much of the old text (terminator included)
};

// First matching rule of the sensor type wins.
constexpr DetailRule kDetailRules[] = {
    {.st = 0x05, .ed1 = is(0x04),
     .format = " (system is unplugged from LAN, network controller: 0x%02X)", .args = {Arg::Ed3},
     .textSize = 64},
    {.st = 0x07, .ed1 = {0x0F, 0x03, 0x03},
     .format = ", Last POST Code before FRB-2 reset was 0x%02X", .args = {Arg::Ed3}},
    {.st = 0x10, .ed1 = is(0x01), .format = " Type Code 0x%02X, Offset 0x%02X",
     .args = {Arg::Ed2, Arg::Ed3}},
    {.st = 0x10, .ed1 = is(0x05), .format = ": %d percent full", .args = {Arg::Ed3}},
    {.st = 0x13, .ed1 = within(0x04, 0x05), .format = " @Bus%02X(DevFn%02X)",
     .args = {Arg::Ed2, Arg::Ed3}},
    {.st = 0x13, .ed1 = within(0x07, 0x08), .format = " @Bus%02X(DevFn%02X)",
     .args = {Arg::Ed2, Arg::Ed3}},
    {.st = 0x13, .ed1 = is(0x0A), .format = " @Bus%02X(DevFn%02X)", .args = {Arg::Ed2, Arg::Ed3}},
    {.st = 0x21, .format = ", slot number: %d", .args = {Arg::Ed3}},
    {.st = 0x28, .type70 = true, .action = Action::Prefix, .format = "StorageController%d ",
     .args = {Arg::Ed2Low}, .oldSize = 64},
    {.st = 0x29, .type70 = true, .format = " (StorageController%d)", .args = {Arg::Ed2Low}},
    {.st = 0xC1, .format = " %d", .args = {Arg::Ed2Minus16}, .textSize = 8},
    {.st = 0xC2, .ed2 = within(0x2B, 0x2C), .action = Action::Prefix, .format = "CPU%d ",
     .args = {Arg::Ed2}, .oldSize = 128},
    {.st = 0xC3, .ed1 = is(0x06), .action = Action::Prefix, .format = "CPU %d UPI %d ",
     .args = {Arg::Ed2Low, Arg::Ed3Low}},
    {.st = 0xC4, .sn = 0x5F, .type70 = true, .ed1 = {0xA0, 0xA0, 0xA0}, .action = Action::Prefix,
     .format = "PDSlot%d (Enclosure%d, StorageController%d) ",
     .args = {Arg::Ed2, Arg::Ed3Low5, Arg::Ed3Top}, .oldSize = 64},
    {.st = 0xC4, .sn = 0x5F, .type70 = true, .format = " @ PDSlot%d", .args = {Arg::Ed2}},
    {.st = 0xC4, .sn = 0xFF, .type70 = true, .ed1 = within(0xA0, 0xA2),
     .format = " @physical slot%d", .args = {Arg::Ed2Low}},
    {.st = 0xC4, .sn = 0xFF, .type70 = true, .ed1 = within(0xA3, 0xA8),
     .format = " @physical slot%d @logical slot%d", .args = {Arg::Ed2Low, Arg::Ed2High}},
    {.st = 0xC5, .type70 = true, .ed1 = within(0xA1, 0xFF), .action = Action::Prefix,
     .format = "System NIC (%d, Port%d) ", .args = {Arg::Ed3, Arg::Ed2}},
    {.st = 0xC9, .ed3 = Ed3Test::NotFF, .cpu = CpuTest::Several, .format = " (CPU%d)",
     .args = {Arg::Ed3LowPlus1}},
    {.st = 0xCB, .format = " ED1: 0x%02X, ED2: 0x%02X, ED3: 0x%02X",
     .args = {Arg::Ed1, Arg::Ed2, Arg::Ed3}},
    {.st = 0xCC, .ed3 = Ed3Test::NotFF, .cpu = CpuTest::OnlyOne, .format = ". (DIMM%c%d)",
     .args = {Arg::BankLetter, Arg::BankDimm}},
    {.st = 0xCC, .ed3 = Ed3Test::NotFF, .cpu = CpuTest::Several, .format = ". (P%d-DIMM%c%d)",
     .args = {Arg::BankCpu, Arg::BankLetter, Arg::BankDimm}},
    {.st = 0xCD, .sn = 0xFE, .ed3 = Ed3Test::NotFF, .cpu = CpuTest::OnlyOne,
     .format = " (DIMM%c%d)", .args = {Arg::SlotLetter, Arg::SlotDimm}},
    {.st = 0xCD, .sn = 0xFE, .ed3 = Ed3Test::NotFF, .cpu = CpuTest::Several,
     .format = " (P%d-DIMM%c%d)", .args = {Arg::SlotCpu, Arg::SlotLetter, Arg::SlotDimm}},
    {.st = 0xCE, .ed1 = is(0xA0), .ed2 = is(0x01), .action = Action::Prefix,
     .format = "Habana GPU card (%d) ", .args = {Arg::Ed3}},
    {.st = 0xD0, .ed1 = {0x0F, 0x00, 0x00}, .format = " (%d) IPv4 IP Change", .args = {Arg::Ed2}},
    {.st = 0xD0, .ed1 = {0x0F, 0x01, 0x01}, .format = " (%d) Link Up", .args = {Arg::Ed2}},
    {.st = 0xD0, .ed1 = {0x0F, 0x02, 0x02}, .format = " (%d) Link Down", .args = {Arg::Ed2}},
    {.st = 0xD0, .ed1 = {0x0F, 0x08, 0x08}, .format = " (%d) IPv6 IP Change", .args = {Arg::Ed2}},
    {.st = 0xD1, .ed3 = Ed3Test::SlotInSpec, .action = Action::Prefix,
     .format = "Device @ %d CPLD @ %d Slot @ %d ",
     .args = {Arg::Ed2High, Arg::Ed2Low, Arg::Ed3Low5}},
    {.st = 0xD1, .ed3 = Ed3Test::SlotOutOfSpec, .action = Action::Prefix,
     .format = "Out of Spec Definition "},
    {.st = 0xD5, .ed1 = is(0xA0), .action = Action::Prefix, .format = "Device%d VD%d ",
     .args = {Arg::Ed2Top, Arg::Ed2Low6}, .oldSize = 64},
    {.st = 0xD5, .ed1 = is(0xA1), .action = Action::Prefix, .format = "Device%d PD%d ",
     .args = {Arg::Ed2Top, Arg::Ed2Low6}, .oldSize = 64},
    {.st = 0xD5, .action = Action::Prefix, .format = "Device%d ", .args = {Arg::Ed2Top},
     .oldSize = 64},
    {.st = 0xD9, .action = Action::Prefix, .format = "Fan%d ", .args = {Arg::Ed2}},
    {.st = 0xEA, .ed1 = is(0x05), .format = " at %d W", .args = {Arg::Watts}},
    {.st = 0xF0, .action = Action::Prefix, .format = "0x%02X ", .args = {Arg::Ed1}},
};

struct Event {
    BYTE st, sn, evtType, ed1, ed2, ed3;
};

// Gives the number or character code for one conversion of a format. None yields 0 because
// applyRule passes three values whatever the format uses.
int argValue(Arg arg, const Event& e)
{
    switch (arg) {
    case Arg::None: return 0;
    case Arg::Ed1: return e.ed1;
    case Arg::Ed2: return e.ed2;
    case Arg::Ed3: return e.ed3;
    case Arg::Ed2Low: return e.ed2 & 0x0F;
    case Arg::Ed2High: return e.ed2 >> 4;
    case Arg::Ed2Top: return e.ed2 >> 6;
    case Arg::Ed2Low6: return e.ed2 & 0x3F;
    case Arg::Ed2Minus16: return e.ed2 - 16;
    case Arg::Ed3Low: return e.ed3 & 0x0F;
    case Arg::Ed3Low5: return e.ed3 & 0x1F;
    case Arg::Ed3Top: return e.ed3 >> 6;
    case Arg::Ed3LowPlus1: return (e.ed3 & 0x0F) + 1;
    // ED3 is the high byte: ED3 01h with ED2 2Ch gives 256 + 44 = 300, shown as " at 300 W".
    case Arg::Watts: return e.ed3 * 256 + e.ed2;
    // The Bank values unpack ED3 as three bits of CPU, three of letter and two of DIMM. ED3 2Dh
    // gives CPU 2, letter D and DIMM 2, so ". (P2-DIMMD2)".
    case Arg::BankLetter: return 'A' + ((e.ed3 >> 2) & 7);
    case Arg::BankDimm: return (e.ed3 & 3) + 1;
    case Arg::BankCpu: return (e.ed3 >> 5) + 1;
    // The Slot values use ED3's low three bits for the DIMM and take the CPU from ED2. ED3 0Ah
    // with ED2 01h gives " (P2-DIMMB3)".
    case Arg::SlotLetter: return 'A' + (e.ed3 >> 3);
    case Arg::SlotDimm: return (e.ed3 & 7) + 1;
    case Arg::SlotCpu: return (e.ed2 & 7) + 1;
    }
    return 0;
}

bool matches(const DetailRule& r, const Event& e)
{
    if (r.st != e.st) return false;
    if (r.sn >= 0 && r.sn != e.sn) return false;
    // The whole byte is compared, so F0h does not count as 70h.
    if (r.type70 && e.evtType != kTypeOem) return false;
    if (!r.ed1.has(e.ed1) || !r.ed2.has(e.ed2)) return false;
    switch (r.ed3) {
    case Ed3Test::Any: break;
    case Ed3Test::NotFF: if (e.ed3 == 0xFF) return false; break;
    case Ed3Test::SlotInSpec: if ((e.ed3 & 0x1F) > 0x17) return false; break;
    case Ed3Test::SlotOutOfSpec: if ((e.ed3 & 0x1F) <= 0x17) return false; break;
    }
    // The paired rows of CCh and CDh exclude each other through this flag. C9h has a row for
    // several CPUs alone, so with a single CPU its description stays as it was.
    if (r.cpu == CpuTest::OnlyOne && !isOnlyOneCPU) return false;
    if (r.cpu == CpuTest::Several && isOnlyOneCPU) return false;
    return true;
}

void append(char* desc, const char* text) { strAppend(desc, kSelDescSize, text); }

// The description becomes `front` followed by the old text, cut to oldSize - 1 characters.
void rewrite(char* desc, const char* front, size_t oldSize)
{
    // The old text has to be saved first, because desc is emptied before the front part goes in.
    // An oldSize of 32 keeps at most 31 characters of it.
    char old[kSelDescSize];
    size_t keep = oldSize < sizeof old ? oldSize : sizeof old;
    old[0] = '\0';
    strAppend(old, keep, desc);
    desc[0] = '\0';
    append(desc, front);
    append(desc, old);
}

// Applies the first matching row and stops, so a narrow row must stand before a wider one of the
// same type: D5h with ED1 A0h takes the VD row, and an ED1 other than A0h or A1h reaches the plain
// "Device%d" row. Returns false with desc untouched when no row matches.
bool applyRule(const Event& e, char* desc)
{
    for (const DetailRule& r : kDetailRules) {
        if (!matches(r, e)) continue;
        char text[128];
        size_t size = r.textSize < sizeof text ? r.textSize : sizeof text;
        // Arguments beyond those the format uses are evaluated and ignored. A text too long for
        // size is cut and still terminated.
        snprintf(text, size, r.format, argValue(r.args[0], e), argValue(r.args[1], e),
                 argValue(r.args[2], e));
        if (r.action == Action::Append) append(desc, text);
        else rewrite(desc, text, r.oldSize);
        return true;
    }
    return false;
}

// ---- the texts built from name lists ----

template <size_t N>
const char* nameOf(const char* const (&names)[N], unsigned i, const char* otherwise = "")
{
    // The index comes straight from event bytes, so it is checked here. An entry inside the list
    // may itself be null, as in kFruStateCauses, and is then returned as null.
    return i < N ? names[i] : otherwise;
}

// Indexed by the high nibble of ED2, so the 16 entries cover each possible value. The null
// entries, 0Bh to 0Eh, make fruStateChange print a reserved text; removing them would shift the
// last cause from 0Fh.
constexpr const char* kFruStateCauses[] = {
    "Normal State Change",
    "Change Commanded by software external to FRU",
    "State Change due to operator changing a Handle latch",
    "State Change due to operator pressing the hot swap push button",
    "State Change due to FRU programmatic action",
    "Communication Lost",
    "Communication Lost due to local failure",
    "State Change due to unexpected extraction",
    "State Change due to operator intervention/update",
    "Unable to compute IPMB address",
    "Unexpected Deactivation",
    nullptr, nullptr, nullptr, nullptr,
    "State Change, Cause Unknown",
};

constexpr const char* kPowerGoodNames[] = {"PE_RT_1V2_B_PG",  "PE_RT_1V2_A_PG", "PE_RT_0V9_D2_PG",
                                           "PE_RT_0V9_D1_PG", "PE_RT_0V9_A2_PG", "PE_RT_0V9_A1_PG",
                                           "P1V8_PCIE_D_PG"};

constexpr const char* kNicHealth[] = {"Unknown",        "Normal",         "Non-Critical",
                                      "Critical",       "Fatal",          "Upper Non-Critical",
                                      "Lower Non-Critical", "Upper Critical", "Lower Critical",
                                      "Upper Fatal",    "Lower Fatal"};

constexpr const char* kBankNames[] = {"Unknown", "IFU", "DCU", "DTLB", "MLC",
                                      "PCU",     "IIO", "CHA", "UPI"};

constexpr const char* kColdPlateDevices[] = {"CPU", "PCIE", "GPU", "MEM", "PLX"};

// Splits ED2 into the cause (high nibble) and the previous state offset (low nibble). ED2 C4h
// appends "Reserved (0x0C)" as the cause and 0x04 as the previous offset.
void fruStateChange(const Event& e, char* desc)
{
    unsigned cause = e.ed2 >> 4;
    char reserved[32];
    const char* text = nameOf(kFruStateCauses, cause, nullptr);
    if (!text) {
        snprintf(reserved, sizeof reserved, "Reserved (0x%02X)", cause);
        text = reserved;
    }
    char previous[8];
    snprintf(previous, sizeof previous, "0x%02X", e.ed2 & 0x0F);
    append(desc, ". Cause of State change: ");
    append(desc, text);
    append(desc, ", Previous state offset value: ");
    append(desc, previous);
}

void cpldPowerGood(const Event& e, char* desc)
{
    // The caller lets through ED2 30h to 32h, so the last form stands for 32h.
    const char* form = e.ed2 == 0x30 ? "Hotswap Controller %s %s"
                       : e.ed2 == 0x31 ? "Retimer %s %s"
                                       : "Intel OAM %s %s";
    char old[128];
    old[0] = '\0';
    strAppend(old, sizeof old, desc);
    char text[128];
    // The signal name goes between the device and the old text, which is why the description is
    // rebuilt and not extended. An ED3 above 6 shows "UNKNOWN".
    snprintf(text, sizeof text, form, nameOf(kPowerGoodNames, e.ed3, "UNKNOWN"), old);
    desc[0] = '\0';
    append(desc, text);
}

void nicHealthTransition(const Event& e, char* desc)
{
    // The old text names the state reached and ED3 the state left. The copy, cut to 31 characters,
    // is needed because snprintf writes into desc, which must not also be its source.
    char old[32];
    old[0] = '\0';
    strAppend(old, sizeof old, desc);
    snprintf(desc, kSelDescSize, "System NIC in Slot %d, Health transition to %s from %s", e.ed2,
             old, nameOf(kNicHealth, e.ed3));
}

void processorBank(const Event& e, char* desc)
{
    char text[64];
    snprintf(text, sizeof text, ", CPUSocket#%d", (e.ed2 >> 4) & 7);
    append(desc, text);
    // Bit 7 of ED2 decides what the low nibble means. A3h gives socket 2 and stack 3; 23h gives
    // socket 2 and bank type DTLB. Bank numbers 9 to 15 have no name and leave the text after
    // "BankType: " empty.
    if (e.ed2 & 0x80) {
        snprintf(text, sizeof text, ", CPUStack#%d", e.ed2 & 0x0F);
    } else {
        unsigned bank = e.ed2 & 0x0F;
        const char* name = nameOf(kBankNames, bank);
        // ED1 04h renames two banks: 0 becomes "None" and 8 becomes "KTI".
        if (e.ed1 == 0x04 && bank == 0) name = "None";
        if (e.ed1 == 0x04 && bank == 8) name = "KTI";
        snprintf(text, sizeof text, ", BankType: %s", name);
    }
    append(desc, text);
}

// The high nibble of ED1 selects the kind of location and so how ED2 and ED3 are read. The text is
// built in a local buffer and copied back at the end; for an unlisted kind just the old text, cut
// to 63 characters, comes back.
void componentLocation(const Event& e, char* desc)
{
    char text[kSelDescSize];
    text[0] = '\0';
    strAppend(text, 64, desc);  // the old text
    char part[64];
    switch (e.ed1 & 0xF0) {
    case 0x10:
        snprintf(part, sizeof part, " on CPU Slot%d", e.ed2 >> 4);
        strAppend(text, sizeof text, part);
        break;
    case 0x20:
        // ED2 2Dh splits into 1, 3 and 1, giving " on P2-DIMMD2".
        snprintf(part, sizeof part, " on P%d-DIMM%c%d", (e.ed2 >> 5) + 1, 'A' + ((e.ed2 >> 2) & 7),
                 (e.ed2 & 3) + 1);
        strAppend(text, sizeof text, part);
        break;
    case 0x30:
        snprintf(part, sizeof part, " on CPU PCI-E Slot%d", e.ed2 >> 4);
        strAppend(text, sizeof text, part);
        break;
    case 0x40:
        snprintf(part, sizeof part, " on PCH PCI-E Slot%d", e.ed2 >> 4);
        strAppend(text, sizeof text, part);
        break;
    case 0x50:
        snprintf(part, sizeof part, " on PCH HDD Slot%d on ", e.ed3);
        strAppend(text, sizeof text, part);
        strAppend(text, sizeof text, e.ed2 >= 0x10 && e.ed2 <= 0x1F   ? "sSATA"
                                     : e.ed2 >= 0x20 && e.ed2 <= 0x2F ? "SATA"
                                                                      : "Other");
        snprintf(part, sizeof part, " controller %d", e.ed2 & 0x0F);
        strAppend(text, sizeof text, part);
        break;
    case 0x60: {
        int oem = e.ed2 >> 4;
        if (oem <= 6) snprintf(part, sizeof part, " on VNQ%d", oem);
        else snprintf(part, sizeof part, "%s", oem == 7 ? " on DRO" : oem == 8 ? " on WEKL"
                                                                      : " on Other OEM Slot");
        strAppend(text, sizeof text, part);
        // Up to three further slots, one per nibble; a zero nibble is skipped and does not end the
        // chain. ED2 23h with ED3 40h gives " on VNQ2->Slot3->Slot4".
        const int chain[] = {e.ed2 & 0x0F, e.ed3 >> 4, e.ed3 & 0x0F};
        for (int slot : chain) {
            if (slot == 0) continue;
            snprintf(part, sizeof part, "->Slot%d", slot);
            strAppend(text, sizeof text, part);
        }
        break;
    }
    default:
        break;
    }
    desc[0] = '\0';
    append(desc, text);
}

void coldPlateLeak(const Event& e, char* desc)
{
    // Stays empty for an ED3 of 0 or above 15, so the device name then appears without a number.
    // ED2 01h with ED3 02h gives ", PCIE2 Switch Cold Plate, has leakage".
    char index[4] = "";
    if (e.ed3 >= 1 && e.ed3 <= 15) snprintf(index, sizeof index, "%d", e.ed3);
    char text[128];
    snprintf(text, sizeof text,
             e.ed2 == 0x01 ? ", %s%s Switch Cold Plate, has leakage" : ", %s%s Cold Plate, has leakage",
             nameOf(kColdPlateDevices, e.ed2, "Reserved"), index);
    append(desc, text);
}

// ---- DIMM location of memory events ----

void dimmLocation(const Event& e, char* desc)
{
    // Two zero bytes add no location for 0Ch. Type D3h is not exempt and goes on.
    if (e.st == 0x0C && e.ed2 == 0 && e.ed3 == 0) return;
    const int slot = e.ed2 >> 4;
    // Turns the low nibble into a digit character: 0Ah gives 31h, '1', and 0Bh gives '2'. In the
    // same way 40h + slot makes slot 1 the letter 'A'.
    const int dimm = 0x27 + (e.ed2 & 0x0F);
    const int cpu = (e.ed3 & 3) + 1;
    char text[128];
    // With a name present, boardType is used as it stands. Otherwise the board is queried:
    // kBoardIdZero yields a text listing the notations side by side, 0 leads to classification,
    // and another result leaves boardType unchanged.
    if (boardName[0] == '\0') {
        BYTE cc = getBoardID();
        if (cc == kBoardIdZero) {
            snprintf(text, sizeof text,
                     " [@DIMM%c%c(CPU%x)K10,K9 Romley EP,EX][@DIMM%c%c(CPU%x)K9 Romley EN]"
                     "[@DIMM%2X(CPU%x)K8]",
                     0x40 + slot + 4 * (e.ed3 & 3), dimm, cpu, 0x40 + slot + 3 * (e.ed3 & 3), dimm,
                     cpu, e.ed2, cpu);
            append(desc, text);
            return;
        }
        if (cc == 0) boardType = classifyBoard(boardName);
    }
    switch (boardType) {
    case 1:
        // Letters run on across CPUs, four per CPU here and three in type 2. ED2 2Bh with ED3 01h
        // gives " @DIMMF2(CPU2)" here and " @DIMME2(CPU2)" there.
        snprintf(text, sizeof text, " @DIMM%c%c(CPU%X)", 0x40 + slot + 4 * (e.ed3 & 3), dimm, cpu);
        break;
    case 2:
        snprintf(text, sizeof text, " @DIMM%c%c(CPU%X)", 0x40 + slot + 3 * (e.ed3 & 3), dimm, cpu);
        break;
    case 3: {
        // From 50h on the letters restart at 'A' for the second controller. ED2 6Ah with ED3 01h
        // gives " @DIMMB1(P2M2)".
        int controller = e.ed2 < 0x50 ? 1 : 2;
        int letter = (controller == 1 ? 0x40 : 0x3C) + slot;
        snprintf(text, sizeof text, " @DIMM%c%d(P%dM%d)", letter, (e.ed2 & 0x0F) - 9,
                 (e.ed3 & 0x0F) + 1, controller);
        break;
    }
    case 4:
        snprintf(text, sizeof text, " @DIMM%c%c(CPU%X)", 0x40 + slot, dimm, cpu);
        break;
    case 5:
    case 6:
        // Three bits of ED3 count here, so CPU numbers reach 8 where the other CPU forms stop at
        // 4.
        snprintf(text, sizeof text, " @DIMM%c%c(CPU%X)", 0x40 + slot, dimm, (e.ed3 & 7) + 1);
        break;
    default:
        // Without a known family ED2 is shown as raw hex: 2Bh with ED3 01h gives " @DIMM2B(CPU2)".
        snprintf(text, sizeof text, " @DIMM%2X(CPU%X)", e.ed2, cpu);
        break;
    }
    append(desc, text);
}

}  // namespace

// The first hit decides, so the order of the tests matters. "K10WPZ" passes the known marks
// through "K10", misses the lists for 6, 5 and 4 and returns 3; a bare "K10" falls through to 1.
int classifyBoard(const char* name)
{
    if (containsAny(name, kFamily6Marks)) return 6;
    if (!containsAny(name, kSkipUnknownMarks) && !containsAny(name, kKnownMarks)) return 0;
    if (containsAny(name, kNewMarks)) return 6;
    if (containsAny(name, kFamily5Marks)) return 5;
    if (containsAny(name, kFamily4Marks)) return 4;
    if (containsAny(name, kFamily3Marks)) return 3;
    if (containsAny(name, kFamily2Marks)) return 2;
    return 1;
}

// A case that breaks goes on to the rule table, one that returns does not. A sensor type with
// neither a case nor a matching row leaves the description unchanged.
void getOEMSensorTypeDesc(BYTE sensorType, BYTE sensorNumber, BYTE evtType, BYTE ed1, BYTE ed2,
                          BYTE ed3, char* description)
{
    const Event e{sensorType, sensorNumber, evtType, ed1, ed2, ed3};
    switch (sensorType) {
    case 0x0C:
    case 0xD3: dimmLocation(e, description); return;
    case 0x2C: fruStateChange(e, description); return;
    case 0xC2:
        if (ed2 >= 0x30 && ed2 <= 0x32) {
            cpldPowerGood(e, description);
            return;
        }
        break;
    case 0xC5:
        // The table row for C5h starts at ED1 A1h, so for event type 70h the two paths meet
        // without overlapping.
        if (evtType == kTypeOem && ed1 <= 0xA0) {
            nicHealthTransition(e, description);
            return;
        }
        break;
    case 0xD4: processorBank(e, description); return;
    case 0xDC: componentLocation(e, description); return;
    case 0xEB:
        if (ed1 == 0x00) coldPlateLeak(e, description);
        return;
    default: break;
    }
    applyRule(e, description);
}
