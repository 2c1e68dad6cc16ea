#!/usr/bin/env bash
# Runs a command with an X display of its own: starts Xvfb on a free display
# number (Xvfb picks it itself, so parallel runs never clash), exports
# DISPLAY, and BRISALTO_XVFB_PID (the server's pid, for tests that stop the
# display with SIGSTOP), runs the command and tears the server down, stopped
# or not. Exit status: the command's.
set -u
fd_file=$(mktemp)
exec 3>"$fd_file"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 1 100); do
  [ -s "$fd_file" ] && break
  sleep 0.05
done
num=$(head -n1 "$fd_file" | tr -dc '0-9')
rm -f "$fd_file"
if [ -z "$num" ]; then
  echo "con_xvfb: Xvfb did not start" >&2
  kill "$xvfb_pid" 2>/dev/null
  exit 1
fi
export DISPLAY=":$num"
export BRISALTO_XVFB_PID=$xvfb_pid
"$@"
status=$?
kill "$xvfb_pid" 2>/dev/null
# A stopped server (a test that died while it held it stopped) takes the
# signal only once continued.
kill -CONT "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
exit $status
