# Shared by tools/run and tools/test: install what is missing, configure, build.
set -euo pipefail
NERX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# At most 8 parallel jobs unless asked otherwise: the build shares the machine.
_nerx_cpus=$(nproc)
NERX_JOBS=${NERX_JOBS:-$(( _nerx_cpus < 8 ? _nerx_cpus : 8 ))}

nerx_install_packages() {
  local missing=()
  local pkg
  while read -r pkg; do
    [ -n "$pkg" ] || continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done < "$NERX_ROOT/tools/packages.txt"
  [ ${#missing[@]} -eq 0 ] && return 0
  local line="apt-get install -y --no-install-recommends ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Run as root:"
    echo "  $line"
    return 1
  fi
}

# nerx_build DIR [cmake options...]
nerx_build() {
  local dir=$1; shift
  cmake -S "$NERX_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$NERX_JOBS"
}
