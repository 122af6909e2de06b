#!/bin/sh
# Runs a program on a virtual X server of its own: ./run-under-xvfb.sh program [arguments].
# The server picks a free display itself (-displayfd), so test runs started side by side never
# end up on one server, as they can with xvfb-run -a. Without a server the program runs all the
# same, with no display, and its OpenGL tests skip.
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
tries=0
while [ "$tries" -lt 100 ] && ! grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; do
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
    tries=$((tries + 1))
done
display=$(head -n 1 "$dir/display" 2>/dev/null)
if [ -n "$display" ]; then
    DISPLAY=":$display" "$@"
else
    echo "run-under-xvfb: no X server: $(cat "$dir/log")" >&2
    env -u DISPLAY "$@"
fi
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit "$status"
