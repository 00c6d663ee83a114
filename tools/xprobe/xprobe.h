// A small X client for tests, benchmarks and screenshots that look at the
// program from outside: it finds the program's mapped top-level window by
// name, reads its size and asks it to close as a window manager would.
// Without a window manager a top-level window is a child of the root
// window and its geometry is the client area; a reparenting window manager
// puts it inside a frame window of its own.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

class XProbe
{
public:
    struct Geometry
    {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // Connects to $DISPLAY and starts watching top-level windows being mapped.
    XProbe();
    ~XProbe();
    XProbe(const XProbe &) = delete;
    XProbe &operator=(const XProbe &) = delete;

    bool connected() const { return conn != nullptr; }
    Geometry screen() const;

    // A mapped top-level window whose title is Name, already there or mapped
    // within Timeout, other than Except; 0 when none. Qt's unmapped leader
    // window never counts.
    xcb_window_t waitForMapped(const std::string &Name, std::chrono::milliseconds Timeout,
                               xcb_window_t Except = 0);
    std::string title(xcb_window_t Window);
    Geometry geometry(xcb_window_t Window);
    // The outer rectangle, border included, of the child of the root window
    // that holds Window: its frame under a reparenting window manager, else
    // Window itself.
    Geometry frameGeometry(xcb_window_t Window);
    xcb_window_t rootWindow() const;
    // The sizes of the images in the window's _NET_WM_ICON, which title bars
    // and taskbars show.
    std::vector<std::pair<int, int>> iconSizes(xcb_window_t Window);
    struct Image
    {
        int width = 0, height = 0;
        std::vector<uint32_t> argb; // row by row, 0xAARRGGBB
    };
    // The images themselves, in the order the window lists them.
    std::vector<Image> iconImages(xcb_window_t Window);
    // The window's pixels as the X server holds them (opaque; empty when
    // the window's depth is not 24 or 32 bits).
    Image grab(xcb_window_t Window);
    // A property of 32-bit items (WM_NORMAL_HINTS, _MOTIF_WM_HINTS, ...);
    // empty when the window has none.
    std::vector<uint32_t> property32(xcb_window_t Window, const char *Name);
    xcb_atom_t atom(const char *Name);
    // What the close box does: a WM_DELETE_WINDOW message to the window.
    void requestClose(xcb_window_t Window);
    // What a drag of the title bar does: asks the window manager to put
    // Window's frame with its top left at X, Y (_NET_MOVERESIZE_WINDOW).
    void requestMove(xcb_window_t Window, int X, int Y);
    // Gives Window the keyboard focus (there is no window manager to do it).
    void focus(xcb_window_t Window);
    // The window that has the keyboard focus now.
    xcb_window_t focused();
    // Whether Window is mapped and viewable (a closed dialog is only unmapped).
    bool mapped(xcb_window_t Window);
    // The window that owns the selection Name (_XSETTINGS_S0, CLIPBOARD); 0 when none.
    xcb_window_t selectionOwner(const char *Name);

private:
    bool isMappedNamed(xcb_window_t Window, const std::string &Name);
    xcb_window_t mappedChildNamed(xcb_window_t Parent, const std::string &Name, xcb_window_t Except);

    xcb_connection_t *conn = nullptr;
    xcb_screen_t *root = nullptr;
};
