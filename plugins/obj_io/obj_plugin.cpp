// The OBJ plug-in: File > Import reads an OBJ file into one new group named after the file's title,
// with the status bar's progress, the group's tree node, the group selected and one undo step;
// File > Export writes the selected group (else the whole world: its root group) as OBJ and says
// which on the status line.
// OBJ files are y up and the world z up: the import stands a model up, the export lays it back. It
// reaches the engine through its own framework object and the editor through the host object.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QFileDialog>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <hobrin/interfaces.h>
#include <vxplatform/file_write.h>
#include <vxplatform/messages.h>
#include <vxplatform/text_bounds.h>

#include "obj_model.h"
#include "vornix_types.h"

namespace {

using namespace hobrin;
namespace a = vxp::automation;
constexpr status ok = a::ok;

// The farthest out along an axis a corner may lie: the farthest the editor places anything (its
// numeric transform refuses a location beyond it). A world file keeps 16 digits of a group's
// corners, written from the middle of the group's box, so within this bound every corner comes
// back from a save to a millionth of a unit; a corner at 1e308 beside a face at 900 would leave
// that face no digit of its own.
constexpr double kFarthest = 1e9;
// The error log keeps a plug-in's message whole up to 4 KB.
constexpr std::size_t kLogEntryBytes = 3500;

// A failed call of the framework or the host: its error record says why.
struct Failed {};

void check(status st) {
    if (st != ok) throw Failed{};
}

Value doubles(std::size_t n) { return a::array_box(a::make_array(a::vt::Double, 0, static_cast<std::int32_t>(n) - 1)); }
std::vector<Value> &items(Value &array) { return std::get<a::array_box>(a::deref(array)).get().items; }

// Runs a member's body: a failure keeps the callee's error record, a C++ failure becomes error 5.
template <class F>
status guarded(F &&body) {
    try {
        body();
        return ok;
    } catch (const Failed &) {
        return a::failed;
    } catch (const std::exception &e) {
        return a::fail(5, "OBJ Import/Export", e.what());
    }
}

class ObjPlug;

// The undo step of one import: Undo takes the group out of the world, its node out of the tree
// and out of the selection; Redo puts them back and selects it again, as the import left it.
class ImportStep final : public ActionUndoRedo {
public:
    ImportStep(ObjPlug &plug, Long group, Long father) : plug_(plug), group_(group), father_(father) {}
    status Undo() override;
    status Redo() override;

private:
    ObjPlug &plug_;
    Long group_, father_;
};

class ObjPlug final : public IPlug {
public:
    // A late-bound call of the framework (engine members) or the host (editor services).
    Value engine(const char *member, std::vector<Value> arguments = {}) { return invoke(framework_, member, arguments); }
    Value editor(const char *member, std::vector<Value> arguments = {}) { return invoke(host_, member, arguments); }
    Long engine_long(const char *member, std::vector<Value> arguments = {}) {
        Long n = 0;
        a::as_long(engine(member, std::move(arguments)), n);
        return n;
    }

    // Makes the group the editor's selection, as a click on it would (0: nothing selected); what
    // was selected before becomes the previous selection.
    void select(Long group) {
        Value type = Long{0}, handle = Long{0};
        editor("GetSelectedEntity", {a::byref{&type}, a::byref{&handle}});
        editor("SetPrevSelectedEntity", {type, handle});
        editor("SetSelectedEntity", {Value(Long{group ? 1 : 0}), Value(group)});
        editor("SelObjectsReset");
        if (group) editor("SelObjectsAddGrp", {Value(group)});
        editor("SelectedEntityChangedPostProcessing");
    }

    // Takes the group out of the selection when it is the selected entity.
    void deselect(Long group) {
        Value type = Long{0}, handle = Long{0};
        editor("GetSelectedEntity", {a::byref{&type}, a::byref{&handle}});
        Long t = 0, h = 0;
        a::as_long(type, t);
        a::as_long(handle, h);
        if (t == 1 && h == group) select(0);
    }

