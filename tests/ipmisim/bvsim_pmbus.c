/*
 * The PMBus devices behind the simulated BMC: power supplies, their FRU EEPROMs and
 * battery modules, from the same bus files as the fake driver's (tests/fakedrv/
 * sim_pmbus.cpp tells the format: bus, device, reg, text, nak, fail, image lines).
 *     06h/52h          Master Write-Read [bus, slave, read count, register] and, with a
 *                      fifth byte, the write of one register (kept for the simulator's
 *                      life, so a discharge setting reads back); buses no file names, and
 *                      slaves outside 70h-7Eh and A0h-BAh without a device, are left to
 *                      the CPLDs of bvsim_version.c and the controller of bvsim_kr.c
 *     30h/70h 79h ...  the OEM PMBus request [79h, PSU index, bus, slave, read count,
 *                      register] on the buses a file marks `oem` (others C1h); the other
 *                      sub-functions of 30h/70h stay with bvsim.c and the features
 * Emulator command (in a kind's sim.emu, after mc_add):
 *     bvsim_pmbus MC "FILE"            the devices of a bus file
 */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bvsim.h"

#define CC_NO_ACK 0x83
#define CC_CANNOT_RETURN 0xCA
#define MAX_ANSWER_DATA 35 /* ipmi_sim's answers hold 36 bytes, completion code included */
#define IMAGE_SIZE 256
#define MAX_DEVICES 64
#define MAX_BUSES 8
#define NO_CODE (-1)

struct pm_device {
    unsigned char bus, slave;
    int psu; /* 0: Master Write-Read */
    int image;
    unsigned char bytes[IMAGE_SIZE];     /* the image */
    unsigned char len[256];              /* register value lengths (0: none) */
    unsigned char value[256][64];        /* register values */
    int fail[256];                       /* completion code of a register, or NO_CODE */
    int fail_others;
};

static struct {
    unsigned char id;
    int oem;
} buses[MAX_BUSES];
static unsigned int nbuses;
static struct pm_device *devices[MAX_DEVICES];
static unsigned int ndevices;

static int hex_byte(const char *t, unsigned char *out)
{
    unsigned char b[1];
    if (strlen(t) != 2 || bvsim_parse_hex(t, b, 1))
        return -1;
    *out = b[0];
    return 0;
}

static int find_bus(unsigned char id)
{
    unsigned int i;
    for (i = 0; i < nbuses; i++)
        if (buses[i].id == id)
            return (int)i;
    return -1;
}

static struct pm_device *find_device(unsigned char bus, unsigned char slave, int psu)
{
    unsigned int i;
    for (i = 0; i < ndevices; i++)
        if (devices[i]->bus == bus && devices[i]->slave == slave && devices[i]->psu == psu)
            return devices[i];
    return NULL;
}

static void set_reg(struct pm_device *d, unsigned int reg, const unsigned char *v, unsigned int n)
{
    if (n > sizeof d->value[0])
        n = sizeof d->value[0];
    memcpy(d->value[reg], v, n);
    d->len[reg] = (unsigned char)(n ? n : 1); /* a register of no bytes reads as 00h */
    if (!n)
        d->value[reg][0] = 0;
}

static int load_image(struct pm_device *d, const char *dir, const char *name)
{
    char path[1024];
    FILE *f;
    size_t n;
    if (name[0] == '/')
        snprintf(path, sizeof path, "%s", name);
    else
        snprintf(path, sizeof path, "%s%s", dir, name);
    f = fopen(path, "rb");
    if (!f)
        return -1;
    memset(d->bytes, 0xFF, sizeof d->bytes);
    n = fread(d->bytes, 1, sizeof d->bytes, f);
    fclose(f);
    (void)n;
    d->image = 1;
    return 0;
}

