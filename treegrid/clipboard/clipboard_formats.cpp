/*
 * Keeps one table of the formats trees can render and, per tree, a sorted list of the names that
 * tree offers. The constructor fills the table on the first Instance() call, and later Add calls
 * append to it. Lookups walk it backwards, so a later entry overrides an earlier one of the same
 * description or MIME type, while enumeration orders by priority. A tree's list consults the table
 * when a name is added, so a format has to be registered before a tree can offer it.
 */
#include "treegrid/clipboard/clipboard_formats.h"

#include "treegrid/string_tree/lazy_string_tree.h"

#include <algorithm>
#include <stdexcept>
#include <string>

TClipboardFormatList& TClipboardFormatList::Instance()
{
    static TClipboardFormatList list;
    return list;
}

TClipboardFormatList::TClipboardFormatList()
{
    // The lowest number wins: a string tree offers this entry first, HTML (80) next and plain text
    // (100) last. Of these seven, a tree of another kind offers this one alone.
    Add(TreeDataFormat, tcBaseLazyTree, 50, QStringLiteral("application/x-lazy-tree-data"));
    Add(QStringLiteral("HTML Format"), tcCustomLazyStringTree, 80, QStringLiteral("text/html"));
    Add(QStringLiteral("Rich Text Format Without Objects"), tcCustomLazyStringTree, 84,
        QStringLiteral("application/rtf"));
    Add(QStringLiteral("Rich Text Format"), tcCustomLazyStringTree, 85, QStringLiteral("text/rtf"));
    Add(QStringLiteral("CSV"), tcCustomLazyStringTree, 90, QStringLiteral("text/csv"));
    Add(QStringLiteral("Unicode text"), tcCustomLazyStringTree, 95, QStringLiteral("text/plain"));
    Add(QStringLiteral("Plain text"), tcCustomLazyStringTree, 100, QStringLiteral("text/plain;charset=windows-1251"));
}

QString TClipboardFormatList::ReferenceMimeType()
{
    return QStringLiteral("application/x-lazy-tree-reference");
}

void TClipboardFormatList::Add(const QString& description, TClipboardTreeClass treeClass, unsigned priority,
                               const QString& mimeType)
{
    // Growing the vector can move the entries, which is what ends the validity of pointers handed
    // out earlier.
    FEntries.push_back({description, treeClass, priority, mimeType});
}

QStringList TClipboardFormatList::EnumerateFormats(const TBaseLazyTree& tree, const QStringList* allowed) const
{
    std::vector<const TClipboardFormatListEntry*> offered;
    for (const TClipboardFormatListEntry& entry : FEntries)
        if (TreeRendersClass(tree, entry.TreeClass) &&
            (!allowed || allowed->contains(entry.Description, Qt::CaseInsensitive)))
            offered.push_back(&entry);
    // Sorting pointers leaves FEntries in registration order, which the backward searches depend
    // on.
    std::stable_sort(offered.begin(), offered.end(),
                     [](const auto* a, const auto* b) { return a->Priority < b->Priority; });
    QStringList result;
    for (const TClipboardFormatListEntry* entry : offered)
        result << entry->Description;
    return result;
}

const TClipboardFormatListEntry* TClipboardFormatList::FindFormat(const QString& description) const
{
    for (auto it = FEntries.rbegin(); it != FEntries.rend(); ++it)
        if (it->Description.compare(description, Qt::CaseInsensitive) == 0)
            return &*it;
    return nullptr;
}

const TClipboardFormatListEntry* TClipboardFormatList::FindMimeType(const QString& mimeType) const
{
    for (auto it = FEntries.rbegin(); it != FEntries.rend(); ++it)
        if (it->MimeType == mimeType)
            return &*it;
    return nullptr;
}

bool TreeRendersClass(const TBaseLazyTree& tree, TClipboardTreeClass treeClass)
{
    return treeClass == tcBaseLazyTree || dynamic_cast<const TCustomLazyStringTree*>(&tree) != nullptr;
}

int TClipboardFormats::Add(const QString& name)
{
    const TClipboardFormatListEntry* entry = TClipboardFormatList::Instance().FindFormat(name);
    if (!entry || !TreeRendersClass(FOwner, entry->TreeClass))
        return -1;
    // The registered spelling is stored, not the caller's. With "CSV" and "HTML Format" held,
    // adding "csv" finds "CSV" at 0, inserts nothing and answers 0.
    auto at = std::lower_bound(FItems.begin(), FItems.end(), entry->Description,
                               [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (at == FItems.end() || at->compare(entry->Description, Qt::CaseInsensitive) != 0)
        at = FItems.insert(at, entry->Description);
    return static_cast<int>(at - FItems.begin());
}

void TClipboardFormats::Insert(int index, const QString& name)
{
    // With two names held, 0, 1 and 2 pass, while -1 and 3 throw.
    if (index < 0 || index > Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    Add(name);
}

void TClipboardFormats::Assign(const TClipboardFormats& source)
{
    // The names go through Add again because the source may belong to another kind of tree; those
    // this owner cannot render drop out.
    FItems.clear();
    for (const QString& name : source.FItems)
        Add(name);
}
