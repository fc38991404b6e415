// A result content held in memory for scoring tests; records which templates were asked for.
#pragma once

#include "app/screening/result_content.h"

#include <QMap>
#include <QString>
#include <QStringList>

class TFakeResultContent : public TResultContent
{
public:
    QList<int> Categories;
    QList<int> Marks;
    QMap<QString, QString> Templates;     // keys in lower case
    QMap<int, QString> Interpretations;   // by scale number
    QStringList RequestedTemplates;

    // The standard statement layout: scale counts 24, 7, 3, 7, 3, 4 in scale order.
    static QList<int> StandardCategories()
    {
        QList<int> categories;
        const int counts[6] = {24, 7, 3, 7, 3, 4};
        for (int scale = 0; scale < 6; ++scale)
            for (int n = 0; n < counts[scale]; ++n)
                categories.append(scale);
        return categories;
    }

    QList<int> StatementCategories() override { return Categories; }
    QList<int> MainSentenceMarks() override { return Marks; }
    QString GetXMLTemplates(const QString& Key) override
    {
        RequestedTemplates.append(Key);
        return Templates.value(Key.toLower());
    }
    QString GetCategoryIntepretation(int ID_Category) override { return Interpretations.value(ID_Category); }
};
