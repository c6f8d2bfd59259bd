#include "ui/reader/reader_screen_state.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <stdexcept>

#include "base/clock.h"
#include "base/detached_task.h"
#include "base/utf16.h"
#include "formats/text_util.h"
#include "l10n/l10n.h"
#include "l10n/reader_screen_messages.h"
#include "library/db/library_repository.h"
#include "library/shelf_copy/shelf_auto_save.h"
#include "reader/layout/paginator.h"
#include "reader/reader_platform.h"
#include "reader/reading_timer.h"
#include "settings/settings_store.h"
#include "ui/reader/handle/excerpt.h"

ReaderScreenState::ReaderScreenState(std::int64_t bookId,
                                     std::optional<ReadingPosition> initialPosition,
                                     QObject* parent)
    : QObject(parent),
      m_bookId(bookId),
      m_initialPosition(initialPosition),
      m_persistence(m_timers.save),
      m_status(m_timers.clock),
      m_paging(m_timers.resize, m_timers.warm,
               {[this]() -> const ReaderSettings& { return settings(); },
                [this] { return m_navigation.position(); }}) {
    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, &ReaderScreenState::_reword);
    connect(&m_status, &ReaderClockAndHint::changed, this, &ReaderScreenState::changed);
    connect(&m_paging, &ReaderPaging::changed, this, &ReaderScreenState::changed);
    connect(&m_paging, &ReaderPaging::resizeSettled, this, &ReaderScreenState::_resizeSettled);
    connect(&m_navigation, &ReaderNavigation::changed, this, &ReaderScreenState::changed);
}

ReaderScreenState::~ReaderScreenState() { close(); }

Scheduler& ReaderScreenState::scheduler() const {
    return m_services.scheduler ? *m_services.scheduler : Scheduler::system();
}

ReadingTimer* ReaderScreenState::readingTimer() const { return m_persistence.readingTimer(); }

const ReaderSettings& ReaderScreenState::settings() const {
    static const ReaderSettings defaults = ReaderSettings::defaults();
    if (m_shown) return *m_shown;
    return m_store ? m_store->settings() : defaults;
}

bool ReaderScreenState::pagedMode() const { return settings().pagedMode(); }

void ReaderScreenState::start(const Services& services) {
    if (m_started || m_closed) return;
    m_started = true;
    m_services = services;
    Scheduler& calls = scheduler();
    m_timers.attach(calls);
    m_repo = services.repository;
    m_shelfSave = services.shelfSave;
    m_store = services.store;
    if (m_store) m_shown = m_store->settings();
    m_platform = services.platform ? services.platform : &ReaderPlatform::instance();
    const Clock& clock = services.clock ? *services.clock : Clock::system();
    m_status.begin(clock, *m_platform);
    if (!m_repo || !m_store) {
        const std::logic_error missing("reader: the library or the settings are missing");
        fail(L10n::current().text(msg::readerBookDamaged), std::make_exception_ptr(missing));
        return;
    }
    m_persistence.begin(*m_repo, m_bookId, clock, calls, [this] {
        return ReaderPersistence::Place{progress(), m_navigation.position()};
    });
    connect(m_store, &SettingsStore::changed, this, &ReaderScreenState::_settingsChanged);
    m_applicationWatch = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                 &ReaderScreenState::applicationStateChanged);
    startDetached(_load(), QStringLiteral("reader: opening book %1").arg(m_bookId));
    if (services.preferences)
        startDetached(m_status.askTapHint(services.preferences),
                      QStringLiteral("reader: tap hint"));
}

void ReaderScreenState::hideTapHint() { m_status.hideTapHint(); }

QCoro::Task<> ReaderScreenState::_load() {
    QPointer<ReaderScreenState> self(this);
    auto loading = ReaderBookLoader::load(m_repo, m_bookId);
    ReaderLoadOutcome outcome = co_await std::move(loading);
    // Nothing else of the screen is touched once it is gone or closed.
    if (!self || self->m_closed) co_return;
    if (outcome.failure) {
        self->_failWith(std::move(outcome.failure->wording), std::move(outcome.failure->error),
                        std::move(outcome.failure->stack));
        co_return;
    }
    self->_opened(std::move(*outcome.record), std::move(*outcome.document));
}

void ReaderScreenState::fail(QString message, std::exception_ptr error, QString stack) {
    _failWith([message] { return message; }, std::move(error), std::move(stack));
}

