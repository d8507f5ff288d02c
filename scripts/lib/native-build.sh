# Sourced by the scripts that build natively (build, randomize, desktop, test, test-web): the one
# configuration of the native build folder, and a build that shows its progress.
#
# Every script configures build/ (or $BUILD_DIR) the same way: Ninja, $BUILD_TYPE (default
# RelWithDebInfo) and ccache as compiler launcher where it is installed. So one script reuses what
# another built: no second configuration, no rebuild of objects that are up to date.

quelm_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
quelm_build_dir=${BUILD_DIR:-build}
case "$quelm_build_dir" in /*) ;; *) quelm_build_dir=$quelm_repo/$quelm_build_dir ;; esac

# The arguments of the one configuration (the launcher is empty without ccache).
quelm_configuration() {
  local launcher=""
  command -v ccache >/dev/null && launcher=ccache
  printf '%s\n' -G Ninja "-DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}" \
    "-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher" "-DCMAKE_C_COMPILER_LAUNCHER=$launcher"
}

# The value of NAME in the build folder's cache, empty when unset.
quelm_cached() {
  sed -n "s/^$1:[A-Z]*=//p" "$quelm_build_dir/CMakeCache.txt" 2>/dev/null
}

# Configures the build folder when it is new, when its type or launcher differ from the one
# configuration, or when the caller passes further CMake arguments; otherwise leaves it alone
# (Ninja itself runs CMake again when a CMakeLists.txt changed).
quelm_configure() {
  local wanted_launcher=""
  command -v ccache >/dev/null && wanted_launcher=ccache
  if [ -f "$quelm_build_dir/build.ninja" ] && [ $# -eq 0 ] &&
    [ "$(quelm_cached CMAKE_BUILD_TYPE)" = "${BUILD_TYPE:-RelWithDebInfo}" ] &&
    [ "$(quelm_cached CMAKE_CXX_COMPILER_LAUNCHER)" = "$wanted_launcher" ]; then
    return 0
  fi
  local args
  mapfile -t args < <(quelm_configuration)
  mkdir -p "$quelm_build_dir"
  local log=$quelm_build_dir/configure.log
  if ! cmake -S "$quelm_repo" -B "$quelm_build_dir" "${args[@]}" "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "Configuring the build failed (log: $log)" >&2
    return 1
  fi
}

# Builds TARGETS (all when none) with Ninja's progress shown: its status line on a terminal;
# elsewhere a summary, and the failing steps with the log's path when the build fails.
quelm_build() {
  local first=""
  [ -f "$quelm_build_dir/.ninja_log" ] || first=" (first time: a few minutes)"
  quelm_configure || return 1
  local targets=()
  local t
  for t in "$@"; do targets+=(--target "$t"); done
  local log=$quelm_build_dir/build.log
  local start=$SECONDS
  echo "Building${first}…"
  if [ -t 1 ]; then
    # On a terminal Ninja keeps its status on one line: steps done, all steps, seconds.
    NINJA_STATUS="[%f/%t %es] " cmake --build "$quelm_build_dir" -j"$(nproc)" "${targets[@]}" ||
      { echo "The build failed." >&2; return 1; }
    return 0
  fi
  if ! cmake --build "$quelm_build_dir" -j"$(nproc)" "${targets[@]}" >"$log" 2>&1; then
    # The failing steps and what the compiler said about them.
    sed -n '/^FAILED:/,$p' "$log" | head -n 200 >&2
    echo "The build failed (log: $log)" >&2
    return 1
  fi
  local steps warnings
  # Ninja's look at CMake's globbed folders is no build step.
  steps=$(grep '^\[[0-9]*/[0-9]*\]' "$log" | grep -vc 'Re-checking globbed directories' || true)
  warnings=$(grep -c 'warning:' "$log" || true)
  if [ "$steps" -eq 0 ]; then
    echo "Build up to date."
  elif [ "$warnings" -gt 0 ]; then
    echo "Built $steps steps in $((SECONDS - start)) s, with $warnings warnings (log: $log)."
  else
    echo "Built $steps steps in $((SECONDS - start)) s."
  fi
}
