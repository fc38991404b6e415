// Fuzzes the editor's recorded editing steps with undo and redo: the input builds a small document
// (text in ANSI and Unicode styles, pictures, breaks, tabs, list paragraphs, checkpoints, tags) and
// runs a script of steps (the attribute primitives, deleting a selection, placing a picture at the
// caret, Enter, Backspace and Delete at a caret, text with separators inserted there), each in an
// undo group of its own, interleaved with Undo and Redo. After
// every step the paragraphs keep their rules (the first item starts a paragraph, a list marker
// starts one and the next item continues it, a full-width item stands alone, the items of a
// paragraph share its style, the marker list follows the document order); an Undo gives back the document as it was before the group it
// reverses, a Redo the document after it, and undoing everything at the end the document as built.
// Byte 0 chooses the document's item count; then items, then steps, each an operation byte and its
// arguments.
#include "fuzz/fuzz_input.h"

#include "platform/system_metrics.h"
#include "platform/text/fixed_text_backend.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/keys/edit_keys.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/integer_list.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/rect_item_info.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/unicode_text.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <memory>
#include <vector>

namespace {

constexpr int TextStyleCount = 3;
constexpr int ParaStyleCount = 3;

// Styles 0 and 2 hold 8-bit text, style 1 UTF-16; paragraph styles 0..2; one numbered list.
void PrepareSheet(TDVStyle& Sheet)
{
    while (Sheet.TextStyles().Count() < TextStyleCount)
        Sheet.TextStyles().Add();
    while (Sheet.ParaStyles().Count() < ParaStyleCount)
        Sheet.ParaStyles().Add();
    for (int i = 0; i < Sheet.TextStyles().Count(); ++i) {
        Sheet.TextStyles()[i].Size = 8;
        Sheet.TextStyles()[i].Unicode = i == 1;
    }
    if (Sheet.ListStyles().Count() == 0)
        Sheet.ListStyles().Add().Levels.Add();
}

QByteArray DVF(TDVEditDVData& Data)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Data.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
    return buffer.data();
}

QString SomeText(TFuzzInput& Input)
{
    static const char16_t letters[] = u"ab cЖ";
    QString text;
    const int length = 1 + Input.Byte() % 6;
    for (int i = 0; i < length; ++i)
        text += QChar(letters[Input.Byte() % (std::size(letters) - 1)]);
    return text;
}

std::unique_ptr<TDVGraphic> SomePicture(TFuzzInput& Input)
{
    const int width = 1 + Input.Byte() % 40;
    const int height = 1 + Input.Byte() % 30;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    return std::make_unique<TDVBitmapGraphic>(image);
}

// Builds the document: every item starts a paragraph, continues one, or starts a new line in one.
void BuildDocument(TDVEditDVData& Data, TFuzzInput& Input)
{
    const int count = 1 + Input.Byte() % 10;
    for (int i = 0; i < count; ++i) {
        const int kind = Input.Byte() % 7;
        const int para = Input.Byte() % ParaStyleCount;
        const int before = Data.ItemCount();
        switch (kind) {
        case 0:
        case 1: {
            const QString text = SomeText(Input);
            const int style = Input.Byte() % TextStyleCount;
            Data.AddNL(text, style, Input.Bool() ? para : -1);
            break;
        }
        case 2: {
            std::unique_ptr<TDVGraphic> picture = SomePicture(Input);
            Data.AddPictureEx("pic", std::move(picture), Input.Bool() ? para : -1, dvvaBaseline);
            break;
        }
        case 3:
            Data.AddBreak();
            break;
        case 4: {
            const int style = Input.Byte() % TextStyleCount;
            Data.AddTab(style, Input.Bool() ? para : -1);
            break;
        }
        case 5:
            Data.AddNL(SomeText(Input), 0, para);
            Data.SetListMarkerInfo(Data.ItemCount() - 1, 0, 0, 1, para, false);
            break;
        default:
            Data.AddNL(SomeText(Input), 2, para);
            break;
        }
        if (Data.ItemCount() > before && Input.Byte() % 4 == 0)
            Data.SetCheckpointInfo(Data.ItemCount() - 1, 0, QStringLiteral("cp%1").arg(i), false);
        if (Data.ItemCount() > before && Input.Byte() % 4 == 0)
            Data.GetItem(Data.ItemCount() - 1)->Tag = TDVTag(Input.Byte());
    }
}

bool IsMarker(const TCustomDVItemInfo* Item)
{
    return Item->StyleNo == dvsListMarker;
}

bool IsFullWidth(const TCustomDVItemInfo* Item)
{
    return Item->GetBoolValue(dvbpFullWidth);
}

