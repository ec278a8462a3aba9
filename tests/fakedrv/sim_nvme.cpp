// NVMe drives in the BMC's slots, out of band (30h/70h sub-command 6Ch), with one of three
// slot layouts chosen by the scenario; without one the request stays unknown (C1h):
//  - `feature nvme-flat`: one flat set of 6 slots (summary byte 0 01h); drives in slot 0
//    (serial S4YONA0M, the letter O where the host sees a zero), slot 2 (located) and slot 4
//    (ejected); card and group are FFh in VPD and set requests.
//  - `feature nvme-cards`: cards of model 29h 20h (4 slots per group). Card 0: group 0 drives
//    in slots 1 and 2, group 1 a located drive in slot 0, group 2 unreadable (CCh), group 3
//    empty. Card 1 absent, card 2 an ejected drive in group 0 slot 3, card 3 unreadable.
//  - `feature nvme-wide`: card 0 of model 30h 02h (24 slots per group), drives in group 0
//    slots 5 and 20 (located); the slots from 16 on in the second pair of bitmap bytes.
// Get [6Ch 00h card slot action group offset length]: action 3 the summary, 0 the card and
// group metadata, 1 a VPD chunk ([total, VPD bytes offset+1 .. offset+length]; an empty slot
// CCh). Eject flags [6Ch 00h card 00h 02h group]. Set [6Ch 01h card slot action group]:
// locate on (0), off (1), eject (2), kept for the run; an empty slot or a bad action CCh.
#include <algorithm>
#include <cstring>
#include <string>

#include "fakebmc.h"
#include "scenario.h"
#include "stdbmc.h"

