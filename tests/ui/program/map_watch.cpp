// map_watch MENU WINDOW LIMIT_MS: the time between two things the X server shows, measured
// here rather than by polling from a shell, whose every look costs a process. It listens to
// the windows MENU and WINDOW, prints "ready" once it does, then waits until MENU is unmapped
// (the player has taken the menu's command) and then until WINDOW is viewable, and prints the
// milliseconds between the two. Exit code 1, with "timeout" and what did not happen, when that
// has not happened within LIMIT_MS of the start; 2 for a wrong call or no X display.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

bool viewable(xcb_connection_t* c, xcb_window_t w) {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> r(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: map_watch MENU WINDOW LIMIT_MS\n");
        return 2;
    }
    const auto menu = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::atoi(argv[3]));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;

    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, menu, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // listening now
    std::printf("ready\n");
    std::fflush(stdout);

    // The menu's unmap, as it reaches this client.
    bool unmapped = false;
    while (!unmapped && Clock::now() < deadline) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_UNMAP_NOTIFY &&
                reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window == menu)
                unmapped = true;
            std::free(e);
        }
        if (!unmapped) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto from = Clock::now();
    // Then the window, viewable once the window manager has mapped it and its frame.
    while (unmapped && Clock::now() < deadline) {
        if (viewable(c, window)) {
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from);
            std::printf("%lld\n", static_cast<long long>(ms.count()));
            xcb_disconnect(c);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf(unmapped ? "timeout: the window was not viewable\n"
                         : "timeout: the menu was not unmapped\n");
    xcb_disconnect(c);
    return 1;
}
