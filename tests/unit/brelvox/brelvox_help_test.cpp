// The help tree: cutting texts into pieces, the two-column layout, the usage search,
// the tree's shape and the banner.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "brelvox.h"

namespace {

// Flushes before the capture ends so that text still in the stdio buffer belongs to this result
// and not to a later one.
std::string capture(const std::function<void()>& print)
{
    testing::internal::CaptureStdout();
    print();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Splits at newlines and keeps blank lines as empty strings. For "a\nb\n" the result is "a" and
// "b" and start ends at 4, the size of the text; an unfinished last line would leave start short
// of it and fail the check.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        out.push_back(text.substr(start, nl - start));
    }
    EXPECT_EQ(start, text.size()) << "output does not end with a newline";
    return out;
}

// A line holding a name piece: a blank, the piece in 26 columns, a blank.
std::string named(const std::string& piece)
{
    return " " + piece + std::string(piece.size() < 26 ? 26 - piece.size() : 0, ' ') + " ";
}

// A description piece on a line without a name piece.
std::string indented(const std::string& piece)
{
    return std::string(28, ' ') + piece;
}

// Every record of the tree below arg, depth first, in printing order.
void walk(const Argument* arg, const std::function<void(const Argument*, int)>& visit, int depth = 0)
{
    // Siblings are taken by the loop and children by recursion, so depth grows only through
    // subArgument. A record is visited before its children, and a null arg simply ends the walk.
    for (; arg; arg = arg->next) {
        visit(arg, depth);
        walk(arg->subArgument, visit, depth + 1);
    }
}

const Argument* findByName(const Argument* root, const std::string& name)
{
    const Argument* found = nullptr;
    walk(root, [&](const Argument* a, int) {
        // The walk cannot be stopped early, so the test on found keeps the first match. Group
        // records have no name, hence the null check before the comparison.
        if (!found && a->name && name == a->name) found = a;
    });
    return found;
}

// The printed lines of one record alone (without its chains).
std::vector<std::string> layoutOf(const Argument& record)
{
    // The copy is shallow: clearing its two links confines showArgument to this record and leaves
    // the tree as it was, while the texts are still shared with the original.
    Argument alone = record;
    alone.next = nullptr;
    alone.subArgument = nullptr;
    return lines(capture([&] { showArgument(&alone); }));
}

std::vector<std::string> layoutOf(const std::string& name)
{
    // Every lookup loads a tree of its own. The record points into that tree, so its lines must be
    // produced before freeArgument; the returned strings are copies and outlive it.
    Argument* root = loadArgument();
    const Argument* record = findByName(root, name);
    std::vector<std::string> out;
    if (record) out = layoutOf(*record);
    else ADD_FAILURE() << "no entry " << name;
    freeArgument(root);
    return out;
}

// The first name piece of every entry in a printed help text.
std::vector<std::string> entryNames(const std::string& text)
{
    std::vector<std::string> names;
    for (const std::string& line : lines(text)) {
        // An entry starts with one blank and then its name. Headings have no leading blank,
        // description lines begin with 28 blanks, and a continued name piece brings its own blank,
        // which puts a second one at line[1]; all of these are skipped.
        if (line.size() < 28 || line[0] != ' ' || line[1] == ' ') continue;
        std::string piece = line.substr(1, 26);
        // Removes the padding up to 26 columns. The first character is known not to be a blank, so
        // the search always finds something.
        piece.erase(piece.find_last_not_of(' ') + 1);
        names.push_back(piece);
    }
    return names;
}

// Padding and line breaks depend on where a text was cut. With blanks and newlines gone, printed
// and original text can be compared for lost, doubled or reordered characters.
std::string withoutBlanks(std::string s)
{
    std::erase_if(s, [](char c) { return c == ' ' || c == '\n'; });
    return s;
}

}  // namespace

TEST(HelpSplit, CutsAtTheLastBlankWithinTheLimit)
{
    // The cut is the length of the first piece, or of the whole text when it fits. The blank at
    // the cut stays with the rest: "-ipv6 route <id> <prefix" is 24 characters, so the next piece
    // begins with " value>". That leading blank must not count as a place to cut, or a long word
    // after it would yield an empty piece.
    struct Row {
        const char* text;
        int limit;
        int cut;
    } rows[] = {
        {"", 26, 0},
        {"-m", 26, 2},
        {"abcdefghijklmnopqrstuvwxyz", 26, 26},                    // exactly the limit
        {"-user add <user id> <name> <password> <privilege>", 26, 26},  // blank at the limit
        {"-ipv6 route <id> <prefix value> <prefix length> <ip>", 26, 24},
        {" value> <prefix length> <ip>", 25, 23},                 // later piece
        {" <password> <privilege>", 25, 23},                       // rest fits
        {"abc defghij", 3, 3},                                     // blank right at the limit
        {"ab cdefghij", 3, 2},
        {"abcdefghij", 4, 4},                                      // no blank: cut the word
        {" abcdefghijklmnopqrstuvwxyz0123", 25, 25},               // the leading blank is no cut
    };
    for (const Row& r : rows) {
        EXPECT_EQ(calSplitPoint(r.text, r.limit), r.cut) << '"' << r.text << "\" limit " << r.limit;
    }
}

