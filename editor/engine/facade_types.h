#pragma once
// The types of the editor's calls into the engine.
#include <cstdint>
#include <string>

namespace braxel::engine {

using handle = std::uint32_t;

// A text handed to the engine: a C string (NULL where the engine takes one) or a std::string, which
// lives until the call has returned.
class text_arg {
public:
    text_arg(const char *text) : text_(text) {}
    text_arg(const std::string &text) : text_(text.c_str()) {}
    const char *get() const { return text_; }

private:
    const char *text_;
};

}  // namespace braxel::engine
