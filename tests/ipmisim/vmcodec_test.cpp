// The VM-codec client against a scripted peer on a loopback socket.
#include "vmcodec.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

using vmcodec::Bytes;

namespace {

// One request and the exact bytes expected on the wire, written out by hand; `what` names the row
// when it fails.
struct EncodeRow {
    const char* what;
    uint8_t seq, netfn, cmd;
    Bytes data;
    Bytes wire;
};

// Covers a special byte in each place it can matter: the sequence number, the command, the data
// and the checksum. Every row is sent with LUN 0.
TEST(VmCodec, EncodesEscapesAndChecksums) {
    const EncodeRow rows[] = {
        {"no data", 0x00, 0x06, 0x01, {}, {0x00, 0x18, 0x01, 0xE7, 0xA0}},
        // 30h<<2 = C0h; sum 01+C0+A0+35+00 = 196h, checksum 6Ah; A0h is escaped
        {"A0h in the data", 0x01, 0x30, 0xA0, {0x35, 0x00},
         {0x01, 0xC0, 0xAA, 0xB0, 0x35, 0x00, 0x6A, 0xA0}},
        // sum 02+18+01+A1+AA = 166h, checksum 9Ah
        {"A1h and AAh in the data", 0x02, 0x06, 0x01, {0xA1, 0xAA},
         {0x02, 0x18, 0x01, 0xAA, 0xB1, 0xAA, 0xBA, 0x9A, 0xA0}},
        // sum AA+18+01 = C3h, checksum 3Dh; the seq itself is escaped
        {"escaped seq", 0xAA, 0x06, 0x01, {}, {0xAA, 0xBA, 0x18, 0x01, 0x3D, 0xA0}},
        // sum 03+18+05 = 20h, checksum E0h: no escape needed
        {"checksum needs none", 0x03, 0x06, 0x05, {}, {0x03, 0x18, 0x05, 0xE0, 0xA0}},
        // sum 04+18+44 = 60h, checksum A0h must be escaped
        {"escaped checksum", 0x04, 0x06, 0x44, {}, {0x04, 0x18, 0x44, 0xAA, 0xB0, 0xA0}},
    };
    for (const EncodeRow& r : rows)
        EXPECT_EQ(vmcodec::encodeRequest(r.seq, r.netfn, 0, r.cmd, r.data.data(), r.data.size()),
                  r.wire)
            << r.what;
}

// The decoder must tell the two end bytes apart, carry nothing from one message into the next and
// undo the escapes.
TEST(VmCodec, DecoderSplitsMessagesAndControlMessages) {
    vmcodec::Decoder d;
    const Bytes stream = {0xFF, 0x01, 0xA1,                    // control: version 1
                          0x00, 0xA1,                          // control: no attention
                          0x01, 0xAA, 0xB0, 0xAA, 0xBA, 0xA0}; // message 01 A0 AA
    std::vector<std::pair<vmcodec::Decoder::Result, Bytes>> got;
    for (uint8_t b : stream) {
        auto r = d.feed(b);
        // message() is copied at once, because the next end byte replaces it.
        if (r != vmcodec::Decoder::kNone) got.emplace_back(r, d.message());
    }
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], std::make_pair(vmcodec::Decoder::kControl, Bytes{0xFF, 0x01}));
    EXPECT_EQ(got[1], std::make_pair(vmcodec::Decoder::kControl, Bytes{0x00}));
    EXPECT_EQ(got[2], std::make_pair(vmcodec::Decoder::kMessage, Bytes{0x01, 0xA0, 0xAA}));
}

TEST(VmCodec, DecoderDropsOverlongMessages) {
    vmcodec::Decoder d;
    bool overflow = false;
    // Runs kMaxMessage + 1 times: the first 300 bytes fill the buffer and the 301st gives
    // kOverflow.
    for (size_t i = 0; i <= vmcodec::kMaxMessage; ++i)
        overflow |= d.feed(0x11) == vmcodec::Decoder::kOverflow;
    EXPECT_TRUE(overflow);
}

