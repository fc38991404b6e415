/*
 * Builds the documents that the RTF export tests write and read back, under fixed conditions so
 * that the written bytes can be compared. A TRtfDocument pins the resolution, fills its style
 * sheet in the order of the test enums and then takes content through Para, Run and ListPara, or
 * through Doc directly. Rtf saves that content with predictable identifiers, Body cuts the tables
 * off the result, and Text gives the plain text to compare with. The Build functions fill one
 * document each, and RtfSamples pairs them with export options and, where a reader shows something
 * other than Text, the expected text.
 */
#include "rtf_fixture.h"

#include "../written.h"

#include "richtext/model/graphics/jpeg_codec.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/support/random_ids.h"
#include "richtext/model/text/unicode_text.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <stdexcept>

// Selection counts only for the selection scope and only once a test has set it; every other
// request gets the base class's limits, so a Selection left in place does not change them.
TDVFSaveLimits TSelectionDoc::DVFGetLimits(TDVFSaveScope SaveScope)
{
    if (SaveScope == dvfss_Selection && Selection)
        return *Selection;
    return TDVRootData::DVFGetLimits(SaveScope);
}

TFailingItem::TFailingItem(TCustomDVData* DVData) : TCustomDVItemInfo(DVData)
{
    // A negative number keeps the item out of the branch of TRtfDocument::Text that asks for item
    // text.
    StyleNo = -3;
}

void TFailingItem::SaveRTF(QIODevice&, const QString&, TCustomDVData*, int, double, int, TDVColorList&, TDVIntegerList*,
    TDVIntegerList*, TDVIntegerList*, TDVRTFFontTable*)
{
    // Thrown in the middle of a save, after earlier items may have been written; the tests expect
    // the document's save methods to turn it into a false result.
    throw std::runtime_error("no picture data");
}

// The old override is read here, before the body replaces it. It is not part of the document, so
// documents alive together must be destroyed in reverse order of creation, as local variables are,
// for the first value to come back.
TRtfDocument::TRtfDocument() : FSavedPixelsPerInch(DVPixelsPerInchOverride())
{
    // A fixed resolution makes sizes converted from pixels independent of the machine: 1440 twips
    // an inch / 96 = 15 twips a pixel.
    DVSetPixelsPerInchOverride(96);
    Sheet.DefCodePage = 1251;
    TFontInfos& fonts = Sheet.TextStyles();
    // Styles are referred to by position, so the list is emptied first: the next one added then
    // gets number 0, which is tsNormal.
    fonts.Clear();
    // Returns the new style for settings the parameters do not cover. Callers finish with the
    // reference before adding another style, so they do not depend on it staying valid when the
    // list grows.
    const auto add = [&](const QString& name, const QString& font, int size, int charset, bool unicode) -> TFontInfo& {
        TFontInfo& f = fonts.Add();
        f.SetStyleName(name);
        f.FontName = font;
        f.Size = size;
        f.Charset = charset;
        f.Unicode = unicode;
        return f;
    };
    // The order of these calls must match TTestTextStyle: a style inserted in the middle would
    // shift the later ones, and tsLink, for example, would point to the wrong font.
    add("Normal", "Arial", 10, 204, true);
    TFontInfo& boldRed = add("Bold red", "Times New Roman", 12, 204, true);
    boldRed.Style = TFontStyles{TFontStyle::fsBold};
    boldRed.Color = clRed;
    boldRed.BackColor = clYellow;
    add("ANSI", "Arial", 10, 204, false);
    TFontInfo& link = add("Link", "Arial", 10, 204, true);
    link.Style = TFontStyles{TFontStyle::fsUnderline};
    link.Color = clBlue;
    link.Jump = true;
    link.HoverColor = TColor(0x123456);
    add("Japanese", "MS Mincho", 10, 128, true);
    add("RTF code", "Arial", 10, 204, false).Options = TDVTextOptions{dvteoRTFCode};
    TFontInfo& html = add("HTML code", "Arial", 10, 204, false);
    html.Options = TDVTextOptions{dvteoHTMLCode};
    html.SetStandard(false);

    TParaInfos& paras = Sheet.ParaStyles();
    paras.Clear();
    // Added in the order of TTestParaStyle, for the same reason as the text styles.
    paras.Add().SetStyleName("Normal");
    TParaInfo& centered = paras.Add();
    centered.SetStyleName("Centered");
    centered.Alignment = dvaCenter;
    TParaInfo& rtl = paras.Add();
    rtl.SetStyleName("Right to left");
    rtl.BiDiMode = dvbdRightToLeft;
    rtl.SetStandard(false);
    // With no list styles left, the first AddNumberedList on a document returns 0.
    Sheet.ListStyles().Clear();
    Doc.RTFOptions = DVDefaultRTFOptions;
}

