"""A private X screen for driving the real program: Xvfb, a record of every window that
gets mapped, real input through xdotool, and pixels read back from the screen."""

import os
import subprocess
import time

from Xlib import X, Xatom
from Xlib import display as xdisplay
from Xlib import error as xerror


class JourneyFailure(Exception):
    """A step of the journey did not see what a user should see."""


# Timeouts are generous for a loaded two-core machine; VORNALET_E2E_SLOW multiplies them.
SLOW = float(os.environ.get("VORNALET_E2E_SLOW", "1"))


def wait_until(what, predicate, timeout=20.0, interval=0.1, pump=None):
    """Polls predicate until it returns something true; fails naming what was awaited."""
    deadline = time.monotonic() + timeout * SLOW
    while True:
        if pump:
            pump()
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise JourneyFailure(f"timed out after {timeout * SLOW:.0f} s waiting for {what}")
        time.sleep(interval)


def start_xvfb(screen, timeout=30.0):
    """Starts a private Xvfb with one screen of `screen` (e.g. "1024x768x24"); returns the
    server's process and its display name."""
    read_end, write_end = os.pipe()
    # -displayfd lets the server pick a free display number and tell it back.
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + timeout * SLOW
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk or time.monotonic() > deadline:
            raise JourneyFailure("Xvfb did not start (is the xvfb package installed?)")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


class MappedWindow:
    def __init__(self, wid, title, when, width, height):
        self.wid = wid
        self.title = title
        self.when = when
        self.width = width
        self.height = height


class XSession:
    def __init__(self, workdir):
        self.workdir = workdir
        self.xvfb, self.name = start_xvfb("1024x768x24")
        self.dpy = xdisplay.Display(self.name)
        self.root = self.dpy.screen().root
        # Structure notifications too: a window's requests to a window manager (full screen)
        # are sent to the root with that mask.
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask | X.StructureNotifyMask)
        self.dpy.sync()
        self.mapped = []  # every top-level window mapped since start, in order
        self.utf8 = self.dpy.intern_atom("UTF8_STRING")
        self.net_wm_name = self.dpy.intern_atom("_NET_WM_NAME")
        self.net_wm_state = self.dpy.intern_atom("_NET_WM_STATE")
        self.net_wm_full_screen = self.dpy.intern_atom("_NET_WM_STATE_FULLSCREEN")
        # (window, True to add / False to remove) of every request for full screen
        self.full_screen_requests = []
        self.normal_geometry = {}

    def close(self):
        try:
            self.dpy.close()
        except Exception:
            pass
        self.xvfb.terminate()
        try:
            self.xvfb.wait(10)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()

    def env(self):
        return {"DISPLAY": self.name}

    # Windows ---------------------------------------------------------------------------

    def title_of(self, wid):
        try:
            win = self.dpy.create_resource_object("window", wid)
            prop = win.get_full_property(self.net_wm_name, self.utf8)
            if prop is not None:
                return prop.value.decode("utf-8", "replace")
            prop = win.get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
            if prop is not None:
                value = prop.value
                return value.decode("latin-1") if isinstance(value, bytes) else str(value)
        except xerror.XError:
            pass
        return ""

    def pump(self):
        """Records the top-level windows mapped since the last call."""
        # A short-lived window (the splash) may be gone before its map event is read, so
        # its size is also taken from the create and configure events that came before.
        sizes = self.__dict__.setdefault("_sizes", {})
        while self.dpy.pending_events():
            event = self.dpy.next_event()
            if event.type in (X.CreateNotify, X.ConfigureNotify):
                sizes[event.window.id] = (event.width, event.height)
            if event.type == X.ClientMessage and event.client_type == self.net_wm_state:
                action, first, second = event.data[1][:3]
                if self.net_wm_full_screen in (first, second) and action in (0, 1):
                    self.full_screen_requests.append((event.window.id, action == 1))
            if event.type == X.MapNotify and not event.override:
                wid = event.window.id
                try:
                    geo = event.window.get_geometry()
                    size = (geo.width, geo.height)
                except xerror.XError:
                    size = sizes.get(wid, (0, 0))
                self.mapped.append(
                    MappedWindow(wid, self.title_of(wid), time.monotonic(), *size))

    def visible_windows(self):
        """(id, title) of the viewable top-level windows, bottom to top."""
        self.pump()
        result = []
        for child in self.root.query_tree().children:
            try:
                attrs = child.get_attributes()
                if attrs.map_state != X.IsViewable or attrs.override_redirect:
                    continue
            except xerror.XError:
                continue
            result.append((child.id, self.title_of(child.id)))
        return result

    def window_titled(self, title):
        for wid, t in self.visible_windows():
            if t == title:
                return wid
        return None

    def wait_window(self, title, timeout=20.0, what=None):
        wid = wait_until(what or f'a window titled "{title}"',
                         lambda: self.window_titled(title), timeout)
        # The window may have been mapped between reading the events and asking for the
        # tree; its map event came before the tree's reply, so it is read now and `mapped`
        # never lacks a window that was found.
        self.pump()
        return wid

    def wait_gone(self, wid, what, timeout=20.0):
        wait_until(what, lambda: wid not in [w for w, _ in self.visible_windows()], timeout)

    def geometry(self, wid):
        """Window's position on the screen and size: (x, y, width, height)."""
        win = self.dpy.create_resource_object("window", wid)
        geo = win.get_geometry()
        pos = win.translate_coords(self.root, 0, 0)
        return (-pos.x, -pos.y, geo.width, geo.height)

    def act_on_full_screen_request(self, wid, on, timeout=10.0):
        """Waits for the window's request to a window manager to enter (on) or leave full
        screen, and does what one does, as the screen has none: gives the window the whole
        screen, or the place it had before."""
        def asked():
            self.pump()
            return (wid, on) in self.full_screen_requests
        wait_until(f"the window to ask for {'full screen' if on else 'its size back'}", asked,
                   timeout)
        self.full_screen_requests.remove((wid, on))
        if on:
            self.normal_geometry[wid] = self.geometry(wid)
            x, y, w, h = 0, 0, self.root.get_geometry().width, self.root.get_geometry().height
        else:
            x, y, w, h = self.normal_geometry.pop(wid)
        win = self.dpy.create_resource_object("window", wid)
        win.configure(x=x, y=y, width=w, height=h)
        self.dpy.sync()

    # Input -----------------------------------------------------------------------------

    def xdo(self, *args):
        subprocess.run(["xdotool", *[str(a) for a in args]], env={**os.environ, **self.env()},
                       check=True, stdout=subprocess.DEVNULL)

    def click(self, x, y, button=1):
        self.xdo("mousemove", x, y)
        time.sleep(0.05)
        self.xdo("click", button)

    def focus(self, wid):
        self.xdo("windowfocus", "--sync", wid)

    def key(self, *keys):
        for k in keys:
            self.xdo("key", k)
            time.sleep(0.08)

    def type(self, text):
        self.xdo("type", "--delay", 25, text)

    # Pixels ----------------------------------------------------------------------------

    def grab(self, x, y, w, h):
        """The screen's pixels in a rectangle, as rows of (r, g, b)."""
        image = self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        rows = []
        for row in range(h):
            line = data[row * w * 4:(row + 1) * w * 4]
            rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, len(line), 4)])
        return rows

    def screenshot(self, path, wid=None):
        """Saves the whole screen, or one window's area, as a PNG file."""
        target = ["-window", "root"]
        if wid is not None:
            x, y, w, h = self.geometry(wid)
            target += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        subprocess.run(["import", *target, path], env={**os.environ, **self.env()},
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
