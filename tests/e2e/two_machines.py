"""One map on two machines: two Syncthing engines on the loopback address
share a folder holding the map, and the real program runs on each side (its
own home, X server and window). Edits made in both windows must all arrive in
both: the two windows end showing the same map, the two files are the same,
and no conflict file is left in either folder.

Usage (under with_bridge.sh, which gives the accessibility bus):
  two_machines.py PROGRAM_DIR ZELVANE_MAP CASE
CASE: connected       edits in both windows while the engines are connected
      offline         one engine stopped, edits in both windows, the engine
                      started again (Syncthing leaves a conflict file)
      conflict-syncthing, conflict-nextcloud, conflict-dropbox
                      a conflict file of that engine's naming made by hand
                      beside the open map, after an edit in the window
      conflict-rounds the three, one after the other
Screenshots of both screens go to $SCREENSHOTS when it names a folder. The
scratch folder (maps, homes with their backups, logs) is kept when the run
fails, and with KEEP_WORK=1 always.
Exit 77 (skipped) when Syncthing is not installed.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import syncpair  # noqa: E402
from machine import Grids, Machine  # noqa: E402
from syncpair import wait_for  # noqa: E402

if not syncpair.SYNCTHING:
    print("SKIP: syncthing is not installed (Debian package syncthing)")
    sys.exit(77)

program_dir, map_tool, case = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
MAP = "e2e.zelv"
ROOT_SONS = ["工作", "文档", "工具", "照片"]


def fail(what):
    raise AssertionError(what)


def tool(*args, check=True):
    r = subprocess.run([map_tool, *args], capture_output=True)
    if check and r.returncode != 0:
        fail(f"zelvane-map {' '.join(args)}: exit {r.returncode}: {r.stderr.decode(errors='replace')}")
    return r


def map_json(names, links):
    """A map whose node i+1 is names[i], linked (father, son) as `links`."""
    nodes = []
    for i, name in enumerate([""] + names):
        sons = [{"node": s, "weight": 32} for f, s in links if f == i]
        fathers = [{"node": f, "weight": 32} for f, s in links if s == i]
        nodes.append({"index": i, "time": 46000.0, "nameColor": 0, "isUrl": False,
                      "fathers": {"count": len(fathers), "entries": fathers},
                      "sons": {"count": len(sons), "entries": sons},
                      "name": name, "param": "", "attach": "", "note": ""})
    return json.dumps({"format": "zelvane-map", "version": 1, "count": len(names), "root": 1,
                       "nodes": nodes}, ensure_ascii=False)


def root_sons(path):
    """The names of the root's sons in the map file, in their order."""
    m = json.loads(tool("dump", "--json", path).stdout)
    by_index = {n["index"]: n for n in m["nodes"]}
    return [by_index[e["node"]]["name"] for e in by_index[m["root"]]["sons"]["entries"]]


def node_names(path):
    """The names of the map's nodes, sorted (a node twice is there twice)."""
    m = json.loads(tool("dump", "--json", path).stdout)
    return sorted(n["name"] for n in m["nodes"] if n["index"] != 0)


def shown_sons(cells):
    """The root's sons as a window shows them: down from the centre row, in
    the column right of the current node (the root)."""
    sons, row = [], 14
    while cells and (row, 6) in cells:
        sons.append(cells[(row, 6)][0])
        row += 1
    return sons


class Expect:
    """The map both machines must end with: the root's first sons in this
    order (as the fixture had them, renamed where a side renamed one), then
    the sons added on either side in any order, and no other node but the
    root and its father."""

    def __init__(self, kept, added):
        self.kept, self.added = list(kept), set(added)

    def problem(self, path):
        """What is wrong with the map at `path`, or None."""
        sons = root_sons(path)
        if sons[:len(self.kept)] != self.kept or sorted(sons[len(self.kept):]) != sorted(self.added):
            return f"the root's sons are {sons}, expected {self.kept} then {sorted(self.added)}"
        names = node_names(path)
        want = sorted(["首页", "来源", *self.kept, *self.added])
        if names != want:
            return f"the nodes are {names}, expected {want}"
        return None


