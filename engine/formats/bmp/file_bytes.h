#pragma once
// Whole files read into memory, with a limit on their size. (Writing is save_memory_to_file's.)
#include <cstddef>
#include <string>
#include <vector>

// The path may use "\\" or "/" between folders.
// False when the file cannot be opened or read, or is larger than max_size.
bool read_file_bytes(const std::string &path, std::vector<unsigned char> &out, std::size_t max_size = 1u << 30);
