/*
 * The multi-node chassis controller and the SBB midplane as both simulators hold them (the
 * built-in one of the fake driver, tests/fakedrv/sim_kr.cpp, and the ipmi_sim module's
 * bvsim_kr.c), so that a case holds for both.
 *
 * Master Write-Read (06h/52h) [bus, slave, read count, (page,) register, bytes to write]
 * on bus 07h reaches the controller: its registers at slave 80h (a Korvane model) or 86h
 * (the Nimbrel variant, model byte ACh), the node blocks at 82h (64 bytes a node; one
 * page for a Korvane controller, so nodes 4 and up share the blocks of nodes 0-3; three
 * pages of four nodes behind a page byte for Nimbrel) and, on Nimbrel only, the nodes'
 * IPv6 addresses at 84h (page = node index). Text writes at the controller's registers
 * wait in a pending copy until the model's commit: [3Fh, 0Bh] for A6h, A7h, A8h, B2h and
 * C0h, [3Fh, 01h] for B1h, [3Fh, 0Ah] for B3h, [3Fh, 00h] for Nimbrel, and for A5h the
 * register before the field written with its own number; another code at 3Fh gets CCh
 * and changes nothing. Node block writes take effect at once. The midplane: presence register
 * 00h on bus 0Bh slave 72h, node records on bus 07h slave 56h (node A at 00h, node B at
 * 80h), and its FRU fields through the maker's request 30h/70h [BCh, field, 00h] (read) and
 * [BCh, field, 01h, text] (write; fields 0 and 9 only, at most 24 characters).
 *
 * A slave that is not there answers 83h (NAK on write), as a real bus does.
 */
#ifndef BVSIM_KR_H
#define BVSIM_KR_H

#include <string.h>

#define BVKR_NIMBREL 0xAC
#define BVKR_CC_NAK 0x83
#define BVKR_NODES 12
#define BVKR_SBB_FIELDS 10
#define BVKR_SBB_VALUE 24
#define BVKR_MAX_READ 96

struct bvkr_state {
    unsigned char model;  /* 0: no controller */
    int config;
    unsigned char regs[256];    /* controller registers (80h or 86h) */
    unsigned char pending[256]; /* text writes waiting for the commit */
    unsigned char nodes[3][256];
    unsigned char ipv6[BVKR_NODES][256];
    int sbb;                    /* the midplane is there */
    unsigned char sbb_presence;
    unsigned char sbb_nodes[256];
    char sbb_fields[BVKR_SBB_FIELDS][BVKR_SBB_VALUE + 1];
};

/* Node slots of a configuration ID; 0 for one the controller does not know. */
static inline int bvkr_node_size(int config)
{
    switch (config) {
    case 1: return 1;
    case 2: case 3: case 5: case 33: return 2;
    case 4: case 6: case 65: return 4;
    case 7: return 3;
    case 8: return 8;
    case 10: return 10;
    case 12: return 12;
    }
    return 0;
}

/* Two-node chassis that use node positions 0 and 2. */
static inline int bvkr_position_two(int config) { return config == 2 || config == 5 || config == 33; }

static inline void bvkr_text(unsigned char *at, const char *text, unsigned int width, unsigned char pad)
{
    unsigned int n = (unsigned int)strlen(text);
    memset(at, pad, width);
    memcpy(at, text, n < width ? n : width);
}

static inline void bvkr_set_bit(unsigned char *map, int bit) { map[bit / 8] |= (unsigned char)(1u << (bit % 8)); }

/*
 * A controller of `model` (0: none) in configuration `config`, run from node `node_id`
 * (1-based, as the controller reports it) on a backplane at `bp` (10h left, 01h right).
 * Every node slot is present and powered, except the last, which is present but off; in
 * configurations of more than four nodes the second is absent too.
 */
