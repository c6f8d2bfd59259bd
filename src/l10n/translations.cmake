# The messages' wordings: Qt's id-based translation files, one per language, compiled by the
# build host's lrelease into .qm files that rcc puts into the application's objects
# (l10n/app_localizations.cpp reads them as ":/l10n/lunoka_<language>.qm"). Included from
# src/CMakeLists.txt, so the commands belong to the directory of lunoka_app. A cross build
# takes lrelease from the host too (NO_CMAKE_FIND_ROOT_PATH), as it takes Qt's rcc.
find_program(LUNOKA_LRELEASE NAMES lrelease lrelease-qt6
  HINTS /usr/lib/qt6/bin NO_CMAKE_FIND_ROOT_PATH)
if(NOT LUNOKA_LRELEASE)
  message(FATAL_ERROR "lrelease is missing: install the Debian package qt6-l10n-tools "
    "(bash scripts/setup.sh) or give -DLUNOKA_LRELEASE=...")
endif()


# Compiles the translation files (in the calling folder's build folder, once per build) and puts
# them into the objects of `target`; a later target takes the same compiled resource source.
function(lunoka_add_translations target)
  get_property(_l10n_made GLOBAL PROPERTY LUNOKA_L10N_RESOURCE_SOURCE)
  if(_l10n_made)
    target_sources(${target} PRIVATE ${_l10n_made})
    set_source_files_properties(${_l10n_made} PROPERTIES SKIP_AUTOGEN ON)
    add_dependencies(${target} lunoka_l10n_translations)
    return()
  endif()
  set(_l10n_out ${CMAKE_CURRENT_BINARY_DIR}/l10n_translations)
  set(_l10n_qms "")
  set(_l10n_qrc_files "")
  foreach(_language de en ru zh)
    set(_ts ${PROJECT_SOURCE_DIR}/src/l10n/translations/lunoka_${_language}.ts)
    set(_qm ${_l10n_out}/lunoka_${_language}.qm)
    add_custom_command(OUTPUT ${_qm}
      COMMAND ${LUNOKA_LRELEASE} -silent -idbased ${_ts} -qm ${_qm}
      DEPENDS ${_ts}
      COMMENT "Compiling the ${_language} translation file"
      VERBATIM)
    list(APPEND _l10n_qms ${_qm})
    string(APPEND _l10n_qrc_files "    <file>lunoka_${_language}.qm</file>\n")
  endforeach()
  file(CONFIGURE OUTPUT ${_l10n_out}/l10n.qrc CONTENT
    "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/l10n\">\n${_l10n_qrc_files}  </qresource>\n</RCC>\n")
  # Stored uncompressed, so QTranslator reads each file in place.
  add_custom_command(OUTPUT ${_l10n_out}/qrc_l10n.cpp
    COMMAND Qt6::rcc --name l10n --no-compress --output ${_l10n_out}/qrc_l10n.cpp
      ${_l10n_out}/l10n.qrc
    DEPENDS ${_l10n_out}/l10n.qrc ${_l10n_qms}
    VERBATIM)
  set_source_files_properties(${_l10n_out}/qrc_l10n.cpp PROPERTIES SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE ${_l10n_out}/qrc_l10n.cpp)
  add_custom_target(lunoka_l10n_translations DEPENDS ${_l10n_out}/qrc_l10n.cpp)
  set_property(GLOBAL PROPERTY LUNOKA_L10N_RESOURCE_SOURCE ${_l10n_out}/qrc_l10n.cpp)
endfunction()
