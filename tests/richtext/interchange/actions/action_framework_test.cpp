// The commands' framework: which editor a command works on, enabling, localised captions, the shared settings, and the file formats' filters, codes and dialog titles.
#include "actions_fixture.h"

#include "richtext/interchange/actions/dva_settings.h"
#include "richtext/interchange/actions/file_actions.h"
#include "richtext/interchange/actions/print_actions.h"
#include "richtext/interchange/xml/xml_pictures.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/paint/table_grid.h"
#include "richtext/tables/table_item.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QColorDialog>
#include <QFile>

namespace {

// An editor with an editor over one of its cells, as a table shows one.
class THostEditor : public TDocViewEdit
{
public:
    explicit THostEditor(QWidget* parent) : TDocViewEdit(parent), Cell(new TDocViewEdit(this)) { }
    TDVScroller* InplaceEditor() const override { return Cell; }
    TDocViewEdit* Cell;
};

// The bytes of a file; none when it cannot be read.
QByteArray ActionsFileBytes(const QString& FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The whole document of Editor as DVF.
QByteArray ActionsEditorDVF(TCustomDocViewEdit& Editor)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Editor.SaveDVFToStream(buffer, false);
    return bytes;
}

} // namespace

TEST_F(ActionsTest, ACommandWorksOnItsEditorThePanelsDefaultOrTheTarget)
{
    TdvActionExport action(&Form);
    TDocViewEdit other(&Form);
    QWidget notAnEditor;
    EXPECT_EQ(action.GetControl(Editor), Editor);
    EXPECT_FALSE(action.HandlesTarget(&notAnEditor));
    EXPECT_THROW(action.GetControl(&notAnEditor), std::bad_cast);

    TDVAControlPanel panel;
    panel.SetDefaultControl(&other);
    EXPECT_TRUE(action.HandlesTarget(&notAnEditor));
    EXPECT_EQ(action.GetControl(&notAnEditor), &other);
    action.SetControl(Editor);
    EXPECT_EQ(action.GetControl(&other), Editor);

    // The editor over a table cell gives the editor that holds the table.
    THostEditor host(&Form);
    action.SetControl(nullptr);
    panel.SetDefaultControl(nullptr);
    EXPECT_EQ(action.GetControl(host.Cell), &host);
}

// A real cell editor open over a table cell of the form's editor: the commands given it as their
// target work on the editor that holds the table, and export and save write that whole document,
// the open cell's text with it, leaving the cell editor open.
TEST_F(ActionsTest, ACommandTargetedAtAnOpenCellEditorWorksOnTheWholeHostDocument)
{
    Editor->AddNL(QStringLiteral("before"), 0, 0);
    auto made = std::make_unique<TDVTableItemInfo>(2, 2, Editor->DVData());
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            made->Cells(r, c)->Clear();
            made->Cells(r, c)->AddNL(QStringLiteral("cell%1%2").arg(r).arg(c), 0, 0);
        }
    TDVTableItemInfo& table = *made;
    Editor->AddItem(QString(), std::move(made));
    Editor->AddNL(QStringLiteral("after"), 0, 0);
    Editor->Format();
    const QByteArray closed = ActionsEditorDVF(*Editor);
    table.CreateInplace(-1, 1, 0, false, true, false, false, false);
    TDVTableInplaceEdit* cell = table.InplaceEditor();
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(Editor->InplaceEditor(), cell);
    // The open cell's content lives in the editor now, not in the cell.
    ASSERT_EQ(table.Cells(1, 0)->ItemCount(), 0);

    TdvActionSave save(&Form);
    TdvActionSaveAs saveAs(&Form);
    TdvActionExport exportAction(&Form);
    exportAction.Filter = {ffeRTF, ffeHTMLCSS, ffeHTML};
    for (TdvAction* action : std::initializer_list<TdvAction*>{&save, &saveAs, &exportAction}) {
        EXPECT_TRUE(action->HandlesTarget(cell));
        EXPECT_EQ(action->GetControl(cell), Editor);
    }

    TTempDir tmp;
    QString chosen;
    int entry = 0;
    Dialogs.OnSave = [&](TDVASaveDialogData& Data) {
        Data.FileName = chosen;
        Data.FilterIndex = entry;
        return true;
    };
    // The filter's entries: 1 RTF, 2 HTML with a style sheet, 3 HTML with font tags.
    for (const auto& [file, filterEntry] : {std::pair{"doc.rtf", 1}, {"css.htm", 2}, {"plain.htm", 3}}) {
        SCOPED_TRACE(file);
        chosen = tmp.FilePath(QString::fromLatin1(file));
        entry = filterEntry;
        exportAction.ExecuteTarget(cell);
        const QByteArray bytes = ActionsFileBytes(chosen);
        for (const char* text : {"before", "cell00", "cell01", "cell10", "cell11", "after"})
            EXPECT_TRUE(bytes.contains(text)) << text << " is missing from\n" << bytes.toStdString();
    }
    // Save as DVF (entry 1 of all the save formats) writes the host's document, which is the one
    // remembered; the cell editor is no document of its own.
    chosen = tmp.FilePath(QStringLiteral("doc.dvf"));
    entry = 1;
    saveAs.ExecuteTarget(cell);
    EXPECT_EQ(ActionsFileBytes(chosen).toStdString(), closed.toStdString());
    EXPECT_GE(save.FindDoc(Editor), 0);
    EXPECT_EQ(save.FindDoc(cell), -1);
    EXPECT_EQ(table.InplaceEditor(), cell);
    EXPECT_TRUE(Boxes.Requests().empty());
}

