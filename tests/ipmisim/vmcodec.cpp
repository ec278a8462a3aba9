/*
 * Frames IPMI requests, sends them over a non-blocking TCP socket and picks the matching answer
 * out of the bytes that come back. An exchange goes through encodeRequest, send, recv into
 * unread_, Decoder::feed one byte at a time and parseAnswer, until an answer with the request's
 * sequence number turns up. The decoder and unread_ keep their state between exchanges, so an
 * answer may be split over several reads or share a read with the next one. close() clears both,
 * and connect() calls it first.
 */
#include "vmcodec.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace vmcodec {
namespace {

using Clock = std::chrono::steady_clock;

// Bit 4 is clear in all three special bytes, so setting it gives B0h, B1h or BAh, none of them
// special, and Decoder::feed gets the byte back by clearing the bit.
void putEscaped(Bytes* out, uint8_t b) {
    if (b == kMsgEnd || b == kCmdEnd || b == kEscape) {
        out->push_back(kEscape);
        out->push_back(b | 0x10);
    } else {
        out->push_back(b);
    }
}

// Never below 0, because poll() takes a negative time-out as "wait for ever".
int msLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Waits until fd is ready for `events`; false when the deadline passes first.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        int n = ::poll(&p, 1, msLeft(deadline));
        // An error or a hang-up also counts as ready; the caller's next socket call then reports
        // it.
        if (n > 0) return true;
        if (n == 0) return false;
        // A signal only restarts the wait, with the time still left until the same deadline.
        if (errno != EINTR) return false;
    }
}

bool resolve(const std::string& host, const std::string& port, sockaddr_in* out) {
    std::memset(out, 0, sizeof *out);
    out->sin_family = AF_INET;
    char* end = nullptr;
    unsigned long p = std::strtoul(port.c_str(), &end, 10);
    // The whole string must be a number from 1 to 65535: "623x" stops at the x and is refused.
    if (port.empty() || *end != '\0' || p == 0 || p > 65535) return false;
    out->sin_port = htons(static_cast<uint16_t>(p));
    // A dotted IPv4 address is taken as it is; anything else goes to the name lookup, whose first
    // IPv4 result is used.
    if (inet_pton(AF_INET, host.c_str(), &out->sin_addr) == 1) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return false;
    out->sin_addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
    freeaddrinfo(res);
    return true;
}

}  // namespace

Bytes encodeRequest(uint8_t seq, uint8_t netfn, uint8_t lun, uint8_t cmd, const uint8_t* data,
                    size_t len) {
    Bytes out;
    uint8_t sum = 0;
    // The checksum is over the plain bytes, so each byte is added before it is escaped.
    auto put = [&](uint8_t b) {
        sum = static_cast<uint8_t>(sum + b);
        putEscaped(&out, b);
    };
    put(seq);
    put(static_cast<uint8_t>(netfn << 2 | (lun & 0x03)));
    put(cmd);
    for (size_t i = 0; i < len; ++i) put(data[i]);
    // The checksum may itself be a special byte and is escaped too; the end byte after it must go
    // out raw.
    putEscaped(&out, static_cast<uint8_t>(-sum));
    out.push_back(kMsgEnd);
    return out;
}

Decoder::Result Decoder::feed(uint8_t byte) {
    if (byte == kMsgEnd || byte == kCmdEnd) {
        // The finished message moves to done_, where message() shows it until the next end byte;
        // cur_ gets the old buffer and has to be emptied.
        done_.swap(cur_);
        cur_.clear();
        // An escape right before an end byte must not change the first byte of the next message.
        escaped_ = false;
        return byte == kMsgEnd ? kMessage : kControl;
    }
    if (byte == kEscape) {
        escaped_ = true;
        return kNone;
    }
    if (escaped_) {
        byte = static_cast<uint8_t>(byte & ~0x10);
        escaped_ = false;
    }
    // cur_ holds at most kMaxMessage bytes; the byte that would exceed this is dropped with them,
    // and the next byte starts afresh.
    if (cur_.size() >= kMaxMessage) {
        cur_.clear();
        return kOverflow;
    }
    cur_.push_back(byte);
    return kNone;
}

