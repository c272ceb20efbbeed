// Why a launch failed, in the user's words (Chinese).
#pragma once

#include <QString>

namespace zelvane {

QString MissingTargetReason();  // the file or folder is not there
QString EmptyTargetReason();    // the node points to nothing
QString BadAddressReason();     // the web address cannot be read
QString NoOpenerReason();       // the desktop has nothing that opens it
QString OpenerStartReason();    // the desktop's opener would not start
QString OpenerCrashedReason();  // the desktop's opener ended abnormally

// The desktop's opener (xdg-open) ended with `exitCode` (not 0).
QString OpenerExitReason(int exitCode);

// Why the executable `program` would not start in `workDir`, from what can be
// seen of it afterwards: the folder, the permission, a script's interpreter.
QString ProgramStartReason(const QString& program, const QString& workDir);

}  // namespace zelvane
