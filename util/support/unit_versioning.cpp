/*
 * Keeps version records of source units, grouped by the loaded module they belong to, in one
 * registry that the modules of a process share. The registry is an ordinary heap object; a named
 * shared memory block holds its address and a named mutex guards that address. Registration
 * objects add their records on construction and take their module out on destruction. Names carry
 * the process id and start time, so leftovers of dead processes can be told apart and removed
 * before the first use. Keyword markup in the records is stripped only when a value is read.
 */
#include "util/support/unit_versioning.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/event_guard.h"
#include "util/support/ut_errors.h"
#include "util/support/ut_shared_mem.h"
#include "util/support/ut_sync.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The text between a keyword prefix and the closing " $", or the text itself without the prefix.
QString StripKeyword(const QString& line, const QString& prefix)
{
    if (!line.startsWith(prefix))
        return line;
    // The last two characters are cut off without a check: "$Revision: 1234 $" has 17 characters
    // and an 11-character prefix, so 4 remain, "1234".
    return line.mid(prefix.size(), line.size() - prefix.size() - 2);
}

// A number made of the whole (trimmed) piece, -1 when it is not one.
int Number(const QString& piece)
{
    bool ok = false;
    const int value = piece.trimmed().toInt(&ok);
    return ok ? value : -1;
}

QDate ParseDate(const QString& text)
{
    // Positions count from 1 and are fixed, so days and months need two digits; text after the
    // tenth character, such as a time, is not read.
    auto part = [&](int position, int length) { return Number(text.mid(position - 1, length)); };
    const bool slashOrDash = text.contains(u'/') || text.contains(u'-');
    // The separators choose the order: "2009-08-07" is year first, "08/07/2009" is month first and
    // "07.08.2009" is day first, all three giving 7 August 2009. Other texts give a null date.
    if (text.size() >= 5 && (text[4] == u'/' || text[4] == u'-'))
        return QDate(part(1, 4), part(6, 2), part(9, 2));
    if (slashOrDash)
        return QDate(part(7, 4), part(1, 2), part(4, 2));
    if (text.contains(u'.'))
        return QDate(part(7, 4), part(4, 2), part(1, 2));
    return {};
}

QTime ParseTime(const QString& text)
{
    const QChar separator = text.contains(u':') ? u':' : u'/';
    const QStringList parts = text.split(separator);
    // Missing minutes or seconds count as 0, so "14:30" gives 14:30:00. A piece that is not a
    // number becomes -1, which makes the QTime invalid.
    const int hours = Number(parts.value(0));
    const int minutes = Number(parts.value(1, QStringLiteral("0")));
    const int seconds = Number(parts.value(2, QStringLiteral("0")));
    return QTime(hours, minutes, seconds);
}

// When process pid started (clock ticks after boot, as the kernel reports it); empty when no
// such process runs.
QString ProcessStartTime(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The process name may itself hold blanks and parentheses, so only the last closing one marks
    // its end.
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    // The fields after the parenthesised name begin with the third; the start time is the 22nd.
    return QString::fromLatin1(line.mid(nameEnd + 2).split(' ').value(19));
}

// Built on the first call, because registrations run during static initialisation and cannot rely
// on the order of other statics. As it is completed inside the first registration's constructor,
// it is also destroyed after that registration, whose destructor still needs it.
TSharedUnitVersionRegistry& ProcessRegistry()
{
    // What killed processes left behind goes before this process opens its own names.
    static TSharedUnitVersionRegistry registry((RemoveStaleUnitVersionNames(), UnitVersionProcessKey()));
    return registry;
}

// The registry keeps only the address of this record, so it is declared before its registration
// and therefore outlives it.
const TUnitVersionInfo SupportUnit{QStringLiteral("unit_versioning.cpp"), QStringLiteral(PELMAR_VERSION),
                                   QString(), QStringLiteral("util/support"), QString(), nullptr};
const TUnitVersionRegistration SupportRegistration(SupportUnit);

} // namespace

