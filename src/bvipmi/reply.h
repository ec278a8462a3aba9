// Bounds-checked view of a BMC answer. Answers are untrusted: every field is read
// through this reader, which says whether the byte is there instead of reading past the end.
#pragma once

#include <cstddef>
#include <cstring>

#include "bvipmi.h"

class Reply {
public:
    Reply(const BYTE* data, size_t length) : data_(data), length_(length) {}
    // The answer of a transport call: the buffer holds min(capacity, length) bytes.
    Reply(const BYTE* data, size_t capacity, DWORD length)
        : data_(data), length_(length < capacity ? length : capacity) {}

    size_t size() const { return length_; }
    bool has(size_t n) const { return n <= length_; }
    // Byte i, or false when the answer is too short for it.
    bool byte(size_t i, BYTE* out) const {
        if (i >= length_) return false;
        *out = data_[i];
        return true;
    }
    // Byte i, or `fallback` when the answer is too short for it.
    BYTE byteOr(size_t i, BYTE fallback) const { return i < length_ ? data_[i] : fallback; }
    // n bytes from offset `at`, or false when they are not all there.
    bool bytes(size_t at, size_t n, BYTE* out) const {
        if (at > length_ || n > length_ - at) return false;
        if (n) std::memcpy(out, data_ + at, n);
        return true;
    }
    // Little-endian 16-bit value at `at`.
    bool word16(size_t at, unsigned* out) const {
        if (at > length_ || 2 > length_ - at) return false;
        *out = data_[at] | (unsigned(data_[at + 1]) << 8);
        return true;
    }
    const BYTE* data() const { return data_; }

private:
    const BYTE* data_;
    size_t length_;
};
