// The RTF import in its callers: the viewer's loading and header and footer, the text converters' import and the editor's insertion as one undo step.
#include "rtf_import_fixture.h"

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/interchange/converters/dv_office_converter.h"
#include "richtext/view/control/custom_doc_view.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// Runs RTF reading through the code that calls it: a viewer, an office converter and an editor.
// The constructor registers the import before each test body and the destructor takes it away
// again, so viewers get their reader properties from a registration that lasts for one test.
// Results are mostly compared as the short text Describe gives of a document. The editor tests
// also follow a fixed order of calls: BeforeInserting, the read, the two recording calls, then
// AfterInserting.
class RtfImportCallers : public RtfImportTest
{
protected:
    RtfImportCallers() { DVRegisterRTFImport(); }
    // The factory is set through a free function and not per viewer, so without this reset it
    // would stay registered for whichever test runs next.
    ~RtfImportCallers() override { DVSetRTFReadPropertiesFactory(nullptr); }
    TTempDir tmp;
};

TEST_F(RtfImportCallers, ViewerLoadsRtfAndWritesItsHeaderAndFooterBack)
{
    TDocView view;
    view.SetStyle(&Sheet);
    // Must come before the first call of RTFReadProperties: the reader properties are made on
    // demand, and that call turns this answer to true.
    EXPECT_FALSE(view.RTFReaderAssigned());
    QBuffer buffer;
    buffer.setData("{\\rtf1{\\header head text\\par}{\\footer foot text\\par}body\\par}");
    buffer.open(QIODevice::ReadOnly);
    auto* props = dynamic_cast<TDVRTFReaderProperties*>(view.RTFReadProperties());
    ASSERT_TRUE(props);
    EXPECT_TRUE(view.RTFReaderAssigned());
    // The test owns these two documents and hands over only their addresses, so they have to stay
    // alive while the properties are used for loading and saving. They share the viewer's style
    // sheet.
    TDVRootData header(&Sheet), footer(&Sheet);
    props->SetHeader(&header);
    props->SetFooter(&footer);
    ASSERT_TRUE(view.LoadRTFFromStream(buffer));
    EXPECT_EQ(Describe(*view.DVData()), QStringLiteral("|body"));
    EXPECT_EQ(Describe(header), QStringLiteral("|head text"));
    EXPECT_EQ(Describe(footer), QStringLiteral("|foot text"));
    // The text has no \headery, so this is a default: 720 twips are half an inch or 12.7 mm, which
    // rounds to 13.
    EXPECT_EQ(props->HeaderYMM(), 13);
    // The viewer's loading of any stream takes RTF as RTF.
    buffer.seek(0);
    // The rewind is needed because the first load has already read the buffer. The result is
    // "|body" and not "|body|body", so a load replaces what the viewer held.
    EXPECT_TRUE(view.LoadFromStream(buffer, dvynaAuto));
    EXPECT_EQ(Describe(*view.DVData()), QStringLiteral("|body"));

    // Set before saving, as the header and footer checks on the second viewer depend on their text
    // being in the file. The text comes from the two documents still attached to the properties.
    view.RTFOptions.Include(dvrtfSaveHeaderFooter);
    const QString file = tmp.FilePath("saved.rtf");
    ASSERT_TRUE(view.SaveRTF(file, false));
    // Read back into a second viewer: the same body, header and footer.
    TDocView second;
    second.SetStyle(&Sheet);
    auto* secondProps = static_cast<TDVRTFReaderProperties*>(second.RTFReadProperties());
    // Fresh, empty documents: text found in them can only have come from the saved file.
    TDVRootData header2(&Sheet), footer2(&Sheet);
    secondProps->SetHeader(&header2);
    secondProps->SetFooter(&footer2);
    ASSERT_TRUE(second.LoadRTF(file));
    EXPECT_EQ(Describe(*second.DVData()), QStringLiteral("|body"));
    EXPECT_EQ(Describe(header2), QStringLiteral("|head text"));
    EXPECT_EQ(Describe(footer2), QStringLiteral("|foot text"));
}

TEST_F(RtfImportCallers, ViewerWithoutTheImportCannotRead)
{
    // Undoes the constructor's registration, and does so before the viewer exists. Loading then
    // has to return false and leave the document empty.
    DVSetRTFReadPropertiesFactory(nullptr);
    TDocView view;
    view.SetStyle(&Sheet);
    QBuffer buffer;
    buffer.setData("{\\rtf1 text}");
    buffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(view.LoadRTFFromStream(buffer));
    EXPECT_EQ(view.ItemCount(), 0);
}