TRtfDocument::~TRtfDocument()
{
    DVSetPixelsPerInchOverride(FSavedPixelsPerInch);
}

QByteArray TRtfDocument::Rtf(TDVRTFOptions Options, bool SelectionOnly)
{
    // The options stay set in Doc after the call, so a later direct save through Doc uses them
    // too.
    Doc.RTFOptions = Options;
    TDVRandomIdScope ids([this] { return ++FNextId; });
    // Starting again on each call gives the same identifiers to repeated saves of one document.
    // The lambda increments before it returns, so the first identifier is 1001.
    FNextId = 1000;
    return Written([&](QIODevice& s) {
        EXPECT_TRUE(Doc.SaveRTFToStream(s, QString(), SelectionOnly, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, 0, true, nullptr, nullptr));
    });
}

QByteArray TRtfDocument::Body(TDVRTFOptions Options, bool SelectionOnly)
{
    const QByteArray rtf = Rtf(Options, SelectionOnly);
    // The tables end with CR LF, the owner's code (none here) with another; the body's first line
    // starts with a third one.
    const qsizetype start = rtf.indexOf("\r\n\r\n\r\n");
    // Skips two of the three line ends and keeps the third, which belongs to the body: a match at
    // offset 100 gives a result from offset 104, beginning with CR LF. Without a match the result
    // is empty.
    return start < 0 ? QByteArray() : rtf.mid(start + 4);
}

QString TRtfDocument::Text() const
{
    QString text;
    for (int i = 0; i < Doc.ItemCount(); ++i) {
        const TCustomDVItemInfo* item = Doc.GetItem(i);
        // The break comes before the item that starts a new line, so the text has none at its end,
        // and the first item never adds one.
        if (i > 0 && !item->SameAsPrev())
            text += QLatin1Char('\n');
        // Items that are neither text nor a tab add no characters, but their line break above
        // still counts: a picture within a line leaves no trace, while a horizontal line between
        // two paragraphs leaves an empty line.
        if (item->StyleNo >= 0)
            text += Doc.GetItemTextW(i);
        else if (item->StyleNo == dvsTab)
            text += QLatin1Char('\t');
    }
    return text;
}

void TRtfDocument::Para(const QString& Text, int StyleNo, int ParaNo)
{
    Doc.AddNL(Text, StyleNo, ParaNo);
}

void TRtfDocument::Run(const QString& Text, int StyleNo)
{
    // The paragraph number -1 continues the current paragraph, where a style number such as
    // psNormal starts a new one.
    Doc.AddNL(Text, StyleNo, -1);
}

int TRtfDocument::AddNumberedList()
{
    TDVListInfo& list = Sheet.ListStyles().Add();
    TDVListLevel& decimal = list.Levels.Add();
    decimal.ListType = dvlstDecimal;
    // The number in the format picks the level whose counter is shown, so level 0 gives "1." and
    // level 1, with "%1:s)", gives "a)" without the number of its parent.
    decimal.FormatString = QStringLiteral("%0:s.");
    decimal.LeftIndent = 24;
    decimal.FirstIndent = 0;
    TDVListLevel& alpha = list.Levels.Add();
    alpha.ListType = dvlstLowerAlpha;
    alpha.FormatString = QStringLiteral("%1:s)");
    alpha.LeftIndent = 48;
    alpha.MarkerIndent = 24;
    alpha.FirstIndent = 0;
    // Makes the letters start again after each new level 0 item; the "lists" sample relies on it
    // for its second "a)".
    alpha.Options = TDVListLevelOptions{dvloLevelReset};
    return Sheet.ListStyles().Count() - 1;
}

void TRtfDocument::ListPara(int ListNo, int Level, const QString& Text, bool Reset, int StartFrom)
{
    // The marker goes in first and carries the paragraph style. The text then follows with -1,
    // since a style number there would put it in a paragraph of its own, apart from its marker.
    Doc.SetListMarkerInfo(-1, ListNo, Level, StartFrom, psNormal, Reset);
    Doc.AddNL(Text, tsNormal, -1);
}

namespace {

// Paints the left half red and the lower right quarter blue, leaving the upper right white, so a
// flipped or mirrored picture can be told apart. Taking w - w / 2 covers odd sizes: a width of 3
// splits into 1 and 2.
QImage FixtureImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, w / 2, h, QColor(200, 30, 30));
    painter.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(30, 30, 200));
    return image;
}

