// Document XML of 1,000, 2,000, 4,000 and 8,000 numbered paragraphs (a list marker and a line of text each),
// and of as many sequence fields, loaded into an editor (laid out) and into a bare document; beside
// Qt building the same numbered list in a QTextDocument from the same bytes read with
// QXmlStreamReader (and laid out in a QTextEdit of the editor's size). Then as many numbered
// paragraphs inserted at the caret of an editor in front of a list of as many, with its Undo, as
// document XML and as RTF (the peer inserts the same list as a fragment both times).
// Prints the best of three runs of each side, the ratio, and the time per paragraph (flat when
// the time grows linearly). With "ours" as the first argument only our side runs.
// The peer's own list grows quadratically (every block put into a QTextList marks all the list's
// blocks changed; plain paragraphs do not), so the ratio falls with the size: whether our side is
// linear shows in the last column.
#include "editor_beside_peer.h"

#include "richtext/docxml/doc_view_xml.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/interchange/xml/xml_document.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/styles/style_sheet.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>
#include <QXmlStreamReader>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int Rounds = 3;
constexpr int Sizes[] = {1000, 2000, 4000, 8000};

QByteArray Document(const QByteArray& Items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvxml><document>" + Items + "</document></dvxml>";
}

// Count list-marker paragraphs of list style 0.
QByteArray Markers(int Count)
{
    QByteArray items;
    for (int i = 0; i < Count; ++i)
        items += "<marker styleno=\"0\" /><utext br=\"0\">x</utext>";
    return Document(items);
}

// Count paragraphs of a sequence field and a line of text.
QByteArray Fields(int Count)
{
    QByteArray items;
    for (int i = 0; i < Count; ++i)
        items += "<utext>x</utext><seq seqname=\"n\" />";
    return Document(items);
}

double Milliseconds(const std::function<void()>& Work)
{
    const auto start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Best(const std::function<void()>& Prepare, const std::function<void()>& Work)
{
    double best = 1e300;
    for (int round = 0; round < Rounds; ++round) {
        Prepare();
        best = std::min(best, Milliseconds(Work));
    }
    return best;
}

// The peer: reads the same bytes with QXmlStreamReader and builds a numbered list of a paragraph
// for every marker (and for every field): the first makes the list, the blocks after it are in it.
void PeerBuild(QTextDocument& Doc, const QByteArray& Bytes)
{
    Doc.clear();
    QTextCursor cursor(&Doc);
    QTextListFormat format;
    format.setStyle(QTextListFormat::ListDecimal);
    bool first = true;
    QXmlStreamReader reader(Bytes);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"marker" || name == u"seq") {
            if (first)
                cursor.createList(format);
            else
                cursor.insertBlock();
            first = false;
        } else if (name == u"utext") {
            cursor.insertText(reader.readElementText());
        }
    }
}

class TBench
{
public:
    TBench()
    {
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = dvlstDecimal;
        level.FormatString = QStringLiteral("%0:s.");
        ShowEditorBesidePeer(Sheet, Edit, Xml, Peer);
    }

    void Load(const QByteArray& Bytes, void (TDocViewXML::*Read)(QIODevice&))
    {
        QBuffer buffer;
        buffer.setData(Bytes);
        buffer.open(QIODevice::ReadOnly);
        (Xml.*Read)(buffer);
    }
    // Into a bare document, without layout.
    void LoadBare(const QByteArray& Bytes)
    {
        TDVStyle sheet;
        sheet.ListStyles().Add().Levels.Add().ListType = dvlstDecimal;
        TDVRootData doc(&sheet);
        TXMLTree tree("UTF-8");
        tree.Parse(Bytes);
        XMLToDocView(doc, sheet, *tree.Items[0], TDVXMLReadParams());
    }
    // Built apart, then shown in the peer's editor and laid out there.
    void PeerLoad(const QByteArray& Bytes)
    {
        auto doc = std::make_unique<QTextDocument>();
        PeerBuild(*doc, Bytes);
        Peer.setDocument(doc.get());
        doc->documentLayout()->documentSize();
        PeerDocument = std::move(doc);
    }

    TDVStyle Sheet;
    TDocViewEdit Edit;
    TDocViewXML Xml;
    // The document the peer shows (it does not own it; it goes after the peer).
    std::unique_ptr<QTextDocument> PeerDocument;
    QTextEdit Peer;
};

