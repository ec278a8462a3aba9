/*
 * The maker's OEM user function (30h/68h, sub-function 39h) on ipmi_sim's own user store,
 * for a BMC that has it (option oemuser=1; without it the request goes on to the IPv6
 * request's handler, which answers CCh):
 *     [39h, 01h]                         C7h: the function is there
 *     [39h, 01h, ID-1, name length, password length, Base64 of "name:password"]
 *                                        the user's name and password (not yet enabled)
 *     [39h, 02h, ID-1]                   name and password cleared, the ID disabled
 * The standard user commands stay ipmi_sim's.
 */
#include <string.h>

#include "bvsim.h"

#define USER_FUNCTION 0x39
#define NAME_SIZE 16
#define PASSWORD_SIZE 20
#define CLEAR_TEXT_MAX (NAME_SIZE + 1 + PASSWORD_SIZE)

static int oem_user;
static sys_data_t *user_sys;

static int b64_value(unsigned char c)
{
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char *p = c ? strchr(alphabet, c) : NULL;
    return p ? (int)(p - alphabet) : -1;
}

/* Standard Base64 with padding into out (at most max bytes): the length, or -1. */
static int b64_decode(const unsigned char *in, unsigned int len, unsigned char *out,
                      unsigned int max)
{
    unsigned int i, n = 0;
    if (len % 4)
        return -1;
    for (i = 0; i < len; i += 4) {
        int v[4], j, pad = 0;
        for (j = 0; j < 4; j++) {
            if (in[i + j] == '=' && i + 4 == len && j >= 2) {
                v[j] = 0;
                pad++;
            } else if (pad || (v[j] = b64_value(in[i + j])) < 0) {
                return -1;
            }
        }
        if (n + 3 - pad > max)
            return -1;
        out[n++] = (unsigned char)(v[0] << 2 | v[1] >> 4);
        if (pad < 2)
            out[n++] = (unsigned char)((v[1] & 0x0F) << 4 | v[2] >> 2);
        if (pad < 1)
            out[n++] = (unsigned char)((v[2] & 0x03) << 6 | v[3]);
    }
    return (int)n;
}

static user_t *user_of(lmc_data_t *mc, unsigned char index)
{
    unsigned int uid = index + 1u;
    user_t *users = user_sys && user_sys->mc_get_users ? user_sys->mc_get_users(mc) : NULL;
    if (!users || uid < 2 || uid > MAX_USERS)
        return NULL;
    return &users[uid];
}

static void users_changed(lmc_data_t *mc)
{
    if (user_sys->mc_users_changed)
        user_sys->mc_users_changed(mc);
}

static int user_answer(lmc_data_t *mc, msg_t *msg, unsigned char *rdata, unsigned int *rdata_len)
{
    const unsigned char *d = msg->data;
    unsigned int n = msg->len;
    unsigned char text[CLEAR_TEXT_MAX];
    user_t *u;
    int len;

    if (!oem_user || n < 1 || d[0] != USER_FUNCTION)
        return 0;
    if (n < 2) {
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
        return 1;
    }
    if (d[1] == 0x01) {
        if (n < 5) {
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
            return 1;
        }
        u = user_of(mc, d[2]);
        len = b64_decode(d + 5, n - 5, text, sizeof text);
        if (!u || len < 0 || d[3] == 0 || d[3] > NAME_SIZE || d[4] > PASSWORD_SIZE ||
            len != d[3] + 1 + d[4] || text[d[3]] != ':') {
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
            memset(text, 0, sizeof text);
            return 1;
        }
        memset(u->username, 0, sizeof u->username);
        memcpy(u->username, text, d[3]);
        memset(u->pw, 0, sizeof u->pw);
        memcpy(u->pw, text + d[3] + 1, d[4]);
        memset(text, 0, sizeof text);
        users_changed(mc);
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_OK);
        return 1;
    }
    if (d[1] == 0x02) {
        if (n != 3) {
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_LENGTH);
            return 1;
        }
        u = user_of(mc, d[2]);
        if (!u) {
            bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
            return 1;
        }
        memset(u->username, 0, sizeof u->username);
        memset(u->pw, 0, sizeof u->pw);
        u->valid = 0;
        users_changed(mc);
        bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_OK);
        return 1;
    }
    bvsim_answer_cc(rdata, rdata_len, BVSIM_CC_INVALID_FIELD);
    return 1;
}

static int user_option(const char *key, const char *value)
{
    if (strcmp(key, "oemuser") != 0)
        return 1;
    if (strcmp(value, "0") != 0 && strcmp(value, "1") != 0)
        return -1;
    oem_user = value[0] == '1';
    return 0;
}

static int user_init(sys_data_t *sys)
{
    user_sys = sys;
    return 0;
}

static const unsigned char user_claims[][2] = {{0x30, 0x68}};
static struct bvsim_feature user_feature = {
    "user", user_claims, 1, user_option, user_answer, user_init, NULL};
BVSIM_FEATURE(user_feature)
