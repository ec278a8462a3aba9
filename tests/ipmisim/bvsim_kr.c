/*
 * The multi-node chassis controller and the SBB midplane behind Master Write-Read (06h/52h,
 * bus 07h slaves 56h, 80h, 82h, 84h, 86h; bus 0Bh slave 72h) and the midplane's FRU fields
 * (30h/70h BCh): the register files and rules of bvsim_kr.h, shared with the fake driver's
 * sim_kr.cpp. Other buses and slaves, and other sub-functions of 70h, pass on. Writes are
 * kept for the simulator's life.
 *
 * Options:
 *     kr=HH|nimbrel  a Korvane controller of model HH (A5, A6, A7, A8, B1, B2, B3, C0) or
 *                    the Nimbrel variant (default: none)
 *     krconfig=N     its configuration ID, decimal (default 4)
 *     krnode=N       the node ID it reports for this node (default 1)
 *     krbp=HH        the BP location byte (default 10: left)
 *     sbb=a|b|alone  the SBB midplane, the tool on node A or B with the other node present,
 *                    or on node A with node B absent (default: none)
 */
#include <stdlib.h>
#include <string.h>

#include "bvsim.h"
#include "bvsim_kr.h"

static struct bvkr_state kr;
static unsigned char kr_model;
static int kr_config = 4;
static unsigned char kr_node = 1;
static unsigned char kr_bp = 0x10;
static int sbb_mode = -1; /* -1 none, 0 node A, 1 node B, 2 node A alone */

static int kr_option(const char *key, const char *value)
{
    unsigned long v;
    if (strcmp(key, "kr") == 0) {
        if (strcmp(value, "nimbrel") == 0) {
            kr_model = BVKR_NIMBREL;
            return 0;
        }
        if (bvsim_parse_number(value, 16, 0xFF, &v) || v == 0) return -1;
        kr_model = (unsigned char)v;
        return 0;
    }
    if (strcmp(key, "krconfig") == 0) {
        if (bvsim_parse_number(value, 10, 255, &v)) return -1;
        kr_config = (int)v;
        return 0;
    }
    if (strcmp(key, "krnode") == 0) {
        if (bvsim_parse_number(value, 10, 255, &v)) return -1;
        kr_node = (unsigned char)v;
        return 0;
    }
    if (strcmp(key, "krbp") == 0) {
        if (bvsim_parse_number(value, 16, 0xFF, &v)) return -1;
        kr_bp = (unsigned char)v;
        return 0;
    }
    if (strcmp(key, "sbb") == 0) {
        if (strcmp(value, "a") == 0) sbb_mode = 0;
        else if (strcmp(value, "b") == 0) sbb_mode = 1;
        else if (strcmp(value, "alone") == 0) sbb_mode = 2;
        else return -1;
        return 0;
    }
    return 1;
}

static int kr_init(sys_data_t *sys)
{
    (void)sys;
    memset(&kr, 0, sizeof kr);
    if (kr_model) bvkr_init_controller(&kr, kr_model, kr_config, kr_node, kr_bp);
    if (sbb_mode >= 0) bvkr_init_sbb(&kr, sbb_mode == 1, sbb_mode != 2);
    return 0;
}

static int kr_answer(lmc_data_t *mc, msg_t *msg, unsigned char *rdata, unsigned int *rdata_len)
{
    unsigned char out[256];
    unsigned int n = 0;
    int cc;
    (void)mc;
    if (msg->netfn == 0x06 && msg->cmd == 0x52)
        cc = bvkr_master_write_read(&kr, msg->data, msg->len, out, &n);
    else
        cc = bvkr_sbb_fru(&kr, msg->data, msg->len, out, &n);
    if (cc < 0) return 0;
    bvsim_answer(rdata, rdata_len, (unsigned char)cc, out, n);
    return 1;
}

static const unsigned char kr_claims[][2] = {{0x06, 0x52}, {0x30, 0x70}};
static struct bvsim_feature kr_feature = {"kr", kr_claims, 2, kr_option, kr_answer, kr_init, NULL};
BVSIM_FEATURE(kr_feature)
