// The image writer: the packed layout, the areas' lengths and checksums, what a rewrite
// keeps, the fit in the inventory area, word-accessed devices.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fru_util.h"

namespace {

using Image = std::vector<BYTE>;

// toFRURaw packs the global model into a global buffer. The copy keeps its bytes when a later call
// packs again.
Image packed()
{
    toFRURaw();
    return Image(fruWriteBuffer, fruWriteBuffer + fruWriteBufferLength);
}

// Call it before setting fields, since the model is global and keeps values from earlier tests.
// The custom lengths and the board date are cleared by hand, because leftovers would change the
// expected bytes. An ASSERT in here leaves only this function, not the test that called it.
void emptyModel()
{
    const BYTE headerOnly[] = {0x01, 0, 0, 0, 0, 0, 0, 0xFF};
    ASSERT_TRUE(tryParseFRUData(headerOnly, sizeof headerOnly, 0));
    chassis.custom_len = board.custom_len = product.custom_len = 0;
    memset(board.mfg_date_time, 0, sizeof board.mfg_date_time);
}

// The range must include the checksum byte itself, which brings the sum to a multiple of 256. The
// caller has to keep from + length within the image.
bool checksumsHold(const Image& image, size_t from, size_t length)
{
    unsigned sum = 0;
    for (size_t i = from; i < from + length; ++i) sum += image[i];
    return (sum & 0xFF) == 0;
}

TEST(FruWriter, NoAreaPacksToTheHeader)
{
    emptyModel();
    EXPECT_EQ(packed(), (Image{0x01, 0, 0, 0, 0, 0, 0, 0xFF}));
}

TEST(FruWriter, EmptyAreasAndTheirLengths)
{
    emptyModel();
    // Even an empty text marks its area as present, so the area is written with all its fields
    // empty.
    ASSERT_EQ(setFRUField("BM", ""), 0);
    ASSERT_EQ(setFRUField("PM", ""), 0);
    Image image = packed();
    // board: 01 02 00, the date, five C0h, C1h, three 00h, checksum
    Image board16 = {0x01, 0x02, 0x00, 0, 0, 0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC1, 0, 0, 0};
    Image product16 = {0x01, 0x02, 0x00, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC1, 0, 0, 0, 0};
    ASSERT_EQ(image.size(), 8u + 16 + 16);
    // Only 15 of the 16 bytes are compared; the last one is the checksum, tested by its sum below.
    // The board takes 6 + 5 + 1 bytes and three of fill, the product 3 + 7 + 1 and four.
    EXPECT_EQ(Image(image.begin() + 8, image.begin() + 23), board16);
    EXPECT_EQ(Image(image.begin() + 24, image.begin() + 39), product16);
    EXPECT_TRUE(checksumsHold(image, 0, 8));
    EXPECT_TRUE(checksumsHold(image, 8, 16));
    EXPECT_TRUE(checksumsHold(image, 24, 16));
}

TEST(FruWriter, OneCharacterTextIsNeverTheEndMarker)
{
    emptyModel();
    // One character would need the type/length byte C0h + 1 = C1h, the same value as the end
    // marker. A space is added to make it C2h. The eight bytes up to C1h then leave no room for
    // the checksum, so the area grows to 16.
    ASSERT_EQ(setFRUField("CP", "A"), 0);
    Image image = packed();
    // 01 02 type C2 'A' ' ' C0 C1 ... checksum: 16 bytes, where C1 41 would have ended the area
    EXPECT_EQ(Image(image.begin() + 8, image.begin() + 16), (Image{0x01, 0x02, 0x02, 0xC2, 'A', ' ', 0xC0, 0xC1}));
    EXPECT_EQ(image.size(), 8u + 16);
    EXPECT_TRUE(checksumsHold(image, 8, 16));
}

TEST(FruWriter, HeaderOffsetsFollowTheAreas)
{
    // internal 8, chassis 8, board 16, product 16, multi: offsets 01 02 03 05 07
    const BYTE image[] = {
        0x01, 0x01, 0x02, 0x03, 0x05, 0x07, 0x00, 0xED,                    // header
        0x01, 1, 2, 3, 4, 5, 6, 7,                                           // internal use
        0x01, 0x01, 0x17, 0xC0, 0xC0, 0xC1, 0x00, 0xA6,                     // chassis
        0x01, 0x02, 0x00, 0, 0, 0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC1, 0, 0, 0, 0x7C,  // board
        0x01, 0x02, 0x00, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC1, 0, 0, 0, 0, 0xFC,  // product
        0xC0, 0x82, 0x01, 0xFF, 0xBE, 0x01,                                 // multi-record
    };
    ASSERT_TRUE(tryParseFRUData(image, sizeof image, 0));
    // The areas lie in the writer's own order and without gaps, so packing must give the same
    // offsets: board 03h is byte 24 = 8 + 8 + 8, multi-record 07h is byte 56.
    Image out = packed();
    Image expected(image, image + sizeof image);
    expected.push_back(0x00);  // after the last record
    EXPECT_EQ(out, expected);
}

TEST(FruWriter, ImageFitsTheInventoryArea)
{
    emptyModel();
    // 3 + 1 + 9 + 1 + 1 = 15 bytes and the checksum make the 16.
    ASSERT_EQ(setFRUField("CP", "ABCDEFGHI"), 0);  // chassis 16 bytes: image 24
    toFRURaw();
    // Size low byte, size high byte, then 1 for word access. With word access the size counts
    // double: 12 holds the 24 bytes of the image and 11 only 22.
    const BYTE sizes[][3] = {{24, 0, 0}, {23, 0, 0}, {12, 0, 1}, {11, 0, 1}};
    const bool fits[] = {true, false, true, false};
    for (size_t i = 0; i < 4; ++i) {
        memcpy(fruInventoryAreaInfo, sizes[i], 3);
        testing::internal::CaptureStderr();
        EXPECT_EQ(checkFRUWriteSize(), fits[i]) << i;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), fits[i] ? "" : "FRU size overflow.\n");
    }
}