TEST_F(RtfImportCallers, ConverterImportGivesItsText)
{
    // The file is named .doc to match the entry's extension, though its content is already RTF.
    const QString file = tmp.WriteFile("in.doc", "{\\rtf1 converted\\par text}");
    TDVConverterEntry entry;
    entry.ClsName = entry.Name = QStringLiteral("Test");
    entry.Path = QStringLiteral(PELMAR_TEST_CONVERTER);
    entry.Extensions = QStringLiteral("doc");
    entry.HasName = entry.HasPath = entry.HasExtensions = true;
    // The list function ignores its argument and returns just this entry, so the result does not
    // depend on converters installed on the machine.
    TDVOfficeConverter converter([entry](bool) { return std::vector<TDVConverterEntry>{entry}; });
    ASSERT_TRUE(converter.ImportDV(file, Doc, 0));
    EXPECT_EQ(Describe(), QStringLiteral("|converted|text"));
}

TEST_F(RtfImportCallers, InsertionIsOneUndoStepEvenWhenTheReadFails)
{
    TDocViewEdit edit;
    edit.SetStyle(&Sheet);
    // Two items, at 0 and 1. Inserting at index 1 therefore puts the new items between them.
    edit.AddNL(QStringLiteral("before"), 0, 0);
    edit.AddNL(QStringLiteral("after"), 0, 0);
    edit.Format();
    TDVEditDVData* data = edit.EditDVData();
    // The serialized document is kept, so that the comparison after Undo covers more than the text
    // Describe shows.
    const QByteArray original = DVF(*data);
    auto* props = static_cast<TDVRTFReaderProperties*>(edit.RTFReadProperties());
    // The second text breaks off inside "three" and lacks its closing brace, so the read fails
    // after part of it was delivered. Both rounds use one editor; the second relies on the first
    // Undo having restored the document.
    for (const QByteArray& rtf : {QByteArray("{\\rtf1 one\\par two\\par three}"), QByteArray("{\\rtf1 one\\par two\\par thr")}) {
        ASSERT_TRUE(edit.BeforeInserting());
        QBuffer buffer;
        buffer.setData(rtf);
        buffer.open(QIODevice::ReadOnly);
        int index = 1;
        const TDVRTFErrorCode code = props->InsertFromStreamEd(buffer, data, index);
        EXPECT_EQ(code == rtf_ec_OK, rtf.endsWith('}'));
        // What was delivered lies at index and after it, failed read or not.
        ASSERT_EQ(index, 1);
        // Three items arrive (one, two, three or thr) and the first is not counted, which leaves
        // 2. The recording calls below therefore get 2 + 1 = 3 items.
        EXPECT_EQ(props->NonFirstItemsAdded, 2);
        EXPECT_EQ(Describe(*data), QStringLiteral("|before|one|two|thr") + QString(rtf.endsWith('}') ? "ee|after" : "|after"));
        bool fullReformat = false;
        // The items are already in the document; this pair records them for Undo. The record
        // returned by the first call goes into the second, with the same index and count.
        TDVUndoInsertItemsInfo* record = data->Do_InsertItems_1(index, props->NonFirstItemsAdded + 1);
        data->Do_InsertItems_2(index, props->NonFirstItemsAdded + 1, fullReformat, record);
        edit.AfterInserting();
        edit.Format();
        // A single Undo has to remove the three items together, also after the failed read.
        edit.Undo();
        EXPECT_EQ(DVF(*data), original) << rtf.toStdString();
    }
    // A table comes in as one item with its cells, and goes with the same Undo.
    ASSERT_TRUE(edit.BeforeInserting());
    QBuffer buffer;
    buffer.setData("{\\rtf1 one\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row\\pard three}");
    buffer.open(QIODevice::ReadOnly);
    int index = 1;
    ASSERT_EQ(props->InsertFromStreamEd(buffer, data, index), rtf_ec_OK);
    ASSERT_EQ(index, 1);
    // Describe prints the table as a number in angle brackets, as it does a tab. The cell texts a
    // and b are absent because they belong to the table item.
    EXPECT_EQ(Describe(*data), QStringLiteral("|before|one|<-60>|three|after"));
    bool fullReformat = false;
    TDVUndoInsertItemsInfo* record = data->Do_InsertItems_1(index, props->NonFirstItemsAdded + 1);
    data->Do_InsertItems_2(index, props->NonFirstItemsAdded + 1, fullReformat, record);
    edit.AfterInserting();
    edit.Format();
    edit.Undo();
    EXPECT_EQ(DVF(*data), original);
    // Nothing is read again here: the table has to come back from what the undo step kept.
    edit.Redo();
    EXPECT_EQ(Describe(*data), QStringLiteral("|before|one|<-60>|three|after"));
}

} // namespace