static inline void bvkr_init_controller(struct bvkr_state *s, unsigned char model, int config,
                                        unsigned char node_id, unsigned char bp)
{
    unsigned char present[2] = {0, 0}, pson[4] = {0, 0, 0, 0};
    int slots = bvkr_node_size(config), i, nimbrel = model == BVKR_NIMBREL;

    s->model = model;
    s->config = config;
    memset(s->regs, 0xFF, sizeof s->regs);
    for (i = 0; i < slots; i++) {
        int bit = i;
        if (!nimbrel && i > 0 && bvkr_position_two(config)) bit = i + 1;
        if (bit >= (nimbrel ? 16 : 8)) continue;
        if (slots > 4 && i == 1) continue;
        bvkr_set_bit(present, bit);
        if (i != slots - 1) bvkr_set_bit(pson, bit);
    }
    s->regs[0x00] = node_id;
    s->regs[0x01] = present[0];
    if (nimbrel) s->regs[0x02] = present[1];
    memcpy(&s->regs[0x11], pson, nimbrel ? 4 : 1);
    bvkr_text(&s->regs[0x29], "BV-CHASSIS-01", 20, 0xFF);
    bvkr_text(&s->regs[0x41], "SYS-2049-KR", 24, 0xFF);
    bvkr_text(&s->regs[0x61], "S411223344", 24, 0xFF);
    s->regs[0x7B] = 0x01;
    s->regs[0x7C] = 0x02;
    bvkr_text(&s->regs[0x81], "CSE-217HQ", 24, 0xFF);
    /* chassis S/N A1h: never written (FFh) */
    s->regs[0xBB] = 0x01; s->regs[0xBC] = 0x02; s->regs[0xBD] = 0x03; s->regs[0xBE] = 0x04; s->regs[0xBF] = 0x05;
    bvkr_text(&s->regs[0xC1], "BPN-217", 24, 0xFF);
    bvkr_text(&s->regs[0xE1], "BP0000917", 24, 0x00);
    s->regs[0xFB] = bp;
    s->regs[0xFC] = (unsigned char)config;
    s->regs[0xFD] = model;
    s->regs[0xFE] = 0x01;
    s->regs[0xFF] = 0x0A;
    memcpy(s->pending, s->regs, sizeof s->regs);

    /* Node blocks: node n holds its P/N and S/N, BMC 10.0.0.(11+n), 1000+n W, 12.3 A,
     * CPU1 45 C, CPU2 -56 C, system 30 C; node 3 has no temperatures (FFh), node 1 no
     * power reading (FFFFh). The IPv6 address of node n is 2001:db8::(10+n). */
    memset(s->nodes, 0xFF, sizeof s->nodes);
    memset(s->ipv6, 0x00, sizeof s->ipv6);
    for (i = 0; i < BVKR_NODES; i++) {
        unsigned char *b = &s->nodes[nimbrel ? i / 4 : 0][(i % 4) * 64];
        char text[25];
        unsigned int watts = 1000u + (unsigned int)i;
        if (!nimbrel && i >= 4) break;
        text[0] = 'N'; text[1] = 'P'; text[2] = 'N'; text[3] = '-';
        text[4] = (char)('0' + i / 10); text[5] = (char)('0' + i % 10); text[6] = 0;
        bvkr_text(b, text, 24, 0xFF);
        text[0] = 'N'; text[1] = 'S'; text[2] = 'N'; text[3] = '0';
        bvkr_text(b + 0x18, text, 24, 0x00);
        b[0x30] = 10; b[0x31] = 0; b[0x32] = 0; b[0x33] = (unsigned char)(11 + i);
        b[0x34] = (unsigned char)(watts & 0xFF);
        b[0x35] = (unsigned char)(watts >> 8);
        if (i == 1) b[0x34] = b[0x35] = 0xFF;
        b[0x36] = 0x7B; b[0x37] = 0x00;
        b[0x38] = 45; b[0x39] = 0xC8; b[0x3A] = 30;
        if (i == 3) b[0x38] = b[0x39] = b[0x3A] = 0xFF;
    }
    for (i = 0; i < BVKR_NODES; i++) {
        s->ipv6[i][0] = 0x20; s->ipv6[i][1] = 0x01; s->ipv6[i][2] = 0x0D; s->ipv6[i][3] = 0xB8;
        s->ipv6[i][15] = (unsigned char)(0x10 + i);
    }
}

