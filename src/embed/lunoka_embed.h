#pragma once

/*
 * The embedding interface of the program library: what the Windows host program asks of the
 * hosted view. The library exports these functions with C linkage; the host loads the library
 * at run time and looks them up by name, so every name below is part of the interface.
 *
 * Window handles, message parameters and results are passed as the host's native values
 * (HWND, WPARAM, LPARAM, LRESULT) in integer types of the same size, so the interface
 * itself does not depend on the Windows headers. Texts are UTF-8, paths UTF-16 (wchar_t on
 * Windows). Everything runs on the host's one thread.
 */

#include <stddef.h>
#include <stdint.h>

#ifdef _WIN32
#define LUNOKA_EMBED_EXPORT __declspec(dllexport)
#else
#define LUNOKA_EMBED_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The native plugins' names, and what passes through them. */
#define LUNOKA_EMBED_BATTERY_PLUGIN "lunoka/battery"
#define LUNOKA_EMBED_DROPPED_FILES_PLUGIN "lunoka/dropped_files"
#define LUNOKA_EMBED_DROPPED_FILES_EVENT "dropped" /* values: the paths, in the order dropped */
#define LUNOKA_EMBED_PERMISSIONS_PLUGIN "lunoka/permissions"
#define LUNOKA_EMBED_URL_LAUNCHER_PLUGIN "lunoka/url_launcher"

typedef struct LunokaEmbedViewController LunokaEmbedViewController;
typedef struct LunokaEmbedEngine LunokaEmbedEngine;
typedef struct LunokaEmbedView LunokaEmbedView;
typedef struct LunokaEmbedRegistrar LunokaEmbedRegistrar;
typedef struct LunokaEmbedReply LunokaEmbedReply;

/* What the engine is created from. Paths are relative to the executable's folder. */
typedef struct LunokaEmbedProject {
    const wchar_t* assets_path;
    const wchar_t* icu_data_path;
    const wchar_t* app_library_path;
    const char* const* arguments; /* UTF-8, without the program's own path */
    int argument_count;
    const char* entrypoint; /* null: the default */
    const char* const* switches;
    int switch_count;
} LunokaEmbedProject;

typedef void (*LunokaEmbedCallback)(void* user_data);
typedef void (*LunokaEmbedRelease)(void* user_data);

/* A top-level window message offered to a plugin; nonzero when handled, with `*result` set. */
typedef int (*LunokaEmbedMessageDelegate)(void* window, uint32_t message, uintptr_t wparam,
                                          intptr_t lparam, intptr_t* result, void* user_data);

/* A call from the view to a plugin: answer it once through `reply` before returning. */
typedef void (*LunokaEmbedMethodHandler)(const char* method, const char* argument,
                                         LunokaEmbedReply* reply, void* user_data);

/* Creates the engine from `project` and a view of width x height physical pixels. Never null
 * when the library could be used; the engine or the view of the controller is null when its
 * creation failed, or when the program handed over to a running one (below). */
LUNOKA_EMBED_EXPORT LunokaEmbedViewController* LunokaEmbedCreateViewController(
    int width, int height, const LunokaEmbedProject* project);
/* Nonzero when the program is running already (another process owns its library) and has
 * brought its window forward: the controller has no engine and no view, and the host ends
 * quietly, with exit code 0. */
LUNOKA_EMBED_EXPORT int LunokaEmbedHandedOver(LunokaEmbedViewController* controller);
/* Destroys the view and shuts the engine down. */
LUNOKA_EMBED_EXPORT void LunokaEmbedDestroyViewController(LunokaEmbedViewController* controller);
/* Ends what the library runs beyond its view controllers: its background work and the
 * application object it made. The host calls it once, after destroying its last view
 * controller. Nonzero when that work has ended within the library's wait; zero when some is
 * still running. Either way the library stays loaded until the process ends: its own pools
 * keep their idle threads to the end. */
LUNOKA_EMBED_EXPORT int LunokaEmbedShutdown(void);
LUNOKA_EMBED_EXPORT LunokaEmbedEngine* LunokaEmbedGetEngine(LunokaEmbedViewController* controller);
LUNOKA_EMBED_EXPORT LunokaEmbedView* LunokaEmbedGetView(LunokaEmbedViewController* controller);
/* The view's native window, a child window for the host to embed. */
LUNOKA_EMBED_EXPORT void* LunokaEmbedGetViewWindow(LunokaEmbedView* view);
/* Asks the view to draw again, so that a frame follows. */
LUNOKA_EMBED_EXPORT void LunokaEmbedForceRedraw(LunokaEmbedViewController* controller);
/* Offers a message of the host's top-level window to the engine and its plugins first. */
LUNOKA_EMBED_EXPORT int LunokaEmbedHandleTopLevelMessage(LunokaEmbedViewController* controller,
                                                         void* window, uint32_t message,
                                                         uintptr_t wparam, intptr_t lparam,
                                                         intptr_t* result);
/* Calls `callback` once after the engine's next frame. */
LUNOKA_EMBED_EXPORT void LunokaEmbedSetNextFrameCallback(LunokaEmbedEngine* engine,
                                                         LunokaEmbedCallback callback,
                                                         void* user_data);
LUNOKA_EMBED_EXPORT void LunokaEmbedReloadSystemFonts(LunokaEmbedEngine* engine);
/* Null when the engine is not running. */
LUNOKA_EMBED_EXPORT LunokaEmbedRegistrar* LunokaEmbedGetRegistrar(LunokaEmbedEngine* engine,
                                                                  const char* plugin_name);
/* The DPI of a monitor (an HMONITOR) as the view scales for it; 96 when unknown. */
LUNOKA_EMBED_EXPORT unsigned LunokaEmbedGetDpiForMonitor(void* monitor);
/* The standard streams were reopened (a console was opened): follow them. */
LUNOKA_EMBED_EXPORT void LunokaEmbedResyncOutputStreams(void);

/* Top-level messages go to the delegates, in the order they were added, before the engine's
 * own handling. `release` (may be null) gets `user_data` when the engine shuts down. */
LUNOKA_EMBED_EXPORT void LunokaEmbedRegistrarAddMessageDelegate(LunokaEmbedRegistrar* registrar,
                                                                LunokaEmbedMessageDelegate delegate,
                                                                void* user_data,
                                                                LunokaEmbedRelease release);
/* The plugin's one handler of calls from the view; a later one replaces it. */
LUNOKA_EMBED_EXPORT void LunokaEmbedRegistrarSetMethodHandler(LunokaEmbedRegistrar* registrar,
                                                              LunokaEmbedMethodHandler handler,
                                                              void* user_data,
                                                              LunokaEmbedRelease release);
/* Sends an event with a list of UTF-8 values to the view. */
LUNOKA_EMBED_EXPORT void LunokaEmbedRegistrarSendEvent(LunokaEmbedRegistrar* registrar,
                                                       const char* event, const char* const* values,
                                                       int count);
LUNOKA_EMBED_EXPORT void LunokaEmbedReplySuccess(LunokaEmbedReply* reply, const char* value);
LUNOKA_EMBED_EXPORT void LunokaEmbedReplyError(LunokaEmbedReply* reply, const char* code,
                                               const char* message);
LUNOKA_EMBED_EXPORT void LunokaEmbedReplyNotImplemented(LunokaEmbedReply* reply);

#ifdef __cplusplus
}
#endif
