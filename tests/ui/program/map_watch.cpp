// map_watch WINDOW LIMIT_MS: the time between two things the X server shows, measured here
// rather than by polling from a shell, whose every look costs a process. It listens to the
// root window, prints "ready" once it does, then waits until a menu closes (an
// override-redirect window that was or becomes shown is unmapped or destroyed: the player has
// taken the menu's command) and then until WINDOW is viewable, and prints the milliseconds
// between the two. Menus are told by their kind, not by their id, since the window layer may
// make a menu's window anew while it is open. Exit code 1, with "timeout" and what did not
// happen, when that has not happened within LIMIT_MS of the start; 2 for a wrong call or no X
// display.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

Reply<xcb_get_window_attributes_reply_t> attributes(xcb_connection_t* c, xcb_window_t w) {
    return {xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr),
            &std::free};
}

// The shown override-redirect children of the root window: open menus and tooltips.
std::set<xcb_window_t> shownMenus(xcb_connection_t* c, xcb_window_t root) {
    std::set<xcb_window_t> menus;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr),
                                       &std::free);
    if (!tree) return menus;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        auto a = attributes(c, children[i]);
        if (a && a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE)
            menus.insert(children[i]);
    }
    return menus;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: map_watch WINDOW LIMIT_MS\n");
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::atoi(argv[2]));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    std::set<xcb_window_t> menus = shownMenus(c, root);  // listening by now
    std::printf("ready\n");
    std::fflush(stdout);

    bool closed = false;
    while (!closed && Clock::now() < deadline) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            switch (e->response_type & 0x7f) {
                case XCB_MAP_NOTIFY: {
                    auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                    if (m->override_redirect) menus.insert(m->window);
                    break;
                }
                case XCB_UNMAP_NOTIFY:
                    closed |= menus.count(reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window);
                    break;
                case XCB_DESTROY_NOTIFY:
                    closed |= menus.count(reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window);
                    break;
            }
            std::free(e);
        }
        if (!closed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto from = Clock::now();
    // Then the window, viewable once the window manager has mapped it and its frame.
    while (closed && Clock::now() < deadline) {
        auto a = attributes(c, window);
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE) {
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from);
            std::printf("%lld\n", static_cast<long long>(ms.count()));
            xcb_disconnect(c);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf(closed ? "timeout: the window was not viewable\n" : "timeout: no menu closed\n");
    xcb_disconnect(c);
    return 1;
}
