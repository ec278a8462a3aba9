/*
 * bvsim.so: an ipmi_sim module that gives the simulated BMC what the maker's boards
 * answer and ipmi_sim does not: Get System GUID over the system interface (the
 * firmware family is read from it) and the maker's OEM requests (NetFn 30h) that
 * the tool sends, and Get Self Test Results, which a BMC must answer and ipmi_sim
 * does not (C1h). Settings that a real BMC keeps are kept here for the life of the
 * simulator, so that a value written is read back.
 *
 * Loaded from lan.conf:
 *     loadlib "/abs/path/bvsim.so" "guid=7101DQ0000A1B2C3 lockdown=00 kcspriv=04"
 *
 * Options (blank-separated key=value, all optional):
 *     guid=TEXT      16 characters sent as the System GUID bytes (the maker's ASCII form)
 *     guidhex=HEX    32 hex digits sent as the System GUID bytes (binary forms)
 *                    Without either, Get System GUID keeps ipmi_sim's answer (C1h).
 *     selftest=HHHH  the two bytes of Get Self Test Results (5500: passed)
 *     lockdown=HH    the system lockdown mode byte (00 unlocked, 01 locked)
 *     kcspriv=HH     the KCS control privilege level (04 Administrator)
 *     fan=HH         the fan speed mode at start
 *     fancap=HH      the fan mode capability byte (bit n: mode n supported)
 *     hostname=TEXT  the BMC host name at start
 *     lani=HH        the LAN interface selection at start
 *     lanicap=HH     the LAN interface capability byte
 *     link=HHHH      the link configuration answer (00 xx: auto negotiation)
 *     linkstatus=HH.. the 9 bytes of the network link status answer (bytes 0 and 1
 *                    follow the LAN interface selection)
 *     ipv6mode=HH    the IPv6 mode (00 stateless, 01 stateful, 02 disabled)
 *     ipv6auto=HH    the IPv6 auto-configuration (00 off, 01 on)
 * An unknown key or a malformed value makes the module refuse to load, so that a
 * fixture with a typo fails at once.
 *
 * The feature files (bvsim_<feature>.c, see bvsim.h) add their own options and requests.
 *
 * Emulator command it adds (usable in the command file, after mc_add):
 *     bvsim_aux_fw_rev MC B0 B1 B2 B3   auxiliary firmware revision of Get Device ID
 */
#include <arpa/inet.h>
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <OpenIPMI/mcserv.h>

#include "bvsim.h"

#define NETFN_APP 0x06
#define NETFN_OEM 0x30

#define CC_OK 0x00
#define CC_INVALID_CMD 0xC1
#define CC_LENGTH 0xC7
#define CC_INVALID_FIELD 0xCC

#define GUID_LEN 16
#define HOSTNAME_MAX 64

static struct {
    int has_guid;
    unsigned char guid[GUID_LEN];
    unsigned char selftest[2];
    unsigned char lockdown;
    unsigned char kcs_priv;
    unsigned char fan_mode;
    unsigned char fan_cap;
    char hostname[HOSTNAME_MAX + 1];
    unsigned char lan_interface;
    unsigned char lan_interface_cap;
    unsigned char link_config[2];
    unsigned char link_status[9];
    unsigned char ipv6_mode;
    unsigned char ipv6_auto;
    int has_dns;
    unsigned char dns[16];
} bmc = {
    .selftest = {0x55, 0x00},
    .lockdown = 0x00,
    .kcs_priv = 0x04,
    .fan_mode = 0x00,
    .fan_cap = 0x17,
    .hostname = "bvsim",
    .lan_interface = 0x00,
    .lan_interface_cap = 0x07,
    .link_config = {0x00, 0x00},                                    /* auto negotiation */
    /* selected, active, -, dedicated duplex, link, speed, -, shared link, shared code */
    .link_status = {0x00, 0x00, 0x00, 0x01, 0x01, 0x02, 0x00, 0x00, 0x00},
    .ipv6_mode = 0x00,                                              /* stateless */
    .ipv6_auto = 0x01,
};

