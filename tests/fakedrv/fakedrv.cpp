// LD_PRELOAD library that stands in for the host's IPMI driver: the device node,
// the driver's ioctls and select() on the device, the user id, sleeps (recorded,
// never slept) and the clock. Answers come from the simulated BMC (fakebmc.h).
//
// The functions below replace the C library's for the whole program; everything
// that is not about the fake device passes through to the next definition. A 32-bit
// program built with the 64-bit time interfaces (_TIME_BITS=64) calls the C library's
// time64 entry points (__time64, __ioctl_time64, ...) instead: those are replaced too.

// Our definitions must carry the plain names of the C library.
#undef _FORTIFY_SOURCE
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS

#include <sys/ioctl.h>  // before <linux/ipmi.h>: it needs the _IOR macros
#include <linux/ipmi.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/select.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "fakebmc.h"
#include "fakelog.h"
#include "scenario.h"

using namespace fakebmc;

namespace {

// A program that opens one of these paths never gets the host's own device: fakeOpen() answers
// with ENOENT unless the path is the scenario's node.
constexpr const char* kNodes[] = {"/dev/ipmi0", "/dev/ipmi/0", "/dev/ipmidev/0"};
constexpr unsigned kAddrLen = 8;        // what the program hands over for both address kinds
constexpr unsigned kMaxRequestData = 126;
constexpr unsigned kReceiveOffer = 100; // data bytes the program offers for an answer
constexpr unsigned kOwnAddress = 0x20;

// RTLD_NEXT starts the search behind this library. An ordinary lookup could find the replacement
// itself, which would then call itself without end.
template <typename F>
F* nextFn(const char* name) {
    return reinterpret_cast<F*>(dlsym(RTLD_NEXT, name));
}
// Declares a function-local static, so the lookup runs once, at the first pass. NEXT(open) gives a
// pointer `next_open` with the exact type of open().
#define NEXT(name) static auto* next_##name = nextFn<decltype(::name)>(#name)

// The request in flight. The answer is already worked out when the request is sent; select() and
// receiveMsg() only reveal it, or the failure it stands for.
struct Pending {
    Request req;
    long msgid = 0;
    Answer answer;
    bool selected = false;  // select() has reported the device readable
};

// State shared by the replaced calls: sendCommand() fills `pending`, select() marks it as
// reported, receiveMsg() takes it away.
struct Device {
    int fd = -1;  // the fake device's descriptor (a real open of /dev/null)
    int opens = 0;
    bool eventsSet = false;
    bool addressSet = false;
    long nextMsgid = 0;
    std::optional<Pending> pending;
    long long sleptNs = 0;  // the clock moves on by what the program slept
};

// Allocated and never deleted, because exitCheck's destructor and late close() calls still read it
// while static objects are being destroyed.
Device& dev() {
    static Device* d = new Device;  // used until the very end of the process
    return *d;
}

std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...) {
    // Longer text, such as a message with a very long path, is cut to 255 characters.
    char buf[256];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

// A null path is not ours, so the C library's function gets to deal with it.
bool isNode(const char* path) {
    if (!path) return false;
    for (const char* n : kNodes)
        if (std::strcmp(path, n) == 0) return true;
    // The scenario may name a path outside kNodes. An empty node matches nothing.
    return !scenario().node.empty() && scenario().node == path;
}

// Opens of the device nodes: only the scenario's node exists. True when the call was ours.
bool fakeOpen(const char* path, int flags, int* result) {
    if (!isNode(path)) return false;
    // With `node none` the stored name is empty, so each path of kNodes ends here.
    if (scenario().node != path) {
        errno = ENOENT;
        *result = -1;
        return true;
    }
    Device& d = dev();
    // Wrong use is logged but the open still goes on, so the rest of the run can be observed. The
    // mask leaves out flags beyond the access mode.
    if ((flags & O_ACCMODE) != O_RDWR) logFault(fmt("%s opened without O_RDWR", path));
    // close() does not lower the count, so opening again after a close is reported too.
    if (++d.opens > 1) logFault(fmt("%s opened a second time", path));
    NEXT(open);
    // A real descriptor has a number that no other open file shares, and close() can hand it to
    // the C library as usual.
    int fd = next_open("/dev/null", O_RDWR);
    if (fd >= 0) d.fd = fd;
    *result = fd;
    return true;
}

// Wall time in nanoseconds, moved only by recorded sleeps. With `now` at 1000 s and 2.5 s slept it
// is 1002500000000, and time() gives 1002.
long long nowNs() {
    return static_cast<long long>(scenario().now) * 1000000000LL + dev().sleptNs;
}

void recordSleep(long long ns) {
    // A deadline that has already passed arrives as a negative length; the clock must not run
    // backwards.
    if (ns < 0) ns = 0;
    dev().sleptNs += ns;
    std::string s = std::to_string(ns / 1000000000LL);
    long long frac = ns % 1000000000LL;
    if (frac) {
        // Nine digits keep the leading zeros: 50000000 ns becomes "050000000", then "05", and the
        // log shows "sleep 0.05". As `frac` is not zero, a digit always remains.
        std::string digits = fmt("%09lld", frac);
        digits.erase(digits.find_last_not_of('0') + 1);
        s += "." + digits;
    }
    logEvent("sleep " + s);
}

// Used as the last step of a failing call: writing the log before it may change errno.
int failWith(int err) {
    errno = err;
    return -1;
}

// Both set-up calls pass a pointer to an int-sized value. An unexpected value is only logged; the
// flag that sendCommand() checks is set only when the call succeeds.
int setupCall(unsigned long request, void* arg) {
    Device& d = dev();
    bool events = request == IPMICTL_SET_GETS_EVENTS_CMD;
    if (!arg) {
        logFault(fmt("%s without an argument", events ? "SET_GETS_EVENTS" : "SET_MY_ADDRESS"));
        return failWith(EFAULT);
    }
    if (events) {
        int v;
        std::memcpy(&v, arg, sizeof v);
        if (v != 0) logFault(fmt("SET_GETS_EVENTS with %d: the program asks for events", v));
        if (scenario().setupFails & kEventsFails) return failWith(ENOTTY);
        d.eventsSet = true;
    } else {
        unsigned v;
        std::memcpy(&v, arg, sizeof v);
        if (v != kOwnAddress) logFault(fmt("SET_MY_ADDRESS with %02Xh, not 20h", v));
        if (scenario().setupFails & kAddressFails) return failWith(ENOTTY);
        d.addressSet = true;
    }
    return 0;
}

// The request's address: the system interface (BMC channel, LUN 0) or IPMB channel 0.
bool readAddress(const ipmi_req& r, Request* out) {
    if (!r.addr) {
        logFault("request without an address");
        errno = EFAULT;
        return false;
    }
    // Two limits: a length other than 8 is logged, and only one that does not fit the driver's
    // address structures is refused. A length of 12 is therefore logged yet accepted.
    if (r.addr_len != kAddrLen) logFault(fmt("request address length %u, not 8", r.addr_len));
    if (r.addr_len < sizeof(ipmi_system_interface_addr) || r.addr_len > sizeof(ipmi_addr)) {
        errno = EINVAL;
        return false;
    }
    int type;
    // Each address layout begins with its type, which decides the structure to copy. Both
    // structures take 8 bytes, so the length check above covers either copy.
    std::memcpy(&type, r.addr, sizeof type);
    if (type == IPMI_SYSTEM_INTERFACE_ADDR_TYPE) {
        ipmi_system_interface_addr a;
        std::memcpy(&a, r.addr, sizeof a);
        // `channel` is a signed short; the mask in the message keeps a negative one at four hex
        // digits, FFFFh for -1.
        if (a.channel != IPMI_BMC_CHANNEL || a.lun != 0)
            logFault(fmt("system interface address with channel %02Xh, LUN %u", unsigned(a.channel) & 0xFFFF,
                         unsigned(a.lun)));
        out->ipmb = false;
        return true;
    }
    if (type == IPMI_IPMB_ADDR_TYPE) {
        ipmi_ipmb_addr a;
        std::memcpy(&a, r.addr, sizeof a);
        if (a.channel != 0 || a.lun != 0)
            logFault(fmt("IPMB address with channel %02Xh, LUN %u", unsigned(a.channel) & 0xFFFF,
                         unsigned(a.lun)));
        out->ipmb = true;
        out->channel = static_cast<uint8_t>(a.channel);
        out->slave = a.slave_addr;
        return true;
    }
    logFault(fmt("request address of type %02Xh", unsigned(type)));
    errno = EINVAL;
    return false;
}

// Checks the call, logs the request, and gets its answer at once; the answer then waits in
// `pending`. Breaches of the call order are logged without stopping the request.
int sendCommand(ipmi_req* r) {
    Device& d = dev();
    if (!r) {
        logFault("SEND_COMMAND without a request");
        return failWith(EFAULT);
    }
    if (!d.eventsSet || !d.addressSet) logFault("request sent before the set-up calls succeeded");
    if (d.pending) logFault("request sent before the answer to the previous one was received");
    if (r->msgid != d.nextMsgid) logFault(fmt("msgid %ld, expected %ld", long(r->msgid), d.nextMsgid));
    // Counting goes on from the id received, so one jump gives one fault: with 3 expected and 7
    // sent, the next expected id is 8.
    d.nextMsgid = r->msgid + 1;
    Request req;
    // readAddress() has already set errno.
    if (!readAddress(*r, &req)) return -1;
    // The first limit is what the program should keep to and is only logged; the second is the
    // driver's own and makes the call fail.
    if (r->msg.data_len > kMaxRequestData)
        logFault(fmt("request with %u data bytes, more than 126", unsigned(r->msg.data_len)));
    if (r->msg.data_len > IPMI_MAX_MSG_LENGTH) return failWith(EMSGSIZE);
    if (r->msg.data_len && !r->msg.data) {
        logFault("request data missing");
        return failWith(EFAULT);
    }
    req.netfn = r->msg.netfn;
    req.cmd = r->msg.cmd;
    // A copy, so the program may reuse its buffer as soon as the call returns.
    req.data.assign(r->msg.data, r->msg.data + r->msg.data_len);

    std::string line = req.ipmb ? fmt("ipmb %02X %02X ", req.channel, req.slave) : "sys ";
    line += hexText(Bytes{req.netfn, req.cmd});
    if (!req.data.empty()) line += " " + hexText(req.data);
    // Logged before the answer is sought, so a fault met on the way to the answer follows its
    // request in the log.
    logEvent(line);

    Answer a = answerRequest(req);
    if (a.kind == Answer::SendFails) {
        // After a failed send nothing is outstanding, not even an earlier request whose answer was
        // never fetched.
        d.pending.reset();
        return failWith(EIO);
    }
    d.pending = Pending{req, long(r->msgid), a, false};
    return 0;
}

// As the kernel's RECEIVE_MSG_TRUNC: an answer longer than the buffer is cut to fit,
// the record filled, and the call then fails with EMSGSIZE.
int receiveMsg(ipmi_recv* rv) {
    Device& d = dev();
    if (!rv) {
        logFault("RECEIVE_MSG_TRUNC without a record");
        return failWith(EFAULT);
    }
    if (!d.pending) {
        logFault("receive with no request outstanding");
        return failWith(EAGAIN);
    }
    // Taken out before any check that can fail: whatever the outcome, the answer is used up and a
    // second receive gets EAGAIN.
    Pending p = *d.pending;
    d.pending.reset();
    if (!p.selected) logFault("answer received before select() reported the device readable");
    if (p.answer.kind == Answer::ReceiveFails) return failWith(EIO);
    if (rv->addr_len < sizeof(ipmi_addr))
        logFault(fmt("receive address buffer of %u bytes, less than %u", rv->addr_len,
                     unsigned(sizeof(ipmi_addr))));
    if (rv->msg.data_len != kReceiveOffer)
        logFault(fmt("receive offers %u data bytes, not 100", unsigned(rv->msg.data_len)));
    // The address copied below takes 8 bytes; a smaller buffer would be overrun.
    if (rv->addr_len < kAddrLen) return failWith(EINVAL);
    if (!rv->addr) {
        logFault("receive without an address buffer");
        return failWith(EFAULT);
    }
    // The answer carries the address the request was sent to.
    if (p.req.ipmb) {
        ipmi_ipmb_addr a{IPMI_IPMB_ADDR_TYPE, p.req.channel, p.req.slave, 0};
        std::memcpy(rv->addr, &a, sizeof a);
    } else {
        ipmi_system_interface_addr a{IPMI_SYSTEM_INTERFACE_ADDR_TYPE, IPMI_BMC_CHANNEL, 0};
        std::memcpy(rv->addr, &a, sizeof a);
    }
    rv->addr_len = kAddrLen;
    rv->recv_type = IPMI_RESPONSE_RECV_TYPE;
    rv->msgid = p.msgid;
    // An answer's NetFn is the request's with the lowest bit set: 06h becomes 07h.
    rv->msg.netfn = static_cast<unsigned char>(p.req.netfn | 1);
    rv->msg.cmd = p.req.cmd;
    const Bytes& b = p.answer.bytes;
    // An answer without bytes succeeds with length 0 and needs no data buffer.
    if (b.empty()) {
        rv->msg.data_len = 0;
        return 0;
    }
    if (!rv->msg.data) {
        logFault("receive without a data buffer");
        return failWith(EFAULT);
    }
    // With 100 bytes offered and an answer of 120, the first 100 are copied, data_len stays 100
    // and the call fails with EMSGSIZE. An answer of exactly 100 succeeds.
    bool cut = b.size() > rv->msg.data_len;
    size_t n = cut ? rv->msg.data_len : b.size();
    std::memcpy(rv->msg.data, b.data(), n);
    rv->msg.data_len = static_cast<unsigned short>(n);
    return cut ? failWith(EMSGSIZE) : 0;
}

// No request on the device is passed on, since its descriptor really belongs to /dev/null.
int deviceIoctl(unsigned long request, void* arg) {
    switch (request) {
    case IPMICTL_SET_GETS_EVENTS_CMD:
    case IPMICTL_SET_MY_ADDRESS_CMD:
        return setupCall(request, arg);
    case IPMICTL_SEND_COMMAND:
        return sendCommand(static_cast<ipmi_req*>(arg));
    case IPMICTL_RECEIVE_MSG_TRUNC:
        return receiveMsg(static_cast<ipmi_recv*>(arg));
    }
    logFault(fmt("unexpected ioctl request %08lXh on the device", request));
    return failWith(ENOTTY);
}

// The first test matters while the device is closed: `fd` is then -1, and a call with descriptor
// -1 would otherwise count as ours.
bool isDevice(int fd) { return fd >= 0 && fd == dev().fd; }

// select() over a set that holds the fake device: it is readable once a request is out.
bool selectsDevice(const fd_set* readfds) {
    const Device& d = dev();
    return d.fd >= 0 && d.fd < FD_SETSIZE && readfds && FD_ISSET(d.fd, readfds);
}

int deviceSelect(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds) {
    Device& d = dev();
    FD_ZERO(readfds);
    if (writefds) FD_ZERO(writefds);
    if (exceptfds) FD_ZERO(exceptfds);
    if (nfds <= d.fd) {
        logFault(fmt("select() with nfds %d does not look at the device (descriptor %d)", nfds, d.fd));
        return 0;
    }
    if (!d.pending) {
        logFault("select() with no request outstanding");
        return 0;
    }
    if (d.pending->answer.kind == Answer::SelectFails) {
        d.pending.reset();
        return failWith(EINTR);
    }
    d.pending->selected = true;
    FD_SET(d.fd, readfds);
    return 1;
}

// The check for an answer that was never collected runs when the program ends.
struct ExitCheck {
    // Runs at a normal exit. close() drops the pending request, so this reports only a device left
    // open with its answer uncollected.
    ~ExitCheck() {
        if (dev().pending) logFault("the answer to the last request was never received");
    }
} exitCheck;

// Read the scenario before main, so that its faults show even in a run without requests.
__attribute__((constructor)) void loadScenario() { scenario(); }

// The sleeps and clocks of both time layouts (the plain one and, on 32-bit x86, the 64-bit
// time one): Timespec and Timeval are the structures of the layout.
template <typename Timespec>
int fakeNanosleep(const Timespec* req, Timespec* rem) {
    if (!req) return failWith(EFAULT);
    recordSleep(static_cast<long long>(req->tv_sec) * 1000000000LL + req->tv_nsec);
    if (rem) *rem = Timespec{};
    return 0;
}

template <typename Timespec>
int fakeClockNanosleep(clockid_t clock, int flags, const Timespec* req, Timespec* rem) {
    if (!req) return EFAULT;
    long long ns = static_cast<long long>(req->tv_sec) * 1000000000LL + req->tv_nsec;
    if (flags & TIMER_ABSTIME) ns = clock == CLOCK_REALTIME ? ns - nowNs() : 0;
    recordSleep(ns);
    if (rem && !(flags & TIMER_ABSTIME)) *rem = Timespec{};
    return 0;
}

// The fake clock into tp (only the clocks the fake keeps are asked for here).
template <typename Timespec>
void fakeClockGettime(Timespec* tp) {
    long long ns = nowNs();
    tp->tv_sec = static_cast<decltype(tp->tv_sec)>(ns / 1000000000LL);
    tp->tv_nsec = static_cast<decltype(tp->tv_nsec)>(ns % 1000000000LL);
}

template <typename Timeval>
int fakeGettimeofday(Timeval* tv, void* tz) {
    long long ns = nowNs();
    if (tv) {
        tv->tv_sec = static_cast<decltype(tv->tv_sec)>(ns / 1000000000LL);
        tv->tv_usec = static_cast<decltype(tv->tv_usec)>(ns % 1000000000LL / 1000);
    }
    if (tz) std::memset(tz, 0, sizeof(struct timezone));
    return 0;
}

}  // namespace

