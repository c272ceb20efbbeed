// Fixed texts and addresses of the program.
#pragma once

#include <QString>

namespace zelvane {

inline const QString kAppTitle = QStringLiteral("Zelvane0.91");
inline const QString kCaptionSeparator = QStringLiteral(" - ");
inline const QString kWarningCaption = QStringLiteral("警告");
// Caption of the general error box (the application's title).
inline const QString kErrorCaption = QStringLiteral("Zelvane");
inline const QString kMapFilter = QStringLiteral("Zelvane文件 (*.zelv)");
inline const QString kSaveQuestion = QStringLiteral("保存当前文件？");

// Files of the installation, relative to the working directory at the moment of use.
inline const QString kUrlPicturePath = QStringLiteral("res/URL.bmp");
inline const QString kNoIconPicturePath = QStringLiteral("res/NO.bmp");
inline const QString kRefreshSoundPath = QStringLiteral("res/refresh.wav");
inline const QString kRunSoundPath = QStringLiteral("res/run.wav");

}  // namespace zelvane
