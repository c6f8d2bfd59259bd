// The program's libzip, opened at the first archive it reads instead of at process start.
//
// Loading libzip at start brought libcrypto with it, and binding the two cost the loader a
// fifth of its work before `main`, for archives the first frame never opens (EPUB, DOCX and
// zipped FB2 books). The program links these definitions in place of the library: each one
// opens libzip once (local scope, so its symbols never join the lookups of everything else)
// and calls the library's own function. Without the library every call fails the way
// libzip's own calls fail on a broken archive, so callers report an unreadable book. A libzip
// function the readers start to call needs its definition here (the program's link says so).
#include <dlfcn.h>
#include <zip.h>

#include <cstring>
#include <mutex>

#ifndef LUNOKA_LIBZIP_SONAME
#define LUNOKA_LIBZIP_SONAME "libzip.so.4"
#endif

namespace {

struct ZipFunctions {
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_error_fini) errorFini = nullptr;
    decltype(&::zip_error_init) errorInit = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    decltype(&::zip_file_strerror) fileStrerror = nullptr;
    decltype(&::zip_fopen_index) fopenIndex = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_get_num_entries) getNumEntries = nullptr;
    decltype(&::zip_open_from_source) openFromSource = nullptr;
    decltype(&::zip_source_buffer_create) sourceBufferCreate = nullptr;
    decltype(&::zip_source_free) sourceFree = nullptr;
    decltype(&::zip_stat_index) statIndex = nullptr;
    decltype(&::zip_stat_init) statInit = nullptr;
    bool loaded = false;
};

template <typename F>
bool resolve(void* handle, const char* name, F& target) {
    target = reinterpret_cast<F>(dlsym(handle, name));
    return target != nullptr;
}

const ZipFunctions& zipFunctions() {
    static const ZipFunctions functions = [] {
        ZipFunctions f;
        void* handle = dlopen(LUNOKA_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return f;
        f.loaded = resolve(handle, "zip_discard", f.discard) &&
                   resolve(handle, "zip_error_fini", f.errorFini) &&
                   resolve(handle, "zip_error_init", f.errorInit) &&
                   resolve(handle, "zip_fclose", f.fclose) &&
                   resolve(handle, "zip_file_strerror", f.fileStrerror) &&
                   resolve(handle, "zip_fopen_index", f.fopenIndex) &&
                   resolve(handle, "zip_fread", f.fread) &&
                   resolve(handle, "zip_get_num_entries", f.getNumEntries) &&
                   resolve(handle, "zip_open_from_source", f.openFromSource) &&
                   resolve(handle, "zip_source_buffer_create", f.sourceBufferCreate) &&
                   resolve(handle, "zip_source_free", f.sourceFree) &&
                   resolve(handle, "zip_stat_index", f.statIndex) &&
                   resolve(handle, "zip_stat_init", f.statInit);
        // A library missing one of them is not used at all (the handle stays open: harmless).
        if (!f.loaded) f = ZipFunctions{};
        return f;
    }();
    return functions;
}

void setMissing(zip_error_t* error) {
    if (!error) return;
    error->zip_err = ZIP_ER_INTERNAL;
    error->sys_err = 0;
}

}  // namespace

extern "C" {

void zip_error_init(zip_error_t* error) {
    const ZipFunctions& f = zipFunctions();
    if (f.loaded) return f.errorInit(error);
    error->zip_err = ZIP_ER_OK;
    error->sys_err = 0;
    error->str = nullptr;
}

void zip_error_fini(zip_error_t* error) {
    // Without the library nothing ever filled in the message.
    const ZipFunctions& f = zipFunctions();
    if (f.loaded) f.errorFini(error);
}

zip_source_t* zip_source_buffer_create(const void* data, zip_uint64_t length, int freeData,
                                       zip_error_t* error) {
    const ZipFunctions& f = zipFunctions();
    if (f.loaded) return f.sourceBufferCreate(data, length, freeData, error);
    setMissing(error);
    return nullptr;
}

void zip_source_free(zip_source_t* source) {
    const ZipFunctions& f = zipFunctions();
    if (f.loaded) f.sourceFree(source);
}

zip_t* zip_open_from_source(zip_source_t* source, int flags, zip_error_t* error) {
    const ZipFunctions& f = zipFunctions();
    if (f.loaded) return f.openFromSource(source, flags, error);
    setMissing(error);
    return nullptr;
}

void zip_discard(zip_t* archive) {
    const ZipFunctions& f = zipFunctions();
    if (f.loaded) f.discard(archive);
}

zip_int64_t zip_get_num_entries(zip_t* archive, zip_flags_t flags) {
    const ZipFunctions& f = zipFunctions();
    return f.loaded ? f.getNumEntries(archive, flags) : -1;
}

void zip_stat_init(zip_stat_t* stat) {
    const ZipFunctions& f = zipFunctions();
    if (f.loaded) return f.statInit(stat);
    std::memset(stat, 0, sizeof *stat);
}

int zip_stat_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* stat) {
    const ZipFunctions& f = zipFunctions();
    return f.loaded ? f.statIndex(archive, index, flags, stat) : -1;
}

zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    const ZipFunctions& f = zipFunctions();
    return f.loaded ? f.fopenIndex(archive, index, flags) : nullptr;
}

zip_int64_t zip_fread(zip_file_t* file, void* buffer, zip_uint64_t length) {
    const ZipFunctions& f = zipFunctions();
    return f.loaded ? f.fread(file, buffer, length) : -1;
}

int zip_fclose(zip_file_t* file) {
    const ZipFunctions& f = zipFunctions();
    return f.loaded ? f.fclose(file) : ZIP_ER_INTERNAL;
}

const char* zip_file_strerror(zip_file_t* file) {
    const ZipFunctions& f = zipFunctions();
    return f.loaded ? f.fileStrerror(file) : "libzip is not available";
}

}  // extern "C"
