// Event decoding: the table lookup that an event's type and sensor type choose, the
// rules that are not table lookups (S.M.A.R.T, memory reference codes, processor
// configuration, group sensors), then the fallbacks.
#include <cstdio>
#include <cstring>

#include "generic_util.h"
#include "sel_tables.h"
#include "sel_util.h"

namespace {

// Turns the bytes of one event into a type text, a severity, an identifier and a description.
// getEventDesc packs its arguments into an Event, masks the direction bit off the event type and
// picks the generic, sensor-specific or group decoder; the sensor-specific one branches again by
// sensor type. A lookup without a match mostly leaves the outputs alone, and the final fallbacks
// recognise this by a text that is still empty. Callers therefore have to pass terminated,
// normally empty, text buffers of the kSel sizes.
constexpr BYTE kAny = 0xFF;
constexpr BYTE kTypeSensorSpecific = 0x6F;
constexpr BYTE kTypeOem = 0x70;
constexpr BYTE kTypeGroupSensor = 0x71;
constexpr BYTE kLastGenericType = 0x0C;
constexpr BYTE kTypeThreshold = 0x01;

// One event as the decoder sees it, and the caller's output buffers.
struct Event {
    // The order must match the brace initialiser in getEventDesc; two swapped bytes would still
    // compile.
    BYTE sn, st, evtType, ed1, ed2, ed3;
    char* typeText;
    BYTE* severity;
    char* eventID;
    char* desc;

