// The accessibility factory: providers registered once, the tree's own and item objects from them, none without.
#include "treegrid/accessibility/accessibility_factory.h"
#include "treegrid/base_lazy_tree.h"

#include <QAccessibleObject>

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

} // namespace