TModuleHandle MainInstance()
{
    // The lookup uses this function's own address, so the handle is the load address of whichever
    // module contains this code; 0 means that the lookup failed.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&MainInstance), &info) == 0)
        return 0;
    return reinterpret_cast<TModuleHandle>(info.dli_fbase);
}

QString ModuleFileName(TModuleHandle instance)
{
    Dl_info info{};
    // dladdr finds nothing at an address that no loaded module covers; DropUnloadedModules takes
    // the empty answer as the sign of an unloaded module.
    if (instance == 0 || dladdr(reinterpret_cast<void*>(instance), &info) == 0)
        return {};
    const QString name = info.dli_fname ? QFile::decodeName(info.dli_fname) : QString();
    // The loader names the program itself as it was started (or not at all).
    if (instance == MainInstance() || name.isEmpty() || QFileInfo(name).isRelative())
        return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return name;
}

QString TUnitVersion::RCSfile() const
{
    QString result = FInfo->RCSfile.trimmed();
    if (result.startsWith(QStringLiteral("$RCSfile: "))) {
        result = StripKeyword(result, QStringLiteral("$RCSfile: "));
        // "$RCSfile: a.cpp,v $" is first stripped to "a.cpp,v", then cut at the last comma to
        // "a.cpp". The URL form below keeps what follows the last slash.
        const qsizetype comma = result.lastIndexOf(u',');
        if (comma >= 0)
            result.truncate(comma);
    }
    if (result.startsWith(QStringLiteral("$URL: ")))
        result = StripKeyword(result, QStringLiteral("$URL: ")).section(u'/', -1);
    return result;
}

QString TUnitVersion::Revision() const
{
    return StripKeyword(FInfo->Revision.trimmed(), QStringLiteral("$Revision: "));
}

QString TUnitVersion::Date() const
{
    return StripKeyword(FInfo->Date.trimmed(), QStringLiteral("$Date: "));
}

QDateTime TUnitVersion::DateTime() const
{
    const QString text = Date();
    const QDate date = ParseDate(text);
    if (!date.isValid())
        return {};
    // A date alone means midnight, but a time that is present and cannot be read makes the whole
    // answer null.
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0)
        return QDateTime(date, QTime(0, 0));
    const QTime time = ParseTime(text.mid(blank + 1));
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

void TUnitVersioningModule::AddRecord(const TUnitVersionInfo* info)
{
    // The item reads its texts through this pointer later, so info must live as long as the item.
    // Duplicates are kept out by the caller, TUnitVersioning::AddRecord.
    FItems.push_back(std::make_unique<TUnitVersion>(info));
}

int TUnitVersioningModule::IndexOfRecord(const TUnitVersionInfo* info) const
{
    // Records are compared by address, so two records with equal texts count as different.
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<std::size_t>(i)]->Info() == info)
            return i;
    return -1;
}

