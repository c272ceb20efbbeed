#!/usr/bin/env bash
# Start-up to the first painted frame under Xvfb + openbox: the program's main
# window opening a full map of 1023 nodes, against a minimal Qt window showing
# one empty widget, started alternately in one run. Prints median [min-max].
# Usage: bench/gui/startup.sh [BUILD_DIR]   (RUNS=n, default 15)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-bench-gui}
runs=${RUNS:-15}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target first-frame-probe first-frame-minimal zelvane-map zelvane_runtime_files >/dev/null

# A scratch folder and a display of our own, as the end-to-end tests have them.
source tests/e2e/lib.sh
start_display 1920x1200
# A session bus, as a desktop has: without one, both programs' accessibility
# set-up would try to start one on the way to the first frame.
if command -v dbus-daemon >/dev/null &&
  { read -r bus_address && read -r bus_pid; } < <(dbus-daemon --session --fork \
    --print-address=1 --print-pid=1 2>/dev/null); then
  export DBUS_SESSION_BUS_ADDRESS=$bus_address
  pids+=("$bus_pid")
else
  echo "no session bus: both programs will try to start one" >&2
fi

# The program's folder, as run.sh leaves it, with a full map and sounds off.
app=$work/app
mkdir "$app"
cp -r "$build/shell/res" "$build/shell/readme.mht" "$app/"
"$build/tools/zelvane-map" generate "$app/full.zelv" --count 1023 >/dev/null
printf '[常规]\n打开文件=full.zelv\n音效=0\n' | iconv -f UTF-8 -t GB18030 >"$app/zelvane.ini"

python3 - "$PWD/$build/bench/gui" "$app" "$runs" <<'PY'
import statistics, subprocess, sys, time
bindir, app, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
programs = {"zelvane": bindir + "/first-frame-probe", "minimal": bindir + "/first-frame-minimal"}
phases = {"zelvane": {}, "minimal": {}}  # each program's steps: ms since T0 at the end of each
def start(mode):
    t0 = time.monotonic_ns()
    run = subprocess.run([programs[mode], mode, str(t0)], cwd=app, capture_output=True, text=True,
                         timeout=60)
    for line in run.stderr.splitlines():
        name, _, rest = line.partition(" ")
        if rest.strip().endswith(" ms"):
            phases[mode].setdefault(name, []).append(float(rest.split()[0]))
    return float(run.stdout.split()[-1])
start("zelvane"); start("minimal")  # warm the caches
for steps in phases.values():
    steps.clear()
times = {"zelvane": [], "minimal": []}
for _ in range(runs):
    for mode in times:
        times[mode].append(start(mode))
med = {m: statistics.median(t) for m, t in times.items()}
for mode, label in (("zelvane", "zelvane, 1023-node map"), ("minimal", "minimal Qt window")):
    t = times[mode]
    print(f"{label:24} first frame {med[mode]:7.1f} ms [{min(t):6.1f}-{max(t):6.1f}]")
# Both reach main and finish the application object at about the same time
# unless something runs beside them; the rest is the program's own.
for mode, steps in phases.items():
    print(f"{mode}'s steps, median ms since exec: " +
          ", ".join(f"{name} {statistics.median(t):.1f}" for name, t in steps.items()))
print(f"ratio {med['zelvane'] / med['minimal']:.2f}x (target: within 1.5x)")
PY