void BuildParagraphs(TRtfDocument& d)
{
    d.Para(QString::fromUtf8("Первый абзац"));
    d.Run(QString::fromUtf8(" жирным"), tsBoldRed);
    d.Run(QString::fromUtf8(" и снова обычным"), tsNormal);
    d.Para(QString::fromUtf8("По центру"), tsNormal, psCentered);
    d.Para(QString::fromUtf8("Тоже по центру"), tsNormal, psCentered);
    d.Para(QString::fromUtf8("перенос строки"), tsNormal, psCentered);
    // Changes the item added last, so it has to come before the tab and the run that follow on the
    // same line.
    d.Doc.GetItem(d.Doc.ItemCount() - 1)->SetBR(true);
    d.Doc.AddTab(tsNormal, -1);
    d.Run(QString::fromUtf8("после табуляции"), tsNormal);
    d.Para(QString::fromUtf8("Новая страница"));
    d.Doc.GetItem(d.Doc.ItemCount() - 1)->SetPageBreakBefore(true);
    d.Doc.AddBreakEx(2, dvbsLine, clGreen);
    d.Para(QString::fromUtf8("После линии"));
}

void BuildText(TRtfDocument& d)
{
    // Braces and the backslash are RTF syntax and must be escaped to survive as text; the Japanese
    // characters lie outside the sheet's code page 1251.
    d.Para(QString::fromUtf8("Юникод: \u201Cкавычки\u201D \u2014 тире, \u00A0пробел, {скобки} \\ и 日本"));
    // This style is not Unicode, so the line keeps to characters that code page 1251 has.
    d.Para(QString::fromUtf8("ANSI: \u00ABёлка\u00BB {x} \\ \u2022 точка"), tsAnsi);
    d.Para(QString::fromUtf8("日本語のテキスト"), tsJapanese);
    d.Para(QString::fromUtf8("Пустой стиль ниже"));
    // An empty paragraph must still reach the reader as a line of its own.
    d.Para(QString(), tsNormal);
    d.Para(QString::fromUtf8("Конец"));
}

void BuildBookmarks(TRtfDocument& d)
{
    // The names cover a space, an empty name, Cyrillic with punctuation, and a bookmark with no
    // text after it.
    d.Doc.AddNamedCheckpointExTag(QStringLiteral("a b"), false, 0);
    d.Para(QString::fromUtf8("Глава первая"));
    d.Doc.AddNamedCheckpointExTag(QString(), false, 0);
    d.Para(QString::fromUtf8("Без имени"));
    d.Doc.AddNamedCheckpointExTag(QString::fromUtf8("Итог!"), false, 0);
    d.Run(QString::fromUtf8(" и дальше"), tsNormal);
    d.Doc.AddNamedCheckpointExTag(QStringLiteral("end"), false, 0);
}

void BuildHyperlinks(TRtfDocument& d)
{
    d.Doc.AddNamedCheckpointExTag(QStringLiteral("Top part"), false, 0);
    d.Para(QString::fromUtf8("Ссылки: "));
    d.Run(QString::fromUtf8("наверх"), tsLink);
    // The numbers 0 to 3 given to the links are the ones the handler below switches on; each is
    // set right after its run, while that is still the last item.
    d.Doc.GetItem(d.Doc.ItemCount() - 1)->JumpID = 0;
    d.Run(QStringLiteral(", "), tsNormal);
    d.Run(QString::fromUtf8("сайт"), tsLink);
    d.Doc.GetItem(d.Doc.ItemCount() - 1)->JumpID = 1;
    d.Run(QStringLiteral(", "), tsNormal);
    d.Run(QString::fromUtf8("с подсказкой"), tsLink);
    d.Doc.GetItem(d.Doc.ItemCount() - 1)->JumpID = 2;
    d.Run(QStringLiteral(", "), tsNormal);
    d.Run(QString::fromUtf8("внутри с окном"), tsLink);
    d.Doc.GetItem(d.Doc.ItemCount() - 1)->JumpID = 3;
    // A target starting with "#" names a checkpoint in the document, here "Top part" from above.
    // The extras are field switches: \o gives a tooltip and \t a target window. Link 3 takes the
    // default branch and passes two switches with a zero character between them.
    d.Doc.OnWriteHyperlink = [](int id, TCustomDVData*, int, TDVSaveFormat, QString& target, QString& extras) {
        switch (id) {
        case 0:
            target = QStringLiteral("#Top part");
            break;
        case 1:
            target = QStringLiteral("https://example.org/a?b=1");
            break;
        case 2:
            target = QStringLiteral("https://example.org/");
            extras = QStringLiteral("\\o \"Подсказка\"");
            break;
        default:
            target = QStringLiteral("#Top part");
            extras = QStringLiteral("\\t \"_blank\"") + QChar(0) + QStringLiteral("\\o \"tip\"");
            break;
        }
    };
}

