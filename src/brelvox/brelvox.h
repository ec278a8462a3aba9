// Front end: help tree, guards, dispatcher branches and command handlers.
#pragma once

#include <cstddef>
#include <ctime>

#include "bvcommon.h"
#include "bvipmi.h"

// ---- help tree ----
struct Argument {
    const char* name;
    const char* value;
    const char* comment;
    const char* option1;
    const char* option2;
    const char* option3;
    const char* option4;
    const char* option5;
    Argument* subArgument;
    Argument* next;
};

Argument* loadArgument();
void freeArgument(Argument* arg);
int calSplitPoint(const char* str, int chunkSize);
void showArgument(const Argument* arg);
void printAllArgument();
void findSubArgument(const Argument* arg, const char* targetArg);
void printSubArgument(const char* targetArg, int invalidCmd);
void showApplicationInfo(int invalidCmd);
const char* printEdition();

// ---- platform predicates of the front end ----
BOOL isOpenBMC();
BOOL isV12V13();

// ---- guards ----
void confirmParmIsHelpAndExit(int argc, char** argv);
void checkSystemLockdownMode();
void checkAddressfProtocol();

// Usage of the command word argv[1], without (0) or with (1) the invalid-command heading;
// returns the usage exit status.
int usage(char** argv, int invalidCmd);

// The "list -d|-m|-y <n>" ending shared by the event-log listings: argv[2] is "list",
// argv[3] the filter word, argv[4] the count. listFn lists the events since the
// threshold and returns its exit status.
int runTimeFilteredList(char** argv, int (*listFn)(time_t threshold));

// ---- dispatcher branches (one per command word; argv[1] is the word) ----
typedef int (*Branch)(int argc, char** argv);
int dispatch(int argc, char** argv);

int branch_m(int argc, char** argv);       // -m, -g
int branch_k(int argc, char** argv);
int branch_a(int argc, char** argv);
int branch_dhcp(int argc, char** argv);
int branch_r(int argc, char** argv);
int branch_garp(int argc, char** argv);
int branch_fd(int argc, char** argv);
int branch_fdl(int argc, char** argv);     // -fdl, -fde
int branch_ver(int argc, char** argv);
int branch_vlan(int argc, char** argv);
int branch_selftest(int argc, char** argv);
int branch_raw(int argc, char** argv);
int branch_fru(int argc, char** argv);
int branch_sel(int argc, char** argv);
int branch_sdr(int argc, char** argv);
int branch_nm(int argc, char** argv);
int branch_fan(int argc, char** argv);
int branch_pminfo(int argc, char** argv);
int branch_psfruinfo(int argc, char** argv);
int branch_pslhbinfo(int argc, char** argv);
int branch_autodischarge(int argc, char** argv);
int branch_discharge(int argc, char** argv);
int branch_user(int argc, char** argv);
int branch_conf(int argc, char** argv);
int branch_clrint(int argc, char** argv);
int branch_reset(int argc, char** argv);   // -reset, -soft
int branch_ipv6(int argc, char** argv);
int branch_nvme(int argc, char** argv);
int branch_kr(int argc, char** argv);
int branch_zev(int argc, char** argv);
int branch_summary(int argc, char** argv);
int branch_hostname(int argc, char** argv);
int branch_dcmi(int argc, char** argv);
int branch_mel(int argc, char** argv);
int branch_addrptl(int argc, char** argv);
int branch_lockdown(int argc, char** argv);
int branch_lani(int argc, char** argv);
int branch_linkstatus(int argc, char** argv);
int branch_sbbfru(int argc, char** argv);
int branch_sbbinfo(int argc, char** argv);
int branch_v(int argc, char** argv);
int branch_generalfiledownload(int argc, char** argv);
int branch_generalfileupload(int argc, char** argv);

// ---- handlers: fan mode, lockdown state, self test, chassis intrusion, raw ----
int bmc_GetFanSpeedMode();
int bmc_SetFanSpeedMode(int mode);
int bmc_GetSystemLockdownMode();
int bmc_GetSelfTest();
int bmc_ClearChassisIntrusion();
int bmc_ExecRawCmd(int argc, char** argv);
void printFanSpeedParameter();
void printSelfTestResult(BYTE result0, BYTE result1);
