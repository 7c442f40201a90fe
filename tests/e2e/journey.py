#!/usr/bin/python3
"""A newcomer's first hour with the real program, end to end.

Starts the built `vornalet` on a private Xvfb screen from a fresh home, registry file and
working directory and drives it with real input (xdotool): first start, opening a CP866
document through the File menu, reading, dragging the metronome weight, Space and Up on the
keyboard, changing the font and moving the settings to the registry file in the settings dialog, stopping, F11 and
Esc while stopped, and leaving through "Exit"; then starts it again and checks that the
document, the position, the tempo, the font and the storage came back. Finally SIGTERM while
reading must keep the reading position for the next start, and a document given as the
argument is opened. While reading is stopped the text area must show the document open, laid
out for the area as it is.

Usage: journey.py PATH_TO_VORNALET
Environment: VORNALET_E2E_SHOTS=DIR keeps the screenshots the journey takes there;
VORNALET_E2E_SLOW=N multiplies every timeout.
"""

import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import JourneyFailure, XSession, wait_until  # noqa: E402

MAIN_TITLE = "Ворналет // Vornalet //"
START_INFO_TITLE = 'Назначение программы "Ворналет // Vornalet //"'
SETTINGS_TITLE = "Настройки"
OPEN_TITLE = "Открыть"
CHECK_TITLE = "Проверка понимания"
PROGRESS_TITLE = "Прогресс"
EFFECTIVE_SPEED_MARK = (30, 150, 60)  # the progress chart's square for a checked run
FONT_TITLE = "Шрифт"

# The designed layout, in the main window's client pixels (below the menu bar).
CLIENT_W, CLIENT_H = 640, 434
TEXT_AREA = (16, 8, 480, 296)
METRONOME = (16 + 496, 8, 113, 401)
START_BUTTON = (104 + 36, 304 + 16 + 36)
STATUS_READ_PANEL = (133, 417, 300, 15)  # panel 1: characters, words and pages read
PIVOT = (56, 397)  # of the pendulum, in the metronome picture

# Settings dialog, in its client pixels.
TAB_MARGINS_FONT = (82, 13)  # "Формат поля вывода" while the speed page shows
TAB_SAVING = (302, 32)  # "Сохранение" once the margins page is in the front row
BUTTON_FONT = (182, 250)
RADIO_REGISTRY = (38, 102)
BUTTON_OK = (46, 326)

NEW_TEMPO = 50  # beats per minute the weight is dragged to

PROSE = """\tНа краю города, там, где мощёная улица становится просёлочной дорогой, стоит \
старая мельница. Её крылья давно не вращаются, но каждое утро на крыльце появляется \
хозяин с кружкой горячего чая и смотрит, как туман медленно сползает к реке.
\tВ детстве он мечтал о дальних странах и больших кораблях. Вместо этого он выучился \
на плотника, построил дом из сосновых брёвен и посадил вдоль забора яблони. Соседи \
говорили, что таких сладких яблок нет больше ни в одном саду округи.
\tЗимой мельница становится мастерской. Хозяин чинит стулья, вырезает ложки, а по \
вечерам читает вслух внукам книги о путешественниках. Дети слушают молча, и в их глазах \
отражается огонь печи, будто они сами стоят на палубе под южными звёздами.
\tВесной река разливается, затапливает луг и подбирается к самому порогу. Тогда \
хозяин достаёт лодку, конопатит её щели паклей и смолой и плывёт проверять сети. \
Вода несёт ветки, льдины и прошлогоднюю листву, а над разливом кружат чайки.
\tЛетом в саду гудят пчёлы, на грядках краснеет клубника, и в доме пахнет вареньем. \
Приезжают дочери с мужьями, двор наполняется голосами, смехом и стуком мяча. Старик \
сидит в тени под яблоней и думает, что дальние страны, пожалуй, подождут ещё год.
\tОсенью туман становится гуще, дни короче, а ветер шумит в пустых крыльях мельницы \
так, словно она вспоминает своё прежнее ремесло. Хозяин слушает этот шум и улыбается: \
всякая вещь, как и всякий человек, хранит память о работе, которую любила.
"""


def log(text):
    print(text, flush=True)


def diff_fraction(a, b):
    """Share of pixels that differ between two equal-sized grabs."""
    total = differ = 0
    for row_a, row_b in zip(a, b):
        for pa, pb in zip(row_a, row_b):
            total += 1
            if pa != pb:
                differ += 1
    return differ / total if total else 1.0


def count_pixels(grab, test):
    return sum(1 for row in grab for p in row if test(p))


def is_text(p):  # the reading font is lime on black unless the user changes it
    return p[1] > 100 and p[0] < 100 and p[2] < 100


