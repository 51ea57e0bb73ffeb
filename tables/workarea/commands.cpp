/*
 * Runs the work-area commands on the WorkAreas singleton. Most operations open a LibScope or note
 * their call site, look up the current table, and then either act on it or raise a DBCMD or BASE
 * error through raiseCommand or the table-file error helper. Opening a table runs in a fixed
 * order: driver check, file-name building, a retryable open, header read, alias check and index
 * attach. The default driver is a function-local static that RDDSETDEFAULT and DBUSEAREA share.
 * installTableEngine sets up the field source and the close-all hook.
 */
#include "tables/workarea/commands.h"

#include "runtime/call_stack.h"
#include "runtime/error.h"
#include "runtime/fields.h"
#include "runtime/host.h"
#include "runtime/settings.h"
#include "tables/dbf/table_errors.h"
#include "tables/io/file.h"
#include "tables/workarea/alias.h"
#include "tables/workarea/field_value.h"
#include "tables/workarea/work_areas.h"

namespace velmora::tables {

namespace {

// The subsystem name given to errors raised here, unless a call names another, such as BASE or the
// driver.
constexpr const char* kCommands = "DBCMD";

WorkAreas& areas() {
    return WorkAreas::instance();
}

// Built on first use. RDDSETDEFAULT changes it, and DBUSEAREA reads it when no driver is passed.
std::string& defaultDriver() {
    static std::string d = dbf::kDriverName;
    return d;
}

// Fills in an error record and hands it to the error handler. Callers that loop use the answer,
// Retry or not, to decide whether to try again.
rt::ErrorAnswer raiseCommand(int gen, int sub, std::string operation, bool retry, bool dflt,
                             const char* subsystem = kCommands) {
    rt::ErrorRecord e = rt::makeError(subsystem, gen, sub);
    e.operation = std::move(operation);
    e.canRetry = retry;
    e.canDefault = dflt;
    return rt::raiseError(e);
}

// The current table, or null after raising "Workarea not in use" for `op`.
Table* require(const char* op) {
    Table* t = areas().currentTable();
    if (!t) raiseCommand(rt::kGenNotInUse, 2001, op, false, false);
    return t;
}

// Only a dot after the last "/" counts. For "dir.v1/data" the dot is at 3 and the slash at 6, so
// there is no extension. Called after backslashes have become slashes.
bool hasExtension(const std::string& name) {
    size_t slash = name.find_last_of('/');
    size_t dot = name.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// The name as the engine tries it: "\" as folder separator, trailing blanks dropped, ".dbf"
// added when there is no extension.
std::string tableFileName(const std::string& given) {
    std::string name = given;
    for (char& c : name)
        if (c == '\\') c = '/';
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    // With the extensions setting off, the name is tried exactly as given, so "CUST" keeps no
    // extension.
    if (rt::setIsOn(rt::kSetDefExtensions) && !hasExtension(name)) name += ".dbf";
    return name;
}

class AreaFieldSource final : public rt::FieldSource {
  public:
    std::optional<rt::Value> readField(std::string_view name) override {
        return tables::readField(name);
    }
};

}  // namespace

void installFieldSource() {
    // One static source serves every call, so calling this again only sets the same pointer.
    static AreaFieldSource source;
    rt::setFieldSource(&source);
}

void installTableEngine() {
    static bool done = false;
    // The field source is set on every call; the close-all hook is set only on the first.
    installFieldSource();
    if (done) return;
    done = true;
    rt::setCloseAllTablesHook([] { DBCLOSEALL(); });
}

std::string RDDSETDEFAULT(const rt::Value& name, const SourcePlace& where) {
    rt::LibScope scope("RDDSETDEFAULT", where);
    std::string before = defaultDriver();
    // An argument that is not text only reports the current default and leaves it as it is.
    if (name.isText()) {
        std::string want = upperAscii(trimAlias(name.text()));
        if (want == dbf::kDriverName)
            defaultDriver() = want;
        else
            raiseCommand(rt::kGenArgument, 1015, "RDDSETDEFAULT", false, false);
    }
    return before;
}

bool DBUSEAREA(bool newArea, const rt::Value& driver, const std::string& name,
               const rt::Value& alias, const rt::Value& shared, bool readOnly,
               const SourcePlace& where) {
    rt::LibScope scope("DBUSEAREA", where);
    (void)shared;
    installTableEngine();
    int area = areas().current();
    // With newArea, the lowest empty area becomes current. Otherwise the current area's table is
    // closed first, so any failure below leaves that area empty but still current.
    if (newArea) {
        area = areas().lowestEmpty();
        areas().select(area);
    } else {
        areas().close(area);
    }
    // NETERR is cleared before any step that can fail.
    rt::NETERR(false);

    std::string drv = driver.isText() ? upperAscii(trimAlias(driver.text())) : defaultDriver();
    if (drv != dbf::kDriverName) {
        raiseCommand(rt::kGenArgument, 1015, "DBUSEAREA", false, false);
        return false;
    }

    const std::string fileName = tableFileName(name);
    std::unique_ptr<io::File> file;
    // The open is tried again for as long as the handler answers Retry. Any other answer returns
    // false with the area left empty.
    for (;;) {
        int os = 0;
        file = io::fileSystem().open(
            fileName, readOnly ? io::OpenMode::ReadShared : io::OpenMode::ReadWriteExclusive, &os);
        if (file) break;
        if (dbf::raiseFileError(rt::kGenOpen, dbf::kSubOpen, fileName, os, true, true) !=
            rt::ErrorAnswer::Retry)
            return false;
    }

    std::unique_ptr<dbf::TableFile> tf = dbf::TableFile::read(std::move(file), fileName);
    // A table file whose contents cannot be read leaves the area empty and returns false.
    if (!tf) return false;

    // A given alias is upper-cased and then trimmed. Without one, the file's base name is used, so
    // "data/cust.dbf" gives CUST.
    std::string al = alias.isText() ? trimAlias(upperAscii(alias.text())) : defaultAlias(fileName);
    AliasCheck check = checkAlias(al);
    if (check == AliasCheck::Illegal) {
        raiseCommand(rt::kGenIllegalAlias, 1010, al, false, true);
        return false;
    }
    // A reserved single letter raises the same "alias in use" error as an alias that another area
    // already holds.
    if (check == AliasCheck::Reserved || areas().findAlias(al) != 0) {
        raiseCommand(rt::kGenAliasInUse, 1011, al, false, true);
        return false;
    }

    auto table = std::make_unique<Table>(std::move(tf), fileName, al, readOnly);
    Table* t = table.get();
    // The table goes into its area before its index layer is attached. If the attach fails, the
    // table is then closed through the area like any other.
    areas().put(area, std::move(table));
    if (!t->attachIndexLayer()) {
        areas().close(area);
        return false;
    }
    return true;
}

void DBSELECTAREA(const rt::Value& which, const SourcePlace& where) {
    rt::LibScope scope("DBSELECTAREA", where);
    if (which.isNumber()) {
        // Compared as a double first: a number beyond any area (or NaN) selects none.
        const double n = which.number().value;
        areas().select(n >= 1 && n < 65536 ? static_cast<int>(n) : 0);
        return;
    }
    // A value that is neither a number nor text selects nothing and raises nothing.
    if (!which.isText()) return;
    AreaSelector sel = parseSelector(which.text());
    // An empty alias means the text named a number or a letter A to K. An area of 0, from "0" or
    // from a number past 65535, is passed to select as it is.
    if (sel.alias.empty()) {
        areas().select(sel.area);
        return;
    }
    for (;;) {
        if (int n = areas().findAlias(sel.alias)) {
            areas().select(n);
            return;
        }
        // Raised under BASE with Retry allowed. The alias is looked up again on each retry, so a
        // handler that opens the table can make the selection succeed.
        if (raiseCommand(rt::kGenNoAlias, 1002, which.text(), true, false, "BASE") !=
            rt::ErrorAnswer::Retry)
            return;
    }
}

void DBCLOSEALL(const SourcePlace& where) {
    rt::LibScope scope("DBCLOSEALL", where);
    areas().closeAll();
}

bool DBAPPEND(const SourcePlace& where) {
    rt::LibScope scope("DBAPPEND", where);
    Table* t = require("DBAPPEND");
    if (!t) return false;
    rt::NETERR(false);
    // A read-only table refuses the append before anything is written.
    if (t->isReadOnly()) {
        dbf::raiseFileError(rt::kGenReadOnly, dbf::kSubReadOnly, "", 0, false, false);
        return false;
    }
    return t->append();
}

void beginAppendBatch(const SourcePlace& where) {
    rt::LibScope scope("DBCOMMIT", where);
    // Only the tables open at this moment join the batch; a table opened later does not have
    // inBatch set.
    for (Table* t : areas().tables())
        t->beginBatch();
}

bool commitAppendBatch(const SourcePlace& where) {
    rt::LibScope scope("DBCOMMIT", where);
    // Every table written before any leaves the batch: a write that fails in the last one still
    // undoes the first.
    for (Table* t : areas().tables())
        if (t->inBatch() && !t->writeBatch()) return false;
    // endBatch runs only after every write has succeeded. A false return leaves all tables in the
    // batch, so closing them cuts them back.
    for (Table* t : areas().tables())
        t->endBatch();
    return true;
}

void raiseOpenRefused(const std::string& name, const SourcePlace& where) {
    rt::LibScope scope("DBUSEAREA", where);
    // Raised with retry and default both off, unlike the open in DBUSEAREA, and with the same file
    // name that DBUSEAREA built.
    dbf::raiseFileError(rt::kGenOpen, dbf::kSubOpen, tableFileName(name), 32, false, false);
}

void DBSKIP(long n, const SourcePlace& where) {
    rt::LibScope scope("DBSKIP", where);
    if (Table* t = require("DBSKIP")) t->skip(n);
}

void DBGOTOP(const SourcePlace& where) {
    rt::LibScope scope("DBGOTOP", where);
    if (Table* t = require("DBGOTOP")) t->top();
}

void DBGOBOTTOM(const SourcePlace& where) {
    rt::LibScope scope("DBGOBOTTOM", where);
    if (Table* t = require("DBGOBOTTOM")) t->bottom();
}

void DBGOTO(long n) {
    rt::LibScope scope("DBGOTO");
    if (Table* t = require("DBGOTO"))
        t->goTo(n < 1 || n > 0xFFFFFFFEL ? 0 : static_cast<uint32_t>(n));
}

void DBDELETE() {
    rt::LibScope scope("DBDELETE");
    Table* t = require("DBDELETE");
    if (!t) return;
    if (t->isReadOnly()) {
        dbf::raiseFileError(rt::kGenReadOnly, dbf::kSubReadOnly, "", 0, false, false);
        return;
    }
    t->markDeleted();
}

void DBZAP(const SourcePlace& where) {
    rt::LibScope scope("__DBZAP", where);
    Table* t = require("__DBZAP");
    if (!t) return;
    if (t->isReadOnly()) {
        dbf::raiseFileError(rt::kGenReadOnly, dbf::kSubReadOnly, "", 0, false, false);
        return;
    }
    t->zap();
}

bool EOF_(const SourcePlace& where) {
    rt::noteCallSite(where);
    Table* t = areas().currentTable();
    // With no table in the current area, EOF and BOF both report true and RECNO reports 0.
    return t ? t->eof() : true;
}

bool BOF() {
    Table* t = areas().currentTable();
    return t ? t->bof() : true;
}

long RECNO(const SourcePlace& where) {
    rt::noteCallSite(where);
    Table* t = areas().currentTable();
    return t ? static_cast<long>(t->recordNumber()) : 0;
}

bool DELETED() {
    rt::LibScope scope("DELETED");
    Table* t = areas().currentTable();
    return t ? t->isDeleted() : false;
}

long RECCOUNT() {
    Table* t = areas().currentTable();
    return t ? static_cast<long>(t->count()) : 0;
}

long LASTREC() {
    return RECCOUNT();
}

// Reports true for any open table, without taking a lock; DBUNLOCK below has nothing to release.
bool RLOCK() {
    return areas().currentTable() != nullptr;
}

void DBUNLOCK() {}

int SELECT() {
    return areas().current();
}

int SELECT(std::string_view alias) {
    size_t i = 0;
    while (i < alias.size() && alias[i] == ' ')
        ++i;
    std::string a = trimAlias(upperAscii(alias.substr(i)));
    // A letter A to K gives its area number whether or not a table is open there. Unlike
    // parseSelector, digits are not accepted here: "3" fails checkAlias and gives 0.
    if (a.size() == 1 && a[0] >= 'A' && a[0] <= 'K') return a[0] - 'A' + 1;
    if (checkAlias(a) != AliasCheck::Ok) return 0;
    return areas().findAlias(a);
}

std::string ALIAS() {
    Table* t = areas().currentTable();
    return t ? t->alias() : std::string();
}

bool USED(const SourcePlace& where) {
    rt::noteCallSite(where);
    return areas().currentTable() != nullptr;
}

std::optional<rt::Value> readField(std::string_view name) {
    Table* t = areas().currentTable();
    if (!t) return std::nullopt;
    const dbf::Column* c = t->field(name);
    if (!c) return std::nullopt;
    return t->read(*c);
}

size_t fieldWidth(std::string_view name, const SourcePlace& where) {
    rt::noteCallSite(where);
    const Table* t = areas().currentTable();
    const dbf::Column* c = t ? t->field(name) : nullptr;
    return c ? c->width : 0;
}

char fieldType(std::string_view name, const SourcePlace& where) {
    rt::noteCallSite(where);
    const Table* t = areas().currentTable();
    const dbf::Column* c = t ? t->field(name) : nullptr;
    return c ? c->type : '\0';
}

void assignField(std::string_view name, const rt::Value& value, const SourcePlace& where) {
    rt::LibScope scope("FIELDPUT", where);
    // Each pass looks up the current table and column afresh, so a handler that selects another
    // area or opens a table can make a retry succeed.
    for (;;) {
        Table* t = areas().currentTable();
        const dbf::Column* c = t ? t->field(name) : nullptr;
        if (c) {
            // The kind check comes before the read-only check, so a wrong value for a read-only
            // table raises the data type error.
            if (!acceptsValue(*c, value)) {
                raiseCommand(rt::kGenDataType, dbf::kSubDataType, c->name, false, true,
                             dbf::kDriverName);
                return;
            }
            if (t->isReadOnly()) {
                dbf::raiseFileError(rt::kGenReadOnly, dbf::kSubReadOnly, "", 0, false, false);
                return;
            }
            t->assign(*c, value);
            return;
        }
        if (raiseCommand(rt::kGenNoVariable, 1003, upperAscii(name), true, false, "BASE") !=
            rt::ErrorAnswer::Retry)
            return;
    }
}

CurrentIndex currentIndex() {
    Table* t = areas().currentTable();
    // An empty area gives an empty CurrentIndex with a null host; otherwise the index pointer
    // points into the current table.
    if (!t) return {};
    return {t, &t->index()};
}

CurrentIndex requireCurrentIndex(const char* operation) {
    CurrentIndex c = currentIndex();
    // Unlike require, the empty result is still returned after raising, so callers must check host
    // themselves.
    if (!c.host) raiseCommand(rt::kGenNotInUse, 2001, operation, false, false);
    return c;
}

}  // namespace velmora::tables
