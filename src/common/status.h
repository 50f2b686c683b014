// Result of an operation that can fail with a message for the user.
#pragma once

#include <string>
#include <utility>

namespace ym {

struct [[nodiscard]] Status {
    bool ok = true;
    std::string message;  // what went wrong, naming the file and the problem

    static Status success() { return {}; }
    static Status failure(std::string text) { return {false, std::move(text)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace ym
