// Text converters: the lists and filters built from the installed converters, and conversions through a test converter library.
#include "richtext/interchange/converters/dv_office_converter.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/styles/style_sheet.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TDVConverterEntry Entry(const QString& Key, const QString& Name, const QString& Path, const QString& Extensions, bool HasExtensions = true)
{
    TDVConverterEntry e;
    e.ClsName = Key;
    e.Name = Name;
    e.Path = Path;
    e.Extensions = Extensions;
    e.HasName = e.HasPath = true;
    e.HasExtensions = HasExtensions;
    return e;
}

TDVConverterSource Source(std::vector<TDVConverterEntry> Entries)
{
    return [Entries](bool) { return Entries; };
}

TEST(DVOfficeConverterTest, ListsAndFiltersComeFromTheInstalledConverters)
{
    const std::vector<TDVConverterEntry> entries = {
        Entry("MSWord6", "Word", "/c/word.cnv", "doc dot"),
        Entry("NoExt", "Broken", "/c/broken.cnv", "", false),
        Entry("HTML", "HTML", "/c/Html32.Cnv", "htm html"),
    };
    TDVOfficeConverter converter(Source(entries));
    ASSERT_EQ(converter.ImportConverters().Count(), 2);
    EXPECT_EQ(converter.ImportConverters()[0].Filter, "*.doc;*.dot");
    EXPECT_EQ(converter.ImportConverters()[0].ClsName, "MSWord6");
    EXPECT_EQ(converter.GetImportFilter(), "Word|*.doc;*.dot|HTML|*.htm;*.html");
    converter.ExtensionsInFilter = true;
    EXPECT_EQ(converter.GetExportFilter(), "Word (*.doc;*.dot)|*.doc;*.dot|HTML (*.htm;*.html)|*.htm;*.html");

    TDVOfficeConverter noHtml(Source(entries));
    noHtml.ExcludeHTMLImportConverter = true;
    EXPECT_EQ(noHtml.ImportConverters().Count(), 1);
    EXPECT_EQ(noHtml.ExportConverters().Count(), 2);

    TDVOfficeConverter none(Source({}));
    EXPECT_EQ(none.GetImportFilter(), "");
    EXPECT_FALSE(none.ImportRTF("x.doc", 0));
    EXPECT_EQ(none.ErrorCode(), 1);
}

class DVOfficeConverterRunTest : public TTempDirTest
{
protected:
    void TearDown() override { qunsetenv("PELMAR_TEST_CONVERTER"); }
    TDVStyle Sheet;
    TDVRootData Doc{&Sheet};
};

TEST_F(DVOfficeConverterRunTest, ImportReportsProgressPerBlockAndFailuresByCode)
{
    const QByteArray rtf = "{\\rtf1 converted text that spans blocks}";
    const QString file = tmp.WriteFile("in.doc", rtf);
    TDVOfficeConverter converter(Source({Entry("Test", "Test", PELMAR_TEST_CONVERTER, "doc"),
                                         Entry("Missing", "Missing", tmp.FilePath("none.so"), "doc"),
                                         Entry("NoEntries", "No entry points", "libm.so.6", "doc")}));
    std::vector<int> progress;
    converter.OnConverting = [&](TDVOfficeConverter&, int percent) { progress.push_back(percent); };
    ASSERT_TRUE(converter.ImportRTF(file, 0));
    EXPECT_EQ(converter.Stream().ToByteArray(), rtf);
    EXPECT_EQ(progress, std::vector<int>({40, 80, 100}));

    struct TCase
    {
        const char* Mode;
        int Index;
        int Code;
    };
    for (const TCase& c : {TCase{"", 1, 1}, TCase{"", 2, 2}, TCase{"refuse", 0, 3}, TCase{"fail", 0, -5}, TCase{"oversize", 0, -8}}) {
        qputenv("PELMAR_TEST_CONVERTER", c.Mode);
        EXPECT_FALSE(converter.ImportDV(file, Doc, c.Index)) << c.Mode << c.Index;
        EXPECT_EQ(converter.ErrorCode(), c.Code) << c.Mode << c.Index;
        EXPECT_EQ(Doc.ItemCount(), 0) << c.Mode << c.Index;
    }
}

TEST_F(DVOfficeConverterRunTest, ExportWritesTheRTFFromTheStreamPosition)
{
    TDVOfficeConverter converter(Source({Entry("Test", "Test", PELMAR_TEST_CONVERTER, "doc")}));
    converter.Stream().write("skip{\\rtf1 x}");
    converter.Stream().seek(4);
    const QString out = tmp.FilePath("out.doc");
    ASSERT_TRUE(converter.ExportRTF(out, 0));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "{\\rtf1 x}");
    // Nothing left to write needs no converter at all.
    TDVOfficeConverter none(Source({}));
    EXPECT_TRUE(none.ExportRTF(out, 5));
}

} // namespace
