// The event description tables: row counts, well-formed rows, unique keys, identifier runs
// across tables, end rows, the rows the decoder reaches first or second, and the sensor type
// names.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "sel_tables.h"

namespace {

// Checks the event tables as data, since an error in a row would surface only as a wrong log text.
// rowsOf flattens the two row types into one Row, allRows joins the tables in enum order, and the
// tests then look at shape, keys, identifiers and severities. nthMatch repeats the decoder's
// wildcard search to show which of several fitting rows is reached. The enum order carries
// meaning: it indexes kTableNames, bounds the loops from kSpec1 to kSpec5, and puts the memory
// code tables from kGrantley on, with the OEM table last.
enum TableId { kGeneric, kSpec1, kSpec2, kSpec3, kSpec4, kSpec5, kGrantley, kGreenlow, kPurley, kOemTable };

// Indexed by TableId, so the names must stay in the order of the enum.
constexpr const char* kTableNames[] = {
    "generic_event_types", "sensor_specific_types1", "sensor_specific_types2",
    "sensor_specific_types3", "sensor_specific_types4", "sensor_specific_types5",
    "mrc_code_grantley", "mrc_code_greenlow", "mrc_code_purley", "oem_event_types",
};

// Any row of any table, through the fields the checks read.
struct Row {
    TableId table;
    int index;
    // True for the final row of a table, which is the "Unknown event" end row in the generic and
    // sensor-specific tables but an ordinary row in the others.
    bool last;
    BYTE code;  // `sensorType` in the OEM table
    BYTE offset;
    BYTE data;   // `data2` in the OEM table
    BYTE data3;  // FFh outside the OEM table
    int cls;     // -1 in the OEM table, which has no class
    BYTE severity;
    BYTE de_severity;
    // The three texts are pointers into the tables and not copies, so a Row may outlive the vector
    // it came from.
    const char* eventID;
    const char* type;
    const char* desc;

