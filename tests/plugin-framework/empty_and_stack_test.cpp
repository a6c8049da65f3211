// The library's empty classes, MultipleSelection and UndoRedoStack.
#include <algorithm>
#include <memory>
#include <random>

#include "hobrin_fixture.h"

namespace hobrin::test {
namespace {

// An argument of a parameter's kind holding a value that is not the kind's zero.
Value sample(const a::param_info &p) {
    switch (p.type) {
    case a::vt::Boolean: return true;
    case a::vt::Byte: return std::uint8_t{7};
    case a::vt::Integer: return std::int16_t{-7};
    case a::vt::Long: return std::int32_t{77};
    case a::vt::Single: return 7.5f;
    case a::vt::Double: return 7.25;
    case a::vt::String: return std::string("text");
    case a::vt::Object: return make(kUndoRedoStackClass.progid);
    case a::vt::Array: return doubles({1, 2, 3});
    default: return std::int32_t{5};
    }
}

// One walk over the tables: every member of the three empty classes succeeds with the zero of
// its result and leaves by-reference arguments and arrays as they were.
TEST(HobrinEmptyClasses, EveryMemberSucceedsWithZeroAndTouchesNothing) {
    struct Row {
        const ClassIdentity &c;
        const a::interface_info &table;
    } rows[] = {{kPlugClass, plug_interface()}, {kActionUndoRedoClass, action_interface()}, {kHostClass, host_interface()}};
    for (const Row &r : rows) {
        Object o = make(r.c.progid);
        int walked = 0;
        for (std::size_t p = 0; p < r.table.count; ++p) {
            const a::member_info &m = r.table.members[p];
            SCOPED_TRACE(std::string(r.c.name) + "." + m.name);
            std::vector<Value> variables, arguments;
            // All variables are in place before the next loop takes references to them; a
            // push_back after that could move the elements and leave the references dangling.
            for (std::size_t i = 0; i < m.count; ++i) variables.push_back(sample(m.params[i]));
            const std::vector<Value> before = variables;
            for (Value &v : variables) arguments.push_back(byref(v));
            // Starts as a text so that a member which never sets its result is caught: one without
            // a result must leave it empty, the others must give the zero of their kind.
            Value result = std::string("untouched");
            ASSERT_EQ(o->invoke(m.dispid, arguments, result), a::ok);
            if (m.result == a::vt::None) {
                EXPECT_TRUE(std::holds_alternative<std::monostate>(result));
            } else {
                EXPECT_EQ(result, a::zero_of(m.result));
            }
            EXPECT_EQ(variables, before);
            ++walked;
        }
        // Ties the table's length to the count the class declares, so a member added to one and
        // not the other fails here.
        EXPECT_EQ(walked, r.c.members);  // the host's engine mirror too
    }
}

TEST(HobrinEmptyClasses, ArgumentsAreStillChecked) {
    Object plug = make(kPlugClass.progid);
    // Two ways to omit an argument, with different errors: a list that is too short gives 450,
    // while a full list with missing_t in the place of a required argument gives 449.
    EXPECT_EQ(call(plug, "KeyPress", {std::int16_t{1}}), a::failed);  // Shift left out
    EXPECT_EQ(a::get_error_info().number, 450);
    EXPECT_EQ(call(plug, "KeyPress", {std::int16_t{1}, a::missing_t{}}), a::failed);
    EXPECT_EQ(a::get_error_info().number, 449);
    Object host = make(kHostClass.progid);
    EXPECT_EQ(call(host, "AddGroup", {std::int32_t{3}}), a::ok);  // FatherGrp is optional
}

// Drives a selection by member name. get returns -999 when the call fails, which keeps a failure
// apart from a slot that holds 0, and leaves the status in last.
struct Selection {
    Object o = make(kMultipleSelectionClass.progid);
    std::int32_t get(const char *name, std::int32_t index) {
        Value i(index), r;
        std::vector<Value> args{byref(i)};
        last = o->call(name, args, r);
        std::int32_t out = -999;
        if (last == a::ok) a::as_long(r, out);
        return out;
    }
    // Reads a count field by calling it without arguments. Unlike get it does not record the
    // status in last.
    std::int32_t count(const char *name) {
        std::vector<Value> none;
        Value r;
        o->call(name, none, r);
        std::int32_t out = 0;
        a::as_long(r, out);
        return out;
    }
    // Writes a field by invoking its id with one argument, where count passes none. The unnamed
    // Value that takes the result lives until the end of the statement, so the reference to it
    // holds for the whole call.
    void set(const char *name, std::int32_t v) {
        std::vector<Value> args{v};
        o->invoke(o->id_of_name(name), args, *std::make_unique<Value>());
    }
    status add(const char *name, std::int32_t handle) {
        Value h(handle);
        std::vector<Value> args{byref(h)};
        Value r;
        return o->call(name, args, r);
    }
    status last = a::ok;
};

TEST(HobrinMultipleSelection, AddsGetsAndResets) {
    Selection s;
    EXPECT_EQ(s.add("AddGrpHandles", 42), a::ok);
    EXPECT_EQ(s.add("AddGrpHandles", 42), a::ok);  // already listed: nothing changes
    EXPECT_EQ(s.count("NumOfGrps"), 1);
    EXPECT_EQ(s.count("TotalEntities"), 1);
    EXPECT_EQ(s.get("GetGrp", 1), 42);
    // Entries start at 1. Index 0 can still be read and gives 0, while an index below 0 or past
    // the end fails with 9, as the camera checks show.
    EXPECT_EQ(s.get("GetGrp", 0), 0);
    // Each list on its own.
    EXPECT_EQ(s.add("AddCamHandles", 42), a::ok);
    EXPECT_EQ(s.add("AddLightHandles", 5), a::ok);
    EXPECT_EQ(s.add("AddTrackHandles", 6), a::ok);
    // One group, camera, light and track. The second 42 counts because duplicates are looked for
    // within one list only.
    EXPECT_EQ(s.count("TotalEntities"), 4);
    EXPECT_EQ(s.get("GetCam", 1), 42);
    EXPECT_EQ(s.get("GetLight", 1), 5);
    EXPECT_EQ(s.get("GetTrack", 1), 6);
    EXPECT_EQ(s.get("GetCam", 0), 0);
    EXPECT_EQ(s.get("GetCam", 2), -999);
    EXPECT_EQ(a::get_error_info().number, 9);
    EXPECT_EQ(s.get("GetCam", -1), -999);
    EXPECT_EQ(a::get_error_info().number, 9);
    EXPECT_EQ(call(s.o, "Reset"), a::ok);
    for (const char *n : {"NumOfGrps", "NumOfCams", "NumOfLights", "NumOfTracks", "TotalEntities"}) EXPECT_EQ(s.count(n), 0);
    EXPECT_EQ(s.get("GetGrp", 1), -999);
}

TEST(HobrinMultipleSelection, CountsArePlainFields) {
    Selection s;
    // The add goes by the field, not by what was really stored: a count of 5 puts the new handle
    // at 6 and leaves slots 1 to 5 reading 0. TotalEntities is a separate field and only goes up
    // by one.
    s.set("NumOfGrps", 5);  // unchecked
    EXPECT_EQ(s.add("AddGrpHandles", 9), a::ok);
    EXPECT_EQ(s.count("NumOfGrps"), 6);
    EXPECT_EQ(s.count("TotalEntities"), 1);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.get("GetGrp", i), 0);
    EXPECT_EQ(s.get("GetGrp", 6), 9);
}

// A count put out of range: the add fails and nothing changes, the counts included.
TEST(HobrinMultipleSelection, AnAddThatCannotEndItsListChangesNothing) {
    // An add needs the count plus one as its index. From -5 that is -4, no valid index (9); from
    // 2147483647 it overflows a Long (6), for the total as well; from 2000000000 it is a valid
    // number but the list cannot grow that far (7).
    struct Case {
        const char *count;
        std::int32_t value;
        int error;
    } cases[] = {{"NumOfGrps", -5, 9}, {"NumOfGrps", 2147483647, 6}, {"TotalEntities", 2147483647, 6},
                 {"NumOfGrps", 2000000000, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.count) + " " + std::to_string(c.value));
        Selection s;
        ASSERT_EQ(s.add("AddGrpHandles", 1), a::ok);
        s.set(c.count, c.value);
        // Read after the forced value is set, so the comparison is with that value and shows that
        // neither count moved, even when the other one caused the failure.
        std::int32_t groups = s.count("NumOfGrps"), total = s.count("TotalEntities");
        EXPECT_EQ(s.add("AddGrpHandles", 2), a::failed);
        EXPECT_EQ(a::get_error_info().number, c.error);
        EXPECT_EQ(s.count("NumOfGrps"), groups);
        EXPECT_EQ(s.count("TotalEntities"), total);
        EXPECT_EQ(s.get("GetGrp", 1), 1);
    }
}

