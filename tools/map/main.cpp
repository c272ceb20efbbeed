// zelvane-map: inspect, check, lay out, search and repair maps without the window.
#include <CLI/CLI.hpp>
#include <iostream>

#include "store/FileError.h"
#include "tools/map/Commands.h"

using namespace zelvane::maptool;

// Parses exactly one subcommand with CLI11 and dispatches to its command function, whose return
// value becomes the exit status. Any std::exception escaping a command ends the program with
// status 2 and its message on stderr.
int main(int argc, char** argv) {
    CLI::App app{"zelvane-map: inspect, check and repair Zelvane maps (.zelv)"};
    // With one subcommand required, a bare call or two subcommands is a parse error that
    // CLI11_PARSE reports.
    app.require_subcommand(1);
    // These variables are shared by the subcommands, so each one is filled only by whichever
    // subcommand was parsed; text, for example, is search's TEXT or import's SOURCE.
    std::string file, out, text;
    bool json = false, save = false, halfUnreachable = false;
    // node -1 means the root in View; count 1023 is generate's largest allowed count.
    int node = -1, presses = 1, count = 1023;
    unsigned seed = 1;
    std::vector<std::string> steps;

    auto* check =
        app.add_subcommand("check", "load the map; exit 0 sound, 1 repaired, 2 refused (says why)");
    check->add_option("FILE", file)->required();
    bool attachments = false;
    std::string base, format, into, folder;
    // Stays -1 when --under is not given; Import receives it unchanged.
    int under = -1;
    // With --attachments, check runs CheckAttachments instead of Check, with exit codes of its
    // own.
    check->add_flag("--attachments", attachments,
                    "list nodes whose file or folder is gone; exit 0 none, 1 some");
    check->add_option("--base", base,
                      "folder relative attachments start from (default: the map's, then .)");
    auto* dump = app.add_subcommand("dump", "print Count, Root and every record");
    dump->add_option("FILE", file)->required();
    dump->add_flag("--json", json);
    auto* view = app.add_subcommand("view", "lay the grid out, apply navigation steps, print it");
    view->add_option("FILE", file)->required();
    // The range only bounds the number; View still refuses nodes above the map's Count.
    view->add_option("--node", node, "node in the centre (default: the root)")
        ->check(CLI::Range(0, 1023));
    view->add_option("--step", steps,
                     "click:C,R back forward root away:C,R closer:C,R (repeatable, in order)");
    view->add_flag("--json", json);
    view->add_flag("--save", save, "write the map back, as leaving it in the program does");
    auto* compact =
        app.add_subcommand("compact", "drop nodes not connected to the root, pack the rest");
    compact->add_option("FILE", file)->required();
    compact->add_option("-o,--output", out, "write here instead of FILE");
    auto* search =
        app.add_subcommand("search", "press Enter in the search box, print what is shown");
    search->add_option("FILE", file)->required();
    search->add_option("TEXT", text)->required();
    search->add_option("--presses", presses)->check(CLI::Range(1, 100000));
    auto* sample = app.add_subcommand("sample", "write the sample map for a new user");
    sample->add_option("OUT", out)->required();
    std::string dataDir = ".";
    sample->add_option("--data", dataDir, "folder for the sample's folder and text file");
    auto* backups = app.add_subcommand("backups", "list the versions kept before FILE was written");
    backups->add_option("FILE", file)->required();
    // Stays 0 when --restore is absent; the range check applies only to a given value.
    int restore = 0;
    backups->add_option("--restore", restore, "make backup N (1 = newest) the file again")
        ->check(CLI::Range(1, 1000));
    auto* generate = app.add_subcommand("generate", "write a random map with realistic strings");
    generate->add_option("OUT", out)->required();
    generate->add_option("--count", count)->check(CLI::Range(0, 1023));
    generate->add_option("--seed", seed);
    generate->add_flag("--half-unreachable", halfUnreachable);
    bool extremes = false;
    generate->add_flag("--extremes", extremes, "1023 nodes with every field at its extremes");

    auto* exportMap =
        app.add_subcommand("export", "write the map as json, opml, mm, md, dot or svg");
    exportMap->add_option("FILE", file)->required();
    exportMap->add_option("--format", format, "json opml mm md dot svg")->required();
    exportMap->add_option("-o,--output", out, "file to write (default: standard output)");
    auto* importMap =
        app.add_subcommand("import", "make a map from json, opml, mm, bookmarks or a folder");
    // Shares text with search's TEXT, which is harmless because only one subcommand is parsed.
    importMap->add_option("SOURCE", text)->required();
    importMap->add_option("--format", format, "json opml mm bookmarks folder (default: guessed)");
    importMap->add_option("-o,--output", out, "the new map");
    importMap->add_option("--into", into, "an existing map to add to");
    importMap->add_option("--under", under, "the node of --into that gets the entries as sons")
        ->check(CLI::Range(0, 65535));
    auto* relinkMap =
        app.add_subcommand("relink", "find moved attachments under a folder and relink them");
    relinkMap->add_option("FILE", file)->required();
    relinkMap->add_option("--search", folder, "folder to look in")->required();
    relinkMap->add_option("--base", base,
                          "folder relative attachments start from (default: the map's, then .)");
    relinkMap->add_option("-o,--output", out, "write here instead of FILE");

    // diff and merge reuse mapA and mapB: for merge they hold BASE and OURS, and mapC holds
    // THEIRS.
    std::string mapA, mapB, mapC;
    std::vector<std::string> takeTheirs;
    auto* diffMaps = app.add_subcommand("diff", "what changed from map A to map B; exit 0 same, 1 different");
    diffMaps->add_option("A", mapA)->required();
    diffMaps->add_option("B", mapB)->required();
    diffMaps->add_flag("--json", json);
    auto* mergeMaps = app.add_subcommand(
        "merge", "merge OURS and THEIRS, both edited from BASE; exit 0 clean, 1 conflicts, 2 refused");
    mergeMaps->add_option("BASE", mapA)->required();
    mergeMaps->add_option("OURS", mapB)->required();
    mergeMaps->add_option("THEIRS", mapC)->required();
    mergeMaps->add_option("-o,--output", out, "the merged map")->required();
    mergeMaps->add_flag("--json", json);
    mergeMaps->add_option("--theirs", takeTheirs, "key of a conflict to decide for THEIRS (repeatable)");

    // On a parse error or --help this returns from main with CLI11's own exit code, before any
    // command runs.
    CLI11_PARSE(app, argc, argv);
    try {
        // Exactly one subcommand was parsed, so only one of these tests is true and the order of
        // the branches has no effect.
        if (*check) return attachments ? CheckAttachments(file, base) : Check(file);
        if (*exportMap) return Export(file, format, out);
        if (*importMap) return Import(text, format, out, into, under);
        if (*relinkMap) return RelinkMap(file, folder, base, out);
        if (*diffMaps) return DiffMaps(mapA, mapB, json);
        if (*mergeMaps) return MergeMaps(mapA, mapB, mapC, out, json, takeTheirs);
        if (*dump) return Dump(file, json);
        if (*view) return View(file, node, steps, json, save);
        if (*compact) return CompactMap(file, out);
        if (*search) return Search(file, text, presses);
        if (*sample) return Sample(out, dataDir);
        if (*backups) return ListBackups(file, restore);
        // --extremes takes precedence, so --count and --half-unreachable are ignored with it.
        if (*generate)
            return extremes ? GenerateExtreme(out, seed)
                            : Generate(out, count, seed, halfUnreachable);
    } catch (const std::exception& e) {
        // Covers the runtime_errors that View throws for a bad step or node, among others.
        std::cerr << "zelvane-map: " << e.what() << "\n";
        return 2;
    }
    // Reached only when no subcommand test above is true.
    return 0;
}
