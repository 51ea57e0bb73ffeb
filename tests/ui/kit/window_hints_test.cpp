// What the kit's windows tell the window manager under X11 (run by run_under_tray_host.sh, on
// a server without a window manager, so that nobody rewrites what the program writes): the
// states are standard ones only; a title bar without buttons may still be closed; Restore waits
// for a manager to let go of a hidden window only while the manager still holds it, and a hide
// right after the show for the manager to take the window only until it has; each wait is
// bounded.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/windows/boxes.h"
#include "kit/windows/window.h"

namespace velmora::kit {
namespace {

// The test's own connection to the X server.
class X {
  public:
    X() : c_(xcb_connect(nullptr, nullptr)) {}
    ~X() { xcb_disconnect(c_); }

    xcb_atom_t atom(const std::string& name) {
        auto* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }
    std::vector<uint32_t> get(xcb_window_t w, const std::string& property) {
        auto* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr);
        std::vector<uint32_t> items;
        if (r && r->format == 32) {
            const auto* d = static_cast<const uint32_t*>(xcb_get_property_value(r));
            items.assign(d, d + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return items;
    }
    void set(xcb_window_t w, const std::string& property, const std::vector<uint32_t>& items) {
        const xcb_atom_t a = atom(property);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, a, a, 32,
                            static_cast<uint32_t>(items.size()), items.data());
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    void erase(xcb_window_t w, const std::string& property) {
        xcb_delete_property(c_, w, atom(property));
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root; }
    // Takes the maps of top-level windows as a window manager does (and then maps nothing), or
    // gives them back.
    void redirectMaps(bool on) {
        const uint32_t mask = on ? XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT : 0;
        xcb_change_window_attributes(c_, root(), XCB_CW_EVENT_MASK, &mask);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    // The state names a window carries in _NET_WM_STATE.
    std::vector<std::string> states(xcb_window_t w) {
        std::vector<std::string> names;
        for (uint32_t a : get(w, "_NET_WM_STATE")) {
            auto* r = xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, a), nullptr);
            if (r) names.emplace_back(xcb_get_atom_name_name(r), xcb_get_atom_name_name_length(r));
            std::free(r);
        }
        return names;
    }

  private:
    xcb_connection_t* c_;
};

// The states that the window-manager standard (EWMH 1.5) names.
bool standard(const std::string& state) {
    static const std::vector<std::string> names{
        "_NET_WM_STATE_MODAL",          "_NET_WM_STATE_STICKY", "_NET_WM_STATE_MAXIMIZED_VERT",
        "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_SHADED", "_NET_WM_STATE_SKIP_TASKBAR",
        "_NET_WM_STATE_SKIP_PAGER",     "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
        "_NET_WM_STATE_ABOVE",          "_NET_WM_STATE_BELOW",  "_NET_WM_STATE_DEMANDS_ATTENTION",
        "_NET_WM_STATE_FOCUSED"};
    return std::find(names.begin(), names.end(), state) != names.end();
}

// Above the others, with standard states only.
void expectAbove(const std::vector<std::string>& states, const char* what) {
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE"), states.end()) << what;
    for (const std::string& s : states)
        EXPECT_TRUE(standard(s)) << what << ": " << s;
}

xcb_window_t id(QWidget* w) {
    return static_cast<xcb_window_t>(w->winId());
}

class WindowHints : public ::testing::Test {
  protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "kit_window_hints_test";
        static char* argv[] = {name, nullptr};
        if (!qApp) new QApplication(argc, argv);
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    }
    void TearDown() override { Kit::instance().reset(); }
    X x;
};

TEST_F(WindowHints, WindowsOnTopAskForTheStandardAboveStateOnly) {
    WindowSpec s;
    s.name = "Form_1X";
    s.caption = s.sizable = false;
    s.topmost = true;
    Window w(s, nullptr);
    w.show();
    expectAbove(x.states(id(w.form())), "first show");
    w.minimize();
    w.hide();
    x.erase(id(w.form()), "_NET_WM_STATE");  // what a manager does to a withdrawn window
    w.restore();
    expectAbove(x.states(id(w.form())), "Restore after minimise and hide");

    // A question box that stays above ordinary windows, read while it is open.
    std::vector<std::string> boxStates;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget(); }, 3000));
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->isVisible(); }, 3000));
        boxStates = x.states(id(box));
        qobject_cast<QMessageBox*>(box)->done(QMessageBox::No);
    });
    EXPECT_FALSE(MSGYESNO("Want to Finish Program ?", "Attention !!!"));
    expectAbove(boxStates, "the question box");
}