TEST_F(ActionsTest, ADefaultControlThatGoesAwayIsForgotten)
{
    TDVAControlPanel panel;
    {
        TDocViewEdit editor;
        panel.SetDefaultControl(&editor);
        EXPECT_EQ(panel.DefaultControl(), &editor);
    }
    EXPECT_EQ(panel.DefaultControl(), nullptr);
}

TEST_F(ActionsTest, APanelForgetsAColourDialogThatGoesAndClearsItsReferencesWhenItGoes)
{
    TDVAControlPanel panel;
    EXPECT_EQ(panel.ColorDialog(), nullptr);
    {
        QColorDialog dialog;
        panel.SetColorDialog(&dialog);
        EXPECT_EQ(panel.ColorDialog(), &dialog);
    }
    EXPECT_EQ(panel.ColorDialog(), nullptr);
    QColorDialog dialog;
    {
        TDVAControlPanel other;
        other.SetColorDialog(&dialog);
        other.SetDefaultControl(Editor);
        other.SetDVPrint(Print.get());
        EXPECT_EQ(panel.ColorDialog(), &dialog);
    }
    EXPECT_EQ(panel.ColorDialog(), nullptr);
    EXPECT_EQ(panel.DefaultControl(), nullptr);
    EXPECT_EQ(panel.DVPrint(), nullptr);
}

TEST_F(ActionsTest, TheGridStyleReachesTheTablesUnlessTheirGridIsHiddenAndLoadingAppliesItAnyway)
{
    TDVTableGridSettings& grid = DVTableGrid();
    const TDVTableGridSettings saved = grid;
    TDVAControlPanel panel;
    EXPECT_EQ(panel.TableGridStyle(), TPenStyle::psDot);
    panel.SetTableGridStyle(TPenStyle::psDash);
    EXPECT_EQ(grid.TableGridPenStyle, TPenStyle::psDash);
    grid.TableGridPenStyle = TPenStyle::psClear;
    panel.SetTableGridStyle(TPenStyle::psSolid);
    EXPECT_EQ(panel.TableGridStyle(), TPenStyle::psSolid);
    EXPECT_EQ(grid.TableGridPenStyle, TPenStyle::psClear);
    panel.Loaded();
    EXPECT_EQ(grid.TableGridPenStyle, TPenStyle::psSolid);
    grid = saved;
}

TEST_F(ActionsTest, ImportedPicturesComeFromTheirFilesOrShowTheInvalidPictureMark)
{
    TTempDir tmp;
    QImage red(3, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    tmp.MakeDir(QStringLiteral("pictures"));
    XMLWriteBitmapFile(red, tmp.FilePath(QStringLiteral("pictures/red.bmp")));
    TDVAEvents& events = DVASettings().Events;
    std::unique_ptr<TDVGraphic> graphic;
    // Separators written the other way round still find the file.
    events.DoImportPicture(View.get(), tmp.Path() + QStringLiteral("\\pictures\\red.bmp"), 0, 0, graphic);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->ClassName(), QStringLiteral("TBitmap"));
    EXPECT_EQ(graphic->ToImage().convertToFormat(QImage::Format_RGB32), red);
    EXPECT_FALSE(View->CurPictureInvalid);

    QImage mark(4, 3, QImage::Format_RGB32);
    mark.fill(Qt::blue);
    Sheet.SetInvalidPicture(mark);
    const QString missing = tmp.FilePath(QStringLiteral("missing.bmp"));
    events.DoImportPicture(View.get(), missing, 0, 0, graphic);
    EXPECT_TRUE(View->CurPictureInvalid);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->ToImage().convertToFormat(QImage::Format_RGB32), mark);
    // With a size: the mark on white inside a grey frame, its own edge whitened.
    View->CurPictureInvalid = false;
    events.DoImportPicture(View.get(), missing, 8, 6, graphic);
    EXPECT_TRUE(View->CurPictureInvalid);
    ASSERT_NE(graphic, nullptr);
    const QImage framed = graphic->ToImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(framed.size(), QSize(8, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const QRgb expected = x == 0 || y == 0 || x == 7 || y == 5 ? qRgb(0x80, 0x80, 0x80)
                : (x == 2 || x == 3) && y == 2                          ? qRgb(0, 0, 255)
                                                                        : qRgb(255, 255, 255);
            EXPECT_EQ(framed.pixel(x, y), expected) << x << ',' << y;
        }
    // A viewer without a style sheet has no mark to give.
    TDocView bare;
    TDVGraphic* before = graphic.get();
    events.DoImportPicture(&bare, missing, 8, 6, graphic);
    EXPECT_TRUE(bare.CurPictureInvalid);
    EXPECT_EQ(graphic.get(), before);
}