void BuildPictures(TRtfDocument& d)
{
    d.Para(QString::fromUtf8("Картинка DIB:"));
    d.Doc.AddPictureEx("dib", std::make_unique<TDVBitmapGraphic>(FixtureImage(4, 2)), -1, dvvaBaseline);
    d.Para(QString::fromUtf8("Картинка JPEG:"));
    auto jpeg = std::make_unique<TDVJPEGGraphic>();
    // The item gets data that is already encoded, so the sample can exercise the option
    // dvrtfSaveJpegAsJpeg.
    jpeg->SetData(DVEncodeJPEG(FixtureImage(16, 8)));
    d.Doc.AddPictureEx("jpeg", std::move(jpeg), -1, dvvaBaseline);
    d.Para(QString::fromUtf8("Справа налево "), tsNormal, psRightToLeft);
    // The picture stands between two runs of a right-to-left paragraph, with text on both sides of
    // it.
    d.Doc.AddPictureEx("rtl", std::make_unique<TDVBitmapGraphic>(FixtureImage(2, 2)), -1, dvvaBaseline);
    d.Run(QString::fromUtf8(" конец"), tsNormal);
}

void BuildNotes(TRtfDocument& d)
{
    d.Para(QString::fromUtf8("Текст со сноской"));
    auto footnote = std::make_unique<TDVFootnoteItemInfo>(&d.Doc, tsNormal, 1, false);
    TDVNoteData& text = *footnote->Document();
    // The footnote's own text opens with a reference to its number, and the words continue that
    // paragraph with -1. The endnote below has no such reference, so the sample covers both forms.
    text.AddItem(QString(), std::make_unique<TDVNoteReferenceItemInfo>(&text, tsBoldRed));
    text.AddNL(QString::fromUtf8(" Сноска"), tsBoldRed, -1);
    footnote->Document()->AddBreakEx(1, dvbsLine, TColor(0x00AA00));
    // Puts the note's mark inside the running paragraph; the expected text "сноской1 и концевойi"
    // depends on this for both notes.
    footnote->ParaNo = -1;
    d.Doc.AddItem(QString(), std::move(footnote));
    d.Run(QString::fromUtf8(" и концевой"), tsNormal);
    auto endnote = std::make_unique<TDVEndnoteItemInfo>(&d.Doc, tsNormal, 1, false);
    endnote->Document()->AddNL(QString::fromUtf8("Примечание"), tsNormal, 0);
    endnote->ParaNo = -1;
    d.Doc.AddItem(QString(), std::move(endnote));
    d.Para(QString::fromUtf8("Конец"));
}

void BuildSelection(TRtfDocument& d)
{
    d.Para(QString::fromUtf8("Первый абзац"), tsNormal, psCentered);
    d.Para(QString::fromUtf8("Второй "), tsNormal, psCentered);
    d.Run(QString::fromUtf8("абзац целиком"), tsBoldRed);
    // From "абзац" of the first paragraph to "абзац" of the second one's second run.
    d.Doc.Selection = TDVFSaveLimits{0, 8, 2, 6};
}

void BuildLetter(TRtfDocument& d)
{
    const int list = d.AddNumberedList();
    d.Sheet.ListStyles()[list].SetStyleName(QString::fromUtf8("Список"));
    d.Para(QString::fromUtf8("Заключение"), tsBoldRed, psCentered);
    d.Para(QString::fromUtf8("Испытуемый выполнил тест внимательно. Результаты приведены на рисунке:"));
    // The empty text opens a paragraph that the picture then continues.
    d.Para(QString());
    d.Doc.AddPictureEx("chart", std::make_unique<TDVBitmapGraphic>(FixtureImage(120, 60)), -1, dvvaBaseline);
    d.ListPara(list, 0, QString::fromUtf8("Внимание: высокий уровень"));
    d.ListPara(list, 0, QString::fromUtf8("Скорость: средняя"));
    d.Para(QString::fromUtf8("Подробнее: "));
    d.Run(QString::fromUtf8("методика"), tsLink);
    // Ignores the link number, which is why the run above sets no JumpID.
    d.Doc.OnWriteHyperlink = [](int, TCustomDVData*, int, TDVSaveFormat, QString& target, QString&) {
        target = QStringLiteral("https://example.org/");
    };
}

