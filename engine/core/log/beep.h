#pragma once
// The engine's beep: a tone of `frequency` Hz for `milliseconds`, then the system's default beep.
void jbeep(int frequency, int milliseconds);
