// view and search: the grid as the window would show it.
#include <iomanip>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "codec/Gb18030.h"
#include "store/MapFile.h"
#include "tools/map/Commands.h"
#include "tools/map/Text.h"
#include "view/History.h"
#include "view/Layout.h"
#include "view/Navigation.h"
#include "view/Search.h"

namespace zelvane::maptool {
namespace {

using nlohmann::json;

// Parses "C,R" into the grid selection and throws on a missing comma, trailing text or a cell off
// the grid. SelNode comes from CellNode, so an empty cell selects node 0.
void SelectCell(MapState& state, const std::string& step, const std::string& where) {
    int col = -1, row = -1;
    char comma = 0;
    std::istringstream in(where);
    // "3,4" reads col 3 and row 4 and ends the stream, so eof is set; "3,4x" or "3,4 " leave input
    // unread and are refused.
    if (!(in >> col >> comma >> row) || comma != ',' || !in.eof() || col < 0 ||
        col >= kGridCols || row < 0 || row >= kGridRows)
        throw std::runtime_error("bad cell in step \"" + step + "\" (want C,R with C 0..10, R 0..28)");
    state.grid.SelCol = col;
    state.grid.SelRow = row;
    state.grid.SelNode = state.grid.CellNode[col][row];
}

// Splits the step at its first colon. back, forward and root ignore any cell; click, away and
// closer first select the cell. For example "away:2,5" selects column 2, row 5 and then calls
// MoveAwayClick.
void ApplyStep(MapState& state, const std::string& step, ViewUi& ui) {
    const std::size_t colon = step.find(':');
    const std::string verb = step.substr(0, colon);
    const std::string where = colon == std::string::npos ? "" : step.substr(colon + 1);
    if (verb == "back") return BackClick(state, ui);
    if (verb == "forward") return ForwardClick(state, ui);
    if (verb == "root") return RootClick(state, ui);
    if (verb != "click" && verb != "away" && verb != "closer")
        throw std::runtime_error("unknown step \"" + step + "\"");
    SelectCell(state, step, where);
    if (state.grid.SelNode == 0) return;  // a press on an empty cell does nothing
    if (verb == "click") GoToSelected(state, ui);
    if (verb == "away") MoveAwayClick(state, ui);
    if (verb == "closer") MoveCloserClick(state, ui);
}

// Writes the view as one JSON line. cells is column-major, each column holding kGridRows entries,
// and a name is added only for nodes 1..kSlotCount-1.
void PrintJson(const MapState& state) {
    json cells = json::array();
    for (int c = 0; c < kGridCols; ++c) {
        json column = json::array();
        for (int r = 0; r < kGridRows; ++r) {
            int n = state.grid.CellNode[c][r];
            column.push_back(n > 0 && n < kSlotCount
                                 ? json{{"node", n}, {"name", JsonText(state.Nodes().Items[n].Name)}}
                                 : json{{"node", n}});
        }
        cells.push_back(column);
    }
    std::cout << json{{"midcol", state.grid.MidCol},
                      {"curnode", state.grid.CurNode()},
                      {"history", state.history.History},
                      {"historypos", state.history.HistoryPos},
                      {"back", BackEnabled(state.history)},
                      {"forward", ForwardEnabled(state.history)},
                      {"cells", cells}}
                     .dump()
              << "\n";
}

// Prints one line per row, each cell as its node number and name or "." when empty, then the
// middle column, the history list, its position and whether back and forward are enabled.
void PrintTable(const MapState& state) {
    for (int r = 0; r < kGridRows; ++r) {
        std::cout << std::setw(2) << r;
        for (int c = 0; c < kGridCols; ++c) {
            int n = state.grid.CellNode[c][r];
            std::string cell = n > 0 ? std::to_string(n) + " " + DisplayText(state.Nodes().Items[n].Name) : ".";
            std::cout << " | " << cell;
        }
        std::cout << "\n";
    }
    std::cout << "midcol " << state.grid.MidCol << ", history";
    for (Word h : state.history.History) std::cout << " " << h;
    std::cout << ", position " << state.history.HistoryPos << ", back "
              << (BackEnabled(state.history) ? "on" : "off") << ", forward "
              << (ForwardEnabled(state.history) ? "on" : "off") << "\n";
}

}  // namespace

// Loads the map and centres the chosen node, the root when node is negative. It replays the steps
// in order, prints the grid, and with save writes the nodes back through SaveChecked using the
// KnownFile filled at load.
int View(const std::string& file, int node, const std::vector<std::string>& steps, bool asJson,
         bool save) {
    MapState state;
    KnownFile known;
    LoadMap(state, file, nullptr, &known);
    NullViewUi ui;
    if (node < 0) node = state.Nodes().Root;
    // Only numbers above Count are refused here; main already limits --node to 0..1023.
    if (node > state.Nodes().Count) throw std::runtime_error("no node " + std::to_string(node));
    ShowInCentre(state, node, ui);
    // Steps run in the order given, each on the state the previous one left, so "click" then
    // "back" returns to the centred node's view.
    for (const std::string& step : steps) ApplyStep(state, step, ui);
    asJson ? PrintJson(state) : PrintTable(state);
    if (save) SaveChecked(state.Nodes(), known);
    return 0;
}

// Encodes the UTF-8 text as GB18030, then presses Enter presses times, printing the node each
// press shows or "-" when SearchEnter returns 0 or less.
int Search(const std::string& file, const std::string& text, int presses) {
    MapState state;
    LoadMap(state, file);
    NullViewUi ui;
    const std::string query = Utf8ToGb18030(text);
    // Called once before any press, as after typing the text.
    SearchTextChanged(state);
    for (int k = 0; k < presses; ++k) {
        int shown = SearchEnter(state, query, ui);
        if (shown > 0)
            std::cout << shown << " " << DisplayText(state.Nodes().Items[shown].Name) << "\n";
        else
            std::cout << "-\n";
    }
    return 0;
}

}  // namespace zelvane::maptool
