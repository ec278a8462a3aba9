// The image writer: the model packed into an inventory image (header, then the areas one
// after the other with fresh lengths, offsets and checksums) and written back.
#include <cstdio>
#include <cstring>

#include "fru_util.h"

namespace {

// Whether the last toFRURaw could lay the areas out (buffer space, offsets a byte can hold).
bool packed = true;

class Packer {
public:
    explicit Packer(size_t start) : pos_(start) {}
    size_t pos() const { return pos_; }
    bool ok() const { return ok_; }

    void put(BYTE b) {
        if (pos_ >= sizeof fruWriteBuffer) {
            ok_ = false;
            return;
        }
        fruWriteBuffer[pos_++] = b;
    }
    void put(const void* bytes, size_t n) {
        const BYTE* p = static_cast<const BYTE*>(bytes);
        for (size_t i = 0; i < n; ++i) put(p[i]);
    }
    void field(const fru_field_raw& raw) {
        put(raw.typeLength);
        put(raw.data, raw.typeLength & 0x3F);
    }
    // 00h fill up to `length` bytes from `start`, the last byte the area's zero checksum.
    void finishArea(size_t start, size_t length) {
        // Its length byte counts 8-byte units: a longer area cannot be written.
        if (length > kFruAreaMax) ok_ = false;
        while (ok_ && pos_ < start + length - 1) put(0x00);
        if (!ok_) return;
        fruWriteBuffer[start + 1] = BYTE(length / 8);
        unsigned sum = 0;
        for (size_t i = start; i < pos_; ++i) sum += fruWriteBuffer[i];
        put(BYTE(-sum & 0xFF));
    }

private:
    size_t pos_;
    bool ok_ = true;
};

// Integer division drops the remainder: 13 becomes 20 / 8 * 8 = 16, and 16 stays 16.
size_t roundUp8(size_t n)
{
    return (n + 7) / 8 * 8;
}

size_t fieldSize(const fru_field_raw& raw)
{
    return 1 + (raw.typeLength & 0x3F);
}

void packChassis(Packer& out)
{
    size_t start = out.pos();
    // The -2 takes the two type/length bytes back out, and the 7 counts all fixed bytes: version,
    // length, type, two type/length bytes, end mark and checksum.
    size_t length = roundUp8(fieldSize(chassis.part_raw) + fieldSize(chassis.serial_raw) - 2 +
                             chassis.custom_len + 7);
    out.put(chassis.area_ver);
    out.put(0x00);  // the length, set by finishArea
    out.put(chassis.type);
    out.field(chassis.part_raw);
    out.field(chassis.serial_raw);
    out.put(chassis.custom, chassis.custom_len);
    out.put(kFruEndOfFields);
    out.finishArea(start, length);
}

void packBoard(Packer& out)
{
    const fru_field_raw* fields[] = {&board.mfg_raw, &board.prod_raw, &board.serial_raw, &board.part_raw,
                                     &board.fru_raw};
    size_t texts = 0;
    for (const fru_field_raw* f : fields) texts += fieldSize(*f) - 1;
    // One byte more than the fields need: an exact multiple of 8 gets 8 bytes of fill.
    size_t length = roundUp8(texts + board.custom_len + 14);
    size_t start = out.pos();
    out.put(board.area_ver);
    out.put(0x00);
    out.put(board.lang);
    out.put(board.mfg_date_time, sizeof board.mfg_date_time);
    for (const fru_field_raw* f : fields) out.field(*f);
    out.put(board.custom, board.custom_len);
    out.put(kFruEndOfFields);
    out.finishArea(start, length);
}

void packProduct(Packer& out)
{
    const fru_field_raw* fields[] = {&product.mfg_raw,    &product.name_raw,  &product.part_raw,
                                     &product.version_raw, &product.serial_raw, &product.asset_raw,
                                     &product.fru_raw};
    size_t texts = 0;
    for (const fru_field_raw* f : fields) texts += fieldSize(*f) - 1;
    // The 12 is exact here: version, length, language, seven type/length bytes, end mark and
    // checksum. Adding a field to the array means raising it by one.
    size_t length = roundUp8(texts + product.custom_len + 12);
    size_t start = out.pos();
    out.put(product.area_ver);
    out.put(0x00);
    out.put(product.lang);
    for (const fru_field_raw* f : fields) out.field(*f);
    out.put(product.custom, product.custom_len);
    out.put(kFruEndOfFields);
    out.finishArea(start, length);
}

// Record headers and both checksums are copied as the model holds them, so whoever changes
// rec.data must have updated them before. One 00h follows the last record, also when there are
// none.
void packMulti(Packer& out)
{
    for (int i = 0; i < fru_area_multi_len; ++i) {
        const fru_area_multi& rec = multi[i];
        const BYTE head[] = {rec.rec_type_id, rec.flag, rec.rec_len, rec.rec_checksum, rec.head_checksum};
        out.put(head, sizeof head);
        out.put(rec.data, rec.rec_len);
    }
    out.put(0x00);
}

}  // namespace

