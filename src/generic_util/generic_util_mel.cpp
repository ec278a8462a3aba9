// The maintenance event log: reading one line into its fields, printing it, the line
// reader of a listing and the clear requests.
#include "generic_util_mel.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "bvcommon.h"
#include "generic_util.h"

BOOL isHW1 = 0;

namespace {

constexpr BYTE kCmdOemLog = 0x70;
constexpr const char kRule[] =
    "------------------------------------------------------------------------";
static_assert(sizeof kRule == 72 + 1);

constexpr size_t kTimeLength = 19;
constexpr size_t kDateLength = 10;
constexpr size_t kRestFrom = 20;  // the time and one separating character

// Colon layout: the pieces of the rest of the line.
constexpr int kColonUser = 1;
constexpr int kColonDescription = 2;
constexpr int kColonWorking = 4;
constexpr int kColonInterface = 5;
// Blank layout.
constexpr int kBlankInterface = 1;
constexpr int kBlankUser = 2;
constexpr int kBlankSource = 3;
constexpr size_t kNoUserSkip = 4;  // further characters skipped after the source when the user is "N/A"

template <size_t N>
void copyCut(char (&dest)[N], std::string_view src)
{
    size_t n = src.size() < N - 1 ? src.size() : N - 1;
    if (n) memcpy(dest, src.data(), n);
    dest[n] = '\0';
}

// The pieces of text between separators, empty pieces skipped: piece k (from 1) of text,
// or an empty view when there are fewer.
std::string_view piece(std::string_view text, char sep, int k)
{
    size_t i = 0;
    for (int found = 0; i < text.size();) {
        while (i < text.size() && text[i] == sep) ++i;
        if (i == text.size()) break;
        size_t end = text.find(sep, i);
        if (end == std::string_view::npos) end = text.size();
        if (++found == k) return text.substr(i, end - i);
        i = end;
    }
    return {};
}

// The last blank-separated word of text, or an empty view.
std::string_view lastWord(std::string_view text)
{
    size_t end = text.find_last_not_of(' ');
    if (end == std::string_view::npos) return {};
    size_t start = text.find_last_of(' ', end);
    start = start == std::string_view::npos ? 0 : start + 1;
    return text.substr(start, end + 1 - start);
}

void readColonLayout(std::string_view rest, MelEvent* event)
{
    copyCut(event->user, piece(rest, ':', kColonUser));
    copyCut(event->description, piece(rest, ':', kColonDescription));
    copyCut(event->source, lastWord(piece(rest, ':', kColonWorking)));
    copyCut(event->interface, piece(rest, ':', kColonInterface));
}

void readBlankLayout(std::string_view rest, MelEvent* event)
{
    std::string_view user = piece(rest, ' ', kBlankUser);
    std::string_view source = piece(rest, ' ', kBlankSource);
    copyCut(event->interface, piece(rest, ' ', kBlankInterface));
    copyCut(event->user, user);
    copyCut(event->source, source);
    if (source.empty()) return;
    // The description follows the source word's first occurrence and one more character.
    size_t at = rest.find(source);
    size_t skip = source.size() + 1 + (user == "N/A" ? kNoUserSkip : 0);
    if (at == std::string_view::npos || skip > rest.size() - at) return;
    copyCut(event->description, rest.substr(at + skip));
}

BYTE oemLog(const BYTE* data, int length)
{
    return runIpmiCmdNoAnswer(kNetFnOem, kCmdOemLog, data, length);
}

}  // namespace

const char* findMelTimeStamp(const char* melStr)
{
    const char* at = strstr(melStr, "20");
    return at ? at : strstr(melStr, "19");
}

MelLine parseMEL(const char* melStr, const char* filterDateStr, BOOL blankLayout, MelEvent* event)
{
    char line[kMelLineMax + 1];
    size_t len = strnlen(melStr, kMelLineMax);
    memcpy(line, melStr, len);
    line[len] = '\0';
    const char* stamp = findMelTimeStamp(line);
    if (!stamp) return MelLine::NoTimeStamp;
    std::string_view fromStamp(stamp, len - size_t(stamp - line));

    if (filterDateStr && filterDateStr[0]) {
        char date[kDateLength + 1];
        copyCut(date, fromStamp.substr(0, kDateLength));
        if (fromStamp.size() > 4) date[4] = '-';
        if (fromStamp.size() > 7) date[7] = '-';
        if (strcmp(filterDateStr, date) > 0) return MelLine::Filtered;
    }

    *event = MelEvent{};
    copyCut(event->time, fromStamp.substr(0, kTimeLength));
    std::string_view rest = fromStamp.size() > kRestFrom ? fromStamp.substr(kRestFrom) : std::string_view();
    if (blankLayout) {
        readBlankLayout(rest, event);
    } else {
        readColonLayout(rest, event);
    }
    return MelLine::Event;
}

void printMEL(int index, const char* melStr, const char* filterDateStr)
{
    MelEvent event;
    switch (parseMEL(melStr, filterDateStr, isHW1, &event)) {
    case MelLine::NoTimeStamp: printUnknownErrorAndExit();
    case MelLine::Filtered: return;
    case MelLine::Event: break;
    }
    if (!printEventLogHeader) {
        printf("%s\n", kRule);
        printEventLogHeader = 1;
    }
    // Older firmware counts its leading short line; the colon layout numbers from 1.
    long long number = isHW1 ? index : (long long)index + 1;
    printf("Event:%-4lld Time:%-19s Interface:%-8s User:%s\n", number, event.time,
           event.interface, event.user);
    printf("Source:%s Desc:%s\n", event.source, event.description);
    printf("%s\n", kRule);
}

bool MelLineReader::add(char c)
{
    if (fill_ >= kMelLineMax) return false;
    line_[fill_++] = c;
    return true;
}

const char* MelLineReader::take()
{
    line_[fill_] = '\0';
    fill_ = 0;
    return line_;
}

void endMelLine(int index, const char* melStr, const char* filterDateStr)
{
    if (strnlen(melStr, kMelEventMinLength) >= kMelEventMinLength) {
        printMEL(index, melStr, filterDateStr);
    } else {
        isHW1 = 1;
    }
}

BYTE clearSystemLog()
{
    const BYTE data[] = {0xFC, 0x00, 0x00, 0x00, 0x02};
    return oemLog(data, sizeof data);
}

BYTE clearSystemLogWithLog()
{
    const BYTE data[] = {0xFC, 0x04, 0x00, 0x00, 0x00};
    return oemLog(data, sizeof data);
}