TEST_F(ActionsTest, PanelsShareOneSetOfSettings)
{
    TDVAControlPanel first, second;
    first.SetDialogFontName(QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(second.DialogFontName(), QStringLiteral("DejaVu Sans"));
    second.SetFirstPageNumber(5);
    EXPECT_EQ(first.FirstPageNumber(), 5);
    first.SetLanguage(QStringLiteral("Russian"));
    EXPECT_EQ(second.Language(), QStringLiteral("Russian"));
}

TEST_F(ActionsTest, CommandsAreEnabledByThePanelTheirOwnSwitchAndTheirTarget)
{
    TdvActionExport exportAction(&Form);
    TdvActionPrint print(&Form);
    TdvActionPageSetup pageSetup(&Form);
    TDVAControlPanel panel;
    exportAction.UpdateTarget(Editor);
    EXPECT_TRUE(exportAction.isEnabled());
    // An empty document has nothing to print.
    print.UpdateTarget(Editor);
    EXPECT_FALSE(print.isEnabled());
    AddEditorLines(1);
    print.UpdateTarget(Editor);
    EXPECT_TRUE(print.isEnabled());
    // Page setup needs a print component named by the panel.
    pageSetup.UpdateTarget(Editor);
    EXPECT_FALSE(pageSetup.isEnabled());
    panel.SetDVPrint(Print.get());
    pageSetup.UpdateTarget(Editor);
    EXPECT_TRUE(pageSetup.isEnabled());

    panel.SetActionsEnabled(false);
    for (TdvCustomAction* action : std::initializer_list<TdvCustomAction*>{&exportAction, &print, &pageSetup}) {
        action->UpdateTarget(Editor);
        EXPECT_FALSE(action->isEnabled());
    }
    panel.SetActionsEnabled(true);
    exportAction.Disabled = true;
    exportAction.UpdateTarget(Editor);
    EXPECT_FALSE(exportAction.isEnabled());
}

TEST_F(ActionsTest, CaptionsAndHintsFollowTheLanguage)
{
    TdvActionExport action(&Form);
    EXPECT_EQ(action.text(), QStringLiteral("&Export..."));
    EXPECT_EQ(action.toolTip(), QStringLiteral("Export"));
    EXPECT_EQ(action.statusTip(), QStringLiteral("Exports the document to another format"));
    DVASetLanguage(QStringLiteral("Russian"));
    DVALocalizeActions(&Form);
    EXPECT_EQ(CaptionToDialogTitle(action.text()), QStringLiteral("Экспорт"));
}

TEST_F(ActionsTest, FormatFiltersGetCodesAndDecodeBack)
{
    DVASetLanguage(QStringLiteral("Russian"));
    QVector<int> codes;
    const QString filter = MakeFileFilter({ffeRTF, ffeHTMLCSS, ffeHTML}, codes, QString(), nullptr, QString());
    EXPECT_EQ(codes, (QVector<int>{1, 5, 6}));
    EXPECT_EQ(filter, DVAGetMessage(dvam_flt_RTF) + u'|' + DVAGetMessage(dvam_flt_HTMLCSS) + u'|'
            + DVAGetMessage(dvam_flt_HTMLPlain));
    TdvFileExportFilter format = ffeDVF;
    int number = -1;
    DecodeFilterIndex(codes, 2, format, number);
    EXPECT_EQ(format, ffeHTML);

    const QString custom = QStringLiteral("One (*.one)|*.one|Two (*.two)|*.two");
    MakeFileFilter({ffeDVF, ffeCustom, ffeOfficeConverters}, codes, QString(), nullptr, custom);
    EXPECT_EQ(codes, (QVector<int>{0, -1, -2}));
    DecodeFilterIndex(codes, 2, format, number);
    EXPECT_EQ(format, ffeCustom);
    EXPECT_EQ(number, 2);
    // The entry after the coded ones is the first converter.
    DecodeFilterIndex(codes, 3, format, number);
    EXPECT_EQ(format, ffeOfficeConverters);
    EXPECT_EQ(number, 0);
}

TEST_F(ActionsTest, FiltersAndTitlesTakeTheToolkitsForms)
{
    struct Case
    {
        QString Filter;
        QString Qt;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("text|*.htm;*.html"), QStringLiteral("text (*.htm *.html)")},
        {QStringLiteral("HTML (*.htm;*.html)|*.htm;*.html|RTF Files (*.rtf)|*.rtf"),
            QStringLiteral("HTML (*.htm *.html);;RTF Files (*.rtf)")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DVAQtFilter(c.Filter), c.Qt);
    EXPECT_EQ(CaptionToDialogTitle(QStringLiteral("Save &As...")), QStringLiteral("Save As"));
    EXPECT_EQ(CaptionToDialogTitle(QStringLiteral("O&K")), QStringLiteral("OK"));
    EXPECT_EQ(CaptionToDialogTitle(QStringLiteral("..")), QStringLiteral(".."));
}
