// Copying a selection: which forms reach the clipboard, what they hold, and when the clipboard is left alone.
#include "richtext/view/format/format_fixture.h"

#include "richtext/model/document/root_data.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/support/clipboard_formats.h"
#include "richtext/view/data/selection_mime.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QtEndian>

namespace {

// A document whose copy handler adds a format of its own and records that it ran.
class TCopyDocument : public TTestDocument
{
public:
    using TTestDocument::TTestDocument;
    bool HandlerAssigned = false;
    int CopyEvents = 0;
    TDVFOptions GetDVFOptions() const override { return DVDefaultDVFOptions; }
    bool IsAssignedCopy() const override { return HandlerAssigned; }
    void DoCopy(QMimeData& Data) override
    {
        ++CopyEvents;
        Data.setData(QStringLiteral("application/x-pelmar-test"), "mine");
    }
};

const QString DVFType = DVClipboardMimeType(dvcfDVF);
const QString RTFType = DVClipboardMimeType(dvcfRTF);
const QString ImageType = QStringLiteral("application/x-qt-image");

class SelectionCopyTest : public FormatTest
{
protected:
    SelectionCopyTest()
    {
        // "ab" [picture] "cd" in one paragraph, then "ef" in the next.
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        Copying.AddNL(QStringLiteral("ab"), 0, 0);
        Copying.AddPictureEx("picture", std::make_unique<TDVBitmapGraphic>(picture), -1, dvvaBaseline);
        Copying.AddNL(QStringLiteral("cd"), 0, -1);
        Copying.AddNL(QStringLiteral("ef"), 0, 0);
        Copying.Format(false);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }

    void Select(int StartNo, int StartOffs, int EndNo, int EndOffs)
    {
        Copying.RestoreSelBounds(StartNo, EndNo, StartOffs, EndOffs);
    }
    static const QMimeData& Clipboard() { return *QGuiApplication::clipboard()->mimeData(); }
    static QString Formats() { return Clipboard().formats().join(' '); }
    static bool ClipboardUntouched() { return Clipboard().formats() == QStringList{"text/plain"} && Clipboard().text() == "before"; }

    // The texts of the items that the DVF block on the clipboard holds.
    QStringList ClipboardDVFTexts()
    {
        const QByteArray block = Clipboard().data(DVFType);
        EXPECT_GE(block.size(), 4);
        EXPECT_EQ(qFromLittleEndian<quint32>(block.constData()), quint32(block.size() - 4));
        QByteArray dvf = block.mid(4);
        QBuffer buffer(&dvf);
        buffer.open(QIODevice::ReadOnly);
        TDVRootData read(&Sheet);
        TColor color = clNone;
        EXPECT_TRUE(read.LoadDVFFromStream(buffer, color, nullptr, nullptr));
        QStringList texts;
        for (int i = 0; i < read.ItemCount(); ++i)
            texts << (read.GetItem(i)->StyleNo >= 0 ? read.GetItemText(i) : QStringLiteral("[picture]"));
        return texts;
    }

