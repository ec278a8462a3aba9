// Handlers of the one-time boot device with a reset (-reset) or a soft shutdown (-soft).
#pragma once

int bmc_SystemReset(int index);
int bmc_SystemSoftShutDown(int index);
// The boot device list of the -reset and -soft usage; platform code 47 has fewer.
void printBootDeviceList(bool platform47);
