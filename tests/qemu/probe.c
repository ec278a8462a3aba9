/* Runs in the guest before the cases: asks the real Linux IPMI driver the questions that the
 * fake driver of the end-to-end tests answers from a model, and prints what the kernel did, one
 * fact a line. The runner compares the lines with probe.expected, for the 64-bit and the 32-bit
 * build alike (the latter through the kernel's 32-bit ioctl compatibility). Lines that begin
 * with "info:" are shown, not compared. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include <linux/ipmi.h>

static int fd;

static const char* errname(int e)
{
    switch (e) {
    case 0: return "0";
    case EMSGSIZE: return "EMSGSIZE";
    case EAGAIN: return "EAGAIN";
    case EINVAL: return "EINVAL";
    case EFAULT: return "EFAULT";
    case EIO: return "EIO";
    case ENOMEM: return "ENOMEM";
    case ENOTTY: return "ENOTTY";
    default: return "other";
    }
}

static int sendTo(struct ipmi_addr* addr, unsigned addrLen, long msgid, unsigned char netfn,
                  unsigned char cmd, unsigned char* data, unsigned short len)
{
    struct ipmi_req req;
    memset(&req, 0, sizeof req);
    req.addr = (unsigned char*)addr;
    req.addr_len = addrLen;
    req.msgid = msgid;
    req.msg.netfn = netfn;
    req.msg.cmd = cmd;
    req.msg.data = data;
    req.msg.data_len = len;
    errno = 0;
    return ioctl(fd, IPMICTL_SEND_COMMAND, &req);
}

static int sendSys(long msgid, unsigned char netfn, unsigned char cmd, unsigned char* data,
                   unsigned short len)
{
    struct ipmi_system_interface_addr a;
    memset(&a, 0, sizeof a);
    a.addr_type = IPMI_SYSTEM_INTERFACE_ADDR_TYPE;
    a.channel = IPMI_BMC_CHANNEL;
    a.lun = 0;
    return sendTo((struct ipmi_addr*)&a, sizeof a, msgid, netfn, cmd, data, len);
}

/* Waits up to `seconds` for the device to become readable: 1 readable, 0 not. */
static int waitReadable(int seconds)
{
    fd_set r;
    FD_ZERO(&r);
    FD_SET(fd, &r);
    struct timeval tv = {seconds, 0};
    return select(fd + 1, &r, NULL, NULL, &tv) > 0;
}

struct Received {
    int rc;
    int err;
    struct ipmi_recv recv;
    struct ipmi_addr addr;
    unsigned char data[300];
};

static void receive(struct Received* r, unsigned offer, unsigned addrLen)
{
    memset(r, 0, sizeof *r);
    r->recv.addr = (unsigned char*)&r->addr;
    r->recv.addr_len = addrLen;
    r->recv.msg.data = r->data;
    r->recv.msg.data_len = (unsigned short)offer;
    errno = 0;
    r->rc = ioctl(fd, IPMICTL_RECEIVE_MSG_TRUNC, &r->recv);
    r->err = r->rc < 0 ? errno : 0;
}

static void show(const char* what, const struct Received* r)
{
    printf("%s: rc=%d errno=%s recv_type=%d addr_type=%02X channel=%02X addr_len=%u msgid=%ld "
           "netfn=%02X cmd=%02X data_len=%u", what, r->rc, errname(r->err), r->recv.recv_type,
           (unsigned)r->addr.addr_type, (unsigned)r->addr.channel & 0xFFFF, r->recv.addr_len,
           (long)r->recv.msgid, r->recv.msg.netfn, r->recv.msg.cmd, r->recv.msg.data_len);
    if (r->recv.msg.data_len > 0) printf(" cc=%02X", r->data[0]);
    printf("\n");
}

static void exchange(const char* what, unsigned char netfn, unsigned char cmd, unsigned char* data,
                     unsigned short len, unsigned offer)
{
    if (sendSys(7, netfn, cmd, data, len) < 0) {
        printf("%s: send errno=%s\n", what, errname(errno));
        return;
    }
    struct Received r;
    if (!waitReadable(20)) {
        printf("%s: no answer in 20 s\n", what);
        return;
    }
    receive(&r, offer, sizeof(struct ipmi_addr));
    show(what, &r);
}

