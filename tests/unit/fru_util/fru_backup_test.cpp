// The backup files: the text form and its reader, the identical-restore check, and the
// binary file written under a temporary name.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fru_util.h"

namespace {

namespace fs = std::filesystem;
using Image = std::vector<BYTE>;

// header, chassis area at 1 (type 17h, part "AB", serial empty), 16 bytes
const Image kChassisImage = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFE,
                             0x01, 0x01, 0x17, 0xC2, 'A',  'B',  0xC0, 0xC1};

// One text and what the reader must make of it. The bytes are compared only for Ok rows; badLine
// counts from 1 and is 0 when no line is at fault.
struct LineCase {
    const char* text;
    FruTextLoad result;
    Image bytes;
    int badLine;
};

TEST(FruBackup, TextReader)
{
    // A line gives either one byte of one or two hex digits or the characters between its first
    // and last quote, which is why 'O'Neil' keeps its inner quote. Spaces, tabs and a carriage
    // return around the value are dropped. An empty line is skipped, but a line holding only a tab
    // is unreadable. In "\t01\n\t1FF\n" the first line is good and the second has three digits, so
    // the bad line is 2.
    const LineCase cases[] = {
        {"\t01\n\tFF\n", FruTextLoad::Ok, {0x01, 0xFF}, 0},
        {"__Common\n\n\ta\n", FruTextLoad::Ok, {0x0A}, 0},
        {"\t'AB'\n\t'O'Neil'\n", FruTextLoad::Ok, {'A', 'B', 'O', '\'', 'N', 'e', 'i', 'l'}, 0},
        {"\t01\r\n  02 \t\n\t03", FruTextLoad::Ok, {1, 2, 3}, 0},
        {"\t'a__b'\n", FruTextLoad::Ok, {}, 0},  // a section line, whatever else it holds
        {"\t''\n", FruTextLoad::Ok, {}, 0},
        {"\t01\n\t1FF\n", FruTextLoad::Unreadable, {}, 2},
        {"\t0x1\n", FruTextLoad::Unreadable, {}, 1},
        {"\t'ab\n", FruTextLoad::Unreadable, {}, 1},
        {"\t'\n", FruTextLoad::Unreadable, {}, 1},
        {"x'ab'\n", FruTextLoad::Unreadable, {}, 1},
        {"\t01 02\n", FruTextLoad::Unreadable, {}, 1},
        {"\t\n", FruTextLoad::Unreadable, {}, 1},
    };
    for (const LineCase& c : cases) {
        BYTE out[16];
        size_t n = 0;
        int bad = 0;
        std::string text = c.text;
        EXPECT_EQ(fruTextToImage(text.data(), text.size(), out, sizeof out, &n, &bad), c.result) << c.text;
        EXPECT_EQ(bad, c.badLine) << c.text;
        if (c.result == FruTextLoad::Ok) {
            EXPECT_EQ(Image(out, out + n), c.bytes) << c.text;
        }
    }
    // Three lines of one byte each do not fit in two. The length 12 is three lines of four
    // characters: tab, two digits, line end.
    BYTE small[2];
    size_t n = 0;
    int bad = 0;
    EXPECT_EQ(fruTextToImage("\t01\n\t02\n\t03\n", 12, small, sizeof small, &n, &bad), FruTextLoad::TooLarge);
}

// The header comes out as eight hex lines. In the chassis area the type/length byte C2h stays a
// hex line and the two characters it counts become the quoted 'AB', so a text edit that changes
// the length must change C2h as well.
TEST(FruBackup, TextFormRestoresTheImage)
{
    std::string text;
    ASSERT_TRUE(fruImageToText(kChassisImage.data(), kChassisImage.size(), &text));
    EXPECT_EQ(text,
              "__Common\n\t01\n\t00\n\t01\n\t00\n\t00\n\t00\n\t00\n\tFE\n"
              "__Chassis\n\t01\n\t01\n\t17\n\tC2\n\t'AB'\n\tC0\n\tC1\n");
    EXPECT_TRUE(fruTextRestoresImage(text, kChassisImage.data(), kChassisImage.size()));
}