/*
 * The midplane, run from node A (or B), the other node present (or not). Node A: on,
 * 250 W, 29.1 A, CPU 45 C, system 31 C, POST code A0h, BMC 1.0a build 5, BIOS "1.5b",
 * CPLD 01 02 03; node B: off, no part number.
 */
static inline void bvkr_init_sbb(struct bvkr_state *s, int on_node_b, int other_present)
{
    static const char *const fields[BVKR_SBB_FIELDS] = {
        "BV-SBB-01", "SSG-540P-E1", "S540P00117", "CSE-PT53", "C540P0042",
        "BPN-SBB-E1", "BP5400011", "1.02", "2026/05/01", "",
    };
    int i, node;
    s->sbb = 1;
    s->sbb_presence = (unsigned char)((on_node_b ? 0x01 : 0x00) | (other_present ? 0x10 : 0x00));
    for (i = 0; i < BVKR_SBB_FIELDS; i++) {
        memset(s->sbb_fields[i], 0, sizeof s->sbb_fields[i]);
        memcpy(s->sbb_fields[i], fields[i], strlen(fields[i]));
    }
    memset(s->sbb_nodes, 0, sizeof s->sbb_nodes);
    for (node = 0; node < 2; node++) {
        unsigned char *r = &s->sbb_nodes[node * 0x80];
        if (node == 0) bvkr_text(r, "X12SBB-A", 24, 0x00);
        bvkr_text(r + 0x18, node == 0 ? "WM21AS000101" : "WM21AS000102", 24, 0x00);
        r[0x30] = 10; r[0x31] = 1; r[0x32] = 0; r[0x33] = (unsigned char)(11 + node);
        if (node == 0) {
            r[0x34] = 0xFA; r[0x35] = 0x00;
            r[0x36] = 0x23; r[0x37] = 0x01;
            r[0x38] = 45; r[0x39] = 44; r[0x3A] = 31;
            r[0x3B] = 1;
            r[0x3C] = 0xA0;
        }
        r[0x3D] = 0x01; r[0x3E] = 0x0A; r[0x3F] = 0x05;
        r[0x40] = 0x3C; r[0x41] = 0xEC; r[0x42] = 0xEF; r[0x43] = 0x00; r[0x44] = 0x00; r[0x45] = (unsigned char)node;
        bvkr_text(r + 0x60, "1.5b", 8, 0x00);
        r[0x68] = 0x01; r[0x69] = 0x02; r[0x6A] = 0x03;
    }
}

static inline int bvkr_commits(const struct bvkr_state *s, unsigned char reg, const unsigned char *w,
                               unsigned int n)
{
    static const unsigned char starts[] = {0x29, 0x41, 0x61, 0x81, 0xA1, 0xC1, 0xE1};
    unsigned int i;
    if (n != 1) return 0;
    if (s->model == 0xA5) {
        for (i = 0; i < sizeof starts; i++)
            if (reg == (unsigned char)(starts[i] - 1) && w[0] == reg) return 1;
        return 0;
    }
    if (reg != 0x3F) return 0;
    switch (s->model) {
    case 0xA6: case 0xA7: case 0xA8: case 0xB2: case 0xC0: return w[0] == 0x0B;
    case 0xB1: return w[0] == 0x01;
    case 0xB3: return w[0] == 0x0A;
    case BVKR_NIMBREL: return w[0] == 0x00;
    }
    return 0;
}

/* The bytes of one register file (wrapping within its 256 bytes). */
static inline void bvkr_read(const unsigned char *file, unsigned char reg, unsigned int count, unsigned char *out)
{
    unsigned int i;
    for (i = 0; i < count; i++) out[i] = file[(reg + i) & 0xFF];
}

static inline void bvkr_write(unsigned char *file, unsigned char reg, const unsigned char *w, unsigned int n)
{
    unsigned int i;
    for (i = 0; i < n; i++) file[(reg + i) & 0xFF] = w[i];
}

