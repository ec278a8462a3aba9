// Small services shared by the whole program: the one pause, bounded strings,
// splitting and trimming, Base64, and the date threshold of the event-log filters.
#include "generic_util.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// These helpers are independent of each other except in the date part. There dateCalc supplies the
// current time and the local zone text, dateCalcAt steps back by days, months or years, and
// daysFromCivil turns the resulting date into a day count. The threshold is therefore built from a
// whole date, and the time of day is dropped. The string helpers work in the caller's buffers,
// apart from base64_encode, which allocates its result.
BOOL printEventLogHeader = 0;

// Only whole seconds are slept: 1500 pauses for one second and 999 for none. Output is flushed in
// either case.
void bv_sleep(unsigned int milliSeconds)
{
    unsigned int seconds = milliSeconds / 1000;
    if (seconds > 0) sleep(seconds);
    fflush(stdout);
}

// The result is cut to fit and is terminated whenever capacity is not 0. With capacity 8, "abcde"
// plus "xyz" leaves room for two characters and gives "abcdexy".
void strAppend(char* dest, size_t capacity, const char* src)
{
    if (capacity == 0) return;
    size_t have = strnlen(dest, capacity - 1);
    size_t room = capacity - 1 - have;
    size_t add = strnlen(src, room);
    memcpy(dest + have, src, add);
    dest[have + add] = '\0';
}

// Delimiters in a row count as one, and those at the front are skipped: ",a,,b" cut at "," gives
// "a" and "b". Scanning goes on after arr is full, so the rest of str is cut up as well. The
// pointers lead into str and live as long as it does.
int split(char** arr, size_t capacity, char* str, const char* del)
{
    size_t count = 0;
    char* p = str;
    while (p && *p) {
        p += strspn(p, del);
        if (!*p) break;
        char* end = p + strcspn(p, del);
        if (count < capacity) arr[count++] = p;
        if (*end) *end++ = '\0';
        p = end;
    }
    return int(count);
}

// The result may point past the start of str, so a caller that allocated the text must free the
// original pointer. The unsigned char cast is needed because isspace is undefined for negative
// values.
char* trim(char* str)
{
    if (!str) return nullptr;
    while (*str && isspace(static_cast<unsigned char>(*str))) ++str;
    size_t n = strlen(str);
    while (n > 0 && isspace(static_cast<unsigned char>(str[n - 1]))) str[--n] = '\0';
    return str;
}

char* base64_encode(const char* str)
{
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const unsigned char* in = reinterpret_cast<const unsigned char*>(str);
    size_t n = strlen(str);
    // Each group of three input bytes, also a partial one, takes four characters, plus the
    // terminator: 2 bytes need 5. "Ma" packs to 4D6100h and comes out as "TWE=".
    char* out = static_cast<char*>(malloc(4 * ((n + 2) / 3) + 1));
    if (!out) return nullptr;
    char* o = out;
    for (size_t i = 0; i < n; i += 3) {
        uint32_t v = uint32_t(in[i]) << 16;
        if (i + 1 < n) v |= uint32_t(in[i + 1]) << 8;
        if (i + 2 < n) v |= in[i + 2];
        *o++ = alphabet[(v >> 18) & 0x3F];
        *o++ = alphabet[(v >> 12) & 0x3F];
        *o++ = i + 1 < n ? alphabet[(v >> 6) & 0x3F] : '=';
        *o++ = i + 2 < n ? alphabet[v & 0x3F] : '=';
    }
    *o = '\0';
    return out;
}

namespace {

// Days from 1970-01-01 to the given proleptic Gregorian date (Howard Hinnant's algorithm),
// in 64 bits so that no year of a long count can overflow.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // January and February count as the end of the year before, which puts the leap day last in
    // the shifted year. 1970-01-01 becomes year 1969, era 4, day 135080 of the era, and 584388 +
    // 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void printTooEarly()
{
    fprintf(stderr, "Date must be no earlier than 1/1/1970.\n");
}

}  // namespace

void utcFromSeconds(int64_t seconds, UtcTime* out)
{
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // civil date from days since 1970-01-01 (proleptic Gregorian)
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    out->day = int(doy - (153 * mp + 2) / 5 + 1);
    out->month = int(mp < 10 ? mp + 3 : mp - 9);
    out->year = yoe + era * 400 + (out->month <= 2);
    out->hour = int(rest / 3600);
    out->minute = int(rest / 60 % 60);
    out->second = int(rest % 60);
    int64_t weekday = (days + 4) % 7;  // 1970-01-01 was a Thursday
    out->weekday = int(weekday < 0 ? weekday + 7 : weekday);
}

