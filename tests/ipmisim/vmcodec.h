// Client side of ipmi_sim's "VM" serial codec: the byte stream that a virtual
// machine's external-BMC device speaks over TCP to the simulator's system interface.
//
// A message is  seq, netfn<<2 | lun, cmd, data..., checksum  (the checksum makes the
// bytes before it sum to zero), ended by A0h. A message ended by A1h instead is a
// control message (version, attention, power ...), which a client of plain requests
// skips. Inside a message the bytes A0h, A1h and AAh travel as AAh, byte | 10h.
// An answer carries the request's seq, the response NetFn (request NetFn + 1), the
// command, the completion code and the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vmcodec {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kMsgEnd = 0xA0;
constexpr uint8_t kCmdEnd = 0xA1;
constexpr uint8_t kEscape = 0xAA;
constexpr size_t kMaxMessage = 300;  // longer than any IPMI message; more is garbage

// The framed bytes of one request: escaped, checksummed, ended by A0h.
Bytes encodeRequest(uint8_t seq, uint8_t netfn, uint8_t lun, uint8_t cmd, const uint8_t* data,
                    size_t len);

// Splits the incoming stream into messages. Bytes go in as they arrive; a complete
// message comes out unescaped (checksum included) together with its kind.
class Decoder {
public:
    enum Result { kNone, kMessage, kControl, kOverflow };
    // Takes one byte; kMessage or kControl when it ended a message, whose bytes are
    // then in message(). kOverflow when a message grew past kMaxMessage (dropped).
    Result feed(uint8_t byte);
    const Bytes& message() const { return done_; }

private:
    Bytes cur_, done_;
    bool escaped_ = false;
};

// The parts of an answer message; false when it is too short or its checksum is wrong.
struct Answer {
    uint8_t seq = 0;
    uint8_t netfn = 0;  // the response NetFn as sent (request NetFn + 1)
    uint8_t lun = 0;
    uint8_t cmd = 0;
    Bytes body;  // completion code first, then the data
};
bool parseAnswer(const Bytes& message, Answer* out);

// One connection to the simulator's system interface. Requests go one at a time;
// every wait is bounded, so a dead or hung simulator gives a failed exchange, never a
// hang.
class Client {
public:
    Client() = default;
    ~Client() { close(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // "host:port" (IPv4 address or name); false with a reason in error() when it
    // cannot connect within timeoutMs.
    bool connect(const std::string& hostPort, int timeoutMs);
    bool connected() const { return fd_ >= 0; }
    void close();

    // Sends one request and waits up to timeoutMs for the answer with its seq; `body`
    // gets the completion code and the data. False (reason in error()) when the time
    // runs out, the connection breaks or the answer does not fit the request.
    bool exchange(uint8_t netfn, uint8_t cmd, const uint8_t* data, size_t len, Bytes* body,
                  int timeoutMs);

    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& why);

    int fd_ = -1;
    uint8_t seq_ = 0;
    Decoder decoder_;
    Bytes unread_;  // received, not yet decoded
    std::string error_;
};

}  // namespace vmcodec