    status NewWorldLoaded() override { return ok; }
    status SetHost(Object &host) override {
        return guarded([&] {
            host_ = host;
            if (!framework_) check(a::create_object("Hobrin_Braxel.PluginFramework", framework_));
            if (!undo_) check(a::create_object("Hobrin_Braxel.UndoRedoStack", undo_));
            std::vector<Value> arguments{Value(host_)};
            Value ignored;
            check(framework_->call("SetHost", arguments, ignored));
        });
    }
    status get_PluginType(Long *r) override { return *r = 0, ok; }
    status Undo() override { return step(true); }
    status Redo() override { return step(false); }
    status SelectedEntityChanged() override { return ok; }
    status ViewPortClick(Integer &) override { return ok; }
    status ViewPortMouseUp(Integer &, Integer &, Integer &, float &, float &, bool *r) override { return *r = false, ok; }
    status ViewPortMouseDown(Integer &, Integer &, Integer &, float &, float &, bool *r) override { return *r = false, ok; }
    status ViewPortMouseMove(Integer &, Integer &, Integer &, float &, float &, bool *r) override { return *r = false, ok; }
    status ViewPortPaint(Integer, Long) override { return ok; }
    status get_Caption(std::string *r) override { return *r = "OBJ (Wavefront)", ok; }
    status get_ViewMenuEntry(std::string *r) override { return r->clear(), ok; }
    status get_PluginActive(bool *r) override { return *r = false, ok; }
    status SetRootGroup(Long g) override { return root_ = g, ok; }
    status get_CompatibleBraxelVersion(Long *r) override { return *r = 6, ok; }  // version 2 and later
    status get_MyPluginIndex(Long *r) override { return *r = index_, ok; }
    status put_MyPluginIndex(Long v) override { return index_ = v, ok; }
    status SetApplicationLCID(Long) override { return ok; }
    status KeyPress(Integer, Integer) override { return ok; }
    status get_CanImport(bool *r) override { return *r = true, ok; }
    status get_CanExport(bool *r) override { return *r = true, ok; }
    status Import(Long *r) override {
        *r = 0;
        return guarded([&] {
            std::string path = choose(false);
            if (!path.empty()) import_file(path);
        });
    }
    status Export(Long *r) override {
        *r = 0;
        return guarded([&] {
            std::string path = choose(true);
            if (!path.empty()) export_file(path);
        });
    }
    status GetToolbarObject(Object *r) override { return r->reset(), ok; }
    status ResetToolbar() override { return ok; }
    status SaveToolbar() override { return ok; }
    status RestoreToolbar() override { return ok; }
    status get_CoolbarIndex(Long *r) override { return *r = 0, ok; }
    status put_CoolbarIndex(Long) override { return ok; }
    status get_CoolbarBandIndex(Long *r) override { return *r = 0, ok; }
    status put_CoolbarBandIndex(Long) override { return ok; }
    status get_ToolbarPluginRank(Long *r) override { return *r = 0, ok; }
    status put_ToolbarPluginRank(Long) override { return ok; }
    status SetPlugParent(Object &) override { return ok; }
    status ResetPlugParent() override { return ok; }

private:
    static Value invoke(const Object &target, const char *member, std::vector<Value> &arguments) {
        if (!target) {
            a::fail(91);
            throw Failed{};
        }
        Value result;
        check(target->call(member, arguments, result));
        return result;
    }

    // The file to read or write: a file dialog, or the file a test names in OBJ_PLUGIN_FILE.
    static std::string choose(bool save) {
        if (const char *given = std::getenv("OBJ_PLUGIN_FILE")) return given;
        QString filter = "OBJ files (*.obj)";
        QString path = save ? QFileDialog::getSaveFileName(nullptr, "Export OBJ", {}, filter)
                            : QFileDialog::getOpenFileName(nullptr, "Import OBJ", {}, filter);
        return path.toStdString();
    }

