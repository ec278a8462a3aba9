// Strings, Base64 and the date threshold of the event-log filters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "generic_util.h"

namespace {

// Builds the expected times. timegm reads the fields as UTC whatever TZ says, so the results hold
// even while a test changes the zone. struct tm counts years from 1900 and months from 0.
time_t utc(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    struct tm t {};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = hh;
    t.tm_min = mm;
    t.tm_sec = ss;
    return timegm(&t);
}

}  // namespace

// The capacity is the size of the whole buffer, terminator included. "abcde" in 8 bytes leaves
// room for two more characters and the zero, so "xyz" is cut to "xy"; "abc" in 7 takes all three.
TEST(StrAppend, CutsToCapacity)
{
    struct Row {
        const char* dest;
        size_t capacity;
        const char* src;
        const char* expected;
    } rows[] = {
        {"abcde", 8, "xyz", "abcdexy"},
        {"abc", 8, "xyz", "abcxyz"},
        {"abc", 7, "xyz", "abcxyz"},
        {"", 1, "xyz", ""},
        {"ab", 3, "", "ab"},
    };
    for (const Row& r : rows) {
        char buf[16];
        memset(buf, '#', sizeof buf);
        strcpy(buf, r.dest);
        strAppend(buf, r.capacity, r.src);
        EXPECT_STREQ(buf, r.expected);
        for (size_t i = r.capacity; i < sizeof buf; ++i) {
            // strcpy wrote everything up to and including the terminator at strlen(r.dest), so a
            // changed byte proves an overrun only after that.
            if (i > strlen(r.dest)) {
                EXPECT_EQ(buf[i], '#') << "wrote past the capacity";
            }
        }
    }
}

// Leading, doubled and trailing separators produce no empty tokens, and slots beyond the returned
// count stay null.
TEST(Split, TokensAndCapacity)
{
    char text[] = ";;one;;two;";
    char* arr[4] = {};
    EXPECT_EQ(split(arr, 4, text, ";"), 2);
    EXPECT_STREQ(arr[0], "one");
    EXPECT_STREQ(arr[1], "two");
    EXPECT_EQ(arr[2], nullptr);

    // Either separator character splits by itself, giving four tokens here. The array holds two,
    // so the rest are dropped and the count returned is 2.
    char many[] = "a b,c d";
    char* two[2] = {};
    EXPECT_EQ(split(two, 2, many, " ,"), 2);
    EXPECT_STREQ(two[0], "a");
    EXPECT_STREQ(two[1], "b");

    char empty[] = ";;;";
    char* none[1] = {};
    EXPECT_EQ(split(none, 1, empty, ";"), 0);
    EXPECT_EQ(none[0], nullptr);
}

TEST(Trim, Whitespace)
{
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {{"  word \n", "word"}, {"   ", ""}, {"", ""}, {"a b", "a b"}, {"\t\v\f\rx\r", "x"}};
    for (const Row& r : rows) {
        std::string copy = r.in;
        std::vector<char> buf(copy.begin(), copy.end());
        // The range copied from the string has no terminator, so it is added here; an empty input
        // then still gives a buffer of one byte.
        buf.push_back('\0');
        EXPECT_STREQ(trim(buf.data()), r.out) << '"' << r.in << '"';
    }
    EXPECT_EQ(trim(nullptr), nullptr);
}

// The lengths cover the three remainders of division by 3: one byte over gives "==", two give "=",
// none gives no padding. The last row has bytes above 7Fh, which a signed char would spoil if it
// were widened with its sign.
TEST(Base64, Rfc4648Vectors)
{
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
    for (const Row& r : rows) {
        char* enc = base64_encode(r.in);
        EXPECT_STREQ(enc, r.out);
        // The encoder's result belongs to the caller and is released with free, not delete.
        free(enc);
    }
}

// The threshold is midnight at the start of the resulting day, so the time of day in now is
// dropped. A day missing from the target month becomes its last one: 31 March 2023 less a month is
// 28 February. Months carry into years: 25 back from May 2023 is April 2021.
TEST(DateCalc, CalendarRules)
{
    struct Row {
        time_t now;
        const char* filter;
        long value;
        time_t expected;
    } rows[] = {
        {utc(2023, 3, 31, 15), "-m", 1, utc(2023, 2, 28)},
        {utc(2024, 3, 31, 15), "-m", 1, utc(2024, 2, 29)},
        {utc(2023, 1, 10, 1), "-m", 1, utc(2022, 12, 10)},
        {utc(2023, 5, 31), "-m", 1, utc(2023, 4, 30)},
        {utc(2023, 5, 15), "-m", 12, utc(2022, 5, 15)},
        {utc(2023, 5, 15), "-m", 25, utc(2021, 4, 15)},
        {utc(2023, 3, 15), "-m", 3, utc(2022, 12, 15)},
        {utc(2024, 2, 29, 23, 59, 59), "-y", 1, utc(2023, 2, 28)},
        {utc(2024, 2, 29), "-y", 4, utc(2020, 2, 29)},
        {utc(2023, 3, 1, 12), "-d", 1, utc(2023, 2, 28)},
        {utc(2023, 3, 1, 12), "-d", 365, utc(2022, 3, 1)},
        {utc(1970, 1, 2, 12), "-d", 1, utc(1970, 1, 1)},
    };
    for (const Row& r : rows) {
        time_t threshold = 0;
        ASSERT_TRUE(dateCalcAt(r.filter, r.value, r.now, "+0000", &threshold)) << r.filter << r.value;
        EXPECT_EQ(threshold, r.expected) << r.filter << " " << r.value << " at " << r.now;
    }
    // A 32-bit time_t ends in January 2038 and cannot hold these dates.
    if (sizeof(time_t) == 8) {
        // The divisible-by-4 rule alone: 2100 gets a 29th of February, which is 1 March.
        time_t threshold = 0;
        ASSERT_TRUE(dateCalcAt("-y", 4, utc(2104, 2, 29), "+0000", &threshold));
        EXPECT_EQ(threshold, utc(2100, 3, 1));
    }
}

