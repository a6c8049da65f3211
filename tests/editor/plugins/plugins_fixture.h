/*
 * Sets up a PluginHost whose plug-ins are FakePlugin doubles. A test passes PluginSpec values to
 * load(), which writes one placeholder file per spec and files the spec under the matching class
 * name; when the host asks for that class, the create hook builds the double from it. The doubles
 * share one call list and one count of living objects with the test. PluginsPartTest adds a
 * document and a context with a second, installed host, reached through ctx.part and not through
 * the inherited host member.
 */
#pragma once
// The plug-in host over plug-in doubles: a scratch plugins folder whose files the doubles answer
// for, in load order P1, P2 ...; and the same host installed over a document and a context.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "editor/plugins/fake_plugin.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/fake_view.h"
#include "host/editor_context.h"
#include "host/editor_document.h"
#include "host/status_services.h"
#include "plugins/plugin_host.h"
#include "plugins/plugins_install.h"

namespace braxel::test {

namespace a = vxp::automation;

using Texts = std::vector<std::string>;

// Accepts menu items without keeping them and turns down every band, for tests that do not look at
// the editor's menus.
class NoPlaces : public PluginPlaces {
public:
    void add_import_item(const std::string &, int) override {}
    void add_export_item(const std::string &, int) override {}
    bool add_band(int, const std::string &) override { return false; }
};

class PluginNotificationsTest : public EditorTest {
protected:
    PluginNotificationsTest() {
        use_english();
        // load() opens files in this folder without checking the stream, so a missing folder would
        // go unnoticed until no plug-in was found.
        std::filesystem::create_directories(folder);
        host.report = [this](int number, const std::string &description, const std::string &source) {
            reports.push_back(std::to_string(number) + " " + description + " | " + source);
        };
    }
    // Plug-ins named P1, P2 ... in load order.
    void load(std::vector<PluginSpec> list) {
        // Files and specs of an earlier load() in the same test are not removed: loading two specs
        // after three replaces P1 and P2 and leaves P3 in the folder.
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string title = "P" + std::to_string(i + 1);
            std::ofstream(folder + "/" + title + ".so") << "x";
            specs[title + ".clsPlugin"] = list[i];
        }
        host.LoadPlugins(folder);
        calls->clear();
    }
    PluginMaking making_of_doubles() {
        PluginMaking m;
        m.create = [this](const std::string &progid, PluginRef &out) {
            // at() throws for a class without a spec, so a file dropped into the folder needs its
            // entry in specs before the host loads it.
            out = PluginRef(new FakePlugin(specs.at(progid), calls, alive));
            return a::ok;
        };
        return m;
    }
    static PluginSpec active(const std::string &caption, bool take = false, float move_x = 0) {
        PluginSpec s{caption};
        s.more["pluginactive"] = true;
        auto mouse = [take, move_x](std::vector<a::value> &args, a::value &result) {
            float x = 0;
            a::as(args.at(3), x);
            // Argument 3 is x in the order index, button, shift, x, y. The sum is stored through
            // the reference, which is how the next plug-in and the caller get to see it.
            a::store(a::deref(args[3]), a::value(x + move_x));
            result = take;
            return a::ok;
        };
        s.bodies["viewportmouseup"] = mouse;
        s.bodies["viewportmousemove"] = mouse;
        return s;
    }

    std::string folder = program + "/plugins";
    std::map<std::string, PluginSpec> specs;
    std::shared_ptr<Texts> calls = std::make_shared<Texts>();
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    // The hook captures this and reads specs, calls and alive only when a plug-in is made. making
    // and places must stay above host, which is constructed from both.
    PluginMaking making = making_of_doubles();
    NoPlaces places;
    PluginHost host{places, making};
    Texts reports;
};

// The install: the document's changes reach the plug-ins; the unload releases them.
class PluginsPartTest : public PluginNotificationsTest {
protected:
    PluginsPartTest() {
        doc.make_undo_stack(20, undo_view);
        install_plugins(ctx, places, making_of_doubles());
    }
    NullUndoStackView undo_view;
    FakeView view;
    EditorDocument doc;
    StatusServices status{view, doc.world()};
    // Declared last because it is built from the members above it; it is therefore also destroyed
    // first, while they still exist.
    EditorContext ctx{doc, view, store, status};
};

}  // namespace braxel::test
