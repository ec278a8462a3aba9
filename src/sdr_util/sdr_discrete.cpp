// Rows of discrete sensors: the state bits of a Get Sensor Reading answer as a status word
// and a text, from the event description tables, the fixed power supply, drive slot and
// cooling leak texts, or the answer's raw bytes.
#include <cstdio>
#include <cstring>

#include "sdr_rows.h"
#include "sel_tables.h"

namespace {

// Copies text into a row text, cut to what the text holds.
void setText(char* dest, const char* text)
{
    // strnlen never reads past the copied range, so at most 63 characters plus the terminator land
    // in dest. Every destination must therefore be a full kRowTextSize array.
    size_t n = strnlen(text, kRowTextSize - 1);
    memcpy(dest, text, n);
    dest[n] = '\0';
}

// Zeroing turns both texts into empty strings. The row functions rely on this because callers pass
// rows that were never initialised.
void clear(TextRowTexts* row) { memset(row, 0, sizeof *row); }

void failedReading(TextRowTexts* row)
{
    // The status stays blank here: a request that failed says nothing about the sensor's health.
    clear(row);
    setText(row->text, "N/A");
}

// The description of the first row with that code and offset among the first `count` rows
// of the table, or nullptr.
const char* findDescription(const EventTable<ipmi_event_sensor_types>& table, int count, BYTE code,
                            int offset)
{
    // highestBit gives -1 when no state bit is set, and that counts as no match.
    if (offset < 0) return nullptr;
    // The caller's count comes from a separate getter, so it is capped at the table's own size to
    // keep the loop inside the rows.
    if (count > table.count) count = table.count;
    for (int i = 0; i < count; ++i) {
        const ipmi_event_sensor_types& row = table.rows[i];
        if (row.code == code && row.offset == offset) return row.desc;
    }
    return nullptr;
}

// Looks up the text; true when a row was found.
bool lookUp(const EventTable<ipmi_event_sensor_types>& table, int count, BYTE code, int offset,
            TextRowTexts* row)
{
    const char* desc = findDescription(table, count, code, offset);
    // A miss leaves the row untouched. On a freshly cleared row the text stays empty, which the
    // listing prints as N/A.
    if (!desc) return false;
    setText(row->text, desc);
    return true;
}

}  // namespace

int highestBit(BYTE bits)
{
    // Scanning down from bit 7 makes the highest state win: 0x12 has bits 4 and 1 set and gives 4.
    for (int bit = 7; bit >= 0; --bit)
        if (bits & (1 << bit)) return bit;
    return -1;
}

// Needs kRowTextSize bytes at status and kDiscreteValueSize bytes at value. The word also steers
// the value text: N/A replaces the hex bytes.
void discreteSummary(BYTE sensorType, const SensorReading& reading, char* status, char* value)
{
    status[0] = '\0';
    if (reading.cc != 0) {
        snprintf(value, kDiscreteValueSize, "N/A");
        return;
    }
    const BYTE* b = reading.bytes;
    const char* word = "N/A";
    if (sensorType == 0xC0) {
        // For this type byte 2 is compared as a whole number, not as bits. A set unavailable flag,
        // or a value without a case such as 3, leaves the word at N/A.
        if (!(b[1] & kReadingUnavailable)) {
            switch (b[2]) {
            case 0: word = "Low"; break;
            case 1: word = "Medium"; break;
            case 2: word = "High"; break;
            case 4: word = "Overheat"; break;
            default: break;
            }
        }
    } else if (b[2] == 0 || (sensorType == 0x08 && b[2] == 0x01)) {
        // A power supply may have bit 0 alone set and still be OK: 0x01 gives OK, 0x03 gives Fail.
        // Other types need byte 2 to be zero.
        word = "OK";
    } else {
        word = "Fail";
    }
    snprintf(status, kRowTextSize, "%s", word);
    if (strcmp(word, "N/A") == 0) snprintf(value, kDiscreteValueSize, "N/A");
    else snprintf(value, kDiscreteValueSize, "%02X %02X %02X %02X", b[0], b[1], b[2], b[3]);
}

void coolingLeakRow(const SensorReading& reading, TextRowTexts* row)
{
    if (reading.cc != 0) return failedReading(row);
    clear(row);
    const LeakState* leak = leakState(reading.bytes[2]);
    if (!leak) {
        // The status is left blank, since a state without a table row cannot be judged.
        setText(row->text, "Unknown");
        return;
    }
    setText(row->status, leak->status);
    setText(row->text, leak->text);
}

void genericStateRow(BYTE readingType, const SensorReading& reading, TextRowTexts* row)
{
    if (reading.cc != 0) return failedReading(row);
    clear(row);
    // Only bits 0 to 4 take part, so 0x42 is masked to 0x02 and gives offset 1. With none of them
    // set the offset is -1, no description is found and the text stays empty.
    int offset = highestBit(reading.bytes[2] & 0x1F);
    bool found = lookUp(generic_event_types, getGenericEventCount(), readingType, offset, row);
    const char* status = "";
    // Reading types 03h, 06h and 09h are judged by offset alone, whether or not a description was
    // found. An offset without a rule keeps a blank status, for example offset 2 of type 03h.
    switch (readingType) {
    case 0x03:
        if (offset == 0 || offset == 1) status = "OK";
        break;
    case 0x06:
        if (offset == 0) status = "OK";
        else if (offset == 1) status = "Fail";
        break;
    case 0x09:
        if (offset == 1) status = "OK";
        break;
    default:
        // The remaining types have no offset rule, so a known description is enough for OK.
        if (found) status = "OK";
        break;
    }
    setText(row->status, status);
}

