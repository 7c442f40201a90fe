#!/usr/bin/python3
"""The whole program under Xvfb, against a bare Qt window built by the project (bare_window),
in the same run. Run by hand, not by the test command:

    bench/whole_program.py [build/app/vornalet] [build/bench/bare_window] [--runs=N] [--seconds=S]
                           [--only=start,swing,page,scroll,page-hd,files]

--only measures the named rows alone (the stopped and bare baselines come with any CPU row).

Prints a table of:
- exec to first pixels: from starting the process to the first painted pixels of its main
  window (a colour that is neither of the two of Xvfb's bare root), median of N starts each;
- resident memory (VmRSS) two seconds after the first pixels;
- CPU of the program and of the X server over S seconds, against the stopped program (after
  a start and a stop, the pendulum upright) and the bare window idle: right after start,
  where the pendulum swings though nothing is read; reading in page mode with a 500 ms beat
  at 640 x 434; reading in continuous scroll with a 120 ms beat at 1912 x 1053; reading in
  page mode with a 120 ms beat at 1912 x 1053;
- settings files rewritten at start and at exit (atomic renames and fsyncs seen by strace),
  with an INI file left by a run that kept nine recent documents.
Each program run has a home, a working directory and settings of its own.
"""

import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X
from Xlib import display as xdisplay
from Xlib import error as xerror

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xsession import start_xvfb  # noqa: E402  (the journey's Xvfb start, shared)

CLK_TCK = os.sysconf("SC_CLK_TCK")
SPLASH = (200, 263)


def words(n):
    text = []
    x = 7
    for i in range(n):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        text.append("".join(chr(0x430 + (x >> (3 * k)) % 32) for k in range(1 + x % 9)))
        text.append("\r\n" if i % 11 == 10 else " ")
    return "".join(text)


