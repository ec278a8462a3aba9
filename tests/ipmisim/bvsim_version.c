/*
 * Revisions of the simulated board, as the maker's firmware reports them:
 *     3Ch/20h          OEM firmware revision: three 32-bit numbers, 1, 12, 5
 *     3Eh/09h          firmware build: the date "2025-11-04" in bytes 20..29
 *     30h/ACh 00h 00h  BIOS version "1.5b"
 *     30h/ACh 01h 00h  BIOS build date "10/21/2025" (also asked as 01h alone)
 *     30h/21h          the board: identifier 0981h in bytes 0..1 (a board the tool's
 *                      table does not know), system LAN MAC address count 2 in byte 3,
 *                      the first one 3C:EC:EF:12:34:FE in bytes 4..9
 *     30h/9Fh          further system LAN MAC addresses: none
 *     30h/68h 29h      mainboard CPLD version 05 02 01 (the other sub-functions of 68h
 *                      are the IPv6 request of bvsim.c)
 *     06h/52h          Master Write-Read of one CPLD register: bus 03h slave 72h
 *                      (registers 2, 1, 0: 02 0A 03), bus 15h slave 70h (7, 6, 5:
 *                      01 05 00), bus 03h slave 70h (7, 6, 5: 04 00 02); an absent
 *                      register CCh, other buses and slaves C1h (ipmi_sim has no
 *                      Master Write-Read of its own)
 * The same values as the fake driver's standard BMC (tests/fakedrv/sim_version.cpp).
 */
#include <string.h>

#include "bvsim.h"

static const unsigned char version_claims[][2] = {
    {0x3C, 0x20}, {0x3E, 0x09}, {0x30, 0xAC}, {0x30, 0x21},
    {0x30, 0x9F}, {0x30, 0x68}, {0x06, 0x52},
};

struct cpld_register {
    unsigned char bus, slave, reg, value;
};

static const struct cpld_register cpld_registers[] = {
    {0x03, 0x72, 0x02, 0x02}, {0x03, 0x72, 0x01, 0x0A}, {0x03, 0x72, 0x00, 0x03},
    {0x15, 0x70, 0x07, 0x01}, {0x15, 0x70, 0x06, 0x05}, {0x15, 0x70, 0x05, 0x00},
    {0x03, 0x70, 0x07, 0x04}, {0x03, 0x70, 0x06, 0x00}, {0x03, 0x70, 0x05, 0x02},
};
#define CPLD_REGISTERS (sizeof cpld_registers / sizeof cpld_registers[0])

static const unsigned char oem_revision[12] = {0x01, 0, 0, 0, 0x0C, 0, 0, 0, 0x05, 0, 0, 0};
static const unsigned char system_macs[10] = {0x81, 0x09, 0x00, 0x02, 0x3C,
                                              0xEC, 0xEF, 0x12, 0x34, 0xFE};
static const unsigned char other_macs[1] = {0x00};
static const unsigned char hw1_cpld[3] = {0x05, 0x02, 0x01};

static void answer_text(unsigned char *rdata, unsigned int *rdata_len, const char *text)
{
    bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, (const unsigned char *)text,
                 (unsigned int)strlen(text));
}

static int is_cpld(unsigned char bus, unsigned char slave)
{
    unsigned int i;
    for (i = 0; i < CPLD_REGISTERS; i++)
        if (cpld_registers[i].bus == bus && cpld_registers[i].slave == slave)
            return 1;
    return 0;
}

/* Master Write-Read [bus, slave, read count 1, register]. */
static void cpld_read(const unsigned char *d, unsigned int len, unsigned char *rdata,
                      unsigned int *rdata_len)
{
    unsigned int i;
    if (len != 4 || d[2] != 0x01) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        return;
    }
    for (i = 0; i < CPLD_REGISTERS; i++) {
        const struct cpld_register *r = &cpld_registers[i];
        if (r->bus == d[0] && r->slave == d[1] && r->reg == d[3]) {
            bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, &r->value, 1);
            return;
        }
    }
    bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
}

static void bios(const unsigned char *d, unsigned int len, unsigned char *rdata,
                 unsigned int *rdata_len)
{
    /* 00h 00h: the version; 01h 00h or 01h: the build date */
    if (len >= 1 && d[0] == 0x00 && len == 2)
        answer_text(rdata, rdata_len, "1.5b");
    else if (len >= 1 && d[0] == 0x01 && len <= 2)
        answer_text(rdata, rdata_len, "10/21/2025");
    else if (len >= 1 && d[0] > 0x01)
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
    else
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
}

static void no_data(unsigned int len, const unsigned char *data, unsigned int n,
                    unsigned char *rdata, unsigned int *rdata_len)
{
    if (len != 0)
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
    else
        bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, data, n);
}

static int version_answer(lmc_data_t *mc, msg_t *msg, unsigned char *rdata,
                          unsigned int *rdata_len)
{
    const unsigned char *d = msg->data;
    unsigned int len = msg->len;
    unsigned char build[30];

    (void)mc;
    switch (msg->netfn << 8 | msg->cmd) {
    case 0x3C20:
        no_data(len, oem_revision, sizeof oem_revision, rdata, rdata_len);
        return 1;
    case 0x3E09:
        memset(build, 0, sizeof build);
        memcpy(build + 20, "2025-11-04", 10);
        no_data(len, build, sizeof build, rdata, rdata_len);
        return 1;
    case 0x30AC:
        bios(d, len, rdata, rdata_len);
        return 1;
    case 0x3021:
        no_data(len, system_macs, sizeof system_macs, rdata, rdata_len);
        return 1;
    case 0x309F:
        no_data(len, other_macs, sizeof other_macs, rdata, rdata_len);
        return 1;
    case 0x3068:
        if (len != 1 || d[0] != 0x29)
            return 0;
        bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, hw1_cpld, sizeof hw1_cpld);
        return 1;
    case 0x0652:
        if (len < 2 || !is_cpld(d[0], d[1]))
            return 0;
        cpld_read(d, len, rdata, rdata_len);
        return 1;
    }
    return 0;
}

static struct bvsim_feature version_feature = {
    "version", version_claims, sizeof version_claims / sizeof version_claims[0],
    NULL, version_answer, NULL, NULL};
BVSIM_FEATURE(version_feature)
