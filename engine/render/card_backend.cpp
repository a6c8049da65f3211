/*
 * Defines the single shared table of card functions, whose pointers are all NULL until they are
 * filled in.
 */
#include "render/card_backend.h"

card_backend card_back_end;
