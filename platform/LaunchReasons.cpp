/*
 * Builds the Chinese texts shown when a launch fails. Fixed reasons come from small functions.
 * OpenerExitReason maps xdg-open's exit codes 1 to 5 and puts any other code into its text.
 * ProgramStartReason examines the program after a failed start: the work folder, existence, the
 * execute permission and a script's interpreter, in that order, then a general reason.
 */
#include "platform/LaunchReasons.h"

#include <QFile>
#include <QFileInfo>

namespace zelvane {

QString MissingTargetReason() { return QStringLiteral("找不到这个文件或文件夹"); }
QString EmptyTargetReason() { return QStringLiteral("没有指定要打开的文件或网址"); }
QString BadAddressReason() { return QStringLiteral("网址的格式不正确"); }
QString NoOpenerReason() { return QStringLiteral("系统中没有能打开它的程序"); }
QString OpenerStartReason() { return QStringLiteral("系统的打开程序（xdg-open）无法启动"); }
QString OpenerCrashedReason() { return QStringLiteral("系统的打开程序（xdg-open）意外终止"); }

QString OpenerExitReason(int exitCode) {
    // xdg-open's documented exit codes.
    switch (exitCode) {
        case 1:
            return QStringLiteral("打开命令的参数有误");
        case 2:
            return QStringLiteral("找不到这个文件或文件夹");
        case 3:
            return QStringLiteral("系统中没有能打开这类文件的程序");
        case 4:
            return QStringLiteral("桌面未能打开它（可能没有能打开这类文件的程序）");
        case 5:
            return QStringLiteral("没有读取它的权限");
        default:
            return QStringLiteral("系统的打开程序出错（退出码 %1）").arg(exitCode);
    }
}

namespace {

// The interpreter named on a script's "#!" line, or empty.
QString Interpreter(const QString& program) {
    QFile file(program);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Only the trimmed first line counts. "#!/usr/bin/env python3" gives rest "/usr/bin/env
    // python3" and the interpreter "/usr/bin/env"; words after the first space are ignored.
    const QByteArray line = file.readLine(512).trimmed();
    if (!line.startsWith("#!")) return {};
    const QByteArray rest = line.mid(2).trimmed();
    return QString::fromLocal8Bit(
        rest.left(rest.indexOf(' ') < 0 ? rest.size() : rest.indexOf(' ')));
}

}  // namespace

QString ProgramStartReason(const QString& program, const QString& workDir) {
    if (!workDir.isEmpty() && !QFileInfo(workDir).isDir()) {
        return QStringLiteral("工作文件夹“%1”不存在").arg(workDir);
    }
    const QFileInfo info(program);
    if (!info.exists()) return MissingTargetReason();
    if (!info.isExecutable()) return QStringLiteral("没有运行它的权限");
    const QString interpreter = Interpreter(program);
    if (!interpreter.isEmpty() && !QFileInfo(interpreter).isExecutable()) {
        return QStringLiteral("找不到运行它所需的程序“%1”").arg(interpreter);
    }
    // Reached when none of the checks above explains the failure.
    return QStringLiteral("系统无法运行它（文件格式不对、已损坏或不是本机的程序）");
}

}  // namespace zelvane
