#include "rtf_fixture.h"

#include "../written.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/model/numbering/note_items.h"

#include "support/office_suite.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>

namespace {

QByteArray RtfFileBytes(const QString& FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The file form writes what the stream form writes.
TEST(RtfFiles, SaveRTFWritesTheDocument)
{
    TTempDir dir;
    TRtfDocument d;
    RtfSample("paragraphs").Build(d);
    const QString name = dir.FilePath("paragraphs.rtf");
    const QByteArray expected = d.Rtf(DVDefaultRTFOptions);
    EXPECT_TRUE(d.Doc.SaveRTF(name, false, clNone, nullptr));
    EXPECT_EQ(RtfFileBytes(name), expected);
}

// Failures answer false and lose nothing: a folder that does not exist, a stream not open for
// writing, an item whose RTF fails (an existing file keeps its content, a stream gets no closing).
TEST(RtfFiles, FailuresAnswerFalseAndKeepTheOldFile)
{
    TTempDir dir;
    TRtfDocument d;
    d.Para(QStringLiteral("text"));
    EXPECT_FALSE(d.Doc.SaveRTF(dir.FilePath("missing/doc.rtf"), false, clNone, nullptr));
    EXPECT_FALSE(QFileInfo::exists(dir.FilePath("missing")));

    QBuffer closed;
    EXPECT_FALSE(d.Doc.SaveRTFToStream(
        closed, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, true, nullptr, nullptr));

    const QString existing = dir.WriteFile("doc.rtf", "previous");
    d.Doc.AddItem(QString(), std::make_unique<TFailingItem>(&d.Doc));
    EXPECT_FALSE(d.Doc.SaveRTF(existing, false, clNone, nullptr));
    EXPECT_EQ(RtfFileBytes(existing), "previous");
    QByteArray partial;
    QBuffer buffer(&partial);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(d.Doc.SaveRTFToStream(
        buffer, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, true, nullptr, nullptr));
    EXPECT_FALSE(partial.endsWith("\\par}"));
}

// A document owned by an item saves itself whole, as a complete document with its own tables.
TEST(RtfFiles, SubDocumentSavesAsACompleteDocument)
{
    TTempDir dir;
    TRtfDocument d;
    d.Para(QStringLiteral("main"));
    TDVSubData sub(nullptr, &d.Doc);
    sub.AddNL(QStringLiteral("inner"), tsBoldRed, 0);
    TRtfDocument same;
    same.Para(QStringLiteral("inner"), tsBoldRed);
    const QByteArray expected = same.Rtf(DVDefaultRTFOptions);

    EXPECT_EQ(Written([&](QIODevice& s) { EXPECT_TRUE(sub.SaveRTFToStream(s, QString())); }), expected);
    EXPECT_TRUE(sub.SaveRTF(dir.FilePath("sub.rtf")));
    EXPECT_EQ(RtfFileBytes(dir.FilePath("sub.rtf")), expected);
}

// Every sample document, written as an RTF file, is converted by the office suite's word processor
// to plain text, each conversion with a profile of its own; the text is the document's.
TEST(RtfFiles, OfficeSuiteReadsEverySampleWithItsText)
{
    const QString office = OfficeSuiteProgram();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the RTF files were not opened by a reader";
    TTempDir dir;
    struct TConversion
    {
        std::string Name;
        QString Expected;
        std::unique_ptr<QProcess> Process;
    };
    std::deque<TConversion> pending;
    for (const TRtfSample& sample : RtfSamples()) {
        TRtfDocument d;
        sample.Build(d);
        const QString file = dir.WriteFile(QString::fromStdString(sample.Name) + ".rtf", d.Rtf(sample.Options, sample.SelectionOnly));
        auto process = std::make_unique<QProcess>();
        process->setProgram(office);
        process->setArguments({"-env:UserInstallation=file://" + dir.FilePath("profile-" + QString::fromStdString(sample.Name)),
            "--headless", "--norestore", "--convert-to", "txt:Text", "--outdir", dir.FilePath("text"), file});
        pending.push_back({sample.Name, sample.ExpectedText.value_or(d.Text()), std::move(process)});
    }
    // A few conversions at a time.
    std::deque<TConversion> running;
    while (!pending.empty() || !running.empty()) {
        while (running.size() < 4 && !pending.empty()) {
            running.push_back(std::move(pending.front()));
            pending.pop_front();
            running.back().Process->start();
        }
        TConversion conversion = std::move(running.front());
        running.pop_front();
        SCOPED_TRACE(conversion.Name);
        ASSERT_TRUE(conversion.Process->waitForFinished(600000)) << conversion.Process->errorString().toStdString();
        const QByteArray text = RtfFileBytes(dir.FilePath("text/" + QString::fromStdString(conversion.Name) + ".txt"));
        ASSERT_FALSE(text.isEmpty()) << conversion.Process->readAllStandardError().toStdString();
        EXPECT_EQ(OfficeTextLines(QString::fromUtf8(text)), OfficeTextLines(conversion.Expected));
    }
}

namespace {

// The documents the office suite's word processor makes of RTF files (by name), as flat XML, all
// converted by one run of the program; a document it could not convert is empty (with a failure).
std::map<QString, QByteArray> OfficeDocuments(
    const QString& Office, const TTempDir& Dir, const std::map<QString, QByteArray>& Rtf)
{
    QString error;
    if (!OfficeSuiteConvert(Office, Dir, Rtf, QStringLiteral("fodt"), QStringLiteral("out"), error))
        ADD_FAILURE() << error.toStdString();
    std::map<QString, QByteArray> documents;
    for (const auto& [name, rtf] : Rtf) {
        documents[name] = RtfFileBytes(Dir.FilePath("out/" + name + ".fodt"));
        EXPECT_FALSE(documents[name].isEmpty()) << name.toStdString() << error.toStdString();
    }
    return documents;
}

// The notes of a converted document, each as "class citation: text", joined by "|".
std::string NotesOf(const QByteArray& Document)
{
    QStringList notes;
    QXmlStreamReader xml(Document);
    QString note;
    bool inCitation = false, inBody = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"note")
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (a.name() == u"note-class")
                        note = a.value().toString() + u' ';
            inCitation = inCitation || xml.name() == u"note-citation";
            inBody = inBody || xml.name() == u"note-body";
            if (inBody && xml.name() == u"s")
                note += u' ';
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == u"note-citation") {
                inCitation = false;
                note += u':';
            } else if (xml.name() == u"note-body") {
                inBody = false;
                notes << note.simplified();
            }
            break;
        case QXmlStreamReader::Characters:
            if (inCitation || inBody)
                note += xml.text();
            break;
        default:
            break;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return notes.join(u'|').toStdString();
}

// The paragraphs of the body of a converted document, each with its text, "[list] " in front of
// the text of a list paragraph and "rtl " in front of that of a right-to-left one.
QStringList ParagraphsOf(const QByteArray& Document)
{
    QStringList paragraphs;
    QXmlStreamReader xml(Document);
    int listDepth = 0, paragraphDepth = 0, noteDepth = 0, frameDepth = 0;
    bool inBody = false;
    // The automatic styles that set a right-to-left writing mode.
    std::map<QString, bool> rightToLeft;
    QString style;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"style")
                style = xml.attributes().value(QLatin1String("style:name")).toString();
            else if (xml.name() == u"paragraph-properties")
                rightToLeft[style] = xml.attributes().value(QLatin1String("style:writing-mode")) == u"rl-tb";
            inBody = inBody || xml.name() == u"body";
            if (!inBody)
                break;
            if (xml.name() == u"list")
                ++listDepth;
            else if (xml.name() == u"note")
                ++noteDepth;
            else if (xml.name() == u"frame")
                ++frameDepth;
            else if ((xml.name() == u"p" || xml.name() == u"h") && noteDepth == 0 && paragraphDepth++ == 0)
                paragraphs << (listDepth > 0 ? QStringLiteral("[list] ") : QString())
                        + (rightToLeft[xml.attributes().value(QLatin1String("text:style-name")).toString()] ? QStringLiteral("rtl ") : QString());
            else if (xml.name() == u"s" && paragraphDepth > 0 && noteDepth == 0)
                paragraphs.back() += u' ';
            break;
        case QXmlStreamReader::EndElement:
            if (!inBody)
                break;
            if (xml.name() == u"list")
                --listDepth;
            else if (xml.name() == u"note")
                --noteDepth;
            else if (xml.name() == u"frame")
                --frameDepth;
            else if ((xml.name() == u"p" || xml.name() == u"h") && noteDepth == 0)
                --paragraphDepth;
            break;
        case QXmlStreamReader::Characters:
            // A picture's data is no text of its paragraph.
            if (paragraphDepth > 0 && noteDepth == 0 && frameDepth == 0)
                paragraphs.back() += xml.text();
            break;
        default:
            break;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return paragraphs;
}

} // namespace

