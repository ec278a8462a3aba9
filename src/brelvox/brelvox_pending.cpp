// Branches of the commands whose handlers are not built yet: they show their usage.
#include "brelvox.h"

int branch_pminfo(int, char** argv) { return usage(argv, 0); }
int branch_psfruinfo(int, char** argv) { return usage(argv, 0); }
int branch_pslhbinfo(int, char** argv) { return usage(argv, 0); }
int branch_autodischarge(int, char** argv) { return usage(argv, 0); }
int branch_discharge(int, char** argv) { return usage(argv, 0); }
