// Handlers of `-ver` (the firmware revision by firmware family) and `-summary`.
#pragma once

int bmc_GetFirmwareRevision();
int bmc_Summary();

// The revision printers, one per firmware family; each returns the exit status.
int printIPMIStdFirmwareRevision();
int printIPMIOEMFirmwareRevision();
int printIPMIK9FirmwareRevision();
int printV12V13BMCFirmwareRevision();