    // Names a row in failure messages by table, position and key, because a position alone is hard
    // to find in a table of several hundred rows.
    std::string where() const
    {
        char text[96];
        snprintf(text, sizeof text, "%s row %d (%02Xh/%02Xh/%02Xh/%02Xh)", kTableNames[table],
                 index, code, offset, data, data3);
        return text;
    }
};

const EventTable<ipmi_event_sensor_types>& eventTable(TableId id)
{
    switch (id) {
    case kGeneric: return generic_event_types;
    case kSpec1: return sensor_specific_types1;
    case kSpec2: return sensor_specific_types2;
    case kSpec3: return sensor_specific_types3;
    case kSpec4: return sensor_specific_types4;
    case kSpec5: return sensor_specific_types5;
    case kGrantley: return mrc_code_grantley;
    case kGreenlow: return mrc_code_greenlow;
    // Stands for kPurley alone. kOemTable would land here too, but its rows have another type, so
    // rowsOf must deal with it before calling.
    default: return mrc_code_purley;
    }
}

std::vector<Row> rowsOf(TableId id)
{
    std::vector<Row> rows;
    // The OEM table is handled apart because its rows have a third data byte and no class.
    if (id == kOemTable) {
        for (int i = 0; i < oem_event_types.count; ++i) {
            // Bound by reference, so that the text pointers stored in Row lead to the table itself
            // and not to a local copy.
            const ipmi_oem_event_sensor_types& r = oem_event_types.rows[i];
            rows.push_back({id, i, i == oem_event_types.count - 1, r.sensorType, r.offset, r.data2,
                            r.data3, -1, r.severity, r.de_severity, r.eventID, r.type, r.desc});
        }
        return rows;
    }
    const EventTable<ipmi_event_sensor_types>& table = eventTable(id);
    for (int i = 0; i < table.count; ++i) {
        const ipmi_event_sensor_types& r = table.rows[i];
        // FFh fills the missing third byte and thereby lets one key shape serve both row types in
        // the tests below.
        rows.push_back({id, i, i == table.count - 1, r.code, r.offset, r.data, 0xFF, r.class_,
                        r.severity, r.de_severity, r.eventID, r.type, r.desc});
    }
    return rows;
}

std::vector<Row> allRows()
{
    std::vector<Row> rows;
    // Runs over the enum values, so a new table must be added between kGeneric and kOemTable to be
    // checked.
    for (int id = kGeneric; id <= kOemTable; ++id) {
        std::vector<Row> more = rowsOf(TableId(id));
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

TEST(EventTables, RowCountsAndCountFunctions)
{
    struct Case {
        TableId table;
        int rows;
        // Null where the table has no count function; the row count is then checked alone.
        int (*countFunction)();
    } cases[] = {
        {kGeneric, 58, getGenericEventCount}, {kSpec1, 64, getSpecEvent1Count},
        {kSpec2, 72, getSpecEvent2Count},     {kSpec3, 107, getSpecEvent3Count},
        {kSpec4, 517, getSpecEvent4Count},    {kSpec5, 317, getSpecEvent5Count},
        {kGrantley, 23, nullptr},             {kGreenlow, 34, nullptr},
        {kPurley, 59, nullptr},               {kOemTable, 488, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(int(rowsOf(c.table).size()), c.rows) << kTableNames[c.table];
        if (c.countFunction) {
            // The function must agree with the same literal as the table, so the two cannot drift
            // apart.
            EXPECT_EQ(c.countFunction(), c.rows) << kTableNames[c.table];
        }
    }
    // Names for the codes 00h to 2Ch, which is 44 + 1 = 45.
    EXPECT_EQ(sensor_type_desc.count, 45);
}

// Accepts capital letters, one dash and four digits: in "HDD-0048" the dash is at 3 and the length
// is 3 + 5 = 8. A missing or leading dash is refused before the loops use its position.
bool isEventId(const std::string& id)
{
    size_t dash = id.find('-');
    if (dash == std::string::npos || dash == 0 || id.size() != dash + 5) {
        return false;
    }
    for (size_t i = 0; i < dash; ++i) {
        if (id[i] < 'A' || id[i] > 'Z') {
            return false;
        }
    }
    // Starts behind the dash; a second dash in the number would fail here as a non-digit.
    for (size_t i = dash + 1; i < id.size(); ++i) {
        if (id[i] < '0' || id[i] > '9') {
            return false;
        }
    }
    return true;
}

// The rows whose description is empty on purpose: one offset-00h row for each sensor type
// the standard gives no sensor-specific offsets.
bool emptyDescriptionIntended(const Row& row)
{
    static const std::set<BYTE> spec1 = {0x00, 0x01, 0x03, 0x04, 0x0A, 0x0B, 0x0E};
    static const std::set<BYTE> spec3 = {0x15, 0x16, 0x17, 0x18, 0x1A, 0x1C};
    // Tables other than these two have no intended blanks, so the null makes the function answer
    // false for them.
    const std::set<BYTE>* types = row.table == kSpec1 ? &spec1 : row.table == kSpec3 ? &spec3
                                                                                       : nullptr;
    // The offset matters as well: a row of a listed type with another offset must have a
    // description.
    return types && types->count(row.code) && row.offset == 0x00;
}

// Derives the class a row must carry from its table and code. The OEM table has to be ruled out
// first, since it would also satisfy the `>= kGrantley` test further down.
int expectedClass(const Row& row)
{
    if (row.table == kOemTable) {
        return -1;
    }
    if (row.table == kGeneric) {
        if (row.last) {
            return IPMI_EVENT_CLASS_DISCRETE;
        }
        if (row.code == 0x01) {
            return IPMI_EVENT_CLASS_THRESHOLD;
        }
        static const std::set<BYTE> digital = {0x03, 0x04, 0x05, 0x06, 0x08, 0x09};
        return digital.count(row.code) ? IPMI_EVENT_CLASS_DIGITAL : IPMI_EVENT_CLASS_DISCRETE;
    }
    // The fifth sensor-specific table and the memory code tables hold OEM events.
    if (row.table == kSpec5 || row.table >= kGrantley) {
        // The end row of kSpec5 is the one exception. The last rows of the memory code tables are
        // real codes and keep the OEM class.
        return row.last && row.table == kSpec5 ? IPMI_EVENT_CLASS_DISCRETE : IPMI_EVENT_CLASS_OEM;
    }
    return IPMI_EVENT_CLASS_DISCRETE;
}

TEST(EventTables, EveryRowIsWellFormed)
{
    for (const Row& row : allRows()) {
        SCOPED_TRACE(row.where());
        // A length below the field size proves that a terminator lies inside the field. These are
        // ASSERTs because the string comparisons below would otherwise read past an unterminated
        // text.
        ASSERT_LT(strnlen(row.eventID, kEventIdSize), size_t(kEventIdSize));
        ASSERT_LT(strnlen(row.type, kEventTypeSize), size_t(kEventTypeSize));
        ASSERT_LT(strnlen(row.desc, kEventDescSize), size_t(kEventDescSize));
        EXPECT_LE(row.severity, SEVERITY_CRITICAL);
        // The second severity is a mere flag: 1 for a row with any severity, 0 for severity 0.
        EXPECT_EQ(row.de_severity, row.severity != 0 ? 1 : 0);
        // An empty identifier is allowed here; how many there are per table is pinned by
        // RowsWithoutIdentifier.
        EXPECT_TRUE(row.eventID[0] == '\0' || isEventId(row.eventID)) << row.eventID;
        // Checked in both directions: a listed row must be blank and without severity, and a row
        // not listed must not be blank.
        if (emptyDescriptionIntended(row)) {
            EXPECT_STREQ(row.desc, "");
            EXPECT_EQ(row.severity, 0);
        } else {
            EXPECT_STRNE(row.desc, "");
        }
        // The end rows have no type text, so the last row of a table is left out.
        if (!row.last) {
            EXPECT_STRNE(row.type, "");
        }
        EXPECT_EQ(row.cls, expectedClass(row));
    }
}

TEST(EventTables, EndRows)
{
    std::vector<Row> generic = rowsOf(kGeneric);
    const Row& end = generic.back();
    // Data FFh fits any data byte in the lookup, so the generic end row is found for code 00h and
    // offset 00h whatever the data.
    EXPECT_EQ(std::make_tuple(end.code, end.offset, end.data), std::make_tuple(0x00, 0x00, 0xFF));
    EXPECT_STREQ(end.desc, "Unknown event");
    EXPECT_STREQ(end.eventID, "");
    EXPECT_STREQ(end.type, "");
    EXPECT_EQ(end.severity, 0);
    for (const Row& row : generic) {
        // Code 00h belongs to the end row alone; an earlier row with it could be found in its
        // place.
        EXPECT_TRUE(row.last || row.code != 0x00) << row.where();
    }
    for (int id = kSpec1; id <= kSpec5; ++id) {
        std::vector<Row> rows = rowsOf(TableId(id));
        const Row& last = rows.back();
        SCOPED_TRACE(kTableNames[id]);
        // These end rows differ from the generic one: data 00h is a plain value here, so the key
        // fits exactly FFh/00h/00h.
        EXPECT_EQ(std::make_tuple(last.code, last.offset, last.data),
                  std::make_tuple(0xFF, 0x00, 0x00));
        EXPECT_STREQ(last.desc, "Unknown event");
        EXPECT_STREQ(last.eventID, "");
        EXPECT_STREQ(last.type, "");
        EXPECT_EQ(last.severity, 0);
        for (const Row& row : rows) {
            // Keeps FFh free as the mark of the end row.
            EXPECT_TRUE(row.last || row.code != 0xFF) << row.where();
        }
    }
}

// Keys compared by the lookups: code, offset, data (and data3 in the OEM table). Only the
// rows meant to be reached as a second match, or shadowed, repeat a key.
TEST(EventTables, KeysAreUniqueExceptTheSecondRows)
{
    using Key = std::tuple<int, int, int, int, int>;  // table, code, offset, data, data3
    // A repeated key hides its second row from a first-match search. The 29h rows, for example,
    // hold "Battery failed" and then "BBU failed" under one key, and the second is reached by
    // asking for the second match.
    const std::set<Key> expectedRepeats = {
        {kSpec4, 0x28, 0x01, 0xFF, 0xFF},     {kSpec4, 0x29, 0x00, 0xFF, 0xFF},
        {kSpec4, 0x29, 0x01, 0xFF, 0xFF},     {kSpec4, 0x29, 0x02, 0xFF, 0xFF},
        {kSpec5, 0xC2, 0xA0, 0x2F, 0xFF},     {kSpec5, 0xC2, 0xA0, 0x30, 0xFF},
        {kOemTable, 0xC4, 0xA0, 0xFF, 0xFF},  {kOemTable, 0xC4, 0xA1, 0xFF, 0xFF},
        {kOemTable, 0xC4, 0xA5, 0xFF, 0xFF},  {kOemTable, 0xC4, 0xA7, 0xFF, 0xFF},
    };
    std::map<Key, int> seen;
    for (const Row& row : allRows()) {
        // A key seen for the first time starts at 0 in the map, so the count is right from the
        // first row on.
        ++seen[{row.table, row.code, row.offset, row.data, row.data3}];
    }
    std::set<Key> repeats;
    for (const auto& [key, count] : seen) {
        if (count > 1) {
            // Two rows per key is the limit; a third could be reached by neither a first nor a
            // second match.
            EXPECT_EQ(count, 2);
            repeats.insert(key);
        }
    }
    // Comparing whole sets reports a new duplicate as well as a pair that has lost one of its
    // rows.
    EXPECT_EQ(repeats, expectedRepeats);
}

// A run of identifiers: the rows of `table` whose code lies in [codeLo, codeHi] and whose
// identifier has `prefix` are numbered first, first+1, ..., last in row order.
struct IdRun {
    TableId table;
    // The range is inclusive at both ends; most runs cover one code, the second generic run covers
    // 02h to 0Ch.
    BYTE codeLo;
    BYTE codeHi;
    const char* prefix;
    int first;
    int last;
};

// Numbering goes on across codes and tables: WDT ends at 7 in the third table and resumes at 8 in
// the fourth, and the BIOS numbers 38 to 96 of the Purley table fill the gap between 37 and 97 in
// the fifth. Adding a row inside a run therefore shifts its range here and may collide with the
// next run of that prefix.
constexpr IdRun kIdRuns[] = {
    {kGeneric, 0x01, 0x01, "IPMI", 0, 11},     {kGeneric, 0x02, 0x0C, "IPMI", 9000, 9044},
    {kSpec1, 0x01, 0x01, "TEMP", 0, 0},        {kSpec1, 0x02, 0x02, "VOLT", 0, 1},
    {kSpec1, 0x03, 0x03, "CUR", 0, 0},         {kSpec1, 0x04, 0x04, "FAN", 0, 0},
    {kSpec1, 0x05, 0x05, "SEC", 0, 6},         {kSpec1, 0x06, 0x06, "SEC", 7, 12},
    {kSpec1, 0x07, 0x07, "CPU", 0, 12},        {kSpec1, 0x09, 0x09, "PWR", 12, 19},
    {kSpec1, 0x0A, 0x0A, "CD", 0, 0},          {kSpec1, 0x0B, 0x0B, "OUS", 0, 0},
    {kSpec1, 0x0C, 0x0C, "MEM", 0, 10},        {kSpec1, 0x0D, 0x0D, "DRV", 0, 8},
    {kSpec1, 0x0E, 0x0E, "PMR", 0, 0},         {kSpec2, 0x0F, 0x0F, "SYSFW", 0, 70},
    {kSpec3, 0x10, 0x10, "EVNT", 0, 6},        {kSpec3, 0x11, 0x11, "WDT", 0, 7},
    {kSpec3, 0x12, 0x12, "SYS", 0, 30},        {kSpec3, 0x13, 0x13, "CI", 0, 11},
    {kSpec3, 0x14, 0x14, "SW", 0, 4},          {kSpec3, 0x15, 0x15, "MB", 0, 0},
    {kSpec3, 0x16, 0x16, "MCU", 0, 0},         {kSpec3, 0x17, 0x17, "AIC", 0, 0},
    {kSpec3, 0x18, 0x18, "CHAS", 0, 0},        {kSpec3, 0x1A, 0x1A, "FRU", 0, 0},
    {kSpec3, 0x1B, 0x1B, "CABLE", 0, 1},       {kSpec3, 0x1C, 0x1C, "TER", 0, 0},
    {kSpec3, 0x1D, 0x1D, "SYS", 31, 49},       {kSpec3, 0x1E, 0x1E, "SYS", 50, 54},
    {kSpec3, 0x1F, 0x1F, "SYS", 55, 65},       {kSpec4, 0x20, 0x20, "SYS", 66, 71},
    {kSpec4, 0x21, 0x21, "SLOT", 0, 119},      {kSpec4, 0x22, 0x22, "ACPI", 0, 13},
    {kSpec4, 0x23, 0x23, "WDT", 8, 157},       {kSpec4, 0x24, 0x24, "PA", 0, 3},
    {kSpec4, 0x25, 0x25, "EP", 0, 2},          {kSpec4, 0x27, 0x27, "LAN", 0, 1},
    {kSpec4, 0x28, 0x28, "SUB", 0, 6},         {kSpec4, 0x29, 0x29, "BAT", 0, 5},
    {kSpec4, 0x2A, 0x2A, "SA", 0, 3},          {kSpec4, 0x2B, 0x2B, "VER", 0, 191},
    {kSpec4, 0x2C, 0x2C, "FRU", 1, 8},         {kSpec5, 0xC0, 0xC0, "HDD", 0, 48},
    {kSpec5, 0xC1, 0xC1, "CPU", 13, 13},       {kSpec5, 0xC2, 0xC2, "CPLD", 0, 44},
    {kSpec5, 0xC3, 0xC3, "CPU", 14, 21},       {kSpec5, 0xC6, 0xC6, "LHB", 0, 0},
    {kSpec5, 0xC7, 0xC7, "TEMP", 1, 7},        {kSpec5, 0xC8, 0xC8, "PWR", 20, 20},
    {kSpec5, 0xC9, 0xC9, "BIOS", 0, 36},       {kSpec5, 0xCB, 0xCB, "BIOS", 37, 37},
    {kSpec5, 0xCD, 0xCD, "BIOS", 9000, 9002},  {kSpec5, 0xCE, 0xCE, "GPU", 0, 0},
    {kSpec5, 0xD0, 0xD0, "LAN", 2, 7},         {kSpec5, 0xD1, 0xD1, "NVME", 0, 6},
    {kSpec5, 0xD2, 0xD2, "BIOS", 97, 125},     {kSpec5, 0xD3, 0xD3, "RAS", 0, 4},
    {kSpec5, 0xD9, 0xD9, "FAN", 1, 1},         {kSpec5, 0xDA, 0xDA, "COMP", 0, 3},
    {kSpec5, 0xDB, 0xDB, "ROT", 0, 21},        {kSpec5, 0xDC, 0xDC, "COMP", 4, 31},
    {kSpec5, 0xEA, 0xEA, "PWR", 21, 29},       {kSpec5, 0xEB, 0xEB, "LCD", 1, 1},
    {kSpec5, 0xF0, 0xF0, "BIOS", 126, 164},    {kPurley, 0x00, 0xFF, "BIOS", 38, 96},
    {kOemTable, 0x08, 0x08, "PWR", 0, 11},     {kOemTable, 0x19, 0x19, "CHPS", 0, 196},
    {kOemTable, 0xC4, 0xC4, "AOC", 0, 13},     {kOemTable, 0xC5, 0xC5, "AOC", 1000, 1014},
    {kOemTable, 0xD4, 0xD4, "PC", 8, 146},     {kOemTable, 0xD5, 0xD5, "RAID", 0, 23},
};

TEST(EventTables, IdentifiersRunInTheirRangesAcrossTables)
{
    // Keyed by the address of the run, which is stable because kIdRuns is a static array.
    std::map<const IdRun*, std::vector<int>> numbers;
    std::map<std::string, int> uses;
    for (const Row& row : allRows()) {
        if (row.eventID[0] == '\0') {
            continue;
        }
        std::string id = row.eventID;
        std::string prefix = id.substr(0, id.find('-'));
        // Skips the prefix and the dash. atoi reads decimal, so the leading zeros of "0012" do no
        // harm.
        int number = atoi(id.c_str() + prefix.size() + 1);
        ++uses[id];
        const IdRun* run = nullptr;
        for (const IdRun& r : kIdRuns) {
            // Table, code and prefix must fit together, as prefixes such as SYS and BIOS occur in
            // several runs.
            if (r.table == row.table && row.code >= r.codeLo && row.code <= r.codeHi &&
                prefix == r.prefix) {
                run = &r;
            }
        }
        // An identifier that belongs to no run ends the test, which also keeps a null pointer out
        // of the map.
        ASSERT_NE(run, nullptr) << row.where() << " " << id;
        numbers[run].push_back(number);
    }
    for (const IdRun& run : kIdRuns) {
        SCOPED_TRACE(std::string(kTableNames[run.table]) + " " + run.prefix);
        // The full list in row order, so that one comparison finds gaps, repeats and swapped rows.
        std::vector<int> expected;
        for (int n = run.first; n <= run.last; ++n) {
            expected.push_back(n);
        }
        if (std::string(run.prefix) == "HDD") {
            // Makes the expected list 0, 1, ..., 48, 48.
            expected.push_back(48);  // the two unknown attributes share their identifier
        }
        // A run that matched no row gets an empty vector from the map here and fails against its
        // expected numbers.
        EXPECT_EQ(numbers[&run], expected);
    }
    for (const auto& [id, count] : uses) {
        // Counts over the tables together and so catches an identifier used in two different runs,
        // which the check per run cannot see.
        EXPECT_EQ(count, id == "HDD-0048" ? 2 : 1) << id;
    }
}

// The rows without an identifier, per table.
TEST(EventTables, RowsWithoutIdentifier)
{
    // Together with the runs these figures give the row counts: the generic table has 12 + 45
    // numbered rows and 1 without, 58 in all; the OEM table has 401 numbered and 87 without, 488
    // in all.
    const std::map<TableId, int> expected = {
        {kGeneric, 1},  {kSpec1, 2},     {kSpec2, 1},     {kSpec3, 1},  {kSpec4, 1},
        {kSpec5, 11},   {kGrantley, 23}, {kGreenlow, 34}, {kPurley, 0}, {kOemTable, 87},
    };
    for (const auto& [table, count] : expected) {
        int without = 0;
        for (const Row& row : rowsOf(table)) {
            // The comparison counts as 1 when the identifier is empty and as 0 otherwise.
            without += row.eventID[0] == '\0';
        }
        EXPECT_EQ(without, count) << kTableNames[table];
    }
}

// Rows that are generated or quoted, found by their keys (first row with exactly these keys).
TEST(EventTables, GeneratedAndQuotedRows)
{
    // In generated blocks the number follows from the key. Slots have 12 types per state, so
    // offset 09h with type 0Bh is 9 * 12 + 11 = 119. Version changes have 24 per offset: 07h with
    // 17h is 7 * 24 + 23 = 191. Power requests have 14 per state: 0Dh with 0Dh is 13 * 14 + 13 =
    // 195. The D4h rows add 8 to the third byte: 8Ah is 138 + 8 = 146.
    struct Case {
        TableId table;
        BYTE code, offset, data, data3;
        const char* eventID;
        BYTE severity;
        const char* desc;
    } cases[] = {
        {kGeneric, 0x01, 0x00, 0xFF, 0xFF, "IPMI-0000", 2, "Lower Non-critical - going low"},
        {kGeneric, 0x01, 0x08, 0xFF, 0xFF, "IPMI-0008", 3, "Upper Critical - going low"},
        {kGeneric, 0x01, 0x0B, 0xFF, 0xFF, "IPMI-0011", 3, "Upper Non-recoverable - going high"},
        {kGeneric, 0x02, 0x00, 0xFF, 0xFF, "IPMI-9000", 1, "Transition to Idle"},
        {kGeneric, 0x04, 0x01, 0xFF, 0xFF, "IPMI-9006", 2, "Predictive Failure asserted"},
        {kGeneric, 0x0A, 0x08, 0xFF, 0xFF, "IPMI-9032", 2, "Install Error"},
        {kGeneric, 0x0B, 0x01, 0xFF, 0xFF, "IPMI-9034", 2,
         "Redundancy Lost Entered any non-redundant state, including Non-redundant:Insufficient "
         "Resources"},
        {kGeneric, 0x0C, 0x03, 0xFF, 0xFF, "IPMI-9044", 1, "D3 Power State"},
        {kSpec1, 0x02, 0x02, 0xFF, 0xFF, "VOLT-0001", 2, "Hotswap controller healthy warning"},
        {kSpec1, 0x07, 0x06, 0xFF, 0xFF, "CPU-0006", 3, "SM BIOS 'Uncorrectable CPU-Complex Error'"},
        {kSpec2, 0x0F, 0x00, 0x0E, 0xFF, "SYSFW-0014", 2, "System Firmware Error (POST Error) - Reserved"},
        {kSpec2, 0x0F, 0x01, 0x00, 0xFF, "SYSFW-0015", 2, "System Firmware Hang - Unspecified"},
        {kSpec2, 0x0F, 0x01, 0x80, 0xFF, "SYSFW-0042", 1, "System Firmware Hang - BIOS handover to OS"},
        {kSpec2, 0x0F, 0x02, 0x01, 0xFF, "SYSFW-0044", 1,
         "System Firmware Progress - Memory initialization"},
        {kSpec2, 0x0F, 0x02, 0x80, 0xFF, "SYSFW-0070", 1,
         "System Firmware Progress - BIOS handover to OS"},
        {kSpec3, 0x10, 0x04, 0xFF, 0xFF, "EVNT-0004", 2, "System Event Log (SEL) is full"},
        {kSpec3, 0x12, 0x02, 0xFF, 0xFF, "SYS-0002", 2, "Undetermined system hardware failure"},
        {kSpec3, 0x12, 0x03, 0x10, 0xFF, "SYS-0006", 1,
         "Entry added to Auxiliary Log - Log Entry Action: Entry added because event did not be "
         "map to standard IPMI event, Log Type: MCA Log"},
        {kSpec3, 0x12, 0x03, 0x52, 0xFF, "SYS-0020", 1,
         "Entry added to Auxiliary Log - Log Entry Action: Log enabled, Log Type: OEM 2"},
        {kSpec3, 0x12, 0x04, 0x20, 0xFF, "SYS-0021", 1, "PEF Action - Diagnostic Interrupt (NMI)"},
        {kSpec3, 0x12, 0x04, 0x01, 0xFF, "SYS-0026", 1, "PEF Action - Alert"},
        {kSpec3, 0x12, 0x05, 0x00, 0xFF, "SYS-0027", 1,
         "Timestamp Clock Synch - first/second: event is first of pair, Timestamp Clock Type: SEL "
         "Timestamp Clock updated"},
        {kSpec3, 0x12, 0x05, 0x81, 0xFF, "SYS-0030", 1,
         "Timestamp Clock Synch - first/second: event is second of pair, Timestamp Clock Type: "
         "SDR Timestamp Clock updated"},
        {kSpec3, 0x1D, 0x07, 0x00, 0xFF, "SYS-0038", 1, "System restart due to  unknown"},
        {kSpec4, 0x21, 0x00, 0x00, 0xFF, "SLOT-0000", 2, "Fault status asserted - slot type: PCI"},
        {kSpec4, 0x21, 0x01, 0x09, 0xFF, "SLOT-0021", 1,
         "Identify status asserted - slot type: PCI Express"},
        {kSpec4, 0x21, 0x09, 0x0B, 0xFF, "SLOT-0119", 1,
         "Slot holds spare device - slot type: SATA/SAS"},
        {kSpec4, 0x23, 0x00, 0x01, 0xFF, "WDT-0008", 1,
         "Timer expired, status only - interrupt type: none, timer use at expiration: BIOS FRB2"},
        {kSpec4, 0x23, 0x01, 0x24, 0xFF, "WDT-0053", 1,
         "Hard Reset - interrupt type: NMI, timer use at expiration: SMS/OS"},
        {kSpec4, 0x23, 0x08, 0xFF, 0xFF, "WDT-0157", 1,
         "Timer interrupt - interrupt type: unspecified, timer use at expiration: unspecified"},
        {kSpec4, 0x27, 0x00, 0xFF, 0xFF, "LAN-0000", 2, "LAN Heartbeat Lost"},
        {kSpec4, 0x2B, 0x01, 0x09, 0xFF, "VER-0033", 1,
         "Firmware or software change detected with associated Entity, Version change type: "
         "system firmware (EFI / BIOS) change"},
        {kSpec4, 0x2B, 0x07, 0x17, 0xFF, "VER-0191", 1,
         "Software or F/W Change detected with associated Entity was successful, Version change "
         "type: board/FRU hardware configuration change (e.g. strap, jumper, cable change)"},
        {kSpec5, 0xC0, 0x00, 0x05, 0xFF, "HDD-0005", 3, "Reallocated Sectors Count"},
        {kSpec5, 0xC0, 0x00, 0xFD, 0xFF, "HDD-0048", 3, "unknown Attribute"},
        {kSpec5, 0xC3, 0x07, 0xFF, 0xFF, "CPU-0021", 3,
         "CPU exceeds current motherboard\xA1\xA6s thermal design power (TDP)"},
        {kSpec5, 0xC9, 0xD8, 0x01, 0xFF, "BIOS-0000", 3,
         "Topology Discovery Failed - ERR_TOPOLOGY_TREE"},
        {kSpec5, 0xD2, 0xA0, 0x02, 0xFF, "BIOS-0099", 3, "SMBIOS error - Multi bit ECC memory error"},
        {kSpec5, 0xD2, 0xA1, 0xFF, 0xFF, "BIOS-0125", 2, "Miscellaneous error"},
        {kSpec5, 0xDC, 0x50, 0x1F, 0xFF, "COMP-0019", 3, "HDD removed"},
        {kSpec5, 0xDC, 0x52, 0xFF, 0xFF, "COMP-0027", 1, "HDD changed"},
        {kSpec5, 0xF0, 0x17, 0xFF, 0xFF, "BIOS-0148", 3, "No Memory Detected"},
        {kSpec5, 0xF0, 0xFF, 0xFF, 0xFF, "BIOS-0164", 3, "Memory Error"},
        {kGrantley, 0xEB, 0x02, 0xFF, 0xFF, "", 2, "Hardware memtest failed"},
        {kGreenlow, 0x22, 0xFF, 0xFF, 0xFF, "", 0, "MRC Rank Not Supported"},
        {kPurley, 0x4C, 0xFF, 0xFF, 0xFF, "BIOS-0070", 2, "Enhanced Post Package Repair status: success"},
        {kPurley, 0xE2, 0xFF, 0xFF, 0xFF, "BIOS-0081", 2,
         "Calculated DDRT to DDR4 Roundtrip not in valid range"},
        {kPurley, 0xE8, 0xFF, 0xFF, 0xFF, "BIOS-0082", 3, "No memory DIMM detected, install memory DIMMs"},
        {kPurley, 0xFF, 0xFF, 0xFF, 0xFF, "BIOS-0096", 3, "MajorCode"},
        {kOemTable, 0x08, 0x06, 0xFF, 0x03, "PWR-0009", 2,
         "Configuration error - Power Supply rating mismatch"},
        {kOemTable, 0x19, 0x00, 0x01, 0x00, "CHPS-0014", 3,
         "Soft Power Control Failure - Requested power state: S1, Power state at time of request: "
         "S0/G0"},
        {kOemTable, 0x19, 0x00, 0x0D, 0x0D, "CHPS-0195", 3,
         "Soft Power Control Failure - Requested power state: reserved, Power state at time of "
         "request: unknown"},
        {kOemTable, 0x19, 0x01, 0xFF, 0xFF, "CHPS-0196", 3, "Thermal Trip"},
        {kOemTable, 0xC5, 0xA8, 0xFF, 0xFF, "AOC-1014", 2, "IPv6 IP Change"},
        {kOemTable, 0xD4, 0x03, 0xFF, 0x01, "", 3, "Cache Fatal Error"},
        {kOemTable, 0xD4, 0xA5, 0xFF, 0x00, "PC-0008", 3,
         "Configuration error - VT-d - TLB0 Data Parity Error"},
        {kOemTable, 0xD4, 0xA5, 0xFF, 0x8A, "PC-0146", 2,
         "Configuration error - NTB - Poisoned TLP Egress Blocked"},
        {kOemTable, 0xD5, 0xA2, 0xFF, 0x07, "RAID-0023", 2, "Verify FW fails"},
    };
    // Built once and left unchanged in the loop, so the `found` pointers into it stay valid.
    std::vector<Row> rows = allRows();
    for (const Case& c : cases) {
        const Row* found = nullptr;
        for (const Row& row : rows) {
            // Here FFh is compared as a plain value and not as a wildcard: a case must name the
            // key just as the row stores it.
            if (row.table == c.table && row.code == c.code && row.offset == c.offset &&
                row.data == c.data && row.data3 == c.data3) {
                found = &row;
                break;
            }
        }
        // Stops before the null pointer would be used for the trace and the comparisons.
        ASSERT_NE(found, nullptr) << kTableNames[c.table] << " " << c.eventID;
        SCOPED_TRACE(found->where());
        EXPECT_STREQ(found->eventID, c.eventID);
        EXPECT_EQ(found->severity, c.severity);
        EXPECT_STREQ(found->desc, c.desc);
    }
}

// The decoder's search of a sensor-specific table: the nth row (1 = first) with the code,
// `offset` = the key or FFh when wildcardOffset, `data` FFh or = data.
const Row* nthMatch(TableId table, BYTE code, BYTE offset, BYTE data, int nth,
                    bool wildcardOffset = false)
{
    // The returned pointer leads into this cache, so it must live on after the call. Adding
    // another table to a std::map does not move the vectors already in it.
    static std::map<TableId, std::vector<Row>> cache;
    if (!cache.count(table)) {
        cache[table] = rowsOf(table);
    }
    for (const Row& row : cache[table]) {
        // An FFh offset in a row counts as "any" only on request; otherwise it has to equal the
        // key.
        bool offsetMatches = row.offset == offset || (wildcardOffset && row.offset == 0xFF);
        // The countdown comes last in the condition, so it runs for matching rows alone: with nth
        // = 2 the first match takes it to 1 and the second to 0. nth must start at 1 or more.
        if (row.code == code && offsetMatches && (row.data == 0xFF || row.data == data) &&
            --nth == 0) {
            return &row;
        }
    }
    // Fewer than nth rows match.
    return nullptr;
}

TEST(EventTables, RowsTheDecoderReachesFirstAndSecond)
{
    // A row with data FFh hides later, more specific rows, which is why the expected text depends
    // on table order. With the wildcard, offset 53h of type DCh falls to the FFh row "Other
    // components changed", while code FFh with offset 01h finds nothing because the end row has
    // offset 00h.
    struct Case {
        TableId table;
        BYTE code, offset, data;
        bool wildcardOffset;
        int nth;
        const char* desc;  // nullptr: no such row
    } cases[] = {
        {kGeneric, 0x00, 0x00, 0x00, false, 1, "Unknown event"},
        {kSpec4, 0x28, 0x01, 0x00, false, 1, "Controller access degraded or unavailable"},
        {kSpec4, 0x28, 0x01, 0x00, false, 2, "access degraded or unavailable"},
        {kSpec4, 0x29, 0x00, 0x00, false, 2, "BBU low"},
        {kSpec4, 0x29, 0x01, 0x00, false, 1, "Battery failed"},
        {kSpec4, 0x29, 0x01, 0x00, false, 2, "BBU failed"},
        {kSpec4, 0x29, 0x02, 0x00, false, 2, "BBU presence"},
        {kSpec5, 0xFF, 0x00, 0x00, true, 1, "Unknown event"},
        {kSpec5, 0xFF, 0x01, 0x00, true, 1, nullptr},
        // The S.M.A.R.T rows come before the processor temperature ones: the first C0h row
        // with data FFh is the first "CPU Overheat" row.
        {kSpec5, 0xC0, 0x02, 0xFF, false, 1, "CPU Overheat"},
        {kSpec5, 0xC0, 0x00, 0x00, false, 1, "failure"},
        {kSpec5, 0xC2, 0xA0, 0x2F, false, 1, "Power Good Fail"},
        {kSpec5, 0xC7, 0x01, 0x07, true, 1, "GPU Throttle @ unknown Zone"},
        {kSpec5, 0xC7, 0x05, 0x00, true, 1, "Unknown GPU @ unknown Zone"},
        {kSpec5, 0xDC, 0x50, 0x3F, true, 1, "HDD removed"},
        {kSpec5, 0xDC, 0x53, 0x00, true, 1, "Other components changed"},
        {kSpec5, 0xEB, 0x00, 0x00, true, 1, "Liquid cooling device"},
    };
    for (const Case& c : cases) {
        const Row* row = nthMatch(c.table, c.code, c.offset, c.data, c.nth, c.wildcardOffset);
        // The numbers in this trace are decimal, so C0h appears as 192.
        SCOPED_TRACE(std::string(kTableNames[c.table]) + " case " + std::to_string(c.code) + "/" +
                     std::to_string(c.offset) + " #" + std::to_string(c.nth));
        if (!c.desc) {
            EXPECT_EQ(row, nullptr);
        } else {
            // ASSERT, because the next line reads through the pointer.
            ASSERT_NE(row, nullptr);
            EXPECT_STREQ(row->desc, c.desc);
        }
    }
    // The storage card's second set, reached for sensor FFh.
    struct Storage {
        // The first event data byte, which the OEM table keeps in `offset`.
        BYTE ed1;
        const char* first;
        const char* second;
    } storage[] = {{0xA0, "not present", "Drive Presence"},
                   {0xA1, "error", "Drive Fault"},
                   {0xA5, "in Critical Array", "In Critical Array"},
                   {0xA7, "is Rebuilding", "Rebuild/Remap in progress"}};
    for (const Storage& s : storage) {
        // Holds the table's own text pointers, which remain valid when the temporary row vector of
        // the loop is gone.
        std::vector<const char*> found;
        for (const Row& row : rowsOf(kOemTable)) {
            // Ignores the data bytes, so both sets are collected in table order: the first row of
            // each pair, then the second.
            if (row.code == 0xC4 && row.offset == s.ed1) {
                found.push_back(row.desc);
            }
        }
        // Must pass before the two elements are indexed.
        ASSERT_EQ(found.size(), 2u);
        EXPECT_STREQ(found[0], s.first);
        EXPECT_STREQ(found[1], s.second);
    }
    // Every major code without a row of its own falls to "MajorCode".
    for (const Row& row : rowsOf(kPurley)) {
        // 5Ah serves as the example of a code without a row.
        EXPECT_TRUE(row.code != 0x5A) << row.where();
    }
    // The catch-all has to be last; a search from the top would otherwise stop at it before
    // reaching later rows.
    EXPECT_EQ(rowsOf(kPurley).back().code, 0xFF);
}

TEST(EventTables, SeverityRulesOfWholeBlocks)
{
    // Purley: warnings up to E2h, critical from E8h on (CCh and FFh included).
    bool critical = false;
    for (const Row& row : rowsOf(kPurley)) {
        // Latches at the E8h row and stays set, so the rule follows the position in the table and
        // not the code: CCh is below E8h in value but comes after it, and is critical.
        critical = critical || row.code == 0xE8;
        EXPECT_EQ(row.severity, critical ? 3 : 2) << row.where();
    }
    // Firmware progress: "Unspecified" warns, the rest informs; POST errors warn.
    for (const Row& row : rowsOf(kSpec2)) {
        if (!row.last) {
            // Reads as (offset 00h or data 00h) ? 2 : 1. Offset 00h with data 0Eh warns, 01h/00h
            // warns as "Unspecified", and 02h/01h informs.
            EXPECT_EQ(row.severity, row.offset == 0x00 || row.data == 0x00 ? 2 : 1) << row.where();
        }
    }
    // Slots: only the fault state warns.
    for (const Row& row : rowsOf(kSpec4)) {
        // Limits the check to three types made of generated rows: slots, watchdog and version
        // changes.
        if (row.code == 0x21 || row.code == 0x23 || row.code == 0x2B) {
            // The condition is true for slot rows with offset 00h; watchdog and version rows
            // therefore always have to be 1.
            EXPECT_EQ(row.severity, row.code == 0x21 && row.offset == 0x00 ? 2 : 1) << row.where();
        }
    }
}

TEST(SensorTypeNames, InCodeOrderAndCopiedByCode)
{
    for (int i = 0; i < sensor_type_desc.count; ++i) {
        // Position and code must agree for a name to be found under its own code.
        EXPECT_EQ(sensor_type_desc.rows[i].index, i);
        EXPECT_LT(strnlen(sensor_type_desc.rows[i].sensorType, kSensorTypeNameSize),
                  size_t(kSensorTypeNameSize));
    }
    struct Case {
        BYTE sensorType;
        const char* name;  // nullptr: the buffer is left as it was
    } cases[] = {
        {0x00, "reserved"}, {0x01, "Temperature"}, {0x1F, "Base OS Boot / Installation Status"},
        {0x2C, "FRU State"}, {0x2D, nullptr},       {0xC0, nullptr},
        {0xFF, nullptr},
    };
    for (const Case& c : cases) {
        char buffer[kSensorTypeNameSize];
        // A fill that no name resembles makes a write to the buffer visible.
        memset(buffer, 'x', sizeof buffer);
        // Ends the fill, since building a string from the buffer would otherwise run past it.
        buffer[sizeof buffer - 1] = '\0';
        const std::string before = buffer;
        getSensorTypeStr(c.sensorType, buffer);
        // For a code without a name the buffer must still equal the copy taken before the call.
        EXPECT_EQ(std::string(buffer), c.name ? c.name : before) << int(c.sensorType);
    }
}

}  // namespace
