/*
 * Turns a failure into lines of text for support and writes the calling thread's stack as text.
 * Both `errorDetails` overloads end in `_join`, which puts the head line, what failed and the
 * error before the stack lines. The `std::exception_ptr` overload rethrows its error to learn the
 * type and passes a `std::exception` on to the other overload. Stack frames come from whichever
 * capture call the platform offers, chosen at compile time, and `_frameLine` writes each of them
 * as one line.
 */
#include "ui/common/error_details.h"

#include <QStringList>
#include <QSysInfo>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "base/program_name.h"
#include "formats/text_util.h"

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define LUNOKA_HAS_CXXABI 1
#endif
#if __has_include(<execinfo.h>) && __has_include(<dlfcn.h>)
#include <dlfcn.h>
#include <execinfo.h>
#define LUNOKA_HAS_BACKTRACE 1
#elif defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#define LUNOKA_HAS_WINDOWS_BACKTRACE 1
#endif

namespace {

constexpr int kMaxStackLines = 12;

// Readable form of a compiler's type or symbol name; a null name gives an empty string. A name
// that is not a mangled C++ one, such as "main", makes the demangler report a non-zero status and
// is returned as it came.
QString _demangle(const char* name) {
    if (!name) return {};
#ifdef LUNOKA_HAS_CXXABI
    int status = 0;
    // The demangler allocates its result with malloc, so it has to be released with `std::free`,
    // not delete.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    if (status == 0 && out) return QString::fromUtf8(out.get());
#endif
    return QString::fromUtf8(name);
}

QString _platformName() {
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_ANDROID)
    return QStringLiteral("android");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("linux");
#else
    return QSysInfo::kernelType();
#endif
}

QString _headLine() {
    QString os = QSysInfo::prettyProductName();
    // A line break in the product name would split the head line in two.
    os.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QString::fromLatin1(program::kName) + QLatin1Char(' ') + QStringLiteral(LUNOKA_VERSION) +
           QStringLiteral(", ") + _platformName() + QLatin1Char(' ') + os;
}

QString _join(const QString& whatFailed, const QString& type, const QString& text,
              const QString& stackTrace) {
    QStringList lines{_headLine(), whatFailed, type + QStringLiteral(": ") + text};
    int taken = 0;
    for (const QString& line : stackTrace.split(QLatin1Char('\n'))) {
        if (taken == kMaxStackLines) break;
        // Blank lines are passed over before the count, so they use up none of the limit. An empty
        // trace splits into one empty string and therefore adds nothing.
        if (trimText(line).isEmpty()) continue;
        lines << line;
        ++taken;
    }
    return lines.join(QLatin1Char('\n'));
}

