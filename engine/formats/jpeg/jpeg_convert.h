#pragma once
// JPEG files to and from BMP files beside them.

// `file_name` must end in "jpg" (any case) and be at most 1901 characters; writes the same name
// ending in "bmp": an 8-bit BMP of at most 256 colours. 0, or -1 (a corrupt file shows one
// "JPEG Error" box and writes the library's message to the engine log).
int jpg2bmp(int unused_count, char **unused_arguments, const char *file_name);
// `file_name` must end in "bmp"; writes the same name ending in "jpg" (quality 75).
int bmp2jpg(int unused_count, char **unused_arguments, const char *file_name);

// The same conversions in memory, for the two above, the fuzzer and the benchmark. The result is a
// j_alloc'd block (a BMP image of winbmp.h; a JPEG file and its size); NULL on failure.
unsigned char *jpeg_decode_to_winbmp(const unsigned char *data, unsigned long size);
unsigned char *jpeg_encode_winbmp(const unsigned char *image, unsigned long *size);
