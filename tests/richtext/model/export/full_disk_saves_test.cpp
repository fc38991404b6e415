// The file forms of the document writers on a real full disk: none puts an empty file in place of the one it was to replace.
#include "rtf_fixture.h"

#include "support/full_filesystem.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray FileBytesOrUnreadable(const QString& FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// RTF, HTML, DVF and text saved over a file on a full disk (what they write is held back until the
// file closes, where the disk refuses it): each answers false and the file keeps its content.
TEST(FullDiskSaves, EveryFileFormAnswersFalseAndKeepsTheFileItWasToReplace)
{
    TFullFilesystem full;
    if (!full.Problem().isEmpty())
        GTEST_SKIP() << full.Problem().toStdString();
    TRtfDocument d;
    d.Para(QStringLiteral("Заключение по результатам"));
    int imgSaveNo = 0;
    const struct
    {
        const char* Name;
        std::function<bool(const QString&)> Save;
    } forms[] = {
        {"doc.rtf", [&](const QString& file) { return d.Doc.SaveRTF(file, false, clNone, nullptr); }},
        {"doc.html",
         [&](const QString& file) {
             return d.Doc.SaveHTML(file, "T", "img", {}, clNone, imgSaveNo, 0, 0, 0, 0, nullptr);
         }},
        {"doc.dvf", [&](const QString& file) { return d.Doc.SaveDVF(file, false, clNone, nullptr, nullptr); }},
        {"doc.txt", [&](const QString& file) { return d.Doc.SaveText(file, 80, true); }},
    };
    for (const auto& form : forms)
        full.KeepFile(form.Name, "previous");
    for (const auto& form : forms) {
        SCOPED_TRACE(form.Name);
        const QString file = full.FilePath(form.Name);
        EXPECT_FALSE(form.Save(file));
        EXPECT_EQ(FileBytesOrUnreadable(file), "previous");
    }
    EXPECT_EQ(full.Files(), (QStringList{"doc.dvf", "doc.html", "doc.rtf", "doc.txt"}));
}

} // namespace
