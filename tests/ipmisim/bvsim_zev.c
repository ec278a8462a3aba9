/*
 * The host agent ZEV in the BMC's System Info Parameters (Get 06h/59h, Set 06h/58h, OEM
 * selectors CAh to D0h), laid out as the fake driver's agent (tests/fakedrv/sim_zev.cpp):
 * a read [10h, selector, 00h, item (2), offset (2), count] answers the revision 11h, 10h,
 * the item's length (2), the offset (2), the number n of data bytes and the data (for D0h
 * one byte 00h before them); a frame posted into CFh is answered in D0h with its key,
 * ";", the code and its argument after `zevafter` response reads. The agent acts on what
 * it answers, for the life of the simulator: pause (1 1) and resume (1 2) set its status
 * to Paused and Running, clear (3) empties its information and update time until a
 * refresh (5) deposits them again, and the period (2) is kept.
 *
 * Options:
 *     zev=none|running|unsupported  no agent data (the default), an agent whose texts are
 *                    version 1.0.0, build 20260301, protocol 1, or D4h to every selector
 *     zevstatus=C    the status character at start (1 Running)
 *     zevafter=N     the response read (from 1) after a post that holds the answer
 *     zevstarted=S, zevupdated=S  start and last update time, seconds since 1970
 *                    (defaults 2026-03-01 08:30:00 and 2026-03-31 11:59:00 UTC)
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bvsim.h"

#define SEL_UPDATE_TIME 0xCA
#define SEL_INFO 0xCC
#define SEL_COMMAND 0xCF
#define SEL_RESPONSE 0xD0
#define CC_NOT_SUPPORTED 0xD4
#define CC_PARAM_NOT_SUPPORTED 0x80
#define CC_READ_ONLY 0x82
#define FRAME_MAX 19
#define ITEM_MAX 64

enum { AGENT_NONE, AGENT_RUNNING, AGENT_UNSUPPORTED };

static struct {
    int presence;
    int cleared; /* the agent data was cleared and not yet collected again */
    unsigned char status;
    unsigned long after;
    unsigned long started, updated;
    unsigned char period;
    /* the exchange */
    unsigned char frame[FRAME_MAX];
    unsigned int frame_len;
    int pending;
    unsigned long polls;
    unsigned char response[FRAME_MAX];
    unsigned int response_len;
} agent = {
    .presence = AGENT_NONE,
    .status = '1',
    .after = 1,
    .started = 1772353800UL, /* 2026-03-01 08:30:00 */
    .updated = 1774958340UL, /* 2026-03-31 11:59:00 */
    .period = 10,
};

static int zev_option(const char *key, const char *value)
{
    if (strcmp(key, "zev") == 0) {
        if (strcmp(value, "none") == 0) agent.presence = AGENT_NONE;
        else if (strcmp(value, "running") == 0) agent.presence = AGENT_RUNNING;
        else if (strcmp(value, "unsupported") == 0) agent.presence = AGENT_UNSUPPORTED;
        else return -1;
        return 0;
    }
    if (strcmp(key, "zevstatus") == 0) {
        if (strlen(value) != 1) return -1;
        agent.status = (unsigned char)value[0];
        return 0;
    }
    if (strcmp(key, "zevafter") == 0)
        return bvsim_parse_number(value, 10, 1000, &agent.after) == 0 && agent.after >= 1 ? 0 : -1;
    if (strcmp(key, "zevstarted") == 0) return bvsim_parse_number(value, 10, 0xFFFFFFFFUL, &agent.started);
    if (strcmp(key, "zevupdated") == 0) return bvsim_parse_number(value, 10, 0xFFFFFFFFUL, &agent.updated);
    return 1;
}

static void le32(unsigned long v, unsigned char *out)
{
    out[0] = (unsigned char)v;
    out[1] = (unsigned char)(v >> 8);
    out[2] = (unsigned char)(v >> 16);
    out[3] = (unsigned char)(v >> 24);
}

static unsigned int info_text(unsigned char *out)
{
    static const char items[] = "1.0.0;20260301;1;";
    unsigned int n = sizeof items - 1;
    memcpy(out, items, n);
    out[n++] = agent.status;
    out[n++] = ';';
    le32(agent.started, out + n);
    n += 4;
    out[n++] = 0x00; /* the closing byte */
    return n;
}

static void item(unsigned char *rdata, unsigned int *rdata_len, const unsigned char *whole,
                 unsigned int len, unsigned int offset, int gap)
{
    unsigned char a[8 + ITEM_MAX];
    unsigned int n = offset < len ? len - offset : 0, at = gap ? 8 : 7;
    a[0] = 0x11;
    a[1] = 0x10;
    a[2] = (unsigned char)len;
    a[3] = (unsigned char)(len >> 8);
    a[4] = (unsigned char)offset;
    a[5] = (unsigned char)(offset >> 8);
    a[6] = (unsigned char)n;
    a[7] = 0x00;
    if (n) memcpy(a + at, whole + offset, n);
    bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, a, at + n);
}

