// RTF that we import and export again, read by the office suite's word processor: each paragraph
// keeps its text, and our export reads back into the same document.
#include "rtf_import_fixture.h"

#include "support/office_suite.h"


#include <map>

namespace {

struct TOfficeCase
{
    const char* Name;
    QByteArray Rtf;
    // The paragraphs the word processor shows (empty ones left out).
    QStringList Paragraphs;
};

// Superscript runs ending inside a paragraph, at its end and several in a row.
const TOfficeCase OfficeCases[] = {
    {"super_inside", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain \\f0 m{\\super 2}, after\\par next paragraph\\par}",
        {"m2, after", "next paragraph"}},
    {"super_at_the_end", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain \\f0 area 5 m{\\super 2}\\par next\\par third\\par}",
        {"area 5 m2", "next", "third"}},
    {"super_runs",
        "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\pard\\plain \\f0 \\'ec{\\super 2} and "
        "\\'f1\\'ec{\\super 3}\\par x{\\super a}{\\sub b}y{\\super c}\\par{\\super d}\\par end\\par}",
        {QString::fromUtf8("м2 and см3"), "xabyc", "d", "end"}},
};

class RtfOfficeReading : public RtfImportTest
{
};

// Each case is imported (adding the styles it needs) and exported; the export imports into an equal
// document (DVF with its styles), and the word processor shows each paragraph with its text.
TEST_F(RtfOfficeReading, OfficeSuiteReadsExportedSuperscriptInItsParagraph)
{
    std::map<QString, QByteArray> exported;
    for (const TOfficeCase& c : OfficeCases) {
        SCOPED_TRACE(c.Name);
        TDVStyle sheet, again;
        TDVRootData first(&sheet), second(&again);
        for (TDVRootData* d : {&first, &second}) {
            auto props = std::make_unique<TDVRTFReaderProperties>();
            props->TextStyleMode = dvrsAddIfNeeded;
            props->ParaStyleMode = dvrsAddIfNeeded;
            d->RTFReadProperties = std::move(props);
        }
        ASSERT_EQ(Load(c.Rtf, &first), rtf_ec_OK);
        QBuffer rtf;
        rtf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(first.SaveRTFToStream(
            rtf, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, true, nullptr, nullptr));
        ASSERT_EQ(Load(rtf.data(), &second), rtf_ec_OK);
        EXPECT_EQ(Describe(second), Describe(first)) << rtf.data().toStdString();
        EXPECT_EQ(DVF(second), DVF(first)) << rtf.data().toStdString();
        exported[QString::fromLatin1(c.Name)] = rtf.data();
    }

    const QString office = OfficeSuiteProgram();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the RTF was not read by the word processor";
    std::map<QString, QString> texts;
    QString error;
    ASSERT_TRUE(OfficeSuiteTexts(office, exported, texts, error)) << error.toStdString();
    for (const TOfficeCase& c : OfficeCases) {
        SCOPED_TRACE(c.Name);
        const QString name = QString::fromLatin1(c.Name);
        EXPECT_EQ(OfficeTextLines(texts[name]).join(" | ").toStdString(), c.Paragraphs.join(" | ").toStdString())
            << exported[name].toStdString();
    }
}

} // namespace
