// Dropping onto the editor: the drop caret and autoscroll while dragging, and a drop inserted as one undo step in the first format that goes in, a move from the editor itself deleting the source first.
#include "richtext/edit/control/custom_doc_view_edit.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/paste/mime_text.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/support/clipboard_formats.h"
#include "richtext/view/control/dv_scroller.h"
#include "richtext/view/data/drop_target.h"
#include "richtext/view/data/selection_mime.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

namespace {

// The first URL that is not a local file, as text; empty when none.
QString LinkTarget(const QMimeData& Data)
{
    for (const QUrl& url : Data.urls())
        if (!url.isLocalFile())
            return url.toString();
    return QString();
}

// The name of the shortcut file a dropped link comes with (its first file name without the
// four-character extension), else Target.
QString ShortcutName(const QMimeData& Data, const QString& Target)
{
    static const QString descriptor = QStringLiteral("application/x-qt-windows-mime;value=\"FileGroupDescriptorW\"");
    if (!Data.hasFormat(descriptor))
        return Target;
    // The count of entries, then the first entry, whose name of at most 260 UTF-16 units starts
    // 76 bytes into the block.
    const QByteArray block = Data.data(descriptor);
    constexpr int nameStart = 76, nameUnits = 260;
    QString name;
    for (int i = 0; i < nameUnits && nameStart + 2 * i + 1 < block.size(); ++i) {
        const char16_t unit = char16_t(quint8(block[nameStart + 2 * i]) | (quint8(block[nameStart + 2 * i + 1]) << 8));
        if (unit == 0)
            break;
        name += QChar(unit);
    }
    return name.size() >= 5 ? name.chopped(4) : Target;
}

// Whether a drag offers the data of Format.
bool OffersFormat(const QMimeData& Data, TDVDragDropFormat Format)
{
    switch (Format) {
    case dvddDVF: return Data.hasFormat(DVClipboardMimeType(dvcfDVF));
    case dvddRTF: return Data.hasFormat(DVClipboardMimeType(dvcfRTF)) || Data.hasFormat(QStringLiteral("application/rtf"));
    case dvddText:
    case dvddUnicodeText: return Data.hasText();
    case dvddBitmap: return Data.hasImage();
    case dvddMetafile: return Data.hasFormat(QString::fromLatin1(DVMetafileMimeType));
    default: return false;
    }
}

} // namespace

void TCustomDocViewEdit::DoOleDragEnter(
    const QMimeData& Data, Qt::KeyboardModifiers Keys, QPoint Point, Qt::DropActions Possible, Qt::DropAction& Action)
{
    if (OnOleDragEnter)
        OnOleDragEnter(RootEditor(), Data, Keys, Point.x(), Point.y(), Possible, Action);
}

void TCustomDocViewEdit::DoOleDragOver(
    Qt::KeyboardModifiers Keys, QPoint Point, Qt::DropActions Possible, Qt::DropAction& Action)
{
    if (OnOleDragOver)
        OnOleDragOver(RootEditor(), Keys, Point.x(), Point.y(), Possible, Action);
}

bool TCustomDocViewEdit::OleDragEnter(int X, int Y)
{
    if (!Style() || (ReadOnly() && !EditDVData()->GetFlags().Contains(dvflDBDocViewEdit)))
        return false;
    // The drop caret record lives while the drag is over the control: a refused drag gets no leave.
    EditDVData()->CreateDragDropCaretInfo();
    ActivateScrollTimer(true);
    if (OleDragOver(X, Y)) {
        TopLevelEditor()->EditDVData()->ChangeCaret(false, false, true, true);
        return true;
    }
    OleDragLeave();
    return false;
}

bool TCustomDocViewEdit::OleDragOver(int X, int Y)
{
    // Within 20 pixels of the top or the bottom the view scrolls that way.
    SetScrollDeltas(Y < 20 ? -1 : Y > viewport()->height() - 20 ? 1 : 0, 0);
    TDVEditDVData* data = EditDVData();
    if (ReadOnly() || !data->GetDragDropCaretInfo())
        return false;
    data->SetDragDropCaretTo(X, Y);
    const TDVDragDropCaretInfo* info = data->GetDragDropCaretInfo();
    return info && info->DVData && info->ItemNo >= 0 && info->DVData->CanInsertHere(info->ItemNo, info->ItemOffs);
}

