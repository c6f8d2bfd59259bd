# Qt's messages of a Windows program under wine, for the checks of scripts/windows*.sh (sourced).
# Wine passes a variable whose name begins with QT_ only as WINEQT_... (the Windows process sees
# it without the WINE), and Qt writes its messages to OutputDebugString unless told to write
# them to the standard error; with the pattern they can be told from the programs' own lines.
export WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_MESSAGE_PATTERN='qt %{type}: %{if-category}%{category}: %{endif}%{message}'

# Qt's warnings (and worse) in a program's output FILE, less those that wine alone causes:
#   SetProcessDpiAwarenessContext(...) failed: wine 8 refuses the per-monitor awareness
#     context the manifest asked for already;
#   EnableNonClientDpiScaling() failed: not implemented by wine;
#   TryGetFontTable / minimum bearings: wine's DirectWrite cannot read the tables of a font
#     added from memory, which Qt uses at a DPI scale other than 1.
qt_faults() {
  tr -d '\r' <"$1" | grep -E '^qt (warning|critical|fatal): ' |
    grep -v -E 'SetProcessDpiAwarenessContext\(.*\) failed|EnableNonClientDpiScaling\(\) failed|getSfntTableData: TryGetFontTable failed|Failed to compute left/right minimum bearings' ||
    true
}
