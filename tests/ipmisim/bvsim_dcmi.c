/*
 * DCMI (NetFn 2Ch, group extension DCh), which ipmi_sim lacks: Get DCMI Capabilities Info
 * (parameters 1 to 5), Get Power Reading (system power statistics), Get and Set Management
 * Controller Identifier String (at most 64 bytes, NUL-terminated, kept for the simulator's
 * life), with the values of the fake driver's built-in BMC (tests/fakedrv/sim_dcmi.cpp),
 * so that ipmitool and FreeIPMI read over LAN what brelvox reads.
 *
 * Options:
 *     dcmitime=N     the power reading's time stamp, seconds since 1970 (default
 *                    1774958400, 2026-03-31 12:00:00 UTC: the built-in BMC's clock)
 *     dcmiid=TEXT    the identifier at start (default brelvox-bmc)
 */
#include <stdlib.h>
#include <string.h>

#include "bvsim.h"

#define DCMI_GROUP 0xDC
#define ID_MAX 64
#define ID_PIECE 16
#define CC_OUT_OF_RANGE 0xC9

static unsigned long power_time = 1774958400UL;
static char id_string[ID_MAX + 1] = "brelvox-bmc";

static int dcmi_option(const char *key, const char *value)
{
    if (strcmp(key, "dcmitime") == 0) return bvsim_parse_number(value, 10, 0xFFFFFFFFUL, &power_time);
    if (strcmp(key, "dcmiid") == 0) {
        if (strlen(value) > ID_MAX) return -1;
        memset(id_string, 0, sizeof id_string);
        strcpy(id_string, value);
        return 0;
    }
    return 1;
}

/* rdata: completion code, the group byte, then data. */
static void dcmi_answer(unsigned char *rdata, unsigned int *rdata_len, const unsigned char *data,
                        unsigned int len)
{
    unsigned char buf[2 + ID_MAX];
    buf[0] = DCMI_GROUP;
    memcpy(buf + 1, data, len);
    bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, buf, len + 1);
}

static void capabilities(const unsigned char *d, unsigned int n, unsigned char *rdata,
                         unsigned int *rdata_len)
{
    /* DCMI 1.5, parameter revision 02h, then the parameter's data */
    static const unsigned char p1[] = {0x01, 0x05, 0x02, 0x0F, 0x01, 0x39};
    static const unsigned char p2[] = {0x01, 0x05, 0x02, 0x00, 0x84, 0x07, 0x03};
    static const unsigned char p3[] = {0x01, 0x05, 0x02, 0x2C, 0x01};
    static const unsigned char p4[] = {0x01, 0x05, 0x02, 0x01, 0xFF, 0xFF};
    /* enhanced power statistics: no rolling averages (FreeIPMI asks for it; brelvox does not) */
    static const unsigned char p5[] = {0x01, 0x05, 0x02, 0x00};
    if (n != 2) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        return;
    }
    switch (d[1]) {
    case 1: dcmi_answer(rdata, rdata_len, p1, sizeof p1); return;
    case 2: dcmi_answer(rdata, rdata_len, p2, sizeof p2); return;
    case 3: dcmi_answer(rdata, rdata_len, p3, sizeof p3); return;
    case 4: dcmi_answer(rdata, rdata_len, p4, sizeof p4); return;
    case 5: dcmi_answer(rdata, rdata_len, p5, sizeof p5); return;
    }
    bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
}

static void power_reading(const unsigned char *d, unsigned int n, unsigned char *rdata,
                          unsigned int *rdata_len)
{
    unsigned char b[17] = {210, 0, 150, 0, 0x40, 0x01, 200, 0, 0, 0, 0, 0,
                           0xE8, 0x03, 0, 0, 0x40};
    unsigned int i;
    if (n != 4) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        return;
    }
    if (d[1] != 0x01) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
        return;
    }
    for (i = 0; i < 4; i++)
        b[8 + i] = (unsigned char)(power_time >> (8 * i));
    dcmi_answer(rdata, rdata_len, b, sizeof b);
}

static void get_id(const unsigned char *d, unsigned int n, unsigned char *rdata,
                   unsigned int *rdata_len)
{
    unsigned char b[1 + ID_PIECE];
    unsigned int len = (unsigned int)strnlen(id_string, ID_MAX), i, k = 0;
    if (n != 3) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        return;
    }
    if (d[2] > ID_PIECE || d[1] >= ID_MAX) {
        bvsim_answer_cc(rdata, rdata_len, CC_OUT_OF_RANGE);
        return;
    }
    b[0] = (unsigned char)len;
    for (i = d[1]; i < len && i < (unsigned int)d[1] + d[2]; i++)
        b[1 + k++] = (unsigned char)id_string[i];
    dcmi_answer(rdata, rdata_len, b, 1 + k);
}

static void set_id(const unsigned char *d, unsigned int n, unsigned char *rdata,
                   unsigned int *rdata_len)
{
    unsigned char len;
    if (n < 3 || d[2] > ID_PIECE || n != 3u + d[2]) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        return;
    }
    if ((unsigned int)d[1] + d[2] > ID_MAX) {
        bvsim_answer_cc(rdata, rdata_len, CC_OUT_OF_RANGE);
        return;
    }
    memcpy(id_string + d[1], d + 3, d[2]);
    len = (unsigned char)strnlen(id_string, ID_MAX);
    dcmi_answer(rdata, rdata_len, &len, 1);
}

static int dcmi_answer_msg(lmc_data_t *mc, msg_t *msg, unsigned char *rdata,
                           unsigned int *rdata_len)
{
    const unsigned char *d = msg->data;
    unsigned int n = msg->len;
    (void)mc;
    if (n < 1 || d[0] != DCMI_GROUP) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
        return 1;
    }
    switch (msg->cmd) {
    case 0x01: capabilities(d, n, rdata, rdata_len); return 1;
    case 0x02: power_reading(d, n, rdata, rdata_len); return 1;
    case 0x09: get_id(d, n, rdata, rdata_len); return 1;
    case 0x0A: set_id(d, n, rdata, rdata_len); return 1;
    }
    bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_CMD);
    return 1;
}

/* ipmi_sim hands NetFn 2Ch to the handler of the request's group extension. */
static void dcmi_group(lmc_data_t *mc, msg_t *msg, unsigned char *rdata, unsigned int *rdata_len,
                       void *cb)
{
    (void)cb;
    dcmi_answer_msg(mc, msg, rdata, rdata_len);
}

static int dcmi_init(sys_data_t *sys)
{
    (void)sys;
    ipmi_emu_register_group_extension_handler(DCMI_GROUP, dcmi_group, NULL);
    return 0;
}

static struct bvsim_feature dcmi_feature = {
    "dcmi", NULL, 0, dcmi_option, NULL, dcmi_init, NULL};
BVSIM_FEATURE(dcmi_feature)
