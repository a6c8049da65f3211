/*
 * Edits the fog of the loaded world through a modal dialog and gathers the whole session into one
 * undo record. Load takes the engine's fog as the old values, the handlers write straight to the
 * engine, and Unload reads the engine back for the new values. The order Load, run, Unload
 * matters, because record_ carries the old values from one end to the other.
 */
#include "lights/atmosphere.h"

#include <memory>

#include "engine/world_calls.h"
#include "errors/trail.h"
#include "groups/group_colour.h"
#include "host/editor_document.h"
#include "undo/undo_stack.h"

namespace braxel {

FogValues read_fog() {
    FogValues v;
    engine::atmospheric_effect(&v.red, &v.green, &v.blue);
    v.intensity = engine::atmospheric_effect_intensity();
    return v;
}

void write_fog(const FogValues &fog) {
    engine::set_atmospheric_effect(fog.red, fog.green, fog.blue);
    engine::set_atmospheric_effect_intensity(fog.intensity);
}

AtmosphereDialog::AtmosphereDialog(EditorDocument &doc, ColourChooser *chooser, AtmosphereView &view)
    : doc_(doc), chooser_(chooser), view_(view) {}

void AtmosphereDialog::Load() {
    trap_report("formAtmsEffect", "Form_Load", [&] {
        // With no world loaded record_ stays empty, and Unload takes that as nothing to push.
        if (!doc_.world().WorldLoaded) return;
        FogValues now = read_fog();
        ButtonColour = rgb_colour(now.red, now.green, now.blue);
        view_.set_colour(ButtonColour);
        record_ = doc_.undo().Records.make(kActionChngFog);
        if (auto *fog = record_->object_as<ActionChngFog>()) fog->SetOldFogValues(now);
    });
}

void AtmosphereDialog::ColourClicked() {
    trap_report("formAtmsEffect", "cmdColor_Click", [&] {
        int c = GetSelectedColor(chooser_, ButtonColour);
        if (c == -1) return;
        ButtonColour = c;
        view_.set_colour(c);
        engine::set_atmospheric_effect(colour_red(c), colour_green(c), colour_blue(c));
        doc_.repaint();
    });
}

void AtmosphereDialog::IntensityChanged(int value, bool shift) {
    trap_report("formAtmsEffect", "updwnIntensity_Change", [&] {
        if (value == 0) return;
        // A value of 3 adds 3 * 0.0006 = 0.0018 to the intensity the engine holds now, or 0.0036
        // with Shift; a negative value lowers it, to 0 at the least.
        double step = shift ? 2 * kStep : kStep;
        double next = engine::atmospheric_effect_intensity() + value * step;
        if (next < 0) next = 0;
        engine::set_atmospheric_effect_intensity(next);
        doc_.repaint();
    });
}

void AtmosphereDialog::KeyPress(int character) {
    if (character == kEscape) view_.close();
}

void AtmosphereDialog::Unload() {
    trap_report("formAtmsEffect", "Form_Unload", [&] {
        if (!record_) return;
        UndoRecord record = std::move(record_);
        // Emptied before the push, so a second Unload returns at the check above and does not push
        // the record twice.
        record_.reset();
        if (auto *fog = record->object_as<ActionChngFog>()) fog->SetNewFogValues(read_fog());
        doc_.undo().Push(record);
    });
}

void AtmosphereCommand::Show() {
    AtmosphereDialog dialog(doc_, Chooser, view_);
    dialog.Load();
    view_.run(dialog);
    dialog.Unload();
}

void register_fog_record(EditorDocument &doc) {
    doc.undo().Records.add(kActionChngFog, [] { return std::make_unique<ActionChngFog>(); });
}

}  // namespace braxel