void TCustomDocViewEdit::OleDragLeave()
{
    DeactivateScrollTimer();
    SetScrollDeltas(0, 0);
    TDVEditDVData* data = EditDVData();
    data->RemoveDragDropCaret();
    data->ReleaseDragDropCaretInfo();
    if (!data->GetDragDropCaretInfo())
        TopLevelEditor()->EditDVData()->ChangeCaret(false, false, true, false);
    if (OnOleDragLeave)
        OnOleDragLeave(RootEditor());
}

Qt::DropAction TCustomDocViewEdit::OleDrop(
    const QMimeData& Data, bool Move, Qt::DropActions Allowed, QPoint Point, Qt::KeyboardModifiers Keys)
{
    DeactivateScrollTimer();
    SetScrollDeltas(0, 0);
    TDVEditDVData* data = EditDVData();
    data->RemoveDragDropCaret();
    TDVDragDropCaretInfo* info = data->GetDragDropCaretInfo();
    auto* target = info ? dynamic_cast<TDVEditDVData*>(info->DVData) : nullptr;
    if (!info || !info->DVData || info->ItemNo < 0) {
        data->ReleaseDragDropCaretInfo();
        return Qt::IgnoreAction;
    }
    // A drop caret inside an item's document (a table cell): the item's editor opens there and
    // takes the drop.
    if (!target && !ReadOnly())
        target = dynamic_cast<TDVEditDVData*>(info->DVData->Edit());
    if (!target || ReadOnly()) {
        data->Beep();
        data->ReleaseDragDropCaretInfo();
        return Qt::IgnoreAction;
    }
    // Onto the own selection: only the caret moves there.
    if (target->Item_InsideSelection(info->ItemNo, info->ItemOffs, Move)) {
        const int itemNo = info->ItemNo, itemOffs = info->ItemOffs;
        data->ReleaseDragDropCaretInfo();
        DVPlaceCaretAtItem(*target, itemNo, itemOffs);
        InvalidateView();
        return Qt::IgnoreAction;
    }
    if (!target->CanInsertHere(info->ItemNo, info->ItemOffs)) {
        data->ReleaseDragDropCaretInfo();
        return Qt::IgnoreAction;
    }
    // Data dragged from this editor goes in in its own format only, when the drag offers it.
    std::optional<TDVDragDropFormat> ownFormat;
    if (data->IsDragging()) {
        ownFormat = ChooseOwnDragFormat();
        if (ownFormat && !OffersFormat(Data, *ownFormat))
            ownFormat.reset();
    }
    bool groupOpen = false;
    if (data->IsDragging() && Move) {
        // A move inside the editor: the source goes first, in the group of the insertion; the drop
        // position follows the deletion.
        data->BeginUndoSequence(dvutInsert, true);
        data->SetUndoGroupMode(true);
        groupOpen = true;
        data->State.Include(dvstNoDBExitUpdate);
        try {
            DeleteSelection();
        } catch (...) {
            data->State.Exclude(dvstNoDBExitUpdate);
            data->SetUndoGroupMode(false);
            data->ReleaseDragDropCaretInfo();
            throw;
        }
        data->State.Exclude(dvstNoDBExitUpdate);
        data->State.Exclude(dvstCanDragDropDeleteSelection);
    }
    const int itemNo = info->ItemNo, itemOffs = info->ItemOffs;
    data->ReleaseDragDropCaretInfo();
    target->Deselect(nullptr, true);
    DVPlaceCaretAtItem(*target, itemNo, itemOffs);

    // The insertion bracket: one group in group mode; the inserted content selected after it. A
    // cell editor that opened for the drop keeps a history of its own: the bracket holds there too,
    // so that several dropped files are one step of the cell, and one of the host once it closes.
    if (!groupOpen) {
        data->BeginUndoSequence(dvutInsert, true);
        data->SetUndoGroupMode(true);
    }
    TDVEditDVData* top = TopLevelEditor()->EditDVData();
    const auto endBracket = [data, top] {
        if (top != data) {
            top->SetUndoGroupMode(false);
            top->EndUndoSequence();
        }
        data->SetUndoGroupMode(false);
        data->EndUndoSequence();
    };
    if (top != data) {
        top->BeginUndoSequence(dvutInsert, true);
        top->SetUndoGroupMode(true);
    }
    const int startNo = top->GetCurItemNo();
    int startOffs = top->GetOffsetInCurItem();
    const bool atItemStart = startNo >= 0 && startOffs <= top->GetOffsBeforeItem(startNo);
    const bool wasText = atItemStart && top->GetItem(startNo)->StyleNo >= 0;
    bool changed = false;
    Qt::DropAction result = Qt::IgnoreAction;
    try {
        Qt::DropAction effect = Move ? Qt::MoveAction : Qt::CopyAction;
        bool doDefault = true;
        if (OnOleDrop)
            OnOleDrop(RootEditor(), Data, Keys, Point.x(), Point.y(), Allowed, effect, doDefault);
        changed = doDefault ? InsertDropped(Data, ownFormat) : true;
        if (changed)
            result = effect == Qt::IgnoreAction ? (Move ? Qt::MoveAction : Qt::CopyAction) : effect;
    } catch (...) {
        endBracket();
        Change();
        throw;
    }
    endBracket();
    if (changed || groupOpen)
        Change();
    if (changed && startNo >= 0 && startNo < top->ItemCount()) {
        if (atItemStart) {
            const bool isText = top->GetItem(startNo)->StyleNo >= 0;
            if (wasText && !isText)
                startOffs = 0;
            else if (isText && startOffs == 0)
                startOffs = 1;
        }
        top->SetSelectionBounds(startNo, startOffs, top->GetCurItemNo(), top->GetOffsetInCurItem());
        top->Invalidate();
    }
    RefreshAll();
    TopLevelEditor()->EditDVData()->ChangeCaret(false, false, true, true);
    return result;
}