// A record that counts its releases into a shared tally.
class Record : public ActionUndoRedo {
public:
    // Ids must start at 1, since StackDriver::take returns 0 for Nothing. The tally is held by
    // reference and written in the destructor, so it has to be declared before whatever owns the
    // records.
    Record(int id, std::map<int, int> &released) : id(id), released_(released) {}
    status Undo() override { return a::ok; }
    status Redo() override { return a::ok; }
    const int id;

protected:
    ~Record() override { ++released_[id]; }

private:
    std::map<int, int> &released_;
};

struct StackDriver {
    Object stack = make(kUndoRedoStackClass.progid);
    // ASSERT_EQ returns from the enclosing function, which must be void; it ends push only, not
    // the test. take returns an int and so uses EXPECT_EQ.
    void push(const Object &record) {
        Value v(record);
        std::vector<Value> args{byref(v)};
        Value r;
        ASSERT_EQ(stack->call("Push", args, r), a::ok);
    }
    // The id of the record handed out, 0 for Nothing.
    int take(const char *member) {
        std::vector<Value> none;
        Value r;
        EXPECT_EQ(stack->call(member, none, r), a::ok);
        Object o;
        a::as_object(r, o);
        // The cast is unchecked and holds because these tests push nothing but Records and
        // Nothing.
        return o ? static_cast<Record *>(o.get())->id : 0;
    }
};

