// The accessibility factory: providers registered once, the tree's own and item objects from them, none without; and
// what the tree tells the platform while its item object exists.
#include "treegrid/accessibility/accessibility_factory.h"
#include "treegrid/base_lazy_tree.h"

#include <QAccessibleObject>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class TStubAccessible : public QAccessibleObject
{
public:
    explicit TStubAccessible(QObject* object) : QAccessibleObject(object) {}
    ~TStubAccessible() override = default;
    QAccessibleInterface* parent() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return QString(); }
    QAccessible::Role role() const override { return QAccessible::Tree; }
    QAccessible::State state() const override { return QAccessible::State(); }
};

// Answers a new object for every query (or none), and keeps what it made.
class TStubProvider : public ILTAccessibleProvider
{
public:
    explicit TStubProvider(bool answers) : FAnswers(answers) {}
    QAccessibleInterface* CreateIAccessible(TBaseLazyTree* tree) override
    {
        ++Asked;
        if (!FAnswers)
            return nullptr;
        Made.push_back(std::make_unique<TStubAccessible>(tree));
        return Made.back().get();
    }
    int Asked = 0;
    std::vector<std::unique_ptr<TStubAccessible>> Made;

private:
    bool FAnswers;
};

// Unregisters the providers a test registered, whatever happens.
struct TProviders
{
    std::vector<std::shared_ptr<ILTAccessibleProvider>> List;
    void Add(std::shared_ptr<ILTAccessibleProvider> p)
    {
        List.push_back(p);
        AccessibilityFactory().RegisterAccessibleProvider(std::move(p));
    }
    ~TProviders()
    {
        for (auto& p : List)
            AccessibilityFactory().UnRegisterAccessibleProvider(p);
    }
};

TEST(TreeAccessibility, WithoutProvidersTheTreeAnswersNoObject)
{
    TBaseLazyTree tree;
    EXPECT_EQ(tree.QueryAccessible(), nullptr);
    EXPECT_EQ(tree.Accessible(), nullptr);
    EXPECT_EQ(tree.AccessibleItem(), nullptr);
    EXPECT_NE(QAccessible::queryAccessibleInterface(&tree), nullptr) << "the platform's default serves";
}

TEST(TreeAccessibility, TheFirstProviderMakesTheTreesObjectTheLastAnsweringOneItsItem)
{
    struct TCase
    {
        bool SecondAnswers;
        int FirstAsked;
    };
    for (const TCase& c : {TCase{true, 1}, TCase{false, 2}}) {
        TProviders providers;
        auto first = std::make_shared<TStubProvider>(true);
        auto second = std::make_shared<TStubProvider>(c.SecondAnswers);
        providers.Add(first);
        providers.Add(first);
        providers.Add(second);
        TBaseLazyTree tree;
        QAccessibleInterface* own = tree.QueryAccessible();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own, first->Made.front().get());
        ASSERT_NE(tree.AccessibleItem(), nullptr);
        EXPECT_EQ(tree.AccessibleItem(), c.SecondAnswers ? second->Made.front().get() : first->Made.back().get());
        EXPECT_EQ(first->Asked, c.FirstAsked) << "registered twice, listed once";
        EXPECT_EQ(tree.QueryAccessible(), own) << "later queries keep the objects";
        EXPECT_EQ(first->Asked + second->Asked, c.FirstAsked + 1);
    }
}

TEST(TreeAccessibility, UnregisteringAnUnknownProviderDoesNothing)
{
    TProviders providers;
    auto known = std::make_shared<TStubProvider>(true);
    providers.Add(known);
    AccessibilityFactory().UnRegisterAccessibleProvider(std::make_shared<TStubProvider>(true));
    TBaseLazyTree tree;
    EXPECT_NE(tree.QueryAccessible(), nullptr);
}

// Hands the platform the tree's own object (the platform frees it with the tree) and keeps the item objects.
class TPlatformOwnedProvider : public ILTAccessibleProvider
{
public:
    QAccessibleInterface* CreateIAccessible(TBaseLazyTree* tree) override
    {
        if (!tree->Accessible())
            return new TStubAccessible(tree);
        Items.push_back(std::make_unique<TStubAccessible>(tree));
        return Items.back().get();
    }
    std::vector<std::unique_ptr<TStubAccessible>> Items;
};

