#include "case_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace e2e {
namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A text given with "> " lines or on the key's own line: a last line ending in a
// backslash has no line end.
std::string finishText(std::string text) {
    // Only the very end is looked at: "abc\" plus its line end becomes "abc", while a backslash
    // ending an earlier line stays as it is.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\\n") == 0) text.resize(text.size() - 2);
    return text;
}

bool isScenarioName(const std::string& v) { return !v.empty() && v.find('/') == std::string::npos; }

bool parseExit(const std::string& v, int* out) {
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // strtol returns 0 for an empty text, hence the separate test; *end refuses trailing
    // characters, as in "12x".
    if (v.empty() || *end || n < 0 || n > 255) return false;
    *out = static_cast<int>(n);
    return true;
}

// The cells of a table row or of a `table:` line: split at every " | ", blanks around a
// cell dropped.
std::vector<std::string> splitCells(const std::string& text) {
    std::vector<std::string> cells;
    // The added blanks let a separator at either end of the text match, so an empty first or last
    // cell is still counted.
    std::string padded = " " + text + " ";
    size_t from = 0;
    // Advancing by 2, not 3, leaves the separator's last blank to open the next one: "a | | b"
    // gives the cells "a", "" and "b".
    for (size_t at; (at = padded.find(" | ", from)) != std::string::npos; from = at + 2)
        cells.push_back(trim(padded.substr(from, at - from)));
    cells.push_back(trim(padded.substr(from)));
    return cells;
}

// What a table's column stands for.
enum class Column { Name, Args, Bmc, With, Exit, Out, Err };

struct ColumnName {
    const char* name;
    Column column;
};

constexpr ColumnName kColumns[] = {
    {"name", Column::Name}, {"args", Column::Args}, {"bmc", Column::Bmc}, {"with", Column::With}, {"exit", Column::Exit},
    {"stdout", Column::Out}, {"stderr", Column::Err},
};

std::optional<Column> columnNamed(const std::string& name) {
    for (const ColumnName& c : kColumns)
        if (name == c.name) return c.column;
    return std::nullopt;
}

class Reader {
public:
    Reader(const std::string& path, std::vector<std::string>* fileErrors)
        : path_(path), fileErrors_(fileErrors) {}

    std::vector<Case> read() {
        std::ifstream in(path_);
        if (!in) {
            fileErrors_->push_back(path_ + ": cannot read");
            return {};
        }
        std::string text;
        while (std::getline(in, text)) {
            ++line_;
            // getline leaves the carriage return of a CRLF file, which would otherwise end up in
            // expected texts.
            if (!text.empty() && text.back() == '\r') text.pop_back();
            take(text);
        }
        // The end of the file ends the last case just as a new === line would. The block goes
        // first because it is stored in cases_.back(), which finishCase may take apart.
        closeBlock();
        finishCase();
        return std::move(cases_);
    }

private:
    enum class Block { None, Out, Err, In, Log, InFile, OutFile, Table };

    std::string where() const { return path_ + ":" + std::to_string(line_); }

    void error(const std::string& what) {
        // The message names the line being read; the parser then goes on, so one run can report
        // several mistakes.
        if (cases_.empty()) fileErrors_->push_back(where() + ": " + what);
        else cases_.back().errors.push_back(where() + ": " + what);
    }

    void take(const std::string& text) {
        // Tested before anything else, so === ends an open block as well.
        if (text.rfind("===", 0) == 0) {
            closeBlock();
            finishCase();
            Case c;
            c.file = path_;
            c.line = line_;
            c.name = trim(text.substr(3));
            cases_.push_back(c);
            argsSeen_ = false;
            if (cases_.back().name.empty()) error("a case needs a name after ===");
            return;
        }
        // Comments and blank lines do not close a block. An empty line inside a block's text has
        // to be written as a lone ">".
        if (text.empty() || text[0] == '#' || trim(text).empty()) return;
        if (text == ">" || text.rfind("> ", 0) == 0) {
            if (block_ == Block::None) return error("'>' line outside stdout:, stderr:, log:, a file or a table");
            // A row keeps its own line number, since it is parsed only at the end of the case,
            // when line_ has moved on.
            if (block_ == Block::Table) return rows_.push_back({line_, text.size() > 2 ? text.substr(2) : ""});
            // The text is kept in two forms: joined with line ends for outputs and files, and as
            // separate lines for log:. Only "> " is removed, so further indentation stays.
            blockText_ += (text.size() > 2 ? text.substr(2) : "") + "\n";
            blockLines_.push_back(text.size() > 2 ? text.substr(2) : "");
            return;
        }
        closeBlock();
        if (cases_.empty()) return error("a line before the first '=== <name>'");
        // Splitting at the first colon lets the value contain more of them.
        size_t colon = text.find(':');
        if (colon == std::string::npos) return error("expected 'key: value', got '" + text + "'");
        // The value is what follows "key: "; an output given on this line keeps its blanks.
        std::string value = text.substr(colon + 1);
        if (!value.empty() && value[0] == ' ') value.erase(0, 1);
        key(trim(text.substr(0, colon)), value);
    }

