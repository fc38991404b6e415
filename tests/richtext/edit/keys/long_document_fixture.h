// Shared set-up of the tests of typing in long documents: a 400 x 200 editor, documents of plain, numbered and numbered paragraphs with sequence fields, and the numbers, lines and caret a fresh load of the saved document gives.
#pragma once

#include "tests/richtext/edit/keys/key_fixture.h"

#include "richtext/edit/char_positions.h"
#include "richtext/model/document/inner_items.h"
#include "richtext/model/numbering/seq_item.h"

#include <QBuffer>

#include <algorithm>
#include <string>

class LongDocumentTest : public KeyTest
{
protected:
    enum TDocumentKind { PlainParagraphs, NumberedParagraphs, NumberedParagraphsWithFields };
    static const char* KindName(TDocumentKind Kind)
    {
        return Kind == PlainParagraphs ? "plain paragraphs"
            : Kind == NumberedParagraphs ? "numbered paragraphs"
                                         : "numbered paragraphs with fields";
    }

    LongDocumentTest()
    {
        List = AddNumberedList();
        Sheet.ListStyles()[List].Levels[0].LeftIndent = 30;
        Edit->resize(400, 200);
        QApplication::processEvents();
    }

    // Count paragraphs "Item of a list"; numbered ones start with a marker of List, and with fields
    // "Item <n> of a list", n a field of sequence "n".
    void BuildLongDocument(TDocumentKind Kind, int Count)
    {
        Edit->Clear();
        for (int i = 0; i < Count; ++i) {
            if (Kind == PlainParagraphs) {
                AddPara(QStringLiteral("Item of a list"));
                continue;
            }
            Edit->SetListMarkerInfo(-1, List, 0, 1, 0, false);
            if (Kind == NumberedParagraphs) {
                AddText(QStringLiteral("Item of a list"));
                continue;
            }
            AddText(QStringLiteral("Item "));
            AddField();
            AddText(QStringLiteral(" of a list"));
        }
        Format();
        Edit->ClearUndo();
    }
    // A field of sequence "n" after the last item (starting a paragraph of style ParaNo unless -1).
    void AddField(int ParaNo = -1)
    {
        auto field = std::make_unique<TDVSeqItemInfo>(&Data(), QStringLiteral("n"), dvseqDecimal, -1, 1, false);
        field->ParaNo = ParaNo;
        Edit->AddItem(QString(), std::move(field));
    }
    // The last item of the first paragraph.
    int FirstParagraphEnd() const { return Data().GetParaEndItemNo(0); }

