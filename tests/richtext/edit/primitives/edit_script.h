// A script of editing steps read from bytes: a small generated document, then steps that each change it in one undo group through the editing primitives; shared by the property test and the fuzz target.
#pragma once

#include "fuzz/fuzz_input.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/styles/style_sheet.h"

#include <QBuffer>
#include <QImage>

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

// The styles of the steps that try the line builder's edges, after those of SetUpScriptStyles: a
// 16-point Unicode text style (wider and taller than the others), an 8-point subscript one (lower
// than the others), a justified paragraph style and one of a minimum line height that text of 8
// points does not reach.
inline void SetUpLayoutScriptStyles(TDVStyle& Sheet)
{
    TFontInfo& big = Sheet.TextStyles().Add();
    big.Size = 16;
    big.Unicode = true;
    TFontInfo& low = Sheet.TextStyles().Add();
    low.Size = 8;
    low.Unicode = true;
    low.SubSuperScriptType = dvsssSubscript;
    Sheet.ParaStyles().Add().Alignment = dvaJustify;
    TParaInfo& atLeast = Sheet.ParaStyles().Add();
    atLeast.LineSpacingType = dvlsLineHeightAtLeast;
    atLeast.LineSpacing = 17;
}

// The styles a script document uses: text styles 0, 1 and 3 Unicode, 2 ANSI, 3 protected against
// changes and deletion; paragraph styles 0..2; one numbered list style of two levels.
inline void SetUpScriptStyles(TDVStyle& Sheet)
{
    while (Sheet.TextStyles().Count() < 4)
        Sheet.TextStyles().Add();
    for (int i = 0; i < Sheet.TextStyles().Count(); ++i)
        Sheet.TextStyles()[i].Unicode = i != 2;
    Sheet.TextStyles()[3].Protection = TDVProtectOptions{dvprModifyProtect, dvprDeleteProtect};
    while (Sheet.ParaStyles().Count() < 3)
        Sheet.ParaStyles().Add();
    Sheet.ParaStyles()[2].LeftIndent = 20;
    if (Sheet.ListStyles().Count() == 0) {
        TDVListInfo& list = Sheet.ListStyles().Add();
        for (int k = 0; k < 2; ++k) {
            TDVListLevel& level = list.Levels.Add();
            level.ListType = dvlstDecimal;
            level.FormatString = QStringLiteral("%%%1:s.").arg(k);
            level.LeftIndent = 24 * (k + 1);
        }
    }
    SetUpLayoutScriptStyles(Sheet);
}

// What breaks the paragraph structure of a document, or an empty string: the first item starts a
// paragraph, a list marker starts one and is followed by an item that continues it, a full-width
// item stands alone, and the marker list holds the document's markers in document order.
inline std::string ScriptInvariantFault(TCustomDVData& D)
{
    const int count = D.ItemCount();
    int markers = 0;
    TDVMarkerList* list = D.GetMarkers(false);
    for (int i = 0; i < count; ++i) {
        TCustomDVItemInfo* item = D.GetItem(i);
        const std::string at = " (item " + std::to_string(i) + ")";
        if (i == 0 && !item->ParaStart(false))
            return "the first item continues a paragraph" + at;
        if (item->StyleNo == dvsListMarker) {
            if (!item->ParaStart(false))
                return "a list marker continues a paragraph" + at;
            if (i + 1 >= count || !D.GetItem(i + 1)->SameAsPrev())
                return "a list marker is not followed by an item of its paragraph" + at;
            if (!list || markers >= list->Count() || list->Items(markers) != item)
                return "the marker list is out of document order" + at;
            ++markers;
        }
        if (item->GetBoolValue(dvbpFullWidth)) {
            if (!item->ParaStart(false))
                return "a full-width item continues a paragraph" + at;
            if (i + 1 < count && !D.GetItem(i + 1)->ParaStart(false))
                return "an item continues the paragraph of a full-width item" + at;
        }
    }
    if (list && list->Count() != markers)
        return "the marker list holds markers that are not in the document";
    return {};
}

