// The host's list dialog: headless it is cancelled; a host's callback gets the dialog and its user
// pointer, and any answer other than OK counts as Cancel.
#include <gtest/gtest.h>

#include "vxplatform/choice_dialog.h"

namespace {

int answer_with(void *user, const vxp_choice_dialog *dialog) {
    return dialog->list_count == 1 ? *static_cast<int *>(user) : -5;
}

TEST(ChoiceDialog, HeadlessCancelsAndAHostAnswers) {
    vxp_choice_dialog dialog{"Pick", 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(vxp_show_choice_dialog(&dialog), VXP_ANSWER_CANCEL);

    int answer = VXP_ANSWER_OK;
    vxp_set_choice_dialog_callback(answer_with, &answer);
    void *user = nullptr;
    EXPECT_EQ(vxp_get_choice_dialog_callback(&user), &answer_with);
    EXPECT_EQ(user, &answer);
    EXPECT_EQ(vxp_show_choice_dialog(&dialog), VXP_ANSWER_OK);
    answer = 42;
    EXPECT_EQ(vxp_show_choice_dialog(&dialog), VXP_ANSWER_CANCEL) << "an unknown answer is Cancel";
    EXPECT_EQ(vxp_show_choice_dialog(nullptr), VXP_ANSWER_CANCEL);

    vxp_set_choice_dialog_callback(nullptr, &answer);
    EXPECT_EQ(vxp_get_choice_dialog_callback(&user), nullptr);
    EXPECT_EQ(user, nullptr);
    EXPECT_EQ(vxp_show_choice_dialog(&dialog), VXP_ANSWER_CANCEL);
}

}  // namespace
