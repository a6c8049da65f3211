/*
 * Builds the deform tools and connects them to the rest of the editor. One DeformWorld holds the
 * callbacks for status, messages, group deletion and the group tree, and the dialogs are made over
 * it. The align tool is then put in front of the viewports' tool hook and the commands are bound
 * to the key shortcuts. The unload handler takes the undo records, the hook and the shortcuts away
 * again.
 */
#include "deform/deform_install.h"

#include <vxplatform/messages.h>

#include "deform/deform_records.h"
#include "deform/deform_ui.h"
#include "files/files_ui.h"
#include "gizmo/gizmo_install.h"
#include "groups/group_deletes.h"
#include "groups/group_tree.h"
#include "host/editor_context.h"
#include "host/status_services.h"
#include "selection/selection_commands.h"
#include "textures/bitmap_files.h"
#include "tools/key_shortcuts.h"
#include "tools/tool_modes.h"
#include "undo/undo_stack.h"
#include "viewports/viewports.h"

namespace braxel {

// Like the three methods after it, this passes a callback that opens the window, so the dialog's
// own logic decides whether it is shown. Without a Ui the callback does nothing.
void Deform::DuplicatGrp() {
    Duplicate->DuplicatGrp([this] {
        if (Ui) Ui->show_duplicate(*Duplicate);
    });
}

void Deform::BendGrp() {
    BendDlg->BendGrp([this] {
        if (Ui) Ui->show_bend(*BendDlg);
    });
}

void Deform::DisplaceGrp() {
    DisplaceDlg->DisplaceGrp([this] {
        if (Ui) Ui->show_displace(*DisplaceDlg);
    });
}

void Deform::MirrorObjects() {
    Mirror->MirrorObjects([this] {
        if (Ui) Ui->show_mirror(*Mirror);
    });
}

// Returns null, with nothing created, when the gizmos, their transforms, the selection commands or
// the tool modes are absent. These parts must therefore be installed earlier; the others looked up
// below are optional and their connections are simply skipped.
Deform *install_deform(EditorContext &ctx) {
    ViewportGizmoSet *gizmos = ctx.part<ViewportGizmoSet>();
    SelectionCommands *select = ctx.part<SelectionCommands>();
    ToolModes *tools = ctx.part<ToolModes>();
    if (!gizmos || !gizmos->Transforms || !select || !tools) return nullptr;
    EditorDocument &doc = ctx.document();
    Deform &d = ctx.make<Deform>();
    d.Ui = ctx.view().deform_ui();
    // Made before the dialogs and the align tool, which are constructed over this object. The
    // callbacks set on it capture references and pointers to the document, status and parts, so
    // those must outlive their use.
    d.World = std::make_unique<DeformWorld>(*gizmos->Transforms, doc.edit_selection(), doc.world().WorldLoaded);
    DeformWorld &w = *d.World;
    w.RootGroup = [&doc] { return doc.root_group(); };
    w.SelectionFollowUp = [select] { select->ThingsToDoOnSelectedEntityChange(); };
    StatusServices &status = ctx.status();
    w.UpdateStatusBar = [&status] { status.UpdateStatusBar(); };
    w.SetMousePtrToHourGlass = [&status](bool reset) { status.SetMousePtrToHourGlass(reset); };
    w.Inform = [](const std::string &text, const std::string &caption) {
        vxp::box_request box;
        box.text = text;
        box.caption = caption;
        box.icon = vxp::box_icon::information;
        vxp::show_box(box);
    };
    if (GroupDeletes *deletes = ctx.part<GroupDeletes>()) {
        w.FakeDeleteGroup = [deletes](std::uint32_t g) { deletes->FakeDeleteGroup(g); };
        w.UnDeleteGroup = [deletes](std::uint32_t g, std::uint32_t f) { deletes->UnDeleteGroup(g, f); };
        // The panel is refreshed before the document announces the change of selection.
        w.RefreshSelectedGroup = [deletes, &doc] {
            if (deletes->RefreshGroupPanel) deletes->RefreshGroupPanel();
            doc.selection_changed();
        };
    }
    if (GroupTree *tree = ctx.part<GroupTree>()) {
        w.AddGroupNode = [tree](std::uint32_t g) { tree->AddGroupNode(g); };
        w.RemoveGroupNode = [tree](std::uint32_t g) { tree->RemoveGroupNode(g); };
    }
    w.BuildWeldedPointsList = [select](std::uint32_t g) { select->BuildWeldedPointsList(g); };

    d.Align = std::make_unique<AlignDialog>(w);
    d.Mirror = std::make_unique<MirrorDialog>(w);
    d.Duplicate = std::make_unique<DuplicateDialog>(w);
    d.BendDlg = std::make_unique<BendDialog>(w);
    d.DisplaceDlg = std::make_unique<DisplaceDialog>(w);
    // Without the files part no bitmap chooser is set on the displace dialog.
    if (FilesUi *files = ctx.part<FilesUi>())
        d.DisplaceDlg->choose_bitmap = [files] { return GetOpenedBitmapFile(*files, false); };
    // The record handlers work on the same DeformWorld as the dialogs, so the world has to exist
    // by now.
    if (ActionUndoRedo_Stack *history = doc.undo_stack()) register_deform_records(history->Records, w);

    ToolsView &buttons = tools->view();
    d.Tool = std::make_unique<AlignTool>(w, *select, *tools, buttons, *d.Align);
    d.Tool->show_dialog = [&d](AlignDialog &dialog) {
        if (d.Ui) d.Ui->show_align(dialog);
    };
    Viewports *views = ctx.part<Viewports>();
    if (views) {
        AlignTool *tool = d.Tool.get();
        std::function<ViewportTool *()> below = views->ToolAbove;  // the cut tool's
        // The hook is asked anew each time, so pressing or releasing the Align button takes effect
        // at once. While it is pressed the align tool wins; otherwise the earlier hook answers, or
        // null if there was none.
        views->ToolAbove = [tool, below]() -> ViewportTool * { return tool->pressed() ? tool : below ? below() : nullptr; };
    }
    if (KeyShortcuts *keys = ctx.part<KeyShortcuts>()) {
        ToolCommands &c = keys->Commands;
        c.MirrorObjects = [&d] { d.MirrorObjects(); };
        c.DuplicatGrp = [&d] { d.DuplicatGrp(); };
        c.BendGrp = [&d] { d.BendGrp(); };
        c.DisplaceGrp = [&d] { d.DisplaceGrp(); };
        c.AlignObjects = [&d] { d.Tool->AlignObjects(); };
        // Only sets the button and redraws the band. AlignObjects returns early unless the button
        // is pressed, so a shortcut has to call this one first.
        c.press_align_button = [&buttons] {
            buttons.set_placement_button(kAlignButton, true);
            buttons.refresh_placement_band();
        };
    }
    // The hook and shortcuts hold pointers or references into the Deform object, so they are
    // cleared at unload to keep them from being called afterwards. The undo stack and the
    // shortcuts are looked up again here and skipped if absent.
    ctx.on_unload([&doc, views, &ctx] {
        if (ActionUndoRedo_Stack *history = doc.undo_stack()) unregister_deform_records(history->Records);
        if (views) views->ToolAbove = nullptr;
        if (KeyShortcuts *keys = ctx.part<KeyShortcuts>()) {
            keys->Commands.MirrorObjects = nullptr;
            keys->Commands.DuplicatGrp = nullptr;
            keys->Commands.BendGrp = nullptr;
            keys->Commands.DisplaceGrp = nullptr;
            keys->Commands.AlignObjects = nullptr;
            keys->Commands.press_align_button = nullptr;
        }
    });
    return &d;
}

}  // namespace braxel
