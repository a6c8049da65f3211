// The world's stamp, as the caches of the world take it: what moves it and what leaves it current.
#include <gtest/gtest.h>

#include "core/frame/export_guard.h"
#include "core/frame/world_stamp.h"

namespace {

using vx_frame::note_export_change;
using vx_frame::stamp_exempt_call;
using vx_frame::world_stamp;

// Each row starts from a fresh stamp, plays a sequence of wrapper calls and asks whether the stamp
// still holds. A noted change counts unless an exempt call directly follows it and no other exempt
// call is already open.
TEST(world_stamp, only_changes_outside_an_exempt_call_or_nested_in_one_move_it) {
    struct case_ {
        const char *what;
        void (*calls)();  // as the export wrappers make them: the change noted, then the body
        bool current;
    };
    const case_ cases[] = {
        {"nothing", [] {}, true},
        {"an export", [] { note_export_change(); }, false},
        {"exempt exports in turn",
         [] {
             // The exempt object dies at the end of each round, so these calls follow one another
             // and do not nest.
             for (int i = 0; i < 3; ++i) {
                 note_export_change();
                 const stamp_exempt_call call;
             }
         },
         true},
        {"an exempt export running another's body",
         [] {
             // The change is noted before the exempt object exists, so the exemption has to cover
             // the note made just ahead of it. The inner object has no note of its own because the
             // body is run directly.
             note_export_change();
             const stamp_exempt_call call;
             const stamp_exempt_call inner;
         },
         true},
        {"an exempt export the host calls inside one",
         [] {
             note_export_change();
             const stamp_exempt_call call;
             // This note arrives while an exempt call is open, so it moves the stamp even though
             // an exempt object follows it.
             note_export_change();
             const stamp_exempt_call inner;
         },
         false},
        {"an export the host calls inside an exempt one",
         [] {
             note_export_change();
             const stamp_exempt_call call;
             // No exempt object follows this note; the outer one, still open, does not cover it.
             note_export_change();
         },
         false},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.what);
        const world_stamp stamp = world_stamp::now();
        c.calls();
        EXPECT_EQ(stamp.still_current(), c.current);
    }
    // A default-built stamp is never current, so a cache holding one is sure to be filled on first
    // use.
    EXPECT_FALSE(world_stamp().still_current()) << "a cache not yet made";
}

}  // namespace