// A caret position chosen by the input: an item and an offset in it (1 .. length + 1 in text, never
// inside a surrogate pair; 0 or 1 in other items).
inline void ScriptPosition(TCustomDVData& D, TFuzzInput& In, int& ItemNo, int& Offs)
{
    const auto pick = [&](int n) { return n <= 0 ? 0 : In.Byte() % n; };
    ItemNo = pick(D.ItemCount());
    if (D.GetItem(ItemNo)->StyleNo < 0) {
        Offs = pick(2);
        return;
    }
    Offs = 1 + pick(D.ItemLength(ItemNo) + 1);
    if (Offs > 1 && Offs <= D.ItemLength(ItemNo) && D.GetItemTextW(ItemNo).at(Offs - 1).isLowSurrogate())
        --Offs;
}

inline std::string ScriptWhere(int ItemNo, int Offs) { return std::to_string(ItemNo) + ":" + std::to_string(Offs); }

// Selects between two positions chosen by the input (either may come first); answers them.
inline std::string ScriptSelect(TCustomDVFormattedData& D, TFuzzInput& In)
{
    int startNo = 0, startOffs = 0, endNo = 0, endOffs = 0;
    ScriptPosition(D, In, startNo, startOffs);
    ScriptPosition(D, In, endNo, endOffs);
    D.SetSelectionBounds(startNo, startOffs, endNo, endOffs);
    return ScriptWhere(startNo, startOffs) + "-" + ScriptWhere(endNo, endOffs);
}

// The script bytes of a seed, and the seeds to run: PELMAR_EDIT_SEED replays one, else 1 .. Count
// and the later seeds that once found a fault.
inline QByteArray ScriptBytes(unsigned Seed, int Size)
{
    std::mt19937 random(Seed);
    QByteArray bytes(Size, '\0');
    for (char& b : bytes)
        b = char(random() & 0xFF);
    return bytes;
}

inline std::vector<unsigned> ScriptSeeds(unsigned Count, std::initializer_list<unsigned> Found = {})
{
    const QByteArray one = qgetenv("PELMAR_EDIT_SEED");
    if (!one.isEmpty())
        return {one.toUInt()};
    std::vector<unsigned> seeds;
    for (unsigned s = 1; s <= Count; ++s)
        seeds.push_back(s);
    seeds.insert(seeds.end(), Found);
    return seeds;
}

class TEditScript
{
public:
    TEditScript(TDVEditDVData& D, TFuzzInput& In) : D(D), In(In) { FindLayoutStyles(); }

    // Fills the empty document: paragraphs of text in Unicode and ANSI styles and in paragraph
    // styles 0..2, pictures, a break, list paragraphs, checkpoints (one persistent), tags
    // (strings when the document keeps string tags) and a footnote.
    void BuildDocument()
    {
        const int paragraphs = 2 + In.Byte() % 5;
        for (int p = 0; p < paragraphs; ++p) {
            const int kind = In.Byte() % 6;
            const int paraNo = In.Byte() % 3;
            if (kind == 0 && p > 0) {
                D.AddBreak();
                continue;
            }
            const int runs = 1 + In.Byte() % 3;
            for (int r = 0; r < runs; ++r) {
                const int style = In.Byte() % 4;
                D.AddNLWTag(Text(style), style, r == 0 ? paraNo : -1, NewTag());
                if (In.Byte() % 4 == 0)
                    D.AddPictureEx("picture", Picture(), -1, dvvaBaseline);
            }
            const int first = D.GetFirstParaItem(D.ItemCount() - 1);
            if (kind == 1)
                D.SetListMarkerInfo(first, 0, In.Byte() % 2, 1, paraNo, false);
            if (kind == 2 && !D.GetItem(first)->Checkpoint) {
                D.CreateItemCheckpoint(first, NewTag(), QStringLiteral("cp%1").arg(p), false);
                D.GetItem(first)->Checkpoint->Persistent = In.Bool();
            }
            if (kind == 3) {
                auto note = std::make_unique<TDVFootnoteItemInfo>(&D, 0, 1, false);
                note->Document()->AddNL(QStringLiteral("note"), 0, 0);
                note->ParaNo = -1;
                D.AddItem(QString(), std::move(note));
            }
        }
        AddLayoutParagraphs();
    }

