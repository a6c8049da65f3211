#pragma once
// The rasteriser's hottest loops round doubles to whole numbers (floor, ceil) for every row and
// span. Built for the x86-64 baseline each rounding takes a dozen instructions; a processor with
// SSE4.1 (nearly every one in use) rounds in one. Those loops are built twice, once for that
// target, and the build for the processor at hand is chosen at run time. Each operation is the same
// IEEE operation in both builds, so both draw the same pixels.
#if defined(__x86_64__)
#define VX_HAS_ROUNDING_TARGET 1
#define VX_ROUNDING_TARGET __attribute__((target("sse4.1")))
#else
#define VX_HAS_ROUNDING_TARGET 0
#endif

// Whether the loops' build for the rounding target runs: the processor has it, and it is allowed.
extern bool rounding_target_in_use;

// Allows (the default) or forbids that build: tests forbid it to compare the two builds' pixels.
// The rows follow at once, the spans at the next init_draw_y_line_table.
void allow_rounding_target(bool allowed);
