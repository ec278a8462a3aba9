/*
 * NVMe drives in the BMC's slots, out of band (OEM NetFn 30h, command 70h, sub-command 6Ch),
 * in one of three slot layouts, as the fake driver's model (tests/fakedrv/sim_nvme.cpp):
 *   flat   one flat set of 6 slots (summary byte 0 01h): drives in slot 0 (serial
 *          S4YONA0M), slot 2 (located) and slot 4 (ejected); card and group FFh in VPD and
 *          set requests
 *   cards  cards of model 29h 20h (4 slots a group): card 0 with drives in group 0 slots 1
 *          and 2 and a located one in group 1 slot 0, group 2 unreadable (CCh); card 1
 *          absent; card 2 an ejected drive in group 0 slot 3; card 3 unreadable
 *   wide   card 0 of model 30h 02h (24 slots a group): drives in group 0 slots 5 and 20
 *          (located)
 * Get [6Ch 00h card slot action group offset length]: action 3 the summary, 0 the card and
 * group metadata, 1 a VPD chunk ([total, VPD bytes offset+1 .. offset+length]; an empty
 * slot CCh). Eject flags [6Ch 00h card 00h 02h group]. Set [6Ch 01h card slot action group]:
 * locate on (0), off (1), eject (2), kept for the simulator's life; an empty slot CCh.
 * Other sub-functions of 70h pass on.
 *
 * Option:
 *     nvme=none|flat|cards|wide   the layout (default none: the sub-command passes on)
 */
#include <string.h>

#include "bvsim.h"

#define SUB_NVME 0x6C
#define NONE 0xFF
#define VPD_LENGTH 104

struct drive {
    unsigned char card, group, slot;
    const char *serial;
    const char *model;
    unsigned char link[4];
    unsigned char ini_power, max_power, temp;
    int located, ejected;
};

enum { CARD_PRESENT, CARD_ABSENT, CARD_UNREADABLE };

struct card {
    unsigned char card;
    int state;
    unsigned char firmware[3];
    int unreadable_group; /* -1: none */
};

struct layout {
    const char *name;
    int flat;
    int slots;
    const struct card *cards;
    unsigned int ncards;
    struct drive *drives;
    unsigned int ndrives;
};

static struct drive flat_drives[] = {
    {NONE, NONE, 0, "S4YONA0M", "SAMSUNG MZQL2960HCJR-00A07", {4, 4, 0, 0}, 25, 25, 38, 0, 0},
    {NONE, NONE, 2, "PHLJ0001", "INTEL SSDPE2KX010T8", {3, 4, 3, 2}, 12, 25, 31, 1, 0},
    {NONE, NONE, 4, "BTLJ0002", "INTEL SSDPE2KX020T8", {3, 4, 0, 0}, 12, 25, 33, 0, 1},
};
static const struct card flat_cards[] = {{0, CARD_PRESENT, {0x13, 0x04, 0x01}, -1}};

static struct drive card_drives[] = {
    {0, 0, 1, "S0A1", "SAMSUNG MZWLJ1T9HBJR", {4, 4, 0, 0}, 20, 25, 35, 0, 0},
    {0, 0, 2, "S0A2", "Micron 7300 MTFDHBE", {3, 4, 0, 0}, 10, 15, 36, 0, 0},
    {0, 1, 0, "S0B0", "INTEL SSDPF2KX038T1", {4, 4, 4, 2}, 15, 20, 40, 1, 0},
    {2, 0, 3, "S2A3", "INTEL SSDPE2KE016T8", {3, 4, 0, 0}, 12, 25, 30, 0, 1},
};
static const struct card card_cards[] = {
    {0, CARD_PRESENT, {0x29, 0x20, 0x03}, 2},
    {1, CARD_ABSENT, {0, 0, 0}, -1},
    {2, CARD_PRESENT, {0x29, 0x20, 0x05}, -1},
    {3, CARD_UNREADABLE, {0, 0, 0}, -1},
};