/* The address list of the IPv6 OEM request: one SLAAC link-local address, /64. */
static const unsigned char ipv6_list[17] = {
    0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0x02, 0x0B, 0x0C, 0xFF, 0xFE, 0x0D, 0x0E, 0x01, 64};
/* DUID-LL: type 3, hardware type 1, the MAC address. */
static const unsigned char ipv6_duid[10] = {0x00, 0x03, 0x00, 0x01, 0x02, 0x0B,
                                            0x0C, 0x0D, 0x0E, 0x01};

static void answer(unsigned char *rdata, unsigned int *rdata_len, unsigned char cc,
                   const unsigned char *data, unsigned int len)
{
    rdata[0] = cc;
    if (len)
        memcpy(rdata + 1, data, len);
    *rdata_len = 1 + len;
}

static void answer_cc(unsigned char *rdata, unsigned int *rdata_len, unsigned char cc)
{
    answer(rdata, rdata_len, cc, NULL, 0);
}

static void answer_byte(unsigned char *rdata, unsigned int *rdata_len, unsigned char b)
{
    answer(rdata, rdata_len, CC_OK, &b, 1);
}

void bvsim_answer(unsigned char *rdata, unsigned int *rdata_len, unsigned char cc,
                  const unsigned char *data, unsigned int len)
{
    answer(rdata, rdata_len, cc, data, len);
}

void bvsim_answer_cc(unsigned char *rdata, unsigned int *rdata_len, unsigned char cc)
{
    answer(rdata, rdata_len, cc, NULL, 0);
}

/* Get System GUID (06h/37h): no data; the 16 GUID bytes. */
static void get_system_guid(lmc_data_t *mc, msg_t *msg, unsigned char *rdata,
                            unsigned int *rdata_len, void *cb)
{
    (void)mc;
    (void)cb;
    if (msg->len != 0) {
        answer_cc(rdata, rdata_len, CC_LENGTH);
        return;
    }
    answer(rdata, rdata_len, CC_OK, bmc.guid, GUID_LEN);
}

/* Get Self Test Results (06h/04h): no data; result byte and detail byte. */
static void get_self_test(lmc_data_t *mc, msg_t *msg, unsigned char *rdata,
                          unsigned int *rdata_len, void *cb)
{
    (void)mc;
    (void)cb;
    if (msg->len != 0)
        answer_cc(rdata, rdata_len, CC_LENGTH);
    else
        answer(rdata, rdata_len, CC_OK, bmc.selftest, sizeof bmc.selftest);
}

/* Clear chassis intrusion (30h/03h): no data. ipmi_sim's own 30h/03h wants a data
 * byte and would answer C7h here. */
static void clear_intrusion(lmc_data_t *mc, msg_t *msg, unsigned char *rdata,
                            unsigned int *rdata_len, void *cb)
{
    (void)mc;
    (void)cb;
    answer_cc(rdata, rdata_len, msg->len == 0 ? CC_OK : CC_LENGTH);
}

/* Fan speed mode (30h/45h): 00h get -> mode; 01h m set; 02h -> capability byte. */
static void fan_mode(lmc_data_t *mc, msg_t *msg, unsigned char *rdata,
                     unsigned int *rdata_len, void *cb)
{
    const unsigned char *d = msg->data;
    (void)mc;
    (void)cb;
    if (msg->len == 0) {
        answer_cc(rdata, rdata_len, CC_LENGTH);
        return;
    }
    switch (d[0]) {
    case 0x00:
        if (msg->len != 1)
            answer_cc(rdata, rdata_len, CC_LENGTH);
        else
            answer_byte(rdata, rdata_len, bmc.fan_mode);
        return;
    case 0x01:
        if (msg->len != 2) {
            answer_cc(rdata, rdata_len, CC_LENGTH);
            return;
        }
        if (d[1] > 7 || !(bmc.fan_cap & (1u << d[1]))) {
            answer_cc(rdata, rdata_len, CC_INVALID_FIELD);
            return;
        }
        bmc.fan_mode = d[1];
        answer_cc(rdata, rdata_len, CC_OK);
        return;
    case 0x02:
        if (msg->len != 1)
            answer_cc(rdata, rdata_len, CC_LENGTH);
        else
            answer_byte(rdata, rdata_len, bmc.fan_cap);
        return;
    }
    answer_cc(rdata, rdata_len, CC_INVALID_FIELD);
}

