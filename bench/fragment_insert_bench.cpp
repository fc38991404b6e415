// Fragments inserted at the caret of an editor in the middle of a paragraph: 250, 500, 1,000 and
// 2,000 pieces of text of one style in one paragraph, which the insertion joins into one item, as
// document XML, DVF and RTF, each with its Undo; beside QTextEdit inserting the same pieces (a
// fragment of as many runs of one format) at the same place. Prints the best of five runs of each
// side, the ratio, and how much each size takes per piece (flat when the time grows linearly).
// A first argument ("XML", "DVF" or "RTF") runs only that form.
#include "editor_beside_peer.h"

#include "richtext/docxml/doc_view_xml.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/styles/style_sheet.h"

#include <QApplication>
#include <QBuffer>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int Rounds = 5;
constexpr int Sizes[] = {250, 500, 1000, 2000};

QString Piece(int i)
{
    return QStringLiteral("слово%1 ").arg(i);
}

// The pieces as document XML: text elements that continue the line of the one before.
QByteArray XmlFragment(int Count)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvxml><document>";
    for (int i = 0; i < Count; ++i)
        xml += (i == 0 ? "<utext>" : "<utext br=\"0\">") + Piece(i).toUtf8() + "</utext>";
    return xml + "</document></dvxml>";
}

// The same as DVF: items that continue the paragraph, stored apart.
QByteArray DvfFragment(int Count)
{
    TDVStyle sheet;
    TDVRootData doc(&sheet);
    for (int i = 0; i < Count; ++i)
        doc.AddNL(Piece(i), 0, i == 0 ? 0 : -1);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    doc.SaveDVFToStream(buffer, false, clNone, nullptr, nullptr);
    return buffer.data();
}

// The same as RTF: each piece a group of its own.
QByteArray RtfFragment(int Count)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251\\uc1{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0\\fs20 ";
    for (int i = 0; i < Count; ++i) {
        rtf += '{';
        for (QChar c : Piece(i))
            rtf += c.unicode() < 128 ? QByteArray(1, char(c.unicode())) : "\\u" + QByteArray::number(c.unicode()) + "?";
        rtf += '}';
    }
    return rtf + "\\par}";
}

// The peer's fragment: as many runs of one format.
QString HtmlFragment(int Count)
{
    QString html;
    for (int i = 0; i < Count; ++i)
        html += QStringLiteral("<span>") + Piece(i) + QStringLiteral("</span>");
    return html;
}

double Milliseconds(const std::function<void()>& Work)
{
    const auto start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

class TBench
{
public:
    TBench()
    {
        ShowEditorBesidePeer(Sheet, Edit, Xml, Peer);
    }

    // Our editor and the peer hold one paragraph with the caret in the middle of its word.
    void Reset()
    {
        Edit.Clear();
        Edit.AddNL(QStringLiteral("начало конец"), 0, 0);
        Edit.Format();
        DVPlaceCaretAtItem(*Edit.EditDVData(), 0, 7);
        Peer.setPlainText(QStringLiteral("начало конец"));
        QTextCursor cursor(Peer.document());
        cursor.setPosition(6);
        Peer.setTextCursor(cursor);
    }

    // The best time of an insertion and of its Undo.
    struct TBest
    {
        double Insert = 1e300;
        double Undo = 1e300;
        // Items of the document after the insertion.
        int Items = 0;
    };
    TBest Ours(const std::function<void()>& Insert)
    {
        TBest best;
        for (int round = 0; round < Rounds; ++round) {
            Reset();
            best.Insert = std::min(best.Insert, Milliseconds(Insert));
            best.Items = Edit.ItemCount();
            best.Undo = std::min(best.Undo, Milliseconds([&] { Edit.Undo(); }));
        }
        return best;
    }
    TBest Qt(const QString& Html)
    {
        TBest best;
        for (int round = 0; round < Rounds; ++round) {
            Reset();
            best.Insert = std::min(best.Insert, Milliseconds([&] {
                Peer.textCursor().insertFragment(QTextDocumentFragment::fromHtml(Html));
            }));
            best.Undo = std::min(best.Undo, Milliseconds([&] { Peer.undo(); }));
        }
        return best;
    }

    TDVStyle Sheet;
    TDocViewEdit Edit;
    TDocViewXML Xml;
    QTextEdit Peer;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    DVRegisterRTFImport();
    TBench bench;
    std::printf("%-9s %6s %10s %10s %10s %10s %8s %12s\n", "fragment", "pieces", "insert ms", "undo ms", "Qt ms",
        "Qt undo", "ratio", "us per piece");
    for (const char* kind : {"XML", "DVF", "RTF"}) {
        if (argc > 1 && qstrcmp(argv[1], kind) != 0)
            continue;
        for (int count : Sizes) {
            const QByteArray bytes = kind[0] == 'X' ? XmlFragment(count) : kind[0] == 'D' ? DvfFragment(count) : RtfFragment(count);
            const TBench::TBest ours = bench.Ours([&] {
                QBuffer buffer;
                buffer.setData(bytes);
                buffer.open(QIODevice::ReadOnly);
                if (kind[0] == 'X')
                    bench.Xml.InsertFromStream(buffer);
                else if (kind[0] == 'D')
                    bench.Edit.InsertDVFFromStreamEd(buffer);
                else
                    bench.Edit.InsertRTFFromStreamEd(buffer);
            });
            const TBench::TBest peer = bench.Qt(HtmlFragment(count));
            std::printf("%-9s %6d %10.2f %10.2f %10.2f %10.2f %8.2f %12.2f%s\n", kind, count, ours.Insert, ours.Undo,
                peer.Insert, peer.Undo, ours.Insert / peer.Insert, ours.Insert * 1000.0 / count,
                ours.Items == 1 ? "" : "  (not joined)");
        }
    }
    return 0;
}
