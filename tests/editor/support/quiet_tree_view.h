#pragma once
// A tree view that hears every change and keeps none of it: a test's or a benchmark's view
// overrides only the changes it records.
#include <string>

#include "host/keyed_tree.h"

namespace braxel::test {

struct QuietTreeView : KeyedTreeView {
    void node_added(const TreeNode &) override {}
    void node_removed(const std::string &) override {}
    void cleared() override {}
    void text_changed(const std::string &, const std::string &) override {}
    void image_changed(const std::string &, const std::string &) override {}
    void bold_changed(const std::string &, bool) override {}
    void selection_changed(const std::string &, bool) override {}
    void collapsed(const std::string &) override {}
    void enabled_changed(bool) override {}
    void edit_started(const std::string &) override {}
};

}  // namespace braxel::test
