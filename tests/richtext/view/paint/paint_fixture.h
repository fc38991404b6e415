// Shared set-up of the painting tests: a document of fixed 10-pixel character boxes painted into a white image, read back as one letter per colour.
#pragma once

#include "richtext/view/format/format_fixture.h"

#include "platform/canvas.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/numbering/own_lists.h"

#include <QImage>

#include <string>
#include <vector>

// A fixed backend that also records every run it draws.
class TRecordingBackend : public TFixedTextBackend
{
public:
    struct TRun
    {
        QString Text;
        QString FontName;
        QPoint TopLeft;
    };
    mutable std::vector<TRun> Runs;

    void DrawLayout(QPainter& painter, const TFont& font, const QColor& color, QPoint topLeft,
        const TTextRunLayout& run) const override
    {
        Runs.push_back({run.Text, font.Name(), topLeft});
        TFixedTextBackend::DrawLayout(painter, font, color, topLeft, run);
    }
};

// A window-less root document that numbers its lists and notes, shown in a control that the test
// may give (it has the focus when the test says so), with a background the test may give, and that
// records the rectangles it repaints (PaintTest makes it listen).
class TPaintDocument : public TTestDocument
{
public:
    using TTestDocument::TTestDocument;
    bool Focused = true;
    QWidget* Control = nullptr;
    TDVBackground* Background = nullptr;
    std::vector<QRect> Repainted;
    bool IsControlFocused() const override { return Focused; }
    QWidget* GetParentControl() const override { return Control; }
    TDVBackground* GetBackground() const override { return Background; }
    TColor GetColor() const override { return clWhite; }
    TDVMarkerList* GetMarkers(bool AllowCreate) override { return FLists.Markers(AllowCreate, GetPrevMarkers()); }
    TDVSeqList* GetSeqList(bool AllowCreate) override { return FLists.SeqList(AllowCreate); }
    void DestroyMarkers() override { FLists.DestroyMarkers(); }
    void DestroySeqList() override { FLists.DestroySeqList(); }

private:
    TDVOwnLists FLists;
};

// How a test paints.
struct TPaintFlags
{
    bool StrictTop = false;
    bool StrictBottom = false;
    bool PrintMode = false;
};

class PaintTest : public ::testing::Test
{
protected:
    PaintTest()
    {
        DVSetPixelsPerInchOverride(96);
        for (int i = 0; i < Sheet.TextStyles().Count(); ++i) {
            Sheet.TextStyles()[i].Size = 8;
            Sheet.TextStyles()[i].Color = clBlack;
        }
        Sheet.SelColor = clRed;
        Sheet.SelTextColor = clBlue;
        Sheet.InactiveSelColor = clYellow;
        Sheet.InactiveSelTextColor = clGreen;
        Doc.SetBackend(Backend);
        Doc.AreaWidth = 200;
        Doc.OnRepaint = [this](QWidget*, TDVRepaintReason, const QRect* R) {
            if (R)
                Doc.Repainted.push_back(*R);
        };
    }
    ~PaintTest() override { DVSetPixelsPerInchOverride(0); }

    // Paints the client rectangle Clip (the whole area when empty) into a white image of its size,
    // measuring as the document does.
    QImage Paint(QRect Clip = {}, TPaintFlags Flags = {})
    {
        if (Clip.isEmpty())
            Clip = QRect(0, 0, Doc.AreaWidth, 100);
        QImage image(Clip.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        TCanvas canvas(&image);
        if (Doc.Backend)
            canvas.SetTextBackend(Doc.Backend);
        Doc.PaintTo(canvas, Clip, Flags.StrictTop, Flags.StrictBottom, false, Flags.PrintMode, 0, 0);
        return image;
    }

    // One letter for the colour at a point: '.' white, 'T' text, 'S' selected text, 's' selection,
    // 'I' inactive selected text, 'i' inactive selection, 'y' paragraph background, '?' other.
    static char At(const QImage& Image, int X, int Y)
    {
        if (!Image.rect().contains(X, Y))
            return '-';
        const QColor c = Image.pixelColor(X, Y);
        const TColor color = RGBColor(c.red(), c.green(), c.blue());
        switch (color) {
        case clWhite: return '.';
        case clBlack: return 'T';
        case clBlue: return 'S';
        case clRed: return 's';
        case clGreen: return 'I';
        case clYellow: return 'i';
        case clAqua: return 'y';
        default: return '?';
        }
    }
    // The letters at the middle of Count character cells of 10 pixels from X at height Y.
    static std::string Cells(const QImage& Image, int X, int Y, int Count)
    {
        std::string s;
        for (int i = 0; i < Count; ++i)
            s += At(Image, X + 10 * i + 5, Y);
        return s;
    }
    void Select(int StartNo, int StartOffs, int EndNo, int EndOffs)
    {
        Doc.SetSelection({StartNo, EndNo, StartOffs, EndOffs});
    }
    const TDVDrawLineInfo& Item(int DrawItemNo) const { return *Doc.DrawItems()[DrawItemNo]; }

    TDVStyle Sheet;
    std::shared_ptr<TRecordingBackend> Backend = std::make_shared<TRecordingBackend>();
    TPaintDocument Doc{&Sheet};
};
