// Shared set-up of the tests of editing inside cells undone from the host: the cell editor fixture with a decimal list style ("1.") and an upper-roman one ("I)"), list paragraphs, numbered fields, and a settling of what the editors posted.
#pragma once

#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/list_info.h"

#include <QApplication>

#include <memory>

class CellEditingTest : public CellEditorTest
{
protected:
    CellEditingTest()
    {
        List = AddList(dvlstDecimal, QStringLiteral("%0:s."));
        RomanList = AddList(dvlstUpperRoman, QStringLiteral("%0:s)"));
    }

    int AddList(TDVListType Type, const QString& Format)
    {
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = Type;
        level.FormatString = Format;
        return Sheet.ListStyles().Count() - 1;
    }

    void AddListPara(TCustomDVData& Doc, const QString& Text, int ListNo = -1)
    {
        Doc.SetListMarkerInfo(-1, ListNo < 0 ? List : ListNo, 0, 1, 0, false);
        Doc.AddNL(Text, 0, -1);
    }
    // A field of sequence "n" at the end of Doc's last paragraph.
    static void AddField(TCustomDVData& Doc)
    {
        auto field = std::make_unique<TDVSeqItemInfo>(&Doc, QStringLiteral("n"), dvseqDecimal, -1, 1, false);
        field->ParaNo = -1;
        Doc.AddItem(QString(), std::move(field));
    }

    // Runs the event loop until what the last action posted has arrived: an undo or redo from the
    // host passes a nesting level of open cell editors per pass, and the sessions nest tables some
    // levels deep.
    void Settle()
    {
        for (int i = 0; i < 12; ++i)
            QApplication::processEvents();
    }

    int List = 0;
    int RomanList = 0;
};
