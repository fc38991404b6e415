// The commands' framework: which editor a command works on, enabling, localised captions, the shared settings, and the file formats' filters, codes and dialog titles.
#include "actions_fixture.h"

#include "richtext/interchange/actions/dva_settings.h"
#include "richtext/interchange/actions/file_actions.h"
#include "richtext/interchange/actions/print_actions.h"

namespace {

// An editor with an editor over one of its cells, as a table shows one.
class THostEditor : public TDocViewEdit
{
public:
    explicit THostEditor(QWidget* parent) : TDocViewEdit(parent), Cell(new TDocViewEdit(this)) { }
    TDVScroller* InplaceEditor() const override { return Cell; }
    TDocViewEdit* Cell;
};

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
