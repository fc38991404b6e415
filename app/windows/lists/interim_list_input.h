// Row clicks, arrow keys and header clicks for lists whose tree does not take input itself yet.
#pragma once

#include <QObject>

class TBaseLazyTree;

// Acts only after the tree has had the event and left the focus, the selection and the sort
// as they were, so that it steps aside by itself once the tree handles its input: a left or right
// press on a row focuses and selects it (Ctrl adds or removes it, Shift selects the range from the
// focused row), Up, Down, Home and End move the focus, and a left click on a clickable header
// column goes to the tree's header-click event.
class TInterimListInput : public QObject
{
public:
    explicit TInterimListInput(TBaseLazyTree* tree);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tree's own answer to an event, as far as these actions look at it.
    struct TState
    {
        void* Focused = nullptr;
        int SelectedCount = 0;
        void* FirstSelected = nullptr;
        int SortColumn = -1;
        int SortDirection = 0;
        bool operator==(const TState&) const = default;
    };
    TState State() const;
    void RowPress(QPoint position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void HeaderClick(QPoint position);
    void Key(int key);

    TBaseLazyTree* FTree;
};