    void progress(bool on) { editor("SetStatusBarToProgressMode", {Value(on)}); }

    void import_file(const std::string &path) {
        // The whole file is read and taken apart before anything is made: a file that cannot be
        // read or taken (a bad or missing number) is the user's to mend, said with its name and
        // the reason, and adds nothing to the world. A face of more corners than the engine takes
        // in a polygon is refused here, before its polygon is made point by point only to be
        // refused at the end.
        std::string text;
        std::string why = read_file(path, text);
        objio::Model model;
        try {
            if (why.empty()) model = objio::read_obj(text, VORNIX_MAX_POINTS_IN_POLYGON, kFarthest);
        } catch (const objio::ObjError &e) {
            why = e.what();
        }
        if (!why.empty()) return tell_failure("Error Importing OBJ", path, why);
        // A file of no face, or of none that can be read, is no model: nothing is added.
        if (model.faces.empty())
            return tell_failure("Error Importing OBJ", path,
                                model.refused.empty() ? std::string("no face was found in the file")
                                                      : "none of its faces could be read (" + refusal_counts(model.refused) + ")" +
                                                            why_the_bound(model.refused));
        std::string title = std::filesystem::path(path).stem().string();
        Long group = engine_long("VORNIX_group_create", {Value(title)});
        engine("VORNIX_group_set_father_group", {Value(group), Value(root_)});
        std::vector<objio::Refusal> refused = model.refused;
        Long split = 0;
        progress(true);
        const Long faces = static_cast<Long>(model.faces.size());
        editor("SetStatusProgressMax", {Value(faces > 0 ? faces : 1)});
        for (Long f = 0; f < faces; ++f) {
            const std::vector<objio::Corner> &face = model.faces[static_cast<std::size_t>(f)];
            const int line = model.face_lines[static_cast<std::size_t>(f)];
            // A face whose outline crosses or touches itself is left out before the engine sees it
            // (the engine would take a star drawn in one stroke as one polygon, each of its turns
            // going the same way). A face the engine does not take as one polygon (bent out of its
            // plane, not convex, or with corners in a line) comes in as the triangles that cover it,
            // all of them or none; one that covers nothing is left out.
            if (const char *fault = objio::outline_fault(model, face)) {
                refused.push_back({line, fault});
            } else if (!make_polygon(model, corners_to_make(model, face), group)) {
                const auto triangles = objio::triangles_of(model, face);
                std::vector<Long> made;
                for (const auto &triangle : triangles)
                    if (Long polygon = make_polygon(model, {triangle.begin(), triangle.end()}, group)) made.push_back(polygon);
                if (!triangles.empty() && made.size() == triangles.size()) {
                    ++split;
                } else {
                    for (Long polygon : made) engine("VORNIX_polygon_delete", {Value(polygon)});
                    refused.push_back({line, triangles.empty() ? objio::kCrossesItself : objio::kCoversNothing});
                }
            }
            editor("SetStatusProgressCurrent", {Value(f + 1)});
        }
        progress(false);
        const std::string file = std::filesystem::path(path).filename().string();
        log_refusals(file, refused, split);
        if (static_cast<Long>(refused.size()) == faces + static_cast<Long>(model.refused.size())) {
            // Not one face came in: the empty group goes again.
            engine("VORNIX_group_delete_members", {Value(group)});
            return tell_failure("Error Importing OBJ", path,
                                "none of its faces could be made (" + refusal_counts(refused) + ")" + why_the_bound(refused));
        }
        editor("AddGroup", {Value(group), Value(Long{0})});
        select(group);
        editor("UpdateCameras");
        Object record(new ImportStep(*this, group, root_));
        std::vector<Value> arguments{Value(record)};
        Value ignored;
        check(undo_->call("Push", arguments, ignored));
        editor("AddPluginAction", {Value(index_)});
        if (!refused.empty()) tell_refusals(path, refused, faces + static_cast<Long>(model.refused.size()));
    }

