#pragma once
// The names of one world read (a design and the files it includes, or one binary file): each name
// as the file writes it, mapped to the name the engine stores for it. Records keep world-safe names,
// and a file written in a one-byte code page holds names that differ only in bytes the rule turns
// into '_' ("g\xff" and "g\xfe" both become "g_"). A reference names its record as the file writes
// it, so it is looked up here: two names written differently are stored differently ("g_" and
// "g__2", in the order the read meets them), and every use of one written name, declaration or
// reference, before or after the other, gets the same stored name.
//
// Each kind of record has its own table, as each is looked for in its own list, and names compare
// there as the engine's lookups compare them: without regard to ASCII letter case ("T\xff" and
// "t\xfe" are stored "T_" and "t__2", where "T_" and "t_" would be one name to a lookup). Group
// names (and the names of the modules groups are made of) are cut at a length: a group's name and
// every reference to a group are cut there alike, and a name cut to one already taken is numbered
// within that length. A chase names a camera, an object or a group, and is looked for among all
// three: those kinds share the names they store, so that no two of them written differently are
// stored alike.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/text/names_without_case.h"

enum class name_kind { group, camera, object, polygon, track, animation, light, background };

class written_names {
public:
    // Group names are cut at `group_name_length` bytes.
    explicit written_names(std::size_t group_name_length);
    written_names(const written_names &) = delete;
    written_names &operator=(const written_names &) = delete;

    // The name stored for `written`, a name of a record of the kind or a reference to one. A
    // world-safe name is itself unless a name written otherwise already took it, or it is too long
    // for its kind.
    std::string stored(name_kind kind, std::string_view written);

    // `stored` is the name of a record of the kind in the world this read is added to (File > Add
    // World). A name of the read that meets it (as lookups compare: without regard to case) is
    // numbered away from it, with every reference to it, so that the added file's references reach
    // the added records and the world's own reach the world's. Told before the read.
    void met_before(name_kind kind, std::string_view stored);

    // The name stored for a chased record's name, to go into `field` (a text the engine allocates).
    // A name too long for a group is a camera's or an object's whole, or a group's cut: which one is
    // known when the whole world has been read, and bind_chases() sets the field again then.
    std::string chased(std::string_view written, char **field);
    // Sets the fields of the chases whose kind the read has told since: a chase of a name too long
    // for a group that no camera or object bears names a group. Called once the read succeeded
    // (every field still belongs to its record).
    void bind_chases();

private:
    // Names compare as lookups compare them, looked up by a view of the name without a copy: every
    // polygon's name passes here.
    using table = std::unordered_map<std::string, std::string, names_without_case::hash, names_without_case::equal>;

    // The names stored for the kinds that share them: stored name -> the name written for it, for
    // stored names that hold a '_' or are as long as a name of one of the kinds may be. Every name
    // the rule changes, cuts or numbers is one of those, so a name that is neither is always itself
    // and is not kept here, unless the names of a world added to are: any name may meet one of
    // those, and every name is kept.
    struct shared_names {
        std::size_t shortest;  // the length the shortest names of its kinds are cut at
        table owner;
        bool met_before = false;  // holds names of the world added to
    };
    struct kind_table {
        shared_names *names;
        std::size_t longest;  // names are cut at it
        table renamed;        // written name -> stored name, for the written names numbered
    };
    kind_table &of(name_kind kind) { return kinds_[static_cast<std::size_t>(kind)]; }
    std::string stored_in(kind_table &kind, std::string_view written);

    static constexpr std::size_t kind_count = static_cast<std::size_t>(name_kind::background) + 1;
    // Cameras, objects and groups share the first (see above); each other kind has its own.
    shared_names shared_[kind_count - 2];
    kind_table kinds_[kind_count];
    // Where a chase is stored before the kinds are known: the three kinds' names, none cut.
    kind_table chases_;
    // Names longer than a group's that a camera or an object bears whole.
    std::unordered_set<std::string, names_without_case::hash, names_without_case::equal> whole_long_names_;
    struct pending_chase {
        char **field;
        std::string written;
    };
    std::vector<pending_chase> pending_;
};
