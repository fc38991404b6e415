// The text-showing tree: cell texts from the application's events, shortened, wrapped and measured.
#pragma once

#include "treegrid/base_lazy_tree.h"

#include <QString>
#include <functional>

enum TLSTTextType { ttNormal, ttStatic };
// Which nodes an export or a clipboard rendering walks.
enum TLSTTextSourceType { tstAll, tstInitialized, tstSelected, tstCutCopySet, tstVisible };
// What an export event is part of.
enum TLTExportType { etRTF, etHTML, etText, etExcel, etWord, etCustom };

enum TLTStringOption : unsigned { toSaveCaptions, toShowStaticText, toAutoAcceptEditChange };
using TLTStringOptions = TFlagSet<TLTStringOption>;

// The option sets of a string tree: the base sets plus the string options.
class TCustomStringTreeOptions : public TCustomLazyTreeOptions
{
public:
    explicit TCustomStringTreeOptions(TBaseLazyTree* owner) : TCustomLazyTreeOptions(owner) {}
    TLTStringOptions StringOptions() const { return FStringOptions; }
    void SetStringOptions(TLTStringOptions value);
    void AssignTo(TCustomLazyTreeOptions& dest) const override;

private:
    TLTStringOptions FStringOptions{toSaveCaptions, toAutoAcceptEditChange};
};

class TCustomLazyStringTree;

struct TLazyStringTreeEvents
{
    std::function<void(TBaseLazyTree*, PLazyNode, TColumnIndex, TLSTTextType, QString&)> OnGetText;
    std::function<void(TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex, TLSTTextType)> OnPaintText;
    std::function<void(TBaseLazyTree*, PLazyNode, TColumnIndex, TLTTooltipLineBreakStyle&, QString&)> OnGetHint;
    std::function<void(TBaseLazyTree*, PLazyNode, TColumnIndex, const QString&)> OnNewText;
    std::function<void(TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex, const QString&, int, QString&, bool&)>
        OnShortenString;
    std::function<void(TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex, const QString&, int&)> OnMeasureTextWidth;
    std::function<void(TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex, const QString&, const QRect&, bool&)>
        OnDrawText;
    // Export events: around the tree, the header, each column and each node (a node whose before-event
    // answers false is left out of the HTML, RTF and 8-bit text exports).
    std::function<void(TBaseLazyTree*, TLTExportType)> OnBeforeTreeExport;
    std::function<void(TBaseLazyTree*, TLTExportType)> OnAfterTreeExport;
    std::function<void(TBaseLazyTree*, TLTExportType)> OnBeforeHeaderExport;
    std::function<void(TBaseLazyTree*, TLTExportType)> OnAfterHeaderExport;
    std::function<void(TBaseLazyTree*, TLTExportType, TLazyTreeColumn*)> OnBeforeColumnExport;
    std::function<void(TBaseLazyTree*, TLTExportType, TLazyTreeColumn*)> OnColumnExport;
    std::function<void(TBaseLazyTree*, TLTExportType, TLazyTreeColumn*)> OnAfterColumnExport;
    std::function<bool(TBaseLazyTree*, TLTExportType, PLazyNode)> OnBeforeNodeExport;
    std::function<bool(TBaseLazyTree*, TLTExportType, PLazyNode)> OnNodeExport;
    std::function<bool(TBaseLazyTree*, TLTExportType, PLazyNode)> OnAfterNodeExport;
};

class TCustomLazyStringTree : public TBaseLazyTree, public TLazyStringTreeEvents
{
public:
    explicit TCustomLazyStringTree(QWidget* parent = nullptr);
    ~TCustomLazyStringTree() override;

    TCustomStringTreeOptions& StringTreeOptions();
    const QString& DefaultText() const { return FDefaultText; }
    void SetDefaultText(const QString& value);

