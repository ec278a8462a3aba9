// FRU inventory: the area model and its parser, the requests to the BMC's FRU device,
// the image writer, the field getters and setters, and the backup files.
//
// The model is process-wide: the last parseFRUData call fills it, the setters change it,
// toFRURaw packs it. Every field keeps the bytes it had in the image (its type/length
// byte, 6-bit ASCII, BCD, binary, embedded 00h alike) until a setter gives it a value,
// and the internal-use and multi-record areas are kept whole, so that rewriting an image
// changes only what was set.
#pragma once

#include <cstddef>
#include <string>

#include "bvipmi.h"

// ---- sizes ----
constexpr size_t kFruTextSize = 64;        // a text: at most 63 characters and the terminator
constexpr size_t kFruFieldMax = 63;        // bytes one type/length byte can announce
constexpr size_t kFruAreaMax = 255 * 8;   // the longest area its length byte can announce
constexpr size_t kFruCustomMax = kFruAreaMax;  // custom bytes kept per area: all it can hold
constexpr size_t kFruMultiMax = 32;        // multi-records kept
constexpr size_t kFruRecordMax = 255;      // data bytes one multi-record can announce
constexpr size_t kFruInventoryMax = 65535; // the largest inventory size, in device units
constexpr size_t kFruImageMax = 2 * kFruInventoryMax;  // bytes, word-accessed devices doubled
constexpr size_t kFruHeaderSize = 8;
constexpr BYTE kFruEndOfFields = 0xC1;

// ---- the area model ----
struct fru_header {
    BYTE version, internal, chassis, board, product, multi, pad, checksum;
};

// One field as it stands in the image: its type/length byte and the bytes it announces.
struct fru_field_raw {
    BYTE typeLength;
    BYTE data[kFruFieldMax];
};

struct fru_area_internal {
    BYTE useData[8];
    BYTE useData2[8];
    // The whole area: from its offset to the next area (or the end of the image).
    BYTE areaData[kFruImageMax];
    size_t areaLength;
};

struct fru_area_chassis {
    BYTE area_ver, area_len, type;
    BYTE part_len;
    char part[kFruTextSize];
    BYTE serial_len;
    char serial[kFruTextSize];
    WORD custom_len;
    char custom[kFruCustomMax];
    fru_field_raw part_raw, serial_raw;
};

struct fru_area_board {
    BYTE area_ver, area_len, lang;
    BYTE mfg_date_time[3];
    BYTE mfg_len;
    char mfg[kFruTextSize];
    BYTE prod_len;
    char prod[kFruTextSize];
    BYTE serial_len;
    char serial[kFruTextSize];
    BYTE part_len;
    char part[kFruTextSize];
    BYTE fru_len;
    char fru[kFruTextSize];
    WORD custom_len;
    char custom[kFruCustomMax];
    fru_field_raw mfg_raw, prod_raw, serial_raw, part_raw, fru_raw;
};

struct fru_area_product {
    BYTE area_ver, area_len, lang;
    BYTE mfg_len;
    char mfg[kFruTextSize];
    BYTE name_len;
    char name[kFruTextSize];
    BYTE part_len;
    char part[kFruTextSize];
    BYTE version_len;
    char version[kFruTextSize];
    BYTE serial_len;
    char serial[kFruTextSize];
    BYTE asset_len;
    char asset[kFruTextSize];
    BYTE fru_len;
    char fru[kFruTextSize];
    WORD custom_len;
    char custom[kFruCustomMax];
    fru_field_raw mfg_raw, name_raw, part_raw, version_raw, serial_raw, asset_raw, fru_raw;
};

struct fru_area_multi {
    BYTE rec_type_id;
    BYTE flag;  // bit 7: last record of the list
    BYTE rec_len;
    BYTE rec_checksum;
    BYTE head_checksum;
    BYTE data[kFruRecordMax];
};

extern fru_area_internal internal;
extern fru_area_chassis chassis;
extern fru_area_board board;
extern fru_area_product product;
extern fru_area_multi multi[kFruMultiMax];
extern int fru_area_multi_len;
extern char hasInternal, hasChassis, hasBoard, hasProduct, hasMulti;

// ---- parser ----
// Parses an image of dataSize bytes into the model, printing the list form when
// printFRUData is non-zero. Malformed content ends the process ("Unknown Error.", 11).
void parseFRUData(const BYTE* data, size_t dataSize, BYTE printFRUData);
// The same without ending the process: false where parseFRUData would end it.
bool tryParseFRUData(const BYTE* data, size_t dataSize, BYTE printFRUData);
// Whether the parser reads the image back whole, each area inside the image and each field
// inside its area (what a restore writes); if not, *reason says what is wrong.
bool checkFRUImage(const BYTE* data, size_t size, std::string* reason);
// Version 01h and a zero checksum over the first 8 bytes.
bool isFRUHeaderValid(const BYTE* data, size_t dataSize);

const char* getChassisType(int index);
constexpr int kChassisTypeCount = 40;
const char* chassisTypeName(int code);  // the table entry itself, codes 0 to 39
constexpr size_t kMfgDateTextSize = 32;
void getMfgDateTime(char* formatedDateTime, const BYTE* mfgDateTime);

