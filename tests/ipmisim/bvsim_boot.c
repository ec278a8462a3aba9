/*
 * The chassis side of a one-time boot device (feature "boot"). ipmi_sim answers Set and
 * Get System Boot Options and Chassis Control only through a chassis control program, and
 * then keeps of the boot flags (parameter 5) nothing but the four bits of the device
 * selector, reading the flags byte back as 00h. This feature keeps parameter 5 as written,
 * so that ipmitool ("chassis bootparam get 5") reads back what the tool set:
 *
 *     00h/08h 05h b1..b5     Set System Boot Options, boot flags; other parameters 80h
 *     00h/09h 05h 00h 00h    Get System Boot Options: 01h (parameter version), 05h, b1..b5
 *     00h/02h n              Chassis Control 00h..05h: accepted (logged, nothing powers)
 *     30h/70h 70h            the maker's boot-order query: the boot order byte
 *
 * Option: bootorder=HH   the boot-order answer (default 02)
 */
#include <stdio.h>
#include <string.h>

#include "bvsim.h"

#define PARAM_BOOT_FLAGS 0x05
#define BOOT_FLAGS_LEN 5
#define CC_PARAM_NOT_SUPPORTED 0x80

static const unsigned char boot_claims[][2] = {{0x00, 0x02}, {0x00, 0x08}, {0x00, 0x09}, {0x30, 0x70}};

static struct {
    unsigned char flags[BOOT_FLAGS_LEN];
    unsigned char boot_order;
} boot = {.boot_order = 0x02};

static int boot_option(const char *key, const char *value)
{
    if (strcmp(key, "bootorder") != 0)
        return 1;
    return bvsim_parse_hex(value, &boot.boot_order, 1);
}

static void set_options(msg_t *msg, unsigned char *rdata, unsigned int *rdata_len)
{
    if (msg->len == 0)
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
    else if ((msg->data[0] & 0x7F) != PARAM_BOOT_FLAGS)
        bvsim_answer_cc(rdata, rdata_len, CC_PARAM_NOT_SUPPORTED);
    else if (msg->len != 1 + BOOT_FLAGS_LEN)
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
    else {
        memcpy(boot.flags, msg->data + 1, BOOT_FLAGS_LEN);
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_OK);
    }
}

static void get_options(msg_t *msg, unsigned char *rdata, unsigned int *rdata_len)
{
    unsigned char data[2 + BOOT_FLAGS_LEN] = {0x01, PARAM_BOOT_FLAGS};

    if (msg->len != 3)
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
    else if ((msg->data[0] & 0x7F) != PARAM_BOOT_FLAGS)
        bvsim_answer_cc(rdata, rdata_len, CC_PARAM_NOT_SUPPORTED);
    else {
        memcpy(data + 2, boot.flags, BOOT_FLAGS_LEN);
        bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, data, sizeof data);
    }
}

static int boot_answer(lmc_data_t *mc, msg_t *msg, unsigned char *rdata, unsigned int *rdata_len)
{
    (void)mc;
    if (msg->netfn == 0x30) {
        /* 30h/70h: only the boot-order function is ours; the LAN functions go on */
        if (msg->len == 0 || msg->data[0] != 0x70)
            return 0;
        if (msg->len != 1)
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        else
            bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, &boot.boot_order, 1);
        return 1;
    }
    switch (msg->cmd) {
    case 0x08:
        set_options(msg, rdata, rdata_len);
        break;
    case 0x09:
        get_options(msg, rdata, rdata_len);
        break;
    default: /* 02h */
        if (msg->len != 1) {
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        } else if (msg->data[0] > 0x05) {
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
        } else {
            fprintf(stderr, "bvsim: chassis control %02x\n", msg->data[0]);
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_OK);
        }
        break;
    }
    return 1;
}

static struct bvsim_feature boot_feature = {
    "boot", boot_claims, sizeof boot_claims / sizeof boot_claims[0], boot_option, boot_answer,
    NULL, NULL};
BVSIM_FEATURE(boot_feature)
