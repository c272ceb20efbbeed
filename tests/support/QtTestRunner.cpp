/*
 * Keeps a registry of QtTest factories, filled by registrations that run before main. main picks
 * one class by its first argument, removes that argument, and runs the class under a QApplication
 * with QTest::qExec.
 */
#include "QtTestRunner.h"

#include <QApplication>
#include <QtTest>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zelvane::testing {

namespace {

// A function-local static, so registrations from other files' static initializers find it built,
// whatever their order.
std::map<std::string, QtTestFactory>& Registry() {
    static std::map<std::string, QtTestFactory> tests;
    return tests;
}

}  // namespace

bool RegisterQtTest(const char* qualifiedName, QtTestFactory make) {
    std::string name = qualifiedName;
    if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    // A later class with the same short name replaces the earlier one.
    Registry()[name] = make;
    return true;
}

}  // namespace zelvane::testing

int main(int argc, char** argv) {
    const auto& tests = zelvane::testing::Registry();
    std::vector<char*> args(argv, argv + argc);
    auto chosen = tests.end();
    if (argc > 1) chosen = tests.find(argv[1]);
    if (chosen != tests.end()) {
        // Removed so that QtTest never sees the class name among its options.
        args.erase(args.begin() + 1);
    } else if (tests.size() == 1 && (argc == 1 || argv[1][0] == '-')) {
        chosen = tests.begin();
    } else {
        std::fprintf(stderr, "usage: %s CLASS [QtTest options...]\nclasses:", argv[0]);
        for (const auto& [name, make] : tests) std::fprintf(stderr, " %s", name.c_str());
        std::fputc('\n', stderr);
        return 2;
    }
    // `count` leaves out the null entry that ends the list.
    int count = int(args.size());
    args.push_back(nullptr);
    // What QTEST_MAIN does for a widgets test.
    QApplication app(count, args.data());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    const std::unique_ptr<QObject> test = chosen->second();
    return QTest::qExec(test.get(), count, args.data());
}