    // A polygon of the corners in the group, stood up from the file's y up into the world's z up,
    // put into the world; 0, and nothing made, when the engine refuses it. A face of a file runs
    // counter-clockwise seen from the side it shows, a polygon of the engine clockwise (its normal,
    // toward the side drawn, is -((p1 - p0) x (p2 - p1))): the corners go in the other way round,
    // so that a model shows its outside, as the editor's own do.
    Long make_polygon(const objio::Model &model, const std::vector<objio::Corner> &corners, Long group) {
        Value values = doubles(6);
        Long polygon = engine_long("VORNIX_polygon_create");
        for (auto corner = corners.rbegin(); corner != corners.rend(); ++corner) {
            const objio::Corner &c = *corner;
            const auto p = objio::z_up(model.v[static_cast<std::size_t>(c.v)]);
            std::array<double, 2> uv{0, 0};
            if (c.vt >= 0) uv = model.vt[static_cast<std::size_t>(c.vt)];
            const double six[6] = {p[0], p[1], p[2], uv[0], uv[1], 100};
            for (int k = 0; k < 6; ++k) items(values)[static_cast<std::size_t>(k)] = six[k];
            engine("VORNIX_polygon_add_point", {Value(polygon), a::byref{&values}});
        }
        engine("VORNIX_polygon_set_group", {Value(polygon), Value(group)});
        if (engine_long("VORNIX_engine_add_polygon", {Value(polygon)}) == 0) return polygon;
        engine("VORNIX_polygon_delete", {Value(polygon)});
        return 0;
    }

    // The refusals counted by reason, in the order each reason first came: "3 with fewer than
    // three corners, 1 with ...".
    static std::string refusal_counts(const std::vector<objio::Refusal> &refused, const char *between = ", ") {
        std::vector<std::pair<std::string, std::size_t>> counts;
        for (const objio::Refusal &r : refused) {
            auto found = std::find_if(counts.begin(), counts.end(), [&r](const auto &c) { return c.first == r.why; });
            if (found == counts.end()) counts.push_back({r.why, 1});
            else ++found->second;
        }
        std::string text;
        for (const auto &[why, n] : counts) text += (text.empty() ? "" : between) + std::to_string(n) + " with " + why;
        return text;
    }

    // The error log names every face left out, by its line, in entries short enough to be kept
    // whole; faces that came in as triangles are counted.
    void log_refusals(const std::string &file, const std::vector<objio::Refusal> &refused, Long split) {
        std::vector<std::string> entries;
        if (split > 0)
            entries.push_back(file + ": " + std::to_string(split) +
                              " faces that no polygon can be (bent, not convex, or with corners in a line) came in as triangles");
        if (!refused.empty()) {
            std::vector<objio::Refusal> by_line = refused;
            std::stable_sort(by_line.begin(), by_line.end(),
                             [](const objio::Refusal &a, const objio::Refusal &b) { return a.line < b.line; });
            std::string entry = file + ": " + std::to_string(refused.size()) + " faces were not imported:";
            for (const objio::Refusal &r : by_line) {
                std::string line = "\n\tline " + std::to_string(r.line) + ": " + r.why;
                if (entry.size() + line.size() > kLogEntryBytes) {
                    entries.push_back(entry);
                    entry = file + " (continued):";
                }
                entry += line;
            }
            entries.push_back(entry);
        }
        for (const std::string &text : entries) {
            Value kind = Long{2};
            editor("LogMessage", {Value(text), a::byref{&kind}});
        }
    }

    // Why the bound on corners lies where it does, for a box that counts faces left out for a
    // corner beyond it; "" when none was.
    static std::string why_the_bound(const std::vector<objio::Refusal> &refused) {
        const std::string far_out = objio::beyond(kFarthest);
        if (std::none_of(refused.begin(), refused.end(), [&](const objio::Refusal &r) { return r.why == far_out; })) return "";
        return "\n\nThe editor places nothing farther out, and a world file keeps a group's corners to a millionth of a "
               "unit only within that bound.";
    }

