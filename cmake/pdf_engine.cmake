# The PDF engine behind formats/pdf/pdf_engine.h, chosen here and nowhere else: QtPdf on Linux;
# MuPDF on Windows, where Qt has no QtPdf for MinGW (its libraries come from
# scripts/windows_pdf_deps.sh) and where it also draws the books' SVG pictures. Included by the
# project (CMakeLists.txt) and by scripts/windows_pdf_check, after Qt's Core and Gui are found;
# every target that needs the engine links what this file defines:
#   LUNOKA_PDF, LUNOKA_PDF_ENGINE      the settings: an engine at all, and which (qtpdf, mupdf)
#   lunoka_pdf_engine_objects          the engine itself, the only code that calls its library
#   lunoka_pdf_engine_linked           pdfEngine() giving the engine linked in (without LUNOKA_PDF:
#                                      giving none, so that every PDF book is refused)
#   lunoka_pdf_engine                  (Linux) the module the program opens at its first PDF
#   lunoka_pdf_engine_mupdf_objects    MuPDF's engine beside QtPdf (Linux, libmupdf-dev), for its
#                                      tests alone
#   LUNOKA_PDF_ENGINE_USER_DEFINITIONS what the code that uses the engine is compiled with
#   lunoka_link_pdf_engine(target [AS_PROGRAM] [MODULE_PATH])   links the engine into a target
include_guard(GLOBAL)
get_filename_component(LUNOKA_PDF_ENGINE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(LUNOKA_PDF_ENGINE_DIR ${LUNOKA_PDF_ENGINE_ROOT}/src/pdf_engine)

if(WIN32)
  set(_pdf_engine mupdf)
else()
  set(_pdf_engine qtpdf)
endif()
set(LUNOKA_PDF_ENGINE ${_pdf_engine} CACHE STRING "The PDF library behind PdfEngine: qtpdf or mupdf")
set_property(CACHE LUNOKA_PDF_ENGINE PROPERTY STRINGS qtpdf mupdf)
if(NOT LUNOKA_PDF_ENGINE MATCHES "^(qtpdf|mupdf)$")
  message(FATAL_ERROR "LUNOKA_PDF_ENGINE is qtpdf or mupdf, not ${LUNOKA_PDF_ENGINE}")
endif()
# A Windows build without MuPDF's prefix is made with LUNOKA_PDF=OFF (scripts/windows.sh): there
# a PDF book is refused with a message that says so.
option(LUNOKA_PDF "Build the PDF engine" ON)
if(LUNOKA_PDF AND LUNOKA_PDF_ENGINE STREQUAL "qtpdf")
  find_package(Qt6 6.4 REQUIRED COMPONENTS Pdf)
endif()

# MuPDF (lunoka_mupdf): the prefix of scripts/windows_pdf_deps.sh for Windows
# (LUNOKA_WINDOWS_PDF_PREFIX, else that script's --path); on Linux Debian's libmupdf-dev, found
# through pkg-config.
set(LUNOKA_MUPDF_FOUND OFF)
if(CMAKE_CROSSCOMPILING AND WIN32)
  if(NOT LUNOKA_WINDOWS_PDF_PREFIX AND DEFINED ENV{LUNOKA_WINDOWS_PDF_PREFIX})
    set(LUNOKA_WINDOWS_PDF_PREFIX "$ENV{LUNOKA_WINDOWS_PDF_PREFIX}")
  endif()
  if(NOT LUNOKA_WINDOWS_PDF_PREFIX)
    execute_process(COMMAND ${LUNOKA_PDF_ENGINE_ROOT}/scripts/windows_pdf_deps.sh --path
      OUTPUT_VARIABLE LUNOKA_WINDOWS_PDF_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  set(_lib ${LUNOKA_WINDOWS_PDF_PREFIX}/lib)
  if(EXISTS ${_lib}/libmupdf.a)
    add_library(lunoka_mupdf INTERFACE)
    target_include_directories(lunoka_mupdf SYSTEM INTERFACE ${LUNOKA_WINDOWS_PDF_PREFIX}/include)
    # Static libraries, each after those that use it; zlib is the Qt prefix's.
    set(_libs ${_lib}/libmupdf.a)
    if(EXISTS ${_lib}/libmupdf-third.a)
      list(APPEND _libs ${_lib}/libmupdf-third.a)
    endif()
    list(APPEND _libs ${_lib}/libharfbuzz.a ${_lib}/libfreetype.a ${_lib}/libopenjp2.a
      ${_lib}/libjpeg.a ${_lib}/libjbig2dec.a)
    # zlib by its file: as the target, CMake would keep only its first place on a link line,
    # which may come before these archives.
    find_package(ZLIB REQUIRED)
    target_link_libraries(lunoka_mupdf INTERFACE ${_libs} ${ZLIB_LIBRARIES})
    set(LUNOKA_MUPDF_FOUND ON)
  endif()
elseif(UNIX)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(LUNOKA_MUPDF_PC QUIET mupdf harfbuzz)
  endif()
  if(LUNOKA_MUPDF_PC_FOUND)
    add_library(lunoka_mupdf INTERFACE)
    target_include_directories(lunoka_mupdf SYSTEM INTERFACE ${LUNOKA_MUPDF_PC_STATIC_INCLUDE_DIRS})
    target_link_directories(lunoka_mupdf INTERFACE ${LUNOKA_MUPDF_PC_STATIC_LIBRARY_DIRS})
    target_link_libraries(lunoka_mupdf INTERFACE ${LUNOKA_MUPDF_PC_STATIC_LIBRARIES})
    set(LUNOKA_MUPDF_FOUND ON)
  endif()
endif()
if(LUNOKA_PDF AND LUNOKA_PDF_ENGINE STREQUAL "mupdf" AND NOT LUNOKA_MUPDF_FOUND)
  message(FATAL_ERROR "LUNOKA_PDF_ENGINE=mupdf, but MuPDF was not found "
    "(Windows: scripts/windows_pdf_deps.sh builds it; Linux: libmupdf-dev)")
endif()

# An engine's objects: position-independent (the Linux module and the shared library link them),
# exporting nothing but the module's entry (pdf_engine_entry.h).
function(lunoka_pdf_engine_library target)
  list(TRANSFORM ARGN PREPEND ${LUNOKA_PDF_ENGINE_DIR}/)
  add_library(${target} OBJECT ${ARGN})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PRIVATE ${LUNOKA_PDF_ENGINE_ROOT}/src)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui PRIVATE lunoka_warnings)
