#pragma once
// The mesh editing's widgets: the polygon frame's controls (name box, Flip, Delete, Detach, the
// extrude and bevel spin boxes, Rotated, light diminution, filter glass, transparency and its colour button, the smoothing
// group, the Cut toolbar), the point frame's Delete and weld group, and the edit-texture frame's mapping options
// with Planar Map. They are placed in the
// workspace's frames, found by name, and hand every user event to the mesh's logic.
#include <QObject>

#include <functional>

#include "mesh/cut_tool.h"
#include "mesh/mesh_commands.h"
#include "mesh/mesh_install.h"
#include "mesh/polygon_panel.h"
#include "mesh/weld_points.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QAction;
class QWidget;

namespace twirlex {
class Spinner;
class UpDown;
}

namespace braxel {

class MeshWidgets : public QObject, public MeshPanelsView, public PolygonPanelView, public DetachNameAsker,
                    public WeldMessages, public CutToolView {
    Q_OBJECT
public:
    // `workspace` holds the frames frmEditGeomPol, frmEditGeomPt and frmEditTexture; the logic is
    // asked for at every event (none: the event does nothing).
    MeshWidgets(QWidget *workspace, std::function<PolygonPanel *()> panel, std::function<MeshCommands *()> commands);

    // MeshPanelsView
    PolygonPanelView *polygon_panel_view() override { return this; }
    DetachNameAsker *detach_asker() override { return this; }
    WeldMessages *weld_messages() override { return this; }
    CutToolView *cut_tool_view() override { return this; }

    // CutToolView: the line's pixels inverted over the viewport's picture, which is shown.
    void invert_line(int viewport, int x0, int y0, int x1, int y1) override;
    void set_cut_button(bool pressed) override;
    // Where the viewports' pictures are found (none: the line is not drawn).
    std::function<std::uint32_t(int)> ViewportWindow;
    std::function<void(int)> ShowPicture;

    // PolygonPanelView
    void set_name_box(bool enabled, const std::string &text) override;
    void set_name_box_bold(bool bold) override;
    void set_transparent_colour(std::int64_t colour) override;
    void set_transparent_button_enabled(bool enabled) override;
    void set_transparency_check(bool checked) override;
    void set_rotated_check(bool checked) override;
    void set_light_diminution(double value) override;
    void set_filter_items(const std::vector<std::string> &items) override;
    void set_filter_entry(int entry) override;

    // DetachNameAsker: the input box.
    std::string ask_name(const std::string &prompt, const std::string &title) override;
    // WeldMessages: an information box.
    void info_box(const std::string &text) override;

    QWidget *polygon_frame() const { return pol_; }
    QWidget *point_frame() const { return pt_; }
    QWidget *texture_frame() const { return tex_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <class F>
    void on_panel(F &&f);
    template <class F>
    void on_commands(F &&f);

    std::function<PolygonPanel *()> panel_;
    std::function<MeshCommands *()> commands_;
    QWidget *pol_ = nullptr, *pt_ = nullptr, *tex_ = nullptr;
    QLineEdit *txtSelPolName_ = nullptr;
    QPushButton *cmdFlipPol_ = nullptr, *cmdDeletePol_ = nullptr, *cmdDetachPols_ = nullptr;
    QCheckBox *chkPolRotated_ = nullptr, *chkEditPolTrans_ = nullptr;
    twirlex::Spinner *spnLightDimu_ = nullptr;
    twirlex::Spinner *spnExtBvl_[2] = {};
    QComboBox *cmbPolFilter_ = nullptr;
    QPushButton *cmdPoltextureTransparentClr_ = nullptr, *cmdEditPtDelete_ = nullptr, *cmdPlanarMap_ = nullptr;
    QRadioButton *opnNormal_[4] = {};
    QPushButton *cmdSmoothLight_ = nullptr, *cmdSmoothClearAll_ = nullptr, *cmdWeld_ = nullptr;
    QLabel *lblSmoothAng_ = nullptr;
    twirlex::UpDown *updwnSmoothLight_ = nullptr;
    QLineEdit *txtWeldTh_ = nullptr;
    QToolBar *tlbrCut_ = nullptr;
    QAction *cutButton_ = nullptr;
};

}  // namespace braxel
