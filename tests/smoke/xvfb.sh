# Sourced by the window tests: a private Xvfb server on the first free display number.
#
#   start_xvfb OUT_DIR [XVFB_ARGS...]   sets DISPLAY and xvfb_pid; its log is OUT_DIR/xvfb.log
#
# The caller kills "$xvfb_pid" when done and defines failed() (message, exit 1).
start_xvfb() {
  local out=$1
  shift
  local display_file=$out/display
  rm -f "$display_file"
  Xvfb -displayfd 3 -screen 0 "${screen_size:-1280x720}x24" -nolisten tcp "$@" 3>"$display_file" 2>"$out/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || failed "Xvfb did not start: $(cat "$out/xvfb.log")"
    sleep 0.1
  done
  [ -s "$display_file" ] || failed "Xvfb gave no display number"
  export DISPLAY=:$(tr -d '[:space:]' <"$display_file")
}
