// Metafiles whose records do not hold together (cut short, a header that promises more than the data, a record that reaches past the data, no end record) show as the invalid picture with the notice each reader gives a damaged picture, and the rest of the document is read; sound metafiles read as they are.
#include "richtext/docxml/doc_view_xml.h"

#include "richtext/edit/edit_fixture.h"
#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/storage/dvf_routines.h"

#include <QBuffer>
#include <QtEndian>

namespace {

void Put32(QByteArray& Bytes, int At, quint32 Value)
{
    qToLittleEndian<quint32>(Value, Bytes.data() + At);
}

void Put16(QByteArray& Bytes, int At, quint16 Value)
{
    qToLittleEndian<quint16>(Value, Bytes.data() + At);
}

// An enhanced metafile of a 1-inch square: its header record, a record that sets the background
// mode, and its end record.
QByteArray EnhancedMetafile()
{
    QByteArray header(88, '\0');
    Put32(header, 0, 1);
    Put32(header, 4, 88);
    Put32(header, 32, 2540);
    Put32(header, 36, 2540);
    Put32(header, 40, 0x464D4520);
    Put32(header, 44, 0x10000);
    Put32(header, 52, 3);
    QByteArray mode(12, '\0');
    Put32(mode, 0, 18);
    Put32(mode, 4, 12);
    Put32(mode, 8, 1);
    QByteArray end(20, '\0');
    Put32(end, 0, 14);
    Put32(end, 4, 20);
    QByteArray metafile = header + mode + end;
    Put32(metafile, 48, quint32(metafile.size()));
    return metafile;
}

// A Windows metafile (without its placeable header, as RTF holds it): its header, a record that
// sets the background mode, and its end record; sizes in 16-bit words.
QByteArray WindowsMetafile()
{
    QByteArray header(18, '\0');
    Put16(header, 0, 1);
    Put16(header, 2, 9);
    Put16(header, 4, 0x300);
    QByteArray mode(8, '\0');
    Put32(mode, 0, 4);
    Put16(mode, 4, 0x0102);
    Put16(mode, 6, 1);
    QByteArray end(6, '\0');
    Put32(end, 0, 3);
    QByteArray metafile = header + mode + end;
    Put32(metafile, 6, quint32(metafile.size() / 2));
    return metafile;
}

// The same with the placeable header of a 1-inch square before it, as DVF and document XML hold it.
QByteArray PlaceableMetafile(const QByteArray& Metafile)
{
    QByteArray header(22, '\0');
    Put32(header, 0, 0x9AC6CDD7);
    Put16(header, 10, 1440);
    Put16(header, 12, 1440);
    Put16(header, 14, 1440);
    return header + Metafile;
}

struct TDamage
{
    const char* What;
    std::function<QByteArray(QByteArray)> Damage;
};

class DamagedMetafileTest : public EditTest
{
protected:
    DamagedMetafileTest()
    {
        DVRegisterRTFImport();
        Component.Encoding = QStringLiteral("UTF-8");
        Component.SetDocView(Edit.get());
    }
    ~DamagedMetafileTest() override { DVSetRTFReadPropertiesFactory(nullptr); }

    static QByteArray Hex(const QByteArray& Bytes) { return Bytes.toHex(); }