/* Host name (30h/47h): 02h get -> the name's bytes; 01h name... set. */
static void host_name(lmc_data_t *mc, msg_t *msg, unsigned char *rdata,
                      unsigned int *rdata_len, void *cb)
{
    const unsigned char *d = msg->data;
    (void)mc;
    (void)cb;
    if (msg->len == 0) {
        answer_cc(rdata, rdata_len, CC_LENGTH);
        return;
    }
    switch (d[0]) {
    case 0x02:
        if (msg->len != 1) {
            answer_cc(rdata, rdata_len, CC_LENGTH);
            return;
        }
        answer(rdata, rdata_len, CC_OK, (const unsigned char *)bmc.hostname,
               (unsigned int)strlen(bmc.hostname));
        return;
    case 0x01:
        if (msg->len - 1 > HOSTNAME_MAX) {
            answer_cc(rdata, rdata_len, CC_LENGTH);
            return;
        }
        memset(bmc.hostname, 0, sizeof bmc.hostname);
        memcpy(bmc.hostname, d + 1, msg->len - 1);
        answer_cc(rdata, rdata_len, CC_OK);
        return;
    }
    answer_cc(rdata, rdata_len, CC_INVALID_FIELD);
}

/* The maker's LAN request (30h/70h): 0Ch LAN interface (00h get, 01h n set, 02h
 * capability), 63h 00h link configuration, 60h link status. */
static void oem_lan(lmc_data_t *mc, msg_t *msg, unsigned char *rdata,
                    unsigned int *rdata_len, void *cb)
{
    const unsigned char *d = msg->data;
    unsigned int n = msg->len;
    (void)mc;
    (void)cb;
    if (n == 0) {
        answer_cc(rdata, rdata_len, CC_LENGTH);
        return;
    }
    switch (d[0]) {
    case 0x0C:
        if (n == 2 && d[1] == 0x00) {
            answer_byte(rdata, rdata_len, bmc.lan_interface);
        } else if (n == 2 && d[1] == 0x02) {
            answer_byte(rdata, rdata_len, bmc.lan_interface_cap);
        } else if (n == 3 && d[1] == 0x01) {
            /* capability 00h: no restriction reported */
            if (d[2] > 7 || (bmc.lan_interface_cap && !(bmc.lan_interface_cap & (1u << d[2])))) {
                answer_cc(rdata, rdata_len, CC_INVALID_FIELD);
                return;
            }
            bmc.lan_interface = d[2];
            answer_cc(rdata, rdata_len, CC_OK);
        } else {
            answer_cc(rdata, rdata_len, n < 2 || n > 3 ? CC_LENGTH : CC_INVALID_FIELD);
        }
        return;
    case 0x63:
        if (n == 2 && d[1] == 0x00)
            answer(rdata, rdata_len, CC_OK, bmc.link_config, sizeof bmc.link_config);
        else
            answer_cc(rdata, rdata_len, CC_INVALID_FIELD);
        return;
    case 0x60:
        if (n != 1) {
            answer_cc(rdata, rdata_len, CC_LENGTH);
            return;
        }
        /* selected interface; active: shared when shared is selected, else dedicated */
        bmc.link_status[0] = bmc.lan_interface;
        bmc.link_status[1] = bmc.lan_interface == 0x01 ? 0x01 : 0x00;
        answer(rdata, rdata_len, CC_OK, bmc.link_status, sizeof bmc.link_status);
        return;
    }
    answer_cc(rdata, rdata_len, CC_INVALID_CMD);
}

/* The IPv6 OEM request (30h/68h): 09h network (00h sel get: 0 mode, 1 auto,
 * 2 address list, 3 DUID; 01h mode auto + padding set), 0Ah DNS (00h 01h get as
 * text; 01h 01h 00h address set; 01h 01h 01h clear). Like the maker's boards it
 * refuses auto-configuration on in the disabled mode and off in the stateful mode. */
