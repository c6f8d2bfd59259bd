# Sourced by the build scripts: lets ccache share results between checkouts and build folders
# of one machine and serve the compilations that use a precompiled header (`-include`).
LUNOKA_CHECKOUT_PARENT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$LUNOKA_CHECKOUT_PARENT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
