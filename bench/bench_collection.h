// What the benchmarks over the database share: one collection of many testees, made in a
// temporary folder, and message boxes that print instead of waiting.
#pragma once

#include "platform/message_box.h"

#include <QString>

#include <cstdio>

// A message box would wait for a person: its text goes to the error output instead.
class TPrintedMessages : public TMessageBoxHandler
{
public:
    TMsgResult Show(const TMessageBoxRequest& request) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.Text));
        return request.DefaultButton;
    }
};

// Makes the database pair in dataFolder/DB with db/make-databases and fills collection 1
// ("Большая коллекция") with count testees in one transaction; with results, every testee
// also has answers of both tests (dated, varied from testee to testee). False (the cause on
// the error output) when it fails.
bool MakeCollection(const QString& dataFolder, int count, bool results = false);

// Makes the collection as MakeCollection does with dataFolder as a portable program's folder (the
// "portable" marker beside the databases, which count as on a local drive) and connects the
// program's data module to it. False (the cause on the error output) when it fails.
bool OpenPortableCollection(const QString& dataFolder, int count, bool results = false);