// The replacements: exported under the C library's names.
#pragma GCC visibility push(default)
extern "C" {

// Tries the fake nodes first and passes other paths on. The open variants below work the same way.
int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    // Callers pass a mode only with these flags; reading it otherwise would fetch an argument that
    // is not there. O_TMPFILE has several bits, so all must be compared.
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    int r;
    if (fakeOpen(path, flags, &r)) return r;
    NEXT(open);
    return next_open(path, flags, mode);
}

// Programs built for 64-bit file offsets call this name instead of open().
int open64(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    int r;
    if (fakeOpen(path, flags, &r)) return r;
    NEXT(open64);
    return next_open64(path, flags, mode);
}

// glibc's fortified headers turn some open() calls without a mode into this one.
int __open_2(const char* path, int flags) {
    int r;
    if (fakeOpen(path, flags, &r)) return r;
    NEXT(__open_2);
    return next___open_2(path, flags);
}

int __open64_2(const char* path, int flags) {
    int r;
    if (fakeOpen(path, flags, &r)) return r;
    NEXT(__open64_2);
    return next___open64_2(path, flags);
}

int openat(int dirfd, const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    int r;
    // `dirfd` plays no part in the match: only the text of the path is compared.
    if (fakeOpen(path, flags, &r)) return r;
    NEXT(openat);
    return next_openat(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    int r;
    if (fakeOpen(path, flags, &r)) return r;
    NEXT(openat64);
    return next_openat64(dirfd, path, flags, mode);
}

// The third argument is read as a pointer whatever the request, and passed on unchanged for other
// descriptors.
int ioctl(int fd, unsigned long request, ...) __THROW {
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    if (isDevice(fd)) return deviceIoctl(request, arg);
    NEXT(ioctl);
    return next_ioctl(fd, request, arg);
}

int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, struct timeval* timeout) {
    if (!selectsDevice(readfds)) {
        NEXT(select);
        return next_select(nfds, readfds, writefds, exceptfds, timeout);
    }
    return deviceSelect(nfds, readfds, writefds, exceptfds);
}

