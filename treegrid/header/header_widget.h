// The strip above a tree's client area that shows its header and hands the header's mouse input to the tree.
#pragma once

#include <QWidget>

class TBaseLazyTree;

// Paints the header of its tree. Mouse events go on to the tree's client area in client coordinates, so the
// header lies at negative y there (from -Height to -1), as the tree's mouse handling expects.
class TLTHeaderWidget : public QWidget
{
public:
    explicit TLTHeaderWidget(TBaseLazyTree* tree);

    // Where a column is shown in the strip, scrolled as it is painted: its hint stays while the mouse is there.
    QRect ColumnHintRect(int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Tool-tip requests go to the tree's hint decision, which shows the hint of the column under the mouse.
    bool event(QEvent* event) override;

private:
    // The tree's hint decision for a point of the strip.
    void RequestHint(QPoint pos);
    void Forward(QMouseEvent* event);

    TBaseLazyTree* FTree;
};
