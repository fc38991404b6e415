// Input tests: a string tree shown as a real, active window beside a line edit, with rows of given texts,
// fake timers and clock, fixed system metrics, and screenshots saved into $PELMAR_SCREENSHOT_DIR when set.
#pragma once

#include "platform/colors.h"
#include "platform/cursors.h"
#include "platform/system_metrics.h"
#include "platform/timer_service.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <deque>
#include <map>
#include <memory>

#include <gtest/gtest.h>

struct TInputRow
{
    QStringList Cells;
};

class TInputWindow
{
public:
    explicit TInputWindow(QSize treeSize = QSize(360, 200)) : TInputWindow(treeSize, new TLazyStringTree) {}
    // The same with a tree of the test's own class, which the window takes over.
    TInputWindow(QSize treeSize, TLazyStringTree* tree) : Tree(Adopt(tree, &Form))
    {
        SetSystemMetrics(TSystemMetrics::Fixed());
        auto timers = std::make_unique<TFakeTimerService>();
        Timers = timers.get();
        Tree->SetTimerService(std::move(timers));
        auto clock = std::make_unique<TFakeClock>();
        Clock = clock.get();
        Tree->SetClock(std::move(clock));
        Tree->SetNodeDataSize(sizeof(TInputRow*));
        Tree->SetHintAnimation(hatNone);
        Tree->TreeOptions().SetPaintOptions(Tree->TreeOptions().PaintOptions() - toShowTreeLines);
        Tree->OnGetText = [](TBaseLazyTree* tree, PLazyNode node, TColumnIndex column, TLSTTextType, QString& text) {
            TInputRow* row = *tree->GetNodeData<TInputRow*>(node);
            const int cell = std::max(0, column);
            text = row && cell < row->Cells.size() ? row->Cells[cell] : QString();
        };
        Tree->setFixedSize(treeSize);
        auto* layout = new QHBoxLayout(&Form);
        layout->addWidget(Tree);
        layout->addWidget(Other);
        Form.setWindowTitle(QStringLiteral("Tree input"));
    }

    ~TInputWindow() { SetCursorPosSource({}); }

    // Adds a row (nil parent: top level) with a name for Node() and the texts of its cells.
    PLazyNode Add(PLazyNode parent, const QStringList& cells)
    {
        Rows.push_back({cells});
        PLazyNode node = Tree->AddChild(parent, &Rows.back());
        Names[cells.value(0)] = node;
        return node;
    }
    PLazyNode Node(const QString& name) const { return Names.at(name); }
    QString NameOf(PLazyNode node) const { return node ? (*Tree->GetNodeData<TInputRow*>(node))->Cells.value(0) : QString("-"); }
    // The names of the selected nodes in tree order, joined by commas.
    QString Selection() const
    {
        QStringList names;
        for (PLazyNode node = Tree->GetFirstSelected(); node; node = Tree->GetNextSelected(node))
            names << NameOf(node);
        return names.join(',');
    }
    TLazyTreeColumn* AddColumn(const QString& text, int width)
    {
        TLazyTreeColumn* column = Tree->Header()->Columns().Add();
        column->SetText(text);
        column->SetWidth(width);
        return column;
    }
    void ShowHeader(int height = 20)
    {
        TLTHeader* header = Tree->Header();
        header->SetHeight(height);
        header->SetStyle(hsXPStyle);
        header->SetOptions(header->Options() + hoVisible + hoColumnResize + hoDblClickResize + hoDrag
                           + hoDisableAnimatedResize);
    }

    // Shows the window, makes it active and gives the tree the focus.
    void Show()
    {
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
        Form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
        Tree->setFocus();
        QApplication::processEvents();
    }

    // Scrolls sideways so that the client shows the content from the distance given from its left end, in either
    // reading direction (right to left an offset of 0 shows the right end).
    void ScrollFromLeftEnd(int distance)
    {
        const bool leftToRight = Tree->BiDiMode() == bdLeftToRight;
        Tree->SetOffsetX(leftToRight ? -distance : Tree->viewport()->width() - Tree->RangeX() + distance);
    }

    // The middle of a node's text in a column, in viewport coordinates.
    QPoint LabelPoint(PLazyNode node, TColumnIndex column = NoColumn) const
    {
        const QRect r = Tree->GetDisplayRect(node, column, true);
        return QPoint(r.left() + std::min(r.width() / 2, 10), r.center().y());
    }
    // A point of a node's row right of its text (no label hit).
    QPoint BesidePoint(PLazyNode node) const
    {
        const QRect r = Tree->GetDisplayRect(node, NoColumn, false);
        return QPoint(r.right() - 10, r.center().y());
    }
    // A double click as a widget receives it: a click, then the second press as a double click and its release.
    // (The toolkit's simulation turns only the first double click of a process into one.)
    static void DoubleClick(QWidget* widget, QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(widget, button, {}, p);
        const QPointF local(p);
        const QPointF global(widget->mapToGlobal(p));
        QMouseEvent press(QEvent::MouseButtonDblClick, local, global, button, button, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }
    // The cursor position the tree reads follows the point given (viewport coordinates).
    void PutCursor(QPoint p)
    {
        const QPoint global = Tree->viewport()->mapToGlobal(p);
        SetCursorPosSource([global] { return global; });
    }

    // The tree's picture with the popup windows given drawn over it where they are on the screen.
    QImage Picture(std::initializer_list<QWidget*> popups = {})
    {
        QImage picture = Form.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QPainter painter(&picture);
        for (QWidget* popup : popups)
            if (popup && popup->isVisible())
                painter.drawPixmap(Form.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
        return picture;
    }
    static TLazyStringTree* Adopt(TLazyStringTree* tree, QWidget* parent)
    {
        tree->setParent(parent);
        return tree;
    }
    static void Save(const QImage& picture, const QString& name)
    {
        const QString dir = qEnvironmentVariable("PELMAR_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            picture.save(QDir(dir).filePath(name));
    }

    TSysColorsScope Colors{TSysColors::Fixed()};
    QWidget Form;
    TLazyStringTree* Tree;
    QLineEdit* Other = new QLineEdit(&Form);
    TFakeTimerService* Timers = nullptr;
    TFakeClock* Clock = nullptr;
    std::deque<TInputRow> Rows;
    std::map<QString, PLazyNode> Names;
};
