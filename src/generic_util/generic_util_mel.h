// The BMC's maintenance event log: a text file of lines ended by a newline, one event a
// line with a time stamp, fields separated by colons or (older firmware, which starts its
// log with a short line) by blanks. The line printer and the clear requests.
#pragma once

#include <cstddef>

#include "bvipmi.h"

// Set by the first line shorter than kMelEventMinLength: the lines after it are in the
// blank-separated layout.
extern BOOL isHW1;

constexpr size_t kMelLineMax = 383;          // characters of one line
constexpr size_t kMelEventMinLength = 32;    // shorter lines are no events
constexpr size_t kMelFilterDateSize = 20;    // "%Y-%m-%d", empty without a filter

// The fields of one event, each ended by a zero byte; longer texts are cut to fit.
struct MelEvent {
    char time[19 + 1];
    char interface[31 + 1];
    char user[63 + 1];
    char source[63 + 1];
    char description[159 + 1];
};

enum class MelLine {
    Event,        // the fields are filled
    Filtered,     // older than the filter date
    NoTimeStamp,  // neither "20" nor "19" in the line
};

// The time stamp of a line: its first "20", else its first "19"; nullptr when neither.
const char* findMelTimeStamp(const char* melStr);

// Reads one line (its text up to the first zero byte, at most kMelLineMax characters) in
// the layout `blankLayout` selects. filterDateStr: "%Y-%m-%d" or empty for no filter.
MelLine parseMEL(const char* melStr, const char* filterDateStr, BOOL blankLayout, MelEvent* event);

// Prints one event (with the rule line above the first event of the listing, which sets
// printEventLogHeader), or nothing when the line is older than the filter. index is the
// line's number in the log, from 0. A line without a time stamp ends the process with
// "Unknown Error.".
void printMEL(int index, const char* melStr, const char* filterDateStr);

// The log's lines as its bytes arrive: a newline ends a line, any other byte joins it.
class MelLineReader {
public:
    // False when the line would grow beyond kMelLineMax characters.
    bool add(char c);
    bool empty() const { return fill_ == 0; }
    // The line so far, ended by a zero byte; then empty again.
    const char* take();

private:
    char line_[kMelLineMax + 1] = {};
    size_t fill_ = 0;
};

// One ended line of a listing: an event (at least kMelEventMinLength characters up to its
// first zero byte) is printed, a shorter line switches to the blank layout.
void endMelLine(int index, const char* melStr, const char* filterDateStr);

// The clear requests (30h/70h): without, or with a log entry of the clearing.
BYTE clearSystemLog();
BYTE clearSystemLogWithLog();
