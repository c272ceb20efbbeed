// The window tests' headers: Qt's and QtTest's, compiled once.
#include "QtHeaders.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