TEST(HobrinUndoRedoStack, HandsOutRecordsInOrder) {
    std::map<int, int> released;
    struct Step {
        char op;  // p: push the record, u: undo, r: redo
        int record;  // pushed, or expected (0 Nothing)
    };
    // In "push drops the undone", 2 is undone when 3 is pushed, so 2 is released at once and the
    // undos then give 3, 1 and Nothing. In "redo below the first", redos with nothing undone give
    // Nothing and must not shift the position: the undo after them still gives 1.
    struct Case {
        const char *name;
        std::vector<Step> steps;
        std::map<int, int> released_before_drop;
    } cases[] = {
        {"new stack", {{'u', 0}, {'r', 0}}, {}},
        {"two records", {{'p', 1}, {'p', 2}, {'u', 2}, {'u', 1}, {'u', 0}, {'r', 1}, {'r', 2}, {'r', 0}, {'u', 2}}, {}},
        {"push drops the undone", {{'p', 1}, {'p', 2}, {'u', 2}, {'p', 3}, {'u', 3}, {'u', 1}, {'u', 0}, {'r', 1}}, {{2, 1}}},
        {"undo then redo keeps", {{'p', 1}, {'u', 1}, {'r', 1}, {'p', 2}, {'u', 2}, {'u', 1}}, {}},
        {"redo below the first", {{'p', 1}, {'r', 0}, {'r', 0}, {'r', 0}, {'u', 1}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        released.clear();
        {
            StackDriver d;
            for (const Step &s : c.steps) {
                if (s.op == 'p') {
                    // The test keeps no reference of its own, so the tally shows exactly what the
                    // stack has let go.
                    d.push(Object(new Record(s.record, released)));
                } else {
                    EXPECT_EQ(d.take(s.op == 'u' ? "GetUndoObject" : "GetRedoObject"), s.record);
                }
            }
            // Compared as a whole map, so an unexpected release fails too. It must come before the
            // loop below, whose released[...] adds an entry for each id it looks up.
            EXPECT_EQ(released, c.released_before_drop);
        }
        for (const Step &s : c.steps) {
            if (s.op == 'p') {
                EXPECT_EQ(released[s.record], 1) << s.record;  // the stack's drop releases all
            }
        }
    }
}

TEST(HobrinUndoRedoStack, SameRecordTwiceAndNothing) {
    std::map<int, int> released;
    {
        StackDriver d;
        Object a1(new Record(1, released));
        d.push(a1);
        d.push(a1);
        d.push(Object());
        EXPECT_EQ(d.take("GetUndoObject"), 0);  // the pushed Nothing
        EXPECT_EQ(d.take("GetUndoObject"), 1);
        EXPECT_EQ(d.take("GetUndoObject"), 1);
        EXPECT_EQ(d.take("GetUndoObject"), 0);
        // One reference is a1's and two belong to the two stack entries: undone entries stay held
        // for a redo, and handing the record out left no extra reference behind.
        EXPECT_EQ(a1->ref_count(), 3u);
    }
    EXPECT_EQ(released[1], 1);
}

// A random walk against a plain model of the stack, counting each record's releases.
TEST(HobrinUndoRedoStack, RandomWalkMatchesAModel) {
    // The engine's sequence is fixed by the C++ standard and used without a distribution, so each
    // run walks the same steps and a failure can be repeated.
    std::mt19937 rng(46);
    for (int walk = 0; walk < 40; ++walk) {
        std::map<int, int> released;
        std::vector<int> model(1, 0);  // entries 1..count, newest first; 0 is Nothing
        // cursor is the index of the entry the next undo hands out; entries before it have been
        // undone. next is the id of the next new record.
        int cursor = 1, next = 1;
        std::map<int, int> pushed;  // record -> times on the model's stack
        {
            StackDriver d;
            for (int step = 0; step < 60; ++step) {
                int op = static_cast<int>(rng() % 4);
                if (op == 0 || op == 1) {
                    // Half the steps push, either a new record or Nothing. With model {0, 5, 4, 3}
                    // and cursor 3, entries 5 and 4 are undone; the push erases them and puts the
                    // new id before 3.
                    int id = op == 0 ? next++ : 0;
                    // The model: drop the undone records, put the new one first.
                    if (cursor > 1) model.erase(model.begin() + 1, model.begin() + cursor);
                    cursor = 1;
                    model.insert(model.begin() + 1, id);
                    d.push(id ? Object(new Record(id, released)) : Object());
                } else if (op == 2) {
                    int want = 0;
                    // Redos with nothing undone take the cursor to 0 and below. Undo starts again
                    // from 1, so they cost nothing.
                    if (cursor < 1) cursor = 1;
                    if (cursor < static_cast<int>(model.size())) want = model[static_cast<std::size_t>(cursor++)];
                    ASSERT_EQ(d.take("GetUndoObject"), want);
                } else {
                    // Redo steps back first and then reads: after entry 1 was undone the cursor is
                    // 2, goes to 1 and gives entry 1 again.
                    --cursor;
                    int want = cursor >= 1 && cursor < static_cast<int>(model.size()) ? model[static_cast<std::size_t>(cursor)] : 0;
                    ASSERT_EQ(d.take("GetRedoObject"), want);
                }
                // Every record pushed and no longer on the model's stack has been released once.
                for (int id = 1; id < next; ++id) {
                    // The search skips the placeholder at index 0. Undone records are still in the
                    // model and so count as held.
                    bool held = std::find(model.begin() + 1, model.end(), id) != model.end();
                    ASSERT_EQ(released[id], held ? 0 : 1) << "record " << id << " step " << step;
                }
            }
        }
        for (int id = 1; id < next; ++id) EXPECT_EQ(released[id], 1);
    }
}

}  // namespace
}  // namespace hobrin::test
