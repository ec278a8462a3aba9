// The shared ending of the time-filtered event listings.
#include <gtest/gtest.h>

#include <string>

#include "brelvox.h"
#include "generic_util.h"

namespace {

// fakeList receives nothing but the threshold, so the tests steer it and count its calls through
// these variables.
int listCalls = 0;
time_t lastThreshold = 0;
int listResult = 0;
bool listPrintsHeader = false;

// Plays the listing. It sets printEventLogHeader on every call, since that flag is how a listing
// shows that it printed something; a value left from an earlier case would falsify the next one.
int fakeList(time_t threshold)
{
    ++listCalls;
    lastThreshold = threshold;
    printEventLogHeader = listPrintsHeader ? 1 : 0;
    return listResult;
}

struct Outcome {
    int status;
    std::string out;
};

// Puts the filter in argv[3] and the count in argv[4], in writable copies with a closing null.
// Only listCalls is reset here: listResult and listPrintsHeader keep their values from test to
// test, so a test that depends on them must set both.
Outcome run(const char* filter, const char* count)
{
    char prog[] = "brelvox", cmd[] = "-sel", list[] = "list";
    std::string f = filter, c = count;
    char* argv[] = {prog, cmd, list, f.data(), c.data(), nullptr};
    listCalls = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = runTimeFilteredList(argv, fakeList);
    std::string out = testing::internal::GetCapturedStdout();
    // Fetched only to end the capture; the text is dropped.
    testing::internal::GetCapturedStderr();
    return {status, out};
}

}  // namespace

TEST(TimeFilteredList, RefusedCounts)
{
    for (const char* count : {"0", "7x", "", "-3", " ", "x7"}) {
        Outcome o = run("-d", count);
        EXPECT_EQ(o.status, 12) << '"' << count << '"';
        EXPECT_EQ(o.out, "Invalid value\n") << '"' << count << '"';
        EXPECT_EQ(listCalls, 0);
    }
}

TEST(TimeFilteredList, NothingListedPrintsTheNoEventLine)
{
    listResult = 0;
    listPrintsHeader = false;
    struct Row {
        const char* filter;
        const char* count;
        const char* line;
    } rows[] = {{"-d", "7", "There are no event in last 7 Day(s)\n"},
                {"-m", " +2", "There are no event in last 2 Month(s)\n"},
                {"-y", "1", "There are no event in last 1 Year(s)\n"}};
    // The " +2" row prints as 2, so the line shows the parsed number and not the text as typed.
    for (const Row& r : rows) {
        Outcome o = run(r.filter, r.count);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out, r.line);
        EXPECT_EQ(listCalls, 1);
    }
}

TEST(TimeFilteredList, ListedOrFailedKeepsTheListingsResult)
{
    listPrintsHeader = true;
    listResult = 0;
    Outcome o = run("-d", "7");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "");

    listPrintsHeader = false;
    // Without a header, a result of 0 would bring the no-event line; a failure must suppress it
    // and come back unchanged.
    listResult = 11;
    o = run("-y", "2");
    EXPECT_EQ(o.status, 11);
    EXPECT_EQ(o.out, "");
}

TEST(TimeFilteredList, BeforeNineteenSeventyListsNothing)
{
    Outcome o = run("-y", "3000");
    EXPECT_EQ(o.status, 12);
    EXPECT_EQ(listCalls, 0);
    // Twenty digits exceed even an unsigned 64-bit integer, so this covers a count that overflows
    // while being read.
    o = run("-d", "99999999999999999999");
    EXPECT_EQ(o.status, 12);
    EXPECT_EQ(listCalls, 0);
}
