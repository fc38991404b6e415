// The program's help entry and the help contexts of controls: what a control finds up to its
// window, and the handler that shows the help.
#include "platform/application_help.h"

#include <QDialog>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

TEST(ApplicationHelp, AControlFindsTheFirstContextUpToItsWindowButNotTheOwnersOfItsWindow)
{
    QWidget window;
    auto* panel = new QWidget(&window);
    auto* edit = new QWidget(panel);
    auto* list = new QWidget(panel);
    auto* dialog = new QDialog(&window); // a window of its own, owned by the first
    auto* field = new QWidget(dialog);
    // Only the window and the list get a context. The panel and the edit climb to the window's 5,
    // the list stops at its own 9, and the dialog, being a window itself, ends the climb with 0
    // although its parent has 5.
    SetControlHelpContext(&window, 5);
    SetControlHelpContext(list, 9);
    const struct
    {
        const char* Name;
        QWidget* Control;
        int Own;
        int Found;
    } cases[] = {
        {"window", &window, 5, 5}, {"panel", panel, 0, 5}, {"edit in the panel", edit, 0, 5},
        {"list with its own", list, 9, 9}, {"dialog of the window", dialog, 0, 0}, {"field of the dialog", field, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ControlHelpContext(c.Control), c.Own);
        EXPECT_EQ(FindHelpContext(c.Control), c.Found);
    }
    EXPECT_EQ(FindHelpContext(nullptr), 0);
    // The climb includes the window it ends at, so the field now finds the dialog's 13.
    SetControlHelpContext(dialog, 13);
    EXPECT_EQ(FindHelpContext(field), 13);
}

TEST(ApplicationHelp, TheHelpGoesToTheInstalledHandlerWithItsContext)
{
    // Installing a handler returns the one before it; it is kept so that the test can put it back
    // at the end.
    const THelpHandler before = SetApplicationHelpHandler({});
    EXPECT_FALSE(ShowApplicationHelp(5)) << "no handler: no help";
    std::vector<int> asked;
    bool answer = true;
    // False here means that the returned previous handler is empty, as set above.
    EXPECT_FALSE(SetApplicationHelpHandler([&](int context) {
        asked.push_back(context);
        return answer;
    }));
    EXPECT_TRUE(ShowApplicationHelp(15));
    answer = false;
    // Context 0 still reaches the handler, and its refusal is passed back to the caller.
    EXPECT_FALSE(ShowApplicationHelp(0));
    EXPECT_EQ(asked, (std::vector<int>{15, 0}));
    // The handler refers to local variables, so it must be uninstalled before the test returns;
    // the returned copy may still be called while they live.
    const THelpHandler replaced = SetApplicationHelpHandler(before);
    ASSERT_TRUE(replaced);
    EXPECT_FALSE(replaced(4));
    EXPECT_EQ(asked.back(), 4);
}
