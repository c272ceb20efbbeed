"""Two Syncthing engines on the loopback address sharing one folder.

Each engine has a home of its own (keys, configuration, database) and listens
on a free loopback port; a knows b's address and dials it, b waits to be
dialled (two engines dialling each other at once can both hang in the hello
exchange until Syncthing's 20-second timeout). No discovery, relays or NAT, so
nothing leaves the machine. The REST API (on another free
loopback port, with an API key) says when the two are connected and in sync.
"""
import copy
import json
import os
import shutil
import signal
import socket
import subprocess
import time
import urllib.error
import urllib.request
import xml.etree.ElementTree as ET

FOLDER_ID = "zelvane-maps"
SYNCTHING = shutil.which("syncthing") or ""
# Names Syncthing gives files it is writing or has set aside.
ENGINE_FILES = (".stfolder", ".stignore", ".stversions")


def free_ports(count):
    """Ports free on 127.0.0.1 now (the sockets are held until all are taken,
    so the ports differ)."""
    socks = []
    for _ in range(count):
        s = socket.socket()
        s.bind(("127.0.0.1", 0))
        socks.append(s)
    ports = [s.getsockname()[1] for s in socks]
    for s in socks:
        s.close()
    return ports


def wait_for(what, condition, timeout, step=0.1):
    """Polls `condition` until it gives something true; raises after `timeout` s."""
    end = time.monotonic() + timeout
    while True:
        got = condition()
        if got:
            return got
        if time.monotonic() > end:
            raise TimeoutError(f"{what}: not within {timeout} s")
        time.sleep(step)


