"""One machine of the two-machine test: a home of its own, an X server with
openbox, and the real program on it, driven with xdotool and read through
AT-SPI (the grid as a screen reader reads it).

All machines' programs share the caller's session bus, so one accessibility
bus serves them; each program is told apart by its process id.
"""
import os
import subprocess
import time

from syncpair import wait_for

CAPTION_SUFFIX = " - Zelvane0.91"


def gb18030(text):
    return text.encode("gb18030")


class Machine:
    def __init__(self, name, root, program, map_path):
        self.name, self.root, self.program, self.map_path = name, root, program, map_path
        self.procs = []  # what to end, newest last
        self.app = None
        self.display = None
        h = os.path.join(root, "home")
        self.env = dict(os.environ)
        self.env.update(HOME=h, XDG_CONFIG_HOME=f"{h}/.config", XDG_DATA_HOME=f"{h}/.local/share",
                        XDG_STATE_HOME=f"{h}/.local/state", XDG_CACHE_HOME=f"{h}/.cache",
                        XDG_RUNTIME_DIR=os.path.join(root, "runtime"), QT_QPA_PLATFORM="xcb",
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        self.env.pop("WAYLAND_DISPLAY", None)
        for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"):
            os.makedirs(self.env[key], exist_ok=True)
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        config = os.path.join(self.env["XDG_CONFIG_HOME"], "zelvane")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "zelvane.ini"), "wb") as f:
            f.write(gb18030(f"[常规]\n打开文件={map_path}\n音效=0\n"))

    def log(self, what):
        return os.path.join(self.root, what + ".log")

    # --- the X server

    def start_display(self, size="1280x800"):
        """Xvfb on a display it picks free, then openbox; tried again with a
        fresh server when a client cannot reach it (a clash over a lock file)."""
        for _ in range(3):
            r, w = os.pipe()
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", size + "x24",
                                     "-nolisten", "tcp"], pass_fds=(w,),
                                    stdout=open(self.log("xvfb"), "a"), stderr=subprocess.STDOUT)
            os.close(w)
            self.procs.append(xvfb)
            number = b""
            end = time.monotonic() + 10
            while not number.endswith(b"\n") and time.monotonic() < end:
                chunk = os.read(r, 16)
                if not chunk:
                    break
                number += chunk
            os.close(r)
            if number.strip():
                self.display = ":" + number.decode().strip()
                self.env["DISPLAY"] = self.display
                wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                      stdout=open(self.log("openbox"), "a"), stderr=subprocess.STDOUT)
                self.procs.append(wm)
                try:
                    wait_for(f"a window manager on {self.display}", lambda: wm.poll() is None and (
                        b"window id" in subprocess.run(
                            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                            capture_output=True).stdout), 10)
                    return
                except TimeoutError:
                    pass
            self.stop()
        raise RuntimeError(f"{self.name}: no X server with a window manager")

    # --- the program

    def start_program(self):
        self.app = subprocess.Popen([self.program, self.map_path], env=self.env,
                                    cwd=os.path.dirname(self.program),
                                    stdout=open(self.log("program"), "a"), stderr=subprocess.STDOUT)
        self.procs.append(self.app)

    def wait_window(self):
        caption = "^" + self.title() + CAPTION_SUFFIX.replace(".", r"\.") + "$"

        def shown():
            if self.app.poll() is not None:
                raise RuntimeError(f"{self.name}'s program ended with status {self.app.returncode}")
            return self.find_window(caption)
        self.window = wait_for(f"{self.name}'s window", shown, 20)

    def title(self):
        return os.path.splitext(os.path.basename(self.map_path))[0]

    def xdo(self, *args, check=True):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              check=check).stdout

    def find_window(self, pattern):
        out = self.xdo("search", "--onlyvisible", "--name", pattern, check=False).split()
        return out[0] if out else None

    def caption(self):
        return self.xdo("getwindowname", self.window, check=False).strip()

    def keys(self, *names):
        self.xdo("key", "--clearmodifiers", "--delay", "60", *names)

    def type(self, text):
        self.xdo("type", "--delay", "40", text)

    def activate(self, window=None):
        self.xdo("windowactivate", "--sync", window or self.window, check=False)

    def to_grid(self):
        """Keyboard focus on the grid's centre (the current node): the search
        box first, from anywhere in the window, then Tab."""
        self.activate()
        self.keys("ctrl+f", "Tab", "Home")

    def dialog(self, title, timeout=10):
        """Waits for a window titled `title` and gives it the focus."""
        w = wait_for(f"{self.name}: the box '{title}'", lambda: self.find_window(f"^{title}$"),
                     timeout)
        self.activate(w)
        return w

    def new_son(self, name):
        """A new son of the node at the focus cell, named `name`."""
        self.keys("Insert")
        self.dialog("属性")
        self.keys("ctrl+a")
        self.type(name)
        self.keys("Return")
        wait_for(f"{self.name}: the attribute box closes", lambda: not self.find_window("^属性$"), 10)

    def rename(self, path, name):
        """Renames the node reached from the focus cell by the keys `path`."""
        self.keys(*path, "F2")
        self.dialog("属性")
        self.keys("ctrl+a")
        self.type(name)
        self.keys("Return")
        wait_for(f"{self.name}: the attribute box closes", lambda: not self.find_window("^属性$"), 10)

    def close(self):
        """Alt+F4 and wait for the program to end."""
        if self.app is None or self.app.poll() is not None:
            return
        self.activate()
        self.keys("alt+F4")
        try:
            wait_for(f"{self.name}'s program ends", lambda: self.app.poll() is not None, 5)
            return
        except TimeoutError:
            pass
        # A box open in its place is a finding; a key lost on a busy machine is not.
        boxes = [n for n in self.window_names() if n != self.caption()]
        if boxes:
            raise AssertionError(f"{self.name}'s program did not end; open: {boxes}")
        self.activate()
        self.keys("alt+F4")
        wait_for(f"{self.name}'s program ends", lambda: self.app.poll() is not None, 10)

    def window_names(self):
        names = []
        for w in self.xdo("search", "--onlyvisible", "--name", ".", check=False).split():
            name = self.xdo("getwindowname", w, check=False).strip()
            if name:
                names.append(name)
        return names

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, capture_output=True)

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
        for p in reversed(self.procs):
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        self.procs = []


