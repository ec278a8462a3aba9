// Handlers of the IPv4 LAN commands: -m, -g, -k, -a, -dhcp, -garp and -vlan.
#pragma once

#include "bvipmi.h"

// n selects the value: 0 gateway, 1 subnet mask, 2 IP address.
int bmc_GetIPandMac();
int bmc_GetNetworkValue(int n);
int bmc_SetNetworkValueByChannel(int n, BYTE channel, char* text);
int bmc_SetMACAddressByChannel(BYTE channel, const char* text);
int bmc_GetDHCPStatus();
int bmc_SetDHCPStatusByChannel(BYTE channel, int status);
int bmc_SetGratuitousARP(int status);
int bmc_GetVLan();
int bmc_SetVLan(int status, int tag);