TEST(VmCodec, ParseAnswerChecksLengthAndChecksum) {
    vmcodec::Answer a;
    // seq 05, NetFn 07h (Get Device ID response) << 2 = 1Ch, cmd 01, cc 00, data 20
    Bytes good = {0x05, 0x1C, 0x01, 0x00, 0x20};
    // The five bytes add up to 42h, so the checksum appended is BEh.
    uint8_t sum = 0;
    for (uint8_t b : good) sum = uint8_t(sum + b);
    good.push_back(uint8_t(-sum));
    ASSERT_TRUE(vmcodec::parseAnswer(good, &a));
    EXPECT_EQ(a.seq, 0x05);
    EXPECT_EQ(a.netfn, 0x07);
    EXPECT_EQ(a.cmd, 0x01);
    EXPECT_EQ(a.body, (Bytes{0x00, 0x20}));

    Bytes bad = good;
    // Changes the data byte from 20h to 21h; the sum becomes 1 instead of 0.
    bad[4] ^= 1;
    EXPECT_FALSE(vmcodec::parseAnswer(bad, &a)) << "checksum";
    // 05h+1Ch+01h+DEh = 100h, so the checksum is right and the length alone makes this fail.
    EXPECT_FALSE(vmcodec::parseAnswer(Bytes{0x05, 0x1C, 0x01, 0xDE}, &a)) << "no completion code";
}

// The framed answer of the simulator: seq, response NetFn, cmd, body, checksum.
Bytes frame(uint8_t seq, uint8_t rspNetfn, uint8_t cmd, const Bytes& body) {
    // The LUN bits stay 0, so the second byte is just the NetFn shifted: 07h gives 1Ch.
    Bytes m = {seq, uint8_t(rspNetfn << 2), cmd};
    m.insert(m.end(), body.begin(), body.end());
    uint8_t sum = 0;
    for (uint8_t b : m) sum = uint8_t(sum + b);
    m.push_back(uint8_t(-sum));
    Bytes wire;
    for (uint8_t b : m) {
        // The special bytes are written as numbers here, not taken from vmcodec.h, so a wrong
        // constant there shows up as a failed exchange.
        if (b == 0xA0 || b == 0xA1 || b == 0xAA) {
            wire.push_back(0xAA);
            wire.push_back(b | 0x10);
        } else {
            wire.push_back(b);
        }
    }
    wire.push_back(0xA0);
    return wire;
}

