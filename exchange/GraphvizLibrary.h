// Graphviz's library, loaded the first time a picture is drawn: most starts
// of the program draw none, and loading it with the program would cost every
// start a millisecond.
#pragma once

#include <graphviz/gvc.h>

#include <string>

namespace zelvane {

struct GraphvizLibrary {
    decltype(&::gvContext) context;
    decltype(&::agseterrf) setErrorFunction;
    decltype(&::agseterr) setErrorLevel;
    decltype(&::agmemread) readGraph;
    decltype(&::agget) attribute;
    decltype(&::gvLayout) layout;
    decltype(&::gvRenderData) render;
    decltype(&::gvFreeRenderData) freeRender;
    decltype(&::gvFreeLayout) freeLayout;
    decltype(&::agclose) closeGraph;
};

// The library's functions, loaded once; null with `error` set (Chinese) when
// the library or one of them is missing.
const GraphvizLibrary* LoadGraphviz(std::string& error);

}  // namespace zelvane