void ReaderScreenState::_failWith(std::function<QString()> wording, std::exception_ptr error,
                                  QString stack) {
    if (m_closed) return;
    m_errorWording = std::move(wording);
    m_error = m_errorWording();
    m_errorObject = std::move(error);
    m_errorStack = std::move(stack);
    // A failed screen runs no timers, saves nothing and touches no platform switch.
    m_timers.stopAll();
    m_persistence.stop();
    Q_EMIT changed();
}

void ReaderScreenState::_reword() {
    if (m_closed) return;
    if (m_errorWording) m_error = m_errorWording();
    Q_EMIT changed();
}

QString ReaderScreenState::errorDetailsHeading() const {
    return msg::readerOpenFailedDetails(L10n::current(),
                                        m_book ? m_book->title : QString::number(m_bookId));
}

void ReaderScreenState::_opened(BookRecord record, BookDocument document) {
    m_navigation.openAt(ReaderBookLoader::openingPosition(m_initialPosition, record, document));
    m_book = std::move(record);
    m_document = std::move(document);
    m_paging.open(*m_document);
    m_persistence.bookOpened();
    m_paging.placeArea();
    _relayoutGuarded();
    if (m_error) return;
    Q_EMIT changed();
    m_persistence.startCounting();
    m_status.startRefreshing();
    _schedulePlatform();
}

void ReaderScreenState::_moved() { m_persistence.moved(); }

QCoro::Task<> ReaderScreenState::saveNow() { return m_persistence.saveNow(); }

double ReaderScreenState::progress() { return m_paging.progress(); }

QCoro::Task<> ReaderScreenState::flushReadingTime(bool force) {
    return m_persistence.flushTime(force);
}

bool ReaderScreenState::atEnd() {
    if (!m_document || !m_paging.paginator()) return false;
    const qsizetype lastBlock = m_document->blocks().size() - 1;
    return progress() >= kFinishedProgress ||
           (!pagedMode() && m_navigation.position().block >= lastBlock);
}

void ReaderScreenState::_checkFinished() {
    if (m_finishOffered || !m_document || !m_book || !m_paging.paginator()) return;
    if (!atEnd()) return;
    m_finishOffered = true;
    Q_EMIT finishedOfferDue();
}

void ReaderScreenState::applicationStateChanged(Qt::ApplicationState state) {
    if (!m_started || m_closed) return;
    switch (state) {
        case Qt::ApplicationSuspended:
        case Qt::ApplicationHidden:
        case Qt::ApplicationInactive:
            m_persistence.paused();
            break;
        case Qt::ApplicationActive:
            m_persistence.activity();
            break;
    }
}

QCoro::Task<bool> ReaderScreenState::exitRequested() {
    return m_persistence.exit(m_shelfSave, scheduler());
}

void ReaderScreenState::close() {
    if (m_closed) return;
    m_closed = true;
    QObject::disconnect(m_applicationWatch);
    if (m_store) disconnect(m_store, nullptr, this, nullptr);
    m_status.close();
    m_paging.close();
    m_timers.stopAll();
    m_persistence.close();
    if (!m_book) return;
    ReaderPlatform& platform = *m_platform;
    startDetached(platform.keepScreenOn(false), QStringLiteral("reader: keep-screen-on off"));
    if (platform.isWindowFullscreen()) platform.setWindowFullscreen(false);
    // Phone switches: nothing on this platform.
    startDetached(platform.setSystemFullscreen(false), QStringLiteral("reader: system bars"));
    platform.setOrientationLock(std::nullopt);
    platform.setVolumeKeys(false, {});
}

QString ReaderScreenState::excerptAt(ReadingPosition position) const {
    return m_document ? excerptOf(*m_document, position) : QString();
}

QString ReaderScreenState::excerptOf(const BookDocument& document, ReadingPosition position) {
    const QList<BlockPtr>& blocks = document.blocks();
    QString collected;
    const int first = std::max(0, position.block);
    for (int i = first; i < blocks.size() && collected.size() < kExcerptLength; ++i) {
        QString text = blocks[i]->text();
        if (i == first) {
            // An offset between the two halves of a character starts at the character.
            const qsizetype offset =
                pairSafeCut(text, std::clamp<qsizetype>(position.offset, 0, text.size()));
            text = text.mid(offset);
        }
        text = trimText(text);
        if (text.isEmpty()) continue;
        if (!collected.isEmpty()) collected += QLatin1Char(' ');
        collected += text;
    }
    return excerptCut(collected);
}

#include "moc_reader_screen_state.cpp"
