// Records passed by value between the windows and the data module: testee, collection, group.
#pragma once

#include <QDateTime>
#include <QString>

// One testee with the raw data of both tests. -1 marks an absent identifier, age or group.
struct TUser
{
    int User_ID = -1;
    int DB_ID = -1;
    QString Name;
    QString Group_Name;
    int Group_ID = -1;
    int Age = -1;
    QString Sex; // "М", "Ж" or empty
    bool IsQuestTested = false;
    bool IsPelmarTested = false;
    QDateTime DateTest;
    QString TestData;
    int PelmarUser_ID = 0;
    QDateTime Pelmar_DateTest;
    QString Pelmar_TimeAnswers;
    QString Pelmar_Answers;
    QString Pelmar_Pelmars;
};

// One testee collection; the password is plain text here and enciphered in the table.
struct TDatabase
{
    int DB_ID = -1;
    QString DB_Name;
    QString DB_Password;
};

// One testee group.
struct TGroup
{
    int Group_ID = -1;
    QString Group_Name;
};