/* The agent acts on the command it answers. */
static void carry_out(void)
{
    unsigned char code = agent.frame[17];
    unsigned char arg = agent.frame_len == 19 ? agent.frame[18] : 0;
    if (code == 1) agent.status = arg == 1 ? '0' : '1';
    else if (code == 2) agent.period = arg;
    else if (code == 3) agent.cleared = 1;
    else if (code == 5) agent.cleared = 0;
}

static void response(unsigned char *rdata, unsigned int *rdata_len)
{
    if (agent.pending && ++agent.polls >= agent.after) {
        agent.pending = 0;
        memcpy(agent.response, agent.frame + 10, 6);                       /* the key */
        memcpy(agent.response + 6, agent.frame + 16, agent.frame_len - 16); /* ";" code arg */
        agent.response_len = agent.frame_len - 10;
        carry_out();
    }
    item(rdata, rdata_len, agent.response, agent.response_len, 0, 1);
}

/* The completion code a read or write of the agent's selectors gets before its content: 0
 * when it goes on. */
static unsigned char refusal(const unsigned char *d, unsigned int len, unsigned int want)
{
    if (len < 1 || (want && len != want)) return BVSIM_CC_LENGTH;
    if (want && d[0] != 0x10) return BVSIM_CC_INVALID_FIELD;
    {
        unsigned char sel = want ? d[1] : d[0];
        if (sel < SEL_UPDATE_TIME || sel > SEL_RESPONSE) return CC_PARAM_NOT_SUPPORTED;
    }
    if (agent.presence == AGENT_UNSUPPORTED) return CC_NOT_SUPPORTED;
    return 0;
}

static void zev_read(const unsigned char *d, unsigned int len, unsigned char *rdata,
                     unsigned int *rdata_len)
{
    unsigned char buf[ITEM_MAX];
    unsigned int n = 0, offset;
    int here = agent.presence == AGENT_RUNNING && !agent.cleared;
    unsigned char cc = refusal(d, len, 8);

    if (cc) {
        bvsim_answer_cc(rdata, rdata_len, cc);
        return;
    }
    offset = d[5] | (d[6] << 8);
    switch (d[1]) {
    case SEL_UPDATE_TIME:
        if (here) {
            le32(agent.updated, buf);
            n = 4;
        }
        item(rdata, rdata_len, buf, n, offset, 0);
        break;
    case SEL_INFO:
        if (here) n = info_text(buf);
        item(rdata, rdata_len, buf, n, offset, 0);
        break;
    case SEL_COMMAND:
        if (agent.pending) item(rdata, rdata_len, agent.frame + 8, agent.frame_len - 8, 0, 0);
        else item(rdata, rdata_len, buf, 0, 0, 0);
        break;
    case SEL_RESPONSE:
        if (agent.presence == AGENT_RUNNING) response(rdata, rdata_len);
        else item(rdata, rdata_len, buf, 0, 0, 1);
        break;
    default: /* the NVMe device data: not here */
        bvsim_answer_cc(rdata, rdata_len, CC_PARAM_NOT_SUPPORTED);
    }
}

/* A frame: CFh, 10h, L, 00h, 00h, 00h, L, 00h, "1;", key (6), ";", code [argument]. */
static int frame_ok(const unsigned char *d, unsigned int len)
{
    unsigned int i, L = len - 8;
    if (len != 18 && len != 19) return 0;
    if (d[1] != 0x10 || d[2] != L || d[6] != L || d[3] || d[4] || d[5] || d[7]) return 0;
    if (d[8] != '1' || d[9] != ';' || d[16] != ';') return 0;
    for (i = 10; i < 16; i++)
        if (d[i] == 0x00 || d[i] == ';') return 0;
    return 1;
}

static void zev_write(const unsigned char *d, unsigned int len, unsigned char *rdata,
                      unsigned int *rdata_len)
{
    unsigned char cc = refusal(d, len, 0);
    if (!cc && d[0] != SEL_COMMAND) cc = CC_READ_ONLY;
    if (!cc && !frame_ok(d, len)) {
        fprintf(stderr, "bvsim: malformed agent command frame of %u bytes\n", len);
        cc = BVSIM_CC_INVALID_FIELD;
    }
    if (!cc) {
        memcpy(agent.frame, d, len);
        agent.frame_len = len;
        agent.pending = 1;
        agent.polls = 0;
    }
    bvsim_answer_cc(rdata, rdata_len, cc);
}

static int zev_answer(lmc_data_t *mc, msg_t *msg, unsigned char *rdata, unsigned int *rdata_len)
{
    (void)mc;
    if (msg->cmd == 0x59) zev_read(msg->data, msg->len, rdata, rdata_len);
    else zev_write(msg->data, msg->len, rdata, rdata_len);
    return 1;
}

static const unsigned char zev_claims[][2] = {{0x06, 0x58}, {0x06, 0x59}};
static struct bvsim_feature zev_feature = {
    "zev", zev_claims, 2, zev_option, zev_answer, NULL, NULL};
BVSIM_FEATURE(zev_feature)
