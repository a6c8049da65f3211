// The animation editor's frame records fed any text: reading a field of any text raises an error
// or gives a value, never reads past it; a record set from a value reads the value back; the time
// box takes any typed text without crashing and keeps the record whole.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <vxplatform/messages.h>

#include "errors/err_log.h"
#include "errors/run_error.h"
#include "host/editor_document.h"
#include "locale/locale_resources.h"
#include "textures/animation_editor.h"

namespace {

using namespace braxel;

struct Editor {
    Editor() {
        vxp::set_box_handler([](const vxp::box_request &) { return vxp::box_ok; });
        SetUserLCID(409);
        editor.side(1).push_back({"a.bmp", FrameRecord("/w/a.bmp", "10", "-1")});
        editor.Selected = AnimNode{1, 0};
    }
    EditorDocument doc;
    RecordingAnimationEditorView view;
    AnimationEditor editor{doc, view};
};

template <class F>
void must_not_escape(F &&f) {
    try {
        f();
    } catch (const RunError &) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static Editor e;
    std::string text(reinterpret_cast<const char *>(data), size);
    must_not_escape([&] { ExtractFrmMapName(text); });
    must_not_escape([&] { ExtractTime(text); });
    must_not_escape([&] { ExtractTrnsIndxClr(text); });
    must_not_escape([&] { SetFrmTime("5", text); });
    must_not_escape([&] { SetFrmTrnsIndxClr("5", text); });

    // Set then Extract gives the value back, whatever the other fields hold.
    std::int32_t value = 0;
    for (std::size_t i = 0; i < size && i < 4; ++i) value = value * 256 + data[i];
    std::string map = text.substr(0, text.find('\x01'));
    std::string record = FrameRecord(map, "10", "-1");
    if (ExtractTime(SetFrmTime(std::to_string(value), record)) != value) std::abort();
    if (ExtractTrnsIndxClr(SetFrmTrnsIndxClr(std::to_string(value), record)) != value) std::abort();
    if (ExtractFrmMapName(SetFrmTime(std::to_string(value), record)) != map) std::abort();

    // The time box: any text; the record stays three fields with a time from 1 up.
    e.view.time = text;
    e.editor.txtFrmTime_Change();
    const std::string &r = e.editor.side(1)[0].record;
    std::int32_t t = 0;
    try {
        t = ExtractTime(r);
    } catch (const RunError &) {
        std::abort();
    }
    if (t < 1 || ExtractFrmMapName(r) != "/w/a.bmp") std::abort();
    e.editor.txtFrmTime_LostFocus();
    return 0;
}