// The office suite's word processor opens the sample with notes with a footnote and an endnote, each
// with its number and its text.
TEST(RtfFiles, OfficeSuiteReadsTheNotesWithTheirText)
{
    const QString office = OfficeSuiteProgram();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the RTF files were not opened by a reader";
    TTempDir dir;
    TRtfDocument d;
    RtfSample("notes").Build(d);
    EXPECT_EQ(NotesOf(OfficeDocuments(office, dir, {{"notes", d.Rtf(DVDefaultRTFOptions)}})["notes"]),
        "footnote 1: Сноска|endnote i: Примечание");
}

// Read by the office suite's word processor: the blanks after Unicode characters in notes stay
// where the reader starts a note with its own count of characters to skip after "\\u" (with and
// without the 8-bit duplicates); a page break after a list paragraph starts an ordinary paragraph,
// not another list item; a horizontal line is one paragraph, with none empty after it, in the body
// and at its end, and on a new page it leaves the list paragraph before it as it is.
TEST(RtfFiles, OfficeSuiteReadsNotesWithBlanksPageBreaksAndLines)
{
    const QString office = OfficeSuiteProgram();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the RTF files were not opened by a reader";
    TTempDir dir;
    TRtfDocument notes;
    notes.Para(QString::fromUtf8("Текст"));
    auto footnote = std::make_unique<TDVFootnoteItemInfo>(&notes.Doc, tsNormal, 1, false);
    footnote->Document()->AddNL(QString::fromUtf8("Сноска к тексту"), tsNormal, 0);
    footnote->ParaNo = -1;
    notes.Doc.AddItem(QString(), std::move(footnote));
    auto endnote = std::make_unique<TDVEndnoteItemInfo>(&notes.Doc, tsNormal, 1, false);
    endnote->Document()->AddNL(QString::fromUtf8("Примечание к тексту"), tsNormal, 0);
    endnote->ParaNo = -1;
    notes.Doc.AddItem(QString(), std::move(endnote));
    TDVRTFOptions single = DVDefaultRTFOptions;
    single.Exclude(dvrtfDuplicateUnicode);

    TRtfDocument breaks;
    const int list = breaks.AddNumberedList();
    breaks.Para(QStringLiteral("Before"));
    breaks.ListPara(list, 0, QStringLiteral("one"));
    breaks.Para(QStringLiteral("After a page break"));
    breaks.Doc.GetItem(breaks.Doc.ItemCount() - 1)->SetPageBreakBefore(true);
    breaks.Doc.AddBreakEx(1, dvbsLine, clBlack);
    breaks.Para(QStringLiteral("After the line"));
    breaks.ListPara(list, 0, QStringLiteral("two"));
    breaks.Doc.AddBreakEx(1, dvbsLine, clBlack);
    breaks.Doc.GetItem(breaks.Doc.ItemCount() - 1)->SetPageBreakBefore(true);
    breaks.Para(QStringLiteral("After a line on a new page"));
    breaks.Doc.AddBreakEx(1, dvbsLine, clBlack);

    std::map<QString, QByteArray> documents = OfficeDocuments(office, dir,
        {{"duplicates", notes.Rtf(DVDefaultRTFOptions)}, {"single", notes.Rtf(single)},
            {"breaks", breaks.Rtf(DVDefaultRTFOptions)}});
    for (const QString name : {"duplicates", "single"})
        EXPECT_EQ(NotesOf(documents[name]), "footnote 1: Сноска к тексту|endnote i: Примечание к тексту")
            << name.toStdString();
    EXPECT_EQ(ParagraphsOf(documents["breaks"]),
        (QStringList{"Before", "[list] one", "After a page break", "", "After the line", "[list] two", "",
            "After a line on a new page", ""}));
}

