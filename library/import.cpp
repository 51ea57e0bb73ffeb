#include "library/import.h"

#include "commands/song_tables.h"
#include "kit/facade.h"
#include "library/library_window_names.h"
#include "paths/file_names.h"
#include "runtime/call_stack.h"
#include "runtime/value.h"
#include "runtime/variables.h"
#include "tables/workarea/commands.h"

namespace velmora::library {

namespace tb = velmora::tables;
using rt::Value;

namespace {

// Empty text, blanks only, or no text at all (the variable still holds the false it was
// declared with).
bool isEmptyFolder(const Value& v) {
    if (!v.isText()) return true;
    return v.text().find_first_not_of(' ') == std::string::npos;
}

// The position of the last "/" counted from 1, 0 when there is none.
long lastSlashPosition(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : static_cast<long>(slash) + 1;
}

// The order both tables are filled in: for k = 1 to n the list element k + 1, and 1 for the
// last.
size_t rotated(size_t k, size_t n) {
    return k == n ? 1 : k + 1;
}

// The width in bytes of the field NOME of the table in the current area; 0 when it has no such
// character field, and then no path is left out here (storing it fails as the engine says).
size_t nomeWidth() {
    return tb::fieldType("NOME") == 'C' ? tb::fieldWidth("NOME") : 0;
}

// Both song tables open, ARQ in area 1 and SINGLE in area 2. For one whose open failed quietly
// (OS code 32: read-only, or held by another program) its open error is raised again, as one
// that stops the program; false then.
bool bothTablesOpen(const SourcePlace& where = SourcePlace::current()) {
    for (const auto& [area, name] : {std::pair{"1", "ARQ"}, std::pair{"2", "SINGLE"}}) {
        tb::DBSELECTAREA(Value(area), where);
        if (tb::USED(where)) continue;
        tb::raiseOpenRefused(name, where);
        return false;
    }
    return true;
}

// The dialog's list split in two, by positions in it counted from 1, each in the list's order.
struct Selection {
    std::vector<size_t> stored;   // paths that fit NOME whole
    std::vector<size_t> leftOut;  // paths longer than NOME
};

Selection selectStorable(const std::vector<std::string>& paths, size_t width) {
    Selection s;
    for (size_t i = 1; i <= paths.size(); ++i)
        (width == 0 || paths[i - 1].size() <= width ? s.stored : s.leftOut).push_back(i);
    return s;
}

// The box that names the files left out: their names in its text (the first few of a long
// list), their full paths under its details. Owned by the library window when it is open.
constexpr size_t kNamesInText = 10;

void reportLeftOut(const std::vector<std::string>& paths, const Selection& s, size_t width,
                   const SourcePlace& where = SourcePlace::current()) {
    const size_t out = s.leftOut.size();
    const bool one = out == 1;
    std::string who;
    if (out == paths.size())
        who = one ? "The chosen file was not imported"
                  : "None of the " + std::to_string(out) + " chosen files was imported";
    else
        who = std::to_string(out) + " of the " + std::to_string(paths.size()) + " chosen files " +
              (one ? "was" : "were") + " not imported";
    std::string text = who + ", because " + (one ? "its full path is" : "their full paths are") +
                       " longer than the " + std::to_string(width) +
                       " bytes the library can hold for a path:\n";
    std::string details;
    for (size_t k = 0; k < out; ++k) {
        const std::string& path = paths[s.leftOut[k] - 1];
        if (k < kNamesInText) text += "\n" + velmora::paths::nameOf(path);
        details += path + "\n";
    }
    if (out > kNamesInText) text += "\n... and " + std::to_string(out - kNamesInText) + " more";
    text += "\n\nThe full " + std::string(one ? "path is" : "paths are") + " under Show Details.";
    kit::BoxRequest r;
    r.title = "Files Import";
    r.text = text;
    r.details = details;
    r.icon = kit::BoxIcon::Warning;
    r.onTop = true;
    if (kit::ISWINDOWDEFINED(kLibraryWindow, where)) r.owner = kit::GETFORMHANDLE(kLibraryWindow);
    kit::showBox(r);
}

// Defined at the end of this file.
void openInArea(const char* area, const char* table, SourcePlace where = SourcePlace::current());
}  // namespace

const std::vector<kit::FileFilter>& importFilters() {
    static const std::vector<kit::FileFilter> filters{{"Files", "*.mp3"}, {"mp3 Files", "*.mp3"}};
    return filters;
}

void F_IMPORTAR() {
    rt::ProcScope frame("F_IMPORTAR");
    // The working values belong to the library window, which declares them when it opens;
    // declaring them again here keeps their values and only makes the missing ones.
    rt::MVPUBLIC({"P_GETFILE", "VARIOS", "ARQ_CAS", "N_FOR", "I", "FILE_CAS", "M_RAT"});

    // Every table closed; the library window's views lose their tables here.
    tb::DBCLOSEALL();

    // The import marked as several files (VARIOS), its list (ARQ_CAS) emptied until the dialog
    // has answered.
    rt::assign("VARIOS", Value(true));
    rt::assign("ARQ_CAS", Value::emptyList());

    // No start folder yet (P_GETFILE empty, or still the false it was declared with): the user's
    // documents folder.
    if (isEmptyFolder(rt::readVariable("P_GETFILE"))) {
        std::string documents;
        {
            rt::LibScope lib("C_GETSPECIALFOLDER");
            documents = kit::C_GETSPECIALFOLDER(kit::kPersonalFolder);
        }
        rt::assign("P_GETFILE", Value(documents));
    }

    // The file dialog, several files at once; its list kept in ARQ_CAS. The program's timers run
    // while it is open, so an error of the marquee then lists this command at this step.
    const Value start = rt::readVariable("P_GETFILE");
    std::vector<std::string> paths;
    {
        rt::LibScope lib("GETFILE");
        paths = kit::GETFILE(importFilters(), "Open File(s)", start.isText() ? start.text() : "",
                             true, true);
    }
    std::vector<Value> list(paths.begin(), paths.end());
    rt::assign("ARQ_CAS", Value::list(std::move(list)));

    // The path table opened in area 1; one that cannot be opened stops the program here, with this
    // command listed at this line.
    openInArea("1", "ARQ");

    // Cancelled: only the path table stays open, in area 1.
    if (paths.empty()) return;

    // The name table opened in area 2 before anything is appended, so that both tables are known
    // to be open for writing first: one that is not (read-only, or held by another program) stops
    // the import here, naming its file, with neither table changed. An open that fails outright
    // stops the program at this line; one that failed quietly (the open error let pass, OS code
    // 32) has its open error raised again below, as one that stops the program.
    openInArea("2", "SINGLE");
    // Both tables open, or the import ends here before anything is written (the one that is
    // not named by its error).
    if (!bothTablesOpen()) return;

    // The files whose paths the path table can hold whole are stored, each in both tables; the
    // others in neither, so the k-th records of this import in ARQ and SINGLE still name the
    // same file.
    tb::DBSELECTAREA(Value("1"));
    const size_t width = nomeWidth();
    const Selection chosen = selectStorable(paths, width);
    const size_t n = chosen.stored.size();

    // Both tables change or neither: a write that fails on the way (a full disk) stops the
    // program, and its closing of the tables takes both back to the records they held here (the
    // batch).
    tb::beginAppendBatch();

    // Each stored path appended to the path table. The loop's own counters drive it; the variables
    // only mirror them, so that a field of the same name in a song table can never redirect the
    // import. A record that cannot be written stops the program, with this command listed at the
    // step that failed.
    for (size_t k = 1; k <= n; ++k) {
        const SourcePlace step = SourcePlace::current();  // the loop's line for all of its calls
        const size_t i = chosen.stored[rotated(k, n) - 1];
        rt::assign("N_FOR", Value::integer(static_cast<long long>(k)));
        rt::assign("I", Value::integer(static_cast<long long>(i)));
        rt::assign("FILE_CAS", Value(paths[i - 1]));
        tb::DBSELECTAREA(Value("1"), step);
        tb::DBAPPEND(step);
        tb::assignField("NOME", Value(paths[i - 1]), step);
    }

    // Each stored file's name appended to the name table, in the same order; a name longer than
    // its field is cut between characters.
    for (size_t k = 1; k <= n; ++k) {
        const SourcePlace step = SourcePlace::current();  // likewise
        const size_t i = chosen.stored[rotated(k, n) - 1];
        const std::string& path = paths[i - 1];
        rt::assign("N_FOR", Value::integer(static_cast<long long>(k)));
        rt::assign("I", Value::integer(static_cast<long long>(i)));
        rt::assign("FILE_CAS", Value(path));
        rt::assign("M_RAT", Value::integer(lastSlashPosition(path)));
        tb::DBSELECTAREA(Value("2"), step);
        tb::DBAPPEND(step);
        tb::assignField("NOME", Value(velmora::paths::nameOf(path)), step);
    }

    // Every record and header of both tables written before the import counts as done.
    if (!tb::commitAppendBatch()) return;

    // The next start folder: the one the user chose in, also when its first file was left out
    // (the folder of the dialog's first path).
    rt::assign("P_GETFILE", Value(velmora::paths::folderOf(paths.front())));

    // Every table closed, then both song tables opened again with their tag NOME rebuilt from
    // the records they hold now.
    tb::DBCLOSEALL();
    commands::OPENBASEX();

    // The focus passes the two views and stays with the tab control, as the window's own opening
    // leaves it; this does nothing while the library window is not there (an import started
    // from elsewhere than its button).
    kit::DOMETHOD(kLibraryWindow, kPathView, "SetFocus");
    kit::DOMETHOD(kLibraryWindow, kNameView, "SetFocus");
    kit::DOMETHOD(kLibraryWindow, kTabs, "SetFocus");

    // The files left out, named in a box.
    if (!chosen.leftOut.empty()) reportLeftOut(paths, chosen, width);
}

namespace {

// `table` opened exclusively in work area `area`, both steps at the caller's place.
void openInArea(const char* area, const char* table, SourcePlace where) {
    tb::DBSELECTAREA(Value(area), where);
    tb::DBUSEAREA(false, Value(), table, Value(), Value(), false, where);
}

}  // namespace

}  // namespace velmora::library
