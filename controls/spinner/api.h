#pragma once
// Symbols of libtwirlex that hosts may use.
#define TWIRLEX_API __attribute__((visibility("default")))
