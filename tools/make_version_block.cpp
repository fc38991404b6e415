// Build tool: writes the program's version block (product name and version) for the utility library.
//   make_version_block OUTPUT PRODUCT COMPANY MAJOR MINOR RELEASE BUILD
#include "util/version/version_block_builder.h"

#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 8) {
        std::fprintf(stderr, "usage: %s OUTPUT PRODUCT COMPANY MAJOR MINOR RELEASE BUILD\n", argv[0]);
        return 2;
    }
    const QString product = QString::fromUtf8(argv[2]);
    const QString company = QString::fromUtf8(argv[3]);
    const int numbers[4] = {QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toInt(), QByteArray(argv[6]).toInt(),
                            QByteArray(argv[7]).toInt()};
    const QString version = QStringLiteral("%1.%2.%3.%4").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]).arg(numbers[3]);

    TVersionBlockBuilder block;
    block.FixedInfo.dwFileVersionMS = block.FixedInfo.dwProductVersionMS = VersionHigh(numbers[0], numbers[1]);
    block.FixedInfo.dwFileVersionLS = block.FixedInfo.dwProductVersionLS = VersionLow(numbers[2], numbers[3]);
    block.FixedInfo.dwFileType = 1; // an application
    // Russian, code page 1251: the language of the program's texts.
    block.AddStringTable(0x0419, 1251);
    block.AddString(QStringLiteral("CompanyName"), company);
    block.AddString(QStringLiteral("FileDescription"), product);
    block.AddString(QStringLiteral("FileVersion"), version);
    block.AddString(QStringLiteral("InternalName"), product.toLower());
    block.AddString(QStringLiteral("OriginalFilename"), product.toLower());
    block.AddString(QStringLiteral("ProductName"), product);
    block.AddString(QStringLiteral("ProductVersion"), version);
    block.AddTranslation(0x0419, 1251);

    QFile out(QString::fromLocal8Bit(argv[1]));
    const QByteArray bytes = block.Build();
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
