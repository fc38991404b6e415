// Times one edit in a middle paragraph of the sample cut to 1,000 pages (45,000 lines at 600 pixels):
// the paragraph's draw items are taken, the item's text changes and FormatParas lays out that
// paragraph again, for one more character and for a word that adds a line. The peer inserts the
// same text with QTextCursor::insertText into a QTextDocument of the same paragraphs, font and
// width and asks for documentSize(). The sides take turns round by round, best of 50 each. Every
// edit must be laid out by a partial pass (not refused into a full one) whose result is the layout
// a full pass gives, or the benchmark fails. Goal: under 1 ms and no slower than Qt.
#include "sample_document.h"

#include "richtext/view/format/windowless_data.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr int Width = 600;
constexpr int Lines = 45000;
constexpr int Runs = 50;

// One side of a comparison: an edit (timed) and its undo (not timed).
struct TSide
{
    std::function<void()> Edit;
    std::function<void()> Undo;
    double Best = 1e9;

    void Round()
    {
        const auto start = std::chrono::steady_clock::now();
        Edit();
        Best = std::min(Best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        Undo();
    }
};

// A document that tells whether its last pass was a partial one.
class TBenchDocument : public TDVWindowlessData
{
public:
    using TDVWindowlessData::TDVWindowlessData;
    void DoAfterFormat(int, int, bool Partial) override { LastPassPartial = Partial; }
    bool LastPassPartial = false;
};

// Every draw item, the first draw item of every item and the height.
std::string Layout(const TCustomDVFormattedData& Doc)
{
    std::string s;
    for (int i = 0; i < Doc.DrawItems().Count(); ++i) {
        const TDVDrawLineInfo* d = Doc.DrawItems()[i];
        s += std::to_string(d->ItemNo) + " " + std::to_string(d->Offs) + " " + std::to_string(d->Length) + " "
            + std::to_string(d->Left) + " " + std::to_string(d->Top) + " " + std::to_string(d->Width) + " "
            + std::to_string(d->Height) + (d->FromNewLine ? " n;" : ";");
    }
    for (int i = 0; i < Doc.ItemCount(); ++i)
        s += " " + std::to_string(Doc.GetItem(i)->DrawItemNo);
    return s + " h " + std::to_string(Doc.DocumentHeight());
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
    TBenchDocument doc(&sheet);
    doc.Margin = 0;
    doc.AreaWidth = Width;
    BuildSampleDocument(doc, paragraphs);
    doc.Format(false);
    // The first run of the middle paragraph, and its last one.
    const int firstItem = int(paragraphs.size() / 2) * 5;
    const int lastItem = firstItem + 4;
    const QString original = doc.GetItemTextW(firstItem);
    // The draw items of the item are those of the layout before the edit: taken first.
    const auto edit = [&](const QString& Text) {
        int first = 0, last = 0;
        doc.Item2FirstDrawItem(firstItem, first);
        doc.Item2LastDrawItem(firstItem, last);
        doc.SetItemTextW(firstItem, Text);
        doc.FormatParas(first, last, 0, false);
    };
    // An edit laid out by a partial pass as a full pass lays it out; answers what went wrong.
    const auto check = [&](const QString& Text) -> std::string {
        edit(Text);
        if (!doc.LastPassPartial)
            return "the partial pass was refused";
        const std::string partial = Layout(doc);
        doc.Format(false);
        return partial == Layout(doc) ? std::string() : "the partial pass differs from a full one";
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
    bool met = true;
    bool sound = true;
    for (const auto& c : cases) {
        TSide ours{[&] { edit(c.Text + original); }, [&] { edit(original); }};
        TSide qt{[&] { qtEdit(c.Text); }, [&] { qtUndo(c.Text); }};
        for (int round = 0; round < Runs; ++round) {
            ours.Round();
            qt.Round();
        }
        std::string fault = check(c.Text + original);
        if (fault.empty())
            fault = check(original);
        std::printf("%-26s FormatParas %8.3f ms   QTextCursor::insertText %8.3f ms   %.2f x Qt   %s\n", c.Name,
            ours.Best * 1e3, qt.Best * 1e3, qt.Best / ours.Best,
            fault.empty() ? "partial, as a full pass lays it out" : fault.c_str());
        met = met && ours.Best < 1e-3 && ours.Best <= qt.Best;
        sound = sound && fault.empty();
    }
    std::printf("goal: every edit under 1 ms and no slower than Qt: %s\n", met ? "met" : "missed");
    return sound ? 0 : 1;
}