// The office suite's word processor reads right-to-left paragraphs right to left: one of text, one
// that a picture opens and one that a picture ends (the picture written left to right inside it),
// with a left-to-right paragraph between them.
TEST(RtfFiles, OfficeSuiteReadsRightToLeftParagraphsRightToLeft)
{
    const QString office = OfficeSuiteProgram();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the RTF files were not opened by a reader";
    TTempDir dir;
    TRtfDocument d;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    d.Para(QStringLiteral("right to left"), tsNormal, psRightToLeft);
    d.Para(QStringLiteral("left to right"));
    d.Doc.AddPictureEx("picture", std::make_unique<TDVBitmapGraphic>(image), psRightToLeft, dvvaBaseline);
    d.Run(QStringLiteral("after a picture"), tsNormal);
    d.Para(QStringLiteral("before a picture"), tsNormal, psRightToLeft);
    d.Doc.AddPictureEx("picture", std::make_unique<TDVBitmapGraphic>(image), -1, dvvaBaseline);
    EXPECT_EQ(ParagraphsOf(OfficeDocuments(office, dir, {{"directions", d.Rtf(DVDefaultRTFOptions)}})["directions"]),
        (QStringList{"rtl right to left", "left to right", "rtl after a picture", "rtl before a picture"}));
}

// Writes every sample as an RTF file into the folder that PELMAR_RTF_SEED_DIR names: the seeds of
// the RTF reader's fuzz target (fuzz/rtf_reader_seeds.sh). Skipped when the variable is not set.
TEST(RtfFiles, WritesTheSamplesAsReaderSeeds)
{
    const QString folder = qEnvironmentVariable("PELMAR_RTF_SEED_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "PELMAR_RTF_SEED_DIR is not set";
    QDir().mkpath(folder);
    for (const TRtfSample& sample : RtfSamples()) {
        TRtfDocument d;
        sample.Build(d);
        QFile file(folder + "/ours_" + QString::fromStdString(sample.Name) + ".rtf");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(d.Rtf(sample.Options, sample.SelectionOnly));
    }
}
