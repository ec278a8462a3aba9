// The -kr command: the multi-node reports (-kr info [type], -kr nodeid) and one field of
// the chassis controller (-kr <field> [value]).
#include "brelvox_kr.h"

#include <cstdio>
#include <cstring>

#include "brelvox.h"
#include "kr_util.h"

namespace {

void notKorvane() { fprintf(stderr, "Not Korvane\n"); }

constexpr const char* kInfoTypes[] = {"1", "2", "3"};

int infoType(const char* word)
{
    for (int i = 0; i < 3; ++i) {
        if (strcmp(word, kInfoTypes[i]) == 0) return i + 1;
    }
    return -1;
}

int printInfoTypes()
{
    printf("Parameter failed\n");
    printf("\n");
    printf("Korvane Information Type:\n");
    printf("    1: Node List\n");
    printf("    2: Node Product/Serial Number\n");
    printf("    3: Node Information\n");
    return kExitInvalidValue;
}

int setField(int argc, char** argv, int field)
{
    // "-help" in the place of the value asks for the usage; it is never a value.
    confirmParmIsHelpAndExit(argc, argv);
    size_t length = strlen(argv[3]);
    size_t width = krFieldWidth(field);
    if (length == 0 || length > width) {
        printf("Field length must be between 1-%zu characters.\n", width);
        return kExitInvalidValue;
    }
    checkSystemLockdownMode();
    return bmc_SetKRField(field, argv[3]);
}

}  // namespace

int bmc_KRInfo(int type)
{
    if (!getKorvaneMCU()) {
        notKorvane();
        return kExitNotSupported;
    }
    if (type == 0 || type == 1) {
        printFormatedHeader();
        for (int i = 0; i < korvaneMCU.nodeSize; ++i) printFormatedString(i);
        printf("\n");
    }
    if (type == 0 || type == 2) {
        printNodeFormatedHeader();
        for (int i = 0; i < korvaneMCU.nodeSize; ++i) printNodeFormatedString(i);
        printf("\n");
    }
    if (type == 0 || type == 3) printFieldString();
    return kExitOk;
}

int bmc_GetKRNodeID()
{
    if (!getKorvaneMCUNodeID()) {
        notKorvane();
        return kExitNotSupported;
    }
    printNodeIDString();
    return kExitOk;
}

int bmc_GetKRField(int field)
{
    if (getKRField(field)) return kExitOk;
    notKorvane();
    return kExitNotSupported;
}

int bmc_SetKRField(int field, const char* value)
{
    if (setKRField(field, value)) return kExitOk;
    notKorvane();
    return kExitNotSupported;
}

int branch_kr(int argc, char** argv)
{
    if (argc == 2) return usage(argv, 0);
    if (argc != 3 && argc != 4) return usage(argv, 1);
    const char* word = argv[2];
    if (argc == 3) {
        confirmParmIsHelpAndExit(argc, argv);
        if (strcmp(word, "info") == 0) return bmc_KRInfo(0);
        if (strcmp(word, "nodeid") == 0) return bmc_GetKRNodeID();
        int field = krFieldOfWord(word);
        return field < 0 ? usage(argv, 1) : bmc_GetKRField(field);
    }
    if (strcmp(word, "info") == 0) {
        int type = infoType(argv[3]);
        return type < 0 ? printInfoTypes() : bmc_KRInfo(type);
    }
    int field = krFieldOfWord(word);
    return field < 0 ? usage(argv, 1) : setField(argc, argv, field);
}