/*
 * Master Write-Read data d[0..len): the completion code, the bytes read in out (*out_len),
 * or -1 when the bus and slave are none of these devices (another feature's).
 */
static inline int bvkr_master_write_read(struct bvkr_state *s, const unsigned char *d, unsigned int len,
                                         unsigned char *out, unsigned int *out_len)
{
    unsigned char bus, slave, count, reg = 0;
    unsigned char *file = 0;
    const unsigned char *w;
    unsigned int n, at = 3;
    int nimbrel = s->model == BVKR_NIMBREL, controller = 0;

    *out_len = 0;
    if (len < 2) return -1;
    bus = d[0];
    slave = d[1];
    if (bus == 0x0B && slave == 0x72) {
        if (!s->sbb) return BVKR_CC_NAK;
        if (len != 4 || d[2] != 1 || d[3] != 0x00) return len < 3 ? 0xC7 : 0xCC;
        out[0] = s->sbb_presence;
        *out_len = 1;
        return 0;
    }
    if (bus != 0x07 || (slave != 0x56 && slave != 0x80 && slave != 0x82 && slave != 0x84 && slave != 0x86))
        return -1;
    if (len < 3) return 0xC7;
    count = d[2];
    if (count > BVKR_MAX_READ) return 0xC7;
    if (slave == 0x56) {
        if (!s->sbb) return BVKR_CC_NAK;
        file = s->sbb_nodes;
    } else if ((slave == 0x80 && s->model && !nimbrel) || (slave == 0x86 && nimbrel)) {
        file = s->regs;
        controller = 1;
    } else if (slave == 0x82 && s->model) {
        unsigned char page = 0;
        if (nimbrel) {
            if (len < 4) return 0xC7;
            page = d[at++];
            if (page >= 3) return BVKR_CC_NAK;
        }
        file = s->nodes[page];
    } else if (slave == 0x84 && nimbrel) {
        if (len < 4) return 0xC7;
        if (d[at] >= BVKR_NODES) return BVKR_CC_NAK;
        file = s->ipv6[d[at++]];
    } else {
        return BVKR_CC_NAK;
    }
    if (len > at) reg = d[at++];
    w = d + at;
    n = len - at;
    if (n > 0) {
        if (controller && bvkr_commits(s, reg, w, n)) {
            memcpy(s->regs, s->pending, sizeof s->regs);
        } else if (controller && reg == 0x3F) {
            return 0xCC; /* a commit code this model does not know */
        } else if (controller) {
            bvkr_write(s->pending, reg, w, n);
        } else if (slave == 0x56) {
            return 0xD5; /* the midplane's records are the nodes' own: read only */
        } else {
            bvkr_write(file, reg, w, n);
        }
    }
    bvkr_read(file, reg, count, out);
    *out_len = count;
    return 0;
}

/* The maker's request 30h/70h with d[0] = BCh: the midplane's FRU fields; -1 for another
 * sub-function. */
static inline int bvkr_sbb_fru(struct bvkr_state *s, const unsigned char *d, unsigned int len,
                               unsigned char *out, unsigned int *out_len)
{
    unsigned char field;
    *out_len = 0;
    if (len < 1 || d[0] != 0xBC) return -1;
    if (!s->sbb) return 0xC1;
    if (len < 3) return 0xC7;
    field = d[1];
    if (field >= BVKR_SBB_FIELDS) return 0xCC;
    if (d[2] == 0x00) {
        if (len != 3) return 0xC7;
        *out_len = (unsigned int)strlen(s->sbb_fields[field]);
        memcpy(out, s->sbb_fields[field], *out_len);
        return 0;
    }
    if (d[2] != 0x01) return 0xCC;
    if (field != 0 && field != 9) return 0xD5; /* identity from the factory: not writable */
    if (len - 3 > BVKR_SBB_VALUE) return 0xC7;
    memset(s->sbb_fields[field], 0, sizeof s->sbb_fields[field]);
    memcpy(s->sbb_fields[field], d + 3, len - 3);
    return 0;
}

#endif
