/* The public header is plain C: a C program can include it and take every export's address. */
#include "vornix.h"

#define VORNIX_EXPORT(name, result, params, args) (void (*)(void))name,
void (*const vornix_header_check_exports[])(void) = {
#include "vornix_exports.inc"
};
#undef VORNIX_EXPORT