// One notification as assistive technology receives it: its kind and, for a state change, the states it names.
struct TToldChange
{
    QAccessible::Event Type;
    bool Checked = false;
    bool Expanded = false;
    bool Collapsed = false;
    bool Focused = false;
    bool Selected = false;
    bool operator==(const TToldChange&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TToldChange& c)
{
    return out << "event 0x" << std::hex << int(c.Type) << std::dec << (c.Checked ? " checked" : "")
               << (c.Expanded ? " expanded" : "") << (c.Collapsed ? " collapsed" : "")
               << (c.Focused ? " focused" : "") << (c.Selected ? " selected" : "");
}

// The platform's accessibility switched on, as when a screen reader runs, while it lives (events reach the update
// handler only then).
class TAccessibilityOn
{
public:
    TAccessibilityOn()
    {
        FPlatform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        if (FPlatform) {
            FWasActive = FPlatform->isActive();
            FPlatform->setActive(true);
        }
    }
    ~TAccessibilityOn()
    {
        if (FPlatform)
            FPlatform->setActive(FWasActive);
    }
    bool On() const { return FPlatform != nullptr; }

private:
    QPlatformAccessibility* FPlatform = nullptr;
    bool FWasActive = false;
};

// Collects what the platform is told about one object while it lives (an update handler in place of the platform).
class TAccessibilityListener
{
public:
    explicit TAccessibilityListener(QObject* watched)
    {
        FWatched = watched;
        FTold = &Told;
        FPrevious = QAccessible::installUpdateHandler(&Record);
    }
    ~TAccessibilityListener()
    {
        QAccessible::installUpdateHandler(FPrevious);
        FTold = nullptr;
    }
    std::vector<TToldChange> Told;

private:
    static void Record(QAccessibleEvent* event)
    {
        if (!FTold || event->object() != FWatched)
            return;
        TToldChange change{event->type()};
        if (event->type() == QAccessible::StateChanged) {
            const QAccessible::State s = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
            change.Checked = s.checked;
            change.Expanded = s.expanded;
            change.Collapsed = s.collapsed;
            change.Focused = s.focused;
            change.Selected = s.selected;
        }
        FTold->push_back(change);
    }
    static inline QObject* FWatched = nullptr;
    static inline std::vector<TToldChange>* FTold = nullptr;
    QAccessible::UpdateHandler FPrevious = nullptr;
};

} // namespace

namespace {

// A tree with a node that has a check box and a child, and two columns.
struct TToldTree
{
    TBaseLazyTree Tree;
    PLazyNode Parent = nullptr;

    TToldTree()
    {
        Tree.TreeOptions().SetMiscOptions(Tree.TreeOptions().MiscOptions() + toCheckSupport);
        // The focus stays in its column when the main column changes.
        Tree.TreeOptions().SetSelectionOptions(Tree.TreeOptions().SelectionOptions() + toExtendedFocus);
        for (int i = 0; i < 2; ++i)
            Tree.Header()->Columns().Add()->SetWidth(100);
        Parent = Tree.AddChild(nullptr);
        Tree.AddChild(Parent);
        Tree.SetCheckType(Parent, ctCheckBox);
    }
};

struct TToldCase
{
    const char* What;
    std::function<void(TToldTree&)> Change;
    std::vector<TToldChange> Told;
};

} // namespace

// While the focused item's object exists, the platform hears of a node checked, expanded or collapsed (a state
// change), of the focus moved (its place, name, value, state, the selection, then the focus) and of a new main
// column (a name change); without the object, nothing is told.
TEST(TreeAccessibility, WhileTheItemObjectExistsThePlatformHearsOfChecksTogglesFocusAndTheMainColumn)
{
    const std::vector<TToldChange> toggled{{QAccessible::StateChanged, false, true, true}};
    const TToldCase cases[] = {
        {"focus",
         [](TToldTree& t) { t.Tree.SetFocusedNode(t.Parent); },
         {{QAccessible::LocationChanged},
          {QAccessible::NameChanged},
          {QAccessible::ValueChanged},
          {QAccessible::StateChanged, false, false, false, true, true},
          {QAccessible::Selection},
          {QAccessible::Focus}}},
        {"checked", [](TToldTree& t) { t.Tree.SetCheckState(t.Parent, csCheckedNormal); },
         {{QAccessible::StateChanged, true}}},
        {"expanded", [](TToldTree& t) { t.Tree.SetExpanded(t.Parent, true); }, toggled},
        {"collapsed", [](TToldTree& t) { t.Tree.SetExpanded(t.Parent, false); }, toggled},
        {"main column", [](TToldTree& t) { t.Tree.Header()->SetMainColumn(1); }, {{QAccessible::NameChanged}}},
    };
    TAccessibilityOn accessibility;
    ASSERT_TRUE(accessibility.On());
    for (const bool withItem : {false, true}) {
        SCOPED_TRACE(withItem ? "with the item's object" : "without accessible objects");
        TProviders providers;
        if (withItem)
            providers.Add(std::make_shared<TPlatformOwnedProvider>());
        TToldTree t;
        // Asked as the platform asks: the tree's own object is the platform's from then on.
        QAccessible::queryAccessibleInterface(&t.Tree);
        ASSERT_EQ(t.Tree.AccessibleItem() != nullptr, withItem);
        TAccessibilityListener listener(&t.Tree);
        for (const TToldCase& c : cases) {
            SCOPED_TRACE(c.What);
            listener.Told.clear();
            c.Change(t);
            EXPECT_EQ(listener.Told, withItem ? c.Told : std::vector<TToldChange>{});
        }
    }
}
