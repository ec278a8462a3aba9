// Text <-> record converters for IPv4, MAC and IPv6 addresses, and the IPv6 prefix
// length check. They keep no state and send nothing; only ipv6PrefixCheck prints.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bvcommon.h"
#include "generic_util.h"

namespace {

constexpr size_t kIpv4RecordSize = 4;
constexpr size_t kMacRecordSize = 6;
constexpr size_t kIpv6RecordSize = 16;
constexpr size_t kMacDigits = 2 * kMacRecordSize;
constexpr size_t kIpv6TextLength = 39;  // eight groups of four digits, seven colons

// Positions at which a MAC text may carry a separating colon.
constexpr size_t kMacColonPositions[] = {2, 5, 8, 11, 14};

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Value of a hexadecimal digit of either case, or -1.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isMacColonPosition(size_t pos)
{
    for (size_t allowed : kMacColonPositions) {
        if (allowed == pos) return true;
    }
    return false;
}

// A run of decimal digits as one address byte; false when it is above 255,
// however many digits it has.
bool readOctet(const char* part, BYTE* out)
{
    unsigned value = 0;
    for (const char* p = part; *p; ++p) {
        value = value * 10 + unsigned(*p - '0');
        if (value > 255) return false;
    }
    *out = BYTE(value);
    return true;
}

}  // namespace

int ip_addr2ip_record(char* text, BYTE* record)
{
    if (text[0] == '\0') return 1;
    for (const char* p = text; *p; ++p) {
        if (!isDecimalDigit(*p) && *p != '.') return 1;
    }
    // Empty parts (doubled dots, dots at either end) are skipped; parts after the
    // fourth are not looked at.
    char* parts[kIpv4RecordSize];
    if (split(parts, kIpv4RecordSize, text, ".") < int(kIpv4RecordSize)) return 1;
    for (size_t i = 0; i < kIpv4RecordSize; ++i) {
        if (!readOctet(parts[i], &record[i])) return 1;
    }
    return 0;
}

void ip_record2ip_addr(const BYTE* record, char* text)
{
    snprintf(text, kIpTextSize, "%d.%d.%d.%d", record[0], record[1], record[2], record[3]);
}

int mac_addr2mac_record(const char* text, BYTE* record)
{
    size_t length = strlen(text);
    if (length != kMacDigits && length != 17) return 1;
    for (size_t i = 0; i < length; ++i) {
        if (hexValue(text[i]) < 0 && text[i] != ':') return 1;
    }
    // Twelve digits from the start, colons skipped where they may stand; what follows
    // the twelfth digit is not looked at.
    size_t digits = 0;
    bool afterColon = false;
    for (size_t pos = 0; digits < kMacDigits; ++pos) {
        if (pos >= length) return 1;
        if (text[pos] == ':') {
            if (afterColon || !isMacColonPosition(pos)) return 1;
            afterColon = true;
            continue;
        }
        afterColon = false;
        int nibble = hexValue(text[pos]);
        if (digits % 2 == 0) {
            record[digits / 2] = BYTE(nibble << 4);
        } else {
            record[digits / 2] = BYTE(record[digits / 2] | nibble);
        }
        ++digits;
    }
    return 0;
}

void mac_record2mac_addr(const BYTE* record, char* text)
{
    snprintf(text, kMacTextSize, "%02X:%02X:%02X:%02X:%02X:%02X", record[0], record[1], record[2],
             record[3], record[4], record[5]);
}

// Only the full form is accepted: eight groups of exactly four hexadecimal digits
// (either case) joined by single colons, nothing before or after, no "::".
int ipv6_addr2ip_record(const char* text, BYTE* record)
{
    if (strlen(text) != kIpv6TextLength) return 1;
    BYTE parsed[kIpv6RecordSize] = {};
    size_t nibbles = 0;
    for (size_t pos = 0; pos < kIpv6TextLength; ++pos) {
        if (pos % 5 == 4) {
            if (text[pos] != ':') return 1;
            continue;
        }
        int nibble = hexValue(text[pos]);
        if (nibble < 0) return 1;
        parsed[nibbles / 2] = BYTE(parsed[nibbles / 2] | (nibbles % 2 == 0 ? nibble << 4 : nibble));
        ++nibbles;
    }
    memcpy(record, parsed, sizeof parsed);
    return 0;
}

// Callers pass at least kIpv6TextSize bytes; the text is terminated.
int ipv6_record2ipv6_addr(const BYTE* record, char* text)
{
    snprintf(text, kIpv6TextSize, "%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X:%02X%02X",
             record[0], record[1], record[2], record[3], record[4], record[5], record[6], record[7],
             record[8], record[9], record[10], record[11], record[12], record[13], record[14],
             record[15]);
    return 0;
}

void ipv6PrefixCheck(const char* text)
{
    char* end = nullptr;
    errno = 0;
    long value = strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || value < 1 || value > 128) {
        fprintf(stderr, "Prefix format error.\n");
        exit(kExitInvalidValue);
    }
}
