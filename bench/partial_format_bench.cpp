// Times one edit in a middle paragraph of the sample cut to 1,000 pages (45,000 lines at 600 pixels):
// the item's text changes and FormatParas lays out that paragraph again, for one more character and
// for a word that adds a line. The peer inserts the same text with QTextCursor::insertText into a
// QTextDocument of the same paragraphs, font and width and asks for documentSize(). Best of 50.
#include "sample_document.h"

#include "richtext/view/format/windowless_data.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int Width = 600;
constexpr int Lines = 45000;
constexpr int Runs = 50;

// The best time of Runs runs of Edit, each followed by Undo (not timed).
double BestOf(const std::function<void()>& Edit, const std::function<void()>& Undo)
{
    double best = 1e9;
    for (int i = 0; i < Runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        Edit();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        Undo();
    }
    return best;
}

int LineCount(const TCustomDVFormattedData& Doc)
{
    int lines = 0;
    for (int i = 0; i < Doc.DrawItems().Count(); ++i)
        lines += Doc.DrawItems()[i]->FromNewLine ? 1 : 0;
    return lines;
}

// The lines of the draw items of items First..Last.
int LinesOfItems(const TCustomDVFormattedData& Doc, int First, int Last)
{
    int lines = 0;
    for (int i = Doc.GetItem(First)->DrawItemNo; i < Doc.DrawItems().Count() && Doc.DrawItems()[i]->ItemNo <= Last; ++i)
        lines += Doc.DrawItems()[i]->FromNewLine ? 1 : 0;
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::vector<TSampleParagraph> paragraphs = SampleParagraphs();
    TDVStyle sheet;
    SetUpSampleStyles(sheet);

    // As many paragraphs as make 45,000 lines.
    {
        TDVWindowlessData whole(&sheet);
        whole.Margin = 0;
        whole.AreaWidth = Width;
        BuildSampleDocument(whole, paragraphs);
        whole.Format(false);
        int lines = 0, itemNo = 0;
        for (int i = 0; i < whole.DrawItems().Count() && lines < Lines; ++i) {
            lines += whole.DrawItems()[i]->FromNewLine ? 1 : 0;
            itemNo = whole.DrawItems()[i]->ItemNo;
        }
        paragraphs.resize(size_t(itemNo / 5 + 1));
    }
    TDVWindowlessData doc(&sheet);
    doc.Margin = 0;
    doc.AreaWidth = Width;
    BuildSampleDocument(doc, paragraphs);
    doc.Format(false);
    // The first run of the middle paragraph, and its last one.
    const int firstItem = int(paragraphs.size() / 2) * 5;
    const int lastItem = firstItem + 4;
    const QString original = doc.GetItemTextW(firstItem);
    const auto edit = [&](const QString& Text) {
        doc.SetItemTextW(firstItem, Text);
        int first = 0, last = 0;
        doc.Item2FirstDrawItem(firstItem, first);
        doc.Item2LastDrawItem(firstItem, last);
        doc.FormatParas(first, last, 0, false);
    };
    // The shortest word that, put in front of the paragraph, adds a line.
    const int linesBefore = LinesOfItems(doc, firstItem, lastItem);
    QString word;
    for (int length = 1; length < 80; ++length) {
        word = QString(length, QChar(0x0436)) + QLatin1Char(' ');
        edit(word + original);
        const bool longer = LinesOfItems(doc, firstItem, lastItem) > linesBefore;
        edit(original);
        if (longer)
            break;
    }

    QFont qtFont(sheet.TextStyles()[0].FontName);
    qtFont.setPixelSize(MulDiv(sheet.TextStyles()[0].Size, 96, 72));
    QTextDocument qtDoc;
    qtDoc.setDefaultFont(qtFont);
    qtDoc.setDocumentMargin(0);
    BuildSampleQTextDocument(qtDoc, paragraphs);
    qtDoc.setTextWidth(Width);
    qtDoc.documentLayout()->documentSize();
    const int block = int(paragraphs.size() / 2);
    const auto qtEdit = [&](const QString& Text) {
        QTextCursor cursor(qtDoc.findBlockByNumber(block));
        cursor.insertText(Text);
        qtDoc.documentLayout()->documentSize();
    };
    const auto qtUndo = [&](const QString& Text) {
        QTextCursor cursor(qtDoc.findBlockByNumber(block));
        cursor.setPosition(cursor.position() + int(Text.size()), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        qtDoc.documentLayout()->documentSize();
    };

    std::printf("%d paragraphs, %d lines at %d px, document height %d px; the word is %lld characters\n",
        int(paragraphs.size()), LineCount(doc), Width, doc.DocumentHeight(), (long long)word.size());
    const QString character = QStringLiteral("\u0436");
    const struct
    {
        const char* Name;
        QString Text;
    } cases[] = {{"one character", character}, {"a word that adds a line", word}};
    for (const auto& c : cases) {
        const double ours = BestOf([&] { edit(c.Text + original); }, [&] { edit(original); });
        const double qt = BestOf([&] { qtEdit(c.Text); }, [&] { qtUndo(c.Text); });
        std::printf("%-26s FormatParas %8.3f ms   QTextCursor::insertText %8.3f ms   %.2f x Qt\n", c.Name,
            ours * 1e3, qt * 1e3, qt / ours);
    }
    return 0;
}
