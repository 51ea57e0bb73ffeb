/*
 * Implements the dbftool commands. `create` calls the table creator directly. `dump`, `append` and
 * `replace` each run their body inside `run`, which installs a `Session` and then opens the file
 * as the current work area with `open`. They work on that area through the workarea calls and
 * finally close every area. Any engine error is turned into a `ToolError` by the session's
 * handler. `run` catches it, writes the composed message to `err` and returns 1; a clean pass
 * returns 0.
 */
#include "tools/dbftool/dbftool_commands.h"

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "runtime/error.h"
#include "runtime/error_stop.h"
#include "runtime/settings.h"
#include "tables/dbf/create_table.h"
#include "tables/dbf/table_layout.h"
#include "tables/workarea/commands.h"
#include "tables/workarea/index_layer.h"

namespace velmora::tools::dbftool {

namespace tb = velmora::tables;

namespace {

// Every error stops the tool: its message, composed as the error log composes it, goes to
// standard error and the status is 1.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Swaps the process-wide error handler for one that throws, so every engine error unwinds to
// `run`. The destructor puts the previous handler back. Because `s` in `run` lives past the catch,
// the throwing handler is still in place while the areas are being closed.
class Session {
  public:
    Session() {
        before_ = rt::setErrorHandler([](const rt::ErrorRecord& e) -> rt::ErrorAnswer {
            throw ToolError(rt::composeMessage(e));
        });
        tb::installIndexLayer();
    }
    ~Session() { rt::setErrorHandler(std::move(before_)); }

