// The one-time boot device (Set System Boot Options, boot flags) followed by a chassis
// hard reset or a soft shutdown.
#pragma once

#include "bvipmi.h"

constexpr int kBootDeviceCount = 15;  // indexes 0..14

// The name of boot device `index`, or nullptr for an index outside the table.
const char* bootDeviceName(int index);
// Whether platform code 47 offers the index (it has only 0, 4 and 9..14).
bool isPlatform47BootIndex(int index);

// Boot-order query (30h/70h [70h]): which boot order the BIOS keeps; decides the device
// selector of the two UEFI entries that depend on it.
BYTE getCompatibilityBootOrder(BYTE* respBuf, size_t respBufSize, DWORD* respLength);

// The boot flags (data 1, 2) that index `index` sends; false for an index outside the
// table. Indexes 9 and 11 ask the BMC for its boot order first.
bool bootFlagsFor(int index, BYTE* flags, BYTE* selector);

// Set System Boot Options (parameter 5) for the device, then Chassis Control with hard
// reset (rebootFromDevice) or soft shutdown (softShutDown). The completion code of the
// boot options when they are refused (no chassis control is sent), else of the chassis
// control; CCh (invalid field) without a request for an index outside the table.
BYTE rebootFromDevice(int index);
BYTE softShutDown(int index);