int close(int fd) {
    if (isDevice(fd)) {
        Device& d = dev();
        // Forgotten before the real close, after which the system may give the same number to
        // another file.
        d.fd = -1;
        d.pending.reset();
    }
    NEXT(close);
    return next_close(fd);
}

uid_t getuid(void) __THROW { return scenario().uid; }

// The result 0 says that no seconds were left to sleep.
unsigned int sleep(unsigned int seconds) {
    recordSleep(static_cast<long long>(seconds) * 1000000000LL);
    return 0;
}

int usleep(useconds_t usec) {
    recordSleep(static_cast<long long>(usec) * 1000LL);
    return 0;
}

int nanosleep(const struct timespec* req, struct timespec* rem) { return fakeNanosleep(req, rem); }

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* req, struct timespec* rem) {
    return fakeClockNanosleep(clock, flags, req, rem);
}

time_t time(time_t* t) __THROW {
    time_t now = static_cast<time_t>(nowNs() / 1000000000LL);
    if (t) *t = now;
    return now;
}

int clock_gettime(clockid_t clock, struct timespec* tp) __THROW {
    if (clock != CLOCK_REALTIME && clock != CLOCK_REALTIME_COARSE) {
        NEXT(clock_gettime);
        return next_clock_gettime(clock, tp);
    }
    fakeClockGettime(tp);
    return 0;
}

