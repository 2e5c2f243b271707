#!/usr/bin/env bash
# Runs DOS commands in a headless DOSBox and ends it after them.
#   dosbox.sh [-m L=DIR]... [-w DOSDIR] [-o DIR] [-p FILE]... [--cls] [--screen] [--] LINE...
#     -m L=DIR   mount the host folder DIR as drive L: (any number)
#     -w DOSDIR  the directory the lines run in (C:\PCB\NODE1); default the root of the first drive
#     -o DIR     the run's folder, mounted as Y: and first on the PATH: it gets RUN.BAT (the lines),
#                SCRNDUMP.EXE and KEYS.EXE (tests/dos), the files of -p, and what the lines leave
#                there (LINE "TIERCOPY > Y:\OUT.TXT" captures redirected output); default a
#                temporary folder, removed at the end
#     -p FILE    copy a DOS program into Y:, so that it is on the PATH
#     -c CYCLES  DOSBox's cycles setting ("auto", its own default, "max", "fixed 3000");
#                default "fixed 200000", fast from the start and the same on every machine
#     -C FILE    DOSBox's configuration from FILE (a node's own, its [autoexec] run first) in
#                place of the runner's: the lines keep the PATH and directory it set, unless -w
#     --cls      clear the screen before the lines (DOSBox's start-up text is gone)
#     --screen   after the lines, copy the screen to Y:\SCREEN.TXT (SCRNDUMP's form)
# Lines are batch lines: "KEYS 0 abc" types keys ahead, "KEYS 36 x" a key two seconds
# later, "LOADFIX -500 TIERCOPY" runs with about 128 KiB free. Status 0 when every line
# ran and DOSBox ended, 1 when it did not end within 120 s. Run by root, DOSBox runs as
# the user TIERCOPY_DOS_USER (tiercopy-dos), who then owns the mounted folders.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tools=${TIERCOPY_DOS_BUILD:-$root/build/dos}

mounts=() workdir="" out="" programs=() cls=0 screen=0 cycles="fixed 200000" config=""
while [ $# -gt 0 ]; do
  case "$1" in
    -m) mounts+=("$2"); shift 2 ;;
    -w) workdir=$2; shift 2 ;;
    -o) out=$2; shift 2 ;;
    -p) programs+=("$2"); shift 2 ;;
    -c) cycles=$2; shift 2 ;;
    -C) config=$2; shift 2 ;;
    --cls) cls=1; shift ;;
    --screen) screen=1; shift ;;
    --) shift; break ;;
    -*) echo "dosbox.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
command -v dosbox >/dev/null || { echo "dosbox.sh: dosbox is not installed (bash scripts/deps.sh dos)" >&2; exit 2; }
for tool in SCRNDUMP.EXE KEYS.EXE; do
  [ -f "$tools/$tool" ] || { echo "dosbox.sh: no $tools/$tool (cmake --preset dos && cmake --build --preset dos)" >&2; exit 2; }
done

if [ -z "$out" ]; then
  out=$(mktemp -d /tmp/tcdosXXXX)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"
cp "$tools/SCRNDUMP.EXE" "$tools/KEYS.EXE" "$out/"
for program in "${programs[@]}"; do cp "$program" "$out/"; done
rm -f "$out/DONE.TXT"

{
  echo '@ECHO OFF'
  [ -n "$config" ] || echo 'PATH Y:\;Z:\'
  [ $cls = 0 ] || echo 'CLS'
  if [ -n "$workdir" ]; then
    echo "${workdir:0:2}"
    echo "CD ${workdir:2}"
  elif [ ${#mounts[@]} -gt 0 ] && [ -z "$config" ]; then
    echo "${mounts[0]:0:1}:"
  fi
  for line in "$@"; do printf '%s\n' "$line"; done
  [ $screen = 0 ] || echo 'Y:\SCRNDUMP Y:\SCREEN.TXT'
  echo 'ECHO done> Y:\DONE.TXT'
  echo 'EXIT'
} | sed 's/$/\r/' >"$out/RUN.BAT"

# DOSBox's own settings: by default fast from the start (cycles=max ramps up
# over the first second), silent, nothing of the user's configuration.
cat >"$out/DOSBOX.CNF" <<CONF
[cpu]
core=auto
cycles=$cycles
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
CONF

[ -z "$config" ] || cp "$config" "$out/DOSBOX.CNF"

# DOSBox shows a host file without write permission as read-only only to a
# user whom the permission binds: run by root, it runs as an ordinary user
# (made when missing), who is given the mounted folders and the run's folder,
# and may pass through the folders above them.
mkdir -p "$out/.home"
as_user=()
if [ "$(id -u)" = 0 ]; then
  # shellcheck source=scripts/ordinary_user.sh
  source "$root/scripts/ordinary_user.sh"
  user=$(ordinary_user) || { echo "dosbox.sh: no ordinary user to run DOSBox as" >&2; exit 2; }
  given=()  # the folders a configuration of -C mounts
  [ -z "$config" ] || mapfile -t given < <(tr -d '\r' <"$config" | sed -n 's/^mount [A-Za-z] "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p')
  for dir in "$out" "${mounts[@]#*=}" "${given[@]}"; do
    [ -d "$dir" ] || continue
    chown -R "$user" "$dir"
    open_way_to "$dir"
  done
  as_user=(runuser -u "$user" --)
fi

args=(-conf "$out/DOSBOX.CNF" -noconsole)
for mount in "${mounts[@]}"; do
  args+=(-c "mount ${mount%%=*} \"${mount#*=}\"")
done
args+=(-c "mount y \"$out\"" -c 'Y:\RUN.BAT')
timeout 120 "${as_user[@]}" env HOME="$out/.home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox "${args[@]}" \
  >"$out/.home/dosbox.log" 2>&1 </dev/null || true
[ -f "$out/DONE.TXT" ] || { echo "dosbox.sh: DOSBox did not run every line" >&2; tail -5 "$out/.home/dosbox.log" >&2; exit 1; }
