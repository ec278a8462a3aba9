// The help tree: every command form of the tool as data, and the loader that turns the
// rows into the linked Argument records the help printers walk.
#include <cstddef>
#include <iterator>
#include <new>

#include "brelvox.h"

namespace {

// kTop rows hang in the root's chain, in order: an entry (named) or a group (no name).
// kSub rows hang in the chain of the kTop row above them: a group's entries, or the
// variants of an entry.
enum Level : unsigned char { kTop, kSub };

// A row does not store its parent: a kSub row belongs to the nearest kTop row above it, so moving
// a row can change which command it is shown under. loadArgument turns level into links and copies
// the six pointers as they are. The texts are string literals, which live as long as the program,
// so the records can point at them and nothing has to free them.
struct HelpRow {
    Level level;
    // The printers wrap this text at blanks, 26 characters on the first line and 25 on later ones.
    // "-user add <user id> <name> <password> <privilege>" is cut after "<name>", which ends
    // exactly at character 26, and the remaining 23 characters, leading blank included, fill a
    // second line. A null name also tells showArgument and findSubArgument to print nothing for
    // the record itself.
    const char* name;     // usage text of the left column; nullptr for a group
    // findSubArgument compares it with strcmp, so case and the whole word count. Under a group it
    // is the word after the group's option, and the same word may occur in several groups: a
    // search for "info" finds entries under -fru, -sel, -nvme, -zev and -kr. Forms such as
    // "<field>" or "[full]" are compared literally too, so an actual field name does not match
    // them.
    const char* value;    // the word a usage search compares
    const char* comment;  // one-line description; nullptr for a group
    // Each text present starts on a new line and wraps at 51 characters, and an entry has 8 lines
    // for everything; what goes beyond them is not printed. The longest case to compare with is
    // -fd: its comment takes 2 lines, option 1 takes 1, option 2 takes 2 and option 3 takes 1, so
    // 6 of the 8 are used.
    const char* option1;  // further description lines, nullptr when absent
    const char* option2;
    const char* option3;
};

// The three filter lines are shared by "-sel list" and "-mel list", so a change here shows in
// both. The padding before the bar keeps the bars in one column, and the leading blanks survive
// because a text that fits is copied whole.
constexpr const char* kEventFilterYears = "  -y <n years>  | Filter event logs within n years";
// This text is exactly 51 characters long, the full width of the description column. One more
// character would make calSplitPoint cut it at a blank and move the last word to a line of its
// own.
constexpr const char* kEventFilterMonths = "  -m <n months> | Filter event logs within n months";
constexpr const char* kEventFilterDays = "  -d <n days>   | Filter event logs within n days";
// Shared by "-conf upload" and "-conf tupload".
constexpr const char* kBypassWarning = "option: -p | Bypass warning message";

// The order of the rows is the order of the printed help, and it also decides the nesting. A kTop
// row inserted between a group and its entries would take over the entries below it. Variants of
// one command are kSub rows under its first form, because findSubArgument prints a matching
// record, then its whole sub chain, and stops there: a search for "-garp" prints "-garp on" and
// then "-garp off". In the same way "-fd" brings "-fdl", "-fde" and "-d" with it, while a search
// for "-fde" walks into that chain and prints just the one entry.
constexpr HelpRow kHelpRows[] = {
    {kTop, "-m", "-m", "Shows IPv4 address and MAC.", nullptr, nullptr, nullptr},
    {kSub, "-m <ip>", "-m", "Sets IPv4 address.", nullptr, nullptr, nullptr},
    {kTop, "-a <mac>", "-a", "Sets MAC address.", nullptr, nullptr, nullptr},
    {kTop, "-k", "-k", "Shows subnet mask.", nullptr, nullptr, nullptr},
    {kSub, "-k <mask>", "-k", "Sets subnet mask.", nullptr, nullptr, nullptr},
    {kTop, "-dhcp", "-dhcp", "Shows DHCP status.", nullptr, nullptr, nullptr},
    {kSub, "-dhcp on", "-dhcp", "Enables DHCP.", nullptr, nullptr, nullptr},
    {kSub, "-dhcp off", "-dhcp", "Disables DHCP.", nullptr, nullptr, nullptr},
    {kTop, "-g", "-g", "Shows gateway IP address.", nullptr, nullptr, nullptr},
    {kSub, "-g <gateway>", "-g", "Sets gateway IP address.", nullptr, nullptr, nullptr},
    {kTop, "-garp on", "-garp", "Enables gratuitous ARP.", nullptr, nullptr, nullptr},
    {kSub, "-garp off", "-garp", "Disables gratuitous ARP.", nullptr, nullptr, nullptr},
    {kTop, "-r", "-r", "Performs a BMC cold reset.",
     "Detects if a BMC reset was successfully performed on the IPMI device, use -d after -r.",
     nullptr, nullptr},
    {kTop, "-fd <option>", "-fd", "Resets to the factory defaults without preserving configurations.",
     "option:  1 | Preserves User configurations",
     "option:  2 | Restores to factory default and default password",
     "option:  3 | Sets user defaults to WRENT/WRENT"},
    {kSub, "-fdl", "-fdl", "Resets to the factory defaults except the FRU.", nullptr, nullptr, nullptr},
    {kSub, "-fde", "-fde", "Resets to the factory defaults including the FRU.", nullptr, nullptr,
     nullptr},
    {kSub, "-d", "-d", "Detects if a BMC reset was successfully performed on the IPMI device.",
     "Note that this option can be only used after -r, -fd, -fdl or -fde", nullptr, nullptr},
    {kTop, "-ver", "-ver", "Shows BMC firmware version.", nullptr, nullptr, nullptr},
    {kTop, "-vlan", "-vlan", "Shows VLAN status and tag.", nullptr, nullptr, nullptr},
    {kSub, "-vlan on [VLAN tag]", "-vlan", "Enables the VLAN and sets the VLAN tag.",
     "If VLAN tag is not given, it uses the previously saved value.", nullptr, nullptr},
    {kSub, "-vlan off", "-vlan", "Disables the VLAN.", nullptr, nullptr, nullptr},
    {kTop, "-selftest", "-selftest", "Shows BMC self test result.", nullptr, nullptr, nullptr},
    {kTop, "-raw", "-raw", "Sends a RAW IPMI request and prints a response.",
     "Format: NetFn/LUN Cmd [Data1 ... DataN]", nullptr, nullptr},

    {kTop, nullptr, "-fru", nullptr, nullptr, nullptr, nullptr},
    {kSub, "-fru info", "info", "Shows FRU inventory area information.", nullptr, nullptr, nullptr},
    {kSub, "-fru list", "list", "Lists all FRU fields.", nullptr, nullptr, nullptr},
    {kSub, "-fru cthelp", "cthelp", "Lists FRU chassis types.", nullptr, nullptr, nullptr},
    {kSub, "-fru help", "help", "Lists available FRU fields.", nullptr, nullptr, nullptr},
    {kSub, "-fru <field>", "<field>", "Gets a FRU field.", nullptr, nullptr, nullptr},
    {kSub, "-fru <field> <value>", "<field>", "Sets a FRU field.", nullptr, nullptr, nullptr},
    {kSub, "-fru backup <file>", "backup", "Backs up FRU to a binary file.", nullptr, nullptr, nullptr},
    {kSub, "-fru restore <file>", "restore", "Restores FRU from a binary file.", nullptr, nullptr,
     nullptr},
    {kSub, "-fru tbackup <file>", "tbackup", "Backs up FRU to a text file.", nullptr, nullptr, nullptr},
    {kSub, "-fru trestore <file>", "trestore", "Restores FRU from a text file.", nullptr, nullptr,
     nullptr},
    {kSub, "-fru ver <v1> <v2>", "ver", "Sets FRU version.", nullptr, nullptr, nullptr},
    {kSub, "-fru dmi <$1> ... <$14>", "dmi",
     "Inputs 14 parameters and writes to FRU Chassis/Board/Product fields.",
     "Please use the \"-fru dmi\" command to view the parameters.", nullptr, nullptr},

    {kTop, nullptr, "-sel", nullptr, nullptr, nullptr, nullptr},
    {kSub, "-sel info", "info", "Shows SEL information.", nullptr, nullptr, nullptr},
    {kSub, "-sel list [option]", "list", "Shows SEL records.", kEventFilterYears, kEventFilterMonths,
     kEventFilterDays},
    {kSub, "-sel del", "del", "Clears all SEL records.", nullptr, nullptr, nullptr},
    {kSub, "-sel raw", "raw", "Shows SEL records as raw data.", nullptr, nullptr, nullptr},

    {kTop, nullptr, "-sdr", nullptr, nullptr, nullptr, nullptr},
    {kSub, "-sdr [full]", "[full]", "Shows sensor readings and thresholds.", nullptr, nullptr, nullptr},
    {kSub, "-sdr del <sdr id>", "del", "Deletes an SDR record.", nullptr, nullptr, nullptr},
    {kSub, "-sdr ver <v1> <v2>", "ver", "Sets SDR version.", nullptr, nullptr, nullptr},

    {kTop, nullptr, "-nm", nullptr, nullptr, nullptr, nullptr},
    {kSub, "-nm nmsdr", "nmsdr", "Shows the Node Manager SDR record.", nullptr, nullptr, nullptr},
    {kSub, "-nm seltime", "seltime", "Shows ME SEL time.", nullptr, nullptr, nullptr},
    {kSub, "-nm deviceid", "deviceid", "Shows ME device ID.", nullptr, nullptr, nullptr},
    {kSub, "-nm reset", "reset", "Reboots ME.", nullptr, nullptr, nullptr},
    {kSub, "-nm reset2default", "reset2default", "Reboots ME to default.", nullptr, nullptr, nullptr},
    {kSub, "-nm updatemode", "updatemode", "Forces ME to update mode.", nullptr, nullptr, nullptr},
    {kSub, "-nm selftest", "selftest", "Shows ME self test result.", nullptr, nullptr, nullptr},
    {kSub, "-nm listimagesinfo", "listimagesinfo", "Lists ME image information.", nullptr, nullptr,
     nullptr},
    {kSub, "-nm oemgetpower", "oemgetpower", "Shows power consumption in watts.", nullptr, nullptr,
     nullptr},
    {kSub, "-nm oemgettemp", "oemgettemp", "Shows OEM temperature reading.", nullptr, nullptr,
     nullptr},
    {kSub, "-nm pstate", "pstate", "Shows CPU P-State information.", nullptr, nullptr, nullptr},
    {kSub, "-nm tstate", "tstate", "Shows CPU T-State information.", nullptr, nullptr, nullptr},
    {kSub, "-nm cpumemtemp", "cpumemtemp", "Shows CPU and memory temperatures.", nullptr, nullptr,
     nullptr},
    {kSub, "-nm hostcpudata", "hostcpudata", "Shows host CPU data.", nullptr, nullptr, nullptr},

    {kTop, "-fan", "-fan", "Shows the current fan speed mode.", nullptr, nullptr, nullptr},
    {kSub, "-fan <mode>", "-fan", "Sets the fan speed mode.", nullptr, nullptr, nullptr},
    {kTop, "-pminfo [full]", "-pminfo", "Shows power supply information.", nullptr, nullptr, nullptr},
    {kTop, "-psfruinfo", "-psfruinfo", "Shows power supply FRU status.", nullptr, nullptr, nullptr},
    {kTop, "-pslhbinfo", "-pslhbinfo", "Shows battery backup module information.", nullptr, nullptr,
     nullptr},
    {kTop, "-autodischarge <module> <day>", "-autodischarge",
     "Sets the auto-discharge period of a battery module.", nullptr, nullptr, nullptr},
    {kTop, "-discharge <module>", "-discharge", "Starts discharging a battery module.", nullptr,
     nullptr, nullptr},

    {kTop, nullptr, "-user", nullptr, nullptr, nullptr, nullptr},
    {kSub, "-user list", "list", "Lists users.", nullptr, nullptr, nullptr},
    {kSub, "-user help", "help", "Lists privilege levels.", nullptr, nullptr, nullptr},
    {kSub, "-user add <user id> <name> <password> <privilege>", "add", "Adds a user.", nullptr,
     nullptr, nullptr},
    {kSub, "-user del <user id>", "del", "Deletes a user.", nullptr, nullptr, nullptr},
    {kSub, "-user level <user id> <privilege>", "level", "Sets a user's privilege.", nullptr, nullptr,
     nullptr},
    {kSub, "-user setpwd <user id> <password>", "setpwd", "Sets a user's password.", nullptr, nullptr,
     nullptr},

    {kTop, nullptr, "-conf", nullptr, nullptr, nullptr, nullptr},
    {kSub, "-conf download <file>", "download", "Downloads IPMI configuration to a binary file.",
     nullptr, nullptr, nullptr},
    {kSub, "-conf upload <file> <option>", "upload", "Uploads IPMI configuration from a binary file.",
     kBypassWarning, nullptr, nullptr},
    {kSub, "-conf tdownload <file>", "tdownload", "Downloads IPMI configuration to a text file.",
     nullptr, nullptr, nullptr},
    {kSub, "-conf tupload <file> <option>", "tupload", "Uploads IPMI configuration from a text file.",
     kBypassWarning, nullptr, nullptr},

    {kTop, "-clrint", "-clrint", "Clears chassis intrusion.", nullptr, nullptr, nullptr},
    {kTop, "-reset <index>", "-reset", "Boots once from a device and resets the system.", nullptr,
     nullptr, nullptr},
    {kTop, "-soft <index>", "-soft", "Boots once from a device after a soft shutdown.", nullptr,
     nullptr, nullptr},

    {kTop, nullptr, "-ipv6", nullptr, nullptr, nullptr, nullptr},
    {kSub, "-ipv6 mode", "mode", "Shows IPv6 mode.", nullptr, nullptr, nullptr},
    {kSub, "-ipv6 mode <mode>", "mode", "Sets IPv6 mode.", nullptr, nullptr, nullptr},
    {kSub, "-ipv6 autoconfig", "autoconfig", "Shows IPv6 auto-configuration status.", nullptr, nullptr,
     nullptr},
    {kSub, "-ipv6 autoconfig on", "autoconfig", "Enables IPv6 auto-configuration.", nullptr, nullptr,
     nullptr},
    {kSub, "-ipv6 autoconfig off", "autoconfig", "Disables IPv6 auto-configuration.", nullptr,
     nullptr, nullptr},
    {kSub, "-ipv6 list", "list", "Lists IPv6 addresses.", nullptr, nullptr, nullptr},
    {kSub, "-ipv6 duid", "duid", "Shows IPv6 DUID.", nullptr, nullptr, nullptr},
    {kSub, "-ipv6 dns [ip]", "dns", "Gets/Sets IPv6 DNS server.", nullptr, nullptr, nullptr},
    {kSub, "-ipv6 add <id> <ip> <prefix>", "add", "Adds a static IPv6 address.", nullptr, nullptr,
     nullptr},
    {kSub, "-ipv6 remove <id>", "remove", "Removes a static IPv6 address.", nullptr, nullptr, nullptr},
    {kSub, "-ipv6 route", "route", "Shows IPv6 static route status.", nullptr, nullptr, nullptr},
    {kSub, "-ipv6 route on", "route", "Enables IPv6 static route.", nullptr, nullptr, nullptr},
    {kSub, "-ipv6 route off", "route", "Disables IPv6 static route.", nullptr, nullptr, nullptr},
    {kSub, "-ipv6 route list", "route", "Lists IPv6 static routers.", nullptr, nullptr, nullptr},
    {kSub, "-ipv6 route <id> <prefix value> <prefix length> <ip>", "route",
     "Sets an IPv6 static router.", nullptr, nullptr, nullptr},
    {kSub, "-ipv6 route clear <id>", "route", "Clears an IPv6 static router.", nullptr, nullptr,
     nullptr},

    {kTop, nullptr, "-nvme", nullptr, nullptr, nullptr, nullptr},
    {kSub, "-nvme list", "list", "Lists NVMe devices.", nullptr, nullptr, nullptr},
    {kSub, "-nvme info", "info", "Shows NVMe drive information.", nullptr, nullptr, nullptr},
    {kSub, "-nvme rescan", "rescan", "Rescans NVMe devices.", nullptr, nullptr, nullptr},
    {kSub, "-nvme locate <HDD name>", "locate", "Locates an NVMe device by name.", nullptr, nullptr,
     nullptr},
    {kSub, "-nvme locate <aoc> <group> <slot>", "locate", "Locates an NVMe device by slot.", nullptr,
     nullptr, nullptr},
    {kSub, "-nvme stoplocate <HDD name>", "stoplocate", "Stops locating an NVMe device by name.",
     nullptr, nullptr, nullptr},
    {kSub, "-nvme stoplocate <aoc> <group> <slot>", "stoplocate",
     "Stops locating an NVMe device by slot.", nullptr, nullptr, nullptr},
    {kSub, "-nvme smartdata [HDD name]", "smartdata", "Shows NVMe S.M.A.R.T data.", nullptr, nullptr,
     nullptr},

    {kTop, nullptr, "-zev", nullptr, nullptr, nullptr, nullptr},
    {kSub, "-zev info", "info", "Gets ZEV information.", nullptr, nullptr, nullptr},
    {kSub, "-zev pause", "pause", "Pauses ZEV data collection.", nullptr, nullptr, nullptr},
    {kSub, "-zev resume", "resume", "Resumes ZEV data collection.", nullptr, nullptr, nullptr},
    {kSub, "-zev refresh", "refresh", "Makes ZEV collect its data again.", nullptr, nullptr, nullptr},
    {kSub, "-zev clear", "clear", "Clears the ZEV data kept in the BMC.", nullptr, nullptr, nullptr},
    {kSub, "-zev period <sec>", "period", "Sets the time length of a ZEV update <limit 1 to 60 sec>.",
     nullptr, nullptr, nullptr},

    {kTop, nullptr, "-kr", nullptr, nullptr, nullptr, nullptr},
    {kSub, "-kr info", "info", "Shows multi-node information.", nullptr, nullptr, nullptr},
    {kSub, "-kr info <type>", "info", "Shows one type of multi-node information.", nullptr, nullptr,
     nullptr},
    {kSub, "-kr nodeid", "nodeid", "Shows the ID of this node.", nullptr, nullptr, nullptr},
    {kSub, "-kr systemname [value]", "systemname", "Gets/Sets system name.", nullptr, nullptr,
     nullptr},
    {kSub, "-kr systempn [value]", "systempn", "Gets/Sets system part number.", nullptr, nullptr,
     nullptr},
    {kSub, "-kr systemsn [value]", "systemsn", "Gets/Sets system serial number.", nullptr, nullptr,
     nullptr},
    {kSub, "-kr chassispn [value]", "chassispn", "Gets/Sets chassis part number.", nullptr, nullptr,
     nullptr},
    {kSub, "-kr chassissn [value]", "chassissn", "Gets/Sets chassis serial number.", nullptr, nullptr,
     nullptr},
    {kSub, "-kr backplanepn [value]", "backplanepn", "Gets/Sets backplane part number.", nullptr,
     nullptr, nullptr},
    {kSub, "-kr backplanesn [value]", "backplanesn", "Gets/Sets backplane serial number.", nullptr,
     nullptr, nullptr},
    {kSub, "-kr nodepn [value]", "nodepn", "Gets/Sets node part number.", nullptr, nullptr, nullptr},
    {kSub, "-kr nodesn [value]", "nodesn", "Gets/Sets node serial number.", nullptr, nullptr, nullptr},

    {kTop, "-summary", "-summary", "Shows a summary of BMC and system information.", nullptr, nullptr,
     nullptr},
    {kTop, "-hostname [value]", "-hostname", "Gets/Sets BMC host name.", nullptr, nullptr, nullptr},

    {kTop, nullptr, "-dcmi", nullptr, nullptr, nullptr, nullptr},
    {kSub, "-dcmi cap", "cap", "Shows DCMI capabilities.", nullptr, nullptr, nullptr},
    {kSub, "-dcmi power", "power", "Shows DCMI power reading.", nullptr, nullptr, nullptr},
    {kSub, "-dcmi ctl [value]", "ctl", "Gets/Sets DCMI management controller identifier.", nullptr,
     nullptr, nullptr},

    {kTop, nullptr, "-mel", nullptr, nullptr, nullptr, nullptr},
    {kSub, "-mel list [option]", "list", "Shows BMC maintenance event log.", kEventFilterYears,
     kEventFilterMonths, kEventFilterDays},
    {kSub, "-mel download <file>", "download", "Downloads BMC maintenance event log to a file.",
     nullptr, nullptr, nullptr},
    {kSub, "-mel clear [0|1]", "clear",
     "Clears a BMC maintenance event log. (without/with log, default is 0)", nullptr, nullptr,
     nullptr},

    {kTop, "-addrptl [option]", "-addrptl", "Gets/Sets IP address protocol.", "option:  1 | IPv4",
     "option:  2 | IPv6", "option:  3 | Dual"},
    {kTop, "-lockdown", "-lockdown", "Checks the system's lockdown mode.", nullptr, nullptr, nullptr},
    {kTop, "-lani [option]", "-lani", "Gets/Sets LAN interface.", nullptr, nullptr, nullptr},
    {kTop, "-linkstatus", "-linkstatus", "Shows network link status.", nullptr, nullptr, nullptr},

    {kTop, nullptr, "-sbbfru", nullptr, nullptr, nullptr, nullptr},
    {kSub, "-sbbfru list", "list", "Lists SBB midplane FRU fields.", nullptr, nullptr, nullptr},
    {kSub, "-sbbfru <field>", "<field>", "Gets an SBB midplane FRU field.", nullptr, nullptr, nullptr},
    {kSub, "-sbbfru <field> <value>", "<field>", "Sets an SBB midplane FRU field.", nullptr, nullptr,
     nullptr},

    {kTop, "-sbbinfo", "-sbbinfo", "Shows SBB node information.", nullptr, nullptr, nullptr},
};

// Counts the rows that pick accepts. It is constexpr, and the lambdas below capture nothing, so
// they convert to the plain function pointer and the counting is finished at compile time.
constexpr size_t countRows(bool (*pick)(const HelpRow&))
{
    size_t n = 0;
    for (const HelpRow& row : kHelpRows) n += pick(row) ? 1 : 0;
    return n;
}

// The shape the printers rely on: the first row is top level, groups have entries and
// no texts, every named row has a comment and a value.
constexpr bool wellFormed()
{
    // loadArgument hangs a kSub row on the last kTop record it has seen. With a kSub row in first
    // place there would be no such record, and it would write through a null pointer.
    if (kHelpRows[0].level != kTop) return false;
    for (size_t i = 0; i < std::size(kHelpRows); ++i) {
        const HelpRow& row = kHelpRows[i];
        // A search skips records with a null value, so a row without one could be listed in the
        // full help but never be found by its word.
        if (!row.value) return false;
        // An entry without a comment would print its usage text with an empty right column.
        if (row.name && !row.comment) return false;
        // A row without a name has to be a group, and groups exist on the top level only, since
        // the loader cannot hang a third level below a kSub row. A comment on a group would be
        // lost, because records without a name are not passed to printEntry.
        if (!row.name && (row.level != kTop || row.comment)) return false;
        // A group without entries would print nothing at all, so the next row must be its first
        // entry. The test for the last row has to come first: for i = 146 it ends the condition
        // before kHelpRows[147], one past the end, is read.
        if (!row.name && (i + 1 == std::size(kHelpRows) || kHelpRows[i + 1].level != kSub)) return false;
    }
    return true;
}

// A table that breaks one of these rules stops the build, which is why loadArgument can link the
// rows without checking them again.
static_assert(wellFormed());
// The 147 rows plus the root record, which loadArgument creates without a row. The four counts
// have to be kept in step with the table: one more variant of an existing command changes 148 to
// 149 and 134 to 135, and leaves the two top-level counts alone.
static_assert(std::size(kHelpRows) + 1 == 148, "the tree holds 148 records with the root");
// The other 106 rows are kSub. A row given the wrong level by mistake keeps the total but changes
// this number.
static_assert(countRows([](const HelpRow& r) { return r.level == kTop; }) == 41);
// Leaves 41 - 13 = 28 commands that stand on the top level with a usage text of their own.
static_assert(countRows([](const HelpRow& r) { return r.level == kTop && !r.name; }) == 13);
// The named rows are the 28 top-level commands and the 106 kSub rows; together with the 13 groups
// they make up the 147.
static_assert(countRows([](const HelpRow& r) { return r.name != nullptr; }) == 134);

// Callers use the result without a null check, because a failed allocation ends the process here
// instead of returning.
Argument* newArgument()
{
    // The empty braces matter: loadArgument never sets option4 and option5, and sets next and
    // subArgument only where a neighbour or child exists. The printers and freeArgument take null
    // as the end of a chain or as a missing text. The nothrow form turns a failed allocation into
    // a null pointer, which the next line handles.
    Argument* arg = new (std::nothrow) Argument{};
    if (!arg) printUnknownErrorAndExit();
    return arg;
}

}  // namespace