// The zone's offset is added to the midnight: with "+0530" the threshold is 14 June 00:00 plus
// 19800 seconds. An empty or incomplete zone text counts as no offset.
TEST(DateCalc, ZoneOffsetOfTheCurrentTime)
{
    const time_t now = utc(2023, 6, 15, 10);
    struct Row {
        const char* zone;
        long offset;
    } rows[] = {{"+0800", 8 * 3600}, {"-0500", -5 * 3600}, {"+0000", 0}, {"+0530", 5 * 3600 + 1800},
                {"", 0}, {"+08", 0}};
    for (const Row& r : rows) {
        time_t threshold = 0;
        ASSERT_TRUE(dateCalcAt("-d", 1, now, r.zone, &threshold));
        EXPECT_EQ(threshold, utc(2023, 6, 14) + r.offset) << r.zone;
    }
}

TEST(DateCalc, HostTimeZone)
{
    struct Row {
        // POSIX zone texts have the opposite sign to the usual notation: "UTC-8" is eight hours
        // ahead of UTC, hence the positive offset.
        const char* tz;
        long offset;
    } rows[] = {{"UTC-8", 8 * 3600}, {"UTC+5", -5 * 3600}, {"UTC", 0}};
    const char* saved = getenv("TZ");
    // Copied because setenv may invalidate the text that getenv returned.
    std::string keep = saved ? saved : "";
    for (const Row& r : rows) {
        setenv("TZ", r.tz, 1);
        tzset();
        time_t threshold = 0;
        ASSERT_TRUE(dateCalc("-y", 1, &threshold));
        time_t now = time(nullptr);
        struct tm today;
        gmtime_r(&now, &today);
        int day = today.tm_mday;
        // The year before a leap year has no 29 February, so on that day the expected date is the
        // 28th.
        if (today.tm_mon == 1 && day == 29) day = 28;
        EXPECT_EQ(threshold, utc(today.tm_year + 1900 - 1, today.tm_mon + 1, day) + r.offset) << r.tz;
    }
    // An unset TZ and an empty one mean different things, so the variable is removed again if it
    // was not there.
    if (saved) setenv("TZ", keep.c_str(), 1); else unsetenv("TZ");
    tzset();
}

// Pairs on either side of the limit: 53 years back from 2023 is 1970 and 54 is 1969; 641 months
// reach January 1970 and 642 December 1969; 19523 days reach 1 January 1970 itself. 24856 days are
// 2147558400 seconds, just over what 32 signed bits hold.
TEST(DateCalc, RefusesDatesBefore1970)
{
    const time_t now = utc(2023, 6, 15, 10);
    struct Row {
        const char* filter;
        long value;
        bool ok;
    } rows[] = {
        {"-y", 53, true},           {"-y", 54, false},          {"-m", 641, true},
        {"-m", 642, false},         {"-d", 19523, true},        {"-d", 19524, false},
        // Counts whose days or years would overflow a 32-bit time or int.
        {"-d", 2147483647L, false}, {"-y", 2147483647L, false}, {"-m", 2147483647L, false},
        {"-d", 24856, false},
    };
    for (const Row& r : rows) {
        time_t threshold = 0;
        // Standard error is captured for accepted values too, since those must print nothing.
        testing::internal::CaptureStderr();
        bool ok = dateCalcAt(r.filter, r.value, now, "+0000", &threshold);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, r.ok) << r.filter << " " << r.value;
        EXPECT_EQ(err, r.ok ? "" : "Date must be no earlier than 1/1/1970.\n") << r.filter << r.value;
    }
}

// The calendar of the time stamps: 64 bits in every word size, so the years past 2038 and
// the last unsigned 32-bit second come out the same on the 32-bit build.
TEST(UtcCalendar, DatesWeekdaysAndText)
{
    struct Row {
        int64_t seconds;
        const char* text;
        int weekday;
        const char* calendar;
    } rows[] = {
        {0, "1970-01-01 00:00:00", 4, "Thu Jan  1 00:00:00 1970"},
        {951782400, "2000-02-29 00:00:00", 2, "Tue Feb 29 00:00:00 2000"},
        {2147483647, "2038-01-19 03:14:07", 2, "Tue Jan 19 03:14:07 2038"},
        {2147483648LL, "2038-01-19 03:14:08", 2, "Tue Jan 19 03:14:08 2038"},
        {2208988800LL, "2040-01-01 00:00:00", 0, "Sun Jan  1 00:00:00 2040"},
        {4294967295LL, "2106-02-07 06:28:15", 0, "Sun Feb  7 06:28:15 2106"},
        {-1, "1969-12-31 23:59:59", 3, "Wed Dec 31 23:59:59 1969"},
    };
    for (const Row& r : rows) {
        char text[32];
        formatUtc(r.seconds, '-', text, sizeof text);
        EXPECT_STREQ(text, r.text) << r.seconds;
        UtcTime t;
        utcFromSeconds(r.seconds, &t);
        EXPECT_EQ(t.weekday, r.weekday) << r.seconds;
        formatUtcCalendar(r.seconds, text, sizeof text);
        EXPECT_STREQ(text, r.calendar) << r.seconds;
    }
}
