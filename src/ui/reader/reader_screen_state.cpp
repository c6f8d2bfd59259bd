#include "ui/reader/reader_screen_state.h"

#include <qcoro/qcorofuture.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <stdexcept>

#include "base/clock.h"
#include "base/detached_task.h"
#include "base/utf16.h"
#include "formats/book_parse_exception.h"
#include "formats/io/book_io.h"
#include "formats/text_util.h"
#include "l10n/l10n.h"
#include "l10n/reader_screen_messages.h"
#include "library/file_system.h"
#include "library/file_system_error.h"
#include "library/library_repository.h"
#include "library/shelf_auto_save.h"
#include "reader/layout/paginator.h"
#include "reader/reader_platform.h"
#include "reader/reading_time_recorder.h"
#include "settings/settings_store.h"
#include "ui/common/error_details.h"
#include "ui/common/problem_texts.h"
#include "ui/reader/handle/excerpt.h"
#include "ui/reader/reader_tap_hint.h"

namespace {

Q_LOGGING_CATEGORY(lcReader, "lunoka.reader.screen")

// Book files are read on this pool, never on Qt's global one: the application waits for the
// global pool's threads when it ends, so a read stuck on a hung disk would hold the exit. Never
// destroyed; a thread still reading at the end is left to the end of the process.
QThreadPool& _filePool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

struct FileRead {
    bool found = false;
    QByteArray bytes;
    std::exception_ptr error;
};

// The whole file, or none when no file is at the path.
QCoro::Task<std::optional<QByteArray>> _readBookFile(QString path) {
    QFuture<FileRead> reading = QtConcurrent::run(&_filePool(), [path] {
        FileRead read;
        try {
            if (!fileops::isFile(path)) return read;
            read.bytes = fileops::readFile(path);
            read.found = true;
        } catch (...) {
            read.error = std::current_exception();
        }
        return read;
    });
    FileRead read = co_await reading;
    if (read.error) std::rethrow_exception(read.error);
    std::optional<QByteArray> bytes;
    if (read.found) bytes = std::move(read.bytes);
    co_return bytes;
}

QCoro::Task<> _nothing() { co_return; }

// Holds the repository, the book id and the values, so it completes after the screen is gone.
QCoro::Task<> _writePosition(QPointer<LibraryRepository> repository, std::int64_t bookId,
                             double progress, ReadingPosition position) {
    if (!repository) co_return;
    try {
        auto pending = repository->savePosition(bookId, progress, position);
        co_await pending;
    } catch (const std::exception& e) {
        qCWarning(lcReader, "position of book %lld not saved: %s", static_cast<long long>(bookId),
                  e.what());
    } catch (...) {
        qCWarning(lcReader, "position of book %lld not saved", static_cast<long long>(bookId));
    }
}

// Waits for both tasks, which run side by side already.
QCoro::Task<> _both(QCoro::Task<> first, QCoro::Task<> second) {
    co_await std::move(first);
    co_await std::move(second);
}

QCoro::Task<bool> _exitSequence(QCoro::Task<> bookWrites, QPointer<ShelfAutoSave> shelfSave,
                                Scheduler& scheduler) {
    auto writing =
        finishedWithin(std::move(bookWrites), scheduler, ReaderScreenState::kExitStepLimit,
                       QStringLiteral("reader: position and reading time at exit"));
    const bool written = co_await std::move(writing);
    // The place just written is a change of the copy; with nothing changed nothing is written.
    if (written && shelfSave) {
        auto flushing =
            finishedWithin(shelfSave->flush(), scheduler, ReaderScreenState::kExitStepLimit,
                           QStringLiteral("reader: shelf copy at exit"));
        co_await std::move(flushing);
    }
    co_return true;
}

QCoro::Task<bool> _yes() { co_return true; }

}  // namespace

ReaderScreenState::ReaderScreenState(std::int64_t bookId,
                                     std::optional<ReadingPosition> initialPosition,
                                     QObject* parent)
    : QObject(parent), m_bookId(bookId), m_initialPosition(initialPosition) {
    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, &ReaderScreenState::_reword);
}

ReaderScreenState::~ReaderScreenState() { close(); }

Scheduler& ReaderScreenState::_scheduler() const {
    return m_services.scheduler ? *m_services.scheduler : Scheduler::system();
}