TEST(HelpLayout, TellingEntries)
{
    struct Row {
        const char* name;
        // A continued text keeps the blank it was cut at, so " configurations." stands one column
        // further in than a line that begins a new text, such as "option:  1".
        std::vector<std::string> expected;
    } rows[] = {
        {"-fd <option>",
         {named("-fd <option>") + "Resets to the factory defaults without preserving",
          indented(" configurations."),
          indented("option:  1 | Preserves User configurations"),
          indented("option:  2 | Restores to factory default and"),
          indented(" default password"),
          indented("option:  3 | Sets user defaults to WRENT/WRENT")}},
        {"-user add <user id> <name> <password> <privilege>",
         {named("-user add <user id> <name>") + "Adds a user.",
          named(" <password> <privilege>")}},
        {"-ipv6 route <id> <prefix value> <prefix length> <ip>",
         {named("-ipv6 route <id> <prefix") + "Sets an IPv6 static router.",
          named(" value> <prefix length>"),
          named(" <ip>")}},
        {"-addrptl [option]",
         {named("-addrptl [option]") + "Gets/Sets IP address protocol.",
          indented("option:  1 | IPv4"),
          indented("option:  2 | IPv6"),
          indented("option:  3 | Dual")}},
        {"-fru dmi <$1> ... <$14>",
         {named("-fru dmi <$1> ... <$14>") + "Inputs 14 parameters and writes to FRU",
          indented(" Chassis/Board/Product fields."),
          indented("Please use the \"-fru dmi\" command to view the"),
          indented(" parameters.")}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(layoutOf(r.name), r.expected) << r.name;
    }
}

TEST(HelpLayout, DescriptionLinesBesideNamePiecesAndUnbrokenWords)
{
    // The first piece fills all 26 characters and the second 25, its blank included, so both cuts
    // fall on a blank right at the limit. The name then takes three lines against four description
    // texts, which leaves the third option without a name piece beside it.
    const std::string first = "-" + std::string(25, 'a');
    const std::string second = " " + std::string(24, 'b');
    const std::string name = first + second + " cc";
    const std::string word(60, 'x');

    // Each further line starts on the line after the previous piece, beside a name piece
    // when there is one.
    Argument entry{};
    entry.name = name.c_str();
    entry.comment = "Comment.";
    entry.option1 = "First option.";
    entry.option2 = "Second option.";
    entry.option3 = "Third option.";
    EXPECT_EQ(layoutOf(entry), (std::vector<std::string>{
                                   named(first) + "Comment.",
                                   named(second) + "First option.",
                                   named(" cc") + "Second option.",
                                   indented("Third option."),
                               }));

    // A text without a blank to cut at is cut at the limit, nothing lost.
    Argument unbroken{};
    unbroken.name = "-x";
    unbroken.comment = word.c_str();
    // A description line takes 51 characters here, so the 60 letters split into 51 and 9.
    EXPECT_EQ(layoutOf(unbroken), (std::vector<std::string>{
                                      named("-x") + word.substr(0, 51),
                                      indented(word.substr(51)),
                                  }));
}

TEST(HelpLayout, EveryEntryFitsEightLinesWithNothingLost)
{
    Argument* root = loadArgument();
    walk(root, [](const Argument* a, int) {
        // The root and the groups have no name to lay out; the walk still goes on to their
        // children.
        if (!a->name) return;
        std::vector<std::string> printed = layoutOf(*a);
        EXPECT_LE(printed.size(), 8u) << a->name;
        // The left 28 columns hold the name, the rest the descriptions.
        std::string nameColumn, descriptionColumn;
        for (const std::string& line : printed) {
            EXPECT_LT(line.size(), 128u) << a->name;
            nameColumn += line.substr(0, 28);
            // substr throws when its start lies beyond the end, so a line shorter than the name
            // column must be left out here.
            if (line.size() > 28) descriptionColumn += line.substr(28);
        }
        std::string descriptions;
        // The order matters: the joined texts are compared with the printed column from top to
        // bottom.
        for (const char* t : {a->comment, a->option1, a->option2, a->option3, a->option4, a->option5}) {
            if (t) descriptions += t;
        }
        EXPECT_EQ(withoutBlanks(nameColumn), withoutBlanks(a->name)) << a->name;
        EXPECT_EQ(withoutBlanks(descriptionColumn), withoutBlanks(descriptions)) << a->name;
    });
    freeArgument(root);
}

TEST(HelpTree, ShapeAndCounts)
{
    Argument* root = loadArgument();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, nullptr);
    EXPECT_STREQ(root->value, "root");
    // With no sibling beside it, the root is alone at depth 0, so depth 1 holds exactly the top
    // entries counted below.
    EXPECT_EQ(root->next, nullptr);

    int records = 0, top = 0, groups = 0, named = 0;
    walk(root, [&](const Argument* a, int depth) {
        ++records;
        if (a->name) {
            ++named;
            EXPECT_NE(a->comment, nullptr) << a->name;
        }
        EXPECT_NE(a->value, nullptr);
        if (depth == 1) {
            ++top;
            // An unnamed record at depth 1 is a group: it has no text of its own and exists only
            // for its children.
            if (!a->name) {
                ++groups;
                EXPECT_EQ(a->comment, nullptr) << a->value;
                EXPECT_NE(a->subArgument, nullptr) << a->value;
            }
        }
        EXPECT_LE(depth, 2);
    });
    // The counts fit together: 134 named records, 13 groups and the root make 148. Of the 41 top
    // records 28 are therefore named, and the remaining 106 records lie at depth 2. Adding or
    // removing a help entry means changing these numbers together.
    EXPECT_EQ(records, 148);
    EXPECT_EQ(top, 41);
    EXPECT_EQ(groups, 13);
    EXPECT_EQ(named, 134);

    std::vector<std::string> names;
    walk(root, [&](const Argument* a, int) {
        if (a->name) names.push_back(a->name);
    });
    freeArgument(root);

    // The full help shows every entry once, in tree order.
    std::vector<std::string> printed = entryNames(capture(printAllArgument));
    // Stops the test on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(printed.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        // entryNames returns only the first piece of a name, so the full name is cut in the same
        // way before comparing: "-user add <user id> <name> <password> <privilege>" appears as
        // "-user add <user id> <name>".
        EXPECT_EQ(printed[i], names[i].substr(0, calSplitPoint(names[i].c_str(), 26)));
    }
}

