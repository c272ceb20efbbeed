// Errors of export and import: one line naming the file and what is wrong.
#pragma once

#include <stdexcept>

namespace zelvane {

class ExchangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zelvane
