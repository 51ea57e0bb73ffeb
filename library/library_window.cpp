#include "library/library_window.h"

#include <string>

#include "kit/facade.h"
#include "library/empty.h"
#include "library/import.h"
#include "library/table_source.h"
#include "player/commands/song_tables.h"
#include "player/runtime/call_stack.h"
#include "player/runtime/callback_block.h"
#include "player/runtime/settings.h"
#include "player/runtime/variables.h"
#include "player/tables/cdx/orders.h"
#include "player/tables/workarea/commands.h"

namespace velmora::library {

namespace tb = velmora::tables;

namespace {

constexpr int kTooltipSetTitle = 1056;
constexpr int kTooltipInfoIcon = 1;
constexpr int kEscape = 27;

NativeCall& nativeCall() {
    static NativeCall call;
    return call;
}

kit::Action apoyoxBlock(int line, std::function<void()> body) {
    return rt::block("APOYOX", line, std::move(body));
}

// The song tables opened for the window: area 1 the name table as IMAGEX, area 2 the path table as
// IMAGE, each with its index file, whose tag NOME orders it; both stand on their first record.
void openTables(rt::ProcScope& frame) {
    frame.setLine(__LINE__);
    tb::DBSELECTAREA(rt::Value::integer(1));
    tb::DBUSEAREA(false, rt::Value(), "single.dbf", rt::Value("IMAGEx"), rt::Value(), false);
    tb::DBSETINDEX(rt::Value("single"));
    frame.setLine(__LINE__);
    tb::DBSELECTAREA(rt::Value::integer(2));
    tb::DBUSEAREA(false, rt::Value(), "arq.dbf", rt::Value("IMAGE"), rt::Value(), false);
    tb::DBSETINDEX(rt::Value("arq"));
}

// The import's working variables, its start folder emptied, and hiding of
// deleted records on.
void prepareRun(rt::ProcScope& frame) {
    frame.setLine(__LINE__);
    rt::MVPUBLIC({"VARIOS", "ARQ_CAS", "I", "N_FOR", "FILE_CAS", "M_RAT", "P_GETFILE"});
    rt::assign("P_GETFILE", rt::Value(""));
    frame.setLine(__LINE__);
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

void defineTabs(rt::ProcScope& frame) {
    frame.setLine(__LINE__);
    kit::BEGINTAB({.name = kTabs,
                   .col = 4,
                   .row = 4,
                   .width = 685,
                   .height = 400,
                   .value = 1,
                   .onChange = apoyoxBlock(__LINE__, focusShownPage)},
                  kLibraryWindow);

    frame.setLine(__LINE__);
    kit::BEGINTABPAGE("Name Songs", "Bmp/der.bmp");
    kit::DEFINEBROWSE(browseSpec(kNameView, "IMAGEX", "Mp3 Songs", "Name Mp3 Songs"),
                      kLibraryWindow);
    kit::ENDTABPAGE();

    frame.setLine(__LINE__);
    kit::BEGINTABPAGE("Location Songs", "Bmp/izq.bmp");
    kit::DEFINEBROWSE(browseSpec(kPathView, "IMAGE", "Mp3 Song", "Location Mp3 Songs"),
                      kLibraryWindow);
    kit::ENDTABPAGE();
    kit::ENDTAB();
}

void defineButtons(rt::ProcScope& frame) {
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
    frame.setLine(__LINE__);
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
void defineWindow(rt::ProcScope& frame) {
    frame.setLine(__LINE__);
    kit::DEFINEWINDOW(windowSpec());
    frame.setLine(__LINE__);
    kit::DEFINEHOTKEY(kLibraryWindow, 0, kEscape, apoyoxBlock(__LINE__, releaseAndHandBack));
    defineTabs(frame);
    defineButtons(frame);
    frame.setLine(__LINE__);
    setTooltipTitle();
    frame.setLine(__LINE__);
    kit::ENDWINDOW();
}

// The focus passes Browse_2 and Browse_1 and stays with the tab control.
void focusTabs(rt::ProcScope& frame) {
    frame.setLine(__LINE__);
    kit::DOMETHOD(kLibraryWindow, kPathView, "SetFocus");
    kit::DOMETHOD(kLibraryWindow, kNameView, "SetFocus");
    kit::DOMETHOD(kLibraryWindow, kTabs, "SetFocus");
}

// The window is open already: take the tables again (the caller has closed them), reload both
// views from them and bring the window to the front.
void reopen(rt::ProcScope& frame) {
    frame.setLine(__LINE__);
    tb::DBCLOSEALL();
    openTables(frame);
    prepareRun(frame);
    frame.setLine(__LINE__);
    kit::DOMETHOD(kLibraryWindow, kPathView, "Refresh");
    kit::DOMETHOD(kLibraryWindow, kNameView, "Refresh");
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
    prepareRun(frame);
    defineWindow(frame);
    focusTabs(frame);
    frame.setLine(__LINE__);
    kit::DOMETHOD(kLibraryWindow, "Center");
    // Shown, the views loaded, and the window's own loop until it is gone.
    frame.setLine(__LINE__);
    kit::ACTIVATEWINDOW({kLibraryWindow});
}

}  // namespace velmora::library
