#pragma once
// The texture-coordinate editor: one window for the whole editor in which the texture coordinates
// of the selected group's polygons are drawn over a picture of a bitmap the group uses, selected
// with a band, moved, turned, scaled and mirrored, each change one undo record, and the view zoomed
// and panned. This class is the window's logic, free of any toolkit: it draws into an off-screen
// picture of the platform layer and copies it in one piece to the picture box's platform window,
// which its view shows. Key and button states are read from the key-state table when a step runs;
// the pointer's positions are the events' own.
//
// Coordinates (u, v) map onto the view as x = ImgWidth * u + ImgLeft + PanOffsetX (v likewise
// with the heights); the picture box has no border, so its outer and client sizes are one size.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/drawing_pens.h"
#include "host/texture_map_editor_link.h"
#include "textures/texture_map_selection.h"
#include "undo/undo_record.h"

namespace braxel {

// The picture file of a bitmap name, as a load chooses it (PictureFileOfName): of name.bmp and
// name.jpg the newer, the .jpg only when strictly newer; failing both, the same of the name's last
// part in `bitmaps_folder`, where a world's pictures are read from and saved (a light map's name
// keeps the scratch folder it was made in, gone since). Each is found without regard to case;
// empty when none exists.
std::string texture_picture_file(const std::string &bitmap_name, const std::string &bitmaps_folder = {});

class EditorDocument;
class CommandRegistry;
class TextureMapEditorView;
class TextureMapTool;

// The background of the view: the system's scroll-bar colour (system colour number 0).
constexpr std::uint32_t kSystemColour0 = 0xC8C8C8;

// The tool modes of the view.
enum TextureToolMode : int {
    kTexSelect = 0, kTexMove = 1, kTexRotate = 2, kTexScale = 3, kTexPan = 4, kTexZoom = 6,
};

// The largest side of the shown image in pixels: zooming in stops before a side passes it.
constexpr double kMaxImageSide = 1073741824.0;  // 2^30

class TextureMapEditor : public TextureMapEditorLink {
public:
    TextureMapEditor(EditorDocument &doc, const DrawPenTable &pens, CommandRegistry &commands,
                     TextureMapEditorView *view);
    ~TextureMapEditor() override;
    TextureMapEditor(const TextureMapEditor &) = delete;
    TextureMapEditor &operator=(const TextureMapEditor &) = delete;

    // --- The link the other parts call ------------------------------------------------------------
    bool Loaded() const override { return loaded_; }
    void ResetSelections() override;
    void SetupWithNewZoom() override;
    int ClientHeight() override;
    void Show() override;
    void Restore() override;
    // Closes the window (its unload runs first); nothing when it is not loaded.
    void Close();

    // --- The window's events (each reports its own errors) -----------------------------------------
    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    void Form_KeyDown();
    void cmbTextures_Click(const std::string &text);
    void PicMain_MouseDown(int button, float x, float y);
    void PicMain_MouseMove(int button, float x, float y);
    void PicMain_MouseUp(int button, float x, float y);
    void PicMain_Paint();
    // The repaint that ends a drag step, whose lists the step has just pruned.
    void PaintAfterStep();
    // A top toolbar button by key; `checked` is the new state of the check button "Texture On/Off".
    void tbrTextureMapping_ButtonClick(const std::string &key, bool checked = true);
    // A bottom toolbar button; `checked` is the new state of "Selected Only".
    void tbrBottom_ButtonClick(const std::string &key, bool checked = false);

    // --- Members other Parts of the window call ----------------------------------------------------
    void SetToolMode(int mode);
    void picMainSetMousePtr(const std::string &key);
    void SetSelPts_And_OwnerPols(const std::vector<std::uint32_t> &pts, const std::vector<std::uint32_t> &owners);
    void SetSelPtsPartOfSelPols_And_OwnerPols(const std::vector<std::uint32_t> &pts,
                                              const std::vector<std::uint32_t> &owners);
    void ZoomExtent();
    void Mirror();
    void SelectPts();
    void MultipleSelection(int button, float x, float y);
    void SetSelPtsPartOfSelPols();
    std::array<double, 2> ComputeSelectedCoordsCtr();

