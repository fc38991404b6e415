// The clipboard and drag formats trees render: the program-wide registry and a tree's list of offered names.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TBaseLazyTree;

// Descriptions of the formats the trees themselves define.
inline const QString TreeDataFormat = QStringLiteral("Lazy Tree Data");
inline const QString TreeReferenceFormat = QStringLiteral("Lazy Tree Reference");

// Which trees can render a format: every tree, or string trees only.
enum TClipboardTreeClass { tcBaseLazyTree, tcCustomLazyStringTree };

struct TClipboardFormatListEntry
{
    QString Description;
    TClipboardTreeClass TreeClass = tcBaseLazyTree;
    unsigned Priority = 0;
    // The MIME type the format travels under.
    QString MimeType;
};

// All formats trees can render, offered by priority (lower first). Filled with the trees' own formats when
// first used.
class TClipboardFormatList
{
public:
    static TClipboardFormatList& Instance();

    void Add(const QString& description, TClipboardTreeClass treeClass, unsigned priority, const QString& mimeType);
    // The descriptions Tree can render, in priority order (equal priorities in the order registered); with
    // Allowed only those it lists.
    QStringList EnumerateFormats(const TBaseLazyTree& tree, const QStringList* allowed = nullptr) const;
    // The entry of a description (letter case ignored) or of a MIME type, the most recently registered where
    // several match; nil when there is none. Valid until the next registration.
    const TClipboardFormatListEntry* FindFormat(const QString& description) const;
    const TClipboardFormatListEntry* FindMimeType(const QString& mimeType) const;
    // The MIME type of the tree reference, which is answered by every tree data object but never listed.
    static QString ReferenceMimeType();

private:
    TClipboardFormatList();
    // In the order registered.
    std::vector<TClipboardFormatListEntry> FEntries;
};

// Whether a tree can render the formats of a tree class.
bool TreeRendersClass(const TBaseLazyTree& tree, TClipboardTreeClass treeClass);

// The names of the formats a tree offers: sorted, each once, and only names registered for the tree's kind.
class TClipboardFormats
{
public:
    explicit TClipboardFormats(const TBaseLazyTree& owner) : FOwner(owner) {}
    // Answers the name's index, or -1 when no format of that name is registered for the tree.
    int Add(const QString& name);
    // The same for a caller that names a place: Index must lie in 0..Count (std::out_of_range otherwise, nothing
    // changed); the list stays sorted, so the name takes its place in the order whatever the index.
    void Insert(int index, const QString& name);
    void Clear() { FItems.clear(); }
    void Assign(const TClipboardFormats& source);
    const QStringList& Items() const { return FItems; }
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    const TBaseLazyTree& FOwner;
    QStringList FItems;
};
