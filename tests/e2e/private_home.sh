# private_home DIR: a home, XDG folders and runtime folder of the test's own
# under DIR, so that nothing left by the user or by other runs (settings, a
# recovery copy that the program offers first, a running instance's socket)
# reaches the program under test. Source it, then call it.
private_home() {
  local dir=$1
  mkdir -p "$dir/home" "$dir/home/.config" "$dir/home/.local/share" "$dir/home/.local/state" \
           "$dir/home/.cache" "$dir/runtime"
  chmod 700 "$dir/runtime"
  export HOME=$dir/home
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
  export XDG_STATE_HOME=$HOME/.local/state XDG_CACHE_HOME=$HOME/.cache
  export XDG_RUNTIME_DIR=$dir/runtime
}