TEST_F(WindowHints, TitleBarWithoutButtonsMayStillBeClosed) {
    // _MOTIF_WM_HINTS: flags (functions and decorations given), functions, decorations.
    constexpr uint32_t kMove = 4, kResize = 2, kClose = 32;
    constexpr uint32_t kBorder = 2, kSizingBorder = 4, kTitle = 8;
    struct Case {
        const char* what;
        bool sizable;
        std::vector<uint32_t> hints;
    };
    for (const Case& c : {
             Case{"library window, sizing border",
                  true,
                  {3, kMove | kResize | kClose, kBorder | kSizingBorder | kTitle, 0, 0}},
             Case{"About window, fixed size", false, {3, kMove | kClose, kBorder | kTitle, 0, 0}},
         }) {
        WindowSpec s;
        s.name = "x";
        s.sizable = c.sizable;
        s.systemMenu = false;
        s.minimizeBox = !c.sizable;
        Window w(s, nullptr);
        w.show();
        EXPECT_EQ(x.get(id(w.form()), "_MOTIF_WM_HINTS"), c.hints) << c.what;
        w.hide();
        w.show();
        EXPECT_EQ(x.get(id(w.form()), "_MOTIF_WM_HINTS"), c.hints) << c.what << ", shown again";
    }
}

TEST_F(WindowHints, RestoreWaitsOnlyWhileAManagerHoldsTheWindow) {
    WindowSpec s;
    s.name = "Form_1X";
    s.caption = s.sizable = false;
    Window w(s, nullptr);
    w.show();
    w.hide();
    const xcb_window_t me = id(w.form());
    const xcb_window_t other = 0x1234567;  // a client list that does not name the window
    constexpr uint32_t kIconic = 3;
    struct Case {
        const char* what;
        bool iconic, listed, clientList;
        int atLeastMs, belowMs;
    };
    for (const Case& c : {
             Case{"no WM_STATE", false, false, false, 0, 100},
             Case{"Iconic, no longer a listed client", true, false, true, 0, 100},
             Case{"Iconic and still listed: the bounded wait", true, true, true, 190, 600},
             Case{"Iconic, a manager without a client list", true, false, false, 190, 600},
         }) {
        if (c.iconic)
            x.set(me, "WM_STATE", {kIconic, 0});
        else
            x.erase(me, "WM_STATE");
        if (c.clientList)
            x.set(x.root(), "_NET_CLIENT_LIST",
                  c.listed ? std::vector<uint32_t>{other, me} : std::vector<uint32_t>{other});
        else
            x.erase(x.root(), "_NET_CLIENT_LIST");
        const auto t0 = std::chrono::steady_clock::now();
        w.restore();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - t0)
                            .count();
        EXPECT_GE(ms, c.atLeastMs) << c.what;
        EXPECT_LT(ms, c.belowMs) << c.what;
        EXPECT_TRUE(w.form()->isVisible()) << c.what;
        w.hide();
    }
    x.erase(x.root(), "_NET_CLIENT_LIST");
}

TEST_F(WindowHints, HideRightAfterShowWaitsOnlyUntilTheManagerHasTakenTheWindow) {
    WindowSpec s;
    s.name = "Form_1X";
    s.caption = s.sizable = false;
    Window w(s, nullptr);
    auto msToHide = [&w] {
        const auto t0 = std::chrono::steady_clock::now();
        w.hide();
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - t0)
            .count();
    };
    w.show();
    EXPECT_LT(msToHide(), 100) << "no window manager: mapped at once";

    x.redirectMaps(true);  // a manager that never gets round to the window
    w.show();
    const auto waited = msToHide();
    EXPECT_GE(waited, 150) << "a map not yet taken";
    EXPECT_LT(waited, 600) << "a map not yet taken";
    w.show();
    x.set(id(w.form()), "WM_STATE", {3, 0});  // Iconic: minimised by its manager
    EXPECT_LT(msToHide(), 100) << "a minimised window";
    x.redirectMaps(false);
}

}  // namespace
}  // namespace velmora::kit
