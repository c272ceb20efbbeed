#!/usr/bin/env bash
# Makes firefox-esr-export.html: Firefox itself (Debian's firefox-esr, 153
# when it was made) imports firefox-many.html into a fresh headless profile
# and writes its own export when it quits (browser.bookmarks.autoExportHTML).
# It is asked to quit as a user would, over Marionette. Run from this folder.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/profile"
cp firefox-many.html "$work/bookmarks.html"  # read at the start, written over at the end
cat >"$work/profile/user.js" <<JS
user_pref("browser.places.importBookmarksHTML", true);
user_pref("browser.bookmarks.autoExportHTML", true);
user_pref("browser.bookmarks.file", "$work/bookmarks.html");
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
JS
HOME=$work firefox-esr --headless --no-remote --marionette --profile "$work/profile" about:blank \
  >/dev/null 2>&1 &
browser=$!
python3 - <<'PY'
import json, socket, time
def send(s, message):
    data = json.dumps(message)
    s.sendall(f"{len(data)}:{data}".encode())
def receive(s):
    head = b""
    while not head.endswith(b":"):
        head += s.recv(1)
    body = b""
    while len(body) < int(head[:-1]):
        body += s.recv(int(head[:-1]) - len(body))
    return json.loads(body)
for _ in range(60):
    try:
        s = socket.create_connection(("127.0.0.1", 2828))
        break
    except OSError:
        time.sleep(1)
receive(s)
send(s, [0, 1, "WebDriver:NewSession", {}]); receive(s)
time.sleep(10)  # the import runs once the browser is up
send(s, [0, 2, "Marionette:Quit", {"flags": ["eAttemptQuit"]}]); receive(s)
PY
wait "$browser" || true
cp "$work/bookmarks.html" firefox-esr-export.html
