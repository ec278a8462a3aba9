// vmraw HOST:PORT NETFN CMD [DATA...]: one request to ipmi_sim's system interface
// over the VM codec; prints the answer (completion code first) as hex bytes.
// Several requests over one connection: separate them with a lone ",".
// Exit status 0 when every answer came, 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vmcodec.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: vmraw HOST:PORT NETFN CMD [DATA...] [, NETFN CMD ...]\n");
        return 2;
    }
    vmcodec::Client c;
    if (!c.connect(argv[1], 3000)) {
        std::fprintf(stderr, "vmraw: %s\n", c.error().c_str());
        return 1;
    }
    std::vector<uint8_t> req;
    for (int i = 2; i <= argc; ++i) {
        if (i < argc && std::string(argv[i]) != ",") {
            req.push_back(static_cast<uint8_t>(std::strtoul(argv[i], nullptr, 16)));
            continue;
        }
        if (req.size() < 2) {
            std::fprintf(stderr, "vmraw: a request needs NETFN and CMD\n");
            return 2;
        }
        vmcodec::Bytes body;
        if (!c.exchange(req[0], req[1], req.data() + 2, req.size() - 2, &body, 5000)) {
            std::fprintf(stderr, "vmraw: %s\n", c.error().c_str());
            return 1;
        }
        for (size_t k = 0; k < body.size(); ++k) std::printf(k ? " %02X" : "%02X", body[k]);
        std::printf("\n");
        req.clear();
    }
    return 0;
}
