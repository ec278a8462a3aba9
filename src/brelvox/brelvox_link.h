// Host name, LAN interface, link status and address protocol: the command handlers.
#pragma once

#include "bvipmi.h"
#include "reply.h"

// LAN interface numbers run from 0 to this.
constexpr int kMaxLanInterface = 8;

// Whether -lani lists interface n, and whether it accepts n, for a capability answer.
bool lanInterfaceListed(const Reply& capability, int n);
bool lanInterfaceAccepted(const Reply& capability, int n);

int bmc_GetHostName();
int bmc_SetHostName(const char* name);
int bmc_GetLANInterface();
int bmc_SetLANInterface(int n);
int bmc_GetNetworkLinkStatus();
int bmc_GetAddressProtocol();
int bmc_SetAddressProtocol(BYTE protocol);
