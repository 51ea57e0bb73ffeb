#include "kit/system/window_system.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#if VELMORA_HAVE_XCB
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#endif

namespace velmora::kit::windowsystem {

#if VELMORA_HAVE_XCB

namespace {

// ICCCM values.
constexpr uint32_t kWithdrawnState = 0;
constexpr uint32_t kNormalState = 1;
constexpr uint32_t kStateHintFlag = 1u << 1;  // WM_HINTS: initial_state is set
constexpr int kWmHintsWords = 9;

// _MOTIF_WM_HINTS: five words, flags, functions, decorations, input mode, status.
constexpr uint32_t kMotifFunctionsFlag = 1u << 0;
constexpr uint32_t kMotifDecorationsFlag = 1u << 1;
constexpr uint32_t kMotifResize = 1u << 1;  // functions
constexpr uint32_t kMotifMove = 1u << 2;
constexpr uint32_t kMotifClose = 1u << 5;
constexpr uint32_t kMotifBorder = 1u << 1;  // decorations
constexpr uint32_t kMotifSizingBorder = 1u << 2;
constexpr uint32_t kMotifTitle = 1u << 3;

// How long a window manager may take to let go of a hidden window before it is shown anyway.
constexpr int kWithdrawPolls = 20;
constexpr auto kWithdrawPoll = std::chrono::milliseconds(10);

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* connection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const std::string& name) {
    static std::map<std::string, xcb_atom_t> known;  // one X connection for the process
    if (auto it = known.find(name); it != known.end()) return it->second;
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr),
        &std::free);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    if (a != XCB_ATOM_NONE) known[name] = a;
    return a;
}

// The 32-bit items of a window's property; empty when it is missing.
std::vector<uint32_t> property32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
        &std::free);
    if (!r || r->format != 32) return {};
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    return std::vector<uint32_t>(data, data + xcb_get_property_value_length(r.get()) / 4);
}

void setProperty32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                   const std::vector<uint32_t>& items) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 32,
                        static_cast<uint32_t>(items.size()), items.data());
}

// The X keysym of a virtual-key number; 0 for keys the kit does not map.
uint32_t keysymOf(int vk) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<uint32_t>('a' + (vk - 'A'));
    if (vk >= '0' && vk <= '9') return static_cast<uint32_t>(vk);
    if (vk >= 0x70 && vk <= 0x7B) return 0xffbeu + static_cast<uint32_t>(vk - 0x70);  // F1-F12
    switch (vk) {
        case 27:
            return 0xff1b;  // Escape
        case 13:
            return 0xff0d;  // Return
        case 9:
            return 0xff09;  // Tab
        case 32:
            return 0x20;  // space
        default:
            return 0;
    }
}

// The keycodes that carry the keysym in the server's keyboard mapping.
std::vector<uint8_t> keycodesOf(xcb_connection_t* c, uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const uint8_t first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> r(
        xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, first, static_cast<uint8_t>(count)), nullptr),
        &std::free);
    std::vector<uint8_t> codes;
    if (!r || r->keysyms_per_keycode == 0) return codes;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r.get());
    const int n = xcb_get_keyboard_mapping_keysyms_length(r.get());
    for (int i = 0; i < n; ++i)
        if (syms[i] == keysym)
            codes.push_back(static_cast<uint8_t>(first + i / r->keysyms_per_keycode));
    return codes;
}

}  // namespace

std::optional<bool> keyDown(int virtualKey) {
    xcb_connection_t* c = connection();
    const uint32_t keysym = keysymOf(virtualKey);
    if (!c || keysym == 0) return std::nullopt;
    Reply<xcb_query_keymap_reply_t> keys(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr),
                                         &std::free);
    if (!keys) return std::nullopt;
    for (uint8_t code : keycodesOf(c, keysym))
        if (keys->keys[code >> 3] & (1u << (code & 7))) return true;
    return false;
}