// Levels, a level starting again under a new item, a restart, a list going on after another
// paragraph, a bulleted list. (The office suite applies a restart only where its level starts
// again anyway: a restart of level 0 inside a running list shows there as the next number.)
void BuildLists(TRtfDocument& d)
{
    const int numbers = d.AddNumberedList();
    // Added directly after the numbered list, so its number is numbers + 1, as used below. Its
    // list type is left at the default, which the expected text shows as a bullet.
    TDVListLevel& bullet = d.Sheet.ListStyles().Add().Levels.Add();
    bullet.LeftIndent = 24;
    bullet.FirstIndent = 0;
    d.Para(QString::fromUtf8("Перечень:"));
    d.ListPara(numbers, 0, QString::fromUtf8("первый"));
    d.ListPara(numbers, 1, QString::fromUtf8("подпункт"));
    d.ListPara(numbers, 1, QString::fromUtf8("ещё подпункт"));
    d.ListPara(numbers, 0, QString::fromUtf8("второй"));
    d.ListPara(numbers, 1, QString::fromUtf8("снова с начала"));
    d.ListPara(numbers, 0, QString::fromUtf8("третий"));
    // Restarts level 1 at 10, the letter "j", so the next item becomes "k".
    d.ListPara(numbers, 1, QString::fromUtf8("с десяти"), true, 10);
    d.ListPara(numbers, 1, QString::fromUtf8("одиннадцатый"));
    d.Para(QString::fromUtf8("Перерыв"));
    // The plain paragraph before it does not end the list: level 0 has counted three items, so
    // this one is 4.
    d.ListPara(numbers, 0, QString::fromUtf8("после перерыва"));
    d.ListPara(numbers + 1, 0, QString::fromUtf8("пункт"));
    d.Para(QString::fromUtf8("Конец"));
}

} // namespace

// An empty last field means that the document's own Text is expected. Names must be unique,
// because RtfSample returns the first match and the tests name their files after them. The
// "text-single" sample replaces the default options instead of adding to them, and so leaves out
// dvrtfDuplicateUnicode.
std::vector<TRtfSample> RtfSamples()
{
    return {
        {"paragraphs", BuildParagraphs, DVDefaultRTFOptions, false, {}},
        {"paragraphs-stylesheet", BuildParagraphs, DVDefaultRTFOptions + TDVRTFOptions{dvrtfSaveStyleSheet}, false, {}},
        {"text", BuildText, DVDefaultRTFOptions, false, {}},
        {"text-single", BuildText, TDVRTFOptions{dvrtfSaveJpegAsJpeg}, false, {}},
        {"bookmarks", BuildBookmarks, DVDefaultRTFOptions, false, {}},
        {"hyperlinks", BuildHyperlinks, DVDefaultRTFOptions, false, {}},
        {"pictures", BuildPictures, DVDefaultRTFOptions, false, {}},
        // A reader shows the numbers of the notes in the text.
        {"notes", BuildNotes, DVDefaultRTFOptions, false, QString::fromUtf8("Текст со сноской1 и концевойi\nКонец")},
        {"selection", BuildSelection, DVDefaultRTFOptions, true, QString::fromUtf8("абзац\nВторой абзац")},
        // The list text of the markers shows too.
        {"letter", BuildLetter, DVDefaultRTFOptions + TDVRTFOptions{dvrtfSaveDocParameters}, false,
            QString::fromUtf8("Заключение\nИспытуемый выполнил тест внимательно. Результаты приведены на рисунке:\n"
                              "1. Внимание: высокий уровень\n2. Скорость: средняя\nПодробнее: методика")},
        // A reader numbers the list paragraphs itself.
        {"lists", BuildLists, DVDefaultRTFOptions, false,
            QString::fromUtf8("Перечень:\n1. первый\na) подпункт\nb) ещё подпункт\n2. второй\na) снова с начала\n"
                              "3. третий\nj) с десяти\nk) одиннадцатый\nПерерыв\n4. после перерыва\n\u2022 пункт\n"
                              "Конец")},
    };
}

const TRtfSample& RtfSample(const std::string& Name)
{
    // Built once and kept until the program ends, so the returned reference stays valid.
    static const std::vector<TRtfSample> samples = RtfSamples();
    for (const TRtfSample& sample : samples)
        if (sample.Name == Name)
            return sample;
    // Records a failure without stopping the test, so a valid sample still has to be returned: the
    // first one.
    ADD_FAILURE() << "no sample " << Name;
    return samples.front();
}