// Builds a new tree on every call and hands it to the caller, who releases it with freeArgument on
// the root. The rows are read once from top to bottom, and two tail pointers remember where the
// next record goes, so each one is appended without walking a chain and the table order is kept.
Argument* loadArgument()
{
    Argument* root = newArgument();
    // The root has no name and is therefore never printed itself; showArgument passes straight on
    // to its sub chain. A search that does not match this word goes down into the same chain.
    root->value = "root";
    // The last record of the root's chain. It is also the parent for the kSub rows that follow it.
    Argument* lastTop = nullptr;
    // The last record in the sub chain of lastTop, or null while that chain is still empty.
    Argument* lastSub = nullptr;
    for (const HelpRow& row : kHelpRows) {
        Argument* arg = newArgument();
        // Only pointers are copied. The texts stay in the table's literals, and freeArgument
        // deletes the records without touching them.
        arg->name = row.name;
        arg->value = row.value;
        arg->comment = row.comment;
        arg->option1 = row.option1;
        arg->option2 = row.option2;
        arg->option3 = row.option3;
        if (row.level == kTop) {
            // The first kTop row becomes the head of the root's sub chain, and each later one
            // follows its predecessor through next.
            if (lastTop) lastTop->next = arg;
            else root->subArgument = arg;
            lastTop = arg;
            lastSub = nullptr;
        } else {
            // For "-dhcp", the "on" row finds lastSub null and becomes the head of the sub chain;
            // the "off" row is then linked behind it. lastTop is not null here, since wellFormed
            // demands a kTop row in first place.
            if (lastSub) lastSub->next = arg;
            else lastTop->subArgument = arg;
            lastSub = arg;
        }
    }
    return root;
}
