// The byte fields of the file-transfer requests and the local file a download writes.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generic_util_file.h"

namespace {

// Both converters write into buffers one byte longer than they need, prefilled with AAh, so an
// overrun changes the spare byte. For 12345678h the two-byte form keeps 78h 56h and drops the
// upper half; -1 checks that a negative value gives FFh throughout.
TEST(LongToBytes, LowBytesLeastSignificantFirst)
{
    struct Row {
        long value;
        BYTE two[2];
        BYTE four[4];
    } rows[] = {
        {0, {0, 0}, {0, 0, 0, 0}},
        {0x40, {0x40, 0}, {0x40, 0, 0, 0}},
        {0x12345678, {0x78, 0x56}, {0x78, 0x56, 0x34, 0x12}},
        {-1, {0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Row& r : rows) {
        BYTE two[3] = {0xAA, 0xAA, 0xAA}, four[5] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
        longTo2Bytes(r.value, two);
        longTo4Bytes(r.value, four);
        EXPECT_EQ(two[0], r.two[0]);
        EXPECT_EQ(two[1], r.two[1]);
        EXPECT_EQ(two[2], 0xAA) << "wrote a third byte";
        for (int i = 0; i < 4; ++i) EXPECT_EQ(four[i], r.four[i]) << i;
        EXPECT_EQ(four[4], 0xAA) << "wrote a fifth byte";
    }
}

// Gives each test a fresh directory, so names() can show whether a temporary file was left next to
// the target.
class NewLocalFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/brelvox-newfile-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir_ = pattern;
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // A file that cannot be opened reads as an empty text, so a missing target fails the
    // comparison instead of stopping the test.
    static std::string read(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void put(const std::string& p, const std::string& text)
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the test goes on.
        std::ofstream(p, std::ios::binary) << text;
    }
    // readdir promises no order, so comparing the result with a list of several names would need a
    // sort first; the tests here expect one name or none.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        DIR* d = opendir(dir_.c_str());
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
        closedir(d);
        return out;
    }
    static mode_t modeOf(const std::string& p)
    {
        struct stat st;
        // The mask drops the file type and keeps the permission bits with setuid, setgid and
        // sticky. A failed stat gives 0, which matches no expected mode.
        return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    static bool write(NewLocalFile& f, const std::string& s)
    {
        return f.write(reinterpret_cast<const BYTE*>(s.data()), s.size());
    }

    std::string dir_;
};

// The old content has 27 characters and the new one 9, so writing over the old file without
// truncating it would leave a visible tail. Two writes show that the pieces are joined in order.
TEST_F(NewLocalFileTest, CommitReplacesTheTargetWithTheWholeFile)
{
    put(path("c.bin"), "an older and longer content");
    NewLocalFile f;
    ASSERT_TRUE(f.open(path("c.bin").c_str(), true));
    EXPECT_EQ(read(path("c.bin")), "an older and longer content") << "the target changed before the commit";
    ASSERT_TRUE(write(f, "new "));
    ASSERT_TRUE(write(f, "bytes"));
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(read(path("c.bin")), "new bytes");
    EXPECT_EQ(names(), std::vector<std::string>{"c.bin"}) << "a temporary file was left";
}

TEST_F(NewLocalFileTest, AbandonLeavesTheOldFileAndNothingBeside)
{
    put(path("c.bin"), "what the user had");
    {
        // Here the destructor runs after an explicit abandon, so abandoning twice must do no harm
        // either.
        NewLocalFile f;
        ASSERT_TRUE(f.open(path("c.bin").c_str(), false));
        ASSERT_TRUE(write(f, "partial"));
        f.abandon();
    }
    {
        NewLocalFile f;  // the destructor abandons too
        ASSERT_TRUE(f.open(path("c.bin").c_str(), false));
        ASSERT_TRUE(write(f, "partial"));
    }
    EXPECT_EQ(read(path("c.bin")), "what the user had");
    EXPECT_EQ(names(), std::vector<std::string>{"c.bin"});

    NewLocalFile f;
    ASSERT_TRUE(f.open(path("new.bin").c_str(), false));
    f.abandon();
    EXPECT_EQ(names(), std::vector<std::string>{"c.bin"}) << "an abandoned new file was left";
}

TEST_F(NewLocalFileTest, Permissions)
{
    // The umask belongs to the whole process and differs between users. Fixing it at 022 makes the
    // new log file's mode predictable: 0666 without 022 is 0644.
    mode_t mask = umask(022);
    struct Row {
        const char* name;
        mode_t existing;  // 0: no such file yet
        bool ownerOnly;
        mode_t expected;
    } rows[] = {
        {"conf-new", 0, true, 0600},
        {"conf-old", 0644, true, 0600},
        {"log-new", 0, false, 0644},  // 0666 less the umask
        {"log-old", 0640, false, 0640},
    };
    for (const Row& r : rows) {
        if (r.existing) {
            put(path(r.name), "old");
            // The mode is set separately because the umask would limit the one given at creation.
            chmod(path(r.name).c_str(), r.existing);
        }
        NewLocalFile f;
        ASSERT_TRUE(f.open(path(r.name).c_str(), r.ownerOnly)) << r.name;
        ASSERT_TRUE(f.commit()) << r.name;
        EXPECT_EQ(modeOf(path(r.name)), r.expected) << r.name;
    }
    umask(mask);
}

TEST_F(NewLocalFileTest, SymbolicLinkStaysAndItsFileIsReplaced)
{
    put(path("real.bin"), "old");
    // The link's text is relative, so it resolves against the link's own directory and not the
    // directory the test runs in.
    ASSERT_EQ(symlink("real.bin", path("link.bin").c_str()), 0);
    NewLocalFile f;
    ASSERT_TRUE(f.open(path("link.bin").c_str(), true));
    ASSERT_TRUE(write(f, "new"));
    ASSERT_TRUE(f.commit());
    struct stat st;
    // lstat describes the link itself; stat would follow it and could not tell whether the link
    // had been replaced by a regular file.
    ASSERT_EQ(lstat(path("link.bin").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read(path("real.bin")), "new");
}

TEST_F(NewLocalFileTest, DeviceIsWrittenDirectly)
{
    NewLocalFile f;
    ASSERT_TRUE(f.open("/dev/null", true));
    ASSERT_TRUE(write(f, "anything"));
    ASSERT_TRUE(f.commit());
    struct stat st;
    ASSERT_EQ(stat("/dev/null", &st), 0);
    // A commit that renamed a temporary file over the target would leave a regular file here
    // instead of the character device.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(NewLocalFileTest, TargetsThatCannotBeWritten)
{
    // A missing parent directory, a directory as the target, an empty name, and a name longer than
    // Linux accepts for a path. After the failed open, commit must fail too and nothing may be
    // created.
    const std::string rows[] = {path("missing/c.bin"), dir_, "", std::string(5000, 'x')};
    for (const std::string& target : rows) {
        NewLocalFile f;
        EXPECT_FALSE(f.open(target.c_str(), true)) << target.substr(0, 80);
        EXPECT_FALSE(f.commit());
    }
    EXPECT_TRUE(names().empty());
}

}  // namespace
