// The tree's node stream entry points: streams, files and the chunk hooks a descendant extends.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/stream/lazy_tree_stream.h"
#include "platform/whole_file.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

void TBaseLazyTree::SaveToStream(QIODevice& stream, PLazyNode node)
{
    TLazyTreeStream(*this).SaveToStream(stream, node);
}

void TBaseLazyTree::SaveToFile(const QString& fileName)
{
    // Written aside and put in place at the end, so a failed save leaves the old file whole.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
    SaveToStream(file, nullptr);
    if (!CommitWhole(file))
        throw std::runtime_error(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
}

void TBaseLazyTree::LoadFromStream(QIODevice& stream)
{
    TLazyTreeStream(*this).LoadFromStream(stream);
}

void TBaseLazyTree::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
    LoadFromStream(file);
}

void TBaseLazyTree::AddFromStream(QIODevice& stream, PLazyNode targetNode)
{
    TLazyTreeStream(*this).AddFromStream(stream, targetNode);
}

void TBaseLazyTree::WriteNodeBody(QIODevice& stream, PLazyNode node)
{
    TLazyTreeStream(*this).WriteBaseAndUserData(stream, node);
}

bool TBaseLazyTree::ReadChunk(QIODevice& chunk, int, PLazyNode node, int chunkType, int chunkSize)
{
    return TLazyTreeStream(*this).ReadUserChunk(chunk, node, chunkType, chunkSize);
}