/* One line of a bus file; 0, or -1 with *why set. */
static int bus_line(char *line, const char *dir, const char **why)
{
    char *t[80];
    unsigned int n = 0, i;
    unsigned char a, b, v[80];
    struct pm_device *d = ndevices ? devices[ndevices - 1] : NULL;
    char *save = NULL, *w;

    for (w = strtok_r(line, " \t\r\n", &save); w && n < 80; w = strtok_r(NULL, " \t\r\n", &save))
        t[n++] = w;
    if (n == 0)
        return 0;
    *why = "cannot read the line";
    if (strcmp(t[0], "bus") == 0) {
        if ((n != 2 && !(n == 3 && strcmp(t[2], "oem") == 0)) || hex_byte(t[1], &a) || nbuses == MAX_BUSES)
            return -1;
        buses[nbuses].id = a;
        buses[nbuses].oem = n == 3;
        nbuses++;
        return 0;
    }
    if (strcmp(t[0], "device") == 0) {
        if (!nbuses || (n != 2 && !(n == 4 && strcmp(t[2], "psu") == 0)) || hex_byte(t[1], &a) ||
            ndevices == MAX_DEVICES)
            return -1;
        d = calloc(1, sizeof *d);
        if (!d)
            return -1;
        d->bus = buses[nbuses - 1].id;
        d->slave = a;
        d->psu = n == 4 ? atoi(t[3]) : 0;
        d->fail_others = NO_CODE;
        for (i = 0; i < 256; i++)
            d->fail[i] = NO_CODE;
        devices[ndevices++] = d;
        return 0;
    }
    if (!d) {
        *why = "a register line before any device";
        return -1;
    }
    if (strcmp(t[0], "reg") == 0 && n >= 2 && !hex_byte(t[1], &a)) {
        for (i = 2; i < n; i++)
            if (hex_byte(t[i], &v[i - 2]))
                return -1;
        set_reg(d, a, v, n - 2);
    } else if (strcmp(t[0], "text") == 0 && n >= 3 && !hex_byte(t[1], &a)) {
        char text[256] = "";
        size_t len, k;
        for (i = 2; i < n; i++) {
            if (i > 2)
                strncat(text, " ", sizeof text - strlen(text) - 1);
            strncat(text, t[i], sizeof text - strlen(text) - 1);
        }
        len = strlen(text);
        for (k = 0; k < len && a + k < 256; k++)
            set_reg(d, (unsigned int)(a + k), (const unsigned char *)text + k, (unsigned int)(len - k));
    } else if (strcmp(t[0], "nak") == 0 && n == 2 && !hex_byte(t[1], &a)) {
        d->fail[a] = CC_NO_ACK;
    } else if (strcmp(t[0], "fail") == 0 && n == 3 && strcmp(t[1], "*") == 0 && !hex_byte(t[2], &b)) {
        d->fail_others = b;
    } else if (strcmp(t[0], "fail") == 0 && n == 3 && !hex_byte(t[1], &a) && !hex_byte(t[2], &b)) {
        d->fail[a] = b;
    } else if (strcmp(t[0], "image") == 0 && n == 2) {
        if (load_image(d, dir, t[1])) {
            *why = "cannot read the image";
            return -1;
        }
    } else {
        return -1;
    }
    return 0;
}

static int emu_pmbus(emu_out_t *out, emu_data_t *emu, lmc_data_t *mc, char **toks)
{
    char *path = NULL, dir[1024], line[512];
    const char *err = NULL, *why = NULL;
    char *slash;
    int lineno = 0;
    FILE *f;

    (void)emu;
    (void)mc;
    if (get_delim_str(toks, &path, &err)) {
        out->eprintf(out, "bvsim_pmbus: file: %s\n", err ? err : "missing");
        return -1;
    }
    snprintf(dir, sizeof dir, "%s", path);
    slash = strrchr(dir, '/');
    if (slash)
        slash[1] = '\0';
    else
        dir[0] = '\0';
    f = fopen(path, "r");
    if (!f) {
        out->eprintf(out, "bvsim_pmbus: cannot open %s\n", path);
        free(path);
        return -1;
    }
    while (fgets(line, sizeof line, f)) {
        char *hash = strchr(line, '#');
        lineno++;
        if (hash)
            *hash = '\0';
        if (bus_line(line, dir, &why)) {
            out->eprintf(out, "bvsim_pmbus: %s:%d: %s\n", path, lineno, why);
            fclose(f);
            free(path);
            return -1;
        }
    }
    fclose(f);
    free(path);
    return 0;
}

