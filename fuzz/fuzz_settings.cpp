// libFuzzer target for the reader settings as the preferences hold them: any text under
// "reader_settings_v1" through SettingsStore::load, and the same text as a shelf copy's settings
// applied over them (ReaderSettings::fromJson with a fallback). Settings that load are kept
// as they are: their own text, stored and loaded again, gives them back, and their dimming
// stays within 0..1. Anything else, or a sanitizer report, is a finding.

#include <QCoreApplication>
#include <nlohmann/json.hpp>

#include "core/model/bounded_json.h"
#include "fuzz_support.h"
#include "settings/preferences_store.h"
#include "settings/reader_settings.h"
#include "settings/settings_store.h"

namespace {

using fuzz_support::finding;

ReaderSettings _loaded(const QString& text) {
    MemoryPreferencesStore preferences;
    preferences.setString(SettingsStore::kPreferenceKey, text);
    return SettingsStore::load(preferences)->settings();
}

void _check(const ReaderSettings& settings, const char* what) {
    if (!(settings.dim() >= 0 && settings.dim() <= 1)) finding("%s dim %g", what, settings.dim());
    const QString text = settings.toJsonText();
    if (!(_loaded(text) == settings))
        finding("%s do not load back from their text %s", what, text.toUtf8().constData());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    fuzz_support::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ReaderSettings loaded = _loaded(QString::fromUtf8(bytes));
    _check(loaded, "the settings loaded");
    const nlohmann::ordered_json copy = bounded_json::parse(
        std::string_view(bytes.constData(), std::size_t(bytes.size())), std::size_t(1) << 20);
    if (!copy.is_discarded()) _check(ReaderSettings::fromJson(copy, loaded), "a copy's settings");
    return 0;
}