// A one-client peer on a loopback port; `script` gets the accepted socket.
class Peer {
public:
    // The socket is bound and listening before the constructor returns, so a client can connect at
    // once, even if the thread has not reached accept() yet.
    explicit Peer(std::function<void(int)> script) {
        lfd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is left at 0, so the system picks a free one; getsockname() then tells which.
        bind(lfd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(lfd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        listen(lfd_, 1);
        // Started last, when lfd_ is ready. The script is copied into the thread and so does not
        // depend on the constructor's argument.
        thread_ = std::thread([this, script] {
            int fd = accept(lfd_, nullptr, nullptr);
            if (fd >= 0) {
                script(fd);
                close(fd);
            }
        });
    }
    ~Peer() {
        // Waits for the script to end before the listening socket goes. A test must therefore
        // connect to its Peer, or accept() would keep the thread waiting. The tests declare the
        // client after the Peer, so it is destroyed first, and its closed connection ends a script
        // that is still reading.
        thread_.join();
        close(lfd_);
    }
    std::string where() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    int lfd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Reads one framed request (up to A0h) from fd.
Bytes readRequest(int fd) {
    Bytes got;
    uint8_t b;
    // Also ends when the client closes the connection; the result is then what had arrived,
    // without A0h. Within a request A0h is escaped, so a raw one is the end.
    while (read(fd, &b, 1) == 1) {
        got.push_back(b);
        if (b == 0xA0) break;
    }
    return got;
}

// Expects a single write() to take everything. A failed ASSERT leaves only this function; the
// script that called it goes on.
void sendAll(int fd, const Bytes& b) { ASSERT_EQ(write(fd, b.data(), b.size()), ssize_t(b.size())); }

// Everything the client must skip comes before the good answer, and each wrong answer has its own
// data byte, so the body check shows which one was taken.
TEST(VmCodecClient, SkipsControlMessagesAndLateAnswers) {
    Peer peer([](int fd) {
        sendAll(fd, {0xFF, 0x01, 0xA1, 0x00, 0xA1});  // what ipmi_sim says on a connection
        Bytes req = readRequest(fd);
        // A new client counts from 0, so its first request has sequence number 0 and the second
        // one 1.
        ASSERT_EQ(req, vmcodec::encodeRequest(0, 0x06, 0, 0x01, nullptr, 0));
        Bytes wire = frame(0x7F, 0x07, 0x01, {0x00, 0x99});      // another seq: skipped
        Bytes bad = frame(0x00, 0x07, 0x01, {0x00, 0x98});
        // The last byte is the end byte A0h, so the one before it is the checksum: 4Bh becomes
        // 4Ah. Sequence number, NetFn and command all fit, which leaves the checksum as the only
        // reason to skip it.
        bad[bad.size() - 2] ^= 0x01;                               // broken checksum: skipped
        Bytes good = frame(0x00, 0x07, 0x01, {0x00, 0x20, 0xA0});  // escaped data byte
        wire.insert(wire.end(), bad.begin(), bad.end());
        wire.insert(wire.end(), good.begin(), good.end());
        // The second answer arrives in the same write as the first.
        Bytes second = frame(0x01, 0x07, 0x01, {0xC1});
        // This answers a request not yet made. The client must keep the bytes after the first
        // answer, or the second exchange would find nothing and time out.
        wire.insert(wire.end(), second.begin(), second.end());
        sendAll(fd, wire);
        // Keeps the connection open until the second request has come in.
        readRequest(fd);
    });
    vmcodec::Client c;
    ASSERT_TRUE(c.connect(peer.where(), 2000)) << c.error();
    Bytes body;
    ASSERT_TRUE(c.exchange(0x06, 0x01, nullptr, 0, &body, 2000)) << c.error();
    EXPECT_EQ(body, (Bytes{0x00, 0x20, 0xA0}));
    // Nothing more is sent for this request; its answer is already on the way or in unread_.
    ASSERT_TRUE(c.exchange(0x06, 0x01, nullptr, 0, &body, 2000)) << c.error();
    EXPECT_EQ(body, (Bytes{0xC1}));
}

// The client gives up after 200 ms, well before the peer's 3000 ms. The limit of 1500 ms leaves
// room for a slow machine and still shows that the client's own deadline ended the wait.
TEST(VmCodecClient, ASilentPeerTimesOut) {
    Peer peer([](int fd) {
        readRequest(fd);
        pollfd p{fd, POLLIN, 0};
        // A closed connection counts as readable, so this returns as soon as the client closes.
        poll(&p, 1, 3000);  // until the client gives up and closes
    });
    vmcodec::Client c;
    ASSERT_TRUE(c.connect(peer.where(), 2000)) << c.error();
    Bytes body;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(c.exchange(0x06, 0x01, nullptr, 0, &body, 200));
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    EXPECT_NE(c.error().find("time-out"), std::string::npos) << c.error();
    // Ends the peer's poll() now, so that joining its thread does not take the full 3 seconds.
    c.close();
}

// The script returns after reading the request and the Peer closes the socket. The client's recv()
// then gives 0, which must close its side as well as fail the exchange.
TEST(VmCodecClient, APeerThatHangsUpFailsTheExchange) {
    Peer peer([](int fd) { readRequest(fd); });
    vmcodec::Client c;
    ASSERT_TRUE(c.connect(peer.where(), 2000)) << c.error();
    Bytes body;
    EXPECT_FALSE(c.exchange(0x06, 0x01, nullptr, 0, &body, 2000));
    EXPECT_FALSE(c.connected());
}

TEST(VmCodecClient, AnAnswerToAnotherCommandFails) {
    Peer peer([](int fd) {
        readRequest(fd);
        // Sequence number and NetFn fit the request, but the command is 02h instead of 01h. The
        // client fails at once here and does not wait for another answer.
        sendAll(fd, frame(0x00, 0x07, 0x02, {0x00}));
    });
    vmcodec::Client c;
    ASSERT_TRUE(c.connect(peer.where(), 2000)) << c.error();
    Bytes body;
    EXPECT_FALSE(c.exchange(0x06, 0x01, nullptr, 0, &body, 2000));
}

TEST(VmCodecClient, NothingListeningFailsToConnect) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to port 0 is a way to learn a port number that is free; listen() is never called on
    // it.
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    std::string where = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    close(fd);  // the port is free again and nobody listens
    vmcodec::Client c;
    EXPECT_FALSE(c.connect(where, 1000));
    // Without a colon the address is refused before a socket is made.
    EXPECT_FALSE(c.connect("127.0.0.1", 1000)) << "no port";
}

}  // namespace