void formatUtc(int64_t seconds, char sep, char* text, size_t size)
{
    UtcTime t;
    utcFromSeconds(seconds, &t);
    snprintf(text, size, "%04lld%c%02d%c%02d %02d:%02d:%02d", (long long)t.year, sep, t.month, sep,
             t.day, t.hour, t.minute, t.second);
}

void formatUtcCalendar(int64_t seconds, char* text, size_t size)
{
    static constexpr const char* kWeekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    UtcTime t;
    utcFromSeconds(seconds, &t);
    snprintf(text, size, "%.3s %.3s%3d %.2d:%.2d:%.2d %lld", kWeekdays[t.weekday],
             kMonths[t.month - 1], t.day, t.hour, t.minute, t.second, (long long)t.year);
}

bool dateCalcAt(const char* filter, long value, time_t now, const char* zone, time_t* threshold)
{
    const int64_t now64 = now;
    struct tm today;
    time_t nowT = now;
    gmtime_r(&nowT, &today);
    int64_t year = int64_t(today.tm_year) + 1900;
    int64_t month = today.tm_mon + 1;
    int64_t day = today.tm_mday;
    const int64_t count = value;

    if (strcmp(filter, "-d") == 0) {
        // Days go back in 64 bits: value x 86400 never overflows, also on the 32-bit build.
        if (count > now64 / 86400 + 1 || count * 86400 > now64) {
            printTooEarly();
            return false;
        }
        time_t back = static_cast<time_t>(now64 - count * 86400);
        struct tm then;
        gmtime_r(&back, &then);
        year = int64_t(then.tm_year) + 1900;
        month = then.tm_mon + 1;
        day = then.tm_mday;
    } else {
        if (strcmp(filter, "-m") == 0) {
            // From March 2024, 14 months leave 2 after one full year and give January 2023. With
            // 15 the remainder 3 uses up the month number, so a year is borrowed: December 2022.
            int64_t months = count % 12;
            year -= count / 12;
            month -= months;
            if (months >= today.tm_mon + 1) {
                month += 12;
                year -= 1;
            }
        } else {
            year -= count;
        }
        // Without this cut a day that the month lacks would run into the next one, with 31 April
        // counted as 1 May. One month back from 31 March 2024 gives 29 February.
        if (month == 4 || month == 6 || month == 9 || month == 11) {
            if (day > 30) day = 30;
        } else if (month == 2 && day > 28) {
            day = (year % 4 == 0) ? 29 : 28;
        }
        if (year <= 1969) {
            printTooEarly();
            return false;
        }
    }

    int64_t result = daysFromCivil(year, unsigned(month), unsigned(day)) * 86400;
    // Only a text of five characters shifts the result; null or another length leaves it alone.
    // "+0530" makes an offset of 5 * 3600 + 30 * 60 = 19800 seconds.
    if (zone && strlen(zone) == 5) {
        auto digit = [](char c) { return isdigit(static_cast<unsigned char>(c)) ? c - '0' : 0; };
        int64_t hours = digit(zone[1]) * 10 + digit(zone[2]);
        int64_t minutes = digit(zone[3]) * 10 + digit(zone[4]);
        int64_t offset = hours * 3600 + minutes * 60;
        result += zone[0] == '+' ? offset : -offset;
    }
    *threshold = static_cast<time_t>(result);
    return true;
}

// The clock and the filters count in time_t: it has 64 bits in every build (a 32-bit one
// asks the C library for its 64-bit time interfaces), so that they work past 2038.
static_assert(sizeof(time_t) == 8, "time_t must have 64 bits: build with _TIME_BITS=64");

bool dateCalc(const char* filter, long value, time_t* threshold)
{
    time_t now = time(nullptr);
    struct tm local;
    char zone[16] = "";
    if (localtime_r(&now, &local)) strftime(zone, sizeof zone, "%z", &local);
    return dateCalcAt(filter, value, now, zone, threshold);
}

int parseHexByte(const char* text, int max)
{
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    if (!*text) return -1;
    long value = 0;
    for (const char* p = text; *p; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9') digit = *p - '0';
        else if (*p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
        else return -1;
        value = value * 16 + digit;
        // Testing after each digit keeps value from overflowing however long the text is, while
        // leading zeros stay allowed. With max 255, "100" fails at its third digit, when value is
        // 256.
        if (value > max) return -1;
    }
    return int(value);
}
