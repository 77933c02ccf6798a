#include "editor/io/gui.h"

#include <gtest/gtest.h>

#include "editor/io/fake_gui.h"

namespace voxtrel::editor {
namespace {

TEST(GuiTest, FakeRecordsNotificationsAndAnswersFromItsScript) {
    {
        FakeGui gui;
        gui.confirm_answers = {0};
        Notify("first");
        EXPECT_EQ(Confirm("sure?"), 0);
        EXPECT_EQ(Confirm("again?"), 1);
        EXPECT_EQ(gui.notifications, std::vector<std::string>{"first"});
        EXPECT_EQ(gui.confirmations.size(), 2u);
    }
    // Without a backend the plain one refuses every confirmation.
    EXPECT_EQ(Confirm("unattended"), 0);
}

}  // namespace
}  // namespace voxtrel::editor
