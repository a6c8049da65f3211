// The paint band: a cool-bar band with one check button. While it is down, a left click in a
// viewport paints the group under the pointer in one colour (one undo step that gives each of its
// polygons back its colour, bitmap and animation) and the viewports mark that group's centre;
// Escape releases the button. Its texts follow the editor's language (English and German).
#include <string>
#include <vector>

#include <QAction>
#include <QPointer>
#include <QToolBar>

#include <hobrin/interfaces.h>

namespace {

using namespace hobrin;
namespace a = vxp::automation;
constexpr status ok = a::ok;
constexpr Long kPaintRed = 255, kPaintGreen = 128, kPaintBlue = 0;
constexpr Integer kLeftButton = 1, kEscape = 27;
constexpr Long kGerman = 407;
// The interface id under which the editor takes a band's widget.
constexpr const char *kWidgetInterface = "twirlex.widget";

// Carries no code or text of its own. Whatever detail there is has to be reported before the
// throw, as invoke does with a::fail(91).
struct Failed {};
void check(status st) {
    if (st != ok) throw Failed{};
}

// Keeps exceptions from leaving a method that must answer with a status. Failed does not derive
// from std::exception, so it needs its own handler; other standard exceptions become error 5 with
// their text.
template <class F>
status guarded(F &&body) {
    try {
        body();
        return ok;
    } catch (const Failed &) {
        return a::failed;
    } catch (const std::exception &e) {
        return a::fail(5, "Paint", e.what());
    }
}

// The bounds are inclusive, so doubles(3) has the indices 0 to 2.
Value doubles(std::int32_t n) { return a::array_box(a::make_array(a::vt::Double, 0, n - 1)); }

// The band's toolbar as the cool bar asks for it: its size and its widget.
class Toolbar final : public a::object {
public:
    explicit Toolbar(QToolBar *bar) : bar_(bar) {}
    // The position in names is the member id that invoke tests, so "Width" in any case gives 3 and
    // "Height" gives 4. Reordering the list would change what invoke answers. An unknown name
    // gives -1.
    std::int32_t id_of_name(const std::string &name) const override {
        static const char *names[] = {"top", "left", "hwnd", "width", "height"};
        std::string low;
        // std::tolower is undefined for negative values other than EOF, hence the step through
        // unsigned char.
        for (char c : name) low += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (std::int32_t i = 0; i < 5; ++i)
            if (low == names[i]) return i;
        return -1;
    }
    status invoke(std::int32_t id, std::vector<Value> &arguments, Value &result) override {
        // A call with arguments, such as an attempt to set a position, is accepted and leaves the
        // result as it was. The same happens once Qt has destroyed the bar.
        if (!arguments.empty() || !bar_) return ok;  // Top and Left: the cool bar places it
        QSize size = bar_->sizeHint();
        result = id == 3 ? Long(size.width()) : id == 4 ? Long(size.height()) : Long(0);  // pixels
        return ok;
    }
    void *query_interface(const std::string &iid) override {
        // The cast to QWidget comes before the pointer decays to void, because a base class
        // pointer may differ from the derived one. Ownership stays here: the destructor still
        // deletes the bar.
        return iid == kWidgetInterface ? static_cast<QWidget *>(bar_.data()) : nullptr;
    }

protected:
    // If a Qt parent has already deleted the bar, the QPointer is null and the delete does
    // nothing.
    ~Toolbar() override { delete bar_.data(); }

private:
    QPointer<QToolBar> bar_;
};

class PaintPlug;

// One paint: each polygon's colour, bitmap and animation before it.
class PaintStep final : public ActionUndoRedo {
public:
    // A bitmap or animation of 0 means there is none to put back; see PaintPlug::restore.
    struct Before {
        Long polygon, red, green, blue, bitmap, animation;
    };
    PaintStep(PaintPlug &plug, Long group, std::vector<Before> before)
        : plug_(plug), group_(group), before_(std::move(before)) {}
    status Undo() override;
    status Redo() override;

private:
    // A plain reference, so the plugin has to outlive every Undo or Redo call on this step.
    PaintPlug &plug_;
    Long group_;
    std::vector<Before> before_;
};

class PaintPlug final : public IPlug {
public:
    Value engine(const char *member, std::vector<Value> arguments = {}) { return invoke(framework_, member, arguments); }
    Value editor(const char *member, std::vector<Value> arguments = {}) { return invoke(host_, member, arguments); }
    // Starts from 0, which the callers treat as "none": no group under the pointer, no further
    // polygon, no bitmap.
    Long whole(const Value &v) {
        Long n = 0;
        a::as_long(v, n);
        return n;
    }
    // Colours the whole group in one call. Redo uses it too, while undo has to go polygon by
    // polygon because their earlier colours may differ.
    void paint(Long group) { engine("VORNIXGroupSetColor", {Value(group), Value(kPaintRed), Value(kPaintGreen), Value(kPaintBlue)}); }
    void restore(const PaintStep::Before &b) {
        engine("VORNIX_polygon_set_color_fill", {Value(b.polygon), Value(b.red), Value(b.green), Value(b.blue)});
        if (b.bitmap) engine("VORNIX_polygon_set_bitmap_fill", {Value(b.polygon), Value(b.bitmap)});
        if (b.animation) engine("VORNIX_polygon_set_animation", {Value(b.polygon), Value(b.animation)});
    }
    void repaint() { editor("UpdateCameras"); }

