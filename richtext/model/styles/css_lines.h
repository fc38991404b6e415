// Writing CSS declarations of styles: one per line, or one after another for inline style text.
#pragma once

#include <QByteArray>
#include <QIODevice>

class TDVCSSLines
{
public:
    TDVCSSLines(QIODevice& Stream, bool Multiline) : FStream(Stream), FMultiline(Multiline) { }
    // Writes " <Declaration>", then CR LF when multiline.
    void Add(const QByteArray& Declaration)
    {
        FStream.write(" " + Declaration);
        if (FMultiline)
            FStream.write("\r\n");
    }
    bool Multiline() const { return FMultiline; }

private:
    QIODevice& FStream;
    bool FMultiline;
};