    // The cell text: the default text passed through the get-text event (the node initialised first).
    QString GetNodeText(PLazyNode node, TColumnIndex column);
    // Hands a new text to the application (the tree keeps none) and repaints the node.
    void SetNodeText(PLazyNode node, TColumnIndex column, const QString& text);
    // The texts from the top level down to the node, each followed by the delimiter.
    QString Path(PLazyNode node, TColumnIndex column, TLSTTextType textType, QChar delimiter);
    // The height a node needs in a column for S (empty: its own text), for variable-height trees.
    int ComputeNodeHeight(TCanvas* canvas, PLazyNode node, TColumnIndex column, QString s = QString());
    void GetTextInfo(PLazyNode node, TColumnIndex column, QFont& font, QRect& r, QString& text) override;
    QRect InvalidateNode(PLazyNode node) override;
    void ReinitNode(PLazyNode node, bool recursive) override;
    // Hint and tooltip texts of a cell: the get-hint event's, the cell text as tooltip without a handler.
    QString DoGetNodeHint(PLazyNode node, TColumnIndex column, TLTTooltipLineBreakStyle& lineBreakStyle) override;
    QString DoGetNodeTooltip(PLazyNode node, TColumnIndex column, TLTTooltipLineBreakStyle& lineBreakStyle) override;
    // 0 when the cell text of the focused column starts with SearchText, else 1.
    int DoIncrementalSearch(PLazyNode node, const QString& searchText) override;

    // ---- content export ----
    // An HTML table in UTF-8 (texts escaped), an RTF table, text with a separator in the system's 8-bit code
    // page and as UTF-16 (cells quoted as in CSV where needed), or only the export events.
    QByteArray ContentToHTML(TLSTTextSourceType source, const QString& caption = QString());
    QByteArray ContentToRTF(TLSTTextSourceType source);
    QByteArray ContentToText(TLSTTextSourceType source, const QString& separator);
    QString ContentToUnicode(TLSTTextSourceType source, const QString& separator);
    void ContentToCustom(TLSTTextSourceType source);
    // The data of one text format as its MIME type carries it (empty for a format the tree does not render).
    QByteArray ContentToClipboard(const QString& format, TLSTTextSourceType source);
    QByteArray RenderOLEData(const QString& format, bool forClipboard) override;

protected:
    friend class TLazyTreeExporter;
    std::unique_ptr<TCustomLazyTreeOptions> CreateOptions() override;
    virtual int GetTextWidth(TCanvas& canvas, PLazyNode node, TColumnIndex column, const QString& text);
    virtual void DoGetText(PLazyNode node, TColumnIndex column, TLSTTextType textType, QString& text);
    virtual void DoNewText(PLazyNode node, TColumnIndex column, const QString& text);
    virtual void DoPaintText(PLazyNode node, TCanvas& canvas, TColumnIndex column, TLSTTextType textType);
    virtual QString DoShortenString(TCanvas& canvas, PLazyNode node, TColumnIndex column, const QString& s,
                                    int width, int ellipsisWidth);
    virtual void DoTextDrawing(TLTPaintInfo& paintInfo, const QString& text, QRect cellRect, unsigned drawFormat);
    virtual int DoTextMeasuring(TCanvas& canvas, PLazyNode node, TColumnIndex column, const QString& text);

    TColumnIndex GetNextPaintColumn(TLTPaintInfo& paintInfo) override;
    bool DoGetCellIsEmpty(PLazyNode node, TColumnIndex column) override;
    int DoGetNodeWidth(PLazyNode node, TColumnIndex column) override;
    void PaintNodeText(TLTPaintInfo& paintInfo) override;
    void MainColumnChanged() override;
    std::shared_ptr<ILTEditLink> DoCreateEditor(PLazyNode node, TColumnIndex column) override;
    void changeEvent(QEvent* event) override;
    // The caption chunk: the main column's text of an initialised node, after the base and user data.
    void WriteNodeBody(QIODevice& stream, PLazyNode node) override;
    bool ReadChunk(QIODevice& chunk, int version, PLazyNode node, int chunkType, int chunkSize) override;

private:
    // The font's line height and the width of "..." (measured once per font).
    void FontChanged();
    void ApplyTextColors(const TLTPaintInfo& paintInfo);
    void DrawCellText(TLTPaintInfo& paintInfo, QString text);
    void DrawStaticText(const TLTPaintInfo& paintInfo, const QString& text);
    std::uint32_t* CachedWidth(PLazyNode node) const;
    void ClearCachedWidths();

    QString FDefaultText = QStringLiteral("Node");
    int FTextHeight = 0;
    int FEllipsisWidth = 0;
    int FInternalDataOffset = 0;
    // The text margin the cached widths include: a new margin drops them.
    int FCachedWidthsMargin = -1;
    bool FFontChanged = false;
};

// The string tree that forms place.
class TLazyStringTree : public TCustomLazyStringTree
{
public:
    using TCustomLazyStringTree::TCustomLazyStringTree;
};