    // Forgets the marked group, whose handle belongs to the world before, so ViewPortPaint draws
    // nothing until the next paint.
    status NewWorldLoaded() override { return painted_ = 0, ok; }
    status SetHost(Object &host) override {
        return guarded([&] {
            // Has to be set before the calls below, since editor() goes through host_. The
            // framework and the undo stack are created on the first call only and kept when the
            // host is set again.
            host_ = host;
            if (!framework_) check(a::create_object("Hobrin_Braxel.PluginFramework", framework_));
            if (!undo_) check(a::create_object("Hobrin_Braxel.UndoRedoStack", undo_));
            std::vector<Value> arguments{Value(host_)};
            Value ignored;
            check(framework_->call("SetHost", arguments, ignored));
            lcid_ = whole(editor("GetAppLCID"));
            retext();
        });
    }
    status get_PluginType(Long *r) override { return *r = 2, ok; }
    status Undo() override { return step(true); }
    status Redo() override { return step(false); }
    status SelectedEntityChanged() override { return ok; }
    status ViewPortClick(Integer &) override { return ok; }
    // Reports the click as taken only after every step has succeeded. A raised button, another
    // mouse button, a miss or a failed call leaves it false.
    status ViewPortMouseUp(Integer &, Integer &button, Integer &, float &x, float &y, bool *taken) override {
        *taken = false;
        if (!down() || button != kLeftButton) return ok;
        return guarded([&] {
            Long window = whole(editor("GetCurrentViewPortHwnd")), camera = whole(editor("GetCurrentCamera"));
            // The float position is cut to whole pixels, so 10.9 becomes 10.
            Long group = whole(engine("GetClickedGroup", {Value(window), Value(camera), Value(Long(x)), Value(Long(y))}));
            if (group == 0) return;
            std::vector<PaintStep::Before> before;
            // Records every polygon before paint() overwrites the colours. The walk ends when the
            // engine answers 0, and each step needs both the group and the polygon just visited.
            for (Long p = whole(engine("VORNIX_group_get_first_polygon", {Value(group)})); p;
                 p = whole(engine("VORNIX_group_get_next_polygon", {Value(group), Value(p)}))) {
                // Preset with a Long so that the by-reference arguments start as whole numbers.
                Value r = Long{0}, g = Long{0}, b = Long{0};
                engine("VORNIX_polygon_get_color", {Value(p), a::byref{&r}, a::byref{&g}, a::byref{&b}});
                before.push_back({p, whole(r), whole(g), whole(b), whole(engine("VORNIX_polygon_get_bitmap_handle", {Value(p)})),
                                  whole(engine("VORNIX_polygon_get_animation", {Value(p)}))});
            }
            paint(group);
            painted_ = group;
            Object record(new PaintStep(*this, group, std::move(before)));
            std::vector<Value> arguments{Value(record)};
            Value ignored;
            // The step itself goes on the plugin's own stack, where step() later looks for it; the
            // editor is told only this plugin's index.
            check(undo_->call("Push", arguments, ignored));
            editor("AddPluginAction", {Value(index_)});
            repaint();
            *taken = true;
        });
    }
    status ViewPortMouseDown(Integer &, Integer &, Integer &, float &, float &, bool *r) override { return *r = false, ok; }
    status ViewPortMouseMove(Integer &, Integer &, Integer &, float &, float &, bool *r) override { return *r = false, ok; }
    status ViewPortPaint(Integer, Long dc) override {
        // The mark does not depend on the button: it stays after Escape until another group is
        // painted or a new world is loaded.
        if (!painted_) return ok;
        return guarded([&] {
            Value centre = doubles(3);
            engine("VORNIX_group_get_center_of_mass", {Value(painted_), a::byref{&centre}});
            engine("Draw_Point", {a::byref{&centre}, Value(dc)});
        });
    }
    status get_Caption(std::string *r) override { return *r = "Paint", ok; }
    status get_ViewMenuEntry(std::string *r) override { return *r = text(kBandTitle), ok; }
    status get_PluginActive(bool *r) override { return *r = down(), ok; }
    status SetRootGroup(Long) override { return ok; }
    status get_CompatibleBraxelVersion(Long *r) override { return *r = 6, ok; }
    status get_MyPluginIndex(Long *r) override { return *r = index_, ok; }
    status put_MyPluginIndex(Long v) override { return index_ = v, ok; }
    // The language is stored before retext(), which reads it through text().
    status SetApplicationLCID(Long lcid) override { return lcid_ = lcid, retext(), ok; }
    status KeyPress(Integer key, Integer) override {
        if (key == kEscape && action_) action_->setChecked(false);
        return ok;
    }
    status get_CanImport(bool *r) override { return *r = false, ok; }
    status get_CanExport(bool *r) override { return *r = false, ok; }
    status Import(Long *r) override { return *r = 0, ok; }
    status Export(Long *r) override { return *r = 0, ok; }
    // Builds the bar on the first request and hands out the same object afterwards. The action is
    // a child of the bar, so action_ becomes null by itself when the bar goes.
    status GetToolbarObject(Object *r) override {
        if (!toolbar_) {
            auto *bar = new QToolBar;
            bar->setObjectName("PaintBand");
            action_ = bar->addAction(QString::fromStdString(text(kButton)));
            action_->setObjectName("PaintButton");
            action_->setCheckable(true);
            toolbar_ = Object(new Toolbar(bar));
            // addAction set only the caption; this adds the tooltip.
            retext();
        }
        *r = toolbar_;
        return ok;
    }
    status ResetToolbar() override { return ok; }
    status SaveToolbar() override { return ok; }
    status RestoreToolbar() override { return ok; }
    status get_CoolbarIndex(Long *r) override { return *r = coolbar_, ok; }
    status put_CoolbarIndex(Long v) override { return coolbar_ = v, ok; }
    status get_CoolbarBandIndex(Long *r) override { return *r = band_, ok; }
    status put_CoolbarBandIndex(Long v) override { return band_ = v, ok; }
    status get_ToolbarPluginRank(Long *r) override { return *r = rank_, ok; }
    status put_ToolbarPluginRank(Long v) override { return rank_ = v, ok; }
    status SetPlugParent(Object &) override { return ok; }
    status ResetPlugParent() override { return ok; }

private:
    // The values index both tables in text(), so a new entry needs a string at the same place in
    // each.
    enum Text { kBandTitle, kButton, kTip };
    std::string text(Text t) const {
        static const char *english[] = {"Paint band", "Paint", "Paint the clicked group (Escape: stop)"};
        static const char *german[] = {"Malleiste", "Malen", "Angeklickte Gruppe einfärben (Esc: beenden)"};
        return (lcid_ == kGerman ? german : english)[t];
    }
    // Does nothing before the toolbar exists, which lets SetHost and SetApplicationLCID run
    // earlier; GetToolbarObject catches up later.
    void retext() {
        if (!action_) return;
        action_->setText(QString::fromStdString(text(kButton)));
        action_->setToolTip(QString::fromStdString(text(kTip)));
    }
    bool down() const { return action_ && action_->isChecked(); }

