// Reading the lines of the maintenance event log into their fields.
#include <gtest/gtest.h>

#include <string>

#include "generic_util.h"
#include "generic_util_mel.h"

namespace {

struct Row {
    const char* line;
    BOOL blank;
    const char* filter;
    MelLine result;
    const char* time = "";
    const char* interface = "";
    const char* user = "";
    const char* source = "";
    const char* description = "";
};

const Row kRows[] = {
    // colon layout: user, description, an ignored piece, the source's text, interface
    {"2026-03-02 10:15:07 admin:Web login:OK:Client IP 10.0.0.9:Web", 0, "", MelLine::Event,
     "2026-03-02 10:15:07", "Web", "admin", "10.0.0.9", "Web login"},
    // empty pieces are skipped; pieces after the fifth are ignored
    {"2026-03-02 10:15:07 ::admin::Web login:::OK:from  here  :Web:more", 0, "", MelLine::Event,
     "2026-03-02 10:15:07", "Web", "admin", "here", "Web login"},
    // the time stamp is the first "20", else the first "19"
    {"#7 1999-12-31 23:59:59 root:Old:OK:x y:KCS", 0, "", MelLine::Event, "1999-12-31 23:59:59",
     "KCS", "root", "y", "Old"},
    // blank layout: interface, user, source; the description follows the source word
    {"2026-03-29 07:00:00 Web admin 10.0.0.9 User login succeeded", 1, "", MelLine::Event,
     "2026-03-29 07:00:00", "Web", "admin", "10.0.0.9", "User login succeeded"},
    // a user "N/A": four more characters skipped after the source's first occurrence
    {"2026-03-30 08:30:00 KCS N/A N/A System restarted", 1, "", MelLine::Event,
     "2026-03-30 08:30:00", "KCS", "N/A", "N/A", "System restarted"},
    // the source found inside an earlier word: what follows that occurrence
    {"2026-03-30 08:30:00 Web10 admin 10 Desc", 1, "", MelLine::Event, "2026-03-30 08:30:00",
     "Web10", "admin", "10", "admin 10 Desc"},
    // the source as the last word: nothing follows it
    {"2026-03-30 08:30:00 Web admin 10.0.0.9", 1, "", MelLine::Event, "2026-03-30 08:30:00",
     "Web", "admin", "10.0.0.9", ""},
    {"2026-03-30 08:30:00 KCS N/A N/A", 1, "", MelLine::Event, "2026-03-30 08:30:00", "KCS", "N/A",
     "N/A", ""},
    // too short for its fields: empty ones, never a read past the text
    {"some text before a stamp 2026-03", 0, "", MelLine::Event, "2026-03", "", "", "", ""},
    {"some text before a stamp 2026-03", 1, "", MelLine::Event, "2026-03", "", "", "", ""},
    {"2026-03-30 08:30:00x", 0, "", MelLine::Event, "2026-03-30 08:30:00", "", "", "", ""},
    // filter: the line's date (fifth and eighth characters as '-') against the filter date
    {"2026-03-24 00:00:00 admin:On the day:OK:a b:Web", 0, "2026-03-24", MelLine::Event,
     "2026-03-24 00:00:00", "Web", "admin", "b", "On the day"},
    {"2026/03/24 00:00:00 admin:Slashes:OK:a b:Web", 0, "2026-03-24", MelLine::Event,
     "2026/03/24 00:00:00", "Web", "admin", "b", "Slashes"},
    {"2026-03-23 23:59:59 admin:The day before:OK:a b:Web", 0, "2026-03-24", MelLine::Filtered},
    {"some text before a stamp 2026-03", 0, "2026-03-24", MelLine::Filtered},
    {"no time stamp anywhere in this line", 0, "", MelLine::NoTimeStamp},
};

TEST(ParseMEL, Fields)
{
    for (const Row& r : kRows) {
        MelEvent e;
        MelLine got = parseMEL(r.line, r.filter, r.blank, &e);
        ASSERT_EQ(int(got), int(r.result)) << r.line;
        if (got != MelLine::Event) continue;
        EXPECT_STREQ(e.time, r.time) << r.line;
        EXPECT_STREQ(e.interface, r.interface) << r.line;
        EXPECT_STREQ(e.user, r.user) << r.line;
        EXPECT_STREQ(e.source, r.source) << r.line;
        EXPECT_STREQ(e.description, r.description) << r.line;
    }
}

TEST(ParseMEL, LongFieldsAreCutToTheirTexts)
{
    std::string line = "2026-03-30 10:00:00 " + std::string(70, 'u') + ":" + std::string(200, 'd') +
                       ":OK:from " + std::string(70, 'h') + ":" + std::string(12, 'i');  // 383 in all
    MelEvent e;
    ASSERT_EQ(int(parseMEL(line.c_str(), "", 0, &e)), int(MelLine::Event));
    EXPECT_EQ(std::string(e.user), std::string(63, 'u'));
    EXPECT_EQ(std::string(e.description), std::string(159, 'd'));
    EXPECT_EQ(std::string(e.source), std::string(63, 'h'));
    EXPECT_EQ(std::string(e.interface), std::string(12, 'i'));

    std::string blank = "2026-03-30 10:00:00 " + std::string(40, 'i') + " " + std::string(70, 'u') +
                        " src " + std::string(300, 'd');
    ASSERT_EQ(int(parseMEL(blank.c_str(), "", 1, &e)), int(MelLine::Event));
    EXPECT_EQ(std::string(e.interface), std::string(31, 'i'));
    EXPECT_EQ(std::string(e.user), std::string(63, 'u'));
    EXPECT_STREQ(e.source, "src");
    // the line is read up to 383 characters: the description is what is left, cut to 159
    EXPECT_EQ(std::string(e.description), std::string(159, 'd'));
}

TEST(MelLineReader, HoldsAtMost383Characters)
{
    MelLineReader reader;
    EXPECT_TRUE(reader.empty());
    for (size_t i = 0; i < kMelLineMax; ++i) ASSERT_TRUE(reader.add('a'));
    EXPECT_FALSE(reader.add('b'));
    EXPECT_EQ(std::string(reader.take()), std::string(kMelLineMax, 'a'));
    EXPECT_TRUE(reader.empty());
    EXPECT_TRUE(reader.add('c'));
    EXPECT_STREQ(reader.take(), "c");
}

TEST(EndMelLine, ShortLinesSwitchToTheBlankLayout)
{
    isHW1 = 0;
    printEventLogHeader = 0;
    testing::internal::CaptureStdout();
    endMelLine(0, "2026-03-02 10:15:07 admin:Web login:OK:Client IP 10.0.0.9:Web", "");
    EXPECT_EQ(isHW1, 0);
    // 31 characters up to the first zero byte: short
    endMelLine(1, "2026-03-02 10:15:07 admin:Login", "");
    EXPECT_EQ(isHW1, 1);
    endMelLine(2, "2026-03-29 07:00:00 Web admin 10.0.0.9 Logout", "");
    std::string out = testing::internal::GetCapturedStdout();
    std::string rule(72, '-');
    EXPECT_EQ(out, rule + "\n" +
                       "Event:1    Time:2026-03-02 10:15:07 Interface:Web      User:admin\n"
                       "Source:10.0.0.9 Desc:Web login\n" + rule + "\n" +
                       "Event:2    Time:2026-03-29 07:00:00 Interface:Web      User:admin\n"
                       "Source:10.0.0.9 Desc:Logout\n" + rule + "\n");
    EXPECT_EQ(printEventLogHeader, 1);
    isHW1 = 0;
    printEventLogHeader = 0;
}

}  // namespace