int TUnitVersioningModule::IndexOf(const QString& rcsFile, const QString& logPath) const
{
    for (int i = 0; i < Count(); ++i) {
        const TUnitVersion& item = ItemAt(i);
        if (item.RCSfile().compare(rcsFile, Qt::CaseInsensitive) != 0)
            continue;
        // The log path "*" accepts any path; otherwise both file name and path must match,
        // ignoring case, and the first match wins.
        if (logPath == QStringLiteral("*") || item.LogPath().compare(logPath, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const TUnitVersion* TUnitVersioningModule::FindUnit(const QString& rcsFile, const QString& logPath) const
{
    const int index = IndexOf(rcsFile, logPath);
    return index < 0 ? nullptr : &ItemAt(index);
}

void TUnitVersioning::AddRecord(TModuleHandle instance, const TUnitVersionInfo* info)
{
    for (const auto& module : FModules)
        if (module->Instance() == instance) {
            // Registering the same record again for a module changes nothing.
            if (module->IndexOfRecord(info) < 0)
                module->AddRecord(info);
            return;
        }
    FModules.push_back(std::make_unique<TUnitVersioningModule>(instance));
    FModules.back()->AddRecord(info);
}

void TUnitVersioning::RemoveModule(TModuleHandle instance)
{
    for (auto it = FModules.rbegin(); it != FModules.rend(); ++it)
        if ((*it)->Instance() == instance) {
            // erase needs a forward iterator, and base() of a reverse iterator points one element
            // past it; stepping on first makes base() land on the found module. The loop must end
            // here because the erase invalidates it.
            FModules.erase(std::next(it).base());
            break;
        }
    // The providers are told even when no module was found under this handle.
    for (const auto& provider : FProviders)
        provider->ReleaseModuleUnitVersioningInfo(instance);
}

int TUnitVersioning::Count()
{
    DropUnloadedModules();
    int count = 0;
    for (const auto& module : FModules)
        count += module->Count();
    return count;
}

int TUnitVersioning::ModuleCount()
{
    DropUnloadedModules();
    return static_cast<int>(FModules.size());
}

TUnitVersioningModule& TUnitVersioning::ModuleAt(int index)
{
    // Unloaded modules are not dropped here, so indexes below the last ModuleCount() stay usable
    // during a loop. An index out of range, negative ones included, throws std::out_of_range.
    return *FModules.at(static_cast<std::size_t>(index));
}

void TUnitVersioning::DropUnloadedModules()
{
    // Going backwards keeps the positions still to be visited unchanged by an erase. The providers
    // are not told, unlike in RemoveModule.
    for (auto i = FModules.size(); i-- > 0;)
        if (ModuleFileName(FModules[i]->Instance()).isEmpty())
            FModules.erase(FModules.begin() + static_cast<std::ptrdiff_t>(i));
}

int TUnitVersioning::IndexOf(const QString& rcsFile, const QString& logPath)
{
    int before = 0;
    for (const auto& module : FModules) {
        const int index = module->IndexOf(rcsFile, logPath);
        // The index runs across the modules: with 3 records in the first module, a match at 1 in
        // the second gives 4.
        if (index >= 0)
            return before + index;
        before += module->Count();
    }
    return -1;
}

const TUnitVersion* TUnitVersioning::FindUnit(const QString& rcsFile, const QString& logPath)
{
    for (const auto& module : FModules)
        if (const TUnitVersion* unit = module->FindUnit(rcsFile, logPath))
            return unit;
    return nullptr;
}

void TUnitVersioning::LoadModuleUnitVersioningInfo(TModuleHandle instance)
{
    for (const auto& provider : FProviders)
        provider->LoadModuleUnitVersioningInfo(instance);
}

TSharedUnitVersionRegistry::TSharedUnitVersionRegistry(const QString& key) : FKey(key)
{
}

TSharedUnitVersionRegistry::~TSharedUnitVersionRegistry()
{
    Close();
}

void TSharedUnitVersionRegistry::OpenBlock()
{
    try {
        FMutex = std::make_unique<TUtMutex>(false, QStringLiteral("MutexZUR_UnitVersioning_") + FKey);
        FMutex->WaitForever();
        const auto release = OnScopeExit([&] { FMutex->Release(); });
        // The block holds nothing but a pointer, which has a meaning only inside one process; the
        // process key in the name keeps other processes away from it.
        OpenSharedMemory(FBlock, QStringLiteral("ShmZUR_UnitVersioning_") + FKey, sizeof(TUnitVersioning*));
    } catch (const EUtError&) {
        // Without the block, Registry falls back to a registry private to this object.
        FBlock = nullptr;
    }
}

TUnitVersioning* TSharedUnitVersionRegistry::Registry()
{
    // FLock orders the threads that use this object, while the named mutex orders the objects that
    // share the block.
    std::lock_guard<std::mutex> guard(FLock);
    if (FClosed.load())
        return nullptr;
    if (!FBlockOpened) {
        // Set before the attempt, so a failed opening is not tried again.
        FBlockOpened = true;
        OpenBlock();
    }
    if (!FBlock) {
        if (!FRegistry) {
            FRegistry = new TUnitVersioning;
            FOwner = true;
        }
        return FRegistry;
    }
    FMutex->WaitForever();
    const auto release = OnScopeExit([&] { FMutex->Release(); });
    // Another module may have set (or taken away) the address since.
    auto* shared = static_cast<TUnitVersioning**>(FBlock);
    if (!*shared) {
        *shared = new TUnitVersioning;
        // Whoever creates the registry owns it and is the one to delete it in Close.
        FOwner = true;
    }
    FRegistry = *shared;
    return FRegistry;
}

void TSharedUnitVersionRegistry::Close()
{
    std::lock_guard<std::mutex> guard(FLock);
    // The first call does the work; the destructor may follow an explicit close without harm, and
    // Registry answers nullptr from here on.
    if (FClosed.exchange(true))
        return;
    try {
        if (FBlock && FMutex) {
            FMutex->WaitForever();
            const auto release = OnScopeExit([&] { FMutex->Release(); });
            // Only the owner takes the address away: the registry of another module stays
            // reachable to the modules that remain.
            auto* shared = static_cast<TUnitVersioning**>(FBlock);
            // The address is cleared under the mutex before the registry is deleted below, so no
            // module can fetch a pointer to a deleted object from the block. A module that asks
            // later creates a new registry.
            if (FOwner && *shared == FRegistry)
                *shared = nullptr;
            CloseSharedMemory(FBlock);
        }
        if (FOwner)
            delete FRegistry;
    } catch (...) {
    }
    FRegistry = nullptr;
    FOwner = false;
    // The mutex goes last, since the scope guard above still has to release it.
    FMutex.reset();
}

QString UnitVersionProcessKey()
{
    const qint64 pid = getpid();
    // The system reuses process ids, so the start time is added: process 1234 started at tick 5678
    // gets "1234_5678".
    return QStringLiteral("%1_%2").arg(pid).arg(ProcessStartTime(pid));
}

void RemoveStaleUnitVersionNames()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(sem\\.MutexZUR_UnitVersioning_|shmzur_unitversioning_)(\\d+)_(\\d+)$"));
    // The system keeps named shared memory and semaphores as files here.
    const QStringList names = QDir(QStringLiteral("/dev/shm")).entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        // A name stays while its process runs with the same start time. A dead process gives an
        // empty time and a reused id a different one, and both lead to removal.
        if (!match.hasMatch() || ProcessStartTime(match.captured(2).toLongLong()) == match.captured(3))
            continue;
        // Semaphore files carry the prefix "sem.", which is not part of the name that sem_unlink
        // expects, so its four characters are dropped.
        if (name.startsWith(QLatin1String("sem.")))
            sem_unlink(("/" + name.mid(4)).toUtf8().constData());
        else
            shm_unlink(("/" + name).toUtf8().constData());
    }
}

TUnitVersioning* SharedUnitVersionRegistry()
{
    return ProcessRegistry().Registry();
}

void AddUnitVersionRecord(TModuleHandle instance, const TUnitVersionInfo* info)
{
    // The registry is null once it has been closed, and late registrations are then ignored.
    if (TUnitVersioning* registry = SharedUnitVersionRegistry())
        registry->AddRecord(instance, info);
}

void RemoveModuleUnitVersions(TModuleHandle instance)
{
    if (TUnitVersioning* registry = SharedUnitVersionRegistry())
        registry->RemoveModule(instance);
}

void CloseUnitVersionRegistry()
{
    ProcessRegistry().Close();
}

TUnitVersionRegistration::TUnitVersionRegistration(const TUnitVersionInfo& info)
{
    // The address of info is stored, so info must outlive this object.
    AddUnitVersionRecord(MainInstance(), &info);
}

TUnitVersionRegistration::~TUnitVersionRegistration()
{
    // This takes out the whole module, not just this object's record; when the module's other
    // registrations are destroyed later, they find it already gone.
    RemoveModuleUnitVersions(MainInstance());
}