    static Value invoke(const Object &target, const char *member, std::vector<Value> &arguments) {
        if (!target) {
            a::fail(91);
            throw Failed{};
        }
        Value result;
        check(target->call(member, arguments, result));
        return result;
    }
    // Fetches the next record from the stack and calls Undo or Redo on it by name. When the stack
    // gives no object, there is nothing to do and the result is still ok.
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

    Object host_, framework_, undo_, toolbar_;
    QPointer<QAction> action_;
    // A painted_ of 0 means no group is marked. The starting lcid_ selects English, as does
    // anything other than kGerman.
    Long index_ = 0, lcid_ = 409, painted_ = 0, coolbar_ = 0, band_ = 0, rank_ = 0;
};

// Defined down here because PaintStep sees only a forward declaration of PaintPlug, and restore()
// needs the full class.
status PaintStep::Undo() {
    return guarded([&] {
        for (const Before &b : before_) plug_.restore(b);
    });
}

status PaintStep::Redo() {
    return guarded([&] { plug_.paint(group_); });
}

}  // namespace

extern "C" {
// A const at namespace scope has internal linkage by default; this earlier extern declaration
// makes the table visible outside the file.
extern "C" VXP_CLASS_IDS const char *const vxp_class_ids[];
const char *const vxp_class_ids[] = {"PaintBand.clsPlugin", nullptr};
// The class id is ignored, as the table above lists just one class. Each call makes a new plugin.
HOBRIN_API vxp::automation::object *vxp_create_object(const char *) { return new PaintPlug; }
}
