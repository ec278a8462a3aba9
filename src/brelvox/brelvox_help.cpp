// Help output: the two-column layout of the help tree with its word wrapping, the usage
// search for one option, and the banner.
#include <cstdio>
#include <cstring>

#include "brelvox.h"
#include "brelvox_version.h"
#include "generic_util.h"

namespace {

constexpr int kLayoutLines = 8;
constexpr size_t kLayoutLineSize = 128;
constexpr int kFirstNamePiece = 26;
constexpr int kLaterNamePiece = 25;  // later pieces start with the blank they were cut at
constexpr int kDescriptionPiece = 51;

constexpr const char* kProgramName = "BRELVOX";
constexpr const char* kProgramVersion = BRELVOX_VERSION;
constexpr const char* kProgramBuild = "250225";
constexpr const char* kNotice = "Copyright (C) 2025 The BRELVOX authors. All rights reserved.";

using Layout = char[kLayoutLines][kLayoutLineSize];

// Copies the next piece of *text (at most limit characters, cut at a blank) into piece
// and moves *text past it.
void takePiece(const char** text, int limit, char* piece, size_t pieceSize)
{
    int cut = calSplitPoint(*text, limit);
    snprintf(piece, pieceSize, "%.*s", cut, *text);
    *text += cut;
}

// Puts one description text from line `first` on; returns the line after its last piece.
int layoutDescription(Layout lines, int first, const char* text)
{
    int line = first;
    char piece[kDescriptionPiece + 1];
    while (*text && line < kLayoutLines) {
        takePiece(&text, kDescriptionPiece, piece, sizeof piece);
        if (lines[line][0] != '\0') {
            strAppend(lines[line], kLayoutLineSize, piece);
        } else {
            snprintf(lines[line], kLayoutLineSize, " %-26s %s", "", piece);
        }
        ++line;
    }
    return line;
}

void printEntry(const Argument* arg)
{
    Layout lines;
    memset(lines, 0, sizeof lines);
    char piece[kFirstNamePiece + 1];

    const char* name = arg->name;
    for (int line = 0; *name && line < kLayoutLines; ++line) {
        takePiece(&name, line == 0 ? kFirstNamePiece : kLaterNamePiece, piece, sizeof piece);
        snprintf(lines[line], kLayoutLineSize, " %-26s ", piece);
    }

    const char* descriptions[] = {arg->comment, arg->option1, arg->option2,
                                  arg->option3, arg->option4, arg->option5};
    int next = 0;
    for (const char* text : descriptions) {
        if (text) next = layoutDescription(lines, next, text);
    }

    for (const auto& line : lines) {
        if (line[0] != '\0') printf("%s\n", line);
    }
}

}  // namespace

void freeArgument(Argument* arg)
{
    if (!arg) return;
    freeArgument(arg->next);
    freeArgument(arg->subArgument);
    delete arg;
}

int calSplitPoint(const char* str, int chunkSize)
{
    int length = static_cast<int>(strlen(str));
    if (length <= chunkSize) return length;
    if (chunkSize < 1) chunkSize = 1;  // every piece takes at least one character
    // A blank at position 0 is where this piece was cut off the one before: not a cut.
    for (int i = chunkSize; i >= 1; --i) {
        if (str[i] == ' ') return i;
    }
    return chunkSize;  // no blank to cut at: cut the word itself
}

void showArgument(const Argument* arg)
{
    for (; arg; arg = arg->next) {
        if (arg->name) printEntry(arg);
        showArgument(arg->subArgument);
    }
}

void printAllArgument()
{
    Argument* root = loadArgument();
    showArgument(root);
    freeArgument(root);
}

void findSubArgument(const Argument* arg, const char* targetArg)
{
    for (; arg; arg = arg->next) {
        if (arg->value && strcmp(arg->value, targetArg) == 0) {
            if (arg->name) printEntry(arg);
            if (arg->subArgument) {
                showArgument(arg->subArgument);
                return;
            }
        } else if (arg->subArgument) {
            findSubArgument(arg->subArgument, targetArg);
        }
    }
}

void printSubArgument(const char* targetArg, int invalidCmd)
{
    Argument* root = loadArgument();
    if (invalidCmd) {
        printf("Invalid command\n");
        printf("\n");
    }
    printf("Command: %s\n", targetArg);
    printf("Command(s):\n");
    findSubArgument(root, targetArg);
    freeArgument(root);
}

const char* printEdition()
{
    return "";
}

void showApplicationInfo(int invalidCmd)
{
    if (invalidCmd == 0) {
        printf("%s Version %s%s (Build %s)\n", kProgramName, kProgramVersion, printEdition(),
               kProgramBuild);
        printf("%s\n", kNotice);
        printf("Usage: BRELVOX params (Example: BRELVOX -m 192.168.1.123)\n");
    } else {
        printf("Invalid command\n");
        printf("\n");
    }
    printf(" %-26s %s\n", "-help", "Display a list of commands");
}
