#!/usr/bin/env bash
# Start-up time and memory of Zelvane against what a user might pick instead,
# under a private Xvfb with openbox, a session bus and the accessibility bus a
# desktop starts with it. For each program: time from exec to its first
# mapped top-level window, time until its processes have gone quiet, memory
# (RSS, PSS of the process tree) at the window, RSS 2.5 s after the start, and
# the processor time it took to the window; median, minimum and maximum of
# RUNS starts (default 5) after a warm-up start; NO_VYM=1 leaves vym out. The
# programs take turns for ROUNDS rounds (default 3), and each figure is the
# median over the rounds, so that a machine growing busier or quieter during
# the run favours none of them.
# The program and the minimal Qt window also report their steps (ms since
# exec: main reached, application object made, window built, map opened,
# window shown), and X tells when the window was created, framed by the
# window manager and mapped: where the two part.
# Processor time is the figure a busy machine disturbs least; the load
# average is printed with the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
rounds=${ROUNDS:-3}

if [ -z "${ZELVANE_PEERS_INNER:-}" ]; then
  tools/install-deps.sh
  extra=()
  wanted=(dbus python3 at-spi2-core)
  [ -z "${NO_VYM:-}" ] && wanted+=(vym)
  for p in "${wanted[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || extra+=("$p"); done
  if [ ${#extra[@]} -gt 0 ]; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${extra[@]}"
  fi
  # What the runs and the installed layout need, not the tests.
  tools/build.sh build-bench-gui -DCMAKE_BUILD_TYPE=Release -- zelvane zelvane-map zelvane_sound \
    zelvane_data zelvane_deb_doc zelvane_runtime_files window-watch minimal-qt-window >/dev/null
  work=$(mktemp -d)
  # The run-time folder a desktop session gives every program (on tmpfs),
  # where the instance lock and channel live.
  runtime=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
  chmod 700 "$runtime"
  trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work" "$runtime"' EXIT
  # A private X server and window manager; every program shares one D-Bus session.
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$work/display")"
  openbox >/dev/null 2>&1 &
  sleep 0.5
  export ZELVANE_PEERS_INNER=1 WORK="$work" XDG_RUNTIME_DIR="$runtime"
  dbus-run-session -- "$0" "$@"
  exit
fi

build=${PEERS_BUILD:-build-bench-gui}  # another build folder of the same sources, for trials
# The accessibility bus, as the desktop session starts it: it puts its address
# on the root window, and every Qt program then talks to it while it starts.
launcher=/usr/libexec/at-spi-bus-launcher
if [ -x "$launcher" ] && [ -z "${NO_A11Y_BUS:-}" ]; then
  "$launcher" --launch-immediately >/dev/null 2>&1 &
  for _ in $(seq 50); do xprop -root AT_SPI_BUS 2>/dev/null | grep -q '"' && break; sleep 0.1; done
  a11y="accessibility bus running"
else
  a11y="no accessibility bus"
fi
watch="$PWD/$build/bench/peers/window-watch --runs $runs --warmup 1"
# Our program from a folder of its own, opening a full map of 1023 nodes.
app="$WORK/zelvane"
mkdir -p "$app"
cp -r "$build/shell/zelvane" "$build/shell/res" "$app/"
[ -f "$build/shell/readme.mht" ] && cp "$build/shell/readme.mht" "$app/"
"$build/tools/zelvane-map" generate "$app/full.zelv" --count 1023
printf '[常规]\r\n打开文件=%s\r\n音效=0\r\n' "$app/full.zelv" |
  iconv -f UTF-8 -t GB18030 >"$app/zelvane.ini"
python3 bench/peers/make-vym-map.py "$WORK/tree.vym" 1000 >/dev/null

results="$WORK/results"
rounds_file="$WORK/rounds"
: >"$rounds_file"
quietly() { { "$@" 2>/dev/null || true; } >>"$rounds_file"; }
# The same map opened by the program as installed, with its settings under a fresh home.
prefix="$WORK/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
mkdir -p "$WORK/home/.config/zelvane"
printf '[常规]\r\n打开文件=%s\r\n音效=0\r\n' "$app/full.zelv" |
  iconv -f UTF-8 -t GB18030 >"$WORK/home/.config/zelvane/zelvane.ini"
for _ in $(seq "$rounds"); do
  (cd "$app" && quietly $watch --label zelvane-1023 -- ./zelvane)
  (cd "$WORK/home" && HOME="$WORK/home" XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_STATE_HOME= \
    quietly $watch --label zelvane-installed -- "$prefix/bin/zelvane")
  quietly $watch --label minimal-qt -- "$build/bench/peers/minimal-qt-window"
  quietly $watch --label minimal-text -- "$build/bench/peers/minimal-qt-window" --text
  if [ -z "${NO_VYM:-}" ]; then
    quietly $watch --label vym-empty -- vym --locale en
    quietly $watch --label vym-1000 -- vym --locale en "$WORK/tree.vym"
  fi
done
# One line a program: each figure's median over the rounds, in the order first
# seen; and one of its steps, each step's median over the rounds.
python3 - "$rounds_file" "$WORK/steps" >"$results" <<'PY'
import statistics, sys
lines, steps = {}, {}
for line in open(sys.argv[1]):
    if line.startswith("#steps"):
        _, label, *pairs = line.split()
        for name, ms in zip(pairs[::2], pairs[1::2]):
            steps.setdefault(label, {}).setdefault(name, []).append(float(ms))
        continue
    label, *figures = line.split()
    lines.setdefault(label, []).append([float(f) for f in figures])
for label, rows in lines.items():
    print(label, *(f"{statistics.median(column):.2f}" for column in zip(*rows)))
with open(sys.argv[2], "w") as out:
    for label, named in steps.items():
        medians = sorted((statistics.median(v), name) for name, v in named.items())
        out.write(label + " " + " ".join(f"{name} {ms:.1f}" for ms, name in medians) + "\n")
PY

echo "start-up under Xvfb + openbox, $a11y, $rounds rounds of $runs runs after a warm-up (median [min-max]); ratio = program / zelvane"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
awk 'NR == 1 { base_map = $2; base_quiet = $5; base_rss = $8; base_pss = $11; base_late = $14; base_cpu = $17 }
     { printf "%-17s window %7.1f ms [%6.1f-%6.1f] x%5.2f   quiet %7.1f ms [%6.1f-%6.1f] x%5.2f   RSS %6.1f MiB x%5.2f   PSS %6.1f MiB x%5.2f   RSS at 2.5 s %6.1f MiB x%5.2f   processor to the window %6.1f ms x%5.2f\n",
         $1, $2, $3, $4, $2 / base_map, $5, $6, $7, $5 / base_quiet, $8, $8 / base_rss, $11, $11 / base_pss, $14, $14 / base_late, $17, $17 / base_cpu }' "$results"
awk 'NR == 1 { m = $2; q = $5; r = $8; l = $14; c = $17 } $1 == "minimal-qt" {
       printf "targets: window within 1.5x of minimal Qt: %.2fx; quiet %.0f ms after the window (within 100 ms); memory at most 2x minimal Qt: %.2fx; RSS at 2.5 s %.2fx (aim 1.3x); processor to the window %.2fx\n", m / $2, q - m, r / $8, l / $14, c / $17 }' "$results"
# Each step's median, ms since exec, and the time from the step before: the
# program's steps beside the minimal window's show where the start goes.
echo "steps, median ms since exec (+ since the step before):"
awk '{ printf "  %-17s", $1; prev = 0
       for (i = 2; i < NF; i += 2) { printf " %s %.1f (+%.1f)", $i, $(i + 1), $(i + 1) - prev; prev = $(i + 1) }
       printf "\n" }' "$WORK/steps"
awk '$1 == "zelvane-installed" { i = $2 } $1 == "minimal-qt" { m = $2 }
     END { if (i && m) printf "installed layout: window within 1.5x of minimal Qt: %.2fx\n", i / m }' "$results"
# A window cannot show Chinese text and a picture without the font system and
# the image readers: the floor for that, and what the program adds to it.
awk 'NR == 1 { z = $2 } $1 == "minimal-qt" { m = $2 } $1 == "minimal-text" { t = $2 }
     END { if (m && t) printf "a minimal window with Chinese text and a picture: %.2fx minimal Qt; the program %.2fx that\n", t / m, z / t }' "$results"
