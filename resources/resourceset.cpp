// Gathers the compiled-in template scripts and the string table into the one set of
// resources the window system registers for the program.
#include "resources/resourceset.h"

#include "resources/embedded.h"
#include "resources/pictures.h"
#include "resources/stringtable.h"

const ResourceSet& OstrelResources() {
    static const ResourceSet resources = [] {
        ResourceSet set;
        set.scripts.assign(kEmbeddedScripts, kEmbeddedScripts + kEmbeddedScriptCount);
        set.stringText = &StringTableText;
        set.pictures = &ProgramPicture;
        return set;
    }();
    return resources;
}