static struct drive wide_drives[] = {
    {0, 0, 5, "WIDE05", "SAMSUNG MZWLR3T8HBLS", {4, 4, 0, 0}, 25, 25, 41, 0, 0},
    {0, 0, 20, "WIDE20", "SAMSUNG MZWLR7T6HALA", {4, 4, 0, 0}, 25, 25, 42, 1, 0},
};
static const struct card wide_cards[] = {{0, CARD_PRESENT, {0x30, 0x02, 0x01}, -1}};

static const struct layout layouts[] = {
    {"flat", 1, 6, flat_cards, 1, flat_drives, 3},
    {"cards", 0, 0, card_cards, 4, card_drives, 4},
    {"wide", 0, 0, wide_cards, 1, wide_drives, 2},
};

static const struct layout *chosen;

enum { BITS_PRESENT, BITS_LOCATED, BITS_EJECTED };

static int nvme_option(const char *key, const char *value)
{
    unsigned int i;
    if (strcmp(key, "nvme") != 0) return 1;
    if (strcmp(value, "none") == 0) {
        chosen = NULL;
        return 0;
    }
    for (i = 0; i < sizeof layouts / sizeof layouts[0]; i++) {
        if (strcmp(value, layouts[i].name) == 0) {
            chosen = &layouts[i];
            return 0;
        }
    }
    return -1;
}

static const struct card *find_card(unsigned char card)
{
    unsigned int i;
    for (i = 0; i < chosen->ncards; i++)
        if (chosen->cards[i].card == card) return &chosen->cards[i];
    return NULL;
}

static struct drive *find_drive(unsigned char card, unsigned char group, unsigned char slot)
{
    unsigned int i;
    for (i = 0; i < chosen->ndrives; i++) {
        struct drive *d = &chosen->drives[i];
        if (d->card == card && d->group == group && d->slot == slot) return d;
    }
    return NULL;
}

/* The 8-byte bitmap of a group (the flat layout: card and group FFh). */
static void bitmap(unsigned char card, unsigned char group, int which, unsigned char *bits)
{
    unsigned int i;
    memset(bits, 0, 8);
    for (i = 0; i < chosen->ndrives; i++) {
        const struct drive *d = &chosen->drives[i];
        int set;
        if (d->card != card || d->group != group) continue;
        set = which == BITS_PRESENT || (which == BITS_LOCATED ? d->located : d->ejected);
        if (set) bits[d->slot / 8] |= (unsigned char)(1u << (d->slot % 8));
    }
}

static void summary(unsigned char *rdata, unsigned int *rdata_len)
{
    unsigned char out[26];
    memset(out, 0, sizeof out);
    if (chosen->flat) {
        out[0] = 0x01;
        out[1] = (unsigned char)chosen->slots;
        bitmap(NONE, NONE, BITS_LOCATED, out + 2);
        bitmap(NONE, NONE, BITS_PRESENT, out + 10);
        bitmap(NONE, NONE, BITS_EJECTED, out + 18);
    }
    bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, out, sizeof out);
}

static void metadata(unsigned char card, unsigned char group, unsigned char *rdata,
                     unsigned int *rdata_len)
{
    const struct card *c = find_card(card);
    unsigned char out[21], loc[8], pre[8];
    unsigned char k = chosen->flat ? NONE : card, g = chosen->flat ? NONE : group;
    if (!c || c->state == CARD_UNREADABLE || c->unreadable_group == group) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
        return;
    }
    memset(out, 0, sizeof out);
    if (c->state == CARD_PRESENT) {
        out[1] = 0x01;
        bitmap(k, g, BITS_LOCATED, loc);
        bitmap(k, g, BITS_PRESENT, pre);
        out[2] = loc[0], out[3] = loc[1], out[4] = pre[0], out[5] = pre[1];
        out[17] = loc[2], out[18] = loc[3], out[19] = pre[2], out[20] = pre[3];
        out[6] = c->firmware[0], out[7] = c->firmware[1], out[8] = c->firmware[2];
        out[9] = 0x11, out[10] = 0x22;
    }
    bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, out, sizeof out);
}