class Screen:
    """A private Xvfb of 1920 x 1080 and a connection that sees windows being mapped."""

    def __init__(self):
        self.server, self.name = start_xvfb("1920x1080x24")
        self.dpy = xdisplay.Display(self.name)
        self.root = self.dpy.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.dpy.sync()

    def close(self):
        self.dpy.close()
        self.server.terminate()
        self.server.wait(10)

    def drain(self):
        while self.dpy.pending_events():
            self.dpy.next_event()

    def wait_main_window(self, deadline):
        """The first top-level window mapped that is not the splash."""
        while time.monotonic() < deadline:
            while self.dpy.pending_events():
                event = self.dpy.next_event()
                if event.type == X.MapNotify and not event.override:
                    try:
                        geo = event.window.get_geometry()
                    except xerror.XError:
                        continue
                    if (geo.width, geo.height) != SPLASH:
                        return event.window
            time.sleep(0.001)
        raise SystemExit("no main window within the time allowed")

    def painted(self, window):
        """True once a row across the window's middle shows a painted colour."""
        try:
            geo = window.get_geometry()
            image = window.get_image(0, geo.height // 2, geo.width, 1, X.ZPixmap, 0xFFFFFFFF)
        except xerror.XError:
            return False
        data = image.data
        for i in range(0, len(data) - 3, 4):
            pixel = data[i:i + 3]
            if pixel not in (b"\x00\x00\x00", b"\xff\xff\xff"):
                return True
        return False


class Run:
    """One start of a program in a directory of its own."""

    def __init__(self, screen, argv, ini=None, trace=None):
        self.screen = screen
        self.dir = tempfile.mkdtemp(prefix="vornalet-whole-")
        self.home = os.path.join(self.dir, "home")
        self.cwd = os.path.join(self.dir, "cwd")
        os.makedirs(self.home)
        os.makedirs(self.cwd)
        self.doc = os.path.join(self.cwd, "doc.txt")
        with open(self.doc, "wb") as f:
            f.write(words(60000).encode("cp1251"))
        if ini is not None:
            with open(os.path.join(self.cwd, "Vornalet.ini"), "w", encoding="utf-8") as f:
                f.write(ini.replace("@DOC@", self.doc).replace("@DIR@", self.dir))
        env = {**os.environ, "DISPLAY": screen.name, "HOME": self.home,
               "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
               "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
               "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
               "VORNALET_REGISTRY": os.path.join(self.home, "registry.reg")}
        env.pop("QT_QPA_PLATFORM", None)
        if trace:
            argv = ["strace", "-f", "-qq", "-e", "trace=rename,renameat,renameat2,fsync,fdatasync",
                    "-o", trace] + argv
        screen.drain()
        self.started = time.monotonic()
        self.proc = subprocess.Popen(argv, cwd=self.cwd, env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

    def first_pixels(self):
        window = self.screen.wait_main_window(self.started + 60)
        self.window = window
        while not self.screen.painted(window):
            if time.monotonic() > self.started + 60:
                raise SystemExit("the main window was never painted")
            time.sleep(0.001)
        return time.monotonic() - self.started

    def pid(self):
        """The program's own process (under strace, its child)."""
        return self.proc.pid

    def rss_mb(self):
        with open(f"/proc/{self.pid()}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
        return 0.0

    def key(self, name):
        subprocess.run(["xdotool", "windowfocus", "--sync", str(self.window.id), "key", name],
                       env={**os.environ, "DISPLAY": self.screen.name}, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def end(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def cpu_share(pids, seconds):
    before = [cpu_ticks(p) for p in pids]
    start = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    return [100.0 * (cpu_ticks(p) - b) / CLK_TCK / elapsed for p, b in zip(pids, before)]


# The stored size is the outer one, the client area plus 8 x 46 (a 1920 x 1080 window is the
# X window of 1912 x 1053 that holds the menu bar and a 1912 x 1034 client area). The store
# restores it when SaveSize is off, as the described program does.
def settings(width=648, height=480, mode=0, beat=500):
    return ("[Global]\nSaveINI=1\nSaveStat=1\nOpenStartFile=1\nSaveSize=0\n"
            "[Interfeis]\nFormStartInfo=0\nSaund=0\nRegim_skrol=%d\nWidth=%d\nHeight=%d\n"
            "WindowState=0\n[Regim]\nSpid=%d\nacceleration=0\n"
            "[Files]\nPreviousFile=@DOC@\nPreviousFilePozic=0\nPreviousFileKOD=1251\n"
            "FileString=4\n" % (mode, width, height, beat))


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    options = dict(a[2:].split("=", 1) for a in sys.argv[1:] if a.startswith("--") and "=" in a)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    program = os.path.abspath(args[0] if args else os.path.join(root, "build/app/vornalet"))
    bare = os.path.abspath(args[1] if len(args) > 1 else
                           os.path.join(root, "build/bench/bare_window"))
    runs = int(options.get("runs", 7))
    seconds = float(options.get("seconds", 20))
    only = set(options["only"].split(",")) if "only" in options else None
    wanted = lambda name: only is None or name in only  # noqa: E731
    for tool in ("Xvfb", "xdotool", "strace"):
        if not shutil.which(tool):
            raise SystemExit(f"missing {tool}: run scripts/install-deps.sh")
    screen = Screen()
    rows = []
    try:
        # Start and memory: the program and the bare window in turn.
        starts = {"program": [], "bare": []}
        rss = {"program": [], "bare": []}
        for _ in range(runs if wanted("start") else 0):
            for name, argv, ini in (("program", [program], settings()), ("bare", [bare], None)):
                run = Run(screen, argv, ini)
                try:
                    starts[name].append(run.first_pixels() * 1000)
                    time.sleep(2)
                    rss[name].append(run.rss_mb())
                finally:
                    run.end()
        if wanted("start"):
            p, b = statistics.median(starts["program"]), statistics.median(starts["bare"])
            rows.append(("exec to the main window's first pixels", f"{p:.0f} ms",
                         f"bare window {b:.0f} ms ({p / b:.1f}x)", "<= 2x the bare window"))
            p, b = statistics.median(rss["program"]), statistics.median(rss["bare"])
            rows.append(("resident memory after start", f"{p:.1f} MB",
                         f"bare window {b:.1f} MB (+{p - b:.1f} MB)", "<= bare + 15 MB"))

        # CPU in each state, the X server's beside it.
        if any(wanted(s) for s in ("swing", "page", "scroll", "page-hd")):
            run = Run(screen, [bare])
            run.first_pixels()
            time.sleep(2)
            bare_cpu, bare_x = cpu_share([run.pid(), screen.server.pid], seconds)
            run.end()
        # At start the pendulum swings though nothing is read; a start and a stop stand it
        # upright: that is the stopped state.
        states = [
            ("stopped", "CPU", settings(), ["space", "space"], "-"),
            ("swing", "CPU, @SIZE@ window, pendulum swinging, not reading", settings(), [],
             "<= 1.5 %"),
            ("page", "CPU, @SIZE@, page mode, 500 ms beat", settings(beat=500), ["space"],
             "<= 2 %"),
            ("scroll", "CPU, @SIZE@, continuous scroll, 120 ms beat",
             settings(1920, 1080, mode=1, beat=120), ["space"], "<= 5 %"),
            ("page-hd", "CPU, @SIZE@, page mode, 120 ms beat", settings(1920, 1080, beat=120),
             ["space"], "-"),
        ]
        states = [s for s in states if s[0] == "stopped" or wanted(s[0])]
        if len(states) == 1:
            states = []
        stopped = None
        for _, label, ini, keys, goal in states:
            run = Run(screen, [program], ini)
            try:
                run.first_pixels()
                time.sleep(2)
                for k in keys:
                    run.key(k)
                    time.sleep(1)
                time.sleep(1)
                cpu, xcpu = cpu_share([run.pid(), screen.server.pid], seconds)
                size = run.window.get_geometry()
            finally:
                run.end()
            label = label.replace("@SIZE@", f"{size.width} x {size.height}")
            if stopped is None:
                stopped = f"stopped: {cpu:.1f} % (+{xcpu:.1f} %); bare window idle: " \
                          f"{bare_cpu:.1f} % (+{bare_x:.1f} %)"
                continue
            rows.append((label, f"{cpu:.1f} % (+{xcpu:.1f} % in the X server)", stopped, goal))

        # Settings files rewritten at start and at exit.
        if wanted("files"):
            recent = settings() + "".join(f"PreviousFile{n}=@DIR@/old{n}.txt\n"
                                          for n in range(1, 10))
            trace = os.path.join(tempfile.gettempdir(), f"vornalet-whole-{os.getpid()}.trace")
            run = Run(screen, [program], recent, trace=trace)
            try:
                run.first_pixels()
                time.sleep(3)
                child = subprocess.run(["pgrep", "-P", str(run.proc.pid)], capture_output=True,
                                       text=True).stdout.split()
                os.kill(int(child[0]) if child else run.proc.pid, signal.SIGTERM)
                run.proc.wait(30)
            finally:
                run.end()
            counts = {False: [0, 0], True: [0, 0]}
            exiting = False
            with open(trace) as f:
                for line in f:
                    if "--- SIGTERM" in line:
                        exiting = True
                    elif "= -1" in line:
                        continue
                    elif "rename" in line:
                        counts[exiting][0] += 1
                    elif "fsync" in line or "fdatasync" in line:
                        counts[exiting][1] += 1
            os.unlink(trace)
            rows.append(("settings files rewritten at start / at exit",
                         f"{counts[False][0]} / {counts[True][0]} atomic rewrites "
                         f"({counts[False][1]} / {counts[True][1]} fsyncs)", "-", "<= 2 / <= 4"))
    finally:
        screen.close()

    widths = [max(len(r[i]) for r in rows) for i in range(4)]
    header = ("what", "now", "baseline in the same run", "goal")
    widths = [max(w, len(h)) for w, h in zip(widths, header)]
    line = lambda r: "| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |"  # noqa
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


if __name__ == "__main__":
    main()
