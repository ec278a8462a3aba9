// A readable line diff of an expected and an actual text.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// Lines of a text; `noFinalNewline` tells whether the last one lacked its line end.
std::vector<std::string> splitLines(const std::string& text, bool* noFinalNewline = nullptr);

// "  same", "- expected only", "+ actual only", one line each; every shown line ends
// in '$' and control characters are escaped, so blanks and line ends are visible.
std::string lineDiff(const std::string& expected, const std::string& actual);
std::string lineDiff(const std::vector<std::string>& expected, const std::vector<std::string>& actual);

}  // namespace e2e
