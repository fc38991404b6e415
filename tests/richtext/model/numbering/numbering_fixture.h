// Shared set-up of the numbering tests: a style sheet with list styles, a standalone root document, an image list, and helpers that build list paragraphs and sequence fields (fixed text metrics and colours come from the style tests' set-up).
#pragma once

#include "../styles/style_fixture.h"

#include "platform/image_list.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/style_sheet.h"

#include <QImage>
#include <QStringList>

#include <initializer_list>
#include <memory>

// One level of a list style made for a test.
struct TTestLevel
{
    TDVListType Type = dvlstDecimal;
    const char* Format = "%0:s.";
    TDVListLevelOptions Options{dvloContinuous, dvloLevelReset};
    int StartFrom = 1;
};

class NumberingTest : public StyleTest
{
protected:
    NumberingTest()
    {
        Images.Add(Filled(8, 8, qRgb(255, 0, 0)));
        Images.Add(Filled(8, 8, qRgb(0, 0, 255)));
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

    static QImage Filled(int Width, int Height, QRgb Color)
    {
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Color);
        return image;
    }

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

    static std::string Row(const QImage& Image, int y, int from, int to, TColor Color, char Letter = 'X')
    {
        return ImageRow(Image, y, from, to, Color, Letter);
    }

    // Two 8 by 8 images: red, then blue.
    TImageList Images{8, 8};
    TDVStyle Sheet;
    TDVRootData Doc{&Sheet};
};
