#pragma once
// The atmosphere dialog (formAtmsEffect): the fog's colour and intensity, each change applied at
// once with every viewport repainted; closing records every change made while it was open as one
// record (31). The intensity steps by an up-down whose value counts the steps since its press, so
// holding an arrow speeds up; Shift doubles the step.
#include <cstdint>
#include <functional>

#include "undo/undo_record.h"

namespace braxel {

class EditorDocument;
class ColourChooser;

struct FogValues {
    int red = 0, green = 0, blue = 0;
    double intensity = 0;
    bool operator==(const FogValues &) const = default;
};
// The engine's fog now.
FogValues read_fog();
// The fog set in the engine (colour, then intensity).
void write_fog(const FogValues &fog);

class ActionChngFog : public UndoAction {
public:
    void SetOldFogValues(const FogValues &v) { Old = v; }
    void SetNewFogValues(const FogValues &v) { New = v; }
    void Undo() override { write_fog(Old); }
    void Redo() override { write_fog(New); }
    FogValues Old, New;
};

class AtmosphereDialog;

class AtmosphereView {
public:
    virtual ~AtmosphereView() = default;
    virtual void set_colour(int colour) = 0;  // the colour button's back colour, red in the low byte
    virtual void close() = 0;
    // Shows the dialog modally over the main window until it closes; its controls reach `dialog`.
    virtual void run(AtmosphereDialog &dialog) = 0;
};

// A dialog without widgets: the colour remembered, and what the user does played by a script.
class RecordingAtmosphereView : public AtmosphereView {
public:
    void set_colour(int c) override { colour = c; }
    void close() override { closed = true; }
    void run(AtmosphereDialog &dialog) override {
        closed = false;
        if (script) script(dialog);
    }
    std::function<void(AtmosphereDialog &)> script;
    int colour = -1;
    bool closed = false;
};

class AtmosphereDialog {
public:
    static constexpr double kStep = 0.0006;
    static constexpr int kEscape = 27;

    AtmosphereDialog(EditorDocument &doc, ColourChooser *chooser, AtmosphereView &view);

    // Form_Load: the colour shown and the record begun with the fog now (with a world only).
    void Load();
    void ColourClicked();
    // The up-down's value changed to `value` (the steps since its press); Shift held or not.
    void IntensityChanged(int value, bool shift);
    void KeyPress(int character);
    // Form_Unload: the record completed and pushed (also when nothing changed).
    void Unload();

    int ButtonColour = 0;

private:
    EditorDocument &doc_;
    ColourChooser *chooser_;
    AtmosphereView &view_;
    UndoRecord record_;
};

// Registers the fog record's maker with the document's history.
void register_fog_record(EditorDocument &doc);

// The command that opens the dialog (Alt+A; the toolbar's "atmosphere" while a world is loaded):
// load, the modal run, unload.
class AtmosphereCommand {
public:
    AtmosphereCommand(EditorDocument &doc, AtmosphereView &view) : doc_(doc), view_(view) {}
    ColourChooser *Chooser = nullptr;
    void Show();

private:
    EditorDocument &doc_;
    AtmosphereView &view_;
};

}  // namespace braxel
