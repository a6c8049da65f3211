#pragma once
// Appending printf-formatted text to a string, whole whatever its length (numbers in the C locale:
// the engine never changes LC_NUMERIC; writers that may run under another locale hold a C locale
// while they format).
#include <string>

void appendf(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));
