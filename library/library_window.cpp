#include "library/library_window.h"

#include <string>

#include "commands/song_tables.h"
#include "kit/facade.h"
#include "library/empty.h"
#include "library/import.h"
#include "library/table_source.h"
#include "runtime/call_stack.h"
#include "runtime/callback_block.h"
#include "runtime/settings.h"
#include "runtime/variables.h"
#include "tables/cdx/orders.h"
#include "tables/workarea/commands.h"

namespace velmora::library {

namespace tb = velmora::tables;

namespace {

constexpr int kTooltipSetTitle = 1056;
constexpr int kTooltipInfoIcon = 1;
constexpr int kEscape = 27;

kit::Action apoyoxBlock(int line, std::function<void()> body) {
    return rt::block("APOYOX", line, std::move(body));
}

void openArea(int area, const char* file, const char* alias, const char* bag,
              const SourcePlace& where = SourcePlace::current());

// The song tables opened for the window, each with its index file, whose tag NOME orders it;
// both stand on their first record. A table or index file that cannot be opened stops the
// program, with APOYOX listed at the line of its open.
void openTables(rt::ProcScope& frame) {
    const rt::StepOf step(frame);
    openArea(1, "single.dbf", "IMAGEx", "single");
    // Area 1: the name table under the alias IMAGEX (taken without regard to case, as every
    // alias is), which the view Browse_1 shows; area 2: the path table under IMAGE, which
    // Browse_2 shows.
    openArea(2, "arq.dbf", "IMAGE", "arq");
}

NativeCall& nativeCall() {
    static NativeCall call;
    return call;
}
// The import's working variables, its start folder emptied, and hiding of deleted records on.
void prepareRun() {
    rt::MVPUBLIC({"VARIOS", "ARQ_CAS", "I", "N_FOR", "FILE_CAS", "M_RAT", "P_GETFILE"});
    rt::assign("P_GETFILE", rt::Value(""));
    // Deleted records hidden, for the rest of the run.
    rt::SET(rt::kSetDeleted, rt::Value("ON"));
}

// Leaving the window, by Escape, a close request or "Exit Process".
void releaseAndHandBack() {
    kit::DOMETHOD(kLibraryWindow, "Release");
    commands::OPENBASEX();
}

// The page of Tab_1 changed: its view gets the focus (asked twice, as the window always has).
void focusShownPage() {
    const int64_t page = kit::asInt(kit::GETPROPERTY(kLibraryWindow, kTabs, "Value"));
    const std::string view = kViewPrefix + std::to_string(page);
    kit::DOMETHOD(kLibraryWindow, view, "SetFocus");
    kit::DOMETHOD(kLibraryWindow, view, "SetFocus");
}

// "Delete Files": the library emptied after the question, then the tables opened again.
void eraseButton() {
    commands::CLOSEBASEX();
    DELETEX();
    commands::OPENBASEX();
}

kit::WindowSpec windowSpec() {
    return {.name = kLibraryWindow,
            .title = "Canciones Mp3 Seleccionadas",
            .width = 700,
            .height = 500,
            .kind = kit::WindowKind::Child,
            .systemMenu = false,
            .onCloseRequest = apoyoxBlock(__LINE__, releaseAndHandBack)};
}

kit::BrowseSpec browseSpec(const char* name, const char* alias, const char* header,
                           const char* tooltip) {
    return {.name = name,
            .col = 15,
            .row = 40,
            .width = 655,
            .height = 339,
            .workArea = alias,
            .field = "NOME",
            .header = header,
            .columnWidth = 690,
            .value = 1,
            .font = kit::fontOf("Arial", 9, true, true),
            .fontColor = kit::Rgb{0, 0, 107},
            .background = kit::Rgb{255, 255, 211},
            .tooltip = tooltip,
            .grid = true,
            .fullRowSelect = true,
            .allowEdit = true,
            .allowAppend = true,
            .allowDelete = true};
}

void defineTabs() {
    kit::BEGINTAB({.name = kTabs,
                   .col = 4,
                   .row = 4,
                   .width = 685,
                   .height = 400,
                   .value = 1,
                   // The page shown changed: its view takes the focus.
                   .onChange = apoyoxBlock(__LINE__, focusShownPage)},
                  kLibraryWindow);

    // The first page: the name table.
    kit::BEGINTABPAGE("Name Songs", "Bmp/der.bmp");
    kit::DEFINEBROWSE(browseSpec(kNameView, "IMAGEX", "Mp3 Songs", "Name Mp3 Songs"),
                      kLibraryWindow);
    kit::ENDTABPAGE();

    // The second page: the path table.
    kit::BEGINTABPAGE("Location Songs", "Bmp/izq.bmp");
    kit::DEFINEBROWSE(browseSpec(kPathView, "IMAGE", "Mp3 Song", "Location Mp3 Songs"),
                      kLibraryWindow);
    kit::ENDTABPAGE();
    kit::ENDTAB();
}

void defineButtons() {
    struct ButtonDef {
        const char* name;
        int col;
        const char* caption;
        const char* picture;
        const char* tooltip;
        std::function<void()> action;
    };
    const ButtonDef buttons[] = {
        {kImportButton, 88, "Files Import", "Bmp/NewX.bmp", "Mp3 Files Import",
         [] { F_IMPORTAR(); }},
        {kEraseButton, 268, "Delete Files", "Bmp/Erase.Bmp", "Delete Mp3 Files", eraseButton},
        {kExitButton, 447, "Exit Process", "Bmp/ExitX.Bmp", "Exit Process", releaseAndHandBack},
    };
    // Each button's block is made here, at one line for all three.
    for (const ButtonDef& d : buttons)
        kit::DEFINEOWNERBUTTON({.name = d.name,
                                .col = d.col,
                                .row = 420,
                                .width = 160,
                                .height = 28,
                                .caption = d.caption,
                                .picture = d.picture,
                                .tooltip = d.tooltip,
                                .font = kit::fontOf("Arial", 9, true, true),
                                .action = apoyoxBlock(__LINE__, d.action)},
                               kLibraryWindow);
}

void setTooltipTitle() {
    const int64_t tooltip = kit::GETFORMTOOLTIPHANDLE(kLibraryWindow);
    if (const NativeCall& call = nativeCall()) {
        call("SENDMESSAGESTRING",
             {rt::Value::integer(tooltip), rt::Value::integer(kTooltipSetTitle),
              rt::Value::integer(kTooltipInfoIcon), rt::Value("Attention")});
        return;
    }
    kit::SENDMESSAGETEXT(tooltip, kTooltipSetTitle, kTooltipInfoIcon, "Attention");
}

// The window with its Escape hot key, tabs, buttons and the tooltips' title.
void defineWindow() {
    kit::DEFINEWINDOW(windowSpec());
    // Escape leaves the window as its close request and "Exit Process" do.

    kit::DEFINEHOTKEY(kLibraryWindow, 0, kEscape, apoyoxBlock(__LINE__, releaseAndHandBack));
    defineTabs();
    defineButtons();

    setTooltipTitle();

    kit::ENDWINDOW();
}

// The focus passes Browse_2 and Browse_1 and stays with the tab control.
void focusTabs() {
    kit::DOMETHOD(kLibraryWindow, kPathView, "SetFocus");
    kit::DOMETHOD(kLibraryWindow, kNameView, "SetFocus");
    // and stays with the tab control.
    kit::DOMETHOD(kLibraryWindow, kTabs, "SetFocus");
}

// The window is open already: the tables taken again, both views reloaded, the window in front.
void reopen(rt::ProcScope& frame) {
    const rt::StepOf step(frame);
    tb::DBCLOSEALL();
    openTables(frame);
    prepareRun();
    // Both views reloaded from the tables, then the window brought to the front.
    kit::DOMETHOD(kLibraryWindow, kPathView, "Refresh");
    kit::DOMETHOD(kLibraryWindow, kNameView, "Refresh");
    // (restored if it was minimised)
    kit::DOMETHOD(kLibraryWindow, "Restore");
}

}  // namespace

void setNativeCall(NativeCall call) {
    nativeCall() = std::move(call);
}

void APOYOX() {
    rt::ProcScope frame("APOYOX", rt::FrameKind::Command, __LINE__);
    installTableSources();
    if (kit::ISWINDOWDEFINED(kLibraryWindow)) {
        reopen(frame);
        return;
    }
    openTables(frame);
    prepareRun();
    defineWindow();
    focusTabs();
    kit::DOMETHOD(kLibraryWindow, "Center");
    // Shown, the views loaded, and the window's own loop until it is gone; an error in it lists
    // APOYOX at this line.
    kit::ACTIVATEWINDOW({kLibraryWindow});
}

namespace {

// A song table opened in `area` under `alias` with its index file, every step at `where`.
void openArea(int area, const char* file, const char* alias, const char* bag,
              const SourcePlace& where) {
    tb::DBSELECTAREA(rt::Value::integer(area), where);
    tb::DBUSEAREA(false, rt::Value(), file, rt::Value(alias), rt::Value(), false, where);
    tb::DBSETINDEX(rt::Value(bag), where);
}

}  // namespace

}  // namespace velmora::library
