// The reply reader itself: any answer bytes, any offsets asked for.
#include <cstddef>
#include <cstdint>

#include "reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    BYTE buf[kResponseBufSize] = {};
    const size_t n = size - 2 < sizeof buf ? size - 2 : sizeof buf;
    for (size_t i = 0; i < n; i++) buf[i] = data[2 + i];
    // The length the driver reports may claim more than the buffer holds.
    Reply reply(buf, sizeof buf, static_cast<DWORD>(data[0]));
    BYTE b = 0;
    volatile unsigned sum = 0;
    for (size_t at = 0; at < 256; at += 1 + data[1] % 7) {
        if (reply.byte(at, &b)) sum = sum + b;
    }
    return 0;
}