class Grids:
    """The map grids of the running programs, read through AT-SPI."""

    def __init__(self):
        import pyatspi  # only here: the caller checks that it is installed
        from gi.repository import Atspi
        self.pyatspi, self.Atspi = pyatspi, Atspi
        self.tables = {}

    def _app(self, pid):
        for app in self.pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        return None

    def _table(self, pid):
        if pid in self.tables:
            return self.tables[pid]
        app = self._app(pid)
        if app is None:
            return None
        self.Atspi.Accessible.set_cache_mask(app, self.Atspi.Cache.NONE)
        level = [app]
        for _ in range(12):
            nxt = []
            for acc in level:
                try:
                    if acc.getRole() == self.pyatspi.ROLE_TABLE:
                        self.tables[pid] = acc.queryTable()
                        return self.tables[pid]
                    nxt.extend(c for c in acc if c is not None)
                except Exception:
                    continue
            level = nxt
        return None

    def wait_ready(self, pid, timeout=20):
        def found():
            try:
                return self._table(pid)
            except Exception:  # the bus still starting: asked again
                return None
        wait_for(f"the grid of process {pid} on the accessibility bus", found, timeout, 0.2)

    def cells(self, pid):
        """{(row, column): (name, description)} of the cells that show a node;
        None while the grid cannot be read (the window is laying it out again:
        a cell asked for may be gone by the time it answers)."""
        try:
            table = self._table(pid)
            if table is None:
                return None
            shown = {}
            for row in range(table.nRows):
                for col in range(table.nColumns):
                    cell = table.getAccessibleAt(row, col)
                    if cell is not None and cell.name:
                        shown[(row, col)] = (cell.name, cell.description)
            return shown
        except Exception:  # GLib.Error from the bus; looked up afresh next time
            self.tables.pop(pid, None)
            return None