ReadingTimer* ReaderScreenState::readingTimer() const {
    return m_time ? &m_time->timer() : nullptr;
}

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
    Scheduler& scheduler = _scheduler();
    for (ScheduledCall* call : {&m_flip, &m_resizeTimer, &m_warmTimer, &m_saveTimer, &m_clockTimer,
                                &m_platformCall, &m_settingsCall})
        call->setScheduler(&scheduler);
    m_repo = services.repository;
    m_shelfSave = services.shelfSave;
    m_store = services.store;
    if (m_store) m_shown = m_store->settings();
    m_platform = services.platform ? services.platform : &ReaderPlatform::instance();
    m_clock = (services.clock ? *services.clock : Clock::system()).localNow();
    if (!m_repo || !m_store) {
        const std::logic_error missing("reader: the library or the settings are missing");
        _fail(L10n::current().text(msg::readerBookDamaged), std::make_exception_ptr(missing));
        return;
    }
    m_time = std::make_unique<ReadingTimeRecorder>(
        *m_repo, m_bookId, services.clock ? *services.clock : Clock::system(), scheduler);
    connect(m_store, &SettingsStore::changed, this, &ReaderScreenState::_settingsChanged);
    m_applicationWatch = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                 &ReaderScreenState::applicationStateChanged);
    startDetached(_load(), QStringLiteral("reader: opening book %1").arg(m_bookId));
    if (services.preferences) startDetached(_askTapHint(), QStringLiteral("reader: tap hint"));
}

QCoro::Task<> ReaderScreenState::_askTapHint() {
    QPointer<ReaderScreenState> self(this);
    auto asking = ReaderTapHint::shouldShow(*m_services.preferences);
    const bool show = co_await std::move(asking);
    if (!self || m_closed || !show) co_return;
    m_tapHint = true;
    Q_EMIT changed();
}

void ReaderScreenState::_hideTapHint() {
    if (!m_tapHint) return;
    m_tapHint = false;
    Q_EMIT changed();
    if (m_services.preferences)
        startDetached(ReaderTapHint::markShown(*m_services.preferences),
                      QStringLiteral("reader: tap hint seen"));
}

QCoro::Task<> ReaderScreenState::_load() {
    QPointer<ReaderScreenState> self(this);
    const QPointer<LibraryRepository> repository = m_repo;
    const std::int64_t id = m_bookId;
    // Whether the screen is still shown; nothing else of it is touched after a wait.
    const auto shown = [&self] { return self && !self->m_closed; };
    bool readingFile = false;
    try {
        if (!repository) throw std::logic_error("reader: the library is gone");
        auto finding = repository->byId(id);
        const std::optional<BookRecord> record = co_await std::move(finding);
        if (!record) {
            if (shown())
                self->_failWith([] { return L10n::current().text(msg::readerBookGone); }, {}, {});
            co_return;
        }
        const QString name = QFileInfo(record->path).fileName();
        readingFile = true;
        auto reading = _readBookFile(record->path);
        std::optional<QByteArray> bytes = co_await std::move(reading);
        readingFile = false;
        if (!bytes) {
            if (shown())
                self->_failWith([name] { return msg::readerFileMissing(L10n::current(), name); },
                                {}, {});
            co_return;
        }
        auto parsing = parseBook(*bytes, record->format, name);
        bytes.reset();
        BookDocument document = co_await std::move(parsing);
        // The book counts as opened even when the screen was closed during the parse.
        if (!repository) throw std::logic_error("reader: the library is gone");
        auto marking = repository->markOpened(id);
        co_await std::move(marking);
        if (!shown()) co_return;
        self->_opened(*record, std::move(document));
    } catch (const BookParseException& e) {
        qCWarning(lcReader, "book %lld did not parse: %s", static_cast<long long>(id), e.what());
        if (shown()) {
            const QString message = e.message();
            self->_failWith([message] { return message; }, std::current_exception(),
                            captureStackTrace());
        }
    } catch (const FileSystemException& e) {
        qCWarning(lcReader, "book %lld: %s", static_cast<long long>(id), e.what());
        if (shown()) {
            const std::exception_ptr error = std::current_exception();
            if (readingFile)
                self->_failWith(
                    [error] {
                        return msg::readerFileUnreadable(L10n::current(), humanError(error));
                    },
                    error, captureStackTrace());
            else
                self->_failWith([] { return L10n::current().text(msg::readerBookDamaged); }, error,
                                captureStackTrace());
        }
    } catch (const std::exception& e) {
        qCWarning(lcReader, "book %lld did not open: %s", static_cast<long long>(id), e.what());
        if (shown())
            self->_failWith([] { return L10n::current().text(msg::readerBookDamaged); },
                            std::current_exception(), captureStackTrace());
    } catch (...) {
        qCWarning(lcReader, "book %lld did not open", static_cast<long long>(id));
        if (shown())
            self->_failWith([] { return L10n::current().text(msg::readerBookDamaged); },
                            std::current_exception(), captureStackTrace());
    }
}

