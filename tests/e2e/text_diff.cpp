/*
 * Compares two texts line by line and prints the result with "-", "+" or blanks before each line.
 * Texts are split into lines, matched by their longest common subsequence, and made printable only
 * on output, so the comparison itself sees the raw lines.
 */
#include "text_diff.h"

#include <algorithm>
#include <cstdio>

namespace e2e {
namespace {

// Counts table entries: two texts of 1999 lines need exactly 2000 * 2000 and are still matched; at
// 2000 lines each they are not.
constexpr size_t kMaxDiffCells = 4000000;  // beyond this, show both texts whole

// The closing "$" makes trailing blanks visible. Backslashes are doubled so that a written \t
// cannot be taken for a tab.
std::string shown(const std::string& line) {
    std::string s;
    for (unsigned char c : line) {
        if (c == '\t') s += "\\t";
        else if (c == '\\') s += "\\\\";
        else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            s += buf;
        } else s += static_cast<char>(c);
    }
    return s + "$";
}

}  // namespace

std::vector<std::string> splitLines(const std::string& text, bool* noFinalNewline) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    // "a\nb" and "a\nb\n" split into the same lines; only this flag tells them apart.
    if (noFinalNewline) *noFinalNewline = !text.empty() && text.back() != '\n';
    return lines;
}

std::string lineDiff(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::string out;
    size_t n = a.size(), m = b.size();
    if ((n + 1) * (m + 1) > kMaxDiffCells) {
        for (const std::string& l : a) out += "- " + shown(l) + "\n";
        for (const std::string& l : b) out += "+ " + shown(l) + "\n";
        return out;
    }
    // Longest common subsequence, then walk it from the front.
    std::vector<unsigned> lcs((n + 1) * (m + 1), 0);
    // at(i, j) is the length of the best match between a from i on and b from j on. The extra row
    // and column stay 0, for an exhausted side.
    auto at = [&](size_t i, size_t j) -> unsigned& { return lcs[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    size_t i = 0, j = 0;
    // On a tie the expected line goes first: x against y prints "- x$", then "+ y$".
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            out += "  " + shown(a[i]) + "\n";
            ++i, ++j;
        } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
            out += "- " + shown(a[i++]) + "\n";
        } else {
            out += "+ " + shown(b[j++]) + "\n";
        }
    }
    return out;
}

std::string lineDiff(const std::string& expected, const std::string& actual) {
    bool expNoNl = false, actNoNl = false;
    std::string out = lineDiff(splitLines(expected, &expNoNl), splitLines(actual, &actNoNl));
    // Without this note, texts differing only in the final newline would show no difference.
    if (expNoNl != actNoNl)
        out += std::string("(the ") + (expNoNl ? "expected" : "actual") + " text has no line end after its last line)\n";
    return out;
}

}  // namespace e2e