def menu_titles(session, origin):
    """Centres of the menu bar's captions, found as clusters of dark pixels."""
    x0, y0 = origin
    bar_h = y0 - session.main_geometry[1]
    if bar_h < 8:
        raise JourneyFailure(f"the main window has no menu bar above its client area ({bar_h} px)")
    rows = session.grab(x0, y0 - bar_h, CLIENT_W, bar_h)
    # The bar's lowest rows hold its border line; captions (disabled ones too) are darker.
    text_rows = range(1, bar_h - 3)
    dark = [any(sum(rows[r][c]) < 3 * 205 for r in text_rows) for c in range(CLIENT_W)]
    clusters, start, gap = [], None, 0
    for c, d in enumerate(dark + [False] * 10):
        if d:
            if start is None:
                start = c
            gap = 0
            end = c
        elif start is not None:
            gap += 1
            if gap > 7:
                clusters.append((x0 + (start + end) // 2, y0 - bar_h // 2))
                start = None
    return clusters


class Program:
    """One run of the program in the journey's fresh environment."""

    def __init__(self, session, root, exe, name, args=()):
        self.session = session
        self.log_path = os.path.join(root, f"{name}.log")
        self.log_file = open(self.log_path, "w")
        env = dict(os.environ)
        for var in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR"):
            env.pop(var, None)
        env.update(session.env())
        env.update({
            "HOME": os.path.join(root, "home"),
            "XDG_CONFIG_HOME": os.path.join(root, "home", ".config"),
            "XDG_CACHE_HOME": os.path.join(root, "home", ".cache"),
            "XDG_DATA_HOME": os.path.join(root, "home", ".local", "share"),
            "VORNALET_REGISTRY": os.path.join(root, "registry", "vornalet.reg"),
            "QT_QPA_PLATFORM": "xcb",
            "LANG": "C.UTF-8",
        })
        self.proc = subprocess.Popen([exe, *args], cwd=os.path.join(root, "work"), env=env,
                                     stdout=self.log_file, stderr=subprocess.STDOUT)

    def alive(self):
        return self.proc.poll() is None

    def wait_exit(self, what, timeout=30.0):
        wait_until(what, lambda: not self.alive(), timeout)
        if self.proc.returncode != 0:
            raise JourneyFailure(f"{what}: the program ended with status {self.proc.returncode}")

    def kill(self):
        if self.alive():
            self.proc.kill()
            self.proc.wait()
        self.log_file.close()


def write_epub(path):
    """An EPUB 3 of two chapters whose spine order differs from the manifest's."""
    chapter = ("<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head>"
               "<body><h1>{}</h1>{}</body></html>")
    paragraphs = "".join(f"<p>{line.strip()}</p>" for line in PROSE.splitlines() if line.strip())
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip")
        z.writestr("META-INF/container.xml",
                   '<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:'
                   'container"><rootfiles><rootfile full-path="OPS/book.opf" media-type='
                   '"application/oebps-package+xml"/></rootfiles></container>',
                   zipfile.ZIP_DEFLATED)
        z.writestr("OPS/book.opf",
                   '<package xmlns="http://www.idpf.org/2007/opf" version="3.0"><manifest>'
                   '<item id="b" href="b.xhtml" media-type="application/xhtml+xml"/>'
                   '<item id="a" href="a.xhtml" media-type="application/xhtml+xml"/>'
                   '</manifest><spine><itemref idref="a"/><itemref idref="b"/></spine></package>',
                   zipfile.ZIP_DEFLATED)
        z.writestr("OPS/a.xhtml", chapter.format("Глава&nbsp;первая", paragraphs),
                   zipfile.ZIP_DEFLATED)
        z.writestr("OPS/b.xhtml", chapter.format("Глава вторая", paragraphs),
                   zipfile.ZIP_DEFLATED)


class Journey:
    def __init__(self, exe):
        self.exe_built = exe
        self.root = tempfile.mkdtemp(prefix="vornalet-e2e-")
        self.shots = os.environ.get("VORNALET_E2E_SHOTS") or os.path.join(self.root, "shots")
        os.makedirs(self.shots, exist_ok=True)
        for sub in ("home/.config", "registry", "work", "bin"):
            os.makedirs(os.path.join(self.root, sub))
        # A copy of its own, so that no settings file beside the built program is found, with
        # the modules it loads at first use where it looks for them (lib/vornalet beside bin/).
        self.exe = os.path.join(self.root, "bin", "vornalet")
        shutil.copy2(exe, self.exe)
        modules = os.path.join(os.path.dirname(os.path.abspath(exe)), "..", "lib", "vornalet")
        shutil.copytree(modules, os.path.join(self.root, "lib", "vornalet"))
        # An ASCII name: xdotool types other characters through a remapped key, which a
        # loaded machine can lose.
        self.doc = os.path.join(self.root, "work", "melnica.txt")
        with open(self.doc, "wb") as f:
            # Lines end in CR LF, as in the DOS and Windows texts the program reads.
            f.write(PROSE.replace("\n", "\r\n").encode("cp866"))
        self.book = os.path.join(self.root, "work", "kniga.epub")
        write_epub(self.book)
        # A UTF-8 text as Linux keeps it: bare line feeds, three words a line, so that every
        # screen line passes line feeds, where words glued together would count as one.
        words = PROSE.split()
        self.unix_text = "\n".join(" ".join(words[k:k + 3]) for k in range(0, len(words), 3))
        self.unix_text = (self.unix_text + "\n") * 4
        self.unix_doc = os.path.join(self.root, "work", "unix.txt")
        with open(self.unix_doc, "wb") as f:
            f.write(self.unix_text.encode("utf-8"))
        # Windows-1251, long enough that a run of a few hundred words never reaches its end.
        self.check_doc = os.path.join(self.root, "work", "proverka.txt")
        with open(self.check_doc, "wb") as f:
            f.write((PROSE.replace("\n", "\r\n") * 4).encode("cp1251"))
        self.ini = os.path.join(self.root, "work", "Vornalet.ini")
        self.reg = os.path.join(self.root, "registry", "vornalet.reg")
        self.session = XSession(self.root)
        self.program = None
        self.step_name = ""

    # Helpers -------------------------------------------------------------------------

    def step(self, name):
        self.step_name = name
        log(f"STEP {name}")

    def check(self, condition, message):
        if not condition:
            raise JourneyFailure(message)

    def start(self, name, args=()):
        self.program = Program(self.session, self.root, self.exe, name, args)
        return self.program

    def find_main(self, title):
        wid = self.session.wait_window(title, what=f'the main window titled "{title}"')
        x, y, w, h = self.session.geometry(wid)
        self.session.main_geometry = (x, y, w, h)
        self.check(w == CLIENT_W, f"the main window is {w} px wide, not the designed {CLIENT_W}")
        # The client area is the designed 640 x 434 below the menu bar.
        self.origin = (x, y + h - CLIENT_H)
        self.main = wid
        return wid

    def at(self, point):
        return (self.origin[0] + point[0], self.origin[1] + point[1])

    def grab_client(self, rect):
        x, y = self.at(rect[:2])
        return self.session.grab(x, y, rect[2], rect[3])

    def click_client(self, point):
        self.session.click(*self.at(point))
        self.park_pointer()

    def park_pointer(self):
        # Away from every window, so that no hint covers what is compared.
        self.session.xdo("mousemove", 1010, 5)

    def click_in(self, wid, point):
        x, y, _, _ = self.session.geometry(wid)
        self.session.click(x + point[0], y + point[1])

    def shot(self, name, wid=None):
        path = os.path.join(self.shots, name)
        self.session.screenshot(path, wid)
        return path

    def status_read(self):
        return self.grab_client(STATUS_READ_PANEL)

    def menu(self, index):
        titles = menu_titles(self.session, self.origin)
        self.check(len(titles) == 5, f"the menu bar shows {len(titles)} captions, not 5")
        self.session.click(*titles[index])
        time.sleep(0.4)

    def text_shown(self):
        return count_pixels(self.grab_client(TEXT_AREA), is_text) > 500

    def wait_still(self, grab, what):
        """Waits until `grab()` shows text and keeps it for a moment; returns it."""
        wait_until(what, lambda: count_pixels(grab(), is_text) > 500, 20)
        previous = None
        for _ in range(20):
            now = grab()
            if previous is not None and now == previous:
                return now
            previous = now
            time.sleep(0.1)
        return previous

    def wait_first_screen(self):
        """Waits until the text area shows a composed screen and keeps it for a moment."""
        wait_until("the first screen of text after Start", self.text_shown, 20)
        previous = None
        for _ in range(20):
            now = self.grab_client(TEXT_AREA)
            if previous is not None and now == previous:
                return now
            previous = now
            time.sleep(0.1)
        return previous

    def read_store(self, path):
        with open(path, encoding="utf-8") as f:
            return f.read()

    def reg_value(self, text, name):
        m = re.search(r'^"%s"=(dword:([0-9a-f]{8})|"(.*)")\s*$' % re.escape(name), text,
                      re.MULTILINE | re.IGNORECASE)
        if not m:
            raise JourneyFailure(f'the registry file has no value "{name}"')
        if m.group(2) is not None:
            v = int(m.group(2), 16)
            return v - (1 << 32) if v >= 1 << 31 else v
        return m.group(3)

    # The journey ---------------------------------------------------------------------

    def start_with(self, run, document):
        """Starts the program showing `document` and closes the start-info window."""
        self.start(run)
        self.find_main(f"Ворналет {document} // Vornalet //")
        info = self.session.wait_window(START_INFO_TITLE, 20)
        self.session.focus(info)
        self.session.key("Return")
        self.session.wait_gone(info, "the start-info window to close")

    def exit_from_menu(self):
        """File > "Выход" (the last item); the program ends."""
        self.menu(0)
        self.session.key("Up", "Return")
        self.program.wait_exit("the program to end after File > Exit")

    def stop_and_exit(self, document):
        """Stops reading, exits through the menu; the registry file, which must name `document`."""
        self.click_client(START_BUTTON)
        time.sleep(0.5)
        self.exit_from_menu()
        reg = self.read_store(self.reg)
        self.check(self.reg_value(reg, "PreviousFile") == document,
                   f"the registry file does not name {document}")
        return reg

    def open_through_dialog(self, path):
        """File > Open, the path typed into the dialog, Enter; the window names the document."""
        self.menu(0)
        self.session.key("Down", "Return")
        dialog = self.session.wait_window(OPEN_TITLE, what="the Open dialog")
        self.session.focus(dialog)
        self.session.type(path)
        self.session.key("Return")
        self.session.wait_gone(dialog, "the Open dialog to close after Enter")
        self.find_main(f"Ворналет {path} // Vornalet //")

    def open_in_place_of_read(self, path):
        """Opens `path` through the dialog in place of a document read up to a stored
        position; returns the status bar's "read" panel once it shows the new document's."""
        left = self.status_read()
        self.open_through_dialog(path)
        # The title names the new document a moment before the status bar is repainted: a
        # grab in between sees the counts of the document left, and the repaint that follows
        # would pass for the line end awaited after Start.
        return wait_until("the status bar to show the counts of the document opened",
                          lambda: (now := self.status_read()) != left and now, 10)

    def first_start(self):
        self.step("first start: splash, main window, start-info window after a second")
        self.start("run1")
        self.find_main(MAIN_TITLE)
        info = self.session.wait_window(START_INFO_TITLE, 20)
        mapped = self.session.mapped
        splash = [m for m in mapped if m.width == 200 and m.height == 263]
        self.check(splash, "no 200 x 263 splash window was shown before the main window")
        main = [m for m in mapped if m.title == MAIN_TITLE]
        info_m = [m for m in mapped if m.title == START_INFO_TITLE]
        self.check(splash[0].when <= main[0].when, "the splash window came after the main window")
        delay = info_m[0].when - splash[0].when
        self.check(delay >= 0.8, f"the start-info window opened {delay:.2f} s after start, "
                   "not about a second later")
        self.shot("start-info.png", self.main)
        self.session.focus(info)
        self.session.key("Return")
        self.session.wait_gone(info, "the start-info window to close on Enter (its OK button)")
        self.check(not os.path.exists(self.reg), "a registry file was written on the first start")

    def open_document(self):
        self.step("File > Open: type the path of a CP866 document")
        self.open_through_dialog(self.doc)
        # The recent list writes the document at once, to the INI file in the working
        # directory: nothing was stored before, so that is where settings live. On a busy
        # machine the file can already hold the recent list's empty entries while the dialog
        # is still taking the path, so the wait is for the entry itself.
        entry = f"PreviousFile={self.doc}\n"
        wait_until("the INI file in the working directory to name the document",
                   lambda: os.path.exists(self.ini) and entry in self.read_store(self.ini))
        ini = self.read_store(self.ini)
        self.check("PreviousFileKOD=866" in ini,
                   "the document was not detected as CP866 (PreviousFileKOD in the INI file)")
        self.check(not os.path.exists(self.reg), "a registry file appeared while using the INI file")
        # Stopped, the area shows the document's first screen, as a start would.
        self.wait_still(lambda: self.grab_client(TEXT_AREA),
                        "the opened document's first screen while stopped")
        self.shot("opened-stopped.png", self.main)

    def read_a_dozen_beats(self):
        self.step("Start reading and let a dozen beats pass")
        before = self.status_read()
        self.click_client(START_BUTTON)
        wait_until("text on the screen after Start", self.text_shown, 20)
        # Every second beat ends a line and moves the "read" count in the status bar.
        seen = [before]
        deadline = time.monotonic() + 40
        while len(seen) < 7 and time.monotonic() < deadline:
            now = self.status_read()
            if now != seen[-1]:
                seen.append(now)
            time.sleep(0.05)
        self.check(len(seen) >= 7, f"only {len(seen) - 1} line ends (of 6) were counted in the "
                   "status bar within 40 s of reading")
        self.shot("reading.png", self.main)

    def drag_weight(self):
        self.step(f"Drag the metronome weight from 120 to about {NEW_TEMPO} beats per minute")
        mx, my = self.at(METRONOME[:2])
        px = mx + PIVOT[0]
        # The weight's top edge stands at the tempo's row: 400 - distance from the pivot.
        row = lambda tempo, below_edge: my + PIVOT[1] - (400 - tempo - below_edge)  # noqa: E731
        self.session.xdo("mousemove", px, row(120, 5))
        self.session.xdo("mousedown", 1)
        time.sleep(0.3)
        self.session.xdo("mousemove", px, row(120, 6))
        time.sleep(0.5)  # the first move inside the weight catches it
        for tempo in range(115, NEW_TEMPO - 1, -5):
            self.session.xdo("mousemove", px, row(tempo, 6))
            time.sleep(0.04)
        time.sleep(0.3)
        self.session.xdo("mouseup", 1)
        self.park_pointer()

    def keys(self):
        self.step("Keys: Space stops reading, Up makes the tempo a beat faster, Space starts again")
        glyph = (START_BUTTON[0] - 20, START_BUTTON[1] - 20, 40, 40)
        running = self.grab_client(glyph)
        self.session.focus(self.main)
        self.session.key("space")
        wait_until("the start button to show its start picture after Space",
                   lambda: self.grab_client(glyph) != running, 10)
        time.sleep(0.5)  # the pendulum stands upright once reading stopped
        face = self.grab_client(METRONOME)
        self.session.key("Up")
        wait_until("the metronome's weight to move after Up",
                   lambda: self.grab_client(METRONOME) != face, 10)
        self.session.key("space")
        wait_until("the start button to show its stop picture after the second Space",
                   lambda: self.grab_client(glyph) == running, 10)

    def settings_dialog(self):
        self.step("Settings dialog: change the font")
        self.menu(3)
        self.session.key("Up", "Return")  # the last item, "Все настройки"
        dialog = self.session.wait_window(SETTINGS_TITLE, what="the settings dialog")
        self.click_in(dialog, TAB_MARGINS_FONT)
        time.sleep(0.3)
        self.click_in(dialog, BUTTON_FONT)
        font = self.session.wait_window(FONT_TITLE, what="the font dialog from the font button")
        self.session.focus(font)
        self.session.type("DejaVu Serif")
        self.session.key("Tab")
        self.session.type("Book")
        self.session.key("Tab", "ctrl+a")
        self.session.type("20")
        time.sleep(0.2)
        # Its OK button, at the bottom right.
        _, _, w, h = self.session.geometry(font)
        self.click_in(font, (w - 137, h - 24))
        self.session.wait_gone(font, "the font dialog to close on its OK button")

        self.step("Settings dialog: move the settings to the registry on the saving page")
        self.click_in(dialog, TAB_SAVING)
        time.sleep(0.3)
        self.shot("settings-saving.png", dialog)
        self.click_in(dialog, RADIO_REGISTRY)
        wait_until("the registry file after choosing the registry", lambda: os.path.exists(self.reg))
        wait_until("the INI file to be removed after the move", lambda: not os.path.exists(self.ini))
        self.click_in(dialog, BUTTON_OK)
        self.session.wait_gone(dialog, "the settings dialog to close on OK")
        self.park_pointer()

    def stop_and_remember(self):
        self.step("Stop, and remember what the screen shows")
        glyph = (START_BUTTON[0] - 20, START_BUTTON[1] - 20, 40, 40)
        running = self.grab_client(glyph)
        self.click_client(START_BUTTON)
        wait_until("the start button to show its start picture after the stop",
                   lambda: self.grab_client(glyph) != running, 10)
        self.read_panel = self.status_read()
        for _ in range(20):  # the status bar's repaint after the stop, read when it keeps still
            time.sleep(0.2)
            now = self.status_read()
            if now == self.read_panel:
                break
            self.read_panel = now
        time.sleep(0.5)  # the pendulum stands upright once reading stopped
        self.metronome = self.grab_client(METRONOME)
        # The screen a start composes from the stopped position, in the new font: Space twice
        # in one xdotool call starts and stops again long before a beat can end a line, however
        # busy the machine (waiting for the screen between the two let a loaded machine's
        # second beat end a line first).
        self.session.focus(self.main)
        self.session.xdo("key", "space", "space")
        self.first_screen = self.wait_still(lambda: self.grab_client(TEXT_AREA),
                                            "the first screen of a start and a stop")
        self.check(self.status_read() == self.read_panel,
                   "a start and a stop in one go changed the position")
        self.check(count_pixels(self.first_screen, is_text) > 500, "no text on the first screen")
        self.stopped_screen = self.first_screen

    def full_screen_while_stopped(self):
        self.step("F11 while stopped: the text fills the screen; Esc: laid out as before")
        self.session.focus(self.main)
        self.session.key("F11")
        self.session.act_on_full_screen_request(self.main, True)
        wait_until("the main window to fill the screen after F11",
                   lambda: self.session.geometry(self.main)[2] > 1000, 10)
        x, y, w, h = self.session.geometry(self.main)
        # The text reaches well beyond the 480-pixel column of the window's designed size.
        beyond = lambda: self.session.grab(x + 520, y, 300, h // 2)  # noqa: E731
        self.wait_still(beyond, "text beyond the designed column after F11")
        self.shot("fullscreen-stopped.png")
        self.session.key("Escape")
        self.session.act_on_full_screen_request(self.main, False)
        wait_until("the main window back at its size after Esc",
                   lambda: self.session.geometry(self.main)[2] == CLIENT_W, 10)
        self.find_main(f"Ворналет {self.doc} // Vornalet //")
        wait_until("the stopped screen laid out as before F11 after Esc",
                   lambda: diff_fraction(self.grab_client(TEXT_AREA), self.stopped_screen) < 0.005,
                   10)
        self.shot("after-fullscreen-stopped.png", self.main)

    def exit_through_menu(self):
        self.step('Exit through File > "Выход"')
        self.exit_from_menu()
        self.check(not os.path.exists(self.ini), "an INI file came back in the working directory "
                   "although the settings live in the registry file")
        reg = self.read_store(self.reg)
        self.check(self.reg_value(reg, "PreviousFile") == self.doc,
                   "the registry file does not name the document")
        self.saved_pozic = self.reg_value(reg, "PreviousFilePozic")
        self.check(self.saved_pozic > 0, "the reading position was stored as 0")
        self.check(self.reg_value(reg, "PreviousFileKOD") == 866, "the encoding was not stored")
        spid = self.reg_value(reg, "Spid")
        self.check(60000 // (NEW_TEMPO + 8) <= spid <= 60000 // (NEW_TEMPO - 8),
                   f"the stored tempo is {spid} ms per beat, not about {60000 // NEW_TEMPO}")
        self.check(self.reg_value(reg, "Name") == "DejaVu Serif",
                   f"the stored font is \"{self.reg_value(reg, 'Name')}\", not DejaVu Serif")
        self.check(self.reg_value(reg, "Size") == 20, "the stored font size is not 20")
        self.check(self.reg_value(reg, "SaveReestr") == 1 and self.reg_value(reg, "SaveINI") == 0,
                   "the storage flags do not name the registry")
        history = os.path.join(self.root, "home", ".local", "share", "Tarvik", "Vornalet",
                               "history.sqlite")
        self.check(os.path.exists(history), "no history of the reading runs was written")
        with sqlite3.connect(history) as db:
            runs = db.execute("SELECT count(*), max(duration_ms) FROM runs").fetchone()
        self.check(runs[0] >= 1 and runs[1] >= 5000,
                   f"the history holds {runs[0]} runs, none of the reading before the exit")
        log(f"  stored: position {self.saved_pozic}, {spid} ms per beat, {runs[0]} runs")

    def second_start(self):
        self.step("Second start: the document, position, tempo, font and storage are back")
        self.start_with("run2", self.doc)
        self.check(not os.path.exists(self.ini),
                   "the second start wrote an INI file although the settings are in the registry")
        wait_until("the status bar to show the stored position",
                   lambda: self.status_read() == self.read_panel, 10)
        # Stopped, the area shows the screen a start shows first at the stored place.
        wait_until("the stored place's screen while stopped",
                   lambda: diff_fraction(self.grab_client(TEXT_AREA), self.stopped_screen) < 0.005,
                   10)
        self.shot("reopened-stopped.png", self.main)
        # A press on the metronome while stopped shows the upright pendulum at the tempo.
        self.click_client((METRONOME[0] + 100, METRONOME[1] + 380))
        time.sleep(0.5)
        diff = diff_fraction(self.grab_client(METRONOME), self.metronome)
        self.check(diff < 0.01, f"the metronome differs from the last run's in {diff:.1%} of its "
                   "pixels: the tempo was not restored")
        self.click_client(START_BUTTON)
        screen = self.wait_first_screen()
        self.shot("reading-again.png", self.main)
        # The same screen, now with the target on it (about 3 % of the area).
        diff = diff_fraction(screen, self.first_screen)
        self.check(diff < 0.05, f"the first screen differs from the last run's in {diff:.1%} of "
                   "its pixels: position or font were not restored")

    def sigterm_while_reading(self):
        self.step("SIGTERM while reading keeps the position")
        start_panel = self.status_read()
        wait_until("a line end while reading", lambda: self.status_read() != start_panel, 20)
        self.program.proc.send_signal(signal.SIGTERM)
        self.program.wait_exit("the program to end on SIGTERM")
        reg = self.read_store(self.reg)
        pozic = self.reg_value(reg, "PreviousFilePozic")
        self.check(pozic > self.saved_pozic, f"after SIGTERM the stored position is {pozic}, "
                   f"not beyond the {self.saved_pozic} of the last run")
        self.start("run3")
        self.find_main(f"Ворналет {self.doc} // Vornalet //")
        info = self.session.wait_window(START_INFO_TITLE, 20)
        self.program.proc.send_signal(signal.SIGTERM)
        self.program.wait_exit("the program to end on SIGTERM with the start-info window open")
        reg = self.read_store(self.reg)
        self.check(self.reg_value(reg, "PreviousFilePozic") == pozic,
                   "a start and SIGTERM without reading changed the stored position")

    def read_a_book(self):
        self.step("An EPUB book: open it, read, exit; the next start brings it back")
        self.start_with("run4", self.doc)
        before = self.open_in_place_of_read(self.book)
        self.click_client(START_BUTTON)
        wait_until("text of the book on the screen after Start", self.text_shown, 20)
        wait_until("a line end counted while reading the book",
                   lambda: self.status_read() != before, 20)
        self.shot("reading-book.png", self.main)
        reg = self.stop_and_exit(self.book)
        self.check(self.reg_value(reg, "PreviousFileKOD") == 65001,
                   "the book's text was not stored as read in UTF-8")
        pozic = self.reg_value(reg, "PreviousFilePozic")
        self.check(pozic > 0, "the reading position in the book was stored as 0")
        cache = os.path.join(self.root, "home", ".cache", "Tarvik", "Vornalet")
        self.check(os.path.isdir(cache) and os.listdir(cache),
                   "no extracted text in the cache directory")
        self.start("run5")
        self.find_main(f"Ворналет {self.book} // Vornalet //")
        self.session.wait_window(START_INFO_TITLE, 20)
        self.program.proc.send_signal(signal.SIGTERM)
        self.program.wait_exit("the program to end on SIGTERM")
        reg = self.read_store(self.reg)
        self.check(self.reg_value(reg, "PreviousFilePozic") == pozic,
                   "reopening the book at the start changed its stored position")

    def read_unix_text(self):
        self.step("A UTF-8 text with bare line feeds: open it, read, exit; check the counts")
        self.start_with("run6", self.book)
        seen = [self.open_in_place_of_read(self.unix_doc)]
        self.click_client(START_BUTTON)
        wait_until("text of the UTF-8 document on the screen after Start", self.text_shown, 20)
        deadline = time.monotonic() + 40
        while len(seen) < 4 and time.monotonic() < deadline:
            now = self.status_read()
            if now != seen[-1]:
                seen.append(now)
            time.sleep(0.05)
        self.check(len(seen) >= 4, "fewer than three line ends were counted while reading the "
                   "UTF-8 document")
        self.shot("reading-utf8.png", self.main)
        reg = self.stop_and_exit(self.unix_doc)
        self.check(self.reg_value(reg, "PreviousFileKOD") == 65001,
                   "the document was not detected as UTF-8 (PreviousFileKOD)")
        pozic = self.reg_value(reg, "PreviousFilePozic")
        words = self.reg_value(reg, "PreviousFileWWord")
        # Positions count characters (code points): the words before the stored position,
        # with a line feed ending a word, are the words the status bar counted.
        read = self.unix_text[:pozic]
        self.check(0 < pozic < len(self.unix_text) and "\n" in read,
                   f"the stored position {pozic} does not lie past a line feed in the text")
        expected = len(read.split())
        glued = len(read.replace("\n", "").split())
        self.check(words == expected, f"{words} words were counted over {pozic} characters, "
                   f"not {expected}" + (" (words glued across line feeds)"
                                        if words == glued else ""))

    def open_by_argument(self):
        self.step("A document given as the argument, as the menu entry passes it")
        self.start("run7", [self.doc])
        self.find_main(f"Ворналет {self.doc} // Vornalet //")
        info = self.session.wait_window(START_INFO_TITLE, 20)
        self.session.focus(info)
        self.session.key("Return")
        self.session.wait_gone(info, "the start-info window to close")
        self.wait_still(lambda: self.grab_client(TEXT_AREA),
                        "the document's first screen while stopped after opening by argument")
        self.shot("argument-stopped.png", self.main)
        self.program.proc.send_signal(signal.SIGTERM)
        self.program.wait_exit("the program to end on SIGTERM")

    def wait_settled(self, grab, what, unlike=None):
        """Waits until `grab()` keeps the same picture for a moment (and differs from
        `unlike`); returns it."""
        state = {"last": None, "same": 0}

        def settled():
            now = grab()
            state["same"] = state["same"] + 1 if now == state["last"] else 0
            state["last"] = now
            return state["same"] >= 2 and now != unlike

        wait_until(what, settled, 20, interval=0.15)
        return state["last"]

    def window_picture(self, wid):
        """The window's size and its pixels, as far as they lie on the screen."""
        x, y, w, h = self.session.geometry(wid)
        screen = self.session.root.get_geometry()
        x0, y0 = max(x, 0), max(y, 0)
        x1, y1 = min(x + w, screen.width), min(y + h, screen.height)
        return (w, h, self.session.grab(x0, y0, x1 - x0, y1 - y0))

    def effective_speed_marks(self, shot=None):
        """Mode > "Прогресс": how many pixels of the progress window are the effective-speed
        squares of checked runs; the window is closed again with Esc."""
        self.menu(3)
        self.session.key(*["Down"] * 4, "Return")  # "Прогресс", the fourth item
        window = self.session.wait_window(PROGRESS_TITLE, what="the progress window")
        _, _, grab = self.wait_settled(lambda: self.window_picture(window),
                                       "the progress window drawn")
        if shot:
            self.shot(shot, window)
        # The upper half holds the words chart.
        marks = count_pixels(grab[:len(grab) // 2], lambda p: p == EFFECTIVE_SPEED_MARK)
        self.session.focus(window)
        self.session.key("Escape")
        self.session.wait_gone(window, "the progress window to close on Esc")
        return marks

    def comprehension_check(self):
        self.step("Comprehension check: switch it on, read about 200 words, stop, answer with keys")
        self.start("run8", [self.check_doc])
        self.find_main(f"Ворналет {self.check_doc} // Vornalet //")
        info = self.session.wait_window(START_INFO_TITLE, 20)
        self.session.focus(info)
        self.session.key("Return")
        self.session.wait_gone(info, "the start-info window to close")
        marks_before = self.effective_speed_marks()
        # Mode > "Проверять понимание": after the progress item and a separator.
        self.menu(3)
        self.session.key(*["Down"] * 5, "Return")
        # A brisker tempo than the one stored (Shift+Up: ten beats per minute faster).
        self.session.focus(self.main)
        self.session.key(*["shift+Up"] * 25)
        before = self.status_read()
        self.session.key("space")
        wait_until("text of the document on the screen after Space", self.text_shown, 20)
        # At least three words a line: sixty line ends read some two hundred words and more.
        seen = [before]
        deadline = time.monotonic() + 120
        while len(seen) <= 60 and time.monotonic() < deadline:
            now = self.status_read()
            if now != seen[-1]:
                seen.append(now)
            time.sleep(0.05)
        self.check(len(seen) > 60, f"only {len(seen) - 1} line ends were counted in 120 s")
        self.session.focus(self.main)
        self.session.key("space")
        check = self.session.wait_window(CHECK_TITLE, 20, "the check window after the stop")
        self.session.focus(check)
        first = self.wait_settled(lambda: self.window_picture(check), "the check's first item")
        self.shot("check-item.png", check)
        # Key 1 answers every item (extra presses on the result page answer nothing).
        self.session.xdo("key", *["1"] * 5)
        self.wait_settled(lambda: self.window_picture(check), "the check's result page", first)
        self.shot("check-result.png", check)
        self.session.key("Return")
        self.session.wait_gone(check, "the check window to close on Enter")

        history = os.path.join(self.root, "home", ".local", "share", "Tarvik", "Vornalet",
                               "history.sqlite")
        with sqlite3.connect(history) as db:
            row = db.execute("SELECT words, check_items, check_correct FROM runs "
                             "ORDER BY id DESC LIMIT 1").fetchone()
        words, items, correct = row
        self.check(words >= 150, f"the run read {words} words, fewer than the check needs")
        self.check(items is not None and 2 <= items <= 5 and 0 <= correct <= items,
                   f"the run's row holds the check {items}/{correct}")
        marks_after = self.effective_speed_marks("progress-check.png")
        self.check(marks_after > marks_before,
                   "the progress chart shows no effective speed for the checked run "
                   f"({marks_before} then {marks_after} marked pixels)")
        log(f"  the check: {correct} of {items} right over {words} words")
        self.exit_from_menu()
        reg = self.read_store(self.reg)
        self.check(self.reg_value(reg, "ComprehensionCheck") == 1,
                   "the switch of the check was not stored")

    def run(self):
        try:
            self.first_start()
            self.open_document()
            self.read_a_dozen_beats()
            self.drag_weight()
            self.keys()
            self.settings_dialog()
            self.stop_and_remember()
            self.full_screen_while_stopped()
            self.exit_through_menu()
            self.second_start()
            self.sigterm_while_reading()
            self.read_a_book()
            self.read_unix_text()
            self.open_by_argument()
            self.comprehension_check()
        except (JourneyFailure, subprocess.CalledProcessError) as e:
            log(f"FAILED at step \"{self.step_name}\": {e}")
            try:
                log(f"  screen: {self.shot('failure.png')}")
            except Exception:
                pass
            if self.program:
                self.program.kill()
                with open(self.program.log_path, errors="replace") as f:
                    tail = f.read()[-2000:]
                log(f"  program output ({self.program.log_path}):\n{tail}")
            log(f"  files kept in {self.root}")
            return 1
        finally:
            if self.program:
                self.program.kill()
            self.session.close()
        log("journey passed")
        if not os.environ.get("VORNALET_E2E_SHOTS"):
            shutil.rmtree(self.root, ignore_errors=True)
        return 0


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    for tool in ("Xvfb", "xdotool", "import"):
        if not shutil.which(tool):
            print(f"missing {tool}: run scripts/install-deps.sh")
            return 1
    return Journey(sys.argv[1]).run()


if __name__ == "__main__":
    sys.exit(main())
