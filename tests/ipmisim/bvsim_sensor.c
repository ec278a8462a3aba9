/*
 * The SDR version the maker's boards keep (OEM NetFn 30h, command 70h, sub-function 0Dh):
 * get (0Dh 00h) answers the two version bytes, set (0Dh 01h major minor) keeps them for
 * the life of the simulator. Other sub-functions of 70h pass on to the core handler.
 *
 * Option:
 *     sdrver=HHHH    the version at start (major, minor; default 0100)
 */
#include <string.h>

#include "bvsim.h"

static unsigned char sdr_version[2] = {0x01, 0x00};

static int sensor_option(const char *key, const char *value)
{
    if (strcmp(key, "sdrver") != 0) return 1;
    return bvsim_parse_hex(value, sdr_version, 2) == 0 ? 0 : -1;
}

static int sensor_answer(lmc_data_t *mc, msg_t *msg, unsigned char *rdata,
                         unsigned int *rdata_len)
{
    const unsigned char *d = msg->data;
    (void)mc;
    if (msg->len < 1 || d[0] != 0x0D) return 0;
    if (msg->len == 2 && d[1] == 0x00) {
        bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, sdr_version, 2);
    } else if (msg->len == 4 && d[1] == 0x01) {
        sdr_version[0] = d[2];
        sdr_version[1] = d[3];
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_OK);
    } else {
        bvsim_answer_cc(rdata, rdata_len,
                        msg->len < 2 || d[1] > 0x01 ? BVSIM_CC_INVALID_FIELD : BVSIM_CC_LENGTH);
    }
    return 1;
}

static const unsigned char sensor_claims[][2] = {{0x30, 0x70}};
static struct bvsim_feature sensor_feature = {
    "sensor", sensor_claims, 1, sensor_option, sensor_answer, NULL, NULL};
BVSIM_FEATURE(sensor_feature)
