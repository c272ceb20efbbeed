/*
 * Opens libgvc at run time and fills a table of function pointers with dlsym. The first call does
 * the loading and caches either the table or the error text in a function-local static, so later
 * calls neither reload nor retry after a failure.
 */
#include "exchange/GraphvizLibrary.h"

#include <dlfcn.h>

namespace zelvane {
namespace {

struct Loaded {
    GraphvizLibrary functions{};
    std::string error;
};

// Looks up one symbol; every lookup runs, but only the first missing name is kept, so the message
// names the earliest gap.
template <typename F>
bool Find(void* handle, const char* name, F& function, std::string& error) {
    function = reinterpret_cast<F>(::dlsym(handle, name));
    if (!function && error.empty()) error = std::string("Graphviz库中没有") + name;
    return function != nullptr;
}

Loaded Load() {
    Loaded loaded;
    void* handle = nullptr;
    // The run-time name Debian's libgvc6 installs, then the development link.
    for (const char* name : {"libgvc.so.6", "libgvc.so"})
        if ((handle = ::dlopen(name, RTLD_NOW | RTLD_GLOBAL))) break;
    // The reason from dlerror, when there is one, follows the message after a colon.
    if (!handle) {
        const char* why = ::dlerror();
        loaded.error =
            std::string("没有找到Graphviz库（libgvc）") + (why ? "：" : "") + (why ? why : "");
        return loaded;
    }
    GraphvizLibrary& f = loaded.functions;
    std::string& e = loaded.error;
    // The ag* functions live in libcgraph, which libgvc brings along.
    Find(handle, "gvContext", f.context, e);
    Find(handle, "agseterrf", f.setErrorFunction, e);
    Find(handle, "agseterr", f.setErrorLevel, e);
    Find(handle, "agmemread", f.readGraph, e);
    Find(handle, "agget", f.attribute, e);
    Find(handle, "gvLayout", f.layout, e);
    Find(handle, "gvRenderData", f.render, e);
    Find(handle, "gvFreeRenderData", f.freeRender, e);
    Find(handle, "gvFreeLayout", f.freeLayout, e);
    Find(handle, "agclose", f.closeGraph, e);
    // The handle is never closed, so the pointers stay valid for the whole process; any failed
    // lookup leaves the error set.
    return loaded;
}

}  // namespace

const GraphvizLibrary* LoadGraphviz(std::string& error) {
    static const Loaded loaded = Load();  // once: the library stays for the process
    error = loaded.error;
    // Null whenever loading failed; callers must check before using any pointer.
    return loaded.error.empty() ? &loaded.functions : nullptr;
}

}  // namespace zelvane
