// The program-wide factory that answers a tree's accessibility query from registered providers.
#pragma once

#include <memory>
#include <vector>

class QAccessibleInterface;
class TBaseLazyTree;

// Supplies accessible objects for trees; none is registered by the program itself. The object made for a tree
// itself goes to the platform, which frees it with the tree; item objects stay the provider's.
class ILTAccessibleProvider
{
public:
    virtual ~ILTAccessibleProvider() = default;
    virtual QAccessibleInterface* CreateIAccessible(TBaseLazyTree* tree) = 0;
};

class TLTAccessibilityFactory
{
public:
    // A provider is listed at most once.
    void RegisterAccessibleProvider(std::shared_ptr<ILTAccessibleProvider> provider);
    void UnRegisterAccessibleProvider(const std::shared_ptr<ILTAccessibleProvider>& provider);
    // The tree's own accessible object while it has none, else its item object: asked from the last provider
    // down to the second, the first provider's answer when none of them answers. None without providers.
    QAccessibleInterface* CreateIAccessible(TBaseLazyTree* tree);

private:
    std::vector<std::shared_ptr<ILTAccessibleProvider>> FAccessibleProviders;
};

// The factory, created on first use.
TLTAccessibilityFactory& AccessibilityFactory();
// Lets the platform's accessibility query of a tree reach the factory (once per program).
void InstallTreeAccessibility();
