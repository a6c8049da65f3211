#pragma once
// The editor's own English texts, numbered 100 to 636 as every language satellite numbers them.

namespace braxel {

struct BuiltinString {
    int number;
    const char *text;
};

// The text of string `number`, or nullptr when the table has none.
const char *builtin_string(int number);
int builtin_string_count();

}  // namespace braxel