    // --- State --------------------------------------------------------------------------------------
    bool TextureOn = true;      // "Texture On/Off" pressed
    bool SelectedOnly = false;  // "Selected Only" pressed
    std::vector<std::string> TextureNames;  // the texture list
    std::string TextureText;                // its chosen entry
    std::int32_t MapWidth = 256, MapHeight = 256;
    double MapAspectRatio = 1.0, InitialZoom = 1.0, MapZoom = 1.0;
    std::int32_t ImgWidth = 1, ImgHeight = 1, ImgLeft = 0, ImgTop = 0;
    std::int32_t PanOffsetX = 0, PanOffsetY = 0;
    double PanX = 0, PanY = 0;
    int MapToolMode = kTexSelect;
    std::int32_t MouseDownX = 0, MouseDownY = 0, MouseUpX = 0, MouseUpY = 0;
    float LastMouseX = 0, LastMouseY = 0;
    bool SelPtUnderMouse = false;
    // The pointer's position in the view at the press or the last drag step.
    std::array<std::int32_t, 2> LastCursorPos{0, 0};
    double MoveDistX = 0, MoveDistY = 0;
    std::array<std::int32_t, 2> LastPicSize{0, 0};
    // The selected points, and those of them that are corners of the main window's selected polygons.
    TexturePointList TexSelPts, TexSelPtsPartOfSelPols;
    // The list the tools act on: the second while "Selected Only" is pressed.
    TexturePointList &ActivePoints() { return SelectedOnly ? TexSelPtsPartOfSelPols : TexSelPts; }
    // A drag of coordinates is under way (a press over an active point in Move, Rotate or Scale),
    // with its record (none when no part registered the coordinate record).
    bool Dragging = false;
    UndoRecord CoordsChangeRecord;
    // A bitmap whose size read 0 was shown as 256 x 256 (reported once per load).
    bool ZeroSizeReported = false;

    // The view's size (the picture box's client size).
    int VW() const;
    int VH() const;
    // Whether a picture is loaded for the texture (picBuffer).
    bool HasPicture() const { return picture_dc_ != 0; }
    // The picture file of a bitmap name, looked for in the world's bitmaps folder too.
    std::string PictureFile(const std::string &name) const;
    // The folder a saved world's pictures are in ("" for a world never saved).
    std::string BitmapsFolder() const;
    // The status line's text for a bitmap name without a picture file.
    std::string MissingPictureText(const std::string &name) const;
    // The off-screen picture (for tests): 0 before the load.
    std::uint32_t BufferDC() const { return buffer_dc_; }
    std::uint32_t picture_window() const;

    // The parts of the steps the tools use.
    void SetMapProps(const std::string &name);
    void SetInitialZoom();
    void CenterImgInPicBox();
    std::array<std::int32_t, 2> view_position(double u, double v) const;  // rounded
    // The coordinate of a live point (walked from a live polygon, or of a list just pruned); false
    // when it is not finite. The write refuses a coordinate that is not finite (error 6).
    bool read_uv(std::uint32_t point, double uv[2]) const;
    void write_uv(std::uint32_t point, std::uint32_t owner, const double uv[2]) const;
    bool key_down(int key) const;
    bool left_button_down() const { return key_down(1); }
    void UpdateCameras();
    // Drops dead points (a polygon's death takes its points) from both lists, silently.
    void prune_lists();
    // The active points' first one within 4 pixels of (x, y); 0 when none.
    std::uint32_t PtMouseIsClosestTo(double x, double y);
    void MoveCoords();
    void RotateCoords();
    void ScaleCoords();
    void SetMoveDistances(float x, float y);
    void PicMain_Pan(float x, float y);
    void PicMain_Zoom(float x, float y);
    // A new record of the coordinates the change will touch (with "Selected Only": every point of
    // the selected polygons), their coordinates read as the state before; null when code 24 has no
    // class (the mesh part is not there).
    UndoRecord begin_coords_record();
    void push(const UndoRecord &record);

    // The polygons the view shows: the group's, or the selected ones with "Selected Only".
    std::vector<std::uint32_t> shown_polygons() const;
    std::uint32_t current_group() const;
    bool group_selected() const;

private:
    friend class TextureMapTool;
    void load_picture(const std::string &name);
    void free_picture();
    void make_buffer();
    void free_buffer();
    void cmbTextures_Populate();
    void DrawImg();
    void ClearPicMain();
    void DrawMapCoor();
    void DrawSelectedPts();
    void draw_outlines(const std::vector<std::uint32_t> &polygons);
    void copy_to_view();
    void paint(bool prune);
    void SetMousePtr(const std::string &key);
    TextureMapTool *tool_of(int mode);
    void LocalizeFrmTextureMapping();
    void FreshSelection(int l, int t, int r, int b);
    void AddToSelection(int l, int t, int r, int b);
    void RemoveFromSelection(int l, int t, int r, int b);
    std::array<double, 4> bounding_corners(bool &found);

    EditorDocument &doc_;
    const DrawPenTable &pens_;
    CommandRegistry &commands_;
    TextureMapEditorView *view_;
    bool loaded_ = false;
    std::uint32_t buffer_dc_ = 0, buffer_bitmap_ = 0, buffer_old_bitmap_ = 0;
    std::uint32_t hollow_brush_ = 0;
    std::uint32_t picture_dc_ = 0, picture_bitmap_ = 0, picture_old_bitmap_ = 0;
    std::unique_ptr<TextureMapTool> select_tool_, move_tool_, rotate_tool_, scale_tool_, pan_tool_, zoom_tool_;
    TextureMapTool *press_tool_ = nullptr;  // the tool that took the press, until its release
};

}  // namespace braxel