static void put_text(unsigned char *at, unsigned int size, const char *text)
{
    unsigned int i, n = (unsigned int)strlen(text);
    for (i = 0; i < size; i++) at[i] = i < n ? (unsigned char)text[i] : ' ';
}

static void vpd_chunk(const unsigned char *d, unsigned char *rdata, unsigned int *rdata_len)
{
    unsigned char card = d[2], slot = d[3], group = d[5], offset = d[6], length = d[7];
    unsigned char vpd[VPD_LENGTH + 1], out[1 + 255];
    unsigned int i, n = 0;
    const struct drive *dr;
    if (chosen->flat != (card == NONE && group == NONE) ||
        !(dr = find_drive(card, group, slot))) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
        return;
    }
    memset(vpd, 0, sizeof vpd);
    vpd[0] = VPD_LENGTH;
    vpd[1] = 0x01, vpd[2] = 0x08, vpd[3] = 0x02;
    vpd[4] = 0x4D, vpd[5] = 0x14;
    put_text(vpd + 6, 20, dr->serial);
    put_text(vpd + 26, 40, dr->model);
    memcpy(vpd + 66, dr->link, 4);
    vpd[70] = dr->ini_power;
    vpd[73] = dr->max_power;
    vpd[103] = dr->temp;
    out[n++] = vpd[0];
    for (i = offset + 1u; i <= offset + (unsigned int)length && i <= VPD_LENGTH; i++)
        out[n++] = vpd[i];
    bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, out, n);
}

static void eject_flags(unsigned char card, unsigned char group, unsigned char *rdata,
                        unsigned int *rdata_len)
{
    const struct card *c = find_card(card);
    unsigned char out[14], bits[8];
    if (chosen->flat || !c || c->state != CARD_PRESENT) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
        return;
    }
    memset(out, 0, sizeof out);
    bitmap(card, group, BITS_EJECTED, bits);
    out[4] = bits[0], out[5] = bits[1], out[12] = bits[2], out[13] = bits[3];
    bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, out, sizeof out);
}

static void set(const unsigned char *d, unsigned char *rdata, unsigned int *rdata_len)
{
    unsigned char card = d[2], slot = d[3], action = d[4], group = d[5];
    struct drive *dr = NULL;
    if (chosen->flat == (card == NONE && group == NONE)) dr = find_drive(card, group, slot);
    if (!dr || action > 2) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
        return;
    }
    if (action == 2) dr->ejected = 1;
    else dr->located = action == 0;
    bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_OK);
}

static int nvme_answer(lmc_data_t *mc, msg_t *msg, unsigned char *rdata,
                       unsigned int *rdata_len)
{
    const unsigned char *d = msg->data;
    (void)mc;
    if (!chosen || msg->len < 1 || d[0] != SUB_NVME) return 0;
    if (msg->len == 8 && d[1] == 0x00) {
        switch (d[4]) {
        case 3: summary(rdata, rdata_len); break;
        case 0: metadata(d[2], d[5], rdata, rdata_len); break;
        case 1: vpd_chunk(d, rdata, rdata_len); break;
        default: bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD); break;
        }
    } else if (msg->len == 6 && d[1] == 0x00 && d[3] == 0x00 && d[4] == 0x02) {
        eject_flags(d[2], d[5], rdata, rdata_len);
    } else if (msg->len == 6 && d[1] == 0x01) {
        set(d, rdata, rdata_len);
    } else {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
    }
    return 1;
}

static const unsigned char nvme_claims[][2] = {{0x30, 0x70}};
static struct bvsim_feature nvme_feature = {
    "nvme", nvme_claims, 1, nvme_option, nvme_answer, NULL, NULL};
BVSIM_FEATURE(nvme_feature)
