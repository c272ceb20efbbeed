// How the store and the view tell the user something. The window implements
// it with message boxes; tests record the calls.
#pragma once

#include <string_view>

namespace zelvane {

class Notifier {
public:
    virtual ~Notifier() = default;
    // A message box with the caption "警告" and one OK button (UTF-8 text).
    virtual void Warning(std::string_view text) = 0;
};

}  // namespace zelvane