bool TCustomDocViewEdit::InsertDropped(const QMimeData& Data, std::optional<TDVDragDropFormat> OwnFormat)
{
    TDVEditDVData* data = TopLevelEditor()->EditDVData();
    // Only the own format of a drag from here is tried.
    const auto tried = [&](TDVDragDropFormat Format) { return !OwnFormat || *OwnFormat == Format; };
    const auto accepts = [&](TDVDragDropFormat Format, const QString& MimeType) {
        return tried(Format) && AcceptDragDropFormats.Contains(Format) && Data.hasFormat(MimeType);
    };
    // A fragment that placed items counts as dropped, also when its stream proved damaged. RTF
    // comes under either of the types a drag is accepted for.
    const std::pair<TDVDragDropFormat, QString> fragments[] = {{dvddDVF, DVClipboardMimeType(dvcfDVF)},
        {dvddRTF, DVClipboardMimeType(dvcfRTF)}, {dvddRTF, QStringLiteral("application/rtf")}};
    for (const auto& [format, type] : fragments) {
        if (!accepts(format, type))
            continue;
        bool taken = false;
        if (std::unique_ptr<TDVMemoryStream> stream = TDVDropTarget::GetAsStream(Data, type))
            if (InsertFragmentEd(*stream, format == dvddRTF, taken) || taken)
                return true;
    }
    if (!OwnFormat && AcceptDragDropFormats.Contains(dvddURL)) {
        const QString target = LinkTarget(Data);
        if (!target.isEmpty()) {
            if (OnReadHyperlink) {
                int styleNo = data->FCurTextStyleNo;
                int itemTag = 0;
                QString itemName = ShortcutName(Data, target);
                OnReadHyperlink(this, target, QString(), styleNo, itemTag, itemName);
                SetCurTextStyleNo(styleNo);
                InsertTextW(itemName, false);
                if (itemTag != 0 && data->GetCurItemNo() >= 0)
                    data->GetItem(data->GetCurItemNo())->Tag = TDVTag(itemTag);
            } else {
                InsertTextW(target, false);
            }
            return true;
        }
    }
    QString text;
    if (AcceptDragDropFormats.Intersects({dvddText, dvddUnicodeText}) && (tried(dvddText) || tried(dvddUnicodeText))
        && TDVDropTarget::GetAsTextW(Data, text) && !text.isEmpty() && (OwnFormat || !DVTextRepeatsUrls(Data, text))) {
        InsertTextW(text, false);
        return true;
    }
    if (AcceptDragDropFormats.Contains(dvddBitmap) && tried(dvddBitmap)) {
        const QImage image = TDVDropTarget::GetAsBitmap(Data);
        if (!image.isNull() && InsertPicture(QByteArray(), std::make_unique<TDVBitmapGraphic>(image), dvvaBaseline))
            return true;
    }
    if (AcceptDragDropFormats.Contains(dvddMetafile) && tried(dvddMetafile))
        if (std::unique_ptr<TDVMetafileGraphic> metafile = TDVDropTarget::GetAsMetafile(Data))
            if (InsertPicture(QByteArray(), std::move(metafile), dvvaBaseline))
                return true;
    if (!OwnFormat && AcceptDragDropFormats.Contains(dvddFiles)) {
        const QStringList files = TDVDropTarget::GetAsFiles(Data);
        if (!files.isEmpty())
            return InsertDroppedFiles(files);
    }
    return false;
}

