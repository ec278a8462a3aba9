// The -nvme forms that go through the host agent.
#include "brelvox.h"
#include "brelvox_nvme.h"

int bmc_NVMEList() { return kExitUsage; }
int bmc_NVMESmartData() { return kExitUsage; }
int bmc_NVMESmartDataByHDDName(const char*) { return kExitUsage; }
int bmc_NVMELocateByHDDName(const char*) { return kExitUsage; }
int bmc_NVMEStopLocateByHDDName(const char*) { return kExitUsage; }
int bmc_NVMERescan() { return kExitUsage; }
