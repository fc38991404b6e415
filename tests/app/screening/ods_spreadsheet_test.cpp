// The spreadsheet document the export fills: texts as XML and readers keep them, cells found
// in a sheet split into many row runs, number and date cells.
#include "app/screening/export/ods_spreadsheet.h"

#include "app/screening/export/zip_package.h"
#include "tests/app/screening/qstring_printer.h"
#include "tests/app/screening/support/window_test_support.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <iterator>

#include <gtest/gtest.h>

namespace {

class OdsSpreadsheet : public ::testing::Test
{
protected:
    TOdsSpreadsheet Template() { return TOdsSpreadsheet::Load(SourceDir() + "/assets/Templates/PelmarDB.xlt"); }

    // Saves the sheet and answers its content.xml, which must be well-formed XML.
    QByteArray Saved(const TOdsSpreadsheet& sheet)
    {
        const QString file = folder.FilePath("saved.ots");
        sheet.Save(file, true);
        const QByteArray content = TZipPackage::Read(file).Entry("content.xml");
        QXmlStreamReader xml(content);
        while (!xml.atEnd())
            xml.readNext();
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        return content;
    }

    TTempDir folder;
};

TEST_F(OdsSpreadsheet, TextsKeepBlanksTabsAndLinesAndReplaceWhatXmlCannotHold)
{
    struct TCase
    {
        QString Written;
        QString Read;
        QString Xml;
    };
    const QChar bad(QChar::ReplacementCharacter);
    const TCase cases[] = {
        {"   ", "   ", R"(<text:p><text:s text:c="3"/></text:p>)"},
        {"\t", "\t", "<text:p><text:tab/></text:p>"},
        {" a  b\t ", " a  b\t ", "<text:p><text:s/>a <text:s/>b<text:tab/><text:s/></text:p>"},
        {"a\x01z\x1f", QString("a") + bad + "z" + bad, QString("<text:p>a") + bad + "z" + bad + "</text:p>"},
        {QString("x") + QChar(0xFFFE) + QChar(0xFFFF) + QChar(0xD800) + "y" + QChar(0xDC00),
         QString("x") + bad + bad + bad + "y" + bad, {}},
        {"x\r\ny\rz\n", "x\ny\nz\n", "<text:p>x</text:p><text:p>y</text:p><text:p>z</text:p><text:p/>"},
        {"Ёж 😀", "Ёж 😀", "<text:p>Ёж 😀</text:p>"},
    };
    for (const TCase& c : cases) {
        TOdsSpreadsheet sheet = Template();
        sheet.SetText("C6", c.Written);
        // Without the namespace declarations the writer repeats on elements.
        const QString content = QString::fromUtf8(Saved(sheet)).remove(QRegularExpression(R"( xmlns:\w+="[^"]*")"));
        if (!c.Xml.isEmpty()) {
            EXPECT_TRUE(content.contains(c.Xml)) << c.Xml.toStdString();
        }
        EXPECT_EQ(sheet.Text("C6"), c.Read);
        EXPECT_EQ(TOdsSpreadsheet::Load(folder.FilePath("saved.ots")).Text("C6"), c.Read);
    }
}

// Rows written out of order split the template's runs of repeated rows (and add rows past its
// end), a block of rows replaces two of them; every cell is found again, before and after
// saving, and its neighbours stay empty.
TEST_F(OdsSpreadsheet, CellsWrittenInAnyOrderAreFoundAgain)
{
    TOdsSpreadsheet sheet = Template();
    const int rows[] = {5000, 12, 2500, 11, 4999, 5001, 1048576, 1048580, 13, 3};
    for (int row : rows)
        sheet.SetText(QString("D%1").arg(row), QString::number(row));
    // Rows 11 and 12 become copies of the model row 10 holding values from column B on.
    sheet.SetRows(9, 10, 1,
                  {{{TOdsCell::ocText, "Ёж", {}}, {TOdsCell::ocNumber, "-1.5", "-1,5"}},
                   {{}, {}, {}, {}, {TOdsCell::ocDate, "2024-02-29", "29.02.2024"}}});
    EXPECT_THROW(sheet.Text("B11"), EPackageError) << "a block is read from the saved document";
    EXPECT_THROW(sheet.SetText("B12", "x"), EPackageError);
    sheet.SetDate("F14", QDate(2026, 2, 29), "invalid");
    sheet.SetDate("F15", QDate(2024, 2, 29), "29.02.2024");
    Saved(sheet);
    TOdsSpreadsheet again = TOdsSpreadsheet::Load(folder.FilePath("saved.ots"));
    QSet<int> kept(std::begin(rows), std::end(rows));
    kept -= QSet<int>{11, 12};
    for (int row : rows)
        for (int r : {row - 1, row, row + 1}) {
            const QString cell = QString("D%1").arg(r);
            EXPECT_EQ(again.Text(cell), kept.contains(r) ? QString::number(r) : QString()) << r;
            EXPECT_EQ(again.ValueType(cell), kept.contains(r) ? "string" : "") << r;
            if (r != 11 && r != 12) {
                EXPECT_EQ(sheet.Text(cell), again.Text(cell)) << r;
            }
        }
    EXPECT_EQ(again.Text("B9"), "Ф.И.О.");
    EXPECT_EQ(again.Text("B11"), "Ёж");
    EXPECT_EQ(again.Number("C11"), "-1.5");
    EXPECT_EQ(again.Text("C11"), "-1,5");
    EXPECT_EQ(again.Date("F12"), QDate(2024, 2, 29));
    EXPECT_EQ(again.ValueType("B12"), "");
    EXPECT_EQ(again.ValueType("F14"), "");
    EXPECT_EQ(again.Date("F15"), QDate(2024, 2, 29));
    EXPECT_THROW(sheet.SetNumber("C20", "1,5", "1,5"), EPackageError);
    EXPECT_THROW(sheet.SetNumber("C20", "nan", "nan"), EPackageError);
    EXPECT_THROW(sheet.SetRows(9, 30, 1, {{{TOdsCell::ocDate, "29.02.2024", {}}}}), EPackageError);
    EXPECT_EQ(sheet.ValueType("C20"), "");
    EXPECT_EQ(sheet.ValueType("B31"), "");
}

} // namespace