static void oem_ipv6(lmc_data_t *mc, msg_t *msg, unsigned char *rdata,
                     unsigned int *rdata_len, void *cb)
{
    const unsigned char *d = msg->data;
    unsigned int n = msg->len;
    (void)mc;
    (void)cb;
    if (n >= 3 && d[0] == 0x09 && d[1] == 0x00) {
        if (n != 3) {
            answer_cc(rdata, rdata_len, CC_LENGTH);
            return;
        }
        switch (d[2]) {
        case 0x00: answer_byte(rdata, rdata_len, bmc.ipv6_mode); return;
        case 0x01: answer_byte(rdata, rdata_len, bmc.ipv6_auto); return;
        case 0x02: answer(rdata, rdata_len, CC_OK, ipv6_list, sizeof ipv6_list); return;
        case 0x03: answer(rdata, rdata_len, CC_OK, ipv6_duid, sizeof ipv6_duid); return;
        }
        answer_cc(rdata, rdata_len, CC_INVALID_FIELD);
        return;
    }
    if (n >= 2 && d[0] == 0x09 && d[1] == 0x01) {
        if (n < 4) {
            answer_cc(rdata, rdata_len, CC_LENGTH);
            return;
        }
        if (d[2] > 2 || d[3] > 1 || (d[2] == 2 && d[3] == 1) || (d[2] == 1 && d[3] == 0)) {
            answer_cc(rdata, rdata_len, CC_INVALID_FIELD);
            return;
        }
        bmc.ipv6_mode = d[2];
        bmc.ipv6_auto = d[3];
        answer_cc(rdata, rdata_len, CC_OK);
        return;
    }
    if (n == 3 && d[0] == 0x0A && d[1] == 0x00 && d[2] == 0x01) {
        char text[64] = "";
        if (bmc.has_dns)
            inet_ntop(AF_INET6, bmc.dns, text, sizeof text);
        answer(rdata, rdata_len, CC_OK, (const unsigned char *)text, (unsigned int)strlen(text));
        return;
    }
    if (n >= 4 && d[0] == 0x0A && d[1] == 0x01 && d[2] == 0x01) {
        if (d[3] == 0x00 && n == 4 + sizeof bmc.dns) {
            memcpy(bmc.dns, d + 4, sizeof bmc.dns);
            bmc.has_dns = 1;
            answer_cc(rdata, rdata_len, CC_OK);
        } else if (d[3] == 0x01 && n == 4) {
            bmc.has_dns = 0;
            answer_cc(rdata, rdata_len, CC_OK);
        } else {
            answer_cc(rdata, rdata_len, CC_LENGTH);
        }
        return;
    }
    answer_cc(rdata, rdata_len, CC_INVALID_FIELD);
}

/* KCS control privilege (30h/82h): 40h -> the level. */
static void kcs_privilege(lmc_data_t *mc, msg_t *msg, unsigned char *rdata,
                          unsigned int *rdata_len, void *cb)
{
    (void)mc;
    (void)cb;
    if (msg->len == 1 && msg->data[0] == 0x40)
        answer_byte(rdata, rdata_len, bmc.kcs_priv);
    else
        answer_cc(rdata, rdata_len, msg->len == 1 ? CC_INVALID_FIELD : CC_LENGTH);
}

/* The maker's file-transfer request (30h/A0h); of its sub-functions only the
 * lockdown read 35h 00h -> mode is here. */
static void file_transfer(lmc_data_t *mc, msg_t *msg, unsigned char *rdata,
                          unsigned int *rdata_len, void *cb)
{
    (void)mc;
    (void)cb;
    if (msg->len == 2 && msg->data[0] == 0x35 && msg->data[1] == 0x00)
        answer_byte(rdata, rdata_len, bmc.lockdown);
    else
        answer_cc(rdata, rdata_len, CC_INVALID_CMD);
}

/* ---- options ---- */