    // Runs one step in its own undo group; answers what it did.
    std::string Step()
    {
        const int op = In.Byte() % 20;
        D.BeginUndoSequence(dvutCustom, true);
        std::string done = Run(op);
        D.EndUndoSequence();
        return done;
    }

private:
    std::string Run(int op)
    {
        bool fr = false;
        const int count = D.ItemCount();
        switch (op) {
        case 0: { // delete a paragraph
            if (Paragraphs() < 2)
                return "none";
            int first = 0, last = 0;
            ParagraphRange(Pick(Paragraphs()), first, last);
            D.Do_DeleteItems(first, last, fr);
            return "delete items " + std::to_string(first) + ".." + std::to_string(last);
        }
        case 1: { // delete an item inside a paragraph
            const int i = Find(count, [&](int k) { return k > 0 && D.GetItem(k)->SameAsPrev() && Deletable(k); });
            if (i < 0)
                return "none";
            D.Do_DeleteItem(i, fr);
            return "delete item " + std::to_string(i);
        }
        case 2:
        case 3: { // text or a picture at the end of an item, in its paragraph
            const int i = Find(count + 1, [&](int k) { return k > 0 && !D.GetItem(k - 1)->GetBoolValue(dvbpFullWidth); });
            if (i < 0)
                return "none";
            auto item = op == 2 ? NewText(In.Byte() % 4) : NewPicture();
            item->ParaNo = D.GetItem(i - 1)->ParaNo;
            item->SetSameAsPrev(true);
            TDVRawByteString s = op == 2 ? RawText(*item) : TDVRawByteString("picture");
            D.Do_InsertItem(i, s, fr, false, std::move(item));
            return (op == 2 ? "insert text " : "insert picture ") + std::to_string(i);
        }
        case 4:
        case 5: { // a new paragraph of text, splitting one; or a break between paragraphs
            const int i = Find(count + 1, [&](int k) {
                return (k == 0 || D.GetItem(k - 1)->StyleNo != dvsListMarker)
                    && (op == 4 || k == count || D.GetItem(k)->ParaStart(false));
            });
            if (i < 0)
                return "none";
            std::unique_ptr<TCustomDVItemInfo> item;
            if (op == 4)
                item = NewText(In.Byte() % 4);
            else
                item = std::make_unique<TDVBreakItemInfo>(&D);
            item->ParaNo = op == 4 ? In.Byte() % 3 : 0;
            TDVRawByteString s = op == 4 ? RawText(*item) : TDVRawByteString();
            D.Do_InsertItem(i, s, fr, false, std::move(item));
            return (op == 4 ? "insert paragraph " : "insert break ") + std::to_string(i);
        }
        case 6: { // join two text items of one style
            const int i = Find(count - 1, [&](int k) {
                return D.GetItem(k)->StyleNo >= 0 && D.GetItem(k + 1)->StyleNo == D.GetItem(k)->StyleNo
                    && D.GetItem(k + 1)->SameAsPrev();
            });
            if (i < 0)
                return "none";
            D.Do_Concate(i);
            return "concate " + std::to_string(i);
        }
        case 7: { // split a text item
            const int i = Find(count, [&](int k) { return D.GetItem(k)->StyleNo >= 0 && D.ItemLength(k) >= 2; });
            if (i < 0)
                return "none";
            const int at = 2 + Pick(D.ItemLength(i) - 1);
            const QString tail = D.GetItemTextW(i).mid(at - 1);
            if (tail.isEmpty() || tail.at(0).isLowSurrogate())
                return "none";
            auto copy = D.CreateTextItemCopy(*D.GetItem(i));
            copy->SetSameAsPrev(true);
            D.Do_DeleteSubstring(i, at, -1);
            TDVRawByteString s = D.GetItem(i)->ItemOptions.Contains(dvioUnicode)
                ? TDVRawByteString(reinterpret_cast<const char*>(tail.utf16()), tail.size() * 2)
                : D.GetTextInItemFormatW(i, tail);
            D.Do_InsertItem(i + 1, s, fr, false, std::move(copy));
            return "split " + std::to_string(i) + " at " + std::to_string(at);
        }
        case 8: { // a picture of another size in place of a picture
            const int i = Find(count, [&](int k) { return D.GetItem(k)->StyleNo == dvsPicture; });
            if (i < 0)
                return "none";
            D.Do_ModifyItem(i, "other", NewPicture());
            return "modify " + std::to_string(i);
        }
        case 9: { // a picture becomes a hot picture and back
            const int i = Find(count, [&](int k) { return D.GetItem(k)->StyleNo == dvsPicture || D.GetItem(k)->StyleNo == dvsHotPicture; });
            if (i < 0)
                return "none";
            if (D.GetItem(i)->StyleNo == dvsPicture)
                D.Do_ReplaceItem(i, std::make_unique<TDVHotGraphicItemInfo>(&D));
            else
                D.Do_ReplaceItem(i, std::make_unique<TDVGraphicItemInfo>(&D));
            return "replace " + std::to_string(i);
        }
        case 10: { // copies of a paragraph inserted between paragraphs
            int first = 0, last = 0;
            ParagraphRange(Pick(Paragraphs()), first, last);
            const int at = Find(count + 1, [&](int k) { return k == count || D.GetItem(k)->ParaStart(false); });
            TDVItemList list;
            for (int k = last; k >= first; --k) {
                if (dynamic_cast<TCustomDVNoteItemInfo*>(D.GetItem(k)))
                    return "none";
                list.AddObject(D.GetItemTextR(k), DVDuplicateItem(*D.GetItem(k), &D, false));
            }
            D.Do_InsertItems(at, list, fr, false);
            return "insert copies of " + std::to_string(first) + ".." + std::to_string(last) + " at " + std::to_string(at);
        }
        case 11: { // the paragraph style of a paragraph
            int first = 0, last = 0;
            ParagraphRange(Pick(Paragraphs()), first, last);
            D.Do_Para(first, last, fr, In.Byte() % 3);
            return "para " + std::to_string(first);
        }
        case 12: { // a tag, or a checkpoint added or removed
            const int i = Pick(count);
            if (In.Bool()) {
                D.Do_Tag(i, NewTag(), false);
                return "tag " + std::to_string(i);
            }
            if (D.GetItem(i)->Checkpoint)
                D.Do_DeleteCP(i);
            else {
                auto cp = std::make_unique<TDVCPInfo>();
                cp->Name = QStringLiteral("added");
                cp->Tag = NewTag();
                D.Do_AddCP(i, std::move(cp));
            }
            return "checkpoint " + std::to_string(i);
        }
        case 13: { // the document of a note replaced
            const int i = Find(count, [&](int k) { return dynamic_cast<TCustomDVNoteItemInfo*>(D.GetItem(k)) != nullptr; });
            if (i < 0)
                return "none";
            TDVFootnoteItemInfo source(&D, 0, 1, false);
            source.Document()->AddNL(Text(0), In.Byte() % 2, 0);
            QBuffer buffer;
            buffer.open(QIODevice::ReadWrite);
            source.Document()->SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
            buffer.seek(0);
            static_cast<TCustomDVNoteItemInfo*>(D.GetItem(i))->ReplaceDocument(&buffer, i);
            return "replace the note " + std::to_string(i);
        }
        case 14: // a break, a tab, an endnote or text ending in spaces inserted at the caret
            return LayoutStep();
        case 15: { // a picture inserted at the caret
            int itemNo = 0, offs = 0;
            Position(itemNo, offs);
            DVPlaceCaretAtItem(D, itemNo, offs);
            TDVRawByteString s("picture");
            QString error;
            const bool done = D.InsertSomething(NewPicture(), s, true, In.Bool(), true, error);
            return "insert at the caret " + Where(itemNo, offs) + (done ? "" : " refused");
        }
        case 16: { // the selection deleted
            const std::string where = Select();
            return "delete the selection " + where + (D.DeleteSelection() ? "" : " refused");
        }
        case 17: { // a paragraph style applied to the selection
            const std::string where = Select();
            D.ApplyParaStyle(In.Byte() % 3, dvscParaStyle);
            return "paragraph style on " + where;
        }
        case 18: { // a text style applied to the selection
            const std::string where = Select();
            D.ApplyStyleConversion_(In.Byte() % 4, dvscTextStyle, false);
            return "text style on " + where;
        }
        case 19: { // the selection's paragraphs put into the list, out of it, or a level down or up
            const std::string where = Select();
            const int kind = In.Byte() % 3;
            const auto operation = kind == 0 ? TDVEditDVData::dvplopChange
                : kind == 1                  ? TDVEditDVData::dvplopRemove
                                             : TDVEditDVData::dvplopLevel;
            D.ApplyListStyle(0, kind == 2 ? (In.Bool() ? 1 : -1) : In.Byte() % 2, 1, false, false, operation);
            return "list operation " + std::to_string(kind) + " on " + where;
        }
        default: { // characters typed into a text item
            const int i = Find(count, [&](int k) { return D.GetItem(k)->StyleNo >= 0; });
            if (i < 0)
                return "none";
            const int at = 1 + Pick(D.ItemLength(i) + 1);
            if (at > 1 && at <= D.ItemLength(i) && D.GetItemTextW(i).at(at - 1).isLowSurrogate())
                return "none";
            D.Do_InsertSubstring(i, at, RawText(*D.GetItem(i), Text(D.GetItem(i)->StyleNo)));
            return "type into " + std::to_string(i);
        }
        }
    }

