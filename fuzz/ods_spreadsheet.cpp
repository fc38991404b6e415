// Fuzzes the spreadsheet templates the export fills: any package file, or any content.xml in a
// well-formed package. A file is either refused with EPackageError or filled like a template:
// a written cell reads back, and the saved document loads again with the same cells and a
// block of rows that repeat the model row with their values.
#include "fuzz/fuzz_input.h"

#include "app/screening/export/ods_spreadsheet.h"
#include "app/screening/export/zip_package.h"

#include <QFile>
#include <QStringList>

#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> Folder;

// Text the export writes: letters of both alphabets, digits, blanks, tabs, punctuation, line
// feeds, and characters no XML document may hold (U+0001, U+FFFF).
QString CellText(TFuzzInput& input)
{
    static const QString alphabet = QStringLiteral("АяЁё Zz09,.-\n<&\"'\t\x01\uFFFF");
    QString text;
    for (char c : input.Bytes(24))
        text += alphabet[static_cast<unsigned char>(c) % alphabet.size()];
    return text;
}

// The text a cell reads back: what XML cannot hold is replaced.
QString ReadBack(QString text)
{
    return text.replace(QChar(1), QChar::ReplacementCharacter).replace(QChar(0xFFFF), QChar::ReplacementCharacter);
}

QStringList ModelRow(TOdsSpreadsheet& sheet, int row)
{
    QStringList cells;
    for (char col = 'B'; col <= 'L'; ++col)
        cells << sheet.Text(QString(QLatin1Char(col)) + QString::number(row));
    return cells;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!Folder)
        Folder = MakeFuzzFolder();
    TFuzzInput input(data, size);
    const bool wholeFile = input.Bool();
    const QString written = CellText(input);
    const QString text = ReadBack(written);
    const int fillCount = input.Byte() % 4;
    const QByteArray rest = input.Rest();

    const QString source = Folder->filePath("template.xlt");
    if (wholeFile) {
        QFile file(source);
        FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(rest) == rest.size(),
                  "the input is written to a file");
    } else {
        TZipPackage package;
        package.SetEntry("mimetype", TOdsSpreadsheet::TemplateMimeType.toUtf8());
        package.SetEntry("content.xml", rest);
        package.Write(source);
    }

    TOdsSpreadsheet sheet;
    try {
        sheet = TOdsSpreadsheet::Load(source);
    } catch (const EPackageError&) {
        return 0;
    }
    sheet.SetText("C6", written);
    FuzzCheck(sheet.Text("C6") == text, "a written cell reads back");
    const QStringList model = ModelRow(sheet, 10);
    // The block: rows 11 on, copies of the model row with the text in column B.
    sheet.SetRows(9, 10, 1, std::vector<TOdsRow>(std::size_t(fillCount), TOdsRow{{TOdsCell::ocText, written, {}}}));
    FuzzCheck(ModelRow(sheet, 10) == model, "a block leaves the model row");

    const QString saved = Folder->filePath("written.ots");
    sheet.Save(saved, true);
    TOdsSpreadsheet again = TOdsSpreadsheet::Load(saved);
    FuzzCheck(again.Text("C6") == text, "the saved document keeps the written cell");
    FuzzCheck(ModelRow(again, 10) == model, "the saved document keeps the model row");
    QStringList filled = model;
    filled[0] = text;
    for (int r = 1; r <= fillCount; ++r)
        FuzzCheck(ModelRow(again, 10 + r) == filled, "the block's rows are the model row with their values");
    return 0;
}
