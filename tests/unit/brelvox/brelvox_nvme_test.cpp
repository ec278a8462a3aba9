// Command-line values of -nvme: card, group and slot numbers.
#include <gtest/gtest.h>

#include "brelvox_nvme.h"

namespace {

TEST(ParseNvmeSlotNumber, WholeDecimalNumbersNeverWrapped)
{
    const struct {
        const char* word;
        bool accepted;
        int value;
    } rows[] = {
        {"0", true, 0},      {"7", true, 7},       {"031", true, 31},     {"256", true, 256},
        {"257", true, 257},  {"99999", true, 99999}, {"4294967297", true, 100000},
        {"", false, 0},      {"x", false, 0},      {"1a", false, 0},      {"-1", false, 0},
        {"+1", false, 0},    {" 1", false, 0},     {"1 ", false, 0},      {"0x1", false, 0},
    };
    for (const auto& row : rows) {
        int value = -7;
        EXPECT_EQ(parseNvmeSlotNumber(row.word, &value), row.accepted) << row.word;
        if (row.accepted) {
            EXPECT_EQ(value, row.value) << row.word;
        }
    }
}

}  // namespace

namespace {

TEST(NvmeSlotAddress, TheThreeLayouts)
{
    const struct {
        const char* layout;
        BOOL flat, cpu;
        int aocs, groups, slots;
        int aoc, group, slot;
        int refused;  // -1: sent
        int sentAoc, sentSlot, sentGroup;
    } rows[] = {
        // grouped, 4 slots a group: the slot counts across the groups
        {"grouped", 0, 0, 4, 4, 4, 0, 1, 6, -1, 0, 2, 1},
        {"grouped", 0, 0, 4, 4, 4, 3, 3, 15, -1, 3, 3, 3},
        {"grouped", 0, 0, 4, 4, 4, 0, 0, 6, 2, 0, 0, 0},
        {"grouped", 0, 0, 4, 4, 4, 4, 0, 1, 2, 0, 0, 0},
        {"grouped", 0, 0, 4, 4, 4, 0, 4, 16, 2, 0, 0, 0},
        {"grouped", 0, 0, 4, 4, 4, 0, 64, 257, 2, 0, 0, 0},
        {"grouped", 0, 0, 4, 4, 24, 0, 0, 20, -1, 0, 20, 0},
        // flat: card and group ignored
        {"flat", 1, 0, 1, 1, 6, 7, 9, 5, -1, 0xFF, 5, 0xFF},
        {"flat", 1, 0, 1, 1, 6, 0, 0, 6, 2, 0, 0, 0},
        // CPU-grouped: CPUs 1 to 8 of card 0, 4 slots each
        {"cpu", 0, 1, 1, 8, 4, 0, 1, 3, -1, 0, 3, 0},
        {"cpu", 0, 1, 1, 8, 4, 0, 8, 0, -1, 0, 0, 7},
        {"cpu", 0, 1, 1, 8, 4, 0, 0, 3, 1, 0, 0, 0},
        {"cpu", 0, 1, 1, 8, 4, 0, 9, 3, 1, 0, 0, 0},
        {"cpu", 0, 1, 1, 8, 4, 0, 1, 4, 1, 0, 0, 0},
        {"cpu", 0, 1, 1, 8, 4, 1, 1, 0, 1, 0, 0, 0},
        {"cpu", 0, 1, 1, 8, 4, 0, 257, 0, 1, 0, 0, 0},
    };
    for (const auto& row : rows) {
        nonGroup = row.flat;
        groupingWithCPU = row.cpu;
        aocSize = row.aocs;
        groupSize = row.groups;
        slotSize = row.slots;
        NvmeSlotAddress at{};
        int refused = nvmeSlotAddress(row.aoc, row.group, row.slot, &at);
        EXPECT_EQ(refused, row.refused) << row.layout << " " << row.aoc << " " << row.group << " "
                                        << row.slot;
        if (refused < 0) {
            EXPECT_EQ(at.aoc, row.sentAoc) << row.layout << " " << row.slot;
            EXPECT_EQ(at.slot, row.sentSlot) << row.layout << " " << row.slot;
            EXPECT_EQ(at.group, row.sentGroup) << row.layout << " " << row.slot;
        }
    }
    nonGroup = groupingWithCPU = 0;
}

}  // namespace
