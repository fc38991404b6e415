// What the tree fuzz targets share: a string tree whose nodes carry texts through the node stream, and the
// checks that its links and totals agree and that what it saves reads back the same.
#pragma once

#include "fuzz/fuzz_input.h"

#include "treegrid/string_tree/lazy_string_tree.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>

#include <functional>
#include <memory>
#include <vector>

// The application lives until the process ends: Qt must not be torn down among the static destructors.
inline void EnsureFuzzApplication()
{
    static QApplication* application = nullptr;
    if (!application) {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = new QApplication(argc, argv);
    }
}

// A string tree whose user data is an index into Texts; the save and load events carry the text.
struct TFuzzTree
{
    // Declared first, so the texts outlive the tree, which may ask for them while it goes.
    std::vector<QString> Texts;
    std::unique_ptr<TLazyStringTree> Tree = std::make_unique<TLazyStringTree>();

    TFuzzTree()
    {
        Tree->SetSynchronousValidation(true);
        Tree->SetNodeDataSize(sizeof(int));
        Tree->OnGetText = [this](TBaseLazyTree*, PLazyNode node, TColumnIndex, TLSTTextType, QString& s) {
            s = TextOf(node);
        };
        Tree->OnNewText = [this](TBaseLazyTree*, PLazyNode node, TColumnIndex, const QString& text) {
            *Tree->GetNodeData<int>(node) = Keep(text);
        };
        Tree->OnSaveNode = [this](TBaseLazyTree*, PLazyNode node, QDataStream& s) {
            s << TextOf(node);
        };
        Tree->OnLoadNode = [this](TBaseLazyTree*, PLazyNode node, QDataStream& s) {
            QString text;
            s >> text;
            *Tree->GetNodeData<int>(node) = Keep(text);
        };
        Tree->OnInitNode = [this](TBaseLazyTree*, PLazyNode, PLazyNode node, TLazyNodeInitStates&) {
            *Tree->GetNodeData<int>(node) = Keep(QString());
        };
    }
    QString TextOf(PLazyNode node) const
    {
        const int i = *Tree->GetNodeData<int>(node);
        return i >= 0 && i < static_cast<int>(Texts.size()) ? Texts[static_cast<std::size_t>(i)] : QString();
    }
    // Empty again, as made: the targets keep their trees from run to run, since making widgets is slow.
    void Reset()
    {
        Tree->TreeOptions().SetSelectionOptions({});
        Tree->Clear();
        Tree->Header()->Columns().Clear();
        Texts.clear();
    }
    int Keep(const QString& text)
    {
        Texts.push_back(text);
        return static_cast<int>(Texts.size()) - 1;
    }
    QByteArray Saved()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Tree->SaveToStream(buffer);
        return bytes;
    }
    void Load(const QByteArray& bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        Tree->LoadFromStream(buffer);
    }
};

// Links, indexes, child counts and totals of every node agree with each other and with the visible count.
inline void CheckTreeConsistent(TBaseLazyTree& tree)
{
    std::uint32_t visible = 0;
    const std::function<void(PLazyNode, bool)> check = [&](PLazyNode node, bool rowsShown) {
        std::uint32_t count = 1, height = node->NodeHeight, index = 0;
        const bool childRows = rowsShown && node->States.Contains(vsExpanded) &&
                               (node == tree.RootNode() || tree.IsEffectivelyVisible(node));
        PLazyNode previous = nullptr;
        for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) {
            FuzzCheck(child->Index == index++ && child->Parent == node && child->PrevSibling == previous,
                      "child links");
            previous = child;
            const bool shown = childRows && tree.IsEffectivelyVisible(child);
            if (shown)
                ++visible;
            check(child, shown);
            count += child->TotalCount;
            if (node->States.Contains(vsExpanded) && tree.IsEffectivelyVisible(child))
                height += child->TotalHeight;
        }
        FuzzCheck(node->LastChild == previous && node->ChildCount == index, "child count");
        FuzzCheck(node->TotalCount == count && node->TotalHeight == height, "totals");
    };
    check(tree.RootNode(), true);
    FuzzCheck(tree.VisibleCount() == visible, "visible count");
}
