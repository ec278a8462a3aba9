// Compile-time builders for the event description tables (private to the sel_tables*.cpp
// files): rows from short specs, identifiers numbered "PREFIX-0000", rows generated from
// lists, and tables joined from blocks. A text longer than its field stops the compilation.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "sel_tables.h"

namespace sel_tables_build {

using EventRow = ipmi_event_sensor_types;
using OemRow = ipmi_oem_event_sensor_types;

constexpr BYTE kAny = 0xFF;  // offset, data, data2, data3: matches any value

constexpr BYTE kDiscrete = IPMI_EVENT_CLASS_DISCRETE;
constexpr BYTE kDigital = IPMI_EVENT_CLASS_DIGITAL;
constexpr BYTE kThreshold = IPMI_EVENT_CLASS_THRESHOLD;
constexpr BYTE kOem = IPMI_EVENT_CLASS_OEM;

// Writes the parts one after the other into a fixed text field.
template <std::size_t N>
constexpr void setText(char (&field)[N], std::initializer_list<std::string_view> parts)
{
    std::size_t len = 0;
    for (std::string_view part : parts) {
        for (char c : part) {
            if (len + 1 >= N) {
                throw "event table text longer than its field";
            }
            field[len++] = c;
        }
    }
    field[len] = '\0';
}

// "PREFIX-nnnn"; an empty prefix leaves the identifier empty.
template <std::size_t N>
constexpr void setId(char (&field)[N], std::string_view prefix, int number)
{
    if (prefix.empty()) {
        field[0] = '\0';
        return;
    }
    if (number < 0 || number > 9999) {
        throw "event identifier number out of range";
    }
    const char digits[4] = {char('0' + number / 1000), char('0' + number / 100 % 10),
                            char('0' + number / 10 % 10), char('0' + number % 10)};
    setText(field, {prefix, "-", std::string_view(digits, 4)});
}

constexpr BYTE deassertionSeverity(BYTE severity) { return severity != 0 ? 1 : 0; }

// One row. The description is the parts joined.
constexpr EventRow eventRow(BYTE code, BYTE offset, BYTE data, BYTE cls, BYTE severity,
                            std::string_view prefix, int number, std::string_view type,
                            std::initializer_list<std::string_view> desc)
{
    EventRow row{};
    row.code = code;
    row.offset = offset;
    row.data = data;
    row.class_ = cls;
    row.severity = severity;
    row.de_severity = deassertionSeverity(severity);
    setId(row.eventID, prefix, number);
    setText(row.type, {type});
    setText(row.desc, desc);
    return row;
}

constexpr OemRow oemRow(BYTE sensorType, BYTE offset, BYTE data2, BYTE data3, BYTE severity,
                        std::string_view prefix, int number, std::string_view type,
                        std::initializer_list<std::string_view> desc)
{
    OemRow row{};
    row.sensorType = sensorType;
    row.offset = offset;
    row.data2 = data2;
    row.data3 = data3;
    row.severity = severity;
    row.de_severity = deassertionSeverity(severity);
    setId(row.eventID, prefix, number);
    setText(row.type, {type});
    setText(row.desc, desc);
    return row;
}

// A typed row of a block whose identifiers are numbered on from the block's first one.
struct Entry {
    BYTE offset;
    BYTE data;
    BYTE severity;
    const char* desc;
};

// A typed row with its own identifier number (-1: none).
struct NumberedEntry {
    BYTE offset;
    BYTE data;
    BYTE severity;
    int number;
    const char* desc;
};

// A block of one code (sensor type, event/reading type or major code): its rows in order,
// numbered prefix-first, prefix-(first+1), ...; an empty prefix gives no identifiers.
template <std::size_t N>
constexpr std::array<EventRow, N> block(BYTE code, BYTE cls, std::string_view type,
                                        std::string_view prefix, int first,
                                        const Entry (&entries)[N])
{
    std::array<EventRow, N> rows{};
    for (std::size_t i = 0; i < N; ++i) {
        const Entry& e = entries[i];
        rows[i] = eventRow(code, e.offset, e.data, cls, e.severity, prefix, first + int(i), type,
                           {e.desc});
    }
    return rows;
}

template <std::size_t N>
constexpr std::array<EventRow, N> numberedBlock(BYTE code, BYTE cls, std::string_view type,
                                                std::string_view prefix,
                                                const NumberedEntry (&entries)[N])
{
    std::array<EventRow, N> rows{};
    for (std::size_t i = 0; i < N; ++i) {
        const NumberedEntry& e = entries[i];
        rows[i] = eventRow(code, e.offset, e.data, cls, e.severity,
                           e.number < 0 ? std::string_view() : prefix, e.number, type, {e.desc});
    }
    return rows;
}

// The OEM table's typed rows.
struct OemEntry {
    BYTE offset;
    BYTE data2;
    BYTE data3;
    BYTE severity;
    const char* desc;
};

template <std::size_t N>
constexpr std::array<OemRow, N> oemBlock(BYTE sensorType, std::string_view type,
                                         std::string_view prefix, int first,
                                         const OemEntry (&entries)[N])
{
    std::array<OemRow, N> rows{};
    for (std::size_t i = 0; i < N; ++i) {
        const OemEntry& e = entries[i];
        rows[i] = oemRow(sensorType, e.offset, e.data2, e.data3, e.severity, prefix, first + int(i),
                         type, {e.desc});
    }
    return rows;
}

// A value of an event data byte and its text, for the generated rows.
struct Named {
    BYTE value;
    const char* text;
};

// The last row of each sensor-specific table.
constexpr std::array<EventRow, 1> kSensorSpecificEnd = {
    eventRow(0xFF, 0x00, 0x00, kDiscrete, 0, "", 0, "", {"Unknown event"})};

// The blocks joined in order into one table.
template <typename Row, std::size_t... N>
constexpr std::array<Row, (N + ...)> join(const std::array<Row, N>&... parts)
{
    std::array<Row, (N + ...)> table{};
    std::size_t at = 0;
    auto append = [&](const auto& part) {
        for (const Row& row : part) {
            table[at++] = row;
        }
    };
    (append(parts), ...);
    return table;
}

}  // namespace sel_tables_build