  private:
    rt::ErrorHandler before_;
};

// `DBCLOSEALL` is called on both paths. If the successful close itself raises, the catch runs and
// tries to close again. That second close is wrapped so that a further error is reported too and
// cannot escape. Exceptions other than `ToolError` pass through uncaught, but the `Session`
// destructor still restores the handler.
template <typename Body>
int run(std::ostream& err, Body body) {
    Session s;
    try {
        body();
        tb::DBCLOSEALL();
        return 0;
    } catch (const ToolError& e) {
        err << e.what() << "\n";
        try {
            tb::DBCLOSEALL();
        } catch (const ToolError& e2) {
            err << e2.what() << "\n";
        }
        return 1;
    }
}

// A false return from `DBUSEAREA` is an error of its own, separate from errors the handler throws.
void open(const std::string& file) {
    if (!tb::DBUSEAREA(true, rt::Value(), file)) throw ToolError("cannot open " + file);
}

// The current table's NOME, which append and replace write: a text field, or the tool stops
// before it changes anything.
void requireTextNome() {
    // Only real fields are considered (system columns are skipped), and the name must match `NOME`
    // exactly. The first match decides.
    for (const tb::dbf::Column& c : tb::currentIndex().host->columns())
        if (c.isField && c.name == "NOME") {
            if (c.type != 'C')
                throw ToolError("NOME is no text field (type " + std::string(1, c.type) + ")");
            return;
        }
    throw ToolError("the table has no field NOME");
}

// Formats as `0x` plus two upper-case hex digits, for example 10 gives `0x0A`. The 8-byte buffer
// holds those four characters and the terminator.
std::string hex(uint8_t b) {
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", b);
    return s;
}

}  // namespace

// Every spec is parsed before `createTable`, so a bad spec creates nothing. Only the first parse
// error is reported. No `Session` is used here.
int create(const std::string& file, const std::vector<std::string>& columns, std::ostream& err) {
    std::vector<tb::dbf::ColumnSpec> specs;
    for (const std::string& c : columns) {
        tb::dbf::ColumnSpec s;
        std::string e;
        if (!tb::dbf::parseColumnSpec(c, s, e)) {
            err << e << "\n";
            return 1;
        }
        specs.push_back(s);
    }
    std::string e;
    if (!tb::dbf::createTable(file, specs, e)) {
        err << e << "\n";
        return 1;
    }
    return 0;
}

int dump(const std::string& file, std::ostream& out, std::ostream& err) {
    return run(err, [&] {
        open(file);
        tb::CurrentIndex cur = tb::currentIndex();
        tb::IndexHost& h = *cur.host;
        out << "file " << h.fileName() << "\n";
        // The buffer is zeroed and the read's result is ignored, so a short file shows zeros
        // instead of garbage.
        uint8_t head[32] = {};
        h.tableFile().read(0, head, sizeof head);
        // Bytes 4–7 are read as a little-endian count. For example 0x10 0x27 0x00 0x00 gives
        // 10000. The top byte is widened to `uint32_t` before the 24-bit shift. This stored count
        // is printed beside the engine's `recordCount` so the two can be compared.
        const uint32_t stored = head[4] | head[5] << 8 | head[6] << 16 | uint32_t(head[7]) << 24;
        out << "version " << hex(head[0]) << ", last written " << 1900 + head[1] << "-"
            << int(head[2]) << "-" << int(head[3]) << ", stored count " << stored << ", flags "
            << hex(head[28]) << "\n";
        out << "header length " << h.headerLength() << ", record length " << h.recordLength()
            << ", records " << h.recordCount() << ", production index "
            << (h.storedProductionBit() ? "yes" : "no") << "\n";
        for (const tb::dbf::Column& c : h.columns())
            out << "column " << c.name << " " << c.type << " " << c.width << " " << int(c.decimals)
                << " at " << c.offset << (c.isField ? "" : " (system)") << "\n";
        // Record numbers run from 1 through `recordCount` inclusive.
        for (uint32_t n = 1; n <= h.recordCount(); ++n) {
            std::string rec = h.readRecord(n);
            // A record is marked `*` when its first byte is a deletion mark. The empty check keeps
            // `rec[0]` from being read on an empty record.
            out << n << "\t" << (!rec.empty() && tb::dbf::isDeletedMark(rec[0]) ? "*" : " ");
            for (const tb::dbf::Column& c : h.columns()) {
                if (!c.isField) continue;
                std::string bytes = rec.substr(c.offset, c.width);
                // A field is written raw unless it holds a control byte (below 0x20, or 0x7F).
                // Bytes of 0x80 and above count as printable. Otherwise every byte is written as
                // two hex digits, so 0x41 0x00 becomes `4100`.
                bool printable = true;
                for (unsigned char ch : bytes)
                    if (ch < 0x20 || ch == 0x7F) printable = false;
                out << "\t";
                if (printable) {
                    out << bytes;
                } else {
                    for (unsigned char ch : bytes)
                        out << hex(ch).substr(2);
                }
            }
            out << "\n";
        }
    });
}

// The `NOME` check comes before the first append. Every line, blank ones included, becomes a new
// record. If an assignment fails partway, nothing here undoes the records already appended.
int append(const std::string& file, std::istream& in, std::ostream& err) {
    return run(err, [&] {
        open(file);
        requireTextNome();
        std::string line;
        while (std::getline(in, line)) {
            tb::DBAPPEND();
            tb::assignField("NOME", rt::Value(line));
        }
    });
}

int replace(const std::string& file, std::istream& in, std::ostream& err) {
    return run(err, [&] {
        open(file);
        requireTextNome();
        // Every line is checked before the first is applied.
        std::vector<std::pair<long, std::string>> edits;
        std::string line;
        while (std::getline(in, line)) {
            size_t tab = line.find('\t');
            char* end = nullptr;
            // The line must start with a decimal number that ends exactly at the first tab. The
            // value is everything after that tab, further tabs included. For example `3\tA\tB`
            // assigns `A\tB` to record 3.
            long n = std::strtol(line.c_str(), &end, 10);
            if (tab == std::string::npos || end != line.c_str() + tab || n < 1 ||
                n > tb::RECCOUNT())
                throw ToolError("bad line (want RECNO<TAB>VALUE, 1 <= RECNO <= " +
                                std::to_string(tb::RECCOUNT()) + "): " + line);
            edits.emplace_back(n, line.substr(tab + 1));
        }
        // Edits are applied in input order, so when a record number repeats, the last line for it
        // wins.
        for (const auto& [n, value] : edits) {
            tb::DBGOTO(n);
            tb::assignField("NOME", rt::Value(value));
        }
    });
}

}  // namespace velmora::tools::dbftool
