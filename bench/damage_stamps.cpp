/*
 * Records when the X server reports drawing into the top-level windows of its first screen. A
 * listener thread learns of each new window from the root, puts a damage object on it and stamps
 * the reports, while callers look a window up by name and read its stamps by id. Both sides share
 * one connection, which xcb allows, and the lists and error text are held under one lock. The
 * listener starts only after every set-up step has succeeded, and destruction ends it before
 * closing the connection.
 */
#include "bench/damage_stamps.h"

#include <poll.h>
#include <time.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace outside {
namespace {

constexpr std::uint8_t kMoreToFollow = 0x80;

double now_s() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    // The 0 asks the server to create the atom if it does not exist yet. A failed request gives a
    // null reply and so XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return a;
}

std::string text_property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    // The length of 256 is in 32-bit units, so up to 1024 bytes are read. A window that is already
    // gone gives a null reply and an empty string.
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string text;
    if (r) {
        text.assign(static_cast<const char*>(xcb_get_property_value(r)),
                    static_cast<std::size_t>(xcb_get_property_value_length(r)));
        std::free(r);
    }
    return text;
}

}  // namespace

// The fields above the lock are set before the listener starts and only read afterwards, except
// quit, which is atomic.
struct DamageStamps::State {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t net_wm_name = XCB_ATOM_NONE;
    std::uint8_t damage_event = 0;
    std::atomic<bool> quit{false};
    std::thread listener;
    mutable std::mutex lock;  // guards what follows
    std::string error;
    std::vector<xcb_window_t> windows;                  // in the order made
    std::vector<std::pair<xcb_window_t, double>> seen;  // each report and its arrival

    // Runs on the listener thread: stamps first, so that the bookkeeping
    // after it does not delay the stamp.
    void handle(xcb_generic_event_t* e) {
        const double t = now_s();
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing types.
        const std::uint8_t type = e->response_type & 0x7f;
        if (type == damage_event) {
            const auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(e);
            // One drawing of a complex region comes as several reports, all
            // but the last marked as having more to follow: one stamp each.
            if (d->level & kMoreToFollow) {
                return;
            }
            const std::lock_guard<std::mutex> g(lock);
            seen.emplace_back(d->drawable, t);
        } else if (type == XCB_CREATE_NOTIFY) {
            const auto* n = reinterpret_cast<xcb_create_notify_event_t*>(e);
            // Raw rectangles: a report for every drawing, none held back
            // until the damage is acknowledged. An input-only window refuses
            // and its error is let go with the others.
            xcb_damage_create(c, xcb_generate_id(c), n->window,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            // Sent at once: a request left in the output buffer would let the window's first
            // drawings go unreported.
            xcb_flush(c);
            const std::lock_guard<std::mutex> g(lock);
            windows.push_back(n->window);
        }
    }

    void listen() {
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        while (!quit) {
            // Empties xcb's own queue before sleeping, since events already read from the socket
            // no longer wake poll.
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                handle(e);
                std::free(e);
            }
            if (xcb_connection_has_error(c)) {
                const std::lock_guard<std::mutex> g(lock);
                error = "the connection to the X server broke";
                return;
            }
            // The 20 ms limit bounds how long quit goes unnoticed, and also how long an event
            // waits that a reply read in window() moved onto xcb's queue.
            poll(&p, 1, 20);
        }
    }
};

DamageStamps::DamageStamps() : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(s.c)) {
        s.error = "cannot open the X display";
        return;
    }
    // This reply belongs to the connection's cache and must not be freed, unlike the version reply
    // below.
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(s.c, &xcb_damage_id);
    xcb_damage_query_version_reply_t* version =
        ext && ext->present
            ? xcb_damage_query_version_reply(s.c, xcb_damage_query_version(s.c, 1, 1), nullptr)
            : nullptr;
    if (!version) {
        s.error = "the X server has no DAMAGE extension";
        return;
    }
    std::free(version);
    // The server assigns extension event codes at run time, so the offset is added to the base it
    // gave.
    s.damage_event = static_cast<std::uint8_t>(ext->first_event + XCB_DAMAGE_NOTIFY);
    s.net_wm_name = atom(s.c, "_NET_WM_NAME");
    s.root = xcb_setup_roots_iterator(xcb_get_setup(s.c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t selected =
        xcb_change_window_attributes_checked(s.c, s.root, XCB_CW_EVENT_MASK, &mask);
    // Checking waits for the server's answer, so the root is being watched before the constructor
    // returns and a program launched afterwards cannot make a window unseen.
    if (xcb_generic_error_t* e = xcb_request_check(s.c, selected)) {
        std::free(e);
        s.error = "cannot watch the root window";
        return;
    }
    s.listener = std::thread([&s] { s.listen(); });
}

DamageStamps::~DamageStamps() {
    state_->quit = true;
    // Not joinable when the constructor returned early with an error. The join must precede the
    // disconnect, because the listener uses the connection until it ends.
    if (state_->listener.joinable()) {
        state_->listener.join();
    }
    xcb_disconnect(state_->c);
}

std::string DamageStamps::error() const {
    const std::lock_guard<std::mutex> g(state_->lock);
    return state_->error;
}

std::uint32_t DamageStamps::window(const std::string& name) {
    std::vector<xcb_window_t> windows;
    {
        const std::lock_guard<std::mutex> g(state_->lock);
        // Copied so that the round trips to the server below do not hold the lock the listener
        // needs.
        windows = state_->windows;
    }
    for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
        if (text_property(state_->c, *w, state_->net_wm_name) == name ||
            text_property(state_->c, *w, XCB_ATOM_WM_NAME) == name) {
            return *w;
        }
    }
    return 0;
}

std::vector<double> DamageStamps::reports(std::uint32_t window) const {
    const std::lock_guard<std::mutex> g(state_->lock);
    std::vector<double> out;
    for (const auto& [w, t] : state_->seen) {
        if (w == window) {
            out.push_back(t);
        }
    }
    return out;
}

}  // namespace outside
