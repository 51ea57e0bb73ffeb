/*
 * The program's named kit calls are defined here; each reports its call site first and then hands
 * the work to the single Kit instance, the window found by name, or one of that window's controls.
 * Every control definition goes through one template that finds the target window, refuses a
 * control name that window already has, and gives the new control to the window, returning its
 * handle. The notify-menu calls share a pointer that DEFINENOTIFYMENU sets and ENDMENU clears, so
 * menu items and separators only land between those two calls. Name lookups pass over a missing
 * window silently but report a missing control.
 */
#include "kit/facade.h"

#include <cstdio>

#include "kit/controls/browse_control.h"
#include "kit/controls/hyperlink_control.h"
#include "kit/controls/image_control.h"
#include "kit/controls/label_control.h"
#include "kit/controls/media_control.h"
#include "kit/controls/owner_button.h"
#include "kit/controls/picture_button.h"
#include "kit/controls/slider_control.h"
#include "kit/controls/tab_control.h"
#include "kit/controls/timer_control.h"
#include "kit/controls/tooltip.h"
#include "kit/kit.h"
#include "kit/names.h"
#include "kit/seams.h"
#include "kit/system/tray.h"
#include "kit/windows/window.h"

namespace velmora::kit {

namespace {

// The window whose notification menu receives items and separators. It is null outside a
// DEFINENOTIFYMENU to ENDMENU pair, and also when DEFINENOTIFYMENU named no known window; in both
// cases the menu calls do nothing.
Window* menuWindow = nullptr;

// Builds a control of class C from its spec S, passing the window and the spec. It returns 0 when
// the window is unknown or already holds a control of that name; a second definition under the
// same name therefore leaves the first one in place.
template <typename C, typename S>
int64_t define(const S& def, std::string_view window) {
    Window* w = Kit::instance().window(window);
    if (!w || w->control(def.name)) return 0;
    // The window takes ownership of the new control, and the handle is read from the pointer that
    // add returns.
    return w->add(std::make_unique<C>(*w, def))->handle();
}

// A window that is not defined (not yet, or no longer) is no fault: the commands that address
// a window also run while it is closed. A control its window lacks is a misspelt name.
Control* find(std::string_view window, std::string_view control) {
    Window* w = Kit::instance().window(window);
    if (!w) return nullptr;
    // An unknown control is reported and still gives null, so every caller below turns it into a
    // no-op or an empty Value.
    Control* c = w->control(control);
    if (!c) reportUnknownName("no control " + std::string(control) + " in " + std::string(window));
    return c;
}

}  // namespace

int64_t DEFINEWINDOW(const WindowSpec& def, const SourcePlace& where) {
    reportCallSite(where);
    // Kit has already shown its error box when the definition fails, so this only maps null to 0.
    Window* w = Kit::instance().defineWindow(def);
    return w ? w->handle() : 0;
}

void ENDWINDOW(const SourcePlace& where) {
    reportCallSite(where);
    Kit::instance().endWindow();
}

void DEFINEHOTKEY(std::string_view window, int modifiers, int key, Action action,
                  const SourcePlace& where) {
    reportCallSite(where);
    // With an unknown window the hot key is dropped. Otherwise it is registered under the window's
    // handle with a fresh identifier from the hot-key pool.
    if (Window* w = Kit::instance().window(window))
        Kit::instance().defineHotKey(*w, modifiers, key, std::move(action));
}

void DEFINENOTIFYMENU(std::string_view window, const SourcePlace& where) {
    reportCallSite(where);
    // An empty name resolves to the window under definition.
    menuWindow = Kit::instance().window(window);
}

void DEFINEMENUITEM(const std::string& caption, Action action, const SourcePlace& where) {
    reportCallSite(where);
    // Items reach only a window that has a tray. Each item gets a random command identifier,
    // unique in the pool, which runCommand later uses to find the item.
    if (menuWindow && menuWindow->tray())
        menuWindow->tray()->addItem(caption, std::move(action), Kit::instance().newCommandId());
}

void DEFINESEPARATOR(const SourcePlace& where) {
    reportCallSite(where);
    if (menuWindow && menuWindow->tray()) menuWindow->tray()->addSeparator();
}

void ENDMENU(const SourcePlace& where) {
    reportCallSite(where);
    // After this, items are ignored until the next DEFINENOTIFYMENU.
    menuWindow = nullptr;
}

int64_t DEFINELABEL(const LabelSpec& s, std::string_view w, const SourcePlace& where) {
    reportCallSite(where);
    return define<LabelControl>(s, w);
}
int64_t DEFINEIMAGE(const ImageSpec& s, std::string_view w, const SourcePlace& where) {
    reportCallSite(where);
    return define<ImageControl>(s, w);
}
int64_t DEFINEHYPERLINK(const HyperlinkSpec& s, std::string_view w, const SourcePlace& where) {
    reportCallSite(where);
    return define<HyperlinkControl>(s, w);
}
int64_t DEFINEIMAGEBUTTON(const ImageButtonSpec& s, std::string_view w, const SourcePlace& where) {
    reportCallSite(where);
    return define<PictureButtonControl>(s, w);
}
int64_t DEFINESLIDER(const SliderSpec& s, std::string_view w, const SourcePlace& where) {
    reportCallSite(where);
    return define<SliderControl>(s, w);
}
int64_t DEFINEPLAYER(const PlayerSpec& s, std::string_view w, const SourcePlace& where) {
    reportCallSite(where);
    return define<MediaControl>(s, w);
}
int64_t DEFINETIMER(const TimerSpec& s, std::string_view w, const SourcePlace& where) {
    reportCallSite(where);
    return define<TimerControl>(s, w);
}

int64_t BEGINTAB(const TabSpec& s, std::string_view w, const SourcePlace& where) {
    reportCallSite(where);
    // The window is looked up before the definition, so beginTab gets the same window that define
    // used.
    Window* win = Kit::instance().window(w);
    const int64_t h = define<TabControl>(s, w);
    // controlByHandle yields a plain Control, so the new control is cast back to TabControl.
    // beginTab then records it as the open tab of that window, and the page calls find it there.
    if (win && h) beginTab(*win, static_cast<TabControl*>(Kit::instance().controlByHandle(h)));
    return h;
}
void BEGINTABPAGE(const std::string& caption, const std::string& picture,
                  const SourcePlace& where) {
    reportCallSite(where);
    // Pages are looked up in the window under definition, not in the window that BEGINTAB named.
    if (Window* w = Kit::instance().defining())
        if (TabControl* t = tabBeingDefined(*w)) t->beginPage(caption, picture);
}
void ENDTABPAGE(const SourcePlace& where) {
    reportCallSite(where);
    if (Window* w = Kit::instance().defining())
        if (TabControl* t = tabBeingDefined(*w)) t->endPage();
}
void ENDTAB(const SourcePlace& where) {
    reportCallSite(where);
    // endTab takes no window: it closes whichever tab is open.
    endTab();
}
int64_t DEFINEBROWSE(const BrowseSpec& s, std::string_view w, const SourcePlace& where) {
    reportCallSite(where);
    return define<BrowseControl>(s, w);
}
int64_t DEFINEOWNERBUTTON(const OwnerButtonSpec& s, std::string_view w, const SourcePlace& where) {
    reportCallSite(where);
    return define<OwnerButtonControl>(s, w);
}

int64_t GETFORMHANDLE(std::string_view window, const SourcePlace& where) {
    reportCallSite(where);
    Window* w = Kit::instance().window(window);
    // An unknown window gives 0 without a report, unlike a control lookup.
    return w ? w->handle() : 0;
}

int64_t GETCONTROLHANDLE(std::string_view control, std::string_view window,
                         const SourcePlace& where) {
    reportCallSite(where);
    Control* c = find(window, control);
    return c ? c->handle() : 0;
}

int64_t GETFORMTOOLTIPHANDLE(std::string_view window, const SourcePlace& where) {
    reportCallSite(where);
    Window* w = Kit::instance().window(window);
    return w ? w->tooltip().handle() : 0;
}

void SETHANDCURSOR(int64_t buttonHandle, const SourcePlace& where) {
    reportCallSite(where);
    // The handle is only checked to be a known control. The cursor then goes to every push button,
    // not just that one.
    if (Kit::instance().controlByHandle(buttonHandle)) Kit::instance().setHandCursor();
}

int64_t SENDMESSAGETEXT(int64_t handle, int message, int64_t wparam, const std::string& text,
                        const SourcePlace& where) {
    reportCallSite(where);
    // Only the set-title request on a tooltip handle is handled. For example, kSetTitle sent to a
    // window's handle finds no tooltip and returns 0, and so does any other message. Success
    // returns 1.
    Tooltip* t = message == Tooltip::kSetTitle ? Kit::instance().tooltipByHandle(handle) : nullptr;
    if (!t) return 0;
    // wparam is narrowed to int before it reaches setTitle.
    t->setTitle(text, static_cast<int>(wparam));
    return 1;
}

void DOMETHOD(std::string_view window, std::string_view method, const SourcePlace& where) {
    reportCallSite(where);
    Kit& kit = Kit::instance();
    Window* w = kit.window(window);
    if (!w) return;
    // The branches compare against upper-case literals, so "Show" and "SHOW" take the same branch
    // once the name is turned into its key.
    const std::string m = nameKey(method);
    if (m == "SHOW")
        w->show();
    else if (m == "HIDE")
        w->hide();
    else if (m == "RESTORE")
        w->restore();
    else if (m == "MINIMIZE")
        w->minimize();
    else if (m == "CENTER")
        w->center();
    else if (m == "RELEASE")
        kit.release(*w);
    else if (m == "SETFOCUS")
        w->activate();
    else if (m == "REFRESH") {
        // A window without a form makes Refresh do nothing.
        if (w->form()) w->form()->update();
    } else if (m == "ACTIVATE") {
        // A window that is already activated only gets the focus. Otherwise it goes through full
        // activation with noWait false, so this call can stay in a message loop until that loop
        // ends.
        if (w->activated())
            w->activate();
        else
            kit.activate({w->name()}, false);
    } else {
        // Only an unknown method is reported here; an unknown window returned silently above.
        reportUnknownName("no window method " + std::string(method));
    }
}

Value DOMETHOD(std::string_view window, std::string_view control, std::string_view method,
               const std::vector<Value>& args, const SourcePlace& where) {
    reportCallSite(where);
    Control* c = find(window, control);
    // A missing control yields a default Value.
    return c ? c->call(method, args) : Value();
}

Value GETPROPERTY(std::string_view window, std::string_view control, std::string_view property,
                  const SourcePlace& where) {
    reportCallSite(where);
    Control* c = find(window, control);
    return c ? c->get(property) : Value();
}

void SETPROPERTY(std::string_view window, std::string_view control, std::string_view property,
                 const Value& v, const SourcePlace& where) {
    reportCallSite(where);
    if (Control* c = find(window, control)) c->set(property, v);
}

bool ISWINDOWDEFINED(std::string_view window, const SourcePlace& where) {
    reportCallSite(where);
    // An empty name would otherwise resolve to the window under definition; this check makes it
    // read as not defined.
    return !window.empty() && Kit::instance().window(window) != nullptr;
}

void ACTIVATEWINDOW(const std::vector<std::string>& windows, bool noWait,
                    const SourcePlace& where) {
    reportCallSite(where);
    Kit::instance().activate(windows, noWait);
}

void DOMESSAGELOOP(const SourcePlace& where) {
    reportCallSite(where);
    Kit::instance().messageLoop();
}
void PROCESSMESSAGES(const SourcePlace& where) {
    reportCallSite(where);
    Kit::instance().processMessages();
}
void RELEASEALLWINDOWS(const SourcePlace& where) {
    reportCallSite(where);
    Kit::instance().releaseAll();
}

void setReleaseHook(Action hook) {
    Kit::instance().setReleaseHook(std::move(hook));
}
void stopTimersAndHotKeys() {
    Kit::instance().stopTimersAndHotKeys();
}

void watchNotifyArea(std::string_view window) {
    Window* w = Kit::instance().window(window);
    // Without a tray icon there is nothing to watch, and no line is written.
    if (!w || !w->tray()) return;
    TrayIcon::AreaWatch settings;
    // Each line goes to standard error with a "velmora: " prefix and is flushed at once, so it
    // shows even if the process ends right after.
    settings.report = [](const std::string& line) {
        std::fprintf(stderr, "velmora: %s\n", line.c_str());
        std::fflush(stderr);
    };
    w->tray()->watchArea(std::move(settings));
}

bool notifyAreaMissing(std::string_view window) {
    Window* w = Kit::instance().window(window);
    // An unknown window or one without a tray reads as false, the same as an area that is present.
    return w && w->tray() && w->tray()->areaMissing();
}

}  // namespace velmora::kit
