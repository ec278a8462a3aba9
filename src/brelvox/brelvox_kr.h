// Handlers of the multi-node chassis controller (-kr) and the SBB midplane (-sbbinfo,
// -sbbfru).
#pragma once

int bmc_KRInfo(int type);
int bmc_GetKRNodeID();
int bmc_GetKRField(int field);
int bmc_SetKRField(int field, const char* value);

int bmc_GetSBBInfo();
int bmc_GetSBBFRUList();
int bmc_GetSBBFRUField(int index);
int bmc_SetSBBFRUField(int index, const char* value);