    // One box after an import that left faces out: how many, of which file, and why.
    static void tell_refusals(const std::string &path, const std::vector<objio::Refusal> &refused, Long faces) {
        vxp::box_request box;
        box.text = std::to_string(refused.size()) + " of " + std::to_string(faces) + " faces of " +
                   vxp::cut_path_for_box(path) + " could not be made and are not in the group:\n\n" +
                   refusal_counts(refused, "\n") + why_the_bound(refused) + "\n\nThe error log names each of them by its line.";
        box.caption = "OBJ (Wavefront)";
        box.icon = vxp::box_icon::warning;
        vxp::show_box(box);
    }

    // The corners a face's polygon is made of. A corner welded onto its neighbour leaves two corners
    // at one place, and the engine refuses any polygon with such a pair wherever it sits (no plane,
    // or an edge of no length and so no direction); what the face still draws is the polygon
    // without the repeat. A face of fewer than three places left is made as written, for the engine
    // to refuse; its triangles then cover nothing, and it is counted as left out.
    static std::vector<objio::Corner> corners_to_make(const objio::Model &model, const std::vector<objio::Corner> &face) {
        std::vector<objio::Corner> mended = objio::without_repeated_places(model, face);
        return mended.size() >= 3 ? mended : face;
    }

    // The polygons of the group (or of the world) in the order they were added.
    std::vector<Long> polygons_of(Long group) {
        std::vector<Long> found;
        for (Long p = engine_long("VORNIX_polygon_get_first_polygon"); p; p = engine_long("VORNIX_polygon_get_next", {Value(p)}))
            if (group == 0 ||
                engine_long("VORNIX_group_is_groupA_included_in_groupB",
                            {Value(engine_long("VORNIX_polygon_get_group", {Value(p)})), Value(group)}) == 1)
                found.push_back(p);
        return {found.rbegin(), found.rend()};  // the engine puts each new polygon first
    }

    // Writes the selected group, or the whole world when no group is selected, laid back from the
    // world's z up into the file's y up, each face's corners the other way round as the import
    // takes them; the status line says which, how many faces and where.
    void export_file(const std::string &path) {
        Value type = Long{0}, handle = Long{0};
        editor("GetSelectedEntity", {a::byref{&type}, a::byref{&handle}});
        Long t = 0, g = 0;
        a::as_long(type, t);
        a::as_long(handle, g);
        const bool one_group = t == 1 && g != 0;
        objio::Model model;
        Value xyz = doubles(3), uv = doubles(2);
        for (Long polygon : polygons_of(one_group ? g : root_)) {
            std::vector<objio::Corner> face;
            for (Long p = engine_long("VORNIX_polygon_get_first_point", {Value(polygon)}); p;
                 p = engine_long("VORNIX_point_get_next_point", {Value(p)})) {
                engine("VORNIX_point_get_xyz", {Value(p), a::byref{&xyz}});
                engine("VORNIX_point_get_bitmap_xy", {Value(p), a::byref{&uv}});
                std::array<double, 3> v{};
                std::array<double, 2> t2{};
                for (int k = 0; k < 3; ++k) a::as_double(items(xyz)[static_cast<std::size_t>(k)], v[static_cast<std::size_t>(k)]);
                for (int k = 0; k < 2; ++k) a::as_double(items(uv)[static_cast<std::size_t>(k)], t2[static_cast<std::size_t>(k)]);
                face.push_back({static_cast<std::int32_t>(model.v.size()), static_cast<std::int32_t>(model.vt.size())});
                model.v.push_back(objio::y_up(v));
                model.vt.push_back(t2);
            }
            std::reverse(face.begin(), face.end());  // counter-clockwise seen from the side it shows
            model.faces.push_back(std::move(face));
        }
        // A file that cannot be written is the user's to mend: said with its name and the reason.
        if (const std::string why = write_file(path, objio::write_obj(model)); !why.empty())
            return tell_failure("Error Exporting OBJ", path, why);
        std::string what = "the whole world";
        if (one_group) {
            Value name = engine("VORNIX_group_get_name", {Value(g)});
            std::string text;
            a::as_text(name, text);
            what = "group \"" + vxp::cut_for_box(text) + "\"";
        }
        Value status = std::string("Exported ") + what + " (" + std::to_string(model.faces.size()) + " faces) to " + vxp::cut_path_for_box(path);
        editor("SetStatusString", {a::byref{&status}});
    }