void ReaderScreenState::_fail(QString message, std::exception_ptr error, QString stack) {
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
    m_saveTimer.stop();
    m_clockTimer.stop();
    m_flip.stop();
    m_resizeTimer.stop();
    m_warmTimer.stop();
    m_platformCall.stop();
    m_settingsCall.stop();
    if (m_time) m_time->stop();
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
    const ReadingPosition wanted =
        m_initialPosition.value_or(record.position.value_or(ReadingPosition::start()));
    m_position = _clampPos(wanted, document);
    m_book = std::move(record);
    m_document = std::move(document);
    _placeArea();
    _relayoutGuarded();
    if (m_error) return;
    Q_EMIT changed();
    m_time->start();
    _armClock();
    startDetached(_refreshClock(), QStringLiteral("reader: clock"));
    _schedulePlatform();
}

ReadingPosition ReaderScreenState::_clampPos(ReadingPosition position,
                                             const BookDocument& document) {
    const int count = static_cast<int>(document.blocks().size());
    if (count == 0 || position.block < 0) return ReadingPosition::start();
    if (position.block < count) return position;
    return {count - 1, 0};
}

void ReaderScreenState::_armClock() {
    // The next round is armed first, so the clock keeps its pace whatever a refresh costs.
    m_clockTimer.start(kClockInterval, [this] {
        _armClock();
        startDetached(_refreshClock(), QStringLiteral("reader: clock"));
    });
}

QCoro::Task<> ReaderScreenState::_refreshClock() {
    QPointer<ReaderScreenState> self(this);
    auto reading = m_platform->batteryLevel();
    const std::optional<int> level = co_await std::move(reading);
    if (!self || m_closed) co_return;
    m_clock = (m_services.clock ? *m_services.clock : Clock::system()).localNow();
    m_battery = level;
    Q_EMIT changed();
}

void ReaderScreenState::_moved() {
    m_dirty = true;
    if (m_time) m_time->timer().activity();
    m_saveTimer.start(kSaveDelay,
                      [this] { startDetached(_saveNow(), QStringLiteral("reader: position")); });
}

QCoro::Task<> ReaderScreenState::_saveNow() {
    m_saveTimer.stop();
    if (!m_book || !m_dirty) return _nothing();
    m_dirty = false;
    return _writePosition(m_repo, m_book->id, _progress(), m_position);
}

double ReaderScreenState::_progress() {
    if (!m_paginator) return 0;
    if (pagedMode() && m_page) {
        ReadingPosition end = m_page->end;
        if (m_spread) {
            if (const PagePtr right = m_paginator->next(*m_page)) end = right->end;
        }
        return m_paginator->progressOf(end);
    }
    return m_paginator->progressOf(m_position);
}

QCoro::Task<> ReaderScreenState::_flushTime(bool force) {
    if (!m_book || !m_time) return _nothing();
    return m_time->flush(force);
}

bool ReaderScreenState::_atEnd() {
    if (!m_document || !m_paginator) return false;
    const qsizetype lastBlock = m_document->blocks().size() - 1;
    return _progress() >= kFinishedProgress || (!pagedMode() && m_position.block >= lastBlock);
}

void ReaderScreenState::_checkFinished() {
    if (m_finishOffered || !m_document || !m_book || !m_paginator) return;
    if (!_atEnd()) return;
    m_finishOffered = true;
    Q_EMIT finishedOfferDue();
}

void ReaderScreenState::applicationStateChanged(Qt::ApplicationState state) {
    if (!m_started || m_closed) return;
    switch (state) {
        case Qt::ApplicationSuspended:
        case Qt::ApplicationHidden:
        case Qt::ApplicationInactive:
            m_dirty = true;
            startDetached(_saveNow(), QStringLiteral("reader: position on pause"));
            if (m_time) m_time->timer().pause();
            startDetached(_flushTime(true), QStringLiteral("reader: reading time on pause"));
            break;
        case Qt::ApplicationActive:
            if (m_time) m_time->timer().activity();
            break;
    }
}

QCoro::Task<bool> ReaderScreenState::exitRequested() {
    if (!m_book) return _yes();
    m_dirty = true;
    auto save = _saveNow();
    auto time = _flushTime(true);
    return _exitSequence(_both(std::move(save), std::move(time)), m_shelfSave, _scheduler());
}

void ReaderScreenState::close() {
    if (m_closed) return;
    m_closed = true;
    QObject::disconnect(m_applicationWatch);
    if (m_store) disconnect(m_store, nullptr, this, nullptr);
    m_saveTimer.stop();
    if (m_time) m_time->stop();
    m_clockTimer.stop();
    m_resizeTimer.stop();
    m_warmTimer.stop();
    m_flip.stop();
    m_platformCall.stop();
    m_settingsCall.stop();
    if (!m_book) return;
    // Both finish after the screen is gone: they hold values, not this object.
    startDetached(_saveNow(), QStringLiteral("reader: position on closing"));
    startDetached(_flushTime(true), QStringLiteral("reader: reading time on closing"));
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