bool parseAnswer(const Bytes& m, Answer* out) {
    if (m.size() < 5) return false;  // seq, netfn/lun, cmd, completion code, checksum
    uint8_t sum = 0;
    // The sum includes the checksum byte, so an intact message gives 0 modulo 256.
    for (uint8_t b : m) sum = static_cast<uint8_t>(sum + b);
    if (sum != 0) return false;
    out->seq = m[0];
    out->netfn = m[1] >> 2;
    out->lun = m[1] & 0x03;
    out->cmd = m[2];
    out->body.assign(m.begin() + 3, m.end() - 1);
    return true;
}

bool Client::fail(const std::string& why) {
    error_ = why;
    return false;
}

void Client::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Half a message from the old connection must not run into the first one of the next. seq_ is
    // left to count on.
    decoder_ = Decoder();
    unread_.clear();
}

bool Client::connect(const std::string& hostPort, int timeoutMs) {
    close();
    size_t colon = hostPort.rfind(':');
    sockaddr_in addr;
    if (colon == std::string::npos ||
        !resolve(hostPort.substr(0, colon), hostPort.substr(colon + 1), &addr))
        return fail("not a host:port: " + hostPort);
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(std::string("socket: ") + std::strerror(errno));
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (rc != 0 && errno == EINPROGRESS) {
        // Stays ETIMEDOUT if the wait runs out; otherwise SO_ERROR replaces it with the connect's
        // real outcome, 0 for success.
        int err = ETIMEDOUT;
        socklen_t errLen = sizeof err;
        if (waitFor(fd, POLLOUT, deadline)) getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &errLen);
        rc = err == 0 ? 0 : -1;
        errno = err;
    }
    if (rc != 0) {
        // The text is taken before the socket is closed, since close() may change errno.
        std::string why = std::strerror(errno);
        ::close(fd);
        return fail("connect " + hostPort + ": " + why);
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fd_ = fd;
    return true;
}

bool Client::exchange(uint8_t netfn, uint8_t cmd, const uint8_t* data, size_t len, Bytes* body,
                      int timeoutMs) {
    if (fd_ < 0) return fail("not connected");
    // One deadline covers both sending the request and waiting for its answer.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Wraps from 255 to 0. A time-out leaves the connection open, and this number tells its late
    // answer from the current one.
    uint8_t seq = seq_++;
    Bytes out = encodeRequest(seq, netfn, 0, cmd, data, len);
    for (size_t sent = 0; sent < out.size();) {
        // MSG_NOSIGNAL: a simulator that went away must not kill the client with SIGPIPE.
        ssize_t n = ::send(fd_, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitFor(fd_, POLLOUT, deadline)) return fail("time-out sending the request");
        } else {
            std::string why = std::strerror(errno);
            close();
            return fail("send: " + why);
        }
    }
    for (;;) {
        // Bytes that came after an earlier answer are read first.
        while (!unread_.empty()) {
            uint8_t b = unread_.front();
            // The byte is removed before it is decoded, so a return below leaves just the bytes
            // after this answer for the next exchange.
            unread_.erase(unread_.begin());
            if (decoder_.feed(b) != Decoder::kMessage) continue;
            Answer a;
            if (!parseAnswer(decoder_.message(), &a)) continue;  // garbage: wait for more
            if (a.seq != seq) continue;  // a late answer to a request that timed out
            if (a.netfn != ((netfn + 1) & 0x3F) || a.cmd != cmd)
                return fail("the answer is for another request");
            *body = a.body;
            return true;
        }
        if (!waitFor(fd_, POLLIN, deadline)) return fail("time-out waiting for the answer");
        uint8_t buf[512];
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            close();
            return fail("the simulator closed the connection");
        }
        if (n > 0) unread_.insert(unread_.end(), buf, buf + n);
    }
}

}  // namespace vmcodec
