// The string tree's standard in-place editor: an edit link and the line edit it places over a cell.
#pragma once

#include "treegrid/header/lazy_tree_column.h"
#include "treegrid/input/edit_link.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <memory>

class TCustomLazyStringTree;
class TStringEditLink;

// The edit control: Enter ends the edit, Escape cancels it, losing the focus ends or cancels it.
class TLTEdit : public QLineEdit
{
public:
    explicit TLTEdit(std::shared_ptr<TStringEditLink> link);
    // The link lets go of the edit (the edit ended or was cancelled).
    void Detach();
    TStringEditLink* Link() const { return FLink.get(); }
    // Makes the edit as wide as its text plus the margins (never below the link's minimum).
    virtual void AdjustWidthToText();
    // Frees the control once the current event has been handled.
    virtual void Release();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void TextChanged();

    // Keeps the link alive while the edit is attached to it.
    std::shared_ptr<TStringEditLink> FLink;
};

// The edit control of a multi-line cell: Enter breaks the line, Ctrl+Enter ends the edit, Escape cancels it.
class TLTMemo : public QPlainTextEdit
{
public:
    explicit TLTMemo(std::shared_ptr<TStringEditLink> link);
    void Detach();
    TStringEditLink* Link() const { return FLink.get(); }
    void Release();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    std::shared_ptr<TStringEditLink> FLink;
};

class TStringEditLink : public ILTEditLink, public std::enable_shared_from_this<TStringEditLink>
{
public:
    // The minimum width of the edit.
    static constexpr int MinimumWidth = 30;

    TStringEditLink() = default;
    ~TStringEditLink() override;

    bool BeginEdit() override;
    bool CancelEdit() override;
    bool EndEdit() override;
    bool PrepareEdit(TBaseLazyTree* tree, PLazyNode node, TColumnIndex column) override;
    QRect GetBounds() override;
    void ProcessMessage(QEvent* event) override;
    void SetBounds(QRect r) override;

    // The edit control of a single-line cell, or of a multi-line one (one of them exists once prepared).
    TLTEdit* Edit() const { return FEdit.data(); }
    TLTMemo* Memo() const { return FMemo.data(); }
    // Replaces the edit control (the current one is released).
    void SetEdit(TLTEdit* value);
    // The control in use.
    QWidget* Editor() const;
    TCustomLazyStringTree* Tree() const { return FTree; }
    PLazyNode Node() const { return FNode; }
    TColumnIndex Column() const { return FColumn; }
    TAlignment Alignment() const { return FAlignment; }
    bool Stopping() const { return FStopping; }

private:
    QString EditorText() const;
    bool EditorModified() const;
    void DetachEditor();

    QPointer<TLTEdit> FEdit;
    QPointer<TLTMemo> FMemo;
    TCustomLazyStringTree* FTree = nullptr;
    PLazyNode FNode = nullptr;
    TColumnIndex FColumn = NoColumn;
    TAlignment FAlignment = taLeftJustify;
    QRect FTextBounds;
    bool FStopping = false;
};
