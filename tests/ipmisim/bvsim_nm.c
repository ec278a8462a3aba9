/*
 * The Intel Management Engine's Node Manager requests (NetFn 2Eh with Intel's IANA number
 * 000157h, registered as ipmi_sim's IANA handler), answered by the management controller
 * at IPMB address 2Ch only (the kind "nm" adds it with mc_add); any other controller
 * answers C1h. The values are the fake driver's ME (tests/fakedrv/sim_nm.cpp): Node
 * Manager 4.0, two processors with DTS 40 and 30, DIMM 0 of channels 0, 1 and 4 of CPU 0
 * and of channel 0 of CPU 1 at 33, 34, 35 and 36 degrees.
 *     EAh Get Host CPU Data, D3h / D4h CPU states, A8h List Images Information,
 *     DFh Force ME mode, 4Bh Get CPU and Memory Temperature
 * Get Device ID, its TjMax sensors, Cold Reset and Get Self Test Results of the ME come from
 * ipmi_sim and the other feature files.
 */
#include <string.h>

#include "bvsim.h"

#define INTEL_IANA 0x000157
#define ME_ADDRESS 0x2C
#define INSTALLED_CPUS 2
#define CC_NO_MORE_CPUS 0xA1
#define CC_OUT_OF_RANGE 0xC9

/* ipmi_sim's own: the IPMB address of a controller */
unsigned char is_mc_get_ipmb(lmc_data_t *mc);

static unsigned char dts(int cpu)
{
    return cpu == 0 ? 40 : cpu == 1 ? 30 : 0;
}

static unsigned char dimm(int cpu, int channel, int slot)
{
    if (slot != 0) return 0;
    if (cpu == 0 && channel <= 1) return (unsigned char)(33 + channel);
    if (cpu == 0 && channel == 4) return 35;
    if (cpu == 1 && channel == 0) return 36;
    return 0;
}

/* [flags, 8 mask bytes]: flags 0Fh + set << 4: the DTS values of four processors; else the
 * DIMMs of each processor whose mask pair is set, channels 0-3 (4-7 with 40h); processors
 * not installed give zeros, or A1h when the request asks for one alone. */
static void temperatures(const unsigned char *d, unsigned int n, unsigned char *rdata,
                         unsigned int *rdata_len)
{
    unsigned char v[64];
    unsigned int len = 0;
    int set, half, pair, ch, slot, any = 0, pairs = 0;
    if (n != 9) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        return;
    }
    set = (d[0] >> 4) & 3;
    if ((d[0] & 0x0F) == 0x0F) {
        int i;
        if (set * 4 >= INSTALLED_CPUS) {
            bvsim_answer_cc(rdata, rdata_len, CC_NO_MORE_CPUS);
            return;
        }
        for (i = 0; i < 4; i++) v[i] = dts(set * 4 + i);
        bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, v, 4);
        return;
    }
    if (d[0] & 0x0F) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
        return;
    }
    half = (d[0] & 0x40) ? 4 : 0;
    for (pair = 0; pair < 4; pair++) {
        int cpu = set * 4 + pair;
        if (!d[1 + 2 * pair] && !d[2 + 2 * pair]) continue;
        pairs++;
        if (cpu < INSTALLED_CPUS) any = 1;
        for (ch = 0; ch < 4; ch++)
            for (slot = 0; slot < 4; slot++) v[len++] = dimm(cpu, half + ch, slot);
    }
    if (!pairs) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
        return;
    }
    if (!any && pairs == 1) {
        bvsim_answer_cc(rdata, rdata_len, CC_NO_MORE_CPUS);
        return;
    }
    bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, v, len);
}

static void node_manager(lmc_data_t *mc, msg_t *msg, unsigned char *rdata,
                         unsigned int *rdata_len, void *cb)
{
    static const unsigned char host_cpu[] = {0x90, 0x0F, 0x08, INSTALLED_CPUS,
                                             0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                                             0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28};
    static const unsigned char max_state[] = {0x00, 0x00};
    static const unsigned char states[] = {0x0F, 0x08};
    static const unsigned char images[3][6] = {{0x01, 0x00, 0x02, 0x00, 0x10, 0x00},
                                               {0x04, 0x00, 0x05, 0x00, 0x0E, 0x05},
                                               {0x04, 0x00, 0x04, 0x00, 0x20, 0x02}};
    const unsigned char *d = msg->data;
    unsigned int n = msg->len;
    (void)cb;
    if (is_mc_get_ipmb(mc) != ME_ADDRESS) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_CMD);
        return;
    }
    switch (msg->cmd) {
    case 0xEA:
    case 0xD3:
    case 0xD4:
        if (n != 1 || d[0] != 0x00) {
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        } else if (msg->cmd == 0xEA) {
            bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, host_cpu, sizeof host_cpu);
        } else {
            bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, msg->cmd == 0xD3 ? max_state : states, 2);
        }
        return;
    case 0xA8:
        if (n != 1)
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        else if (d[0] > 2)
            bvsim_answer_cc(rdata, rdata_len, CC_OUT_OF_RANGE);
        else
            bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, images[d[0]], sizeof images[0]);
        return;
    case 0xDF:
        if (n != 1)
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        else
            bvsim_answer_cc(rdata, rdata_len,
                            d[0] == 0x01 || d[0] == 0x02 ? BVSIM_CC_OK : BVSIM_CC_INVALID_FIELD);
        return;
    case 0x4B:
        temperatures(d, n, rdata, rdata_len);
        return;
    }
    bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_CMD);
}

static int nm_init(sys_data_t *sys)
{
    (void)sys;
    return ipmi_emu_register_iana_handler(INTEL_IANA, node_manager, NULL);
}

static struct bvsim_feature nm_feature = {"nm", NULL, 0, NULL, NULL, nm_init, NULL};
BVSIM_FEATURE(nm_feature)
