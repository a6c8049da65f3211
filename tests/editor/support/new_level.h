#pragma once
// The main window started on the real engine as a designer starts a level: the window shown, a
// world from File > New (no template asked), and boxes made with the New Object panel.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdint>

#include "app/main_window.h"
#include "groups/new_object_panel.h"
#include "world/world_life.h"

namespace braxel::test {

// The window started and shown; with `new_world`, File > New has made an empty world.
inline void start_window(MainWindow &window, bool new_world) {
    MainForm &form = window.form();
    form.Initialize();
    EXPECT_TRUE(form.Load());
    window.show();
    QCoreApplication::processEvents();
    if (!new_world) return;
    form.part<WorldLife>()->NewWorld(true);
    QCoreApplication::processEvents();
}

// A box of the New Object panel's default size; it is selected.
inline std::uint32_t new_box(MainForm &form) {
    NewObjectPanel &maker = *form.part<NewObjectPanel>();
    maker.cmbNewObjType_Click(std_group_entry(1));
    const std::uint32_t box = maker.cmdCreate_Click();
    EXPECT_NE(box, 0u);
    return box;
}

}  // namespace braxel::test
