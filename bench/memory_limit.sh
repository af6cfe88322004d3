#!/usr/bin/env bash
# The optimised game under bounds on its address space (`ulimit -v`), in a window on a virtual display of
# its size, as a machine with little memory or a launcher's limit would run it. The sanitized test build
# maps terabytes of shadow memory, so this runs against the optimised build only.
# - At 900 MB it plays as without the bound: the title, the career's entry and a versus match, through
#   keys sent with xdotool, then ends by SIGTERM with 0. Printed: its mapped and resident memory and
#   threads at the title and in the match (`memory_900mb_title: VmSize ... VmRSS ... Threads ...`).
# - At 600, 400 and 350 MB, whatever it cannot have (a thread, a block, a window) ends it with one line and
#   its record written, or leaves a picture unread or a sound unplayed with one line each, never an abort.
#   Printed: the end's status and the lines on standard output (the lines of what is left out) and on
#   the standard error stream (the line of an end).
# - Its title music and the match's hat sounds written anew with Vorbis headers at and far past what a
#   decoder may take (memory_limit_sounds), its title and a match at 900 and 600 MB: those at the bound
#   play, no line naming them; the others are each left out with one line; none ends by a signal.
# Each run prints "memory_limit_[<kind>_]<mb>mb_<walk>: ok" or "...: failed (<why>)"; the script ends with 1
# when one failed.
# Usage: bench/memory_limit.sh [folder of the game and its assets, default build/bench/bin]
set -uo pipefail
cd "$(dirname "$0")/.."
bin="$(cd "${1:-build/bench/bin}" && pwd)"
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'INNER'
#!/usr/bin/env bash
# Runs inside the virtual display: <folder> <limit in kB> <data folder> <script of keys: title|career|match>
bin=$1 limit=$2 data=$3 walk=$4
cd "$bin"
out=$(mktemp) err=$(mktemp)
( ulimit -v "$limit"; exec env -u SDL_VIDEODRIVER XDG_DATA_HOME="$data" SDL_AUDIODRIVER=dummy ./quillvantage ) 2>"$err" >"$out" &
pid=$!
memory() { grep -E "VmSize|VmRSS|Threads" /proc/$pid/status 2>/dev/null | tr -s ' \t' ' ' | tr '\n' ' '; }
key() {
  local w
  kill -0 "$pid" 2>/dev/null || return
  w=$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  [ -n "$w" ] && xdotool windowactivate --sync "$w" >/dev/null 2>&1
  xdotool key --delay 80 "$@" >/dev/null 2>&1
}
sleep 6
echo "title: $(memory)"
case "$walk" in
  career) key space; sleep 3; key Right; sleep 1; key x; sleep 6; key x; sleep 6; echo "career: $(memory)" ;;
  match) key space; sleep 3; key x; sleep 3; key Left; sleep 1; key t; sleep 5; key x; sleep 10
         echo "match: $(memory)" ;;
esac
# QV_MEMORY_SHOTS=<folder> keeps a picture of the screen where each walk ended.
[ -n "${QV_MEMORY_SHOTS:-}" ] && import -window root "$QV_MEMORY_SHOTS/${limit}_${walk}.png" 2>/dev/null
if kill -0 "$pid" 2>/dev/null; then kill -TERM "$pid"; fi
wait "$pid"
echo "status: $?"
sed 's/^/stdout: /' "$out"
sed 's/^/stderr: /' "$err"
rm -f "$out" "$err"
INNER
chmod +x "$inner"
failed=0
# One walk of the game in <folder> at <mb>, named <name>: "ok", or "failed (<why>)" where it ended by a
# signal, ended with anything but 0 at 900 MB, ended otherwise without a line or its record, wrote a line
# on standard output that matches the pattern <forbidden>, or none that matches <required>.
walk_once() {
  local folder=$1 mb=$2 walk=$3 name=$4 forbidden=${5:-} required=${6:-}
  local data out status lines record why
  data=$(mktemp -d)
  out=$(xvfb-run -a -s "-screen 0 1920x1080x24" "$inner" "$folder" $((mb * 1000)) "$data" "$walk" 2>&1)
  echo "$out" | sed "s/^/memory_${name} /"
  status=$(echo "$out" | sed -n 's/^status: //p')
  lines=$(echo "$out" | grep -c '^stderr: ' || true)
  # A record written: the data folder holds the game's saved record.
  record=$(find "$data" -type f | head -1)
  why=""
  case "$status" in
    134 | 139 | 137 | "") why="ended by a signal ($status)" ;;
  esac
  if [ "$mb" = 900 ] && [ "$status" != 0 ]; then why="${why:-ended with $status at 900 MB}"; fi
  if [ "$status" != 0 ] && [ -z "$record" ]; then why="${why:-no record written}"; fi
  if [ "$status" != 0 ] && [ "$lines" -lt 1 ]; then why="${why:-no line said why}"; fi
  if [ -n "$forbidden" ] && echo "$out" | grep '^stdout: ' | grep -Eq "$forbidden"; then
    why="${why:-a line said that its sounds were left out}"
  fi
  if [ -n "$required" ] && ! echo "$out" | grep '^stdout: ' | grep -Eq "$required"; then
    why="${why:-no line said that its sounds were left out}"
  fi
  if [ -z "$why" ]; then
    echo "memory_limit_${name}: ok"
  else
    echo "memory_limit_${name}: failed ($why)"
    failed=1
  fi
  rm -rf "$data"
}
for mb in 900 600 400 350; do
  walks=(title)
  [ "$mb" = 900 ] && walks=(title career match)
  for walk in "${walks[@]}"; do
    walk_once "$bin" "$mb" "$walk" "${mb}mb_${walk}"
  done
done
# The title music and the match's hat sounds written anew (bench/memory_limit_sounds): with the heaviest
# headers a decoder takes they play at 900 and 600 MB, no line naming them; with far heavier ones each is
# left out with its line ("decoding it would take more than 24 MB of memory", or, where the memory or the
# thread its codebooks need cannot be had, "... for lack of memory" or "no thread ..."), and nothing ends
# by a signal.
sounds="$bin/../bench/memory_limit_sounds"
heavy=$(mktemp -d)
for kind in largest residues sparse values chained; do
  rm -rf "$heavy/bin"
  cp -al "$bin" "$heavy/bin"
  if ! "$sounds" "$heavy/bin/assets" "$kind"; then
    echo "memory_limit_${kind}: failed (its sounds could not be written)"
    failed=1
    continue
  fi
  forbidden="" required='hat1.*(decoding it would take more than 24 MB of memory|for lack of memory|no thread)'
  [ "$kind" = largest ] && forbidden='menu\.ogg|hat[1-4]' required=""
  for mb in 900 600; do
    for walk in title match; do
      walk_once "$heavy/bin" "$mb" "$walk" "${kind}_${mb}mb_${walk}" "$forbidden" "$required"
    done
  done
done
rm -rf "$heavy"
exit $failed
