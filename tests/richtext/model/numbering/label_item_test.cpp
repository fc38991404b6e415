// Labels: measuring and drawing in their text style (minimum width, alignment, field highlight, printing), questions and style conversion, and their DVF, RTF, HTML and text forms.
#include "../items/dvf_record.h"
#include "../written.h"
#include "numbering_fixture.h"

#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/text/unicode_text.h"

namespace {

// A root that records the requests a label makes of a laid-out document.
class TFormattedRoot : public TDVRootData
{
public:
    using TDVRootData::TDVRootData;
    bool IsFormattedData() const override { return true; }
    void DoJump(int JumpNo) override { Jumps << JumpNo; }
    void SetCursor(int Cursor) override { Cursors << Cursor; }
    void DoCurrentTextStyleConversion(int& StyleNo, int, int, int UserData, bool) override { StyleNo = UserData; }
    QList<int> Jumps;
    QList<int> Cursors;
};

class Labels : public NumberingTest
{
protected:
    Labels()
    {
        Sheet.TextStyles()[0].Color = clRed;
        Sheet.FieldHighlightColor = clYellow;
    }
    // A label in text style 0 whose text is 10 pixels a character, 10 high, 2 below the baseline.
    TDVLabelItemInfo& Add(const QString& Text, int MinWidth = 0, TDVLabelAlignment Alignment = dvlaLeftJustify)
    {
        auto label = std::make_unique<TDVLabelItemInfo>(&Doc, 0, Text);
        label->SetMinWidth(MinWidth);
        label->SetAlignment(Alignment);
        Doc.AddItem(QString(), std::move(label));
        Doc.GetItem(Doc.ItemCount() - 1)->Inserted(&Doc, Doc.ItemCount() - 1);
        return static_cast<TDVLabelItemInfo&>(*Doc.GetItem(Doc.ItemCount() - 1));
    }
    QImage Surface(int Width = 130, int Height = 20, int PixelsPerInch = 96) const
    {
        QImage image(Width, Height, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setDotsPerMeterX(qRound(PixelsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(PixelsPerInch / 0.0254));
        return image;
    }
};

} // namespace

// The measured width is raised to the minimum width, which a change makes measure again; the
// draw item gets the size and the label its descent.
TEST_F(Labels, MeasuredWithTheMinimumWidth)
{
    TDVLabelItemInfo& label = Add(QStringLiteral("abcd"), 100);
    EXPECT_EQ(label.ReadWidth(), 100);
    EXPECT_EQ(label.ReadHeight(), 10);
    EXPECT_EQ(label.Descend, 2);
    EXPECT_EQ(label.GetMinWidth(nullptr, nullptr, &Doc), 100);
    label.SetMinWidth(0);
    EXPECT_EQ(label.ReadWidth(), 40);
    label.Text = QStringLiteral("abcdef");
    EXPECT_EQ(label.ReadWidth(), 40);
    label.Changed();
    EXPECT_EQ(label.ReadWidth(), 60);

    TDVDrawLineInfo dli;
    TCanvas canvas;
    int shift = -1, desc = -1;
    label.OnDocWidthChange(500, &dli, false, canvas, &Doc, nullptr, shift, desc, false, false);
    EXPECT_EQ(dli.Width, 60);
    EXPECT_EQ(dli.Height, 10);
    EXPECT_EQ(desc, 2);

    // Without a style sheet nothing is measured and the size stays.
    TDVRootData bare;
    TDVLabelItemInfo lone(&bare, 0, QStringLiteral("abc"));
    lone.Width = 7;
    lone.Height = 3;
    EXPECT_EQ(lone.ReadWidth(), 7);
    EXPECT_EQ(lone.ReadHeight(), 3);
}

// The text stands left, right or centred in the label's width, in the style's colour; the field
// highlight fills the whole label when it applies and never over a selection.
TEST_F(Labels, DrawnAlignedWithTheFieldHighlight)
{
    const struct
    {
        TDVLabelAlignment Alignment;
        TDVFieldHighlightType Highlight;
        TDVItemDrawStates State;
        std::string Text;
        std::string Back;
    } cases[] = {
        {dvlaLeftJustify, dvfhNever, {}, "RRRRRRRRRRRRRRRRRRRR" + std::string(80, '.'), std::string(100, '.')},
        {dvlaRightJustify, dvfhNever, {}, std::string(80, '.') + std::string(20, 'R'), std::string(100, '.')},
        {dvlaCenter, dvfhNever, {}, std::string(40, '.') + std::string(20, 'R') + std::string(40, '.'),
            std::string(100, '.')},
        {dvlaRightJustify, dvfhAlways, {}, std::string(80, '.') + std::string(20, 'R'),
            std::string(80, 'Y') + std::string(20, '.')},
        {dvlaRightJustify, dvfhCurrent, {dvidsCurrent}, std::string(80, '.') + std::string(20, 'R'),
            std::string(100, '.')},
        {dvlaRightJustify, dvfhCurrent, {dvidsCurrent, dvidsControlFocused}, std::string(80, '.') + std::string(20, 'R'),
            std::string(80, 'Y') + std::string(20, '.')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text + " " + std::to_string(c.Highlight));
        Sheet.FieldHighlightType = c.Highlight;
        TDVLabelItemInfo& label = Add(QStringLiteral("ab"), 100, c.Alignment);
        QImage image = Surface();
        {
            TCanvas canvas(&image);
            label.Paint(10, 5, canvas, c.State, Sheet, nullptr);
        }
        EXPECT_EQ(Row(image, 8, 10, 110, clRed, 'R'), c.Text);
        EXPECT_EQ(Row(image, 8, 10, 110, clYellow, 'Y'), c.Back);
        EXPECT_EQ(Row(image, 8, 0, 10, clWhite, 'W'), std::string(10, 'W'));
        EXPECT_EQ(Row(image, 8, 110, 130, clWhite, 'W'), std::string(20, 'W'));
    }
    // A selected label is drawn in the selection colours, without the highlight.
    Sheet.FieldHighlightType = dvfhAlways;
    Sheet.SelColor = clBlue;
    Sheet.SelTextColor = clWhite;
    TDVLabelItemInfo& label = Add(QStringLiteral("ab"), 30);
    QImage image = Surface();
    {
        TCanvas canvas(&image);
        label.Paint(0, 0, canvas, {dvidsSelected, dvidsControlFocused}, Sheet, nullptr);
    }
    EXPECT_EQ(Row(image, 3, 0, 32, clBlue, 'B'), std::string(20, '.') + std::string(10, 'B') + "..");
}

// Printed at twice the screen's resolution a label is twice as wide and high; laid out for such a
// device it takes its text's extent there, without the minimum width.
TEST_F(Labels, PrintedAtTheDeviceResolution)
{
    // Characters as wide as the font's pixel height, ascent twice and descent once that.
    TTextBackendScope exact(std::make_shared<TFixedTextBackend>(11, 22, 11));
    Sheet.TextStyles()[0].Size = 9;
    TDVLabelItemInfo& label = Add(QStringLiteral("ab"), 50, dvlaRightJustify);
    EXPECT_EQ(label.ReadWidth(), 50);
    EXPECT_EQ(label.ReadHeight(), 36);
    const TDVScreenAndDevice sad{96, 96, 192, 192, 0, 0};
    EXPECT_EQ(label.GetMinWidth(&sad, nullptr, &Doc), 100);

    QImage page = Surface(130, 90, 192);
    TCanvas canvas(&page);
    TDVDrawLineInfo dli;
    int shift = 0, desc = 0;
    label.OnDocWidthChange(500, &dli, true, canvas, &Doc, &sad, shift, desc, false, false);
    EXPECT_EQ(dli.Width, 48);
    EXPECT_EQ(dli.Height, 72);
    EXPECT_EQ(desc, 24);
    label.Print(canvas, 10, 5, 0, false, false, sad, &dli, -1, dvcmColor, &Doc);
    EXPECT_EQ(Row(page, 20, 0, 120, clRed, 'R'), std::string(62, '.') + std::string(48, 'R') + std::string(10, '.'));
    EXPECT_EQ(Row(page, 76, 0, 120, clRed, 'R'), std::string(62, '.') + std::string(48, 'R') + std::string(10, '.'));
}

// Labels switch to their neighbours' text style unless protected, convert it through the document
// unless protected, answer the hyperlink questions by their style, jump and set their cursor.
TEST_F(Labels, QuestionsConversionJumpsAndCursor)
{
    TFormattedRoot doc(&Sheet);
    Sheet.TextStyles()[1].Jump = true;
    Sheet.TextStyles()[1].Size = 16;
    TDVLabelItemInfo label(&doc, 0, QStringLiteral("ab"));
    label.Inserted(&doc, 0);
    EXPECT_TRUE(label.GetBoolValue(dvbpAlwaysInText));
    EXPECT_TRUE(label.GetBoolValue(dvbpSwitchToAssStyleNo));
    EXPECT_FALSE(label.GetBoolValueEx(dvbpJump, &Sheet));
    EXPECT_FALSE(label.GetBoolValueEx(dvbpPrintToBMP, &Sheet));
    EXPECT_TRUE(label.GetBoolValueEx(dvbpActualPrintSize, &Sheet));
    Sheet.FieldHighlightType = dvfhCurrent;
    EXPECT_TRUE(label.GetBoolValueEx(dvbpDisplayActiveState, &Sheet));
    Sheet.FieldHighlightType = dvfhAlways;
    EXPECT_FALSE(label.GetBoolValueEx(dvbpDisplayActiveState, &Sheet));
    EXPECT_EQ(label.ReadWidth(), 20);

    label.ApplyStyleConversion(&doc, 0, 1);
    EXPECT_EQ(label.TextStyleNo, 1);
    EXPECT_EQ(label.AssociatedTextStyleNo(), 1);
    EXPECT_GT(label.ReadWidth(), 20);
    EXPECT_TRUE(label.GetBoolValueEx(dvbpJump, &Sheet));
    EXPECT_TRUE(label.GetBoolValueEx(dvbpAllowsFocus, &Sheet));

    label.JumpID = 3;
    doc.FFirstJumpNo = 40;
    label.Execute(&doc);
    EXPECT_EQ(doc.Jumps, QList<int>{43});

    label.ProtectTextStyleNo = true;
    label.ApplyStyleConversion(&doc, 0, 0);
    EXPECT_EQ(label.TextStyleNo, 1);
    EXPECT_FALSE(label.GetBoolValue(dvbpSwitchToAssStyleNo));

    EXPECT_FALSE(label.MouseMove({}, 0, 0, 0, &doc));
    label.Cursor = 101;
    EXPECT_TRUE(label.MouseMove({}, 0, 0, 0, &doc));
    EXPECT_EQ(doc.Cursors, QList<int>{101});

    TDVLabelItemInfo copy(&doc);
    copy.Assign(label);
    EXPECT_EQ(copy.Text, "ab");
    EXPECT_EQ(copy.TextStyleNo, 1);
    EXPECT_TRUE(copy.ProtectTextStyleNo);
    EXPECT_EQ(copy.Cursor, 101);
}

// The DVF record: the text, text style, minimum width, alignment, protection, item name and the
// extra properties; an alignment outside its range refuses the record.
TEST_F(Labels, DVFRecord)
{
    TDVLabelItemInfo label(&Doc, 1, QStringLiteral("Метка\r\nдва"));
    label.SetMinWidth(12);
    label.SetAlignment(dvlaRightJustify);
    label.VAlign = dvvaAbsMiddle;
    label.Spacing = 3;
    const QByteArray written = Written([&](QIODevice& s) { label.SaveDVF(s, &Doc, 0, 1, "lbl", nullptr, true); });
    EXPECT_EQ(written,
        "-200 7 -1 1 0 0 4\r\n\xD0\x9C\xD0\xB5\xD1\x82\xD0\xBA\xD0\xB0\x01\x02\xD0\xB4\xD0\xB2\xD0\xB0\r\n1\r\n12\r\n1\r\n"
        "no-protect\r\nlbl\r\nspacing=3\r\n");

    const auto read = [&](const QByteArray& record, TDVLabelItemInfo& back) {
        bool assStyleNameUsed = false;
        return DVFReadRecord(back, &Doc, record, true, assStyleNameUsed);
    };
    TDVLabelItemInfo back(&Doc);
    ASSERT_TRUE(read(written, back));
    EXPECT_EQ(back.Text, label.Text);
    EXPECT_EQ(back.TextStyleNo, 1);
    EXPECT_EQ(back.MinWidth(), 12);
    EXPECT_EQ(back.Alignment(), dvlaRightJustify);
    EXPECT_FALSE(back.ProtectTextStyleNo);
    EXPECT_EQ(back.ItemText, "lbl");
    EXPECT_EQ(back.VAlign, dvvaAbsMiddle);
    EXPECT_EQ(back.Spacing, 3);

    for (const char* alignment : {"3", "-1", "right"}) {
        SCOPED_TRACE(alignment);
        QList<QByteArray> lines = written.split('\n');
        lines[4] = QByteArray(alignment) + "\r";
        TDVLabelItemInfo bad(&Doc);
        EXPECT_FALSE(read(lines.join('\n'), bad));
        EXPECT_EQ(bad.Alignment(), dvlaLeftJustify);
    }
}

// RTF writes the text in the code page of the label's style, HTML as HTML text, plain text in
// Unicode or the system code page.
TEST_F(Labels, RTFHTMLAndText)
{
    Sheet.TextStyles().Add().Charset = 238;
    TDVLabelItemInfo czech(&Doc, Sheet.TextStyles().Count() - 1, QStringLiteral("Že\\{x}"));
    TDVLabelItemInfo russian(&Doc, 0, QStringLiteral("Ёж <1>  &"));
    TDVColorList colors;
    const auto rtf = [&](TDVLabelItemInfo& label) {
        return Written([&](QIODevice& s) { label.SaveRTF(s, {}, &Doc, 0, 15, 0, colors, nullptr, nullptr, nullptr, nullptr); });
    };
    EXPECT_EQ(rtf(czech), "\\u381 \\'8ee\\\\\\{x\\}");
    EXPECT_EQ(rtf(russian), "\\u1025 \\'a8\\u1078 \\'e6 <1>  &");
    Doc.RTFOptions -= dvrtfDuplicateUnicode;
    EXPECT_EQ(rtf(czech), "\\u381 e\\\\\\{x\\}");

    int imgNo = 0;
    const auto html = [&](TDVLabelItemInfo& label, TDVSaveOptions options) {
        return Written([&](QIODevice& s) { label.SaveToHTML(s, &Doc, 0, {}, {}, {}, imgNo, clNone, options, true, nullptr); });
    };
    EXPECT_EQ(html(russian, {}), "&#1025;&#1078; &lt;1&gt; &nbsp;&amp;");
    EXPECT_EQ(html(russian, {dvsoUTF8}), "\xD0\x81\xD0\xB6 &lt;1&gt; &nbsp;&amp;");
    EXPECT_EQ(russian.AsText(0, &Doc, {}, {}, false, false), "\xA8\xE6 <1>  &");
    EXPECT_EQ(russian.AsText(0, &Doc, {}, {}, false, true), DVUWideToRaw(russian.Text));
    EXPECT_EQ(czech.AsText(0, &Doc, {}, {}, false, false), "?e\\{x}");
}
