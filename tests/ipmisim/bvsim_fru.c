/*
 * FRU device 0 as the maker's boards have it: Get FRU Inventory Area Info, Read and Write
 * FRU Data (0Ah/10h-12h) on an image file, behind the maker's write protection (30h/06h:
 * [00h] off, [01h] on; on when the simulator starts), and the OEM FRU version (30h/70h
 * 0Eh 00h get, 0Eh 01h major minor set). A write while the protection is on answers 80h
 * (write-protected offset) and goes to the simulator's log: a program that writes outside
 * an unlock and a lock fails on the answer.
 *
 * This replaces ipmi_sim's own FRU device 0 (mc_add_fru_data), which knows no write
 * protection and no word access. Emulator command (after mc_add):
 *     bvsim_fru MC "FILE" [words]
 * FILE holds the whole device (at most 65535 bytes, or 65535 words with "words", which
 * makes a word-accessed device: offsets and counts in words). Given again, it replaces
 * the device.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <OpenIPMI/lanserv.h>
#include <OpenIPMI/mcserv.h>

#include "bvsim.h"

#define NETFN_STORAGE 0x0A
#define NETFN_OEM 0x30
#define CC_WRITE_PROTECTED 0x80
#define CC_OUT_OF_RANGE 0xC9
#define CC_CANNOT_RETURN 0xCA
#define CC_NOT_PRESENT 0xCB
#define MAX_ANSWER_DATA 98 /* the host driver takes 100 bytes: code, count, data */
#define MAX_UNITS 65535

static struct {
    unsigned char *image;
    unsigned int size; /* bytes */
    unsigned int unit; /* 1, or 2 for a word-accessed device */
    int protect;
    unsigned char version[2];
} fru = {NULL, 0, 1, 1, {0x01, 0x00}};

static void info(msg_t *msg, unsigned char *rdata, unsigned int *rdata_len)
{
    unsigned char d[3];
    unsigned int units = fru.size / fru.unit;
    if (msg->len != 1) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        return;
    }
    d[0] = units & 0xFF;
    d[1] = units >> 8;
    d[2] = fru.unit == 2 ? 1 : 0;
    bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, d, sizeof d);
}

static void read_data(msg_t *msg, unsigned char *rdata, unsigned int *rdata_len)
{
    unsigned char d[1 + MAX_ANSWER_DATA];
    unsigned int at, n;
    if (msg->len != 4) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        return;
    }
    at = (msg->data[1] | msg->data[2] << 8) * fru.unit;
    n = msg->data[3] * fru.unit;
    if (at >= fru.size) {
        bvsim_answer_cc(rdata, rdata_len, CC_OUT_OF_RANGE);
        return;
    }
    if (n > fru.size - at)
        n = fru.size - at;
    if (n > MAX_ANSWER_DATA) {
        bvsim_answer_cc(rdata, rdata_len, CC_CANNOT_RETURN);
        return;
    }
    d[0] = n / fru.unit;
    memcpy(d + 1, fru.image + at, n);
    bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, d, 1 + n);
}

static void write_data(msg_t *msg, unsigned char *rdata, unsigned int *rdata_len)
{
    unsigned int at, n;
    unsigned char count;
    if (msg->len < 4) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        return;
    }
    at = (msg->data[1] | msg->data[2] << 8) * fru.unit;
    n = msg->len - 3;
    if (fru.protect) {
        fprintf(stderr, "bvsim: FRU write at offset %u while the write protection is on\n", at);
        bvsim_answer_cc(rdata, rdata_len, CC_WRITE_PROTECTED);
        return;
    }
    if (n % fru.unit) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
        return;
    }
    if (at > fru.size || n > fru.size - at) {
        bvsim_answer_cc(rdata, rdata_len, CC_OUT_OF_RANGE);
        return;
    }
    memcpy(fru.image + at, msg->data + 3, n);
    count = n / fru.unit;
    bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, &count, 1);
}