TEST(HelpSearch, UsageOfOneOption)
{
    // The expected entries are not a plain prefix match: -fd also brings -d, while -fdl and -d
    // bring only themselves. An option without entries still prints the heading.
    struct Row {
        const char* option;
        std::vector<std::string> entries;
    } rows[] = {
        {"-sel", {"-sel info", "-sel list [option]", "-sel del", "-sel raw"}},
        {"-m", {"-m", "-m <ip>"}},
        {"-garp", {"-garp on", "-garp off"}},
        {"-fd", {"-fd <option>", "-fdl", "-fde", "-d"}},
        {"-fdl", {"-fdl"}},
        {"-d", {"-d"}},
        {"-a", {"-a <mac>"}},
        {"-sdr", {"-sdr [full]", "-sdr del <sdr id>", "-sdr ver <v1> <v2>"}},
        {"-dcmi", {"-dcmi cap", "-dcmi power", "-dcmi ctl [value]"}},
        {"-generalfiledownload", {}},
        {"-helpx", {}},
    };
    for (const Row& r : rows) {
        std::string out = capture([&] { printSubArgument(r.option, 0); });
        std::string heading = std::string("Command: ") + r.option + "\nCommand(s):\n";
        EXPECT_EQ(out.substr(0, heading.size()), heading) << r.option;
        // The whole output can be passed in, as the heading lines do not start with a blank and
        // are skipped.
        EXPECT_EQ(entryNames(out), r.entries) << r.option;
    }
}

TEST(HelpSearch, WholeUsageTextWithAndWithoutTheInvalidHeading)
{
    const std::string mUsage = "Command: -m\n"
                               "Command(s):\n" +
                               named("-m") + "Shows IPv4 address and MAC.\n" +
                               named("-m <ip>") + "Sets IPv4 address.\n";
    EXPECT_EQ(capture([] { printSubArgument("-m", 0); }), mUsage);
    // The second argument only puts the notice and an empty line in front; the usage text after
    // them must stay identical.
    EXPECT_EQ(capture([] { printSubArgument("-m", 1); }), "Invalid command\n\n" + mUsage);
    EXPECT_EQ(capture([] { printSubArgument("-generalfiledownload", 0); }),
              "Command: -generalfiledownload\nCommand(s):\n");
}

TEST(HelpBanner, BannerAndInvalidCommand)
{
    const std::string helpLine = named("-help") + "Display a list of commands\n";
    std::vector<std::string> banner = lines(capture([] { showApplicationInfo(0); }));
    // The checks below index up to banner[3], so a wrong line count has to end the test here.
    ASSERT_EQ(banner.size(), 4u);
    EXPECT_EQ(banner[0], "BRELVOX Version 1.36.0 (Build 250225)");
    EXPECT_FALSE(banner[1].empty());
    EXPECT_EQ(banner[2], "Usage: BRELVOX params (Example: BRELVOX -m 192.168.1.123)");
    // lines() drops the newline, which is put back so that one helpLine serves both forms of the
    // banner.
    EXPECT_EQ(banner[3] + "\n", helpLine);
    EXPECT_STREQ(printEdition(), "");

    EXPECT_EQ(capture([] { showApplicationInfo(1); }), "Invalid command\n\n" + helpLine);
}