class Engine:
    def __init__(self, name, home, folder, log):
        self.name, self.home, self.folder, self.log_path = name, home, folder, log
        self.proc = None
        os.makedirs(home, exist_ok=True)
        os.makedirs(folder, exist_ok=True)
        open(os.path.join(folder, ".stfolder"), "w").close()
        subprocess.run([SYNCTHING, "generate", f"--home={home}", "--no-default-folder",
                        "--skip-port-probing"], check=True, capture_output=True)
        out = subprocess.run([SYNCTHING, "serve", f"--home={home}", "--device-id"], check=True,
                             capture_output=True, text=True).stdout.strip()
        self.device_id = out.splitlines()[-1]
        self.api_key = "zelvane-e2e-" + name
        self.listen_port, self.gui_port = free_ports(2)

    def configure(self, peer, dials):
        """Shares the folder with `peer` (another Engine); `dials`: connects to
        it at its loopback port, else waits for it to connect."""
        path = os.path.join(self.home, "config.xml")
        tree = ET.parse(path)
        root = tree.getroot()
        defaults = root.find("defaults")
        folder = copy.deepcopy(defaults.find("folder"))
        folder.set("id", FOLDER_ID)
        folder.set("label", "maps")
        folder.set("path", self.folder)
        folder.set("fsWatcherEnabled", "true")
        folder.set("fsWatcherDelayS", "1")
        for d in folder.findall("device"):
            folder.remove(d)
        for dev in (self, peer):
            e = ET.SubElement(folder, "device", {"id": dev.device_id, "introducedBy": ""})
            ET.SubElement(e, "encryptionPassword")
        folder.find("minDiskFree").text = "0"
        root.insert(0, folder)
        device = copy.deepcopy(defaults.find("device"))
        device.set("id", peer.device_id)
        device.set("name", peer.name)
        # "dynamic" with discovery off: never dialled from here.
        device.find("address").text = f"tcp://127.0.0.1:{peer.listen_port}" if dials else "dynamic"
        root.insert(1, device)
        gui = root.find("gui")
        gui.find("address").text = f"127.0.0.1:{self.gui_port}"
        gui.find("apikey").text = self.api_key
        options = {
            "listenAddress": f"tcp://127.0.0.1:{self.listen_port}",
            "globalAnnounceEnabled": "false", "localAnnounceEnabled": "false",
            "relaysEnabled": "false", "natEnabled": "false", "startBrowser": "false",
            "urAccepted": "-1", "autoUpgradeIntervalH": "0", "crashReportingEnabled": "false",
            "setLowPriority": "false", "reconnectionIntervalS": "1", "minHomeDiskFree": "0",
            "restartOnWakeup": "false",
        }
        opts = root.find("options")
        for key, value in options.items():
            e = opts.find(key)
            if e is None:
                e = ET.SubElement(opts, key)
            e.text = value
        tree.write(path)

    def start(self, wait=True):
        env = dict(os.environ, STNORESTART="1", STNOUPGRADE="1", STNODEFAULTFOLDER="1",
                   HOME=self.home)
        log = open(self.log_path, "a")
        self.proc = subprocess.Popen(
            [SYNCTHING, "serve", f"--home={self.home}", "--no-browser", "--no-restart",
             "--no-upgrade", "--logflags=3"],
            stdout=log, stderr=subprocess.STDOUT, env=env, start_new_session=True)
        if wait:
            self.wait_answering()

    def wait_answering(self):
        wait_for(f"{self.name}'s engine answers", self._ping, 20)

    def stop(self):
        """Stops the engine and waits for it to end (SIGKILL after 5 s)."""
        if self.proc is None:
            return
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
                self.proc.wait(5)
            except (subprocess.TimeoutExpired, ProcessLookupError):
                try:
                    os.killpg(self.proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self.proc.wait()
        self.proc = None

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def rest(self, path, method="GET"):
        req = urllib.request.Request(f"http://127.0.0.1:{self.gui_port}{path}", method=method,
                                     headers={"X-API-Key": self.api_key})
        with urllib.request.urlopen(req, timeout=5) as r:
            body = r.read()
        return json.loads(body) if body.strip() else None

    def _ping(self):
        if self.proc.poll() is not None:
            raise RuntimeError(f"{self.name}'s engine ended: {open(self.log_path).read()[-2000:]}")
        try:
            return self.rest("/rest/system/ping").get("ping") == "pong"
        except (OSError, urllib.error.URLError, ValueError):
            return False

    def connected_to(self, peer):
        conns = self.rest("/rest/system/connections")["connections"]
        return conns.get(peer.device_id, {}).get("connected", False)

    def rescan(self):
        self.rest(f"/rest/db/scan?folder={FOLDER_ID}", method="POST")

    def settled_with(self, peer):
        """Idle, needing nothing, and the peer (as far as this engine knows) too."""
        status = self.rest(f"/rest/db/status?folder={FOLDER_ID}")
        if status["state"] != "idle" or status["needTotalItems"] != 0:
            return False
        done = self.rest(f"/rest/db/completion?folder={FOLDER_ID}&device={peer.device_id}")
        return done["completion"] == 100 and done.get("needItems", 0) == 0


def folder_files(folder):
    """The folder's files (not Syncthing's own, not hidden temporaries) and their bytes."""
    files = {}
    for name in sorted(os.listdir(folder)):
        if name in ENGINE_FILES or name.startswith(".syncthing.") or name.startswith("~syncthing~"):
            continue
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                files[name] = f.read()
    return files


class Pair:
    """Two engines, a and b, sharing one folder each."""

    def __init__(self, root):
        self.a = Engine("machine-a", os.path.join(root, "a", "engine"),
                        os.path.join(root, "a", "maps"), os.path.join(root, "a", "engine.log"))
        self.b = Engine("machine-b", os.path.join(root, "b", "engine"),
                        os.path.join(root, "b", "maps"), os.path.join(root, "b", "engine.log"))
        self.a.configure(self.b, dials=True)
        self.b.configure(self.a, dials=False)

    def start(self):
        for e in (self.a, self.b):
            e.start(wait=False)
        for e in (self.a, self.b):
            e.wait_answering()
        self.wait_connected()

    def wait_connected(self, timeout=45):
        wait_for("the engines connect",
                 lambda: self.a.connected_to(self.b) and self.b.connected_to(self.a), timeout, 0.2)

    def in_sync(self):
        """Both engines settled and both folders holding the same files."""
        if not (self.a.settled_with(self.b) and self.b.settled_with(self.a)):
            return False
        return folder_files(self.a.folder) == folder_files(self.b.folder)

    def wait_in_sync(self, timeout=20):
        wait_for("the two folders in sync", self.in_sync, timeout, 0.2)

    def stop(self):
        for e in (self.a, self.b):
            e.stop()