    // A file the user named that cannot be read or written: a box of the plug-in's own with what
    // failed, the file and the reason, in place of an error of the program.
    static void tell_failure(const std::string &what, const std::string &path, const std::string &why) {
        vxp::box_request box;
        box.text = what + "\n" + path + "\n" + why;
        box.caption = "OBJ (Wavefront)";
        box.icon = vxp::box_icon::error;
        vxp::show_box(box);
    }

    // The whole of a file into `text`: "", or the reason it cannot be read (a folder among them,
    // which opens but gives no bytes).
    static std::string read_file(const std::string &path, std::string &text) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::strerror(errno);
        std::string why;
        struct stat st {};
        if (::fstat(fd, &st) != 0) why = std::strerror(errno);
        else if (S_ISDIR(st.st_mode)) why = std::strerror(EISDIR);
        char buffer[1 << 16];
        while (why.empty()) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0) break;
            else if (errno != EINTR) why = std::strerror(errno);
        }
        ::close(fd);
        return why;
    }

    // Put in place of the file the user named by the platform's checked writer, as the engine's
    // saves put theirs: written whole beside it (beside the file it names, for a link, which
    // stays) with its mode and owner, synced, closed and renamed over it, every step looked at,
    // so that a full disk leaves the old file as it was. A file the editor's Save would not
    // replace (one marked read-only for all, even for a privileged process) is refused with the
    // editor's words. "", or the file and the reason.
    static std::string write_file(const std::string &path, const std::string &text) {
        vxp::file_replace::failure why;
        return vxp::replace_file_with(path, text, why) ? "" : vxp::file_replace::failure_text(why);
    }

    // The editor's Undo (Redo) of this plug-in's step.
    status step(bool undo) {
        return guarded([&] {
            std::vector<Value> none;
            Value record;
            check(undo_->call(undo ? "GetUndoObject" : "GetRedoObject", none, record));
            Object action;
            if (!a::as(record, action) || !action) return;
            Value ignored;
            check(action->call(undo ? "Undo" : "Redo", none, ignored));
        });
    }

    Object host_, framework_, undo_;
    Long index_ = 0, root_ = 0;
};

status ImportStep::Undo() {
    return guarded([&] {
        plug_.deselect(group_);
        plug_.engine("VORNIX_group_set_father_group", {Value(group_), Value(Long{0})});
        plug_.engine("VORNIX_group_disable", {Value(group_), Value(Long{1})});
        plug_.editor("RemoveGroup", {Value(group_)});
    });
}

status ImportStep::Redo() {
    return guarded([&] {
        plug_.engine("VORNIX_group_set_father_group", {Value(group_), Value(father_)});
        plug_.engine("VORNIX_group_disable", {Value(group_), Value(Long{0})});
        plug_.editor("AddGroup", {Value(group_), Value(Long{0})});
        plug_.select(group_);
    });
}

}  // namespace

extern "C" {
extern "C" VXP_CLASS_IDS const char *const vxp_class_ids[];
const char *const vxp_class_ids[] = {"ObjImportExport.clsPlugin", nullptr};
HOBRIN_API vxp::automation::object *vxp_create_object(const char *) { return new ObjPlug; }
}
