// Shared set-up of the numbering tests: a style sheet with list styles, a standalone root document, fixed text metrics and colours, and helpers that build list paragraphs and sequence fields.
#pragma once

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/text/fixed_text_backend.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/support/random_ids.h"

#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

// One level of a list style made for a test.
struct TTestLevel
{
    TDVListType Type = dvlstDecimal;
    const char* Format = "%0:s.";
    TDVListLevelOptions Options{dvloContinuous, dvloLevelReset};
    int StartFrom = 1;
};

class NumberingTest : public ::testing::Test
{
protected:
    NumberingTest()
    {
        DVSetPixelsPerInchOverride(96);
        // Text style 0: 8-bit text in code page 1251, 8 points (the fixed backend's reference font).
        Sheet.TextStyles()[0].Unicode = false;
        Sheet.TextStyles()[0].Charset = 204;
        Sheet.TextStyles()[0].Size = 8;
        while (Sheet.TextStyles().Count() < 2)
            Sheet.TextStyles().Add();
        Sheet.TextStyles()[1].Size = 8;
        while (Sheet.ParaStyles().Count() < 3)
            Sheet.ParaStyles().Add();
    }
    ~NumberingTest() override { DVSetPixelsPerInchOverride(0); }

    // A list style with the given levels; its index.
    int AddList(std::initializer_list<TTestLevel> Levels, const QString& Name = {})
    {
        TDVListInfo& list = Sheet.ListStyles().Add();
        list.SetStyleName(Name);
        for (const TTestLevel& spec : Levels) {
            TDVListLevel& level = list.Levels.Add();
            level.ListType = spec.Type;
            level.FormatString = QString::fromUtf8(spec.Format);
            level.Options = spec.Options;
            level.StartFrom = spec.StartFrom;
        }
        return Sheet.ListStyles().Count() - 1;
    }
    TDVListLevel& LevelOf(int ListNo, int Level) { return Sheet.ListStyles()[ListNo].Levels[Level]; }

    // Appends a list paragraph "Text" whose marker is registered; the marker.
    TDVMarkerItemInfo* AddListParagraph(
        TCustomDVData& Doc, int ListNo, int Level, const QString& Text = QStringLiteral("x"), bool Reset = false,
        int StartFrom = 1)
    {
        const int no = Doc.SetListMarkerInfo(-1, ListNo, Level, StartFrom, 0, Reset);
        Doc.AddNL(Text, 0, -1);
        return static_cast<TDVMarkerItemInfo*>(Doc.GetItem(no));
    }
    TDVMarkerItemInfo* AddListParagraph(int ListNo, int Level, bool Reset = false, int StartFrom = 1)
    {
        return AddListParagraph(Doc, ListNo, Level, QStringLiteral("x"), Reset, StartFrom);
    }
    // Appends a registered sequence field as a paragraph of its own; the field.
    TDVSeqItemInfo* AddField(const QString& Name, TDVSeqType Type = dvseqDecimal, bool Reset = false, int StartFrom = 1)
    {
        Doc.AddItem(QString(), std::make_unique<TDVSeqItemInfo>(&Doc, Name, Type, 0, StartFrom, Reset));
        Doc.AddSeqInList(Doc.ItemCount() - 1);
        return static_cast<TDVSeqItemInfo*>(Doc.GetItem(Doc.ItemCount() - 1));
    }

    // The texts of the markers in marker-list order.
    QStringList Shown(TCustomDVData& Data)
    {
        QStringList out;
        if (const TDVMarkerList* list = Data.GetMarkers(false))
            for (int i = 0; i < list->Count(); ++i)
                out << list->Items(i)->DisplayString;
        return out;
    }
    QStringList Shown() { return Shown(Doc); }
    // The texts of the sequence fields in sequence-list order.
    QStringList Fields()
    {
        QStringList out;
        if (const TDVSeqList* list = Doc.GetSeqList(false))
            for (int i = 0; i < list->Count(); ++i)
                out << list->Items(i)->Text;
        return out;
    }

    // One row of an image: the letter where the pixel has the colour, '.' elsewhere.
    static std::string Row(const QImage& Image, int y, int from, int to, TColor Color, char Letter = 'X')
    {
        std::string s;
        for (int x = from; x < to; ++x)
            s += Image.pixel(x, y) == ToQColor(Color).rgb() ? Letter : '.';
        return s;
    }

    TSysColorsScope SysColors{TSysColors::Fixed()};
    int NextId = 1000;
    TDVRandomIdScope Ids{[this] { return NextId++; }};
    std::shared_ptr<TFixedTextBackend> Backend = std::make_shared<TFixedTextBackend>();
    TTextBackendScope BackendScope{Backend};
    TDVStyle Sheet;
    TDVRootData Doc{&Sheet};
};