endfunction()

set(LUNOKA_PDF_ENGINE_USER_DEFINITIONS "")
if(LUNOKA_PDF AND LUNOKA_PDF_ENGINE STREQUAL "qtpdf")
  lunoka_pdf_engine_library(lunoka_pdf_engine_objects pdf_engine_qt.cpp pdf_engine_entry.h)
  target_link_libraries(lunoka_pdf_engine_objects PUBLIC Qt6::Pdf)
elseif(LUNOKA_PDF)
  # With the SVG renderer that the picture reader uses (LUNOKA_SVG_RENDERER).
  lunoka_pdf_engine_library(lunoka_pdf_engine_objects pdf_engine_mupdf.cpp pdf_engine_mupdf.h
    pdf_engine_mupdf_entry.cpp pdf_engine_entry.h)
  target_link_libraries(lunoka_pdf_engine_objects PUBLIC lunoka_mupdf)
  set(LUNOKA_PDF_ENGINE_USER_DEFINITIONS LUNOKA_SVG_RENDERER)
endif()
if(LUNOKA_MUPDF_FOUND AND NOT (LUNOKA_PDF AND LUNOKA_PDF_ENGINE STREQUAL "mupdf"))
  lunoka_pdf_engine_library(lunoka_pdf_engine_mupdf_objects pdf_engine_mupdf.cpp
    pdf_engine_mupdf.h)
  target_link_libraries(lunoka_pdf_engine_mupdf_objects PUBLIC lunoka_mupdf)
  # Built only for the tests that link it.
  set_target_properties(lunoka_pdf_engine_mupdf_objects PROPERTIES EXCLUDE_FROM_ALL ON)
endif()

# pdfEngine() of the builds that have the engine linked in (with LUNOKA_PDF=OFF the one that
# gives none), compiled once for all of them.
if(LUNOKA_PDF)
  add_library(lunoka_pdf_engine_linked OBJECT ${LUNOKA_PDF_ENGINE_DIR}/pdf_engine_linked.cpp)
else()
  add_library(lunoka_pdf_engine_linked OBJECT ${LUNOKA_PDF_ENGINE_DIR}/pdf_engine_absent.cpp)
endif()
set_target_properties(lunoka_pdf_engine_linked PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(lunoka_pdf_engine_linked PRIVATE ${LUNOKA_PDF_ENGINE_ROOT}/src)
target_compile_definitions(lunoka_pdf_engine_linked PRIVATE QT_NO_KEYWORDS)
target_link_libraries(lunoka_pdf_engine_linked PRIVATE Qt6::Core Qt6::Gui lunoka_warnings)

# The module the Linux program opens at its first PDF (pdf_engine_on_demand.cpp), so that its
# start loads neither QtPdf nor the QtNetwork and Kerberos libraries it brings. Built for the
# targets that depend on it.
if(LUNOKA_PDF AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_library(lunoka_pdf_engine MODULE)
  target_link_libraries(lunoka_pdf_engine PRIVATE lunoka_pdf_engine_objects)
  set_target_properties(lunoka_pdf_engine PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    EXCLUDE_FROM_ALL ON)
endif()

# Links the build's engine into `target`: linked in (its objects and pdfEngine()), or with
# AS_PROGRAM as the program has it, which on Linux is the module opened at the first PDF, beside
# the program or, with MODULE_PATH, the build folder's (for a tool run from there).
function(lunoka_link_pdf_engine target)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "AS_PROGRAM;MODULE_PATH" "" "")
  if(_arg_AS_PROGRAM AND TARGET lunoka_pdf_engine)
    set(_source ${LUNOKA_PDF_ENGINE_DIR}/pdf_engine_on_demand.cpp)
    target_sources(${target} PRIVATE ${_source})
    if(_arg_MODULE_PATH)
      # The definition is the source's alone: a tool's precompiled header serves other tools.
      set_source_files_properties(${_source} TARGET_DIRECTORY ${target} PROPERTIES
        COMPILE_DEFINITIONS "LUNOKA_PDF_ENGINE_PATH=\"$<TARGET_FILE:lunoka_pdf_engine>\""
        SKIP_PRECOMPILE_HEADERS ON)
    endif()
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
    add_dependencies(${target} lunoka_pdf_engine)
  else()
    # Both directly: the objects of an object library linked by another do not come along.
    target_link_libraries(${target} PRIVATE lunoka_pdf_engine_linked)
    if(TARGET lunoka_pdf_engine_objects)
      target_link_libraries(${target} PRIVATE lunoka_pdf_engine_objects)
    endif()
  endif()
endfunction()
