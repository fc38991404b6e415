// Data tests: string trees whose nodes name a text the fixture keeps; texts travel through the node stream.
#pragma once

#include "paint_fixture.h"
#include "treegrid/clipboard/clipboard_formats.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <string>
#include <vector>

// The texts of a text tree; a base of its own, so that they outlive the tree (which may still ask for them
// while it goes, to leave its copied nodes on the clipboard).
struct TTextStore
{
    std::vector<QString> Texts;
};

// A string tree on a fixed window; each node's user data is an index into Texts. Column 0 shows the text,
// column C > 0 the text with "/C" after it. Saving writes the text, loading keeps it as a new entry.
struct TTextTree : TTextStore, TPaintHarness
{
    explicit TTextTree(QSize client = QSize(200, 100)) : TPaintHarness(client)
    {
        Tree.SetNodeDataSize(sizeof(int));
        Tree.OnGetText = [this](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TLSTTextType type, QString& s) {
            if (type != ttNormal)
                return;
            s = TextOf(node);
            if (column > 0)
                s += "/" + QString::number(column);
        };
        Tree.OnNewText = [this](TBaseLazyTree*, PLazyNode node, TColumnIndex, const QString& text) {
            Name(node) = Keep(text);
        };
        Tree.OnSaveNode = [this](TBaseLazyTree*, PLazyNode node, QDataStream& s) { s << TextOf(node); };
        Tree.OnLoadNode = [this](TBaseLazyTree*, PLazyNode node, QDataStream& s) {
            QString text;
            s >> text;
            Name(node) = Keep(text);
        };
    }

    int& Name(PLazyNode node) { return *Tree.GetNodeData<int>(node); }
    QString TextOf(PLazyNode node)
    {
        const int i = Name(node);
        return i >= 0 && i < static_cast<int>(Texts.size()) ? Texts[static_cast<std::size_t>(i)] : QString();
    }
    int Keep(const QString& text)
    {
        Texts.push_back(text);
        return static_cast<int>(Texts.size()) - 1;
    }
    PLazyNode Add(PLazyNode parent, const QString& text)
    {
        PLazyNode node = Tree.AddChild(parent);
        Tree.ValidateNode(node, false);
        Name(node) = Keep(text);
        return node;
    }
    // The tree as "A(B C) D" in tree order, expanded or not.
    std::string Shape(PLazyNode parent = nullptr)
    {
        std::string out;
        for (PLazyNode n = Tree.GetFirstChild(parent); n; n = Tree.GetNextSibling(n)) {
            if (!out.empty())
                out += ' ';
            out += TextOf(n).toStdString();
            if (n->FirstChild)
                out += "(" + Shape(n) + ")";
        }
        return out;
    }
    QByteArray Saved(PLazyNode node = nullptr)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Tree.SaveToStream(buffer, node);
        return bytes;
    }
    void Load(const QByteArray& bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        Tree.LoadFromStream(buffer);
    }
};