// Programs do pass a null tv, whatever the C library's declaration says.
int gettimeofday(struct timeval* tv, void* tz) __THROW { return fakeGettimeofday(tv, tz); }

#if defined(__i386__)
// The 64-bit time entry points of the 32-bit C library. This file is built without
// _TIME_BITS=64 (our definitions above must keep the plain names), so their structures
// are spelled out here as that C library lays them out: 64-bit seconds, then 32-bit
// nanoseconds and 32 bits of padding; in a timeval both members have 64 bits.
struct Timespec64 {
    int64_t tv_sec;
    int32_t tv_nsec;
    int32_t pad;
};
struct Timeval64 {
    int64_t tv_sec;
    int64_t tv_usec;
};

int __ioctl_time64(int fd, unsigned long request, ...) {
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    if (isDevice(fd)) return deviceIoctl(request, arg);
    using Fn = int(int, unsigned long, ...);
    static auto* next = nextFn<Fn>("__ioctl_time64");
    return next(fd, request, arg);
}

int __select64(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, Timeval64* timeout) {
    if (!selectsDevice(readfds)) {
        using Fn = int(int, fd_set*, fd_set*, fd_set*, Timeval64*);
        static auto* next = nextFn<Fn>("__select64");
        return next(nfds, readfds, writefds, exceptfds, timeout);
    }
    return deviceSelect(nfds, readfds, writefds, exceptfds);
}

int __nanosleep64(const Timespec64* req, Timespec64* rem) { return fakeNanosleep(req, rem); }

int __clock_nanosleep_time64(clockid_t clock, int flags, const Timespec64* req, Timespec64* rem) {
    return fakeClockNanosleep(clock, flags, req, rem);
}

int64_t __time64(int64_t* t) {
    int64_t now = nowNs() / 1000000000LL;
    if (t) *t = now;
    return now;
}

int __clock_gettime64(clockid_t clock, Timespec64* tp) {
    if (clock != CLOCK_REALTIME && clock != CLOCK_REALTIME_COARSE) {
        using Fn = int(clockid_t, Timespec64*);
        static auto* next = nextFn<Fn>("__clock_gettime64");
        return next(clock, tp);
    }
    *tp = Timespec64{};
    fakeClockGettime(tp);
    return 0;
}

int __gettimeofday64(Timeval64* tv, void* tz) { return fakeGettimeofday(tv, tz); }
#endif

}  // extern "C"
#pragma GCC visibility pop
