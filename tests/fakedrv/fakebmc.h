// The simulated BMC behind the fake IPMI driver: one request in, one answer out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fakebmc {

using Bytes = std::vector<uint8_t>;

// A request as the program handed it to the driver.
struct Request {
    bool ipmb = false;    // false: system interface
    uint8_t channel = 0;  // IPMB channel
    uint8_t slave = 0;    // IPMB slave address, 8-bit form
    uint8_t netfn = 0;
    uint8_t cmd = 0;
    Bytes data;
};

// What the driver does with a request.
struct Answer {
    enum Kind {
        Deliver,      // the driver delivers `bytes` (completion code first; none at all is allowed)
        SendFails,    // the send call fails
        SelectFails,  // the wait for the answer fails; no answer arrives
        ReceiveFails  // the receive call fails; the answer is lost
    };
    Kind kind = Deliver;
    Bytes bytes;
};

inline Answer deliver(Bytes bytes) { return Answer{Answer::Deliver, std::move(bytes)}; }
inline Answer completionCode(uint8_t cc) { return deliver(Bytes{cc}); }

constexpr uint8_t kCcOk = 0x00;
constexpr uint8_t kCcBusy = 0xC0;
constexpr uint8_t kCcInvalidCommand = 0xC1;
constexpr uint8_t kCcRequestLength = 0xC7;
constexpr uint8_t kCcInvalidField = 0xCC;
constexpr uint8_t kCcParamNotSupported = 0x80;
constexpr uint8_t kCcReadOnly = 0x82;

// The answer to one request: the scenario's rules first, then the external backend
// (when the scenario names one), then the built-in standard BMC.
Answer answerRequest(const Request& req);

// "06 01 AB" form of bytes: upper-case hex, blank-separated.
std::string hexText(const Bytes& bytes);

}  // namespace fakebmc
