#include "textures/texture_map_editor_install.h"

#include "host/drawing_pens.h"
#include "host/editor_context.h"
#include "textures/texture_map_editor.h"
#include "textures/texture_map_records.h"
#include "undo/undo_stack.h"

namespace braxel {

void install_texture_map_editor(EditorContext &ctx) {
    EditorDocument &doc = ctx.document();
    const DrawPenTable *pens = ctx.part<DrawPenTable>();
    if (!pens) pens = &ctx.make<DrawPenTable>();  // a window without pens draws with none
    TextureMapEditor &editor =
        ctx.make<TextureMapEditor>(doc, *pens, ctx.commands(), ctx.view().texture_map_editor_view());
    ctx.provide<TextureMapEditorLink>(editor);

    // The world's unload closes the window first, while the handles it shows still live.
    ctx.keep(doc.events().world_dropped.subscribe([&editor] { editor.Close(); }));
    ctx.keep(doc.events().polygons_reselected.subscribe([&editor] {
        if (!editor.Loaded()) return;
        editor.ResetSelections();
        editor.SetupWithNewZoom();
    }));
    ctx.keep(doc.events().texture_editor_asked.subscribe([&editor](bool &loaded) { loaded = loaded || editor.Loaded(); }));
    if (ActionUndoRedo_Stack *undo = doc.undo_stack()) {
        register_texture_map_records(undo->Records, editor);
        ctx.on_unload([&doc] {
            ActionUndoRedo_Stack *u = doc.undo_stack();
            if (!u) return;
            unregister_texture_map_records(u->Records);
            // Records still in the history would reach the editor after it is gone.
            for (std::int32_t i = 1; i <= u->count(); ++i)
                if (UndoRecord r = u->at(i); r && dynamic_cast<ActionSelectCoords *>(r->object())) r->object()->Abandon();
        });
    }
    ctx.on_unload([&editor] { editor.Close(); });
}

}  // namespace braxel
