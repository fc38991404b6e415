// The tables of one document keep to the cell limit together, however they come: rows and columns added, tables inserted as DVF, RTF or document XML into the document or into a cell being edited; so whatever editing builds is read again.
#include "richtext/docxml/doc_view_xml.h"
#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/support/doc_view_error.h"
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include <QBuffer>

#include <functional>

namespace {

class DocumentCellLimit : public CellEditorTest
{
protected:
    DocumentCellLimit()
    {
        DVRegisterRTFImport();
        Component.Encoding = QStringLiteral("UTF-8");
        Component.SetDocView(Edit.get());
    }
    ~DocumentCellLimit() override { DVSetRTFReadPropertiesFactory(nullptr); }

    // A table of Rows x Cols in each form an insertion takes.
    static QByteArray XmlTable(int Rows, int Cols)
    {
        return QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvxml><document><table rows=\"%1\" cols=\"%2\" /></document></dvxml>")
            .arg(Rows)
            .arg(Cols)
            .toUtf8();
    }
    static QByteArray RtfTable(int Rows, int Cols)
    {
        QByteArray row = "\\trowd";
        for (int c = 1; c <= Cols; ++c)
            row += "\\cellx" + QByteArray::number(c * 500);
        row += "\\pard\\intbl";
        for (int c = 0; c < Cols; ++c)
            row += " x\\cell";
        row += "\\row ";
        return "{\\rtf1\\ansi " + row.repeated(Rows) + "}";
    }
    QByteArray DvfTable(int Rows, int Cols)
    {
        Edit->Clear();
        Edit->AddItem(QString(), std::make_unique<TDVTableItemInfo>(Rows, Cols, &Data()));
        Format();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(Edit->SaveDVFToStream(buffer, false));
        return buffer.data();
    }

    // "before", a table of Rows x Cols and "after", as DVF.
    QByteArray DvfTableBetweenWords(int Rows, int Cols)
    {
        Edit->Clear();
        AddPara(QStringLiteral("before"));
        Edit->AddItem(QString(), std::make_unique<TDVTableItemInfo>(Rows, Cols, &Data()));
        AddPara(QStringLiteral("after"));
        Format();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(Edit->SaveDVFToStream(buffer, false));
        return buffer.data();
    }

    // Runs an insertion of Bytes from a stream.
    static bool Insert(const std::function<bool(QIODevice&)>& Read, const QByteArray& Bytes)
    {
        QBuffer buffer;
        buffer.setData(Bytes);
        buffer.open(QIODevice::ReadOnly);
        return Read(buffer);
    }

    TDocViewXML Component;
};

} // namespace

TEST_F(DocumentCellLimit, TheTablesOfADocumentKeepToTheCellLimitTogetherSoThatItIsReadAgain)
{
    const QByteArray dvfFits = DvfTable(1, 3), dvfTooMany = DvfTable(1, 5);
    // "before", a 4 x 4 table and "after" (16 cells), then a column of 99,980 rows: 99,996 cells,
    // room for four more.
    Build(TGrid::Plain);
    Edit->AddItem(QString(), std::make_unique<TDVTableItemInfo>(99980, 1, &Data()));
    Format();
    const QByteArray before = DVF();

    // Every form of a table inserted, into the document and into an open cell: three cells more
    // go in, five more are refused with the reader's error and change nothing.
    const struct
    {
        const char* Name;
        std::function<bool(QIODevice&)> Read;
        QByteArray Fits, TooMany;
    } forms[] = {
        {"DVF", [&](QIODevice& s) { return Edit->InsertDVFFromStreamEd(s); }, dvfFits, dvfTooMany},
        {"RTF", [&](QIODevice& s) { return Edit->InsertRTFFromStreamEd(s); }, RtfTable(1, 3), RtfTable(1, 5)},
        {"document XML",
            [&](QIODevice& s) {
                try {
                    Component.InsertFromStream(s);
                    return true;
                } catch (const EDocViewXMLError& e) {
                    EXPECT_NE(std::string(e.what()).find("larger than 100000 cells in all"), std::string::npos)
                        << e.what();
                    return false;
                }
            },
            XmlTable(3, 1), XmlTable(5, 1)},
    };
    for (const auto& form : forms)
        for (const bool inCell : {false, true}) {
            SCOPED_TRACE(std::string(form.Name) + (inCell ? " into an open cell" : " into the document"));
            const auto insert = [&](const QByteArray& Bytes) {
                if (inCell)
                    Table().CreateInplace(-1, 1, 1, false, true, false, false, false);
                else
                    Data().SetSelectionBounds(0, Data().GetOffsAfterItem(0), 0, Data().GetOffsAfterItem(0));
                const bool read = Insert(form.Read, Bytes);
                Table().CloseInplaceEditor(true);
                return read;
            };
            EXPECT_FALSE(insert(form.TooMany));
            EXPECT_EQ(DVF().toStdString(), before.toStdString());
            EXPECT_TRUE(insert(form.Fits));
            EXPECT_NE(DVF(), before);
            UndoNow();
            ASSERT_EQ(DVF().toStdString(), before.toStdString());
        }

    // Rows and columns added and cells split as the user does: refused past the limit before
    // anything changes, done within it.
    const struct
    {
        const char* Name;
        std::function<void(TDVTableItemInfo&)> Refused, Done;
    } operations[] = {
        {"rows", [](TDVTableItemInfo& t) { t.InsertRows(0, 2, 0, false); },
            [](TDVTableItemInfo& t) { t.InsertRows(0, 1, 0, false); }},
        {"columns", [](TDVTableItemInfo& t) { t.InsertCols(0, 2, 0, false); },
            [](TDVTableItemInfo& t) { t.InsertCols(0, 1, 0, false); }},
        {"a split cell",
            [](TDVTableItemInfo& t) {
                t.Select(0, 0, 0, 0);
                t.SplitSelectedCellsVertically(3);
            },
            [](TDVTableItemInfo& t) {
                t.Select(0, 0, 0, 0);
                t.SplitSelectedCellsVertically(2);
            }},
    };
    for (const auto& op : operations) {
        SCOPED_TRACE(op.Name);
        try {
            op.Refused(Table());
            ADD_FAILURE() << "done past the limit";
        } catch (const EDocViewError& e) {
            EXPECT_STREQ(e.what(), "A document cannot have more than 100000 table cells");
        }
        EXPECT_EQ(DVF().toStdString(), before.toStdString());
        op.Done(Table());
        EXPECT_NE(DVF(), before);
        UndoNow();
        ASSERT_EQ(DVF().toStdString(), before.toStdString());
    }
    // A document at the limit, as the last operation left it, is read again as it was saved.
    RedoNow();
    const QByteArray full = DVF();
    QBuffer saved;
    saved.setData(full);
    saved.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Edit->LoadDVFFromStream(saved));
    EXPECT_EQ(DVF(), full);
}

