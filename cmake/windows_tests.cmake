# The test programs of the Windows build (a cross build against scripts/windows_deps.sh's
# prefix) run under wine: wine is CTest's emulator (CMAKE_CROSSCOMPILING_EMULATOR), through
# wine_run.sh in the build folder, which gives wine its own prefix there (made at the first
# run), the DLLs' folders (the libraries' prefix, the compiler's run time) and no display: the
# tests draw offscreen (WINEQT_QPA_PLATFORM, cmake/test_suites.cmake). The sources, suites and
# tests listed below test what only Linux has, or what wine gets wrong, and are left out, each
# with its reason; every other suite runs as on Linux.
# LUNOKA_WINEPREFIX (environment) names another wine prefix.
find_program(LUNOKA_WINE NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT LUNOKA_WINE)
  message(STATUS "No wine64: the Windows test programs are built but not registered with CTest")
  return()
endif()
get_filename_component(_wine_dir "${LUNOKA_WINE}" DIRECTORY)
find_program(LUNOKA_WINESERVER NAMES wineserver PATHS ${_wine_dir} NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE _runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(_runtime "${_runtime}" DIRECTORY)
set(LUNOKA_WINE_PATH "Z:${LUNOKA_WINDOWS_PREFIX}/bin;Z:${_runtime};Z:/usr/x86_64-w64-mingw32/lib")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine_run.sh)
# The offscreen platform under wine sees no fonts of the system's: it is given the build
# machine's, which the Linux tests see through fontconfig (scripts/setup.sh installs them:
# DejaVu, WenQuanYi, the reading fonts' metric-compatible stand-ins), as one folder of links.
set(LUNOKA_WINE_FONTS ${CMAKE_BINARY_DIR}/wine_fonts)
file(REMOVE_RECURSE ${LUNOKA_WINE_FONTS})
file(MAKE_DIRECTORY ${LUNOKA_WINE_FONTS})
file(GLOB_RECURSE _fonts /usr/share/fonts/*.ttf /usr/share/fonts/*.otf /usr/share/fonts/*.ttc)
foreach(_font IN LISTS _fonts)
  get_filename_component(_name "${_font}" NAME)
  file(CREATE_LINK "${_font}" "${LUNOKA_WINE_FONTS}/${_name}" SYMBOLIC)
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine_run.sh.in ${CMAKE_BINARY_DIR}/wine_run.sh @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
  WORLD_EXECUTE)
# Paths that the tests are given (the fonts, the corpus, the checkout, the helper programs) as a
# Windows program under wine sees them.
set(LUNOKA_TEST_DRIVE "Z:")

# Test sources not built for Windows: "file (a glob): reason". Nor are the programs that check
# the Linux program's libraries loaded on demand (test_zip_on_demand*, test_pdf_engine_on_demand*:
# shared objects opened with dlopen, tests/CMakeLists.txt); MuPDF's picture tests, which Linux
# runs once more as mupdf.PictureReaderTest, are the picture reader's own here.
set(_not_built
  "reader/screen_saver_wake_lock_test.cpp: the screen saver's inhibition over the session bus (D-Bus)"
  "app/termination_signal_test.cpp: SIGTERM as an event of the loop (a POSIX signal handler)"
  "runner/*: the Windows host's own tests, built with the host (build-win/host/test_runner.exe) and run under wine by scripts/windows.sh"
)
# Suites (or single tests, Suite.Test) of what only Linux has, and those that wine gets wrong:
# "name: reason".
set(_excluded
  "ProgramStart: the Linux program's start, read from /proc/<pid>/maps"
  "PageDump.NeedsNoneOfTheLibrariesThePagesDoNotUse: the ELF program's needed libraries (readelf)"
  "HumanErrorTest.FileSystemFailuresBySystemErrno: POSIX numbers as the system's own (Windows' own: HumanErrorTest.WindowsCodesInTheirOwnNumbering)"
  "HumanErrorTest.DatabaseFailuresBySqliteResultCode: SQLite's system error as a POSIX errno (on Windows GetLastError's: HumanErrorTest.RealDatabaseFailures)"
  "LocalDateTimeTest.GivesQtsOwnLocalTimeInEveryZone: zones set as POSIX TZ rules (M3.5.0, <+0530>), which Windows' C run time does not read"
  "Left/LibraryLockLeftTest.ALockOfThisIdThatThisProcessDoesNotHoldIsTakenOnThisMachineOnly/LeftByAnotherMachine: a lock file no process keeps open; on Windows its holder anywhere keeps it open, and one that can be deleted is taken"
  "RelocateTest.ACaseOnlyChangeWhereCaseCountsMovesTheOneFile: a file system where letter case counts"
  "RescanTest.ANameDifferingOnlyInCaseIsAnotherFileWhereCaseCounts: a file system where letter case counts"
  "StoredNamesTest.ARescanStoresBoundedCleanNames: a folder named with a control character, which Windows' names cannot hold"
  "RescanTest.AnUnreadableFolderOnDiskLosesNothing: a folder made unreadable by its permission bits (Windows has a read-only attribute only)"
  "ShelfBackupHostileTest.ACopyThatFailsToBeReadIsLeftAloneAndNotWrittenOver: a file made unreadable by its permission bits"
  "DroppedFilesTest.UnreadableFoldersGiveNothingAndTheRestGoesOn: a folder made unreadable by its permission bits"
  "FileSystemTest.ListingsSkipLinksAndReportUnreadableFolders: wine's CreateSymbolicLinkW makes no link (a stub), and permission bits"
  "DroppedFilesTest.FilesAndMissingPathsAreTakenAsTheyAre: wine's CreateSymbolicLinkW makes no link (a stub)"
  "DroppedFilesTest.LinksInsideAFolderAreNotTakenButADroppedLinkIsListed: wine's CreateSymbolicLinkW makes no link (a stub)"
  "BookFileReadTest.AFileWhoseSizeReadsNothingIsReadToItsEndWithinTheLimit: Linux's /proc files (wine shows them to a Windows program on its drive Z:)"
  "CatalogueTest.EveryDeclarationIsNamedAfterItsIdAndRegistered: keepScreenOnReason is registered by the screen saver's session-bus unit, not built for Windows"
)
# Not entries of their own: ShelfBackupHostileTest's damaged copies have no FIFO on Windows, and
# ReaderScreenStateTest's failures no /proc/self/mem.

# The suites that take longest under wine start first, so that none of them is left to run
# alone at the end: their tests start processes (wine's start costs a second), or write
# thousands of files (each creation a round trip to wine's server, which every program of the
# run shares). 40 to 90 s each with six at a time, where the others take 0.2 to 20 s.
set(LUNOKA_TESTS_FIRST ImportCommitTest ImportDurabilityTest ShelfReturnDurabilityTest
  RelocateDurabilityTest WarAndPeace/CorpusPanelsTest ShelfBackupDamageTest LibraryQueueTest)

set(LUNOKA_TESTS_NOT_BUILT "")
foreach(_entry IN LISTS _not_built)
  string(REGEX REPLACE ":.*" "" _file "${_entry}")
  file(GLOB _files ${CMAKE_CURRENT_SOURCE_DIR}/${_file})
  list(APPEND LUNOKA_TESTS_NOT_BUILT ${_files})
endforeach()
set(LUNOKA_TESTS_EXCLUDED "")
foreach(_entry IN LISTS _excluded)
  string(REGEX REPLACE ":.*" "" _name "${_entry}")
  list(APPEND LUNOKA_TESTS_EXCLUDED ${_name})
endforeach()
list(LENGTH _not_built _sources)
list(LENGTH _excluded _suites)
message(STATUS "Windows tests under wine (${LUNOKA_WINE}): ${_sources} test sources not built "
  "and ${_suites} suites or tests left out")