bool sensorSpecificRow(BYTE sensorType, const SensorReading& reading, TextRowTexts* row)
{
    if (reading.cc != 0) {
        failedReading(row);
        return true;
    }
    clear(row);
    const BYTE T = sensorType;
    const BYTE state = reading.bytes[2];
    if (T == 0xC3) return false;
    if (T == 0xEB) {
        const LeakState* leak = leakState(state);
        if (state == 0x00) {
            setText(row->status, "OK");
            setText(row->text, "OK");
        } else if (leak) {
            setText(row->status, leak->status);
            setText(row->text, leak->text);
        } else {
            setText(row->text, "Unknown");
        }
    }

    int offset = highestBit(state);
    // No state bit is set. A blank state is good news for type 05h and an empty slot for 0Dh;
    // other types add nothing here.
    if (offset < 0) {
        if (T == 0x05) {
            setText(row->status, "OK");
            setText(row->text, "OK");
        } else if (T == 0x0D) {
            setText(row->text, "Not Present");
        }
        return true;
    }

    if (T == 0x08) {
        // Type 08h takes its text from the fixed power supply list instead of an event table, so
        // it must be caught before the range test below. State 0x01 gives offset 0 and OK, 0x03
        // gives offset 1 and Fail.
        setText(row->text, powerSupplyState(offset));
        setText(row->status, offset == 0 ? "OK" : "Fail");
    } else if (T <= 0x0E) {
        // The branches split the type codes into ascending ranges, one table each, so their order
        // matters. The status rules below apply even when the table has no row for the offset.
        lookUp(sensor_specific_types1, getSpecEvent1Count(), T, offset, row);
        switch (T) {
        case 0x05: setText(row->status, "Fail"); break;
        case 0x07: setText(row->status, offset == 7 ? "OK" : "Fail"); break;
        case 0x0C: setText(row->status, offset == 6 ? "OK" : "Fail"); break;
        // State 0x01 gives offset 0 and OK, while 0x03 gives offset 1 and Fail.
        case 0x0D: setText(row->status, offset == 0 || offset == 4 ? "OK" : "Fail"); break;
        default: break;
        }
    } else if (T == 0x0F) {
        lookUp(sensor_specific_types2, getSpecEvent2Count(), T, offset, row);
    } else if (T <= 0x1F) {
        lookUp(sensor_specific_types3, getSpecEvent3Count(), T, offset, row);
    } else if (T <= 0x2C) {
        lookUp(sensor_specific_types4, getSpecEvent4Count(), T, offset, row);
        // In this range only type 29h gets a status: state 0x04 gives offset 2 and OK, 0x02 gives
        // offset 1 and Fail.
        if (T == 0x29) setText(row->status, offset == 2 ? "OK" : "Fail");
    } else {
        lookUp(sensor_specific_types5, getSpecEvent5Count(), T, offset, row);
    }
    return true;
}

void rawStateRow(const char* word, const char* value, ThresholdRowTexts* row)
{
    // The word is reduced to a status and not printed itself. The limits are N/A because a
    // discrete sensor has no thresholds.
    memset(row, 0, sizeof *row);
    if (strcmp(word, "N/A") == 0) setText(row->status, "");
    else if (strcmp(word, "Fail") == 0) setText(row->status, "Fail");
    else setText(row->status, "OK");
    setText(row->reading, value);
    for (char* limit : row->limits) setText(limit, "N/A");
}

void driveSlotRow(const SensorReading& reading, TextRowTexts* row)
{
    clear(row);
    if (reading.cc != 0) {
        setText(row->text, driveSlotMessage(0));
        return;
    }
    // The first state that is set decides, from bit 0 of byte 2 to bit 0 of byte 3.
    struct SlotState {
        int byte;
        BYTE mask;
        const char* status;
        int message;
    };
    // Table order is priority, unlike the highest-bit rule of sensorSpecificRow: 0x06 in byte 2
    // stops at mask 0x02 and shows message 2.
    static constexpr SlotState kStates[] = {
        {2, 0x01, "OK", 1},   {2, 0x02, "Fail", 2}, {2, 0x04, "Fail", 3}, {2, 0x08, "Fail", 4},
        {2, 0x10, "OK", 5},   {2, 0x20, "Fail", 6}, {2, 0x40, "Fail", 7}, {2, 0x80, "Fail", 8},
        {3, 0x01, "Fail", 9},
    };
    for (const SlotState& s : kStates) {
        if (reading.bytes[s.byte] & s.mask) {
            setText(row->status, s.status);
            setText(row->text, driveSlotMessage(s.message));
            return;
        }
    }
    if (reading.bytes[2] == 0 && reading.bytes[3] == 0) {
        setText(row->text, driveSlotMessage(10));
        return;
    }
    // The table covers all of byte 2 but only bit 0 of byte 3, so this is reached when just higher
    // bits of byte 3 are set, such as 0x02.
    setText(row->status, "Fail");
    setText(row->text, driveSlotMessage(11));
}