    // Bit 7 of the event type is the direction: 0x81 is the deassertion of type 0x01.
    bool deassertion() const { return (evtType & 0x80) != 0; }
    // Only the low four bits count here, so 0xA1 and 0x01 both give offset 1; some lookups below
    // compare the whole ED1 instead.
    BYTE offset() const { return ed1 & 0x0F; }
};

// Copies a fixed-size table text (maybe without terminator) into a buffer of `size` bytes.
template <size_t N>
void copyText(char* dest, size_t size, const char (&src)[N])
{
    // strnlen stops at N, so a text that fills its array is not read past the end. `size` must be
    // at least 1, or size - 1 wraps round.
    size_t n = strnlen(src, N);
    if (n > size - 1) n = size - 1;
    memcpy(dest, src, n);
    dest[n] = '\0';
}

void setText(char* dest, size_t size, const char* src)
{
    dest[0] = '\0';
    strAppend(dest, size, src);
}

// Takes a row: severity by direction, identifier and description; with type also the
// type text.
template <typename Row>
void take(const Event& e, const Row& row, bool withType)
{
    *e.severity = e.deassertion() ? row.de_severity : row.severity;
    // These copies replace what the buffers held, so anything to be appended has to come after
    // take.
    copyText(e.eventID, kSelEventIdSize, row.eventID);
    copyText(e.desc, kSelDescSize, row.desc);
    if (withType) copyText(e.typeText, kSelTypeTextSize, row.type);
}

// The n-th (from 1) row of `table` that `match` accepts, or null.
template <typename Row, typename Match>
const Row* findRow(const EventTable<Row>& table, Match match, int n = 1)
{
    if (!table.rows) return nullptr;
    for (int i = 0; i < table.count; ++i) {
        // The match is tested first, so n drops only for accepted rows. With n = 2 the first match
        // lowers it to 1 and the second to 0, which returns that row.
        if (match(table.rows[i]) && --n == 0) return &table.rows[i];
    }
    return nullptr;
}

// code = ST, offset = the event offset, data any or ED2.
auto specificMatch(const Event& e)
{
    // The lambda holds a reference to the event, so it must not outlive it.
    return [&e](const ipmi_event_sensor_types& r) {
        return r.code == e.st && r.offset == e.offset() && (r.data == kAny || r.data == e.ed2);
    };
}

void detail(const Event& e)
{
    getOEMSensorTypeDesc(e.st, e.sn, e.evtType, e.ed1, e.ed2, e.ed3, e.desc);
}

void appendf(char* desc, const char* text) { strAppend(desc, kSelDescSize, text); }

void getGenericEventDesc(const Event& e)
{
    BYTE code = e.evtType & 0x7F;
    const ipmi_event_sensor_types* row = findRow(generic_event_types,
        [&](const ipmi_event_sensor_types& r) { return r.code == code && r.offset == e.offset(); });
    if (!row) return;
    take(e, *row, false);
    // Threshold identifiers carry the sensor kind in their first digit.
    if (code == kTypeThreshold && strlen(e.eventID) >= 6) {
        // The length test keeps index 5 inside the identifier. Other sensor types keep the
        // character from the table.
        if (e.st == 0x01) e.eventID[5] = '1';
        else if (e.st == 0x04) e.eventID[5] = '2';
    }
}

// ---- S.M.A.R.T (sensor type C0h) ----

void smartEvent(const Event& e)
{
    auto isSmart = [](const ipmi_event_sensor_types& r) { return r.code == 0xC0; };
    const ipmi_event_sensor_types* row = nullptr;
    int disk = 0;
    // Offset 0 takes the first C0h row and reads the disk number from ED2; otherwise the offset
    // itself is the disk number.
    if (e.offset() == 0) {
        row = findRow(sensor_specific_types5, isSmart);
        disk = e.ed2;
    } else {
        row = findRow(sensor_specific_types5, [&](const ipmi_event_sensor_types& r) {
            return isSmart(r) && (r.data == e.ed2 || (r.offset == e.ed1 && r.data == kAny));
        });
        // A row accepted through its wildcard has data FFh, which differs from ED2 unless ED2 is
        // FFh too. Such a row gets no disk prefix.
        if (row && row->data != e.ed2) {  // the CPU Temp rows: the table text as it stands
            take(e, *row, true);
            return;
        }
        disk = e.offset();
    }
    if (!row) return;
    take(e, *row, true);
    char rowText[kSelDescSize];
    // The table text may lack a terminator, so a terminated copy is made for strAppend. Offset 0
    // with ED2 = 3 then puts "Disk3 SMART " in front of it.
    copyText(rowText, sizeof rowText, row->desc);
    snprintf(e.desc, kSelDescSize, "Disk%d SMART ", disk);
    strAppend(e.desc, kSelDescSize, rowText);
}

// ---- memory reference codes (sensor type CCh) ----

void memoryReferenceCode(const Event& e)
{
    // The sensor number picks the table: FFh, 00h or FEh. Any other number goes straight to the
    // "Undefined MRC code" text.
    if (e.sn == 0xFF) {
        const ipmi_event_sensor_types* row = findRow(mrc_code_grantley,
            [&](const ipmi_event_sensor_types& r) {
                return r.code == e.ed1 && (r.offset == e.ed2 || r.offset == kAny);
            });
        if (row) {
            take(e, *row, true);
            if (e.ed3 != 0xFF) {
                char text[32];
                // Bits 7-5 are the processor, bits 4-2 the channel and bits 1-0 the slot, with
                // four letters per processor. 0x25 gives processor 1, channel 1, slot 1, printed
                // as " (P2-DIMMF2)". FFh is excluded above and adds no location.
                snprintf(text, sizeof text, " (P%d-DIMM%c%d)", (e.ed3 >> 5) + 1,
                         'A' + ((e.ed3 >> 2) & 7) + 4 * (e.ed3 >> 5), (e.ed3 & 3) + 1);
                appendf(e.desc, text);
            }
        }
    } else if (e.sn == 0x00) {
        const ipmi_event_sensor_types* row = findRow(mrc_code_greenlow,
            [&](const ipmi_event_sensor_types& r) { return r.code == e.ed1; });
        if (row) take(e, *row, true);
    } else if (e.sn == 0xFE) {
        // The first accepted row wins, so a wildcard row has to stand after the exact codes or it
        // would hide them.
        const ipmi_event_sensor_types* row = findRow(mrc_code_purley,
            [&](const ipmi_event_sensor_types& r) { return r.code == e.ed1 || r.code == kAny; });
        if (row) {
            take(e, *row, true);
            // A wildcard row's text cannot name the code, so ED1 is appended to it.
            if (row->code == kAny) {
                char text[16];
                snprintf(text, sizeof text, ": 0x%02X", e.ed1);
                appendf(e.desc, text);
            }
        }
        detail(e);
    }
    // Tests the text and not the row, so it covers an unlisted sensor number as well as a failed
    // lookup, unless detail has already written something.
    if (e.desc[0] == '\0') {
        snprintf(e.desc, kSelDescSize, "Undefined MRC code (%02X %02X %02X %02X)", e.sn, e.ed1,
                 e.ed2, e.ed3);
    }
}

// ---- processor configuration (sensor type D4h, ED1 B5h) ----

constexpr const char* kPieBlocks[] = {"HW_ASSERT", "CSW", "GMI", "FTI_DAT_STAT", "DEF", "WDT",
                                      "CNLI"};
constexpr const char* kSmnErrors[] = {"SMN Parity",         "SMN Timeouts: PSP",
                                      "SMU Parity and ECC", "SMN On-Package Link Error",
                                      "PSP Parity and ECC", "SMN Timeouts: SMU",
                                      "SMN Off-Package Link Packet Error"};

template <size_t N>
const char* nameOf(const char* const (&names)[N], unsigned i)
{
    // Both name lists hold seven entries while the index is a four-bit value, so 7 to 15 give an
    // empty name.
    return i < N ? names[i] : "";
}

struct ErrorClass {
    const char* text;
    BYTE severity;
    bool set;            // severity and identifier are set
    bool uncorrectable;
};

ErrorClass errorClass(const Event& e, bool uncorrectable, bool known)
{
    if (!known) return {"", 0, false, false};
    // Only the uncorrectable class depends on direction: severity 3 when asserted, 1 when
    // deasserted.
    if (uncorrectable) return {"Uncorrectable", BYTE(e.deassertion() ? 1 : 3), true, true};
    return {"Correctable", 1, true, false};
}

void processorConfiguration(const Event& e)
{
    setText(e.typeText, kSelTypeTextSize, "ProcessorConfiguration");
    int category = e.ed3 >> 4;
    // ED2 = 0x12 gives socket 2 and class 2, uncorrectable. With ED3 = 0x30 the category is 3 and
    // the text reads "Configuration error - CPU 2 PIE Uncorrectable error (HW_ASSERT)".
    int socket = ((e.ed2 >> 4) & 7) + 1;
    int cls = e.ed2 & 7;
    ErrorClass c = errorClass(e, cls == 2, cls == 1 || cls == 2);
    const char* correctableId = nullptr;
    const char* uncorrectableId = nullptr;
    if (category == 3) {
        correctableId = "PC-0148";
        uncorrectableId = "PC-0147";
        snprintf(e.desc, kSelDescSize, "Configuration error - CPU %d PIE %s error (%s)", socket,
                 c.text, nameOf(kPieBlocks, e.ed3 & 0x0F));
    } else if (category == 6) {
        correctableId = "PC-0150";
        uncorrectableId = "PC-0149";
        snprintf(e.desc, kSelDescSize, "Configuration error - NBIO Bus %d SMN %s error (%s)",
                 e.ed2 >> 4, c.text, nameOf(kSmnErrors, e.ed3 & 0x0F));
    } else if (e.ed3 == 0x95) {
        // ED2 has another layout here, so the class worked out above is replaced: bit 7 is the
        // class, bits 6-5 the processor, bit 4 the slot and the low four bits the letter. 0xA3
        // gives an uncorrectable error on CPU 2, DIMM-D1. This case must stay ahead of the last
        // branch, which would call 0x95 "Controller".
        c = errorClass(e, (e.ed2 & 0x80) != 0, true);
        correctableId = "PC-0152";
        uncorrectableId = "PC-0151";
        snprintf(e.desc, kSelDescSize, "Configuration error - CPU %d Pmic %s error on DIMM-%c%d",
                 ((e.ed2 >> 5) & 3) + 1, c.text, 'A' + (e.ed2 & 0x0F), (e.ed2 & 0x10) ? 2 : 1);
    } else {
        const char* unit = "Processor Core";
        // Categories 3 and 6 were handled above, so of the range 0x30 to 0x9F only category 8
        // keeps "Processor Core".
        if (e.ed3 < 0x30 || e.ed3 > 0x9F) unit = "Unknow. ( Detail BankType refer to F1 - F28)";
        else if (category == 4) unit = "NBIO";
        else if (category == 5) unit = "NBIF";
        else if (category == 7) unit = "SATA";
        else if (category == 9) unit = "Controller";
        correctableId = "PC-0154";
        uncorrectableId = "PC-0153";
        snprintf(e.desc, kSelDescSize, "Configuration error - CPU %d %s %s error", socket, unit,
                 c.text);
    }
    // With an unknown class the description is still written, but severity and identifier stay as
    // the caller set them.
    if (c.set) {
        *e.severity = c.severity;
        setText(e.eventID, kSelEventIdSize, c.uncorrectable ? uncorrectableId : correctableId);
    }
}

// ---- group sensors (event type 71h) ----

struct GroupState {
    BYTE ed1;
    const char* id;
    const char* text;
};
constexpr GroupState kGroupStates[] = {
    {0xA0, "GS-0000", "touched the threshold"},
    {0xA1, "GS-0001", "is not present"},
    {0xA2, "GS-0002", "has an invalid reading"},
};
// Indexed by the top two bits of ED2, which give 0 to 3, so both arrays need four entries; the
// empty pump names fill the unused places.
constexpr const char* kGroupFans[] = {"FAN", "MB Tray FAN", "GPU Tray FAN", "PS FAN"};
constexpr const char* kGroupPumps[] = {"CPU PUMP", "GPU PUMP", "", ""};

void getGroupSensorDesc(const Event& e)
{
    setText(e.typeText, kSelTypeTextSize, "Group Sensor");
    *e.severity = e.deassertion() ? 1 : 3;
    const char* text = "";
    for (const GroupState& s : kGroupStates) {
        // An ED1 outside the table leaves the identifier untouched and the state text empty.
        if (s.ed1 == e.ed1) {
            setText(e.eventID, kSelEventIdSize, s.id);
            text = s.text;
        }
    }
    unsigned g = e.ed2 >> 6;
    // Sensor types other than these three get no description here and so end with the "OEM Type"
    // fallback, though type text and severity are already set.
    if (e.st == 0x04) {
        snprintf(e.desc, kSelDescSize, "%s %d %s", kGroupFans[g], e.ed3, text);
    } else if (e.st == 0x0A) {
        snprintf(e.desc, kSelDescSize, "%s %d %s", kGroupPumps[g], e.ed3, text);
    } else if (e.st == 0x0C) {
        char channel[4] = "";
        unsigned n = e.ed2 & 0x3F;
        // Two slots share a letter: n = 5 gives 'A' + 2 and 1 + 1, so "C2". From 16 up the channel
        // stays empty.
        if (n < 16) snprintf(channel, sizeof channel, "%c%u", 'A' + n / 2, 1 + n % 2);
        snprintf(e.desc, kSelDescSize, "%s %s %s", g == 0 ? "DIMM" : "", channel, text);
    }
}

// ---- sensor-specific and OEM events ----

// An OEM row of sensor type ST whose offset is the whole ED1.
auto oemByEd1(const Event& e)
{
    return [&e](const ipmi_oem_event_sensor_types& r) {
        return r.sensorType == e.st && r.offset == e.ed1;
    };
}

// The OEM rows above C0h: offset the whole ED1 or any, data any or ED2.
void oemSpecific(const Event& e)
{
    const ipmi_event_sensor_types* row = findRow(sensor_specific_types5,
        [&](const ipmi_event_sensor_types& r) {
            return r.code == e.st && (r.offset == e.ed1 || r.offset == kAny) &&
                   (r.data == kAny || r.data == e.ed2);
        });
    if (!row) return;
    take(e, *row, true);
    detail(e);
}

// A standard sensor type in its table; `nth` picks the second match where the event asks.
void standardSpecific(const Event& e, const EventTable<ipmi_event_sensor_types>& table,
                      bool withDetail, int nth = 1)
{
    // A row must match code, offset and data before it counts towards nth, so the order of
    // matching rows in the table matters.
    const ipmi_event_sensor_types* row = findRow(table, specificMatch(e), nth);
    if (!row) return;
    take(e, *row, false);
    if (withDetail) detail(e);
}

void getSensorTypeDesc(const Event& e)
{
    const BYTE st = e.st;
    // The order of the branches matters: single types come ahead of the ranges that contain them,
    // such as 08h before the test for 0Dh and below, and 19h before 10h to 1Fh. CEh with ED1 = A0h
    // fails its own test and reaches oemSpecific near the end.
    if (st == 0x08) {
        const ipmi_oem_event_sensor_types* row = findRow(oem_event_types,
            [&](const ipmi_oem_event_sensor_types& r) {
                // ED3 is compared only when the whole ED1 is 06h; for other values data3 is
                // ignored.
                return r.sensorType == 0x08 && r.offset == e.offset() &&
                       (r.data2 == kAny || r.data2 == e.ed2) && (e.ed1 != 0x06 || r.data3 == e.ed3);
            });
        if (row) take(e, *row, false);
    } else if (st == 0x0E) {
        // POST memory resize: the OEM table has no row keyed by the whole ED1.
        const ipmi_oem_event_sensor_types* row = findRow(oem_event_types, oemByEd1(e));
        if (row) take(e, *row, false);
    } else if (st == 0x19) {
        const ipmi_oem_event_sensor_types* row = findRow(oem_event_types,
            [&](const ipmi_oem_event_sensor_types& r) {
                // No wildcard applies here: both data bytes must equal the event's.
                return r.sensorType == 0x19 && r.offset == e.offset() && r.data2 == e.ed2 &&
                       r.data3 == e.ed3;
            });
        if (row) take(e, *row, false);
    } else if (st == 0xC4) {
        // For these ED1 values from sensor FFh the second row with the same key is taken, so the
        // two rows must keep their order. If there is only one, nothing is taken.
        bool second = e.sn == 0xFF &&
                      (e.ed1 == 0xA0 || e.ed1 == 0xA1 || e.ed1 == 0xA5 || e.ed1 == 0xA7);
        const ipmi_oem_event_sensor_types* row = findRow(oem_event_types, oemByEd1(e), second ? 2 : 1);
        if (!row) return;
        take(e, *row, true);
        detail(e);
    } else if (st == 0xC5) {
        const ipmi_oem_event_sensor_types* row = findRow(oem_event_types, oemByEd1(e));
        if (!row) return;
        take(e, *row, true);
        detail(e);
    } else if (st == 0xCC) {
        memoryReferenceCode(e);
    } else if (st == 0xCE && e.ed1 != 0xA0) {
        const ipmi_oem_event_sensor_types* row = findRow(oem_event_types, oemByEd1(e));
        if (row) take(e, *row, false);
    } else if (st == 0xD4 && e.ed1 == 0xB5) {
        processorConfiguration(e);
    } else if (st == 0xD4 || st == 0xD5) {
        const ipmi_oem_event_sensor_types* row = findRow(oem_event_types,
            [&](const ipmi_oem_event_sensor_types& r) {
                // ED2 plays no part in this lookup; only ED1 and ED3 choose the row.
                return r.sensorType == e.st && r.offset == e.ed1 && r.data3 == e.ed3;
            });
        if (!row) return;
        take(e, *row, true);
        detail(e);
    } else if (st <= 0x0D) {
        standardSpecific(e, sensor_specific_types1, true);
    } else if (st == 0x0F) {
        standardSpecific(e, sensor_specific_types2, false);
    } else if (st >= 0x10 && st <= 0x1F) {
        standardSpecific(e, sensor_specific_types3, true);
    } else if (st >= 0x20 && st <= 0x2C) {
        bool second = (st == 0x28 || st == 0x29) && e.evtType == kTypeOem;
        standardSpecific(e, sensor_specific_types4, true, second ? 2 : 1);
    } else if (st == 0xC0) {
        smartEvent(e);
    } else if (st == 0xC3 || st == 0xCD) {
        // Matches the whole ED1 without the wildcards that oemSpecific allows, and does not look
        // at the row's data.
        const ipmi_event_sensor_types* row = findRow(sensor_specific_types5,
            [&](const ipmi_event_sensor_types& r) { return r.code == e.st && r.offset == e.ed1; });
        if (!row) return;
        take(e, *row, true);
        detail(e);
    } else if (st > 0xC0) {
        oemSpecific(e);
    }
    // 2Dh to BFh: no table knows them.
}

}  // namespace

