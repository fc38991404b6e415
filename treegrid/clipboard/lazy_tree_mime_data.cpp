/*
 * Offers a tree's formats to the clipboard or a drag and renders one when its data is requested.
 * The names are fixed at construction; formats() turns them into MIME types, and retrieveData()
 * turns a requested type back into a name for the tree to render. The tree is held by registry
 * number and looked up per request, so one destroyed in the meantime yields no rendering instead
 * of a dangling pointer.
 */
#include "treegrid/clipboard/lazy_tree_mime_data.h"

#include "platform/event_guard.h"
#include "treegrid/base_lazy_tree.h"
#include "treegrid/clipboard/clipboard_formats.h"
#include "treegrid/clipboard/tree_registry.h"
#include "treegrid/stream/le_bytes.h"

#include <QCoreApplication>

QByteArray TreeReferenceData(int treeId)
{
    // Qt's process identifier is 64 bits wide; the cast keeps its half of the reference at four
    // bytes.
    return BytesLE(static_cast<std::int32_t>(QCoreApplication::applicationPid())) + BytesLE(std::int32_t(treeId));
}

TLazyTreeMimeData::TLazyTreeMimeData(TBaseLazyTree& owner, bool forClipboard)
    : FOwnerId(owner.RegistryId()), FForClipboard(forClipboard), FDescriptions(owner.GetNativeClipboardFormats())
{
}

TLazyTreeMimeData::~TLazyTreeMimeData()
{
    TBaseLazyTree* owner = Owner();
    // The cancelling runs guarded because an exception must not leave a destructor.
    if (FForClipboard && owner && !owner->TreeStates().Contains(tsClipboardFlushing))
        Guarded("Cancelling a cut or copy", [&] { owner->CancelCutOrCopy(); });
}

TBaseLazyTree* TLazyTreeMimeData::Owner() const
{
    return FindRegisteredTree(FOwnerId);
}

QStringList TLazyTreeMimeData::formats() const
{
    // A format of the application's own (one the registry does not know) travels under its own name.
    QStringList result;
    for (const QString& description : FDescriptions) {
        const TClipboardFormatListEntry* entry = TClipboardFormatList::Instance().FindFormat(description);
        result << (entry ? entry->MimeType : description);
    }
    result << TClipboardFormatList::ReferenceMimeType();
    for (const QString& stored : QMimeData::formats())
        if (!result.contains(stored))
            result << stored;
    return result;
}

bool TLazyTreeMimeData::hasFormat(const QString& mimeType) const
{
    return formats().contains(mimeType);
}

QVariant TLazyTreeMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    // Tested before the owner is looked up, so stored data is still answered once the tree is
    // gone.
    if (QMimeData::formats().contains(mimeType))
        return QMimeData::retrieveData(mimeType, type);
    TBaseLazyTree* owner = Owner();
    if (!owner)
        return {};
    if (mimeType == TClipboardFormatList::ReferenceMimeType()) {
        if (owner->TreeStates().Contains(tsClipboardFlushing))
            return {};
        return TreeReferenceData(FOwnerId);
    }
    // The reverse of formats(): a type the registry does not know is taken as the application's
    // own description.
    const TClipboardFormatListEntry* entry = TClipboardFormatList::Instance().FindMimeType(mimeType);
    const QString description = entry ? entry->Description : mimeType;
    if (!FDescriptions.contains(description))
        return {};
    QByteArray data;
    // A rendering that fails gives no data; the receiver sees the format as empty.
    Guarded("Rendering clipboard data", [&] { data = owner->RenderOLEData(description, FForClipboard); });
    if (data.isEmpty())
        return {};
    return data;
}
