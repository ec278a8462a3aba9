/*
 * The BMC's files and their transfer (30h/A0h, sub-functions 01h to 08h), kept for the
 * simulator's life: a binary configuration (option code 01h), a text configuration (05h)
 * and the maintenance event log (16h) at start (bvsim_files.h), and whatever an upload
 * applies under any code, so that a file written by an upload is the file a later
 * download returns. An upload takes a reservation, announces its size, sends its chunks
 * in order and is applied; a download is prepared (the BMC takes a copy), polled until
 * ready (at once), read in chunks and closed; each step checks the reservation ID (C5h).
 * ipmi_sim answers with at most 35 data bytes, so a chunk asked for beyond that gets CAh
 * (cannot return the number of bytes): only files of up to 35 bytes download whole here.
 * Also the maintenance event log's clear (30h/70h FCh). Other sub-functions of A0h (the
 * lockdown read) and of 70h go on to the core of bvsim.c. A file that is slow to get
 * ready, or never is, comes from rules on top (30 A0 06 * -> 00 01 ...).
 */
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "bvsim.h"
#include "bvsim_files.h"

#define FILE_CODES 256
#define CC_RESERVATION 0xC5
#define CC_CANNOT_RETURN 0xCA /* cannot return the number of bytes asked for */
#define STATE_READY 0x00

struct bmc_file {
    int present;
    unsigned char *data;
    unsigned int size;
};

struct session {
    int open;
    unsigned int id;
    int started; /* an upload's size is announced */
    unsigned int size;
    unsigned int fill;
    unsigned char *data;
};

static struct bmc_file files[FILE_CODES];
static struct session upload, download;
static unsigned int next_id = BVSIM_FILE_FIRST_RESERVATION;

static const unsigned char file_claims[][2] = {{0x30, 0xA0}, {0x30, 0x70}};

static unsigned int le32(const unsigned char *d)
{
    return d[0] | (unsigned int)d[1] << 8 | (unsigned int)d[2] << 16 | (unsigned int)d[3] << 24;
}

/* The file under code takes over data (malloc'ed, or NULL for an empty file). */
static void put_file(unsigned char code, unsigned char *data, unsigned int size)
{
    free(files[code].data);
    files[code].present = 1;
    files[code].data = data;
    files[code].size = size;
}

static int put_copy(unsigned char code, const void *src, unsigned int size)
{
    unsigned char *data = NULL;
    if (size) {
        data = malloc(size);
        if (!data)
            return -1;
        memcpy(data, src, size);
    }
    put_file(code, data, size);
    return 0;
}

static void end_session(struct session *s)
{
    free(s->data);
    memset(s, 0, sizeof *s);
}

static int holds(const struct session *s, const unsigned char *d, unsigned int n)
{
    return s->open && n >= 3 && (d[1] | (unsigned int)d[2] << 8) == s->id;
}

static void answer_id(unsigned char *rdata, unsigned int *rdata_len, unsigned int id)
{
    unsigned char b[2] = {(unsigned char)(id & 0xFF), (unsigned char)(id >> 8)};
    bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, b, 2);
}

static unsigned int reserve(void)
{
    unsigned int id = next_id;
    next_id = (next_id + 1) & 0xFFFF;
    return id;
}

