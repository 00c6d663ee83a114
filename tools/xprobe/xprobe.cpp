#include "xprobe.h"

#include "platform/malloc_owned.h"

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>

namespace {

template <typename T> using Reply = MallocOwned<T>;

} // namespace

XProbe::XProbe()
{
    int screenNumber = 0;
    conn = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(conn)) {
        xcb_disconnect(conn);
        conn = nullptr;
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    root = it.data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn, root->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(conn);
}

XProbe::~XProbe()
{
    if (conn)
        xcb_disconnect(conn);
}

XProbe::Geometry XProbe::screen() const
{
    return {0, 0, root->width_in_pixels, root->height_in_pixels};
}

xcb_atom_t XProbe::atom(const char *Name)
{
    auto reply = OwnMalloced(xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string XProbe::title(xcb_window_t Window)
{
    auto reply = OwnMalloced(xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, Window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr));
    if (!reply)
        return {};
    return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                       static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

XProbe::Geometry XProbe::geometry(xcb_window_t Window)
{
    auto reply = OwnMalloced(xcb_get_geometry_reply(conn, xcb_get_geometry(conn, Window), nullptr));
    if (!reply)
        return {};
    return {reply->x, reply->y, reply->width, reply->height};
}

xcb_window_t XProbe::rootWindow() const
{
    return root->root;
}

XProbe::Geometry XProbe::frameGeometry(xcb_window_t Window)
{
    xcb_window_t outer = Window;
    for (;;) {
        auto tree = OwnMalloced(xcb_query_tree_reply(conn, xcb_query_tree(conn, outer), nullptr));
        if (!tree || tree->parent == root->root || tree->parent == XCB_WINDOW_NONE)
            break;
        outer = tree->parent;
    }
    auto reply = OwnMalloced(xcb_get_geometry_reply(conn, xcb_get_geometry(conn, outer), nullptr));
    if (!reply)
        return {};
    const int border = reply->border_width;
    return {reply->x, reply->y, reply->width + 2 * border, reply->height + 2 * border};
}

std::vector<std::pair<int, int>> XProbe::iconSizes(xcb_window_t Window)
{
    std::vector<std::pair<int, int>> sizes;
    for (const Image &image : iconImages(Window))
        sizes.emplace_back(image.width, image.height);
    return sizes;
}

std::vector<XProbe::Image> XProbe::iconImages(xcb_window_t Window)
{
    std::vector<Image> images;
    auto reply = OwnMalloced(xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, Window, atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 0, 1 << 20),
        nullptr));
    if (!reply || reply->format != 32)
        return images;
    const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    const size_t n = static_cast<size_t>(xcb_get_property_value_length(reply.get())) / 4;
    // Width, height, then width x height pixels, image after image.
    for (size_t i = 0; i + 2 <= n;) {
        const size_t w = data[i], h = data[i + 1];
        if (i + 2 + w * h > n)
            break;
        images.push_back({static_cast<int>(w), static_cast<int>(h),
                          std::vector<uint32_t>(data + i + 2, data + i + 2 + w * h)});
        i += 2 + w * h;
    }
    return images;
}

XProbe::Image XProbe::grab(xcb_window_t Window)
{
    const Geometry g = geometry(Window);
    auto reply = OwnMalloced(xcb_get_image_reply(conn,
                                                 xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, Window, 0, 0,
                                                               uint16_t(g.width), uint16_t(g.height), ~0u),
                                                 nullptr));
    if (!reply || (reply->depth != 24 && reply->depth != 32)
        || size_t(xcb_get_image_data_length(reply.get())) < size_t(g.width) * size_t(g.height) * 4)
        return {};
    // 32 bits a pixel, blue first: the layout of every TrueColor screen Xvfb offers.
    const auto *data = reinterpret_cast<const uint32_t *>(xcb_get_image_data(reply.get()));
    Image image{g.width, g.height, {}};
    image.argb.reserve(size_t(g.width) * size_t(g.height));
    for (size_t i = 0; i < size_t(g.width) * size_t(g.height); ++i)
        image.argb.push_back(0xFF000000u | (data[i] & 0xFFFFFFu));
    return image;
}

std::vector<uint32_t> XProbe::property32(xcb_window_t Window, const char *Name)
{
    auto reply = OwnMalloced(xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, Window, atom(Name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return {data, data + xcb_get_property_value_length(reply.get()) / 4};
}

bool XProbe::isMappedNamed(xcb_window_t Window, const std::string &Name)
{
    auto attributes = OwnMalloced(
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, Window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect
        && title(Window) == Name;
}

xcb_window_t XProbe::mappedChildNamed(xcb_window_t Parent, const std::string &Name, xcb_window_t Except)
{
    auto tree = OwnMalloced(xcb_query_tree_reply(conn, xcb_query_tree(conn, Parent), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (children[i] != Except && isMappedNamed(children[i], Name))
            return children[i];
    return 0;
}

xcb_window_t XProbe::waitForMapped(const std::string &Name, std::chrono::milliseconds Timeout,
                                   xcb_window_t Except)
{
    if (!conn)
        return 0;
    const auto deadline = std::chrono::steady_clock::now() + Timeout;
    // Events first: a map seen here is the earliest sign of the window.
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(conn)) {
            const bool map = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
            const xcb_window_t window = map ? reinterpret_cast<xcb_map_notify_event_t *>(event)->window : 0;
            std::free(event);
            if (map && window != Except && isMappedNamed(window, Name))
                return window;
        }
        // A window manager's frames hold the program's windows one level down.
        auto tree = OwnMalloced(xcb_query_tree_reply(conn, xcb_query_tree(conn, root->root), nullptr));
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
                if (children[i] != Except && isMappedNamed(children[i], Name))
                    return children[i];
                if (const xcb_window_t inner = mappedChildNamed(children[i], Name, Except))
                    return inner;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(conn))
            return 0;
        pollfd fd{xcb_get_file_descriptor(conn), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
    }
}

void XProbe::requestClose(xcb_window_t Window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = Window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(conn, 0, Window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(conn);
}

void XProbe::requestMove(xcb_window_t Window, int X, int Y)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = Window;
    message.type = atom("_NET_MOVERESIZE_WINDOW");
    // North-west gravity, x and y given, from a pager: as a user's move.
    message.data.data32[0] = 1 | (1 << 8) | (1 << 9) | (2 << 12);
    message.data.data32[1] = static_cast<uint32_t>(X);
    message.data.data32[2] = static_cast<uint32_t>(Y);
    xcb_send_event(conn, 0, rootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(conn);
}

void XProbe::focus(xcb_window_t Window)
{
    xcb_set_input_focus(conn, XCB_INPUT_FOCUS_POINTER_ROOT, Window, XCB_CURRENT_TIME);
    // A round trip: the focus is set once this returns.
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

xcb_window_t XProbe::focused()
{
    auto reply = OwnMalloced(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
    return reply ? reply->focus : XCB_NONE;
}

bool XProbe::mapped(xcb_window_t Window)
{
    auto attributes = OwnMalloced(
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, Window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

xcb_window_t XProbe::selectionOwner(const char *Name)
{
    auto reply = OwnMalloced(
        xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, atom(Name)), nullptr));
    return reply ? reply->owner : XCB_NONE;
}
