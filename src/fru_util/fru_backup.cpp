// The FRU backup files: the text form of an image and its reader, and the binary file
// written under a temporary name and renamed when complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fru_util.h"

namespace {

void byteLine(std::string* text, BYTE b)
{
    char line[8];
    snprintf(line, sizeof line, "\t%02X\n", b);
    *text += line;
}

// Bytes [from, to) of the image as byte lines; false when they are not all there.
bool byteLines(std::string* text, const BYTE* data, size_t dataSize, size_t from, size_t to)
{
    if (to > dataSize) return false;
    for (size_t i = from; i < to; ++i) byteLine(text, data[i]);
    return true;
}

// count fields from *p: each its type/length byte, then its text when it has one.
bool fieldGroup(std::string* text, const BYTE* data, size_t dataSize, size_t* p, int count)
{
    for (int i = 0; i < count; ++i) {
        if (*p >= dataSize) return false;
        BYTE typeLength = data[*p];
        size_t n = typeLength & 0x3F;
        if (*p + 1 + n > dataSize) return false;
        byteLine(text, typeLength);
        size_t textLength = strnlen(reinterpret_cast<const char*>(data + *p + 1), n);
        if (textLength > 0) {
            *text += "\t'";
            text->append(reinterpret_cast<const char*>(data + *p + 1), textLength);
            *text += "'\n";
        }
        *p += 1 + n;
    }
    return true;
}

// One information area: its fixed bytes, its fields, then the rest of its length.
bool infoArea(std::string* text, const char* section, const BYTE* data, size_t dataSize, BYTE offset,
              size_t fixedBytes, int fields)
{
    size_t o = size_t(offset) * 8;
    *text += section;
    if (o + 2 > dataSize) return false;
    size_t end = o + 8 * size_t(data[o + 1]);
    if (!byteLines(text, data, dataSize, o, o + fixedBytes)) return false;
    size_t p = o + fixedBytes;
    if (!fieldGroup(text, data, dataSize, &p, fields)) return false;
    return p >= end || byteLines(text, data, dataSize, p, end);
}

bool multiArea(std::string* text, const BYTE* data, size_t dataSize, BYTE offset)
{
    size_t o = size_t(offset) * 8;
    *text += "__Multi\n";
    while (o < dataSize) {
        size_t head = o + 5 <= dataSize ? o + 5 : dataSize;
        byteLines(text, data, dataSize, o, head);
        if (head == dataSize) break;
        size_t end = head + data[o + 2];
        if (end > dataSize) end = dataSize;
        byteLines(text, data, dataSize, head, end);
        if (data[o + 1] & 0x80) break;
        o = end;
    }
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One line without its line end: the bytes it adds (none for an empty or a section line);
// false when it is neither.
bool readLine(const char* line, size_t n, std::vector<BYTE>* bytes)
{
    bytes->clear();
    if (n > 0 && line[n - 1] == '\r') --n;  // a file whose lines end in CR LF
    if (n == 0) return true;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (line[i] == '_' && line[i + 1] == '_') return true;  // a section line
    }
    size_t i = 0;
    while (i < n && isBlank(line[i])) ++i;
    if (memchr(line, '\'', n)) {
        // A text: between a quote after the leading blanks and a quote that ends the line.
        if (i >= n || line[i] != '\'' || n - i < 2 || line[n - 1] != '\'') return false;
        bytes->assign(line + i + 1, line + n - 1);
        return true;
    }
    int value = 0, digits = 0;
    for (; i < n && hexDigit(line[i]) >= 0; ++i, ++digits) {
        if (digits < 2) value = value * 16 + hexDigit(line[i]);
    }
    while (i < n && isBlank(line[i])) ++i;
    if (digits < 1 || digits > 2 || i != n) return false;
    bytes->push_back(BYTE(value));
    return true;
}

}  // namespace

