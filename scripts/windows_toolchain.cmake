# Cross build for Windows with Debian's mingw-w64 (gcc 12, posix threads) against the libraries
# of scripts/windows_deps.sh. The libraries' prefix comes from -DLUNOKA_WINDOWS_PREFIX=... or
# the environment variable of that name; Qt's build tools are the host's own Qt 6.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT LUNOKA_WINDOWS_PREFIX AND DEFINED ENV{LUNOKA_WINDOWS_PREFIX})
  set(LUNOKA_WINDOWS_PREFIX "$ENV{LUNOKA_WINDOWS_PREFIX}")
endif()
# try_compile projects read this file again and need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LUNOKA_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH ${LUNOKA_WINDOWS_PREFIX} /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# moc, rcc and uic of the host's Qt, the same version as the Windows Qt.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
