#!/usr/bin/python3
"""The Debian package, as a user gets it: build it with CPack, install it with apt-get,
start the installed program from its installed path on a private Xvfb screen from a fresh
home and working directory, check its window, end it, start it again with a document as a
file manager does, and remove the package again.

Usage: deb_package.py BUILD_DIR
Installing needs root (CI runs as root); any other user gets a skip (exit status 77), as
does a machine where the package is already installed (it is left alone).
"""

import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import JourneyFailure, XSession, wait_until  # noqa: E402

SKIP = 77
PACKAGE = "vornalet"
INSTALLED = "/usr/bin/vornalet"
MAIN_TITLE = "Ворналет // Vornalet //"
START_INFO_TITLE = 'Назначение программы "Ворналет // Vornalet //"'
APP_ID = "org.example.Vornalet"
# Files installed besides the program: its modules and what a desktop looks for.
INSTALLED_FILES = [
    "/usr/lib/vornalet/vornalet_sound.so",
    "/usr/lib/vornalet/vornalet_books.so",
    "/usr/lib/vornalet/vornalet_charts.so",
    f"/usr/share/applications/{APP_ID}.desktop",
    f"/usr/share/metainfo/{APP_ID}.metainfo.xml",
    f"/usr/share/icons/hicolor/48x48/apps/{APP_ID}.png",
    f"/usr/share/icons/hicolor/128x128/apps/{APP_ID}.png",
    f"/usr/share/icons/hicolor/256x256/apps/{APP_ID}.png",
    f"/usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
]
APT = ["apt-get", "-y", "-q", "-o", "DPkg::Lock::Timeout=300"]


def log(text):
    print(text, flush=True)


def run(cmd, **kwargs):
    log("$ " + " ".join(cmd))
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            **kwargs)
    if result.returncode != 0:
        raise JourneyFailure(f"{cmd[0]} failed ({result.returncode}):\n{result.stdout[-3000:]}")
    return result.stdout


def package_installed():
    result = subprocess.run(["dpkg-query", "-W", "-f=${Status}", PACKAGE],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return result.returncode == 0 and "install ok installed" in result.stdout


def build_package(build, out):
    run(["cpack", "-G", "DEB", "-B", out, "--config", os.path.join(build, "CPackConfig.cmake")],
        cwd=build)
    debs = glob.glob(os.path.join(out, f"{PACKAGE}_*.deb"))
    if len(debs) != 1:
        raise JourneyFailure(f"expected one {PACKAGE}_*.deb in {out}, found {debs}")
    deb = debs[0]
    depends = run(["dpkg-deb", "-f", deb, "Depends"])
    log(f"Depends: {depends.strip()}")
    # dpkg-shlibdeps names the libraries the program links, with versions.
    for library in ("libc6", "libqt6widgets6", "libqt6multimedia6"):
        if library + " (>=" not in depends:
            raise JourneyFailure(f"the package does not depend on {library}: {depends}")
    return deb


def start_installed(root):
    """Runs the installed program from a fresh home; checks its windows; ends it."""
    for sub in ("home", "work"):
        os.makedirs(os.path.join(root, sub))
    session = XSession(root)
    env = {k: v for k, v in os.environ.items()
           if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR",
                        "VORNALET_REGISTRY", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                        "XDG_CACHE_HOME")}
    env.update(session.env())
    env.update({"HOME": os.path.join(root, "home"), "QT_QPA_PLATFORM": "xcb",
                "LANG": "C.UTF-8"})
    log_path = os.path.join(root, "program.log")
    with open(log_path, "w") as log_file:
        proc = subprocess.Popen([INSTALLED], cwd=os.path.join(root, "work"), env=env,
                                stdout=log_file, stderr=subprocess.STDOUT)
        try:
            wid = session.wait_window(MAIN_TITLE, timeout=60)
            x, y, w, h = session.geometry(wid)
            log(f"main window at ({x}, {y}), {w} x {h}")
            if w != 640 or not 434 < h < 434 + 60:
                raise JourneyFailure(f"the main window is {w} x {h}, not 640 x 434 below a menu")
            # The window is painted: the menu, panels, buttons, metronome and text area show
            # many colours, a window that is not drawn one or two.
            def painted():
                return len({p for row in session.grab(x, y, w, h) for p in row}) >= 8
            wait_until("the main window to be painted", painted, 30)
            # A second after start the start-info window opens, as on a first start.
            session.wait_window(START_INFO_TITLE, timeout=30)
            proc.send_signal(signal.SIGTERM)
            wait_until("the program to end after SIGTERM", lambda: proc.poll() is not None, 30)
            if proc.returncode != 0:
                raise JourneyFailure(f"the program ended with status {proc.returncode}")
            # The first start of the installed program keeps its settings where a user's
            # program does: the INI file in the working directory.
            if not os.path.isfile(os.path.join(root, "work", "Vornalet.ini")):
                raise JourneyFailure("no Vornalet.ini in the working directory after exit")

            # The menu entry hands the program the document a file manager opens with it: a
            # book, read through the module installed beside the program.
            doc = os.path.join(root, "work", "opened.fb2")
            with open(doc, "w", encoding="utf-8") as f:
                f.write('<?xml version="1.0" encoding="utf-8"?>\n'
                        '<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0">'
                        "<body><section><p>Книга, открытая из файлового менеджера.</p>"
                        "</section></body></FictionBook>\n")
            log_file.flush()
            proc = subprocess.Popen([INSTALLED, doc], cwd=os.path.join(root, "work"), env=env,
                                    stdout=log_file, stderr=subprocess.STDOUT)
            session.wait_window(f"Ворналет {doc} // Vornalet //", timeout=60,
                                what="the main window showing the document it was started with")
            proc.send_signal(signal.SIGTERM)
            wait_until("the program to end after SIGTERM", lambda: proc.poll() is not None, 30)
        except JourneyFailure:
            with open(log_path, errors="replace") as f:
                log(f"program output:\n{f.read()[-2000:]}")
            raise
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            session.close()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if os.geteuid() != 0:
        log("skipped: installing a package needs root")
        return SKIP
    if package_installed():
        log(f"skipped: the package {PACKAGE} is installed on this machine already")
        return SKIP
    for tool in ("cpack", "apt-get", "dpkg-deb", "Xvfb"):
        if not shutil.which(tool):
            log(f"missing {tool}: run scripts/install-deps.sh")
            return 1
    build = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="vornalet-deb-")
    installed = False
    try:
        deb = build_package(build, os.path.join(root, "package"))
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        installed = True
        run(APT + ["install", "--no-install-recommends", "./" + os.path.basename(deb)],
            cwd=os.path.dirname(deb), env=env)
        for path in [INSTALLED] + INSTALLED_FILES:
            if not os.path.isfile(path):
                raise JourneyFailure(f"the package did not install {path}")
        start_installed(os.path.join(root, "run"))
        run(APT + ["remove", "--purge", PACKAGE], env=env)
        installed = False
        for path in [INSTALLED] + INSTALLED_FILES:
            if os.path.exists(path):
                raise JourneyFailure(f"{path} is still there after removing the package")
    except JourneyFailure as e:
        log(f"FAILED: {e}")
        log(f"files kept in {root}")
        return 1
    finally:
        if installed and package_installed():
            subprocess.run(APT + ["remove", "--purge", PACKAGE],
                           env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(root, ignore_errors=True)
    log("package built, installed, started and removed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