    TCopyDocument Copying{&Sheet};
};

TEST_F(SelectionCopyTest, CopyPutsEveryFormInItsOrder)
{
    Select(0, 2, 3, 2);
    Copying.Copy(clNone, nullptr);
    EXPECT_EQ(Formats(), QStringList({"application/x-pelmar-test", DVFType, "text/plain", RTFType}).join(' '));
    EXPECT_EQ(Copying.CopyEvents, 1);
    EXPECT_EQ(ClipboardDVFTexts(), (QStringList{"b", "[picture]", "cd", "e"}));
    EXPECT_EQ(Clipboard().text(), QStringLiteral("bcd\r\ne"));
    EXPECT_TRUE(Clipboard().data(RTFType).startsWith("{\\rtf1"));
    EXPECT_TRUE(Clipboard().data(RTFType).contains("cd"));
}

TEST_F(SelectionCopyTest, NothingSelectedLeavesTheClipboardAlone)
{
    Copying.Options = TDVOptions();
    EXPECT_FALSE(Copying.CopyDef(clNone, nullptr)) << "no option and no handler";
    Select(0, 2, 3, 2);
    EXPECT_FALSE(Copying.CopyDef(clNone, nullptr)) << "no option and no handler, with a selection";
    EXPECT_EQ(Copying.CopyEvents, 0);
    EXPECT_TRUE(ClipboardUntouched());

    Copying.Options = DVDefaultOptions;
    Select(0, 2, 0, 2);
    EXPECT_TRUE(Copying.CopyDef(clNone, nullptr));
    Copying.Copy(clNone, nullptr);
    Copying.CopyDVF(clNone, nullptr);
    Copying.CopyRTF(clNone, nullptr);
    Copying.CopyText();
    EXPECT_EQ(Copying.CopyEvents, 0);
    EXPECT_TRUE(ClipboardUntouched());
    EXPECT_TRUE(Copying.GetSelTextR(true).isEmpty());
}

TEST_F(SelectionCopyTest, CopyDefWritesTheFormsItsOptionsName)
{
    struct TCase
    {
        std::initializer_list<TDVOption> Options;
        bool Handler;
        QStringList Formats;
    };
    const TCase cases[] = {
        {{dvoAutoCopyDVF}, false, {DVFType}},
        {{dvoAutoCopyText, dvoAutoCopyUnicodeText}, false, {"text/plain"}},
        {{dvoAutoCopyText}, false, {"text/plain"}},
        {{dvoAutoCopyRTF, dvoAutoCopyDVF}, false, {DVFType, RTFType}},
        {{dvoAutoCopyImage}, false, {ImageType}},
        {{}, true, {}},
    };
    Select(0, 3, 2, 1);
    for (const TCase& c : cases) {
        Copying.Options = TDVOptions(c.Options);
        Copying.HandlerAssigned = c.Handler;
        EXPECT_TRUE(Copying.CopyDef(clNone, nullptr));
        EXPECT_EQ(Formats(), (QStringList{"application/x-pelmar-test"} + c.Formats).join(' '));
    }
}

TEST_F(SelectionCopyTest, APictureIsCopiedOnlyWhenItIsAllThatIsSelected)
{
    struct TCase
    {
        int StartNo, StartOffs, EndNo, EndOffs;
        bool Picture;
    };
    const TCase cases[] = {
        {0, 3, 2, 1, true},  // from the end of "ab" to the start of "cd"
        {0, 3, 2, 2, false}, // one more character
        {0, 2, 2, 1, false}, // one character before
        {1, 0, 1, 1, true},  // the picture alone
        {1, 0, 2, 1, true},  // up to the start of the next item
        {1, 0, 2, 2, false},
        {0, 3, 1, 1, true},  // from the end of the item before
        {0, 2, 1, 1, false},
        {2, 3, 1, 0, false}, // backwards from the end of "cd"
        {2, 1, 1, 0, true},  // backwards, the picture alone
        {0, 1, 3, 3, false},
    };
    for (const TCase& c : cases) {
        Select(c.StartNo, c.StartOffs, c.EndNo, c.EndOffs);
        const TDVGraphic* image = Copying.GetSelectedImage();
        EXPECT_EQ(image != nullptr, c.Picture) << c.StartNo << "," << c.StartOffs << " " << c.EndNo << "," << c.EndOffs;
        Copying.Copy(clNone, nullptr);
        EXPECT_EQ(Clipboard().hasImage(), c.Picture);
        if (c.Picture) {
            EXPECT_EQ(qvariant_cast<QImage>(Clipboard().imageData()).pixel(0, 0), QColor(Qt::red).rgb());
        }
    }
}

TEST_F(SelectionCopyTest, SelectedTextInBothForms)
{
    Select(2, 2, 3, 3);
    EXPECT_EQ(Copying.GetSelTextR(false), QByteArray("d\r\nef"));
    EXPECT_EQ(Copying.GetSelTextR(true), QByteArray("d\0\r\0\n\0e\0f\0", 10));
}

// A copy ends where the selection ends: not with the space a wrapped line swallowed after that
// point, and not with an empty piece of the item it ends in (unless that piece carries the start
// of a paragraph).
TEST_F(SelectionCopyTest, ACopyHoldsNothingAfterTheSelectionsEnd)
{
    struct TCase
    {
        const char* What;
        QStringList Texts; // items, "|" in front of one that starts a paragraph
        int Width;
        int EndNo, EndOffs;
        QString Text;
        QStringList Items;
    };
    const TCase cases[] = {
        // "abc" fills the line; the space that starts " def" goes at the break.
        {"before a space swallowed at a break", {"abc", " def"}, 40, 1, 1, "abc", {"abc"}},
        {"before a space inside an item", {"abc def"}, 40, 0, 4, "abc", {"abc"}},
        {"at the start of the next item", {"abc", "def"}, 200, 1, 1, "abc", {"abc"}},
        {"at the start of the next paragraph", {"abc", "|def"}, 200, 1, 1, "abc\r\n", {"abc", ""}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Copying.Clear();
        Copying.AreaWidth = c.Width;
        for (const QString& text : c.Texts) {
            const bool para = Copying.ItemCount() == 0 || text.startsWith(QLatin1Char('|'));
            Copying.AddNL(para && text.startsWith(QLatin1Char('|')) ? text.mid(1) : text, 0, para ? 0 : -1);
        }
        Copying.Format(false);
        Select(0, 1, c.EndNo, c.EndOffs);
        EXPECT_EQ(QString::fromLatin1(Copying.GetSelTextR(false)).toStdString(), c.Text.toStdString());
        Copying.Copy(clNone, nullptr);
        EXPECT_EQ(Clipboard().text().toStdString(), c.Text.toStdString());
        EXPECT_EQ(ClipboardDVFTexts().join('|').toStdString(), c.Items.join('|').toStdString());
    }
}

} // namespace