class Test:
    def __init__(self, work):
        self.work = work
        prog = os.path.join(work, "prog")
        os.makedirs(prog)
        for f in ("zelvane", "readme.mht"):
            shutil.copy2(os.path.join(program_dir, f), prog)
        shutil.copytree(os.path.join(program_dir, "res"), os.path.join(prog, "res"))
        self.pair = syncpair.Pair(work)
        self.maps = {"a": os.path.join(self.pair.a.folder, MAP), "b": os.path.join(self.pair.b.folder, MAP)}
        self.a = Machine("machine-a", os.path.join(work, "a"), os.path.join(prog, "zelvane"), self.maps["a"])
        self.b = Machine("machine-b", os.path.join(work, "b"), os.path.join(prog, "zelvane"), self.maps["b"])
        self.grids = None
        self.shots = os.environ.get("SCREENSHOTS", "")

    def start(self):
        # The root 首页 with four sons and a father 来源; the map starts on
        # machine a and reaches b through the engines.
        fixture = os.path.join(self.work, "map.json")
        with open(fixture, "w") as f:
            f.write(map_json(["首页", *ROOT_SONS, "来源"], [(1, 2), (1, 3), (1, 4), (1, 5), (6, 1)]))
        tool("import", fixture, "-o", self.maps["a"])
        self.pair.start()
        self.pair.wait_in_sync()
        if root_sons(self.maps["b"]) != ROOT_SONS:
            fail("the map did not reach machine b")
        for m in (self.a, self.b):
            m.start_display()
            m.start_program()
        for m in (self.a, self.b):
            m.wait_window()
        self.grids = Grids()
        for m in (self.a, self.b):
            self.grids.wait_ready(m.app.pid)

    def stop(self):
        for m in (self.a, self.b):
            m.stop()
        self.pair.stop()

    def shoot(self, label):
        if self.shots:
            for m in (self.a, self.b):
                m.screenshot(os.path.join(self.shots, f"{case}-{label}-{m.name}.png"))

    def saved(self, side, name, timeout=10):
        """Waits until the map file on `side` holds a node named `name`."""
        wait_for(f"{name} saved on machine {side}", lambda: name in node_names(self.maps[side]), timeout,
                 0.2)

    def shows_son(self, m, name):
        """Waits until `m`'s window shows `name` among the root's sons: the
        edit was made, so a later loss is the merge's, not a lost key."""
        wait_for(f"{m.name}'s window showing its new son {name}",
                 lambda: name in shown_sons(self.grids.cells(m.app.pid)), 10, 0.2)

    def settled(self, expect):
        """Both folders hold only the map, the same bytes, and it is the map
        expected; both windows show the same grid, the root's sons as in it."""
        if not self.pair.in_sync():
            return False
        for folder in (self.pair.a.folder, self.pair.b.folder):
            if list(syncpair.folder_files(folder)) != [MAP]:
                return False
        if expect.problem(self.maps["a"]):
            return False
        grid_a, grid_b = self.grids.cells(self.a.app.pid), self.grids.cells(self.b.app.pid)
        return grid_a is not None and grid_a == grid_b and shown_sons(grid_a) == root_sons(self.maps["a"])

    def wait_settled(self, expect, timeout=30):
        try:
            wait_for("both machines showing one map with every edit", lambda: self.settled(expect),
                     timeout, 0.3)
        except TimeoutError as e:
            self.explain(expect)
            raise AssertionError(str(e))
        self.shoot("settled")
        for m in (self.a, self.b):
            caption = m.caption()
            if caption != "e2e - Zelvane0.91":
                fail(f"{m.name}'s caption is '{caption}'")
        tool("check", self.maps["a"])

    def explain(self, expect):
        for side, folder in (("a", self.pair.a.folder), ("b", self.pair.b.folder)):
            print(f"machine {side}: folder holds {sorted(os.listdir(folder))}", file=sys.stderr)
            if os.path.exists(self.maps[side]):
                print(f"  its map: {expect.problem(self.maps[side]) or 'as expected'}", file=sys.stderr)
        try:
            for m in (self.a, self.b):
                print(f"{m.name}'s window shows the sons {shown_sons(self.grids.cells(m.app.pid))}; "
                      f"its windows: {m.window_names()}", file=sys.stderr)
        except Exception as e:  # the program may be gone
            print(f"grid unreadable: {e}", file=sys.stderr)

    def close_both(self, expect):
        """The windows closed: what they write on leaving syncs without conflict."""
        for m in (self.a, self.b):
            m.close()
        wait_for("the folders in sync after closing", self.pair.in_sync, 20, 0.2)
        for side, folder in (("a", self.pair.a.folder), ("b", self.pair.b.folder)):
            left = list(syncpair.folder_files(folder))
            if left != [MAP]:
                fail(f"after closing, machine {side}'s folder holds {left}")
            problem = expect.problem(self.maps[side])
            if problem:
                fail(f"after closing, machine {side}'s map: {problem}")

    def backups_hold(self, data):
        for m in (self.a, self.b):
            top = os.path.join(m.env["XDG_DATA_HOME"], "zelvane", "backups")
            for dirpath, _, files in os.walk(top):
                for f in files:
                    with open(os.path.join(dirpath, f), "rb") as fh:
                        if fh.read() == data:
                            return True
        return False


def edit_both(t, tag):
    """Edits on both sides, interleaved: a new son of the root on each, and
    each renames another of the root's sons (文档 on a, 工具 on b)."""
    t.a.to_grid()
    t.a.new_son(f"{tag}-a")
    t.b.to_grid()
    t.b.new_son(f"{tag}-b")
    t.shows_son(t.a, f"{tag}-a")
    t.shows_son(t.b, f"{tag}-b")
    # From the centre, Right reaches the first son and Down the next ones.
    t.a.to_grid()
    t.a.rename(["Right", "Down"], f"docs-{tag}-a")
    t.b.to_grid()
    t.b.rename(["Right", "Down", "Down"], f"tools-{tag}-b")
    return Expect(["工作", f"docs-{tag}-a", f"tools-{tag}-b", "照片"], [f"{tag}-a", f"{tag}-b"])


