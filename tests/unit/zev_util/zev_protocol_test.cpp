// The pieces of the agent exchange that need no BMC: request and frame layouts, the key
// bytes, the key echo and the reply data.
#include <gtest/gtest.h>

#include <vector>

#include "zev_util.h"

namespace {

using V = std::vector<BYTE>;

TEST(ZevReadRequest, Layout)
{
    BYTE r[kZevReadRequestSize];
    buildZevReadRequest(0xCC, 0, 0, 0x20, r);
    EXPECT_EQ(V(r, r + 8), (V{0x10, 0xCC, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20}));
    buildZevReadRequest(0xCE, 0x0102, 0x0340, 0x20, r);
    EXPECT_EQ(V(r, r + 8), (V{0x10, 0xCE, 0x00, 0x02, 0x01, 0x40, 0x03, 0x20}));
}

TEST(ZevCommandFrame, WithAndWithoutArgument)
{
    const BYTE key[kZevKeyLength] = {0x02, 0x0B, 0x0C, 0x0D, 0x0E, 0x01};
    BYTE f[kZevFrameMaxSize];
    const BYTE sixty = 60;
    size_t n = buildZevCommandFrame(key, kZevCmdPeriod, &sixty, f);
    EXPECT_EQ(V(f, f + n), (V{0x10, 0x0B, 0x00, 0x00, 0x00, 0x0B, 0x00, '1', ';', 0x02, 0x0B,
                             0x0C, 0x0D, 0x0E, 0x01, ';', 0x02, 0x3C}));
    n = buildZevCommandFrame(key, kZevCmdRefresh, nullptr, f);
    EXPECT_EQ(V(f, f + n), (V{0x10, 0x0A, 0x00, 0x00, 0x00, 0x0A, 0x00, '1', ';', 0x02, 0x0B,
                             0x0C, 0x0D, 0x0E, 0x01, ';', 0x05}));
}

TEST(ZevCommandKey, HoldsNeitherTerminatorNorSeparator)
{
    const struct {
        V mac;
        V key;
    } rows[] = {
        {{0x02, 0x0B, 0x0C, 0x0D, 0x0E, 0x01}, {0x02, 0x0B, 0x0C, 0x0D, 0x0E, 0x01}},
        {{0x00, 0x3B, 0x3A, 0x3C, 0xFF, 0x00}, {0x01, 0x3C, 0x3A, 0x3C, 0xFF, 0x01}},
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x01, 0x01, 0x01, 0x01, 0x01, 0x01}},
        {{0x3B, 0x3B, 0x3B, 0x3B, 0x3B, 0x3B}, {0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C}},
    };
    for (const auto& row : rows) {
        V key = row.mac;
        modifyKeyBytes(key.data());
        EXPECT_EQ(key, row.key);
    }
}

TEST(ZevKeyEcho, OnlyTheWholeKeyCounts)
{
    const BYTE key[kZevKeyLength] = {0x02, 0x0B, 0x0C, 0x0D, 0x0E, 0x01};
    const struct {
        V response;
        bool echo;
    } rows[] = {
        {{0x02, 0x0B, 0x0C, 0x0D, 0x0E, 0x01}, true},
        {{0x02, 0x0B, 0x0C, 0x0D, 0x0E, 0x01, ';', 0x05, '0'}, true},
        {{0x02, 0x0B, 0x0C, 0x0D, 0x0E}, false},  // five of the six bytes
        {{0x02}, false},
        {{0x02, 0x0B, 0x0C, 0x0D, 0x0E, 0x02}, false},
        {{0x12, 0x0B, 0x0C, 0x0D, 0x0E, 0x01}, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(isKeyEcho(key, row.response.data(), int(row.response.size())), row.echo)
            << row.response.size();
}

TEST(ZevReplyData, DeclaredLengthMustBeThere)
{
    const struct {
        V reply;
        size_t dataAt;
        bool ok;
        V data;
    } rows[] = {
        {{0x11, 0x10, 0, 0, 0, 0, 3, 'a', 'b', 'c'}, kZevDataAt, true, {'a', 'b', 'c'}},
        {{0x11, 0x10, 0, 0, 0, 0, 2, 'a', 'b', 'c'}, kZevDataAt, true, {'a', 'b'}},
        {{0x11, 0x10, 0, 0, 0, 0, 0}, kZevDataAt, true, {}},
        {{0x11, 0x10, 0, 0, 0, 0, 4, 'a', 'b', 'c'}, kZevDataAt, false, {}},
        {{0x11, 0x10, 0, 0, 0, 0}, kZevDataAt, false, {}},  // no length byte
        {{0x11, 0x10, 0, 0, 0, 0, 2, 0x00, 'k', 'y'}, kZevResponseDataAt, true, {'k', 'y'}},
        {{0x11, 0x10, 0, 0, 0, 0, 3, 0x00, 'k', 'y'}, kZevResponseDataAt, false, {}},
        // no answer yet: the length 0 and the byte before the data
        {{0x11, 0x10, 0, 0, 0, 0, 0, 0x00}, kZevResponseDataAt, true, {}},
        {{0x11, 0x10, 0, 0, 0, 0, 0}, kZevResponseDataAt, false, {}},
    };
    for (const auto& row : rows) {
        BYTE out[kZevReplyBufSize] = {};
        int n = -1;
        bool ok = zevDataFromReply(Reply(row.reply.data(), row.reply.size()), row.dataAt, out, &n);
        EXPECT_EQ(ok, row.ok) << row.reply.size();
        if (ok) {
            EXPECT_EQ(V(out, out + n), row.data);
        }
    }
}

}  // namespace
