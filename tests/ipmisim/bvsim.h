/*
 * The feature files of the bvsim module (bvsim_<feature>.c): each answers the requests of
 * one feature of the simulated BMC, keeps that feature's state and takes its own options.
 * A file joins with one struct at file scope and BVSIM_FEATURE(name):
 *
 *     static const unsigned char user_claims[][2] = {{0x30, 0x68}};
 *     static struct bvsim_feature user_feature = {
 *         "user", user_claims, 1, user_option, user_answer, NULL};
 *     BVSIM_FEATURE(user_feature)
 *
 * A claimed NetFn/command goes to the features that claim it (in no fixed order, so
 * two features must not answer the same request) and then to the core handler of
 * bvsim.c, if it has one; a request nobody answers gets C1h. Claiming a command that
 * ipmi_sim answers itself replaces ipmi_sim's answer entirely.
 */
#ifndef BVSIM_H
#define BVSIM_H

#include <OpenIPMI/mcserv.h>

#define BVSIM_CC_OK 0x00
#define BVSIM_CC_INVALID_CMD 0xC1
#define BVSIM_CC_LENGTH 0xC7
#define BVSIM_CC_INVALID_FIELD 0xCC

struct bvsim_feature {
    const char *name;
    const unsigned char (*claims)[2]; /* NetFn, command */
    unsigned int nclaims;
    /* key=value of the loadlib options: 0 taken, 1 not this feature's key, -1 bad value */
    int (*option)(const char *key, const char *value);
    /* 1 when the request was answered (rdata[0] = completion code), 0 to pass it on */
    int (*answer)(lmc_data_t *mc, msg_t *msg, unsigned char *rdata, unsigned int *rdata_len);
    /* optional, at module init (emulator commands and the like): 0 or an error */
    int (*init)(sys_data_t *sys);
    struct bvsim_feature *next;
};

void bvsim_register(struct bvsim_feature *feature);
#define BVSIM_FEATURE(f) \
    static void __attribute__((constructor)) f##_register(void) { bvsim_register(&f); }

/* rdata = completion code + data */
void bvsim_answer(unsigned char *rdata, unsigned int *rdata_len, unsigned char cc,
                  const unsigned char *data, unsigned int len);
void bvsim_answer_cc(unsigned char *rdata, unsigned int *rdata_len, unsigned char cc);
/* exactly 2*len hex digits into out: 0, else -1 */
int bvsim_parse_hex(const char *text, unsigned char *out, unsigned int len);
/* a whole option value as a number in `base` (16 takes "0x" too), from 0 to max: 0, else -1 */
int bvsim_parse_number(const char *text, int base, unsigned long max, unsigned long *out);

#endif
