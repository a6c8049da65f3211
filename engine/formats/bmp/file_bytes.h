#pragma once
// Whole files in and out. Writing goes to a temporary file beside the target, which is renamed over
// it only when everything was written: a failed write never destroys the previous file.
#include <cstddef>
#include <string>
#include <vector>

// False when the file cannot be opened or read, or is larger than max_size.
bool read_file_bytes(const std::string &path, std::vector<unsigned char> &out, std::size_t max_size = 1u << 30);
bool write_file_bytes(const std::string &path, const void *data, std::size_t size);
