// Handlers for every RTF reader event that write each event as one line of text, for tests and the fuzz target.
#pragma once

#include "richtext/interchange/rtf/rtf_reader.h"
#include "richtext/model/graphics/graphic.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Events as lines: "T:text|P" (8-bit run; P, L or C for a new paragraph, a new line or a continued
// paragraph; "|B" bold, "|H" hidden), "U:text|P" (UTF-16 run), "E" (end of parsing), "tbl:start",
// "note:char", "hf:H+" and the like. Bytes outside printable ASCII are written as \xHH.
class TRTFEventRecorder
{
public:
    QStringList Events;
    // The graphics handed over, taken by the picture handler.
    std::vector<std::unique_ptr<TDVGraphic>> Graphics;
    std::vector<TDVRTFPicture> Pictures;
    bool TakePictures = true;
    bool TableAnswer = true;
    bool SupportHeaderFooter = true;

    static QString Escape(const QByteArray& Bytes)
    {
        QString s;
        for (char c : Bytes) {
            const unsigned char b = static_cast<unsigned char>(c);
            s += b >= 0x20 && b < 0x7F && b != '\\' ? QString(QChar(b)) : QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
        }
        return s;
    }
    static QString Pos(TDVRTFPosition p) { return p == rtf_ts_NewPara ? "P" : p == rtf_ts_NewLine ? "L" : "C"; }
    static QString Flags(const TDVRTFReader& r)
    {
        QString f;
        if (r.RTFState().CharProps.Style.Contains(TFontStyle::fsBold))
            f += "|B";
        if (r.RTFState().CharProps.Hidden)
            f += "|H";
        return f;
    }

    // Binds every event; Unicode text only when asked (it also switches \u handling on).
    void Attach(TDVRTFReader& r, bool Unicode)
    {
        r.OnNewText = [this](TDVRTFReader& s, const QByteArray& t, TDVRTFPosition p) {
            Events << "T:" + Escape(t) + "|" + Pos(p) + Flags(s);
        };
        if (Unicode)
            r.OnNewUnicodeText = [this](TDVRTFReader& s, const QString& t, TDVRTFPosition p) {
                Events << "U:" + t + "|" + Pos(p) + Flags(s);
            };
        r.OnEndParsing = [this](TDVRTFReader&) { Events << "E"; };
        r.OnTable = [this](TDVRTFReader&, TDVRTFTableEventKind k, bool& processed) {
            const char* names[] = {"start", "end", "forced", "row", "cell"};
            Events << QString("tbl:") + names[k];
            processed = TableAnswer;
        };
        r.OnNote = [this](TDVRTFReader&, TDVRTFNoteEventType w, TDVRTFPosition p) {
            const char* names[] = {"char", "start", "endnote", "end"};
            Events << QString("note:") + names[w] + "|" + Pos(p);
        };
        r.OnHeaderFooter = [this](TDVRTFReader&, TDVRTFHeaderFooterType t, bool starting, bool& supported) {
            Events << QString("hf:") + (t == rtf_hf_Header ? "H" : "F") + (starting ? "+" : "-");
            supported = SupportHeaderFooter;
        };
        r.OnBookmarkStart = [this](TDVRTFReader&, const QString& name) { Events << "bmk:" + name; };
        r.OnRequiredPageBreak = [this](TDVRTFReader&) { Events << "page"; };
        r.OnNewPicture = [this](TDVRTFReader&, TDVRTFPicture* pict, std::unique_ptr<TDVGraphic>& g, TDVRTFPosition p,
                                const QString& fileName, bool& inserted) {
            QString e = "pict:" + (g ? g->ClassName() + QString(" %1x%2").arg(g->Width()).arg(g->Height()) : QString("none"));
            if (pict) {
                e += QString(" suggested %1x%2").arg(pict->SuggestedWidth).arg(pict->SuggestedHeight);
                Pictures.push_back(*pict);
            }
            if (!fileName.isEmpty())
                e += " file";
            Events << e + "|" + Pos(p);
            inserted = TakePictures;
            if (TakePictures && g)
                Graphics.push_back(std::move(g));
        };
        r.OnNewObject = [this](TDVRTFReader&, TDVRTFObject& o, TDVRTFPosition p, bool& inserted) {
            Events << "obj:" + Escape(o.Data) + "|" + Pos(p);
            inserted = true;
        };
        r.OnNewSeq = [this](TDVRTFReader&, TDVRTFPosition p, const QString& name, TDVRTFSeqType type, bool reset, int from) {
            Events << QString("seq:%1 %2 %3 %4|").arg(name).arg(int(type)).arg(reset).arg(from) + Pos(p);
        };
    }
};
