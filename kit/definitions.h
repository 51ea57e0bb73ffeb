// What the program gives the kit when it defines a window or a control. Every field has the
// kit's default; the program sets the ones its definitions name. Texts are bytes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace velmora::kit {

using Action = std::function<void()>;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct FontSpec {
    std::string family;  // empty: the kit's default font
    int points = 0;      // 0: the family's default size
    bool bold = false, italic = false, underline = false, strikeout = false;
};

// A font of that family and size, in bold and italic as asked.
inline FontSpec fontOf(std::string family, int points, bool bold, bool italic) {
    FontSpec f;
    f.family = std::move(family);
    f.points = points;
    f.bold = bold;
    f.italic = italic;
    return f;
}

enum class WindowKind {
    Main,   // the program's one main window; releasing it ends the process
    Child,  // a top-level window owned by the main window
};

struct WindowSpec {
    std::string name, title;
    int col = 0, row = 0, width = 300, height = 300;  // outer size
    WindowKind kind = WindowKind::Main;
    bool caption = true, sizable = true, systemMenu = true;
    bool minimizeBox = true, maximizeBox = true, topmost = false;
    std::optional<Rgb> background;  // none: the system's button-face colour
    std::string icon;               // the window icon, looked up by name
    std::string notifyIcon;         // a notification-area icon when not empty
    std::string notifyTooltip;
    Action onInit;     // the start step, run by the activation
    Action onRelease;  // run when the window is released
    Action onNotifyClick, onNotifyDblClick;
    Action onCloseRequest;  // a close request from the system; none: release
};

struct LabelSpec {
    std::string name;
    int col = 0, row = 0, width = 120, height = 24;
    std::string text;
    FontSpec font;
    std::optional<Rgb> fontColor, background;
    bool transparent = false, autosize = false, border = false, clientEdge = false;
    bool rightAlign = false, centerAlign = false;
    Action onClick;
};

// A link. The shown text and the address are separate; a mail address (with an at sign) is
// opened as "mailto:" and the address when the link is clicked.
struct HyperlinkSpec {
    std::string name;
    int col = 0, row = 0, width = 120, height = 24;
    std::string text, address;
    FontSpec font;                  // always drawn underlined
    std::optional<Rgb> fontColor;   // none: 0, 0, 255
    std::optional<Rgb> background;  // painted unless transparent
    bool transparent = false;
};

struct ImageSpec {
    std::string name;
    int col = 0, row = 0, width = 100, height = 100;
    std::string picture;
    bool stretch = false;
};

struct ImageButtonSpec {
    std::string name;
    int col = 0, row = 0, width = 100, height = 28;
    std::string caption;
    std::string bitmap;  // a bitmap file, found without regard to case
    std::string tooltip;
    Action action;
    bool flat = false, isDefault = false, tabStop = true, visible = true;
};

struct SliderSpec {
    std::string name;
    int col = 0, row = 0, width = 120, height = 24;
    int minimum = 1, maximum = 10;
    std::optional<int> value;  // none: the middle of the range, any fraction dropped
    std::string tooltip;
    Action onChange;       // each step of a movement
    Action onEndMovement;  // once, when a movement ends
    bool vertical = false, ticks = true;
    std::optional<Rgb> background;
};

struct PlayerSpec {
    std::string name;
    std::string file;
    int col = 0, row = 0, width = 0, height = 0;
    bool noPlayBar = true;
};

struct TimerSpec {
    std::string name;
    int intervalMs = 1000;
    Action action;
};

// A tab control; the pages follow with BEGINTABPAGE, and the controls defined until ENDTABPAGE
// stand on that page, their positions counted from the tab control's top-left corner.
struct TabSpec {
    std::string name;
    int col = 0, row = 0, width = 160, height = 160;
    int value = 1;  // the page shown first, counted from 1
    FontSpec font;  // empty family: the kit's default font (Arial 9)
    std::string tooltip;
    Action onChange;  // the user chose another page
};

// A table view of one field of the table open under a work-area name
// (kit/controls/browse_source.h).
struct BrowseSpec {
    std::string name;
    int col = 0, row = 0, width = 240, height = 120;
    std::string workArea;  // the alias the view is bound to
    std::string field;     // the column's field
    std::string header;    // the column's header, also the edit window's label
    int columnWidth = 100;
    long value = 0;  // the record number whose row is selected first; 0 none
    FontSpec font;
    std::optional<Rgb> fontColor, background;
    std::string tooltip;
    bool grid = true, fullRowSelect = true;
    bool allowEdit = false, allowAppend = false, allowDelete = false;
};

// A push button drawn by the kit: the picture at the left, the caption to its right.
struct OwnerButtonSpec {
    std::string name;
    int col = 0, row = 0, width = 100, height = 28;
    std::string caption;
    std::string picture;  // a bitmap file, found without regard to case
    std::string tooltip;
    FontSpec font;
    Action action;
};

}  // namespace velmora::kit
