// The editor control: a viewer whose document is an edit document, with read-only mode, the change protocol and undo and redo.
#pragma once

#include "richtext/edit/undo/undo_types.h"
#include "richtext/view/control/custom_doc_view.h"

#include <functional>
#include <memory>

class TDVEditDVData;

class TCustomDocViewEdit : public TCustomDocView
{
public:
    explicit TCustomDocViewEdit(QWidget* parent = nullptr);
    ~TCustomDocViewEdit() override;

    // The document, as the edit document it is.
    TDVEditDVData* EditDVData() const;

    // Read-only: every change is refused with a beep; navigation, selection and copying stay.
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    // The document changed since it was last cleared.
    bool Modified() const;
    void SetModified(bool Value);
    // The limit of the undo list: -1 unlimited, 0 undo switched off.
    int UndoLimit() const;
    void SetUndoLimit(int Value);

    // The current text and paragraph styles (stored in the document); setting reports a change.
    int CurTextStyleNo() const;
    void SetCurTextStyleNo(int Value);
    int CurParaStyleNo() const;
    void SetCurParaStyleNo(int Value);

    // The change protocol: whether a change may begin (refusal beeps); a completed change.
    virtual bool BeforeChange(bool FromOutside);
    void Change();
    virtual void DoChange(bool ClearRedo);

    // Undo and redo of the last group, and what they would reverse.
    virtual void Undo();
    virtual void Redo();
    TDVUndoType UndoAction() const;
    TDVUndoType RedoAction() const;

    std::function<void()> OnChange;
    std::function<void()> OnCurTextStyleChanged;
    std::function<void()> OnCurParaStyleChanged;

    // ---- editor control (control/) ----
    // ---- end of editor control ----


    // ---- caret display (caret/) ----
    // ---- end of caret display ----


protected:
    std::unique_ptr<TDocViewDVData> GetDVDataClass() override;
    virtual void CurTextStyleChange();
    virtual void CurParaStyleChange();

    // ---- editor control, protected (control/) ----
    // ---- end of editor control, protected ----


private:
    void UndoOrRedo(bool IsRedo);
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// The editor as applications use it.
class TDocViewEdit : public TCustomDocViewEdit
{
public:
    explicit TDocViewEdit(QWidget* parent = nullptr);
};
