/*
 * Cold reset and factory defaults (feature "reset"): ipmi_sim has no Cold Reset (C1h)
 * and none of the maker's factory-default requests. The simulated BMC accepts them and
 * is back at once, so a wait for it finds it at the first probe; it counts what it was
 * asked, for nothing but its log.
 *
 *     06h/02h          Cold Reset, no data
 *     30h/40h, 42h     factory default, LAN factory default, no data
 *     30h/41h [01h]    factory default of LAN and FRU (AMI firmware: with or without 01h)
 *     30h/48h n        factory default with option n (0 or 1)
 *     2Eh/CCh          the IPMI 2.0 boards' factory default, IANA 002B5Eh, data
 *                      0Ah 01h FFh 00h 00h 00h (ipmi_sim strips and adds the IANA)
 */
#include <stdio.h>

#include "bvsim.h"

#define IPMI20_FACTORY_IANA 0x002B5E

static const unsigned char reset_claims[][2] = {
    {0x06, 0x02}, {0x30, 0x40}, {0x30, 0x41}, {0x30, 0x42}, {0x30, 0x48}};

static unsigned int requests;

static void accepted(unsigned char *rdata, unsigned int *rdata_len, const char *what)
{
    requests++;
    fprintf(stderr, "bvsim: %s accepted (%u)\n", what, requests);
    bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_OK);
}

static int reset_answer(lmc_data_t *mc, msg_t *msg, unsigned char *rdata, unsigned int *rdata_len)
{
    (void)mc;
    if (msg->netfn == 0x06 || msg->cmd == 0x40 || msg->cmd == 0x42) {
        if (msg->len != 0)
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        else
            accepted(rdata, rdata_len, msg->netfn == 0x06 ? "cold reset" : "factory default");
    } else if (msg->cmd == 0x41) {
        if (msg->len > 1)
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        else if (msg->len == 1 && msg->data[0] != 0x01)
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
        else
            accepted(rdata, rdata_len, "factory default");
    } else {
        if (msg->len != 1)
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        else if (msg->data[0] > 0x01)
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
        else
            accepted(rdata, rdata_len, "factory default with an option");
    }
    return 1;
}

static void ipmi20_factory(lmc_data_t *mc, msg_t *msg, unsigned char *rdata,
                           unsigned int *rdata_len, void *cb)
{
    static const unsigned char data[] = {0x0A, 0x01, 0xFF, 0x00, 0x00, 0x00};
    unsigned int i;

    (void)mc;
    (void)cb;
    if (msg->cmd != 0xCC) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_CMD);
        return;
    }
    if (msg->len != sizeof data) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        return;
    }
    for (i = 0; i < sizeof data; i++) {
        if (msg->data[i] != data[i]) {
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
            return;
        }
    }
    accepted(rdata, rdata_len, "IPMI 2.0 factory default");
}

static int reset_init(sys_data_t *sys)
{
    (void)sys;
    return ipmi_emu_register_iana_handler(IPMI20_FACTORY_IANA, ipmi20_factory, NULL);
}

static struct bvsim_feature reset_feature = {
    "reset", reset_claims, sizeof reset_claims / sizeof reset_claims[0], NULL, reset_answer,
    reset_init, NULL};
BVSIM_FEATURE(reset_feature)