void getEventDesc(BYTE sensorNumber, BYTE sensorType, BYTE evtType, BYTE ed1, BYTE ed2, BYTE ed3,
                  char* sensorTypeStr, BYTE* severity, char* eventID, char* description)
{
    const Event e{sensorNumber, sensorType, evtType, ed1,        ed2,
                  ed3,          sensorTypeStr, severity, eventID, description};
    BYTE type = evtType & 0x7F;
    // Types 0Dh to 6Eh and 72h to 7Fh enter none of the decoders and get only the fallback texts.
    if (type <= kLastGenericType) getGenericEventDesc(e);
    else if (type == kTypeSensorSpecific || type == kTypeOem) getSensorTypeDesc(e);
    else if (type == kTypeGroupSensor) getGroupSensorDesc(e);

    // Only the two texts have a fallback. Severity and identifier can remain unwritten, so the
    // caller has to set them beforehand.
    if (sensorTypeStr[0] == '\0') setText(sensorTypeStr, kSelTypeTextSize, "Others");
    if (description[0] == '\0') {
        snprintf(description, kSelDescSize, "OEM Type ED1: 0x%02X, ED2: 0x%02X, ED3: 0x%02X", ed1,
                 ed2, ed3);
    }
}

void getEventDir(BYTE evtType, char* text)
{
    // Uses the same bit 7 as Event::deassertion: 0xEF gives "Deassertion", 0x6F "Assertion".
    setText(text, kSelDirTextSize, (evtType & 0x80) ? "Deassertion" : "Assertion");
}
