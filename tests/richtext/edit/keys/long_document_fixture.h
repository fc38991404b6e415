// Shared set-up of the tests of typing in long documents: a 400 x 200 editor, documents of plain, numbered and numbered paragraphs with sequence fields, and the numbers and lines a fresh load of the saved document gives.
#pragma once

#include "tests/richtext/edit/keys/key_fixture.h"

#include "richtext/model/numbering/seq_item.h"

#include <QBuffer>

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

    // What the markers and the fields of an editor's document show, in document order.
    static std::string Numbers(const TDVEditDVData& D)
    {
        std::string out;
        for (int i = 0; i < D.ItemCount(); ++i)
            if (const auto* marker = dynamic_cast<const TDVMarkerItemInfo*>(D.GetItem(i)))
                out += " " + marker->DisplayString.toStdString();
            else if (const auto* field = dynamic_cast<const TDVSeqItemInfo*>(D.GetItem(i)))
                out += " [" + field->Text.toStdString() + "]";
        return out;
    }
    // Whether the numbers and the lines of the document are those a fresh editor of the same size
    // shows after loading the document saved now.
    ::testing::AssertionResult AsAFreshLoadGivesIt()
    {
        TDocViewEdit fresh;
        fresh.SetTextBackend(std::make_shared<TFixedTextBackend>());
        fresh.SetTimerService(&Timers);
        fresh.SetStyle(&Sheet);
        fresh.setFrameStyle(QFrame::NoFrame);
        fresh.resize(Edit->size());
        fresh.show();
        QByteArray saved = DVF();
        QBuffer buffer(&saved);
        buffer.open(QIODevice::ReadOnly);
        if (!fresh.LoadDVFFromStream(buffer))
            return ::testing::AssertionFailure() << "the saved document does not load";
        fresh.Format();
        const std::string numbers = Numbers(Data()), freshNumbers = Numbers(*fresh.EditDVData());
        if (numbers != freshNumbers)
            return ::testing::AssertionFailure() << "numbers shown:" << numbers << "\nafter a fresh load:" << freshNumbers;
        const std::string lines = LayoutDump(), freshLines = EditLayoutDump(*fresh.EditDVData());
        if (lines != freshLines)
            return ::testing::AssertionFailure() << "lines shown:        " << lines << "\nafter a fresh load: " << freshLines;
        return ::testing::AssertionSuccess();
    }

    int List = 0;
};
