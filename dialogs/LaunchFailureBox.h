// The box that says why an attachment did not open and offers its folder.
#pragma once

class QWidget;

namespace zelvane {

struct ShellOpenResult;

// Critical icon, the program's title as caption, "无法打开“target”。" with the
// reason below it, and the buttons "打开所在文件夹" (when the folder exists)
// and "确定". True when the user chose to open the folder.
bool ShowLaunchFailure(QWidget* owner, const ShellOpenResult& failure);

}  // namespace zelvane
