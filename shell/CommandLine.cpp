/*
 * Splits argv into Qt's own options and the program's own arguments. Qt's options are passed on to
 * Qt in order with their values; the program's arguments are parsed by CLI11 into an action or a
 * map path. A parse error becomes a Fail action with a message, help and version become Print with
 * the text to show, and a relative map path is made absolute against the given working directory.
 * With no arguments of the program's own, CLI11 is not run and the result keeps its defaults.
 */
#include "shell/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cstring>
#include <filesystem>

namespace zelvane {
namespace {

// Qt's own options (single dash), and whether each takes a value: they go on
// to Qt untouched.
struct QtOption {
    // Matched by exact spelling only: "--platform" or "-platform=xcb" is not found and goes to the
    // program's own arguments.
    const char* name;
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"-platform", true},        {"-platformpluginpath", true},
    {"-platformtheme", true},   {"-plugin", true},
    {"-display", true},         {"-style", true},
    {"-stylesheet", true},      {"-session", true},
    {"-qwindowgeometry", true}, {"-qwindowicon", true},
    {"-qwindowtitle", true},    {"-reverse", false},
    {"-widgetcount", false},    {"-qmljsdebugger", true},
    {"-nograb", false},         {"-dograb", false},
    {"-sync", false},
};

const QtOption* FindQtOption(const char* arg) {
    for (const QtOption& option : kQtOptions)
        if (std::strcmp(arg, option.name) == 0) return &option;
    return nullptr;
}

// Printed as is for --version, final newline included.
constexpr char kVersion[] = "zelvane 0.91\n";

}  // namespace

std::string HelpText() {
    return "Usage: zelvane [MAP]\n"
           "       zelvane --toggle | --show | --quit\n"
           "\n"
           "Keeps a personal network of nodes and opens what they point to.\n"
           "\n"
           "  MAP        open this map file; when the program is already running,\n"
           "             the running instance opens it\n"
           "  --toggle   show the running window, or hide it when it is in front\n"
           "             (starts the program when it is not running)\n"
           "  --show     bring the running window to the front (starts the program\n"
           "             when it is not running)\n"
           "  --quit     end the running instance, saving its map\n"
           "  -h, --help     print this help and exit\n"
           "  --version      print the version and exit\n"
           "\n"
           "Global hot key: the key set in the settings dialog (Alt+W by default)\n"
           "shows and hides the window from anywhere. On Wayland desktops without\n"
           "the GlobalShortcuts portal, bind the command\n"
           "    zelvane --toggle\n"
           "to a key in the desktop's keyboard settings (GNOME: Settings > Keyboard >\n"
           "Keyboard Shortcuts > Custom Shortcuts; KDE Plasma: System Settings >\n"
           "Shortcuts > Add New > Command or Script).\n"
           "\n"
           "Settings: zelvane.ini beside the program when it exists there and can be\n"
           "written, otherwise $XDG_CONFIG_HOME/zelvane/zelvane.ini.\n";
}

CommandLine ParseCommandLine(int argc, const char* const* argv, const std::string& workingDir) {
    CommandLine result;
    // Qt expects the program name first; "zelvane" is used when argc is 0.
    result.qtArgs.push_back(argc > 0 ? argv[0] : "zelvane");
    std::vector<std::string> ours;
    for (int i = 1; i < argc; ++i) {
        if (const QtOption* option = FindQtOption(argv[i])) {
            result.qtArgs.push_back(argv[i]);
            // Only -platform sets this flag; other Qt options leave it false.
            if (std::strcmp(option->name, "-platform") == 0) result.qtPlatformChosen = true;
            // The next argument is taken as the value whatever it looks like, so "-style Fusion
            // a.map" passes "-style Fusion" to Qt and leaves "a.map" to the program. A
            // value-taking option that comes last is passed alone.
            if (option->takesValue && i + 1 < argc) result.qtArgs.push_back(argv[++i]);
            continue;
        }
        ours.push_back(argv[i]);
    }
    if (ours.empty()) return result;  // nothing of ours: open the remembered map

    CLI::App app{"zelvane"};
    // Called without a name, this removes CLI11's built-in help flag, so -h and --help are
    // ordinary flags that select HelpText.
    app.set_help_flag();  // our own text, below
    bool help = false, version = false, toggle = false, show = false, quit = false;
    std::string map;
    // Flags take no value: "--toggle=1" is refused rather than read as true.
    for (auto* flag : {app.add_flag("-h,--help", help), app.add_flag("--version", version)})
        flag->disable_flag_override();
    auto* t = app.add_flag("--toggle", toggle)->disable_flag_override();
    auto* s = app.add_flag("--show", show)->disable_flag_override();
    auto* q = app.add_flag("--quit", quit)->disable_flag_override();
    auto* m = app.add_option("MAP", map);
    // Each pair is declared once: the three actions exclude one another and MAP. Help and version
    // exclude nothing and take precedence in the chain below.
    t->excludes(s)->excludes(q)->excludes(m);
    s->excludes(q)->excludes(m);
    q->excludes(m);
    try {
        // CLI11's vector overload consumes arguments from the back, so reversing keeps the user's
        // order.
        std::vector<std::string> reversed(ours.rbegin(), ours.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        result.action = CommandLine::Action::Fail;
        result.text = std::string("zelvane: ") + e.what() + "\nTry 'zelvane --help'.\n";
        return result;
    }
    // When several are set, the order is help, version, toggle, show, quit, then map.
    if (help || version) {
        result.action = CommandLine::Action::Print;
        result.text = help ? HelpText() : kVersion;
    } else if (toggle) {
        result.action = CommandLine::Action::Toggle;
    } else if (show) {
        result.action = CommandLine::Action::Show;
    } else if (quit) {
        result.action = CommandLine::Action::Quit;
    } else if (!map.empty()) {
        std::filesystem::path p(map);
        if (p.is_relative()) p = std::filesystem::path(workingDir) / p;
        // lexically_normal tidies without touching the disk: "../m.map" from "/home/u/docs"
        // becomes "/home/u/m.map".
        result.map = p.lexically_normal().string();
    }
    return result;
}

}  // namespace zelvane