static void device_read(const struct pm_device *d, unsigned int count, unsigned int reg,
                        unsigned char *rdata, unsigned int *rdata_len)
{
    unsigned char out[IMAGE_SIZE];
    unsigned int i;
    if (d->fail[reg] != NO_CODE) {
        bvsim_answer_cc(rdata, rdata_len, (unsigned char)d->fail[reg]);
        return;
    }
    if (count > MAX_ANSWER_DATA) {
        bvsim_answer_cc(rdata, rdata_len, CC_CANNOT_RETURN);
        return;
    }
    if (!d->image && !d->len[reg]) {
        bvsim_answer_cc(rdata, rdata_len, d->fail_others != NO_CODE ? (unsigned char)d->fail_others : CC_NO_ACK);
        return;
    }
    for (i = 0; i < count && i < sizeof out; i++) {
        if (d->image)
            out[i] = reg + i < IMAGE_SIZE ? d->bytes[reg + i] : 0xFF;
        else
            out[i] = i < d->len[reg] ? d->value[reg][i] : 0x00;
    }
    bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, out, i);
}

static int pmbus_answer(lmc_data_t *mc, msg_t *msg, unsigned char *rdata, unsigned int *rdata_len)
{
    const unsigned char *d = msg->data;
    unsigned int len = msg->len;
    struct pm_device *dev;
    int bus;

    (void)mc;
    if (msg->netfn == 0x06 && msg->cmd == 0x52) {
        if (len < 2)
            return 0;
        dev = find_device(d[0], d[1], 0);
        /* an empty supply, FRU-side or battery address does not acknowledge; other slaves
         * (the chassis controller of bvsim_kr.c) are left to others */
        if (!dev && (find_bus(d[0]) < 0 || !((d[1] >= 0x70 && d[1] <= 0x7E) || (d[1] >= 0xA0 && d[1] <= 0xBA))))
            return 0;
        if (len != 4 && len != 5)
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        else if (!dev)
            bvsim_answer_cc(rdata, rdata_len, CC_NO_ACK);
        else if (len == 4)
            device_read(dev, d[2], d[3], rdata, rdata_len);
        else if (dev->fail[d[3]] != NO_CODE)
            bvsim_answer_cc(rdata, rdata_len, (unsigned char)dev->fail[d[3]]);
        else {
            if (dev->image)
                dev->bytes[d[3]] = d[4];
            else
                set_reg(dev, d[3], &d[4], 1);
            if (d[2] == 0)
                bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_OK);
            else
                device_read(dev, d[2], (d[3] + 1) & 0xFF, rdata, rdata_len);
        }
        return 1;
    }
    if (msg->netfn == 0x30 && msg->cmd == 0x70 && len >= 1 && d[0] == 0x79) {
        if (len != 6) {
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
            return 1;
        }
        bus = find_bus(d[2]);
        dev = find_device(d[2], d[3], d[1]);
        if (bus < 0 || !buses[bus].oem)
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_CMD);
        else if (!dev)
            bvsim_answer_cc(rdata, rdata_len, CC_NO_ACK);
        else
            device_read(dev, d[4], d[5], rdata, rdata_len);
        return 1;
    }
    return 0;
}

static int pmbus_init(sys_data_t *sys)
{
    (void)sys;
    return ipmi_emu_add_cmd("bvsim_pmbus", MC, emu_pmbus);
}

static const unsigned char pmbus_claims[][2] = {{0x06, 0x52}, {0x30, 0x70}};
static struct bvsim_feature pmbus_feature = {"pmbus", pmbus_claims, 2, NULL, pmbus_answer, pmbus_init, NULL};
BVSIM_FEATURE(pmbus_feature)
