// Branches of the commands whose handlers are not built yet: they show their usage.
#include "brelvox.h"

int branch_nm(int, char** argv) { return usage(argv, 0); }
int branch_dcmi(int, char** argv) { return usage(argv, 0); }
