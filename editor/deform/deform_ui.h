#pragma once
// The windows of the deform part's dialogs, given by the main window; each shows its dialog
// modal over the main window and returns when it has closed.
namespace braxel {

class AlignDialog;
class MirrorDialog;
class DuplicateDialog;
class BendDialog;
class DisplaceDialog;

class DeformUi {
public:
    virtual ~DeformUi() = default;
    virtual void show_align(AlignDialog &dialog) = 0;
    virtual void show_mirror(MirrorDialog &dialog) = 0;
    virtual void show_duplicate(DuplicateDialog &dialog) = 0;
    virtual void show_bend(BendDialog &dialog) = 0;
    virtual void show_displace(DisplaceDialog &dialog) = 0;
};

}  // namespace braxel