#ifdef LUNOKA_HAS_BACKTRACE
// "#3 demangled+0x1f (libapp.so)", or "#3 module+0x4a2f" (an offset for addr2line) for a frame
// without an exported name.
QString _frameLine(int index, void* frame) {
    const auto address = reinterpret_cast<quintptr>(frame);
    Dl_info info{};
    const bool known = dladdr(frame, &info) != 0;
    QString module;
    if (known && info.dli_fname) {
        module = QString::fromLocal8Bit(info.dli_fname);
        // Without a slash `lastIndexOf` gives -1, so `mid(0)` keeps the whole name.
        module = module.mid(module.lastIndexOf(QLatin1Char('/')) + 1);
    }
    QString line = QLatin1Char('#') + QString::number(index) + QLatin1Char(' ');
    if (known && info.dli_sname) {
        // The offset counts from the symbol's start: a frame at 0x101f in a symbol at 0x1000 gives
        // "+0x1f".
        line += _demangle(info.dli_sname) + QStringLiteral("+0x") +
                QString::number(address - reinterpret_cast<quintptr>(info.dli_saddr), 16);
        if (!module.isEmpty()) line += QStringLiteral(" (") + module + QLatin1Char(')');
    } else if (!module.isEmpty()) {
        // Counted from the module's load address, so the number stays the same wherever the module
        // is loaded in a given run.
        line += module + QStringLiteral("+0x") +
                QString::number(address - reinterpret_cast<quintptr>(info.dli_fbase), 16);
    } else {
        line += QStringLiteral("0x") + QString::number(address, 16);
    }
    return line;
}
#elif defined(LUNOKA_HAS_WINDOWS_BACKTRACE)
// "#3 app.so+0x4a2f" (the module and the offset in it, for addr2line), or "#3 0x7ff6c1a04a2f"
// outside every module.
QString _frameLine(int index, void* frame) {
    const auto address = reinterpret_cast<quintptr>(frame);
    QString line = QLatin1Char('#') + QString::number(index) + QLatin1Char(' ');
    HMODULE module = nullptr;
    wchar_t name[MAX_PATH];
    // The flags make the second argument an address inside the module instead of a name, and leave
    // the module's reference count alone, so the handle must not be freed here.
    if (::GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(frame), &module) &&
        module) {
        const DWORD length = ::GetModuleFileNameW(module, name, MAX_PATH);
        // A length of MAX_PATH means the path was cut, and its end, the file name, would be wrong;
        // the frame then falls back to the bare address.
        if (length > 0 && length < MAX_PATH) {
            QString file = QString::fromWCharArray(name, int(length));
            file = file.mid(file.lastIndexOf(QLatin1Char('\\')) + 1);
            // A module handle is the module's base address, so the difference is the offset in it.
            return line + file + QStringLiteral("+0x") +
                   QString::number(address - reinterpret_cast<quintptr>(module), 16);
        }
    }
    return line + QStringLiteral("0x") + QString::number(address, 16);
}
#endif

}  // namespace

QString errorDetails(const QString& whatFailed, const std::exception& error,
                     const QString& stackTrace) {
    // `typeid` on a reference to a polymorphic class gives the dynamic type: a
    // `std::runtime_error` passed in here is reported as that, not as `std::exception`.
    return _join(whatFailed, _demangle(typeid(error).name()), QString::fromUtf8(error.what()),
                 stackTrace);
}

QString errorDetails(const QString& whatFailed, const std::exception_ptr& error,
                     const QString& stackTrace) {
    // Rethrowing a null pointer is undefined behaviour, so this case must be settled before the
    // try block.
    if (!error)
        return _join(whatFailed, QStringLiteral("null"), QStringLiteral("null"), stackTrace);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorDetails(whatFailed, e, stackTrace);
    } catch (const QString& s) {
        return _join(whatFailed, QStringLiteral("QString"), s, stackTrace);
    } catch (const std::string& s) {
        return _join(whatFailed, QStringLiteral("std::string"), QString::fromStdString(s),
                     stackTrace);
    } catch (const char* s) {
        return _join(whatFailed, QStringLiteral("const char*"), QString::fromUtf8(s), stackTrace);
    } catch (...) {
        QString type = QStringLiteral("unknown");
#ifdef LUNOKA_HAS_CXXABI
        // The type of the exception in flight can be asked for only inside a handler. Where it
        // gives null, the type stays "unknown"; the text is empty in both cases, since nothing is
        // known about how to read the value.
        if (const std::type_info* t = abi::__cxa_current_exception_type())
            type = _demangle(t->name());
#endif
        return _join(whatFailed, type, QString(), stackTrace);
    }
}

QString captureStackTrace() {
#if defined(LUNOKA_HAS_BACKTRACE) || defined(LUNOKA_HAS_WINDOWS_BACKTRACE)
    void* frames[64];
#ifdef LUNOKA_HAS_BACKTRACE
    const int count = backtrace(frames, 64);
#else
    const int count = ::RtlCaptureStackBackTrace(0, 64, frames, nullptr);
#endif
    QStringList lines;
    // The remaining frames are renumbered from 0, so `frames[1]`, the caller, becomes "#0". A full
    // capture of 64 frames gives 63 lines, and a count of 0 gives an empty string.
    for (int i = 1; i < count; ++i) lines << _frameLine(i - 1, frames[i]);  // 0 is this function
    return lines.join(QLatin1Char('\n'));
#else
    return {};
#endif
}
