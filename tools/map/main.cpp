// zelvane-map: inspect, check, lay out, search and repair maps without the window.
#include <CLI/CLI.hpp>
#include <iostream>

#include "store/FileError.h"
#include "tools/map/Commands.h"

using namespace zelvane::maptool;

int main(int argc, char** argv) {
    CLI::App app{"zelvane-map: inspect, check and repair Zelvane maps (.zelv)"};
    app.require_subcommand(1);
    std::string file, out, text;
    bool json = false, save = false, halfUnreachable = false;
    int node = -1, presses = 1, count = 1023;
    unsigned seed = 1;
    std::vector<std::string> steps;

    auto* check = app.add_subcommand("check", "load the map; exit 0 sound, 1 repaired, 2 refused");
    check->add_option("FILE", file)->required();
    auto* dump = app.add_subcommand("dump", "print Count, Root and every record");
    dump->add_option("FILE", file)->required();
    dump->add_flag("--json", json);
    auto* view = app.add_subcommand("view", "lay the grid out, apply navigation steps, print it");
    view->add_option("FILE", file)->required();
    view->add_option("--node", node, "node in the centre (default: the root)")->check(CLI::Range(0, 1023));
    view->add_option("--step", steps,
                     "click:C,R back forward root away:C,R closer:C,R (repeatable, in order)");
    view->add_flag("--json", json);
    view->add_flag("--save", save, "write the map back, as leaving it in the program does");
    auto* compact = app.add_subcommand("compact", "drop nodes not connected to the root, pack the rest");
    compact->add_option("FILE", file)->required();
    compact->add_option("-o,--output", out, "write here instead of FILE");
    auto* search = app.add_subcommand("search", "press Enter in the search box, print what is shown");
    search->add_option("FILE", file)->required();
    search->add_option("TEXT", text)->required();
    search->add_option("--presses", presses)->check(CLI::Range(1, 100000));
    auto* sample = app.add_subcommand("sample", "write the sample map for a new user");
    sample->add_option("OUT", out)->required();
    std::string dataDir = ".";
    sample->add_option("--data", dataDir, "folder for the sample's folder and text file");
    auto* generate = app.add_subcommand("generate", "write a random map with realistic strings");
    generate->add_option("OUT", out)->required();
    generate->add_option("--count", count)->check(CLI::Range(0, 1023));
    generate->add_option("--seed", seed);
    generate->add_flag("--half-unreachable", halfUnreachable);

    CLI11_PARSE(app, argc, argv);
    try {
        if (*check) return Check(file);
        if (*dump) return Dump(file, json);
        if (*view) return View(file, node, steps, json, save);
        if (*compact) return CompactMap(file, out);
        if (*search) return Search(file, text, presses);
        if (*sample) return Sample(out, dataDir);
        if (*generate) return Generate(out, count, seed, halfUnreachable);
    } catch (const std::exception& e) {
        std::cerr << "zelvane-map: " << e.what() << "\n";
        return 2;
    }
    return 0;
}
