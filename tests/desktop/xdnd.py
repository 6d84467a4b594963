# Drops a file on a top-level window the way a file manager does: an XDND drag source (libX11 via
# ctypes) that offers one text/uri-list and answers the target's request for it.
import ctypes
import ctypes.util
import time

import x11

CLIENT_MESSAGE = 33
SELECTION_REQUEST = 30


class XSelectionRequestEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", ctypes.c_ulong), ("requestor", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong), ("property", ctypes.c_ulong),
                ("time", ctypes.c_ulong)]


class XSelectionEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", x11.XClientMessageEvent),
                ("xselectionrequest", XSelectionRequestEvent), ("xselection", XSelectionEvent),
                ("pad", ctypes.c_long * 24)]


def _lib():
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [
        ctypes.c_ulong] * 2
    x.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                  ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                        ctypes.POINTER(ctypes.c_ulong)]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x


def drop_file(title, uri, timeout=10):
    """Drops `uri` on the middle of the first window with this title; the steps the target took."""
    x = _lib()
    display = x.XOpenDisplay(None)
    if not display:
        raise RuntimeError("no X display")
    atom = lambda name: x.XInternAtom(display, name.encode(), 0)  # noqa: E731
    uri_list, selection = atom("text/uri-list"), atom("XdndSelection")
    source = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
    x.XSetSelectionOwner(display, selection, source, 0)
    target = x11.window_ids(title)[0]
    rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
    x.XTranslateCoordinates(display, target, x.XDefaultRootWindow(display), 300, 300, ctypes.byref(rx),
                            ctypes.byref(ry), ctypes.byref(child))

    def send(kind, *data):
        event = Event()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = target
        event.xclient.message_type = atom(kind)
        event.xclient.format = 32
        event.xclient.data[0] = source
        for i, value in enumerate(data, start=1):
            event.xclient.data[i] = value
        x.XSendEvent(display, target, 0, 0, ctypes.byref(event))
        x.XFlush(display)

    steps = []
    send("XdndEnter", 5 << 24, uri_list, 0, 0)
    # A few moves over the window first, as a hand would make: the page answers its dragover
    # events before the drop is let go.
    start = time.time()
    end = start + timeout
    moves = 0
    dropped = False
    while time.time() < end and "finished" not in steps:
        if not dropped and time.time() - start >= moves * 0.1:
            if moves < 8:
                send("XdndPosition", 0, ((rx.value + moves) << 16) | ry.value, 0, atom("XdndActionCopy"))
                moves += 1
            else:
                dropped = True
                send("XdndDrop", 0, 0)
        if not x.XPending(display):
            time.sleep(0.01)
            continue
        event = Event()
        x.XNextEvent(display, ctypes.byref(event))
        if event.type == CLIENT_MESSAGE and event.xclient.message_type == atom("XdndStatus"):
            steps.append("accepted" if event.xclient.data[1] & 1 else "refused")
        elif event.type == CLIENT_MESSAGE and event.xclient.message_type == atom("XdndFinished"):
            steps.append("finished")
        elif event.type == SELECTION_REQUEST:
            request = event.xselectionrequest
            data = (uri + "\r\n").encode()
            x.XChangeProperty(display, request.requestor, request.property, uri_list, 8, 0, data, len(data))
            reply = Event()
            reply.xselection.type = 31  # SelectionNotify
            reply.xselection.requestor = request.requestor
            reply.xselection.selection = request.selection
            reply.xselection.target = request.target
            reply.xselection.property = request.property
            reply.xselection.time = request.time
            x.XSendEvent(display, request.requestor, 0, 0, ctypes.byref(reply))
            x.XFlush(display)
            steps.append("sent")
    x.XDestroyWindow(display, source)
    x.XCloseDisplay(display)
    return steps
