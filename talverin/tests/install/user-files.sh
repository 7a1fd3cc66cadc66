#!/usr/bin/env bash
# An installed program used by someone who may not write its prefix (a system-wide install): its
# settings must be the user's own copy, kept across a restart, its reports must go to the user's
# cache folder and preview there, and the report viewer must read the same settings file. The prefix
# is made read-only for the run: a read-only bind mount in a mount namespace of its own for root,
# the write bits for anyone else; the test is skipped (77) when neither takes the right away.
# Arguments: build folder, probe, the bin and data folders relative to the prefix.
set -uo pipefail
work="$(mktemp -d -t talverin-userfiles.XXXXXX)" && trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
prefix="$work/prefix" bin="$work/prefix/$3" share="$work/prefix/$4/talverin" home="$work/home"
cmake --install "$1" --prefix "$prefix" >"$work/log" 2>&1 || { tail -n 40 "$work/log"; exit 1; }
mkdir -p "$work/plugins/generic" "$home" && cp "$2" "$work/plugins/generic/" || exit 1

if [ "$(id -u)" = 0 ]; then
  readonly() { unshare -m sh -c 'mount --bind -o ro "$0" "$0" && exec "$@"' "$prefix" "$@"; }
else
  chmod -R a-w "$prefix"
  readonly() { "$@"; }
fi
if readonly touch "$share/.writable" 2>/dev/null || ! readonly test -r "$share/Talverin.ini" 2>/dev/null; then
  echo "user files: SKIPPED: the prefix cannot be made read-only here (as root this needs a mount namespace)"
  exit 77
fi

failed=0
fail() { echo "user files: $*"; failed=1; }
# The installed program started by its path from elsewhere, with nothing that points at the build.
run() {
  (cd / && readonly env -u TALVERIN_COMPONENTS -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen \
     QT_PLUGIN_PATH="$work/plugins" QT_QPA_GENERIC_PLUGINS=talverinprobe HOME="$home" XDG_DATA_HOME="$home/data" \
     XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state" LC_ALL=C.UTF-8 \
     TALVERIN_PROBE_STEPS="$1" TALVERIN_PROBE_MARK="$work/previewed" timeout 300 "$bin/talverin" "${@:2}")
}
settings="$home/config/talverin/Talverin.ini" sample="$share/sample/kvx100_sample.zrd"

# First start: the settings are copied; the opened document is kept in them at the end.
run 32775,57665 "$sample" >"$work/first" 2>&1 || fail "the first run ended with status $?"
grep -q "^\[Unit\]" "$settings" || fail "$settings is not a copy of the program folder's settings file"
grep -q "^File1=$sample" "$settings" || fail "the opened document is not in $settings"

# Second start, in Japanese through the user's copy: the document is still listed, and the
# parameter screen's report previews from the cache folder in the viewer's Japanese template.
sed -i -E 's/^LANG=(\r?)$/LANG=1041\1/' "$settings"
run text:57616,32777,57609,wait,57665 >"$work/second" 2>&1 || fail "the second run ended with status $?"
grep -q "^probe: text 57616 .*/sample/kvx100_sample.zrd" "$work/second" || fail "the restarted program does not list $sample"
grep -q "^probe: viewer レポートのプレビュー | .* $home/cache/talverin/report131.html " "$work/second" ||
  fail "the report was not previewed from $home/cache/talverin in Japanese"
[ ! -e "$home/cache/talverin/report131.html" ] || fail "the report file outlived the program"
[ -n "$(find "$home/state/talverin" -name 'ZRCOMM*.log' 2>/dev/null)" ] || fail "no communication log in $home/state"
! grep -h "^probe: box" "$work/first" "$work/second" || fail "the program showed a box"
[ "$failed" = 0 ] || cat "$work/first" "$work/second"
exit "$failed"