void toFRURaw()
{
    memset(fruWriteBuffer, 0, sizeof fruWriteBuffer);
    Packer out(kFruHeaderSize);
    // Byte 0 is the format version. An area that is absent keeps offset 0, which readers of the
    // format take as "not there".
    BYTE header[kFruHeaderSize] = {0x01, 0, 0, 0, 0, 0, 0, 0};
    bool addressable = true;
    // The area's offset in 8-byte units, which must fit its header byte.
    auto offsetHere = [&out, &addressable]() -> BYTE {
        size_t units = out.pos() / 8;
        // The largest offset that fits is 255 units, or byte 2040. A later start is noted here,
        // and the truncated byte is never accepted because packed turns false.
        if (units > 0xFF) addressable = false;
        return BYTE(units & 0xFF);
    };

    if (hasInternal) {
        header[1] = offsetHere();
        out.put(internal.areaData, internal.areaLength);
        while (out.ok() && out.pos() % 8) out.put(0x00);
    }
    if (hasChassis) {
        header[2] = offsetHere();
        packChassis(out);
    }
    if (hasBoard) {
        header[3] = offsetHere();
        packBoard(out);
    }
    if (hasProduct) {
        header[4] = offsetHere();
        packProduct(out);
    }
    if (hasMulti) {
        header[5] = offsetHere();
        packMulti(out);
    }
    unsigned sum = 0;
    for (size_t i = 0; i + 1 < kFruHeaderSize; ++i) sum += header[i];
    header[7] = BYTE(-sum & 0xFF);
    memcpy(fruWriteBuffer, header, sizeof header);
    packed = out.ok() && addressable;
    fruWriteBufferLength = packed ? out.pos() : sizeof fruWriteBuffer;
}

void padFRUWriteBufferToUnits(const BYTE* oldImage, size_t oldLength)
{
    if (!isFRUWordAccess() || fruWriteBufferLength % 2 == 0) return;
    if (fruWriteBufferLength >= sizeof fruWriteBuffer) return;
    // With word access an odd length such as 133 is raised to 134. The extra byte repeats what the
    // old image holds at index 133, so the write leaves it unchanged; past the old image it is
    // 00h.
    BYTE keep = fruWriteBufferLength < oldLength ? oldImage[fruWriteBufferLength] : 0x00;
    fruWriteBuffer[fruWriteBufferLength++] = keep;
}

bool checkFRUWriteSize()
{
    if (packed && fruWriteBufferLength <= getFRUCapacity()) return true;
    fprintf(stderr, "FRU size overflow.\n");
    return false;
}

bool writeFRU(FruWriteStop* stop)
{
    return writeFRUImage(fruWriteBuffer, fruWriteBufferLength, stop);
}
