// Fuzzes the editor's recorded editing steps with its history: the input builds a small document
// (text in ANSI and Unicode styles, pictures, breaks, tabs, list paragraphs, page breaks before
// paragraphs, checkpoints, tags, right-to-left paragraphs with pictures) and runs a script of steps
// at an undo limit it chooses (none, 1 or 2): the attribute primitives, each in an undo group of its
// own, the editor's commands (a selection deleted, paragraph and text styles, lists, a picture put at
// the caret, a picture resized), Enter, Backspace and Delete at a caret and text with separators
// inserted there, the same commands where they change nothing, custom groups in group
// mode whose first command may change nothing, changes made outside any group after a closed one,
// and chains of Undo and Redo. After every step the paragraphs keep their rules (the first item
// starts a paragraph, a list marker starts one and the next item continues it, a full-width item
// stands alone, the items of a paragraph share its style, the marker list follows the document
// order); nothing raises; the lists gain a group exactly when a step changed the document, and a
// step that changed nothing leaves the document, both lists and the modified mark as they were; an
// Undo gives back the document as it was before the group it reverses, a Redo the document after
// it; and every step that lays out, every Undo and every Redo leaves the layout a full layout gives.
// Byte 0 chooses the document's item count; then items, the undo limit, then steps, each an
// operation byte and its arguments.
#include "fuzz/editor_fuzz.h"
#include "fuzz/fuzz_input.h"
#include "tests/richtext/edit/primitives/edit_history.h"

#include "platform/system_metrics.h"
#include "platform/text/fixed_text_backend.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/keys/edit_keys.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/rect_item_info.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <QApplication>
#include <QImage>

#include <memory>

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
    TEditCommands::PrepareStyles(Sheet);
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
        // A page break before some paragraphs (list paragraphs included: their marker starts them).
        if (Data.ItemCount() > before && Input.Byte() % 4 == 0) {
            const int first = Data.GetFirstParaItem(Data.ItemCount() - 1);
            if (first > 0)
                Data.GetItem(first)->SetPageBreakBefore(true);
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

// The paragraph rule the document breaks, or none.
const char* ParagraphFault(TDVEditDVData& Data)
{
    const int count = Data.ItemCount();
    if (count > 0 && !Data.GetItem(0)->CanBeBorderStart())
        return "the first item starts a paragraph";
    for (int i = 0; i < count; ++i) {
        const TCustomDVItemInfo* item = Data.GetItem(i);
        const TCustomDVItemInfo* next = i + 1 < count ? Data.GetItem(i + 1) : nullptr;
        if (IsMarker(item) && !item->CanBeBorderStart())
            return "a list marker starts its paragraph";
        if (IsMarker(item) && !(next && next->SameAsPrev()))
            return "a list marker is followed by an item of its paragraph";
        if (!item->CanBeBorderStart() && item->ParaNo != Data.GetItem(i - 1)->ParaNo)
            return "the items of a paragraph share its style";
        if (IsFullWidth(item) && !item->CanBeBorderStart())
            return "a full-width item starts a paragraph";
        if (IsFullWidth(item) && next && !next->CanBeBorderStart())
            return "the item after a full-width item starts a paragraph";
    }
    if (TDVMarkerList* markers = Data.GetMarkers(false)) {
        int last = -1;
        for (int i = 0; i < markers->Count(); ++i) {
            const int itemNo = Data.GetItemNo(markers->Items(i));
            if (itemNo <= last)
                return "the marker list follows the document order";
            last = itemNo;
        }
    }
    return nullptr;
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
    case 24: {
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
    StartEditorFuzzApplication(argc, argv);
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
    TEditCommands commands(editor, input);
    BuildDocument(doc, input);
    for (int n = input.Byte() % 3; n > 0; --n)
        commands.AddRightToLeftParagraph();
    static const int limits[] = {-1, -1, 1, 2};
    editor.SetUndoLimit(limits[input.Byte() % 4]);
    editor.Format();
    FuzzCheck(ParagraphFault(doc) == nullptr, ParagraphFault(doc));
    TEditHistory history(
        editor,
        [](const std::string& Message) {
            std::fprintf(stderr, "Property does not hold: %s\n", Message.c_str());
            std::abort();
        },
        [&] {
            const char* fault = ParagraphFault(doc);
            return std::string(fault ? fault : "");
        });
    for (int step = 0; step < 64 && !input.Empty(); ++step) {
        const int operation = input.Byte() % 25;
        if (operation == 14 || operation == 15) {
            for (int n = 1 + input.Byte() % 4; n > 0 && history.CanUndo(); --n)
                history.Undo();
        } else if (operation == 16) {
            for (int n = 1 + input.Byte() % 4; n > 0 && history.CanRedo(); --n)
                history.Redo();
        } else if (operation == 19 || operation == 20) {
            commands.Command(history);
        } else if (operation == 21) {
            commands.NoOpCommand(history);
        } else if (operation == 22) {
            // A custom group in group mode, opening with a command that may change nothing.
            history.BeginMacro(QStringLiteral("macro"));
            commands.NoOpCommand(history);
            for (int n = input.Byte() % 3; n > 0; --n)
                commands.Command(history);
            history.EndMacro();
        } else if (operation == 23) {
            commands.Ungrouped(history);
        } else {
            // A recorded step in a group of its own; deleting the selection, placing a picture and
            // the keys are the editor's commands and lay out what they changed.
            const int op = operation == 17 ? 19 : operation;
            history.Step([&] {
                doc.BeginUndoSequence(dvutCustom, true);
                RunStep(doc, input, op);
                doc.EndUndoSequence();
                return TEditStepKind{"step " + std::to_string(op), op >= 18, op == 18};
            });
        }
    }
    while (history.CanUndo())
        history.Undo();
    while (history.CanRedo())
        history.Redo();
    return 0;
}
