// The data object of a tree for the clipboard and for drags: offers the tree's formats and renders each only
// when it is asked for. Data stored with setData is kept and answered before any rendering.
#pragma once

#include <QMimeData>
#include <QStringList>

class TBaseLazyTree;

class TLazyTreeMimeData : public QMimeData
{
public:
    TLazyTreeMimeData(TBaseLazyTree& owner, bool forClipboard);
    // A clipboard object going away cancels its tree's pending cut or copy, unless the tree flushes it.
    ~TLazyTreeMimeData() override;

    // The descriptions of the formats offered, in priority order.
    const QStringList& Descriptions() const { return FDescriptions; }
    bool ForClipboard() const { return FForClipboard; }
    // The tree that made the object while it lives, else nil.
    TBaseLazyTree* Owner() const;

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    int FOwnerId;
    bool FForClipboard;
    QStringList FDescriptions;
};

// The 8 bytes of the tree reference: this process's identifier and the tree's registry number.
QByteArray TreeReferenceData(int treeId);
