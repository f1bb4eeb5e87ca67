// The resource registry: the templates and the string table the program registered for
// module 0, read once into records, and WinLoadString over the string table. Building
// dialogs and menus from the records is dialogs.cpp's and menus.cpp's business.
#include "platform/pm/dlgcore.h"
#include "platform/pm/resbitmaps.h"
#include "platform/pmres.h"

#include <cstring>
#include <mutex>

namespace pm {
namespace {

// WinRegisterResources replaces the three members together under the lock. Until its first success
// the tables are empty and both lookups null, so the finders report nothing found.
struct Registry {
    std::mutex lock;
    ResourceTables tables;                          // module 0's templates
    const char* (*stringText)(ULONG id) = nullptr;  // module 0's string table
    PictureLookup pictures = nullptr;               // module 0's bitmaps and icons
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

}  // namespace

// Returns a copy, so the caller's template stays valid when a later registration replaces the
// tables. The menu and accelerator finders below work the same way.
std::optional<DialogTemplate> FindDialogTemplate(HMODULE module, ULONG id)
{
    if (module != 0)
        return std::nullopt;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    auto found = registry.tables.dialogs.find(id);
    if (found == registry.tables.dialogs.end())
        return std::nullopt;
    return found->second;
}

std::optional<MenuTemplate> FindMenuTemplate(HMODULE module, ULONG id)
{
    if (module != 0)
        return std::nullopt;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    auto found = registry.tables.menus.find(id);
    if (found == registry.tables.menus.end())
        return std::nullopt;
    return found->second;
}

std::optional<AccelTableTemplate> FindAccelTemplate(HMODULE module, ULONG id)
{
    if (module != 0)
        return std::nullopt;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    auto found = registry.tables.accelTables.find(id);
    if (found == registry.tables.accelTables.end())
        return std::nullopt;
    return found->second;
}

// The program's lookup runs while the lock is held, so it must not call back into this registry:
// the mutex is not recursive. The text itself is not copied here.
const char* FindString(HMODULE module, ULONG id)
{
    if (module != 0)
        return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    return registry.stringText ? registry.stringText(id) : nullptr;
}

// Hands out the lookup itself and releases the lock; ResourcePicture then calls it unlocked,
// unlike the string lookup above.
PictureLookup RegisteredPictures()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    return registry.pictures;
}

}  // namespace pm

// ---------------------------------------------------------------------------------------
// WinRegisterResources

BOOL WinRegisterResources(const ResourceSet& resources, std::string* error)
{
    // The scripts are collected here first, so a fault in one of them leaves the earlier
    // registration untouched. Each script is read on top of those before it, which makes an id
    // repeated across scripts an error too.
    pm::ResourceTables tables;
    for (const auto& script : resources.scripts) {
        std::string fault;
        if (!pm::ReadResourceScript(script.name ? script.name : "", script.text ? script.text : "", tables, fault)) {
            if (error)
                *error = fault;
            return pm::Fail(PMERR_INVALID_PARAMETERS);
        }
    }
    pm::Registry& registry = pm::TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    // Replaces, does not merge: templates of an earlier registration are gone unless the new set
    // has them again.
    registry.tables = std::move(tables);
    registry.stringText = resources.stringText;
    registry.pictures = resources.pictures;
    // Frames made from now on find their menus and accelerator tables here.
    pm::InstallMenuHooks();
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// WinLoadString

LONG WinLoadString(HAB /*hab*/, HMODULE module, ULONG id, std::string& text)
{
    const char* found = pm::FindString(module, id);
    // A missing string gives an empty text, length 0 and an error through Fail; a string that is
    // present but empty gives the same result without the error.
    text = found ? found : "";
    if (!found)
        pm::Fail(PMERR_INVALID_PARAMETERS);
    return static_cast<LONG>(text.size());
}

LONG WinLoadString(HAB hab, HMODULE module, ULONG id, LONG bufferLength, char* buffer)
{
    // A length of 0 must be turned away here, because the subtraction below would become a huge
    // size_t.
    if (buffer == nullptr || bufferLength <= 0)
        return pm::Fail(PMERR_INVALID_PARAMETERS);
    std::string text;
    WinLoadString(hab, module, id, text);
    // One byte is kept for the terminator: a text of 10 bytes in a buffer of 8 is cut to 7, and a
    // buffer of 1 gets only the terminator. The result is the number of bytes copied, not the full
    // length.
    size_t length = std::min(text.size(), static_cast<size_t>(bufferLength - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<LONG>(length);
}
