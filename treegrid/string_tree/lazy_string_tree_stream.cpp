// The string tree's caption chunk in node streams.
#include "treegrid/string_tree/lazy_string_tree.h"
#include "treegrid/stream/lazy_tree_stream.h"

#include <QByteArray>

void TCustomLazyStringTree::WriteNodeBody(QIODevice& stream, PLazyNode node)
{
    TBaseLazyTree::WriteNodeBody(stream, node);
    // Testing vsInitialized before asking for the text keeps saving from initialising nodes
    // through GetNodeText.
    if (!StringTreeOptions().StringOptions().Contains(toSaveCaptions) || node == RootNode() ||
        !node->States.Contains(vsInitialized))
        return;
    const QString text = GetNodeText(node, Header()->MainColumn());
    if (text.isEmpty())
        return;
    QByteArray bytes(text.size() * 2, '\0');
    // Each UTF-16 unit is stored low byte first on any machine: U+20AC becomes AC 20.
    for (qsizetype i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i].unicode() & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i].unicode() >> 8);
    }
    TLazyTreeStream::WriteChunk(stream, CaptionChunk, bytes);
}

bool TCustomLazyStringTree::ReadChunk(QIODevice& chunk, int version, PLazyNode node, int chunkType, int chunkSize)
{
    if (chunkType != CaptionChunk)
        return TBaseLazyTree::ReadChunk(chunk, version, node, chunkType, chunkSize);
    // Reads to the end of the device, so the device must end with this chunk.
    const QByteArray bytes = chunkSize > 0 ? chunk.readAll() : QByteArray();
    // An odd last byte is dropped: 5 bytes give 2 characters.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                              (static_cast<unsigned char>(bytes[2 * i + 1]) << 8)));
    // The tree stores no texts, so the caption goes to the application through the new-text event.
    SetNodeText(node, Header()->MainColumn(), text);
    return true;
}