TEST(FruWriter, AnOddImageOnAWordDeviceTakesTheOldByteAfterIt)
{
    const BYTE image[] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFE, 0xC0, 0x82, 0x00, 0xFF, 0xBF, 0x5A};
    ASSERT_TRUE(tryParseFRUData(image, sizeof image, 0));
    toFRURaw();
    ASSERT_EQ(fruWriteBufferLength, 14u);  // header, 5 record bytes, 00h
    // Stands for the old content of the device: 5Ah is at byte 13, and 77h after it must not be
    // taken over.
    const BYTE longer[] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFE, 0xC0, 0x82, 0x00, 0xFF, 0xBF, 0x5A, 0x77};
    const BYTE wordAccess[3] = {8, 0, 1};
    memcpy(fruInventoryAreaInfo, wordAccess, 3);
    padFRUWriteBufferToUnits(longer, sizeof longer);
    EXPECT_EQ(fruWriteBufferLength, 14u);  // already even
    // The packed image is already even, so the odd length is set by hand to reach the padding.
    fruWriteBufferLength = 13;
    padFRUWriteBufferToUnits(longer, sizeof longer);
    EXPECT_EQ(fruWriteBufferLength, 14u);
    // toFRURaw had left 00h at this place, so 5Ah can only come from the old content. This keeps a
    // word write from changing the byte after the image.
    EXPECT_EQ(fruWriteBuffer[13], 0x5A);
}

TEST(FruWriter, AreasBeyondWhatAHeaderByteAddressesDoNotPack)
{
    // An internal-use area of 2048 bytes puts the chassis area past offset 255 x 8.
    std::vector<BYTE> image(8 + 2048 + 8, 0);
    const BYTE head[] = {0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFE};
    memcpy(image.data(), head, sizeof head);
    ASSERT_TRUE(tryParseFRUData(image.data(), image.size(), 0));
    ASSERT_EQ(setFRUField("CP", "X1"), 0);
    // The packing call gives no result to test. The failure is seen only in checkFRUWriteSize,
    // which therefore has to be asked before the buffer is written to a device.
    toFRURaw();
    // 65535 bytes, far more than the image needs, so the device size cannot be the reason for the
    // refusal.
    const BYTE big[3] = {0xFF, 0xFF, 0};
    memcpy(fruInventoryAreaInfo, big, 3);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(checkFRUWriteSize());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "FRU size overflow.\n");
}

TEST(FruWriter, AnAreaItsLengthByteCannotCountDoesNotPack)
{
    // 2033 custom bytes and the 7 fixed bytes fill an area of 255 units; one more needs 256.
    emptyModel();
    ASSERT_EQ(setFRUField("CP", ""), 0);
    memset(chassis.custom, 0xC0, 2034);
    const BYTE big[3] = {0xFF, 0xFF, 0};
    for (size_t custom : {size_t(2033), size_t(2034)}) {
        chassis.custom_len = WORD(custom);  // with the 7 fixed bytes: 2040, then 2041
        toFRURaw();
        memcpy(fruInventoryAreaInfo, big, 3);
        testing::internal::CaptureStderr();
        EXPECT_EQ(checkFRUWriteSize(), custom == 2033) << custom;
        testing::internal::GetCapturedStderr();
    }
}

}  // namespace