// Reads one type/length field at p: false when it runs to or past dataSize.
bool readFRUField(const BYTE* data, size_t dataSize, size_t p, fru_field_raw* raw, char* text,
                  BYTE* len, size_t* next);

// ---- device access ----
extern BYTE fruNetFu, fruGetInventoryCmd, fruReadFRUCmd, fruWriteFRUCmd, fruFlag;
extern BYTE fruInventoryAreaInfo[3];
extern BYTE fruVer[2];
extern BYTE fruWriteBuffer[kFruImageMax];
extern size_t fruWriteBufferLength;

void loadFRUSourceSetting();
BYTE getFRUInventoryAreaInfo();
bool isFRUWordAccess();
// The inventory area in bytes (the size doubled for a word-accessed device).
size_t getFRUCapacity();
// Reads the whole inventory area into fruData (kFruImageMax bytes) and sets *fruDataLength.
// A reply longer than asked for or inconsistent in itself ends the process (11).
BYTE readFRUbySegment(BYTE* fruData, int* fruDataLength);
// One piece of up to 8 bytes; *written (when given) receives the count the BMC answers,
// in its units, or -1 when the answer holds no count.
BYTE writeFRUbySegment(BYTE ls, BYTE ms, const BYTE* fruData, BYTE length, int* written = nullptr);
// Where a write stopped: the completion code of the failing piece (0 when the BMC answered
// it but took less than was sent), the byte offset of that piece (the image length when
// all were written), the bytes sent in it and the bytes the BMC says it took (-1: no count).
struct FruWriteStop {
    BYTE cc = 0;
    size_t reached = 0;
    size_t sent = 0;
    long taken = -1;
};
// Writes image[0..length) from offset 0 in pieces of 8 bytes, in the device's units, and
// stops at the first piece that fails or that the BMC does not take whole; true when all
// were written.
bool writeFRUImage(const BYTE* image, size_t length, FruWriteStop* stop);
BYTE unlockFRU();
BYTE lockFRU();
BYTE getFRUVer();
BYTE setFRUVer(BYTE majorVer, BYTE minorVer);
void printFRUInventoryAreaInfo();

// ---- writer ----
// Packs the model into fruWriteBuffer and sets fruWriteBufferLength.
void toFRURaw();
// A word-accessed device takes whole words: an odd image is completed with the byte the
// device holds there (old image), so that nothing beyond the image changes.
void padFRUWriteBufferToUnits(const BYTE* oldImage, size_t oldLength);
// Whether fruWriteBufferLength fits the inventory area; prints "FRU size overflow." if not.
bool checkFRUWriteSize();
// Writes fruWriteBuffer, as writeFRUImage.
bool writeFRU(FruWriteStop* stop);

// ---- fields ----
bool isFRUFieldCode(const char* code);
// Prints the field's value (the field code in any case).
void getFRUField(const char* field);
// Applies one value; 0, or 12 after its message (a too-long text, a chassis type that is
// no hexadecimal number from 00 to FF, a date that is no date from 1996/01/01 00:00 to
// 2027/11/24 20:15). In the DMI form an empty chassis type or date keeps the field.
int setFRUField(const char* field, const char* value, bool dmiForm = false);
// The 14 values of the DMI form in their order; 0 or 12.
int writeDMIToFRU(char* const* values);

enum class FruDateCheck { Ok, Format, Range };
// "YYYYMMDDhhmm" (UTC) into the three date bytes, least significant first.
FruDateCheck fruDateToBytes(const char* text, BYTE* bytes);
// A chassis type: hexadecimal, optional 0x, 00 to FF; -1 otherwise.
int parseChassisType(const char* text);

// ---- backup files ----
// The text form of an image: section lines, one line per byte, the field texts quoted;
// false when the image is not valid (header, areas inside the data).
bool fruImageToText(const BYTE* data, size_t dataSize, std::string* text);
enum class FruTextLoad { Ok, Unreadable, TooLarge };
// The bytes a text backup restores, into out (capacity cap); on Unreadable *badLine is the
// 1-based line that cannot be read.
FruTextLoad fruTextToImage(const char* text, size_t textLength, BYTE* out, size_t cap,
                           size_t* outLength, int* badLine);
// Whether the text form of the image restores it unchanged.
bool fruTextRestoresImage(const std::string& text, const BYTE* data, size_t dataSize);

enum class FruFileSave { Ok, CreateFailed, WriteFailed };
// Writes the file under a temporary name beside it and renames it when complete.
FruFileSave saveFRUFile(const char* fileName, const void* data, size_t length);
// Text backup: writes the text form of the image; CreateFailed / WriteFailed as above.
FruFileSave parseFRUDataToText(const std::string& text, const char* fileName);

enum class FruFileLoad { Ok, OpenFailed, ReadFailed, TooLarge };
// A whole file into buf (capacity cap); TooLarge when it holds more than cap bytes.
FruFileLoad loadFRUFile(const char* fileName, BYTE* buf, size_t cap, size_t* length);
