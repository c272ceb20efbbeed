"""Reads the running program through AT-SPI as a screen reader would.

The map grid is a table of 29 x 11 cells named by their nodes; the arrow keys
move the focus from cell to cell and each move is told; a cell's "打开" runs its
attachment; the search box and the attribute dialog's fields have names.
Usage: read_tree.py MARKER_FILE (written by the attachment when it runs).
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

MARKER = sys.argv[1]
problems = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        problems.append(what)


def pump(seconds, until=lambda: False):
    """Runs the main loop for AT-SPI events until `until` holds or time is up."""
    ctx = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while ctx.iteration(False):
            pass
        if until():
            return True
        time.sleep(0.02)
    return until()


def find(root, pred, depth=12):
    """The first accessible under `root` (breadth first) for which pred holds."""
    level = [root]
    for _ in range(depth):
        nxt = []
        for acc in level:
            try:
                if pred(acc):
                    return acc
                # The grid's 319 cells need not be walked to find anything else.
                if acc.getRole() == pyatspi.ROLE_TABLE:
                    continue
                nxt.extend(c for c in acc if c is not None)
            except Exception:
                continue
        level = nxt
    return None


def keys(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", "--delay", "60", *names], check=True)


def the_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name and "zelvane" in app.name.lower():
            return app
    return None


app = None
pump(15, lambda: the_app() is not None)
app = the_app()
if app is None:
    print("FAIL: the program is not on the accessibility bus", flush=True)
    sys.exit(1)

# Every read asks the program: what changed must be read as it is now.
Atspi.Accessible.set_cache_mask(app, Atspi.Cache.NONE)

grid = find(app, lambda a: a.getRole() == pyatspi.ROLE_TABLE)
check(grid is not None, "the map grid is a table")
if grid is None:
    sys.exit(1)
table = grid.queryTable()
check((table.nRows, table.nColumns) == (29, 11), f"29 rows by 11 columns: {table.nRows} x {table.nColumns}")
check(grid.childCount == 319, f"319 cells: {grid.childCount}")

expected = {(14, 5): "首页", (14, 4): "来源", (14, 6): "工作计划", (15, 6): "文档", (16, 6): "工具",
            (0, 0): "", (14, 7): ""}
for (row, col), name in expected.items():
    cell = table.getAccessibleAt(row, col)
    check(cell is not None and cell.getRole() == pyatspi.ROLE_TABLE_CELL and cell.name == name,
          f"cell ({col},{row}) named '{name}': '{cell.name if cell else None}'")
son = table.getAccessibleAt(14, 6)
check("子节点" in son.description and "本周要做的" in son.description and "第二行" not in son.description,
      f"the first son's description: '{son.description}'")
gone = table.getAccessibleAt(15, 6)
check("文件不存在" in gone.description, f"a missing file is said: '{gone.description}'")
centre = table.getAccessibleAt(14, 5)
check(centre.getState().contains(pyatspi.STATE_SELECTED), "the current node's cell is selected")
check(not son.getState().contains(pyatspi.STATE_SELECTED), "no other cell is selected")

search = find(app, lambda a: a.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT) and a.name == "搜索节点")
check(search is not None, "the search box is named 搜索节点")

# The keys move the focus cell; each move is told with the cell under it.
heard = []


def on_focus(event):
    if event.detail1 == 1 and event.source is not None:
        try:
            heard.append((event.source.getRole(), event.source.name))
        except Exception:
            pass


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
walk = [("Tab", "首页"), ("Right", "工作计划"), ("Down", "文档"), ("Down", "工具"), ("Home", "首页"),
        ("Left", "来源")]
for key, name in walk:
    heard.clear()
    keys(key)
    said = pump(5, lambda: (pyatspi.ROLE_TABLE_CELL, name) in heard)
    check(said, f"{key}: the focus is told on the cell '{name}' (heard {heard})")

# "打开" on the son with the marker script runs it; the view stays.
son = table.getAccessibleAt(14, 6)
action = son.queryAction()
names = [action.getName(i) for i in range(action.nActions)]
check("显示" in names and "打开" in names and len(names) == 3, f"the cell's actions: {names}")
if "打开" in names:
    action.doAction(names.index("打开"))
    ran = pump(10, lambda: os.path.exists(MARKER))
    check(ran, "打开 ran the attachment")
    check(table.getAccessibleAt(14, 5).name == "首页", "the current node stayed")

# "显示" makes a node current, also one off the chain row: the centre cell is
# named by it, and the cells that changed say so.
renamed = []


def on_name(event):
    try:
        if event.source.getRole() == pyatspi.ROLE_TABLE_CELL:
            renamed.append(event.source.name)
    except Exception:
        pass


pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
other = table.getAccessibleAt(16, 6)
show = other.queryAction()
show.doAction([show.getName(i) for i in range(show.nActions)].index("显示"))
check(pump(5, lambda: table.getAccessibleAt(14, 5).name == "工具"),
      f"显示 made 工具 current: the centre is '{table.getAccessibleAt(14, 5).name}'")
check(pump(5, lambda: "工具" in renamed), f"the cells' new names are told: {renamed}")

# The attribute dialog of the focus cell (F2 on the grid): each field named.
keys("Home", "F2")
dialog = None


def the_dialog():
    global dialog
    dialog = find(app, lambda a: a.getRole() == pyatspi.ROLE_DIALOG and a.name == "属性", depth=4)
    return dialog is not None


pump(10, the_dialog)
check(dialog is not None, "F2 opened the attribute dialog")
if dialog is not None:
    fields = []

    def collect(acc):
        for c in acc:
            if c is None:
                continue
            if c.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT):
                fields.append(c.name)
            collect(c)

    collect(dialog)
    check(sorted(fields) == sorted(["名称", "附件", "参数", "备注"]), f"the dialog's fields: {fields}")
    keys("Escape")

print("problems:", len(problems), flush=True)
sys.exit(1 if problems else 0)
