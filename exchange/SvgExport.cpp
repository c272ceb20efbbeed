// SVG of the whole graph, laid out and drawn by Graphviz's library (libgvc)
// from the DOT text, so the picture and the DOT file always agree.
#include <graphviz/gvc.h>

#include <mutex>

#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"
#include "exchange/Export.h"

namespace zelvane {
namespace {

// Graphviz keeps global state: one drawing at a time, its messages collected.
std::mutex gGraphvizLock;
std::string gGraphvizErrors;

int CollectError(char* message) {
    gGraphvizErrors += message;
    return 0;
}

// One context for the process: making one reads the plug-in configuration,
// and freeing it does not give all of that back.
GVC_t* Context() {
    static GVC_t* gvc = gvContext();
    return gvc;
}

}  // namespace

std::string ExportSvg(const TNodes& map) {
    std::lock_guard lock(gGraphvizLock);
    gGraphvizErrors.clear();
    agseterrf(CollectError);
    agseterr(AGERR);
    const std::string dot = ExportDot(map);
    GVC_t* gvc = Context();
    if (!gvc) throw ExchangeError("Graphviz无法启动");
    Agraph_t* graph = agmemread(dot.c_str());
    if (!graph) throw ExchangeError("Graphviz无法读取图：" + OneLine(gGraphvizErrors));
    const char* engine = agget(graph, const_cast<char*>("layout"));
    std::string svg;
    if (gvLayout(gvc, graph, engine && *engine ? engine : "dot") == 0) {
        char* data = nullptr;
        unsigned int length = 0;
        if (gvRenderData(gvc, graph, "svg", &data, &length) == 0 && data)
            svg.assign(data, length);
        gvFreeRenderData(data);
        gvFreeLayout(gvc, graph);
    }
    agclose(graph);
    if (svg.empty()) throw ExchangeError("Graphviz无法画出图：" + OneLine(gGraphvizErrors));
    return svg;
}

}  // namespace zelvane
