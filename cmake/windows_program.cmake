# The Windows side of the top build (a cross build against scripts/windows_deps.sh's prefix):
# the shared library is the host's view, data/app.so (src/CMakeLists.txt); the host program
# itself is runner/'s own cross build. scripts/windows.sh puts both into the folder to ship.

# The wide ("W") forms of the system calls and their macros, as in the host.
target_compile_definitions(lunoka_app PUBLIC UNICODE _UNICODE)
