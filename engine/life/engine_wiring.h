#pragma once
// The engine's upcalls: where a lower layer calls up into a higher one (the renderer into the 3D
// card, the world model into the bitmaps and animations, the world files into the renderer, the
// sound service and the orchestration), the higher layer's functions are handed in here, once, at
// the engine's start. This is the one place that installs them.
void wire_engine();
