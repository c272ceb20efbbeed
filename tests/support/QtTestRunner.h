// Several QtTest classes in one program, each run in a process of its own as
// QTEST_MAIN would run it: a file registers its class with ZELVANE_QTEST, and
// the program's first argument names the class to run (with one class
// registered, the name may be left out). One program a folder instead of one
// a class saves a link and a code-generation step per class.
#pragma once

#include <QObject>
#include <memory>

namespace zelvane::testing {

using QtTestFactory = std::unique_ptr<QObject> (*)();

// Adds a class under its name without namespaces ("a::B" -> "B").
bool RegisterQtTest(const char* qualifiedName, QtTestFactory make);

}  // namespace zelvane::testing

#define ZELVANE_QTEST_JOIN2(a, b) a##b
#define ZELVANE_QTEST_JOIN(a, b) ZELVANE_QTEST_JOIN2(a, b)
#define ZELVANE_QTEST(TestClass)                                                          \
    namespace {                                                                           \
    const bool ZELVANE_QTEST_JOIN(registered_, __COUNTER__) = zelvane::testing::RegisterQtTest( \
        #TestClass, [] { return std::unique_ptr<QObject>(new TestClass); });              \
    }