def case_connected(t):
    expect = edit_both(t, "live")
    t.wait_settled(expect)
    t.close_both(expect)


def case_offline(t):
    t.pair.b.stop()
    expect = edit_both(t, "off")
    # Both versions on disk before the engines meet again.
    t.saved("a", "docs-off-a")
    t.saved("b", "tools-off-b")
    t.pair.b.start()
    t.pair.wait_connected()
    t.wait_settled(expect)
    t.close_both(expect)


def conflict_names(t):
    """(engine, the name it gives a conflict file of the map e2e.zelv)"""
    return [
        ("syncthing", f"e2e.sync-conflict-20261216-101500-{t.pair.b.device_id[:7]}.zelv"),
        ("nextcloud", "e2e (conflicted copy 2026-12-16 101500).zelv"),
        ("dropbox", "e2e (machine-b's conflicted copy 2026-12-16).zelv"),
    ]


def conflict_file(t, engine, name, added):
    """A conflict file named `name` beside machine a's open map: the map as
    it is now with a son added elsewhere, while the window adds a son of its
    own. Both must arrive in both windows, the file go into the backups."""
    base = open(t.maps["a"], "rb").read()
    other = os.path.join(t.work, f"{engine}.zelv")
    with open(other, "wb") as f:
        f.write(base)
    extra = os.path.join(t.work, f"{engine}.json")
    with open(extra, "w") as f:
        f.write(map_json([f"{engine}-copy"], []))
    tool("import", extra, "--into", other, "--under", "1")
    other_bytes = open(other, "rb").read()
    # Meanwhile this window adds a son of its own, saved before the file appears.
    t.a.to_grid()
    t.a.new_son(f"{engine}-window")
    t.saved("a", f"{engine}-window")
    # Written as an engine writes: a temporary name, then renamed.
    hidden = os.path.join(t.pair.a.folder, f".{engine}.tmp")
    shutil.copyfile(other, hidden)
    os.rename(hidden, os.path.join(t.pair.a.folder, name))
    added += [f"{engine}-copy", f"{engine}-window"]
    expect = Expect(ROOT_SONS, added)
    t.wait_settled(expect)
    if not t.backups_hold(other_bytes):
        fail(f"the {engine} conflict file is not among the backups")
    print(f"ok: {engine}'s conflict file '{name}' merged, kept in the backups, gone", flush=True)
    return expect


def case_conflict(engine):
    def run(t):
        name = dict(conflict_names(t))[engine]
        t.close_both(conflict_file(t, engine, name, []))
    return run


def case_conflict_rounds(t):
    """One engine's conflict file after another, each from the version the
    one before left."""
    added = []
    for engine, name in conflict_names(t):
        expect = conflict_file(t, engine, name, added)
    t.close_both(expect)


CASES = {"connected": case_connected, "offline": case_offline,
         "conflict-syncthing": case_conflict("syncthing"),
         "conflict-nextcloud": case_conflict("nextcloud"),
         "conflict-dropbox": case_conflict("dropbox"),
         "conflict-rounds": case_conflict_rounds}


def main():
    if case not in CASES:
        print(f"unknown case {case}", file=sys.stderr)
        return 2
    # A timeout or an interrupt ends the run through the clean-up below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    signal.signal(signal.SIGHUP, lambda *_: sys.exit(129))
    work = tempfile.mkdtemp(prefix="zelvane-two-machines-")
    t = None
    failed = True
    started = time.monotonic()
    try:
        t = Test(work)
        t.start()
        print(f"set up in {time.monotonic() - started:.1f} s", flush=True)
        CASES[case](t)
        print(f"ok: {case} in {time.monotonic() - started:.1f} s", flush=True)
        failed = False
        return 0
    except Exception as e:  # noqa: BLE001 - every failure is reported and its files kept
        print(f"FAIL ({case}): {e}", file=sys.stderr)
        with open(os.path.join(work, "failure.txt"), "w") as f:
            f.write(f"{case}: {e}\n{traceback.format_exc()}")
        if not isinstance(e, (AssertionError, TimeoutError, RuntimeError)):
            traceback.print_exc()
        if t is not None:
            t.shots = t.shots or work
            t.shoot("failed")
            for what, log in ((f"{m.name}'s program", m.log("program")) for m in (t.a, t.b)):
                if os.path.exists(log):
                    print(f"--- {what} log", file=sys.stderr)
                    print(open(log, errors="replace").read()[-3000:], file=sys.stderr)
            for eng in (t.pair.a, t.pair.b):
                if os.path.exists(eng.log_path):
                    print(f"--- {eng.name}'s engine log (end)", file=sys.stderr)
                    print(open(eng.log_path, errors="replace").read()[-1500:], file=sys.stderr)
        return 1
    finally:
        if t is not None:
            t.stop()
        if failed or os.environ.get("KEEP_WORK"):
            print(f"files kept in {work}", file=sys.stderr)
        else:
            shutil.rmtree(work, ignore_errors=True)

if __name__ == "__main__":
    sys.exit(main())
