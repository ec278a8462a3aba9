// The revision answers: every decoder of -ver and -summary on the same answer bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "generic_util_version.h"

// Runs each decoder in turn over one shared Reply built from the input, cut to the response
// buffer's size. The decoded values are dropped, so what a run can reveal is a crash or a
// sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BYTE buf[kResponseBufSize] = {};
    const size_t n = size < sizeof buf ? size : sizeof buf;
    // An empty input may come with a null pointer, which memcpy must not get even for zero bytes.
    if (n) memcpy(buf, data, n);
    // The length is the count copied: 3 input bytes give a 3-byte reply, not a zero-padded full
    // buffer.
    Reply reply(buf, n);

    char text[kRevisionTextSize];
    stdRevisionText(reply, text, sizeof text);
    v12v13RevisionText(reply, text, sizeof text);
    k9RevisionText(reply, text, sizeof text);
    summaryRevisionText(reply, true, text, sizeof text);
    summaryRevisionText(reply, false, text, sizeof text);

    uint32_t parts[3];
    decodeOEMFirmwareRevision(reply, parts);
    char build[kBuildTextSize];
    char shown[kBuildTimeTextSize];
    // build starts uninitialised, so it is formatted only after a decoder reports success.
    if (decodeFirmwareBuild(reply, build)) buildTimeText(build, shown, sizeof shown);
    if (decodeBIOSBuild(reply, build)) buildTimeText(build, shown, sizeof shown);
    char bios[kBiosVersionSize];
    decodeBIOSVersion(reply, bios);
    BYTE count = 0;
    decodeMacCount(reply, &count);
    BYTE mac[kMacRecordSize];
    decodeSystemMACAddress(reply, mac);
    BYTE others[kMaxOtherSystemMacs][kMacRecordSize];
    int found = 0;
    decodeOtherSystemMACAddresses(reply, others, kMaxOtherSystemMacs, &found);
    BYTE cpld[kCpldBytes];
    decodeHw1CPLD(reply, cpld);
    // Reuses the array of the call above, so neither decoder may store more than kCpldBytes.
    decodeCPLDRegister(reply, cpld);
    return 0;
}