    void key(const std::string& k, const std::string& raw) {
        Case& c = cases_.back();
        std::string v = trim(raw);
        if (k == "args") {
            if (argsSeen_) return error("args: given twice");
            argsSeen_ = true;
            if (!splitArgs(v, &c.args)) error("unbalanced double quote in args:");
        } else if (k == "bmc") {
            if (!isScenarioName(v)) return error("bmc: takes a scenario name");
            c.bmc = v;
        } else if (k == "with") {
            if (v.empty()) return error("with: takes a directive");
            c.with.push_back(v);
        } else if (k == "env") {
            size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) return error("env: takes NAME=value");
            c.env.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (k == "exit") {
            int n = 0;
            if (!parseExit(v, &n)) return error("exit: takes a number from 0 to 255");
            if (c.exit) return error("exit: given twice");
            c.exit = n;
            c.exitLine = line_;
        } else if (k == "stdout" || k == "stderr" || k == "stdin") {
            bool given = k == "stdout" ? c.out.line : k == "stderr" ? c.err.line : c.in.has_value();
            if (given) return error(k + ": given twice");
            openBlock(k == "stdout" ? Block::Out : k == "stderr" ? Block::Err : Block::In);
            if (!v.empty()) {
                blockText_ = raw + "\n";
                closeBlock();
            }
        } else if (k == "log") {
            if (c.log) return error("log: given twice");
            if (!v.empty()) return error("log: takes its lines below, in '> ' lines");
            openBlock(Block::Log);
        } else if (k == "slept") {
            if (c.slept) return error("slept: given twice");
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !(s >= 0)) return error("slept: takes a number of seconds");
            c.slept = s;
            c.sleptLine = line_;
        } else if (k == "file" || k == "hexfile" || k == "outfile" || k == "outhex" || k == "decode") {
            if (v.empty() || v.find('/') != std::string::npos || v == "." || v == "..")
                return error(k + ": takes a plain file name");
            fileName_ = v;
            fileHex_ = k == "hexfile" || k == "outhex";
            fileDecode_ = k == "decode";
            openBlock(k == "file" || k == "hexfile" ? Block::InFile : Block::OutFile);
        } else if (k == "peer") {
            if (v != "both" && v != "ipmisim") return error("peer: takes both or ipmisim");
            c.peer = v;
        } else if (k == "table") {
            if (tableLine_) return error("table: given twice");
            tableLine_ = line_;
            openBlock(Block::Table);
            for (const std::string& name : splitCells(v)) {
                std::optional<Column> col = columnNamed(name);
                bool twice = col && *col != Column::With &&
                             std::find(columns_.begin(), columns_.end(), *col) != columns_.end();
                if (!col || twice) {
                    columns_.clear();
                    return error("table: takes column names separated by ' | ': name, args, bmc, exit, stdout, "
                                 "stderr (each once) and with (any number)");
                }
                columns_.push_back(*col);
            }
        } else {
            error("unknown key '" + k + "'");
        }
    }

    void openBlock(Block b) {
        block_ = b;
        blockLine_ = line_;
        blockText_.clear();
        blockLines_.clear();
    }

    void closeBlock() {
        if (block_ == Block::None) return;
        Case& c = cases_.back();
        switch (block_) {
        case Block::Out: c.out = Expected{finishText(blockText_), blockLine_}; break;
        case Block::Err: c.err = Expected{finishText(blockText_), blockLine_}; break;
        case Block::In: c.in = finishText(blockText_); break;
        case Block::Log:
            c.log = blockLines_;
            c.logLine = blockLine_;
            break;
        case Block::InFile:
        case Block::OutFile: {
            CaseFile f{fileName_, finishText(blockText_), fileHex_, fileDecode_, blockLine_};
            // The bytes replace the text put in f above. On a mistake the file is still added, and
            // the error goes with the case.
            if (fileHex_ && !parseHexBytes(blockText_, &f.content)) {
                int save = line_;
                // error() reports line_, so it is set back for a moment to the line that opened
                // the block.
                line_ = blockLine_;
                error("hex bytes expected in the lines of " + fileName_);
                line_ = save;
            }
            (block_ == Block::InFile ? c.inFiles : c.outFiles).push_back(f);
            break;
        }
        case Block::Table:  // its rows are taken as they come
        case Block::None: break;
        }
        block_ = Block::None;
    }

    // At the end of a case: a case with a table becomes one case per row.
    void finishCase() {
        if (cases_.empty() || !tableLine_) return;
        Case shared = std::move(cases_.back());
        cases_.pop_back();
        if (rows_.empty() && !columns_.empty())
            shared.errors.push_back(path_ + ":" + std::to_string(tableLine_) + ": table: has no '> ' rows");
        if (rows_.empty() || columns_.empty()) {
            cases_.push_back(std::move(shared));  // runs only to report its errors
        } else {
            int number = 0;
            for (const auto& [line, text] : rows_) cases_.push_back(rowCase(shared, ++number, line, text));
        }
        tableLine_ = 0;
        columns_.clear();
        rows_.clear();
    }

    Case rowCase(const Case& shared, int number, int line, const std::string& text) {
        Case r = shared;
        r.row = text;
        r.rowLine = line;
        r.rowName = std::to_string(number);
        auto rowError = [&](const std::string& what) {
            r.errors.push_back(path_ + ":" + std::to_string(line) + ": " + what);
        };
        std::vector<std::string> cells = splitCells(text);
        if (cells.size() != columns_.size()) {
            rowError("the row has " + std::to_string(cells.size()) + " cells, the table " +
                     std::to_string(columns_.size()) + " columns");
            return r;
        }
        std::vector<std::string> with;
        for (size_t i = 0; i < cells.size(); ++i) {
            const std::string& cell = cells[i];
            switch (columns_[i]) {
            case Column::Name:
                if (cell.empty()) rowError("the name cell is empty");
                r.rowName = cell;
                break;
            case Column::Args:
                r.args.clear();
                if (!splitArgs(cell, &r.args)) rowError("unbalanced double quote in the args cell");
                break;
            case Column::Bmc:
                if (!isScenarioName(cell)) rowError("the bmc cell takes a scenario name");
                r.bmc = cell;
                break;
            case Column::With:  // an empty cell: no directive
                if (cell.empty()) break;
                with.push_back(cell);
                break;
            case Column::Exit: {
                int n = 0;
                if (!parseExit(cell, &n)) rowError("the exit cell takes a number from 0 to 255");
                r.exit = n;
                r.exitLine = line;
                break;
            }
            case Column::Out:
            case Column::Err:
                (columns_[i] == Column::Out ? r.out : r.err) =
                    Expected{cell.empty() ? "" : finishText(cell + "\n"), line};
                break;
            }
        }
        // The row's directives come first: the first rule that matches answers.
        r.with.insert(r.with.begin(), with.begin(), with.end());
        return r;
    }

    std::string path_;
    std::vector<std::string>* fileErrors_;
    std::vector<Case> cases_;
    int line_ = 0;
    bool argsSeen_ = false;
    Block block_ = Block::None;
    int blockLine_ = 0;
    bool fileDecode_ = false;
    std::string blockText_;
    std::vector<std::string> blockLines_;
    std::string fileName_;
    bool fileHex_ = false;
    int tableLine_ = 0;  // of the current case's `table:`
    std::vector<Column> columns_;
    std::vector<std::pair<int, std::string>> rows_;  // line, text
};

}  // namespace

