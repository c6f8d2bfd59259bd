/*
 * Sorts a caught failure by rethrowing it and matching its type. A BookParseException passes on as
 * it is; other failures are logged under lcBookIo and replaced by a BookParseException worded in
 * the current interface language.
 */
#include "formats/parse_guard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "formats/nesting_guard.h"
#include "l10n/formats_messages.h"
#include "l10n/l10n.h"

Q_LOGGING_CATEGORY(lcBookIo, "lunoka.formats")

namespace {

QString _typeName(const std::type_info* type) {
    if (!type) return QStringLiteral("unknown exception");
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter; if it
    // fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type->name());
}

}  // namespace

void throwParseFailure(const QString& fileName, BookFormat format, std::exception_ptr error) {
    const QString head = QStringLiteral("Parsing ") + fileName + QStringLiteral(" (") +
                         toString(format) + QLatin1Char(')');
    try {
        // The order of handlers matters: NestingTooDeepError is also a std::exception and would
        // otherwise get the damaged-file message.
        std::rethrow_exception(error);
    } catch (const BookParseException&) {
        throw;
    } catch (const NestingTooDeepError& e) {
        qCWarning(lcBookIo).noquote()
            << head + QStringLiteral(": nesting too deep — ") + QString::fromUtf8(e.what());
        throw BookParseException(L10n::current().text(msg::markupNestedTooDeeply));
    } catch (const std::exception& e) {
        qCWarning(lcBookIo).noquote() << head + QStringLiteral(" failed: ") +
                                             _typeName(&typeid(e)) + QStringLiteral(" — ") +
                                             QString::fromUtf8(e.what());
    } catch (...) {
        // Nothing is known about the object here, so its type is asked of the C++ runtime while
        // the handler is active.
        qCWarning(lcBookIo).noquote()
            << head + QStringLiteral(" failed: ") + _typeName(abi::__cxa_current_exception_type());
    }
    // Both general handlers fall through to this throw after logging.
    throw BookParseException(L10n::current().text(msg::fileDamagedOrNotBook));
}
