/*
 * Loads libmpv at run time and supplies the mpv_* functions the player calls. opened() calls
 * dlopen once per process under a once_flag and keeps either the handle or the loader's error
 * text; load() reports that error. Each exported mpv_* function resolves its real symbol on its
 * first call and caches it in a function-local static. When the library or the symbol is missing,
 * the function returns a fixed failure value, so callers see ordinary libmpv failure results
 * instead of calling through a null pointer.
 */
#include "screen/player/engine/mpv_library.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <dlfcn.h>

#include <mutex>

namespace {

struct Opened
{
    void *handle = nullptr;
    QString error;
};

const Opened &opened()
{
    // Static locals together with call_once make the open happen exactly once, even across
    // threads. A failed open therefore stays failed for the whole process.
    static Opened library;
    static std::once_flag once;
    // RTLD_NOW resolves every libmpv symbol at open time, so a missing dependency fails here
    // rather than on a first call. RTLD_LOCAL keeps libmpv's symbols from being used to resolve
    // other libraries.
    std::call_once(once, [] {
        // The major version the headers were written for.
        library.handle = dlopen("libmpv.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library.handle)
            library.error = QString::fromLocal8Bit(dlerror());
    });
    return library;
}

void *symbol(const char *name)
{
    const Opened &library = opened();
    // The lookup is done on libmpv's own handle; without a handle, every lookup gives null.
    return library.handle ? dlsym(library.handle, name) : nullptr;
}

} // namespace

namespace MpvLibrary {

std::optional<QString> load()
{
    const Opened &library = opened();
    // On failure this returns the dlerror text captured when the open failed.
    if (library.handle)
        return std::nullopt;
    return library.error;
}

} // namespace MpvLibrary

// Each forwards to libmpv's own function; without the library they fail as libmpv reports failures.
#define ZELMORA_MPV_FORWARD(ret, name, params, args, fallback)                                           \
    ret name params                                                                                     \
    {                                                                                                   \
        static const auto real = reinterpret_cast<decltype(&::name)>(symbol(#name));                    \
        if (!real)                                                                                      \
            return fallback;                                                                            \
        return real args;                                                                               \
    }

extern "C" {

// The first call of any forwarder opens the library through symbol(), just as load() does. A null
// lookup is cached as well, so that function keeps returning its fallback. mpv_client_api_version
// falls back to 0, which fails the major version comparison in the start-up check. Functions
// returning int fall back to MPV_ERROR_UNINITIALIZED, pointer-returning ones fall back to null,
// and void ones do nothing.
ZELMORA_MPV_FORWARD(unsigned long, mpv_client_api_version, (void), (), 0)
ZELMORA_MPV_FORWARD(const char *, mpv_error_string, (int error), (error), "unknown error")
ZELMORA_MPV_FORWARD(mpv_handle *, mpv_create, (void), (), nullptr)
ZELMORA_MPV_FORWARD(int, mpv_initialize, (mpv_handle * ctx), (ctx), MPV_ERROR_UNINITIALIZED)
ZELMORA_MPV_FORWARD(void, mpv_destroy, (mpv_handle * ctx), (ctx), void())
ZELMORA_MPV_FORWARD(void, mpv_terminate_destroy, (mpv_handle * ctx), (ctx), void())
ZELMORA_MPV_FORWARD(int, mpv_set_option_string, (mpv_handle * ctx, const char *name, const char *data),
                    (ctx, name, data), MPV_ERROR_UNINITIALIZED)
ZELMORA_MPV_FORWARD(int, mpv_set_property_async,
                    (mpv_handle * ctx, uint64_t reply_userdata, const char *name, mpv_format format, void *data),
                    (ctx, reply_userdata, name, format, data), MPV_ERROR_UNINITIALIZED)
ZELMORA_MPV_FORWARD(int, mpv_command_async, (mpv_handle * ctx, uint64_t reply_userdata, const char **args),
                    (ctx, reply_userdata, args), MPV_ERROR_UNINITIALIZED)
ZELMORA_MPV_FORWARD(int, mpv_observe_property,
                    (mpv_handle * mpv, uint64_t reply_userdata, const char *name, mpv_format format),
                    (mpv, reply_userdata, name, format), MPV_ERROR_UNINITIALIZED)
ZELMORA_MPV_FORWARD(int, mpv_unobserve_property, (mpv_handle * mpv, uint64_t registered_reply_userdata),
                    (mpv, registered_reply_userdata), MPV_ERROR_UNINITIALIZED)
ZELMORA_MPV_FORWARD(void, mpv_set_wakeup_callback, (mpv_handle * ctx, void (*cb)(void *d), void *d), (ctx, cb, d),
                    void())
ZELMORA_MPV_FORWARD(mpv_event *, mpv_wait_event, (mpv_handle * ctx, double timeout), (ctx, timeout), nullptr)
ZELMORA_MPV_FORWARD(int, mpv_render_context_create,
                    (mpv_render_context * *res, mpv_handle *mpv, mpv_render_param *params), (res, mpv, params),
                    MPV_ERROR_UNINITIALIZED)
ZELMORA_MPV_FORWARD(void, mpv_render_context_free, (mpv_render_context * ctx), (ctx), void())
ZELMORA_MPV_FORWARD(int, mpv_render_context_get_info, (mpv_render_context * ctx, mpv_render_param param),
                    (ctx, param), MPV_ERROR_UNINITIALIZED)
ZELMORA_MPV_FORWARD(int, mpv_render_context_render, (mpv_render_context * ctx, mpv_render_param *params),
                    (ctx, params), MPV_ERROR_UNINITIALIZED)
ZELMORA_MPV_FORWARD(void, mpv_render_context_set_update_callback,
                    (mpv_render_context * ctx, mpv_render_update_fn callback, void *callback_ctx),
                    (ctx, callback, callback_ctx), void())
ZELMORA_MPV_FORWARD(uint64_t, mpv_render_context_update, (mpv_render_context * ctx), (ctx), 0)

} // extern "C"
