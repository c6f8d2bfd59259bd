// The embedding interface (embed/lunoka_embed.h) over EmbeddedProgram. The view controller,
// its engine and its view are one program; the application object is made at the first
// controller when the host has none.
#include <QApplication>
#include <QPointer>
#include <QThreadPool>
#include <memory>
#include <vector>

#include "app/program_instance.h"
#include "app/reader_program.h"
#include "embed/embedded_program.h"
#include "embed/lunoka_embed.h"
#include "library/files/library_paths.h"
#include "settings/preferences_store.h"

struct LunokaEmbedViewController {
    // The claim on the library goes last, after the program that uses it.
    std::unique_ptr<ProgramInstance> instance;
    std::unique_ptr<EmbeddedProgram> program;
    // Another process owns the library and brought its window forward: no program here.
    bool handedOver = false;
};

namespace {

// How long the shutdown waits for Qt's pool of background workers, beyond the program's own end.
constexpr int kShutdownWaitMs = 3000;

// The application object the library made itself, with the arguments it keeps alive.
struct OwnApplication {
    std::vector<QByteArray> arguments;
    std::vector<char*> argv;
    int argc = 0;
    std::unique_ptr<QApplication> app;
};

OwnApplication& _own() {
    static OwnApplication own;
    return own;
}

void _ensureApplication(const LunokaEmbedProject& project) {
    if (QCoreApplication::instance()) return;
    OwnApplication& own = _own();
    own.arguments.emplace_back("lunoka_reader");
    for (int i = 0; i < project.argument_count; ++i)
        own.arguments.emplace_back(project.arguments[i] ? project.arguments[i] : "");
    for (QByteArray& a : own.arguments) own.argv.push_back(a.data());
    own.argv.push_back(nullptr);
    own.argc = int(own.arguments.size());
    own.app = std::make_unique<QApplication>(own.argc, own.argv.data());
    // The host's window, not Qt's, ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
}

EmbeddedProgram* _program(LunokaEmbedViewController* c) { return c ? c->program.get() : nullptr; }
EmbeddedProgram* _program(LunokaEmbedEngine* e) { return reinterpret_cast<EmbeddedProgram*>(e); }
EmbeddedPlugin* _plugin(LunokaEmbedRegistrar* r) { return reinterpret_cast<EmbeddedPlugin*>(r); }

}  // namespace

EmbeddedProgram* embeddedProgramOf(LunokaEmbedViewController* controller) {
    return _program(controller);
}

