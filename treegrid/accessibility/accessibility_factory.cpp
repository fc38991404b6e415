#include "treegrid/accessibility/accessibility_factory.h"

#include "treegrid/base_lazy_tree.h"

#include <QAccessible>

#include <algorithm>

void TLTAccessibilityFactory::RegisterAccessibleProvider(std::shared_ptr<ILTAccessibleProvider> provider)
{
    if (provider && std::find(FAccessibleProviders.begin(), FAccessibleProviders.end(), provider)
                        == FAccessibleProviders.end())
        FAccessibleProviders.push_back(std::move(provider));
}

void TLTAccessibilityFactory::UnRegisterAccessibleProvider(const std::shared_ptr<ILTAccessibleProvider>& provider)
{
    std::erase(FAccessibleProviders, provider);
}

QAccessibleInterface* TLTAccessibilityFactory::CreateIAccessible(TBaseLazyTree* tree)
{
    if (!tree || FAccessibleProviders.empty())
        return nullptr;
    if (!tree->Accessible())
        return FAccessibleProviders.front()->CreateIAccessible(tree);
    if (QAccessibleInterface* item = tree->AccessibleItem())
        return item;
    for (auto it = FAccessibleProviders.rbegin(); it + 1 != FAccessibleProviders.rend(); ++it)
        if (QAccessibleInterface* answer = (*it)->CreateIAccessible(tree))
            return answer;
    return FAccessibleProviders.front()->CreateIAccessible(tree);
}

TLTAccessibilityFactory& AccessibilityFactory()
{
    static TLTAccessibilityFactory factory;
    return factory;
}

namespace {

QAccessibleInterface* TreeAccessibleInterface(const QString&, QObject* object)
{
    auto* tree = dynamic_cast<TBaseLazyTree*>(object);
    return tree ? tree->QueryAccessible() : nullptr;
}

} // namespace

void InstallTreeAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(TreeAccessibleInterface);
}
