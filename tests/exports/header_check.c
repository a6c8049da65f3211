/* The public header is plain C: a C program can include it and take every export's address. */
#include "vornix.h"

#define VORNIX_EXPORT(name, result, params, args) (void (*)(void))name,
static void (*const every_export[])(void) = {
#include "vornix_exports.inc"
};
#undef VORNIX_EXPORT

int vornix_header_check_count(void) { return (int)(sizeof every_export / sizeof every_export[0]); }
