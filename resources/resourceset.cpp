// Gathers the compiled-in template scripts, the string table and the pictures into the set of
// resources the window system registers for each program.
#include "resources/resourceset.h"

#include "resources/embedded.h"
#include "resources/pictures.h"
#include "resources/stringtable.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kOverlayFolder = "ostrelpm/";

bool IsOverlay(std::string_view name)
{
    return name.substr(0, kOverlayFolder.size()) == kOverlayFolder;
}

// "dialogs/about.dlg" and "ostrelpm/about.dlg16" both stand for "about".
std::string_view Stem(std::string_view name)
{
    const auto slash = name.rfind('/');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    return name.substr(0, name.find('.'));
}

// The dialogs the 16-bit program never shows: it starts without a start-up window and
// creates its profile without asking.
bool OnlyOstrel32(std::string_view name)
{
    return name == "dialogs/startup.dlg" || name == "dialogs/install.dlg";
}

}  // namespace

const ResourceSet& OstrelResources()
{
    static const ResourceSet resources = [] {
        ResourceSet set;
        std::copy_if(kEmbeddedScripts, kEmbeddedScripts + kEmbeddedScriptCount, std::back_inserter(set.scripts),
                     [](const ResourceScript& script) { return !IsOverlay(script.name); });
        set.stringText = &StringTableText;
        set.pictures = &ProgramPicture;
        return set;
    }();
    return resources;
}

const ResourceSet& OstrelPmResources()
{
    static const ResourceSet resources = [] {
        const ResourceScript* const first = kEmbeddedScripts;
        const ResourceScript* const last = kEmbeddedScripts + kEmbeddedScriptCount;
        auto replaced = [&](std::string_view name) {
            return std::any_of(first, last, [&](const ResourceScript& overlay) {
                return IsOverlay(overlay.name) && Stem(overlay.name) == Stem(name);
            });
        };
        ResourceSet set;
        for (const ResourceScript* script = first; script != last; ++script) {
            const std::string_view name = script->name;
            if (IsOverlay(name) || (!OnlyOstrel32(name) && !replaced(name)))
                set.scripts.push_back(*script);
        }
        set.stringText = &OstrelPmStringText;
        return set;
    }();
    return resources;
}
