#pragma once
// A fuzz input read as a patch over a sound seed file, for readers of a library that carries no
// coverage marks: bytes from the fuzzer alone seldom get past its first markers. The input's first
// two bytes give the offset, the third its flags (bit 0: cut the file where the patch ends), and
// the rest the bytes written there.
#include <cstddef>
#include <cstdint>
#include <vector>

// False (and `patched` untouched) when the input is too short to be a patch or there is no seed.
inline bool patch_seed(const std::vector<std::uint8_t> &seed, const std::uint8_t *data, std::size_t size,
                       std::vector<std::uint8_t> &patched) {
    if (size < 3 || seed.empty()) return false;
    patched = seed;
    std::size_t at = ((std::size_t{data[0]} << 8) | data[1]) % patched.size();
    for (std::size_t i = 3; i < size && at < patched.size(); ++i, ++at) patched[at] = data[i];
    if (data[2] & 1) patched.resize(at);
    return true;
}
