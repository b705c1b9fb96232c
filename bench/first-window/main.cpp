// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and measures, from outside and without polling, the milliseconds until the X server
// maps its first top-level window of a given title, then its resident memory a while later:
//   first_window TITLE SETTLE_MS PROGRAM [ARGUMENTS...]
// prints "<milliseconds> <resident kilobytes>" and ends the program with SIGTERM. Watching the root
// window's SubstructureNotify events sees every map of a top-level window, however early it comes.

#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Asks the server for WM_NAME and waits for the reply. The limit of 256 counts four-byte units, so
// at most 1,024 bytes of title come back. A window destroyed before the request is served yields
// an error, hence a null reply and an empty title.
std::string windowTitle(xcb_connection_t* c, xcb_window_t window)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply) {
        return {};
    }
    // The property bytes carry no terminating zero, so the length has to come from the reply.
    std::string title(static_cast<const char*>(xcb_get_property_value(reply)),
                      std::size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
    return title;
}

long residentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The prefix is six characters long; strtol then skips the padding and stops before the
        // unit, so "VmRSS:  51200 kB" gives 51200.
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// WNOHANG makes waitpid return 0 while the child runs. A true result has also reaped the child, so
// its pid must not be signalled or waited for afterwards.
bool exited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Grants 1,000 waits of 10 ms, about 10 s, for an orderly end before SIGKILL. Either way the child
// is reaped before this returns.
void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 1000; ++i) {
        if (exited(pid)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s TITLE SETTLE_MS PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    const int settleMs = std::atoi(argv[2]);

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot reach the X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t selected =
        xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    // The check waits for the server's answer, so the event selection is in force before the fork
    // and even the child's earliest map is reported.
    if (xcb_generic_error_t* error = xcb_request_check(c, selected)) {
        std::free(error);
        std::fprintf(stderr, "cannot watch the root window\n");
        return 1;
    }

    // Taken before the fork, so the figure includes process creation, exec and dynamic loading.
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 1;
    }
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        std::perror("exec");
        // _exit skips the exit handlers and stdio buffers inherited from the parent; the loop
        // below then notices the ended child.
        _exit(127);
    }

    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        // Empties xcb's own queue before sleeping: waiting for a title reply can pull events off
        // the socket, where poll would no longer see them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            // The top bit only marks events sent by another client, so it is masked off before
            // comparing.
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
            std::free(event);
            if (mapped && windowTitle(c, window) == title) {
                const auto ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                // The elapsed time is already fixed here, so settling affects only the memory
                // figure.
                std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
                const long rss = residentKilobytes(pid);
                stop(pid);
                std::printf("%.1f %ld\n", ms, rss);
                xcb_disconnect(c);
                return 0;
            }
        }
        if (xcb_connection_has_error(c)) {
            std::fprintf(stderr, "the X display went away\n");
            stop(pid);
            return 1;
        }
        if (exited(pid)) {
            std::fprintf(stderr, "%s ended before showing a window titled \"%s\"\n", argv[3], title.c_str());
            return 1;
        }
        if (Clock::now() - start > std::chrono::seconds(30)) {
            std::fprintf(stderr, "no window after 30 s\n");
            stop(pid);
            return 1;
        }
        // An event wakes this at once; the 50 ms limit is there so that a child's exit or the 30 s
        // deadline is noticed without one.
        if (poll(&fd, 1, 50) < 0 && errno != EINTR) {
            std::perror("poll");
            stop(pid);
            return 1;
        }
    }
}