namespace {

// Bookmarks an insertion brings are linked when it is recorded, one after the other, into a
// document that has checkpoints after the insertion point: the chain keeps document order.
TEST_F(RtfImportCallers, InsertedBookmarksJoinTheChainInOrder)
{
    TDocViewEdit edit;
    edit.SetStyle(&Sheet);
    edit.AddNL(QStringLiteral("before"), 0, 0);
    // This checkpoint lies behind index 1, so the inserted ones must be linked in front of it.
    edit.AddNamedCheckpointExTag(QStringLiteral("old"), false, 0);
    edit.AddNL(QStringLiteral("after"), 0, 0);
    edit.Format();
    TDVEditDVData* data = edit.EditDVData();
    auto* props = static_cast<TDVRTFReaderProperties*>(edit.RTFReadProperties());
    ASSERT_TRUE(edit.BeforeInserting());
    QBuffer buffer;
    buffer.setData("{\\rtf1 {\\*\\bkmkstart one}a\\par b\\par{\\*\\bkmkstart two}c\\par}");
    buffer.open(QIODevice::ReadOnly);
    int index = 1;
    ASSERT_EQ(props->InsertFromStreamEd(buffer, data, index), rtf_ec_OK);
    bool fullReformat = false;
    TDVUndoInsertItemsInfo* record = data->Do_InsertItems_1(index, props->NonFirstItemsAdded + 1);
    data->Do_InsertItems_2(index, props->NonFirstItemsAdded + 1, fullReformat, record);
    edit.AfterInserting();
    QStringList chain;
    // Walks the links themselves, so a checkpoint hooked in at the wrong place shows as a changed
    // order of names, such as "two one old".
    for (const TDVCPInfo* cp = data->FirstCP; cp; cp = cp->Next)
        chain << cp->Name;
    EXPECT_EQ(chain.join(' '), QStringLiteral("one two old"));
    // The counter is stored apart from the links, so it is checked separately: two inserted and
    // one old.
    EXPECT_EQ(data->CPCount, 3);
}

} // namespace

namespace {

// LibreOffice's RTF shown in a viewer, for a person to compare with LibreOffice's own rendering:
// saved into the folder PELMAR_SCREENSHOTS names (a temporary one otherwise). The picture shows text.
TEST_F(RtfImportCallers, LibreOfficeSamplesInAViewer)
{
    const QString folder = qEnvironmentVariableIsSet("PELMAR_SCREENSHOTS") ? qEnvironmentVariable("PELMAR_SCREENSHOTS")
                                                                           : tmp.FilePath(QStringLiteral("shots"));
    // Saving an image does not create folders, so the folder is made first; an existing one is no
    // error.
    QDir().mkpath(folder);
    for (const char* name : {"libreoffice_lists_tables_notes_picture", "libreoffice_ours_lists",
             "libreoffice_ours_pictures", "libreoffice_ours_notes", "libreoffice_ours_text",
             "libreoffice_tables/lo_tables", "libreoffice_tables/lo_ours_merged"}) {
        // Each sample gets its own sheet because the import adds styles to it. It is declared
        // before the viewer and so outlives it.
        TDVStyle sheet;
        TDocView view;
        view.SetStyle(&sheet);
        view.resize(640, 480);
        auto* props = static_cast<TDVRTFReaderProperties*>(view.RTFReadProperties());
        // Adding missing styles lets the picture show the formatting of the file instead of that
        // of a given style.
        props->TextStyleMode = props->ParaStyleMode = dvrsAddIfNeeded;
        ASSERT_TRUE(view.LoadRTF(QStringLiteral(PELMAR_SOURCE_DIR "/fuzz/corpus/rtf_reader/%1.rtf").arg(name))) << name;
        view.Format();
        const QImage shot = view.grab().toImage();
        // Keeps what follows the last slash: "libreoffice_tables/lo_tables" becomes "lo_tables",
        // so the picture needs no subfolder.
        const QString file = QString::fromLatin1(name).section(QLatin1Char('/'), -1);
        EXPECT_TRUE(shot.save(folder + QLatin1Char('/') + file + QStringLiteral(".png"))) << name;
        // Samples every second pixel in both directions, about 320 x 240 points for a 640 x 480
        // picture. More than 50 dark ones tell a page with text from a blank one.
        int dark = 0;
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2)
                dark += qGray(shot.pixel(x, y)) < 128;
        EXPECT_GT(dark, 50) << name;
    }
}

} // namespace
