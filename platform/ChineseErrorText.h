// The file layer and the system report in English ("Cannot open file "…".
// No such file or directory"); the interface speaks Chinese. Plain C++.
#pragma once

#include <string>
#include <string_view>

namespace zelvane {

// The system's reason for `err` (an errno value) in Chinese.
std::string ChineseSystemReason(int err);

// `text` (UTF-8) for a message box: each line's file-layer sentence
// ("<what> "<path>". <reason>") becomes "无法打开文件“<path>”：<原因>", and a
// system reason ending a line after ": ", "：" or ". " is put in Chinese.
// Everything else, the paths included, stays as it is.
std::string ChineseErrorText(std::string_view text);

}  // namespace zelvane