namespace fakebmc {
namespace {

constexpr uint8_t kSubNvme = 0x6C;
constexpr uint8_t kNone = 0xFF;
constexpr size_t kVpdLength = 104;

struct Drive {
    uint8_t card;
    uint8_t group;
    uint8_t slot;
    const char* serial;
    const char* model;
    uint8_t link[4];  // port 0 speed, width, port 1 speed, width
    uint8_t iniPower;
    uint8_t maxPower;
    uint8_t temp;
    bool located;
    bool ejected;
};

struct Card {
    uint8_t card;
    enum { Present, Absent, Unreadable } state;
    uint8_t firmware[3];  // model (2 bytes) and revision
    int unreadableGroup;  // -1: none
};

struct Layout {
    const char* feature;
    bool flat;
    int slots;  // the flat layout's slot count
    const Card* cards;
    size_t ncards;
    Drive* drives;
    size_t ndrives;
};

Drive flatDrives[] = {
    {kNone, kNone, 0, "S4YONA0M", "SAMSUNG MZQL2960HCJR-00A07", {4, 4, 0, 0}, 25, 25, 38, false,
     false},
    {kNone, kNone, 2, "PHLJ0001", "INTEL SSDPE2KX010T8", {3, 4, 3, 2}, 12, 25, 31, true, false},
    {kNone, kNone, 4, "BTLJ0002", "INTEL SSDPE2KX020T8", {3, 4, 0, 0}, 12, 25, 33, false, true},
};
constexpr Card flatCards[] = {{0, Card::Present, {0x13, 0x04, 0x01}, -1}};

Drive cardDrives[] = {
    {0, 0, 1, "S0A1", "SAMSUNG MZWLJ1T9HBJR", {4, 4, 0, 0}, 20, 25, 35, false, false},
    {0, 0, 2, "S0A2", "Micron 7300 MTFDHBE", {3, 4, 0, 0}, 10, 15, 36, false, false},
    {0, 1, 0, "S0B0", "INTEL SSDPF2KX038T1", {4, 4, 4, 2}, 15, 20, 40, true, false},
    {2, 0, 3, "S2A3", "INTEL SSDPE2KE016T8", {3, 4, 0, 0}, 12, 25, 30, false, true},
};
constexpr Card cardCards[] = {
    {0, Card::Present, {0x29, 0x20, 0x03}, 2},
    {1, Card::Absent, {0, 0, 0}, -1},
    {2, Card::Present, {0x29, 0x20, 0x05}, -1},
    {3, Card::Unreadable, {0, 0, 0}, -1},
};

Drive wideDrives[] = {
    {0, 0, 5, "WIDE05", "SAMSUNG MZWLR3T8HBLS", {4, 4, 0, 0}, 25, 25, 41, false, false},
    {0, 0, 20, "WIDE20", "SAMSUNG MZWLR7T6HALA", {4, 4, 0, 0}, 25, 25, 42, true, false},
};
constexpr Card wideCards[] = {{0, Card::Present, {0x30, 0x02, 0x01}, -1}};

Layout layouts[] = {
    {"nvme-flat", true, 6, flatCards, 1, flatDrives, 3},
    {"nvme-cards", false, 0, cardCards, 4, cardDrives, 4},
    {"nvme-wide", false, 0, wideCards, 1, wideDrives, 2},
};

Answer ok(Bytes data) {
    data.insert(data.begin(), kCcOk);
    return deliver(data);
}

const Layout* layoutOfScenario() {
    for (const Layout& l : layouts)
        if (scenarioHas(l.feature)) return &l;
    return nullptr;
}

const Card* findCard(const Layout& l, uint8_t card) {
    for (size_t i = 0; i < l.ncards; ++i)
        if (l.cards[i].card == card) return &l.cards[i];
    return nullptr;
}

Drive* findDrive(const Layout& l, uint8_t card, uint8_t group, uint8_t slot) {
    for (size_t i = 0; i < l.ndrives; ++i) {
        Drive& d = l.drives[i];
        if (d.card == card && d.group == group && d.slot == slot) return &d;
    }
    return nullptr;
}

enum Bitmap { kPresent, kLocated, kEjected };

// The bitmap of one group (the flat layout: card and group FFh), 8 bytes.
Bytes bitmap(const Layout& l, uint8_t card, uint8_t group, Bitmap which) {
    Bytes bits(8, 0x00);
    for (size_t i = 0; i < l.ndrives; ++i) {
        const Drive& d = l.drives[i];
        if (d.card != card || d.group != group) continue;
        bool set = which == kPresent || (which == kLocated ? d.located : d.ejected);
        if (set) bits[d.slot / 8] |= uint8_t(1u << (d.slot % 8));
    }
    return bits;
}

Answer summary(const Layout& l) {
    Bytes out(26, 0x00);
    if (!l.flat) return ok(out);
    out[0] = 0x01;
    out[1] = uint8_t(l.slots);
    Bytes loc = bitmap(l, kNone, kNone, kLocated);
    Bytes pre = bitmap(l, kNone, kNone, kPresent);
    Bytes ej = bitmap(l, kNone, kNone, kEjected);
    std::copy(loc.begin(), loc.end(), out.begin() + 2);
    std::copy(pre.begin(), pre.end(), out.begin() + 10);
    std::copy(ej.begin(), ej.end(), out.begin() + 18);
    return ok(out);
}

// Card and group metadata: 01h present, group bitmaps of slots 0-15 in bytes 2-5 and of
// 16-31 in 17-20, the card's firmware information in 6-16.
Answer metaData(const Layout& l, uint8_t card, uint8_t group) {
    const Card* c = findCard(l, card);
    if (!c || c->state == Card::Unreadable || c->unreadableGroup == group)
        return completionCode(kCcInvalidField);
    Bytes out(21, 0x00);
    if (c->state == Card::Absent) return ok(out);
    out[1] = 0x01;
    uint8_t g = l.flat ? kNone : group;
    uint8_t k = l.flat ? kNone : card;
    Bytes loc = bitmap(l, k, g, kLocated);
    Bytes pre = bitmap(l, k, g, kPresent);
    out[2] = loc[0], out[3] = loc[1], out[4] = pre[0], out[5] = pre[1];
    out[17] = loc[2], out[18] = loc[3], out[19] = pre[2], out[20] = pre[3];
    out[6] = c->firmware[0], out[7] = c->firmware[1], out[8] = c->firmware[2];
    out[9] = 0x11, out[10] = 0x22;  // further firmware bytes the tool keeps but never shows
    return ok(out);
}

void putText(Bytes& vpd, size_t at, size_t size, const char* text) {
    for (size_t i = 0; i < size; ++i) vpd[at + i] = i < strlen(text) ? uint8_t(text[i]) : ' ';
}

Bytes vpdOf(const Drive& d) {
    Bytes vpd(kVpdLength + 1, 0x00);
    vpd[0] = uint8_t(kVpdLength);
    vpd[1] = 0x01, vpd[2] = 0x08, vpd[3] = 0x02;  // class code of an NVMe controller
    vpd[4] = 0x4D, vpd[5] = 0x14;                 // vendor id 144Dh, low byte first
    putText(vpd, 6, 20, d.serial);
    putText(vpd, 26, 40, d.model);
    for (int i = 0; i < 4; ++i) vpd[66 + i] = d.link[i];
    vpd[70] = d.iniPower;
    vpd[73] = d.maxPower;
    vpd[103] = d.temp;
    return vpd;
}

Answer vpdChunk(const Layout& l, const Bytes& r) {
    uint8_t card = r[2], slot = r[3], group = r[5], offset = r[6], length = r[7];
    if (l.flat != (card == kNone && group == kNone)) return completionCode(kCcInvalidField);
    const Drive* d = findDrive(l, card, group, slot);
    if (!d) return completionCode(kCcInvalidField);
    Bytes vpd = vpdOf(*d);
    Bytes out{vpd[0]};
    for (size_t i = size_t(offset) + 1; i <= size_t(offset) + length && i < vpd.size(); ++i)
        out.push_back(vpd[i]);
    return ok(out);
}

Answer ejectFlags(const Layout& l, uint8_t card, uint8_t group) {
    if (l.flat) return completionCode(kCcInvalidField);
    const Card* c = findCard(l, card);
    if (!c || c->state != Card::Present) return completionCode(kCcInvalidField);
    Bytes ej = bitmap(l, card, group, kEjected);
    Bytes out(14, 0x00);
    out[4] = ej[0], out[5] = ej[1], out[12] = ej[2], out[13] = ej[3];
    return ok(out);
}

Answer set(const Layout& l, const Bytes& r) {
    uint8_t card = r[2], slot = r[3], action = r[4], group = r[5];
    if (l.flat != (card == kNone && group == kNone)) return completionCode(kCcInvalidField);
    Drive* d = findDrive(l, card, group, slot);
    if (!d || action > 2) return completionCode(kCcInvalidField);
    if (action == 2) d->ejected = true;
    else d->located = action == 0;
    return completionCode(kCcOk);
}

bool nvmeAnswer(const Request& req, Answer* out) {
    const Bytes& d = req.data;
    if (req.ipmb || req.netfn != 0x30 || req.cmd != 0x70 || d.empty() || d[0] != kSubNvme)
        return false;
    const Layout* l = layoutOfScenario();
    if (!l) return false;
    if (d.size() == 8 && d[1] == 0x00) {
        switch (d[4]) {
        case 3: *out = summary(*l); break;
        case 0: *out = metaData(*l, d[2], d[5]); break;
        case 1: *out = vpdChunk(*l, d); break;
        default: *out = completionCode(kCcInvalidField); break;
        }
    } else if (d.size() == 6 && d[1] == 0x00 && d[3] == 0x00 && d[4] == 0x02) {
        *out = ejectFlags(*l, d[2], d[5]);
    } else if (d.size() == 6 && d[1] == 0x01) {
        *out = set(*l, d);
    } else {
        *out = completionCode(kCcRequestLength);
    }
    return true;
}

FeatureModule nvmeModule(nvmeAnswer);

}  // namespace
}  // namespace fakebmc
