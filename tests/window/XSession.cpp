/*
 * Starts a private Xvfb display on the first free number from 90 to 189, opens an Xlib connection
 * to it and sets DISPLAY. It then launches openbox and waits until openbox names its check window
 * on the root. Input (keys, clicks, drags, pointer moves) goes through separate xdotool runs whose
 * output is logged. Focus, geometry and pixel queries use the Xlib connection directly. Callers
 * check problem() before anything else, because the query methods hand display to Xlib without a
 * null check.
 */
#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace window_test
{
namespace
{
    /** Waits for a condition, checking it every 20 ms. */
    template <typename Condition>
    bool waitFor (Condition&& condition, std::chrono::milliseconds timeout)
    {
        // The condition is tested at least once, even with a zero timeout. The last test can fall
        // up to 20 ms after the deadline.
        const auto deadline = std::chrono::steady_clock::now() + timeout;

        while (! condition())
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        return true;
    }

    /** Whether a window manager runs on the display: it names its own window on the root window. */
    bool windowManagerRuns (Display* display)
    {
        const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // Asks for at most one 32-bit item of type WINDOW, so count is 1 only when the property
        // exists with that type. The buffer is freed whatever the status.
        const auto status = XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, XA_WINDOW,
                                                &type, &format, &count, &remaining, &data);

        if (data != nullptr)
            XFree (data);

        return status == Success && count == 1;
    }
} // namespace

std::string toString (const Box& box)
{
    // For example, {10, 20, 300, 200} gives "300x200 at 10,20".
    return std::to_string (box.width) + "x" + std::to_string (box.height) + " at " + std::to_string (box.x) + "," +
           std::to_string (box.y);
}

void Picture::save (const fs::path& file) const
{
    std::ofstream out (file, std::ios::binary);
    // A binary PPM header with maximum value 255, followed by three bytes per pixel taken from
    // 0xRRGGBB. Each char cast keeps only the low byte of its shift.
    out << "P6\n" << width << " " << height << "\n255\n";

    for (const auto rgb : pixels)
        out << (char) (rgb >> 16) << (char) (rgb >> 8) << (char) rgb;
}

void PrintTo (const Box& box, std::ostream* out)
{
    *out << (box.isEmpty() ? std::string ("no ring") : "a ring of " + toString (box));
}

XSession::XSession (fs::path logFolder)
    : logs (std::move (logFolder))
{
    // The first display number no other server holds; a server that loses a race for it exits, and the
    // next number is tried.
    for (int number = 90; number < 190 && display == nullptr; ++number)
    {
        const auto name = ":" + std::to_string (number);

        // A socket or lock file for the number means another server owns it, so no Xvfb is started
        // for it.
        if (fs::exists ("/tmp/.X11-unix/X" + std::to_string (number)) ||
            fs::exists ("/tmp/.X" + std::to_string (number) + "-lock"))
            continue;

        // Screen 0 gets the fixed 1366x768 size at 24-bit depth, with TCP listening turned off.
        server = std::make_unique<jack_test::Program> (
            std::vector<std::string>{ "Xvfb", name, "-screen", "0",
                                      std::to_string (screenWidth) + "x" + std::to_string (screenHeight) + "x24",
                                      "-nolisten", "tcp" },
            logs / "xvfb.log");

        // Each poll tries to connect and stores the result in display. The wait ends early if the
        // Xvfb process exits, for example after losing the number to another server.
        waitFor ([&] { return (display = XOpenDisplay (name.c_str())) != nullptr || ! server->isRunning(); },
                 std::chrono::seconds (10));

        // On success the loop condition stops the search. On failure the server is dropped before
        // the next number is tried.
        if (display != nullptr)
            setenv ("DISPLAY", name.c_str(), 1);
        else
            server.reset();
    }

    if (display == nullptr)
    {
        // Reached when all 100 numbers were skipped or failed.
        error = "no X server could be started (Xvfb)";
        return;
    }

    // A window can go between finding it and reading it (a program may make its window afresh): such a
    // request fails quietly, and the caller finds the window again, instead of the X library ending the
    // test program.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    // Launched only after DISPLAY has been set above.
    windowManager = std::make_unique<jack_test::Program> (std::vector<std::string>{ "openbox", "--sm-disable" },
                                                          logs / "openbox.log");

    // The object stays usable for inspection. problem() then carries openbox's own output.
    if (! waitFor ([&] { return windowManagerRuns (display); }, std::chrono::seconds (10)))
        error = "the window manager did not start (openbox):\n" + windowManager->output();
}

XSession::~XSession()
{
    // The connection is closed first, then openbox is stopped, then the server.
    if (display != nullptr)
        XCloseDisplay (display);

    windowManager.reset();
    server.reset();
}

std::string XSession::xdotool (std::vector<std::string> arguments)
{
    arguments.insert (arguments.begin(), "xdotool");
    // A failed run yields an empty string. waitForWindow then reads no id and keeps polling.
    return jack_test::Program::run (arguments, logs / "xdotool.log").value_or ("");
}

