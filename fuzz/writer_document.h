// What the fuzz targets of the RTF and HTML writers share: a style sheet and a document built from the input, step by step.
#pragma once

#include "fuzz/fuzz_input.h"

#include "richtext/model/document/root_data.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/styles/style_sheet.h"

#include <QApplication>

#include <memory>

// A style sheet of four text styles (bold, italic, underlined, struck out as the input says; each in
// a charset of the table, as Unicode or 8-bit text), two paragraph styles, a list of three levels of
// the kinds the input chooses, and the default code page it chooses; a document of up to 64 steps.
// Step kinds: a paragraph (maybe on a new page), a run in the paragraph, a list paragraph (at a level
// up to two beyond the list's), a horizontal line, a named checkpoint, a footnote, an endnote.
struct TFuzzWriterDocument
{
    explicit TFuzzWriterDocument(TFuzzInput& Input)
    {
        static constexpr int charsets[] = {0, 204, 161, 128, 1};
        static constexpr int codePages[] = {1251, 1252, 1253, 37};
        static constexpr TDVListType levelTypes[] = {dvlstDecimal, dvlstBullet, dvlstLowerAlpha, dvlstUpperRoman};
        TFontInfos& texts = Sheet.TextStyles();
        while (texts.Count() < 4)
            texts.Add();
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t bits = Input.Byte();
            TFontStyles styles;
            if (bits & 1)
                styles.Include(TFontStyle::fsBold);
            if (bits & 2)
                styles.Include(TFontStyle::fsItalic);
            if (bits & 4)
                styles.Include(TFontStyle::fsUnderline);
            if (bits & 8)
                styles.Include(TFontStyle::fsStrikeOut);
            texts[i].Style = styles;
            texts[i].Size = 8 + (bits >> 4);
            texts[i].Unicode = !(bits & 0x80);
            texts[i].Charset = charsets[Input.Byte() % 5];
        }
        while (Sheet.ParaStyles().Count() < 2)
            Sheet.ParaStyles().Add();
        Sheet.ParaStyles()[1].Alignment = dvaCenter;
        Sheet.DefCodePage = codePages[Input.Byte() % 4];
        TDVListInfo& list = Sheet.ListStyles().Add();
        for (int k = 0; k < 3; ++k) {
            TDVListLevel& level = list.Levels.Add();
            level.ListType = levelTypes[Input.Byte() % 4];
            level.FormatString = "%" + QString::number(k) + ":s.";
            level.LeftIndent = 24 * (k + 1);
            level.MarkerIndent = 24 * k;
        }
        for (int step = 0; step < 64 && !Input.Empty(); ++step) {
            const std::uint8_t kind = Input.Byte();
            const int styleNo = (kind >> 4) % 4;
            switch (kind % 7) {
            case 0:
                Doc.AddNL(Input.Text(16), styleNo, (kind >> 6) & 1);
                if (kind & 0x80)
                    Doc.GetItem(Doc.ItemCount() - 1)->SetPageBreakBefore(true);
                break;
            case 1:
                Doc.AddNL(Input.Text(16), styleNo, Doc.ItemCount() > 0 ? -1 : 0);
                break;
            case 2:
                Doc.SetListMarkerInfo(-1, 0, (kind >> 4) % 5, 1 + (kind >> 7) * 4, 0, kind & 0x80);
                Doc.AddNL(Input.Text(16), styleNo, -1);
                break;
            case 3:
                Doc.AddBreakEx(1, dvbsLine, clRed);
                break;
            case 4:
                Doc.AddNamedCheckpointExTag(Input.Text(8), false, 0);
                Doc.AddNL(Input.Text(8), styleNo, 0);
                break;
            default: {
                std::unique_ptr<TCustomDVNoteItemInfo> note;
                if (kind % 7 == 5)
                    note = std::make_unique<TDVFootnoteItemInfo>(&Doc, styleNo, 1, false);
                else
                    note = std::make_unique<TDVEndnoteItemInfo>(&Doc, styleNo, 1, false);
                note->Document()->AddNL(Input.Text(16), styleNo, 0);
                note->ParaNo = Doc.ItemCount() > 0 ? -1 : 0;
                Doc.AddItem(QString(), std::move(note));
                break;
            }
            }
        }
    }

    TDVStyle Sheet;
    TDVRootData Doc{&Sheet};
};

// The application the writers need (fonts of list markers), kept to the end of the process. A
// target includes this header once.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    return 0;
}