    // What the markers and the fields of an editor's document show, in document order (those in
    // table cells, at any depth, after their table's item number).
    static std::string Numbers(const TDVEditDVData& D)
    {
        std::string out;
        const auto note = [&](const TCustomDVItemInfo& Item) {
            if (const auto* marker = dynamic_cast<const TDVMarkerItemInfo*>(&Item))
                out += " " + marker->DisplayString.toStdString();
            else if (const auto* field = dynamic_cast<const TDVSeqItemInfo*>(&Item))
                out += " [" + field->Text.toStdString() + "]";
        };
        NoteNumbered(D, note);
        return out;
    }
    // Note(item) for the items of Doc and of the documents inside them, at any depth, in document
    // order; a cell open in an editor is read from the editor's document.
    template <typename TNote> static void NoteNumbered(const TCustomDVData& Doc, const TNote& Note)
    {
        for (int i = 0; i < Doc.ItemCount(); ++i) {
            Note(*Doc.GetItem(i));
            ForEachSubDocument(*Doc.GetItem(i), [&](TCustomDVData& Sub) {
                NoteNumbered(*Sub.GetDVData(), Note);
                return true;
            });
        }
    }
    // Where the caret of D stands: its draw item and offset, and the x of every caret stop of its
    // line (the caret drawn at its stop's x); empty without a caret.
    static std::string CaretStops(const TDVEditDVData& D)
    {
        if (D.CaretDrawItemNo < 0 || D.CaretOffs < 0 || D.CaretOffs >= D.CharEnds.Count())
            return {};
        const TDVCharPos& at = *D.CharEnds[D.CaretOffs];
        std::string out = "draw item " + std::to_string(at.DrawItemNo) + " offset " + std::to_string(at.Offset)
            + " stops";
        for (int i = 0; i < D.CharEnds.Count(); ++i)
            out += " " + std::to_string(D.CharEnds[i]->X + D.CharEnds[i]->MoveRightTo - 1);
        return out;
    }
    // Where two layout dumps part: the place in the second and a few draw items around it on each side.
    static std::string FirstDifference(const std::string& Shown, const std::string& Fresh)
    {
        size_t at = 0;
        while (at < Shown.size() && at < Fresh.size() && Shown[at] == Fresh[at])
            ++at;
        const auto around = [&](const std::string& Dump) {
            size_t from = at, to = at;
            for (int n = 0; n < 4 && from > 0; ++n)
                from = Dump.rfind('[', from - 1) == std::string::npos ? 0 : Dump.rfind('[', from - 1);
            for (int n = 0; n < 4 && to < Dump.size(); ++n)
                to = Dump.find(']', to + 1) == std::string::npos ? Dump.size() : Dump.find(']', to + 1) + 1;
            return Dump.substr(from, to - from);
        };
        return "the lines part at character " + std::to_string(at) + " of the dump\nlines shown:        ..."
            + around(Shown) + "...\nafter a fresh load: ..." + around(Fresh) + "...\nin the dump shown: " + Shown;
    }
    // Where the editor parts from a fresh load: the check that fails ("saved document loads",
    // "re-saved DVF", "numbers", "lines", "size", "caret"; empty when none), one line naming the
    // first difference and the whole story.
    struct TFreshLoadDifference
    {
        std::string Check;
        std::string Brief;
        std::string Detail;
    };
    // Where two layout dumps first part, in one line: the document it lies in (a cell of which
    // item, at any depth), the check ("size" in a document's height and width, "lines" elsewhere)
    // and the draw item, size or word on each side.
    static TFreshLoadDifference LayoutDifference(const std::string& Shown, const std::string& Fresh)
    {
        size_t at = 0;
        while (at < Shown.size() && at < Fresh.size() && Shown[at] == Fresh[at])
            ++at;
        std::string where;
        for (size_t i = Shown.find_first_of("{}"); i < at; i = Shown.find_first_of("{}", i + 1))
            if (Shown[i] == '{')
                where += ", in a cell of " + Shown.substr(i + 1, Shown.find(" at ", i) - i - 1);
            else
                where.erase(where.rfind(", in a cell of "));
        // The last mark before the difference: the start or end of a draw item, or a size.
        const auto lastBefore = [&](const char* Mark) {
            const size_t found = at == 0 ? std::string::npos : Shown.rfind(Mark, at - 1);
            return found == std::string::npos ? -1L : long(found);
        };
        const long itemStart = std::max(lastBefore("["), at < Shown.size() && Shown[at] == '[' ? long(at) : -1L);
        const long size = lastBefore(" height "), last = std::max({lastBefore("]"), lastBefore(" first draw items:"), lastBefore(" {")});
        const bool inItem = itemStart > last && itemStart > size, inSize = size > last && size > itemStart;
        const auto part = [&](const std::string& Dump) {
            const size_t from = inItem ? size_t(itemStart) : inSize ? size_t(size) + 1 : Dump.rfind(' ', at) + 1;
            const size_t to = inItem ? Dump.find(']', from) + 1 : Dump.find(inSize ? " width " : " ", from);
            return Dump.substr(from, inSize ? Dump.find_first_of(" {}", to + 7) - from : to - from);
        };
        return {inSize ? "size" : "lines", "in the document" + where + ": " + part(Shown) + " where a fresh load has "
                + part(Fresh), FirstDifference(Shown, Fresh)};
    }
    TFreshLoadDifference DifferenceFromAFreshLoad()
    {
        TDocViewEdit fresh;
        // Measuring as the editor measures.
        fresh.SetTextBackend(Edit->TextBackend());
        fresh.SetTimerService(&Timers);
        fresh.SetStyle(&Sheet);
        fresh.setFrameStyle(QFrame::NoFrame);
        fresh.resize(Edit->size());
        // Laid out as a shown editor is, without a window that would take the activation from the
        // editor's own.
        fresh.setAttribute(Qt::WA_DontShowOnScreen);
        fresh.show();
        QByteArray saved = DVF();
        QBuffer buffer(&saved);
        buffer.open(QIODevice::ReadOnly);
        if (!fresh.LoadDVFFromStream(buffer))
            return {"saved document loads", "the saved document does not load", "the saved document does not load"};
        fresh.Format();
        QByteArray again;
        QBuffer againBuffer(&again);
        againBuffer.open(QIODevice::WriteOnly);
        fresh.SaveDVFToStream(againBuffer, false);
        if (again != saved)
            return {"re-saved DVF", "the fresh load saves another document",
                "the document saved:\n" + saved.toStdString() + "\nloaded and saved again:\n" + again.toStdString()};
        const std::string numbers = Numbers(Data()), freshNumbers = Numbers(*fresh.EditDVData());
        if (numbers != freshNumbers)
            return {"numbers", "numbers shown:" + numbers + " after a fresh load:" + freshNumbers,
                "numbers shown:" + numbers + "\nafter a fresh load:" + freshNumbers};
        const std::string lines = LayoutDump(), freshLines = EditLayoutDump(*fresh.EditDVData());
        if (lines != freshLines)
            return LayoutDifference(lines, freshLines);
        // The caret put at the same stop of the fresh load's same line.
        const std::string caret = CaretStops(Data());
        if (caret.empty())
            return {};
        TDVEditDVData& freshData = *fresh.EditDVData();
        const TDVCharPos& at = *Data().CharEnds[Data().CaretOffs];
        freshData.SetSelection({at.DrawItemNo, at.DrawItemNo, at.Offset, at.Offset});
        freshData.CaretDrawItemNo = at.DrawItemNo;
        freshData.OnChangeCaretLine(at.Offset - 2);
        const std::string freshCaret = CaretStops(freshData);
        if (caret != freshCaret)
            return {"caret", "caret at " + caret + " where a fresh load has " + freshCaret,
                "caret shown:        " + caret + "\nafter a fresh load: " + freshCaret};
        return {};
    }
    // Whether the numbers, the lines (those of table cells too) and the caret's place are those a
    // fresh editor of the same size shows after loading the document saved now, and whether that
    // editor saves the same document (one the load had to mend saves otherwise).
    ::testing::AssertionResult AsAFreshLoadGivesIt()
    {
        const TFreshLoadDifference difference = DifferenceFromAFreshLoad();
        if (difference.Check.empty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << difference.Detail;
    }

    int List = 0;
};