WindowId XSession::waitForWindow (int processId, const std::string& title, std::chrono::milliseconds timeout)
{
    WindowId found = 0;

    waitFor (
        [&]
        {
            // xdotool prints one matching id per line, and only the first is taken. Empty output
            // leaves found at 0, which keeps the wait going until timeout.
            std::istringstream windows (
                xdotool ({ "search", "--onlyvisible", "--pid", std::to_string (processId), "--name", title }));
            windows >> found;
            return found != 0;
        },
        timeout);

    return found;
}

bool XSession::hasFocus (WindowId window)
{
    Window focus = None;
    int revert = 0;
    // Focus may be None or PointerRoot. Both skip the loop and count as no focus.
    XGetInputFocus (display, &focus, &revert);

    // Up from the focused window to the root.
    while (focus != None && focus != PointerRoot)
    {
        if (focus == window)
            return true;

        Window root = None, parent = None, *children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, focus, &root, &parent, &children, &count) == 0)
            return false;

        if (children != nullptr)
            XFree (children);

        // The current window was already compared above, so reaching a top-level window without a
        // match means the focus lies elsewhere.
        if (parent == root)
            return false;

        focus = parent;
    }

    return false;
}

void XSession::key (const std::string& keys)
{
    // Splitting on whitespace turns "Up Up" into two arguments, pressed in order. Clearing
    // modifiers keeps stray held keys from changing them.
    std::vector<std::string> arguments{ "key", "--clearmodifiers" };
    std::istringstream names (keys);

    for (std::string name; names >> name;)
        arguments.push_back (name);

    xdotool (arguments);
}

void XSession::click (WindowId window, int x, int y)
{
    // Coordinates are relative to the window's origin, and the click uses button 1.
    xdotool (
        { "mousemove", "--window", std::to_string (window), std::to_string (x), std::to_string (y), "click", "1" });
}

void XSession::drag (WindowId window, int fromX, int fromY, int toX, int toY)
{
    const auto at = [&] (int x, int y) {
        xdotool ({ "mousemove", "--window", std::to_string (window), std::to_string (x), std::to_string (y) });
    };

    at (fromX, fromY);
    xdotool ({ "mousedown", "1" });
    // The integer division rounds each step toward the start. For example, moving x from 10 to 40,
    // step 1 lands on 10 + 30*1/12 = 12, and step 12 lands exactly on 40.
    constexpr int steps = 12;

    for (int step = 1; step <= steps; ++step)
        at (fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);

    xdotool ({ "mouseup", "1" });
}

void XSession::movePointerAway()
{
    xdotool ({ "mousemove", "0", "0" });
}

Box XSession::frameOnScreen (WindowId window)
{
    XWindowAttributes attributes;

    // An unmapped window, or one with an unmapped ancestor, or one that has gone, gives an empty
    // box.
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};

    int x = 0, y = 0;
    Window child = 0;
    // The client area's top-left corner in root coordinates.
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);

    // The frame's widths, left, right, top and bottom, as the window manager states them.
    long left = 0, right = 0, top = 0, bottom = 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;

    // Four CARDINALs in the order left, right, top, bottom. Xlib hands format-32 data back as
    // longs, hence the cast. Without the property all extents stay 0 and the box is just the
    // client area.
    if (XGetWindowProperty (display, window, XInternAtom (display, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                            XA_CARDINAL, &type, &format, &count, &remaining, &data) == Success &&
        data != nullptr && count == 4)
    {
        const auto* extents = reinterpret_cast<const long*> (data);
        left = extents[0];
        right = extents[1];
        top = extents[2];
        bottom = extents[3];
    }

    if (data != nullptr)
        XFree (data);

    // For example, a client at 100,130 sized 400x300 with extents 1,1,29,1 gives 99,101 sized
    // 402x331.
    return { x - (int) left, y - (int) top, attributes.width + (int) (left + right),
             attributes.height + (int) (top + bottom) };
}

Box XSession::screen()
{
    // On the server started here this is 1366x768.
    return { 0, 0, DisplayWidth (display, DefaultScreen (display)), DisplayHeight (display, DefaultScreen (display)) };
}

Picture XSession::picture (WindowId window)
{
    Picture result;
    XWindowAttributes attributes;

    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return result;

    // Read from the root window, as the screen shows it: the window's own contents may be drawn by
    // children of other clients (an embedded plug-in window).
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    // The window's client rectangle is cut from the root. If that rectangle reaches past the
    // screen, the request fails through the quiet handler and the picture stays empty.
    auto* image = XGetImage (display, DefaultRootWindow (display), x, y, (unsigned) attributes.width,
                             (unsigned) attributes.height, AllPlanes, ZPixmap);

    if (image == nullptr)
        return result;

    result.width = attributes.width;
    result.height = attributes.height;
    result.pixels.resize ((size_t) (result.width * result.height));

    for (int row = 0; row < result.height; ++row)
        for (int column = 0; column < result.width; ++column)
            result.pixels[(size_t) (row * result.width + column)] =
                (std::uint32_t) XGetPixel (image, column, row) & 0xffffffu;

    XDestroyImage (image);
    return result;
}
} // namespace window_test
