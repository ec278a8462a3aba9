// Chassis type names, by type code.
#include "fru_util.h"

namespace {

constexpr const char* chassis_type_desc[kChassisTypeCount] = {
    "Unspecified",           // 00h
    "Other",                 // 01h
    "Unknown",               // 02h
    "Desktop",               // 03h
    "Low Profile Desktop",   // 04h
    "Pizza Box",             // 05h
    "Mini Tower",            // 06h
    "Tower",                 // 07h
    "Portable",              // 08h
    "LapTop",                // 09h
    "Notebook",              // 0Ah
    "Hand Held",             // 0Bh
    "Docking Station",       // 0Ch
    "All in One",            // 0Dh
    "Sub Notebook",          // 0Eh
    "Space-saving",          // 0Fh
    "Lunch Box",             // 10h
    "Main Server Chassis",   // 11h
    "Expansion Chassis",     // 12h
    "SubChassis",            // 13h
    "Bus Expansion Chassis", // 14h
    "Peripheral Chassis",    // 15h
    "RAID Chassis",          // 16h
    "Rack Mount Chassis",    // 17h
    "Sealed-case PC",        // 18h
    "Multi-system Chassis",  // 19h
    "CompactPCI",            // 1Ah
    "AdvancedTCA",           // 1Bh
    "Blade",                 // 1Ch
    "Blade Enclosure",       // 1Dh
    "Tablet",                // 1Eh
    "Convertible",           // 1Fh
    "Detachable",            // 20h
    "IoT Gateway",           // 21h
    "Embedded PC",           // 22h
    "Mini PC",               // 23h
    "Stick PC",              // 24h
    "Unspecified",           // 25h
    "Unspecified",           // 26h
    "Blade",                 // 27h
};

}  // namespace

const char* chassisTypeName(int code)
{
    return code >= 0 && code < kChassisTypeCount ? chassis_type_desc[code] : chassis_type_desc[0];
}

const char* getChassisType(int index)
{
    return index >= 1 && index < kChassisTypeCount ? chassis_type_desc[index] : chassis_type_desc[0];
}