int main(void)
{
    fd = open("/dev/ipmi0", O_RDWR);
    if (fd < 0) {
        printf("open: errno=%s\n", errname(errno));
        return 1;
    }
    int events = 0;
    unsigned address = 0x20;
    printf("set-gets-events: %d\n", ioctl(fd, IPMICTL_SET_GETS_EVENTS_CMD, &events));
    printf("set-my-address: %d\n", ioctl(fd, IPMICTL_SET_MY_ADDRESS_CMD, &address));
    unsigned reqSize = sizeof(struct ipmi_req), recvSize = sizeof(struct ipmi_recv);
    if (reqSize == (sizeof(void*) == 8 ? 40u : 20u) && recvSize == (sizeof(void*) == 8 ? 48u : 24u))
        printf("struct sizes: as the word size wants\n");
    else
        printf("struct sizes: req=%u recv=%u\n", reqSize, recvSize);

    struct Received r;
    receive(&r, 100, sizeof(struct ipmi_addr));
    printf("receive with nothing pending: rc=%d errno=%s\n", r.rc, errname(r.err));
    printf("readable with nothing pending: %d\n", waitReadable(0));

    /* The answer's data_len counts the completion code; msgid comes back as it was sent. */
    exchange("get device id", 0x06, 0x01, NULL, 0, 100);
    exchange("unknown command", 0x06, 0xEE, NULL, 0, 100);
    unsigned char extra[126] = {0};
    exchange("device id with 126 data bytes", 0x06, 0x01, extra, sizeof extra, 100);
    exchange("oem 30h/EEh", 0x30, 0xEE, NULL, 0, 100);

    /* A longer answer than offered: cut to the offer, the call fails with EMSGSIZE, and the
     * message is gone from the queue. */
    exchange("device id into 5 bytes", 0x06, 0x01, NULL, 0, 5);
    receive(&r, 100, sizeof(struct ipmi_addr));
    printf("receive after the cut: rc=%d errno=%s\n", r.rc, errname(r.err));

    /* An address buffer too small for the answer's address: EINVAL, the message stays. */
    sendSys(8, 0x06, 0x01, NULL, 0);
    waitReadable(20);
    receive(&r, 100, 4);
    printf("receive into a 4-byte address: rc=%d errno=%s\n", r.rc, errname(r.err));
    receive(&r, 100, sizeof(struct ipmi_addr));
    show("receive again", &r);

    /* Request sizes: more than IPMI_MAX_MSG_LENGTH is refused; a null data pointer makes the
     * driver send no data whatever data_len says. */
    unsigned char big[300] = {0};
    int rc = sendSys(9, 0x06, 0x01, big, 273);
    printf("send 273 data bytes: rc=%d errno=%s\n", rc, errname(rc < 0 ? errno : 0));
    rc = sendSys(10, 0x06, 0x01, NULL, 1);
    printf("send data_len 1 without data: rc=%d errno=%s\n", rc, errname(rc < 0 ? errno : 0));
    if (rc == 0 && waitReadable(20)) {
        receive(&r, 100, sizeof(struct ipmi_addr));
        show("its answer", &r);
    }

    /* Two requests before the first answer: both answered, each with its msgid. */
    sendSys(21, 0x06, 0x01, NULL, 0);
    sendSys(22, 0x0A, 0x40, NULL, 0);
    for (int i = 0; i < 2; ++i) {
        waitReadable(20);
        receive(&r, 100, sizeof(struct ipmi_addr));
        show(i == 0 ? "first of two" : "second of two", &r);
    }

    /* A request to an IPMB address behind the BMC (the Management Engine's 2Ch), which the
     * driver wraps in Send Message. */
    struct ipmi_ipmb_addr ipmb;
    memset(&ipmb, 0, sizeof ipmb);
    ipmb.addr_type = IPMI_IPMB_ADDR_TYPE;
    ipmb.channel = 0;
    ipmb.slave_addr = 0x2C;
    ipmb.lun = 0;
    if (sendTo((struct ipmi_addr*)&ipmb, sizeof ipmb, 30, 0x06, 0x01, NULL, 0) < 0) {
        printf("ipmb 2Ch: send errno=%s\n", errname(errno));
    } else {
        time_t start = time(NULL);
        if (!waitReadable(30)) {
            printf("ipmb 2Ch: no answer in 30 s\n");
        } else {
            receive(&r, 100, sizeof(struct ipmi_addr));
            show("ipmb 2Ch", &r);
            printf("info: the IPMB answer came after %ld s\n", (long)(time(NULL) - start));
        }
    }
    close(fd);
    return 0;
}