// Peer < 0: the peer did not run.
void Row(const char* What, int Count, double Ours, double Peer)
{
    if (Peer < 0)
        std::printf("%-34s %6d %10.1f %10s %8s %10.2f\n", What, Count, Ours, "-", "-", Ours * 1000.0 / Count);
    else
        std::printf("%-34s %6d %10.1f %10.1f %8.2f %10.2f\n", What, Count, Ours, Peer, Ours / Peer, Ours * 1000.0 / Count);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool ours = argc > 1 && qstrcmp(argv[1], "ours") == 0;
    DVRegisterRTFImport();
    TBench bench;
    // Numbered paragraphs of RTF come in as list paragraphs when styles are added as needed.
    if (auto* rtf = dynamic_cast<TDVRTFReaderProperties*>(bench.Edit.EditDVData()->GetRTFReadProperties()))
        rtf->TextStyleMode = rtf->ParaStyleMode = dvrsAddIfNeeded;
    std::printf("%-34s %6s %10s %10s %8s %10s\n", "", "paras", "ours ms", "Qt ms", "ratio", "us / para");
    for (const int count : Sizes) {
        const QByteArray markers = Markers(count);
        const QByteArray fields = Fields(count);
        const auto clear = [&] { bench.Edit.Clear(); };
        const auto nothing = [] {};
        // With "ours" as the first argument the peer is left out (for profiling).
        const auto peer = [&](const std::function<void()>& Prepare, const std::function<void()>& Work) {
            return ours ? -1.0 : Best(Prepare, Work);
        };
        const double peerMarkers = peer(nothing, [&] { bench.PeerLoad(markers); });
        const double peerFields = peer(nothing, [&] { bench.PeerLoad(fields); });
        Row("numbered paragraphs into an editor", count,
            Best(clear, [&] { bench.Load(markers, &TDocViewXML::LoadFromStream); }), peerMarkers);
        Row("numbered paragraphs, no layout", count, Best(nothing, [&] { bench.LoadBare(markers); }),
            peer(nothing, [&] {
                QTextDocument doc;
                PeerBuild(doc, markers);
            }));
        Row("sequence fields into an editor", count,
            Best(clear, [&] { bench.Load(fields, &TDocViewXML::LoadFromStream); }), peerFields);

        // Inserting count numbered paragraphs after the first of a list of count, and undoing it.
        const auto prepare = [&] {
            bench.Load(markers, &TDocViewXML::LoadFromStream);
            DVPlaceCaretAtItem(*bench.Edit.EditDVData(), 1, 2);
        };
        double undo = 1e300;
        const double insert = Best(prepare, [&] { bench.Load(markers, &TDocViewXML::InsertFromStream); });
        for (int round = 0; round < Rounds; ++round) {
            prepare();
            bench.Load(markers, &TDocViewXML::InsertFromStream);
            undo = std::min(undo, Milliseconds([&] { bench.Edit.Undo(); }));
        }
        double peerInsert = -1.0, peerUndo = -1.0;
        for (int round = 0; round < Rounds && !ours; ++round) {
            bench.PeerLoad(markers);
            const double inserting = Milliseconds([&] {
                QTextDocument fragment;
                PeerBuild(fragment, markers);
                QTextCursor cursor(bench.PeerDocument.get());
                cursor.movePosition(QTextCursor::NextBlock);
                cursor.insertFragment(QTextDocumentFragment(&fragment));
                bench.PeerDocument->documentLayout()->documentSize();
            });
            const double undoing = Milliseconds([&] {
                bench.PeerDocument->undo();
                bench.PeerDocument->documentLayout()->documentSize();
            });
            peerInsert = round == 0 ? inserting : std::min(peerInsert, inserting);
            peerUndo = round == 0 ? undoing : std::min(peerUndo, undoing);
        }
        Row("inserted in front of a list", count, insert, peerInsert);
        Row("  and undone", count, undo, peerUndo);

        // The same paragraphs as RTF, inserted after the first of the list.
        bench.Load(markers, &TDocViewXML::LoadFromStream);
        QBuffer rtf;
        rtf.open(QIODevice::ReadWrite);
        bench.Edit.SaveRTFToStream(rtf, false);
        const auto insertRTF = [&] {
            rtf.seek(0);
            bench.Edit.InsertRTFFromStreamEd(rtf);
        };
        Row("inserted as RTF in front of a list", count, Best(prepare, insertRTF), peerInsert);
    }
    return 0;
}
