// The editor's insertion commands for text and tabs, page breaks, and cutting and pasting text: each in place of the selection, one undo group.
#include "richtext/edit/control/custom_doc_view_edit.h"

#include "richtext/edit/commands/command_support.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/keys/edit_keys.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>

#include <functional>

namespace {

// Closes what BeforeInserting opened on every way out of a text insertion.
class TInsertionScope
{
public:
    explicit TInsertionScope(TCustomDocViewEdit& Editor) : FEditor(Editor) { }
    ~TInsertionScope()
    {
        // The tag taken for the insertion goes with it.
        TDVEditDVData* data = FEditor.EditDVData();
        data->SetUndoGroupMode(false);
        data->State.Exclude(dvstDoNotClearCurTag);
        data->Change();
    }
    TInsertionScope(const TInsertionScope&) = delete;
    TInsertionScope& operator=(const TInsertionScope&) = delete;

private:
    TCustomDocViewEdit& FEditor;
};

} // namespace

void TCustomDocViewEdit::InsertTextW(const QString& Text, bool CaretBefore)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this)) {
        cell->InsertTextW(Text, CaretBefore);
        return;
    }
    BeforeUnicode();
    if (!BeforeInserting())
        return;
    TInsertionScope scope(*this);
    TDVEditKeys(*EditDVData()).InsertTextW_(DVUWideToRaw(Text), true, CaretBefore);
}

void TCustomDocViewEdit::InsertTextA(const QByteArray& Text, bool CaretBefore)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this)) {
        cell->InsertTextA(Text, CaretBefore);
        return;
    }
    TDVEditDVData* data = EditDVData();
    data->State.Include(dvstDoNotClearCurTag);
    if (!BeforeInserting())
        return;
    TInsertionScope scope(*this);
    TDVEditKeys(*data).InsertTextA_(Text, true, CaretBefore);
}

bool TCustomDocViewEdit::InsertTab()
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this))
        return cell->InsertTab();
    return InsertNewItem(TDVRawByteString(), [this](TDVRawByteString&) {
        TDVEditDVData* data = EditDVData();
        auto tab = std::make_unique<TDVTabItemInfo>(data);
        tab->TextStyleNo = TDVEditKeys(*data).GetActualCurStyleNo();
        return tab;
    });
}

void TCustomDocViewEdit::RemoveCurrentPageBreak()
{
    if (DVOpenCellEditor(*this)) {
        EditDVData()->Beep();
        return;
    }
    TDVEditDVData* data = EditDVData();
    if (!BeforeChange(false) || data->GetCurItemNo() < 0)
        return;
    data->BeginUndoSequence(dvutRemovePageBreak, true);
    data->Do_PageBreak(data->GetCurItemNo(), false);
    data->EndUndoSequence();
    Change();
    InvalidateView();
}

void TCustomDocViewEdit::CutDef()
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this)) {
        cell->CutDef();
        return;
    }
    if (!EditDVData()->SelectionExists(true, false) || !CanDelete() || ReadOnly()) {
        EditDVData()->Beep();
        return;
    }
    CopyDef();
    DeleteSelection();
}

bool TCustomDocViewEdit::InsertDVFFromFileEd(const QString& FileName)
{
    try {
        QFile file(FileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        return InsertDVFFromStreamEd(file);
    } catch (const std::exception& e) {
        qWarning("%s was not inserted: %s", qPrintable(FileName), e.what());
        return false;
    }
}

namespace {

// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const QString& FileName, QByteArray& Bytes)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("%s cannot be read: %s", qPrintable(FileName), qPrintable(file.errorString()));
        return false;
    }
    Bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qWarning("%s cannot be read: %s", qPrintable(FileName), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

// The bytes of a file, inserted by the document in place of the selection: true also when the
// change is refused (nothing is read). KeepCurTag keeps the tag of the caret's item through the
// deletion of the selection.
bool InsertFileBytes(TCustomDocViewEdit& Editor, QByteArray& Bytes, bool KeepCurTag,
    const std::function<bool(TDVEditKeys& Keys, QIODevice& Stream)>& Insert)
{
    TDVEditDVData* data = Editor.EditDVData();
    if (KeepCurTag)
        data->State.Include(dvstDoNotClearCurTag);
    if (!Editor.BeforeInserting())
        return true;
    TInsertionScope scope(Editor);
    QBuffer buffer(&Bytes);
    buffer.open(QIODevice::ReadOnly);
    TDVEditKeys keys(*data);
    return Insert(keys, buffer);
}

} // namespace

bool TCustomDocViewEdit::InsertTextFromFileW(const QString& FileName)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this))
        return cell->InsertTextFromFileW(FileName);
    QByteArray bytes;
    if (!ReadWholeFile(FileName, bytes))
        return false;
    // Half a UTF-16 code unit is no text: refused before the selection goes.
    if (bytes.size() % 2 != 0) {
        qWarning("%s is not UTF-16 text: it holds an odd number of bytes", qPrintable(FileName));
        return false;
    }
    BeforeUnicode();
    return InsertFileBytes(*this, bytes, true,
        [](TDVEditKeys& Keys, QIODevice& Stream) { return Keys.InsertTextFromStreamW(Stream, true); });
}

bool TCustomDocViewEdit::InsertOEMTextFromFile(const QString& FileName)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this))
        return cell->InsertOEMTextFromFile(FileName);
    QByteArray bytes;
    if (!ReadWholeFile(FileName, bytes))
        return false;
    return InsertFileBytes(*this, bytes, false,
        [](TDVEditKeys& Keys, QIODevice& Stream) { return Keys.InsertTextFromStream(Stream, true, true); });
}

bool TCustomDocViewEdit::InsertTextFromFile(const QString& FileName)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this))
        return cell->InsertTextFromFile(FileName);
    QByteArray bytes;
    if (!ReadWholeFile(FileName, bytes))
        return false;
    // Text files here are UTF-8 as a rule: text beyond ASCII goes in whole in a Unicode style.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError() && text.size() != bytes.size())
        BeforeUnicode();
    return InsertFileBytes(*this, bytes, true,
        [](TDVEditKeys& Keys, QIODevice& Stream) { return Keys.InsertTextFromStream(Stream, false, false); });
}
