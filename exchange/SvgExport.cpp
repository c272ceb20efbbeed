// SVG of the whole graph, laid out and drawn by Graphviz's library (libgvc)
// from the DOT text, so the picture and the DOT file always agree.
#include <mutex>

#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"
#include "exchange/Export.h"
#include "exchange/GraphvizLibrary.h"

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
GVC_t* Context(const GraphvizLibrary& gv) {
    static GVC_t* gvc = gv.context();
    return gvc;
}

}  // namespace

std::string ExportSvg(const TNodes& map) {
    std::lock_guard lock(gGraphvizLock);
    std::string missing;
    const GraphvizLibrary* gv = LoadGraphviz(missing);
    if (!gv) throw ExchangeError(missing);
    gGraphvizErrors.clear();
    gv->setErrorFunction(CollectError);
    gv->setErrorLevel(AGERR);
    const std::string dot = ExportDot(map);
    GVC_t* gvc = Context(*gv);
    if (!gvc) throw ExchangeError("Graphviz无法启动");
    Agraph_t* graph = gv->readGraph(dot.c_str());
    if (!graph) throw ExchangeError("Graphviz无法读取图：" + OneLine(gGraphvizErrors));
    const char* engine = gv->attribute(graph, const_cast<char*>("layout"));
    std::string svg;
    if (gv->layout(gvc, graph, engine && *engine ? engine : "dot") == 0) {
        char* data = nullptr;
        unsigned int length = 0;
        if (gv->render(gvc, graph, "svg", &data, &length) == 0 && data) svg.assign(data, length);
        gv->freeRender(data);
        gv->freeLayout(gvc, graph);
    }
    gv->closeGraph(graph);
    if (svg.empty()) throw ExchangeError("Graphviz无法画出图：" + OneLine(gGraphvizErrors));
    return svg;
}

}  // namespace zelvane