static int hex_value(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = tolower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

static int parse_hex(const char *text, unsigned char *out, unsigned int len)
{
    unsigned int i;
    if (strlen(text) != 2 * len)
        return -1;
    for (i = 0; i < len; i++) {
        int hi = hex_value(text[2 * i]), lo = hex_value(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return -1;
        out[i] = (unsigned char)(hi << 4 | lo);
    }
    return 0;
}

/* ---- feature files (bvsim.h) ---- */

static struct bvsim_feature *features;

void bvsim_register(struct bvsim_feature *feature)
{
    feature->next = features;
    features = feature;
}

static int feature_claims(const struct bvsim_feature *f, unsigned char netfn, unsigned char cmd)
{
    unsigned int i;
    for (i = 0; i < f->nclaims; i++)
        if (f->claims[i][0] == netfn && f->claims[i][1] == cmd)
            return 1;
    return 0;
}

/* One registered NetFn/command: the features that claim it, then the core handler. */
struct slot {
    unsigned char netfn, cmd;
    cmd_handler_f core;
};
#define MAX_SLOTS 64
static struct slot slots[MAX_SLOTS];
static unsigned int nslots;

static void dispatch(lmc_data_t *mc, msg_t *msg, unsigned char *rdata, unsigned int *rdata_len,
                     void *cb)
{
    const struct slot *s = cb;
    const struct bvsim_feature *f;

    for (f = features; f; f = f->next)
        if (f->answer && feature_claims(f, s->netfn, s->cmd) && f->answer(mc, msg, rdata, rdata_len))
            return;
    if (s->core)
        s->core(mc, msg, rdata, rdata_len, NULL);
    else
        answer_cc(rdata, rdata_len, CC_INVALID_CMD);
}

static int add_slot(unsigned char netfn, unsigned char cmd, cmd_handler_f core)
{
    unsigned int i;
    for (i = 0; i < nslots; i++) {
        if (slots[i].netfn == netfn && slots[i].cmd == cmd) {
            if (core)
                slots[i].core = core;
            return 0;
        }
    }
    if (nslots == MAX_SLOTS) {
        fprintf(stderr, "bvsim: more than %d commands claimed\n", MAX_SLOTS);
        return -1;
    }
    slots[nslots].netfn = netfn;
    slots[nslots].cmd = cmd;
    slots[nslots].core = core;
    nslots++;
    return 0;
}

/* ---- options ---- */

static int feature_option(const char *key, const char *value)
{
    const struct bvsim_feature *f;
    for (f = features; f; f = f->next) {
        int rv = f->option ? f->option(key, value) : 1;
        if (rv != 1)
            return rv;
    }
    return -1;
}

int bvsim_parse_hex(const char *text, unsigned char *out, unsigned int len)
{
    return parse_hex(text, out, len);
}

int bvsim_parse_number(const char *text, int base, unsigned long max, unsigned long *out)
{
    char *end = NULL;
    unsigned long v;
    if (!*text) return -1;
    v = strtoul(text, &end, base);
    if (*end || v > max) return -1;
    *out = v;
    return 0;
}

static int set_option(const char *key, const char *value)
{
    static const struct {
        const char *key;
        unsigned char *byte;
    } bytes[] = {
        {"lockdown", &bmc.lockdown},      {"kcspriv", &bmc.kcs_priv},
        {"fan", &bmc.fan_mode},           {"fancap", &bmc.fan_cap},
        {"lani", &bmc.lan_interface},     {"lanicap", &bmc.lan_interface_cap},
        {"ipv6mode", &bmc.ipv6_mode},     {"ipv6auto", &bmc.ipv6_auto},
    };
    unsigned int i;

    for (i = 0; i < sizeof bytes / sizeof bytes[0]; i++)
        if (strcmp(key, bytes[i].key) == 0)
            return parse_hex(value, bytes[i].byte, 1);
    if (strcmp(key, "selftest") == 0)
        return parse_hex(value, bmc.selftest, sizeof bmc.selftest);
    if (strcmp(key, "link") == 0)
        return parse_hex(value, bmc.link_config, sizeof bmc.link_config);
    if (strcmp(key, "linkstatus") == 0)
        return parse_hex(value, bmc.link_status, sizeof bmc.link_status);
    if (strcmp(key, "guid") == 0) {
        if (strlen(value) != GUID_LEN)
            return -1;
        memcpy(bmc.guid, value, GUID_LEN);
        bmc.has_guid = 1;
        return 0;
    }
    if (strcmp(key, "guidhex") == 0) {
        if (parse_hex(value, bmc.guid, GUID_LEN))
            return -1;
        bmc.has_guid = 1;
        return 0;
    }
    if (strcmp(key, "hostname") == 0) {
        if (strlen(value) > HOSTNAME_MAX)
            return -1;
        strcpy(bmc.hostname, value);
        return 0;
    }
    return feature_option(key, value);
}

static int parse_options(const char *options)
{
    char *copy, *tok, *save = NULL;
    int rv = 0;

    if (!options)
        return 0;
    copy = strdup(options);
    if (!copy)
        return -1;
    for (tok = strtok_r(copy, " \t", &save); tok; tok = strtok_r(NULL, " \t", &save)) {
        char *eq = strchr(tok, '=');
        if (!eq) {
            fprintf(stderr, "bvsim: option without a value: %s\n", tok);
            rv = -1;
            break;
        }
        *eq = '\0';
        if (set_option(tok, eq + 1)) {
            fprintf(stderr, "bvsim: bad option %s=%s\n", tok, eq + 1);
            rv = -1;
            break;
        }
    }
    free(copy);
    return rv;
}

/* ---- emulator commands (for the kinds' sim.emu) ---- */

/* bvsim_aux_fw_rev MC B0 B1 B2 B3: the auxiliary firmware revision of Get Device ID
 * (bytes 11 to 14), which mc_add cannot give. */
static int emu_aux_fw_rev(emu_out_t *out, emu_data_t *emu, lmc_data_t *mc, char **toks)
{
    unsigned char aux[4];
    unsigned int i, v;
    const char *err = NULL;

    (void)emu;
    for (i = 0; i < 4; i++) {
        if (get_uint(toks, &v, &err) || v > 0xFF) {
            out->eprintf(out, "bvsim_aux_fw_rev: byte %u: %s\n", i, err ? err : "above 0xff");
            return -1;
        }
        aux[i] = (unsigned char)v;
    }
    ipmi_mc_set_aux_fw_revision(mc, aux);
    return 0;
}

/* ---- module entry points ---- */

int ipmi_sim_module_print_version(sys_data_t *sys, char *options)
{
    (void)sys;
    (void)options;
    printf("bvsim module 1.0\n");
    return 0;
}

int ipmi_sim_module_init(sys_data_t *sys, char *options)
{
    static const struct {
        unsigned char netfn, cmd;
        cmd_handler_f handler;
    } handlers[] = {
        {NETFN_APP, 0x04, get_self_test},   {NETFN_OEM, 0x03, clear_intrusion}, {NETFN_OEM, 0x45, fan_mode},
        {NETFN_OEM, 0x47, host_name},       {NETFN_OEM, 0x68, oem_ipv6},
        {NETFN_OEM, 0x70, oem_lan},
        {NETFN_OEM, 0x82, kcs_privilege},   {NETFN_OEM, 0xA0, file_transfer},
    };
    const struct bvsim_feature *f;
    unsigned int i;
    int rv;

    if (parse_options(options))
        return -1;
    rv = ipmi_emu_add_cmd("bvsim_aux_fw_rev", MC, emu_aux_fw_rev);
    if (rv)
        return rv;
    if (bmc.has_guid) {
        rv = ipmi_emu_register_cmd_handler(NETFN_APP, 0x37, get_system_guid, NULL);
        if (rv)
            return rv;
    }
    for (i = 0; i < sizeof handlers / sizeof handlers[0]; i++)
        if (add_slot(handlers[i].netfn, handlers[i].cmd, handlers[i].handler))
            return -1;
    for (f = features; f; f = f->next) {
        for (i = 0; i < f->nclaims; i++)
            if (add_slot(f->claims[i][0], f->claims[i][1], NULL))
                return -1;
        if (f->init && (rv = f->init(sys)) != 0)
            return rv;
    }
    for (i = 0; i < nslots; i++) {
        rv = ipmi_emu_register_cmd_handler(slots[i].netfn, slots[i].cmd, dispatch, &slots[i]);
        if (rv)
            return rv;
    }
    return 0;
}