TEST_F(DocumentCellLimit, ARefusedInsertionLeavesNothingOfWhatWasReadBeforeTheRefusal)
{
    // A DVF fragment of "before", a table past the limit and "after" answered false but kept
    // "before", with an undo step, in the document, in an open cell and in an open nested cell.
    const QByteArray dvf = DvfTableBetweenWords(1, 5);
    const QByteArray rtf = "{\\rtf1\\ansi before\\par " + RtfTable(1, 5).mid(12).chopped(1) + "\\pard after\\par}";
    const QByteArray xml = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvxml><document><utext>before</utext>"
                                      "<table rows=\"1\" cols=\"5\" /><utext>after</utext></document></dvxml>");
    // "before", a 4 x 4 table whose first cell holds a 2 x 2 table, and "after" (20 cells), then a
    // column of 99,976 rows: room for four more cells.
    TDVTableItemInfo& table = Build(TGrid::Nested);
    Edit->AddItem(QString(), std::make_unique<TDVTableItemInfo>(99976, 1, &Data()));
    Format();
    const QByteArray before = DVF();
    const int steps = UndoGroups();
    const struct
    {
        const char* Name;
        std::function<bool(QIODevice&)> Read;
        QByteArray Bytes;
    } forms[] = {
        {"DVF", [&](QIODevice& s) { return Edit->InsertDVFFromStreamEd(s); }, dvf},
        {"RTF", [&](QIODevice& s) { return Edit->InsertRTFFromStreamEd(s); }, rtf},
        {"document XML",
            [&](QIODevice& s) {
                try {
                    Component.InsertFromStream(s);
                    return true;
                } catch (const EDocViewXMLError&) {
                    return false;
                }
            },
            xml},
    };
    const TDVSearchOptions fromTheStart{dvsroDown, dvsroFromStart};
    const struct
    {
        const char* Name;
        std::function<void()> PlaceCaret;
    } places[] = {
        {"into the document", [&] { Data().SetSelectionBounds(0, 4, 0, 4); }},
        {"into an open cell",
            [&] {
                table.CreateInplace(-1, 1, 1, false, true, false, false, false);
                TDVEditDVData* cell = table.InplaceEditor()->EditDVData();
                cell->SetSelectionBounds(0, 2, 0, 2);
            }},
        {"into an open nested cell",
            [&] {
                ASSERT_TRUE(Edit->SearchText(QStringLiteral("in 1,0"), fromTheStart));
                TDVEditDVData* cell = Edit->TopLevelEditor()->EditDVData();
                ASSERT_NE(cell, &Data());
                cell->SetSelectionBounds(0, 3, 0, 3);
            }},
    };
    for (const auto& form : forms)
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(form.Name) + " " + place.Name);
            place.PlaceCaret();
            EXPECT_FALSE(Insert(form.Read, form.Bytes));
            table.CloseInplaceEditor(true);
            EXPECT_EQ(DVF().toStdString(), before.toStdString());
            EXPECT_EQ(UndoGroups(), steps);
        }
}
