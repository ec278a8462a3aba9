// The system event log: board identity, the SEL operations, event decoding and the
// detail texts that follow an event's table text. Operations return the completion code
// and print nothing, except where a comment says they end the process.
#pragma once

#include <cstddef>

#include "bvipmi.h"

// ---- board identity ----
constexpr size_t kBoardNameSize = 32;

struct board_oem_id {
    BYTE ms;  // most significant byte of the board identifier
    BYTE ls;  // least significant byte
    char board_name[kBoardNameSize];
};

// The board models, in the maker's order; keys are not unique, the first row wins.
struct BoardTable {
    const board_oem_id* rows;
    int count;
};
extern const BoardTable bv_board_id;

// The board name found for the BMC's board identifier; empty until a lookup matched.
extern char boardName[kBoardNameSize];

constexpr BYTE kBoardIdZero = 0x99;  // the BMC answered identifier 0000h

// Asks the BMC for its board identifier and looks it up in bv_board_id. 0 also when no
// row matched (boardName unchanged); 99h for identifier 0000h; else the completion code.
BYTE getBoardID();
// The name of the first row of `table` with the identifier ms:ls into name (at most
// nameSize - 1 characters and the terminator); false, name untouched, when none matches.
bool lookupBoardName(const BoardTable& table, BYTE ms, BYTE ls, char* name, size_t nameSize);

// ---- SEL access ----
constexpr int kSelInfoSize = 14;
constexpr int kSelAllocationInfoSize = 9;
constexpr int kSelMaxRecords = 8192;
constexpr int kSelRecordSize = 16;

extern BYTE selInfo[kSelInfoSize];
extern BYTE selAllocationInfo[kSelAllocationInfoSize];
extern BYTE selReserveID[2];
extern BYTE selRecords[kSelMaxRecords][kSelRecordSize];
// The entries held in selRecords after the last walk.
extern int selRecordCount;

// A reply longer than its buffer ends the process with "Unknown Error." (11).
BYTE getSELInfo();
BYTE getSELAllocationInfo();
BYTE getReserveSELID();
// The entry count of the last Get SEL Info.
int getSELRecordCount();
// Reads the entries, from the first, into selRecords; needs getSELInfo and
// getReserveSELID first. Stops after the entry whose next-record identifier is FFFFh and
// after kSelMaxRecords entries. A lost reservation (C5h) is renewed, at most four sends per
// entry; a renewal that fails ends the process (get-error line "reserve SEL", 11), and so
// does an entry shorter than a record ("Unknown Error.", 11).
BYTE getSELs();
BYTE clearAllSEL();

// ---- event decoding ----
// Buffer sizes of one decoded event.
constexpr size_t kSelTypeTextSize = 64;
constexpr size_t kSelEventIdSize = 16;
constexpr size_t kSelDescSize = 256;
constexpr size_t kSelDirTextSize = 32;

// The single-processor flag: set by the SDR walk when a sensor is named "CPU Temp".
extern int isOnlyOneCPU;
// The DIMM notation family (0 to 6) of the board, chosen by the first memory event.
extern int boardType;

// Decodes one event into its type text (kSelTypeTextSize bytes, holding the sensor type
// name already where it has one), severity, identifier (kSelEventIdSize) and description
// (kSelDescSize). The caller clears them before each event. May ask the BMC for the board
// identifier (first memory event of a run).
void getEventDesc(BYTE sensorNumber, BYTE sensorType, BYTE evtType, BYTE ed1, BYTE ed2, BYTE ed3,
                  char* sensorTypeStr, BYTE* severity, char* eventID, char* description);
// "Deassertion" or "Assertion" into text (kSelDirTextSize bytes).
void getEventDir(BYTE evtType, char* text);
// The detail text of a sensor-specific or OEM event, added to the table text in
// description (kSelDescSize bytes).
void getOEMSensorTypeDesc(BYTE sensorType, BYTE sensorNumber, BYTE evtType, BYTE ed1, BYTE ed2,
                          BYTE ed3, char* description);
// The DIMM notation family of a board name.
int classifyBoard(const char* name);