// For these images fruImageToText still returns true; only fruTextRestoresImage tells that the
// text would give back other bytes. A caller has to run both before it relies on the text form.
TEST(FruBackup, TextFormsThatWouldNotRestoreAreFound)
{
    // The part field counts two bytes but the second is 00h, where the text of a field stops.
    const Image holdsZero = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFE,
                             0x01, 0x01, 0x17, 0xC2, 'A',  0x00, 0xC0, 0xC1};
    // The line end inside the field splits the quoted text over two lines, and the reader takes a
    // quote only if it closes on its own line.
    const Image holdsLineEnd = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFE,
                                0x01, 0x01, 0x17, 0xC2, 'A',  '\n', 0xC0, 0xC1};
    // the chassis area at 2: 8 unused bytes before it
    Image gap = {0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0xFD};
    // These bytes belong to no area. The header names the chassis area at 2 x 8 = byte 16, and its
    // checksum is right (01h + 02h + FDh = 100h), so the image itself is valid.
    gap.insert(gap.end(), 8, 0xAA);
    gap.insert(gap.end(), kChassisImage.begin() + 8, kChassisImage.end());
    const Image* images[] = {&holdsZero, &holdsLineEnd, &gap};
    for (const Image* image : images) {
        std::string text;
        ASSERT_TRUE(fruImageToText(image->data(), image->size(), &text));
        EXPECT_FALSE(fruTextRestoresImage(text, image->data(), image->size()));
    }
}

TEST(FruBackup, TextFormOfAnInvalidImage)
{
    Image badSum = kChassisImage;
    // The header summed to 01h + 01h + FEh = 100h; without its checksum byte it sums to 02h.
    badSum[7] = 0x00;
    // Twelve bytes end right after C2h, which promises two characters that are no longer there.
    Image cut(kChassisImage.begin(), kChassisImage.begin() + 12);
    std::string text;
    EXPECT_FALSE(fruImageToText(badSum.data(), badSum.size(), &text));
    EXPECT_FALSE(fruImageToText(cut.data(), cut.size(), &text));
    EXPECT_FALSE(fruImageToText(kChassisImage.data(), 4, &text));
}

// Gives each test a new folder of its own, so a leftover temporary file shows up in names() and
// nothing is shared between tests.
class FruFiles : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/fru-backup-test-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The files of the folder, by name.
    std::vector<std::string> names() const {
        // The iterator gives no fixed order, so compare the result only with a list of one name,
        // or sort it first.
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
        return out;
    }
    fs::path dir_;
};

TEST_F(FruFiles, SavedWholeUnderItsNameOnly)
{
    std::string target = (dir_ / "f.bin").string();
    ASSERT_EQ(saveFRUFile(target.c_str(), kChassisImage.data(), kChassisImage.size()), FruFileSave::Ok);
    // A temporary file left behind would be a second name here.
    EXPECT_EQ(names(), std::vector<std::string>{"f.bin"});
    BYTE buf[64];
    size_t n = 0;
    ASSERT_EQ(loadFRUFile(target.c_str(), buf, sizeof buf, &n), FruFileLoad::Ok);
    EXPECT_EQ(Image(buf, buf + n), kChassisImage);
    // The image has 16 bytes: a buffer of 15 is refused and one of exactly 16 is enough.
    EXPECT_EQ(loadFRUFile(target.c_str(), buf, 15, &n), FruFileLoad::TooLarge);
    EXPECT_EQ(loadFRUFile(target.c_str(), buf, 16, &n), FruFileLoad::Ok);
    EXPECT_EQ(loadFRUFile((dir_ / "none").c_str(), buf, 16, &n), FruFileLoad::OpenFailed);
    // A folder can be opened for reading, but reading from it fails, hence a different result from
    // the missing file above.
    EXPECT_EQ(loadFRUFile(dir_.c_str(), buf, 16, &n), FruFileLoad::ReadFailed);
    EXPECT_EQ(saveFRUFile(dir_.c_str(), buf, 1), FruFileSave::CreateFailed);
    EXPECT_EQ(saveFRUFile((dir_ / "no" / "f").c_str(), buf, 1), FruFileSave::CreateFailed);
}

// A full disk: the process may not write past 8 bytes. The save fails and leaves the old
// file as it was, and no temporary file.
TEST_F(FruFiles, AWriteThatFailsLeavesTheOldFile)
{
    std::string target = (dir_ / "f.bin").string();
    {
        std::ofstream old(target);
        old << "old";
    }
    // The size limit holds for a whole process, and a lowered hard limit cannot normally be raised
    // again, so the save runs in a child.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default this signal ends the process at the limit. Ignored, it lets the write return
        // an error that saveFRUFile can handle.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {8, 8};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips the exit handlers and output buffers copied from the parent. The image has
        // 16 bytes against a limit of 8, so the write cannot complete; status 0 stands for the
        // expected result.
        _exit(saveFRUFile(target.c_str(), kChassisImage.data(), kChassisImage.size()) == FruFileSave::WriteFailed
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit status means something only after a normal exit, so a child ended by a signal fails
    // here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(names(), std::vector<std::string>{"f.bin"});
    std::ifstream in(target);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "old");
}

}  // namespace