static int fru_answer(lmc_data_t *mc, msg_t *msg, unsigned char *rdata, unsigned int *rdata_len)
{
    (void)mc;
    if (msg->netfn == NETFN_STORAGE) {
        if (!fru.image || msg->len < 1 || msg->data[0] != 0) {
            bvsim_answer_cc(rdata, rdata_len, msg->len < 1 ? BVSIM_CC_LENGTH : CC_NOT_PRESENT);
            return 1;
        }
        if (msg->cmd == 0x10)
            info(msg, rdata, rdata_len);
        else if (msg->cmd == 0x11)
            read_data(msg, rdata, rdata_len);
        else
            write_data(msg, rdata, rdata_len);
        return 1;
    }
    if (msg->cmd == 0x06) {
        if (msg->len != 1)
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        else if (msg->data[0] > 1)
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
        else {
            fru.protect = msg->data[0] == 1;
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_OK);
        }
        return 1;
    }
    /* 30h/70h: only the FRU version sub-function is ours */
    if (msg->len < 1 || msg->data[0] != 0x0E)
        return 0;
    if (msg->len == 2 && msg->data[1] == 0x00) {
        bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, fru.version, sizeof fru.version);
    } else if (msg->len == 4 && msg->data[1] == 0x01) {
        fru.version[0] = msg->data[2];
        fru.version[1] = msg->data[3];
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_OK);
    } else {
        bvsim_answer_cc(rdata, rdata_len,
                        msg->len >= 2 && msg->data[1] > 1 ? BVSIM_CC_INVALID_FIELD : BVSIM_CC_LENGTH);
    }
    return 1;
}

/* bvsim_fru MC "FILE" [words] */
static int emu_fru(emu_out_t *out, emu_data_t *emu, lmc_data_t *mc, char **toks)
{
    char *path = NULL;
    const char *err = NULL, *word;
    unsigned int unit = 1;
    unsigned char *image;
    long size;
    FILE *f;

    (void)emu;
    (void)mc;
    if (get_delim_str(toks, &path, &err)) {
        out->eprintf(out, "bvsim_fru: file: %s\n", err ? err : "missing");
        return -1;
    }
    word = mystrtok(NULL, " \t\n", toks);
    if (word && strcmp(word, "words") == 0) {
        unit = 2;
    } else if (word) {
        out->eprintf(out, "bvsim_fru: unknown word %s\n", word);
        free(path);
        return -1;
    }
    f = fopen(path, "rb");
    if (!f) {
        out->eprintf(out, "bvsim_fru: cannot open %s\n", path);
        free(path);
        return -1;
    }
    free(path);
    fseek(f, 0, SEEK_END);
    size = ftell(f);
    rewind(f);
    if (size <= 0 || size % unit || (unsigned long)size / unit > MAX_UNITS) {
        out->eprintf(out, "bvsim_fru: the image must hold 1 to 65535 %s\n", unit == 2 ? "words" : "bytes");
        fclose(f);
        return -1;
    }
    image = malloc((size_t)size);
    if (!image || fread(image, 1, (size_t)size, f) != (size_t)size) {
        out->eprintf(out, "bvsim_fru: cannot read the image\n");
        free(image);
        fclose(f);
        return -1;
    }
    fclose(f);
    free(fru.image);
    fru.image = image;
    fru.size = (unsigned int)size;
    fru.unit = unit;
    return 0;
}

static int fru_init(sys_data_t *sys)
{
    (void)sys;
    return ipmi_emu_add_cmd("bvsim_fru", MC, emu_fru);
}

static const unsigned char fru_claims[][2] = {
    {NETFN_STORAGE, 0x10}, {NETFN_STORAGE, 0x11}, {NETFN_STORAGE, 0x12}, {NETFN_OEM, 0x06}, {NETFN_OEM, 0x70}};
static struct bvsim_feature fru_feature = {"fru", fru_claims, 5, NULL, fru_answer, fru_init, NULL};
BVSIM_FEATURE(fru_feature)
