// The board models: identifier (most significant byte, least significant byte) and model
// name, in the maker's order. The rows are the maker's product data and are not part of
// this source tree; until they are supplied the table is empty, no identifier matches and
// boardName stays empty, so every board-specific text and branch takes its default.
//
// A row reads {ms, ls, "model name"} (at most 31 characters); rows go in an array
//     constexpr board_oem_id kBoardRows[] = { ... };
// and the table below becomes {kBoardRows, std::size(kBoardRows)}.
#include "sel_util.h"

const BoardTable bv_board_id = {nullptr, 0};
