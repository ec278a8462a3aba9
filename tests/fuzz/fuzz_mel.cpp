// The maintenance event log's lines from the BMC: any bytes, split into lines as a listing
// does, each line read and printed in both layouts, with and without a filter date. The
// first input byte picks the layout the listing starts in and the filter date.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "generic_util.h"
#include "generic_util_mel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!freopen("/dev/null", "w", stdout)) return 1;
    return 0;
}

namespace {

const char* const kFilters[] = {"", "2026-03-24", "1970-01-01", "9999-99-99"};

void oneLine(int index, const char* line, const char* filter)
{
    MelEvent event;
    for (BOOL blank = 0; blank <= 1; ++blank) {
        if (parseMEL(line, filter, blank, &event) == MelLine::Event) {
            // every field ends inside its text
            volatile size_t n = strlen(event.time) + strlen(event.interface) + strlen(event.user) +
                                strlen(event.source) + strlen(event.description);
            (void)n;
        }
    }
    // The listing ends the run on a long line without a time stamp; stop where it would.
    if (strnlen(line, kMelEventMinLength) >= kMelEventMinLength && !findMelTimeStamp(line)) return;
    endMelLine(index, line, filter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    isHW1 = data[0] & 1;
    printEventLogHeader = 0;
    const char* filter = kFilters[(data[0] >> 1) & 3];
    MelLineReader reader;
    int index = 0;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] != '\n') {
            if (!reader.add(char(data[i]))) return 0;  // the listing stops: "Unknown Error."
            continue;
        }
        oneLine(index++, reader.take(), filter);
    }
    if (!reader.empty()) oneLine(index, reader.take(), filter);
    return 0;
}
