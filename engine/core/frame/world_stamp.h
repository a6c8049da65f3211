#pragma once
// One way for what a part of the engine keeps of the world (a cache) to know that the world has not
// changed since it was made: the cache takes a stamp when it is made, and serves as it is while
// the stamp is still current.
//
// The stamp moves with every call of an export that may change the world (export_guard.h), but for
// the outermost call of an export that holds a stamp_exempt_call while it runs: the light maps,
// whose own changes (bitmaps, texture coordinates) are none of what the stamped caches keep (a
// group's vertex normals, the index of the polygons near the shadow rays). An export called inside
// one through its wrapper (the host's, from a progress report) moves it.
#include <cstdint>

#include "core/frame/export_guard.h"

namespace vx_frame {

class world_stamp {
public:
    // Never current: a cache not yet made.
    world_stamp() = default;
    // The world as it is now.
    static world_stamp now() noexcept { return world_stamp(changes()); }
    bool still_current() const noexcept { return taken_ && changes_ == changes(); }

private:
    friend class stamp_exempt_call;
    explicit world_stamp(std::uint64_t changes) : changes_(changes), taken_(true) {}
    // Asked for every shadow ray: inline.
    static std::uint64_t changes() noexcept { return export_changes - exempt_calls_; }

    static inline std::uint64_t exempt_calls_ = 0;
    static inline int exempt_depth_ = 0;
    std::uint64_t changes_ = 0;
    bool taken_ = false;
};

class stamp_exempt_call {
public:
    stamp_exempt_call() noexcept {
        if (world_stamp::exempt_depth_++ == 0) ++world_stamp::exempt_calls_;
    }
    ~stamp_exempt_call() { --world_stamp::exempt_depth_; }
    stamp_exempt_call(const stamp_exempt_call &) = delete;
    stamp_exempt_call &operator=(const stamp_exempt_call &) = delete;
};

}  // namespace vx_frame
