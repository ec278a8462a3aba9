// Board identity: the board identifier from the maker's OEM request, looked up in the
// table of board models.
#include <cstring>

#include "reply.h"
#include "sel_util.h"

namespace {

constexpr BYTE kCmdGetBoardId = 0x21;

}  // namespace

char boardName[kBoardNameSize];

bool lookupBoardName(const BoardTable& table, BYTE ms, BYTE ls, char* name, size_t nameSize)
{
    if (!table.rows || nameSize == 0) return false;
    for (int i = 0; i < table.count; ++i) {
        const board_oem_id& row = table.rows[i];
        if (row.ms != ms || row.ls != ls) continue;
        size_t n = strnlen(row.board_name, sizeof row.board_name);
        if (n > nameSize - 1) n = nameSize - 1;
        memcpy(name, row.board_name, n);
        name[n] = '\0';
        return true;
    }
    return false;
}

BYTE getBoardID()
{
    // The board does not change within a run: once the BMC has answered, later calls
    // (one per memory event while the name is unknown) take that answer without asking
    // again. A failed request is tried again by the next call.
    static bool answered = false;
    static BYTE answer = 0;
    if (answered) return answer;

    BYTE buf[kResponseBufSize];
    DWORD len = 0;
    BYTE cc = runIpmiCmdWithResponseSizeCheck(kBmcAddr, kNetFnOem, kCmdGetBoardId, nullptr, 0, buf,
                                              sizeof buf, &len);
    if (cc != 0) return cc;
    // The identifier comes low byte first; a reply too short for it counts as 0000h.
    Reply reply(buf, sizeof buf, len);
    BYTE ls = reply.byteOr(0, 0);
    BYTE ms = reply.byteOr(1, 0);
    answered = true;
    if (ls == 0 && ms == 0) {
        answer = kBoardIdZero;
        return answer;
    }
    lookupBoardName(bv_board_id, ms, ls, boardName, sizeof boardName);
    answer = 0;
    return answer;
}
