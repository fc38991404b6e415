// The toolkit's own Russian texts (standard buttons of message boxes and dialogs, paper names).
#pragma once

class QCoreApplication;
class QTranslator;

// Installs the toolkit's Russian translations from the folder Qt was installed with, so that
// its standard buttons read "Да", "Нет", "Отмена" and its paper names give inches as "дюйм.". Answers the installed translator, owned by
// the application, or null, changing nothing, when the translation file is not there (the
// buttons then keep their English texts).
QTranslator* InstallToolkitTranslations(QCoreApplication& application);
