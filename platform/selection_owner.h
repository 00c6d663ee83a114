// Who holds the clipboard, where the toolkit cannot say it.
#pragma once

// True when another client owns the clipboard and only that owner can name
// its formats (X11). False where the system keeps the format list itself
// (Windows, Wayland, offscreen): there an empty list is an empty clipboard.
bool AnotherClientOwnsClipboard();