    int Pick(int n) { return n <= 0 ? 0 : In.Byte() % n; }
    void Position(int& ItemNo, int& Offs) { ScriptPosition(D, In, ItemNo, Offs); }
    static std::string Where(int ItemNo, int Offs) { return ScriptWhere(ItemNo, Offs); }
    std::string Select() { return ScriptSelect(D, In); }
    // An index below n, chosen by the input, that Fits (searching on from the chosen one); -1.
    template <typename TFits> int Find(int n, TFits Fits)
    {
        const int start = Pick(n);
        for (int k = 0; k < n; ++k)
            if (Fits((start + k) % n))
                return (start + k) % n;
        return -1;
    }
    int Paragraphs() const
    {
        int n = 0;
        for (int i = 0; i < D.ItemCount(); ++i)
            n += D.GetItem(i)->ParaStart(false) ? 1 : 0;
        return n;
    }
    // The items of paragraph p (breaks inside a paragraph included).
    void ParagraphRange(int p, int& First, int& Last) const
    {
        int n = -1;
        for (int i = 0; i < D.ItemCount(); ++i) {
            if (D.GetItem(i)->ParaStart(false) && ++n == p)
                First = i;
            if (n == p)
                Last = i;
        }
    }
    // Whether the item can go without leaving a marker alone in its paragraph.
    bool Deletable(int k) const
    {
        const bool nextContinues = k + 1 < D.ItemCount() && D.GetItem(k + 1)->SameAsPrev();
        return D.GetItem(k - 1)->StyleNo != dvsListMarker || nextContinues;
    }
    QString Text(int Style)
    {
        static const char16_t* const words[] = {u"abc", u"де", u"a\U0001F600b", u"e\u0301", u"x y"};
        const int n = 1 + In.Byte() % 3;
        QString s;
        for (int k = 0; k < n; ++k)
            s += QString::fromUtf16(words[In.Byte() % (Style == 2 ? 1 : 5)]);
        return s;
    }
    TDVTag NewTag()
    {
        const int v = In.Byte();
        return D.TagsArePChars() ? TDVTag::FromString(QStringLiteral("tag%1").arg(v)) : TDVTag(v);
    }
    std::unique_ptr<TDVGraphic> Picture()
    {
        QImage image(4 + In.Byte() % 30, 4 + In.Byte() % 20, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        return std::make_unique<TDVBitmapGraphic>(image);
    }
    std::unique_ptr<TCustomDVItemInfo> NewPicture()
    {
        return std::make_unique<TDVGraphicItemInfo>(&D, Picture(), dvvaBaseline);
    }
    std::unique_ptr<TCustomDVItemInfo> NewText(int Style)
    {
        auto item = D.CreateTextItem(NewTag(), 0, false, false, Style);
        FPendingText = Text(Style);
        return item;
    }
    // The text of a new item (made by NewText) in the item's own form.
    TDVRawByteString RawText(const TCustomDVItemInfo& Item) { return RawText(Item, FPendingText); }
    TDVRawByteString RawText(const TCustomDVItemInfo& Item, const QString& s) const
    {
        if (Item.ItemOptions.Contains(dvioUnicode))
            return TDVRawByteString(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        return s.toLatin1();
    }

    // The line builder's edges: justified lines that end in one-space items and breaks, spaces at
    // line ends in text of several sizes, empty items, tabs under a minimum line height, endnotes
    // that renumber. The styles are those SetUpLayoutScriptStyles added (none: nothing is added).
    void FindLayoutStyles()
    {
        const TDVStyle& sheet = *D.GetDVStyle();
        for (int i = sheet.TextStyles().Count() - 1; i >= 0; --i) {
            if (FBigStyle < 0 && sheet.TextStyles()[i].Size == 16)
                FBigStyle = i;
            if (FLowStyle < 0 && sheet.TextStyles()[i].SubSuperScriptType == dvsssSubscript)
                FLowStyle = i;
        }
        for (int i = sheet.ParaStyles().Count() - 1; i >= 0; --i) {
            if (FJustified < 0 && sheet.ParaStyles()[i].Alignment == dvaJustify)
                FJustified = i;
            if (FAtLeast < 0 && sheet.ParaStyles()[i].LineSpacingType == dvlsLineHeightAtLeast)
                FAtLeast = i;
        }
    }
    bool HasLayoutStyles() const { return FBigStyle >= 0 && FLowStyle >= 0 && FJustified >= 0 && FAtLeast >= 0; }
    // A text style for text ending in spaces: the 8-point ones (not the protected one), the big one
    // or the low one.
    int SpacedStyle()
    {
        const int styles[] = {0, 1, 2, FBigStyle, FLowStyle};
        return styles[In.Byte() % 5];
    }
    // Words long enough to wrap in the editor, then one to three spaces.
    QString SpacedText(int Style)
    {
        QString s = Text(Style);
        const int words = In.Byte() % 4;
        for (int w = 0; w < words; ++w)
            s += QLatin1Char(' ') + QString(1 + In.Byte() % 9, QLatin1Char('w'));
        return s + QString(1 + In.Byte() % 3, QLatin1Char(' '));
    }
    std::unique_ptr<TCustomDVItemInfo> NewEndnote()
    {
        auto note = std::make_unique<TDVEndnoteItemInfo>(&D, 0, 1, false);
        note->Document()->AddNL(QStringLiteral("note"), 0, 0);
        return note;
    }
    // Up to two paragraphs, justified, of a minimum line height or plain, of runs that end in
    // spaces, empty items, tabs, endnotes and one-space items.
    void AddLayoutParagraphs()
    {
        if (!HasLayoutStyles())
            return;
        const int paragraphs = 1 + In.Byte() % 4;
        for (int p = 0; p < paragraphs; ++p) {
            const int kind = In.Byte() % 3;
            const int paraNo = kind == 0 ? FJustified : kind == 1 ? FAtLeast : In.Byte() % 3;
            const int runs = 1 + In.Byte() % 5;
            for (int r = 0; r < runs; ++r) {
                // A paragraph of a minimum line height starts with a tab.
                const int run = r == 0 && paraNo == FAtLeast ? 0 : In.Byte() % 6;
                const int runParaNo = r == 0 ? paraNo : -1;
                if (run == 0) {
                    D.AddTab(SpacedStyle(), runParaNo);
                } else if (run == 1 && r > 0) {
                    AddEndnote();
                } else if (run == 2) {
                    D.AddNL(QString(), SpacedStyle(), runParaNo);
                } else if (run == 3) {
                    D.AddNL(QStringLiteral(" "), SpacedStyle(), runParaNo);
                } else {
                    const int style = SpacedStyle();
                    D.AddNLWTag(SpacedText(style), style, runParaNo, NewTag());
                }
            }
            if (In.Byte() % 4 != 0)
                AddEndnote();
        }
    }
    // An endnote at the end of the last paragraph.
    void AddEndnote()
    {
        D.AddItem(QString(), NewEndnote());
        D.GetItem(D.ItemCount() - 1)->ParaNo = D.GetItem(D.ItemCount() - 2)->ParaNo;
        D.GetItem(D.ItemCount() - 1)->SetSameAsPrev(true);
    }
    // The selection from a position up to a later endnote deleted: the notes after it renumber.
    std::string DeleteUpToANote()
    {
        int startNo = 0, startOffs = 0;
        Position(startNo, startOffs);
        // The first, second or third note after the start.
        int endNo = -1;
        for (int k = startNo + 1, notes = 1 + In.Byte() % 3; k < D.ItemCount() && notes > 0; ++k)
            if (dynamic_cast<TDVEndnoteItemInfo*>(D.GetItem(k))) {
                endNo = k;
                --notes;
            }
        if (endNo < 0)
            return "none";
        const int endOffs = In.Bool() ? 1 : 0;
        D.SetSelectionBounds(startNo, startOffs, endNo, endOffs);
        return "delete the selection " + Where(startNo, startOffs) + "-" + Where(endNo, endOffs)
            + (D.DeleteSelection() ? "" : " refused");
    }
    // A caret position: anywhere, or where a line that continues a paragraph begins.
    void LayoutPosition(int& ItemNo, int& Offs)
    {
        Position(ItemNo, Offs);
        const TDVDrawLines& lines = D.DrawItems();
        if (In.Bool() || lines.Count() < 2)
            return;
        const int start = Pick(lines.Count());
        for (int k = 0; k < lines.Count(); ++k) {
            const int no = (start + k) % lines.Count();
            if (no > 0 && lines[no]->FromNewLine && !D.GetItem(lines[no]->ItemNo)->ParaStart(false)) {
                D.DrawItem2Item(no, D.GetOffsBeforeDrawItem(no), ItemNo, Offs);
                return;
            }
        }
    }
    // One of the items of the layout paragraphs put at the caret by the editor's insertion, which
    // lays out the caret's paragraph: a break (it ends the line before it), a tab, an endnote (the
    // notes after it renumber) or text ending in spaces.
    std::string LayoutStep()
    {
        if (!HasLayoutStyles())
            return "none";
        if (In.Byte() % 4 == 0)
            return DeleteUpToANote();
        int itemNo = 0, offs = 0;
        LayoutPosition(itemNo, offs);
        DVPlaceCaretAtItem(D, itemNo, offs);
        std::unique_ptr<TCustomDVItemInfo> item;
        TDVRawByteString s;
        std::string what;
        switch (In.Byte() % 4) {
        case 0:
            item = std::make_unique<TDVBreakItemInfo>(&D);
            what = "a break";
            break;
        case 1: {
            auto tab = std::make_unique<TDVTabItemInfo>(&D);
            tab->TextStyleNo = SpacedStyle();
            item = std::move(tab);
            what = "a tab";
            break;
        }
        case 2:
            item = NewEndnote();
            what = "an endnote";
            break;
        default: {
            const int style = SpacedStyle();
            item = D.CreateTextItem(NewTag(), 0, false, false, style);
            s = RawText(*item, SpacedText(style));
            what = "text ending in spaces";
            break;
        }
        }
        QString error;
        const bool done = D.InsertSomething(std::move(item), s, true, In.Bool(), true, error);
        return "insert at the caret " + what + " " + Where(itemNo, offs) + (done ? "" : " refused");
    }

    TDVEditDVData& D;
    TFuzzInput& In;
    QString FPendingText;
    int FBigStyle = -1;
    int FLowStyle = -1;
    int FJustified = -1;
    int FAtLeast = -1;
};
