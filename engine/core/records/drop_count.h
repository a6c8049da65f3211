#pragma once
// Polygons and bitmaps freed so far: a cache of their pointers built at one count is stale at another.
inline unsigned long dropped_record_count = 0;