bool fruImageToText(const BYTE* data, size_t dataSize, std::string* text)
{
    text->clear();
    if (!isFRUHeaderValid(data, dataSize)) return false;
    *text += "__Common\n";
    byteLines(text, data, dataSize, 0, kFruHeaderSize);
    if (data[1] != 0) {
        size_t o = size_t(data[1]) * 8;
        *text += "__Internal\n";
        if (!byteLines(text, data, dataSize, o, o + 8)) return false;
    }
    if (data[2] != 0 && !infoArea(text, "__Chassis\n", data, dataSize, data[2], 3, 2)) return false;
    if (data[3] != 0 && !infoArea(text, "__Board\n", data, dataSize, data[3], 6, 5)) return false;
    if (data[4] != 0 && !infoArea(text, "__Product\n", data, dataSize, data[4], 3, 7)) return false;
    if (data[5] != 0) multiArea(text, data, dataSize, data[5]);
    return true;
}

FruTextLoad fruTextToImage(const char* text, size_t textLength, BYTE* out, size_t cap, size_t* outLength,
                           int* badLine)
{
    *outLength = 0;
    *badLine = 0;
    std::vector<BYTE> bytes;
    int lineNumber = 0;
    for (size_t start = 0; start < textLength;) {
        const char* lineEnd = static_cast<const char*>(memchr(text + start, '\n', textLength - start));
        size_t end = lineEnd ? size_t(lineEnd - text) : textLength;
        ++lineNumber;
        if (!readLine(text + start, end - start, &bytes)) {
            *badLine = lineNumber;
            return FruTextLoad::Unreadable;
        }
        if (bytes.size() > cap - *outLength) return FruTextLoad::TooLarge;
        if (!bytes.empty()) memcpy(out + *outLength, bytes.data(), bytes.size());
        *outLength += bytes.size();
        start = end + 1;
    }
    return FruTextLoad::Ok;
}

bool fruTextRestoresImage(const std::string& text, const BYTE* data, size_t dataSize)
{
    std::vector<BYTE> image(dataSize);
    size_t n = 0;
    int badLine = 0;
    if (fruTextToImage(text.data(), text.size(), image.data(), image.size(), &n, &badLine) != FruTextLoad::Ok)
        return false;
    return memcmp(image.data(), data, n) == 0;
}

FruFileSave saveFRUFile(const char* fileName, const void* data, size_t length)
{
    // A name that cannot become a file fails like a file that cannot be created.
    struct stat st;
    if (fileName[0] == '\0' || (stat(fileName, &st) == 0 && S_ISDIR(st.st_mode))) return FruFileSave::CreateFailed;
    std::string temp = std::string(fileName) + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return FruFileSave::CreateFailed;
    // The mode a newly created file gets (mkstemp makes it private).
    mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    const BYTE* p = static_cast<const BYTE*>(data);
    for (size_t done = 0; ok && done < length;) {
        ssize_t n = write(fd, p + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += size_t(n);
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), fileName) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return FruFileSave::WriteFailed;
    }
    return FruFileSave::Ok;
}

FruFileSave parseFRUDataToText(const std::string& text, const char* fileName)
{
    return saveFRUFile(fileName, text.data(), text.size());
}

FruFileLoad loadFRUFile(const char* fileName, BYTE* buf, size_t cap, size_t* length)
{
    *length = 0;
    FILE* f = fopen(fileName, "rb");
    if (!f) return FruFileLoad::OpenFailed;
    size_t n = fread(buf, 1, cap, f);
    FruFileLoad result = FruFileLoad::Ok;
    if (ferror(f)) {
        result = FruFileLoad::ReadFailed;
    } else if (n == cap) {
        BYTE more;
        if (fread(&more, 1, 1, f) == 1) result = FruFileLoad::TooLarge;
        else if (ferror(f)) result = FruFileLoad::ReadFailed;
    }
    fclose(f);
    *length = n;
    return result;
}
