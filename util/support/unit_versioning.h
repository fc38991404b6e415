// The process-wide registry in which the library's units record their versions, module by module.
#pragma once

#include <QDateTime>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

class TUtMutex;

// A module: any address inside a loaded program or shared library (the program's own is
// MainInstance()); 0 is no module.
using TModuleHandle = std::uintptr_t;

// The module of the running program.
TModuleHandle MainInstance();
// The full file name of the module holding an address; empty when none is loaded there.
QString ModuleFileName(TModuleHandle instance);

// The version record of one unit, kept by the unit itself for the life of the program.
struct TUnitVersionInfo
{
    QString RCSfile;
    QString Revision;
    QString Date;
    QString LogPath;
    QString Extra;
    void* Data = nullptr;
};

// A registered record, read through keyword-stripping accessors.
class TUnitVersion
{
public:
    explicit TUnitVersion(const TUnitVersionInfo* info) : FInfo(info) {}

    const TUnitVersionInfo* Info() const { return FInfo; }
    // The file name from a "$RCSfile: ... $" or "$URL: ... $" line, else the trimmed line.
    QString RCSfile() const;
    // The number from a "$Revision: ... $" line, else the trimmed line.
    QString Revision() const;
    // The text from a "$Date: ... $" line, else the trimmed line.
    QString Date() const;
    QString Extra() const { return FInfo->Extra.trimmed(); }
    QString LogPath() const { return FInfo->LogPath.trimmed(); }
    void* Data() const { return FInfo->Data; }
    // Date and time read from Date(); null when the date has none of the known forms.
    QDateTime DateTime() const;

private:
    const TUnitVersionInfo* FInfo;
};

// The records of one module, in registration order.
class TUnitVersioningModule
{
public:
    explicit TUnitVersioningModule(TModuleHandle instance) : FInstance(instance) {}

    void AddRecord(const TUnitVersionInfo* info);
    // The index of that very record (same address), -1 when absent.
    int IndexOfRecord(const TUnitVersionInfo* info) const;
    // The first record whose file name equals rcsFile and, unless logPath is "*", whose log
    // path equals logPath, both without regard to case; -1 when absent.
    int IndexOf(const QString& rcsFile, const QString& logPath = QStringLiteral("*")) const;
    const TUnitVersion* FindUnit(const QString& rcsFile, const QString& logPath = QStringLiteral("*")) const;

    TModuleHandle Instance() const { return FInstance; }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TUnitVersion& ItemAt(int index) const { return *FItems.at(static_cast<std::size_t>(index)); }

private:
    TModuleHandle FInstance;
    std::vector<std::unique_ptr<TUnitVersion>> FItems;
};

// Told when modules register and go away, to supply or drop version data of their own.
class TCustomUnitVersioningProvider
{
public:
    virtual ~TCustomUnitVersioningProvider() = default;
    virtual void LoadModuleUnitVersioningInfo(TModuleHandle instance) {}
    virtual void ReleaseModuleUnitVersioningInfo(TModuleHandle instance) {}
};

class TUnitVersioning
{
public:
    virtual ~TUnitVersioning() = default;

    // Adds the record to the first module of that instance unless it already holds that
    // very record; a module seen for the first time is appended.
    virtual void AddRecord(TModuleHandle instance, const TUnitVersionInfo* info);
    // Removes the last module of that instance and tells every provider.
    virtual void RemoveModule(TModuleHandle instance);

    // Records of all modules and the modules, after dropping unloaded ones.
    int Count();
    int ModuleCount();
    TUnitVersioningModule& ModuleAt(int index);
    // Drops, last first, every module whose file name cannot be found any more.
    void DropUnloadedModules();
    // The record over all modules (module-local index plus the records before it), -1 when absent.
    int IndexOf(const QString& rcsFile, const QString& logPath = QStringLiteral("*"));
    const TUnitVersion* FindUnit(const QString& rcsFile, const QString& logPath = QStringLiteral("*"));

    // Creates one provider of class T unless one of exactly that class is registered.
    template <class T>
    void RegisterProvider()
    {
        for (const auto& provider : FProviders) {
            const TCustomUnitVersioningProvider& registered = *provider;
            if (typeid(registered) == typeid(T))
                return;
        }
        FProviders.push_back(std::make_unique<T>());
    }
    void LoadModuleUnitVersioningInfo(TModuleHandle instance);

private:
    std::vector<std::unique_ptr<TUnitVersioningModule>> FModules;
    std::vector<std::unique_ptr<TCustomUnitVersioningProvider>> FProviders;
};

// A registry shared by every module of the process that opens it under one key: the first
// to ask creates it and keeps its address in the named shared block "ShmZUR_UnitVersioning_"
// and the key, which the others read, always under the named mutex "MutexZUR_UnitVersioning_"
// and the key. Without the shared block it keeps a registry of its own.
class TSharedUnitVersionRegistry
{
public:
    explicit TSharedUnitVersionRegistry(const QString& key);
    ~TSharedUnitVersionRegistry();
    TSharedUnitVersionRegistry(const TSharedUnitVersionRegistry&) = delete;
    TSharedUnitVersionRegistry& operator=(const TSharedUnitVersionRegistry&) = delete;

    // The registry; null once closed.
    TUnitVersioning* Registry();
    // Whether this one created the registry (and frees it when closed).
    bool OwnsRegistry() const { return FOwner; }
    // Gives the block up (and the registry when it owns it, taking its address out of the
    // block); what fails here is ignored.
    void Close();

private:
    // Opens the mutex and, under it, the shared block; leaves the block null when either fails.
    void OpenBlock();

    QString FKey;
    std::mutex FLock;
    std::unique_ptr<TUtMutex> FMutex;
    void* FBlock = nullptr;
    bool FBlockOpened = false;
    TUnitVersioning* FRegistry = nullptr;
    bool FOwner = false;
    std::atomic<bool> FClosed{false};
};

// The key of this process's registry: its id and start time, so that names a killed process
// left behind are never taken for those of a later process given the same id.
QString UnitVersionProcessKey();
// Removes the shared blocks and mutexes of process registries whose process no longer runs
// (a process that was killed could not remove its own).
void RemoveStaleUnitVersionNames();
// The registry of this process, created on first use (after removing what ended processes
// left behind); null once it has been closed.
TUnitVersioning* SharedUnitVersionRegistry();
// Registration by the units; both do nothing once the registry has been closed.
void AddUnitVersionRecord(TModuleHandle instance, const TUnitVersionInfo* info);
void RemoveModuleUnitVersions(TModuleHandle instance);
// Frees the registry for good (runs when the program ends).
void CloseUnitVersionRegistry();

// A unit's registration for the life of the program: added when the unit starts, its
// module's records removed when it ends.
class TUnitVersionRegistration
{
public:
    explicit TUnitVersionRegistration(const TUnitVersionInfo& info);
    ~TUnitVersionRegistration();
    TUnitVersionRegistration(const TUnitVersionRegistration&) = delete;
    TUnitVersionRegistration& operator=(const TUnitVersionRegistration&) = delete;
};