extern "C" {

LunokaEmbedViewController* LunokaEmbedCreateViewController(int width, int height,
                                                           const LunokaEmbedProject* project) {
    if (!project || width <= 0 || height <= 0) return nullptr;
    _ensureApplication(*project);
    setReaderProgramNames();
    // One program on a library: a second start brings the first one's window forward, and
    // the host ends quietly without a view.
    auto preferences = std::make_shared<QSettingsPreferencesStore>();
    allowForegroundHandOver();
    ProgramInstance::Claim claim =
        ProgramInstance::claim(systemLibraryEnvironment(preferences)->appSupportDir());
    auto controller = std::make_unique<LunokaEmbedViewController>();
    if (claim.outcome == ProgramInstance::Outcome::forwarded) {
        controller->handedOver = true;
        return controller.release();
    }
    if (claim.outcome != ProgramInstance::Outcome::owner) {
        tellLibraryTaken(claim, *preferences);
        return nullptr;
    }
    controller->instance = std::move(claim.instance);
    EmbeddedProgram::Setup setup;
    setup.preferences = preferences;
    controller->program = std::make_unique<EmbeddedProgram>(QSize(width, height), setup);
    // The program goes before the claim, so a later start never reaches a program gone.
    controller->instance->setBringForward(
        [program = QPointer<EmbeddedProgram>(controller->program.get())] {
            if (program) program->bringForward();
        });
    return controller.release();
}

void LunokaEmbedDestroyViewController(LunokaEmbedViewController* controller) { delete controller; }

int LunokaEmbedHandedOver(LunokaEmbedViewController* controller) {
    return controller && controller->handedOver ? 1 : 0;
}

int LunokaEmbedShutdown(void) {
    OwnApplication& own = _own();
    if (!own.app) return 1;
    // The application's destructor waits for Qt's pool without limit: it goes only when that
    // pool is idle, else it is left to the end of the process with the library.
    if (!QThreadPool::globalInstance()->waitForDone(kShutdownWaitMs)) {
        (void)own.app.release();
        return 0;
    }
    // Its end runs the post routines: the PDF lanes end within their limit. The program's own
    // pools keep their idle threads to the end of the process (ended earlier, the process's
    // end under wine waited for ever in the C++ run time), so the library stays loaded.
    own.app.reset();
    return 1;
}

LunokaEmbedEngine* LunokaEmbedGetEngine(LunokaEmbedViewController* controller) {
    return reinterpret_cast<LunokaEmbedEngine*>(_program(controller));
}

LunokaEmbedView* LunokaEmbedGetView(LunokaEmbedViewController* controller) {
    return reinterpret_cast<LunokaEmbedView*>(_program(controller));
}

void* LunokaEmbedGetViewWindow(LunokaEmbedView* view) {
    EmbeddedProgram* program = reinterpret_cast<EmbeddedProgram*>(view);
    return program ? reinterpret_cast<void*>(program->nativeWindow()) : nullptr;
}

void LunokaEmbedForceRedraw(LunokaEmbedViewController* controller) {
    if (EmbeddedProgram* program = _program(controller)) program->requestFrame();
}

int LunokaEmbedHandleTopLevelMessage(LunokaEmbedViewController* controller, void* window,
                                     uint32_t message, uintptr_t wparam, intptr_t lparam,
                                     intptr_t* result) {
    EmbeddedProgram* program = _program(controller);
    if (!program) return 0;
    const std::optional<intptr_t> handled =
        program->handleTopLevelMessage(window, message, wparam, lparam);
    if (!handled) return 0;
    if (result) *result = *handled;
    return 1;
}

void LunokaEmbedSetNextFrameCallback(LunokaEmbedEngine* engine, LunokaEmbedCallback callback,
                                     void* userData) {
    if (EmbeddedProgram* program = _program(engine))
        program->setNextFrameCallback([callback, userData] {
            if (callback) callback(userData);
        });
}

void LunokaEmbedReloadSystemFonts(LunokaEmbedEngine* engine) {
    if (EmbeddedProgram* program = _program(engine)) program->reloadSystemFonts();
}

LunokaEmbedRegistrar* LunokaEmbedGetRegistrar(LunokaEmbedEngine* engine, const char* pluginName) {
    EmbeddedProgram* program = _program(engine);
    if (!program || program->hasExited()) return nullptr;
    return reinterpret_cast<LunokaEmbedRegistrar*>(
        program->plugin(QString::fromUtf8(pluginName ? pluginName : "")));
}

unsigned LunokaEmbedGetDpiForMonitor(void* monitor) { return embeddedDpiForMonitor(monitor); }

void LunokaEmbedResyncOutputStreams(void) {
    // Qt writes through the C run-time library's streams, which the host reopened.
}

void LunokaEmbedRegistrarAddMessageDelegate(LunokaEmbedRegistrar* registrar,
                                            LunokaEmbedMessageDelegate delegate, void* userData,
                                            LunokaEmbedRelease release) {
    _plugin(registrar)->addDelegate(delegate, userData, release);
}

void LunokaEmbedRegistrarSetMethodHandler(LunokaEmbedRegistrar* registrar,
                                          LunokaEmbedMethodHandler handler, void* userData,
                                          LunokaEmbedRelease release) {
    _plugin(registrar)->setHandler(handler, userData, release);
}

void LunokaEmbedRegistrarSendEvent(LunokaEmbedRegistrar* registrar, const char* event,
                                   const char* const* values, int count) {
    EmbeddedPlugin* plugin = _plugin(registrar);
    QStringList texts;
    for (int i = 0; i < count; ++i) texts.append(QString::fromUtf8(values[i] ? values[i] : ""));
    if (plugin->events) plugin->events(QString::fromUtf8(event ? event : ""), texts);
}

void LunokaEmbedReplySuccess(LunokaEmbedReply* reply, const char* value) {
    reply->answer = QStringLiteral("ok:") + QString::fromUtf8(value ? value : "");
}

void LunokaEmbedReplyError(LunokaEmbedReply* reply, const char* code, const char* message) {
    reply->answer = QStringLiteral("error:") + QString::fromUtf8(code ? code : "") +
                    QLatin1Char(':') + QString::fromUtf8(message ? message : "");
}

void LunokaEmbedReplyNotImplemented(LunokaEmbedReply* reply) {
    reply->answer = QStringLiteral("notImplemented");
}

}  // extern "C"
