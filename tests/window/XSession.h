#pragma once

#include "Program.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct _XDisplay;

namespace window_test
{
/** An X window's number (the X library's Window, whose header defines names that clash with others). */
using WindowId = unsigned long;

/** A picture of a window as the screen shows it, 0xRRGGBB per pixel. */
struct Picture
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at (int x, int y) const { return pixels[(size_t) (y * width + x)]; }

    /** Writes it as a PPM file, for people to look at when a test failed. */
    void save (const std::filesystem::path& file) const;
};

/** A rectangle on a picture; empty when width or height is 0. */
struct Box
{
    int x = 0, y = 0, width = 0, height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains (int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
    bool operator== (const Box&) const = default;
};

std::string toString (const Box& box);

/** How test failures print a box. */
void PrintTo (const Box& box, std::ostream* out);

/** A desktop of the test's own, as a person has one: an X server (Xvfb) with a laptop's screen of
    1366 × 768 pixels and a window manager
    (openbox), which gives a new window the focus and passes the keyboard to whichever window has it.
    DISPLAY is set to it for everything started afterwards. Keys are typed with xdotool, through the X test
    extension, exactly as a keyboard types them. */
class XSession final
{
public:
    explicit XSession (std::filesystem::path logFolder);
    ~XSession();

    XSession (const XSession&) = delete;
    XSession& operator= (const XSession&) = delete;

    /** Empty when the desktop is up; otherwise what went wrong. */
    const std::string& problem() const { return error; }

    /** The visible top-level window of that process whose title matches `title` (a regular expression),
        waited for up to `timeout`; 0 if none showed. */
    WindowId waitForWindow (int processId, const std::string& title, std::chrono::milliseconds timeout);

    /** Whether the keyboard's input goes to the window or to a window inside it (the window manager gives
        a new window the focus a moment after it shows). */
    bool hasFocus (WindowId window);

    /** Types keys as xdotool names them, one after another ("Tab", "shift+Tab", "Up Up", "space"). */
    void key (const std::string& keys);

    /** Moves the pointer to a point of the window and clicks the left button there. */
    void click (WindowId window, int x, int y);

    /** Presses the left button at one point of the window, moves the pointer to another in small steps,
        as a hand does, and lets go there. */
    void drag (WindowId window, int fromX, int fromY, int toX, int toY);

    /** Moves the pointer to the screen's corner, off every window (a control under it shows its value). */
    void movePointerAway();

    /** Where the window is on the screen, with the frame the window manager draws round it (its title bar
        and borders); empty once the window has gone. */
    Box frameOnScreen (WindowId window);

    /** The whole screen. */
    Box screen();

    static constexpr int screenWidth = 1366, screenHeight = 768;

    /** The window's picture, its frame left out; empty once the window has gone. */
    Picture picture (WindowId window);

private:
    std::string xdotool (std::vector<std::string> arguments);

    std::filesystem::path logs;
    std::string error;
    std::unique_ptr<jack_test::Program> server, windowManager;
    _XDisplay* display = nullptr;
};
} // namespace window_test
