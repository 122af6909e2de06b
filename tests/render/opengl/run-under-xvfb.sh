#!/bin/sh
# Runs a program on a virtual X server of its own: ./run-under-xvfb.sh program [arguments].
# The server picks a free display itself (-displayfd), so test runs started side by side never
# end up on one server, as they can with xvfb-run -a. Without a server the program runs all the
# same, with no display, and its OpenGL tests skip.
# The server never resets: by default an X server starts over each time its last client leaves,
# and a program that connects while it does so (a test's next step, on a loaded machine) finds no
# display.
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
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
# A server that went away during the run is named, so that the program's "no display" is explained.
if [ -n "$display" ] && ! kill -0 "$server" 2>/dev/null; then
    echo "run-under-xvfb: the X server :$display ended during the run; its log:" >&2
    tail -n 20 "$dir/log" >&2
fi
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit "$status"