    // Reads the picture of Metafile (enhanced or Windows, as RTF holds it) from RTF, DVF and
    // document XML between the words "before" and "after"; what is wrong with what each read.
    // Damaged: it shows as the invalid picture, with the reader's notice; else as a metafile,
    // without one.
    std::vector<std::string> Problems(const QByteArray& Metafile, bool Enhanced, bool Damaged)
    {
        std::vector<std::string> problems;
        const QByteArray stored = Enhanced ? Metafile : PlaceableMetafile(Metafile);
        const auto check = [&](const std::string& Reader, bool Noticed, const std::string& Notice) {
            const TDVGraphicItemInfo* picture = Data().ItemCount() == 3 ? dynamic_cast<TDVGraphicItemInfo*>(Data().GetItem(1)) : nullptr;
            if (!picture || !picture->Image || Data().GetItemTextW(0) != QStringLiteral("before")
                || Data().GetItemTextW(2) != QStringLiteral("after")) {
                problems.push_back(Reader + ": not read as a picture between the words");
                return;
            }
            const bool invalid = picture->Image->ToImage() == DVInvalidPictureGraphic(&Sheet)->ToImage();
            if (invalid != Damaged)
                problems.push_back(Reader + (Damaged ? ": not shown as the invalid picture" : ": shown as the invalid picture"));
            if (Noticed != Damaged)
                problems.push_back(Reader + (Damaged ? ": no notice, only: " : ": a notice: ") + Notice);
        };

        const QByteArray kind = Enhanced ? "\\emfblip" : "\\wmetafile8";
        Edit->Clear();
        QBuffer rtf;
        rtf.setData("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 before{\\pict" + kind + "\\picw2540\\pich2540 " + Hex(Metafile)
            + "}after\\par}");
        rtf.open(QIODevice::ReadOnly);
        // The message names where the picture's group begins.
        const QString place = QStringLiteral(" (the picture at byte %1 of the RTF data)").arg(rtf.data().indexOf("{\\pict"));
        if (const TDVRTFErrorCode code = Edit->DVData()->LoadRTFFromStream(rtf); code != rtf_ec_OK) {
            problems.push_back("RTF refused with code " + std::to_string(int(code)));
        } else {
            const QStringList& messages = Edit->RTFReadProperties()->Messages;
            check("RTF",
                messages.size() == 1 && messages[0].startsWith(QLatin1String("Metafile is not valid"))
                    && messages[0].endsWith(place),
                messages.join(u'|').toStdString());
        }

        QBuffer dvf;
        dvf.setData("-8 1 3 1\r\n0 1 0 0 0 0\r\nbefore\r\n-3 3 -1 1 0 0 0\r\npicture\r\nTMetafile\r\n" + DVFBytesToHex(stored)
            + "\r\n0 1 -1 1 0 0\r\nafter\r\n");
        dvf.open(QIODevice::ReadOnly);
        if (!Edit->LoadDVFFromStream(dvf))
            problems.push_back("DVF refused");
        else
            check("DVF", Edit->DVFWarnings.Contains(dvfwInvalidPicture), "the warning of an invalid picture");

        QBuffer xml;
        xml.setData("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dvxml><document><utext>before</utext>\n<image br=\"0\" "
                    "class=\"TMetafile\" img=\""
            + DVFBytesToHex(stored) + "\" /><utext br=\"0\">after</utext></document></dvxml>");
        xml.open(QIODevice::ReadOnly);
        Component.LoadFromStream(xml);
        check("document XML",
            Component.Messages.size() == 1 && Component.Messages[0].contains(QLatin1String("element \"image\" at line 3"))
                && Component.Messages[0].contains(QLatin1String("Metafile is not valid")),
            Component.Messages.join(u'|').toStdString());
        return problems;
    }

    TDocViewXML Component;
};

TEST_F(DamagedMetafileTest, ADamagedMetafileShowsAsInvalidWithTheNoticeOfEveryReader)
{
    const TDamage damages[] = {
        {"cut short", [](QByteArray m) { return m.left(m.size() - 8); }},
        {"a header that promises more",
            [](QByteArray m) {
                const bool enhanced = qFromLittleEndian<quint32>(m.constData()) == 1;
                if (enhanced)
                    Put32(m, 48, quint32(m.size() + 400));
                else
                    Put32(m, 6, quint32(m.size() / 2 + 200));
                return m;
            }},
        {"a record that reaches past the data",
            [](QByteArray m) {
                const bool enhanced = qFromLittleEndian<quint32>(m.constData()) == 1;
                Put32(m, enhanced ? 92 : 18, 5000);
                return m;
            }},
        {"no end record",
            [](QByteArray m) {
                const bool enhanced = qFromLittleEndian<quint32>(m.constData()) == 1;
                if (enhanced)
                    Put32(m, 100, 18);
                else
                    Put16(m, 30, 0x0102);
                return m;
            }},
    };
    for (const bool enhanced : {true, false}) {
        const QByteArray sound = enhanced ? EnhancedMetafile() : WindowsMetafile();
        for (const std::string& problem : Problems(sound, enhanced, false))
            ADD_FAILURE() << (enhanced ? "enhanced" : "Windows") << " metafile, sound: " << problem;
        for (const TDamage& damage : damages)
            for (const std::string& problem : Problems(damage.Damage(sound), enhanced, true))
                ADD_FAILURE() << (enhanced ? "enhanced" : "Windows") << " metafile, " << damage.What << ": " << problem;
    }
}

} // namespace
