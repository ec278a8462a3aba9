// The host agent's S.M.A.R.T texts and their chunk answers, from any bytes. The parser's
// fields must be what an independent split of the text gives: item i's value (after its
// first ":" group), cut to 31 characters, and the serial number of item 18.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "nvme_util.h"

namespace {

void check(bool ok)
{
    if (!ok) abort();
}

// Tokens of s between runs of the separator.
std::vector<std::string> tokens(const std::string& s, char sep)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == sep) ++i;
        if (i == s.size()) break;
        size_t j = s.find(sep, i);
        if (j == std::string::npos) j = s.size();
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The chunk reader: the count byte and the text must lie within the answer.
    Reply reply(data, size);
    const BYTE* chunk = nullptr;
    int c = -1;
    if (smartChunkFromReply(reply, &chunk, &c)) {
        check(size >= 7 && c == data[6] && size_t(7 + c) <= size && chunk == data + 7);
    } else {
        check(size < 7 || size_t(7 + data[6]) > size);
    }

    // The text as the reader hands it on: terminated, at most what a device's reads carry.
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, strnlen(text.c_str(), text.size()));
    SmartInfo* r = smartInfoFromStr(text.c_str());
    std::vector<std::string> items = tokens(text, ';');
    const char* fields[] = {r->name,        r->criticalWarning,   r->temperature,   r->spare,
                            r->spareThreshold, r->percentageUsed, r->dataUnitsRead, r->dataUnitWrite,
                            r->hostRead,    r->hostWrite,         r->controllerBusyTime,
                            r->powerCycle,  r->powerOnHours,      r->unsafeShutDowns,
                            r->mediaErrors, r->errorEntries,      r->vendor};
    for (int i = 0; i < 19; ++i) {
        std::string value;
        if (i < int(items.size())) {
            std::vector<std::string> parts = tokens(items[i], ':');
            if (parts.size() >= 2) value = parts[1].substr(0, kSmartFieldSize - 1);
        }
        if (i < 17) check(strnlen(fields[i], kSmartFieldSize) < kSmartFieldSize && value == fields[i]);
        else if (i == 18) check(value == r->serialNumber);
    }
    check(strnlen(r->serialNumber, kSmartFieldSize) < kSmartFieldSize);
    check(isCompleteSmartText(text.c_str()) == (text.find(";18:") != std::string::npos));
    nvmeDeviceNumber(r->name);
    char* capacity = readableFileSize(r->capacity);
    check(strnlen(capacity, 16) < 16);
    free(capacity);
    check(strlen(parseVendor(r->vendor)) <= strlen(r->vendor));
    delete r;
    return 0;
}