bool TCustomDocViewEdit::InsertDroppedFiles(const QStringList& Files)
{
    TDVDropFileAction action = dvdfNone;
    bool doDefault = true;
    if (OnDropFiles)
        OnDropFiles(RootEditor(), Files, action, doDefault);
    if (!doDefault)
        return action != dvdfNone;
    bool any = false;
    for (const QString& file : Files) {
        try {
            DVAllowPictureAllocations();
            QImageReader reader(file);
            const QImage image = reader.read();
            if (!image.isNull()) {
                any = InsertPicture(QByteArray(), std::make_unique<TDVBitmapGraphic>(image), dvvaBaseline) || any;
                continue;
            }
            const QString suffix = QFileInfo(file).suffix().toLower();
            if (suffix == QLatin1String("rtf"))
                any = InsertRTFFromFileEd(file) || any;
            else if (suffix == QLatin1String("dvf"))
                any = InsertDVFFromFileEd(file) || any;
            else if (suffix == QLatin1String("txt"))
                any = InsertTextFromFile(file) || any;
        } catch (const std::exception& e) {
            qWarning("A dropped file was not inserted: %s", e.what());
        }
    }
    return any;
}

void TCustomDocViewEdit::RefreshAll()
{
    for (TCustomDocViewEdit* editor = RootEditor(); editor;) {
        editor->EditDVData()->Refresh();
        TCustomDocViewEdit* cell = dynamic_cast<TCustomDocViewEdit*>(editor->InplaceEditor());
        // The controls in the document are shown afresh (not the cell editor, refreshed in its turn).
        for (QWidget* control : editor->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control != cell && control->isVisible() && DVHasControlTrueTop(*control)) {
                control->hide();
                control->show();
            }
        editor = cell && cell != editor ? cell : nullptr;
    }
}

std::optional<TDVDragDropFormat> TCustomDocViewEdit::ChooseOwnDragFormat()
{
    const TDVDragDropFormats accepted = AcceptDragDropFormats;
    if (accepted.Contains(dvddDVF))
        return dvddDVF;
    if (accepted.Contains(dvddRTF))
        return dvddRTF;
    if (const TDVGraphic* picture = EditDVData()->GetSelectedImage()) {
        if (dynamic_cast<const TDVBitmapGraphic*>(picture) && accepted.Contains(dvddBitmap))
            return dvddBitmap;
        if (dynamic_cast<const TDVMetafileGraphic*>(picture) && accepted.Contains(dvddMetafile))
            return dvddMetafile;
    }
    if (accepted.Contains(dvddUnicodeText))
        return dvddUnicodeText;
    if (accepted.Contains(dvddText))
        return dvddText;
    return std::nullopt;
}