static void transfer(const unsigned char *d, unsigned int n, unsigned char *rdata,
                     unsigned int *rdata_len)
{
    static const unsigned int lengths[] = {0, 1, 7, 0, 4, 2, 3, 9, 3}; /* 03h: 7 and more */
    unsigned char sub = d[0];
    unsigned int offset, len, size;

    if (sub == 0x03 ? n < 7 || n > 7 + BVSIM_FILE_MAX_CHUNK : n != lengths[sub]) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        return;
    }
    switch (sub) {
    case 0x01: /* upload reservation */
        end_session(&upload);
        upload.open = 1;
        upload.id = reserve();
        answer_id(rdata, rdata_len, upload.id);
        return;
    case 0x02: /* start: the size */
        if (!holds(&upload, d, n)) {
            bvsim_answer_cc(rdata, rdata_len, CC_RESERVATION);
            return;
        }
        size = le32(d + 3);
        if (size > BVSIM_FILE_MAX_SIZE) {
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
            return;
        }
        free(upload.data);
        upload.data = size ? malloc(size) : NULL;
        if (size && !upload.data) {
            end_session(&upload);
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
            return;
        }
        upload.started = 1;
        upload.size = size;
        upload.fill = 0;
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_OK);
        return;
    case 0x03: /* a chunk, in order, within the size */
        if (!holds(&upload, d, n) || !upload.started) {
            bvsim_answer_cc(rdata, rdata_len, CC_RESERVATION);
            return;
        }
        offset = le32(d + 3);
        len = n - 7;
        if (offset != upload.fill || len > upload.size - upload.fill) {
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
            return;
        }
        if (len)
            memcpy(upload.data + upload.fill, d + 7, len);
        upload.fill += len;
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_OK);
        return;
    case 0x04: /* apply: the whole file under its code */
        if (!holds(&upload, d, n) || !upload.started) {
            bvsim_answer_cc(rdata, rdata_len, CC_RESERVATION);
            return;
        }
        if (upload.fill != upload.size) {
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
            return;
        }
        put_file(d[3], upload.data, upload.size);
        upload.data = NULL;
        end_session(&upload);
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_OK);
        return;
    case 0x05: /* prepare: a copy of the file */
        if (!files[d[1]].present) {
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
            return;
        }
        end_session(&download);
        size = files[d[1]].size;
        download.data = size ? malloc(size) : NULL;
        if (size && !download.data) {
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
            return;
        }
        if (size)
            memcpy(download.data, files[d[1]].data, size);
        download.size = size;
        download.open = 1;
        download.id = reserve();
        answer_id(rdata, rdata_len, download.id);
        return;
    case 0x06: { /* status: ready, and the size */
        unsigned char status[5];
        if (!holds(&download, d, n)) {
            bvsim_answer_cc(rdata, rdata_len, CC_RESERVATION);
            return;
        }
        status[0] = STATE_READY;
        status[1] = (unsigned char)download.size;
        status[2] = (unsigned char)(download.size >> 8);
        status[3] = (unsigned char)(download.size >> 16);
        status[4] = (unsigned char)(download.size >> 24);
        bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, status, sizeof status);
        return;
    }
    case 0x07: /* a chunk: what the file holds of it */
        if (!holds(&download, d, n)) {
            bvsim_answer_cc(rdata, rdata_len, CC_RESERVATION);
            return;
        }
        offset = le32(d + 3);
        len = d[7] | (unsigned int)d[8] << 8;
        if (len > BVSIM_FILE_MAX_CHUNK || offset > download.size) {
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
            return;
        }
        if (len > download.size - offset)
            len = download.size - offset;
        /* ipmi_sim's answers hold at most 36 bytes, completion code included */
        if (1 + len > *rdata_len) {
            bvsim_answer_cc(rdata, rdata_len, CC_CANNOT_RETURN);
            return;
        }
        bvsim_answer(rdata, rdata_len, BVSIM_CC_OK, download.data ? download.data + offset : NULL, len);
        return;
    case 0x08: /* close: the copy is dropped */
        if (!holds(&download, d, n)) {
            bvsim_answer_cc(rdata, rdata_len, CC_RESERVATION);
            return;
        }
        end_session(&download);
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_OK);
        return;
    }
}

/* FCh 00h 00h 00h 02h: clear; FCh 04h 00h 00h 00h: clear, keeping an entry of it. */
static void clear_log(const unsigned char *d, unsigned int n, unsigned char *rdata,
                      unsigned int *rdata_len)
{
    static const unsigned char plain[5] = {0xFC, 0x00, 0x00, 0x00, 0x02};
    static const unsigned char with_log[5] = {0xFC, 0x04, 0x00, 0x00, 0x00};
    char entry[128];
    int rv;

    if (n != 5) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        return;
    }
    if (memcmp(d, plain, 5) == 0) {
        rv = put_copy(0x16, NULL, 0);
    } else if (memcmp(d, with_log, 5) == 0) {
        time_t now = time(NULL);
        struct tm t;
        size_t len;
        gmtime_r(&now, &t);
        len = strftime(entry, sizeof entry, "%Y-%m-%d %H:%M:%S", &t);
        if (len + sizeof bvsim_log_cleared > sizeof entry)
            len = 0;
        memcpy(entry + len, bvsim_log_cleared, sizeof bvsim_log_cleared);
        rv = put_copy(0x16, entry, (unsigned int)strlen(entry));
    } else {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
        return;
    }
    bvsim_answer_cc(rdata, rdata_len, rv ? BVSIM_CC_INVALID_FIELD : BVSIM_CC_OK);
}

static int file_answer(lmc_data_t *mc, msg_t *msg, unsigned char *rdata, unsigned int *rdata_len)
{
    const unsigned char *d = msg->data;
    unsigned int n = msg->len;
    (void)mc;
    if (n == 0)
        return 0;
    if (msg->cmd == 0x70) {
        if (d[0] != 0xFC)
            return 0;
        clear_log(d, n, rdata, rdata_len);
        return 1;
    }
    if (d[0] < 0x01 || d[0] > 0x08)
        return 0;
    transfer(d, n, rdata, rdata_len);
    return 1;
}

static int file_init(sys_data_t *sys)
{
    unsigned char binary[BVSIM_CONFIG_BINARY_SIZE];
    unsigned int i;
    (void)sys;
    for (i = 0; i < sizeof binary; i++)
        binary[i] = (unsigned char)i;
    if (put_copy(0x01, binary, sizeof binary) ||
        put_copy(0x05, bvsim_config_text, sizeof bvsim_config_text - 1) ||
        put_copy(0x16, bvsim_maintenance_log, sizeof bvsim_maintenance_log - 1))
        return -1;
    return 0;
}

static struct bvsim_feature file_feature = {
    "file", file_claims, 2, NULL, file_answer, file_init, NULL};
BVSIM_FEATURE(file_feature)
