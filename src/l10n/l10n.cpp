/*
 * Decides which language's catalogue is in force and announces changes. A setting or the system's
 * preferences are resolved to a supported locale, use() stores its language for the whole process,
 * and current() reads it back unless the calling thread has its own language.
 */
#include "l10n/l10n.h"

#include <QTimer>
#include <atomic>

namespace {

std::atomic<int> _current{static_cast<int>(Language::ru)};
std::atomic<bool> _usedBefore{false};
// -1 means no language of its own; Language values start at 0, which is why current() tests for >=
// 0.
thread_local int _threadLanguage = -1;

}  // namespace

const AppLocalizations& L10n::current() {
    if (_threadLanguage >= 0) return catalogueFor(static_cast<Language>(_threadLanguage));
    return catalogueFor(static_cast<Language>(_current.load()));
}

void L10n::use(const QLocale& locale) {
    // Marked before the early return, so a first call with Russian, which changes nothing, still
    // makes a later switch to German request a rebuild.
    const bool ranBefore = _usedBefore.exchange(true);
    const auto language = languageOf(locale).value_or(Language::en);
    if (static_cast<int>(language) == _current.load()) return;
    _current.store(static_cast<int>(language));
    if (ranBefore) {
        // Texts taken from current() outside a screen are rebuilt once, after this frame.
        QTimer::singleShot(0, notifier(), [] { Q_EMIT notifier()->rebuildRequested(); });
    }
}

std::optional<QLocale> L10n::fromSetting(const QString& setting) {
    if (setting.isEmpty()) return std::nullopt;
    for (const QLocale& locale : supportedLocales())
        if (setting == locale.name().left(2)) return locale;
    // Only the exact lower-case code matches: "de" finds German, "DE" finds nothing.
    return std::nullopt;
}

QLocale L10n::resolve(const std::optional<QList<QLocale>>& preferred,
                      const QList<QLocale>& supported) {
    if (preferred) {
        // Preferences form the outer loop, so their order wins over that of the supported list:
        // French, Russian, German gives Russian, although German is listed first among the
        // supported locales.
        for (const QLocale& wanted : *preferred)
            for (const QLocale& candidate : supported)
                if (wanted.language() == candidate.language()) return candidate;
    }
    for (const QLocale& candidate : supported)
        if (candidate.language() == QLocale::English) return candidate;
    return supported.isEmpty() ? QLocale(QLocale::English) : supported.front();
}

const QList<QLocale>& L10n::supportedLocales() {
    static const QList<QLocale> locales = {QLocale(QLocale::German), QLocale(QLocale::English),
                                           QLocale(QLocale::Russian), QLocale(QLocale::Chinese)};
    return locales;
}

QLocale L10n::localeInForce(const QString& setting, const QList<QLocale>& systemPreferred) {
    if (const auto chosen = fromSetting(setting))
        return resolve(QList<QLocale>{*chosen}, supportedLocales());
    return resolve(systemPreferred, supportedLocales());
}

L10nNotifier* L10n::notifier() {
    // Never deleted, so it stays valid as the timer's context and for connected receivers.
    static L10nNotifier* instance = new L10nNotifier();
    return instance;
}

// The former value is kept so that nested scopes restore the outer language; a scope must end on
// the thread that opened it.
L10n::ThreadLanguage::ThreadLanguage(Language language) : m_previous(_threadLanguage) {
    _threadLanguage = static_cast<int>(language);
}

L10n::ThreadLanguage::~ThreadLanguage() { _threadLanguage = m_previous; }

void L10n::resetForTests() {
    _current.store(static_cast<int>(Language::ru));
    _usedBefore.store(false);
}

#include "moc_l10n.cpp"
