# Asks a top-level window to close the way a window manager does (WM_DELETE_WINDOW), through
# libX11 with ctypes; finds the window by its title with xwininfo.
import ctypes
import ctypes.util
import re
import subprocess
import time


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def window_ids(title):
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True, timeout=10).stdout
    return [int(m.group(1), 16) for m in re.finditer(r'(0x[0-9a-f]+) "' + re.escape(title) + '"', tree)]


def request_close(title):
    """Sends WM_DELETE_WINDOW to every top-level window with this title; the count sent."""
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    if not display:
        raise RuntimeError("no X display")
    protocols = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    delete = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    sent = 0
    for window in window_ids(title):
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = protocols
        event.xclient.format = 32
        event.xclient.data[0] = delete
        event.xclient.data[1] = 0  # CurrentTime
        x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        sent += 1
    x.XFlush(display)
    x.XCloseDisplay(display)
    return sent


def top_windows():
    """The windows directly under the root (without a window manager, every top-level window), as
    {id: (name or None, class or None)}."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True, timeout=10).stdout
    found = {}
    for m in re.finditer(r'^\s+(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \((?:"[^"]*" "([^"]*)")?\)', tree, re.M):
        found[int(m.group(1), 16)] = (m.group(2), m.group(3))
    return found


def viewable(window):
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True, timeout=10).stdout
    return "Map State: IsViewable" in info


def press_return(title):
    """Focuses the first mapped window with this title and presses Return there (XTest)."""
    ids = window_ids(title)
    return bool(ids) and press_return_in(ids[0])


def press_return_in(window):
    """Focuses this window and presses Return there (XTest)."""
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    display = x.XOpenDisplay(None)
    x.XSetInputFocus(display, window, 2, 0)  # RevertToParent, CurrentTime
    x.XSync(display, 0)
    keycode = x.XKeysymToKeycode(display, 0xFF0D)  # XK_Return
    xtst.XTestFakeKeyEvent(display, keycode, 1, 0)
    xtst.XTestFakeKeyEvent(display, keycode, 0, 0)
    x.XSync(display, 0)
    x.XCloseDisplay(display)
    return True


def type_into(title, text, select_all=True, location=False, enter=True):
    """Focuses the first mapped window with this title and types ASCII text there (XTest), after
    Ctrl+A when select_all; then Return when `enter`. With `location`, Ctrl+L first opens a file
    chooser's location field (an open dialog has none showing)."""
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int]
    x.XKeycodeToKeysym.restype = ctypes.c_ulong
    x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    ids = window_ids(title)
    if not ids:
        return False
    display = x.XOpenDisplay(None)
    x.XSetInputFocus(display, ids[0], 2, 0)  # RevertToParent, CurrentTime
    x.XSync(display, 0)

    def key(keysym, *modifiers):
        codes = [x.XKeysymToKeycode(display, m) for m in modifiers] + [x.XKeysymToKeycode(display, keysym)]
        for code in codes:
            xtst.XTestFakeKeyEvent(display, code, 1, 0)
        for code in reversed(codes):
            xtst.XTestFakeKeyEvent(display, code, 0, 0)
        x.XSync(display, 0)

    shift, control = 0xFFE1, 0xFFE3  # XK_Shift_L, XK_Control_L
    if location:
        key(ord("l"), control)
        time.sleep(0.3)  # the field shows and takes the focus a moment later
    if select_all:
        key(ord("a"), control)
    for character in text:
        keysym = ord(character)  # printable ASCII keysyms are their code points
        code = x.XKeysymToKeycode(display, keysym)
        key(keysym, *([] if x.XKeycodeToKeysym(display, code, 0) == keysym else [shift]))
    if enter:
        key(0xFF0D)  # XK_Return
    x.XCloseDisplay(display)
    return True


def _window_property(window, name):
    """The text after "=" in xprop's line for one property of a window, or None without it."""
    text = subprocess.run(["xprop", "-id", str(window), name], capture_output=True, text=True, timeout=10).stdout
    return text.split("=", 1)[1].strip() if "=" in text else None


def shown_windows(title, pid):
    """Ids of the viewable top-level windows with this title that belong to process pid."""
    shown = []
    for window in window_ids(title):
        info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True, timeout=10).stdout
        if "IsViewable" in info and _window_property(window, "_NET_WM_PID") == str(pid):
            shown.append(window)
    return shown


def window_class(window):
    """A window's WM_CLASS as [instance, class]."""
    value = _window_property(window, "WM_CLASS") or ""
    return [part.strip().strip('"') for part in value.split(",")] if value else []


def answer_file_dialog(title, path, timeout=30):
    """Waits for the program's open dialog with this title, opens its location field, types the path
    as a user would and presses Return; answers when the Return that closed the dialog was pressed
    (time.time()), or None when the dialog never showed or never closed."""
    deadline = time.time() + timeout
    while not window_ids(title):
        if time.time() > deadline:
            return None
        time.sleep(0.1)
    time.sleep(0.5)  # the dialog takes its keys a moment after its window appears
    if not type_into(title, path, location=True, enter=False):
        return None
    # The field completes what was typed a moment later, and a Return before that opens nothing:
    # as a user would, Return again while the dialog stays.
    time.sleep(0.5)
    pressed = 0.0
    while window_ids(title):
        if time.time() > deadline:
            return None
        if time.time() - pressed >= 1:
            pressed = time.time()
            press_return(title)
        time.sleep(0.05)
    return pressed