void CheckParagraphs(TDVEditDVData& Data)
{
    const int count = Data.ItemCount();
    FuzzCheck(count == 0 || Data.GetItem(0)->CanBeBorderStart(), "the first item starts a paragraph");
    for (int i = 0; i < count; ++i) {
        const TCustomDVItemInfo* item = Data.GetItem(i);
        const TCustomDVItemInfo* next = i + 1 < count ? Data.GetItem(i + 1) : nullptr;
        if (IsMarker(item)) {
            FuzzCheck(item->CanBeBorderStart(), "a list marker starts its paragraph");
            FuzzCheck(next && next->SameAsPrev(), "a list marker is followed by an item of its paragraph");
        }
        if (!item->CanBeBorderStart())
            FuzzCheck(item->ParaNo == Data.GetItem(i - 1)->ParaNo, "the items of a paragraph share its style");
        if (IsFullWidth(item)) {
            FuzzCheck(item->CanBeBorderStart(), "a full-width item starts a paragraph");
            FuzzCheck(!next || next->CanBeBorderStart(), "the item after a full-width item starts a paragraph");
        }
    }
    if (TDVMarkerList* markers = Data.GetMarkers(false)) {
        int last = -1;
        for (int i = 0; i < markers->Count(); ++i) {
            const int itemNo = Data.GetItemNo(markers->Items(i));
            FuzzCheck(itemNo > last, "the marker list follows the document order");
            last = itemNo;
        }
    }
}

// A caret offset in item ItemNo: 1 .. length + 1 in text, 0 or 1 elsewhere.
int SomeOffset(TDVEditDVData& Data, int ItemNo, TFuzzInput& Input)
{
    if (Data.GetItem(ItemNo)->StyleNo < 0)
        return Input.Byte() % 2;
    return 1 + Input.Byte() % (Data.ItemLength(ItemNo) + 1);
}

// Whether item ItemNo may join the paragraph before it, or begin a new line in it.
bool MayContinue(TDVEditDVData& Data, int ItemNo)
{
    if (ItemNo <= 0)
        return false;
    const TCustomDVItemInfo* item = Data.GetItem(ItemNo);
    return item->CanBeBorderStart() && !IsMarker(item) && !IsFullWidth(item) && !IsFullWidth(Data.GetItem(ItemNo - 1));
}

// Whether item ItemNo may start a paragraph of its own.
bool MayStart(TDVEditDVData& Data, int ItemNo)
{
    return ItemNo > 0 && !Data.GetItem(ItemNo)->CanBeBorderStart() && !IsMarker(Data.GetItem(ItemNo - 1));
}

