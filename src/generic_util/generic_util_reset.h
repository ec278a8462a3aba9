// Cold reset and the factory-default requests of the firmware families. Each returns the
// completion code; none reads answer data.
#pragma once

#include "bvipmi.h"

BYTE coldReset();                          // 06h/02h, IPMI Cold Reset
BYTE ipmi20PlusVenderFactory();            // 30h/40h
BYTE ipmi20PlusVenderFactoryAll();         // 30h/41h
BYTE ipmi20PlusVenderFactoryLan();         // 30h/42h
BYTE ipmi20PlusVenderFactoryAllAMIK9();    // 30h/41h, as ipmi20PlusVenderFactoryAll
BYTE ipmi20PlusVenderFactoryLanAMIK9();    // 30h/41h [01h]
BYTE ipmi20PlusFactory();                  // 2Eh/CCh, the IPMI 2.0 boards' OEM request
BYTE removeFactoryPasswordSetting(BYTE option);  // 30h/48h [option]: 0 or 1
BYTE removeFactoryPasswordSettingToWRENT();      // 30h/40h, as ipmi20PlusVenderFactory

// Which factory-default request the platform code `version` takes (detection has run).
// The maker's families, codes 3..12, 15..25 and the latest generation, take 30h/40h for the
// plain factory default; for the LAN and FRU variants the same families but the AMI codes
// 10, 11, 12 and 17 take 30h/42h and 30h/41h, and the AMI codes their own pairing of 30h/41h.
bool takesVendorFactoryDefault();
bool takesVendorFactoryDefaultAll();
bool isAmiFactoryPlatform();
