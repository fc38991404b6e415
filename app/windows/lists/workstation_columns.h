// The column descriptions of the workstation's bound lists: testees and groups.
#pragma once

#include "app/windows/lists/db_columns.h"

// The key is kept apart from the shown columns and handed to the list binding as a parameter of
// its own.
inline TDataColumn TesteeKeyColumn()
{
    return {QStringLiteral("USER_ID"), {}, QMetaType::Int, false, 0, taCenter, true};
}

// The six testee columns in order: name, sex, age, group, questionnaire date, timed-test date.
inline TLTDBColumns TesteeColumns()
{
    // Saved layouts go by column index, so a column inserted or moved here would take on the width
    // stored for another. Even one added at the end has no stored position, which makes
    // LoadTreeLayout ignore the saved order until the next save.
    TLTDBColumns columns;
    columns.Add({QStringLiteral("FIO"), QStringLiteral("Ф.И.О."), QMetaType::QString, true, 250, taLeftJustify, false});
    columns.Add({QStringLiteral("SEX"), QStringLiteral("Пол"), QMetaType::QString, true, 50, taCenter, true});
    columns.Add({QStringLiteral("AGE"), QStringLiteral("Возраст"), QMetaType::Short, true, 80, taCenter, true});
    columns.Add({QStringLiteral("GROUP_NAME"), QStringLiteral("Группа"), QMetaType::QString, true, 120, taLeftJustify, true});
    columns.Add({QStringLiteral("DATE_TEST"), QStringLiteral("Дата тестирования Опросник"), QMetaType::QDateTime, true,
                 50, taCenter, true});
    columns.Add({QStringLiteral("PELMAR_DATETEST"), QStringLiteral("Дата тестирования Pelmar"), QMetaType::QDateTime,
                 true, 50, taCenter, true});
    return columns;
}

// Tells groups apart by GROUP_ID, as the columns below carry only the name.
inline TDataColumn GroupKeyColumn()
{
    return {QStringLiteral("GROUP_ID"), {}, QMetaType::Int, false, 0, taCenter, true};
}

inline TLTDBColumns GroupColumns()
{
    TLTDBColumns columns;
    columns.Add({QStringLiteral("GROUP_NAME"), QStringLiteral("Группа"), QMetaType::QString, true, 80, taLeftJustify, false});
    return columns;
}