// Runs one recorded step chosen by the input (many choices do nothing).
void RunStep(TDVEditDVData& Data, TFuzzInput& Input, int Operation)
{
    const int count = Data.ItemCount();
    const int itemNo = Input.Byte() % count;
    TCustomDVItemInfo* item = Data.GetItem(itemNo);
    bool fullReformat = false;
    switch (Operation) {
    case 0: {
        // Paragraph styles go to whole paragraphs, as the styling operations give them.
        int first = 0, last = 0;
        Data.ExpandToPara(itemNo, itemNo + Input.Byte() % (count - itemNo), first, last);
        Data.Do_Para(first, last, fullReformat, Input.Byte() % ParaStyleCount);
        break;
    }
    case 1: {
        int first = 0, last = 0;
        Data.ExpandToPara(itemNo, itemNo + Input.Byte() % (count - itemNo), first, last);
        TDVIntegerList list;
        for (int i = first; i <= last; ++i)
            list.Add(Data.GetItem(i)->CanBeBorderStart() ? Input.Byte() % ParaStyleCount : list[i - first - 1]);
        Data.Do_ParaList(first, list, fullReformat);
        break;
    }
    case 2:
        if (MayContinue(Data, itemNo))
            Data.Do_NewLine(itemNo, true, fullReformat, -1);
        break;
    case 3:
        if (MayStart(Data, itemNo))
            Data.Do_NewLine(itemNo, false, fullReformat, Input.Byte() % ParaStyleCount);
        break;
    case 4:
        // A new line inside the paragraph before, as a caller makes it: no page break before it,
        // and the paragraph's style.
        if (MayContinue(Data, itemNo)) {
            Data.Do_PageBreak(itemNo, false);
            int first = 0, last = 0;
            Data.ExpandToPara(itemNo, itemNo, first, last);
            Data.Do_Para(itemNo, last, fullReformat, Data.GetItem(itemNo - 1)->ParaNo);
            Data.Do_BR(itemNo, true, fullReformat);
        } else if (item->BR()) {
            Data.Do_BR(itemNo, false, fullReformat);
        }
        break;
    case 5:
        Data.Do_PageBreak(itemNo, Input.Bool());
        break;
    case 6:
        // Only between styles of the same kind of text: converting the text is the caller's work.
        if (item->StyleNo == 0 || item->StyleNo == 2)
            Data.Do_StyleNo(itemNo, item->StyleNo == 0 ? 2 : 0);
        break;
    case 7:
        Data.Do_AssociatedTextStyleNo(itemNo, Input.Byte() % TextStyleCount);
        break;
    case 8:
        if (dynamic_cast<TDVRectItemInfo*>(item))
            Data.Do_ChangeVAlign(itemNo, TDVVAlign(Input.Byte() % 5));
        break;
    case 9: {
        static const TDVExtraItemProperty props[] = {dvepVShift, dvepSpacing, dvepImageWidth, dvepImageHeight};
        const TDVExtraItemProperty prop = props[Input.Byte() % 4];
        Data.Do_ExtraIntProperty(itemNo, prop, Input.Byte() % 50);
        break;
    }
    case 10:
        Data.Do_ExtraStrProperty(itemNo, dvespHint, SomeText(Input));
        break;
    case 11: {
        const TDVTag tag(Input.Byte() % 4);
        Data.Do_Tag(itemNo, tag, Input.Bool());
        break;
    }
    case 12:
        if (item->Checkpoint)
            Data.Do_DeleteCP(itemNo);
        else
            Data.Do_AddCP(itemNo, std::make_unique<TDVCPInfo>());
        break;
    case 13:
        Data.Do_MoveCP(itemNo, Input.Byte() % count);
        break;
    case 18: {
        // The selection from one place to another (either way round) deleted.
        const int endNo = Input.Byte() % count;
        const int startOffset = SomeOffset(Data, itemNo, Input);
        Data.SetSelectionBounds(itemNo, startOffset, endNo, SomeOffset(Data, endNo, Input));
        Data.DeleteSelection();
        break;
    }
    case 19: {
        // The keys at a caret position: Enter or Shift+Enter, Backspace or Ctrl+Backspace, Delete,
        // or text with line and paragraph separators and tabs inserted there.
        const int offset = SomeOffset(Data, itemNo, Input);
        DVPlaceCaretAtItem(Data, itemNo, offset);
        TDVEditKeys keys(Data);
        switch (Input.Byte() % 4) {
        case 0: keys.OnEnterPress_(Input.Bool()); break;
        case 1: keys.OnBackSpacePress_(Input.Bool(), false, false); break;
        case 2: keys.OnDeletePress_(false); break;
        default: {
            static const char16_t pieces[][3] = {u"a", u"\r\n", u"\n", u"\t", u"\u2028", u"Ж", u"\f"};
            QString text;
            const int length = 1 + Input.Byte() % 5;
            for (int i = 0; i < length; ++i)
                text += QString::fromUtf16(pieces[Input.Byte() % std::size(pieces)]);
            keys.InsertTextW_(DVUWideToRaw(text), false, Input.Bool());
            break;
        }
        }
        break;
    }
    default: {
        // A picture placed at a caret position.
        const int offset = SomeOffset(Data, itemNo, Input);
        Data.SetSelectionBounds(itemNo, offset, itemNo, offset);
        auto picture = std::make_unique<TDVGraphicItemInfo>(&Data, SomePicture(Input), dvvaBaseline);
        picture->StyleNo = dvsPicture;
        TDVRawByteString text("pic");
        QString error;
        Data.InsertSomething(std::move(picture), text, true, Input.Bool(), true, error);
        break;
    }
    }
}

} // namespace

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    DVSetPixelsPerInchOverride(96);
    SetSystemMetrics(TSystemMetrics::Fixed());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    TDVStyle sheet;
    PrepareSheet(sheet);
    TDocViewEdit editor;
    editor.SetTextBackend(std::make_shared<TFixedTextBackend>());
    editor.SetStyle(&sheet);
    editor.resize(300, 200);
    TDVEditDVData& doc = *editor.EditDVData();
    BuildDocument(doc, input);
    editor.Format();
    CheckParagraphs(doc);
    const QByteArray built = DVF(doc);
    // The state before each group of the undo list, and after each group of the redo list.
    std::vector<QByteArray> beforeUndo;
    std::vector<QByteArray> afterRedo;
    for (int step = 0; step < 64 && !input.Empty(); ++step) {
        const int operation = input.Byte() % 21;
        if (operation == 14 || operation == 15) {
            if (doc.UndoList->Count() == 0)
                continue;
            const QByteArray now = DVF(doc);
            doc.UndoList->Undo(doc);
            FuzzCheck(DVF(doc) == beforeUndo.back(), "an undo gives back the document before its group");
            beforeUndo.pop_back();
            afterRedo.push_back(now);
        } else if (operation == 16) {
            if (doc.RedoList->Count() == 0)
                continue;
            const QByteArray now = DVF(doc);
            doc.RedoList->Redo(doc);
            FuzzCheck(DVF(doc) == afterRedo.back(), "a redo gives back the document after its group");
            afterRedo.pop_back();
            beforeUndo.push_back(now);
        } else {
            const QByteArray now = DVF(doc);
            const int groups = doc.UndoList->Count();
            doc.BeginUndoSequence(dvutCustom, true);
            RunStep(doc, input, operation == 17 ? 13 : operation);
            doc.EndUndoSequence();
            if (doc.UndoList->Count() > groups) {
                beforeUndo.push_back(now);
                afterRedo.clear();
                doc.RedoList->Clear();
            } else {
                FuzzCheck(DVF(doc) == now, "a step that records nothing changes nothing");
            }
        }
        editor.Format();
        CheckParagraphs(doc);
    }
    while (doc.UndoList->Count() > 0)
        doc.UndoList->Undo(doc);
    editor.Format();
    FuzzCheck(DVF(doc) == built, "undoing everything gives back the document as built");
    return 0;
}
