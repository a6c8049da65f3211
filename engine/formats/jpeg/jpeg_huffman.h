#pragma once
// A baseline JPEG file written with any Huffman tables, written again with the tables made for its
// own symbols: the bytes the library gives when asked to optimise its tables itself. The library
// builds each table in time that grows with the square of the 257 possible symbols, whatever the
// picture's size; a small picture (a light map) spends most of its encoding there. Here only the
// symbols the picture uses take part.
#include <cstddef>
#include <vector>

// `out` receives the file written again. False, with `out` undefined, for a file this does not
// rewrite (not one sequential Huffman scan of 8-bit samples without restart markers, or damaged).
bool jpeg_with_optimal_huffman_tables(const unsigned char *data, std::size_t size, std::vector<unsigned char> &out);
