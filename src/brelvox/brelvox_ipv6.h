// Handlers of the -ipv6 commands: mode, auto-configuration, addresses, DNS server,
// DUID and the static routers.
#pragma once

#include "bvipmi.h"

int bmc_GetIPv6Mode();
int bmc_SetIPv6Mode(BYTE mode);
int bmc_GetIPv6AutoConfig();
int bmc_SetIPv6AutoConfig(BYTE on);
int bmc_GetIPv6List();
int bmc_GetIPv6DUID();
int bmc_GetIPv6DNS();
int bmc_SetIPv6DNS(const BYTE* address);
int bmc_ClearIPv6DNS();
// id: the slot as typed; -1 when the text was no whole non-negative number.
int bmc_SetIPv6Addr(int id, BYTE action, const BYTE* address, BYTE prefixLength);
int bmc_RemoveIPv6Addr(int id);

int bmc_GetIPv6StaticRouter();
int bmc_SetIPv6StaticRouter(BOOL on);
int bmc_GetIPv6RouterList();
int bmc_ClearIPv6Router(BYTE router);
int bmc_SetIPv6RouterInfo(int router, const BYTE* prefixValue, BYTE prefixLength,
                          const BYTE* routerAddress);