void setOwner(QWidget* window, QWidget* owner) {
    xcb_connection_t* c = connection();
    if (!c || !window || !owner) return;
    const uint32_t ownerId = static_cast<uint32_t>(owner->winId());
    setProperty32(c, static_cast<xcb_window_t>(window->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                  XCB_ATOM_WINDOW, {ownerId});
    xcb_flush(c);
}

namespace {

bool contains(const std::vector<uint32_t>& items, uint32_t item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

bool unmapped(xcb_connection_t* c, xcb_window_t w) {
    Reply<xcb_get_window_attributes_reply_t> r(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
    return r && r->map_state == XCB_MAP_STATE_UNMAPPED;
}

// Whether the window manager has let go of a hidden window. ICCCM: it marks the window
// withdrawn (WM_STATE withdrawn or gone). Some managers leave WM_STATE as it was (fluxbox keeps
// a minimised window Iconic after it is hidden) but take the window out of the managed windows
// that they list in _NET_CLIENT_LIST: that counts too, for an unmapped window.
bool letGo(xcb_connection_t* c, xcb_window_t w) {
    const std::vector<uint32_t> state = property32(c, w, atom(c, "WM_STATE"));
    if (state.empty() || state[0] == kWithdrawnState) return true;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::vector<uint32_t> clients = property32(c, root, atom(c, "_NET_CLIENT_LIST"));
    return !clients.empty() && !contains(clients, w) && unmapped(c, w);
}

// Writes a window's hints before each map, from the Show event that Qt sends before it maps
// the window (Qt writes its own Motif hints when it creates the window).
class MapHints : public QObject {
  public:
    explicit MapHints(QWidget* window) : QObject(window), window_(window) {}

    void keepAbove() { above_ = true; }
    void allowClose(bool sizable) {
        closable_ = true;
        sizable_ = sizable;
    }

    static MapHints* find(QWidget* window) {
        for (QObject* child : window->children())
            if (auto* h = dynamic_cast<MapHints*>(child)) return h;
        return nullptr;
    }
    static MapHints* of(QWidget* window) {
        if (MapHints* h = find(window)) return h;
        auto* h = new MapHints(window);
        window->installEventFilter(h);
        return h;
    }

    // REQUIRES: the window is about to be mapped.
    void write() {
        xcb_connection_t* c = connection();
        if (!c) return;
        const auto id = static_cast<xcb_window_t>(window_->winId());
        if (!unmapped(c, id)) return;  // a mapped window's state is the window manager's
        if (closable_) {
            const uint32_t resize = sizable_ ? kMotifResize : 0;
            const uint32_t sizing = sizable_ ? kMotifSizingBorder : 0;
            const xcb_atom_t motif = atom(c, "_MOTIF_WM_HINTS");
            setProperty32(
                c, id, motif, motif,
                {kMotifFunctionsFlag | kMotifDecorationsFlag, kMotifMove | kMotifClose | resize,
                 kMotifBorder | kMotifTitle | sizing, 0, 0});
        }
        if (above_) {
            // Qt merges the states it finds with its own when it maps the window.
            const xcb_atom_t netState = atom(c, "_NET_WM_STATE");
            std::vector<uint32_t> states = property32(c, id, netState);
            const xcb_atom_t a = atom(c, "_NET_WM_STATE_ABOVE");
            if (!contains(states, a)) states.push_back(a);
            setProperty32(c, id, netState, XCB_ATOM_ATOM, states);
        }
        xcb_flush(c);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == window_ && e->type() == QEvent::Show && !e->spontaneous()) write();
        return QObject::eventFilter(watched, e);
    }

  private:
    QWidget* window_;
    bool above_ = false;
    bool closable_ = false;
    bool sizable_ = false;
};

}  // namespace

void keepAbove(QWidget* window) {
    if (!window) return;
    if (!connection()) {
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        return;
    }
    window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    MapHints::of(window)->keepAbove();
}

void allowCloseWithoutButtons(QWidget* window, bool sizable) {
    if (window && connection()) MapHints::of(window)->allowClose(sizable);
}

void prepareNormalShow(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    const auto id = static_cast<xcb_window_t>(window->winId());

    // ICCCM: a client that withdraws a window waits until the window manager has taken note
    // before it maps the window again.
    for (int i = 0; i < kWithdrawPolls && !letGo(c, id); ++i)
        std::this_thread::sleep_for(kWithdrawPoll);

    // Mapped in the normal state, not minimised.
    std::vector<uint32_t> hints = property32(c, id, XCB_ATOM_WM_HINTS);
    if (hints.size() >= 3) {
        hints.resize(kWmHintsWords, 0);
        hints[0] |= kStateHintFlag;
        hints[2] = kNormalState;
        setProperty32(c, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, hints);
    }

    // Not hidden.
    const xcb_atom_t netState = atom(c, "_NET_WM_STATE");
    std::vector<uint32_t> states = property32(c, id, netState);
    std::erase(states, atom(c, "_NET_WM_STATE_HIDDEN"));
    if (states.empty())
        xcb_delete_property(c, id, netState);
    else
        setProperty32(c, id, netState, XCB_ATOM_ATOM, states);
    xcb_flush(c);

    // Qt maps a window that it still holds minimised as soon as its state is set back to
    // normal, before the show: the map hints go with that map too.
    if (MapHints* h = MapHints::find(window)) h->write();
}

void prepareHide(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c || !window || !window->isVisible()) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Without a window manager a mapped window is viewable at once; with one, it stays unmapped
    // and without a WM_STATE of its own until the manager has taken it. (A minimised window is
    // unmapped too, but its manager has marked it.)
    const xcb_atom_t wmState = atom(c, "WM_STATE");
    auto notTaken = [&] {
        const std::vector<uint32_t> state = property32(c, id, wmState);
        return (state.empty() || state[0] == kWithdrawnState) && unmapped(c, id);
    };
    for (int i = 0; i < kWithdrawPolls && notTaken(); ++i)
        std::this_thread::sleep_for(kWithdrawPoll);
}

#else

std::optional<bool> keyDown(int) {
    return std::nullopt;
}
void setOwner(QWidget*, QWidget*) {}
void keepAbove(QWidget* window) {
    if (window) window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}
void allowCloseWithoutButtons(QWidget*, bool) {}
void prepareNormalShow(QWidget*) {}
void prepareHide(QWidget*) {}

#endif

}  // namespace velmora::kit::windowsystem
