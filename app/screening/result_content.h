// What scoring and the conclusions read from the content database, behind one small interface.
#pragma once

#include <QList>
#include <QString>

class TResultContent
{
public:
    virtual ~TResultContent() = default;

    // The scale (0 to 5) of each questionnaire statement, in the order the test shows them.
    virtual QList<int> StatementCategories() = 0;
    // The IsWrong mark of each main-run sentence, in the order the test shows them.
    virtual QList<int> MainSentenceMarks() = 0;
    // The template stored under Key (letter case ignored); empty when there is none.
    virtual QString GetXMLTemplates(const QString& Key) = 0;
    // The interpretation of scale ID_Category (counted from 0); empty when there is none.
    virtual QString GetCategoryIntepretation(int ID_Category) = 0;
};
