# The Windows side of the top build (a cross build against scripts/windows_deps.sh's prefix):
# the shared library is the host's view, data/app.so (src/CMakeLists.txt); the host program
# itself is runner/'s own cross build. scripts/windows.sh puts both into the folder to ship.

# The wide ("W") forms of the system calls and their macros, as in the host.
target_compile_definitions(lunoka_app PUBLIC UNICODE _UNICODE)

# The PDF engine's and SVG pictures' checks under wine (scripts/windows_pdf_checks.sh), from
# the program's own objects and its one compiled engine.
if(LUNOKA_PDF AND LUNOKA_BUILD_TOOLS)
  add_executable(windows_pdf_check scripts/windows_pdf_check/main.cpp)
  target_include_directories(windows_pdf_check PRIVATE tests)
  target_link_libraries(windows_pdf_check PRIVATE lunoka_app_archive lunoka_warnings)
  set_target_properties(windows_pdf_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY
    ${CMAKE_BINARY_DIR}/tools)
endif()