bool splitArgs(const std::string& text, std::vector<std::string>* out) {
    std::string word;
    bool inWord = false, quoted = false;
    for (char ch : text) {
        if (ch == '"') {
            // Quotes may sit inside a word and are dropped: a"b c"d gives "ab cd". Setting inWord
            // here makes "" an empty argument. There is no escape for a quote.
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (ch == ' ' || ch == '\t')) {
            if (inWord) out->push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += ch;
            inWord = true;
        }
    }
    if (inWord) out->push_back(word);
    // On an open quote the words found so far are already in out; callers report the error and
    // keep them.
    return !quoted;
}

bool parseHexBytes(const std::string& text, std::string* out) {
    std::istringstream in(text);
    out->clear();
    for (std::string w; in >> w;) {
        // Each word must be exactly two digits: "0A ff" gives two bytes, "0Aff" is refused. The
        // casts matter because isxdigit is undefined for negative char values.
        if (w.size() != 2 || !std::isxdigit(static_cast<unsigned char>(w[0])) ||
            !std::isxdigit(static_cast<unsigned char>(w[1])))
            return false;
        out->push_back(static_cast<char>(std::strtoul(w.c_str(), nullptr, 16)));
    }
    return true;
}

std::vector<Case> readCaseFile(const std::string& path, std::vector<std::string>* fileErrors) {
    return Reader(path, fileErrors).read();
}

}  // namespace e2e
