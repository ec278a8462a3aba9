/*
 * The files a simulated BMC holds when it starts, shared by both simulators (the built-in
 * one of the fake driver, tests/fakedrv/sim_file.cpp, and the ipmi_sim module's
 * bvsim_file.c), so that a case holds for both: the binary configuration (option code
 * 01h), the text configuration (05h) and the maintenance event log (16h), and the limits
 * of their file-transfer request (30h/A0h).
 */
#ifndef BVSIM_FILES_H
#define BVSIM_FILES_H

/* Reservation IDs count up from this one, shared by uploads and downloads. */
#define BVSIM_FILE_FIRST_RESERVATION 0x3C5A
/* The largest file an upload may announce, and the largest chunk a download may ask. */
#define BVSIM_FILE_MAX_SIZE (1024u * 1024u)
#define BVSIM_FILE_MAX_CHUNK 96u

/* The binary configuration: byte i is i modulo 256, so every byte value is in it. */
#define BVSIM_CONFIG_BINARY_SIZE 300u

static const char bvsim_config_text[] =
    "[LAN]\n"
    "IPAddress=192.168.1.100\n"
    "SubnetMask=255.255.255.0\n"
    "Gateway=192.168.1.1\n"
    "[User]\n"
    "User2=admin,Administrator\n"
    "[Fan]\n"
    "Mode=Standard\n";

/* Three events in the colon layout: time, user, description, result, where from, interface. */
static const char bvsim_maintenance_log[] =
    "2026-03-02 10:15:07 admin:Web login succeeded:OK:Client IP 10.0.0.9:Web\n"
    "2026-03-28 09:12:05 admin:BMC configuration saved:OK:Client IP 10.0.0.9:Web\n"
    "2026-03-31 08:00:41 operator:Fan mode set to Full:OK:Client IP 10.0.0.12:Redfish\n";

/* The entry a clear with log leaves (after the time stamp of the clearing). */
static const char bvsim_log_cleared[] = " root:Maintenance event log cleared:OK:Host interface:KCS\n";

#endif
